/*
 * Draws through Cairo and Pango: colour arithmetic, rounded paths, gradients, a blur and centred
 * text. SoftShadow and Glow both go through BlurredShape, which runs the caller's shape callback
 * twice on contexts of its own, first to measure the ink and then to fill a scratch image that
 * masks one flat colour. A callback must therefore set its own path and line state and draw the
 * same thing on each run. PaintGoldBeam and DrawText build on these helpers, painting from the
 * back layer to the front.
 */
#include "tools/assetgen/Canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qel::assetgen {

Rgba Hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

Rgba Mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The white or black target carries c's own alpha, so the blend leaves opacity as it was; Darker
// with 0.25 scales each colour channel by 0.75.
Rgba Lighter(Rgba c, double amount) { return Mix(c, Rgba{1, 1, 1, c.a}, amount); }
Rgba Darker(Rgba c, double amount) { return Mix(c, Rgba{0, 0, 0, c.a}, amount); }
Rgba WithAlpha(Rgba c, double alpha) { return {c.r, c.g, c.b, alpha}; }

Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a drawing surface");
}

// Nulls the source's handles so that its destructor releases nothing; two owners would otherwise
// destroy the same surface.
Canvas::Canvas(Canvas&& other) noexcept
    : width_(other.width_), height_(other.height_), surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)) {}

Canvas::~Canvas() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

void Canvas::SavePng(const std::filesystem::path& file) const {
    cairo_surface_flush(surface_);
    const cairo_status_t status = cairo_surface_write_to_png(surface_, file.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(file.string() + ": " + cairo_status_to_string(status));
}

void SetColor(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Capping the radius at half of each side keeps the arcs from overlapping: a 100 by 40 box
    // with r = 30 gets r = 20 and round ends.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, Cairo would join the first arc to whatever point the path ended on.
    // The straight sides come from the line each later arc adds from the current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void AddStop(cairo_pattern_t* p, double offset, Rgba c) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

void PaintLinearGradient(cairo_t* cr, double x0, double y0, double x1, double y1,
                         std::initializer_list<ColourStop> stops) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const ColourStop& stop : stops) AddStop(g, stop.offset, stop.colour);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// The caller owns the returned pattern and must destroy it.
cairo_pattern_t* VerticalGradient(double y0, double y1, Rgba top, Rgba bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    AddStop(p, 0, top);
    AddStop(p, 1, bottom);
    return p;
}

namespace {

// One horizontal and one vertical running-sum pass over premultiplied pixels.
void BoxBlurPass(std::uint8_t* data, int w, int h, int stride, int radius) {
    // Holds the unblurred line, because the results overwrite pixels that later windows still have
    // to read.
    std::vector<std::uint8_t> line(static_cast<size_t>(std::max(w, h)) * 4);
    const int window = 2 * radius + 1;
    auto blurLine = [&](auto pixelAt, int length) {
        for (int i = 0; i < length; ++i)
            for (int ch = 0; ch < 4; ++ch) line[static_cast<size_t>(i) * 4 + ch] = *(pixelAt(i) + ch);
        std::uint32_t s[4] = {0, 0, 0, 0};
        auto sample = [&](int i, int ch) -> std::uint32_t {
            // Pixels beyond the ends count as transparent, yet the divisor stays the full window,
            // so the picture fades out at its borders.
            if (i < 0 || i >= length) return 0;
            return line[static_cast<size_t>(i) * 4 + ch];
        };
        for (int i = -radius; i <= radius; ++i)
            for (int ch = 0; ch < 4; ++ch) s[ch] += sample(i, ch);
        for (int i = 0; i < length; ++i) {
            std::uint8_t* p = pixelAt(i);
            for (int ch = 0; ch < 4; ++ch) {
                // With radius 1 the window is 3, and a lone 255 between zeros becomes 85, 85, 85.
                // The sum never exceeds 255 times the window, so the quotient fits a byte.
                p[ch] = static_cast<std::uint8_t>(s[ch] / window);
                // Moves the window from being centred on i to i + 1, so the cost per pixel does
                // not grow with the radius.
                s[ch] += sample(i + radius + 1, ch);
                s[ch] -= sample(i - radius, ch);
            }
        }
    };
    for (int y = 0; y < h; ++y)
        blurLine([&](int x) { return data + y * stride + x * 4; }, w);
    for (int x = 0; x < w; ++x)
        blurLine([&](int y) { return data + y * stride + x * 4; }, h);
}

// Paints the blurred shape in colour: the shape is drawn into a scratch surface that
// covers only its ink plus the blur margin, so big pictures stay cheap.
void BlurredShape(cairo_t* cr, const ShapeFn& shape, double dx, double dy, int radius, Rgba color) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);

    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* rc = cairo_create(rec);
    cairo_set_matrix(rc, &matrix);
    cairo_set_source_rgba(rc, 1, 1, 1, 1);
    shape(rc);
    cairo_destroy(rc);
    double x0, y0, w, h;
    cairo_recording_surface_ink_extents(rec, &x0, &y0, &w, &h);
    cairo_surface_destroy(rec);
    if (w <= 0 || h <= 0) return;

    // BlurSurface makes three passes of box radius max(1, radius / 2); for radius 10 that spreads
    // 15 pixels, well within the margin of 32.
    const int margin = radius * 3 + 2;
    const int ix = static_cast<int>(std::floor(x0)) - margin, iy = static_cast<int>(std::floor(y0)) - margin;
    // The extra 1 pays for flooring the origin: ink from 10.6 to 15.6 is 5 wide but touches 6
    // pixel columns.
    const int iw = static_cast<int>(std::ceil(w)) + 2 * margin + 1, ih = static_cast<int>(std::ceil(h)) + 2 * margin + 1;
    cairo_surface_t* tmp = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
    // Device pixel (ix, iy) lands on scratch pixel (0, 0), so the same matrix and callback work
    // unchanged.
    cairo_surface_set_device_offset(tmp, -ix, -iy);
    cairo_t* tc = cairo_create(tmp);
    cairo_set_matrix(tc, &matrix);
    cairo_set_source_rgba(tc, 1, 1, 1, 1);
    shape(tc);
    cairo_destroy(tc);
    if (radius > 0) BlurSurface(tmp, radius);

    cairo_save(cr);
    // The mask is already in device pixels, so the caller's matrix must not be applied a second
    // time; the offset is scaled by hand, dx = 3 under a scale of 2 moving it 6 pixels.
    cairo_identity_matrix(cr);
    SetColor(cr, color);
    cairo_surface_set_device_offset(tmp, 0, 0);
    cairo_mask_surface(cr, tmp, ix + dx * matrix.xx, iy + dy * matrix.yy);
    cairo_restore(cr);
    cairo_surface_destroy(tmp);
}

PangoLayout* MakeLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    // Pango must be told that the context's options changed, or the layout may keep using what it
    // cached.
    pango_layout_context_changed(layout);
    cairo_font_options_destroy(options);
    PangoFontDescription* font = pango_font_description_from_string(style.serif ? "DejaVu Serif" : "DejaVu Sans");
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, style.pixelSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

}  // namespace

void BlurSurface(cairo_surface_t* surface, int radius) {
    if (radius <= 0) return;
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Halving turns radius 10 into three boxes of radius 5; the floor of 1 keeps radius 1 from
    // turning into no blur.
    for (int pass = 0; pass < 3; ++pass) BoxBlurPass(data, w, h, stride, std::max(1, radius / 2));
    cairo_surface_mark_dirty(surface);
}

void SoftShadow(cairo_t* cr, const ShapeFn& shape, double dx, double dy, int blurRadius, Rgba color) {
    BlurredShape(cr, shape, dx, dy, blurRadius, color);
}

void Glow(cairo_t* cr, const ShapeFn& shape, int blurRadius, Rgba color) {
    BlurredShape(cr, shape, 0, 0, blurRadius, color);
}

void PaintGoldBeam(cairo_t* cr, double x0, double y0, double x1, double y1, const BeamLook& look) {
    const auto stroke = [&](cairo_t* c, double width) {
        cairo_new_path(c);
        cairo_move_to(c, x0, y0);
        cairo_line_to(c, x1, y1);
        cairo_set_line_width(c, width);
        cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(c);
    };
    Glow(cr, [&](cairo_t* c) { stroke(c, look.glowWidth); }, look.glowBlur, Hex(0xFF9500, look.glowAlpha));
    SetColor(cr, Hex(0xFFD23F));
    stroke(cr, look.beamWidth);
    SetColor(cr, Hex(0xFFF6C8));
    stroke(cr, look.coreWidth);
}

void DrawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style) {
    PangoLayout* layout = MakeLayout(cr, text, style);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Centre on the ink box vertically (logical boxes carry the font's descent), on the
    // logical box horizontally (so centred lines stay centred).
    const double x = cx - logical.width / 2.0 - logical.x;
    // With cy = 100, ink height 30 and ink.y 12, y is 73 and the ink spans 85 to 115.
    const double y = cy - ink.height / 2.0 - ink.y;
    auto trace = [&](cairo_t* c) {
        cairo_move_to(c, x, y);
        pango_cairo_layout_path(c, layout);
    };
    if (style.shadow.a > 0) {
        SoftShadow(cr, [&](cairo_t* c) { trace(c); cairo_fill(c); }, style.shadowOffset, style.shadowOffset,
                   std::max(2, static_cast<int>(style.pixelSize / 14)), style.shadow);
    }
    cairo_new_path(cr);
    trace(cr);
    if (style.outline.a > 0 && style.outlineWidth > 0) {
        SetColor(cr, style.outline);
        // The stroke straddles the glyph edge and the fill then covers its inner half, so doubling
        // leaves outlineWidth visible outside.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    SetColor(cr, style.color);
    cairo_fill(cr);
    g_object_unref(layout);
}

}  // namespace qel::assetgen
