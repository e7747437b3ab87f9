/*
 * Shows the board theme on the page's own object, keeps it covering the camera's view, and answers
 * presses with a click and an outside address. Start and a size change seen in Update both end in
 * CoverScreen, and the six service handlers differ only in the button and service they hand to
 * share.
 */
#include "menus/LnFeebBackMain.h"

#include "engine/Camera.h"
#include "engine/Platform.h"
#include "engine/UI.h"
#include "menus/MenuWidgets.h"
#include "state/ClickSound.h"
#include "state/Ln_GlMbr.h"

namespace qel {

void LnFeebBackMain::Start() {
    Ln_Ai::setCurTemaBg(gameObject());
    CoverScreen();
}

// The page's camera stands still: the player's own picture covers what it sees, also after
// the window changed its size or turned.
void LnFeebBackMain::Update() {
    const std::pair<int, int> now{engine::Screen::width(), engine::Screen::height()};
    // The pair differs when either side changes, so a turn from 1080 x 1920 to 1920 x 1080 covers
    // the view again, while an unchanged window costs one comparison a frame.
    if (now != coveredScreen_) CoverScreen();
}

void LnFeebBackMain::CoverScreen() {
    // Noted before the camera is asked for, so Update calls again only after the next size change.
    coveredScreen_ = {engine::Screen::width(), engine::Screen::height()};
    if (const engine::Camera* camera = engine::Camera::main())
        Ln_Ai::CoverViewWithOwnPicture(gameObject(), camera->transform().position(), camera->orthographicSize);
}

// The button serves just the click; the service alone decides the address. The title is looked up
// at each press.
void LnFeebBackMain::share(engine::Button* button, ShareService service) {
    Ln_GlMbr::PlayButton(menu::ObjectOf(button));
    engine::OpenURL(ShareAddress(service, Ln_GlMbr::Txt(Ln_GlMbr::TITLE), Ln_GlMbr::UrlHome));
}

void LnFeebBackMain::onButtonMainMenu() { LeaveByButtonFor(menu::ObjectOf(BtnMMenu), "Menu01"); }

void LnFeebBackMain::onButtonTitle() {
    Ln_GlMbr::PlayButton(menu::ObjectOf(BtnUTitle));
    engine::OpenURL(Ln_GlMbr::UrlHome);
}

void LnFeebBackMain::onButtonFaceBook() { share(BtnUFaceBook, ShareService::FaceBook); }
void LnFeebBackMain::onButtonGooglPlus() { share(BtnUGooglPlus, ShareService::GooglPlus); }
void LnFeebBackMain::onButtonTwiter() { share(BtnUTwiter, ShareService::Twiter); }
void LnFeebBackMain::onButtonWhatsApp() { share(BtnUWhatsApp, ShareService::WhatsApp); }
void LnFeebBackMain::onButtonLinkedIn() { share(BtnULinkedIn, ShareService::LinkedIn); }
void LnFeebBackMain::onButtonMailTo() { share(BtnUMailTo, ShareService::MailTo); }

}  // namespace qel
