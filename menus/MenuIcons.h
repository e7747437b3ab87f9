#pragma once
// Small icons of the menus and the picture picker, drawn in code: folders, pictures that
// cannot be read or are still loading, the computer and two people of the opponent
// choice, and the share, shop and picture buttons of the settings menu.
#include "engine/Texture.h"

#include <memory>

namespace qel::menu {

std::shared_ptr<engine::Texture> MakeFolderIcon();
std::shared_ptr<engine::Texture> MakeBrokenPictureIcon();
std::shared_ptr<engine::Texture> MakePendingPictureIcon();
std::shared_ptr<engine::Texture> MakeComputerIcon();
std::shared_ptr<engine::Texture> MakePeopleIcon();
std::shared_ptr<engine::Texture> MakeShareIcon();
std::shared_ptr<engine::Texture> MakeShopIcon();
std::shared_ptr<engine::Texture> MakePictureIcon();

}  // namespace qel::menu
