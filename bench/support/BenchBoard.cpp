/*
 * Builds a fixed board out of engine objects, so that drawing can be measured without any game
 * rules behind it. RegisterBoardScene hands BuildBoard to the SceneManager, which runs it when the
 * scene "Board" is loaded. BuildBoard makes the camera and then each part that Wanted lets
 * through. The cells share one texture from Solid and so do the pieces, while every object has a
 * renderer of its own.
 */
#include "bench/support/BenchBoard.h"

#include "engine/Engine.h"

#include <cstdlib>
#include <memory>
#include <string>

using namespace engine;

namespace bench {

namespace {
// With roundCorners a 4 x 4 block in each corner is cleared to 0: at w = 96 that is x 0 to 3 and
// 92 to 95.
std::shared_ptr<Texture> Solid(int w, int h, std::uint32_t rgba, bool roundCorners) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, rgba);
    if (roundCorners)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x < 4 || x >= w - 4) && (y < 4 || y >= h - 4)) px[static_cast<std::size_t>(y) * w + x] = 0;
    return std::make_shared<Texture>(w, h, std::move(px));
}

// Without the variable every part is wanted. The value is compared whole, so one that names no
// single part leaves just the camera.
bool Wanted(const char* part) {
    const char* only = std::getenv("QEL_BENCH_ONLY");
    return !only || std::string(only) == part;
}

constexpr int kSide = 25;
constexpr float kPitch = 10.f / kSide;

void AddBackground() {
    auto& bg = CreateObject("Background");
    bg.transform.localPosition = {0, 0, -1};
    auto& r = bg.AddComponent<Renderer>();
    r.size = {10, 17.78f};
    r.material.mainTexture = Solid(1080, 1920, 0xFF805030, false);
}

void AddCells() {
    auto cell = Solid(96, 96, 0xC0FFE0C0, true);
    for (int row = 0; row < kSide; ++row)
        for (int col = 0; col < kSide; ++col) {
            auto& c = CreateObject("Cell");
            // The whole-number half centres the odd side: column 0 lies at -12 * 0.4 = -4.8,
            // column 12 at 0 and column 24 at 4.8.
            c.transform.localPosition = {(col - kSide / 2) * kPitch, (row - kSide / 2) * kPitch, 0};
            auto& cr = c.AddComponent<Renderer>();
            cr.size = {kPitch, kPitch};
            cr.material.shader = Shader::Find("Legacy Shaders/Transparent/Diffuse");
            cr.material.mainTexture = cell;
            c.AddComponent<BoxCollider>().size = {kPitch, kPitch};
        }
}

void AddPieces() {
    auto piece = Solid(96, 192, 0xFF2040E0, true);
    for (int i = 0; i < 300; ++i) {
        auto& p = CreateObject("Piece");
        // Twenty to a row, 15 rows: piece 0 lies at (-4, -4.2), piece 299 at (3.6, 4.2).
        p.transform.localPosition = {((i % 20) - 10) * kPitch, ((i / 20) - 7) * kPitch * 1.5f, 0.02f};
        p.transform.rotation = (i % 2) ? 90.f : 0.f;
        auto& pr = p.AddComponent<Renderer>();
        pr.size = {kPitch, 2 * kPitch};
        pr.material.shader = Shader::Find("Custom/Rotate90m");
        pr.material.mainTexture = piece;
    }
}

void AddTexts() {
    auto& canvas = ui::CreateCanvas();
    for (int i = 0; i < 12; ++i)
        ui::CreateText(canvas, "Text", {0.5f, 0}, {0, 60.f + i * 150}, {1000, 120}, "Ход X · Счёт 12 · Grüße", 56);
}

void BuildBoard() {
    auto& cam = CreateObject("Main Camera");
    cam.transform.localPosition = {0, 0, -10};
    cam.AddComponent<Camera>().orthographicSize = kFullBoardOrthographicSize;
    if (Wanted("bg")) AddBackground();
    if (Wanted("cells")) AddCells();
    if (Wanted("pieces")) AddPieces();
    if (Wanted("texts")) AddTexts();
}
}  // namespace

void RegisterBoardScene() { SceneManager::Register("Board", BuildBoard); }

}  // namespace bench
