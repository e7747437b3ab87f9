// The four help pages: full-screen portrait pictures that teach the game with diagrams
// and a handful of English words.
#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/BoardArt.h"
#include "tools/assetgen/DominoLooks.h"
#include "tools/assetgen/Icons.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

namespace qel::assetgen {

namespace {

constexpr int kW = 1080, kH = 1920;

void Words(cairo_t* cr, const std::string& text, double cx, double cy, double px, Rgba color = Hex(0xFFFFFF)) {
    TextStyle st;
    st.pixelSize = px;
    st.color = color;
    st.shadow = Rgba{0, 0, 0.1, 0.6};
    st.shadowOffset = px * 0.05;
    DrawText(cr, text, cx, cy, st);
}

void Page(cairo_t* cr, int number, const std::string& title) {
    PaintMenuBackground(cr, kW, kH);
    // Title band with the page number.
    cairo_new_path(cr);
    RoundedRect(cr, 40, 60, kW - 80, 170, 40);
    SetColor(cr, Rgba{1, 1, 1, 0.1});
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0xE2BC55, 0.8));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 140, 145, 62, 0, 2 * M_PI);
    SetColor(cr, Hex(0xFFD23F));
    cairo_fill(cr);
    Words(cr, fmt::format("{}", number), 140, 145, 72, Hex(0x2D1E00));
    Words(cr, title, kW / 2.0 + 60, 145, 66);
}

void StepBadge(cairo_t* cr, int n, double x, double y) {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, 40, 0, 2 * M_PI);
    SetColor(cr, Hex(0xFFFFFF));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0xFFB300));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    Words(cr, fmt::format("{}", n), x, y, 48, Hex(0x2D2C86));
}

// A pointing hand with its fingertip at (x, y).
void Finger(cairo_t* cr, double x, double y, double size, double angle = -0.35) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, size, size);
    auto shape = [](cairo_t* c) {
        cairo_new_path(c);
        RoundedRect(c, -0.13, 0, 0.26, 0.95, 0.13);
        RoundedRect(c, -0.3, 0.55, 0.75, 0.75, 0.22);
        RoundedRect(c, 0.13, 0.45, 0.22, 0.5, 0.11);
        RoundedRect(c, 0.3, 0.52, 0.2, 0.45, 0.1);
    };
    SoftShadow(cr, [&](cairo_t* c) { shape(c); cairo_fill(c); }, 0.05, 0.08, 6, Rgba{0, 0, 0, 0.45});
    shape(cr);
    SetColor(cr, Hex(0x1C1750));
    cairo_set_line_width(cr, 0.09);
    cairo_stroke(cr);
    shape(cr);
    SetColor(cr, Hex(0xFFE3C8));
    cairo_fill(cr);
    cairo_restore(cr);
}

void Ripple(cairo_t* cr, double x, double y, double r) {
    for (int i = 1; i <= 3; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r * i / 3.0, 0, 2 * M_PI);
        SetColor(cr, Rgba{1, 1, 1, 0.9 - i * 0.25});
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
}

void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgba color) {
    const double a = std::atan2(y1 - y0, x1 - x0), L = width * 2.4;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1 - std::cos(a) * L * 0.8, y1 - std::sin(a) * L * 0.8);
    SetColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 - std::cos(a - 0.45) * L, y1 - std::sin(a - 0.45) * L);
    cairo_line_to(cr, x1 - std::cos(a + 0.45) * L, y1 - std::sin(a + 0.45) * L);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A small board diagram: n × n glass cells over the sky, row 0 at the bottom.
struct Diagram {
    cairo_t* cr;
    double x, y, s;
    int n;

    double Cx(double col) const { return x + (col + 0.5) * s; }
    double Cy(double row) const { return y + (n - 1 - row + 0.5) * s; }

    void Board() const {
        const double w = s * n;
        cairo_save(cr);
        SoftShadow(cr, [&](cairo_t* c) { cairo_new_path(c); RoundedRect(c, x, y, w, w, s * 0.2); cairo_fill(c); }, 0, 10, 12,
                   Rgba{0, 0, 0, 0.5});
        cairo_new_path(cr);
        RoundedRect(cr, x, y, w, w, s * 0.15);
        cairo_clip(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, w / 1080.0, w / 1080.0);
        PaintSky(cr, 1080, 1920);
        cairo_restore(cr);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                cairo_save(cr);
                cairo_translate(cr, x + c * s, y + (n - 1 - r) * s);
                cairo_scale(cr, s / 128.0, s / 128.0);
                PaintCell(cr, CellFamily::Glass, SidesOfSuffix(SuffixOfCell(r, c, n)), 128);
                cairo_restore(cr);
            }
    }
    // A piece anchored at its left or lower cell, as the game lays it.
    void Piece(int row, int col, int k, bool chosen = false, int look = 1) const {
        if (k <= 2) PaintDomino(cr, look, Box{x + col * s, y + (n - 1 - row) * s, 2 * s, s}, k, chosen);
        else PaintDomino(cr, look, Box{x + col * s, y + (n - 2 - row) * s, s, 2 * s}, k, chosen);
    }
    void Line(double r0, double c0, double r1, double c1) const {
        const double x0 = Cx(c0), y0 = Cy(r0), x1 = Cx(c1), y1 = Cy(r1);
        const double len = std::hypot(x1 - x0, y1 - y0), ux = (x1 - x0) / len, uy = (y1 - y0) / len;
        const double e = s * 0.35;
        auto beam = [&](cairo_t* c, double w) {
            cairo_new_path(c);
            cairo_move_to(c, x0 - ux * e, y0 - uy * e);
            cairo_line_to(c, x1 + ux * e, y1 + uy * e);
            cairo_set_line_width(c, w);
            cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(c);
        };
        Glow(cr, [&](cairo_t* c) { beam(c, s * 0.18); }, static_cast<int>(s * 0.1), Hex(0xFF9500, 0.9));
        SetColor(cr, Hex(0xFFD23F));
        beam(cr, s * 0.12);
        SetColor(cr, Hex(0xFFF6C8));
        beam(cr, s * 0.05);
    }
    void Outline(int row, int col, int k) const {
        const bool lying = k <= 2;
        const double bx = x + col * s, by = y + (n - (lying ? 1 : 2) - row) * s;
        cairo_new_path(cr);
        RoundedRect(cr, bx + 4, by + 4, (lying ? 2 : 1) * s - 8, (lying ? 1 : 2) * s - 8, s * 0.2);
        const double dash[] = {s * 0.18, s * 0.12};
        cairo_set_dash(cr, dash, 2, 0);
        SetColor(cr, Hex(0xFFFFFF));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
};

void PageDomino(Canvas& c) {
    cairo_t* cr = c.Cr();
    Page(cr, 1, "The domino");
    PaintDomino(cr, 1, Box{140, 330, 800, 400}, 2, false);
    Arrow(cr, 340, 830, 340, 700, 14, Hex(0xFFD23F));
    Arrow(cr, 740, 830, 740, 700, 14, Hex(0xFFD23F));
    Words(cr, "X half", 340, 880, 56);
    Words(cr, "O half", 740, 880, 56);
    Words(cr, "Every domino: one X, one O", kW / 2.0, 990, 50, Hex(0xFFE08A));
    const Diagram d{cr, 240, 1060, 600.0 / 7, 7};
    d.Board();
    d.Piece(4, 1, 3);
    d.Piece(3, 3, 1);
    d.Piece(5, 3, 2);
    d.Piece(1, 2, 4);
    d.Outline(1, 4, 1);
    Finger(cr, d.Cx(4.5), d.Cy(1), 110);
    Words(cr, "2 free cells", kW / 2.0, 1730, 52);
}

void PageOrientation(Canvas& c) {
    cairo_t* cr = c.Cr();
    Page(cr, 2, "Choose, tap, OK");
    // 1: the four orientation buttons, the second chosen.
    StepBadge(cr, 1, 90, 350);
    for (int k = 1; k <= 4; ++k) {
        const bool lying = k <= 2;
        const double cx = 290 + (k - 1) * 215, cy = 360;
        const double w = lying ? 190 : 95, h = lying ? 95 : 190;
        PaintDomino(cr, 1, Box{cx - w / 2, cy - h / 2, w, h}, k, k == 2);
    }
    Finger(cr, 505, 385, 95);
    // 2: tap a cell; the candidate appears and pulses.
    StepBadge(cr, 2, 90, 640);
    const Diagram d{cr, 190, 600, 620.0 / 6, 6};
    d.Board();
    d.Piece(4, 0, 3);
    d.Piece(1, 3, 1);
    d.Piece(3, 2, 2, true);
    Ripple(cr, d.Cx(2), d.Cy(3), d.s * 0.6);
    Finger(cr, d.Cx(2) - d.s * 0.25, d.Cy(3) + d.s * 0.3, 120);
    // 3: OK lays it, Cancel takes it back; Cancel on the left and OK on the right, as on
    // the play screen.
    StepBadge(cr, 3, 90, 1360);
    cairo_save(cr);
    cairo_translate(cr, 230, 1290);
    PaintTile(cr, 200, TileColour::Red, TileState::Normal, glyph::Cross, 0.5);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 650, 1290);
    PaintTile(cr, 200, TileColour::Green, TileState::Normal, glyph::Check);
    cairo_restore(cr);
    Words(cr, "Cancel", 330, 1540, 56);
    Words(cr, "OK", 750, 1540, 56);
    Words(cr, "OK lays it", kW / 2.0, 1660, 46, Hex(0xFFE08A));
}

void PageFiveInRow(Canvas& c) {
    cairo_t* cr = c.Cr();
    Page(cr, 3, "Five in a row wins");
    const double s = 440.0 / 7;
    // A row of five X: standing pieces with their X halves on one row, the O halves
    // alternating above and below so the O marks never line up.
    const Diagram row{cr, 60, 330, s, 7};
    row.Board();
    for (int i = 0; i < 5; ++i) row.Piece(i % 2 ? 2 : 3, 1 + i, i % 2 ? 4 : 3);
    row.Line(3, 1, 3, 5);
    // A column of five X: lying pieces with their X halves in one column.
    const Diagram col{cr, 580, 330, s, 7};
    col.Board();
    for (int i = 0; i < 5; ++i) col.Piece(1 + i, i % 2 ? 3 : 2, i % 2 ? 2 : 1);
    col.Line(1, 3, 5, 3);
    // A diagonal of five X.
    const Diagram diag{cr, 320, 900, s, 7};
    diag.Board();
    for (int i = 0; i < 5; ++i) diag.Piece(1 + i, i % 2 ? 1 + i : i, i % 2 ? 2 : 1);
    diag.Line(1, 1, 5, 5);
    Words(cr, "Row, column or diagonal", kW / 2.0, 1440, 52, Hex(0xFFE08A));
    Words(cr, "5 or more of your marks", kW / 2.0, 1530, 48);
}

void PageBothSides(Canvas& c) {
    cairo_t* cr = c.Cr();
    Page(cr, 4, "Five for both?");
    const Diagram d{cr, 230, 300, 620.0 / 7, 7};
    d.Board();
    for (int i = 0; i < 4; ++i) d.Piece(2, i + 1, 3);
    d.Piece(2, 5, 3, true);
    d.Line(2, 1, 2, 5);
    d.Line(3, 1, 3, 5);
    Finger(cr, d.Cx(5), d.Cy(2), 110, 0.3);
    // The verdict: X laid the domino, so O wins.
    PaintToken(cr, 1, Box{200, 950, 150, 150}, Half::X, false);
    Words(cr, "lays it", 470, 1025, 60);
    Arrow(cr, 640, 1025, 760, 1025, 14, Hex(0xFFD23F));
    PaintToken(cr, 1, Box{780, 950, 150, 150}, Half::O, true);
    Words(cr, "wins!", 855, 1160, 70, Hex(0xFFD23F));
    Words(cr, "The other side wins", kW / 2.0, 1280, 46, Hex(0xFFE08A));
    // Board gestures: drag to move, pinch to zoom.
    cairo_new_path(cr);
    RoundedRect(cr, 60, 1340, kW - 120, 370, 40);
    SetColor(cr, Rgba{1, 1, 1, 0.1});
    cairo_fill(cr);
    const double dx = 300, dy = 1480;
    for (int k = 0; k < 4; ++k) {
        const double a = k * M_PI / 2;
        Arrow(cr, dx + std::cos(a) * 40, dy + std::sin(a) * 40, dx + std::cos(a) * 120, dy + std::sin(a) * 120, 12,
              Hex(0xFFFFFF));
    }
    Finger(cr, dx, dy, 90, 0);
    Words(cr, "Drag", dx, 1650, 50);
    const double px = 780, py = 1480;
    Arrow(cr, px - 30, py + 30, px - 140, py + 140, 12, Hex(0xFFFFFF));
    Arrow(cr, px + 30, py - 30, px + 140, py - 140, 12, Hex(0xFFFFFF));
    Finger(cr, px - 45, py + 45, 80, 0.6);
    Finger(cr, px + 45, py - 45, 80, -2.5);
    Words(cr, "Pinch: zoom", px, 1650, 50);
}

}  // namespace

void AddHelpAssets(AssetCatalog& catalog) {
    catalog.AddPicture("HelpScr_1", kW, kH, "Help pages", PageDomino);
    catalog.AddPicture("HelpScr_2", kW, kH, "Help pages", PageOrientation);
    catalog.AddPicture("HelpScr_3", kW, kH, "Help pages", PageFiveInRow);
    catalog.AddPicture("HelpScr_4", kW, kH, "Help pages", PageBothSides);
}

}  // namespace qel::assetgen
