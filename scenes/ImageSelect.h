#pragma once

namespace qel {

// Builds the scene "ImageSelect" in the current world.
void BuildImageSelect();

}  // namespace qel
