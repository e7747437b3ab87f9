/*
 * Menu and page buttons both end in PlayClick, which reads the shared sound switch and volume
 * afresh at each press, so a change made through SetSoundOn applies from the next click. The two
 * Leave functions request their scene even when no click was played.
 */
#include "state/ClickSound.h"

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "state/LnGameMainState.h"
#include "state/Ln_Ai.h"

namespace qel {

void PlayClick(engine::AudioSource* source, int pauseMs) {
    // Tested before the source, so with sound off a missing source is not logged either.
    if (!LnGameMainState::isAudioPlay) return;
    if (source == nullptr) {
        engine::Log("click sound skipped: the pressed control has no audio source");
        return;
    }
    source->volume = Ln_Ai::AudioVol;
    source->Play();
    if (pauseMs > 0) engine::Sleep(pauseMs);
}

void PlayMenuClick(engine::GameObject* menuCanvas, bool IsSleap) {
    engine::AudioSource* source = menuCanvas ? menuCanvas->GetComponent<engine::AudioSource>() : nullptr;
    PlayClick(source, IsSleap ? kMenuClickPauseMs : 0);
}

void LeaveMenuFor(engine::GameObject* menuCanvas, const std::string& scene) {
    PlayMenuClick(menuCanvas, true);
    engine::SceneManager::LoadScene(scene);
}

void LeaveByButtonFor(engine::GameObject* button, const std::string& scene) {
    PlayClick(button ? button->GetComponent<engine::AudioSource>() : nullptr, kButtonClickPauseMs);
    engine::SceneManager::LoadScene(scene);
}

void SetSoundOn(bool on) {
    LnGameMainState::isAudioPlay = on;
    // Only a volume of zero or below is replaced: 0 becomes 0.5, while 0.3 stays 0.3. Switching
    // off leaves AudioVol alone, so the player's level is still there when sound returns.
    if (on && Ln_Ai::AudioVol <= 0) {
        Ln_Ai::AudioVol = kAudibleVolume;
        engine::AudioListener::SetVolume(Ln_Ai::AudioVol);
    }
}

}  // namespace qel
