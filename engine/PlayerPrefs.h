#pragma once
// The preference store: integers, floats and strings under text keys, kept in one JSON
// file in the user's data folder. The file is read on first use. Writes reach the disk
// atomically (temporary file, flush, rename) on Save() and at exit, so a crash leaves
// the old or the new file, never a broken one. A damaged file makes the first read throw
// PrefsError; the file is moved aside under a new name (kept for the player) and the
// store goes on empty. A text nested deeper than the flat store ever is counts as damaged.
// A read-only file is never replaced: a save then fails and says so. A file that exists but cannot be read, or a damaged one that
// cannot be moved aside, is never written over in that run: the store goes on empty and
// keeps nothing.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

struct PrefsError : std::runtime_error {
    enum class Kind { Damaged, Unreadable };
    PrefsError(Kind kind, std::filesystem::path file, std::filesystem::path keptAs, std::string reason);
    Kind kind;
    std::filesystem::path file;     // the player's preference file
    std::filesystem::path keptAs;   // where a damaged file now is; empty when it stayed in place
    std::string reason;             // the system's or the parser's words
};

namespace PlayerPrefs {
void SetPath(std::filesystem::path file);   // default: SDL's pref path for QEL + "prefs.json"
std::filesystem::path Path();
int GetInt(std::string_view key, int defaultValue = 0);
float GetFloat(std::string_view key, float defaultValue = 0);
std::string GetString(std::string_view key, std::string_view defaultValue = "");
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
// Atomic write when anything changed. False only when a write was tried and failed, or
// the file on disk is read-only and so left as it is (LastSaveError says why); a store
// that keeps nothing in this run answers true.
bool Save();
std::string LastSaveError();
bool LastSaveFoundReadOnly();                // the last failed Save met a read-only file
bool KeepsNothing();                         // the file on disk is left alone in this run
// The damaged or unreadable file found by the first read of this run, once: whoever reads
// first may not be the one that tells the player.
std::optional<PrefsError> TakeLoadError();
void Reset();                                // forget the loaded state (tests); next use reads the file again
}  // namespace PlayerPrefs

}  // namespace engine
