/*
 * Builds a small demo scene that exercises world drawing, touch input and both kinds of GUI.
 * RegisterShowcase hands the scene manager a builder that makes the world first and the canvas
 * controls after it. Pictures come from the assets when present and are otherwise painted pixel by
 * pixel here. The behaviours then answer input on their own: one moves and zooms the camera, one
 * toggles a cell, one prints the camera's state. Cells and button meet in the label named
 * "TapCount", which both look up by name.
 */
#include "engine/examples/Showcase.h"

#include "engine/Engine.h"

#include <cmath>
#include <functional>
#include <memory>

namespace examples {

namespace {
using namespace engine;

// Red goes in the lowest byte and alpha in the highest, the layout Texture pixels use: opaque red
// becomes 0xFF0000FF.
std::uint32_t Pack(Color c) {
    return static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
           static_cast<std::uint32_t>(c.b) << 16 | static_cast<std::uint32_t>(c.a) << 24;
}

// Calls shade once per pixel with the pixel's centre scaled to 0..1, so a picture doesn't depend
// on its resolution. In a 64-wide picture the first column gets u = 0.5 / 64, about 0.008.
std::shared_ptr<Texture> Paint(std::string name, int w, int h, const std::function<Color(float, float)>& shade) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y) * w + x] = Pack(shade((x + 0.5f) / w, (y + 0.5f) / h));
    auto t = std::make_shared<Texture>(w, h, std::move(pixels));
    t->name = std::move(name);
    return t;
}

// Clamped before the cast, so a t outside 0..1 stops at 0 or 255 instead of giving a meaningless
// byte. Mix(40, 120, 0.5) gives 80.
std::uint8_t Mix(float a, float b, float t) { return static_cast<std::uint8_t>(std::clamp(a + (b - a) * t, 0.f, 255.f)); }

// Pictures from the assets folder when the generator has made them, else our own.
std::shared_ptr<Texture> Picture(const char* assetName, const std::function<std::shared_ptr<Texture>()>& fallback) {
    return Resources::Exists(assetName) ? Resources::LoadTexture(assetName) : fallback();
}

std::shared_ptr<Texture> Sky() {
    return Paint("showcase-sky", 64, 128, [](float, float v) {
        return Color{Mix(40, 120, v), Mix(70, 170, v), Mix(140, 220, v), 255};
    });
}

std::shared_ptr<Texture> Cell() {
    return Paint("showcase-cell", 48, 48, [](float u, float v) {
        // Distance to the nearest side. Below 0.06, which is 3 pixels of 48, lies the opaque
        // border; the inside is translucent and brightest around (0.35, 0.3).
        float edge = std::min({u, v, 1 - u, 1 - v});
        float glow = 1 - std::hypot(u - 0.35f, v - 0.3f);
        std::uint8_t a = edge < 0.06f ? 255 : 170;
        return edge < 0.06f ? Color{230, 240, 255, a} : Color{Mix(90, 200, glow), Mix(120, 220, glow), 250, a};
    });
}

// The tests run in order and the first match wins: clear margin, dividing bar, then the cross in
// the half with v below 0.5 or the ring in the other, and last the plain face.
std::shared_ptr<Texture> Domino() {
    return Paint("showcase-domino", 64, 128, [](float u, float v) {
        float du = std::abs(u - 0.5f) * 2, dv = std::abs(v - 0.5f) * 2;
        if (du > 0.92f || dv > 0.96f) return Color{0, 0, 0, 0};
        if (std::abs(v - 0.5f) < 0.015f) return Color{60, 40, 30, 255};
        float cy = v < 0.5f ? 0.25f : 0.75f;
        float r = std::hypot(u - 0.5f, (v - cy) * 0.5f);
        bool cross = v < 0.5f && (std::abs((u - 0.5f) - (v - cy) * 0.5f) < 0.05f || std::abs((u - 0.5f) + (v - cy) * 0.5f) < 0.05f) && r < 0.3f;
        bool ring = v >= 0.5f && std::abs(r - 0.22f) < 0.045f;
        if (cross) return Color{200, 40, 40, 255};
        if (ring) return Color{30, 80, 200, 255};
        return Color{250, 244, 225, 255};
    });
}

// One finger pans, two fingers pinch; the wheel zooms.
class ShowcaseCamera : public ComponentOf<ShowcaseCamera, Behaviour> {
public:
    // Both gestures work from values stored at their start rather than from frame-to-frame steps,
    // so rounding doesn't add up and the grabbed point stays under the finger.
    void Update() override {
        Camera* cam = gameObject().GetComponent<Camera>();
        if (!cam) return;
        int n = Input::touchCount();
        if (n == 1) {
            Touch t = Input::GetTouch(0);
            // Also true when a pinch drops to one finger, because drag_ was cleared meanwhile. The
            // pan then starts afresh from the remaining finger and the view doesn't jump.
            if (!drag_ || t.phase == TouchPhase::Began) {
                drag_ = true;
                startTouch_ = t.position;
                startEye_ = transform().position();
            } else {
                // The camera moves against the finger: dragging 2 units to the right puts the eye
                // 2 units left of startEye_.
                Vec3 a = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
                Vec3 b = cam->ScreenToWorldPoint({startTouch_.x, startTouch_.y, 0});
                // Both points use the same camera, so their difference does not depend on where it stands now.
                transform().SetPosition({startEye_.x - (a.x - b.x), startEye_.y - (a.y - b.y), startEye_.z});
            }
            pinch_ = false;
        } else {
            drag_ = false;
        }
        if (n == 2) {
            Vec2 p0 = Input::GetTouch(0).position, p1 = Input::GetTouch(1).position;
            float d = Distance(p0, p1);
            // The first frame with two fingers only records distance and size; zooming starts with
            // the next.
            if (!pinch_) {
                pinch_ = true;
                startDistance_ = d;
                startSize_ = cam->orthographicSize;
            } else if (startDistance_ > 0 && d > 0) {
                // Spreading the fingers from 100 to 200 pixels turns a size of 8 into 4, so things
                // look twice as large. The check on d keeps out a division by zero.
                cam->orthographicSize = std::clamp(startSize_ * startDistance_ / d, 1.5f, 20.f);
            }
        } else {
            pinch_ = false;
        }
        // Each notch multiplies, so zooming feels even at any size: from 8, one step up gives 7.2
        // and one down about 8.9.
        if (float wheel = Input::mouseScrollDelta(); wheel != 0)
            cam->orthographicSize = std::clamp(cam->orthographicSize * std::pow(0.9f, wheel), 1.5f, 20.f);
    }
private:
    // The start values below mean something only while their flag is set: drag_ for touch and eye,
    // pinch_ for distance and size.
    bool drag_ = false, pinch_ = false;
    Vec2 startTouch_;
    Vec3 startEye_;
    float startDistance_ = 0, startSize_ = 0;
};

// A cell lights up when tapped.
class ShowcaseCell : public ComponentOf<ShowcaseCell, Behaviour> {
public:
    // Needs a Renderer on the same object, which BuildWorld adds to every cell. The label may be
    // missing and is then skipped.
    void OnPointerClick() override {
        lit_ = !lit_;
        gameObject().GetComponent<Renderer>()->material.color = lit_ ? Color{255, 210, 80, 255} : Color{};
        if (auto* label = FindObject("TapCount")) label->GetComponent<Text>()->text = "Клетка: " + gameObject().name;
    }
private:
    bool lit_ = false;
};

// The camera line at the bottom: a GUI label, drawn in the GUI pass.
class ShowcaseStatus : public ComponentOf<ShowcaseStatus, Behaviour> {
public:
    void OnGUI() override {
        Camera* cam = Camera::main();
        if (!cam) return;
        // A copy, so the font size set here doesn't leak into the shared skin. A screen 1920 high
        // gives 32; one 600 high would give 10 and is raised to 12.
        GUIStyle style = GUI::skin()->box;
        style.fontSize = std::max(12, Screen::height() / 60);
        Vec3 eye = cam->transform().position();
        GUI::Label({0, Screen::height() * 0.955f, static_cast<float>(Screen::width()), Screen::height() * 0.045f},
                   fmt::format("camera {:.1f}, {:.1f}  size {:.1f}", eye.x, eye.y, cam->orthographicSize), style);
    }
};

// The z values set the layers, as smaller z is painted first: sky at -1, cells at 0, pieces at
// 0.02, line at 0.1.
void BuildWorld() {
    auto& cameraObject = CreateObject("Main Camera");
    cameraObject.transform.localPosition = {0, 0, -10};
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = 8;
    camera.background = {16, 20, 34, 255};
    cameraObject.AddComponent<ShowcaseCamera>();

    auto& sky = CreateObject("Background");
    sky.transform.localPosition = {0, 0, -1};
    auto& skyRenderer = sky.AddComponent<Renderer>();
    skyRenderer.size = {10, 17.8f};
    skyRenderer.material.mainTexture = Picture("Sky_01", Sky);

    // Loaded once and shared by all 25 cells; each cell's tint sits in its own material.
    auto cell = Picture("Cell_Glass", Cell);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col) {
            auto& c = CreateObject(fmt::format("Cell{}{}", row, col));
            // Centres lie 1.2 apart: x runs from -2.4 to 2.4 and y from -1.4 to 3.4, so the board
            // is centred on (0, 1).
            c.transform.localPosition = {(col - 2) * 1.2f, (row - 2) * 1.2f + 1, 0};
            auto& r = c.AddComponent<Renderer>();
            r.size = {1.1f, 1.1f};
            r.material.shader = Shader::Find("Legacy Shaders/Transparent/Diffuse");
            r.material.mainTexture = cell;
            // As wide as the spacing, while the picture is 1.1, so neighbouring colliders meet
            // without a gap.
            c.AddComponent<BoxCollider>().size = {1.2f, 1.2f};
            c.AddComponent<ShowcaseCell>();
        }

    auto domino = Picture("Domino_X0", Domino);
    const float angles[] = {0, 90, 30, -45};
    for (int i = 0; i < 4; ++i) {
        auto& piece = CreateObject(fmt::format("Piece{}", i));
        // Puts the four pieces at x = -3.3, -1.1, 1.1 and 3.3.
        piece.transform.localPosition = {-3.3f + i * 2.2f, -3.6f, 0.02f};
        piece.transform.rotation = angles[i];
        auto& r = piece.AddComponent<Renderer>();
        r.size = {1.0f, 2.0f};
        r.material.shader = Shader::Find("Custom/Rotate90m");
        r.material.mainTexture = domino;
    }

    auto& line = CreateObject("WinLine");
    line.transform.localPosition = {0, 0, 0.1f};
    auto& l = line.AddComponent<LineRenderer>();
    // Runs from the centre of Cell00 to the centre of Cell44. The points are drawn as world
    // positions; the depth order comes from the object's own z above, so changing z here alone
    // doesn't move the line in front or behind.
    l.SetPosition(0, {-2.4f, -1.4f, 0.1f});
    l.SetPosition(1, {2.4f, 3.4f, 0.1f});
    l.width = 0.15f;
}

void BuildControls() {
    auto& canvas = ui::CreateCanvas();
    auto& title = ui::CreateText(canvas, "Title", {0.5f, 0}, {0, 110}, {1000, 120}, "QEL", 96);
    title.GetComponent<Text>()->bold = true;
    title.GetComponent<Text>()->color = {255, 255, 255, 255};
    auto& ru = ui::CreateText(canvas, "TextRu", {0.5f, 0}, {0, 225}, {1040, 80}, "Привет! Нажми на клетку или кнопку.", 46);
    ru.GetComponent<Text>()->color = {250, 250, 250, 255};
    auto& de = ui::CreateText(canvas, "TextDe", {0.5f, 0}, {0, 330}, {1040, 120}, "Grüße aus Köln – zieh das Brett, zoome mit zwei Fingern.", 40);
    de.GetComponent<Text>()->color = {235, 240, 255, 255};

    // The button and the cells find this label by its name; under another name their updates would
    // silently stop.
    auto& count = ui::CreateText(canvas, "TapCount", {0.5f, 1}, {0, -400}, {1000, 80}, "Нажатий: 0", 56);
    count.GetComponent<Text>()->color = {255, 255, 255, 255};
    // Shared with the button's handler, so the count lives on after this function returns. A
    // tapped cell overwrites the label but not the count: after three presses and a cell tap, the
    // next press shows 4.
    auto taps = std::make_shared<int>(0);
    auto& button = ui::CreateButton(canvas, "TapButton", {0.5f, 1}, {0, -250}, {560, 150}, nullptr, [taps] {
        ++*taps;
        if (auto* label = FindObject("TapCount")) label->GetComponent<Text>()->text = fmt::format("Нажатий: {}", *taps);
    }, "Нажми · Drück");
    (void)button;
    // Needs no Renderer, as its text is drawn in OnGUI.
    CreateObject("Status").AddComponent<ShowcaseStatus>();
}
}  // namespace

// The existence check makes repeated calls harmless. The builder makes new objects and a new tap
// count each time it runs.
void RegisterShowcase() {
    if (SceneManager::Exists(kShowcaseScene)) return;
    SceneManager::Register(kShowcaseScene, [] {
        BuildWorld();
        BuildControls();
    });
}

}  // namespace examples
