#pragma once

namespace qel {

// Builds the scene "OnePlayer" in the current world.
void BuildOnePlayer();

}  // namespace qel
