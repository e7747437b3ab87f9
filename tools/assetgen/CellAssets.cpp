// The 27 cell textures: three families (glass, black, white), each plain and with the
// eight edge forms that together draw the frame around the board.
#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/BoardArt.h"

#include <array>
#include <cmath>

namespace qel::assetgen {

namespace {

constexpr int kCellSize = 128;
constexpr std::array<const char*, 9> kSuffixes = {"", "_B_R", "_B_X", "_B_L", "_X_R", "_X_L", "_T_R", "_T_X", "_T_L"};

struct FrameColours {
    Rgba outer, middle, inner, lip;
};

FrameColours FrameOf(CellFamily family) {
    if (family == CellFamily::Glass)
        return {Hex(0x0B2350, 0.96), Hex(0x6FA8E8, 0.96), Hex(0x1D4C96, 0.96), Hex(0xFFFFFF, 0.95)};
    return {Hex(0x070B1C), Hex(0x36518F), Hex(0x17244A), Hex(0xE2BC55)};
}

// One side of the frame band. Where the neighbouring side is also framed the ends are
// mitred, so corner cells join the two bands like a picture frame; elsewhere the band
// runs straight to the cell edge and continues in the next cell.
void FrameBand(cairo_t* cr, FrameColours fc, double S, double F, int side, bool miterStart, bool miterEnd) {
    // Draw the band as if it were the left side, rotated into place.
    cairo_save(cr);
    cairo_translate(cr, S / 2, S / 2);
    cairo_rotate(cr, side * M_PI / 2);
    cairo_translate(cr, -S / 2, -S / 2);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, F, miterStart ? F : 0);
    cairo_line_to(cr, F, miterEnd ? S - F : S);
    cairo_line_to(cr, 0, S);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, F, 0);
    AddStop(g, 0, fc.outer);
    AddStop(g, 0.18, Mix(fc.outer, fc.middle, 0.5));
    AddStop(g, 0.45, fc.middle);
    AddStop(g, 0.8, fc.inner);
    AddStop(g, 0.8, fc.lip);
    AddStop(g, 1, fc.lip);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void PaintTile(cairo_t* cr, CellFamily family, double S) {
    if (family == CellFamily::Glass) {
        const double g = S * 0.035;
        RoundedRect(cr, g, g, S - 2 * g, S - 2 * g, S * 0.12);
        cairo_pattern_t* fill = VerticalGradient(g, S - g, Rgba{1, 1, 1, 0.34}, Rgba{0.85, 0.93, 1, 0.16});
        cairo_set_source(cr, fill);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(fill);
        SetColor(cr, Rgba{1, 1, 1, 0.6});
        cairo_set_line_width(cr, S * 0.025);
        cairo_stroke(cr);
        // A small glint in the upper-left corner.
        cairo_new_path(cr);
        cairo_arc(cr, S * 0.5, S * 0.5, S * 0.34, M_PI * 1.08, M_PI * 1.42);
        SetColor(cr, Rgba{1, 1, 1, 0.45});
        cairo_set_line_width(cr, S * 0.035);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        return;
    }
    // Opaque tiles: a dark seam around a gently domed square.
    const bool black = family == CellFamily::Black;
    SetColor(cr, Hex(0x0C1120));
    cairo_paint(cr);
    const double g = S * 0.025;
    RoundedRect(cr, g, g, S - 2 * g, S - 2 * g, S * 0.06);
    cairo_pattern_t* fill = cairo_pattern_create_radial(S * 0.35, S * 0.3, S * 0.05, S * 0.5, S * 0.5, S * 0.75);
    AddStop(fill, 0, black ? Hex(0x3A404B) : Hex(0xFFFEFA));
    AddStop(fill, 1, black ? Hex(0x171A20) : Hex(0xD9D4C7));
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, S, S);
    AddStop(rim, 0, black ? Rgba{1, 1, 1, 0.22} : Rgba{1, 1, 1, 0.9});
    AddStop(rim, 1, black ? Rgba{0, 0, 0, 0.5} : Rgba{0.45, 0.4, 0.3, 0.45});
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, S * 0.025);
    cairo_stroke(cr);
}

}  // namespace

FrameSides SidesOfSuffix(const std::string& suffix) {
    FrameSides s;
    if (suffix.size() != 4) return s;
    s.bottom = suffix[1] == 'B';
    s.top = suffix[1] == 'T';
    s.left = suffix[3] == 'R';
    s.right = suffix[3] == 'L';
    return s;
}

std::string SuffixOfCell(int row, int col, int n) {
    const bool edge = row == 0 || row == n - 1 || col == 0 || col == n - 1;
    if (!edge) return "";
    const char r = row == 0 ? 'B' : row == n - 1 ? 'T' : 'X';
    const char c = col == 0 ? 'R' : col == n - 1 ? 'L' : 'X';
    return std::string("_") + r + "_" + c;
}

std::string CellFamilyName(CellFamily family) {
    switch (family) {
    case CellFamily::Black: return "cell_Black";
    case CellFamily::White: return "cell_White";
    default: return "cell_Glass";
    }
}

void PaintCell(cairo_t* cr, CellFamily family, FrameSides sides, double S) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, S, S);
    cairo_clip(cr);
    cairo_new_path(cr);
    PaintTile(cr, family, S);
    const FrameColours fc = FrameOf(family);
    const double F = S * 0.16;
    // Sides in rotation order: left (0), top (1), right (2), bottom (3); each band's start
    // end meets the previous side and its far end the next one.
    const bool on[4] = {sides.left, sides.top, sides.right, sides.bottom};
    for (int k = 0; k < 4; ++k) {
        if (!on[k]) continue;
        // In the rotated frame of side k the band runs from y = 0 (toward side k + 1)
        // to y = S (toward side k − 1).
        FrameBand(cr, fc, S, F, k, on[(k + 1) % 4], on[(k + 3) % 4]);
    }
    cairo_restore(cr);
}

void AddCellAssets(AssetCatalog& catalog) {
    for (CellFamily family : {CellFamily::Glass, CellFamily::Black, CellFamily::White}) {
        for (const char* suffix : kSuffixes) {
            const FrameSides sides = SidesOfSuffix(suffix);
            catalog.AddPicture(CellFamilyName(family) + suffix, kCellSize, kCellSize, "Cells",
                               [=](Canvas& c) { PaintCell(c.Cr(), family, sides, kCellSize); });
        }
    }
}

}  // namespace qel::assetgen
