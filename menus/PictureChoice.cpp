#include "menus/PictureChoice.h"

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "menus/PicturePreview.h"
#include "menus/PictureTexts.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace qel {

namespace {
// A thumbnail as the settings menu's tile shows: decoding it proves the picture readable.
constexpr int kCheckSide = 200;

void Refuse(const engine::ChosenPicture& picture, const PicturePreview& looked) {
    std::error_code ec;
    fs::remove(picture.file, ec);
    const bool tooLarge = looked.tooLarge || (!picture.whole && looked.info.width > 0);
    engine::Log("the chosen picture is not taken: {}",
                !picture.whole ? "the file is too big to read" : looked.error.empty() ? "too large" : looked.error);
    Ln_msg::msgBox(tooLarge ? PictureTooLargeText(looked.info.width, looked.info.height)
                            : Ln_GlMbr::Txt(kTxtPictureBroken));
}
}  // namespace

bool ChoosePictureWithSystemDialog() { return engine::OpenPictureDialog(TakeChosenPicture); }

void TakeChosenPicture(const engine::ChosenPicture& picture) {
    const PicturePreview looked =
        picture.whole ? MakePicturePreview(picture.file, kCheckSide) : ReadPictureHeader(picture.file);
    if (!picture.whole || !looked.ok()) return Refuse(picture, looked);
    const fs::path before = Ln_Ai::BgrFileStr;
    Ln_Ai::BgrFileStr = picture.file.string();
    Ln_Ai::SaveOption();
    // The copy kept before goes once the new one is stored; a picture of the player's own
    // elsewhere is never touched.
    if (!before.empty() && before != picture.file && before.parent_path() == picture.file.parent_path()) {
        std::error_code ec;
        fs::remove(before, ec);
    }
    engine::Log("the background picture is now {}", picture.file.string());
    if (engine::SceneManager::ActiveSceneName() == "Menu01") engine::SceneManager::LoadScene("Menu01");
}

}  // namespace qel
