#include "state/Ln_msg.h"
#include "state/QelPlayerRecord.h"

#include "engine/Camera.h"
#include "engine/Keyboard.h"
#include "engine/Resources.h"
#include "state/LnGameMainState.h"
#include "state/Ln_GlMbr.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qel {

namespace {
// Generated pictures of the dialog and the edge of each that is kept unstretched.
constexpr const char* kFramePicture = "Msg_Frame";
constexpr int kFrameBorder = 50;
constexpr int kFrameRim = 14;   // the gold rim and the inner line, drawn unscaled
constexpr const char* kButtonPicture = "Msg_Button";
constexpr int kButtonBorder = 40;
}  // namespace

void Ln_msg::Open(std::string msgText, int typeAns, int doAnsYes) {
    ErrorTxt = std::move(msgText);
    ErrorTypeAns = typeAns;
    ErrorAnswer = -1;
    ErrorDoAnsYes = doAnsYes;
}

void Ln_msg::msgBox(std::string msgText) { Open(std::move(msgText), kOk, kNoAction); }

void Ln_msg::msgBox(std::string msgText, int pErrorDoAnsYes, int pErrorTypeAns) {
    Open(std::move(msgText), pErrorTypeAns, pErrorDoAnsYes);
}

void Ln_msg::msgTxt(std::string msgText) { Open(std::move(msgText), kTextOnly, kNoAction); }

void Ln_msg::reset() { Open("", kOk, kNoAction); }

// The box is 70% of the screen wide and a quarter of it high (never under 100 pixels);
// the buttons are a twentieth of the screen high and sit at 70% of the box's height.
// Integer divisions truncate, as the figures are meant to be whole pixels.
Ln_msg::BoxLayout Ln_msg::Layout(int Sw, int Sh) {
    BoxLayout l{};
    l.widthBox = static_cast<float>(Sw * 7 / 10.0);
    l.xPos = (static_cast<float>(Sw) - l.widthBox) * 0.5f;
    l.widthBtn = l.widthBox / 3.75f;
    l.heightBox = Sh < 400 ? 100.f : static_cast<float>(Sh / 4);
    l.yPos = (static_cast<float>(Sh) - l.heightBox) * 0.5f;
    const int buttonHeight = Sh / 20;
    l.heightBtn = static_cast<float>(buttonHeight);
    // 70% and 80% of a whole number of pixels, truncated: exact in integers.
    l.boxFontSize = buttonHeight * 7 / 10;
    l.buttonFontSize = buttonHeight * 8 / 10;
    l.rowX = l.xPos + l.widthBox / 6;
    l.rowY = l.yPos + l.heightBox * 0.7f;
    l.yesX = l.rowX;
    l.noX = l.rowX + l.widthBox / 2.5f;
    l.okX = l.rowX + l.widthBox / 5;
    return l;
}

void Ln_msg::Start() {
    ErrSkin.box.wordWrap = true;
    LnGameMainState::isGameBreak = false;
}

void Ln_msg::OnGUI() {
    if (ErrorTxt.empty()) {
        isShowMsg = false;
        return;
    }
    isShowMsg = true;
    const BoxLayout l = Layout(engine::Screen::width(), engine::Screen::height());
    curXPos = l.xPos;
    curYPos = l.yPos;
    curWidthBox = l.widthBox;
    curHeightBox = l.heightBox;
    curWidthBtn = l.widthBtn;
    curHeightBtn = l.heightBtn;
    ErrSkin.box.fontSize = l.boxFontSize;
    ErrSkin.button.fontSize = l.buttonFontSize;
    FitTextArea(l);
    // Above every other object of the scene; a box with buttons is a question that only
    // its buttons and keys answer, a box without (a request on its way) lets play go on.
    engine::GUI::BeginWindow(ErrorTypeAns != kTextOnly);
    engine::GUI::Label({curXPos, curYPos, curWidthBox, curHeightBox}, ErrorTxt, ErrSkin.box);
    DoMsgWindow(l);
    engine::GUI::EndWindow();
}

void Ln_msg::DoMsgWindow(const BoxLayout& l) {
    curXPos = l.rowX;
    curYPos = l.rowY;
    // Whole pixels: a picture stretched from a fractional edge shows a seam.
    auto buttonAt = [this](float x, const TextTable& caption) {
        const engine::Rect rect{std::round(x), std::round(curYPos), std::round(curWidthBtn), std::round(curHeightBtn)};
        return engine::GUI::Button(rect, Ln_GlMbr::Txt(caption), ErrSkin.button);
    };
    if (ErrorTypeAns == kTextOnly) return;
    // Esc answers No (or OK), Enter Yes (or OK).
    const bool escape = engine::Keyboard::Take("Escape");
    const bool enter = engine::Keyboard::Take("Return") || engine::Keyboard::Take("KP Enter");
    if (ErrorTypeAns == kYesNo) {
        const bool yes = buttonAt(l.yesX, Ln_GlMbr::LGS_BTN_YES) || (enter && !escape);
        const bool no = buttonAt(l.noX, Ln_GlMbr::LGS_BTN_NO) || escape;
        if (yes) OnYes();
        else if (no) ErrorTxt.clear();
        return;
    }
    if (buttonAt(l.okX, Ln_GlMbr::LGS_BTN_OK) || escape || enter) {
        ErrorTxt.clear();
        ErrorAnswer = 1;
    } else {
        ErrorAnswer = -1;
    }
}

void Ln_msg::OnYes() {
    ErrorTxt.clear();
    if (ErrorDoAnsYes == kBreakGame) {
        LnGameMainState::isGameBreak = true;
        LnGameMainState::breakTime = 0;
    }
    if (ErrorDoAnsYes == kResetStats) QelPlayerRecord::Reset();
}

}  // namespace qel

namespace qel {

// The game's dialog look: the generated night-blue panel with its gold rim and the blue
// tile buttons, with light text. Without the pictures (a bare test set-up) the same
// colours as plain rectangles.
engine::GUISkin Ln_msg::DefaultSkin() {
    engine::GUISkin skin;
    engine::GUIStyle& box = skin.box;
    box.wordWrap = true;
    box.shrinkToFit = true;   // a long message stays inside its frame instead of spilling out
    box.alignment = engine::GUIStyle::Align::Center;
    box.textColor = {246, 244, 236, 255};
    box.backgroundColor = {30, 42, 96, 245};
    engine::GUIStyle& button = skin.button;
    button.alignment = engine::GUIStyle::Align::Center;
    button.shrinkToFit = true;   // every language's caption inside its button
    button.textColor = {255, 255, 255, 255};
    button.backgroundColor = {52, 120, 226, 255};
    if (engine::Resources::Exists(kFramePicture)) {
        box.background = engine::Resources::LoadTexture(kFramePicture);
        box.border = kFrameBorder;
    }
    if (engine::Resources::Exists(kButtonPicture)) {
        button.background = engine::Resources::LoadTexture(kButtonPicture);
        button.border = kButtonBorder;
    }
    return skin;
}

// The text keeps clear of the frame's rim and of the button row; the insets follow the
// box so small screens keep their room for text.
void Ln_msg::FitTextArea(const BoxLayout& l) {
    // Full-size corners would turn a short box (small screens) into a pill whose ends eat
    // the text; up to a quarter of the box's height they keep their shape.
    if (ErrSkin.box.background)
        ErrSkin.box.border = std::clamp(static_cast<int>(l.heightBox * 0.25f), 12, kFrameBorder);
    const int rim = ErrSkin.box.background ? kFrameRim : 0;
    const int side = std::max(static_cast<int>(l.widthBox * 0.06f), rim);
    const int top = std::max(static_cast<int>(l.heightBox * 0.08f), rim);
    const int aboveButtons = static_cast<int>(l.yPos + l.heightBox - l.rowY + l.heightBox * 0.04f);
    ErrSkin.box.padding = {side, side, top, ErrorTypeAns == kTextOnly ? top : aboveButtons};
    // The caption (shrunk to fit) keeps inside the face of the button's picture, whose
    // rounded ends and rim take about a fifth of its height at each edge.
    const int across = std::max(static_cast<int>(l.heightBtn * 0.3f), 2);
    const int upDown = std::max(static_cast<int>(l.heightBtn * 0.18f), 1);
    ErrSkin.button.padding = {across, across, upDown, upDown};
}

}  // namespace qel
