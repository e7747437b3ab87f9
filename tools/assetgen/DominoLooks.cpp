/*
 * Paints domino pieces and tokens with Cairo in five looks, picked by number: 2 to 5 have their
 * own cases and any other value gets the ivory default. The three piece painters share one order:
 * soft shadow, PaintBody, look-specific overlays, marks, then the ring for a chosen piece; later
 * layers cover earlier ones, so the order matters. Sizes are taken as fractions of the body, which
 * keeps a piece's proportions at another resolution. The Trace functions just extend the current
 * path, while the stroking and filling helpers start a new one.
 */
#include "tools/assetgen/DominoLooks.h"

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Noise.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qel::assetgen {

namespace {

// Each effect is a stack of strokes laid down by PaintMark, whose switch has no default: a new
// value without a case there paints no mark.
enum class MarkEffect { Engraved, Inlay, Neon, Flat, Carved };

struct LookStyle {
    Rgba xColor, oColor;
    MarkEffect effect;
};

// PaintDivider and PaintBody switch on the same numbers with the same fallback, so a new look has
// to be added to all three or it comes out partly ivory.
LookStyle StyleOf(int look) {
    switch (look) {
    case 2: return {Hex(0xF6C453), Hex(0xEDE6D6), MarkEffect::Inlay};      // dark wood: gold X, pearl O
    case 3: return {Hex(0xFF3F7F), Hex(0x3FD8FF), MarkEffect::Neon};       // glass: neon rose X, neon aqua O
    case 4: return {Hex(0x101010), Hex(0x101010), MarkEffect::Flat};       // flat: black marks on two-tone body
    case 5: return {Hex(0xC0492B), Hex(0x1F6F86), MarkEffect::Carved};     // stone: terracotta X, slate-teal O
    default: return {Hex(0xD3203A), Hex(0x1E58C8), MarkEffect::Engraved};  // ivory: red X, blue O
    }
}

double CornerRadius(Box b) { return b.Short() * 0.2; }

// A procedural material as a Cairo pattern anchored at the body's corner.
cairo_pattern_t* MaterialPattern(Box body, const std::function<Rgba(double u, double v)>& texel) {
    const int w = std::max(8, static_cast<int>(std::ceil(body.w))), h = std::max(8, static_cast<int>(std::ceil(body.h)));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // Samples at pixel centres. Both axes are divided by the same length, so the grain is
            // not stretched on a long body, where one coordinate can run past 1.
            const Rgba c = texel((x + 0.5) / body.Short(), (y + 0.5) / body.Short());
            // ARGB32 stores colour premultiplied by alpha, hence v * c.a; adding 0.5 rounds, so
            // 0.5 becomes 128 and not 127.
            auto ch = [&](double v) { return static_cast<std::uint32_t>(std::clamp(v * c.a, 0.0, 1.0) * 255 + 0.5); };
            row[x] = (static_cast<std::uint32_t>(std::clamp(c.a, 0.0, 1.0) * 255 + 0.5) << 24) | (ch(c.r) << 16) |
                     (ch(c.g) << 8) | ch(c.b);
        }
    }
    cairo_surface_mark_dirty(s);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    cairo_surface_destroy(s);
    cairo_matrix_t m;
    // A pattern matrix maps user space to pattern space, so the shift is negative: body.x must
    // arrive at texel column 0.
    cairo_matrix_init_translate(&m, -body.x, -body.y);
    cairo_pattern_set_matrix(p, &m);
    return p;
}

Rgba WoodTexel(double u, double v, bool lengthwiseX) {
    const double along = lengthwiseX ? u : v, across = lengthwiseX ? v : u;
    const double warp = FractalNoise(along * 2.2, across * 1.3, 3, 71) * 3.2;
    const double t = across * 9.0 + warp;
    // Cubing thins the dark bands: a sine of 0 gives 0.5, which drops to 0.125, while the peak
    // stays 1.
    const double ring = std::pow(0.5 + 0.5 * std::sin(t * 2 * M_PI), 3.0);
    // Sampled 15 times finer across than along, which draws the noise out into streaks. Only
    // values above 0.55 lighten the wood; 0.75 gives a blend of 0.18.
    const double fibre = FractalNoise(along * 6, across * 90, 2, 19);
    Rgba c = Mix(Hex(0x6B3F22), Hex(0x35190C), ring * 0.8);
    c = Mix(c, Hex(0x8A5530), std::max(0.0, fibre - 0.55) * 0.9);
    return c;
}

Rgba StoneTexel(double u, double v) {
    const double mottling = FractalNoise(u * 3.5, v * 3.5, 4, 501);
    Rgba c = Mix(Hex(0x7E858C), Hex(0xB9BEC2), mottling);
    // Truncation groups texels into cells 1/180 of a unit wide, and hashing the cell gives all its
    // texels the same speck decision. The cast needs u and v not to be negative, which holds for
    // MaterialPattern's samples.
    const std::uint32_t px = static_cast<std::uint32_t>(u * 180), py = static_cast<std::uint32_t>(v * 180);
    const double speck = HashUnit(px, py, 77);
    if (speck > 0.965) c = Mix(c, Hex(0x2F3338), 0.7);
    else if (speck < 0.03) c = Mix(c, Hex(0xF4F4F0), 0.6);
    // Veins follow the contour where the noise crosses 0.5. The blend is 0.5 on the contour, 0.25
    // at a distance of 0.01 and nothing at 0.02.
    const double vein = std::abs(FractalNoise(u * 1.5 + 3, v * 1.5, 3, 911) - 0.5);
    if (vein < 0.02) c = Mix(c, Hex(0xE7E2D8), 0.5 * (1 - vein / 0.02));
    return c;
}

// The two half boxes of a body: first the X half, then the O half, per orientation.
void HalfCentres(Box body, int orientation, double& xcx, double& xcy, double& ocx, double& ocy) {
    // Orientations 1 and 2 lie, with X on the right in 1 and on the left in 2; 3 and 4 stand, with
    // X below in 3 and above in 4. A lying body from x = 0 with width 200 has its centres at 50
    // and 150.
    const bool lying = orientation <= 2;
    const double q1 = lying ? body.x + body.w * 0.25 : body.Cx(), q2 = lying ? body.x + body.w * 0.75 : body.Cx();
    const double p1 = lying ? body.Cy() : body.y + body.h * 0.25, p2 = lying ? body.Cy() : body.y + body.h * 0.75;
    // Lying: first = left, second = right. Standing: first = upper, second = lower (y grows down).
    const bool xFirst = orientation == 2 || orientation == 4;
    xcx = xFirst ? q1 : q2;
    xcy = xFirst ? p1 : p2;
    ocx = xFirst ? q2 : q1;
    ocy = xFirst ? p2 : p1;
}

// Uses the source colour already set on the context but sets path, width, cap and join itself, so
// it also works on the fresh contexts Glow passes in.
void StrokeMark(cairo_t* cr, Half half, double cx, double cy, double size, double width) {
    cairo_new_path(cr);
    if (half == Half::X) TraceX(cr, cx, cy, size);
    else TraceO(cr, cx, cy, size);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void PaintDivider(cairo_t* cr, int look, Box body) {
    // A square body has no two halves to part, so PaintBody can be used for square tokens without
    // a line appearing.
    if (std::abs(body.w - body.h) < 1e-6) return;
    const bool lying = body.w > body.h;
    const double s = body.Short();
    const double inset = s * 0.14;
    double x0, y0, x1, y1;
    if (lying) { x0 = x1 = body.Cx(); y0 = body.y + inset; y1 = body.y + body.h - inset; }
    else { y0 = y1 = body.Cy(); x0 = body.x + inset; x1 = body.x + body.w - inset; }
    auto line = [&](double dx, double dy, Rgba c, double w) {
        cairo_new_path(cr);
        cairo_move_to(cr, x0 + dx, y0 + dy);
        cairo_line_to(cr, x1 + dx, y1 + dy);
        SetColor(cr, c);
        cairo_set_line_width(cr, w);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    };
    // A dark line shifted up and left with a pale one shifted down and right makes the divider
    // look like a groove lit from the upper left.
    const double u = s * 0.018;
    switch (look) {
    case 2:
        line(0, 0, Hex(0x2A1408), s * 0.06);
        line(0, 0, Hex(0xD9A441), s * 0.03);
        break;
    case 3: line(0, 0, Rgba{1, 1, 1, 0.7}, s * 0.025); break;
    case 4: line(0, 0, Hex(0x101010), s * 0.05); break;
    case 5:
        line(-u, -u, Hex(0x3A3F44, 0.8), s * 0.035);
        line(u, u, Hex(0xE8ECEE, 0.7), s * 0.03);
        line(0, 0, Hex(0x5C6268), s * 0.028);
        break;
    default: {
        line(-u, -u, Hex(0x9C8662, 0.9), s * 0.03);
        line(u, u, Rgba{1, 1, 1, 0.9}, s * 0.03);
        line(0, 0, Hex(0xB9A47C), s * 0.022);
        // A brass pin in the middle, the mark of a classic bone domino.
        cairo_pattern_t* pin = cairo_pattern_create_radial(body.Cx() - s * 0.03, body.Cy() - s * 0.03, s * 0.01,
                                                           body.Cx(), body.Cy(), s * 0.08);
        AddStop(pin, 0, Hex(0xFFF2B8));
        AddStop(pin, 0.6, Hex(0xC9962E));
        AddStop(pin, 1, Hex(0x7A5512));
        cairo_new_path(cr);
        cairo_arc(cr, body.Cx(), body.Cy(), s * 0.075, 0, 2 * M_PI);
        cairo_set_source(cr, pin);
        cairo_fill(cr);
        cairo_pattern_destroy(pin);
        break;
    }
    }
}

void Gloss(cairo_t* cr, Box body, double strength) {
    cairo_save(cr);
    cairo_new_path(cr);
    TraceBodyOutline(cr, body);
    cairo_clip(cr);
    PaintLinearGradient(cr, body.x, body.y, body.x, body.y + body.h,
                        {{0, Rgba{1, 1, 1, 0.55 * strength}},
                         {0.45, Rgba{1, 1, 1, 0.08 * strength}},
                         {0.5, Rgba{1, 1, 1, 0}},
                         {1, Rgba{0, 0, 0, 0.12 * strength}}});
    cairo_restore(cr);
}

void Edge(cairo_t* cr, Box body, Rgba color, double width) {
    cairo_new_path(cr);
    // Insetting by half the line width puts the stroke's outer side exactly on the body outline,
    // and the radius shrinks by the same amount to keep the corners concentric.
    const double i = width / 2;
    RoundedRect(cr, body.x + i, body.y + i, body.w - 2 * i, body.h - 2 * i, CornerRadius(body) - i);
    SetColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Light from the upper left: a bright rim above, a dark one below.
void Bevel(cairo_t* cr, Box body, double width, double light, double dark) {
    cairo_save(cr);
    cairo_new_path(cr);
    TraceBodyOutline(cr, body);
    cairo_clip(cr);
    // The contour is inset by width and stroked at twice that, so with width 5 the band reaches
    // from the outline to 10 inside it.
    const double i = width;
    cairo_new_path(cr);
    RoundedRect(cr, body.x + i, body.y + i, body.w - 2 * i, body.h - 2 * i, CornerRadius(body) - i);
    cairo_pattern_t* g = cairo_pattern_create_linear(body.x, body.y, body.x + body.w * 0.3, body.y + body.h);
    AddStop(g, 0, Rgba{1, 1, 1, light});
    // Two transparent stops at the same offset switch from white to black where neither shows, so
    // the light half does not fade through grey.
    AddStop(g, 0.5, Rgba{1, 1, 1, 0});
    AddStop(g, 0.5, Rgba{0, 0, 0, 0});
    AddStop(g, 1, Rgba{0, 0, 0, dark});
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, width * 2);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// Takes over the caller's reference to p and destroys it, so pass a pattern made for this call and
// do not use it afterwards.
void FillWith(cairo_t* cr, Box body, cairo_pattern_t* p) {
    cairo_new_path(cr);
    TraceBodyOutline(cr, body);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace

void TraceBodyOutline(cairo_t* cr, Box body) { RoundedRect(cr, body.x, body.y, body.w, body.h, CornerRadius(body)); }

void TraceX(cairo_t* cr, double cx, double cy, double size) {
    const double a = size * 0.24;
    cairo_move_to(cr, cx - a, cy - a);
    cairo_line_to(cr, cx + a, cy + a);
    cairo_move_to(cr, cx + a, cy - a);
    cairo_line_to(cr, cx - a, cy + a);
}

void TraceO(cairo_t* cr, double cx, double cy, double size) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, size * 0.245, 0, 2 * M_PI);
    cairo_close_path(cr);
}

double MarkStroke(Half half, double size) { return size * (half == Half::X ? 0.17 : 0.15); }

void PaintBody(cairo_t* cr, int look, Box body) {
    const double s = body.Short();
    const bool lengthwiseX = body.w >= body.h;
    switch (look) {
    case 2:
        FillWith(cr, body, MaterialPattern(body, [&](double u, double v) { return WoodTexel(u, v, lengthwiseX); }));
        Gloss(cr, body, 0.55);
        Bevel(cr, body, s * 0.05, 0.35, 0.45);
        Edge(cr, body, Hex(0x1E0D05), s * 0.025);
        break;
    case 3: {
        cairo_pattern_t* g = cairo_pattern_create_linear(body.x, body.y, body.x + body.w * 0.4, body.y + body.h);
        AddStop(g, 0, Rgba{0.86, 0.96, 1.0, 0.62});
        AddStop(g, 1, Rgba{0.55, 0.78, 0.95, 0.45});
        FillWith(cr, body, g);
        // A diagonal sheen across the upper part.
        cairo_save(cr);
        cairo_new_path(cr);
        TraceBodyOutline(cr, body);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, body.x, body.y + body.h * 0.55);
        cairo_curve_to(cr, body.x + body.w * 0.3, body.y + body.h * 0.3, body.x + body.w * 0.7, body.y + body.h * 0.2,
                       body.x + body.w, body.y + body.h * 0.15);
        cairo_line_to(cr, body.x + body.w, body.y);
        cairo_line_to(cr, body.x, body.y);
        cairo_close_path(cr);
        SetColor(cr, Rgba{1, 1, 1, 0.28});
        cairo_fill(cr);
        cairo_restore(cr);
        Edge(cr, body, Rgba{1, 1, 1, 0.92}, s * 0.035);
        // Inset by the full width of the white edge, so this thin blue line lies directly inside
        // it instead of on top.
        Edge(cr, Box{body.x + s * 0.035, body.y + s * 0.035, body.w - s * 0.07, body.h - s * 0.07},
             Rgba{0.2, 0.45, 0.65, 0.35}, s * 0.015);
        break;
    }
    case 4: {
        // Two-tone: the X half warm yellow, the O half white, both framed in black.
        FillWith(cr, body, cairo_pattern_create_rgb(1, 1, 1));
        // The yellow half and the black frame are not painted here; PaintDomino and the token
        // painters add them afterwards.
        break;
    }
    case 5:
        FillWith(cr, body, MaterialPattern(body, StoneTexel));
        Bevel(cr, body, s * 0.07, 0.55, 0.55);
        Edge(cr, body, Hex(0x3B4046), s * 0.02);
        break;
    default: {
        cairo_pattern_t* g = cairo_pattern_create_radial(body.x + body.w * 0.3, body.y + body.h * 0.2, s * 0.1,
                                                         body.Cx(), body.Cy(), std::max(body.w, body.h) * 0.75);
        AddStop(g, 0, Hex(0xFFFDF5));
        AddStop(g, 0.6, Hex(0xF5ECD6));
        AddStop(g, 1, Hex(0xE2D3AF));
        FillWith(cr, body, g);
        Gloss(cr, body, 0.6);
        Bevel(cr, body, s * 0.05, 0.8, 0.25);
        Edge(cr, body, Hex(0x9E8458), s * 0.025);
        break;
    }
    }
    PaintDivider(cr, look, body);
}

void PaintMark(cairo_t* cr, int look, Half half, double cx, double cy, double size) {
    const LookStyle st = StyleOf(look);
    const Rgba color = half == Half::X ? st.xColor : st.oColor;
    const double w = MarkStroke(half, size);
    const double u = size * 0.02;
    switch (st.effect) {
    case MarkEffect::Inlay:
        // A dark stroke wider than the mark and shifted down and right shows as the seam of the
        // inlay, and a thin pale stroke shifted the other way as its shine.
        SetColor(cr, Hex(0x1A0B03, 0.9));
        StrokeMark(cr, half, cx + u, cy + u, size, w + size * 0.05);
        SetColor(cr, Darker(color, 0.25));
        StrokeMark(cr, half, cx, cy, size, w);
        SetColor(cr, Lighter(color, 0.55));
        StrokeMark(cr, half, cx - u * 0.6, cy - u * 0.6, size, w * 0.4);
        break;
    case MarkEffect::Neon:
        // The halo comes from a stroke 1.3 times the mark's width; the colour and then a narrow
        // white core go on top, like a lit tube.
        Glow(cr, [&](cairo_t* c) { StrokeMark(c, half, cx, cy, size, w * 1.3); },
             std::max(2, static_cast<int>(size * 0.08)), WithAlpha(color, 0.95));
        SetColor(cr, color);
        StrokeMark(cr, half, cx, cy, size, w);
        SetColor(cr, Rgba{1, 1, 1, 0.95});
        StrokeMark(cr, half, cx, cy, size, w * 0.38);
        break;
    case MarkEffect::Flat:
        SetColor(cr, color);
        StrokeMark(cr, half, cx, cy, size, w * 1.12);
        break;
    case MarkEffect::Carved:
        // Dark above left and pale below right, both slightly wider than the mark, make it look
        // sunk in. At size 100 the shift is 2 units and the X's dark stroke is 20 wide against 17
        // for the mark.
        SetColor(cr, Hex(0x25292D, 0.85));
        StrokeMark(cr, half, cx - u, cy - u, size, w + size * 0.03);
        SetColor(cr, Hex(0xF2F4F5, 0.75));
        StrokeMark(cr, half, cx + u, cy + u, size, w + size * 0.02);
        SetColor(cr, color);
        StrokeMark(cr, half, cx, cy, size, w);
        break;
    case MarkEffect::Engraved:
        SetColor(cr, Rgba{1, 1, 1, 0.9});
        StrokeMark(cr, half, cx + u, cy + u, size, w + size * 0.02);
        SetColor(cr, Darker(color, 0.45));
        StrokeMark(cr, half, cx - u * 0.5, cy - u * 0.5, size, w + size * 0.02);
        SetColor(cr, color);
        StrokeMark(cr, half, cx, cy, size, w);
        break;
    }
}

// Strokes are centred on the outline, so half of the ring and part of its glow fall outside the
// body, into the margin the callers leave. A wide amber halo, a tighter pale one, a solid line and
// a white core are stacked in that order, with strength scaling each alpha.
void PaintChosenRing(cairo_t* cr, Box body, double strength) {
    const double s = body.Short();
    auto ring = [&](cairo_t* c) {
        cairo_new_path(c);
        TraceBodyOutline(c, body);
        cairo_set_line_width(c, s * 0.09);
        cairo_stroke(c);
    };
    Glow(cr, ring, std::max(2, static_cast<int>(s * 0.09)), Hex(0xFFB300, 0.95 * strength));
    Glow(cr, ring, std::max(1, static_cast<int>(s * 0.04)), Hex(0xFFE066, strength));
    cairo_new_path(cr);
    TraceBodyOutline(cr, body);
    SetColor(cr, Hex(0xFFE680, strength));
    cairo_set_line_width(cr, s * 0.055);
    cairo_stroke(cr);
    cairo_new_path(cr);
    TraceBodyOutline(cr, body);
    SetColor(cr, Rgba{1, 1, 1, strength});
    cairo_set_line_width(cr, s * 0.018);
    cairo_stroke(cr);
}

void PaintDomino(cairo_t* cr, int look, Box area, int orientation, bool chosen) {
    const double m = area.Short() * kPieceMargin;
    const Box body{area.x + m, area.y + m, area.w - 2 * m, area.h - 2 * m};
    const double s = body.Short();
    // Painted first so that an opaque body hides all but the offset rim. Look 3 is translucent and
    // lets the shadow show through, hence its lower alpha.
    SoftShadow(cr, [&](cairo_t* c) { TraceBodyOutline(c, body); cairo_fill(c); }, s * 0.03, s * 0.045,
               std::max(1, static_cast<int>(s * 0.05)), Rgba{0, 0, 0, look == 3 ? 0.25 : 0.45});
    PaintBody(cr, look, body);
    double xcx, xcy, ocx, ocy;
    HalfCentres(body, orientation, xcx, xcy, ocx, ocy);
    if (look == 4) {
        // The flat look tints its X half yellow so both tone and shape tell the halves apart.
        cairo_save(cr);
        cairo_new_path(cr);
        TraceBodyOutline(cr, body);
        cairo_clip(cr);
        cairo_rectangle(cr, xcx - s / 2 - 1, xcy - s / 2 - 1, s + 2, s + 2);
        SetColor(cr, Hex(0xFFD21F));
        cairo_fill(cr);
        cairo_restore(cr);
        // The tint can cover part of the divider PaintBody drew, so it is drawn again, and the
        // frame goes on after both.
        PaintDivider(cr, look, body);
        Edge(cr, body, Hex(0x101010), s * 0.07);
    }
    if (look == 5) {
        // Mid-grey granite vanishes on both black and white cells: a dark rim parts it from
        // the white ones and a pale line just inside it from the black ones.
        Edge(cr, body, Hex(0x1E2226), s * 0.05);
        Edge(cr, Box{body.x + s * 0.05, body.y + s * 0.05, body.w - s * 0.1, body.h - s * 0.1}, Hex(0xE4E8EA, 0.85),
             s * 0.022);
    }
    PaintMark(cr, look, Half::X, xcx, xcy, s);
    PaintMark(cr, look, Half::O, ocx, ocy, s);
    if (chosen) PaintChosenRing(cr, body);
}

void PaintToken(cairo_t* cr, int look, Box area, Half half, bool chosen) {
    const double m = area.Short() * 0.1;
    const Box body{area.x + m, area.y + m, area.w - 2 * m, area.h - 2 * m};
    SoftShadow(cr, [&](cairo_t* c) { TraceBodyOutline(c, body); cairo_fill(c); }, body.w * 0.02, body.w * 0.035,
               std::max(1, static_cast<int>(body.w * 0.04)), Rgba{0, 0, 0, 0.45});
    PaintBody(cr, look, body);
    if (look == 4) {
        // Repaints the entire body yellow for X, while O keeps the white that PaintBody gave it;
        // the components match the 0xFFD21F used for the domino.
        if (half == Half::X) FillWith(cr, body, cairo_pattern_create_rgb(1.0, 0xD2 / 255.0, 0x1F / 255.0));
        Edge(cr, body, Hex(0x101010), body.w * 0.06);
    }
    PaintMark(cr, look, half, body.Cx(), body.Cy(), body.w * 1.05);
    if (chosen) PaintChosenRing(cr, body);
}

void PaintAlternateToken(cairo_t* cr, int look, Box area, bool chosen) {
    const double m = area.Short() * 0.1;
    const Box body{area.x + m, area.y + m, area.w - 2 * m, area.h - 2 * m};
    SoftShadow(cr, [&](cairo_t* c) { TraceBodyOutline(c, body); cairo_fill(c); }, body.w * 0.02, body.w * 0.035,
               std::max(1, static_cast<int>(body.w * 0.04)), Rgba{0, 0, 0, 0.45});
    PaintBody(cr, look, body);
    if (look == 4) {
        cairo_save(cr);
        cairo_new_path(cr);
        TraceBodyOutline(cr, body);
        cairo_clip(cr);
        // This triangle covers the half above the diagonal from upper right to lower left, the
        // side on which the X is painted.
        cairo_move_to(cr, body.x, body.y);
        cairo_line_to(cr, body.x + body.w, body.y);
        cairo_line_to(cr, body.x, body.y + body.h);
        cairo_close_path(cr);
        SetColor(cr, Hex(0xFFD21F));
        cairo_fill(cr);
        cairo_restore(cr);
        Edge(cr, body, Hex(0x101010), body.w * 0.06);
    }
    const double s = body.w;
    PaintMark(cr, look, Half::X, body.x + s * 0.3, body.y + s * 0.3, s * 0.55);
    PaintMark(cr, look, Half::O, body.x + s * 0.7, body.y + s * 0.7, s * 0.55);
    // Two curved arrows chasing each other: the sides take turns.
    const Rgba arrow = look == 2 || look == 3 ? Rgba{1, 1, 1, 0.95} : Hex(0x2A2A2A);
    const double r = s * 0.36;
    for (int k = 0; k < 2; ++k) {
        // The two starts lie half a turn apart and each arc sweeps 0.34 of pi, about 61 degrees.
        // With y pointing down they run clockwise through the upper right and lower left, the
        // corners the marks leave free.
        const double a0 = k == 0 ? -M_PI * 0.42 : M_PI * 0.58, a1 = a0 + M_PI * 0.34;
        cairo_new_path(cr);
        cairo_arc(cr, body.Cx(), body.Cy(), r, a0, a1);
        SetColor(cr, arrow);
        cairo_set_line_width(cr, s * 0.045);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        const double hx = body.Cx() + r * std::cos(a1), hy = body.Cy() + r * std::sin(a1);
        // (tx, ty) is the unit tangent at the arc's end and (nx, ny) the unit radius. At s = 100
        // the tip lies 10 beyond the end and the base is 14 wide.
        const double tx = -std::sin(a1), ty = std::cos(a1);  // direction of travel
        const double nx = std::cos(a1), ny = std::sin(a1);
        const double L = s * 0.1;
        cairo_new_path(cr);
        cairo_move_to(cr, hx + tx * L, hy + ty * L);
        cairo_line_to(cr, hx + nx * L * 0.7, hy + ny * L * 0.7);
        cairo_line_to(cr, hx - nx * L * 0.7, hy - ny * L * 0.7);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    if (chosen) PaintChosenRing(cr, body);
}

}  // namespace qel::assetgen
