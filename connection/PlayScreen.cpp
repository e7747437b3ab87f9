#include "connection/PlayScreen.h"

#include "connection/MatchHelpers.h"
#include "engine/Log.h"
#include "game/LnGameMain.h"
#include "rules/QELDomino.h"
#include "state/LnGameMainState.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "twoplayer/LnNetPlaerHelperBehaviour.h"

#include <algorithm>

namespace qel {

namespace {

using net::Seat;
using net::Side;

const std::string& Txt(const TextTable& table) { return Ln_GlMbr::Txt(table); }

std::shared_ptr<QELDomino> DominoOf(const net::MoveRecord& move) {
    auto domino = std::make_shared<QELDomino>(move.n, move.by == Side::X ? QelDominoType::X : QelDominoType::O);
    domino->RowX = move.x.row;
    domino->ColX = move.x.col;
    domino->Row0 = move.o.row;
    domino->Col0 = move.o.col;
    return domino;
}

bool SameCells(const QELDomino& domino, const net::MoveRecord& move) {
    return domino.RowX == move.x.row && domino.ColX == move.x.col && domino.Row0 == move.o.row &&
           domino.Col0 == move.o.col;
}

// One line per move with the board as the screen has it, for comparing two programs.
void LogBoard(int game, int move) {
    if (!Ln_Ai::curCells || engine::CurrentLogLevel() != engine::LogLevel::Verbose) return;
    std::string cells = Ln_Ai::curCells->CellsToString();
    std::replace(cells.begin(), cells.end(), '\n', '/');
    engine::LogDetail("board after move {} of game {}: {}", move, game, cells);
}

}  // namespace

void PlayScreen::SetOnBoard(bool onBoard) {
    onBoard_ = onBoard && Ln_GlMbr::isUseNet && Ln_GlMbr::LnGm;
    if (onBoard_) turnResyncFrames_ = 2;
}

void PlayScreen::Settings(const net::MatchOptions& options, Side you) {
    Ln_GlMbr::BoardSizeX = options.boardSize;
    Ln_GlMbr::BoardSize = options.boardSize * options.boardSize;
    Ln_GlMbr::matchTime = options.matchTimeSeconds;
    Ln_GlMbr::isUsematchTime = options.matchTimeSeconds != 0;
    Ln_GlMbr::isAuto_X_O = options.alternate;
    Ln_GlMbr::isAI_X = you == Side::O;   // the other side plays X
    if (auto* local = LnNetPlaerHelperBehaviour::Local()) local->isAI_X = you == Side::O;
    if (auto* opponent = LnNetPlaerHelperBehaviour::Opponent()) opponent->isAI_X = you == Side::X;
    netplay::SetHelperSides(you == Side::X);
}

void PlayScreen::Players(const net::Match& view, Side you) {
    if (netplay::HaveMatchHelpers()) return;
    const net::MatchOptions& o = view.Options();
    netplay::CreateMatchHelpers(
        {you == Side::X, o.alternate, o.boardSize, o.matchTimeSeconds, view.Wins(Seat::Creator), view.Wins(Seat::Joiner)});
    netplay::ShowMatchHelpers(onBoard_);
    turnResyncFrames_ = 2;
}

void PlayScreen::Wins(int local, int opponent) {
    if (auto* helper = LnNetPlaerHelperBehaviour::Local()) helper->numVictory = local;
    if (auto* helper = LnNetPlaerHelperBehaviour::Opponent()) helper->numVictory = opponent;
}

// The board shows the view's game: the same game, the same dominoes in the same order.
// What differs (a new game, a reconnection) is laid again from the host's record.
void PlayScreen::Game(const net::Match& view, Side you, bool moveInFlight) {
    if (!onBoard_ || !Ln_Ai::curCells) return;
    LnGameMain& game = *Ln_GlMbr::LnGm;
    const auto& moves = view.Moves();
    const auto& laid = Ln_Ai::curCells->DominoList();
    bool same = boardGame_ == view.Game() && laid.size() == moves.size();
    for (std::size_t i = 0; same && i < moves.size(); ++i) same = SameCells(*laid[i], moves[i]);
    if (!same) {
        game.StartNetGame();
        for (const net::MoveRecord& move : moves) game.SetNewDomino(DominoOf(move));
        boardGame_ = view.Game();
    }
    if (view.Status() == net::GameStatus::Over && view.Result()) {
        ShowResult(*view.Result(), you, false);
    } else {
        Ln_Ai::isGameOver = false;
        Ln_Ai::isGameOverTime = false;
        Ln_Ai::isGameDrawn = false;
    }
    Ln_GlMbr::isNetGameStart = view.Status() == net::GameStatus::Playing;
    if (view.Status() == net::GameStatus::Playing && !moveInFlight) LnGameMainState::isAIStep = view.ToMove() != you;
}

void PlayScreen::Moved(const net::Match& view, const net::MoveRecord& move, Side you) {
    if (!onBoard_ || !Ln_Ai::curCells) return;
    const auto& onBoard = Ln_Ai::curCells->DominoList();
    const bool mine = move.by == you;
    if (mine && !onBoard.empty() && SameCells(*onBoard.back(), move)) {
        // The confirmation of our OK.
    } else if (!mine && onBoard.size() + 1 == static_cast<std::size_t>(view.MoveCount()) && boardGame_ == view.Game()) {
        Ln_GlMbr::LnGm->SetNewDomino(DominoOf(move));
    } else {
        Game(view, you, false);  // the screen had fallen out of step: lay it again from the record
    }
    LogBoard(view.Game(), move.n);
}

void PlayScreen::Over(const net::Match&, const net::GameResult& result, Side you) {
    if (onBoard_) ShowResult(result, you, true);
}

// The end of a game on the play screen: a line or a draw it has judged itself; time,
// resignation, abandonment and reasons it does not know on the host's word.
void PlayScreen::ShowResult(const net::GameResult& result, Side you, bool announce) {
    Ln_GlMbr::isNetGameStart = false;
    const bool judgedHere = result.reason == net::EndReason::Line || result.reason == net::EndReason::Draw;
    if (judgedHere && Ln_Ai::isGameOver) return;
    const bool alreadyOver = Ln_Ai::isGameOver;
    Ln_Ai::isGameOver = true;
    Ln_Ai::isWinX = result.winner == Side::X;
    Ln_Ai::isWin0 = result.winner == Side::O;
    Ln_Ai::isGameDrawn = result.reason == net::EndReason::Draw;
    Ln_Ai::isGameOverTime = result.reason == net::EndReason::Time;
    if (!announce || alreadyOver) return;
    if (result.reason == net::EndReason::Time) Tell(Notice::TimeOver);
    const bool opponentLeft = result.reason == net::EndReason::Resign || result.reason == net::EndReason::Abandon;
    if (opponentLeft && result.winner == you) Tell(Notice::OpponentGaveUp);
}

// Each helper's elapsed time follows the host's clocks. While a game runs a helper never
// reaches the limit by itself: the host says when a flag falls, and both screens agree.
void PlayScreen::Clocks(const net::Match& view, Side you) {
    const net::Clocks clocks = view.ClocksNow();
    const bool running = view.Status() == net::GameStatus::Playing;
    const auto seconds = [&](Side side) {
        double t = static_cast<double>(clocks.Used(side)) / 1000.0;
        if (running && clocks.limitMs > 0) t = std::min(t, static_cast<double>(clocks.limitMs) / 1000.0 - 0.01);
        return static_cast<float>(t);
    };
    if (auto* local = LnNetPlaerHelperBehaviour::Local()) local->PlaerMatchTime = seconds(you);
    if (auto* opponent = LnNetPlaerHelperBehaviour::Opponent()) opponent->PlaerMatchTime = seconds(net::Other(you));
    using netplay::ClockRunning;
    netplay::MarkRunningClock(!running ? ClockRunning::None
                              : view.ToMove() == you ? ClockRunning::Local
                                                     : ClockRunning::Opponent);
}

void PlayScreen::Frame(const net::Match& view, Side you, bool moveInFlight) {
    Clocks(view, you);
    netplay::ShowMatchHelpers(onBoard_);
    for (auto* helper : {LnNetPlaerHelperBehaviour::Local(), LnNetPlaerHelperBehaviour::Opponent()})
        if (helper) helper->isOnBoard = onBoard_;
    // A helper that starts links the match settings and resets the turn; the view knows better.
    if (turnResyncFrames_ > 0 && onBoard_ && view.Status() == net::GameStatus::Playing && !moveInFlight) {
        --turnResyncFrames_;
        LnGameMainState::isAIStep = view.ToMove() != you;
    }
}

void PlayScreen::Tell(Notice notice) {
    switch (notice) {
        case Notice::OpponentArrived: return Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_INF_OPPONENTSET));
        case Notice::OpponentAway:
        case Notice::ConnectionLost:
        case Notice::HostGone: return Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_ERR_NETBREAK));
        case Notice::CannotConnect:
        case Notice::HostBroken: return Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_ERR_NETCOM));
        case Notice::TimeOver: return Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_INF_GAMEOVERTIME));
        case Notice::OpponentGaveUp: return Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_INF_GAMEBREAK));
        case Notice::OpponentBack:
        case Notice::ConnectionBack: return;
    }
}

void PlayScreen::Ended() {
    boardGame_ = 0;
    Ln_GlMbr::isNetGameStart = false;
    netplay::DestroyMatchHelpers();
}

}  // namespace qel
