#pragma once
// The click every button makes: the one piece of code behind Ln_GlMbr::PlayButton (game,
// help and share buttons, the button's own audio source, 1000 ms) and the menus'
// PlayButton(IsSleap) (the menu canvas's audio source, 500 ms when leaving the menu).
//
// The pause blocks the main thread so the click is heard before the next screen
// replaces this one; it goes through engine::Sleep, so tests with a manual clock never wait.
#include <string>

namespace engine {
class AudioSource;
class GameObject;
}

namespace qel {

inline constexpr int kButtonClickPauseMs = 1000;
inline constexpr int kMenuClickPauseMs = 500;

// While sound is on: the source plays at Ln_Ai::AudioVol, then the thread pauses for
// pauseMs (0: no pause). While sound is off: nothing. Without a source there is no
// click to wait for, so nothing plays and nothing pauses (one log line names the gap).
void PlayClick(engine::AudioSource* source, int pauseMs);

// The menus' click: the audio source on the menu's canvas object, with the menu pause
// when IsSleap is true. A null canvas counts as a missing source.
void PlayMenuClick(engine::GameObject* menuCanvas, bool IsSleap);

// A button that leaves this screen for `scene`: its click is heard first (the menus' click
// with its pause, or a page button's own), then the scene loads at the end of the frame.
void LeaveMenuFor(engine::GameObject* menuCanvas, const std::string& scene);
void LeaveByButtonFor(engine::GameObject* button, const std::string& scene);

// Sound switched on or off by a mute button. Switched on at volume 0 it would stay silent
// under a sounding icon, so the volume comes back to kAudibleVolume (and the master volume
// with it).
inline constexpr float kAudibleVolume = 0.5f;
void SetSoundOn(bool on);

}  // namespace qel
