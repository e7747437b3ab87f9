#pragma once
// The parts of a frame that may differ from a picture it was once equal to (the kept layer):
// whole-pixel rectangles inside the frame, or the whole frame. Drawing adds what it touched;
// putting the layer back then copies only these parts. A rectangle inside one already held
// adds nothing; past kMaxRects rectangles they become their common bounding box, so the
// list stays short whatever is drawn.
#include "engine/Math.h"

#include <vector>

namespace engine {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool Contains(const PixelRect& o) const { return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class Damage {
public:
    static constexpr int kMaxRects = 48;
    // Pixels reached by drawing anti-aliased or rounded to whole pixels lie this far outside
    // the drawn rectangle at most.
    static constexpr int kMargin = 2;

    void SetBounds(int width, int height);   // the frame's size; a new size is all damaged
    void Add(Rect drawn);                    // a drawn area in frame pixels, widened by kMargin
    void Add(PixelRect drawn);               // exact pixels
    void AddAll(const Damage& other);
    void All() { all_ = true; rects_.clear(); }
    void Clear() { all_ = false; rects_.clear(); }
    bool all() const { return all_; }
    bool none() const { return !all_ && rects_.empty(); }
    const std::vector<PixelRect>& rects() const { return rects_; }
    long long Area() const;                  // pixels held, overlaps counted twice

private:
    void Merge();
    int width_ = 0, height_ = 0;
    bool all_ = true;
    std::vector<PixelRect> rects_;
};

}  // namespace engine
