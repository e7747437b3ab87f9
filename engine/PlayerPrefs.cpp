#include "engine/PlayerPrefs.h"

#include "engine/Log.h"
#include "engine/internal/PlatformParts.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <utility>

namespace engine {

PrefsError::PrefsError(Kind kind, std::filesystem::path file, std::filesystem::path keptAs, std::string reason)
    : std::runtime_error(kind == Kind::Unreadable
                             ? fmt::format("the preference file {} cannot be read ({}); it is left untouched and the "
                                           "settings of this run will not be kept",
                                           file.string(), reason)
                         : keptAs.empty()
                             ? fmt::format("the preference file {} is damaged ({}) and cannot be moved aside; it is "
                                           "left untouched and the settings of this run will not be kept",
                                           file.string(), reason)
                             : fmt::format("the preference file {} is damaged ({}); it was kept as {} and the settings "
                                           "start anew",
                                           file.string(), reason, keptAs.string())),
      kind(kind),
      file(std::move(file)),
      keptAs(std::move(keptAs)),
      reason(std::move(reason)) {}

namespace {
struct Store {
    std::filesystem::path path;
    bool loaded = false;
    bool dirty = false;
    bool keepsNothing = false;          // the file on disk must not be written over in this run
    std::string lastSaveError;
    bool lastSaveFoundReadOnly = false;
    std::set<std::string> reportedKeys;   // keys whose stored value was logged as unusable
    std::optional<PrefsError> loadError;  // not yet taken by whoever tells the player
    nlohmann::json values = nlohmann::json::object();
};

Store& store() {
    static Store s;
    return s;
}

std::filesystem::path DefaultPath() {
    char* base = SDL_GetPrefPath("", "qel");
    if (!base) {
        // No user data folder (no home, or it cannot be created): say where the settings go.
        const auto here = std::filesystem::absolute("prefs.json");
        Log("preferences: no user data folder ({}); settings are kept in {}", SDL_GetError(), here.string());
        return here;
    }
    std::filesystem::path dir(base);
    SDL_free(base);
    return dir / "prefs.json";
}

// The damaged file is renamed, never deleted: the player's data stays on the disk.
// Empty when it could not be moved (it then stays where it is).
std::filesystem::path MoveAside(const std::filesystem::path& file) {
    auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
    for (int n = 0;; ++n) {
        auto aside = file;
        aside += fmt::format(".damaged-{}{}", stamp, n ? fmt::format("-{}", n) : "");
        std::error_code ec;
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(file, aside, ec);
        if (!ec) return aside;
        LogProblem("preferences: cannot move the damaged file aside: {}", ec.message());
        return {};
    }
}

std::string TempSuffix() { return ".tmp-"; }

// A run killed while saving leaves its temporary file behind. Those of processes that no
// longer exist are removed; one of a live process may be that process's save in flight.
void RemoveStaleTemporaries(const std::filesystem::path& file) {
    std::error_code ec;
    const std::string prefix = file.filename().string() + TempSuffix();
    std::filesystem::directory_iterator it(file.has_parent_path() ? file.parent_path() : ".", ec);
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        long pid = 0;
        const char* digits = name.c_str() + prefix.size();
        const auto [last, err] = std::from_chars(digits, name.c_str() + name.size(), pid);
        if (err != std::errc() || *last != '\0' || pid <= 0) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError))
            Log("preferences: removed {}, left by a run that was stopped while saving", it->path().string());
    }
}

// The store is flat (values under keys); nothing a run writes is nested deeper than this.
// A deeper text is damaged: the JSON library's writer, comparison and copy all recurse
// once per level, so tens of thousands of levels would hang a save or overflow the stack.
constexpr int kMaxDepth = 64;

// Whether the text opens more than kMaxDepth objects or lists inside each other, found
// before the parser builds anything. Brackets inside strings do not count.
bool NestedTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) return true;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// A file the player made read-only is theirs to keep as it is: the rename of a save
// would replace it all the same, so no save goes over it. Root passes every permission
// test, so a file without any write bit counts as read-only too.
bool IsReadOnlyFile(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(file.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

enum class ReadOutcome { Read, Missing, Failed };

// The whole file through the system calls, so that "not there yet" and "there but
// unreadable" (permissions, an I/O error, a folder in its place) stay apart.
ReadOutcome ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& reason) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadOutcome::Missing;
        reason = std::strerror(errno);
        return ReadOutcome::Failed;
    }
    char buffer[1 << 14];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            ::close(fd);
            return ReadOutcome::Failed;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadOutcome::Read;
}

// Reads the file on first use. A damaged or unreadable file throws once; the store then
// goes on empty.
void EnsureLoaded() {
    Store& s = store();
    if (s.loaded) return;
    s.loaded = true;
    s.values = nlohmann::json::object();
    const std::filesystem::path file = PlayerPrefs::Path();
    RemoveStaleTemporaries(file);
    std::string text, reason;
    switch (ReadWholeFile(file, text, reason)) {
    case ReadOutcome::Missing: return;   // no preferences yet
    case ReadOutcome::Failed: {
        s.keepsNothing = true;
        PrefsError error(PrefsError::Kind::Unreadable, file, {}, reason);
        LogProblem("{}", error.what());
        s.loadError = error;
        throw error;
    }
    case ReadOutcome::Read: break;
    }
    const bool tooDeep = NestedTooDeep(text);
    nlohmann::json parsed = tooDeep ? nlohmann::json(nlohmann::json::value_t::discarded) : nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        s.values = std::move(parsed);
        return;
    }
    auto aside = MoveAside(file);
    if (aside.empty()) s.keepsNothing = true;   // a save would rename a fresh file over it
    const std::string why = tooDeep                 ? fmt::format("nested more than {} levels deep", kMaxDepth)
                            : parsed.is_discarded() ? "no JSON"
                                                    : "no JSON object";
    PrefsError error(PrefsError::Kind::Damaged, file, aside, why);
    LogProblem("{}", error.what());
    s.loadError = error;
    throw error;
}

// A stored value of the wrong type or out of range counts for its key alone: the key
// reads as its default, with one log line per key and run.
void ReportUnusable(std::string_view key, const nlohmann::json& value, std::string_view wanted,
                    std::string_view defaultText) {
    if (!store().reportedKeys.emplace(key).second) return;
    std::string shown = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
    LogProblem("preferences: \"{}\" holds {}, which is not {}; its default {} is used", key, shown, wanted, defaultText);
}

const nlohmann::json* Find(std::string_view key) {
    EnsureLoaded();
    auto& values = store().values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
}

// A damaged file was already reported when it was read: writing goes on into the fresh store.
void EnsureLoadedForWriting() {
    try {
        EnsureLoaded();
    } catch (const PrefsError&) {
    }
}

void Put(std::string_view key, nlohmann::json value) {
    EnsureLoadedForWriting();
    auto& slot = store().values[std::string(key)];
    if (slot != value) {
        slot = std::move(value);
        store().dirty = true;
    }
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// temporary file in the same folder, flushed to the disk, then renamed over the old one
// On failure the system's reason is in `reason`.
bool AtomicWrite(const std::filesystem::path& file, const std::string& text, std::string& reason) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    auto temp = file;
    temp += fmt::format("{}{}", TempSuffix(), ::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = std::strerror(errno);
        LogProblem("preferences: cannot write {}: {}", temp.string(), reason);
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        reason = std::strerror(failure);
        LogProblem("preferences: cannot save {}: {}", file.string(), reason);
        ::unlink(temp.c_str());
        return false;
    }
    int dir = ::open(file.has_parent_path() ? file.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
}  // namespace

namespace PlayerPrefs {

void SetPath(std::filesystem::path file) {
    Reset();
    store().path = std::move(file);
}

std::filesystem::path Path() {
    if (store().path.empty()) store().path = DefaultPath();
    return store().path;
}

int GetInt(std::string_view key, int defaultValue) {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    if (v->is_number_integer()) {
        // Signed and unsigned JSON integers alike; a value beyond 32 bits is never wrapped.
        const bool fits = v->is_number_unsigned()
                              ? v->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                              : v->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    v->get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (fits) return v->get<int>();
    }
    ReportUnusable(key, *v, "a 32-bit integer", fmt::format("{}", defaultValue));
    return defaultValue;
}

float GetFloat(std::string_view key, float defaultValue) {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    if (v->is_number()) {
        const double value = v->get<double>();
        if (std::isfinite(value) && std::abs(value) <= std::numeric_limits<float>::max()) return static_cast<float>(value);
    }
    ReportUnusable(key, *v, "a number", fmt::format("{}", defaultValue));
    return defaultValue;
}

std::string GetString(std::string_view key, std::string_view defaultValue) {
    const nlohmann::json* v = Find(key);
    if (!v) return std::string(defaultValue);
    if (v->is_string()) return v->get<std::string>();
    ReportUnusable(key, *v, "a text", fmt::format("\"{}\"", defaultValue));
    return std::string(defaultValue);
}

void SetInt(std::string_view key, int value) { Put(key, value); }
void SetFloat(std::string_view key, float value) { Put(key, static_cast<double>(value)); }
void SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool HasKey(std::string_view key) { return Find(key) != nullptr; }

void DeleteKey(std::string_view key) {
    EnsureLoadedForWriting();
    auto& values = store().values;
    if (auto it = values.find(key); it != values.end()) {
        values.erase(it);
        store().dirty = true;
    }
}

void DeleteAll() {
    EnsureLoadedForWriting();
    if (!store().values.empty()) store().dirty = true;
    store().values = nlohmann::json::object();
}

bool Save() {
    Store& s = store();
    if (!s.loaded || !s.dirty || s.keepsNothing) return true;
    s.lastSaveFoundReadOnly = IsReadOnlyFile(Path());
    if (s.lastSaveFoundReadOnly) {
        s.lastSaveError = "the file is read-only";
        LogProblem("preferences: {} is read-only; it is left as it is and this run's changes are not kept",
                   Path().string());
        return false;
    }
    // Invalid UTF-8 in a value is replaced rather than making the whole save fail.
    std::string text = s.values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    if (!AtomicWrite(Path(), text, s.lastSaveError)) return false;
    s.dirty = false;
    platform::StoredFilesChanged();
    return true;
}

std::string LastSaveError() { return store().lastSaveError; }

bool LastSaveFoundReadOnly() { return store().lastSaveFoundReadOnly; }

bool KeepsNothing() { return store().keepsNothing; }

std::optional<PrefsError> TakeLoadError() { return std::exchange(store().loadError, std::nullopt); }

// Everything but the path starts anew.
void Reset() {
    Store fresh;
    fresh.path = std::move(store().path);
    store() = std::move(fresh);
}

}  // namespace PlayerPrefs
}  // namespace engine
