#pragma once
// Small icons of the picture picker, drawn in code: folders and pictures that cannot be
// read or are still loading.
#include "engine/Texture.h"

#include <memory>

namespace qel::menu {

std::shared_ptr<engine::Texture> MakeFolderIcon();
std::shared_ptr<engine::Texture> MakeBrokenPictureIcon();
std::shared_ptr<engine::Texture> MakePendingPictureIcon();

}  // namespace qel::menu
