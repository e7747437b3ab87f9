#pragma once
// What the play screen's screenshot programs share: a throw-away preference file and a
// manual clock for the session, the real scenes and generated pictures, and one line per
// picture written.
#include "engine/Clock.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/TestDriver.h"
#include "scenes/Scenes.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace qel::testing {

inline bool Shot(engine::TestDriver& driver, const std::filesystem::path& dir, const std::string& name) {
    const auto file = dir / (name + ".png");
    const bool ok = driver.SaveFrame(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.c_str());
    return ok;
}

class ShotSession {
public:
    explicit ShotSession(const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir);
        const auto prefs = dir / "shots-prefs.json";
        std::filesystem::remove(prefs);
        engine::PlayerPrefs::SetPath(prefs);
        engine::SetClock(&clock_);
    }
    ~ShotSession() { engine::SetClock(nullptr); }
    ShotSession(const ShotSession&) = delete;
    ShotSession& operator=(const ShotSession&) = delete;

    // Call once the driver exists: the scenes find the generated pictures.
    static void UseScenes() {
        engine::Resources::SetSearchPaths({QEL_ASSET_DIR});
        RegisterAllScenes();
    }

private:
    engine::ManualClock clock_;
};

}  // namespace qel::testing
