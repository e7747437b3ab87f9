// engine-showcase: the engine's example scene in a window, or with --headless FILE.png drawn
// offscreen for a few frames and saved as a picture.
#include "engine/Engine.h"
#include "engine/TestDriver.h"
#include "engine/examples/Showcase.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    engine::AppOptions options;
    options.title = "Engine showcase";
    std::string shot;
    if (args.size() == 2 && args[0] == "--headless") {
        options.headless = true;
        options.fixedDeltaTime = 1.f / 60;
        shot = args[1];
    } else if (!args.empty()) {
        std::fprintf(stderr, "usage: engine-showcase [--headless FILE.png]\n");
        return 2;
    }
    try {
        engine::TestDriver driver(options);
        examples::RegisterShowcase();
        driver.LoadScene(examples::kShowcaseScene, 10);
        if (shot.empty()) {
            driver.app().Run();
            return 0;
        }
        return driver.SaveFrame(shot) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "engine-showcase: %s\n", e.what());
        return 1;
    }
}
