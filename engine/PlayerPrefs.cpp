#include "engine/PlayerPrefs.h"

#include "engine/Log.h"

#include <SDL.h>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
struct Store {
    std::filesystem::path path;
    bool loaded = false;
    bool dirty = false;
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
std::filesystem::path MoveAside(const std::filesystem::path& file) {
    auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
    for (int n = 0;; ++n) {
        auto aside = file;
        aside += fmt::format(".damaged-{}{}", stamp, n ? fmt::format("-{}", n) : "");
        std::error_code ec;
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(file, aside, ec);
        if (ec) LogProblem("preferences: cannot move the damaged file aside: {}", ec.message());
        return aside;
    }
}

// Reads the file on first use. A damaged file throws once; the store then goes on empty.
void EnsureLoaded() {
    Store& s = store();
    if (s.loaded) return;
    s.loaded = true;
    s.values = nlohmann::json::object();
    std::filesystem::path file = PlayerPrefs::Path();
    std::ifstream in(file, std::ios::binary);
    if (!in) return;   // no preferences yet
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        s.values = std::move(parsed);
        return;
    }
    auto aside = MoveAside(file);
    std::string message = fmt::format("the preference file {} is damaged; it was kept as {} and the settings start anew",
                                      file.string(), aside.string());
    LogProblem("{}", message);
    throw PrefsError(message);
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
bool AtomicWrite(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    auto temp = file;
    temp += fmt::format(".tmp-{}", ::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogProblem("preferences: cannot write {}: {}", temp.string(), std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        LogProblem("preferences: cannot save {}: {}", file.string(), std::strerror(errno));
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
    store().path = std::move(file);
    store().loaded = false;
    store().dirty = false;
}

std::filesystem::path Path() {
    if (store().path.empty()) store().path = DefaultPath();
    return store().path;
}

int GetInt(std::string_view key, int defaultValue) {
    const nlohmann::json* v = Find(key);
    return v && v->is_number_integer() ? v->get<int>() : defaultValue;
}

float GetFloat(std::string_view key, float defaultValue) {
    const nlohmann::json* v = Find(key);
    return v && v->is_number() ? v->get<float>() : defaultValue;
}

std::string GetString(std::string_view key, std::string_view defaultValue) {
    const nlohmann::json* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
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

void Save() {
    Store& s = store();
    if (!s.loaded || !s.dirty) return;
    // Invalid UTF-8 in a value is replaced rather than making the whole save fail.
    std::string text = s.values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    if (AtomicWrite(Path(), text)) s.dirty = false;
}

void Reset() {
    store().loaded = false;
    store().dirty = false;
    store().values = nlohmann::json::object();
}

}  // namespace PlayerPrefs
}  // namespace engine
