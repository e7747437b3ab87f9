// The share page: the current board theme behind a grid of share buttons.
#include "scenes/FeedBack01.h"

#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "menus/LnFeebBackMain.h"
#include "menus/MenuWidgets.h"
#include "state/Ln_GlMbr.h"

#include <array>

namespace qel {

namespace {
// The camera shows twice this, 20 units, from top to bottom; a 2:1 window is then 40 units wide,
// exactly kBackgroundSide.
constexpr float kViewHalfHeight = 10;     // world units
constexpr float kBackgroundSide = 40;     // wide enough for landscape windows up to 2:1
constexpr engine::Vec2 kShareSize{230, 230};
constexpr float kColumnStep = 320;
constexpr float kFirstRowY = -330;
constexpr float kRowStep = 400;

}  // namespace

void BuildFeedBack01() {
    auto& camera = engine::CreateObject("Main Camera").AddComponent<engine::Camera>();
    camera.orthographicSize = kViewHalfHeight;
    camera.transform().localPosition = {0, 0, -10};

    // The page's own object is the background; the board theme decides its picture.
    engine::GameObject& background = engine::CreateObject("Background");
    auto& renderer = background.AddComponent<engine::Renderer>();
    renderer.size = {kBackgroundSide, kBackgroundSide};
    renderer.heightFromZ = true;
    // What theme 2 shows until a picture of the player's own is chosen.
    renderer.material.mainTexture = engine::Resources::LoadTexture("Sky_01");
    // The theme pictures are portrait; the player's own picture sets its own aspect.
    background.transform.localScale = {1, 1, engine::Canvas::kReferenceHeight / engine::Canvas::kReferenceWidth};
    // The button callbacks below capture this component by reference, so it has to exist before
    // them and live as long as they can be clicked.
    auto& page = background.AddComponent<LnFeebBackMain>();

    engine::GameObject& canvas = menu::CreateMenuCanvas();
    page.BtnUTitle = menu::ButtonOf(menu::CreateTitleButton(canvas, 140, 640, [&page] { page.onButtonTitle(); }));

    // One row of the button table: field points at the page's own button pointer, to be filled
    // once the button exists, and handler is the page method a click runs.
    struct Share {
        const char* name;
        const char* art;
        const char* caption;
        engine::Button** field;
        void (LnFeebBackMain::*handler)();
    };
    const std::array<Share, 6> shares{{
        {"BtnUFaceBook", "Btn_Share_Facebook", "Facebook", &page.BtnUFaceBook, &LnFeebBackMain::onButtonFaceBook},
        {"BtnUGooglPlus", "Btn_Share_GooglePlus", "Google+", &page.BtnUGooglPlus, &LnFeebBackMain::onButtonGooglPlus},
        {"BtnUTwiter", "Btn_Share_Twitter", "Twitter", &page.BtnUTwiter, &LnFeebBackMain::onButtonTwiter},
        {"BtnUWhatsApp", "Btn_Share_WhatsApp", "WhatsApp", &page.BtnUWhatsApp, &LnFeebBackMain::onButtonWhatsApp},
        {"BtnULinkedIn", "Btn_Share_LinkedIn", "LinkedIn", &page.BtnULinkedIn, &LnFeebBackMain::onButtonLinkedIn},
        {"BtnUMailTo", "Btn_Share_Mail", "E-mail", &page.BtnUMailTo, &LnFeebBackMain::onButtonMailTo},
    }};
    for (std::size_t i = 0; i < shares.size(); ++i) {
        const Share& share = shares[i];
        // Three columns centred on x = 0, filled row by row: i % 3 gives the column and the
        // integer division i / 3 the row. Index 0 lands at (-320, -330), index 4 at (0, 70) and
        // index 5 at (320, 70).
        const engine::Vec2 at{(static_cast<float>(i % 3) - 1) * kColumnStep, kFirstRowY + static_cast<float>(i / 3) * kRowStep};
        // Copied so that the callback owns its method pointer: share refers into a local array
        // that is gone once this function returns, long before a click.
        auto handler = share.handler;
        auto& button = menu::CreateMenuButton(canvas, share.name, {0.5f, 0.5f}, at, kShareSize,
                                              menu::IconArt(share.art), [&page, handler] { (page.*handler)(); });
        *share.field = menu::ButtonOf(button);
        // The caption is centred 165 below the button's centre. The button reaches 115 down and
        // the 80-high label starts at 125, which leaves a gap of 10.
        menu::CreateLabel(canvas, std::string(share.name) + "Text", {0.5f, 0.5f}, {at.x, at.y + 165}, {310, 80},
                          share.caption, 48);
    }
    auto& back = menu::CreateMenuButton(canvas, "BtnMMenu", {0.5f, 0.5f}, {0, 620}, menu::kCaptionButtonSize,
                                        menu::CaptionArt(), [&page] { page.onButtonMainMenu(); });
    // Unlike the share captions, which are fixed text, this one is looked up through Txt when the
    // page is built.
    menu::CreateCaption(back, "TextBack", Ln_GlMbr::Txt(Ln_GlMbr::LGS_BTN_BACK), 60);
    page.BtnMMenu = menu::ButtonOf(back);

    menu::CreateMessageBox();
}

}  // namespace qel
