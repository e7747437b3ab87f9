#include "state/Ln_msg.h"

#include "engine/Camera.h"
#include "engine/Resources.h"
#include "state/LnGameMainState.h"
#include "state/Ln_GlMbr.h"

#include <utility>

namespace qel {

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
    engine::GUI::Label({curXPos, curYPos, curWidthBox, curHeightBox}, ErrorTxt, ErrSkin.box);
    DoMsgWindow(l);
}

void Ln_msg::DoMsgWindow(const BoxLayout& l) {
    curXPos = l.rowX;
    curYPos = l.rowY;
    auto buttonAt = [this](float x, const TextTable& caption) {
        return engine::GUI::Button({x, curYPos, curWidthBtn, curHeightBtn}, Ln_GlMbr::Txt(caption), ErrSkin.button);
    };
    if (ErrorTypeAns == kTextOnly) return;
    if (ErrorTypeAns == kYesNo) {
        if (buttonAt(l.yesX, Ln_GlMbr::LGS_BTN_YES)) OnYes();
        if (buttonAt(l.noX, Ln_GlMbr::LGS_BTN_NO)) ErrorTxt.clear();
        return;
    }
    if (buttonAt(l.okX, Ln_GlMbr::LGS_BTN_OK)) {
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
}

}  // namespace qel

namespace qel {

// A deep night-blue panel with light text and warm amber buttons with dark captions:
// high contrast at every size, and the amber ties the box to the game's buttons.
engine::GUISkin Ln_msg::DefaultSkin() {
    engine::GUISkin skin;
    skin.box.wordWrap = true;
    skin.box.alignment = engine::GUIStyle::Align::Center;
    skin.box.textColor = {244, 246, 252, 255};
    skin.box.backgroundColor = {24, 38, 70, 242};
    skin.button.alignment = engine::GUIStyle::Align::Center;
    skin.button.textColor = {34, 26, 10, 255};
    skin.button.backgroundColor = {246, 190, 64, 255};
    return skin;
}

}  // namespace qel
