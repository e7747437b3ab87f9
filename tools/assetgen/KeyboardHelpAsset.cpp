// The keyboard help page: the keys drawn as key caps, each beside the picture of what it
// does (the glyphs of the game's own buttons, a board with its cursor, the four dominoes).
// No words: the scene writes the page's sentences below it, in the player's language, so
// the lower part of the picture is a plain panel.
#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/BoardArt.h"
#include "tools/assetgen/DominoLooks.h"
#include "tools/assetgen/Icons.h"

#include <cmath>
#include <string>
#include <vector>

namespace qel::assetgen {

namespace {

constexpr int kW = 1080, kH = 1920;
constexpr double kCapH = 84;
// The page's sentences are written by the scene into this band at the bottom.
constexpr double kTextTop = 930;

std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return n;
}

// A key cap with its label; returns its width.
double KeyCap(cairo_t* cr, const std::string& label, double x, double cy) {
    const double w = std::max(kCapH, 36.0 + 28.0 * static_cast<double>(CodePoints(label)));
    SoftShadow(cr, [&](cairo_t* c) { RoundedRect(c, x, cy - kCapH / 2, w, kCapH, 18); cairo_fill(c); }, 0, 6, 6,
               Rgba{0, 0, 0.1, 0.5});
    cairo_new_path(cr);
    RoundedRect(cr, x, cy - kCapH / 2, w, kCapH, 18);
    cairo_pattern_t* g = VerticalGradient(cy - kCapH / 2, cy + kCapH / 2, Hex(0xF4F6FB), Hex(0xC9D1E3));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColor(cr, Hex(0x3B4566));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    TextStyle st;
    st.pixelSize = 38;
    st.color = Hex(0x1E2540);
    DrawText(cr, label, x + w / 2, cy, st);
    return w;
}

// Key caps joined by "+", from x; returns where they end.
double Chord(cairo_t* cr, const std::vector<std::string>& keys, double x, double cy) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) {
            TextStyle st;
            st.pixelSize = 40;
            DrawText(cr, "+", x + 19, cy, st);
            x += 38;
        }
        x += KeyCap(cr, keys[i], x, cy);
    }
    return x;
}

// What a key does: the glyph of the button it presses, on a round tile.
void Meaning(cairo_t* cr, const Glyph& glyph, double cx, double cy, TileColour colour) {
    cairo_save(cr);
    cairo_translate(cr, cx - 48, cy - 48);
    PaintTile(cr, 96, colour, TileState::Normal, glyph);
    cairo_restore(cr);
}

void Row(cairo_t* cr, const std::vector<std::string>& keys, double y, const Glyph& glyph, TileColour colour, double left,
         double meaningX) {
    Chord(cr, keys, left, y);
    Meaning(cr, glyph, meaningX, y, colour);
}

// A corner of a board with the cursor on one cell.
void BoardWithCursor(cairo_t* cr, double x, double y, double cell) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            cairo_new_path(cr);
            RoundedRect(cr, x + c * cell + 3, y + r * cell + 3, cell - 6, cell - 6, 8);
            SetColor(cr, Hex(0x8FC3F5, 0.85));
            cairo_fill(cr);
        }
    auto ring = [&](double inset, double width, Rgba colour) {
        cairo_new_path(cr);
        RoundedRect(cr, x + cell + inset, y + cell + inset, cell - 2 * inset, cell - 2 * inset, 10);
        cairo_set_line_width(cr, width);
        SetColor(cr, colour);
        cairo_stroke(cr);
    };
    ring(4, 12, Hex(0x140F30));
    ring(8, 6, Hex(0xFFFFFF));
}

void PageKeys(Canvas& c) {
    cairo_t* cr = c.Cr();
    PaintMenuBackground(cr, kW, kH);
    // Left: the keys of every screen (back, quit, full screen, new game, undo).
    const double left = 60, leftMeaning = 440;
    Row(cr, {"Esc"}, 110, glyph::ArrowLeft, TileColour::Blue, left, leftMeaning);
    Row(cr, {"Ctrl", "Q"}, 220, glyph::Exit, TileColour::Red, left, leftMeaning);
    Row(cr, {"F11"}, 330, glyph::FitView, TileColour::Teal, left, leftMeaning);
    Row(cr, {"Ctrl", "N"}, 440, glyph::Play, TileColour::Green, left, leftMeaning);
    Row(cr, {"Ctrl", "Z"}, 550, glyph::Undo, TileColour::Orange, left, leftMeaning);
    // Right: the board. The arrows move the cursor; R turns, Enter lays, Backspace takes back.
    const double right = 580, rightMeaning = 980;
    KeyCap(cr, "\u2191", right + 92, 110 - 46);
    KeyCap(cr, "\u2190", right, 110 + 46);
    KeyCap(cr, "\u2193", right + 92, 110 + 46);
    KeyCap(cr, "\u2192", right + 184, 110 + 46);
    BoardWithCursor(cr, 880, 20, 62);
    Row(cr, {"R"}, 330, glyph::Restart, TileColour::Purple, right, rightMeaning);
    Row(cr, {"Enter"}, 440, glyph::Check, TileColour::Green, right, rightMeaning);
    Row(cr, {"\u232B"}, 550, glyph::Cross, TileColour::Red, right, rightMeaning);
    // 1 to 4 choose the domino.
    const double dy = 680;
    for (int k = 1; k <= 4; ++k) {
        const double x = 60 + (k - 1) * 255;
        KeyCap(cr, std::to_string(k), x, dy);
        const bool lying = k <= 2;
        const double w = lying ? 110 : 55, h = lying ? 55 : 110;
        PaintDomino(cr, 1, Box{x + 100, dy - h / 2, w, h}, k, false);
    }
    // + and - zoom, 0 the normal view; Tab and the arrows reach the buttons of a menu.
    double x = Chord(cr, {"+"}, left, 810);
    x = Chord(cr, {"\u2212"}, x + 24, 810);
    Chord(cr, {"0"}, x + 24, 810);
    Meaning(cr, glyph::FitView, leftMeaning, 810, TileColour::Teal);
    Chord(cr, {"Tab"}, right, 810);
    cairo_new_path(cr);
    RoundedRect(cr, 800, 810 - 42, 220, 84, 26);
    SetColor(cr, Hex(0x2F6FE0));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x140F30));
    cairo_set_line_width(cr, 16);
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex(0xFFFFFF));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // The band of the page's text.
    cairo_new_path(cr);
    RoundedRect(cr, 40, kTextTop, kW - 80, kH - kTextTop - 40, 40);
    SetColor(cr, Rgba{1, 1, 1, 0.1});
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0xE2BC55, 0.8));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

}  // namespace

void AddKeyboardHelpAsset(AssetCatalog& catalog) { catalog.AddPicture("HelpScr_Keys", kW, kH, "Help pages", PageKeys); }

}  // namespace qel::assetgen
