#pragma once
// The application icon: the picture the window and the desktop show, in every size a
// desktop theme asks for, as a scalable drawing and as a one-colour symbolic outline.
#include <cairo.h>

#include <filesystem>
#include <string>

namespace qel::assetgen {

// The full-colour icon in the square [0, size]². Below 48 pixels the name is left out
// and the domino fills the tile, so the small sizes stay legible.
void PaintAppIcon(cairo_t* cr, double size);

// Writes THEME/hicolor/NxN/apps/NAME.png for N = 16 ... 512, the scalable NAME.svg and
// the symbolic NAME-symbolic.svg under `root`. Throws std::runtime_error on failure.
void WriteAppIcons(const std::filesystem::path& root, const std::string& name);

}  // namespace qel::assetgen
