// Graphics' frame of noted draws. Between BeginFrame and FinishFrame a draw call on the frame
// is not done at once: it becomes an op, a hash of all it was asked, the pixels it may reach
// and the SDL calls (steps) that make it. FinishFrame sets the ops beside those the frame
// shows from the last one and draws only where they differ: the frame's base (the kept
// picture or a plain colour) is put back there, and every op that reaches there is drawn
// again, cut to it. A control that did not change and lies away from what did costs nothing,
// and a frame where nothing changed draws nothing.
// The pixels stay exactly those of drawing everything: an op is drawn in whole or cut by a
// rectangle, and a cut draw is pixel for pixel the uncut one inside it, except for what
// SDL's software renderer scales or turns (its source pixels follow the cut). Those ops are
// never cut: the redrawn area grows until it holds each of them that it touches.
#include "engine/internal/Graphics.h"

#include "engine/internal/Blit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

namespace {
bool Meet(const PixelRect& a, const PixelRect& b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

PixelRect Common(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

PixelRect Around(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

SDL_Rect ToSdl(const PixelRect& r) { return {r.x, r.y, r.w, r.h}; }
}  // namespace

PixelRect Graphics::ClipPixels(Rect clip) {
    // As SDL was always given it: the corner rounded down, the size up.
    return {static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(clip.y)), static_cast<int>(std::ceil(clip.width)),
            static_cast<int>(std::ceil(clip.height))};
}

void Graphics::BeginFrame() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w != frameWidth_ || h != frameHeight_) frameUnknown_ = true;
    frameWidth_ = w;
    frameHeight_ = h;
    ops_.clear();
    steps_.clear();
    base_ = Base{};
    layerChanged_.SetBounds(w, h);
    layerChanged_.Clear();
    inFrame_ = true;
}

bool Graphics::Noting() const { return inFrame_ && !layerOpen_; }

void Graphics::Note(Hasher& what, Rect drawn, bool cutByClip) {
    if (!Noting()) return Touched(drawn);
    Damage reach;
    reach.SetBounds(frameWidth_, frameHeight_);
    reach.Clear();
    reach.Add(drawn);
    Op op;
    op.firstStep = static_cast<std::uint32_t>(steps_.size());
    if (reach.all()) op.bounds = {0, 0, frameWidth_, frameHeight_};
    else if (!reach.rects().empty()) op.bounds = reach.rects()[0];
    if (cutByClip && userClip_) {
        op.clip = *userClip_;
        op.hasClip = true;
        op.bounds = Common(op.bounds, *userClip_);
    }
    what.Add(op.hasClip ? op.clip : PixelRect{-1, -1, -1, -1});
    what.Add(op.bounds);
    op.hash = what.value();
    ops_.push_back(op);
}

void Graphics::Emit(const Step& step) {
    if (!Noting()) return Run(step, nullptr);
    if (ops_.empty()) return;
    // SDL's software renderer takes its source pixels from the cut: such a draw stays whole.
    const bool scaled = step.kind == Step::Kind::Copy && (step.dst.width != static_cast<float>(step.src.w) || step.dst.height != static_cast<float>(step.src.h));
    if (software_ && (scaled || step.kind == Step::Kind::CopyTurned)) ops_.back().cutsExactly = false;
    steps_.push_back(step);
}

void Graphics::SetBase(Base::Kind kind, Color color) {
    base_ = Base{kind, color};
    ops_.clear();   // nothing drawn before it shows
    steps_.clear();
}

void Graphics::SetSdlClip(const PixelRect* clip) {
    if (clip) {
        const SDL_Rect r = ToSdl(*clip);
        SDL_RenderSetClipRect(renderer_, &r);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

void Graphics::Run(const Step& s, const PixelRect* cut) {
    switch (s.kind) {
    case Step::Kind::Copy:
    case Step::Kind::CopyTurned: {
        SDL_SetTextureBlendMode(s.texture, static_cast<SDL_BlendMode>(s.blend));
        SDL_SetTextureColorMod(s.texture, s.color.r, s.color.g, s.color.b);
        SDL_SetTextureAlphaMod(s.texture, s.color.a);
        const SDL_Rect src{s.src.x, s.src.y, s.src.w, s.src.h};
        const SDL_FRect dst{s.dst.x, s.dst.y, s.dst.width, s.dst.height};
        if (s.kind == Step::Kind::Copy) SDL_RenderCopyF(renderer_, s.texture, s.wholeSource ? nullptr : &src, &dst);
        else SDL_RenderCopyExF(renderer_, s.texture, nullptr, &dst, s.degrees, nullptr, static_cast<SDL_RendererFlip>(s.flip));
        break;
    }
    case Step::Kind::Triangles: {
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            const Corner& c = s.corners[static_cast<std::size_t>(i)];
            v[i].position = {c.x, c.y};
            v[i].color = {c.color.r, c.color.g, c.color.b, c.color.a};
            v[i].tex_coord = {c.u, c.v};
        }
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        if (s.texture) {
            SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(s.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(s.texture, 255);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
        SDL_RenderGeometry(renderer_, s.texture, v, 4, indices, 6);
        break;
    }
    case Step::Kind::Fill: {
        SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(s.blend));
        SDL_SetRenderDrawColor(renderer_, s.color.r, s.color.g, s.color.b, s.color.a);
        const SDL_FRect r{s.dst.x, s.dst.y, s.dst.width, s.dst.height};
        SDL_RenderFillRectF(renderer_, &r);
        break;
    }
    case Step::Kind::Blit: BlitToFrame(*s.pixels, s.src.w, s.src.h, s.src.x, s.src.y, s.blend == SDL_BLENDMODE_NONE ? Blend::Opaque : Blend::Alpha, cut); break;
    }
}

// Which parts of the frame differ from what it shows: the ops are matched in order with the
// ones shown (equal hashes), and whatever is left over on either side is drawn anew where it
// lies. What the matched ones cover in the same order stays.
void Graphics::CompareOps(Damage& redraw) const {
    if (redraw.all()) return;
    if (!(base_ == shownBase_)) return redraw.All();
    std::unordered_multimap<std::uint64_t, std::size_t> shownAt;
    shownAt.reserve(shown_.size());
    for (std::size_t i = 0; i < shown_.size(); ++i) shownAt.emplace(shown_[i].hash, i);
    std::vector<bool> matched(shown_.size(), false);
    std::size_t next = 0;   // shown ops before this one can no longer match
    for (const Op& op : ops_) {
        std::size_t best = shown_.size();
        auto [from, to] = shownAt.equal_range(op.hash);
        for (auto it = from; it != to; ++it)
            if (it->second >= next && it->second < best && !matched[it->second]) best = it->second;
        if (best == shown_.size()) {
            redraw.Add(op.bounds);
            continue;
        }
        matched[best] = true;
        next = best + 1;
    }
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (!matched[i]) redraw.Add(shown_[i].bounds);
}

// The parts to draw: no two overlap (each pixel is drawn once), and each op that may not be
// cut lies wholly inside one of them or outside all.
std::vector<PixelRect> Graphics::RedrawParts(const Damage& redraw) const {
    if (redraw.all()) return {{0, 0, frameWidth_, frameHeight_}};
    std::vector<PixelRect> parts = redraw.rects();
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t a = 0; a < parts.size() && !changed; ++a)
            for (std::size_t b = a + 1; b < parts.size() && !changed; ++b)
                if (Meet(parts[a], parts[b])) {
                    parts[a] = Around(parts[a], parts[b]);
                    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(b));
                    changed = true;
                }
        for (const Op& op : ops_) {
            if (op.cutsExactly || changed) continue;
            for (PixelRect& part : parts)
                if (Meet(part, op.bounds) && !part.Contains(op.bounds)) {
                    part = Around(part, op.bounds);
                    changed = true;
                    break;
                }
        }
    }
    return parts;
}

void Graphics::RedrawPart(const PixelRect& part) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (base_.kind == Base::Kind::Layer) {
        Damage one;
        one.SetBounds(frameWidth_, frameHeight_);
        one.Clear();
        one.Add(part);
        if (PixelLayer()) RestorePixels(one);
        else RestoreTarget(one);
    } else if (base_.kind == Base::Kind::Color) {
        const SDL_Rect r = ToSdl(part);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, base_.color.r, base_.color.g, base_.color.b, 255);
        SDL_RenderFillRect(renderer_, &r);
    }
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        const Op& op = ops_[i];
        if (!Meet(op.bounds, part)) continue;
        // An op that may not be cut lies inside the part: it is drawn as it was asked.
        PixelRect cut = op.cutsExactly ? (op.hasClip ? Common(part, op.clip) : part) : op.clip;
        const PixelRect* clip = op.cutsExactly || op.hasClip ? &cut : nullptr;
        SetSdlClip(clip);
        const std::size_t end = i + 1 < ops_.size() ? ops_[i + 1].firstStep : steps_.size();
        // Pictures put straight on the frame were never cut by a clip: only by the part.
        for (std::size_t s = op.firstStep; s < end; ++s) Run(steps_[s], op.cutsExactly ? &part : nullptr);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Graphics::FinishFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    Damage redraw;
    redraw.SetBounds(frameWidth_, frameHeight_);
    redraw.Clear();
    // Nothing known to be under the ops: they are drawn over whatever the frame holds.
    if (!changedOnly_ || frameUnknown_ || !FrameKeepsPixels() || base_.kind == Base::Kind::None) redraw.All();
    redraw.AddAll(layerChanged_);
    CompareOps(redraw);
    long long restored = 0;
    for (const PixelRect& part : RedrawParts(redraw)) {
        RedrawPart(part);
        presentDamage_.Add(part);
        if (base_.kind == Base::Kind::Layer) restored += static_cast<long long>(part.w) * part.h;
    }
    lastRestored_ = restored;
    // Where the frame now differs from the kept picture.
    frameDamage_.SetBounds(frameWidth_, frameHeight_);
    frameDamage_.Clear();
    if (base_.kind != Base::Kind::Layer) frameDamage_.All();
    for (const Op& op : ops_) frameDamage_.Add(op.bounds);
    userClip_.reset();
    shown_ = std::move(ops_);
    ops_.clear();
    steps_.clear();
    shownBase_ = base_;
    frameUnknown_ = false;
}

}  // namespace engine
