#pragma once
// Operating-system services.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads a whole file; throws std::runtime_error naming the file and the reason.
std::vector<std::uint8_t> ReadAllBytes(const std::filesystem::path& file);
// Hands an address to the system's opener (SDL_OpenURL, no shell). Tests may install a recorder.
void OpenURL(std::string_view url);
void SetURLOpener(std::function<void(std::string_view)> opener);   // empty restores SDL
// Asks the application to end after this frame; every object is destroyed first.
void Quit();
// Two-letter lower-case code of the system's first preferred language ("de", "ru"…);
// "en" when there is none, it is "C", or it cannot be read.
std::string SystemLanguage();
void SetSystemLanguageOverride(std::string code);   // tests; empty restores the system's

}  // namespace engine
