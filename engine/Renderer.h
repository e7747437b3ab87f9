#pragma once
// World rendering: materials with named shaders, quad renderers, a two-point line
// renderer and box colliders. Objects are drawn by z, higher z on top.
#include "engine/GameObject.h"
#include "engine/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The shaders the game uses, found by name:
//   "Standard"                            opaque: the picture's alpha is ignored
//   "Legacy Shaders/Transparent/Diffuse"  alpha-blended
//   "Custom/Rotate90m"                    the picture, turned by 90 degrees when its int "_isRotat" is not 0
struct Shader {
    std::string name;
    static const Shader* Find(std::string_view name);  // nullptr for an unknown name
};

struct Material {
    const Shader* shader = Shader::Find("Standard");
    std::shared_ptr<Texture> mainTexture;
    Color color;
    std::map<std::string, int, std::less<>> ints;
    void SetInt(std::string_view key, int value) { ints[std::string(key)] = value; }
    int GetInt(std::string_view key) const {
        auto it = ints.find(key);
        return it == ints.end() ? 0 : it->second;
    }
};

// Draws the material's texture on a rectangle centred on the object, rotated with it.
// Its size is size.x * localScale.x wide; its height is size.y times localScale.y, or
// times localScale.z when heightFromZ is set (a flat plane that lies along the object's
// third axis, like a background picture stretched to its aspect).
class Renderer : public ComponentOf<Renderer> {
public:
    const Renderer* AsRenderer() const override { return this; }
    Material material;
    Vec2 size{1, 1};
    bool heightFromZ = false;
    Vec2 WorldSize() const;
};

class LineRenderer : public ComponentOf<LineRenderer> {
public:
    const LineRenderer* AsLineRenderer() const override { return this; }
    Vec3 points[2];
    float width = 0.1f;        // world units
    Color color{255, 215, 0, 255};
    std::shared_ptr<Texture> texture;  // optional: stretched along the line
    void SetPosition(int index, Vec3 p) { points[index] = p; }
};

struct Bounds {
    Vec3 center;
    Vec3 extents;                       // half sizes
    Vec3 size() const { return extents * 2; }
};

// Receives pointer clicks in world space. Its world size is size times the object's scale.
class BoxCollider : public ComponentOf<BoxCollider> {
public:
    Vec2 size{1, 1};
    Bounds bounds() const;
};

}  // namespace engine
