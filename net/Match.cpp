/*
 * Runs one match by its rules. A move passes CheckTime, CheckMove and LayOnBoard in turn, and a
 * live game that finishes goes through EndGame, which books the clock, counts the win and stores
 * the result. clocks_ holds booked time only; the running turn is clock_() minus turnStartedMs_,
 * so it has to be charged before toMove_ changes. Restore replays a record on a second Match and
 * takes it over only when the whole record holds.
 */
#include "net/Match.h"

#include <chrono>
#include <cstdlib>

#include "rules/QELDomino.h"
#include "rules/QELLine.h"

namespace qel::net {

MatchClock SteadyMatchClock() {
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

Match::Match(MatchOptions options, MatchClock clock)
    : options_(options),
      clock_(std::move(clock)),
      board_(std::make_unique<QELCells>(options.boardSize, options.boardSize, QelRuleType::Free)),
      creatorIsX_(options.creatorPlaysX) {
    clocks_.limitMs = static_cast<std::int64_t>(options_.matchTimeSeconds) * 1000;
}

// For the joiner the left side is false, so it gets X exactly when creatorIsX_ is false; the two
// seats can never hold the same side.
Side Match::SideOf(Seat seat) const {
    const bool isX = (seat == Seat::Creator) == creatorIsX_;
    return isX ? Side::X : Side::O;
}

Clocks Match::ClocksNow() const {
    Clocks now = clocks_;
    if (status_ == GameStatus::Playing) now.Used(toMove_) += clock_() - turnStartedMs_;
    return now;
}

void Match::ChargeRunningTurn() {
    const std::int64_t now = clock_();
    clocks_.Used(toMove_) += now - turnStartedMs_;
    // Moving the start forward keeps a stretch from being charged twice, as when Move charges the
    // mover and EndGame charges again right after.
    turnStartedMs_ = now;
}

bool Match::SetReady(Seat seat) {
    ready_[Index(seat)] = true;
    if (status_ != GameStatus::Waiting || !ready_[0] || !ready_[1]) return false;
    StartGame();
    return true;
}

void Match::StartGame() {
    board_ = std::make_unique<QELCells>(options_.boardSize, options_.boardSize, QelRuleType::Free);
    moves_.clear();
    result_.reset();
    askedNewGame_ = {false, false};
    // Only the limit carries over; game_, wins_ and ready_ are left alone because they belong to
    // the match, not to one game.
    clocks_ = Clocks{clocks_.limitMs, 0, 0};
    toMove_ = Side::X;
    status_ = GameStatus::Playing;
    turnStartedMs_ = clock_();
}

void Match::EndGame(GameResult result) {
    ChargeRunningTurn();
    status_ = GameStatus::Over;
    // Wins count by seat, since a side may change hands between games. This reads the winner
    // before the next line moves the result away.
    if (result.winner) wins_[Index(SeatOf(*result.winner))] += 1;
    result_ = std::move(result);
}

std::optional<ErrorCode> Match::CheckMove(Seat seat, const MoveMsg& move) const {
    if (status_ != GameStatus::Playing) return ErrorCode::GameNotRunning;
    if (move.game != game_) return ErrorCode::WrongGame;
    if (SideOf(seat) != toMove_) return ErrorCode::NotYourTurn;
    if (move.n != MoveCount() + 1) return ErrorCode::WrongMoveNumber;
    const int n = options_.boardSize;
    for (const Cell& cell : {move.x, move.o})
        if (cell.row < 0 || cell.row >= n || cell.col < 0 || cell.col >= n) return ErrorCode::OffBoard;
    // The row and column distances must add up to 1: (7,7) and (7,8) give 0 + 1, while the same
    // cell twice gives 0 and a diagonal pair gives 2.
    if (std::abs(move.x.row - move.o.row) + std::abs(move.x.col - move.o.col) != 1) return ErrorCode::NotAdjacent;
    // The cells are known to be on this board; the board model judges whether they are free.
    auto domino = std::make_shared<QELDomino>(move.n, QelDominoType::None);
    domino->RowX = move.x.row;
    domino->ColX = move.x.col;
    domino->Row0 = move.o.row;
    domino->Col0 = move.o.col;
    if (!board_->IsSetDomino(domino)) return ErrorCode::CellTaken;
    return std::nullopt;
}

std::optional<GameResult> Match::LayOnBoard(const MoveRecord& record) {
    auto domino = std::make_shared<QELDomino>(record.n, record.by == Side::X ? QelDominoType::X : QelDominoType::O);
    domino->RowX = record.x.row;
    domino->ColX = record.x.col;
    domino->Row0 = record.o.row;
    domino->Col0 = record.o.col;
    board_->AddDomino(domino);
    moves_.push_back(record);
    std::shared_ptr<QELLine> line;
    bool isWinX = false;
    bool isWin0 = false;
    if (board_->CheckForWin(*domino, line, isWinX, isWin0)) {
        GameResult result{EndReason::Line, isWinX ? Side::X : Side::O, std::nullopt};
        if (line) result.line = WinLine{Cell{line->RowStart, line->ColStart}, Cell{line->RowEnd, line->ColEnd}};
        return result;
    }
    // Whoever is to move next finds no two free neighbouring cells: nobody can move again.
    if (!board_->HasRoomForDomino()) return GameResult{EndReason::Draw, std::nullopt, std::nullopt};
    return std::nullopt;
}

std::variant<MoveRecord, MatchRefusal> Match::Move(Seat seat, const MoveMsg& move) {
    // A move that arrives after the mover's flag fell loses on time instead.
    if (CheckTime()) return MatchRefusal{ErrorCode::GameNotRunning};
    if (const auto refusal = CheckMove(seat, move)) return MatchRefusal{*refusal};
    // The mover pays for its turn while toMove_ still names it; after the switch below the time
    // would land on the opponent's clock.
    ChargeRunningTurn();
    const MoveRecord record{move.n, toMove_, move.x, move.o};
    std::optional<GameResult> end = LayOnBoard(record);
    toMove_ = Other(toMove_);
    if (end) EndGame(std::move(*end));
    return record;
}

std::optional<MatchRefusal> Match::Resign(Seat seat) {
    if (CheckTime() || status_ != GameStatus::Playing) return MatchRefusal{ErrorCode::GameNotRunning};
    EndGame(GameResult{EndReason::Resign, Other(SideOf(seat)), std::nullopt});
    return std::nullopt;
}

bool Match::Abandon(Seat seat) {
    ready_[Index(seat)] = false;
    if (CheckTime() || status_ != GameStatus::Playing) return false;
    EndGame(GameResult{EndReason::Abandon, Other(SideOf(seat)), std::nullopt});
    return true;
}

std::optional<std::int64_t> Match::TimeToFlagMs() const {
    if (status_ != GameStatus::Playing || clocks_.limitMs <= 0) return std::nullopt;
    return clocks_.limitMs - ClocksNow().Used(toMove_);
}

bool Match::CheckTime() {
    const auto left = TimeToFlagMs();
    if (!left || *left > 0) return false;
    EndGame(GameResult{EndReason::Time, Other(toMove_), std::nullopt});
    // EndGame booked all the time up to now, which may pass the limit when the flag is noticed
    // late: with a limit of 300000 ms and 300040 used, the loser's clock is set back to exactly
    // 300000.
    clocks_.Used(Other(toMove_)) = std::min(clocks_.Used(Other(toMove_)), clocks_.limitMs);
    clocks_.Used(toMove_) = clocks_.limitMs;
    return true;
}

std::variant<bool, MatchRefusal> Match::AskNewGame(Seat seat) {
    // A flag that has fallen unnoticed ends the game here, so the request is then judged against a
    // finished game.
    CheckTime();
    if (status_ != GameStatus::Over) return MatchRefusal{ErrorCode::NotExpected};
    askedNewGame_[Index(seat)] = true;
    if (!askedNewGame_[0] || !askedNewGame_[1]) return false;
    game_ += 1;
    if (options_.alternate) creatorIsX_ = !creatorIsX_;
    StartGame();
    return true;
}

bool Match::Conclude(const GameResult& result) {
    if (status_ != GameStatus::Playing) return false;
    EndGame(result);
    return true;
}

void Match::AdoptClocks(const Clocks& clocks) {
    clocks_ = clocks;
    // The room sends ClocksNow(), with the running turn included, so counting restarts here; the
    // old start would charge that stretch twice.
    turnStartedMs_ = clock_();
}

bool Match::Restore(int game, GameStatus status, bool creatorIsX, const std::vector<MoveRecord>& moves,
                    const Clocks& clocks, const std::optional<GameResult>& result, int creatorWins, int joinerWins) {
    if ((status == GameStatus::Over) != result.has_value()) return false;
    if (status == GameStatus::Waiting && !moves.empty()) return false;
    // All replaying happens on this second match, so each early return leaves the match itself
    // untouched.
    Match trial(options_, clock_);
    trial.game_ = game;
    trial.creatorIsX_ = creatorIsX;
    trial.StartGame();
    for (const MoveRecord& record : moves) {
        if (trial.status_ != GameStatus::Playing || record.by != trial.toMove_) return false;
        if (trial.CheckMove(trial.SeatOf(record.by), MoveMsg{game, record.n, record.x, record.o})) return false;
        std::optional<GameResult> end = trial.LayOnBoard(record);
        trial.toMove_ = Other(trial.toMove_);
        if (end) {
            trial.status_ = GameStatus::Over;
            trial.result_ = std::move(end);
        }
    }
    // A line or a full board is the only result the moves prove; any other needs a game
    // that the moves left open.
    if (result && trial.result_ && *result != *trial.result_) return false;
    if (!result && trial.result_) return false;
    if (result && !trial.result_ && (result->reason == EndReason::Line || result->reason == EndReason::Draw)) return false;
    if (result && !trial.result_) {
        trial.status_ = GameStatus::Over;
        trial.result_ = result;
    }
    // The limit stays the one this match already has; only the used times come from the record.
    trial.clocks_ = Clocks{clocks_.limitMs, clocks.xUsedMs, clocks.oUsedMs};
    trial.turnStartedMs_ = clock_();
    trial.wins_ = {creatorWins, joinerWins};
    trial.ready_ = ready_;
    // StartGame set the trial to Playing so that moves could be replayed; a waiting game has none
    // and goes back to waiting for SetReady.
    if (status == GameStatus::Waiting) trial.status_ = GameStatus::Waiting;
    *this = std::move(trial);
    return true;
}

}  // namespace qel::net
