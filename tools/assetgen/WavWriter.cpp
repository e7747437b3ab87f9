/*
 * Writes mono 16-bit samples as a WAV file: a 44-byte header whose sizes follow from the sample
 * count, then the samples, all put out lowest byte first whatever the host's byte order.
 */
#include "tools/assetgen/WavWriter.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace qel::assetgen {

namespace {

void PutLe(std::ofstream& f, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

void WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples) {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + file.string());
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // Counts what follows this field, which is 36 more header bytes plus the samples: 100 samples
    // give 236.
    PutLe(f, 36 + dataBytes, 4);
    f.write("WAVEfmt ", 8);
    PutLe(f, 16, 4);                // fmt chunk size
    PutLe(f, 1, 2);                 // PCM
    PutLe(f, 1, 2);                 // mono
    PutLe(f, kSampleRate, 4);
    PutLe(f, kSampleRate * 2, 4);   // byte rate
    PutLe(f, 2, 2);                 // block align
    PutLe(f, 16, 2);                // bits per sample
    f.write("data", 4);
    PutLe(f, dataBytes, 4);
    for (std::int16_t s : samples) PutLe(f, static_cast<std::uint16_t>(s), 2);
    if (!f) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace qel::assetgen
