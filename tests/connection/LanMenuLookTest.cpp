// The LAN menu looks the same each time the player comes back to it, whatever happened in
// between: the status line, the fields, which buttons show and take presses, the option
// groups. Only what it is meant to remember (the address last typed) may differ, and each
// case puts that back before it looks. Real programs, headless, compared pixel for pixel.
#include "tests/connection/OnlineScripts.h"
#include "tests/state/TempDir.h"
#include "tests/support/QelProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace qel::test {
namespace {

using namespace std::chrono_literals;

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Leaves the LAN menu for the start menu and comes back.
const std::string kOutAndBack = "press BtnMainMenu\nframes 3\nexpect-scene StartMenu\npress BtnNetPlaer\nframes 3\n"
                                "expect-scene NetPlayer\n";
// The address field holds what was typed last; then the first look's address again.
std::string Remembered(const std::string& address) {
    return "expect FieldHostName text " + address + "\ntype FieldHostName localhost\nframes 2\n";
}

// Settings, the language list, the row at y (540x960 screen pixels), and back to the start menu.
std::string Language(int rowY) {
    return "press BtnMainMenu\nframes 3\npress BtnOption\nframes 3\npress DropdownLang\nframes 2\ntap 270 " +
           std::to_string(rowY) + "\nframes 2\npress BtnContGame\nframes 3\npress BtnNetPlaer\nframes 3\n";
}

struct Way {
    const char* name;
    std::string steps;   // from the LAN menu back to the LAN menu
};

// Runs the ways one after the other in one program hosting on `port`, each ending in the LAN
// menu, and compares each look with the first one.
void ExpectTheFirstLookAfterEach(const std::vector<Way>& ways, std::uint16_t port) {
    const auto dir = std::filesystem::temp_directory_path() / ("qel-lan-look-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto shot = [&](const std::string& name) { return (dir / (name + ".png")).string(); };
    std::string script = std::string(kToLanMenu) + "shot " + shot("first") + "\n";
    for (std::size_t i = 0; i < ways.size(); ++i) script += ways[i].steps + "shot " + shot(std::to_string(i)) + "\n";
    script += "quit\n";

    QelProcess run(QEL_BINARY, "lan-look");
    run.Start(script, {"--port", std::to_string(port)});
    const auto status = run.Wait(300s);
    const std::string first = Bytes(shot("first"));
    std::vector<std::string> looks;
    for (std::size_t i = 0; i < ways.size(); ++i) looks.push_back(Bytes(shot(std::to_string(i))));
    std::filesystem::remove_all(dir);
    ASSERT_EQ(status, 0) << run.AllOutput();
    ASSERT_FALSE(first.empty());
    for (std::size_t i = 0; i < ways.size(); ++i) EXPECT_TRUE(looks[i] == first) << ways[i].name;
}

TEST(LanMenuLook, EveryWayBackShowsTheFirstLook) {
    const std::string failedJoinAddress = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    ExpectTheFirstLookAfterEach(
        {
            {"back at once", kOutAndBack},
            {"after typing an address", "type FieldHostName 10.0.0.5\n" + kOutAndBack + Remembered("10.0.0.5")},
            {"after hosting and cancelling", "press BtnNetHost\nwait TextNetHost text Disconnect 30\nframes 3\n"
                                             "press BtnNetHost\nwait TextNetHost text Create game 30\n" + kOutAndBack},
            {"after hosting and leaving", "press BtnNetHost\nwait TextNetHost text Disconnect 30\nframes 3\n" + kOutAndBack},
            {"after a failed join", "type FieldHostName " + failedJoinAddress + "\npress BtnNetClient\nanswer OK 60\n"
                                    "frames 3\n" + kOutAndBack + Remembered(failedJoinAddress)},
            {"after the online menu", "press BtnMainMenu\nframes 3\npress BtnInternetPlaer\nframes 5\n"
                                      "expect-scene MatchPlayer\npress BtnMainMenu\nframes 3\npress BtnNetPlaer\nframes 3\n"},
            {"after another language and back", Language(830) + "expect TextMainMenu text Главное меню\n" + Language(665) +
                                                    "expect TextMainMenu text Main menu\n"},
        },
        FreeLoopbackPort());
}

// Hosting fails where another program holds the port: the player is told, and the menu is
// as it was.
TEST(LanMenuLook, AFailedHostLeavesTheFirstLook) {
    SilentListener taken;
    ExpectTheFirstLookAfterEach({{"after hosting failed", "press BtnNetHost\nanswer OK 30\nframes 3\n"},
                                 {"and coming back", kOutAndBack}},
                                taken.port);
}

// After a whole match, both players see the menu as they first did: the host closes the
// match from its menu, the joiner is told so on the board and goes back.
TEST(LanMenuLook, BothSidesSeeTheFirstLookAfterAWholeMatch) {
    const auto dir = std::filesystem::temp_directory_path() / ("qel-lan-look-match-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto shot = [&](const std::string& name) { return (dir / (name + ".png")).string(); };
    // X (the host) makes five along row 5; O (the joiner) lays far away on row 10.
    std::string host = std::string(kToLanMenu) + "shot " + shot("host-first") + "\n" + kHostFiveMinutes +
                       "answer OK 60\npress BtnNewGame\n";
    std::string joiner = std::string(kToLanMenu) + "shot " + shot("joiner-first") + "\n" + JoinAt("127.0.0.1") +
                         "answer OK 60\npress BtnNewGame\n";
    for (int i = 0; i < 5; ++i) {
        host += Lay(i % 2 == 0 ? 4 : 3, i % 2 == 0 ? 4 : 5, i) + (i < 4 ? WaitPieces(2 * i + 2) : "");
        if (i < 4) joiner += WaitPieces(2 * i + 1) + Lay(2, 10, 2 * i);
    }
    host += "wait BtnNewGame active true 60\npress BtnBack\nframes 3\nexpect-scene NetPlayer\n"
            "press BtnNetHost\nwait TextNetHost text Create game 30\nframes 3\nshot " + shot("host-after") + "\nquit\n";
    // The closed match has no next game: the way back stands in New game's place.
    joiner += "wait BtnLeave active true 60\nwait BtnLeave interactable true 30\nexpect BtnNewGame active false\nanswer OK 60\n"
              "press BtnLeave\nframes 3\n"
              "expect-scene NetPlayer\n" +
              Remembered("127.0.0.1") + "shot " + shot("joiner-after") + "\nquit\n";

    QelProcess hostRun(QEL_BINARY, "look-host"), joinerRun(QEL_BINARY, "look-join");
    const std::uint16_t port = StartLanHost(hostRun, host);
    ASSERT_NE(port, 0) << hostRun.AllOutput();
    joinerRun.Start(joiner, {"--port", std::to_string(port)});
    const auto hostStatus = hostRun.Wait(240s);
    const auto joinerStatus = joinerRun.Wait(60s);
    const std::string hostFirst = Bytes(shot("host-first")), hostAfter = Bytes(shot("host-after"));
    const std::string joinerFirst = Bytes(shot("joiner-first")), joinerAfter = Bytes(shot("joiner-after"));
    std::filesystem::remove_all(dir);
    ASSERT_EQ(hostStatus, 0) << "host:\n" << hostRun.AllOutput() << "\njoiner:\n" << joinerRun.AllOutput();
    ASSERT_EQ(joinerStatus, 0) << "joiner:\n" << joinerRun.AllOutput() << "\nhost:\n" << hostRun.AllOutput();
    ASSERT_FALSE(hostFirst.empty());
    EXPECT_TRUE(hostAfter == hostFirst) << "the host's menu";
    EXPECT_TRUE(joinerAfter == joinerFirst) << "the joiner's menu";
}

// A joiner that breaks a game off (Back, Yes) and then leaves the match sees the menu as it
// first did. The host stays until the joiner has looked, so that nothing it does changes
// the joiner's screen first.
TEST(LanMenuLook, AJoinerThatAbandonedAGameAndLeftSeesTheFirstLook) {
    const auto dir = std::filesystem::temp_directory_path() / ("qel-lan-look-gone-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto shot = [&](const std::string& name) { return (dir / (name + ".png")).string(); };
    const std::string host = std::string(kToLanMenu) + kHostFiveMinutes + "answer OK 60\npress BtnNewGame\n" +
                             Lay(4, 4, 0) + "answer OK 60\nbox no such box 300\n";
    const std::string joiner = std::string(kToLanMenu) + "shot " + shot("first") + "\n" + JoinAt("127.0.0.1") +
                               "answer OK 60\npress BtnNewGame\n" + WaitPieces(1) +
                               "press BtnBack\nanswer Yes 10\nwait TextNewGame text Play 30\nexpect-scene NetPlayer\n"
                               "press BtnNetClient\nwait TextNetClient text Join 30\nframes 3\n" +
                               Remembered("127.0.0.1") + "shot " + shot("after") + "\nquit\n";
    QelProcess hostRun(QEL_BINARY, "gone-host"), joinerRun(QEL_BINARY, "gone-join");
    const std::uint16_t port = StartLanHost(hostRun, host);
    ASSERT_NE(port, 0) << hostRun.AllOutput();
    joinerRun.Start(joiner, {"--port", std::to_string(port)});
    const auto joinerStatus = joinerRun.Wait(120s);
    hostRun.Kill();
    const std::string first = Bytes(shot("first")), after = Bytes(shot("after"));
    std::filesystem::remove_all(dir);
    ASSERT_EQ(joinerStatus, 0) << "joiner:\n" << joinerRun.AllOutput() << "\nhost:\n" << hostRun.AllOutput();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(after == first);
}

// A joiner that leaves from its LAN menu before any game: the host's status line says so
// over the address to connect to, and goes back to its first words when the next player
// arrives (told as an arrival again). With QEL_TEST_SHOTS=DIR the host's screens are kept.
struct Left {
    const char* name;
    const char* lang;
    const char* size;
    const char* left;    // the status line's start once the joiner left
    const char* first;   // and while nobody came yet, or somebody is there
};

class LanHostStatus : public testing::TestWithParam<Left> {};

TEST_P(LanHostStatus, SaysTheJoinerLeftAndComesBackWithTheNextPlayer) {
    const Left& c = GetParam();
    TempDir temp;
    const std::filesystem::path shots = std::getenv("QEL_TEST_SHOTS") ? std::getenv("QEL_TEST_SHOTS") : temp.path();
    const auto shot = [&](const std::string& what) { return (shots / ("lan-host-" + what + "-" + c.name + ".png")).string(); };
    const std::string host = std::string(kToLanMenu) +
                             "press BtnBoard15\npress BtnMatchTime005\npress BtnX\npress BtnX_O\npress BtnNetHost\n"
                             "wait TextHostInfo start " + c.first + " 10\nanswer OK 60\n"
                             "wait TextHostInfo start " + c.left + " 60\nframes 3\nshot " + shot("left") + "\n"
                             "answer OK 120\nwait TextHostInfo start " + c.first + " 30\nframes 3\nshot " + shot("again") +
                             "\nquit\n";
    QelProcess hostRun(QEL_BINARY, "status-host"), leaving(QEL_BINARY, "status-left"), next(QEL_BINARY, "status-next");
    const std::uint16_t port = StartLanHost(hostRun, host, {"--size", c.size}, {std::string("LANG=") + c.lang});
    ASSERT_NE(port, 0) << hostRun.AllOutput();
    // Started in turn: the next player comes once the host has shown the first one gone.
    leaving.Start(std::string(kToLanMenu) + JoinAt("127.0.0.1") +
                      "answer OK 60\npress BtnNetClient\nwait TextNetClient text Join 30\nframes 3\nquit\n",
                  {"--port", std::to_string(port)});
    ASSERT_EQ(leaving.Wait(120s), 0) << leaving.AllOutput() << "\nhost:\n" << hostRun.AllOutput();
    const auto end = std::chrono::steady_clock::now() + 120s;
    while (!std::filesystem::exists(shot("left")) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(std::filesystem::exists(shot("left"))) << hostRun.AllOutput();
    next.Start(std::string(kToLanMenu) + JoinAt("127.0.0.1") + "answer OK 60\nbox no such box 300\n",
               {"--port", std::to_string(port)});
    const auto hostStatus = hostRun.Wait(180s);
    next.Kill();
    ASSERT_EQ(hostStatus, 0) << hostRun.AllOutput() << "\nnext:\n" << next.AllOutput();
    const std::string said = hostRun.Output();
    EXPECT_NE(said.find("told the player: opponent-left"), std::string::npos) << said;
    EXPECT_EQ(Occurrences(said, "told the player: opponent-arrived"), 2) << said;
}

INSTANTIATE_TEST_SUITE_P(Either, LanHostStatus,
                         testing::Values(Left{"EnglishUpright", "C.UTF-8", "540x960",
                                              "The other player left.\\nAnother may connect to:\\n", "You opponent must"},
                                         Left{"RussianAcross", "ru_RU.UTF-8", "960x540",
                                              "Другой игрок ушёл.\\nНовый может подключиться к:\\n",
                                              "Вашему противнику нужно"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qel::test
