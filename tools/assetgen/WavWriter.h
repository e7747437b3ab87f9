#pragma once
// 16-bit PCM, 44.1 kHz, mono WAV files.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace qel::assetgen {

constexpr int kSampleRate = 44100;

// Throws std::runtime_error when the file cannot be written.
void WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples);

}  // namespace qel::assetgen
