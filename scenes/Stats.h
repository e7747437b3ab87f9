#pragma once

namespace qel {

// Builds the scene "Stats" (the statistics page) in the current world.
void BuildStats();

}  // namespace qel
