/*
 * Builds a grid of thumbnails from the catalog's pictures by reading each chosen one back from its
 * PNG file. The pictures must already have been written to assetDir, since a missing or unreadable
 * one makes LoadPng throw and no sheet is saved. Each thumbnail is fitted into its tile over a
 * checkerboard, with its name drawn beneath.
 */
#include "tools/assetgen/ContactSheet.h"

#include <algorithm>
#include <stdexcept>

namespace qel::assetgen {

namespace {

constexpr int kColumns = 8, kTile = 220, kLabel = 34, kPad = 10;

// A grey checkerboard behind each thumbnail makes transparency visible.
void Checker(cairo_t* cr, double x, double y, double w, double h) {
    const double q = 12;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // The last squares may overrun the box; the clip trims them.
    for (int j = 0; j * q < h; ++j)
        for (int i = 0; i * q < w; ++i) {
            SetColor(cr, (i + j) % 2 ? Hex(0x9A9A9A) : Hex(0x6E6E6E));
            cairo_rectangle(cr, x + i * q, y + j * q, q, q);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

}  // namespace

cairo_surface_t* LoadPng(const std::filesystem::path& file) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    // Cairo returns an error surface rather than null, and that surface still has to be released
    // before throwing.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw std::runtime_error("cannot read " + file.string());
    }
    // The caller owns the surface and must destroy it.
    return s;
}

void WriteContactSheet(const AssetCatalog& catalog, const std::filesystem::path& assetDir,
                       const std::filesystem::path& sheetFile,
                       const std::function<bool(const std::string&)>& include) {
    std::vector<const PictureAsset*> items;
    for (const auto& p : catalog.Pictures())
        if (!include || include(p.name)) items.push_back(&p);
    // Rounds up, so 17 items give (17 + 7) / 8 = 3 rows. An empty selection still gets one row,
    // which keeps the sheet height above zero.
    const int rows = std::max<int>(1, (static_cast<int>(items.size()) + kColumns - 1) / kColumns);
    const int cellW = kTile + 2 * kPad, cellH = kTile + kLabel + 2 * kPad;
    Canvas sheet(kColumns * cellW, rows * cellH);
    cairo_t* cr = sheet.Cr();
    SetColor(cr, Hex(0x202228));
    cairo_paint(cr);
    for (size_t i = 0; i < items.size(); ++i) {
        const double x = static_cast<double>(i % kColumns) * cellW + kPad, y = static_cast<double>(i / kColumns) * cellH + kPad;
        cairo_surface_t* pic = LoadPng(assetDir / (items[i]->name + ".png"));
        const double pw = cairo_image_surface_get_width(pic), ph = cairo_image_surface_get_height(pic);
        // The smaller ratio keeps the whole picture inside the tile, and small ones are enlarged:
        // 440 by 220 is scaled by 0.5 and centred with 55 pixels above and below.
        const double scale = std::min(kTile / pw, kTile / ph);
        const double dw = pw * scale, dh = ph * scale, dx = x + (kTile - dw) / 2, dy = y + (kTile - dh) / 2;
        Checker(cr, dx, dy, dw, dh);
        cairo_save(cr);
        cairo_translate(cr, dx, dy);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, pic, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(pic);
        TextStyle label;
        label.pixelSize = items[i]->name.size() > 22 ? 13 : 15;
        label.bold = false;
        label.color = Hex(0xE8E8E8);
        DrawText(cr, items[i]->name, x + kTile / 2.0, y + kTile + kLabel / 2.0, label);
    }
    sheet.SavePng(sheetFile);
}

}  // namespace qel::assetgen
