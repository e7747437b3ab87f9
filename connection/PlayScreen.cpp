#include "connection/PlayScreen.h"

#include "connection/ConnectionClient.h"
#include "connection/MatchHelpers.h"
#include "connection/MatchTexts.h"
#include "engine/Log.h"
#include "game/LnGameMain.h"
#include "rules/QELDomino.h"
#include "state/LnGameMainState.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "twoplayer/LnNetPlaerHelperBehaviour.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

using net::Seat;
using net::Side;

const std::string& Txt(const TextTable& table) { return Ln_GlMbr::Txt(table); }

// One line per move with the board as the screen has it, for comparing two programs.
void LogBoard(const net::Match& view, int move) {
    if (engine::CurrentLogLevel() != engine::LogLevel::Verbose) return;
    std::string cells = view.Board().CellsToString();
    std::replace(cells.begin(), cells.end(), '\n', '/');
    engine::LogDetail("board after move {} of game {}: {}", move, view.Game(), cells);
}

// The end as this screen shows it, however late it heard of it: for comparing two programs.
void LogEnd(const net::Match& view, const net::GameResult& result) {
    if (engine::CurrentLogLevel() != engine::LogLevel::Verbose) return;
    std::string cells = view.Board().CellsToString();
    std::replace(cells.begin(), cells.end(), '\n', '/');
    const net::Clocks clocks = view.ClocksNow();
    engine::LogDetail("end of game {}: {}, won by {}, {} moves, clocks x {} ms o {} ms, board {}", view.Game(),
                      net::EndReasonName(result.reason), result.winner ? net::SideName(*result.winner) : "nobody",
                      view.MoveCount(), clocks.xUsedMs, clocks.oUsedMs, cells);
}

}  // namespace

void PlayScreen::SetOnBoard(bool onBoard) {
    onBoard_ = onBoard && Ln_GlMbr::isUseNet && Ln_GlMbr::LnGm;
    // The panels of a closed match stayed with its board: they go with it.
    if (!onBoard_ && panelsKept_) {
        panelsKept_ = false;
        netplay::DestroyMatchHelpers();
    }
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
}

void PlayScreen::Wins(int local, int opponent) {
    if (auto* helper = LnNetPlaerHelperBehaviour::Local()) helper->numVictory = local;
    if (auto* helper = LnNetPlaerHelperBehaviour::Opponent()) helper->numVictory = opponent;
}

// The board shows the view's game: the play screen's session follows the view, and the
// screen draws the session.
void PlayScreen::Game(const net::Match& view, Side you, bool) {
    if (!onBoard_) return;
    Ln_GlMbr::isNetGameStart = view.Status() == net::GameStatus::Playing;
    Ln_GlMbr::LnGm->FollowMatch(view, you);
}

void PlayScreen::Moved(const net::Match& view, const net::MoveRecord& move, Side you) {
    if (!onBoard_) return;
    Ln_GlMbr::isNetGameStart = view.Status() == net::GameStatus::Playing;
    Ln_GlMbr::LnGm->FollowMatch(view, you);
    LogBoard(view, move.n);
}

// The end of a game: the session has it from the view; time, resignation and abandonment
// are also told, once.
void PlayScreen::Over(const net::Match& view, const net::GameResult& result, Side you) {
    if (!onBoard_) return;
    const bool alreadyOver = Ln_Ai::isGameOver;
    Ln_GlMbr::isNetGameStart = false;
    Ln_GlMbr::LnGm->FollowMatch(view, you);
    // The clocks stop where the host stopped them, however late this player heard of it.
    Clocks(view, you);
    for (auto* helper : {LnNetPlaerHelperBehaviour::Local(), LnNetPlaerHelperBehaviour::Opponent()})
        if (helper) helper->ShowClock();
    if (alreadyOver) return;
    LogEnd(view, result);
    if (result.reason == net::EndReason::Time) Tell(Notice::TimeOver);
    if (result.reason == net::EndReason::Resign && result.winner == you) Tell(Notice::OpponentGaveUp);
    if (result.reason == net::EndReason::Abandon) Tell(result.winner == you ? Notice::WonByAbandon : Notice::LostByAbandon);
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

void PlayScreen::Frame(const net::Match& view, Side you, bool) {
    Clocks(view, you);
    netplay::ShowMatchHelpers(onBoard_);
    ShowAway(view);
    ShowEndNote(view);
    for (auto* helper : {LnNetPlaerHelperBehaviour::Local(), LnNetPlaerHelperBehaviour::Opponent()})
        if (helper) helper->isOnBoard = onBoard_;
}

static const char* NoticeName(PlayerScreen::Notice notice) {
    using Notice = PlayerScreen::Notice;
    switch (notice) {
        case Notice::OpponentArrived: return "opponent-arrived";
        case Notice::OpponentAway: return "opponent-away";
        case Notice::OpponentLeft: return "opponent-left";
        case Notice::OpponentNotBack: return "opponent-not-back";
        case Notice::OpponentBack: return "opponent-back";
        case Notice::ConnectionLost: return "connection-lost";
        case Notice::ServerMoved: return "server-moved";
        case Notice::ConnectionBack: return "connection-back";
        case Notice::CannotConnect: return "cannot-connect";
        case Notice::MatchClosed: return "match-closed";
        case Notice::ServerEnded: return "server-ended";
        case Notice::ConnectionGone: return "connection-gone";
        case Notice::HostBroken: return "host-broken";
        case Notice::TimeOver: return "time-over";
        case Notice::OpponentGaveUp: return "opponent-gave-up";
        case Notice::MoveNotLaid: return "move-not-laid";
        case Notice::NewGameAsked: return "new-game-asked";
        case Notice::OpponentAsksNewGame: return "opponent-asks-new-game";
        case Notice::WonByAbandon: return "won-by-abandon";
        case Notice::LostByAbandon: return "lost-by-abandon";
    }
    return "?";
}

// What stands while it lasts (a side away) shows over the board and goes by itself; what
// ends something, or must be read before playing, is a box.
void PlayScreen::Tell(Notice notice, int seconds) {
    engine::Log("told the player: {}", NoticeName(notice));
    switch (notice) {
        case Notice::OpponentArrived:
            opponentAway_ = false;
            goneBanner_ = goneMenu_ = nullptr;
            return Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_INF_OPPONENTSET));
        case Notice::OpponentAway:
            opponentAway_ = true;
            awayUntil_ = seconds > 0 ? SteadySeconds() + seconds : -1;
            goneBanner_ = goneMenu_ = nullptr;
            return;
        case Notice::OpponentLeft:
        case Notice::OpponentNotBack: {
            const bool left = notice == Notice::OpponentLeft;
            opponentAway_ = true;
            awayUntil_ = -1;
            goneBanner_ = left ? &MatchTexts::OPPONENT_LEFT : &MatchTexts::OPPONENT_NOT_BACK;
            goneMenu_ = left ? &MatchTexts::HOST_OPPONENT_LEFT : &MatchTexts::HOST_OPPONENT_NOT_BACK;
            return;
        }
        case Notice::OpponentBack:
            opponentAway_ = false;
            goneBanner_ = goneMenu_ = nullptr;
            return ClearAway();
        case Notice::ConnectionLost:
            ownTrouble_ = &MatchTexts::CONNECTION_LOST;
            return;
        case Notice::ServerMoved:
            ownTrouble_ = &MatchTexts::SERVER_MOVED;
            return;
        case Notice::ConnectionBack:
            ownTrouble_ = nullptr;
            if (!opponentAway_) ClearAway();
            return;
        case Notice::MatchClosed: return Ln_msg::msgBox(Txt(MatchTexts::MATCH_CLOSED));
        case Notice::ServerEnded: return Ln_msg::msgBox(Txt(MatchTexts::SERVER_ENDED));
        case Notice::ConnectionGone: return Ln_msg::msgBox(Txt(MatchTexts::GAVE_UP));
        case Notice::CannotConnect:
        case Notice::HostBroken: return Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_ERR_NETCOM));
        case Notice::TimeOver: return Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_INF_GAMEOVERTIME));
        case Notice::OpponentGaveUp: return Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_INF_GAMEBREAK));
        case Notice::MoveNotLaid:
            // It comes with the end that took the move's place (time, abandonment, a
            // resignation), whose box may have just opened: said under it, not instead.
            if (!Ln_msg::text().empty())
                return Ln_msg::msgBox(Ln_msg::text() + "\n" + Txt(MatchTexts::MOVE_NOT_LAID));
            return Ln_msg::msgBox(Txt(MatchTexts::MOVE_NOT_LAID));
        case Notice::NewGameAsked:
            // Asked second, the next game starts at once: "the other asks" is over then.
            if (endNote_ != &MatchTexts::OPPONENT_ASKS_NEW_GAME) endNote_ = &MatchTexts::WAITING_FOR_OTHER;
            return;
        case Notice::OpponentAsksNewGame:
            endNote_ = &MatchTexts::OPPONENT_ASKS_NEW_GAME;
            return;
        case Notice::WonByAbandon: return Ln_msg::msgBox(Txt(MatchTexts::WON_BY_ABANDON));
        case Notice::LostByAbandon: return Ln_msg::msgBox(Txt(MatchTexts::LOST_BY_ABANDON));
    }
}

void PlayScreen::ShowAway(const net::Match& view) {
    if (!onBoard_ || !Ln_GlMbr::LnGm) return;
    // An ended game keeps its banner; the line comes back with the next game.
    if (view.Status() == net::GameStatus::Over) return;
    std::string text;
    if (ownTrouble_) {
        text = Txt(*ownTrouble_);
    } else if (goneBanner_) {
        text = Txt(*goneBanner_);
    } else if (opponentAway_) {
        text = awayUntil_ < 0 ? Txt(MatchTexts::OPPONENT_AWAY_UNTIMED)
                              : fmt::format(fmt::runtime(Txt(MatchTexts::OPPONENT_AWAY)), SeatSecondsLeft());
    }
    if (!text.empty()) Ln_GlMbr::LnGm->EndShow.ShowNotice(text);
}

std::string PlayScreen::HostMenuNews() const {
    if (goneMenu_) return Txt(*goneMenu_);
    if (!opponentAway_) return {};
    return awayUntil_ < 0 ? Txt(MatchTexts::OPPONENT_AWAY_UNTIMED)
                          : fmt::format(fmt::runtime(Txt(MatchTexts::OPPONENT_AWAY)), SeatSecondsLeft());
}

int PlayScreen::SeatSecondsLeft() const {
    if (awayUntil_ < 0) return 0;
    return static_cast<int>(std::ceil(std::max(0.0, awayUntil_ - SteadySeconds())));
}

std::string PlayScreen::EndNoteText() const {
    if (ownTrouble_) {
        const std::string& text = Txt(*ownTrouble_);
        return text.substr(0, text.find('\n'));
    }
    if (goneBanner_) {
        const std::string& text = Txt(*goneBanner_);
        return text.substr(0, text.find('\n'));
    }
    if (opponentAway_) {
        const int left = SeatSecondsLeft();
        return left > 0 ? fmt::format(fmt::runtime(Txt(MatchTexts::AWAY_NOTE)), left) : Txt(MatchTexts::AWAY_NOTE_UNTIMED);
    }
    return endNote_ ? Txt(*endNote_) : std::string();
}

// Set when it changes (the countdown once a second).
void PlayScreen::ShowEndNote(const net::Match& view) {
    if (view.Status() != net::GameStatus::Over) {
        endNote_ = nullptr;   // the next game began
        noteShown_.clear();
        return;
    }
    if (!onBoard_ || !Ln_GlMbr::LnGm || !Ln_GlMbr::LnGm->EndShow.EndShown()) return;
    std::string note = EndNoteText();
    if (note == noteShown_) return;
    Ln_GlMbr::LnGm->EndShow.ShowEndNote(note);
    noteShown_ = std::move(note);
}

void PlayScreen::ClearAway() {
    if (!onBoard_ || !Ln_GlMbr::LnGm || Ln_Ai::isGameOver) return;
    Ln_GlMbr::LnGm->EndShow.ShowNotice("");
}

// A match that ends while its board shows leaves that board as it was at the end: the
// last game, its banner, both panels with the final clocks and wins; nobody waits for a
// next game, and the player leaves by the way back. Off the board nothing of it stays.
void PlayScreen::Ended() {
    endNote_ = nullptr;
    noteShown_.clear();
    opponentAway_ = false;
    goneBanner_ = goneMenu_ = nullptr;
    ownTrouble_ = nullptr;
    Ln_GlMbr::isNetGameStart = false;
    if (!onBoard_) return netplay::DestroyMatchHelpers();
    Ln_GlMbr::LnGm->MatchClosed(Txt(MatchTexts::MATCH_OVER));
    netplay::MarkRunningClock(netplay::ClockRunning::None);
    panelsKept_ = netplay::HaveMatchHelpers();
}

}  // namespace qel
