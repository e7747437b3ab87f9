// A network match that closes for good while its board shows, through real programs: two
// real qel on a LAN, or two real qel and a real qel-server. Whichever way it closes, the
// board that saw it stays as it was at the end: the last game's dominoes and banner, both
// panels with the final clocks (as the host stopped them, and standing still) and the wins;
// no New game (a closed match has none) but the way back to the menu under the end's words,
// which leads there. With QEL_TEST_SHOTS=DIR the screens are kept there.
#include "tests/connection/OnlineScripts.h"
#include "tests/state/TempDir.h"
#include "tests/support/ProtocolPlayer.h"
#include "tests/support/QelProcess.h"
#include "tests/support/ServerProcess.h"
#include "twoplayer/MatchClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace qel::test {
namespace {

using namespace std::chrono_literals;

enum class Way { Lan, Online };

struct Closing {
    const char* name;
    Way way;
    // The closing side's script after the way to its menu and the match's start, and the
    // watching side's moves before the close (the moves of OnlineScripts.h; the LAN host and
    // the online creator play X).
    const char* closerPlays;
    const char* watcherPlays;
    int dominoes;              // on the board when the match closed
    const char* lang;
    const char* size;
    const char* banner;        // the banner's words on the watcher's screen, closed
    const char* closedBox;     // a part of the box that says the match closed
    const char* localWins;
    const char* opponentWins;
    bool gameEnded;            // a game had ended before the close, with its clocks logged
};

// What the closing side does, by name (the script pieces are built at run time).
std::string CloserScript(const Closing& c) {
    const std::string what = c.closerPlays;
    if (what == "win, then close from the LAN menu")
        return XPlays(0, 5) + "wait BtnNewGame active true 60\npress BtnBack\nframes 3\nexpect-scene NetPlayer\n"
                              "press BtnNetHost\nwait TextNetHost text Create game 30\nframes 10\nquit\n";
    if (what == "two dominoes, then quit")
        return XPlays(0, 2) + WaitPieces(4, 120) + "frames 10\nquit\n";
    if (what == "win, then leave from the online menu")
        return XPlays(0, 5) + "wait BtnNewGame active true 60\npress BtnBack\nframes 3\nexpect-scene MatchPlayer\n"
                              "press BtnNetMatch\nwait TextNetMatch text Create game 30\nframes 10\nquit\n";
    // The joiner (O) gives the game up with Back and Yes, then leaves the match from the
    // online menu; the creator (X) watches.
    if (what == "give up and leave")
        return OPlays(0, 2) + WaitPieces(5, 120) + "press BtnBack\nanswer Yes 30\nwait TextListMatchs text Disconnect 30\n"
                                                   "press BtnListMatchs\nframes 10\nquit\n";
    ADD_FAILURE() << "no closer script " << what;
    return {};
}

std::string WatcherMoves(const Closing& c) {
    const std::string what = c.watcherPlays;
    // The watcher thinks over its first domino until its own clock says two seconds, so the
    // final clocks have something to show.
    const std::string thinks = WaitPieces(1, 120) + "wait LocalHelperTime text 0:00:02\\n0:04:58 60\n";
    if (what == "four dominoes") return thinks + OPlays(0, 4);
    if (what == "two dominoes") return thinks + OPlays(0, 2);
    if (what == "three dominoes as X") return XPlays(0, 3);
    ADD_FAILURE() << "no watcher script " << what;
    return {};
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (const char ch : text) out += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    return out;
}

// The watcher once the match closed: everything checked, the panels' clocks logged, a
// picture with the box and one after it, and again after more frames, then the way back.
std::string ClosedLooks(const Closing& c, const std::filesystem::path& shots, const std::string& menu) {
    const std::string tag = c.name;
    std::string s = "wait BtnLeave active true 300\nwait BtnLeave interactable true 30\nbox " + std::string(c.closedBox) + " 30\n";
    s += "expect BtnNewGame active false\nexpect BtnDomino1 active false\nexpect BtnOk active false\n";
    s += "expect TxtScore text " + std::to_string(c.dominoes) + "\nexpect TxtBanner text " + Escaped(c.banner) + "\n";
    const std::string panels = "expect LocalHelperTime active true\nexpect OpponentHelperTime active true\n"
                               "expect LocalHelperWins text " + std::string(c.localWins) +
                               "\nexpect OpponentHelperWins text " + std::string(c.opponentWins) +
                               "\nlog LocalHelperTime text\nlog OpponentHelperTime text\n";
    s += panels + "shot " + (shots / ("closed-box-" + tag + ".png")).string() + "\nanswer OK 30\nframes 60\n";
    s += panels + "expect TxtScore text " + std::to_string(c.dominoes) + "\nexpect BtnNewGame active false\n";
    s += "shot " + (shots / ("closed-" + tag + ".png")).string() + "\npress BtnLeave\nframes 3\nexpect-scene " + menu + "\nquit\n";
    return s;
}

std::vector<std::string> Logged(const std::string& output, const std::string& name) {
    std::vector<std::string> values;
    const std::regex line("script: " + name + " text is \"([^\"]*)\"");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        values.push_back((*it)[1]);
    return values;
}

// A panel's clock for `usedMs` of a 5-minute match, as the panel writes it.
std::string ClockText(long long usedMs) {
    const auto used = static_cast<float>(static_cast<double>(usedMs) / 1000.0);
    const double remaining = std::max(0.0, 300.0 - static_cast<double>(used));
    return Escaped(MatchClockText(SplitClock(used), SplitClock(remaining)));
}

// Game 1's end with the host's clocks: heard as it came, or shown late (a state after it).
struct EndClocks {
    long long x = 0, o = 0;
    bool operator==(const EndClocks&) const = default;
};
std::optional<EndClocks> EndOf(const std::string& output) {
    static const std::regex end(R"((?:game 1 over|end of game 1): [^\n]*clocks x (\d+) ms o (\d+) ms)");
    std::smatch m;
    if (!std::regex_search(output, m, end)) return std::nullopt;
    return EndClocks{std::stoll(m[1]), std::stoll(m[2])};
}

// The panels' clocks the watcher logged twice stand still and, when a game had ended, are
// the host's final clocks (watcherIsX: its side).
void ExpectFinalClocks(const std::string& said, const std::optional<EndClocks>& end, bool watcherIsX) {
    const auto local = Logged(said, "LocalHelperTime"), opponent = Logged(said, "OpponentHelperTime");
    ASSERT_EQ(local.size(), 2u) << said;
    ASSERT_EQ(opponent.size(), 2u) << said;
    EXPECT_EQ(local[0], local[1]) << "the clocks stand still once the match closed";
    EXPECT_EQ(opponent[0], opponent[1]);
    if (!end) return;
    EXPECT_EQ(local[0], ClockText(watcherIsX ? end->x : end->o)) << said;
    EXPECT_EQ(opponent[0], ClockText(watcherIsX ? end->o : end->x)) << said;
}

class ClosedMatch : public testing::TestWithParam<Closing> {};

TEST_P(ClosedMatch, TheBoardThatSawItCloseKeepsItsEndAndOffersOnlyTheWayBack) {
    const Closing& c = GetParam();
    TempDir temp;
    const std::filesystem::path shots = std::getenv("QEL_TEST_SHOTS") ? std::getenv("QEL_TEST_SHOTS") : temp.path();
    const std::vector<std::string> env = {std::string("LANG=") + c.lang};
    QelProcess closer(QEL_BINARY, "closed-closer"), watcher(QEL_BINARY, "closed-watcher");
    std::unique_ptr<ServerProcess> server;
    // In the online table the creator plays X: the closer, or the watcher when the joiner leaves.
    const bool joinerCloses = std::string(c.closerPlays) == "give up and leave";
    if (c.way == Way::Lan) {
        const std::uint16_t port = StartLanHost(
            closer, std::string(kToLanMenu) + kHostFiveMinutes + "answer OK 60\npress BtnNewGame\n" + CloserScript(c));
        ASSERT_NE(port, 0) << closer.AllOutput();
        watcher.Start(std::string(kToLanMenu) + JoinAt("127.0.0.1") + "answer OK 60\npress BtnNewGame\n" + WatcherMoves(c) +
                          ClosedLooks(c, shots, "NetPlayer"),
                      {"--port", std::to_string(port), "--size", c.size}, env);
    } else {
        server = std::make_unique<ServerProcess>(QEL_SERVER_BINARY, std::vector<std::string>{});
        const std::vector<std::string> at = {"--server", "127.0.0.1:" + std::to_string(server->port())};
        std::vector<std::string> watcherArgs = at;
        watcherArgs.insert(watcherArgs.end(), {"--size", c.size});
        const std::string creator = std::string(kToOnlineMenu) + Create(c.name) + "answer OK 120\npress BtnNewGame\n";
        // Seated once the other player's arrival is told (no words to wait for: the watcher
        // may speak Russian).
        const std::string joiner = std::string(kToOnlineMenu) + ListAndChoose(c.name) + "answer OK 60\npress BtnNewGame\n";
        if (joinerCloses) {
            watcher.Start(creator + WatcherMoves(c) + ClosedLooks(c, shots, "MatchPlayer"), watcherArgs, env);
            ASSERT_TRUE(server->LogHas("match '" + std::string(c.name) + "' created")) << watcher.AllOutput();
            closer.Start(joiner + CloserScript(c), at);
        } else {
            closer.Start(creator + CloserScript(c), at);
            ASSERT_TRUE(server->LogHas("match '" + std::string(c.name) + "' created")) << closer.AllOutput();
            watcher.Start(joiner + WatcherMoves(c) + ClosedLooks(c, shots, "MatchPlayer"), watcherArgs, env);
        }
    }
    const auto watched = watcher.Wait(300s);
    const auto closed = closer.Wait(60s);
    const std::string both = "watcher:\n" + watcher.AllOutput() + "\ncloser:\n" + closer.AllOutput() +
                             (server ? "\nserver:\n" + server->Log() : std::string());
    ASSERT_EQ(watched, 0) << both;
    EXPECT_EQ(closed, 0) << both;

    const std::string said = watcher.Output();
    const auto end = EndOf(said);
    if (c.gameEnded) {
        // The final clocks are the host's; a closer that saw the end on its board ended the
        // same game with the same clocks.
        ASSERT_TRUE(end) << both;
        if (const auto closersEnd = EndOf(closer.Output())) {
            EXPECT_EQ(*end, *closersEnd) << both;
        }
    }
    ExpectFinalClocks(said, c.gameEnded ? end : std::nullopt, joinerCloses);
    EXPECT_EQ(Occurrences(said, "told the player: match-closed"), 1) << said;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, ClosedMatch,
    testing::Values(
        Closing{"LanHostClosesAfterAWin", Way::Lan, "win, then close from the LAN menu", "four dominoes", 9, "C.UTF-8",
                "540x960", "X wins\nMatch closed", "closed the match", "00", "01", true},
        Closing{"LanHostQuitsMidGame", Way::Lan, "two dominoes, then quit", "two dominoes", 4, "ru_RU.UTF-8", "1920x1080",
                "Игра окончена\nМатч закрыт", "закрыл матч", "00", "00", false},
        Closing{"OnlineCreatorLeavesAfterAWin", Way::Online, "win, then leave from the online menu", "four dominoes", 9,
                "ru_RU.UTF-8", "540x960", "Победили X\nМатч закрыт", "закрыл матч", "00", "01", true},
        Closing{"OnlineJoinerGivesUpAndLeaves", Way::Online, "give up and leave", "three dominoes as X", 5,
                "C.UTF-8", "1920x1080", "You win\nMatch closed", "closed the match", "01", "00", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A LAN joiner asleep (SIGSTOP) past its seat's time, whose seat another player then takes:
// woken, it hears how its game ended (the host's state) and then match-full. Its board shows
// the game as the host ended it, three dominoes (the last one it never saw laid), the loss
// by abandonment told once, and the closed match's way back; no other box.
TEST(ClosedMatchLate, AJoinerWokenAfterItsSeatWasTakenShowsTheEndAndOnlyTheWayBack) {
    TempDir temp;
    const std::filesystem::path shots = std::getenv("QEL_TEST_SHOTS") ? std::getenv("QEL_TEST_SHOTS") : temp.path();
    const Closing c{"LanSeatTakenWhileAway", Way::Lan, "", "", 3, "C.UTF-8", "540x960",
                    "Away too long: X wins\nMatch closed", "away longer than the seat", "00", "01", true};
    const Marks marks;
    QelProcess host(QEL_BINARY, "late-host"), sleeper(QEL_BINARY, "late-sleeper"), third(QEL_BINARY, "late-third");
    const std::uint16_t port = StartLanHost(
        host, std::string(kToLanMenu) + kHostFiveMinutes + "answer OK 60\npress BtnNewGame\n" + XPlays(0, 1) +
                  WaitPieces(2, 120) + Lay(kXMoves[1].k, kXMoves[1].row, kXMoves[1].col) + WaitPieces(3, 120) +
                  "box did not come back 300\nanswer OK 10\n" + marks.Stay("host"));
    ASSERT_NE(port, 0) << host.AllOutput();
    const std::vector<std::string> at = {"--port", std::to_string(port)};
    sleeper.Start(std::string(kToLanMenu) + JoinAt("127.0.0.1") + "answer OK 60\npress BtnNewGame\n" + OPlays(0, 1) +
                      WaitPieces(2, 120) + ClosedLooks(c, shots, "NetPlayer"),
                  at);
    ASSERT_TRUE(sleeper.WaitForOutput("board after move 2 of game 1", 120s)) << sleeper.AllOutput() << host.AllOutput();
    sleeper.Signal(SIGSTOP);
    // The host finds the link silent, keeps the seat for its time, and ends the game.
    const bool decided = host.WaitForOutput("told the player: won-by-abandon", 180s);
    if (decided) third.Start(std::string(kToLanMenu) + JoinAt("127.0.0.1") + marks.Stay("third"), at);
    const bool taken = decided && third.WaitForOutput("match state: game 1, over", 120s);
    sleeper.Signal(SIGCONT);   // also when the test fails here, so the program can be stopped
    ASSERT_TRUE(taken) << "host:\n" << host.AllOutput() << "\nthird:\n" << third.AllOutput();
    const auto woken = sleeper.Wait(240s);
    const std::string all = "sleeper:\n" + sleeper.AllOutput() + "\nhost:\n" + host.AllOutput() + "\nthird:\n" + third.AllOutput();
    ASSERT_EQ(woken, 0) << all;
    EXPECT_TRUE(marks.AllLooked({{&host, "host"}, {&third, "third"}}, 60s)) << all;

    const std::string said = sleeper.Output();
    EXPECT_NE(said.find("cannot join at 127.0.0.1:" + std::to_string(port) + ": the match is full"), std::string::npos) << said;
    EXPECT_EQ(Occurrences(said, "told the player: lost-by-abandon"), 1) << said;
    EXPECT_EQ(Occurrences(said, "told the player: match-closed"), 0) << said;
    EXPECT_EQ(Occurrences(said, "told the player: cannot-connect"), 0) << said;
    const auto end = EndOf(said), hostsEnd = EndOf(host.Output());
    ASSERT_TRUE(end && hostsEnd) << all;
    EXPECT_EQ(*end, *hostsEnd);
    ExpectFinalClocks(said, end, false);
}

// A qel-server that keeps its matches in memory only ends them when it stops: the real qel
// (O) is told that the server stopped, and its board keeps the game as it was, cut short,
// with the panels and the way back.
TEST(ClosedMatchLate, AServerThatStopsWithItsMatchesLeavesTheBoardAsItWas) {
    TempDir temp;
    const std::filesystem::path shots = std::getenv("QEL_TEST_SHOTS") ? std::getenv("QEL_TEST_SHOTS") : temp.path();
    const Closing c{"OnlineServerStops", Way::Online, "", "", 3, "C.UTF-8", "1920x1080", "Game over\nMatch closed",
                    "match server stopped", "00", "00", false};
    ServerProcess server(QEL_SERVER_BINARY, {"--no-state"});
    ProtocolPlayer x(server.port());
    x.Send(net::CreateMsg{"short-lived", "", {15, 300, true, true}});
    ASSERT_TRUE(x.Next<net::CreatedMsg>()) << server.Log();
    QelProcess o(QEL_BINARY, "closed-server-stops");
    o.Start(std::string(kToOnlineMenu) + ListAndChoose("short-lived") + "answer OK 60\npress BtnNewGame\n" + WaitPieces(1) +
                Lay(2, 10, 0) + WaitPieces(3, 120) + ClosedLooks(c, shots, "MatchPlayer"),
            {"--server", "127.0.0.1:" + std::to_string(server.port()), "--size", c.size});
    std::string why;
    ASSERT_TRUE(OpenAGameAsX(x, why)) << why << "\n" << o.AllOutput() << server.Log();
    x.Send(net::MoveMsg{1, 3, {3, 3}, {3, 4}});
    ASSERT_TRUE(x.Next<net::MovedMsg>(120s));
    ASSERT_TRUE(o.WaitForOutput("board after move 3 of game 1", 120s)) << o.AllOutput();
    const auto stopped = server.Stop();
    ASSERT_TRUE(stopped) << "it had to be killed";
    EXPECT_EQ(o.Wait(240s), 0) << o.AllOutput() << server.Log();
    const std::string said = o.Output();
    EXPECT_EQ(Occurrences(said, "told the player: server-ended"), 1) << said;
    EXPECT_EQ(Occurrences(said, "told the player: match-closed"), 0) << said;
    ExpectFinalClocks(said, std::nullopt, false);
}

}  // namespace
}  // namespace qel::test
