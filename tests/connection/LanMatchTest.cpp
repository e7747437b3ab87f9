// Two real programs play a whole LAN match on loopback, as two people would: the start
// menu, host and join, a 15x15 game on a 5-minute clock to a win, and the next game with
// the sides swapped. Every move's board is written to each program's log (--verbose);
// the two must agree move by move.
#include "tests/connection/LanScripts.h"
#include "tests/support/AvahiDaemon.h"
#include "tests/support/FullBoard.h"
#include "tests/support/QelProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>

namespace qel::test {
namespace {

using namespace std::chrono_literals;

std::map<std::pair<int, int>, std::string> BoardsByMove(const std::string& output) {
    std::map<std::pair<int, int>, std::string> boards;
    static const std::regex line(R"(board after move (\d+) of game (\d+): ([^\n]*))");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        boards[{std::stoi((*it)[2]), std::stoi((*it)[1])}] = (*it)[3];
    return boards;
}

// X's dominoes (the host's in game 1) along row 5, O halves above and below in turn;
// O's (the joiner's) far away on row 10. X's fifth domino makes five in a row.
struct Domino {
    int k, row, col;  // orientation and tapped cell
};
const Domino kHostMoves[] = {{4, 4, 0}, {3, 5, 1}, {4, 4, 2}, {3, 5, 3}, {4, 4, 4}};
const Domino kJoinerMoves[] = {{2, 10, 0}, {2, 10, 2}, {2, 10, 4}, {2, 10, 6}};

TEST(LanMatch, TwoProgramsPlayAWholeMatchToAWinAndSwapSidesForTheNext) {
    // The host leaving would close the joiner's match: both stay until both have looked.
    const Marks marks;

    std::string host = std::string(kToLanMenu) + kHostFiveMinutes;
    host += "answer OK 60\n";  // the other player connected
    host += "press BtnNewGame\n";
    for (int i = 0; i < 5; ++i) {
        host += Lay(kHostMoves[i].k, kHostMoves[i].row, kHostMoves[i].col);
        if (i < 4) host += WaitPieces(2 * i + 2);
    }
    host +=
        "wait BtnNewGame active true 60\nwait BtnNewGame interactable true 30\nexpect EndLineObj active true\nwait LocalHelperWins text 01 30\n"
        // Both counters say the nine dominoes on the board, the winning one included.
        "expect OpponentHelperWins text 00\nexpect LocalHelperSide sprite Domino2X_01\nexpect TxtScore text 9\n"
        "press BtnNewGame\n"
        // Game 2: the joiner plays X and moves first; this side waits for it.
        + WaitPieces(1) + "expect LocalHelperSide sprite Domino2O_01\n" + Lay(3, 9, 9) + WaitPieces(2) + marks.Stay("host");

    std::string joiner = std::string(kToLanMenu) + JoinAt("127.0.0.1") + "answer OK 60\n";
    // The host's options fix the match: only the chosen buttons stay.
    joiner += "expect BtnBoard15 active true\nexpect BtnBoard25 active false\nexpect BtnMatchTime005 active true\n"
              "expect BtnMatchTime045 active false\n";
    joiner += "press BtnNewGame\n";
    for (int i = 0; i < 4; ++i) {
        joiner += WaitPieces(2 * i + 1);
        joiner += Lay(kJoinerMoves[i].k, kJoinerMoves[i].row, kJoinerMoves[i].col);
    }
    // The count under the board stops with the game; the New game button says it ended.
    joiner +=
        "wait BtnNewGame active true 60\nwait BtnNewGame interactable true 30\nexpect EndLineObj active true\nwait OpponentHelperWins text 01 30\n"
        "expect LocalHelperWins text 00\nexpect TxtScore text 9\n"
        // Two clocks, each elapsed over remaining of the 5 minutes.
        "expect LocalHelperTime active true\n"
        "press BtnNewGame\n" +
        Lay(4, 7, 7) + "expect LocalHelperSide sprite Domino2X_01\n" + WaitPieces(2) + marks.Stay("joiner");

    QelProcess hostRun(QEL_BINARY, "lan-host"), joinerRun(QEL_BINARY, "lan-join");
    const std::uint16_t port = StartLanHost(hostRun, host);
    ASSERT_NE(port, 0) << hostRun.AllOutput();
    joinerRun.Start(joiner, {"--port", std::to_string(port)});
    ASSERT_TRUE(marks.AllLooked({{&hostRun, "host"}, {&joinerRun, "joiner"}}, 300s))
        << "host:\n" << hostRun.AllOutput() << "\njoiner:\n" << joinerRun.AllOutput();

    const auto hostBoards = BoardsByMove(hostRun.Output());
    const auto joinerBoards = BoardsByMove(joinerRun.Output());
    for (int n = 1; n <= 9; ++n) {
        ASSERT_TRUE(hostBoards.count({1, n})) << "host: no board for move " << n << "\n" << hostRun.Output();
        ASSERT_TRUE(joinerBoards.count({1, n})) << "joiner: no board for move " << n << "\n" << joinerRun.Output();
        EXPECT_EQ(hostBoards.at({1, n}), joinerBoards.at({1, n})) << "move " << n;
    }
    for (int n = 1; n <= 2; ++n) {
        ASSERT_TRUE(hostBoards.count({2, n}) && joinerBoards.count({2, n})) << "game 2, move " << n;
        EXPECT_EQ(hostBoards.at({2, n}), joinerBoards.at({2, n})) << "game 2, move " << n;
    }
    // Game 2 began on an empty board with the joiner's X domino.
    EXPECT_EQ(hostBoards.at({2, 1}).find('0'), hostBoards.at({2, 1}).rfind('0'));
}

}  // namespace
}  // namespace qel::test

namespace qel::test {
namespace {

// The script lines that lay this domino of the full-board fixture.
std::string LayFixtureDomino(const BoardDomino& d) {
    if (d.xRow == d.oRow) return d.xCol < d.oCol ? Lay(2, d.xRow, d.xCol) : Lay(1, d.oRow, d.oCol);
    return d.xRow < d.oRow ? Lay(3, d.xRow, d.xCol) : Lay(4, d.oRow, d.oCol);
}

// Both programs fill the board to the last domino without a line: the last move leaves no
// room, both screens show the draw and the host tells both players so.
// The host announces its game by DNS-SD (a real avahi-daemon of the test's own); a joiner
// that leaves the address empty finds it and joins.
TEST(LanMatch, AJoinerWithoutAnAddressFindsTheHostThatAnnouncesItself) {
    AvahiDaemon avahi;
    if (!avahi.Available()) GTEST_SKIP() << "no avahi-daemon of the test's own: " << avahi.Why();
    QelProcess host(QEL_BINARY, "lan-found-host"), joiner(QEL_BINARY, "lan-found-joiner");
    // The host stays until the joiner has looked (a host that leaves first changes the joiner's
    // screen): it waits for a box that never comes, and the test ends it.
    const std::uint16_t port =
        StartLanHost(host, std::string(kToLanMenu) + kHostFiveMinutes + "answer OK 120\nbox no such box 300\n");
    ASSERT_NE(port, 0) << host.AllOutput();
    joiner.Start(std::string(kToLanMenu) + JoinAt("") + "answer OK 60\nexpect BtnBoard15 active true\nframes 10\nquit\n", {});
    EXPECT_EQ(joiner.Wait(120s), 0) << joiner.AllOutput() << avahi.Log();
    EXPECT_NE(joiner.Output().find("joining the LAN game at 127.0.0.1:" + std::to_string(port)), std::string::npos)
        << joiner.Output();
    EXPECT_TRUE(host.WaitForOutput("told the player: opponent-arrived", 60s)) << host.AllOutput();
    host.Kill();
}

TEST(LanMatch, AFullBoardEndsInADrawOnBothScreens) {
    const auto dominoes = FullBoardDominoes(15);
    const std::string drawShown =
        "wait BtnNewGame active true 60\nexpect TxtBanner text Draw: no room left\nexpect BtnDomino1 active false\n"
        "expect EndLineObj active false\nexpect TxtScore text 112\nexpect LocalHelperWins text 00\n"
        "expect OpponentHelperWins text 00\n";
    std::string host = std::string(kToLanMenu) + kHostFiveMinutes + "answer OK 60\npress BtnNewGame\n";
    std::string joiner = std::string(kToLanMenu) + JoinAt("127.0.0.1") + "answer OK 60\npress BtnNewGame\n";
    for (std::size_t i = 0; i < dominoes.size(); ++i) {
        std::string& mover = i % 2 == 0 ? host : joiner;
        mover += WaitPieces(static_cast<int>(i), 120) + LayFixtureDomino(dominoes[i]);
    }
    // A side that leaves changes the other's screen, so neither goes before both have looked.
    const Marks marks;
    host += drawShown + marks.Stay("host");
    joiner += drawShown + marks.Stay("joiner");

    QelProcess hostRun(QEL_BINARY, "draw-host"), joinerRun(QEL_BINARY, "draw-join");
    const std::uint16_t port = StartLanHost(hostRun, host);
    ASSERT_NE(port, 0) << hostRun.AllOutput();
    joinerRun.Start(joiner, {"--port", std::to_string(port)});
    ASSERT_TRUE(marks.AllLooked({{&hostRun, "host"}, {&joinerRun, "joiner"}}, 600s))
        << "host:\n" << hostRun.AllOutput() << "\njoiner:\n" << joinerRun.AllOutput();
    for (const QelProcess* run : {&hostRun, &joinerRun})
        EXPECT_NE(run->Output().find("game 1 over: draw, won by nobody"), std::string::npos) << run->Output();
    const auto hostBoards = BoardsByMove(hostRun.Output());
    const auto joinerBoards = BoardsByMove(joinerRun.Output());
    ASSERT_TRUE(hostBoards.count({1, 112}) && joinerBoards.count({1, 112}));
    EXPECT_EQ(hostBoards.at({1, 112}), joinerBoards.at({1, 112}));
}

// The host leaves after the game has ended: the joiner is told the match is closed, keeps the
// finished board, and is offered no New game that no host could start.
TEST(LanMatch, AHostThatLeavesAfterTheEndClosesTheMatchAndLeavesNoNewGameBehind) {
    std::string host = std::string(kToLanMenu) + kHostFiveMinutes + "answer OK 60\npress BtnNewGame\n";
    for (int i = 0; i < 5; ++i) host += WaitPieces(2 * i) + Lay(kHostMoves[i].k, kHostMoves[i].row, kHostMoves[i].col);
    host += "wait BtnNewGame active true 60\npress BtnBack\nframes 30\nexpect-scene NetPlayer\nquit\n";
    std::string joiner = std::string(kToLanMenu) + JoinAt("127.0.0.1") + "answer OK 60\npress BtnNewGame\n";
    for (int i = 0; i < 4; ++i) joiner += WaitPieces(2 * i + 1) + Lay(kJoinerMoves[i].k, kJoinerMoves[i].row, kJoinerMoves[i].col);
    // The close may come in the frame of the end itself: New game is not waited for.
    joiner += "box The other player closed the match. 60\nanswer OK 10\nframes 10\n"
              "expect BtnNewGame active false\nexpect BtnLeave active true\nexpect TxtScore text 9\nexpect EndLineObj active true\n"
              "press BtnBack\nframes 30\nexpect-scene NetPlayer\nquit\n";
    QelProcess hostRun(QEL_BINARY, "closed-host"), joinerRun(QEL_BINARY, "closed-join");
    const std::uint16_t port = StartLanHost(hostRun, host);
    ASSERT_NE(port, 0) << hostRun.AllOutput();
    joinerRun.Start(joiner, {"--port", std::to_string(port)});
    EXPECT_EQ(joinerRun.Wait(180s), 0) << joinerRun.AllOutput() << "\nhost:\n" << hostRun.AllOutput();
    EXPECT_EQ(hostRun.Wait(60s), 0) << hostRun.AllOutput() << "\njoiner:\n" << joinerRun.AllOutput();
}

// After the end the host asks for the next game and waits; the joiner leaves the match. The
// host's banner says under the end's words that the opponent left, instead of waiting on
// for a game that cannot come without a word.
TEST(LanMatch, AnOpponentThatLeavesAfterTheEndIsShownGoneUnderTheEndsWords) {
    std::string host = std::string(kToLanMenu) + kHostFiveMinutes + "answer OK 60\npress BtnNewGame\n";
    for (int i = 0; i < 5; ++i) host += WaitPieces(2 * i) + Lay(kHostMoves[i].k, kHostMoves[i].row, kHostMoves[i].col);
    host += "wait BtnNewGame active true 60\nwait BtnNewGame interactable true 30\npress BtnNewGame\n"
            "wait TxtBanner text You win\\nWaiting for rival 30\n"
            "wait TxtBanner text You win\\nOpponent left 60\nquit\n";
    std::string joiner = std::string(kToLanMenu) + JoinAt("127.0.0.1") + "answer OK 60\npress BtnNewGame\n";
    for (int i = 0; i < 4; ++i) joiner += WaitPieces(2 * i + 1) + Lay(kJoinerMoves[i].k, kJoinerMoves[i].row, kJoinerMoves[i].col);
    joiner += "wait BtnNewGame active true 60\nwait TxtBanner text X wins\\nOpponent ready 60\n"
              "press BtnBack\nframes 10\nexpect-scene NetPlayer\npress BtnMainMenu\nframes 10\nexpect-scene StartMenu\nquit\n";
    QelProcess hostRun(QEL_BINARY, "away-host"), joinerRun(QEL_BINARY, "away-join");
    const std::uint16_t port = StartLanHost(hostRun, host);
    ASSERT_NE(port, 0) << hostRun.AllOutput();
    joinerRun.Start(joiner, {"--port", std::to_string(port)});
    EXPECT_EQ(joinerRun.Wait(180s), 0) << joinerRun.AllOutput() << "\nhost:\n" << hostRun.AllOutput();
    EXPECT_EQ(hostRun.Wait(90s), 0) << hostRun.AllOutput() << "\njoiner:\n" << joinerRun.AllOutput();
}

TEST(LanMatch, BackDuringAGameIsALossAndTheOtherSideSeesItsOpponentLeave) {
    const Marks marks;
    // The host lays X's first domino, then waits for the end of the game.
    const std::string host = std::string(kToLanMenu) + kHostFiveMinutes + "answer OK 60\npress BtnNewGame\n" +
                             Lay(4, 4, 0) +
                             "answer OK 60\n"  // LGS_INF_GAMEBREAK: the opponent left the board
                             "wait BtnNewGame active true 30\nwait LocalHelperWins text 01 30\n" + marks.Stay("host");
    // The joiner breaks the game off with Back and Yes, and is back in the LAN menu.
    const std::string joiner = std::string(kToLanMenu) + JoinAt("127.0.0.1") + "answer OK 60\npress BtnNewGame\n" +
                               WaitPieces(1) + "press BtnBack\nanswer Yes 10\nwait TextNewGame text Play 30\n"
                               "expect-scene NetPlayer\n" + marks.Stay("joiner");
    QelProcess hostRun(QEL_BINARY, "back-host"), joinerRun(QEL_BINARY, "back-join");
    const std::uint16_t port = StartLanHost(hostRun, host);
    ASSERT_NE(port, 0) << hostRun.AllOutput();
    joinerRun.Start(joiner, {"--port", std::to_string(port)});
    EXPECT_TRUE(marks.AllLooked({{&hostRun, "host"}, {&joinerRun, "joiner"}}, 240s))
        << "host:\n" << hostRun.AllOutput() << "\njoiner:\n" << joinerRun.AllOutput();
}

}  // namespace
}  // namespace qel::test
