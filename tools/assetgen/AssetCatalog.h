#pragma once
// The list of everything the generator makes: each picture with its size, its purpose
// and the painter that draws it; each sound with its synthesiser.
#include "tools/assetgen/Canvas.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qel::assetgen {

struct PictureAsset {
    std::string name;      // file name without ".png", the name the game loads
    int width, height;
    std::string group;     // heading in the contact sheet and the asset list
    std::function<void(Canvas&)> paint;
};

struct SoundAsset {
    std::string name;      // file name without ".wav"
    std::function<std::vector<std::int16_t>()> synthesise;  // 44.1 kHz mono samples
};

class AssetCatalog {
public:
    void AddPicture(std::string name, int width, int height, std::string group, std::function<void(Canvas&)> paint);
    void AddSound(std::string name, std::function<std::vector<std::int16_t>()> synthesise);
    const std::vector<PictureAsset>& Pictures() const { return pictures_; }
    const std::vector<SoundAsset>& Sounds() const { return sounds_; }
    const PictureAsset* Find(const std::string& name) const;

private:
    std::vector<PictureAsset> pictures_;
    std::vector<SoundAsset> sounds_;
};

// Every family registers itself here; the catalogue is built in this order.
void AddPieceAssets(AssetCatalog& catalog);
void AddCellAssets(AssetCatalog& catalog);
void AddBackgroundAssets(AssetCatalog& catalog);
void AddButtonAssets(AssetCatalog& catalog);
void AddHelpAssets(AssetCatalog& catalog);
void AddKeyboardHelpAsset(AssetCatalog& catalog);
void AddSoundAssets(AssetCatalog& catalog);

AssetCatalog BuildCatalog();

}  // namespace qel::assetgen
