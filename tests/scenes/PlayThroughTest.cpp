// Whole roads through the real program, played through its controls as a player would:
// from the start menu into a game, to its end, and back.
#include "engine/Renderer.h"
#include "game/LnGameMain.h"
#include "rules/QELCells.h"
#include "rules/QELDomino.h"
#include "rules/QELLine.h"
#include "tests/menus/MenuTestSupport.h"

#include <cmath>
#include <random>

namespace qel::test {
namespace {

class PlayThrough : public MenuTest {
protected:
    // The start menu, then the one-player menu with these choices, then New game.
    void StartGame(const char* board, const char* opponent) {
        Load("StartMenu");
        Press("BtnOnePlaer");
        Press(board);
        Press(opponent);
        Press("BtnNewGame");
        ASSERT_EQ(Scene(), "Game01");
        driver().RunFrames(2);
    }

    LnGameMain& Game() {
        engine::GameObject* board = driver().Find("Board");
        return *board->GetComponent<LnGameMain>();
    }

    // A free place for a domino, picked at random among the free ones.
    std::pair<int, int> FreePlace(std::mt19937& random) {
        const int cells = Ln_GlMbr::BoardSizeX * Ln_GlMbr::BoardSizeX;
        std::uniform_int_distribution<int> cell(0, cells - 1), orientation(1, 4);
        for (int tries = 0; tries < 100000; ++tries) {
            auto domino = std::make_shared<QELDomino>(0, QelDominoType::None);
            const int c = cell(random), o = orientation(random);
            domino->SetDominoByiCell(c, o);
            if (Ln_Ai::curCells->IsSetDomino(domino)) return {o, c};
        }
        return {0, -1};
    }

    // One move by taps: orientation button, cell, OK; then the computer's answer.
    void Lay(int orientation, int cell) {
        Press("BtnDomino" + std::to_string(orientation));
        Press("Cell" + std::to_string(cell));
        Press("BtnOk");
    }

    // Plays random free places until the game ends; false when it never does.
    bool PlayToTheEnd(unsigned seed) {
        std::mt19937 random(seed);
        for (int move = 0; move < 400 && !Ln_Ai::isGameOver; ++move) {
            auto [orientation, cell] = FreePlace(random);
            if (cell < 0) return false;
            Lay(orientation, cell);
        }
        driver().RunFrames(2);
        return Ln_Ai::isGameOver;
    }

    engine::Vec3 CellCentre(int row, int col) {
        const int n = Ln_GlMbr::BoardSizeX;
        return driver().Find("Cell" + std::to_string(row * n + col))->transform.position();
    }

    // The winning line is drawn between the centres of its end cells, and every cell
    // from one end to the other holds a stone of the winner.
    void ExpectTheLineThroughTheWinnersFive() {
        const auto& line = Game().EndLine;
        ASSERT_NE(line, nullptr);
        const QelDominoType winner = Ln_Ai::isWinX ? QelDominoType::X : QelDominoType::O;
        EXPECT_NE(Ln_Ai::isWinX, Ln_Ai::isWin0);
        EXPECT_EQ(line->Type, winner);
        const int dr = (line->RowEnd > line->RowStart) - (line->RowEnd < line->RowStart);
        const int dc = (line->ColEnd > line->ColStart) - (line->ColEnd < line->ColStart);
        int stones = 0;
        for (int r = line->RowStart, c = line->ColStart;; r += dr, c += dc) {
            EXPECT_EQ(Ln_Ai::curCells->GetCellValue(r, c), winner) << "cell " << r << "," << c;
            ++stones;
            if (r == line->RowEnd && c == line->ColEnd) break;
            ASSERT_LT(stones, 26);
        }
        EXPECT_GE(stones, 5);

        ASSERT_TRUE(Active("EndLineObj"));
        auto* renderer = driver().Find("EndLineObj")->GetComponent<engine::LineRenderer>();
        const engine::Vec3 end = CellCentre(line->RowEnd, line->ColEnd), start = CellCentre(line->RowStart, line->ColStart);
        EXPECT_NEAR(renderer->points[0].x, end.x, 1e-4);
        EXPECT_NEAR(renderer->points[0].y, end.y, 1e-4);
        EXPECT_NEAR(renderer->points[1].x, start.x, 1e-4);
        EXPECT_NEAR(renderer->points[1].y, start.y, 1e-4);
    }
};

struct Road {
    const char* board;
    const char* opponent;
    int side;
    unsigned seed;
};

class WholeGames : public PlayThrough, public ::testing::WithParamInterface<Road> {};

TEST_P(WholeGames, EndWithTheLineThroughFiveAndNewGameStartsAfresh) {
    const Road road = GetParam();
    StartGame(road.board, road.opponent);
    ASSERT_EQ(Ln_Ai::curCells->SizeRow(), road.side);
    ASSERT_TRUE(PlayToTheEnd(road.seed)) << "nobody won";

    ExpectTheLineThroughTheWinnersFive();
    EXPECT_TRUE(Active("BtnNewGame"));
    for (const char* hidden : {"BtnDomino1", "BtnDomino2", "BtnDomino3", "BtnDomino4", "BtnOk", "BtnCancel"})
        EXPECT_FALSE(Active(hidden)) << hidden;

    driver().RunFrames(31);   // New game waits half a second after the end
    Press("BtnNewGame");
    driver().RunFrames(2);
    EXPECT_FALSE(Ln_Ai::isGameOver);
    EXPECT_FALSE(Active("EndLineObj"));
    EXPECT_FALSE(Active("BtnNewGame"));
    EXPECT_LE(QELUIDominos::LastNum, 1);   // at most the computer's opening domino
    EXPECT_TRUE(Active("BtnDomino1"));
}

INSTANTIATE_TEST_SUITE_P(BothBoardsBothSides, WholeGames,
                         ::testing::Values(Road{"BtnBoard15", "BtnAI2", 15, 1}, Road{"BtnBoard15", "BtnAI1", 15, 2},
                                           Road{"BtnBoard25", "BtnAI2", 25, 3}, Road{"BtnBoard25", "BtnAI1", 25, 4},
                                           Road{"BtnBoard15", "BtnAIH", 15, 5}),
                         [](const auto& info) { return std::string(info.param.board) + info.param.opponent; });

// The settings opened from the start menu belong to no two-player match: their New game
// is a game the player can play, even after a visit to a two-player menu.
TEST_F(PlayThrough, SettingsNewGameAfterALookAtTheLanMenuIsPlayable) {
    Load("StartMenu");
    Press("BtnNetPlaer");
    ASSERT_EQ(Scene(), "NetPlayer");
    Press("BtnMainMenu");
    Press("BtnOption");
    Press("BtnNewGame");
    ASSERT_EQ(Scene(), "Game01");
    driver().RunFrames(2);
    EXPECT_FALSE(Ln_GlMbr::isUseNet);
    EXPECT_TRUE(Active("BtnDomino1"));
    EXPECT_TRUE(Active("BtnUnDo"));
    Press("BtnBack");
    EXPECT_EQ(Scene(), "OnePlayer");
}

// Zoomed in, the board lies under the control rows: a press on a button there is the
// button's alone and lays nothing on the cell beneath.
TEST_F(PlayThrough, ButtonsOverAZoomedBoardDoNotTapTheCellsBeneath) {
    StartGame("BtnBoard15", "BtnAIH");
    for (int i = 0; i < 12; ++i) {
        driver().Wheel({270, 480}, 1);
        driver().RunFrames(1);
    }
    // Pull the board down over the lower control row.
    driver().Drag({270, 200}, {270, 560}, 12);
    driver().RunFrames(2);
    Press("BtnDomino1");
    Press("BtnDomino2");
    Press("BtnDomino4");
    EXPECT_EQ(Ln_GlMbr::OrienDomino, 4);
    // Undo cannot be pressed yet; a press on it is still not a tap on the board.
    ASSERT_FALSE(Interactable("BtnUnDo"));
    Press("BtnUnDo");
    EXPECT_EQ(QELUIDominos::LastNum, 0);
    EXPECT_FALSE(Active("BtnOk"));
}

// A stored board size that is neither 225 nor 625 gives the large board; all of its
// cells take dominoes, not only the first "BoardSize" of them.
class OddStoredBoardSize : public PlayThrough, public ::testing::WithParamInterface<int> {};

TEST_P(OddStoredBoardSize, GivesTheLargeBoardWithEveryCellPlayable) {
    engine::PlayerPrefs::SetInt("BoardSize", GetParam());
    engine::PlayerPrefs::SetInt("BoardSize_1", GetParam());
    Load("StartMenu");
    Press("BtnOnePlaer");
    Press("BtnAI2");
    Press("BtnNewGame");
    ASSERT_EQ(Scene(), "Game01");
    ASSERT_EQ(Ln_Ai::curCells->SizeRow(), 25);

    Press("BtnDomino1");
    Press("Cell600");   // the top row's first cell
    EXPECT_TRUE(Active("BtnOk"));
    EXPECT_EQ(QELUIDominos::LastNum, 1);
    Press("BtnOk");
    EXPECT_EQ(Ln_Ai::curCells->GetCellValue(24, 0), QelDominoType::O);
    EXPECT_EQ(Ln_GlMbr::BoardSize, 625);
}

INSTANTIATE_TEST_SUITE_P(Stored, OddStoredBoardSize, ::testing::Values(100, 0, -625, 2147483647),
                         [](const auto& info) {
                             return (info.param < 0 ? "Minus" : "") + std::to_string(info.param < 0 ? -info.param : info.param);
                         });

}  // namespace
}  // namespace qel::test
