#pragma once
// A giant PNG for tests that must never decode it: a real header, a token of image data.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace qel::test {

// A PNG that claims width x height pixels but holds only its header and a token of image
// data: enough for a header read, and never decoded by anything that keeps to the limits.
inline void WritePngHeaderOnly(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height) {
    const auto crc32 = [](const std::string& bytes) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char c : bytes) {
            crc ^= c;
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return crc ^ 0xFFFFFFFFu;
    };
    const auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    const auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32(type + data));
    };
    const std::string header = be32(width) + be32(height) + std::string{8, 2, 0, 0, 0};   // 8-bit RGB
    std::ofstream out(file, std::ios::binary);
    out << std::string("\x89PNG\r\n\x1a\n", 8) << chunk("IHDR", header) << chunk("IDAT", std::string("\x78\x9c", 2))
        << chunk("IEND", "");
}

}  // namespace qel::test
