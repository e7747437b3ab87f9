#pragma once

namespace qel {

// Builds the scene "StartMenu" in the current world.
void BuildStartMenu();

}  // namespace qel
