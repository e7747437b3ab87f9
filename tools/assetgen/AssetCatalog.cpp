/*
 * Collects the pictures and sounds to generate as names paired with callbacks, which are stored
 * here and not run. BuildCatalog has the asset families append their entries in a fixed order and
 * then rejects a repeated picture name.
 */
#include "tools/assetgen/AssetCatalog.h"

#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace qel::assetgen {

void AssetCatalog::AddPicture(std::string name, int width, int height, std::string group,
                              std::function<void(Canvas&)> paint) {
    pictures_.push_back({std::move(name), width, height, std::move(group), std::move(paint)});
}

void AssetCatalog::AddSound(std::string name, std::function<std::vector<std::int16_t>()> synthesise) {
    sounds_.push_back({std::move(name), std::move(synthesise)});
}

// Compares names one by one and returns null if none matches. The pointer leads into the vector,
// so a later AddPicture may leave it dangling.
const PictureAsset* AssetCatalog::Find(const std::string& name) const {
    for (const auto& p : pictures_)
        if (p.name == name) return &p;
    return nullptr;
}

AssetCatalog BuildCatalog() {
    AssetCatalog catalog;
    AddPieceAssets(catalog);
    AddCellAssets(catalog);
    AddBackgroundAssets(catalog);
    AddButtonAssets(catalog);
    AddHelpAssets(catalog);
    AddKeyboardHelpAsset(catalog);
    AddSoundAssets(catalog);
    // Two painters claiming one name would silently overwrite each other's file.
    std::unordered_set<std::string> names;
    for (const auto& p : catalog.Pictures())
        if (!names.insert(p.name).second) throw std::logic_error("picture name used twice: " + p.name);
    return catalog;
}

}  // namespace qel::assetgen
