/*
 * Turns touches and the mouse wheel into camera moves over the board. At start the present
 * position and a size computed from the screen become the home view, along with the zoom limits.
 * After that each frame picks its gesture by the number of touches: one pans, two pinch, none
 * leaves the wheel. Pan and pinch record their starting state first and work out later frames from
 * it; drag and zoom tell whether that record is current.
 */
#include "game/MainCameraBehaviour.h"

#include "state/Ln_GlMbr.h"

#include <algorithm>
#include <cmath>

namespace qel {

using engine::Vec2;
using engine::Vec3;

namespace {
Vec3 ScreenPoint(Vec2 p) { return {p.x, p.y, 0}; }
Vec2 Flat(Vec3 p) { return {p.x, p.y}; }
}  // namespace

// A screen 1000 wide and 2000 high has ratio 2, so the size is 0.4 * 5 + 8 = 10 and the outer
// limit 20; a board side of 15 gives an inner limit of 30 / 15 = 2. The max calls prevent a
// division by zero.
MainCameraBehaviour::Scaling MainCameraBehaviour::ScalingFor(int screenWidth, int screenHeight, int boardSide) {
    const float ratio = static_cast<float>(screenHeight) / static_cast<float>(std::max(screenWidth, 1));
    // Both branches meet at 7 for a ratio of 1.4; above it the visible width stays 10 units.
    const float size = ratio < 1.4f ? 7.f : (ratio - 1.6f) * 5.f + 8.f;
    return {size, 2 * size, 3 * size / static_cast<float>(std::max(boardSide, 1))};
}

void MainCameraBehaviour::CameraScaling() {
    // Whatever position the camera has now becomes home, so a call after a pan would move home
    // there.
    startCamPos = transform().position();
    const Scaling s = ScalingFor(engine::Screen::width(), engine::Screen::height(), Ln_GlMbr::BoardSizeX);
    oSize = s.oSize;
    maxCamOrto = s.maxCamOrto;
    minCamOrto = s.minCamOrto;
    setCameraNormalScale();
    Ln_GlMbr::isNetHelperReset = true;
}

void MainCameraBehaviour::setCameraNormalScale() {
    if (auto* cam = camera()) cam->orthographicSize = oSize;
    transform().SetPosition(startCamPos);
}

float MainCameraBehaviour::GetScaleFactor(Vec2 position1, Vec2 position2, Vec2 oldPosition1, Vec2 oldPosition2) {
    const float oldDist = engine::Distance(oldPosition1, oldPosition2);
    const float newDist = engine::Distance(position1, position2);
    // Fingers on one point give no usable ratio: 1 keeps the size, while 0 would make PinchStep
    // divide by zero.
    if (oldDist == 0 || newDist == 0) return 1;
    return newDist / oldDist;
}

float MainCameraBehaviour::ClampOrtho(float size) const { return std::max(minCamOrto, std::min(maxCamOrto, size)); }

bool MainCameraBehaviour::IsTouching(const engine::Touch& touch) {
    return touch.phase == engine::TouchPhase::Began || touch.phase == engine::TouchPhase::Moved ||
           touch.phase == engine::TouchPhase::Stationary;
}

void MainCameraBehaviour::Update() {
    isDragOrZoom = false;
    if (!camera()) return;
    const int count = engine::Input::touchCount();
    if (count == 1) {
        DragStep();
    } else {
        // With the flag down, the next single touch records a new start instead of jumping from an
        // old one.
        drag = false;
    }
    if (count != 2) {
        zoom = false;
        if (count == 0) WheelStep();
        return;
    }
    PinchStep();
}

void MainCameraBehaviour::DragStep() {
    zoom = false;
    const engine::Touch t = engine::Input::GetTouch(0);
    if (!IsTouching(t)) {
        drag = false;
        return;
    }
    if (!drag) {
        initialTouchPosition = ScreenPoint(t.position);
        initialCameraPosition = transform().position();
        drag = true;
        return;
    }
    // Both points through the same camera: their difference depends only on the zoom,
    // so the board point under the finger stays under it.
    const Vec3 d = camera()->ScreenToWorldPoint(ScreenPoint(t.position)) - camera()->ScreenToWorldPoint(initialTouchPosition);
    transform().SetPosition({initialCameraPosition.x - d.x, initialCameraPosition.y - d.y, initialCameraPosition.z});
    // The distance is measured from the start of the drag, so a slow pan counts too once it adds
    // up.
    if (std::fabs(d.x) > 0.1f || std::fabs(d.y) > 0.1f) isDragOrZoom = true;
}

void MainCameraBehaviour::PinchStep() {
    drag = false;
    const Vec2 t0 = engine::Input::GetTouch(0).position;
    const Vec2 t1 = engine::Input::GetTouch(1).position;
    engine::Camera& cam = *camera();
    if (!zoom) {
        initialTouch0Position = ScreenPoint(t0);
        initialTouch1Position = ScreenPoint(t1);
        initialCameraPosition = transform().position();
        initialOrthographicSize = cam.orthographicSize;
        initialMidPointScreen = ScreenPoint((t0 + t1) * 0.5f);
        zoom = true;
        return;
    }
    // Every frame recomputes the view from the gesture's start, so rounding never adds up.
    transform().SetPosition(initialCameraPosition);
    initialOrthographicSize = ClampOrtho(initialOrthographicSize);
    cam.orthographicSize = initialOrthographicSize;
    const float s = GetScaleFactor(t0, t1, Flat(initialTouch0Position), Flat(initialTouch1Position));
    // This point must be read at the starting size, and c after the new size is set. Moving by a -
    // c then brings the board point first between the fingers under their present midpoint.
    // Fingers going from 100 to 200 pixels apart give s = 2, hence half the starting size, within
    // the limits.
    const Vec3 a = cam.ScreenToWorldPoint(initialMidPointScreen);
    cam.orthographicSize = ClampOrtho(initialOrthographicSize / s);
    const Vec3 c = cam.ScreenToWorldPoint(ScreenPoint((t0 + t1) * 0.5f));
    const float newX = initialCameraPosition.x - (c.x - a.x);
    const float newY = initialCameraPosition.y - (c.y - a.y);
    const Vec3 here = transform().position();
    if (std::fabs(here.x - newX) > 0.1f || std::fabs(here.y - newY) > 0.1f) isDragOrZoom = true;
    transform().SetPosition({newX, newY, initialCameraPosition.z});
}

void MainCameraBehaviour::WheelStep() {
    const float steps = engine::Input::mouseScrollDelta();
    if (steps == 0) return;
    engine::Camera& cam = *camera();
    const Vec3 pointer = ScreenPoint(engine::Input::mousePosition());
    // Read before the size changes; moving by the difference afterwards keeps the board point
    // under the pointer in place.
    const Vec3 before = cam.ScreenToWorldPoint(pointer);
    // Wheel away from the user zooms in, like spreading two fingers.
    cam.orthographicSize = ClampOrtho(cam.orthographicSize / std::pow(kWheelZoomStep, steps));
    const Vec3 after = cam.ScreenToWorldPoint(pointer);
    const Vec3 p = transform().position();
    transform().SetPosition({p.x + before.x - after.x, p.y + before.y - after.y, p.z});
}

}  // namespace qel
