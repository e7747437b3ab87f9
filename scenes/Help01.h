#pragma once

namespace qel {

// Builds the scene "Help01" in the current world.
void BuildHelp01();

}  // namespace qel
