#pragma once
// The five domino looks: the body material, the X and O marks and the chosen-state ring.
// Painters draw into any rectangle, so the same code makes the piece textures, the turn
// indicators, the button faces, the previews and the help diagrams.
#include <cairo.h>

namespace qel::assetgen {

constexpr int kLookCount = 5;

enum class Half { X, O };

struct Box {
    double x, y, w, h;
    double Cx() const { return x + w / 2; }
    double Cy() const { return y + h / 2; }
    double Short() const { return w < h ? w : h; }
};

// Empty space kept around a piece inside its picture, as a share of its short side: it
// separates neighbouring pieces on the board and leaves room for the shadow and the ring.
constexpr double kPieceMargin = 0.075;

// The body (material, edge, divider between the halves when the box is not square).
void PaintBody(cairo_t* cr, int look, Box body);
// An X or an O mark of a look centred on (cx, cy); size is the side of the half.
void PaintMark(cairo_t* cr, int look, Half half, double cx, double cy, double size);
// The rounded outline every painter uses for a body.
void TraceBodyOutline(cairo_t* cr, Box body);
// The bright glowing outline of the chosen state.
void PaintChosenRing(cairo_t* cr, Box body, double strength = 1.0);

// A whole piece in the picture area `area`, orientation code 1 … 4: 1 X right, 2 X left
// (lying); 3 X lower, 4 X upper (standing). Shadow included.
void PaintDomino(cairo_t* cr, int look, Box area, int orientation, bool chosen);
// A square token of a look with one mark (turn indicator), or with both marks and a
// turning arrow (sides alternate).
void PaintToken(cairo_t* cr, int look, Box area, Half half, bool chosen);
void PaintAlternateToken(cairo_t* cr, int look, Box area, bool chosen);

// Shape of the marks, shared with icons and help pages.
void TraceX(cairo_t* cr, double cx, double cy, double size);
void TraceO(cairo_t* cr, double cx, double cy, double size);
double MarkStroke(Half half, double size);

}  // namespace qel::assetgen
