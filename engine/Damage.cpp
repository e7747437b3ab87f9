/*
 * Gathers the parts of a frame that were touched, as a short list of pixel rectangles or as one
 * flag for the whole frame. Float rectangles are widened to whole pixels and passed to the integer
 * Add, which cuts them to the bounds, drops what is already covered and merges pairs once the list
 * passes kMaxRects. The bounds must be set first, since with a zero size the integer Add discards
 * every rectangle. Once the whole frame is marked, further rectangles are ignored.
 */
#include "engine/internal/Damage.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Damage::SetBounds(int width, int height) {
    // The same size keeps what was gathered. A new size marks everything, because the held
    // rectangles were cut to the old bounds.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    All();
}

void Damage::Add(Rect drawn) {
    // Written as a negation so that a NaN size is refused too: each comparison with NaN is false.
    if (!(drawn.width > 0 && drawn.height > 0)) return;
    // Huge or broken coordinates (a zoomed-in board reaches far past the frame) are cut first.
    auto clampTo = [](float v, int limit) { return std::clamp(v, -1.f, static_cast<float>(limit) + 1); };
    // Edges round outward, so a partly covered pixel counts: before the margin, x 10.4 and width
    // 5.2 span pixels 10 to 16.
    const float x0 = clampTo(std::floor(drawn.x) - kMargin, width_), y0 = clampTo(std::floor(drawn.y) - kMargin, height_);
    const float x1 = clampTo(std::ceil(drawn.x + drawn.width) + kMargin, width_);
    const float y1 = clampTo(std::ceil(drawn.y + drawn.height) + kMargin, height_);
    // std::clamp lets NaN through, and casting NaN to int is undefined, so the whole frame is
    // marked instead.
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return All();
    const int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
    Add(PixelRect{ix, iy, static_cast<int>(x1) - ix, static_cast<int>(y1) - iy});
}

void Damage::Add(PixelRect r) {
    if (all_) return;
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, width_), y1 = std::min(r.y + r.h, height_);
    if (x1 <= x0 || y1 <= y0) return;
    r = {x0, y0, x1 - x0, y1 - y0};
    if (r.w == width_ && r.h == height_) return All();
    for (const PixelRect& held : rects_)
        if (held.Contains(r)) return;
    std::erase_if(rects_, [&](const PixelRect& held) { return r.Contains(held); });
    rects_.push_back(r);
    while (static_cast<int>(rects_.size()) > kMaxRects) Merge();
}

void Damage::AddAll(const Damage& other) {
    if (other.all_) return All();
    for (const PixelRect& r : other.rects_) Add(r);
}

namespace {
PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}
long long AreaOf(const PixelRect& r) { return static_cast<long long>(r.w) * r.h; }
}  // namespace

// The two rectangles whose bounding box adds the fewest pixels become that box.
void Damage::Merge() {
    std::size_t bestA = 0, bestB = 1;
    long long bestCost = -1;
    for (std::size_t a = 0; a < rects_.size(); ++a)
        for (std::size_t b = a + 1; b < rects_.size(); ++b) {
            // Two 10x10 squares with a gap of 10 between them have a 30x10 box: 300 - 100 - 100 =
            // 100 extra pixels.
            const long long cost = AreaOf(Union(rects_[a], rects_[b])) - AreaOf(rects_[a]) - AreaOf(rects_[b]);
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestA = a;
                bestB = b;
            }
        }
    const PixelRect merged = Union(rects_[bestA], rects_[bestB]);
    // bestB is the larger index, so it goes first; erasing bestA first would shift it.
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestB));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestA));
    // Going through Add again also drops held rectangles that the larger box now covers.
    Add(merged);
}

long long Damage::Area() const {
    if (all_) return static_cast<long long>(width_) * height_;
    long long area = 0;
    // Held rectangles may partly overlap, and shared pixels count twice, so the sum can exceed the
    // pixels really covered.
    for (const PixelRect& r : rects_) area += static_cast<long long>(r.w) * r.h;
    return area;
}

}  // namespace engine
