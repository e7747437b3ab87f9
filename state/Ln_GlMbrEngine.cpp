// The members of Ln_GlMbr that need the engine: scene-object handles, the device
// language and the button click.
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "state/ClickSound.h"
#include "state/LanguageCodes.h"
#include "state/Ln_GlMbr.h"

namespace qel {

engine::ObjectRef Ln_GlMbr::Glb_NetManager;
engine::ObjectRef Ln_GlMbr::LocalNetPlaerHelper;
engine::ObjectRef Ln_GlMbr::OpponentNetPlaerHelper;

std::int32_t Ln_GlMbr::GetLangNumForLangCod() {
    return LanguageIndexForCodes(engine::SystemLanguages());
}

void Ln_GlMbr::PlayButton(engine::GameObject* curButton) {
    PlayClick(curButton ? curButton->GetComponent<engine::AudioSource>() : nullptr, kButtonClickPauseMs);
}

}  // namespace qel
