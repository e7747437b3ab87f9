/*
 * Converts between screen pixels and world units for an orthographic camera, and finds the camera
 * in use. Both conversions share one scale and undo each other in x and y.
 */
#include "engine/Camera.h"

#include "engine/internal/World.h"
#include "engine/internal/Screen.h"

namespace engine {

namespace {
// World units per screen pixel.
float UnitsPerPixel(const Camera& camera) {
    // At orthographicSize 5 and 960 pixels of height this is 10 / 960. The minimum of 1 prevents a
    // division by zero.
    return 2 * camera.orthographicSize / static_cast<float>(std::max(Screen::height(), 1));
}
}  // namespace

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec3 eye = transform().position();
    float k = UnitsPerPixel(*this);
    // The y term is subtracted because screen y grows downward and world y upward.
    return {eye.x + (screen.x - Screen::width() / 2.f) * k, eye.y - (screen.y - Screen::height() / 2.f) * k, eye.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 eye = transform().position();
    float k = UnitsPerPixel(*this);
    return {Screen::width() / 2.f + (world.x - eye.x) / k, Screen::height() / 2.f - (world.y - eye.y) / k, world.z - eye.z};
}

Camera* Camera::main() {
    for (auto& o : World::Get().objects())
        if (!o->destroyed() && o->activeInHierarchy())
            if (auto* camera = o->GetComponent<Camera>()) return camera;
    return nullptr;
}

namespace Screen {
int width() { return screen::size().width; }
int height() { return screen::size().height; }
}  // namespace Screen

}  // namespace engine
