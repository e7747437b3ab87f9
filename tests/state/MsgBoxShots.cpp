// Renders the message box headless and writes PNGs, to look at its design:
//   state_msgbox_shots <folder>
// An OK box and a Yes/No box at 1080x1920 and 480x800 (and the smallest screen the box
// is meant for, 320 pixels high), over a plain background.
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/TestDriver.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using qel::Ln_GlMbr;
using qel::Ln_msg;

void BuildScene() {
    auto& camera = engine::CreateObject("Main Camera");
    camera.transform.localPosition = {0, 0, -10};
    camera.AddComponent<engine::Camera>().background = {46, 84, 122, 255};
    engine::CreateObject("MsgBox").AddComponent<Ln_msg>();
}

struct Shot {
    const char* name;
    int language;
    bool yesNo;
};

bool TakeShots(const std::filesystem::path& folder, int width, int height) {
    engine::TestDriver driver(width, height);
    engine::Resources::SetSearchPaths({QEL_ASSET_DIR});
    engine::SceneManager::Register("MsgBoxShots", BuildScene);
    driver.LoadScene("MsgBoxShots");
    const Shot shots[] = {{"ok_en", 1, false}, {"yesno_en", 1, true}, {"yesno_ru", 0, true}, {"ok_fr", 4, false}};
    bool ok = true;
    for (const auto& shot : shots) {
        Ln_GlMbr::language = shot.language;
        if (shot.yesNo)
            Ln_msg::msgBox(Ln_GlMbr::LGS_INF_QGAMEBREAK[shot.language], Ln_msg::kBreakGame, Ln_msg::kYesNo);
        else
            Ln_msg::msgBox(Ln_GlMbr::LGS_INF_GAMEOVERTIME[shot.language]);
        driver.RunFrames(2);
        const auto file = folder / fmt::format("msgbox_{}_{}x{}.png", shot.name, width, height);
        if (!driver.SaveFrame(file)) {
            std::fprintf(stderr, "could not write %s\n", file.c_str());
            ok = false;
        }
    }
    Ln_msg::msgBox("System Error: the preference file /home/player/.local/share/QEL/prefs.json is damaged "
                   "(parse error at byte 31); it was kept as prefs.json.damaged-20240501-101500 and the "
                   "game goes on with default settings.");
    Ln_GlMbr::language = 1;
    driver.RunFrames(2);
    ok = driver.SaveFrame(folder / fmt::format("msgbox_long_{}x{}.png", width, height)) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "msgbox-shots";
    std::filesystem::create_directories(folder);
    bool ok = true;
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{480, 800}, std::pair{240, 320}}) ok = TakeShots(folder, w, h) && ok;
    std::printf("%s in %s\n", ok ? "screenshots written" : "some screenshots failed", folder.c_str());
    return ok ? 0 : 1;
}
