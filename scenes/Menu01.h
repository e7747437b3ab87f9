#pragma once

namespace qel {

// Builds the scene "Menu01" in the current world.
void BuildMenu01();

}  // namespace qel
