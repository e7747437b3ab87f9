#pragma once
// The play screen, scene "Game01".

namespace qel {

// Builds the scene's objects: board, templates, camera, controls and message box.
void BuildGame01();

}  // namespace qel
