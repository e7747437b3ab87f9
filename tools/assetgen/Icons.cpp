/*
 * Draws the icon glyphs and the glossy rounded tiles behind them as cairo vector paths. A glyph
 * draws around the origin in a small space of about -1 to 1, with y pointing down, and uses
 * whatever source colour the context holds. PaintGlyph maps that space to a place and size, then
 * runs the same glyph twice, for the shadow and for the coloured shape. PaintTile lays a tile body
 * first and hands the glyph to PaintGlyph on top. The current path, source and line settings live
 * in the shared cairo context, so the order of path, stroke and fill calls matters.
 */
#include "tools/assetgen/Icons.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qel::assetgen {

namespace {

// The width is in user units, so it grows with the scale PaintGlyph sets. cairo_stroke clears the
// path, which lets callers go on with a Triangle straight away. Width, cap and join stay set
// afterwards until an enclosing restore.
void Stroke(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Adds to the current path without starting a new one, so the path must be empty on entry or its
// leftovers are filled too. Callers here come straight from Stroke, which empties it.
void Triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A thick circular arc ending in an arrow head at its far end.
void ArcArrow(cairo_t* cr, double r, double a0, double a1, double width, bool clockwise) {
    // Angles grow clockwise on screen because y points down. cairo_arc adds full turns to the end
    // angle until it is past the start; cairo_arc_negative goes the other way.
    cairo_new_path(cr);
    if (clockwise) cairo_arc(cr, 0, 0, r, a0, a1);
    else cairo_arc_negative(cr, 0, 0, r, a0, a1);
    Stroke(cr, width);
    // The head sits on the arc's end point: (tx, ty) is the direction of travel there and (nx, ny)
    // points outwards from the centre. For Restart, the end angle 2.4 pi is 72 degrees, so the end
    // is near (0.19, 0.59), travel is (-0.95, 0.31), and the tip lands near (-0.18, 0.71).
    const double hx = r * std::cos(a1), hy = r * std::sin(a1);
    const double sgn = clockwise ? 1 : -1;
    const double tx = -std::sin(a1) * sgn, ty = std::cos(a1) * sgn;
    const double nx = std::cos(a1), ny = std::sin(a1);
    const double L = width * 1.6;
    Triangle(cr, hx + tx * L * 1.1, hy + ty * L * 1.1, hx + nx * L, hy + ny * L, hx - nx * L, hy - ny * L);
}

}  // namespace

namespace glyph {

// The round caps reach half the stroke width beyond the points, so the right end at 0.75 extends
// to about 0.9. Keep that in mind when moving points near the edge.
void Check(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, -0.72, 0.02);
    cairo_line_to(cr, -0.22, 0.55);
    cairo_line_to(cr, 0.75, -0.55);
    Stroke(cr, 0.3);
}

void Cross(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, -0.55, -0.55);
    cairo_line_to(cr, 0.55, 0.55);
    cairo_move_to(cr, 0.55, -0.55);
    cairo_line_to(cr, -0.55, 0.55);
    Stroke(cr, 0.26);
}

void Restart(cairo_t* cr) { ArcArrow(cr, 0.62, M_PI * 0.75, M_PI * 2.4, 0.22, true); }

void Undo(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, -0.45, -0.3);
    cairo_line_to(cr, 0.25, -0.3);
    // The half circle about (0.25, 0.12) with radius 0.42 starts at (0.25, -0.3), where the line
    // before it ends, and finishes at (0.25, 0.54), level with the line after it. Changing the
    // centre or radius alone breaks those joins.
    cairo_arc(cr, 0.25, 0.12, 0.42, -M_PI / 2, M_PI / 2);
    cairo_line_to(cr, -0.2, 0.54);
    Stroke(cr, 0.22);
    Triangle(cr, -0.85, -0.3, -0.38, -0.68, -0.38, 0.08);
}

void ArrowLeft(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0.7, 0);
    // The shaft stops inside the head, whose base is at -0.15, so the round cap is hidden under
    // the triangle.
    cairo_line_to(cr, -0.2, 0);
    Stroke(cr, 0.26);
    Triangle(cr, -0.8, 0, -0.15, -0.6, -0.15, 0.6);
}

void ArrowRight(cairo_t* cr) {
    cairo_save(cr);
    // Mirrors the left arrow by flipping x; the save and restore keep the flip from reaching later
    // drawing.
    cairo_scale(cr, -1, 1);
    ArrowLeft(cr);
    cairo_restore(cr);
}

void ChevronLeft(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0.3, -0.65);
    cairo_line_to(cr, -0.35, 0);
    cairo_line_to(cr, 0.3, 0.65);
    Stroke(cr, 0.3);
}

void ChevronRight(cairo_t* cr) {
    cairo_save(cr);
    cairo_scale(cr, -1, 1);
    ChevronLeft(cr);
    cairo_restore(cr);
}

void Bars(cairo_t* cr) {
    cairo_new_path(cr);
    for (double y : {-0.5, 0.0, 0.5}) {
        cairo_move_to(cr, -0.62, y);
        cairo_line_to(cr, 0.62, y);
    }
    Stroke(cr, 0.22);
}

void Gear(cairo_t* cr) {
    cairo_new_path(cr);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // Sixteen steps of 22.5 degrees alternate between tooth tips at radius 0.8 and gaps at
        // 0.58. Each step covers 0.45 of a step on both sides of its middle, about 20 degrees, and
        // the remaining 2 degrees or so form the sloping flank.
        const double a = i * M_PI / teeth;
        const double r = i % 2 ? 0.58 : 0.8;
        const double a0 = a - M_PI / teeth * 0.45, a1 = a + M_PI / teeth * 0.45;
        if (i == 0) cairo_move_to(cr, r * std::cos(a0), r * std::sin(a0));
        else cairo_line_to(cr, r * std::cos(a0), r * std::sin(a0));
        cairo_line_to(cr, r * std::cos(a1), r * std::sin(a1));
    }
    cairo_close_path(cr);
    // Without the new sub-path, cairo would join the outline to the start of the circle with a
    // line.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, 0.26, 2 * M_PI, 0);
    // Even-odd filling leaves the centre circle open, so the background shows through. The fill
    // rule is context state, hence the return to winding afterwards.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// A light bulb: the hint.
void Bulb(cairo_t* cr) {
    cairo_new_path(cr);
    // The end angle is smaller than the start, so cairo adds a full turn: the arc runs 270 degrees
    // over the top, from lower left to lower right, and leaves the bottom open for the neck.
    cairo_arc(cr, 0, -0.22, 0.5, 0.75 * M_PI, 0.25 * M_PI);
    cairo_line_to(cr, 0.22, 0.42);
    cairo_line_to(cr, -0.22, 0.42);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, -0.22, 0.58);
    cairo_line_to(cr, 0.22, 0.58);
    cairo_move_to(cr, -0.15, 0.74);
    cairo_line_to(cr, 0.15, 0.74);
    Stroke(cr, 0.11);
}

// Three bars of a chart on a base line: the statistics.
void Bars3(cairo_t* cr) {
    // Each pair is a left edge and a top. The height is 0.62 minus the top, so the bars share one
    // foot: a top of -0.65 gives a height of 1.27. The base line, 0.12 thick around 0.72, begins
    // at 0.66 and leaves a thin gap.
    const double bars[3][2] = {{-0.6, 0.3}, {-0.15, -0.25}, {0.3, -0.65}};
    cairo_new_path(cr);
    for (const auto& bar : bars) cairo_rectangle(cr, bar[0], bar[1], 0.3, 0.62 - bar[1]);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, -0.78, 0.72);
    cairo_line_to(cr, 0.78, 0.72);
    Stroke(cr, 0.12);
}

void Home(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, -0.78, -0.02);
    cairo_line_to(cr, 0, -0.75);
    cairo_line_to(cr, 0.78, -0.02);
    Stroke(cr, 0.2);
    cairo_new_path(cr);
    // The doorway is a notch in the outline itself, so the tile shows through it without a second
    // colour.
    cairo_move_to(cr, -0.52, -0.15);
    cairo_line_to(cr, -0.52, 0.7);
    cairo_line_to(cr, -0.14, 0.7);
    cairo_line_to(cr, -0.14, 0.25);
    cairo_line_to(cr, 0.14, 0.25);
    cairo_line_to(cr, 0.14, 0.7);
    cairo_line_to(cr, 0.52, 0.7);
    cairo_line_to(cr, 0.52, -0.15);
    cairo_line_to(cr, 0, -0.55);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void FitView(cairo_t* cr) {
    cairo_new_path(cr);
    const double a = 0.7, L = 0.34;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            // Each sign pair gives one corner bracket. With both at -1 it runs from (-0.7, -0.36)
            // through (-0.7, -0.7) to (-0.36, -0.7). The four brackets gather in one path and are
            // stroked together.
            cairo_move_to(cr, sx * a, sy * (a - L));
            cairo_line_to(cr, sx * a, sy * a);
            cairo_line_to(cr, sx * (a - L), sy * a);
        }
    Stroke(cr, 0.18);
    cairo_new_path(cr);
    RoundedRect(cr, -0.28, -0.28, 0.56, 0.56, 0.08);
    cairo_fill(cr);
}

void Bag(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, -0.62, -0.25);
    cairo_line_to(cr, 0.62, -0.25);
    cairo_line_to(cr, 0.72, 0.72);
    cairo_line_to(cr, -0.72, 0.72);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_new_path(cr);
    // From pi to 2 pi is the upper half of the circle, since y points down.
    cairo_arc(cr, 0, -0.28, 0.32, M_PI, 2 * M_PI);
    Stroke(cr, 0.14);
}

void Speaker(cairo_t* cr, bool on) {
    cairo_new_path(cr);
    cairo_move_to(cr, -0.75, -0.25);
    cairo_line_to(cr, -0.4, -0.25);
    cairo_line_to(cr, 0.02, -0.65);
    cairo_line_to(cr, 0.02, 0.65);
    cairo_line_to(cr, -0.4, 0.25);
    cairo_line_to(cr, -0.75, 0.25);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (on) {
        for (double r : {0.32, 0.6}) {
            cairo_new_path(cr);
            // Both waves share the centre (0.1, 0) and open 54 degrees above and below the axis,
            // facing away from the cone.
            cairo_arc(cr, 0.1, 0, r, -M_PI * 0.3, M_PI * 0.3);
            Stroke(cr, 0.14);
        }
    } else {
        cairo_new_path(cr);
        cairo_move_to(cr, 0.25, -0.3);
        cairo_line_to(cr, 0.82, 0.3);
        cairo_move_to(cr, 0.82, -0.3);
        cairo_line_to(cr, 0.25, 0.3);
        Stroke(cr, 0.15);
    }
}

void Envelope(cairo_t* cr) {
    // Drawn in a group so the flap can be cut out of the envelope only.
    cairo_push_group(cr);
    cairo_new_path(cr);
    RoundedRect(cr, -0.78, -0.52, 1.56, 1.04, 0.12);
    cairo_fill(cr);
    // DEST_OUT removes what is already in the group in proportion to the alpha of the stroke, so
    // the flap line becomes a gap. Outside the group it would also erase the tile underneath.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_new_path(cr);
    cairo_move_to(cr, -0.7, -0.42);
    cairo_line_to(cr, 0, 0.12);
    cairo_line_to(cr, 0.7, -0.42);
    Stroke(cr, 0.12);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // This replaces the caller's source with the group picture; the save and restore in PaintGlyph
    // bring the colour back.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void PhoneBubble(cairo_t* cr) {
    // A plain rectangular chat bubble, so the glyph stays generic.
    cairo_new_path(cr);
    RoundedRect(cr, -0.8, -0.68, 1.6, 1.2, 0.3);
    Stroke(cr, 0.13);
    Triangle(cr, -0.5, 0.45, -0.62, 0.88, -0.12, 0.45);
    // A handset inside the bubble: a curved grip with an ear and a mouth piece.
    cairo_save(cr);
    cairo_translate(cr, 0.02, -0.05);
    cairo_rotate(cr, -M_PI / 4);
    cairo_new_path(cr);
    // The grip is the left part of a circle about (0.3, 0), bulging to the left before the whole
    // handset is tilted by 45 degrees.
    cairo_arc(cr, 0.3, 0, 0.42, M_PI * 0.68, M_PI * 1.32);
    Stroke(cr, 0.17);
    for (double a : {M_PI * 0.68, M_PI * 1.32}) {
        const double x = 0.3 + 0.42 * std::cos(a), y = 0.42 * std::sin(a);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Turning by the arc's own angle points local x away from the circle's centre, so the long
        // side of each end piece follows the grip's direction.
        cairo_rotate(cr, a);
        cairo_new_path(cr);
        RoundedRect(cr, -0.09, -0.16, 0.18, 0.32, 0.08);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

void List(cairo_t* cr) {
    for (double y : {-0.5, 0.0, 0.5}) {
        cairo_new_path(cr);
        cairo_arc(cr, -0.6, y, 0.12, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, -0.3, y);
        cairo_line_to(cr, 0.7, y);
        Stroke(cr, 0.18);
    }
}

void Picture(cairo_t* cr) {
    cairo_new_path(cr);
    RoundedRect(cr, -0.78, -0.6, 1.56, 1.2, 0.12);
    Stroke(cr, 0.12);
    cairo_new_path(cr);
    cairo_move_to(cr, -0.62, 0.45);
    cairo_line_to(cr, -0.2, -0.05);
    cairo_line_to(cr, 0.08, 0.22);
    cairo_line_to(cr, 0.3, 0.0);
    cairo_line_to(cr, 0.62, 0.45);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0.35, -0.28, 0.12, 0, 2 * M_PI);
    cairo_fill(cr);
}

void Robot(cairo_t* cr) {
    cairo_new_path(cr);
    RoundedRect(cr, -0.7, -0.5, 1.4, 1.1, 0.25);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -0.5);
    cairo_line_to(cr, 0, -0.78);
    Stroke(cr, 0.1);
    cairo_new_path(cr);
    cairo_arc(cr, 0, -0.82, 0.1, 0, 2 * M_PI);
    cairo_fill(cr);
    // The ears span 0.76 to 0.96 from the middle while the head ends at 0.7, and that gap keeps
    // them distinct in a single colour.
    for (double x : {-0.86, 0.86}) {
        cairo_new_path(cr);
        RoundedRect(cr, x - 0.1, -0.15, 0.2, 0.4, 0.08);
        cairo_fill(cr);
    }
}

void TwoPeople(cairo_t* cr) {
    auto person = [&](double x, double y, double s) {
        cairo_new_path(cr);
        cairo_arc(cr, x, y - 0.32 * s, 0.26 * s, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_new_path(cr);
        // The upper half circle closed along its flat side makes the shoulders. Every offset and
        // radius is multiplied by s, so a smaller person keeps the same proportions.
        cairo_arc(cr, x, y + 0.55 * s, 0.46 * s, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
    person(-0.36, 0.0, 1.0);
    person(0.42, 0.1, 0.88);
}

// The number passed is the cells per side, so one line fewer is drawn each way: 3 gives lines at
// -0.24 and 0.24. A value of 1 or less leaves just the frame. Above 4 the lines get thinner so the
// cells stay open.
void Grid(cairo_t* cr, int lines) {
    cairo_new_path(cr);
    RoundedRect(cr, -0.72, -0.72, 1.44, 1.44, 0.1);
    Stroke(cr, 0.1);
    cairo_new_path(cr);
    for (int i = 1; i < lines; ++i) {
        const double t = -0.72 + 1.44 * i / lines;
        cairo_move_to(cr, t, -0.72);
        cairo_line_to(cr, t, 0.72);
        cairo_move_to(cr, -0.72, t);
        cairo_line_to(cr, 0.72, t);
    }
    cairo_set_line_width(cr, lines > 4 ? 0.045 : 0.06);
    cairo_stroke(cr);
}

void Clock(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 0.7, 0, 2 * M_PI);
    Stroke(cr, 0.14);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -0.45);
    cairo_line_to(cr, 0, 0);
    cairo_line_to(cr, 0.32, 0.2);
    Stroke(cr, 0.13);
}

void Exit(cairo_t* cr) {
    cairo_new_path(cr);
    // The ring leaves about 65 degrees open, centred on the top, and the upright bar drawn next
    // stands in that opening.
    cairo_arc(cr, 0, 0.05, 0.62, -M_PI * 0.32, M_PI * 1.32);
    Stroke(cr, 0.18);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -0.78);
    cairo_line_to(cr, 0, -0.05);
    Stroke(cr, 0.18);
}

void Share(cairo_t* cr) {
    // The middle entry is the node both links meet at, so the order of the points decides which
    // nodes are connected.
    const double pts[3][2] = {{0.5, -0.5}, {-0.5, 0.0}, {0.5, 0.5}};
    cairo_new_path(cr);
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    cairo_line_to(cr, pts[1][0], pts[1][1]);
    cairo_line_to(cr, pts[2][0], pts[2][1]);
    Stroke(cr, 0.12);
    for (const auto& p : pts) {
        cairo_new_path(cr);
        cairo_arc(cr, p[0], p[1], 0.22, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void Play(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, -0.42, -0.62);
    cairo_line_to(cr, 0.62, 0);
    cairo_line_to(cr, -0.42, 0.62);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The returned glyph owns its copy of the text, so it can be kept after this call. Size and dy are
// in glyph units, and a positive dy moves the text down.
Glyph Letters(std::string text, double size, double dy) {
    return [text = std::move(text), size, dy](cairo_t* cr) {
        TextStyle st;
        st.pixelSize = size;
        st.bold = true;
        // DrawText sets its own colour; keep the caller's source.
        cairo_pattern_t* src = cairo_pattern_reference(cairo_get_source(cr));
        cairo_save(cr);
        // Letters are laid out in pixels: draw them in a scaled-up space and shrink back.
        cairo_scale(cr, 1.0 / 100, 1.0 / 100);
        st.pixelSize = size * 100;
        Rgba none{0, 0, 0, 0};
        // The group below becomes a mask, so a text shadow would come out in the caller's colour
        // around the letters; PaintGlyph adds its own shadow anyway.
        st.shadow = none;
        st.color = Rgba{1, 1, 1, 1};
        // The white letters only supply alpha: cairo_mask paints the saved source through them,
        // which is how the text takes the caller's colour.
        cairo_push_group(cr);
        DrawText(cr, text, 0, dy * 100, st);
        cairo_pattern_t* mask = cairo_pop_group(cr);
        cairo_set_source(cr, src);
        cairo_mask(cr, mask);
        // cairo_pop_group hands over a reference, released here; the extra reference taken on the
        // source is released after the restore.
        cairo_pattern_destroy(mask);
        cairo_restore(cr);
        cairo_pattern_destroy(src);
    };
}

}  // namespace glyph

namespace {

// Top and bottom are the ends of the face gradient; rim is the darker edge left visible around it.
struct TileColours {
    Rgba top, bottom, rim;
};

TileColours ColoursOf(TileColour c) {
    switch (c) {
    case TileColour::Green: return {Hex(0x6BE07A), Hex(0x1E9A3C), Hex(0x0D5A1F)};
    case TileColour::Red: return {Hex(0xFF7A6B), Hex(0xD02E2E), Hex(0x781010)};
    case TileColour::Orange: return {Hex(0xFFC04D), Hex(0xEA6E14), Hex(0x8A3A04)};
    case TileColour::Purple: return {Hex(0xA98BFF), Hex(0x5A3CD6), Hex(0x2C1878)};
    case TileColour::Teal: return {Hex(0x4FE0D0), Hex(0x0E9488), Hex(0x075248)};
    case TileColour::Gold: return {Hex(0xFFE98A), Hex(0xF09A10), Hex(0x8A5200)};
    case TileColour::Grey: return {Hex(0xB8BEC8), Hex(0x6B7280), Hex(0x3A3F48)};
    case TileColour::Navy: return {Hex(0x4A6FC8), Hex(0x1C2F78), Hex(0x0B1440)};
    case TileColour::Sky: return {Hex(0x7FD3FF), Hex(0x1C8FE0), Hex(0x0B4F8A)};
    case TileColour::Rose: return {Hex(0xFF7FA8), Hex(0xD8326A), Hex(0x7A1038)};
    case TileColour::Slate: return {Hex(0x7A8AA6), Hex(0x3B4A66), Hex(0x1C2538)};
    // A colour without its own case gets this blue set.
    default: return {Hex(0x5CB6FF), Hex(0x1B5FD6), Hex(0x0C347F)};
    }
}

}  // namespace

void PaintTileBody(cairo_t* cr, double x, double y, double w, double h, double radius, TileColour colour,
                   TileState state) {
    // The state outranks the requested colour: a disabled tile is grey and a chosen one gold,
    // whatever the caller passes. Normal and pressed tiles keep the caller's colour.
    TileColours tc = ColoursOf(state == TileState::Disabled ? TileColour::Grey
                               : state == TileState::Chosen  ? TileColour::Gold
                                                             : colour);
    const double s = std::min(w, h);
    const bool pressed = state == TileState::Pressed;
    if (pressed) {
        tc.top = Darker(tc.top, 0.18);
        tc.bottom = Darker(tc.bottom, 0.12);
        // Moving y here, before anything is drawn, shifts the shadow, rim and face together.
        y += s * 0.03;
    }
    auto body = [&](cairo_t* c) { cairo_new_path(c); RoundedRect(c, x, y, w, h, radius); cairo_fill(c); };
    // A pressed tile gets a shorter, fainter shadow, as if closer to the ground. On tiles with a
    // short side under 25 the integer cast gives 0, so the minimum of 1 applies.
    SoftShadow(cr, body, 0, pressed ? s * 0.015 : s * 0.04, std::max(1, static_cast<int>(s * 0.04)),
               Rgba{0, 0, 0.1, pressed ? 0.3 : 0.45});
    // Rim, then the face a little inside it.
    cairo_new_path(cr);
    RoundedRect(cr, x, y, w, h, radius);
    SetColor(cr, tc.rim);
    cairo_fill(cr);
    const double rim = s * 0.035;
    cairo_new_path(cr);
    // The radius shrinks by the same amount as the inset, so the rim keeps an even width round the
    // corners. With a 164-pixel body and radius 44, the rim is 5.74 and the face radius 38.26.
    RoundedRect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, radius - rim);
    cairo_pattern_t* g = VerticalGradient(y, y + h, tc.top, tc.bottom);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the source, so the gradient can be released right
    // after use.
    cairo_pattern_destroy(g);
    if (!pressed) {
        // Gloss on the upper half.
        cairo_new_path(cr);
        // Pressed tiles skip this highlight and look flatter. Its strength falls from half opaque
        // white at the top to almost nothing at mid-height.
        RoundedRect(cr, x + rim * 2, y + rim * 1.6, w - rim * 4, h * 0.46, radius - rim * 2);
        cairo_pattern_t* gl = VerticalGradient(y, y + h * 0.5, Rgba{1, 1, 1, 0.5}, Rgba{1, 1, 1, 0.04});
        cairo_set_source(cr, gl);
        cairo_fill(cr);
        cairo_pattern_destroy(gl);
    }
    if (state == TileState::Chosen) {
        auto ring = [&](cairo_t* c) {
            // The ring is centred on the tile's edge, so half of it and its glow fall outside the
            // rectangle; callers need to leave room around the tile.
            cairo_new_path(c);
            RoundedRect(c, x, y, w, h, radius);
            cairo_set_line_width(c, s * 0.06);
            cairo_stroke(c);
        };
        Glow(cr, ring, std::max(2, static_cast<int>(s * 0.05)), Hex(0xFFC21A, 1));
        cairo_new_path(cr);
        RoundedRect(cr, x, y, w, h, radius);
        SetColor(cr, Hex(0xFFF3B0));
        cairo_set_line_width(cr, s * 0.025);
        cairo_stroke(cr);
    }
}

// The value r is the length of one glyph unit, roughly half the icon's width. The glyph is called
// without a test for emptiness, so g must hold a drawing.
void PaintGlyph(cairo_t* cr, const Glyph& g, double cx, double cy, double r, Rgba color) {
    auto draw = [&](cairo_t* c) {
        // The save and restore undo the scaling and any source or line settings the glyph changed,
        // so both passes start from the same state.
        cairo_save(c);
        cairo_translate(c, cx, cy);
        cairo_scale(c, r, r);
        g(c);
        cairo_restore(c);
    };
    SoftShadow(cr, draw, 0, r * 0.06, std::max(1, static_cast<int>(r * 0.06)), Rgba{0, 0, 0.15, 0.5});
    // Set after the shadow pass, so the glyph's colour does not depend on the source that pass
    // leaves behind.
    SetColor(cr, color);
    draw(cr);
}

void PaintTile(cairo_t* cr, double size, TileColour colour, TileState state, const Glyph& glyph, double glyphScale) {
    // The tile is drawn in the square from (0, 0) to (size, size), so callers translate first. The
    // 9 percent margin holds the shadow and the chosen ring: at size 200 it is 18, leaving a body
    // of 164.
    const double m = size * 0.09;
    PaintTileBody(cr, m, m, size - 2 * m, size - 2 * m, size * 0.22, colour, state);
    // An empty glyph gives a plain tile.
    if (!glyph) return;
    // Lowers the glyph so that it sinks with the pressed body. At size 200 with a glyphScale of
    // 0.5, the icon has r = 50 around (100, 100), or (100, 106) when pressed.
    const double dy = state == TileState::Pressed ? size * 0.03 : 0;
    PaintGlyph(cr, glyph, size / 2, size / 2 + dy, size * glyphScale / 2,
               state == TileState::Disabled ? Rgba{0.9, 0.92, 0.95, 0.8} : Rgba{1, 1, 1, 1});
}

}  // namespace qel::assetgen
