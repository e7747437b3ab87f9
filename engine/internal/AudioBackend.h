#pragma once
// The mixer behind AudioSource: opened by the Application, silent while it opens and when
// there is no device.
#include "engine/Audio.h"

#include <filesystem>
#include <memory>

namespace engine::audio {

void Open();          // starts opening the device off the main thread; silent until it is open
bool WaitOpen();      // waits for the opening; false: no device, everything stays silent
void Close();         // waits for the opening, then frees every loaded sound first
// A clip from a WAV file; a silent clip (native == nullptr) when the mixer is closed or the file is broken.
std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& file);

}  // namespace engine::audio
