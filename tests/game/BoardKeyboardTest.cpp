// The board played with keys on the real play screen: the cursor goes where the arrows
// point on the screen, the orientation keys, Space/Enter to show and lay, Backspace,
// and the zoom keys with the view following the cursor.
#include "tests/game/GameSceneFixture.h"

#include "engine/Camera.h"
#include "game/BoardKeyboard.h"
#include "game/LnGameMain.h"
#include "game/MainCameraBehaviour.h"
#include "game/QELUIDominos.h"
#include "rules/QELDomino.h"
#include "state/Ln_GlMbr.h"

namespace qel {
namespace {

class BoardKeys : public GameSceneTest {
protected:
    BoardKeyboard& Keys() const { return *Game().gameObject().GetComponent<BoardKeyboard>(); }
    void Key(const char* name) { ASSERT_TRUE(driver_->Key(name)) << name; }
    // Works in screen pixels, so the tests check the direction a player sees and not row or column
    // numbers. Screen y grows downwards here, which is why Up has to make y smaller.
    engine::Vec2 CursorOnScreen() const { return CellOnScreen(Keys().cursorCell()); }
};

TEST_F(BoardKeys, TheArrowsMoveTheCursorTheWayTheyPointAndStopAtTheEdge) {
    Enter({.useAI = false});
    EXPECT_FALSE(Keys().cursorShown());
    Key("Right");
    EXPECT_TRUE(Keys().cursorShown()) << "the first arrow shows the cursor";
    EXPECT_EQ(Keys().cursorCell(), Cell(7, 7)) << "in the middle, not moved yet";
    const engine::Vec2 start = CursorOnScreen();
    Key("Right");
    EXPECT_GT(CursorOnScreen().x, start.x);
    Key("Up");
    EXPECT_LT(CursorOnScreen().y, start.y) << "Up is up on the screen";
    Key("Down");
    Key("Left");
    EXPECT_EQ(Keys().cursorCell(), Cell(7, 7));
    // Both side edges are seven steps from column 7, so twenty presses reach the edge with some to
    // spare. The press after them must leave x exactly as it was.
    for (int i = 0; i < 20; ++i) Key("Left");
    const engine::Vec2 edge = CursorOnScreen();
    Key("Left");
    EXPECT_EQ(CursorOnScreen().x, edge.x) << "the cursor stays on the board";
}

// LastNum counts the candidate on show as well as the dominoes laid, so it stays 1 when a
// candidate moves and also when it is laid. Only BtnOk and the score tell the two states apart.
TEST_F(BoardKeys, SpaceShowsTheDominoAtTheCursorAndEnterLaysIt) {
    Enter({.useAI = false});
    Key("Left");
    Key("2");
    EXPECT_EQ(Ln_GlMbr::OrienDomino, 2);
    Key("space");
    ASSERT_TRUE(Active("BtnOk"));
    const auto shown = QELUIDominos::GetLastDomino();
    Key("Right");
    Key("Return");
    driver_->RunFrames(1);
    ASSERT_TRUE(Active("BtnOk")) << "Enter on another cell moves the candidate there";
    const auto moved = QELUIDominos::GetLastDomino();
    // Moving the candidate makes a new domino object; with LastNum still 1, the earlier one must
    // have left the registry.
    EXPECT_NE(moved, shown);
    EXPECT_EQ(QELUIDominos::LastNum, 1);
    EXPECT_EQ(Ln_GlMbr::OrienDomino, 2);
    Key("r");
    driver_->RunFrames(1);
    EXPECT_EQ(Ln_GlMbr::OrienDomino, 3) << "R turns the candidate on show";
    EXPECT_TRUE(Active("BtnOk"));
    Key("BackSpace");
    EXPECT_FALSE(Active("BtnOk"));
    EXPECT_EQ(QELUIDominos::LastNum, 0);
    // The cursor keeps its cell through BackSpace, so the first Return shows a candidate there
    // again and the second lays it.
    Key("Return");
    Key("Return");
    driver_->RunFrames(1);
    EXPECT_EQ(QELUIDominos::LastNum, 1);
    EXPECT_FALSE(Active("BtnOk")) << "the second Enter on the same cell lays it";
    EXPECT_EQ(Prop("TxtScore", "text"), "1");
}

TEST_F(BoardKeys, TheZoomKeysZoomAndTheViewFollowsTheCursor) {
    Enter({.useAI = false});
    auto* camera = engine::Camera::main();
    auto* behaviour = camera->gameObject().GetComponent<MainCameraBehaviour>();
    const float normal = camera->orthographicSize;
    for (int i = 0; i < 4; ++i) Key("plus");
    EXPECT_LT(camera->orthographicSize, normal);
    const float zoomed = camera->orthographicSize;
    Key("minus");
    EXPECT_GT(camera->orthographicSize, zoomed);
    // Takes back the minus, so that the view is small enough to have to follow the cursor.
    Key("plus");
    Key("Up");
    // The Up before the loop only brought the cursor up in row 7; these seven take it to row 14,
    // the top row.
    for (int i = 0; i < 7; ++i) {
        Key("Up");
        const engine::Vec2 p = CursorOnScreen();
        // The upper fifth of the screen is a margin the cursor may not enter, less one pixel for
        // rounding: at a height of 1920, y must be at least 383.
        EXPECT_GE(p.y, engine::Screen::height() * 0.2f - 1) << "step " << i << ": the view keeps the cursor in sight";
    }
    Key("0");
    EXPECT_FLOAT_EQ(camera->orthographicSize, normal);
    EXPECT_EQ(camera->transform().position(), behaviour->startCamPos);
}

}  // namespace
}  // namespace qel
