#include "scenes/TwoPlayerMenu.h"

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "match/LNNetMan.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"

#include <array>
#include <string_view>

namespace qel::twoplayer {

namespace {

// Pictures and sounds of the two-player menus (generated into the assets folder).
namespace art {
constexpr std::string_view Background = "MenuBackground";
constexpr std::string_view Button = "MenuButton";
constexpr std::string_view Option = "OptionButton";
constexpr std::string_view OptionSelected = "OptionButton_Sel";
constexpr std::string_view Separator = "MenuSeparator";
constexpr std::string_view Arrow = "MenuArrow";
constexpr std::string_view Click = "MenuClick";
}  // namespace art

constexpr engine::Vec2 kCentre{0.5f, 0.5f};
constexpr float kTitleFont = 52;
constexpr float kCaptionFont = 50;

std::shared_ptr<engine::Sprite> Sprite(std::string_view name) {
    return engine::Resources::LoadSprite(name);
}

// An option button: its disabled picture is the selected one, so the chosen option of a
// group (the one button that is not interactable) looks selected.
engine::GameObject& MakeOption(engine::GameObject& parent, std::string name, engine::Vec2 topLeftCentre,
                               engine::Vec2 size, std::string caption, std::function<void()> onClick) {
    auto& object = engine::ui::CreateButton(parent, std::move(name), kCentre, At(topLeftCentre.x, topLeftCentre.y),
                                            size, Sprite(art::Option), std::move(onClick), std::move(caption));
    object.GetComponent<engine::Button>()->spriteState.disabledSprite = Sprite(art::OptionSelected);
    for (auto* child : object.children())
        if (auto* text = child->GetComponent<engine::Text>()) text->fontSize = kCaptionFont;
    return object;
}

engine::GameObject& MakeSeparator(engine::GameObject& parent, std::string name, float y) {
    return engine::ui::CreateImage(parent, std::move(name), kCentre, At(540, y), {940, 10}, Sprite(art::Separator));
}

engine::Text& MakeTitle(engine::GameObject& parent, std::string name, float y) {
    auto& title = MakeLabel(parent, std::move(name), kCentre, At(540, y), {980, 110}, "", kTitleFont);
    title.bold = true;
    return title;
}

void BuildBoardGroup(engine::GameObject& canvas, LNNetMan& c) {
    c.TextBoardSize = &MakeTitle(canvas, "TextBoardSize", 660);
    c.BtnBoard15 = &MakeOption(canvas, "BtnBoard15", {350, 790}, {300, 130}, "15 × 15", [&c] { c.onButtonBoard15(); });
    c.BtnBoard25 = &MakeOption(canvas, "BtnBoard25", {730, 790}, {300, 130}, "25 × 25", [&c] { c.onButtonBoard25(); });
    c.ImageSepar01 = &MakeSeparator(canvas, "ImageSepar01", 900);
}

void BuildTimeGroup(engine::GameObject& canvas, LNNetMan& c) {
    c.TextTimer = &MakeTitle(canvas, "TextTimer", 960);
    struct TimeButton {
        const char* name;
        const char* minutes;
        void (LNNetMan::*onClick)();
        engine::GameObject* LNNetMan::*field;
    };
    const std::array buttons{
        TimeButton{"BtnMatchTime000", "0", &LNNetMan::onButtonMatchTime000, &LNNetMan::BtnMatchTime000},
        TimeButton{"BtnMatchTime005", "5", &LNNetMan::onButtonMatchTime005, &LNNetMan::BtnMatchTime005},
        TimeButton{"BtnMatchTime025", "25", &LNNetMan::onButtonMatchTime025, &LNNetMan::BtnMatchTime025},
        TimeButton{"BtnMatchTime045", "45", &LNNetMan::onButtonMatchTime045, &LNNetMan::BtnMatchTime045},
        TimeButton{"BtnMatchTime090", "90", &LNNetMan::onButtonMatchTime090, &LNNetMan::BtnMatchTime090},
        TimeButton{"BtnMatchTime120", "120", &LNNetMan::onButtonMatchTime120, &LNNetMan::BtnMatchTime120},
    };
    constexpr float kPitch = 166, kFirstX = 540 - 2.5f * kPitch;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& b = buttons[i];
        const auto handler = b.onClick;
        c.*b.field = &MakeOption(canvas, b.name, {kFirstX + kPitch * static_cast<float>(i), 1090}, {150, 130},
                                 b.minutes, [&c, handler] { (c.*handler)(); });
    }
    c.ImageSepar02 = &MakeSeparator(canvas, "ImageSepar02", 1200);
}

void BuildSideGroup(engine::GameObject& canvas, LNNetMan& c) {
    c.TextPlayFor = &MakeTitle(canvas, "TextPlayFor", 1260);
    // The side pictures follow the domino look; the controller sets them at start.
    auto side = [&](std::string name, float x, std::function<void()> onClick) {
        return &engine::ui::CreateButton(canvas, std::move(name), kCentre, At(x, 1390), {280, 140},
                                         Sprite(art::Option), std::move(onClick));
    };
    c.BtnX = side("BtnX", 230, [&c] { c.onButtonX(); });
    c.BtnO = side("BtnO", 540, [&c] { c.onButtonO(); });
    c.BtnX_O = side("BtnX_O", 850, [&c] { c.onButtonX_O(); });
    c.ImageSepar03 = &MakeSeparator(canvas, "ImageSepar03", 1505);
}

void BuildMenuButtons(engine::GameObject& canvas, LNNetMan& c) {
    auto& play = MakeButton(canvas, "BtnNewGame", {540, 1630}, {640, 150}, art::Button, [&c] { c.onButtonNewGame(); });
    c.BtnNewGame = &play;
    c.TextNewGame = &MakeLabel(play, "TextNewGame", kCentre, {0, 0}, {600, 140}, "", 64);
    c.TextNewGame->bold = true;
    auto& menu = MakeButton(canvas, "BtnMainMenu", {540, 1810}, {640, 130}, art::Button, [&c] { c.onButtonMainMenu(); });
    c.TextMainMenu = &MakeLabel(menu, "TextMainMenu", kCentre, {0, 0}, {600, 120}, "", 54);
}

}  // namespace

engine::Vec2 At(float x, float y) {
    return {x - engine::Canvas::kReferenceWidth / 2, y - engine::Canvas::kReferenceHeight / 2};
}

engine::GameObject& MakeButton(engine::GameObject& parent, std::string name, engine::Vec2 topLeftCentre,
                               engine::Vec2 size, std::string_view sprite, std::function<void()> onClick) {
    return engine::ui::CreateButton(parent, std::move(name), kCentre, At(topLeftCentre.x, topLeftCentre.y), size,
                                    Sprite(sprite), std::move(onClick));
}

engine::Text& MakeLabel(engine::GameObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                        engine::Vec2 size, std::string text, float fontSize) {
    auto& object = engine::ui::CreateText(parent, std::move(name), anchor, position, size, std::move(text), fontSize);
    return *object.GetComponent<engine::Text>();
}

ArrowButton MakeArrowButton(engine::GameObject& parent, std::string name, std::string iconName,
                            std::string labelName, engine::Vec2 topLeftCentre, std::function<void()> onClick) {
    constexpr engine::Vec2 kSize{480, 130};
    auto& button = MakeButton(parent, std::move(name), topLeftCentre, kSize, art::Button, std::move(onClick));
    // The icon's rotation tells the connection state: 180 idle, 0 connected, 270 list open.
    auto& icon = engine::ui::CreateImage(button, std::move(iconName), {0, 0.5f}, {60, 0}, {70, 70}, Sprite(art::Arrow));
    icon.GetComponent<engine::RectTransform>()->rotation = 180;
    auto& label = MakeLabel(button, std::move(labelName), kCentre, {40, 0}, {370, 124}, "", 42);
    return {&button, &icon, &label};
}

TitledField MakeTitledField(engine::GameObject& parent, std::string name, std::string titleName, float y) {
    auto& object = engine::ui::CreateInputField(parent, std::move(name), kCentre, At(690, y), {640, 100});
    auto& field = *object.GetComponent<engine::InputField>();
    field.fontSize = 48;
    auto& title = MakeLabel(object, std::move(titleName), {0, 0.5f}, {-160, 0}, {300, 110}, "", 42);
    title.alignment = engine::TextAnchor::MiddleRight;
    return {&field, &title};
}

Menu BuildCommon() {
    auto& canvas = engine::ui::CreateCanvas("MenuCanvas");
    auto& click = canvas.AddComponent<engine::AudioSource>();
    click.clip = engine::Resources::LoadAudioClip(art::Click);

    // Wide enough to fill any window shape the canvas frame widens to.
    engine::ui::CreateImage(canvas, "Background", kCentre, {0, 0}, {4000, 4000}, Sprite(art::Background));

    engine::CreateObject("Main Camera").AddComponent<engine::Camera>();

    auto& manager = engine::CreateObject("NetManager");
    auto& controller = manager.AddComponent<LNNetMan>();
    controller.MenuCanvas = &canvas;

    auto& title = MakeLabel(canvas, "TextTitle", kCentre, At(540, 90), {900, 130}, Ln_GlMbr::TITLE[1], 96);
    title.bold = true;

    BuildBoardGroup(canvas, controller);
    BuildTimeGroup(canvas, controller);
    BuildSideGroup(canvas, controller);
    controller.ImageSepar04 = &MakeSeparator(canvas, "ImageSepar04", 600);
    BuildMenuButtons(canvas, controller);

    engine::CreateObject("MsgBox").AddComponent<Ln_msg>();
    return {&canvas, &controller};
}

}  // namespace qel::twoplayer
