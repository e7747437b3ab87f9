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
