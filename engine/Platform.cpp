/*
 * Wraps a few system services: reading a file whole, opening addresses, ending the run and finding
 * the user's language. Address opening and language each look first at an override held in a
 * function-local static, and go to SDL only when it is empty. Quit just sets a flag on the World
 * and returns at once.
 */
#include "engine/Platform.h"

#include "engine/Log.h"
#include "engine/internal/World.h"

#include <SDL.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace engine {

namespace {
std::function<void(std::string_view)>& URLOpener() {
    static std::function<void(std::string_view)> opener;
    return opener;
}
std::string& LanguageOverride() {
    static std::string code;
    return code;
}
}  // namespace

std::vector<std::uint8_t> ReadAllBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("cannot read {}: {}", file.string(), std::strerror(errno)));
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error(fmt::format("cannot read {}: read error", file.string()));
    return bytes;
}

void OpenURL(std::string_view url) {
    if (auto& opener = URLOpener()) {
        opener(url);
        return;
    }
    // SDL wants a terminated string, which a string_view need not be. A failure is only logged;
    // the caller is not told.
    std::string owned(url);
    if (SDL_OpenURL(owned.c_str()) != 0) Log("cannot open {}: {}", owned, SDL_GetError());
}

void SetURLOpener(std::function<void(std::string_view)> opener) { URLOpener() = std::move(opener); }

void Quit() { World::Get().quitRequested = true; }

std::string SystemLanguage() {
    // The override is returned as given, neither cut to two letters nor lowered.
    if (!LanguageOverride().empty()) return LanguageOverride();
    std::string code = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            std::string language = locales[0].language;
            if (language.size() >= 2 && language != "C" && language != "POSIX") {
                code = language.substr(0, 2);
                // tolower needs a value in the unsigned char range, and a plain char may be
                // negative.
                for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        SDL_free(locales);
    }
    return code;
}

void SetSystemLanguageOverride(std::string code) { LanguageOverride() = std::move(code); }

}  // namespace engine
