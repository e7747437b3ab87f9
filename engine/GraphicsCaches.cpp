// Graphics' kept copies of pictures: uploaded textures (one per quarter turn), pre-turned
// pixels, pre-shrunk copies and text pictures; what drops them when their texture dies or
// they are no longer drawn.
#include "engine/internal/Graphics.h"

#include "engine/Log.h"
#include "engine/internal/PictureTransform.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace engine {

namespace {
constexpr std::uint64_t kTextKeepFrames = 120;   // unused text pictures live this long
// A pulsing piece comes back to the same few sizes every fraction of a second: shrunk copies
// live this long unused, as long as all of them together stay within the budget. A pinch
// makes new sizes every frame; the budget then drops the oldest ones first.
constexpr std::uint64_t kScaledKeepFrames = 120;
constexpr std::size_t kScaledBudgetBytes = 24u << 20;
}  // namespace

void Graphics::Forget(Texture* texture) {
    if (!current()) return;
    Graphics& g = *current();
    // A picture drawn only pre-shrunk has no plain copy, and its shrunk copies must go too:
    // a later texture at the same address would otherwise be drawn with them.
    bool had = g.ForgetScaled(texture);
    had = g.turned_.erase(texture) > 0 || had;
    if (auto it = g.uploaded_.find(texture); it != g.uploaded_.end()) {
        for (auto& copy : it->second)
            if (copy.texture) SDL_DestroyTexture(copy.texture);
        g.uploaded_.erase(it);
        had = true;
    }
    texture->native = nullptr;
    if (had) ++g.forgotten_;
}

bool Graphics::ForgetScaled(Texture* texture) {
    return std::erase_if(scaled_, [&](auto& entry) {
               if (entry.first.texture != texture) return false;
               if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
               return true;
           }) > 0;
}

Graphics::Scaled& Graphics::ScaledCopy(Texture& texture, int q, int w, int h) {
    Scaled& copy = scaled_[{&texture, q, w, h}];
    copy.lastUsed = frame_;
    if (!copy.pixels.empty() && copy.version == texture.version) return copy;
    int tw = texture.width(), th = texture.height();
    std::vector<std::uint32_t> turned;
    const std::vector<std::uint32_t>* pixels = &texture.pixels();
    if (q != 0) {
        turned = picture::Turned(texture, q, tw, th);
        pixels = &turned;
    }
    copy.pixels = picture::Shrink(*pixels, tw, th, w, h);
    copy.version = texture.version;
    copy.uploaded = false;
    return copy;
}

SDL_Texture* Graphics::ScaledTexture(Scaled& copy, int w, int h) {
    if (!copy.texture) copy.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!copy.texture) return nullptr;
    if (!copy.uploaded) SDL_UpdateTexture(copy.texture, nullptr, copy.pixels.data(), w * 4);
    copy.uploaded = true;
    return copy.texture;
}

const std::vector<std::uint32_t>* Graphics::TurnedPixels(Texture& texture, int q) {
    if (q == 0) return &texture.pixels();
    auto& copy = turned_[&texture][static_cast<std::size_t>(q - 1)];
    if (copy.pixels.empty() || copy.version != texture.version) {
        int w = 0, h = 0;
        copy.pixels = picture::Turned(texture, q, w, h);
        copy.version = texture.version;
    }
    return &copy.pixels;
}

SDL_Texture* Graphics::Native(Texture& texture, int q) {
    if (texture.width() <= 0 || texture.height() <= 0) return nullptr;
    auto& copies = uploaded_[&texture];
    Uploaded& copy = copies[static_cast<std::size_t>(q)];
    if (copy.texture && copy.version == texture.version) return copy.texture;
    int w = texture.width(), h = texture.height();
    std::vector<std::uint32_t> turned;
    if (q != 0) turned = picture::Turned(texture, q, w, h);
    int cw = 0, ch = 0;
    if (copy.texture) SDL_QueryTexture(copy.texture, nullptr, nullptr, &cw, &ch);
    if (!copy.texture || cw != w || ch != h) {
        if (copy.texture) SDL_DestroyTexture(copy.texture);
        copy.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!copy.texture) {
            Log("cannot create a texture of {}x{}: {}", w, h, SDL_GetError());
            return nullptr;
        }
    }
    SDL_UpdateTexture(copy.texture, nullptr, q == 0 ? texture.pixels().data() : turned.data(), w * 4);
    copy.version = texture.version;
    if (q == 0) texture.native = copy.texture;
    return copy.texture;
}

void Graphics::DropOldScaled() {
    auto drop = [&](auto it) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        return scaled_.erase(it);
    };
    std::size_t bytes = 0;
    std::vector<std::pair<std::uint64_t, ScaledKey>> old;   // by last use, droppable for the budget
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        const std::uint64_t unused = frame_ - it->second.lastUsed;
        if (unused > kScaledKeepFrames) {
            it = drop(it);
            continue;
        }
        bytes += it->second.pixels.size() * sizeof(std::uint32_t);
        if (unused > 2) old.emplace_back(it->second.lastUsed, it->first);
        ++it;
    }
    if (bytes <= kScaledBudgetBytes) return;
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [lastUsed, key] : old) {
        if (bytes <= kScaledBudgetBytes) break;
        auto it = scaled_.find(key);
        bytes -= it->second.pixels.size() * sizeof(std::uint32_t);
        drop(it);
    }
}

void Graphics::EndFrame() {
    ++frame_;
    DropOldScaled();
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
