// Full-screen backgrounds: the sky of theme 1, the blue of theme 3 and the menus' own.
#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/BoardArt.h"
#include "tools/assetgen/DominoLooks.h"
#include "tools/assetgen/Noise.h"

#include <algorithm>
#include <cmath>

namespace qel::assetgen {

namespace {

// Chooses the puffs once, then draws the same outline in several passes, so halo and body match.
// The generator is the caller's and moves on with each cloud, which gives clouds of different
// shapes.
void Cloud(cairo_t* cr, Rng& rng, double cx, double cy, double size) {
    struct Puff { double x, y, r; };
    std::vector<Puff> puffs;
    const int n = 7 + static_cast<int>(rng.Next() * 5);
    for (int i = 0; i < n; ++i) {
        // t goes from left to right between -0.5 and 0.5. The term 0.25 - t² below lifts the
        // middle most: with 7 puffs it is 0.25 for the fourth and about 0.07 for the first. As y
        // grows downwards, subtracting it raises the puff.
        const double t = (i + 0.5) / n - 0.5;
        // A braced list is evaluated from left to right, so the random draws for x, y and r come
        // in a fixed order. Plain function arguments would not promise that, and the clouds could
        // differ between compilers.
        puffs.push_back({cx + t * size * 2.2 + rng.Range(-0.1, 0.1) * size,
                         cy - (0.25 - t * t) * size * rng.Range(0.8, 1.6), size * rng.Range(0.28, 0.5)});
    }
    auto shape = [&](cairo_t* c) {
        cairo_new_path(c);
        for (const auto& p : puffs) {
            // Without a new sub-path cairo would join each arc to the end of the previous one with
            // a straight line.
            cairo_new_sub_path(c);
            cairo_arc(c, p.x, p.y, p.r, 0, 2 * M_PI);
        }
        // A flat base closes the gaps under the puffs. It belongs to the same path, so a single
        // fill covers the overlaps once.
        cairo_rectangle(c, cx - size * 1.15, cy - size * 0.05, size * 2.3, size * 0.3);
        cairo_fill(c);
    };
    auto underside = [&](cairo_t* c) {
        cairo_new_path(c);
        cairo_rectangle(c, cx - size * 1.15, cy + size * 0.05, size * 2.3, size * 0.22);
        cairo_fill(c);
    };
    // A cloud of size 110 gives 13. The floor of 2 matters for the small sizes in scaled-down
    // previews.
    const int r = std::max(2, static_cast<int>(size * 0.12));
    // The order counts: a wide faint halo, the nearly opaque body over it, and last the bluish
    // shade on the lower part, which the body would otherwise hide.
    Glow(cr, shape, r * 3, Rgba{1, 1, 1, 0.35});
    Glow(cr, shape, r, Rgba{1, 1, 1, 0.92});
    Glow(cr, underside, r * 2, Rgba{0.55, 0.68, 0.85, 0.35});
}

}  // namespace

void PaintSky(cairo_t* cr, double w, double h) {
    PaintLinearGradient(cr, 0, 0, 0, h, {{0, Hex(0x1B5FC4)}, {0.45, Hex(0x4E9DEA)}, {0.8, Hex(0x9CD2F7)}, {1, Hex(0xD8EEFB)}});
    cairo_pattern_t* sun = cairo_pattern_create_radial(w * 0.82, h * 0.08, 0, w * 0.82, h * 0.08, w * 0.7);
    AddStop(sun, 0, Rgba{1, 0.98, 0.85, 0.95});
    AddStop(sun, 0.08, Rgba{1, 0.96, 0.8, 0.75});
    AddStop(sun, 0.3, Rgba{1, 0.95, 0.8, 0.18});
    // The last stop is fully transparent and carries on beyond the radius, so painting the whole
    // surface leaves the sky far from the sun unchanged.
    AddStop(sun, 1, Rgba{1, 1, 1, 0});
    cairo_set_source(cr, sun);
    cairo_paint(cr);
    cairo_pattern_destroy(sun);
    // The fixed seed gives the same sky on each run. All clouds draw from this one generator, so
    // adding or moving an entry in the table below also reshapes the clouds after it.
    Rng rng(1234);
    // Cloud sizes are given for a width of 1080. At the 540 of the theme buttons u is 0.5, and a
    // cloud of 110 becomes 55.
    const double u = w / 1080.0;
    const double spots[][3] = {{0.18, 0.07, 110}, {0.62, 0.2, 80}, {0.1, 0.33, 70},  {0.85, 0.42, 95},
                               {0.3, 0.55, 60},   {0.72, 0.68, 120}, {0.2, 0.82, 140}, {0.9, 0.9, 100}};
    for (const auto& s : spots) Cloud(cr, rng, s[0] * w, s[1] * h, s[2] * u);
}

void PaintBlueBackground(cairo_t* cr, double w, double h) {
    // Beyond the outer circle the last colour continues, so the paint also fills the corners.
    cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.5, h * 0.42, w * 0.05, w * 0.5, h * 0.45, h * 0.75);
    AddStop(g, 0, Hex(0x2F78E0));
    AddStop(g, 0.55, Hex(0x16418F));
    AddStop(g, 1, Hex(0x081A4A));
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Soft diagonal light rays.
    for (int i = 0; i < 4; ++i) {
        // The rays start at 0.1, 0.37, 0.64 and 0.91 of the width, lean to the left and widen from
        // 0.12 to 0.2 of it. The foot of the first lies wholly outside the surface and is cut off.
        const double x = w * (0.1 + 0.27 * i);
        cairo_new_path(cr);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + w * 0.12, 0);
        cairo_line_to(cr, x - w * 0.35, h);
        cairo_line_to(cr, x - w * 0.55, h);
        cairo_close_path(cr);
        SetColor(cr, Rgba{0.7, 0.85, 1, 0.045});
        cairo_fill(cr);
    }
    // Out-of-focus lights.
    Rng rng(42);
    const double u = w / 1080.0;
    for (int i = 0; i < 28; ++i) {
        // Declarators are evaluated in turn, so position, radius and strength come from the
        // generator in a fixed order.
        const double x = rng.Next() * w, y = rng.Next() * h, r = rng.Range(14, 70) * u, a = rng.Range(0.04, 0.12);
        Glow(cr, [&](cairo_t* c) { cairo_new_path(c); cairo_arc(c, x, y, r, 0, 2 * M_PI); cairo_fill(c); },
             std::max(1, static_cast<int>(r * 0.15)), Rgba{0.75, 0.9, 1, a});
    }
}

void PaintMenuBackground(cairo_t* cr, double w, double h) {
    PaintLinearGradient(cr, 0, 0, w * 0.3, h, {{0, Hex(0x1C1750)}, {0.5, Hex(0x2D2C86)}, {1, Hex(0x0D3F78)}});
    // A faint drift of dominoes behind the menu.
    Rng rng(7);
    const double u = w / 1080.0;
    for (int i = 0; i < 22; ++i) {
        const double x = rng.Next() * w, y = rng.Next() * h, s = rng.Range(60, 130) * u, a = rng.Range(-0.6, 0.6);
        const int look = 1 + i % kLookCount;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a);
        // The domino is painted at full strength into a group and faded as a whole. Fading its
        // parts one by one would let the lower layers show through the upper ones.
        cairo_push_group(cr);
        PaintDomino(cr, look, Box{-s, -s / 2, 2 * s, s}, 1 + i % 2, false);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.09);
        cairo_restore(cr);
    }
    // Darkens the edges: clear up to a quarter of the height from the centre, then rising to 0.45
    // at three quarters. On 1080 × 1920 a corner is about 1101 pixels out, which gives an alpha of
    // about 0.29.
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h / 2, h * 0.25, w / 2, h / 2, h * 0.75);
    AddStop(v, 0, Rgba{0, 0, 0, 0});
    AddStop(v, 1, Rgba{0, 0, 0.05, 0.45});
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

void PaintSamplePhoto(cairo_t* cr, double w, double h) {
    PaintLinearGradient(cr, 0, 0, 0, h, {{0, Hex(0x2B1B5A)}, {0.45, Hex(0xC4477A)}, {0.7, Hex(0xFFA24C)}, {1, Hex(0xFFD27A)}});
    cairo_new_path(cr);
    cairo_arc(cr, w * 0.62, h * 0.62, w * 0.14, 0, 2 * M_PI);
    SetColor(cr, Rgba{1, 0.93, 0.7, 0.95});
    cairo_fill(cr);
    const Rgba hills[] = {Hex(0x6A2E63), Hex(0x43204F), Hex(0x22143A)};
    for (int layer = 0; layer < 3; ++layer) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        for (int i = 0; i <= 40; ++i) {
            const double x = w * i / 40.0;
            const double y = h * (0.62 + layer * 0.09) -
                             h * 0.12 * FractalNoise(x / w * 3 + layer * 7, layer, 3, 300 + static_cast<std::uint32_t>(layer));
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        SetColor(cr, hills[layer]);
        cairo_fill(cr);
    }
}

// The first two names are the ones the board previews load from disk, so a change here must be
// made there too. PaintSamplePhoto gets no picture of its own; the previews call it directly.
void AddBackgroundAssets(AssetCatalog& catalog) {
    catalog.AddPicture("Sky_01", 1080, 1920, "Backgrounds", [](Canvas& c) { PaintSky(c.Cr(), c.Width(), c.Height()); });
    catalog.AddPicture("Blue01_fon", 1080, 1920, "Backgrounds",
                       [](Canvas& c) { PaintBlueBackground(c.Cr(), c.Width(), c.Height()); });
    catalog.AddPicture("Bg_Menu", 1080, 1920, "Backgrounds",
                       [](Canvas& c) { PaintMenuBackground(c.Cr(), c.Width(), c.Height()); });
}

}  // namespace qel::assetgen
