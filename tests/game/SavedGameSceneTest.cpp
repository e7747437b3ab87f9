// Saving when the play screen is left and restoring on the next entry, also across a
// restart of the program, and what a damaged saved game gives.
#include "tests/game/GameSceneFixture.h"

#include "engine/Camera.h"
#include "engine/PlayerPrefs.h"
#include "game/LnGameMain.h"
#include "game/QELUIDominos.h"
#include "rules/QELCells.h"
#include "rules/QELDomino.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "session/SavedGameText.h"
#include "tests/support/ProgramRun.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace qel {
namespace {

[[maybe_unused]] std::size_t ParseCount(const std::string& text) { return ParseSavedGame(text).records.size(); }

struct Cells {
    int rowX, colX, row0, col0;
    friend bool operator==(const Cells&, const Cells&) = default;
};

std::vector<Cells> BoardCells() {
    std::vector<Cells> out;
    for (const auto& d : Ln_Ai::curCells->DominoList()) out.push_back({d->RowX, d->ColX, d->Row0, d->Col0});
    return out;
}

void ExpectInStep() {
    ASSERT_TRUE(Ln_Ai::curCells);
    const auto& list = Ln_Ai::curCells->DominoList();
    ASSERT_EQ(static_cast<std::size_t>(QELUIDominos::LastNum), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(QELUIDominos::GetDominoByNum(static_cast<int>(i)), list[i]);
    EXPECT_EQ(QELUIDominos::isNextDominoX, list.size() % 2 == 0);
}

TEST_F(GameSceneTest, TheExampleSavedGameRestoresTwoDominoesInOrder) {
    engine::PlayerPrefs::SetString("GameList", "1,8,7,7,7,X, 2,8,8,9,8,O, ");
    Enter({.newGame = false});
    EXPECT_FALSE(LnGameMain::isNewGame);
    ASSERT_EQ(QELUIDominos::LastNum, 2);
    EXPECT_EQ(BoardCells(), (std::vector<Cells>{{7, 7, 7, 8}, {8, 8, 9, 8}}));
    EXPECT_TRUE(QELUIDominos::isNextDominoX);
    EXPECT_FALSE(LnGameMain::isAIStep) << "the person moves after a restore";
    EXPECT_TRUE(Game().LAi.isUnDo);
    driver_->RunFrames(1);
    EXPECT_EQ(Prop("BtnUnDo", "interactable"), "true");
    EXPECT_EQ(Prop("TxtScore", "text"), "2");
    EXPECT_TRUE(driver_->Find("SelDomino"));
    ExpectInStep();
}

TEST_F(GameSceneTest, AnIncompleteLastRecordIsIgnored) {
    engine::PlayerPrefs::SetString("GameList", "1,8,7,7,7,X, 2,8,");
    Enter({.newGame = false});
    ASSERT_EQ(QELUIDominos::LastNum, 1);
    EXPECT_EQ(BoardCells(), (std::vector<Cells>{{7, 7, 7, 8}}));
    EXPECT_FALSE(QELUIDominos::isNextDominoX);
    EXPECT_FALSE(LnGameMain::isAIStep) << "even though the computer would be due";
    EXPECT_TRUE(LogLines().empty() || std::none_of(LogLines().begin(), LogLines().end(), [](const std::string& l) {
        return l.find("Saved game") != std::string::npos;
    }));
}

TEST_F(GameSceneTest, ContinueWithNothingSavedStartsANewGame) {
    Enter({.newGame = false});
    EXPECT_TRUE(LnGameMain::isNewGame);
    EXPECT_EQ(QELUIDominos::LastNum, 0);
}

struct DamagedCase {
    const char* name;
    const char* text;
    int restored;
};

class DamagedSavedGame : public GameSceneTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSavedGame, KeepsTheDominoesBeforeTheDamageAndSaysSoOnce) {
    engine::PlayerPrefs::SetString("GameList", GetParam().text);
    Enter({.newGame = false});
    EXPECT_EQ(QELUIDominos::LastNum, GetParam().restored);
    ExpectInStep();
    const auto lines = LogLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Saved game damaged") != std::string::npos; }),
              1);
    // The player is told, and the original text is kept under a key of its own.
    EXPECT_NE(Ln_msg::text().find(fmt::format("board: {}.", GetParam().restored)), std::string::npos) << Ln_msg::text();
    EXPECT_EQ(engine::PlayerPrefs::GetString("GameListDamaged"), GetParam().text);
    // The box is answered first: until then a tap on the board does nothing.
    ASSERT_TRUE(Press("BtnDomino1"));
    EXPECT_EQ(Ln_GlMbr::OrienDomino, 0) << "the box owns the input";
    const Ln_msg::BoxLayout box = Ln_msg::Layout(engine::Screen::width(), engine::Screen::height());
    driver_->Tap({box.okX + box.widthBtn / 2, box.rowY + box.heightBtn / 2});
    driver_->RunFrames(1);
    EXPECT_TRUE(Ln_msg::text().empty());
    // Then the game goes on: the person can lay the next domino.
    Lay(1, 0);
    EXPECT_EQ(QELUIDominos::LastNum, GetParam().restored + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedSavedGame,
    ::testing::Values(DamagedCase{"LetterInANumber", "1,8,7,7,7,X, 2,8,x,9,8,O, 3,2,2,2,3,X, ", 1},
                      DamagedCase{"EmptyNumber", "1,8,7,7,7,X, ,8,8,9,8,O, ", 1},
                      DamagedCase{"OffTheBoard", "1,8,7,7,7,X, 2,8,8,9,8,O, 3,14,15,3,3,X, 4,1,1,1,2,O, ", 2},
                      DamagedCase{"NegativeRow", "1,8,7,7,7,X, 2,4,4,-1,0,O, ", 1},
                      DamagedCase{"OnATakenCell", "1,8,7,7,7,X, 2,8,9,7,7,O, ", 1},
                      DamagedCase{"HalvesApart", "1,8,7,7,7,X, 2,1,5,1,1,O, ", 1},
                      DamagedCase{"FirstRecordBroken", "1,8;7,7,7,X, ", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The store as it is on disk, not as the running program holds it.
nlohmann::json StoreOnDisk(const std::filesystem::path& folder) {
    return nlohmann::json::parse(std::ifstream(folder / "prefs.json"), nullptr, false);
}

TEST_F(GameSceneTest, ADamagedSavedGameIsToldAndItsOriginalOutlivesLeavingTheBoardTwice) {
    const std::string first = "1,8,7,7,7,X, 2,8,x,9,8,O, 3,2,2,2,3,X, ";
    engine::PlayerPrefs::SetString("GameList", first);
    engine::PlayerPrefs::Save();
    Enter({.useAI = false, .newGame = false});
    EXPECT_EQ(BoardCells(), (std::vector<Cells>{{7, 7, 7, 8}})) << "the domino before the damage is on the board";
    driver_->RunFrames(1);
    EXPECT_TRUE(Ln_msg::isShowMsg);
    EXPECT_NE(Ln_msg::text().find("The saved game was damaged"), std::string::npos) << Ln_msg::text();
    EXPECT_NE(Ln_msg::text().find("\"GameListDamaged\""), std::string::npos) << Ln_msg::text();
    Ln_msg::reset();

    ReEnter(false);
    ReEnter(false);
    EXPECT_TRUE(Ln_msg::text().empty()) << "what was restored is no longer damaged";
    auto disk = StoreOnDisk(tempDir_);
    EXPECT_EQ(disk.value("GameList", "?"), "1,8,7,7,7,X, ");
    EXPECT_EQ(disk.value("GameListDamaged", "?"), first);

    // A second damaged text does not take the place of the first.
    const std::string second = "1,8,7,7,7,X, 2,9,9,9,99,O, ";
    driver_->LoadScene("Help01");   // off the board, which would save over the text
    engine::PlayerPrefs::SetString("GameList", second);
    ReEnter(false);
    EXPECT_NE(Ln_msg::text().find("\"GameListDamaged2\""), std::string::npos) << Ln_msg::text();
    ReEnter(false);
    disk = StoreOnDisk(tempDir_);
    EXPECT_EQ(disk.value("GameListDamaged", "?"), first);
    EXPECT_EQ(disk.value("GameListDamaged2", "?"), second);
    ExpectInStep();
}

TEST_F(GameSceneTest, AStoreThatCannotBeWrittenIsToldOnceAndTheGameGoesOn) {
    // Every save of this process finds its temporary file's place taken.
    std::filesystem::create_directories(tempDir_ / fmt::format("prefs.json.tmp-{}", ::getpid()) / "x");
    Enter({.useAI = false});
    Lay(1, Cell(7, 7));
    ASSERT_TRUE(Press("BtnMMenu"));   // saves, then the settings menu
    driver_->RunFrames(1);
    EXPECT_NE(Ln_msg::text().find("could not be written"), std::string::npos) << Ln_msg::text();
    EXPECT_NE(Ln_msg::text().find("Is a directory"), std::string::npos) << Ln_msg::text();
    Ln_msg::reset();
    ReEnter(false);
    Lay(2, Cell(9, 9));
    ReEnter(false);
    EXPECT_TRUE(Ln_msg::text().empty()) << "told once per run";
    EXPECT_EQ(QELUIDominos::LastNum, 2) << "the run keeps the game in memory";
    EXPECT_FALSE(std::filesystem::exists(tempDir_ / "prefs.json"));
}

TEST_F(GameSceneTest, LeavingSavesAndContinueRestoresWithThePersonToMove) {
    Enter();
    Lay(1, Cell(7, 7));
    Lay(3, Cell(2, 2));
    const auto before = BoardCells();
    ASSERT_EQ(before.size(), 4u);
    // A candidate on show when the scene ends is not part of the saved game.
    ASSERT_TRUE(Press("BtnDomino1"));
    TapCell(Cell(12, 2));
    ASSERT_EQ(QELUIDominos::LastNum, 5);

    ReEnter(false);
    EXPECT_EQ(BoardCells(), before);
    EXPECT_EQ(QELUIDominos::LastNum, 4);
    EXPECT_TRUE(QELUIDominos::isNextDominoX);
    EXPECT_FALSE(LnGameMain::isAIStep);
    ExpectInStep();
}

TEST_F(GameSceneTest, AFinishedGameIsNotSaved) {
    engine::PlayerPrefs::SetString("GameList", "1,3,3,4,5,X, 2,4,4,4,5,O, 3,5,5,4,5,X, 4,6,6,4,5,O, ");
    Enter({.newGame = false});
    Lay(3, Cell(5, 7));
    ASSERT_TRUE(Ln_Ai::isGameOver);
    ReEnter(false);
    EXPECT_EQ(engine::PlayerPrefs::GetString("GameList", "?"), "");
    EXPECT_EQ(QELUIDominos::LastNum, 0);
}

TEST_F(GameSceneTest, MenuButtonSavesTheGameText) {
    Enter({.useAI = false});
    Lay(1, Cell(7, 7));
    Lay(2, Cell(8, 8));
    ASSERT_TRUE(Press("BtnMMenu"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("GameList"), "1,7,8,7,7,X, 2,9,8,8,8,O, ");
}

#ifdef QEL_PROGRAM
// From the start menu into a new game against the computer and back to its menu.
constexpr const char* kOneGameAndBack =
    "press BtnOnePlaer\nframes 2\npress BtnNewGame\nframes 3\nexpect-scene Game01\npress BtnBack\nframes 2\n"
    "expect-scene OnePlayer\n";

// The saved game a run of the program left in its preference file.
std::string SavedGameIn(const test::ProgramRun& run) {
    const auto prefs = run.StoredOptions();
    if (!prefs.is_object()) return "<none or damaged>";
    return prefs.value("GameList", "<none>");
}

TEST_F(GameSceneTest, ASavedGameSurvivesARestartOfTheProgram) {
    test::ProgramRun run(QEL_PROGRAM, "game-restart");
    // First run: the stored options are empty, so the computer plays X on a 15 board
    // and opens; the person answers in a corner and the computer replies.
    ASSERT_EQ(run.Run("first",
                         "frames 2\n"
                         "expect TxtScore text 1\n"
                         "press BtnDomino1\n"
                         "press Cell0\n"
                         "press BtnOk\n"
                         "frames 2\n"
                         "expect TxtScore text 3\n"
                         "quit\n",
                         "--scene Game01"),
              0)
        << run.output();
    const std::string saved = SavedGameIn(run);
    ASSERT_EQ(ParseCount(saved), 3u) << saved;

    // Second run: Continue is the default of a fresh start; the same three dominoes
    // come back and the person (O) is to move.
    ASSERT_EQ(run.Run("second",
                         "frames 2\n"
                         "expect TxtScore text 3\n"
                         "expect BtnXorO sprite Domino2O_01\n"
                         "expect BtnDomino1 active true\n"
                         "expect BtnOk active false\n"
                         "quit\n",
                         "--scene Game01"),
              0)
        << run.output();
    EXPECT_EQ(SavedGameIn(run), saved);
}

// A whole run of the program on a preference file it may not read: it says so, plays on,
// and leaves the file exactly as it was.
TEST_F(GameSceneTest, AnUnreadableStoreIsReportedAndLeftByteIdenticalAfterTheRun) {
    test::ProgramRun run(QEL_PROGRAM, "unreadable-store");
    const auto folder = run.home() / "data" / "qel";
    std::filesystem::create_directories(folder);
    const std::string original = "{\"GameList\": \"1,8,7,7,7,X, \", \"CurTema\": 3}\n";
    std::ofstream(folder / "prefs.json") << original;
    std::filesystem::permissions(folder / "prefs.json", std::filesystem::perms::none);
    if (::geteuid() == 0) {
        // Root reads every file: the run is made as an unprivileged user instead.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(run.home()))
            if (entry.is_directory()) std::filesystem::permissions(entry.path(), std::filesystem::perms::all);
        std::filesystem::permissions(run.home(), std::filesystem::perms::all);
        run.commandPrefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    ASSERT_EQ(run.Run("play",
                      std::string("frames 2\nanswer OK 10\n") + kOneGameAndBack + "quit\n"),
              0)
        << run.output();
    EXPECT_NE(run.output().find("cannot be read"), std::string::npos) << run.output();
    std::filesystem::permissions(folder / "prefs.json", std::filesystem::perms::owner_read);
    std::ifstream in(folder / "prefs.json", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), original);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"prefs.json"}) << "no copy, no temporary file";
}

// Stores nested tens of thousands deep hung every start (65,000 levels) or crashed it
// (100,000): the program now starts at once, says the file was damaged, keeps it aside
// unchanged, plays and saves a fresh store.
TEST_F(GameSceneTest, AStoreNestedTensOfThousandsDeepIsSetAsideAndThePlayGoesOn) {
    for (const int levels : {65000, 100000}) {
        SCOPED_TRACE(levels);
        test::ProgramRun run(QEL_PROGRAM, "deep-store");
        const auto folder = run.home() / "data" / "qel";
        std::filesystem::create_directories(folder);
        std::string deep = "{\"CurTema\": 3, \"x\": ";
        for (int i = 0; i < levels; ++i) deep += "{\"a\":";
        deep += "0" + std::string(static_cast<std::size_t>(levels), '}') + "}";
        std::ofstream(folder / "prefs.json") << deep;
        ASSERT_EQ(run.Run("play",
                          std::string("frames 2\nanswer OK 30\n") + kOneGameAndBack + "quit\n"),
                  0)
            << run.output().substr(0, 2000);
        EXPECT_NE(run.output().find("levels deep"), std::string::npos) << run.output().substr(0, 2000);
        std::vector<std::filesystem::path> kept;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind("prefs.json.damaged-", 0) == 0) kept.push_back(entry.path());
        ASSERT_EQ(kept.size(), 1u);
        std::ifstream in(kept[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), deep) << "the player's file, byte for byte";
        EXPECT_TRUE(run.StoredOptions().is_object()) << "a fresh store was saved";
        EXPECT_FALSE(run.StoredOptions().contains("x"));
    }
}

// A store the player made read-only is read, and the game plays with its settings; the
// first save that would replace it says so instead, and the file stays byte for byte.
TEST_F(GameSceneTest, AReadOnlyStoreIsUsedButNeverReplaced) {
    test::ProgramRun run(QEL_PROGRAM, "read-only-store");
    const auto folder = run.home() / "data" / "qel";
    std::filesystem::create_directories(folder);
    const std::string original = "{\"GameList\": \"1,8,7,7,7,X, \", \"isUseAI\": 0, \"BoardSize\": 225}\n";
    std::ofstream(folder / "prefs.json") << original;
    std::filesystem::permissions(folder / "prefs.json", std::filesystem::perms::owner_read);
    ASSERT_EQ(run.Run("play",
                      "frames 2\n"
                      "expect TxtScore text 1\n"   // the stored game was read
                      "press BtnDomino1\npress Cell0\npress BtnOk\n"
                      "press BtnBack\n"
                      "frames 2\n"
                      "expect-scene OnePlayer\n"
                      "answer OK 10\n"
                      "frames 2\n"
                      "quit\n",
                      "--scene Game01"),
              0)
        << run.output();
    EXPECT_NE(run.output().find("read-only"), std::string::npos) << run.output();
    std::ifstream in(folder / "prefs.json", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), original);
    EXPECT_EQ(std::filesystem::status(folder / "prefs.json").permissions(), std::filesystem::perms::owner_read);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"prefs.json"}) << "no copy, no temporary file";
}
#endif

}  // namespace
}  // namespace qel
