/*
 * Looks up shaders by name and works out world sizes from the object's own localScale; a parent's
 * scale does not enter into them.
 */
#include "engine/Renderer.h"

#include <array>
#include <cmath>

namespace engine {

const Shader* Shader::Find(std::string_view name) {
    // The array is static and constant, so materials may keep the returned pointer.
    static const std::array<Shader, 3> shaders{
        Shader{"Standard"}, Shader{"Legacy Shaders/Transparent/Diffuse"}, Shader{"Custom/Rotate90m"}};
    for (auto& s : shaders)
        if (s.name == name) return &s;
    return nullptr;
}

Vec2 Renderer::WorldSize() const {
    const Vec3& scale = transform().localScale;
    return {size.x * scale.x, size.y * (heightFromZ ? scale.z : scale.y)};
}

Bounds BoxCollider::bounds() const {
    const Vec3& scale = transform().localScale;
    // abs keeps a mirrored object's box clickable: size 2 at scale -3 gives a half width of 3.
    Vec3 half{std::abs(size.x * scale.x) / 2, std::abs(size.y * scale.y) / 2, 0};
    return {transform().position(), half};
}

}  // namespace engine
