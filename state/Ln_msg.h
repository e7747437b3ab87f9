#pragma once
// The one dialog of the program: a centred text box with no button, an OK button, or
// Yes and No. Its state lives in statics, so any code opens a box with one static call;
// the box object that each scene holds draws whatever the statics describe on every
// GUI pass. Opening a box replaces the one showing; there is no queue.
#include "engine/GUI.h"
#include "engine/GameObject.h"

#include <string>

namespace qel {

class Ln_msg : public engine::ComponentOf<Ln_msg, engine::Behaviour> {
public:
    // Answer types of a box (ErrorTypeAns).
    static constexpr int kTextOnly = -1;
    static constexpr int kOk = 0;
    static constexpr int kYesNo = 1;
    // Action codes for Yes (ErrorDoAnsYes).
    static constexpr int kNoAction = 0;
    static constexpr int kBreakGame = 1;
    static constexpr int kResetStats = 2;   // clears the statistics (QelPlayerRecord)

    static inline bool isShowMsg = false;   // a box was drawn in the last GUI pass
    static inline int ErrorAnswer = -1;     // OK box: -1 not answered, 1 OK pressed
    static inline int ErrorDoAnsYes = kNoAction;

    static void msgBox(std::string msgText);
    static void msgBox(std::string msgText, int pErrorDoAnsYes, int pErrorTypeAns);
    static void msgTxt(std::string msgText);
    static void reset();

    // What is open (for callers and tests that need to look without drawing).
    static const std::string& text() { return ErrorTxt; }
    static int answerType() { return ErrorTypeAns; }

    // The box's geometry for a screen of Sw x Sh pixels: the box rectangle, the button
    // size and row, where each button stands, and the font sizes of both styles.
    struct BoxLayout {
        float xPos, yPos, widthBox, heightBox;   // the box
        float widthBtn, heightBtn;               // every button
        float rowX, rowY;                        // origin of the button row
        float yesX, noX, okX;                    // left edges of the buttons
        int boxFontSize, buttonFontSize;
    };
    static BoxLayout Layout(int Sw, int Sh);

    // The look shared by every scene's box: framed panel and button faces from the
    // generated pictures when they exist, plain colours otherwise.
    static engine::GUISkin DefaultSkin();

    engine::GUISkin ErrSkin = DefaultSkin();

    // The layout of the current pass (screen pixels); after a pass curXPos/curYPos hold
    // the button row's origin.
    float curXPos = 0, curYPos = 0, curWidthBox = 0, curHeightBox = 0, curWidthBtn = 0, curHeightBtn = 0;

    void Start() override;
    void OnGUI() override;

private:
    static inline std::string ErrorTxt;
    static inline int ErrorTypeAns = kOk;

    static void Open(std::string msgText, int typeAns, int doAnsYes);
    // The button row of the box; afterwards curXPos/curYPos hold the row's origin.
    void DoMsgWindow(const BoxLayout& layout);
    void OnYes();
    void FitTextArea(const BoxLayout& layout);
};

}  // namespace qel
