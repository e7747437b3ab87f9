// The play screen in a window, drawn by SDL's software renderer on the window's own surface
// with the kept bottom of the world, is the very picture the headless frame shows: a board
// with pieces, a pulsing candidate, zoomed in and panned.
#include "tests/game/GameSceneFixture.h"
#include "tests/engine/EngineTestSupport.h"

#include "engine/Camera.h"
#include "engine/Platform.h"
#include "engine/Texture.h"

#include <SDL.h>

#include <string>

namespace qel {
namespace {
class WindowPicture : public GameSceneTest {
protected:
    // The same driver as the fixture's, in a window: the dummy video driver's own surface.
    void UseWindow() {
        driver_.reset();
        enginetest::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        engine::AppOptions o;
        o.width = 1080;
        o.height = 1920;
        o.fixedDeltaTime = 1.f / 60;
        driver_ = std::make_unique<engine::TestDriver>(o);
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, nullptr, SDL_HINT_OVERRIDE);
    }

    struct Pictures {
        engine::Texture board{1, 1}, candidate{1, 1}, zoomed{1, 1};
    };

    engine::Texture Shot(const char* name) {
        auto file = tempDir_ / (std::string(name) + ".png");
        EXPECT_TRUE(driver_->SaveFrame(file));
        engine::Texture t(1, 1);
        t.LoadImage(engine::ReadAllBytes(file));
        return t;
    }

    Pictures Play() {
        Pictures p;
        GameSetup setup;
        setup.boardSide = 25;
        setup.useAI = false;
        Enter(setup);
        Lay(1, Cell(12, 12));
        Lay(3, Cell(5, 7));
        Lay(2, Cell(20, 3));
        driver_->RunFrames(3);
        p.board = Shot("board");
        EXPECT_TRUE(Press("BtnDomino4"));
        TapCell(Cell(15, 15));
        driver_->RunFrames(7);   // the candidate pulses
        p.candidate = Shot("candidate");
        driver_->Wheel(CellOnScreen(Cell(12, 12)), 4);
        driver_->Drag({540, 900}, {400, 1000}, 5);
        driver_->RunFrames(2);
        p.zoomed = Shot("zoomed");
        return p;
    }
};

int DifferingPixels(const engine::Texture& a, const engine::Texture& b) {
    if (a.width() != b.width() || a.height() != b.height()) return a.width() * a.height() + 1;
    int n = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i) n += (a.pixels()[i] & 0xFFFFFFu) != (b.pixels()[i] & 0xFFFFFFu);
    return n;
}
}  // namespace

TEST_F(WindowPicture, PlayScreenInAWindowIsTheHeadlessPicture) {
    Pictures headless = Play();
    UseWindow();
    Pictures window = Play();
    EXPECT_EQ(DifferingPixels(headless.board, window.board), 0);
    EXPECT_EQ(DifferingPixels(headless.candidate, window.candidate), 0);
    EXPECT_EQ(DifferingPixels(headless.zoomed, window.zoomed), 0);
    // The three pictures show three different things.
    EXPECT_GT(DifferingPixels(headless.board, headless.candidate), 0);
    EXPECT_GT(DifferingPixels(headless.candidate, headless.zoomed), 0);
}

}  // namespace qel
