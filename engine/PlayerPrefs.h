#pragma once
// The preference store: integers, floats and strings under text keys, kept in one JSON
// file in the user's data folder. The file is read on first use. Writes reach the disk
// atomically (temporary file, flush, rename) on Save() and at exit, so a crash leaves
// the old or the new file, never a broken one. A damaged file makes the first read throw
// PrefsError; the file is moved aside under a new name (kept for the player) and the
// store goes on empty.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

struct PrefsError : std::runtime_error {
    using std::runtime_error::runtime_error;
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
void Save();                                 // atomic write when anything changed
void Reset();                                // forget the loaded state (tests); next use reads the file again
}  // namespace PlayerPrefs

}  // namespace engine
