#pragma once
// Named resources: PNG pictures and WAV sounds under the assets folder of the build tree
// or of an installed copy. A missing resource gives a plain placeholder and one log line.
#include "engine/Texture.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

namespace Resources {
// Folders searched in order for "<name>.png" / "<name>.wav".
void SetSearchPaths(std::vector<std::filesystem::path> folders);
const std::vector<std::filesystem::path>& SearchPaths();
bool Exists(std::string_view name);                       // a picture or sound of that name
// The file "<name><extension>" in the first folder that has it.
std::optional<std::filesystem::path> Find(std::string_view name, std::string_view extension);
std::shared_ptr<Texture> LoadTexture(std::string_view name);   // never null; cached
std::shared_ptr<Sprite> LoadSprite(std::string_view name);     // never null; cached
std::shared_ptr<AudioClip> LoadAudioClip(std::string_view name); // never null (silent when missing)
void ClearCache();
// Frees the pictures (and sprites) that nothing but this cache holds any more; the engine
// calls it when a scene has been built, so what the old scene showed and the new one does
// not is released, and what both show stays loaded. Placeholders stay (reported once).
// Returns how many pictures were released.
std::size_t ReleaseUnused();
}  // namespace Resources

}  // namespace engine
