#pragma once
// Line-art glyphs of the controls, drawn in the square [-1, 1] × [-1, 1] with the
// context's current source; and the tile every button face shares.
#include "tools/assetgen/Canvas.h"

#include <functional>

namespace qel::assetgen {

using Glyph = std::function<void(cairo_t*)>;

namespace glyph {
void Check(cairo_t* cr);
void Cross(cairo_t* cr);
void Restart(cairo_t* cr);
void Undo(cairo_t* cr);
void ArrowLeft(cairo_t* cr);
void ArrowRight(cairo_t* cr);
void ChevronLeft(cairo_t* cr);
void ChevronRight(cairo_t* cr);
void Bars(cairo_t* cr);
void Gear(cairo_t* cr);
void Home(cairo_t* cr);
void FitView(cairo_t* cr);
void Bag(cairo_t* cr);
void Speaker(cairo_t* cr, bool on);
void Envelope(cairo_t* cr);
void PhoneBubble(cairo_t* cr);
void List(cairo_t* cr);
void Picture(cairo_t* cr);
void Robot(cairo_t* cr);
void TwoPeople(cairo_t* cr);
void Grid(cairo_t* cr, int lines);
void Clock(cairo_t* cr);
void Exit(cairo_t* cr);
void Share(cairo_t* cr);
void Play(cairo_t* cr);
void Bulb(cairo_t* cr);
void Bars3(cairo_t* cr);
// Text as a glyph (letters of the share buttons, numbers), centred, height ~ size.
Glyph Letters(std::string text, double size, double dy = 0);
}  // namespace glyph

enum class TileColour { Blue, Green, Red, Orange, Purple, Teal, Gold, Grey, Navy, Sky, Rose, Slate };
enum class TileState { Normal, Pressed, Disabled, Chosen };

// A rounded-square button face with a white glyph; `inset` leaves room for the glow of
// the chosen state.
void PaintTile(cairo_t* cr, double size, TileColour colour, TileState state, const Glyph& glyph,
               double glyphScale = 0.55);
// The glossy tile body only, in a box.
void PaintTileBody(cairo_t* cr, double x, double y, double w, double h, double radius, TileColour colour,
                   TileState state);
// A white glyph with its soft shadow in the box centred on (cx, cy) with half-side r.
void PaintGlyph(cairo_t* cr, const Glyph& g, double cx, double cy, double r, Rgba color = Rgba{1, 1, 1, 1});

}  // namespace qel::assetgen
