// What the page's tests read of the game's own state in a browser, beside the engine's
// hooks (engine/PlatformBrowser.cpp): the message box open and where its buttons are, as
// a --script's "answer" finds them on a desktop. Built into the browser version only.
#include "engine/Camera.h"
#include "state/Ln_msg.h"

#include "engine/PageAnswer.h"

#include <emscripten.h>

extern "C" {
// {"text": ..., "buttons": {"OK": [x, y]}} (or "Yes" and "No") in the canvas's pixels, or null
// while no box is open; a box without buttons (a request on its way) has none.
EMSCRIPTEN_KEEPALIVE const char* qel_message() {
    using qel::Ln_msg;
    if (!Ln_msg::isShowMsg || Ln_msg::text().empty()) return engine::PageAnswer(nullptr);
    const Ln_msg::BoxLayout l = Ln_msg::Layout(engine::Screen::width(), engine::Screen::height());
    const float y = l.rowY + l.heightBtn / 2;
    nlohmann::json buttons = nlohmann::json::object();
    if (Ln_msg::answerType() == Ln_msg::kOk) buttons["OK"] = {l.okX + l.widthBtn / 2, y};
    if (Ln_msg::answerType() == Ln_msg::kYesNo) {
        buttons["Yes"] = {l.yesX + l.widthBtn / 2, y};
        buttons["No"] = {l.noX + l.widthBtn / 2, y};
    }
    return engine::PageAnswer({{"text", Ln_msg::text()}, {"buttons", buttons}});
}
}
