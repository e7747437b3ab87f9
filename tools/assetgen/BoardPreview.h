#pragma once
// Phone-sized pictures of whole boards (15×15 and 25×25, each theme) composed from the
// written cell, piece and marker files exactly as the game tiles them, for judging the
// art as a player sees it.
#include <filesystem>

namespace qel::assetgen {

void WriteBoardPreviews(const std::filesystem::path& assetDir, const std::filesystem::path& outDir);

}  // namespace qel::assetgen
