#pragma once
// The orthographic camera of a scene. It looks along -z at its transform's position;
// orthographicSize is half the visible height in world units.
// Screen coordinates are pixels with the origin at the top-left, y downward.
#include "engine/GameObject.h"

namespace engine {

class Camera : public ComponentOf<Camera> {
public:
    float orthographicSize = 5;
    Color background{20, 24, 32, 255};
    Vec3 ScreenToWorldPoint(Vec3 screen) const;   // z of the result = camera z
    Vec3 WorldToScreenPoint(Vec3 world) const;
    static Camera* main();                        // the first active camera of the world
};

namespace Screen {
int width();   // pixels
int height();
}  // namespace Screen

}  // namespace engine
