/*
 * Builds the menu shared by the two-player scenes and binds it to one LNNetMan. BuildCommon
 * creates the canvas and the controller, then each group builder places its controls, stores their
 * addresses in the controller's fields and routes clicks to its handlers. The band between the
 * title and the separator at 560 stays free for the scene, which fills it through
 * MakeArrowButtons, MakeTitledField and MakePasswordField. Positions are written from the frame's
 * top-left and pass through At, which turns them into offsets from the centre. The arrow and eye
 * pictures are computed in code, once each, and shared.
 */
#include "scenes/TwoPlayerMenu.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "twoplayer/LNNetMan.h"
#include "menus/MenuWidgets.h"
#include "state/Ln_GlMbr.h"
#include "state/QelTexts.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qel::twoplayer {

namespace {

constexpr engine::Vec2 kCentre{0.5f, 0.5f};
constexpr float kTitleFont = 48;
constexpr float kOptionFont = 54;
// The narrow time buttons take a smaller figure, so "120" stays on one line on small screens.
constexpr float kTimeFont = 46;
constexpr float kUnitFont = 30;

// A white arrow pointing right (rotation 0), drawn with 4x4 supersampling so its edges
// stay smooth; the connection buttons turn it to show their state.
std::shared_ptr<engine::Sprite> ArrowSprite() {
    // Drawn on the first call and kept for the whole run, so all icons share one texture.
    static std::shared_ptr<engine::Sprite> sprite = [] {
        constexpr int kSize = 96, kSamples = 4;
        std::vector<std::uint32_t> pixels(kSize * kSize);
        // The shaft runs to 0.56 while the head starts at 0.5, so the two overlap and leave no
        // seam. The head is 0.38 high on either side of the middle at x = 0.5 and narrows to a
        // point at x = 0.9.
        auto inside = [](double x, double y) {   // x, y in 0..1, y down
            const bool shaft = x >= 0.12 && x <= 0.56 && std::abs(y - 0.5) <= 0.11;
            const bool head = x >= 0.5 && x <= 0.9 && std::abs(y - 0.5) <= (0.9 - x) * 0.95;
            return shaft || head;
        };
        for (int py = 0; py < kSize; ++py)
            for (int px = 0; px < kSize; ++px) {
                // Counts how many of the pixel's 16 sample points lie inside the shape. The + 0.5
                // puts each sample in the middle of its subcell, at 0.125, 0.375, 0.625 and 0.875
                // of the pixel.
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx)
                        hits += inside((px + (sx + 0.5) / kSamples) / kSize, (py + (sy + 0.5) / kSamples) / kSize);
                // Coverage becomes opacity: 16 hits give 255, 8 hits give 127 and none gives 0.
                const auto alpha = static_cast<std::uint32_t>(hits * 255 / (kSamples * kSamples));
                // Alpha sits in the top byte. The colour stays white even where alpha is 0, so
                // mixing neighbouring pixels when the sprite is scaled or turned does not darken
                // its edge.
                pixels[py * kSize + px] = (alpha << 24) | 0x00FFFFFFu;
            }
        return menu::SpriteOf(std::make_shared<engine::Texture>(kSize, kSize, std::move(pixels)), "TwoPlayerArrow");
    }();
    return sprite;
}

// An option of a group: its chosen face is its disabled picture, so the one button of the
// group that is not interactable looks selected.
engine::GameObject& MakeOption(engine::GameObject& parent, std::string name, engine::Vec2 topLeftCentre,
                               engine::Vec2 size, std::string caption, std::function<void()> onClick,
                               float fontSize = kOptionFont) {
    // The name is passed as a copy and not moved, because the caption's name is built from it
    // below.
    auto& object = menu::CreateMenuButton(parent, name, kCentre, At(topLeftCentre.x, topLeftCentre.y), size,
                                          menu::Face::Choice, std::move(onClick));
    // The time and side buttons pass an empty caption and add their own figure or picture.
    if (!caption.empty()) menu::CreateCaption(object, name + "Text", std::move(caption), fontSize);
    return object;
}

engine::GameObject& MakeSeparator(engine::GameObject& parent, std::string name, float y) {
    // 900 wide around x = 540, which leaves 90 units free at each side of the 1080 frame.
    auto& object = engine::ui::CreateImage(parent, std::move(name), kCentre, At(540, y), {900, 6}, nullptr);
    object.GetComponent<engine::Image>()->color = {255, 244, 214, 150};
    return object;
}

engine::Text& MakeTitle(engine::GameObject& parent, std::string name, float y) {
    return menu::CreateLabel(parent, std::move(name), kCentre, At(540, y), {980, 118}, "", kTitleFont);
}

// The two buttons span 195 to 515 and 565 to 885, so the pair is centred on 540 with a gap of 50.
void BuildBoardGroup(engine::GameObject& canvas, LNNetMan& c) {
    c.TextBoardSize = &MakeTitle(canvas, "TextBoardSize", 625);
    c.BtnBoard15 = &MakeOption(canvas, "BtnBoard15", {355, 750}, {320, 120}, "15 × 15", [&c] { c.onButtonBoard15(); });
    c.BtnBoard25 = &MakeOption(canvas, "BtnBoard25", {725, 750}, {320, 120}, "25 × 25", [&c] { c.onButtonBoard25(); });
    c.ImageSepar01 = &MakeSeparator(canvas, "ImageSepar01", 850);
}

// A time button says what it is: the minutes with their unit under them, or the sign for
// no limit.
void TimeCaption(engine::GameObject& button, const std::string& name, const char* minutes) {
    // A null pointer, not the string "0", stands for no limit. The sign has no unit under it, so
    // it keeps the full caption area and takes a larger font, 46 * 1.5 = 69.
    if (minutes == nullptr) {
        menu::CreateCaption(button, name + "Text", "\u221E", kTimeFont * 1.5f);
        return;
    }
    // Both captions start from the same place, so they are moved apart: the figure covers 46 above
    // to 14 below that centre, the unit 10 to 50 below it. Changing one height or shift means
    // checking the other against the button's 120.
    auto& figure = menu::CreateCaption(button, name + "Text", minutes, kTimeFont);
    auto* figureRect = figure.gameObject().GetComponent<engine::RectTransform>();
    figureRect->localPosition.y -= 16;
    figureRect->size.y = 60;
    auto& unit = menu::CreateCaption(button, name + "Unit", Ln_GlMbr::Txt(QelTexts::WRD_MINUTES), kUnitFont);
    auto* unitRect = unit.gameObject().GetComponent<engine::RectTransform>();
    unitRect->localPosition.y += 30;
    unitRect->size.y = 40;
    unit.bold = false;
}

// One table row per button ties together its name, caption, handler and controller field, so a new
// time needs a row here, a handler and a field in LNNetMan, and a new pitch to fit the frame.
void BuildTimeGroup(engine::GameObject& canvas, LNNetMan& c) {
    c.TextTimer = &MakeTitle(canvas, "TextTimer", 910);
    struct TimeButton {
        const char* name;
        const char* minutes;   // null: no time limit
        void (LNNetMan::*onClick)();
        engine::GameObject* LNNetMan::*field;
    };
    const std::array buttons{
        TimeButton{"BtnMatchTime000", nullptr, &LNNetMan::onButtonMatchTime000, &LNNetMan::BtnMatchTime000},
        TimeButton{"BtnMatchTime005", "5", &LNNetMan::onButtonMatchTime005, &LNNetMan::BtnMatchTime005},
        TimeButton{"BtnMatchTime025", "25", &LNNetMan::onButtonMatchTime025, &LNNetMan::BtnMatchTime025},
        TimeButton{"BtnMatchTime045", "45", &LNNetMan::onButtonMatchTime045, &LNNetMan::BtnMatchTime045},
        TimeButton{"BtnMatchTime090", "90", &LNNetMan::onButtonMatchTime090, &LNNetMan::BtnMatchTime090},
        TimeButton{"BtnMatchTime120", "120", &LNNetMan::onButtonMatchTime120, &LNNetMan::BtnMatchTime120},
    };
    // Half of the five steps between six buttons lie left of the middle: 540 - 2.5 * 160 = 140, so
    // the centres run from 140 to 940. With a width of 148 the gaps are 12 and the row spans 66 to
    // 1014. The 2.5 holds for six buttons only.
    constexpr float kPitch = 160, kFirstX = 540 - 2.5f * kPitch;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& b = buttons[i];
        // Copied out of the table, because the table is local and the click comes after this
        // function has returned.
        const auto handler = b.onClick;
        auto& option = MakeOption(canvas, b.name, {kFirstX + kPitch * static_cast<float>(i), 1030}, {148, 120}, "",
                                  [&c, handler] { (c.*handler)(); });
        // Writes through the member pointer: for the first row this sets c.BtnMatchTime000.
        c.*b.field = &option;
        TimeCaption(option, b.name, b.minutes);
    }
    c.ImageSepar02 = &MakeSeparator(canvas, "ImageSepar02", 1130);
}

// The three buttons stand 240 apart around x = 540. They are options without a caption; the
// picture on the button's own Image tells them apart.
void BuildSideGroup(engine::GameObject& canvas, LNNetMan& c) {
    c.TextPlayFor = &MakeTitle(canvas, "TextPlayFor", 1195);
    // The pictures follow the domino look; the controller sets them when it starts. The
    // first look's pictures stand in for a stored look it does not know.
    auto side = [&](const char* name, float x, const char* picture, std::function<void()> onClick) {
        engine::GameObject* button = &MakeOption(canvas, name, {x, 1345}, {180, 180}, "", std::move(onClick));
        // Replaces the sprite the button was created with; LNNetMan sets the picture again for the
        // current look.
        button->GetComponent<engine::Image>()->sprite = engine::Resources::LoadSprite(picture);
        return button;
    };
    c.BtnX = side("BtnX", 300, "Domino2X_01", [&c] { c.onButtonX(); });
    c.BtnO = side("BtnO", 540, "Domino2O_01", [&c] { c.onButtonO(); });
    c.BtnX_O = side("BtnX_O", 780, "Zunder_Auto_01", [&c] { c.onButtonX_O(); });
    c.ImageSepar03 = &MakeSeparator(canvas, "ImageSepar03", 1470);
}

// Both captions are created empty and their addresses kept in the controller, unlike the board and
// time buttons, whose text is set here.
void BuildMenuButtons(engine::GameObject& canvas, LNNetMan& c) {
    auto& play = menu::CreateMenuButton(canvas, "BtnNewGame", kCentre, At(540, 1630), {680, 150}, menu::Face::Wide,
                                        [&c] { c.onButtonNewGame(); });
    c.BtnNewGame = &play;
    c.TextNewGame = &menu::CreateCaption(play, "TextNewGame", "", 66);
    auto& mainMenu = menu::CreateMenuButton(canvas, "BtnMainMenu", kCentre, At(540, 1805), {680, 130},
                                            menu::Face::Wide, [&c] { c.onButtonMainMenu(); });
    c.TextMainMenu = &menu::CreateCaption(mainMenu, "TextMainMenu", "", 54);
}

}  // namespace

// Turns a position measured from the frame's top-left into an offset from its centre, with y
// growing downwards: At(540, 960) is {0, 0} and At(540, 72) is {0, -888}. The result fits only
// controls anchored at kCentre; children of a button or field use offsets from their parent
// instead.
engine::Vec2 At(float x, float y) {
    return {x - engine::Canvas::kReferenceWidth / 2, y - engine::Canvas::kReferenceHeight / 2};
}

engine::Text& MakeLabel(engine::GameObject& parent, std::string name, engine::Vec2 topLeftCentre, engine::Vec2 size,
                        std::string text, float fontSize) {
    auto& label = menu::CreateLabel(parent, std::move(name), kCentre, At(topLeftCentre.x, topLeftCentre.y), size,
                                    std::move(text), fontSize);
    label.bold = false;
    return label;
}

namespace {

// Every connection button of the two scenes: the controller's fields it fills and the
// handler it calls.
struct ArrowButtonWiring {
    // The key is the common part of the three object names and also what a scene passes to
    // MakeArrowButtons, so changing it changes both.
    std::string_view key;
    engine::GameObject* LNNetMan::*button;
    engine::GameObject* LNNetMan::*icon;
    engine::Text* LNNetMan::*label;
    void (LNNetMan::*onClick)();
};
constexpr ArrowButtonWiring kArrowButtons[] = {
    {"NetHost", &LNNetMan::BtnNetHost, &LNNetMan::BtnIconNetHost, &LNNetMan::TextNetHost, &LNNetMan::onButtonStartHost},
    {"NetClient", &LNNetMan::BtnNetClient, &LNNetMan::BtnIconNetClient, &LNNetMan::TextNetClient,
     &LNNetMan::onButtonStartClient},
    {"NetMatch", &LNNetMan::BtnNetMatch, &LNNetMan::BtnIconNetMatch, &LNNetMan::TextNetMatch,
     &LNNetMan::onButtonCreateMatch},
    {"ListMatchs", &LNNetMan::BtnListMatchs, &LNNetMan::BtnIconListMatchs, &LNNetMan::TextListMatchs,
     &LNNetMan::onButtonListMatchs},
};

void MakeArrowButton(engine::GameObject& parent, LNNetMan& controller, std::string_view key, engine::Vec2 topLeftCentre) {
    // The match is exact and case-sensitive. An unknown key throws before anything is created, so
    // a mistyped scene fails while it is built and leaves no half-made button.
    const auto wiring = std::find_if(std::begin(kArrowButtons), std::end(kArrowButtons),
                                     [&](const ArrowButtonWiring& w) { return w.key == key; });
    if (wiring == std::end(kArrowButtons)) throw std::invalid_argument(fmt::format("no arrow button '{}'", key));
    const std::string name(key);
    constexpr engine::Vec2 kSize{490, 140};
    auto& button = menu::CreateMenuButton(parent, "Btn" + name, kCentre, At(topLeftCentre.x, topLeftCentre.y), kSize,
                                          menu::Face::Wide,
                                          [&controller, onClick = wiring->onClick] { (controller.*onClick)(); });
    // The icon's turn tells the state: 180 idle, 0 connected, 270 list open.
    auto& icon = engine::ui::CreateImage(button, "BtnIcon" + name, {0, 0.5f}, {56, 0}, {60, 60}, ArrowSprite());
    // The arrow is drawn pointing right, so the idle state points left.
    icon.GetComponent<engine::RectTransform>()->rotation = 180;
    // Sized for the longest captions ("Присоединиться", "Schließen Sie\ndie Liste") on one or two lines,
    // between the icon and a clear margin inside the button's rounded rim.
    auto& labelObject = engine::ui::CreateText(button, "Text" + name, kCentre, {40, 0}, {350, 126}, "", 34);
    // Measured from the button's centre, the icon spans -219 to -159 and the label -135 to 215,
    // while the button ends at 245. That leaves 24 units between icon and label and 30 at the
    // right.
    auto* label = labelObject.GetComponent<engine::Text>();
    label->color = menu::kCaptionColor;
    label->bold = true;
    // The fields are filled only for the keys a scene asks for; this function does not touch those
    // of the other connection buttons.
    controller.*wiring->button = &button;
    controller.*wiring->icon = &icon;
    controller.*wiring->label = label;
}

}  // namespace

void MakeArrowButtons(engine::GameObject& parent, LNNetMan& controller, float y, std::string_view leftKey,
                      std::string_view rightKey) {
    // With a width of 490 the buttons span 40 to 530 and 550 to 1040: margins of 40 and a gap of
    // 20.
    MakeArrowButton(parent, controller, leftKey, {285, y});
    MakeArrowButton(parent, controller, rightKey, {795, y});
}

void MakeTitledField(engine::GameObject& parent, LNNetMan& controller, std::string name, std::string titleName,
                     float y, engine::InputField* LNNetMan::*field, engine::Text* LNNetMan::*title) {
    // The field spans 390 to 1010. Its title, placed from the field's left edge, spans 60 to 380,
    // so it ends 10 units before the field and, being right-aligned, stays close to it whatever
    // its length.
    auto& object = engine::ui::CreateInputField(parent, std::move(name), kCentre, At(700, y), {620, 100});
    auto* input = object.GetComponent<engine::InputField>();
    input->fontSize = 46;
    // Anchored at the field's left edge and standing outside it, so it hides with the field.
    auto& label = menu::CreateLabel(object, std::move(titleName), {0, 0.5f}, {-170, 0}, {320, 116}, "", 40);
    label.alignment = engine::TextAnchor::MiddleRight;
    controller.*field = input;
    controller.*title = &label;
}

namespace {

// An eye, open (the text shows) or struck through (dots), white, standing on the menu's
// background beside the field: an almond outline with a round pupil, 4x4 supersampled.
std::shared_ptr<engine::Sprite> DrawEye(bool open) {
    constexpr int kSize = 96, kSamples = 4;
    std::vector<std::uint32_t> pixels(kSize * kSize);
    // Coordinates run from -1 to 1 here, not 0 to 1 as in the arrow, so that the shape is
    // symmetric around the pupil at 0, 0.
    auto inside = [open](double x, double y) {   // x, y in -1..1
        // The almond: between two arcs of circles of radius 1.3 centred above and below.
        const double upper = std::hypot(x, y - 0.75), lower = std::hypot(x, y + 0.75);
        // A point must lie in both circles. Each centre is 0.75 from the middle, so the lens
        // reaches 1.3 - 0.75 = 0.55 up and down.
        const bool almond = upper < 1.3 && lower < 1.3;
        // The rim is the outer 0.14 of the lens. At x = 0, y = 0.5 the distance to the far centre
        // is 1.25, so the point is drawn; at y = 0.35 it is 1.1 and stays clear.
        const bool rim = almond && (upper > 1.16 || lower > 1.16);
        const bool pupil = std::hypot(x, y) < 0.3;
        // The stroke follows the line y = -x, from bottom left to top right, since y grows
        // downwards. The second test ends it at about 0.85 on each axis, short of the picture's
        // corners.
        const bool slash = !open && std::abs(x + y) < 0.13 && std::abs(x - y) < 1.7;
        return rim || pupil || slash;
    };
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(((px + (sx + 0.5) / kSamples) / kSize) * 2 - 1,
                                   ((py + (sy + 0.5) / kSamples) / kSize) * 2 - 1);
            const auto alpha = static_cast<std::uint32_t>(hits * 255 / (kSamples * kSamples));
            pixels[py * kSize + px] = (alpha << 24) | 0x00FFFFFFu;
        }
    return menu::SpriteOf(std::make_shared<engine::Texture>(kSize, kSize, std::move(pixels)),
                          open ? "EyeOpen" : "EyeShut");
}

std::shared_ptr<engine::Sprite> EyeSprite(bool open) {
    // Both pictures are drawn on the first call, whichever is asked for, so later presses only
    // swap shared sprites.
    static const std::shared_ptr<engine::Sprite> shut = DrawEye(false), opened = DrawEye(true);
    return open ? opened : shut;
}

}  // namespace

// Call it once per field, after the field has its final size and place: it shrinks and shifts what
// it finds, and a second call would do so again and add another eye.
void MakePasswordField(engine::InputField& field) {
    field.masked = true;
    constexpr float kEye = 84;
    auto* rect = field.gameObject().GetComponent<engine::RectTransform>();
    // The eye takes the field's right end; the text keeps the rest.
    rect->size.x -= kEye + 16;
    // The width drops by 100 and the centre moves left by 50, so the left edge, and a title
    // anchored to it, stay put. A field from MakeTitledField goes from 390..1010 to 390..910, and
    // the eye takes 926..1010 after a gap of 16.
    rect->localPosition.x -= (kEye + 16) / 2;
    // Created without a handler, because the handler needs the Image that exists only once the
    // button does.
    auto& eye = engine::ui::CreateButton(field.gameObject(), "BtnShowPassword", {1, 0.5f}, {kEye / 2 + 16, 0},
                                         {kEye, kEye}, EyeSprite(false), nullptr);
    auto* button = eye.GetComponent<engine::Button>();
    auto* picture = eye.GetComponent<engine::Image>();
    picture->color = {255, 244, 214, 255};
    // Captures the field by reference and the Image by pointer. The eye is the field's child, so
    // both must live as long as the button can be pressed.
    button->onClick = [&field, picture] {
        field.masked = !field.masked;
        // The eye shows what a press does next: open while dots are shown.
        picture->sprite = EyeSprite(field.masked);
    };
    // The field starts masked, so the first press shows the text and the open eye is the right
    // start; this replaces the shut one given at creation.
    picture->sprite = EyeSprite(true);
}

// The controller must exist before the groups are built, since they write into its fields and
// their click handlers refer to it.
Menu BuildCommon() {
    engine::CreateObject("Main Camera").AddComponent<engine::Camera>();
    auto& canvas = menu::CreateMenuCanvas();
    menu::CreateFullFrameImage(canvas, "Background", engine::Resources::LoadSprite("Bg_Menu"), false);

    auto& controller = engine::CreateObject("NetManager").AddComponent<LNNetMan>();
    controller.MenuCanvas = &canvas;

    auto& title = menu::CreateLabel(canvas, "TextTitle", kCentre, At(540, 72), {600, 120}, Ln_GlMbr::TITLE[1], 92);
    title.color = menu::kTitleColor;

    // Despite its number this is the topmost separator, the border between the scene's connection
    // controls and the shared options.
    controller.ImageSepar04 = &MakeSeparator(canvas, "ImageSepar04", 560);
    BuildBoardGroup(canvas, controller);
    BuildTimeGroup(canvas, controller);
    BuildSideGroup(canvas, controller);
    BuildMenuButtons(canvas, controller);
    menu::CreateMessageBox();
    // Plain addresses that own nothing; they are valid only while the scene's objects exist.
    return {&canvas, &controller};
}

}  // namespace qel::twoplayer
