#include "tools/assetgen/BoardPreview.h"

#include "tools/assetgen/BoardArt.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/ContactSheet.h"
#include "tools/assetgen/DominoLooks.h"

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace qel::assetgen {

namespace {

constexpr int kScreenW = 1080, kScreenH = 1920;

class PictureCache {
public:
    explicit PictureCache(std::filesystem::path dir) : dir_(std::move(dir)) {}
    ~PictureCache() {
        for (auto& [name, s] : cache_) cairo_surface_destroy(s);
    }
    cairo_surface_t* Get(const std::string& name) {
        auto it = cache_.find(name);
        if (it != cache_.end()) return it->second;
        return cache_[name] = LoadPng(dir_ / (name + ".png"));
    }

private:
    std::filesystem::path dir_;
    std::map<std::string, cairo_surface_t*> cache_;
};

// Draws a picture stretched to w × h with its centre at (cx, cy), turned by `degrees`
// counter-clockwise as the game's world turns objects (y up).
void DrawPicture(cairo_t* cr, cairo_surface_t* pic, double cx, double cy, double w, double h, double degrees = 0) {
    const double pw = cairo_image_surface_get_width(pic), ph = cairo_image_surface_get_height(pic);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -degrees * M_PI / 180.0);
    cairo_scale(cr, w / pw, h / ph);
    cairo_set_source_surface(cr, pic, -pw / 2, -ph / 2);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void DrawCover(cairo_t* cr, cairo_surface_t* pic, double w, double h) {
    const double pw = cairo_image_surface_get_width(pic), ph = cairo_image_surface_get_height(pic);
    const double k = std::max(w / pw, h / ph);
    DrawPicture(cr, pic, w / 2, h / 2, pw * k, ph * k);
}

struct Layout {
    int n;
    double left, top, s;
    // Screen centre of cell (row, col): row 0 at the bottom, column 0 at the left.
    double X(double col) const { return left + (col + 0.5) * s; }
    double Y(double row) const { return top + (n - 1 - row + 0.5) * s; }
};

void DrawPiece(cairo_t* cr, PictureCache& pics, const Layout& L, int look, int row, int col, int k) {
    const std::string name = fmt::format("Domino_T{}_O{}", look, k);
    if (k <= 2) DrawPicture(cr, pics.Get(name), L.X(col + 0.5), L.Y(row), 2 * L.s, L.s);
    else DrawPicture(cr, pics.Get(name), L.X(col), L.Y(row + 0.5), L.s, 2 * L.s);
}

double MarkerDegrees(int k) { return k == 1 ? 0 : k == 2 ? 180 : k == 3 ? 270 : 90; }

void DrawMarker(cairo_t* cr, cairo_surface_t* pic, const Layout& L, int row, int col, int k) {
    const double cx = k <= 2 ? L.X(col + 0.5) : L.X(col), cy = k <= 2 ? L.Y(row) : L.Y(row + 0.5);
    DrawPicture(cr, pic, cx, cy, 2 * L.s, L.s, MarkerDegrees(k));
}

void ComposeBoard(cairo_t* cr, PictureCache& pics, int theme, int n) {
    if (theme == 1) DrawCover(cr, pics.Get("Sky_01"), kScreenW, kScreenH);
    else if (theme == 3) DrawCover(cr, pics.Get("Blue01_fon"), kScreenW, kScreenH);
    else PaintSamplePhoto(cr, kScreenW, kScreenH);

    const double boardW = 1040;
    const Layout L{n, (kScreenW - boardW) / 2, 420, boardW / n};
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const int index = r * n + c;
            const CellFamily fam = theme != 3 ? CellFamily::Glass : index % 2 == 0 ? CellFamily::Black : CellFamily::White;
            DrawPicture(cr, pics.Get(CellFamilyName(fam) + SuffixOfCell(r, c, n)), L.X(c), L.Y(r), L.s, L.s);
        }
    // Each look gets a band of the board, every orientation in it.
    const int band = n / 5;
    for (int look = 1; look <= kLookCount; ++look) {
        const int r0 = (look - 1) * band + 1;
        for (int c = 1, k = 1; c + 1 < n - 1; ++k) {
            if (look % 2 == 0 && c == 1) c = 2;  // stagger the bands
            const int kk = 1 + (k - 1) % 4;
            if (kk <= 2) {
                DrawPiece(cr, pics, L, look, r0, c, kk);
                c += 3;
            } else if (r0 + 1 < n - 1) {
                DrawPiece(cr, pics, L, look, r0, c, kk);
                c += 2;
            } else {
                c += 1;
            }
        }
    }
    // A finished game: a winning line along the second band's X marks is not guaranteed,
    // so draw it where it reads best: along the diagonal, plus both markers.
    DrawMarker(cr, pics.Get("Marker_LastMove"), L, 1, 1, 1);
    DrawMarker(cr, pics.Get("Marker_NoPlace"), L, n - 2, n - 3, 1);
    cairo_surface_t* line = pics.Get("Line_Win");
    const double x0 = L.X(2), y0 = L.Y(n - 3), x1 = L.X(6), y1 = L.Y(n - 7);
    const double len = std::hypot(x1 - x0, y1 - y0) + L.s, ang = std::atan2(-(y1 - y0), x1 - x0) * 180 / M_PI;
    DrawPicture(cr, line, (x0 + x1) / 2, (y0 + y1) / 2, len, L.s * 0.5, ang);

    // The controls under the board as the game shows them: four orientation buttons
    // (the second chosen), the turn indicator and the sound button.
    const double by = L.top + boardW + 150;
    const char* names[] = {"Domino_T1_O1", "Domino_T1_O2_Sel", "Domino_T1_O3", "Domino_T1_O4"};
    for (int i = 0; i < 4; ++i) {
        const bool lying = i < 2;
        DrawPicture(cr, pics.Get(names[i]), 150 + i * 190, by, lying ? 180 : 90, lying ? 90 : 180);
    }
    DrawPicture(cr, pics.Get("Domino2X_01"), 930, by, 150, 150);
}

}  // namespace

void WriteBoardPreviews(const std::filesystem::path& assetDir, const std::filesystem::path& outDir) {
    std::filesystem::create_directories(outDir);
    PictureCache pics(assetDir);
    for (int theme = 1; theme <= 3; ++theme)
        for (int n : {15, 25}) {
            Canvas screen(kScreenW, kScreenH);
            ComposeBoard(screen.Cr(), pics, theme, n);
            screen.SavePng(outDir / fmt::format("preview_theme{}_{}.png", theme, n));
            // A one-to-one crop of the board's lower-left corner, for judging small sizes.
            Canvas crop(540, 540);
            cairo_set_source_surface(crop.Cr(), screen.Surface(), -20, -(420 + 1040 - 540));
            cairo_paint(crop.Cr());
            crop.SavePng(outDir / fmt::format("preview_theme{}_{}_crop.png", theme, n));
            // And of its upper-right corner, where the last looks and the markers lie.
            Canvas top(540, 540);
            cairo_set_source_surface(top.Cr(), screen.Surface(), -(kScreenW - 20 - 540), -400);
            cairo_paint(top.Cr());
            top.SavePng(outDir / fmt::format("preview_theme{}_{}_crop_top.png", theme, n));
        }
}

}  // namespace qel::assetgen
