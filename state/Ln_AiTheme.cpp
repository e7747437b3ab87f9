// Board themes on a background object: the theme's picture and surface shader.
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ImageFile.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "state/Ln_Ai.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace qel {

namespace {
constexpr std::int32_t kOwnPictureTheme = 2;
constexpr std::int32_t kBlueTheme = 3;
}  // namespace

void Ln_Ai::setCurTemaBg(engine::GameObject& gmo) {
    auto* renderer = gmo.GetComponent<engine::Renderer>();
    if (renderer == nullptr) {
        engine::Log("board theme not applied: '{}' has no renderer", gmo.name);
        return;
    }
    engine::Material& material = renderer->material;
    if (CurTema != kOwnPictureTheme) {
        material.shader = engine::Shader::Find("Standard");
        material.mainTexture = engine::Resources::LoadTexture(CurTema == kBlueTheme ? "Blue01_fon" : "Sky_01");
        return;
    }
    material.shader = engine::Shader::Find("Custom/Rotate90m");
    if (BgrFileStr.empty()) return;   // nothing chosen yet: keep the picture already shown
    auto picture = LoadMyImage();
    if (!picture) return;             // unreadable: keep the picture and its proportions
    // The plane keeps its width and takes the picture's aspect along its third axis.
    gmo.transform.localScale = {1, 1, static_cast<float>(picture->height()) / static_cast<float>(picture->width())};
    material.mainTexture = std::move(picture);
}

void Ln_Ai::CoverViewWithOwnPicture(engine::GameObject& gmo, engine::Vec3 eye, float halfHeight) {
    auto* renderer = gmo.GetComponent<engine::Renderer>();
    if (!renderer || !renderer->heightFromZ || BgrFileStr.empty()) return;
    const auto& picture = renderer->material.mainTexture;
    if (!picture || picture->name != BgrFileStr) return;   // a built-in background stays as it was made
    const float aspect = gmo.transform.localScale.z;
    if (!(aspect > 0) || !(halfHeight > 0)) return;
    const float w = static_cast<float>(std::max(engine::Screen::width(), 1));
    const float h = static_cast<float>(std::max(engine::Screen::height(), 1));
    // A screen pixel more on every side: the edges of the picture are rounded to whole pixels.
    const float pixel = 2 * halfHeight / h;
    const engine::Vec2 viewHalf{halfHeight * w / h + pixel, halfHeight + pixel};
    const float width = CoverSize(gmo.transform.position(), eye, viewHalf, aspect).x;
    renderer->size = {width, width};   // its height is size.y times the aspect
}

engine::Vec2 Ln_Ai::CoverSize(engine::Vec3 centre, engine::Vec3 eye, engine::Vec2 viewHalf, float aspect) {
    const float halfX = std::abs(eye.x - centre.x) + viewHalf.x;
    const float halfY = std::abs(eye.y - centre.y) + viewHalf.y;
    const float width = 2 * std::max(halfX, halfY / aspect);
    return {width, width * aspect};
}

// A picture that was readable when chosen may since have been moved, deleted, damaged or
// replaced by a giant one; then there is no picture (nullptr) and one log line says why.
// The picture is shrunk while it is decoded to at most twice the screen's longer side, so
// a huge file never sits in memory at full size.
std::shared_ptr<engine::Texture> Ln_Ai::LoadMyImage() {
    const int longerSide = std::max(engine::Screen::width(), engine::Screen::height());
    std::shared_ptr<engine::Texture> texture;
    try {
        isRotate = false;
        texture = engine::DecodeImageFitting(BgrFileStr, 2 * std::max(longerSide, 1));
    } catch (const std::exception& failure) {
        engine::Log("background picture '{}' not shown, keeping the previous background: {}", BgrFileStr,
                    failure.what());
        return nullptr;
    }
    texture->name = BgrFileStr;
    return texture;
}

}  // namespace qel
