/*
 * Draws the application icon with cairo and writes it into a hicolor theme tree. WriteAppIcons is
 * the way in: it renders PaintAppIcon on a new canvas for each pixel size and saves a PNG, then
 * passes the same painter to WriteSvg for the scalable file. The symbolic icon has its own painter
 * with fixed coordinates. The full-colour painter works in fractions of the size, so one drawing
 * serves all of them.
 */
#include "tools/assetgen/AppIcons.h"

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/DominoLooks.h"

#include <cairo-svg.h>
#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

namespace qel::assetgen {

namespace fs = std::filesystem;

namespace {
// Sizes from 16 to 32 get the form without the name; 48 is the first with it.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 192, 256, 512};

void Tile(cairo_t* cr, double s) {
    cairo_new_path(cr);
    RoundedRect(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, s * 0.4, s);
    AddStop(g, 0, Hex(0x4B3FC4));
    AddStop(g, 1, Hex(0x0E3C7A));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // cairo_set_source holds its own reference, so this releases just the one made here.
    cairo_pattern_destroy(g);
}

// An outlined domino with an X half and an O half, in one colour on 16 × 16: desktops
// recolour symbolic icons to match their panels.
void PaintSymbolic(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.18, 0.2, 0.21);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // With the 1.5 wide line the outline reaches from 0.75 - 0.75 = 0 to 15.25 + 0.75 = 16,
    // exactly the icon's width.
    RoundedRect(cr, 0.75, 3.75, 14.5, 8.5, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, 8, 5);
    cairo_line_to(cr, 8, 11);
    cairo_stroke(cr);
    cairo_move_to(cr, 2.75, 5.75);
    cairo_line_to(cr, 5.75, 10.25);
    cairo_move_to(cr, 5.75, 5.75);
    cairo_line_to(cr, 2.75, 10.25);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 11.75, 8, 2.1, 0, 2 * M_PI);
    cairo_stroke(cr);
}

void WriteSvg(const fs::path& file, double size, void (*paint)(cairo_t*, double)) {
    fs::create_directories(file.parent_path());
    cairo_surface_t* surface = cairo_svg_surface_create(file.c_str(), size, size);
    // SVG surfaces measure in points by default; pixels keep the document at the stated size.
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    paint(cr, size);
    cairo_destroy(cr);
    // Finishing writes out the rest of the file, so the status is read after it and before the
    // surface is destroyed. A file that could not be opened also ends up here, since cairo returns
    // an error surface and not null.
    cairo_surface_finish(surface);
    const auto status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(fmt::format("cannot write {}: {}", file.string(), cairo_status_to_string(status)));
}
}  // namespace

void PaintAppIcon(cairo_t* cr, double s) {
    Tile(cr, s);
    const bool small = s < 48;
    cairo_save(cr);
    cairo_translate(cr, s / 2, small ? s / 2 : s * 0.42);
    cairo_rotate(cr, -0.35);
    const double w = small ? s * 0.84 : s * 0.72;
    // The box is centred on the origin, so the domino turns about its own middle, about 20 degrees
    // counter-clockwise.
    PaintDomino(cr, 1, Box{-w / 2, -w / 4, w, w / 2}, 1, false);
    cairo_restore(cr);
    if (small) return;
    TextStyle st;
    st.pixelSize = s * 0.2;
    st.color = Hex(0xFFD95A);
    st.outline = Hex(0x1C1750);
    st.outlineWidth = s * 0.012;
    DrawText(cr, "QEL", s / 2, s * 0.8, st);
}

void WriteAppIcons(const fs::path& root, const std::string& name) {
    const fs::path hicolor = root / "hicolor";
    for (int size : kSizes) {
        Canvas canvas(size, size);
        PaintAppIcon(canvas.Cr(), size);
        const fs::path folder = hicolor / fmt::format("{0}x{0}", size) / "apps";
        fs::create_directories(folder);
        canvas.SavePng(folder / (name + ".png"));
    }
    WriteSvg(hicolor / "scalable" / "apps" / (name + ".svg"), 256, PaintAppIcon);
    // PaintSymbolic is laid out for 16 units, so the size must stay 16 and the lambda drops the
    // argument.
    WriteSvg(hicolor / "symbolic" / "apps" / (name + "-symbolic.svg"), 16, [](cairo_t* cr, double) { PaintSymbolic(cr); });
}

}  // namespace qel::assetgen
