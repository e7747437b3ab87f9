// Online matches through real programs: a real qel-server on a free loopback port and
// real headless qel clients in their own data folders, driven through the online menu as
// players would: create, list, join, play to a win on a clock; a third program's view of
// the list; passwords and empty names; a client killed mid-game that comes back; a client
// that stays away past the server's limit and loses; a server killed mid-game and started
// again, whose players take the match up again by themselves.
#include "tests/connection/OnlineScripts.h"
#include "tests/state/TempDir.h"
#include "tests/support/ProtocolPlayer.h"
#include "tests/support/QelProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RedisServerProcess.h"
#include "tests/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace qel::test {
namespace {

using namespace std::chrono_literals;

class OnlineMatch : public ::testing::Test {
protected:
    void StartServer(std::vector<std::string> args = {}) {
        server = std::make_unique<ServerProcess>(QEL_SERVER_BINARY, std::move(args));
        serverArgs = {"--server", "127.0.0.1:" + std::to_string(server->port())};
    }
    // A short run of a third program: the online menu, the list, and what it shows.
    std::string Onlooker(const std::string& tag, const std::string& script) {
        QelProcess run(QEL_BINARY, tag);
        run.Start(std::string(kToOnlineMenu) + script + "quit\n", serverArgs);
        const auto status = run.Wait(120s);
        EXPECT_EQ(status, 0) << run.AllOutput();
        return run.Output();
    }
    std::unique_ptr<ServerProcess> server;
    std::vector<std::string> serverArgs;
};

TEST_F(OnlineMatch, CreateListJoinAndPlayToAWinOnAClockWhileAThirdSeesTheListChange) {
    StartServer();
    QelProcess creator(QEL_BINARY, "online-creator"), joiner(QEL_BINARY, "online-joiner");
    creator.Start(std::string(kToOnlineMenu) + Create("duel") + "answer OK 120\n" +   // the other player connected
                      "press BtnNewGame\n" + XPlays(0, 5) + kWon + "expect LocalHelperTime active true\nquit\n",
                  serverArgs);
    ASSERT_TRUE(server->LogHas("match 'duel' created")) << creator.AllOutput() << server->Log();

    // Before the join a third program finds it in the list ...
    const std::string before = Onlooker("online-look1", "press BtnListMatchs\nwait CanvasMatchsList active true 30\n");
    EXPECT_NE(before.find("the server offers 1 open match: duel"), std::string::npos) << before;

    joiner.Start(std::string(kToOnlineMenu) + ListAndChoose("duel") + "answer OK 60\n" +
                     // The creator's options fix the match: only the chosen buttons stay.
                     "expect BtnBoard15 active true\nexpect BtnBoard25 active false\nexpect BtnMatchTime005 active true\n"
                     "wait TextListMatchs text Disconnect 10\npress BtnNewGame\n" + OPlays(0, 4) + kLost + "quit\n",
                 serverArgs);
    ASSERT_TRUE(server->LogHas("joined match 'duel'")) << joiner.AllOutput() << server->Log();
    // ... and after it, not: the list is empty.
    const std::string after = Onlooker("online-look2", "press BtnListMatchs\nanswer OK 30\nexpect CanvasMatchsList active false\n");
    EXPECT_NE(after.find("the server offers 0 open matches"), std::string::npos) << after;

    const auto creatorStatus = creator.Wait(240s);
    const auto joinerStatus = joiner.Wait(60s);
    ASSERT_EQ(creatorStatus, 0) << creator.AllOutput() << "\njoiner:\n" << joiner.AllOutput();
    ASSERT_EQ(joinerStatus, 0) << joiner.AllOutput() << "\ncreator:\n" << creator.AllOutput();
    EXPECT_TRUE(server->LogHas("match 'duel': game 1 won by x (line)")) << server->Log();
}

// The joiner leaves before the first game: the server closes the match, and the creator's
// online menu says so and is the menu of no match again, ready to create another.
TEST_F(OnlineMatch, ACreatorWhoseJoinerLeavesBeforeTheFirstGameIsToldAndMayCreateAgain) {
    StartServer();
    QelProcess creator(QEL_BINARY, "online-left-creator"), joiner(QEL_BINARY, "online-left-joiner");
    // The joiner may leave before the creator has answered "Other player connected": the
    // new box takes the old one's place, so the creator waits for it whichever comes first.
    creator.Start(std::string(kToOnlineMenu) + Create("alone") +
                      "box The other player closed the match. 120\nanswer OK 10\n"
                      "wait TextNetMatch text Create game 10\nexpect TextHostInfo active false\n"
                      "expect BtnListMatchs active true\nexpect BtnBoard25 active true\nquit\n",
                  serverArgs);
    ASSERT_TRUE(server->LogHas("match 'alone' created")) << creator.AllOutput() << server->Log();
    joiner.Start(std::string(kToOnlineMenu) + ListAndChoose("alone") + "answer OK 60\n"
                     "wait TextListMatchs text Disconnect 10\npress BtnListMatchs\nwait TextListMatchs text List of games 10\n"
                     "quit\n",
                 serverArgs);
    const auto joinerStatus = joiner.Wait(120s);
    const auto creatorStatus = creator.Wait(120s);
    ASSERT_EQ(joinerStatus, 0) << joiner.AllOutput() << "\ncreator:\n" << creator.AllOutput();
    ASSERT_EQ(creatorStatus, 0) << creator.AllOutput() << "\njoiner:\n" << joiner.AllOutput() << server->Log();
    EXPECT_EQ(Occurrences(creator.Output(), "told the player: match-closed"), 1) << creator.Output();
}

// Esc with the match list open closes the list, and the focus is on the button that opened
// it; the next Esc leaves the menu, the focus on the button that opened the menu.
TEST_F(OnlineMatch, EscapeClosesTheMatchListFirstAndTheFocusComesBackToItsOpener) {
    StartServer();
    QelProcess creator(QEL_BINARY, "online-list-creator");
    creator.Start(std::string(kToOnlineMenu) + Create("listed") + "box no such box 300\n", serverArgs);
    ASSERT_TRUE(server->LogHas("match 'listed' created")) << creator.AllOutput() << server->Log();
    const std::string looked = Onlooker("online-list-esc", "press BtnListMatchs\nwait CanvasMatchsList active true 30\n"
                                                           "key Escape\nframes 3\nexpect-scene MatchPlayer\n"
                                                           "expect CanvasMatchsList active false\n"
                                                           "expect BtnListMatchs focus true\nexpect TextListMatchs text List of games\n"
                                                           "key Escape\nframes 3\nexpect-scene StartMenu\n"
                                                           "expect BtnInternetPlaer focus true\n");
    EXPECT_NE(looked.find("the server offers 1 open match: listed"), std::string::npos) << looked;
    creator.Kill();
}

TEST_F(OnlineMatch, AWrongPasswordIsRefusedTheRightOneJoinsAndAnEmptyNameIsRefused) {
    StartServer();
    const std::string empty = Onlooker("online-empty", "press BtnNetMatch\nanswer OK 10\nexpect TextHostInfo active false\n");
    EXPECT_EQ(server->Log().find("created"), std::string::npos) << "an empty name is never sent";

    QelProcess creator(QEL_BINARY, "online-lock-creator");
    creator.Start(std::string(kToOnlineMenu) + Create("locked", "sesame") + "answer OK 120\nquit\n", serverArgs);
    ASSERT_TRUE(server->LogHas("match 'locked' created")) << creator.AllOutput();
    const std::string joined = Onlooker("online-lock-joiner", ListAndChoose("locked", "guess") +
                                                                  "answer OK 30\nexpect CanvasMatchsList active true\n" +
                                                                  "type FieldMatchPswrd sesame\nchoose locked 30\n"
                                                                  "answer OK 60\nwait TextListMatchs text Disconnect 10\n");
    EXPECT_TRUE(server->LogHas("wrong password for 'locked'")) << server->Log();
    EXPECT_TRUE(server->LogHas("joined match 'locked'")) << server->Log() << joined;
    EXPECT_EQ(creator.Wait(60s), 0) << creator.AllOutput();
    EXPECT_EQ(server->Log().find("sesame"), std::string::npos) << "no password in the server's log";
}

TEST_F(OnlineMatch, AClientKilledMidGameComesBackAndTheMatchGoesOn) {
    StartServer();
    QelProcess creator(QEL_BINARY, "online-kill-creator"), joiner(QEL_BINARY, "online-kill-joiner");
    // The other player's connection breaks and comes back: a line over the board says so
    // while it lasts, and no box stops the game.
    creator.Start(std::string(kToOnlineMenu) + Create("phoenix") + "answer OK 120\npress BtnNewGame\n" + XPlays(0, 3) +
                      XPlays(3, 5) + kWon + "quit\n",
                  serverArgs);
    ASSERT_TRUE(server->LogHas("match 'phoenix' created")) << creator.AllOutput();
    // The joiner plays two moves and is killed while waiting for the third.
    joiner.Start(std::string(kToOnlineMenu) + ListAndChoose("phoenix") + "answer OK 60\npress BtnNewGame\n" + OPlays(0, 2) +
                     WaitPieces(5) + "frames 100000\n",
                 serverArgs);
    ASSERT_TRUE(joiner.WaitForOutput("board after move 5 of game 1", 120s)) << joiner.AllOutput() << creator.AllOutput();
    joiner.Kill();
    ASSERT_TRUE(server->LogHas("match 'phoenix': the joiner is away")) << server->Log();
    // Started again on its own data: the online menu takes its seat back by itself.
    joiner.Start(std::string(kToOnlineMenu) + "wait TextListMatchs text Disconnect 30\npress BtnNewGame\n" + WaitPieces(5) +
                     OPlays(2, 4) + kLost + "quit\n",
                 serverArgs);
    const auto joinerStatus = joiner.Wait(240s);
    const auto creatorStatus = creator.Wait(60s);
    ASSERT_EQ(joinerStatus, 0) << joiner.AllOutput() << "\ncreator:\n" << creator.AllOutput() << server->Log();
    ASSERT_EQ(creatorStatus, 0) << creator.AllOutput();
    EXPECT_TRUE(server->LogHas("resumed match 'phoenix'")) << server->Log();
    // Each situation said once: the arrival, the absence, the return; the program started
    // again is not told of an arrival in a game under way. (Until the game's end: the other
    // program may quit before this one and be seen going.)
    const std::string all = creator.Output();
    const std::string said = all.substr(0, all.find("board after move 9 of game 1"));
    EXPECT_EQ(Occurrences(said, "told the player: opponent-arrived"), 1) << said;
    EXPECT_EQ(Occurrences(said, "told the player: opponent-away"), 1) << said;
    EXPECT_EQ(Occurrences(said, "told the player: opponent-back"), 1) << said;
    EXPECT_EQ(Occurrences(joiner.Output(), "told the player: opponent-arrived"), 0) << joiner.Output();
}

TEST_F(OnlineMatch, AClientAwayPastTheLimitLosesTheGame) {
    StartServer({"--abandon-seconds", "2"});
    QelProcess creator(QEL_BINARY, "online-away-creator"), joiner(QEL_BINARY, "online-away-joiner");
    creator.Start(std::string(kToOnlineMenu) + Create("gone") + "answer OK 120\npress BtnNewGame\n" + XPlays(0, 2) +
                      // The opponent left the board: this side wins.
                      "answer OK 120\nwait BtnNewGame active true 30\nwait LocalHelperWins text 01 30\n"
                      // The banner says why, as for a time-out, and that the other side is still away.
                      "wait TxtBanner text Away too long: X wins\\nOpponent away 30\nquit\n",
                  serverArgs);
    ASSERT_TRUE(server->LogHas("match 'gone' created")) << creator.AllOutput();
    joiner.Start(std::string(kToOnlineMenu) + ListAndChoose("gone") + "answer OK 60\npress BtnNewGame\n" + OPlays(0, 1) +
                     "frames 100000\n",
                 serverArgs);
    // Killed once X's second domino is on its board: the box of the lost opponent then
    // comes after X's moves, which it would otherwise stop (the box owns the input).
    ASSERT_TRUE(joiner.WaitForOutput("board after move 3 of game 1", 120s)) << joiner.AllOutput();
    joiner.Kill();
    ASSERT_EQ(creator.Wait(180s), 0) << creator.AllOutput() << server->Log();
    EXPECT_TRUE(server->LogHas("game 1 won by x (abandon)")) << server->Log();
}

// The protocol player's moves as X: dominoes along row 5, the O halves above and below in
// turn, far from the O player's; its fifth makes five in a row. Move numbers 1, 3, 5, ...
net::MoveMsg XMove(int i) { return {1, 2 * i + 1, {5, i}, {i % 2 ? 4 : 6, i}}; }

// X lays its move i and both hear it, then O's answer comes.
bool XMovesAndOAnswers(ProtocolPlayer& x, int i, bool answer = true) {
    x.Send(XMove(i));
    auto moved = x.Next<net::MovedMsg>(120s);
    if (!moved || moved->move.n != 2 * i + 1) return false;
    if (!answer) return true;
    auto reply = x.Next<net::MovedMsg>(120s);
    return reply && reply->move.n == 2 * i + 2;
}

// kill -9 of the server in a running game; the server is started again on its state folder
// and port. The real qel (O) takes its seat up again by itself and plays on; the other
// player resumes with its token; the game ends as it would have.
TEST_F(OnlineMatch, AServerKilledMidGameStartsAgainAndBothPlayersGoOnWithEveryMove) {
    TempDir state;
    StartServer({"--state", state.path().string()});
    const std::uint16_t port = server->port();
    ProtocolPlayer x(port);
    x.Send(net::CreateMsg{"phoenix", "", {15, 300, true, true}});
    const auto created = x.Next<net::CreatedMsg>();
    ASSERT_TRUE(created) << server->Log();

    QelProcess joiner(QEL_BINARY, "online-restart-joiner");
    // One box: the opponent is there. The broken connection and the other side's absence
    // show over the board without stopping it; it plays on once both are back.
    joiner.Start(std::string(kToOnlineMenu) + ListAndChoose("phoenix") + "answer OK 60\npress BtnNewGame\n" + OPlays(0, 2) +
                     WaitPieces(5) + "wait Banner active true 120\nwait Banner active false 120\n" + OPlays(2, 4) + kLost +
                     "quit\n",
                 serverArgs);
    ASSERT_TRUE(x.Next<net::OpponentMsg>(120s)) << joiner.AllOutput();
    x.Send(net::ReadyMsg{});
    bool playing = false;
    for (auto st = x.Next<net::StateMsg>(120s); st && !playing; st = playing ? st : x.Next<net::StateMsg>(120s))
        playing = st->status == net::GameStatus::Playing;
    ASSERT_TRUE(playing) << joiner.AllOutput() << server->Log();
    ASSERT_TRUE(XMovesAndOAnswers(x, 0)) << joiner.AllOutput();
    ASSERT_TRUE(XMovesAndOAnswers(x, 1)) << joiner.AllOutput();
    ASSERT_TRUE(XMovesAndOAnswers(x, 2, false)) << joiner.AllOutput();
    ASSERT_TRUE(joiner.WaitForOutput("board after move 5 of game 1", 120s)) << joiner.AllOutput();

    server->Kill();
    ASSERT_TRUE(x.WaitClosed());
    StartServer({"--state", state.path().string(), "--port", std::to_string(port)});
    ASSERT_TRUE(server->LogHas("1 taken up again")) << server->Log();
    // The program comes back by itself; then the other player resumes.
    ASSERT_TRUE(server->LogHas("resumed match 'phoenix'", 60s)) << server->Log() << joiner.AllOutput();
    ProtocolPlayer again(port);
    again.Send(net::ResumeMsg{created->token});
    const auto resumed = again.Next<net::StateMsg>();
    ASSERT_TRUE(resumed) << server->Log();
    EXPECT_EQ(resumed->moves.size(), 5u);
    EXPECT_EQ(resumed->toMove, net::Side::O);
    auto sixth = again.Next<net::MovedMsg>(120s);
    ASSERT_TRUE(sixth) << joiner.AllOutput() << server->Log();
    EXPECT_EQ(sixth->move.n, 6);
    ASSERT_TRUE(XMovesAndOAnswers(again, 3)) << joiner.AllOutput();
    ASSERT_TRUE(XMovesAndOAnswers(again, 4, false)) << joiner.AllOutput();
    EXPECT_EQ(joiner.Wait(120s), 0) << joiner.AllOutput() << server->Log();
    EXPECT_TRUE(server->LogHas("match 'phoenix': game 1 won by x (line)")) << server->Log();
    const std::string said = joiner.Output();
    EXPECT_EQ(Occurrences(said, "told the player: connection-lost"), 1) << said;
    EXPECT_EQ(Occurrences(said, "told the player: connection-back"), 1) << said;
    EXPECT_EQ(Occurrences(said, "told the player: opponent-arrived"), 1) << said;
}

// The real qel (O) is put to sleep (SIGSTOP) mid-game: the server finds its connection
// silent and gives its seat up; X, a protocol player, lays a domino O never heard of, wins
// by abandonment and leaves, and the match closes. Woken, the program comes back with its
// token and ends as the server decided: three dominoes, the clocks as the server stopped
// them, the loss by abandonment told once in the player's language, and no other box; the
// closed match keeps that board and its panels, with the way back instead of New game. With
// QEL_TEST_SHOTS=DIR its screens are kept there.
struct Asleep {
    const char* name;
    const char* lang;
    const char* size;
    const char* says;     // a part of the end's box
    const char* banner;   // the banner's words, "\n" between the lines
};

class OnlineAsleep : public testing::TestWithParam<Asleep> {};

TEST_P(OnlineAsleep, AProgramWokenAfterItsMatchClosedShowsHowItEnded) {
    ServerProcess server(QEL_SERVER_BINARY, {"--abandon-seconds", "2", "--idle-seconds", "3"});
    ProtocolPlayer x(server.port());
    x.Send(net::CreateMsg{"asleep", "", {15, 300, true, true}});
    ASSERT_TRUE(x.Next<net::CreatedMsg>()) << server.Log();
    TempDir temp;
    const std::filesystem::path shots = std::getenv("QEL_TEST_SHOTS") ? std::getenv("QEL_TEST_SHOTS") : temp.path();
    const std::string tag = GetParam().name;
    QelProcess o(QEL_BINARY, "online-asleep");
    o.Start(std::string(kToOnlineMenu) + ListAndChoose("asleep") + "answer OK 60\npress BtnNewGame\n" + WaitPieces(1) +
                Lay(2, 10, 0) + "box " + GetParam().says + " 240\nframes 30\nshot " +
                (shots / ("online-late-end-" + tag + ".png")).string() + "\nanswer OK 30\nframes 30\nexpect TxtScore text 3\n" +
                // The match is closed: its end and panels stay, no New game, the way back instead.
                "expect TxtBanner text " + GetParam().banner + "\nexpect BtnNewGame active false\nexpect BtnLeave active true\n"
                "wait BtnLeave interactable true 30\n"
                "expect LocalHelperTime active true\nexpect OpponentHelperWins text 01\nexpect LocalHelperWins text 00\nshot " +
                (shots / ("online-late-left-" + tag + ".png")).string() + "\npress BtnLeave\nframes 3\nexpect-scene MatchPlayer\nquit\n",
            {"--server", "127.0.0.1:" + std::to_string(server.port()), "--size", GetParam().size},
            {std::string("LANG=") + GetParam().lang});
    std::string why;
    ASSERT_TRUE(OpenAGameAsX(x, why)) << why << "\n" << o.AllOutput() << server.Log();

    o.Signal(SIGSTOP);
    ASSERT_TRUE(server.LogHas("match 'asleep': the joiner is away", 60s)) << server.Log();
    x.Send(net::MoveMsg{1, 3, {3, 3}, {3, 4}});
    ASSERT_TRUE(x.Next<net::MovedMsg>(60s));
    const auto over = x.Next<net::OverMsg>(60s);
    o.Signal(SIGCONT);   // also when the test fails here, so the program can be stopped
    ASSERT_TRUE(over) << server.Log();
    EXPECT_EQ(over->result.reason, net::EndReason::Abandon);
    x.Send(net::CancelMsg{});
    ASSERT_TRUE(server.LogHas("match 'asleep' closed")) << server.Log();

    EXPECT_EQ(o.Wait(240s), 0) << o.AllOutput() << server.Log();
    EXPECT_TRUE(server.LogHas("came back after match 'asleep' closed")) << server.Log();
    const std::string said = o.Output();
    EXPECT_EQ(Occurrences(said, "told the player: lost-by-abandon"), 1) << said;
    EXPECT_EQ(Occurrences(said, "told the player: match-closed"), 0) << said;
    EXPECT_NE(said.find("end of game 1: abandon, won by x, 3 moves, clocks x " + std::to_string(over->clocks.xUsedMs) +
                        " ms o " + std::to_string(over->clocks.oUsedMs) + " ms"),
              std::string::npos)
        << said;
}

INSTANTIATE_TEST_SUITE_P(Either, OnlineAsleep,
                         testing::Values(Asleep{"EnglishUpright", "C.UTF-8", "540x960", "away longer than the seat",
                                                "Away too long: X wins\\nMatch closed"},
                                         Asleep{"RussianAcross", "ru_RU.UTF-8", "1920x1080", "дольше, чем ждёт место",
                                                "Не вернулся: победа X\\nМатч закрыт"}),
                         [](const auto& info) { return info.param.name; });

// The servers of one service given as a list: a server that cannot be reached is passed
// over, and the next one takes the request.
TEST_F(OnlineMatch, AListOfServersGoesOnWithTheNextWhenOneCannotBeReached) {
    StartServer();
    const std::string unreachable = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    serverArgs = {"--server", unreachable + "," + serverArgs.back()};
    const std::string output = Onlooker("online-list", Create("second server"));
    EXPECT_TRUE(server->LogHas("match 'second server' created")) << output << server->Log();
    EXPECT_NE(output.find("trying the next match server"), std::string::npos) << output;
}

}  // namespace
}  // namespace qel::test

namespace qel::test {
namespace {

bool WaitForFile(const std::filesystem::path& file, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Two qel-servers of one service on one real redis-server; the match's home is A, the real
// qel player (O) plays through B. With its domino on show (candidate and OK) B is killed;
// A, the next server of its list, is held still (SIGSTOP) so that the seat cannot be taken
// up at once, and the player presses OK while the connection is being made again. The
// domino is kept on the board, pending (the counter stays at the host's count), goes to A
// once the seat is back, and is confirmed there: the other player hears it and the game
// goes on.
TEST(OnlineTakeOver, ADominoLaidWhileThePlayersServerIsKilledIsConfirmedAfterTheTakeOver) {
    RedisServerProcess redis;
    ServerProcess a(QEL_SERVER_BINARY, {"--redis", redis.addressText()});
    ServerProcess b(QEL_SERVER_BINARY, {"--redis", redis.addressText()});
    ProtocolPlayer x(a.port());
    x.Send(net::CreateMsg{"takeover", "", {15, 300, true, true}});
    ASSERT_TRUE(x.Next<net::CreatedMsg>()) << a.Log();

    TempDir marks;
    const auto shown = marks.path() / "candidate.png", pressed = marks.path() / "pressed.png";
    QelProcess o(QEL_BINARY, "online-takeover");
    o.Start(std::string(kToOnlineMenu) + ListAndChoose("takeover") + "answer OK 60\npress BtnNewGame\n" + WaitPieces(1) +
                // No notice of the sides stands over the board any more: the next one is the cut's.
                "wait Banner active false 60\nwait BtnDomino1 active true 60\npress BtnDomino2\npress Cell150\nwait BtnOk active true 10\nshot " +
                shown.string() + "\n"
                // The connection breaks under the candidate: it and OK stay.
                "wait Banner active true 120\nexpect BtnOk active true\npress BtnOk\nshot " + pressed.string() + "\n" +
                "expect PendingDomino active true\nexpect TxtScore text 1\n" + WaitPieces(3, 120) + Lay(2, 10, 2) + WaitPieces(4, 120) + "frames 30\nquit\n",
            {"--server", "127.0.0.1:" + std::to_string(b.port()) + ",127.0.0.1:" + std::to_string(a.port())});
    ASSERT_TRUE(x.Next<net::OpponentMsg>(120s)) << o.AllOutput() << b.Log();
    x.Send(net::ReadyMsg{});
    bool playing = false;
    for (auto st = x.Next<net::StateMsg>(120s); st && !playing; st = playing ? st : x.Next<net::StateMsg>(120s))
        playing = st->status == net::GameStatus::Playing;
    ASSERT_TRUE(playing) << o.AllOutput() << a.Log() << b.Log();
    x.Send(net::MoveMsg{1, 1, {7, 7}, {7, 8}});
    ASSERT_TRUE(x.Next<net::MovedMsg>(120s)) << a.Log();

    ASSERT_TRUE(WaitForFile(shown, 120s)) << o.AllOutput();
    a.Signal(SIGSTOP);
    b.Kill();
    const bool laid = WaitForFile(pressed, 120s);
    a.Signal(SIGCONT);
    ASSERT_TRUE(laid) << o.AllOutput();

    // The other player hears the domino laid during the take-over, and answers it.
    const auto second = x.Next<net::MovedMsg>(120s);
    ASSERT_TRUE(second) << o.AllOutput() << a.Log();
    EXPECT_EQ(second->move.n, 2);
    EXPECT_EQ(second->move.by, net::Side::O);
    x.Send(net::MoveMsg{1, 3, {3, 3}, {3, 4}});
    ASSERT_TRUE(x.Next<net::MovedMsg>(120s));
    const auto fourth = x.Next<net::MovedMsg>(120s);
    ASSERT_TRUE(fourth) << o.AllOutput() << a.Log();
    EXPECT_EQ(fourth->move.n, 4);
    EXPECT_EQ(o.Wait(120s), 0) << o.AllOutput() << a.Log();
    const std::string said = o.Output();
    EXPECT_NE(said.find("the move laid while the connection was away goes to the host now"), std::string::npos) << said;
    EXPECT_EQ(Occurrences(said, "told the player: move-not-laid"), 0) << said;
    EXPECT_EQ(Occurrences(said, "told the player: connection-lost"), 1) << said;
}

}  // namespace
}  // namespace qel::test
