#pragma once
// Button faces drawn in code at the size they are shown, so rounded corners stay crisp
// at any size (long list rows, tiles with a caption): a normal, a pressed and a
// disabled picture. For a choice tile the disabled face is the glowing "chosen" one.
#include "engine/Texture.h"

#include <memory>

namespace qel::menu {

enum class DrawnFace { Panel, Choice, Round };
enum class FaceState { Normal, Pressed, Disabled };

// A fresh picture of width x height pixels.
std::shared_ptr<engine::Sprite> DrawnFaceSprite(DrawnFace kind, FaceState state, int width, int height);

}  // namespace qel::menu
