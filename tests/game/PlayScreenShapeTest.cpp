// The play screen in a window wider than tall: the board takes the height on the left,
// the controls stand in a column on the right, and nothing overlaps at the common desktop
// sizes; a portrait window keeps its layout; a window that turns gets the layout of its
// new shape and keeps the game.
#include "tests/game/GameSceneFixture.h"

#include <fmt/format.h>

#include "connection/MatchHelpers.h"
#include "engine/Camera.h"
#include "engine/UI.h"
#include "game/LnGameMain.h"
#include "game/QELUIDominos.h"
#include "rules/QELCells.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

namespace qel {
namespace {

const char* const kControls[] = {"BtnBack",    "BtnNormScale", "BtnAudMt",   "BtnMMenu",   "ScorePanel", "BtnDomino1",
                                 "BtnDomino2", "BtnDomino3",   "BtnDomino4", "BtnCancel",  "BtnOk",      "BtnNewGame",
                                 "BtnHint",    "BtnUnDo",      "Banner"};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const engine::Rect& r) { return fmt::format("({}, {} {}x{})", r.x, r.y, r.width, r.height); }

class PlayScreenShape : public GameSceneTest {
protected:
    void Resize(int width, int height) {
        driver_.reset();
        driver_ = std::make_unique<engine::TestDriver>(width, height);
    }

    // The board's cells on screen, from the corner cells' centres and the pitch.
    engine::Rect BoardOnScreen() const {
        const int N = Ln_GlMbr::BoardSizeX;
        const engine::Vec2 first = CellOnScreen(0), last = CellOnScreen(N * N - 1);
        const float pitch = (last.x - first.x) / static_cast<float>(N - 1);
        return {first.x - pitch / 2, last.y - pitch / 2, last.x - first.x + pitch, first.y - last.y + pitch};
    }
    std::vector<std::pair<std::string, engine::Rect>> ShownControls() const {
        std::vector<std::pair<std::string, engine::Rect>> shown;
        for (const char* name : kControls) {
            engine::GameObject* o = driver_->Find(name);
            if (!o || !o->activeInHierarchy()) continue;
            shown.emplace_back(name, o->GetComponent<engine::RectTransform>()->ScreenRect());
        }
        return shown;
    }
    void ExpectNothingOverlaps(int width, int height) {
        const engine::Rect board = BoardOnScreen();
        const engine::Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
        const auto shown = ShownControls();
        ASSERT_GE(shown.size(), 8u);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const auto& [name, rect] = shown[i];
            EXPECT_GE(rect.x, 0) << name << Describe(rect);
            EXPECT_GE(rect.y, 0) << name << Describe(rect);
            EXPECT_LE(rect.x + rect.width, screen.width + 0.5f) << name << Describe(rect);
            EXPECT_LE(rect.y + rect.height, screen.height + 0.5f) << name << Describe(rect);
            EXPECT_FALSE(Overlap(rect, board)) << name << Describe(rect) << " board " << Describe(board);
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Overlap(rect, shown[j].second))
                    << name << Describe(rect) << " and " << shown[j].first << Describe(shown[j].second);
        }
    }
};

TEST_F(PlayScreenShape, LandscapeBoardFillsTheHeightAndNothingOverlaps) {
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1600, 900}, std::pair{1280, 720}}) {
        for (const int side : {15, 25}) {
            Resize(w, h);
            Enter({.boardSide = side});
            Lay(1, Cell(side / 2, side / 2));
            const engine::Rect board = BoardOnScreen();
            EXPECT_GE(board.height, 0.9f * static_cast<float>(h)) << w << "x" << h << " " << Describe(board);
            EXPECT_LT(board.x + board.width, 0.62f * static_cast<float>(w)) << "the board stands on the left";
            SCOPED_TRACE(fmt::format("{}x{} board {} playing", w, h, side));
            ExpectNothingOverlaps(w, h);

            // A candidate on show: OK and Cancel in the column.
            ASSERT_TRUE(Press("BtnDomino3"));
            TapCell(Cell(2, 2));
            ASSERT_TRUE(Active("BtnOk"));
            SCOPED_TRACE("candidate");
            ExpectNothingOverlaps(w, h);

            // The end: the banner and New game in the column.
            Ln_Ai::isGameOver = true;
            driver_->RunFrames(2);
            ASSERT_TRUE(Active("BtnNewGame"));
            ASSERT_TRUE(Active("Banner"));
            SCOPED_TRACE("ended");
            ExpectNothingOverlaps(w, h);
        }
    }
}

// The end of a game in every shape of window: the banner and New game stand off the board
// (its top rows and any winning line stay in sight), and a network match's two clock panels
// stand off the board and off each other.
TEST_F(PlayScreenShape, TheEndBannerAndTheMatchPanelsNeverCoverTheBoard) {
    const std::pair<int, int> sizes[] = {{1080, 1920}, {720, 1280}, {1536, 2048}, {1920, 1080}, {1280, 720}, {1024, 768}};
    for (const auto& [w, h] : sizes) {
        for (const int side : {15, 25}) {
            SCOPED_TRACE(fmt::format("{}x{} board {}", w, h, side));
            Resize(w, h);
            netplay::CreateMatchHelpers({.boardSizeX = side, .matchTimeSeconds = 300});
            Enter({.boardSide = side});
            netplay::ShowMatchHelpers(true);
            Ln_Ai::isGameOver = true;
            driver_->RunFrames(2);
            ASSERT_TRUE(Active("Banner"));
            ExpectNothingOverlaps(w, h);

            const engine::Rect board = BoardOnScreen();
            const engine::Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
            std::vector<engine::Rect> panels;
            for (const char* name : {"LocalHelperPanel", "OpponentHelperPanel"}) {
                engine::GameObject* panel = driver_->Find(name);
                ASSERT_NE(panel, nullptr) << name;
                const engine::Rect r = panel->GetComponent<engine::RectTransform>()->ScreenRect();
                EXPECT_FALSE(Overlap(r, board)) << name << Describe(r) << " board " << Describe(board);
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.width + 0.5f &&
                            r.y + r.height <= screen.height + 0.5f)
                    << name << Describe(r);
                panels.push_back(r);
            }
            EXPECT_FALSE(Overlap(panels[0], panels[1])) << Describe(panels[0]) << " and " << Describe(panels[1]);
            netplay::DestroyMatchHelpers();
            driver_->RunFrames(1);
        }
    }
}

TEST_F(PlayScreenShape, PortraitKeepsItsLayout) {
    Enter();
    // The board in the band between the rows, centred across; the camera straight above it.
    const engine::Rect board = BoardOnScreen();
    EXPECT_NEAR(board.x + board.width / 2, 540, 1.0f);
    const auto* panel = driver_->Find("ScorePanel")->GetComponent<engine::RectTransform>();
    EXPECT_EQ(panel->ScreenRect(), (engine::Rect{390, 55, 300, 190}));
    const auto* undo = driver_->Find("BtnUnDo")->GetComponent<engine::RectTransform>();
    EXPECT_EQ(undo->ScreenRect(), (engine::Rect{460, 1700, 160, 160}));
    ExpectNothingOverlaps(1080, 1920);
}

TEST_F(PlayScreenShape, TurningTheWindowBuildsTheScreenAnewAndKeepsTheGame) {
    Enter();
    Lay(1, Cell(4, 4));
    ASSERT_EQ(QELUIDominos::LastNum, 2);
    driver_->app().Resize(1920, 1080);
    driver_->RunFrames(4);
    EXPECT_EQ(QELUIDominos::LastNum, 2) << "the game is still there";
    EXPECT_GE(BoardOnScreen().height, 0.9f * 1080);
    ExpectNothingOverlaps(1920, 1080);
    driver_->app().Resize(1080, 1920);
    driver_->RunFrames(4);
    EXPECT_EQ(QELUIDominos::LastNum, 2);
    const auto* panel = driver_->Find("ScorePanel")->GetComponent<engine::RectTransform>();
    EXPECT_EQ(panel->ScreenRect(), (engine::Rect{390, 55, 300, 190})) << "the portrait layout again";
}

}  // namespace
}  // namespace qel
