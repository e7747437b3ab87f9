// The engine on a Linux desktop: DejaVu Sans and fonts for the characters it lacks found
// through fontconfig, the desktop's scale
// from X11, and a frame loop of its own (Application::Run).
#include "engine/internal/Graphics.h"
#include "engine/internal/PlatformParts.h"

#include "engine/Log.h"
#include "engine/Platform.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

namespace {
std::string MatchFont(const char* pattern, std::string* family) {
    if (!FcInit()) return {};
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!query) return {};
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    FcPatternDestroy(query);
    std::string file;
    if (match) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) file = reinterpret_cast<char*>(value);
        if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch) *family = reinterpret_cast<char*>(value);
        FcPatternDestroy(match);
    }
    return file;
}
}  // namespace

std::string FindFontFile(bool bold) {
    std::string family;
    std::string file = MatchFont(bold ? "DejaVu Sans:style=Bold" : "DejaVu Sans", &family);
    // fontconfig always answers with some font; only DejaVu Sans covers our alphabets.
    if (file.empty())
        throw std::runtime_error("fontconfig found no font at all; install the Debian package fonts-dejavu-core "
                                 "(DejaVu Sans)");
    if (family != "DejaVu Sans")
        throw std::runtime_error(fmt::format("fontconfig found no DejaVu Sans, only {}, which lacks letters the game "
                                             "needs; install the Debian package fonts-dejavu-core",
                                             family.empty() ? file : family));
    return file;
}

std::string FindFallbackFontFile(char32_t character) {
    if (!FcInit()) return {};
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (!query) return {};
    // The character set ranks above the family in fontconfig's match, so the answer has the
    // character whenever an installed font does; the check below catches the case of none.
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, character);
    FcPatternAddCharSet(query, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    FcPatternDestroy(query);
    if (!match) return {};
    std::string file;
    FcCharSet* has = nullptr;
    FcChar8* value = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, character) &&
        FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
        file = reinterpret_cast<char*>(value);
    FcPatternDestroy(match);
    return file;
}

bool SavesAtExit() { return true; }

bool PlayerCanQuit() { return true; }

bool OpenPictureDialog(std::function<void(const ChosenPicture&)>) { return false; }

bool HasThreads() { return true; }

namespace platform {

// The "Xft.dpi" resource the X11 desktops set for their scale (GNOME and KDE both do);
// 0 when not on X11 or not set.
float DesktopDpi() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    float dpi = 0;
    if (const char* resources = XResourceManagerString(display)) {
        const std::string_view all(resources);
        constexpr std::string_view key = "Xft.dpi:";
        for (std::size_t at = all.find(key); at != std::string_view::npos; at = all.find(key, at + 1)) {
            if (at != 0 && all[at - 1] != '\n') continue;
            dpi = std::strtof(std::string(all.substr(at + key.size(), 16)).c_str(), nullptr);
            break;
        }
    }
    XCloseDisplay(display);
    return dpi;
}

bool PageRunsFrames() { return false; }

void RunEachPageFrame(std::function<void()>) { throw std::logic_error("a desktop program runs its own frame loop"); }

// The saved file was flushed to the disk by the save itself.
void StoredFilesChanged() {}

}  // namespace platform
}  // namespace engine
