#include "engine/Resources.h"

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/internal/AudioBackend.h"

#include <SDL.h>

#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <map>
#include <optional>
#include <set>

namespace engine {

namespace {
struct Cache {
    // Kept apart from the list itself, so that an empty list set on purpose stays empty and does
    // not bring the default folders back.
    bool pathsSet = false;
    std::vector<std::filesystem::path> paths;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    std::set<std::string, std::less<>> failed;   // drawn as placeholders: reported once, kept
};

Cache& cache() {
    static Cache c;
    return c;
}

// The folder the running program lives in ("" when SDL cannot tell).
std::filesystem::path ProgramFolder() {
    std::filesystem::path folder;
    if (char* base = SDL_GetBasePath()) {
        folder = base;
        SDL_free(base);
    }
    return folder;
}

#if defined(QEL_BUILD_ASSET_DIR) && defined(QEL_BUILD_ROOT)
bool Inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code ec;
    auto f = std::filesystem::weakly_canonical(file, ec).lexically_normal().string();
    auto d = std::filesystem::weakly_canonical(folder, ec).lexically_normal().string();
    if (!d.empty() && d.back() != '/') d += '/';
    return !d.empty() && f.compare(0, d.size(), d) == 0;
}
#endif

// QEL_ASSET_DIR from the environment, then the installed copy beside the program
// (PREFIX/bin/../share/qel/assets). The build tree's own folder only serves programs that
// run from that build tree: an installed qel never reads it, even while it exists.
std::vector<std::filesystem::path> DefaultPaths() {
    std::vector<std::filesystem::path> paths;
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("QEL_ASSET_DIR"); env && *env) paths.emplace_back(env);
    const auto program = ProgramFolder();
    // For a program in /opt/bin/ this gives /opt/share/qel/assets.
    if (!program.empty()) paths.push_back((program / ".." / "share" / "qel" / "assets").lexically_normal());
#if defined(QEL_BUILD_ASSET_DIR) && defined(QEL_BUILD_ROOT)
    if (program.empty() || Inside(program, QEL_BUILD_ROOT)) paths.emplace_back(QEL_BUILD_ASSET_DIR);
#endif
    for (auto& p : paths) LogDetail("pictures and sounds are looked for in {}", p.string());
    return paths;
}

// A picture is NAME.png, or NAME.jpg where the PNG is not there: a copy made small for the
// network keeps its large pictures without see-through parts as JPEG.
std::optional<std::filesystem::path> Locate(std::string_view name, std::string_view extension) {
    for (auto& folder : Resources::SearchPaths()) {
        std::error_code ec;
        auto file = folder / (std::string(name) + std::string(extension));
        if (std::filesystem::is_regular_file(file, ec)) return file;
        if (extension != ".png") continue;
        file.replace_extension(".jpg");
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::string SearchedFolders() {
    std::string out;
    for (auto& folder : Resources::SearchPaths()) out += (out.empty() ? "" : ", ") + folder.string();
    return out.empty() ? "no folders" : out;
}

// A grey and magenta check: plainly "something is missing" without breaking the layout.
std::shared_ptr<Texture> Placeholder() {
    // Squares of 4 by 4 pixels: at (0, 0) the sum is 0, grey; at (4, 0) it is 1, magenta; at (4,
    // 4) it is 2, grey again.
    std::vector<std::uint32_t> pixels(8 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pixels[y * 8 + x] = ((x / 4 + y / 4) % 2) ? 0xFFFF00FFu : 0xFF808080u;
    return std::make_shared<Texture>(8, 8, std::move(pixels));
}

// Returns a texture in any case. The flag turns true only once decoding has succeeded, so the
// caller can tell a placeholder from a real picture.
std::shared_ptr<Texture> ReadTexture(std::string_view name, bool& ok) {
    ok = false;
    auto file = Locate(name, ".png");
    if (!file) {
        LogProblem("missing picture '{}' (searched {}): drawing a placeholder", name, SearchedFolders());
        return Placeholder();
    }
    try {
        // The 1x1 size is only a start: LoadImage takes over the picture's own size.
        auto texture = std::make_shared<Texture>(1, 1);
        texture->LoadImage(ReadAllBytes(*file));
        ok = true;
        return texture;
    } catch (const std::exception& e) {
        LogProblem("broken picture {}: {}: drawing a placeholder", file->string(), e.what());
        return Placeholder();
    }
}
}  // namespace

namespace Resources {

// Names already cached keep what they loaded from the old folders until ClearCache; only later
// searches use the new list.
void SetSearchPaths(std::vector<std::filesystem::path> folders) {
    cache().paths = std::move(folders);
    cache().pathsSet = true;
}

const std::vector<std::filesystem::path>& SearchPaths() {
    // The defaults go through SetSearchPaths, which also raises the flag, so the environment and
    // the disk are asked once.
    if (!cache().pathsSet) SetSearchPaths(DefaultPaths());
    return cache().paths;
}

bool Exists(std::string_view name) { return Locate(name, ".png") || Locate(name, ".wav"); }

std::optional<std::filesystem::path> Find(std::string_view name, std::string_view extension) {
    return Locate(name, extension);
}

std::shared_ptr<Texture> LoadTexture(std::string_view name) {
    auto& textures = cache().textures;
    if (auto it = textures.find(name); it != textures.end()) return it->second;
    bool ok = true;
    auto texture = ReadTexture(name, ok);
    texture->name = std::string(name);
    textures.emplace(std::string(name), texture);
    // Marks the name so that ReleaseUnused keeps its placeholder. Dropping it would mean another
    // search and another log line at the next load.
    if (!ok) cache().failed.emplace(name);
    return texture;
}

std::shared_ptr<Sprite> LoadSprite(std::string_view name) {
    auto& sprites = cache().sprites;
    if (auto it = sprites.find(name); it != sprites.end()) return it->second;
    // The sprite shares the cached texture, so loading the same name as a sprite and as a texture
    // keeps the pixels in memory once.
    auto sprite = std::make_shared<Sprite>(Sprite{std::string(name), LoadTexture(name)});
    sprites.emplace(std::string(name), sprite);
    return sprite;
}

std::shared_ptr<AudioClip> LoadAudioClip(std::string_view name) {
    auto& clips = cache().clips;
    if (auto it = clips.find(name); it != clips.end()) return it->second;
    std::shared_ptr<AudioClip> clip;
    if (auto file = Locate(name, ".wav")) {
        clip = audio::LoadClip(*file);
    } else {
        LogProblem("missing sound '{}' (searched {}): it stays silent", name, SearchedFolders());
        clip = std::make_shared<AudioClip>();
    }
    clip->name = std::string(name);
    clips.emplace(std::string(name), clip);
    return clip;
}

// Objects that still hold a resource keep it alive, but the next load of that name makes a second
// copy. Missing names are searched and reported again. The search folders stay.
void ClearCache() {
    cache().textures.clear();
    cache().sprites.clear();
    cache().clips.clear();
    cache().failed.clear();
}

std::size_t ReleaseUnused() {
    Cache& c = cache();
    // A count of 1 means the cache's own pointer is the last one.
    auto onlyHere = [](const auto& entry) { return entry.second.use_count() == 1; };
    // Sprites go first because each holds its texture: with the sprite gone, the texture's count
    // falls from 2 to 1 and it can be released in the same call. Sounds are not touched.
    std::erase_if(c.sprites, onlyHere);
    std::size_t released = std::erase_if(c.textures, [&](const auto& entry) { return onlyHere(entry) && !c.failed.contains(entry.first); });
#ifdef __GLIBC__
    // Once a picture's pixels have been freed, glibc serves the next large ones from its heap,
    // which it gives back to the system only when asked: ask, so that freed pictures leave
    // the program's resident memory too.
    if (released > 0) malloc_trim(0);
#endif
    return released;
}

}  // namespace Resources
}  // namespace engine
