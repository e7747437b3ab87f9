// The start menu: the run's language, the first options load, its labels and its roads.
#include "MenuTestSupport.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace qel::test {
namespace {

using StartMenu = MenuTest;

TEST_F(StartMenu, FirstStartOnAGermanSystemLabelsEveryButtonInGerman) {
    // The override must be set before Load, because the menu settles the language while the scene
    // loads; here "de" ends up as index 2.
    engine::SetSystemLanguageOverride("de");
    Load("StartMenu");
    EXPECT_EQ(Ln_GlMbr::language, 2);
    const std::pair<const char*, const char*> labels[] = {
        {"TextOnePlaer", "Ein Spieler"},         {"TextNetPlaer", "Spielen über\n LAN"},
        {"TextInternetPlaer", "Online spielen"}, {"TextOption", "Einstellungen"},
        {"TextHelp", "Hilfe"},                   {"TextExit", "Beenden"},
    };
    for (const auto& [label, text] : labels) EXPECT_EQ(Prop(label, "text"), text) << label;
}

// Tab goes round every control of each menu that shows the logo and never stops on the
// logo itself (it only opens the maker's page); a touch still opens it.
TEST_F(StartMenu, TabGoesRoundEveryMenuWithoutStoppingOnTheLogo) {
    for (const char* scene : {"StartMenu", "OnePlayer", "Menu01", "Help01", "FeedBack01"}) {
        SCOPED_TRACE(scene);
        Load(scene);
        ASSERT_NE(driver().Find("BtnUTitle"), nullptr);
        std::vector<std::string> visited;
        // Forty presses are a fixed budget rather than the length of the ring, so a menu may have
        // at most forty stops if the checks below are to cover its whole ring.
        for (int i = 0; i < 40; ++i) {
            driver().Key("Tab");
            engine::GameObject* focus = engine::ui::KeyboardFocus();
            ASSERT_NE(focus, nullptr);
            visited.push_back(focus->name);
        }
        EXPECT_EQ(std::count(visited.begin(), visited.end(), "BtnUTitle"), 0);
        // Without this check a focus stuck on one control would pass, since the logo would still
        // be counted zero times.
        EXPECT_GE(std::set<std::string>(visited.begin(), visited.end()).size(), 2u) << "the ring goes round";
    }
    Load("StartMenu");
    Press("BtnUTitle");
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(StartMenu, ALanguageChosenEarlierInTheRunWinsOverTheSystemLanguage) {
    engine::SetSystemLanguageOverride("de");
    // Index 0 set before the load stands for an earlier choice. If Load asked the system again,
    // the German override would turn it into 2.
    Ln_GlMbr::language = 0;
    Load("StartMenu");
    EXPECT_EQ(Ln_GlMbr::language, 0);
    EXPECT_EQ(Prop("TextOnePlaer", "text"), "Один игрок");
}

TEST_F(StartMenu, FreshInstallationLoadsTheDefaultOptionsOnce) {
    Load("StartMenu");
    EXPECT_FALSE(LnGameMainState::isLoadApp);
    EXPECT_FALSE(LnGameMainState::isAudioPlay);
    EXPECT_EQ(Ln_GlMbr::BoardSizeX, 15);
}

TEST_F(StartMenu, DamagedPreferenceFileShowsASystemErrorAndTheMenuStillWorks) {
    engine::PlayerPrefs::Reset();
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before Load reads it.
    std::ofstream(dir_ / "prefs.json") << "{ not json";
    Load("StartMenu");
    // With position 0, rfind can match only at the very start, so this is a prefix test: 0 means
    // the text begins with these words, npos that it does not.
    EXPECT_EQ(Ln_msg::text().rfind("System Error: ", 0), 0u) << Ln_msg::text();
    driver().RunFrames(1);
    EXPECT_TRUE(Ln_msg::isShowMsg);
    // The damaged file is kept for the player beside the new one.
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        if (entry.path().filename() != "prefs.json") ++kept;
    EXPECT_GE(kept, 1);
    Ln_msg::reset();
    driver().RunFrames(1);   // the box owns the input until a pass without it
    Press("BtnOnePlaer");
    EXPECT_EQ(Scene(), "OnePlayer");
}

// The flags are the values expected after the press. isUseMatch is compared only when isUseNet is
// true, so its value in the one-player row is not checked.
struct Road {
    const char* button;
    const char* scene;
    bool isUseNet, isUseMatch;
};

class StartMenuRoads : public MenuTest, public ::testing::WithParamInterface<Road> {};

TEST_P(StartMenuRoads, EachModeButtonSetsTheModeLoadsItsSceneAndStoresTheOptions) {
    const Road road = GetParam();
    // Starting from the opposite value proves that the flag is written on the way: for BtnOnePlaer
    // it goes in as true and has to come out false.
    Ln_GlMbr::isUseNet = !road.isUseNet;
    Load("StartMenu");
    Ln_Ai::UnitType = 4;   // a change the store has not seen yet
    Press(road.button);
    EXPECT_EQ(Scene(), road.scene);
    EXPECT_EQ(Ln_GlMbr::isUseNet, road.isUseNet);
    if (road.isUseNet) {
        EXPECT_EQ(Ln_GlMbr::isUseMatch, road.isUseMatch);
    }
    // The fallback 0 differs from 4, so a key that was never stored fails here too.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("UnitType", 0), 4);
}

// The lambda makes the scene name the suffix of the test name, so scenes must differ between rows
// and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, StartMenuRoads,
                         ::testing::Values(Road{"BtnOnePlaer", "OnePlayer", false, false},
                                           Road{"BtnNetPlaer", "NetPlayer", true, false},
                                           Road{"BtnInternetPlaer", "MatchPlayer", true, true}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST_F(StartMenu, SettingsRememberTheStartMenuAsTheWayBack) {
    Load("StartMenu");
    Press("BtnOption");
    EXPECT_EQ(Scene(), "Menu01");
    EXPECT_EQ(LmMenuMainState::PrevScene, "StartMenu");
    Press("BtnContGame");
    EXPECT_EQ(Scene(), "StartMenu");
}

TEST_F(StartMenu, HelpExitAndTitle) {
    Load("StartMenu");
    Press("BtnUTitle");
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], Ln_GlMbr::UrlHome);
    Press("BtnHelp");
    EXPECT_EQ(Scene(), "Help01");
    Press("BtnMMenu");
    EXPECT_EQ(Scene(), "StartMenu");
    ASSERT_TRUE(driver().Press("BtnExit"));
    EXPECT_TRUE(driver().app().quitRequested());
}

TEST_F(StartMenu, WithSoundOffButtonsNeitherClickNorPause) {
    Load("StartMenu");
    ASSERT_FALSE(LnGameMainState::isAudioPlay);
    ASSERT_TRUE(driver().Press("BtnUTitle"));
    EXPECT_EQ(MenuClicks(), 0);
    Press("BtnOnePlaer");
    EXPECT_EQ(Scene(), "OnePlayer");
    EXPECT_EQ(clock_.TotalSleptMilliseconds(), 0);
}

TEST_F(StartMenu, WithSoundOnLeavingTheMenuPausesHalfASecondAndTheTitleOnlyClicks) {
    // The setting has to be in the store before Load, which carries it into isAudioPlay.
    engine::PlayerPrefs::SetInt("isAudioPlay", 1);
    Load("StartMenu");
    ASSERT_TRUE(LnGameMainState::isAudioPlay);
    ASSERT_TRUE(driver().Press("BtnUTitle"));
    EXPECT_EQ(MenuClicks(), 1);
    EXPECT_EQ(clock_.TotalSleptMilliseconds(), 0);
    Press("BtnOnePlaer");
    EXPECT_EQ(Scene(), "OnePlayer");
    // The total was still 0 after the title, so the whole 500 ms comes from leaving the menu.
    EXPECT_EQ(clock_.TotalSleptMilliseconds(), 500);
}

}  // namespace
}  // namespace qel::test
