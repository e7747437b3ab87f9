#include "menus/LnFeebBackMain.h"

#include "engine/Platform.h"
#include "engine/UI.h"
#include "menus/MenuWidgets.h"
#include "state/ClickSound.h"
#include "state/Ln_GlMbr.h"

namespace qel {

void LnFeebBackMain::Start() { Ln_Ai::setCurTemaBg(gameObject()); }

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
