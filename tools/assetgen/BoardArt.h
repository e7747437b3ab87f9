#pragma once
// Painters of the board's surroundings: cell tiles with their frame edges and the theme
// backgrounds. Shared by the textures, the theme buttons, the previews and the help pages.
#include <cairo.h>

#include <string>

namespace qel::assetgen {

enum class CellFamily { Glass, Black, White };

// Which sides of the board frame a cell carries.
struct FrameSides {
    bool left = false, right = false, top = false, bottom = false;
};

// The edge part of a cell's texture name ("_B_R", …, "" for inner cells) → its sides.
// "_R" names lie on the leftmost column and "_L" names on the rightmost one.
FrameSides SidesOfSuffix(const std::string& suffix);
// The suffix the game uses for cell (row, col) of an n × n board (row 0 at the bottom).
std::string SuffixOfCell(int row, int col, int n);
std::string CellFamilyName(CellFamily family);

// One cell in the square (0, 0, size, size).
void PaintCell(cairo_t* cr, CellFamily family, FrameSides sides, double size);

void PaintSky(cairo_t* cr, double w, double h);
void PaintBlueBackground(cairo_t* cr, double w, double h);
void PaintMenuBackground(cairo_t* cr, double w, double h);
// A stand-in for the player's own photo (theme 2) in previews: a sunset landscape.
void PaintSamplePhoto(cairo_t* cr, double w, double h);

}  // namespace qel::assetgen
