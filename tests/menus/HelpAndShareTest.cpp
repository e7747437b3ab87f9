// The help pages and the share page, driven through their scenes.
#include "MenuTestSupport.h"

#include "PictureFiles.h"
#include "engine/Renderer.h"
#include "menus/LnHelpMain.h"
#include "state/QelTexts.h"

namespace qel::test {
namespace {

using HelpPages = MenuTest;

// Walks the help scene and the share scene as a player would, pressing named buttons and reading
// back sprites, texts and opened addresses. Where a test depends on the language, the theme, the
// chosen picture or the window size, it sets that first and then loads the scene, so the page is
// built from the new value. Help is checked by its page steps and its layout. Sharing is checked
// through the addresses that the fixture's opener records instead of opening them.
TEST_F(HelpPages, PreviousAndNextShowExactlyWhereThereIsAPageToGoTo) {
    Load("Help01");
    struct Page {
        int number;
        bool prev, next;
    };
    // The four pages of the rules, then the keys.
    auto picture = [](int number) { return number == 5 ? std::string("HelpScr_Keys") : "HelpScr_" + std::to_string(number); };
    // Next is pressed where the table says it exists, so the five entries make four presses and
    // the walk ends on page 5, the keys.
    const Page pages[] = {{1, false, true}, {2, true, true}, {3, true, true}, {4, true, true}, {5, true, false}};
    for (const Page& page : pages) {
        EXPECT_EQ(Prop("HelpPage", "sprite"), picture(page.number));
        EXPECT_EQ(Active("BtnUPrev"), page.prev) << page.number;
        EXPECT_EQ(Active("BtnUNext"), page.next) << page.number;
        if (page.next) Press("BtnUNext");
    }
    // The walk above stopped on page 5, so the first press lands on 4 and the fourth on 1.
    for (int number = 4; number >= 1; --number) {
        Press("BtnUPrev");
        EXPECT_EQ(Prop("HelpPage", "sprite"), "HelpScr_" + std::to_string(number));
    }
}

TEST_F(HelpPages, AHiddenButtonsHandlerAtALimitChangesOnlyTheClick) {
    LnGameMainState::isAudioPlay = true;
    Load("Help01");
    auto* help = driver().Find("HelpPage")->GetComponent<LnHelpMain>();
    // The handler is called directly because Press fails on a control that is not visible, and
    // Previous is hidden on page 1.
    help->onButtonPrev();
    EXPECT_EQ(help->curNumPage, 1);
    // Read before the calls to onButtonNext, so the total covers one refused step.
    EXPECT_EQ(clock_.TotalSleptMilliseconds(), 1000);   // the shared click of the help buttons
    // From page 1 four calls reach page 5; the other two must leave it there.
    for (int i = 0; i < 6; ++i) help->onButtonNext();
    EXPECT_EQ(help->curNumPage, 5);
    EXPECT_FALSE(Active("BtnUNext"));
}

TEST_F(HelpPages, ThePageKeepsItsShapeInAWideWindow) {
    driver().app().Resize(1600, 900);
    Load("Help01");
    auto* page = driver().Find("HelpPage");
    const auto* sprite = page->GetComponent<engine::Image>()->ShownSprite();
    ASSERT_NE(sprite, nullptr);
    // Without this flag the picture would be stretched to a rectangle that is as wide as the
    // window.
    EXPECT_TRUE(page->GetComponent<engine::Image>()->preserveAspect);
    // The page's rectangle follows the window; the image is fitted into it.
    const engine::Rect r = page->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.width, 1600, 1);
    EXPECT_LT(r.height, 900);
}

TEST_F(HelpPages, EachPageSaysWhatItsPictureShowsInTheInterfaceLanguage) {
    for (int language = 0; language < 5; ++language) {
        // Set before the load, which also brings the help back to page 1 for the next language.
        Ln_GlMbr::language = language;
        Load("Help01");
        for (int page = 1; page <= 4; ++page) {
            EXPECT_EQ(Prop("HelpPage", "sprite"), "HelpScr_" + std::to_string(page)) << "one picture for every language";
            // The table is indexed by page first and language second, both from 0: page 3 in
            // language 1 is HELP_PAGE[2][1].
            EXPECT_EQ(Prop("TxtHelp", "text"), QelTexts::HELP_PAGE[page - 1][static_cast<std::size_t>(language)])
                << language << " page " << page;
            if (page < 4) Press("BtnUNext");
        }
        // No Next was pressed on page 4, so this step back shows page 3, whose words are at index
        // 2.
        Press("BtnUPrev");
        EXPECT_EQ(Prop("TxtHelp", "text"), QelTexts::HELP_PAGE[2][static_cast<std::size_t>(language)]);
    }
    // The words stand under the picture in a tall window and beside it in a wide one,
    // never on it nor on the buttons.
    const struct {
        int w, h;
        bool beside;
    } shapes[] = {{540, 960, false}, {1080, 1080, false}, {1600, 900, true}, {1280, 720, true}};
    for (const auto& shape : shapes) {
        driver().app().Resize(shape.w, shape.h);
        Load("Help01");
        driver().RunFrames(1);
        const engine::Rect page = driver().Find("HelpPage")->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Rect words = driver().Find("TxtHelp")->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Rect next = driver().Find("BtnUNext")->GetComponent<engine::RectTransform>()->ScreenRect();
        // The picture is fitted into the page's rectangle, keeping its shape.
        const float drawnWidth = std::min(page.width, page.height * 1080 / 1920);
        // The rectangle can be wider or taller than the picture, so the tighter side decides. In a
        // rectangle of 1600 x 800 the width is min(1600, 450) = 450 and the height comes back as
        // 800.
        const float drawnHeight = drawnWidth * 1920 / 1080;
        // The picture is taken as centred in its rectangle: with x = 0, width 1600 and a drawn
        // width of 450, its right edge is at 1025.
        const float pictureRight = page.x + (page.width + drawnWidth) / 2;
        const float pictureBottom = page.y + (page.height + drawnHeight) / 2;
        const std::string at = std::to_string(shape.w) + "x" + std::to_string(shape.h);
        // One clear axis is enough to keep the words off the picture, so each shape checks just
        // its own. Half a pixel is allowed for rounding.
        if (shape.beside) EXPECT_GE(words.x, pictureRight - 0.5f) << at;
        else EXPECT_GE(words.y, pictureBottom - 0.5f) << at;
        // Screen y grows downwards, so the words must end above the top edge of Next in both
        // arrangements.
        EXPECT_LE(words.y + words.height, next.y + 0.5f) << at;
        EXPECT_GE(words.x, 0) << at;
        EXPECT_LE(words.x + words.width, static_cast<float>(shape.w) + 0.5f) << at;
    }
}

using SharePage = MenuTest;

TEST_F(SharePage, EveryButtonOpensItsExactShareAddressAndStaysOnThePage) {
    Load("FeedBack01");
    // Whole addresses are written out rather than built from UrlHome, so a changed parameter,
    // order or escape shows up as a difference.
    const std::pair<const char*, const char*> shares[] = {
        {"BtnUFaceBook", "https://www.facebook.com/sharer/sharer.php?u=https://qel.games/"},
        {"BtnUGooglPlus", "https://plus.google.com/share?url=https://qel.games/"},
        {"BtnUTwiter", "https://twitter.com/intent/tweet?text=QEL&url=https://qel.games/"},
        {"BtnUWhatsApp", "whatsapp://send?text=QEL%20https://qel.games/"},
        {"BtnULinkedIn", "https://www.linkedin.com/shareArticle?mini=true&url=https://qel.games/&title=QEL"},
        {"BtnUMailTo", "mailto:?subject=QEL&body=https://qel.games/"},
        {"BtnUTitle", "https://qel.games/"},
    };
    // The literals above contain this address; if it differed, the comparisons below would fail
    // for a reason that has nothing to do with the buttons.
    ASSERT_EQ(Ln_GlMbr::UrlHome, "https://qel.games/");
    for (const auto& [button, address] : shares) {
        // Emptied for each button, so a size of 1 means that this press opened exactly one
        // address. The size is asserted before element 0 is read.
        opened_.clear();
        Press(button);
        ASSERT_EQ(opened_.size(), 1u) << button;
        EXPECT_EQ(opened_[0], address) << button;
        EXPECT_EQ(Scene(), "FeedBack01");
    }
}

TEST_F(SharePage, TheAddressesAreTheSameInEveryLanguage) {
    std::vector<std::string> first;
    for (int language = 0; language < 5; ++language) {
        Ln_GlMbr::language = language;
        Load("FeedBack01");
        opened_.clear();
        Press("BtnUTwiter");
        ASSERT_EQ(opened_.size(), 1u);
        // The first language supplies the reference; later ones are compared with it.
        if (first.empty()) first = opened_;
        EXPECT_EQ(opened_, first) << language;
    }
}

TEST_F(SharePage, TheBackgroundFollowsTheBoardTheme) {
    for (auto [tema, texture] : {std::pair{1, "Sky_01"}, std::pair{3, "Blue01_fon"}}) {
        Ln_Ai::CurTema = tema;
        Load("FeedBack01");
        EXPECT_EQ(Prop("Background", "sprite"), texture);
    }
    Press("BtnMMenu");
    EXPECT_EQ(Scene(), "Menu01");
}

TEST_F(SharePage, ThemeTwoShowsThePlayersPictureInItsProportionsOrKeepsTheSky) {
    // Theme 2 is set while no picture file has been named yet, so the page has to fall back to the
    // sky.
    Ln_Ai::CurTema = 2;
    Load("FeedBack01");
    EXPECT_EQ(Prop("Background", "sprite"), "Sky_01");
    const std::string picture = (dir_ / "mine.png").string();
    WritePicture(picture, 64, 32, PictureFormat::Png);
    Ln_Ai::BgrFileStr = picture;
    Load("FeedBack01");
    EXPECT_EQ(Prop("Background", "sprite"), picture);
    // The z scale carries height divided by width: 32 / 64 = 0.5 for this picture.
    EXPECT_FLOAT_EQ(driver().Find("Background")->transform.localScale.z, 0.5f);
    std::filesystem::remove(picture);   // gone since it was chosen: the page still opens
    Load("FeedBack01");
    EXPECT_EQ(Prop("Background", "sprite"), "Sky_01");
}

}  // namespace
}  // namespace qel::test
