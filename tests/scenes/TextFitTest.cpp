// Every text of every menu scene fits the rectangle it is drawn in, in all five
// languages: measured with the same font, size and wrapping as the engine draws it.
#include "engine/internal/Graphics.h"
#include "tests/menus/MenuTestSupport.h"

#include "connection/MatchTexts.h"
#include "state/RecentServers.h"

#include <SDL_ttf.h>
#include <fmt/format.h>

#include <map>

namespace qel::test {
namespace {

class TextFit : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The reference frame itself: one reference unit is one pixel.
        driver_.reset();
        driver_ = std::make_unique<engine::TestDriver>(1080, 1920);
        engine::Resources::SetSearchPaths({QEL_ASSET_DIR});
        RegisterAllScenes();
    }
    void TearDown() override {
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
        MenuTest::TearDown();
    }

    TTF_Font* Font(int size, bool bold) {
        TTF_Font*& font = fonts_[{size, bold}];
        if (!font) font = TTF_OpenFont(engine::FindFontFile(bold).c_str(), size);
        return font;
    }

    // The size of the text as drawn: wrapped at the rectangle's width when it wraps.
    engine::Vec2 Drawn(const engine::Text& text, const engine::Rect& rect) {
        TTF_Font* font = Font(static_cast<int>(std::lround(text.fontSize * engine::Canvas::Scale())), text.bold);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                        text.wrap ? static_cast<Uint32>(std::max(rect.width, 1.f)) : 0);
        if (!s) return {};
        engine::Vec2 size{static_cast<float>(s->w), static_cast<float>(s->h)};
        SDL_FreeSurface(s);
        return size;
    }

    // Names of the shown texts that overflow their rectangles, with their sizes.
    void CollectOverflows(engine::GameObject& object, std::vector<std::string>& out) {
        if (!object.activeInHierarchy()) return;
        auto* text = object.GetComponent<engine::Text>();
        auto* rect = object.GetComponent<engine::RectTransform>();
        if (text && rect && !text->text.empty() && text->color.a > 0) {
            const engine::Rect r = rect->ScreenRect();
            const engine::Vec2 drawn = Drawn(*text, r);
            // One pixel of slack for rounding the rectangle to whole pixels.
            if (drawn.x > r.width + 1 || drawn.y > r.height + 1)
                out.push_back(fmt::format("{} \"{}\": {}x{} in {}x{}", object.name, text->text, drawn.x, drawn.y,
                                          r.width, r.height));
        }
        for (engine::GameObject* child : object.children()) CollectOverflows(*child, out);
    }

    std::vector<std::string> Overflows(const char* scene, int language) {
        Ln_GlMbr::language = language;
        Load(scene);
        driver().RunFrames(12);   // the picture picker fills its rows over a few frames
        std::vector<std::string> out;
        if (engine::GameObject* canvas = driver().Find("MenuCanvas")) CollectOverflows(*canvas, out);
        return out;
    }

    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

TEST_F(TextFit, EveryMenuTextFitsItsControlInEveryLanguage) {
    // A folder with a picture, so the picker shows rows as well.
    const auto pictures = dir_ / "Pictures";
    std::filesystem::create_directories(pictures / "Holiday");
    std::filesystem::copy_file(std::filesystem::path(QEL_ASSET_DIR) / "Sky_01.png", pictures / "Sky_01.png");
    ImageSelectMenu::StartFolderOverride = pictures;

    for (const char* scene : {"StartMenu", "OnePlayer", "Menu01", "Help01", "FeedBack01", "ImageSelect", "NetPlayer",
                              "MatchPlayer"}) {
        for (int language = 0; language < 5; ++language) {
            for (const std::string& overflow : Overflows(scene, language))
                ADD_FAILURE() << scene << ", language " << language << ": " << overflow;
        }
    }
}

// The online menu's own lines: the refusal of a text that is no address under the field,
// and the list of servers, full, with addresses as long as a player's may be.
TEST_F(TextFit, TheServerFieldsLineAndListFitInEveryLanguage) {
    for (int i = 0; i < 5; ++i)
        RecentServers::Remember("wss://play-" + std::to_string(i) + ".club-of-the-north.example.org:8443");
    for (int language = 0; language < 5; ++language) {
        Ln_GlMbr::language = language;
        Load("MatchPlayer");
        driver().RunFrames(1);
        driver().Find("FieldServer")->GetComponent<engine::InputField>()->SetText("wss://no such host");
        driver().Find("BtnServers")->GetComponent<engine::Button>()->Click();
        driver().RunFrames(2);
        ASSERT_TRUE(driver().Find("BtnRecentServer5")->activeInHierarchy());
        std::vector<std::string> out;
        CollectOverflows(*driver().Find("MenuCanvas"), out);
        for (const std::string& overflow : out) ADD_FAILURE() << "language " << language << ": " << overflow;
    }
}

// The LAN host's status line with what became of the other player, over two addresses.
TEST_F(TextFit, TheHostsStatusLineFitsInEveryLanguage) {
    const std::string addresses = "192.168.100.200:47311, [fd00::2]:47311";
    for (int language = 0; language < 5; ++language) {
        Ln_GlMbr::language = language;
        Load("NetPlayer");
        driver().RunFrames(1);
        engine::GameObject* info = driver().Find("TextHostInfo");
        ASSERT_TRUE(info);
        info->SetActive(true);
        for (const TextTable* news : {&MatchTexts::HOST_OPPONENT_LEFT, &MatchTexts::HOST_OPPONENT_NOT_BACK,
                                      &MatchTexts::OPPONENT_AWAY, &MatchTexts::OPPONENT_AWAY_UNTIMED}) {
            info->GetComponent<engine::Text>()->text = fmt::format(fmt::runtime(Ln_GlMbr::Txt(*news)), 30) + "\n" + addresses;
            std::vector<std::string> out;
            CollectOverflows(*info, out);
            for (const std::string& overflow : out) ADD_FAILURE() << "language " << language << ": " << overflow;
        }
    }
}

}  // namespace
}  // namespace qel::test
