#include "game/BoardKeyboard.h"

#include "engine/Camera.h"
#include "engine/Keyboard.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "game/LnCellBehaviour.h"
#include "game/LnGameMain.h"
#include "game/MainCameraBehaviour.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"

#include <algorithm>
#include <string>

namespace qel {

namespace {
// The cursor lies above the cells, the pieces and the winning line.
constexpr float kCursorZ = 0.2f;
// The part of the screen the view keeps the cursor in: between the control rows above and
// below the board in a portrait window, left of the control column in a landscape one.
struct ClearArea {
    float left, right, top, bottom;   // shares of the screen
};
constexpr ClearArea kPortraitArea{0.08f, 0.92f, 0.2f, 0.8f};
constexpr ClearArea kLandscapeArea{0.04f, 0.5f, 0.08f, 0.92f};

bool Shown(const engine::Button* b) {
    return b && b->interactable && b->gameObject().activeInHierarchy();
}

bool TakeAny(std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (engine::Keyboard::Take(n)) return true;
    return false;
}

engine::GameObject* CellObject(std::int32_t cell) { return engine::FindObject("Cell" + std::to_string(cell)); }
}  // namespace

LnGameMain* BoardKeyboard::game() const { return gameObject().GetComponent<LnGameMain>(); }

bool BoardKeyboard::cursorShown() const { return cursorObject_ && cursorObject_->activeSelf(); }

bool BoardKeyboard::CandidateShown() const {
    const LnGameMain* g = game();
    return g && Shown(g->BtnOk);
}

void BoardKeyboard::Start() {
    const int n = Ln_GlMbr::BoardSizeX;
    cursor_ = (n / 2) * n + n / 2;
    engine::GameObject& cursor = engine::CreateObject("KeyCursor");
    auto& renderer = cursor.AddComponent<engine::Renderer>();
    renderer.material.shader = engine::Shader::Find("Legacy Shaders/Transparent/Diffuse");
    renderer.material.mainTexture = engine::Resources::LoadTexture("Marker_KeyCursor");
    cursor.SetActive(false);
    cursorObject_ = cursor.ref();
}

void BoardKeyboard::Update() {
    LnGameMain* g = game();
    if (!g || Ln_msg::isShowMsg) return;
    if (pendingOrientation_ && Shown(g->BtnDomino(pendingOrientation_))) {
        g->BtnDomino(pendingOrientation_)->Click();
        pendingOrientation_ = 0;
        if (pendingShow_) ShowCandidate();
        pendingShow_ = false;
    }
    // Enter and Space press a button the focus ring is on; the board's own keys hide the ring.
    const bool buttonInFocus = engine::ui::KeyboardFocus() != nullptr;
    if (TakeAny({"Left"})) MoveCursor(0, -1);
    if (TakeAny({"Right"})) MoveCursor(0, 1);
    if (TakeAny({"Up"})) MoveCursor(-1, 0);
    if (TakeAny({"Down"})) MoveCursor(1, 0);
    for (int k = 1; k <= 4; ++k) {
        const std::string digit = std::to_string(k);
        if (TakeAny({digit.c_str(), ("Keypad " + digit).c_str()})) Orient(k);
    }
    if (TakeAny({"r"})) Orient(Ln_GlMbr::OrienDomino % 4 + 1);
    if (!buttonInFocus && TakeAny({"Return", "Keypad Enter", "Space"})) Enter();
    if (TakeAny({"Backspace"}) && CandidateShown()) g->BtnCancel->Click();
    if (TakeAny({"+", "=", "Keypad +"})) Zoom(1 / MainCameraBehaviour::kWheelZoomStep);
    if (TakeAny({"-", "Keypad -"})) Zoom(MainCameraBehaviour::kWheelZoomStep);
    if (TakeAny({"0", "Keypad 0"})) g->onButtonSetNormalScale();
    PlaceCursor();
}

// dRow and dCol are screen steps (down and right); the board's rows and columns may run
// either way on the screen, so the cells' places decide.
void BoardKeyboard::MoveCursor(int dRow, int dCol) {
    engine::ui::HideKeyboardFocus();
    const int n = Ln_GlMbr::BoardSizeX;
    engine::GameObject *origin = CellObject(0), *nextRow = CellObject(n), *nextCol = CellObject(1);
    if (origin && nextRow && nextRow->transform.position().y > origin->transform.position().y) dRow = -dRow;
    if (origin && nextCol && nextCol->transform.position().x < origin->transform.position().x) dCol = -dCol;
    if (cursorShown()) {
        const int row = std::clamp(cursor_ / n + dRow, 0, n - 1), col = std::clamp(cursor_ % n + dCol, 0, n - 1);
        cursor_ = row * n + col;
    }
    if (cursorObject_) cursorObject_->SetActive(true);   // the first arrow only shows the cursor
    PlaceCursor();
    FollowCursor();
}

void BoardKeyboard::Orient(int orientation) {
    engine::ui::HideKeyboardFocus();
    LnGameMain* g = game();
    if (cursorObject_) cursorObject_->SetActive(true);
    if (CandidateShown()) {
        // A new orientation for the candidate on show: take it back, turn, show it again.
        g->BtnCancel->Click();
        pendingOrientation_ = orientation;
        pendingShow_ = true;
        return;
    }
    if (Shown(g->BtnDomino(orientation))) g->BtnDomino(orientation)->Click();
}

void BoardKeyboard::Enter() {
    LnGameMain* g = game();
    if (cursorObject_) cursorObject_->SetActive(true);
    if (CandidateShown()) {
        if (candidate_ == cursor_) {
            g->BtnOk->Click();
            return;
        }
        // Cancel forgets the orientation: keep it for the candidate at the new cell.
        pendingOrientation_ = Ln_GlMbr::OrienDomino ? Ln_GlMbr::OrienDomino : 1;
        g->BtnCancel->Click();
        pendingShow_ = true;
        return;
    }
    ShowCandidate();
}

bool BoardKeyboard::ShowCandidate() {
    LnGameMain* g = game();
    if (Ln_GlMbr::OrienDomino == 0) {
        if (!Shown(g->BtnDomino(1))) return false;   // not this side's turn
        g->BtnDomino(1)->Click();
    }
    engine::GameObject* cell = CellObject(cursor_);
    auto* behaviour = cell ? cell->GetComponent<LnCellBehaviour>() : nullptr;
    if (!behaviour) return false;
    behaviour->OnPointerClick();
    candidate_ = cursor_;
    return true;
}

void BoardKeyboard::Zoom(float factor) {
    engine::Camera* camera = engine::Camera::main();
    auto* behaviour = camera ? camera->gameObject().GetComponent<MainCameraBehaviour>() : nullptr;
    if (!behaviour) return;
    camera->orthographicSize = behaviour->ClampOrtho(camera->orthographicSize * factor);
    FollowCursor();
}

void BoardKeyboard::PlaceCursor() {
    engine::GameObject* cursor = cursorObject_.get();
    engine::GameObject* cell = CellObject(cursor_);
    if (!cursor || !cell) return;
    const engine::Vec3 p = cell->transform.position();
    cursor->transform.localPosition = {p.x, p.y, kCursorZ};
    if (auto* collider = cell->GetComponent<engine::BoxCollider>()) {
        const engine::Vec3 size = collider->bounds().size();
        if (auto* r = cursor->GetComponent<engine::Renderer>()) r->size = {size.x, size.y};
    }
}

// Pans the camera just enough to bring the cursor's cell into the clear part of the screen.
void BoardKeyboard::FollowCursor() {
    engine::Camera* camera = engine::Camera::main();
    engine::GameObject* cell = CellObject(cursor_);
    if (!camera || !cell || !cursorShown()) return;
    const engine::Vec3 s = camera->WorldToScreenPoint(cell->transform.position());
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    const ClearArea& area = w > h ? kLandscapeArea : kPortraitArea;
    const float left = w * area.left, right = w * area.right, top = h * area.top, bottom = h * area.bottom;
    const float dx = s.x < left ? s.x - left : s.x > right ? s.x - right : 0;
    const float dy = s.y < top ? s.y - top : s.y > bottom ? s.y - bottom : 0;
    if (dx == 0 && dy == 0) return;
    const float worldPerPixel = 2 * camera->orthographicSize / h;
    engine::Vec3 p = camera->gameObject().transform.localPosition;
    p.x += dx * worldPerPixel;
    p.y -= dy * worldPerPixel;   // screen y runs down, world y up
    camera->gameObject().transform.localPosition = p;
}

}  // namespace qel
