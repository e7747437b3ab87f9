#pragma once
// The play screen's camera: fits the view to the screen at start, pans with one finger,
// zooms with two (and with the mouse wheel on a desktop) within limits that depend on
// the board size, and goes back to the starting view on request.
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Math.h"

namespace qel {

class MainCameraBehaviour : public engine::ComponentOf<MainCameraBehaviour, engine::Behaviour> {
public:
    // True in a frame in which the current touch moved the camera noticeably: the game
    // scene then takes the touch for a gesture and not for a tap on a cell. Set by Update;
    // the tap that reads it is dispatched at the start of the next frame, before this
    // Update clears it (Application::RunFrame), so the release that ends a drag still sees it.
    static inline bool isDragOrZoom = false;

    bool drag = false;
    bool zoom = false;
    engine::Vec3 initialTouchPosition;
    engine::Vec3 initialCameraPosition;
    engine::Vec3 initialTouch0Position;
    engine::Vec3 initialTouch1Position;
    engine::Vec3 initialMidPointScreen;
    float initialOrthographicSize = 0;
    engine::Vec3 startCamPos;
    float maxCamOrto = 0;
    float minCamOrto = 0;
    float oSize = 0;

    // How far one wheel step zooms: the visible height shrinks by this factor per step.
    static constexpr float kWheelZoomStep = 1.15f;

    void Start() override { CameraScaling(); }
    void Update() override;

    void CameraScaling();
    void setCameraNormalScale();
    static float GetScaleFactor(engine::Vec2 position1, engine::Vec2 position2,
                                engine::Vec2 oldPosition1, engine::Vec2 oldPosition2);

    // The figures CameraScaling derives from the screen size and the board side.
    struct Scaling {
        float oSize, maxCamOrto, minCamOrto;
    };
    static Scaling ScalingFor(int screenWidth, int screenHeight, int boardSide);
    float ClampOrtho(float size) const;

private:
    static bool IsTouching(const engine::Touch& touch);
    bool isNewOrtoSet(float newOrto) const { return minCamOrto <= newOrto && newOrto <= maxCamOrto; }
    engine::Camera* camera() const { return gameObject().GetComponent<engine::Camera>(); }
    void DragStep();
    void PinchStep();
    void WheelStep();
};

}  // namespace qel
