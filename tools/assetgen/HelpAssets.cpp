// The four help pages: full-screen portrait pictures that teach the game with diagrams,
// pieces, arrows and numbers only, the same for every language; the help scene says in
// words, under each picture, what it shows.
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

// The background and the page number in a gold disc at the top.
void Page(cairo_t* cr, int number) {
    PaintMenuBackground(cr, kW, kH);
    cairo_new_path(cr);
    cairo_arc(cr, kW / 2.0, 150, 78, 0, 2 * M_PI);
    SetColor(cr, Hex(0xFFD23F));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0xFFF6C8));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    Words(cr, fmt::format("{}", number), kW / 2.0, 150, 92, Hex(0x2D1E00));
}

// A number in a round white badge: how many (cells, marks) a diagram means.
void CountBadge(cairo_t* cr, const std::string& number, double x, double y, double r) {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    SetColor(cr, Hex(0xFFFFFF));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0xFFB300));
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
    Words(cr, number, x, y, r * 1.1, Hex(0x2D2C86));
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
        PaintGoldBeam(cr, x0 - ux * e, y0 - uy * e, x1 + ux * e, y1 + uy * e,
                      {s * 0.18, static_cast<int>(s * 0.1), 0.9, s * 0.12, s * 0.05});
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
    Page(cr, 1);
    PaintDomino(cr, 1, Box{140, 330, 800, 400}, 2, false);
    Arrow(cr, 340, 830, 340, 700, 14, Hex(0xFFD23F));
    Arrow(cr, 740, 830, 740, 700, 14, Hex(0xFFD23F));
    PaintToken(cr, 1, Box{280, 850, 120, 120}, Half::X, false);
    PaintToken(cr, 1, Box{680, 850, 120, 120}, Half::O, false);
    const Diagram d{cr, 240, 1060, 600.0 / 7, 7};
    d.Board();
    d.Piece(4, 1, 3);
    d.Piece(3, 3, 1);
    d.Piece(5, 3, 2);
    d.Piece(1, 2, 4);
    d.Outline(1, 4, 1);
    Finger(cr, d.Cx(4.5), d.Cy(1), 110);
    CountBadge(cr, "2", kW / 2.0, 1760, 60);
}

void PageOrientation(Canvas& c) {
    cairo_t* cr = c.Cr();
    Page(cr, 2);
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
    // OK lays the piece: an arrow from the green button to a laid piece.
    Arrow(cr, 750, 1530, 750, 1640, 14, Hex(0xFFD23F));
    PaintDomino(cr, 1, Box{655, 1660, 190, 95}, 2, false);
}

void PageFiveInRow(Canvas& c) {
    cairo_t* cr = c.Cr();
    Page(cr, 3);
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
    // Five marks of one side: the count beside the mark.
    CountBadge(cr, "5", kW / 2.0 - 90, 1520, 70);
    PaintToken(cr, 1, Box{kW / 2.0 + 10, 1450, 140, 140}, Half::X, false);
}

void PageBothSides(Canvas& c) {
    cairo_t* cr = c.Cr();
    Page(cr, 4);
    const Diagram d{cr, 230, 300, 620.0 / 7, 7};
    d.Board();
    for (int i = 0; i < 4; ++i) d.Piece(2, i + 1, 3);
    d.Piece(2, 5, 3, true);
    d.Line(2, 1, 2, 5);
    d.Line(3, 1, 3, 5);
    Finger(cr, d.Cx(5), d.Cy(2), 110, 0.3);
    // The verdict: X laid the domino, so O wins.
    PaintToken(cr, 1, Box{200, 950, 150, 150}, Half::X, false);
    // X's hand lays it; the arrow leads to O, crowned with a gold check.
    Finger(cr, 420, 1000, 100, -1.2);
    Arrow(cr, 560, 1025, 760, 1025, 14, Hex(0xFFD23F));
    PaintToken(cr, 1, Box{780, 950, 150, 150}, Half::O, true);
    cairo_new_path(cr);
    cairo_arc(cr, 920, 950, 46, 0, 2 * M_PI);
    SetColor(cr, Hex(0x2FB65A));
    cairo_fill(cr);
    PaintGlyph(cr, glyph::Check, 920, 950, 30);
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
    const double px = 780, py = 1480;
    Arrow(cr, px - 30, py + 30, px - 140, py + 140, 12, Hex(0xFFFFFF));
    Arrow(cr, px + 30, py - 30, px + 140, py - 140, 12, Hex(0xFFFFFF));
    Finger(cr, px - 45, py + 45, 80, 0.6);
    Finger(cr, px + 45, py - 45, 80, -2.5);
}

}  // namespace

void AddHelpAssets(AssetCatalog& catalog) {
    catalog.AddPicture("HelpScr_1", kW, kH, "Help pages", PageDomino);
    catalog.AddPicture("HelpScr_2", kW, kH, "Help pages", PageOrientation);
    catalog.AddPicture("HelpScr_3", kW, kH, "Help pages", PageFiveInRow);
    catalog.AddPicture("HelpScr_4", kW, kH, "Help pages", PageBothSides);
}

}  // namespace qel::assetgen
