// Renders the message box headless and writes PNGs, to look at its design:
//   state_msgbox_shots <folder>
// An OK box and a Yes/No box at 1080x1920 and 480x800 (and the smallest screen the box
// is meant for, 320 pixels high), over a plain background.
#include "engine/Camera.h"
#include "engine/PlayerPrefs.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/TestDriver.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "state/StoreMessages.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using qel::Ln_GlMbr;
using qel::Ln_msg;

// TakeShots registers this as the scene's builder. The camera stands at z = -10 with an opaque
// background, and the scene holds one Ln_msg and no other content, so the pictures show the box
// alone.
void BuildScene() {
    auto& camera = engine::CreateObject("Main Camera");
    camera.transform.localPosition = {0, 0, -10};
    camera.AddComponent<engine::Camera>().background = {46, 84, 122, 255};
    engine::CreateObject("MsgBox").AddComponent<Ln_msg>();
}

// One call of msgBox and its picture. language is both the value put in Ln_GlMbr::language and the
// index into the LGS_ text arrays, so it must be a valid index there; name goes into the file
// name.
struct Shot {
    const char* name;
    int language;
    bool yesNo;
};

// The store's messages as a player meets them, with a real-looking home folder.
bool TakeStoreShots(engine::TestDriver& driver, const std::filesystem::path& folder, int width, int height) {
    using Kind = engine::PrefsError::Kind;
    const std::filesystem::path file = "/home/player/.local/share/qel/prefs.json";
    const engine::PrefsError unreadable(Kind::Unreadable, file, {}, "Permission denied");
    // The third argument is the place of the kept copy; the other two errors pass an empty path
    // there, which stands for no copy.
    const engine::PrefsError damagedKept(Kind::Damaged, file, "/home/player/.local/share/qel/prefs.json.damaged-1766540000",
                                         "no JSON");
    const engine::PrefsError damagedInPlace(Kind::Damaged, file, {}, "no JSON");
    struct StoreShot {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture; they get all three errors
        // as arguments and pick what they need. The text is made at the call, after the language
        // is set.
        std::string (*text)(const engine::PrefsError&, const engine::PrefsError&, const engine::PrefsError&);
    };
    const StoreShot shots[] = {
        {"unreadable", [](auto& u, auto&, auto&) { return "System Error: " + qel::StoreMessages::LoadFailure(u); }},
        {"damaged_kept", [](auto&, auto& k, auto&) { return "System Error: " + qel::StoreMessages::LoadFailure(k); }},
        {"damaged_in_place", [](auto&, auto&, auto& p) { return "System Error: " + qel::StoreMessages::LoadFailure(p); }},
        {"save_failed",
         [](auto& u, auto&, auto&) { return qel::StoreMessages::SaveFailure(u.file, "No space left on device"); }},
        {"saved_game_damaged", [](auto&, auto&, auto&) { return qel::StoreMessages::DamagedSavedGame(12, "GameListDamaged"); }},
    };
    bool ok = true;
    // Five messages in two languages give ten pictures for each size, such as
    // msgbox_unreadable_en_480x800.png. The file label is ru for 0 and en for any other number, so
    // a third language here needs a label of its own.
    for (int language : {1, 0}) {
        Ln_GlMbr::language = language;
        for (const auto& shot : shots) {
            Ln_msg::msgBox(shot.text(unreadable, damagedKept, damagedInPlace));
            driver.RunFrames(2);
            const auto name = fmt::format("msgbox_{}_{}_{}x{}.png", shot.name, language == 0 ? "ru" : "en", width, height);
            // SaveFrame stands left of && so that it still runs after an earlier failure; the
            // other way round, one failed picture would skip all later ones.
            ok = driver.SaveFrame(folder / name) && ok;
        }
    }
    Ln_GlMbr::language = 1;
    return ok;
}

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
    ok = TakeStoreShots(driver, folder, width, height) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "msgbox-shots";
    std::filesystem::create_directories(folder);
    bool ok = true;
    // TakeShots is called before ok is looked at, so a failure at one size does not stop the next.
    // Four boxes and ten store messages at three sizes make 42 pictures.
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{480, 800}, std::pair{240, 320}}) ok = TakeShots(folder, w, h) && ok;
    std::printf("%s in %s\n", ok ? "screenshots written" : "some screenshots failed", folder.c_str());
    return ok ? 0 : 1;
}
