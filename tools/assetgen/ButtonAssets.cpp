// Button faces, icons and the GUI skin pieces of every scene, in one glossy style.
#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/BoardArt.h"
#include "tools/assetgen/DominoLooks.h"
#include "tools/assetgen/Icons.h"

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace qel::assetgen {

namespace {

constexpr int kIcon = 192;   // icon buttons
constexpr int kOption = 240; // option buttons with a picture and a caption

// An icon button in its three states: "<name>", "<name>_Pressed", "<name>_Disabled".
void AddIconButton(AssetCatalog& catalog, const std::string& name, TileColour colour, Glyph glyph,
                   double scale = 0.55) {
    const std::pair<const char*, TileState> states[] = {
        {"", TileState::Normal}, {"_Pressed", TileState::Pressed}, {"_Disabled", TileState::Disabled}};
    // The painter is stored and runs later, after this loop is over, so it has to hold copies. The
    // state is copied through a named capture because C++17 lambdas cannot capture a structured
    // binding directly.
    for (const auto& [suffix, tileState] : states)
        catalog.AddPicture(name + suffix, kIcon, kIcon, "Icon buttons",
                           [=, state = tileState](Canvas& c) { PaintTile(c.Cr(), kIcon, colour, state, glyph, scale); });
}

// An option button, plain and chosen ("_Sel": gold with a glowing ring).
void AddOptionButton(AssetCatalog& catalog, const std::string& name, const std::string& group, TileColour colour,
                     const std::function<void(cairo_t*, double size, bool chosen)>& face) {
    // Capturing by value copies the function behind the reference `face`, not the reference, so
    // the stored painter stays valid once the caller's lambda is gone.
    for (bool chosen : {false, true})
        catalog.AddPicture(name + (chosen ? "_Sel" : ""), kOption, kOption, group, [=](Canvas& c) {
            // The margin is 240 × 0.09 = 21.6 pixels on each side, which leaves a tile of 196.8
            // and room around it for the ring of the chosen state.
            const double m = kOption * 0.09;
            PaintTileBody(c.Cr(), m, m, kOption - 2 * m, kOption - 2 * m, kOption * 0.22, colour,
                          chosen ? TileState::Chosen : TileState::Normal);
            // The face gets the full button size and not the tile's, so its fractions count from
            // the edge of the picture.
            face(c.Cr(), kOption, chosen);
        });
}

// The chosen tile is gold, so its text turns dark with a light shadow; on the other tiles it is
// white with a dark one.
void Caption(cairo_t* cr, const std::string& text, double cx, double cy, double px, bool chosen) {
    TextStyle st;
    st.pixelSize = px;
    st.color = chosen ? Hex(0x4A2A00) : Hex(0xFFFFFF);
    st.shadow = chosen ? Rgba{1, 1, 1, 0.6} : Rgba{0, 0, 0.2, 0.6};
    st.shadowOffset = px * 0.06;
    DrawText(cr, text, cx, cy, st);
}

// Must use the same two colours as Caption, so that a glyph and the text below it look like one
// piece.
Rgba GlyphColour(bool chosen) { return chosen ? Hex(0x4A2A00) : Hex(0xFFFFFF); }

// A caption button background (a pill), nine-slice friendly: 64 px corners.
void AddCaptionBackgrounds(AssetCatalog& catalog) {
    // Normal and Highlighted share one tile state and differ just in the colour picked below.
    const std::pair<const char*, TileState> states[] = {{"Normal", TileState::Normal},
                                                        {"Highlighted", TileState::Normal},
                                                        {"Pressed", TileState::Pressed},
                                                        {"Selected", TileState::Chosen},
                                                        {"Disabled", TileState::Disabled}};
    for (const auto& [suffix, tileState] : states) {
        // Made into a std::string so that == compares the characters; on two plain char pointers
        // it would compare addresses.
        const bool highlight = std::string(suffix) == "Highlighted";
        catalog.AddPicture(std::string("Btn_Caption_") + suffix, 512, 160, "Caption buttons", [=, state = tileState](Canvas& c) {
            // The pill is 130 high and starts at 12, which leaves 18 pixels below it against 12
            // above.
            PaintTileBody(c.Cr(), 14, 12, 512 - 28, 160 - 30, 52, highlight ? TileColour::Sky : TileColour::Blue, state);
        });
    }
}

// Paints a small scene inside a rounded window: background, board, one domino, then the border
// and, for theme 2, a badge. The outer save holds the clip and the shift to the window's corner;
// the inner ones hold the scales of the background and of each cell, so neither affects what
// follows.
void PaintThemePreview(cairo_t* cr, double size, int theme, bool chosen) {
    const double m = size * 0.15, w = size - 2 * m;
    cairo_save(cr);
    cairo_new_path(cr);
    RoundedRect(cr, m, m, w, w, size * 0.12);
    cairo_clip(cr);
    cairo_translate(cr, m, m);
    // The background, scaled down from a phone-sized layout.
    cairo_save(cr);
    // On a 240 button the window is 168 wide, a scale of about 0.31. The background is 960 high at
    // a width of 540, so the clip leaves just its upper 540 visible.
    cairo_scale(cr, w / 540.0, w / 540.0);
    if (theme == 1) PaintSky(cr, 540, 960);
    else if (theme == 3) PaintBlueBackground(cr, 540, 960);
    else PaintSamplePhoto(cr, 540, 960);
    cairo_restore(cr);
    // A 4 × 4 corner of the board with its frame.
    const int n = 4;
    // The board takes 0.8 of the window: on a 240 button each cell is 168 × 0.8 / 4 = 33.6 wide,
    // with a border of 16.8 around the board.
    const double cs = w * 0.8 / n, ox = w * 0.1, oy = w * 0.1;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            cairo_save(cr);
            // Row 0 is the bottom row while y grows downwards, so the row is flipped.
            cairo_translate(cr, ox + c * cs, oy + (n - 1 - r) * cs);
            cairo_scale(cr, cs / 128.0, cs / 128.0);
            // Row plus column is needed here. The board preview tests the parity of r × n + c,
            // which gives a chequerboard for its odd sizes 15 and 25, but with n = 4 it would
            // depend on the column alone and give stripes.
            const CellFamily fam = theme != 3 ? CellFamily::Glass : (r + c) % 2 == 0 ? CellFamily::Black : CellFamily::White;
            // The suffix is worked out for a board of 4, so the frame runs round all four sides of
            // the miniature. The cell is painted at 128 units and shrunk by the scale above.
            PaintCell(cr, fam, SidesOfSuffix(SuffixOfCell(r, c, n)), 128);
            cairo_restore(cr);
        }
    // Covers the two middle cells of the second row from the top.
    PaintDomino(cr, theme == 3 ? 2 : 1, Box{ox + cs, oy + cs, 2 * cs, cs}, 1, false);
    cairo_restore(cr);
    // The border comes after the restore because the clip would cut off the outer half of its
    // line. The path is not part of cairo's saved state, so it is cleared by hand.
    cairo_new_path(cr);
    RoundedRect(cr, m, m, w, w, size * 0.12);
    SetColor(cr, chosen ? Hex(0x8A5200) : Rgba{1, 1, 1, 0.85});
    cairo_set_line_width(cr, size * 0.02);
    cairo_stroke(cr);
    if (theme == 2) {
        // Badge: "your own picture".
        const double bx = size * 0.74, by = size * 0.74, br = size * 0.13;
        cairo_new_path(cr);
        cairo_arc(cr, bx, by, br, 0, 2 * M_PI);
        SetColor(cr, Hex(0xFFFFFF));
        cairo_fill(cr);
        SetColor(cr, Hex(0x2D2C86));
        cairo_save(cr);
        cairo_translate(cr, bx, by);
        // The glyph is drawn around the origin in its own small units; the scale brings it to 0.62
        // of the badge's radius, about 19 pixels on a 240 button.
        cairo_scale(cr, br * 0.62, br * 0.62);
        glyph::Picture(cr);
        cairo_restore(cr);
    }
}

void AddGameButtons(AssetCatalog& catalog) {
    AddIconButton(catalog, "Btn_Ok", TileColour::Green, glyph::Check);
    AddIconButton(catalog, "Btn_Cancel", TileColour::Red, glyph::Cross, 0.5);
    AddIconButton(catalog, "Btn_NewGame", TileColour::Orange, glyph::Restart);
    AddIconButton(catalog, "Btn_Undo", TileColour::Blue, glyph::Undo);
    AddIconButton(catalog, "Btn_Back", TileColour::Blue, glyph::ArrowLeft);
    AddIconButton(catalog, "Btn_Menu", TileColour::Purple, glyph::Bars);
    AddIconButton(catalog, "Btn_Settings", TileColour::Purple, glyph::Gear, 0.6);
    AddIconButton(catalog, "Btn_Home", TileColour::Purple, glyph::Home);
    AddIconButton(catalog, "Btn_NormalView", TileColour::Teal, glyph::FitView);
    AddIconButton(catalog, "Btn_Prev", TileColour::Blue, glyph::ChevronLeft);
    AddIconButton(catalog, "Btn_Next", TileColour::Blue, glyph::ChevronRight);
    AddIconButton(catalog, "Btn_Shop", TileColour::Orange, glyph::Bag);
    AddIconButton(catalog, "Btn_Exit", TileColour::Red, glyph::Exit);
    AddIconButton(catalog, "Btn_PickPicture", TileColour::Teal, glyph::Picture, 0.6);
    AddIconButton(catalog, "Btn_Help", TileColour::Sky, glyph::Letters("?", 1.6, 0.02), 0.6);
    AddIconButton(catalog, "Btn_Share", TileColour::Rose, glyph::Share, 0.6);
    AddIconButton(catalog, "Btn_Play", TileColour::Green, glyph::Play, 0.55);
    AddIconButton(catalog, "Btn_Hint", TileColour::Orange, glyph::Bulb, 0.6);
    AddIconButton(catalog, "Btn_Stats", TileColour::Teal, glyph::Bars3, 0.6);
    // The two sound pictures show the two positions of a switch and have no pressed or disabled
    // versions, so they do not go through AddIconButton. The inner lambda fixes the flag, since a
    // glyph takes just the cairo context.
    catalog.AddPicture("Btn_AudioMute_true", kIcon, kIcon, "Icon buttons", [](Canvas& c) {
        PaintTile(c.Cr(), kIcon, TileColour::Teal, TileState::Normal, [](cairo_t* k) { glyph::Speaker(k, true); }, 0.6);
    });
    catalog.AddPicture("Btn_AudioMute_false", kIcon, kIcon, "Icon buttons", [](Canvas& c) {
        PaintTile(c.Cr(), kIcon, TileColour::Slate, TileState::Normal, [](cairo_t* k) { glyph::Speaker(k, false); }, 0.6);
    });
}

void AddShareButtons(AssetCatalog& catalog) {
    AddIconButton(catalog, "Btn_Share_Facebook", TileColour::Navy, glyph::Letters("f", 1.5, 0.04), 0.6);
    AddIconButton(catalog, "Btn_Share_GooglePlus", TileColour::Red, glyph::Letters("g+", 1.1, -0.08), 0.6);
    AddIconButton(catalog, "Btn_Share_Twitter", TileColour::Sky, glyph::Letters("t", 1.5, 0.02), 0.6);
    AddIconButton(catalog, "Btn_Share_WhatsApp", TileColour::Green, glyph::PhoneBubble, 0.6);
    AddIconButton(catalog, "Btn_Share_LinkedIn", TileColour::Blue, glyph::Letters("in", 1.2, -0.04), 0.6);
    AddIconButton(catalog, "Btn_Share_Mail", TileColour::Orange, glyph::Envelope, 0.6);
}

void AddOptionButtons(AssetCatalog& catalog) {
    for (int n : {15, 25})
        AddOptionButton(catalog, fmt::format("Btn_Board{}", n), "Board size buttons", TileColour::Blue,
                        [n](cairo_t* cr, double s, bool chosen) {
                            // The grid hints at the board with 4 or 6 divisions, since 15 or 25
                            // would be too fine at this size; the caption gives the true number.
                            PaintGlyph(cr, [n](cairo_t* k) { glyph::Grid(k, n == 15 ? 4 : 6); }, s / 2, s * 0.4,
                                       s * 0.22, GlyphColour(chosen));
                            Caption(cr, fmt::format("{}×{}", n, n), s / 2, s * 0.74, s * 0.15, chosen);
                        });
    // The number is padded to three digits, so 5 gives Btn_Time005 and 0 gives Btn_Time000. Zero
    // stands for no limit and gets the infinity sign, drawn larger than the numbers.
    for (int minutes : {0, 5, 25, 45, 90, 120})
        AddOptionButton(catalog, fmt::format("Btn_Time{:03}", minutes), "Time buttons", TileColour::Teal,
                        [minutes](cairo_t* cr, double s, bool chosen) {
                            PaintGlyph(cr, glyph::Clock, s / 2, s * 0.33, s * 0.14, GlyphColour(chosen));
                            if (minutes == 0) Caption(cr, "∞", s / 2, s * 0.62, s * 0.3, chosen);
                            else Caption(cr, fmt::format("{}", minutes), s / 2, s * 0.6, s * 0.22, chosen);
                            Caption(cr, minutes == 0 ? "no limit" : "min", s / 2, s * 0.8, s * 0.1, chosen);
                        });
    // One-player menu: who plays what.
    for (int side = 0; side < 2; ++side)
        AddOptionButton(catalog, side == 0 ? "Btn_AI_X" : "Btn_AI_O", "Side buttons", TileColour::Purple,
                        [side](cairo_t* cr, double s, bool chosen) {
                            PaintGlyph(cr, glyph::Robot, s / 2, s * 0.47, s * 0.3, GlyphColour(chosen));
                            // The robot's face shows the mark the computer plays, in look 1's colours.
                            const double cx = s / 2, cy = s * 0.5, size = s * 0.36;
                            // This light plate goes over the robot glyph and under the mark, so
                            // the mark keeps its contrast whether the button is chosen or not.
                            cairo_new_path(cr);
                            RoundedRect(cr, cx - size * 0.55, cy - size * 0.42, size * 1.1, size * 0.84, size * 0.2);
                            SetColor(cr, Hex(0xFFF8E8));
                            cairo_fill(cr);
                            PaintMark(cr, 1, side == 0 ? Half::X : Half::O, cx, cy, size * 0.95);
                        });
    AddOptionButton(catalog, "Btn_TwoPlayers", "Side buttons", TileColour::Purple,
                    [](cairo_t* cr, double s, bool chosen) {
                        PaintGlyph(cr, glyph::TwoPeople, s / 2, s * 0.5, s * 0.3, GlyphColour(chosen));
                    });
    for (int theme = 1; theme <= 3; ++theme)
        AddOptionButton(catalog, fmt::format("Btn_Theme{}", theme), "Theme buttons", TileColour::Slate,
                        [theme](cairo_t* cr, double s, bool chosen) { PaintThemePreview(cr, s, theme, chosen); });
    for (int look = 1; look <= kLookCount; ++look)
        AddOptionButton(catalog, fmt::format("Btn_Look{}", look), "Look buttons", TileColour::Slate,
                        [look](cairo_t* cr, double s, bool) {
                            // The box is twice as wide as high and centred: 0.13 + 0.74 / 2 and
                            // 0.315 + 0.37 / 2 are both 0.5. The chosen flag is unused because the
                            // tile behind already shows it.
                            PaintDomino(cr, look, Box{s * 0.13, s * 0.315, s * 0.74, s * 0.37}, 1, false);
                        });
}

}  // namespace

// AssetCatalog.h does not declare these two, so the declarations here must match their
// definitions; a different signature would show up at link time.
void AddSkinAssets(AssetCatalog& catalog);
void AddLogoAssets(AssetCatalog& catalog);

// Nothing is painted here: each call adds names, sizes and painters to the catalogue, and the
// drawing happens when a painter is called.
void AddButtonAssets(AssetCatalog& catalog) {
    AddGameButtons(catalog);
    AddShareButtons(catalog);
    AddCaptionBackgrounds(catalog);
    AddOptionButtons(catalog);
    AddSkinAssets(catalog);
    AddLogoAssets(catalog);
}

}  // namespace qel::assetgen
