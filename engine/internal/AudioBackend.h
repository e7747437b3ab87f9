#pragma once
// The mixer behind AudioSource: opened by the Application, silent when there is no device.
#include "engine/Audio.h"

#include <filesystem>
#include <memory>

namespace engine::audio {

bool Open();          // false: no device, everything stays silent
void Close();         // frees every loaded sound first
// A clip from a WAV file; a silent clip (native == nullptr) when the mixer is closed or the file is broken.
std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& file);

}  // namespace engine::audio
