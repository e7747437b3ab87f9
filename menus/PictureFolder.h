#pragma once
// What the picture picker browses: where the player's pictures live and which entries of
// a folder can be opened (sub-folders) or chosen (PNG and JPEG files). Plain file-system
// code without the engine, so every rule can be tested on a temporary folder.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct PictureEntry {
    enum class Kind { Folder, Picture };
    Kind kind = Kind::Picture;
    std::string name;               // as shown: the file or folder name (UTF-8)
    std::filesystem::path path;     // full path
};

struct FolderListing {
    std::filesystem::path folder;
    std::vector<PictureEntry> entries;   // folders first, then pictures, each by name
    std::string error;                   // why the folder could not be read; empty when it could
};

// Reads one folder. Hidden entries (a leading dot) and files that are not PNG or JPEG are
// left out. A folder that cannot be read gives an empty list and the reason in error.
FolderListing ListPictureFolder(const std::filesystem::path& folder);

// ".png", ".jpg" or ".jpeg" in any letter case.
bool IsPictureFileName(const std::filesystem::path& file);

// Reads an environment variable; the default reads the process environment. Tests pass
// their own so that no real variable needs to change.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;
std::optional<std::string> ProcessEnv(std::string_view name);

// The folder the picker opens in, first match wins, each only when it is an existing folder:
//   QEL_PICTURES_DIR (an explicit choice, also used by tests), XDG_PICTURES_DIR,
//   XDG_PICTURES_DIR of the user-dirs.dirs file in $XDG_CONFIG_HOME (else ~/.config),
//   $HOME, the file-system root.
std::filesystem::path PicturesFolder(const EnvLookup& env = ProcessEnv);

// The XDG_PICTURES_DIR line of a user-dirs.dirs text, with a leading $HOME replaced by
// home. Relative paths are not valid in that file and give nothing.
std::optional<std::filesystem::path> PicturesDirFromUserDirs(std::string_view fileText, const std::filesystem::path& home);

}  // namespace qel
