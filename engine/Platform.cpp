/*
 * Gives the engine file reading, address opening, the quit and keep-awake requests, and the user's
 * languages. Quit and the keep-awake request only set flags in World, for other code to act on.
 * The language search takes an override first, then the environment, then SDL's list. Both lists
 * go through AddLanguage, which cuts each locale down to a bare code and keeps the first of any
 * duplicates.
 */
#include "engine/Platform.h"

#include "engine/Log.h"
#include "engine/internal/World.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace engine {

namespace {
// Built on first use, so a call made during static initialisation finds it ready.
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
    // SDL wants a null-terminated string, which a string_view does not promise.
    std::string owned(url);
    if (SDL_OpenURL(owned.c_str()) != 0) Log("cannot open {}: {}", owned, SDL_GetError());
}

void SetURLOpener(std::function<void(std::string_view)> opener) { URLOpener() = std::move(opener); }

void Quit() { World::Get().quitRequested = true; }

namespace {
// "pt_BR.UTF-8" -> "pt"; "C", "POSIX" and anything without letters -> "".
std::string LanguageOfLocale(std::string_view locale) {
    // With no separator, find_first_of gives npos and substr keeps the whole text, so "de" stays
    // "de".
    std::string language(locale.substr(0, locale.find_first_of("_-.@")));
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 can be.
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool letters = !language.empty() && std::all_of(language.begin(), language.end(), [](char c) {
        return c >= 'a' && c <= 'z';
    });
    return letters && language != "c" && language != "posix" ? language : std::string();
}

void AddLanguage(std::vector<std::string>& languages, std::string_view locale) {
    std::string language = LanguageOfLocale(locale);
    // Order carries the preference, so a repeat is dropped and the earlier place stands: "de_AT"
    // then "de_DE" gives one "de".
    if (!language.empty() && std::find(languages.begin(), languages.end(), language) == languages.end())
        languages.push_back(std::move(language));
}

std::vector<std::string> LanguagesOfSDL() {
    std::vector<std::string> languages;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends its array with an entry whose language is null, and one SDL_free releases the
        // whole list.
        for (const SDL_Locale* l = locales; l->language; ++l) AddLanguage(languages, l->language);
        SDL_free(locales);
    }
    return languages;
}
}  // namespace

std::vector<std::string> LanguagesFromEnvironment(const std::function<const char*(const char*)>& getenv) {
    std::vector<std::string> languages;
    if (const char* list = getenv("LANGUAGE")) {
        std::string_view rest(list);
        // "de:en" adds "de", leaves "en", then finds no colon, adds "en" and ends. Empty entries,
        // as in "de::en", are dropped by AddLanguage.
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            AddLanguage(languages, rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* locale = getenv(name);
        // An empty variable counts as unset, but "C" does not: LC_ALL=C ends the search without
        // adding a language, even if LANG names one.
        if (locale && *locale) {
            AddLanguage(languages, locale);
            break;   // the first one set decides, as for every other program
        }
    }
    return languages;
}

std::vector<std::string> SystemLanguages() {
    // The override is returned as given, without the trimming and lower-casing that locales get.
    if (!LanguageOverride().empty()) return {LanguageOverride()};
    auto languages = LanguagesFromEnvironment([](const char* name) { return std::getenv(name); });
    return languages.empty() ? LanguagesOfSDL() : languages;
}

void SetSystemLanguageOverride(std::string code) { LanguageOverride() = std::move(code); }

void KeepScreenAwakeThisFrame() { World::Get().keepAwakeAsked = true; }

bool ScreenSaverAllowed() { return !World::Get().screenKeptAwake; }

}  // namespace engine
