// Piece textures, turn indicators, the board markers and the winning line.
#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/DominoLooks.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qel::assetgen {

namespace {

constexpr int kPieceLong = 256, kPieceShort = 128;

// The last-move marker: gold corner brackets and a fine glowing outline around the
// piece, open in the middle so the piece stays readable.
void PaintLastMoveMarker(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double s = kPieceShort;
    const double m = s * kPieceMargin * 0.35;
    const Box body{m, m, c.Width() - 2 * m, c.Height() - 2 * m};
    auto outline = [&](cairo_t* k) {
        cairo_new_path(k);
        TraceBodyOutline(k, body);
        cairo_set_line_width(k, s * 0.05);
        cairo_stroke(k);
    };
    Glow(cr, outline, 6, Hex(0x00E5FF, 0.9));
    cairo_new_path(cr);
    TraceBodyOutline(cr, body);
    SetColor(cr, Rgba{1, 1, 1, 0.95});
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
    // Corner brackets.
    const double L = s * 0.28, w = s * 0.075, in = m + w / 2;
    const double x0 = in, y0 = in, x1 = c.Width() - in, y1 = c.Height() - in;
    auto bracket = [&](double x, double y, double dx, double dy) {
        cairo_move_to(cr, x + dx * L, y);
        cairo_line_to(cr, x, y);
        cairo_line_to(cr, x, y + dy * L);
    };
    cairo_new_path(cr);
    bracket(x0, y0, 1, 1);
    bracket(x1, y0, -1, 1);
    bracket(x0, y1, 1, -1);
    bracket(x1, y1, -1, -1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, w + 4);
    SetColor(cr, Hex(0x5A3B00, 0.6));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, w);
    SetColor(cr, Hex(0xFFD23F));
    cairo_stroke(cr);
}

// The cannot-place marker: a red, half-transparent domino with a prohibition sign; its
// X end (a small cross) lies toward +x like a piece of orientation 1.
void PaintNoPlaceMarker(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double s = kPieceShort, m = s * kPieceMargin;
    const Box body{m, m, c.Width() - 2 * m, c.Height() - 2 * m};
    cairo_new_path(cr);
    TraceBodyOutline(cr, body);
    SetColor(cr, Hex(0xE0182D, 0.5));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0xFF3347));
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
    // Hatching, so the marker reads as "blocked" even without colour.
    cairo_save(cr);
    cairo_new_path(cr);
    TraceBodyOutline(cr, body);
    cairo_clip(cr);
    cairo_new_path(cr);
    for (double x = -c.Height(); x < c.Width(); x += s * 0.2) {
        cairo_move_to(cr, x, c.Height());
        cairo_line_to(cr, x + c.Height(), 0);
    }
    SetColor(cr, Rgba{1, 1, 1, 0.18});
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
    cairo_restore(cr);
    auto mark = [&](Half h, double cx) {
        cairo_new_path(cr);
        if (h == Half::X) TraceX(cr, cx, body.Cy(), s * 0.8);
        else TraceO(cr, cx, body.Cy(), s * 0.8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, s * 0.09);
        SetColor(cr, Rgba{1, 1, 1, 0.85});
        cairo_stroke(cr);
    };
    mark(Half::O, body.x + body.w * 0.25);
    mark(Half::X, body.x + body.w * 0.75);
    // The prohibition sign over the joint.
    const double r = s * 0.3, cx = c.Width() / 2.0, cy = c.Height() / 2.0;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColor(cr, Rgba{1, 1, 1, 1});
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * M_PI);
    cairo_move_to(cr, cx - r * 0.55, cy - r * 0.55);
    cairo_line_to(cr, cx + r * 0.55, cy + r * 0.55);
    SetColor(cr, Hex(0xD0102A));
    cairo_set_line_width(cr, r * 0.24);
    cairo_stroke(cr);
}

// The pending marker, over a piece whose move is on its way and not yet taken: a dashed
// outline (white on a dark band, so it shows on light and dark cells alike) and a clock
// badge over the joint. Laid out like orientation 1; the piece under it is drawn faint.
void PaintPendingMarker(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double s = kPieceShort;
    const double m = s * kPieceMargin * 0.6;
    const Box body{m, m, c.Width() - 2 * m, c.Height() - 2 * m};
    const double dash[] = {s * 0.16, s * 0.1};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    TraceBodyOutline(cr, body);
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, s * 0.1);
    SetColor(cr, Hex(0x140F30, 0.85));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.05);
    SetColor(cr, Hex(0xFFFFFF));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // The clock: a dark disc, a white rim, two hands.
    const double r = s * 0.3, cx = c.Width() / 2.0, cy = c.Height() / 2.0;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColor(cr, Hex(0x140F30, 0.9));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s * 0.05);
    SetColor(cr, Hex(0xFFFFFF));
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - r * 0.62);
    cairo_line_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.45, cy);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.055);
    cairo_stroke(cr);
}

// The winning line: a gold beam with a white core, meant to be stretched along the line.
void PaintWinLine(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double h = c.Height(), w = c.Width(), cy = h / 2;
    PaintGoldBeam(cr, h * 0.5, cy, w - h * 0.5, cy, {h * 0.45, static_cast<int>(h * 0.18), 0.95, h * 0.36, h * 0.16});
}

// The keyboard's cell cursor: a thick square ring, a dark band outside a white one (as the
// focus ring of the buttons; gold means "chosen" or "last move"), so it shows on glass,
// black and white cells and on pictures alike.
void PaintKeyCursor(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double s = c.Width();
    auto ring = [&](double inset, double width, Rgba colour) {
        cairo_new_path(cr);
        RoundedRect(cr, inset + width / 2, inset + width / 2, s - 2 * inset - width, s - 2 * inset - width, s * 0.12);
        cairo_set_line_width(cr, width);
        SetColor(cr, colour);
        cairo_stroke(cr);
    };
    ring(0, s * 0.17, Hex(0x140F30, 0.95));
    ring(s * 0.04, s * 0.09, Hex(0xFFFFFF));
}

// A soft gold halo with a bright ring, laid under each stone of a winning five.
void PaintWinGlow(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double r = c.Width() / 2.0;
    cairo_pattern_t* halo = cairo_pattern_create_radial(r, r, 0, r, r, r);
    cairo_pattern_add_color_stop_rgba(halo, 0.0, 1.0, 0.96, 0.78, 0.0);
    cairo_pattern_add_color_stop_rgba(halo, 0.45, 1.0, 0.86, 0.3, 0.35);
    cairo_pattern_add_color_stop_rgba(halo, 0.72, 1.0, 0.72, 0.1, 0.9);
    cairo_pattern_add_color_stop_rgba(halo, 1.0, 1.0, 0.58, 0.0, 0.0);
    cairo_set_source(cr, halo);
    cairo_paint(cr);
    cairo_pattern_destroy(halo);
    cairo_new_path(cr);
    cairo_arc(cr, r, r, r * 0.66, 0, 2 * M_PI);
    SetColor(cr, Hex(0xFFF6C8, 0.95));
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
}

}  // namespace

void AddPieceAssets(AssetCatalog& catalog) {
    for (int look = 1; look <= kLookCount; ++look) {
        for (int k = 1; k <= 4; ++k) {
            const bool lying = k <= 2;
            const int w = lying ? kPieceLong : kPieceShort, h = lying ? kPieceShort : kPieceLong;
            for (bool chosen : {false, true}) {
                catalog.AddPicture(fmt::format("Domino_T{}_O{}{}", look, k, chosen ? "_Sel" : ""), w, h, "Pieces",
                                   [=](Canvas& c) { PaintDomino(c.Cr(), look, Box{0, 0, double(w), double(h)}, k, chosen); });
            }
        }
    }
    for (int look = 1; look <= kLookCount; ++look) {
        for (bool chosen : {false, true}) {
            const char* sel = chosen ? "_Sel" : "";
            catalog.AddPicture(fmt::format("Domino2X_0{}{}", look, sel), 192, 192, "Turn indicators",
                               [=](Canvas& c) { PaintToken(c.Cr(), look, Box{0, 0, 192, 192}, Half::X, chosen); });
            catalog.AddPicture(fmt::format("Domino2O_0{}{}", look, sel), 192, 192, "Turn indicators",
                               [=](Canvas& c) { PaintToken(c.Cr(), look, Box{0, 0, 192, 192}, Half::O, chosen); });
            catalog.AddPicture(fmt::format("Zunder_Auto_0{}{}", look, sel), 192, 192, "Turn indicators",
                               [=](Canvas& c) { PaintAlternateToken(c.Cr(), look, Box{0, 0, 192, 192}, chosen); });
        }
    }
    catalog.AddPicture("Marker_LastMove", kPieceLong, kPieceShort, "Markers", PaintLastMoveMarker);
    catalog.AddPicture("Marker_NoPlace", kPieceLong, kPieceShort, "Markers", PaintNoPlaceMarker);
    catalog.AddPicture("Marker_Pending", kPieceLong, kPieceShort, "Markers", PaintPendingMarker);
    catalog.AddPicture("Line_Win", 512, 64, "Markers", PaintWinLine);
    catalog.AddPicture("Marker_KeyCursor", 128, 128, "Markers", PaintKeyCursor);
    catalog.AddPicture("Marker_WinGlow", 128, 128, "Markers", PaintWinGlow);
}

}  // namespace qel::assetgen
