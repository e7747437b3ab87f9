/*
 * Finds the folder the picture picker starts in and lists what can be opened or chosen there.
 * PicturesFolder tries a chain of candidates, taking variables through the lookup it is given and
 * reading the user-dirs file when needed. ListPictureFolder scans one folder, filters its entries
 * and sorts them. File-system queries use error codes, so an unreadable entry or folder becomes a
 * skipped item or an error text and not an exception.
 */
#include "menus/PictureFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace qel {

namespace {

std::string LowerAscii(std::string text) {
    // tolower is undefined for negative values, which bytes of UTF-8 names can be where char is
    // signed, hence the cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsFolder(const fs::directory_entry& entry) {
    std::error_code ec;
    return entry.is_directory(ec);   // follows links, like a file manager does
}

bool IsFile(const fs::directory_entry& entry) {
    std::error_code ec;
    return entry.is_regular_file(ec);
}

bool ByKindThenName(const PictureEntry& a, const PictureEntry& b) {
    if (a.kind != b.kind) return a.kind == PictureEntry::Kind::Folder;
    const std::string la = LowerAscii(a.name), lb = LowerAscii(b.name);
    // Names that differ only in case fall back to the exact bytes, so their order is fixed:
    // "A.png" comes before "a.png".
    return la != lb ? la < lb : a.name < b.name;
}

// Unset, empty and not an existing folder all give nothing, so the caller simply moves on to its
// next candidate.
std::optional<fs::path> ExistingFolder(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::error_code ec;
    fs::path path(*text);
    if (!fs::is_directory(path, ec)) return std::nullopt;
    return path;
}

std::optional<std::string> ReadTextFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

bool IsPictureFileName(const fs::path& file) {
    const std::string ext = LowerAscii(file.extension().string());
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

FolderListing ListPictureFolder(const fs::path& folder) {
    FolderListing listing;
    listing.folder = folder;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        listing.error = ec.message();
        return listing;
    }
    // increment(ec) reports a failure where ++ would throw. A failed step also ends the loop, and
    // ec keeps the reason for the check below, so the loop body must not reuse ec.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& entry = *it;
        std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        // Folders are tested first, so a folder called "trip.png" is still listed as a folder.
        if (IsFolder(entry))
            listing.entries.push_back({PictureEntry::Kind::Folder, std::move(name), entry.path()});
        else if (IsFile(entry) && IsPictureFileName(entry.path()))
            listing.entries.push_back({PictureEntry::Kind::Picture, std::move(name), entry.path()});
    }
    if (ec) listing.error = ec.message();   // what was read before the failure stays listed
    std::sort(listing.entries.begin(), listing.entries.end(), ByKindThenName);
    return listing;
}

std::optional<std::string> ProcessEnv(std::string_view name) {
    // getenv needs a terminated string, which a string_view does not promise, so the name is
    // copied.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<fs::path> PicturesDirFromUserDirs(std::string_view fileText, const fs::path& home) {
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    std::istringstream lines{std::string(fileText)};
    for (std::string line; std::getline(lines, line);) {
        const auto start = line.find_first_not_of(" \t");
        // Only a line that begins with the key after blanks counts, so one commented out with # is
        // passed over. The first match decides the result, even if its value turns out unusable.
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
        std::string value = line.substr(start + kKey.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        constexpr std::string_view kHome = "$HOME";
        if (value.compare(0, kHome.size(), kHome) == 0) {
            // The leading slashes must go, because joining home with an absolute path would
            // discard home. "$HOME/Pictures" with home /home/u becomes /home/u/Pictures, and
            // "$HOME" alone gives home itself.
            std::string rest = value.substr(kHome.size());
            while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
            return rest.empty() ? home : home / rest;
        }
        if (!value.empty() && value.front() == '/') return fs::path(value);
        return std::nullopt;
    }
    return std::nullopt;
}

fs::path PicturesFolder(const EnvLookup& env) {
    if (auto chosen = ExistingFolder(env("QEL_PICTURES_DIR"))) return *chosen;
    if (auto xdg = ExistingFolder(env("XDG_PICTURES_DIR"))) return *xdg;
    const std::optional<std::string> home = env("HOME");
    const fs::path homePath = home ? fs::path(*home) : fs::path();
    std::optional<std::string> config = env("XDG_CONFIG_HOME");
    fs::path configDir;
    // An empty XDG_CONFIG_HOME counts as unset. If HOME is missing too, configDir stays empty and
    // the file is not looked for.
    if (config && !config->empty()) configDir = *config;
    else if (!homePath.empty()) configDir = homePath / ".config";
    if (!configDir.empty()) {
        if (auto text = ReadTextFile(configDir / "user-dirs.dirs"))
            if (auto dir = PicturesDirFromUserDirs(*text, homePath))
                if (auto existing = ExistingFolder(dir->string())) return *existing;
    }
    // Also reached when the user-dirs file names a folder that no longer exists.
    if (auto homeFolder = ExistingFolder(home)) return *homeFolder;
    return fs::path("/");
}

}  // namespace qel
