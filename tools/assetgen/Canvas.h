#pragma once
// A drawing surface for one generated picture: a Cairo ARGB32 image with its context,
// plus the few drawing helpers every painter shares (rounded shapes, colours, soft
// shadows, text).
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

namespace qel::assetgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with a separate alpha.
Rgba Hex(std::uint32_t rgb, double alpha = 1.0);
Rgba Mix(Rgba a, Rgba b, double t);
Rgba Lighter(Rgba c, double amount);   // towards white
Rgba Darker(Rgba c, double amount);    // towards black
Rgba WithAlpha(Rgba c, double alpha);

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&& other) noexcept;

    int Width() const { return width_; }
    int Height() const { return height_; }
    cairo_t* Cr() const { return cr_; }
    cairo_surface_t* Surface() const { return surface_; }

    // Cairo un-premultiplies on writing; it writes no time stamp, so equal pixels give
    // equal bytes. Throws std::runtime_error when the file cannot be written.
    void SavePng(const std::filesystem::path& file) const;

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

using ShapeFn = std::function<void(cairo_t*)>;

void SetColor(cairo_t* cr, Rgba c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void AddStop(cairo_pattern_t* p, double offset, Rgba c);
cairo_pattern_t* VerticalGradient(double y0, double y1, Rgba top, Rgba bottom);
struct ColourStop {
    double offset;
    Rgba colour;
};
// Paints the whole clip with a linear gradient from (x0, y0) to (x1, y1) through the stops.
void PaintLinearGradient(cairo_t* cr, double x0, double y0, double x1, double y1,
                         std::initializer_list<ColourStop> stops);

// Box blur (three passes approximate a Gaussian) of an ARGB32 surface in place.
void BlurSurface(cairo_surface_t* surface, int radius);

// A blurred copy of a shape, painted in colour under whatever is drawn next. The shape is
// traced in the context's current user space.
void SoftShadow(cairo_t* cr, const ShapeFn& shape, double dx, double dy, int blurRadius, Rgba color);
// The same blurred shape as a glow (no offset).
void Glow(cairo_t* cr, const ShapeFn& shape, int blurRadius, Rgba color);

// The winning line's look: a gold beam with a pale core over an orange glow, from (x0, y0)
// to (x1, y1) with round ends.
struct BeamLook {
    double glowWidth;
    int glowBlur;
    double glowAlpha;
    double beamWidth;
    double coreWidth;
};
void PaintGoldBeam(cairo_t* cr, double x0, double y0, double x1, double y1, const BeamLook& look);

struct TextStyle {
    double pixelSize = 40;
    bool bold = true;
    Rgba color = Hex(0xffffff);
    Rgba outline{0, 0, 0, 0};        // alpha 0: none
    double outlineWidth = 0;
    Rgba shadow{0, 0, 0, 0};         // alpha 0: none
    double shadowOffset = 0;
    bool serif = false;
};

// Text centred on (cx, cy), single or multi-line ('\n'), DejaVu Sans through Pango.
void DrawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style);

}  // namespace qel::assetgen
