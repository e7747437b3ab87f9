// The GUI skin and small UI pieces: message box frame and buttons, input field, slider,
// drop-down, separators, bars, the list window, the small icons, the logo and the
// application icon. Frames are nine-slice friendly: corners inside the border named in
// the asset list, plain edges that stretch.
#include "tools/assetgen/AppIcons.h"
#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/DominoLooks.h"
#include "tools/assetgen/Icons.h"

#include <cmath>
#include <string>

namespace qel::assetgen {

namespace {

// Fills a rounded rectangle with a top-to-bottom gradient and strokes its rim. The path is inset
// by a full rimWidth while a stroke straddles its path, so half a rimWidth stays clear at the
// picture's edge. With a rim of 6 the path runs at 6 and the rim covers 3 to 9.
void Panel(cairo_t* cr, double w, double h, double r, Rgba top, Rgba bottom, Rgba rim, double rimWidth) {
    cairo_new_path(cr);
    RoundedRect(cr, rimWidth, rimWidth, w - 2 * rimWidth, h - 2 * rimWidth, r);
    cairo_pattern_t* g = VerticalGradient(0, h, top, bottom);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // cairo_set_source took its own reference, so the pattern can be released before the rim is
    // stroked.
    cairo_pattern_destroy(g);
    SetColor(cr, rim);
    cairo_set_line_width(cr, rimWidth);
    cairo_stroke(cr);
}

void MessageFrame(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    Panel(cr, w, h, 44, Hex(0x27357A, 0.96), Hex(0x141B45, 0.96), Hex(0xE2BC55), 6);
    cairo_new_path(cr);
    // The fine inner line covers 13 to 15, clear of the gold rim that ends at 9. Its path lies 8
    // further in than the rim's, and its radius is 8 smaller (36 against 44), which keeps the two
    // corners concentric.
    RoundedRect(cr, 14, 14, w - 28, h - 28, 36);
    SetColor(cr, Rgba{1, 1, 1, 0.25});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void InputField(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    Panel(cr, w, h, 22, Hex(0xE9EEF6), Hex(0xFFFFFF), Hex(0x5A6A8A), 3);
    // Inner shadow along the top edge: the field is sunk into the panel.
    cairo_new_path(cr);
    RoundedRect(cr, 3, 3, w - 6, h - 6, 20);
    // The clip keeps the shadow inside the rounded corners. It is not undone here, so anything
    // drawn later in this function would be cut to the field as well.
    cairo_clip(cr);
    // The shade fades out by y = 16. The clip starts at y = 3, so the darkest visible alpha is
    // about 0.25 * 13/16 = 0.2.
    cairo_pattern_t* g = VerticalGradient(0, 16, Rgba{0, 0, 0.2, 0.25}, Rgba{0, 0, 0, 0});
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

void Pill(Canvas& c, Rgba top, Rgba bottom, Rgba rim) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    // A radius of h / 2 - 2 is half the height left inside the rim of 2, which makes the ends of a
    // lying bar full half circles: 32 high gives a path 28 high with radius 14.
    Panel(cr, w, h, h / 2 - 2, top, bottom, rim, 2);
    cairo_new_path(cr);
    // The gloss is a band across the upper part; at height 32 it runs from y = 4 to 16.8, with its
    // ends fully rounded.
    RoundedRect(cr, 6, 4, w - 12, h * 0.4, h * 0.2);
    SetColor(cr, Rgba{1, 1, 1, 0.3});
    cairo_fill(cr);
}

void Knob(Canvas& c) {
    cairo_t* cr = c.Cr();
    // The disc stops short of the edge to leave room for rim and shadow. At 96 the radius is 36.5
    // and the rim reaches 39.4 of the 48 available.
    const double s = c.Width(), r = s * 0.38;
    SoftShadow(cr, [&](cairo_t* k) { cairo_new_path(k); cairo_arc(k, s / 2, s / 2, r, 0, 2 * M_PI); cairo_fill(k); }, 0,
               s * 0.04, 4, Rgba{0, 0, 0, 0.5});
    // The inner circle sits up and to the left of the centre, so the disc looks like a ball lit
    // from there.
    cairo_pattern_t* g = cairo_pattern_create_radial(s * 0.42, s * 0.38, 2, s / 2, s / 2, r);
    AddStop(g, 0, Hex(0xFFFFFF));
    AddStop(g, 1, Hex(0xC8D2E2));
    cairo_new_path(cr);
    cairo_arc(cr, s / 2, s / 2, r, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColor(cr, Hex(0x1B5FD6));
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
}

void Separator(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    AddStop(g, 0, Hex(0xE2BC55, 0));
    AddStop(g, 0.5, Hex(0xFFE08A, 1));
    AddStop(g, 1, Hex(0xE2BC55, 0));
    cairo_new_path(cr);
    RoundedRect(cr, 0, h * 0.3, w, h * 0.4, h * 0.2);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void Spinner(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double s = c.Width();
    const int dots = 12;
    for (int i = 0; i < dots; ++i) {
        // Starts at the top and goes clockwise, since y grows downwards: i = 0 is up, i = 3 is
        // right.
        const double a = i * 2 * M_PI / dots - M_PI / 2;
        const double x = s / 2 + s * 0.34 * std::cos(a), y = s / 2 + s * 0.34 * std::sin(a);
        // Drives both size and opacity, so the dots grow from faint to bright around the ring. The
        // last one has t = 11/12, hence alpha 0.94, next to the faintest at the top.
        const double t = static_cast<double>(i) / dots;
        cairo_new_path(cr);
        cairo_arc(cr, x, y, s * (0.035 + 0.045 * t), 0, 2 * M_PI);
        SetColor(cr, Rgba{1, 1, 1, 0.25 + 0.75 * t});
        cairo_fill(cr);
    }
}

void PlainGlyph(Canvas& c, const Glyph& g) {
    // The half-side comes from the width alone, so the picture should be square. At 128 it is
    // 51.2, leaving 12.8 on each side for the glyph's shadow.
    PaintGlyph(c.Cr(), g, c.Width() / 2.0, c.Height() / 2.0, c.Width() * 0.4);
}

void Logo(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    TextStyle st;
    st.pixelSize = h * 0.72;
    st.bold = true;
    st.color = Hex(0xFFFFFF);
    st.outline = Hex(0x1C1750);
    st.outlineWidth = h * 0.035;
    st.shadow = Rgba{0, 0, 0.1, 0.6};
    st.shadowOffset = h * 0.03;
    // Gold letters: paint the outlined text, then overlay a gradient through the letters.
    DrawText(cr, "QEL", w / 2, h * 0.4, st);
    // From here until the pop, drawing goes to a temporary surface instead of the picture.
    cairo_push_group(cr);
    // Shadow and outline become transparent so that the group holds the letter faces only;
    // otherwise the gold would cover the dark outline too.
    st.shadow = Rgba{0, 0, 0, 0};
    st.outline = Rgba{0, 0, 0, 0};
    DrawText(cr, "QEL", w / 2, h * 0.4, st);
    // The popped pattern belongs to the caller and is destroyed below.
    cairo_pattern_t* mask = cairo_pop_group(cr);
    cairo_pattern_t* gold = VerticalGradient(h * 0.1, h * 0.8, Hex(0xFFF4C2), Hex(0xF2A516));
    AddStop(gold, 0.5, Hex(0xFFD95A));
    cairo_set_source(cr, gold);
    // Only the group's alpha counts here: gold lands where the letters are opaque, whatever their
    // own colour.
    cairo_mask(cr, mask);
    cairo_pattern_destroy(gold);
    cairo_pattern_destroy(mask);
    // A row of three small dominoes underlines the name.
    const double pw = w * 0.15, ph = pw / 2, y = h * 0.86;
    // Looks 1, 2, 3 in orientations 1, 2, 1, all lying. At width 900 each is 135 wide, so the row
    // spans 247.5 to 652.5, centred on 450.
    for (int i = 0; i < 3; ++i)
        PaintDomino(cr, 1 + i, Box{w / 2 - pw * 1.5 + i * pw, y - ph / 2, pw, ph}, 1 + i % 2, false);
}

}  // namespace

void AddSkinAssets(AssetCatalog& catalog) {
    const std::string g = "GUI skin";
    catalog.AddPicture("Msg_Frame", 256, 256, g, MessageFrame);
    catalog.AddPicture("Panel", 256, 256, g, [](Canvas& c) {
        Panel(c.Cr(), c.Width(), c.Height(), 40, Hex(0xFFFFFF, 0.16), Hex(0xFFFFFF, 0.08), Hex(0xFFFFFF, 0.45), 3);
    });
    // The three button states share one box, so the face keeps its place when the pictures are
    // swapped.
    catalog.AddPicture("Msg_Button", 256, 96, g, [](Canvas& c) {
        PaintTileBody(c.Cr(), 8, 6, 240, 80, 30, TileColour::Blue, TileState::Normal);
    });
    catalog.AddPicture("Msg_Button_Hover", 256, 96, g, [](Canvas& c) {
        PaintTileBody(c.Cr(), 8, 6, 240, 80, 30, TileColour::Sky, TileState::Normal);
    });
    catalog.AddPicture("Msg_Button_Pressed", 256, 96, g, [](Canvas& c) {
        PaintTileBody(c.Cr(), 8, 6, 240, 80, 30, TileColour::Blue, TileState::Pressed);
    });
    catalog.AddPicture("Field_Input", 256, 96, g, InputField);
    catalog.AddPicture("Dropdown_Bg", 256, 96, g, InputField);
    catalog.AddPicture("Dropdown_Arrow", 64, 64, g, [](Canvas& c) {
        SetColor(c.Cr(), Hex(0x1B3A7A));
        cairo_t* cr = c.Cr();
        cairo_move_to(cr, 14, 22);
        cairo_line_to(cr, 50, 22);
        cairo_line_to(cr, 32, 44);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
    catalog.AddPicture("Slider_Track", 256, 32, g, [](Canvas& c) { Pill(c, Hex(0x0E1838, 0.8), Hex(0x24345E, 0.8), Hex(0x0A1028)); });
    catalog.AddPicture("Slider_Fill", 256, 32, g, [](Canvas& c) { Pill(c, Hex(0x7FD3FF), Hex(0x1B5FD6), Hex(0x0C347F)); });
    catalog.AddPicture("Slider_Knob", 96, 96, g, Knob);
    catalog.AddPicture("Separator", 512, 16, g, Separator);
    catalog.AddPicture("Bar_Time", 256, 32, g, [](Canvas& c) { Pill(c, Hex(0x8CF08A), Hex(0x1E9A3C), Hex(0x0D5A1F)); });
    catalog.AddPicture("Bar_Victory", 256, 32, g, [](Canvas& c) { Pill(c, Hex(0xFFE98A), Hex(0xF09A10), Hex(0x8A5200)); });
    catalog.AddPicture("Scroll_Track", 64, 128, g, [](Canvas& c) { Pill(c, Hex(0x0E1838, 0.6), Hex(0x24345E, 0.6), Hex(0x0A1028, 0.8)); });
    catalog.AddPicture("Scroll_Thumb", 64, 128, g, [](Canvas& c) { Pill(c, Hex(0xCFE4FF), Hex(0x6C9EE0), Hex(0x24447F)); });
    catalog.AddPicture("List_Row", 256, 96, g, [](Canvas& c) {
        Panel(c.Cr(), c.Width(), c.Height(), 20, Hex(0xFFFFFF, 0.9), Hex(0xE3EAF5, 0.9), Hex(0x6C84B0), 2);
    });
    catalog.AddPicture("Icon_Arrow", 128, 128, "Small icons", [](Canvas& c) { PlainGlyph(c, glyph::ArrowRight); });
    catalog.AddPicture("Icon_MatchList", 128, 128, "Small icons", [](Canvas& c) { PlainGlyph(c, glyph::List); });
    catalog.AddPicture("Icon_Wait", 128, 128, "Small icons", Spinner);
}

void AddLogoAssets(AssetCatalog& catalog) {
    catalog.AddPicture("Logo_QEL", 900, 320, "Logo and icon", Logo);
    catalog.AddPicture("qel_icon", 256, 256, "Logo and icon", [](Canvas& c) { PaintAppIcon(c.Cr(), c.Width()); });
}

}  // namespace qel::assetgen
