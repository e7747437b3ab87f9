#pragma once
// Operating-system services.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Reads a whole file; throws std::runtime_error naming the file and the reason.
std::vector<std::uint8_t> ReadAllBytes(const std::filesystem::path& file);
// Hands an address to the system's opener (SDL_OpenURL, no shell). Tests may install a recorder.
void OpenURL(std::string_view url);
void SetURLOpener(std::function<void(std::string_view)> opener);   // empty restores SDL
// Asks the application to end after this frame; every object is destroyed first.
void Quit();
// The user's languages, most wanted first, as lower-case language codes ("de", "pt"…), found
// the way gettext finds them: each entry of LANGUAGE in turn, then the locale that decides
// messages (LC_ALL, else LC_MESSAGES, else LANG). "C" and "POSIX" name no language. Where
// the environment names none, the system's own list (SDL_GetPreferredLocales: a browser's).
std::vector<std::string> SystemLanguages();
// The same rule over any environment (tests hand in a table).
std::vector<std::string> LanguagesFromEnvironment(const std::function<const char*(const char*)>& getenv);
void SetSystemLanguageOverride(std::string code);   // tests; empty restores the system's
// The screen saver may start while the game runs, as in any other program, except in the
// frames in which something asks to keep the screen awake (a match clock that runs): ask
// every frame for as long as it holds. ScreenSaverAllowed tells the frame loop's decision.
void KeepScreenAwakeThisFrame();
bool ScreenSaverAllowed();

// False where the program may end without a word (a page closed or reloaded): what the
// player must not lose is saved as it changes, not only when leaving.
bool SavesAtExit();
// False where the player does not end the program from inside it (a page, which its tab
// closes): the menus then offer no Exit.
bool PlayerCanQuit();
// A picture file chosen in the system's own dialog: a copy of its bytes in the stored
// files. `whole` is false for a file too big to take in, of which only the start (enough
// for its kind and size) was copied.
struct ChosenPicture {
    std::filesystem::path file;
    bool whole = true;
};
// Opens the system's own dialog for choosing a picture file, where the game does not browse
// the player's folders itself (a page: the browser's file dialog), and returns true; `chosen`
// gets the copy at the start of a later frame, never when the player closes the dialog.
// False where there is no such dialog: the game's own picker is the way.
bool OpenPictureDialog(std::function<void(const ChosenPicture&)> chosen);
// False on a platform without threads (a page in a browser that is not cross-origin isolated).
bool HasThreads();
// Runs `job` on a thread of its own where there are threads, so that the frame loop does not
// wait for it; where there are none, at once. Either way the future holds its result.
template <class Job>
std::future<std::invoke_result_t<Job>> RunAside(Job job) {
    if (HasThreads()) return std::async(std::launch::async, std::move(job));
    std::promise<std::invoke_result_t<Job>> done;
    done.set_value(job());
    return done.get_future();
}

}  // namespace engine
