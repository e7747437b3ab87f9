/*
 * Keeps one game's dominoes, turn and result, either on a board of its own or as a mirror of a
 * network match. Locally, Lay and AskOpponent check a domino, number it, put it on the board and
 * in the list, and then judge it. In a network game Lay only sends the domino and holds it in
 * flight; Follow then rebuilds the list and the result from the match. Board, list and result must
 * change together, since the turn and the move number of a local game are derived from the length
 * of the list.
 */
#include "session/GameSession.h"

#include <cstdlib>

namespace qel {

namespace {

bool SameCells(const QELDomino& domino, const net::MoveRecord& move) {
    return domino.RowX == move.x.row && domino.ColX == move.x.col && domino.Row0 == move.o.row &&
           domino.Col0 == move.o.col;
}

QelDominoType TypeOf(Side side) { return side == Side::X ? QelDominoType::X : QelDominoType::O; }

std::shared_ptr<QELDomino> DominoOf(const net::MoveRecord& move) {
    auto domino = std::make_shared<QELDomino>(move.n, TypeOf(move.by));
    domino->RowX = move.x.row;
    domino->ColX = move.x.col;
    domino->Row0 = move.o.row;
    domino->Col0 = move.o.col;
    return domino;
}

GameEnd EndOf(net::EndReason reason) {
    switch (reason) {
    case net::EndReason::Line: return GameEnd::Line;
    case net::EndReason::Time: return GameEnd::Time;
    case net::EndReason::Resign: return GameEnd::Resign;
    case net::EndReason::Abandon: return GameEnd::Abandon;
    case net::EndReason::Draw: return GameEnd::Draw;
    case net::EndReason::Unknown: return GameEnd::Other;
    }
    return GameEnd::Other;
}

SessionResult ResultOf(const net::GameResult& result) {
    SessionResult out{EndOf(result.reason), result.winner, nullptr};
    // The line needs a winner because its owner is the winner's type. QELLine is given both rows
    // first, then both columns.
    if (result.line && result.winner)
        out.line = std::make_shared<QELLine>(TypeOf(*result.winner), result.line->from.row, result.line->to.row,
                                             result.line->from.col, result.line->to.col);
    return out;
}

}  // namespace

std::string_view GameEndName(GameEnd end) {
    switch (end) {
    case GameEnd::Line: return "line";
    case GameEnd::Draw: return "draw";
    case GameEnd::Time: return "time";
    case GameEnd::Resign: return "resign";
    case GameEnd::Abandon: return "abandon";
    case GameEnd::Other: return "other";
    }
    return "line";
}

GameSession::GameSession(std::int32_t boardSide)
    : boardSide_(boardSide), board_(std::make_shared<QELCells>(boardSide, boardSide, QelRuleType::Free)) {}

GameSession::GameSession(const net::Match& match, Side you, RemoteSide& remote)
    : boardSide_(match.Options().boardSize), remote_(&remote), you_(you), opponentSide_(net::Other(you)) {
    Follow(match, you);
}

// A session built on a match has no board_ until Detach makes one, so the match has to be asked
// first.
const QELCells& GameSession::Board() const { return match_ ? match_->Board() : *board_; }

Side GameSession::ToMove() const {
    // X lays first, so an even count means X: after 3 dominoes it is O's turn.
    if (!match_) return dominoes_.size() % 2 == 0 ? Side::X : Side::O;
    return match_->ToMove();
}

bool GameSession::IsScreenTurn() const {
    if (IsOver()) return false;
    if (!match_) return true;
    // The status is tested as well as IsOver, because a match that is over but carries no result
    // leaves result_ empty.
    return match_->Status() == net::GameStatus::Playing && !inFlight_ && match_->ToMove() == you_;
}

bool GameSession::CanLay(const QELDomino& domino) const {
    const QELCells& board = Board();
    // The range check comes first so that the cell reads below get only coordinates on the board.
    for (const std::int32_t v : {domino.Col0, domino.ColX, domino.Row0, domino.RowX})
        if (v < 0 || v >= boardSide_) return false;
    // The two cells must share an edge: (2,3) and (2,4) give 0 + 1 = 1, while a diagonal pair
    // gives 2 and the same cell twice gives 0.
    if (std::abs(domino.Row0 - domino.RowX) + std::abs(domino.Col0 - domino.ColX) != 1) return false;
    if (board.GetCellValue(domino.Row0, domino.Col0) != QelDominoType::Empty) return false;
    if (board.GetCellValue(domino.RowX, domino.ColX) != QelDominoType::Empty) return false;
    // The board of a network game does not yet hold the domino in flight.
    if (inFlight_) {
        const auto covers = [&](std::int32_t row, std::int32_t col) {
            return (inFlight_->Row0 == row && inFlight_->Col0 == col) || (inFlight_->RowX == row && inFlight_->ColX == col);
        };
        if (covers(domino.Row0, domino.Col0) || covers(domino.RowX, domino.ColX)) return false;
    }
    return true;
}

std::optional<net::Clocks> GameSession::Clocks() const {
    if (!match_) return std::nullopt;
    return match_->ClocksNow();
}

void GameSession::SetOpponent(std::unique_ptr<Opponent> opponent, Side side) {
    // Replacing an opponent drops its unfinished move before the object itself goes.
    if (opponent_) opponent_->Forget();
    opponent_ = std::move(opponent);
    opponentSide_ = side;
}

void GameSession::ClearOpponent() {
    if (opponent_) opponent_->Forget();
    opponent_.reset();
    if (!match_) opponentSide_.reset();
}

// Changes the domino passed in and returns the same object. It must run before the domino joins
// the list: with 3 laid it gives number 4 and owner O, and one call later both would be off by
// one.
GameSession::DominoPtr GameSession::Numbered(const DominoPtr& domino) const {
    domino->NumMove = MoveCount() + 1;
    domino->Owner = TypeOf(ToMove());
    return domino;
}

bool GameSession::Lay(const DominoPtr& domino) {
    if (!domino || !IsScreenTurn() || !CanLay(*domino)) return false;
    Numbered(domino);
    if (match_) {
        // Held before sending, so that a Follow arriving from within SendMove would already find
        // it. Neither the list nor the board changes here.
        inFlight_ = domino;
        inFlightNumber_ = static_cast<std::size_t>(match_->MoveCount()) + 1;
        remote_->SendMove(net::MoveMsg{match_->Game(), match_->MoveCount() + 1, {domino->RowX, domino->ColX},
                                       {domino->Row0, domino->Col0}});
        return true;
    }
    board_->AddDomino(domino);
    dominoes_.push_back(domino);
    Judge(*domino);
    return true;
}

void GameSession::Judge(const QELDomino& domino) {
    std::shared_ptr<QELLine> line;
    bool isWinX = false;
    bool isWin0 = false;
    // The win is tested before the room, so a domino that completes a line and also fills the
    // board ends the game as a win, not a draw.
    if (board_->CheckForWin(domino, line, isWinX, isWin0))
        result_ = SessionResult{GameEnd::Line, isWinX ? Side::X : Side::O, line};
    else if (!board_->HasRoomForDomino())   // whoever moves next has nowhere to lay
        result_ = SessionResult{GameEnd::Draw, std::nullopt, nullptr};
}

bool GameSession::TakeBack() {
    if (match_ || dominoes_.empty()) return false;
    // The opponent may be searching from the position that is about to disappear, so its move is
    // dropped before the board changes.
    ForgetOpponentMove();
    board_->RemoveDomino(dominoes_.back());
    dominoes_.pop_back();
    // Taking back the last domino of a finished game lets play go on.
    result_.reset();
    return true;
}

void GameSession::NewGame() {
    ForgetOpponentMove();
    if (match_) {
        // Nothing is cleared here: the old dominoes stay until Follow brings a match with another
        // game number.
        remote_->AskNewGame();
        return;
    }
    board_->ResetCells();
    dominoes_.clear();
    result_.reset();
    ++game_;
}

void GameSession::Resign() {
    if (match_) {
        remote_->Resign();
        return;
    }
    // The side to move loses: after 3 dominoes O is to move, so X wins. A game already over keeps
    // its result.
    if (!IsOver()) result_ = SessionResult{GameEnd::Resign, net::Other(ToMove()), nullptr};
}

// Number and owner come from the count so far, so saved dominoes must be restored in laying order.
bool GameSession::Restore(const DominoPtr& domino) {
    if (match_ || !domino || !CanLay(*domino)) return false;
    board_->AddDomino(Numbered(domino));
    dominoes_.push_back(domino);
    return true;
}

void GameSession::Conclude(const SessionResult& result) {
    if (!IsOver()) result_ = result;
}

std::optional<GameSession::DominoPtr> GameSession::AskOpponent() {
    if (!opponent_ || IsOver() || match_) return std::nullopt;
    auto answer = opponent_->Answer(*this);
    if (!answer) return std::nullopt;
    const DominoPtr& domino = *answer;
    // A null answer leaves board, list and result as they were, so it is still the same side's
    // turn.
    if (!domino || domino->Owner == QelDominoType::Empty) return DominoPtr{};
    // The screen asks on the opponent's turn, whichever side that is after a restore.
    if (!CanLay(*domino)) return DominoPtr{};
    board_->AddDomino(Numbered(domino));
    dominoes_.push_back(domino);
    Judge(*domino);
    return domino;
}

void GameSession::ForgetOpponentMove() {
    if (opponent_) opponent_->Forget();
}

void GameSession::Follow(const net::Match& match, Side you) {
    // Must be worked out before match_ and game_ are overwritten below. On the first call match_
    // is null, so nothing is carried over.
    const bool sameGame = match_ && game_ == match.Game();
    match_ = &match;
    game_ = match.Game();
    you_ = you;
    opponentSide_ = net::Other(you);
    boardSide_ = match.Options().boardSize;
    const auto& moves = match.Moves();
    std::size_t keep = 0;
    // Counts the leading dominoes that agree with the match. With 5 held and 6 in the match, the
    // first 5 alike, keep is 5 and only the sixth is added; if they differ at the third, keep is 2
    // and the rest are replaced.
    if (sameGame)
        while (keep < dominoes_.size() && keep < moves.size() && SameCells(*dominoes_[keep], moves[keep])) ++keep;
    const DominoPtr flying = sameGame ? inFlight_ : nullptr;
    // Cleared first and set again below only if the domino is still on its way; otherwise it is
    // dropped and the player may lay again.
    inFlight_.reset();
    dominoes_.resize(keep);
    bool confirmed = false;
    // Index i holds move number i + 1: a domino sent as number 5 is confirmed at index 4, provided
    // side and cells agree too.
    for (std::size_t i = keep; i < moves.size(); ++i) {
        // The host laid the domino in flight: the same piece, laid now.
        const bool mine = flying && inFlightNumber_ == i + 1 && moves[i].by == you_ &&
                          SameCells(*flying, moves[i]);
        confirmed = confirmed || mine;
        dominoes_.push_back(mine ? flying : DominoOf(moves[i]));
    }
    // Still this player's move at the number it was sent with: it is on its way yet.
    if (flying && !confirmed && match.Status() == net::GameStatus::Playing && match.ToMove() == you_ &&
        inFlightNumber_ == moves.size() + 1)
        inFlight_ = flying;
    result_.reset();
    if (match.Status() == net::GameStatus::Over && match.Result()) result_ = ResultOf(*match.Result());
}

// Reads only what the session holds itself: the match may be gone already.
void GameSession::Detach() {
    if (!match_) return;
    // The host never confirmed this domino, so it does not go onto the rebuilt board.
    inFlight_.reset();
    board_ = std::make_shared<QELCells>(boardSide_, boardSide_, QelRuleType::Free);
    // The result is left alone, so a game that had ended stays over after the connection is gone.
    for (const auto& domino : dominoes_) board_->AddDomino(domino);
    match_ = nullptr;
    remote_ = nullptr;
    opponentSide_.reset();
}

}  // namespace qel
