#pragma once
// One picture that shows every generated picture with its name under it, read back from
// the written files so it shows exactly what the game loads.
#include "tools/assetgen/AssetCatalog.h"

#include <filesystem>
#include <functional>
#include <string>

namespace qel::assetgen {

void WriteContactSheet(const AssetCatalog& catalog, const std::filesystem::path& assetDir,
                       const std::filesystem::path& sheetFile,
                       const std::function<bool(const std::string&)>& include = nullptr);

// Loads a written PNG; throws std::runtime_error naming the file when it cannot be read.
cairo_surface_t* LoadPng(const std::filesystem::path& file);

}  // namespace qel::assetgen
