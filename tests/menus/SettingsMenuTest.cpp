// The settings menu: where its back button leads, the look, theme, sound and language
// choices, and the roads to the picture picker.
#include "MenuTestSupport.h"

#include "PictureFiles.h"
#include "engine/Renderer.h"
#include "game/QELUIDominos.h"
#include "menus/LmMenuMain.h"
#include "state/ClickSound.h"


namespace qel::test {
namespace {

// Drives the settings menu through its visible controls and checks what each choice does to the
// shared statics, the stored preferences and the next scene. A test enters either from the start
// menu or from a running game with two moves laid, because the way back depends on where the
// player came from. The choices live in statics that outlast a scene, so they are set before a
// load and read after it. Press runs two frames after each control, which is enough for the scene
// changes checked here; tests that look at the moment in between call the menu's handler directly.
class SettingsMenu : public MenuTest {
protected:
    void EnterFromStart() {
        Load("StartMenu");
        Press("BtnOption");
        ASSERT_EQ(Scene(), "Menu01");
    }
    // Valid only while Menu01 is loaded, since the object is looked up and dereferenced without a
    // check. Call it anew after a scene change rather than keep the reference.
    LmMenuMain& Menu() { return *driver().Find("SettingsMenu")->GetComponent<LmMenuMain>(); }
    // A one-player game against a computer playing O with one move of each side laid.
    void PlayTwoMoves() {
        Load("StartMenu");
        Press("BtnOnePlaer");
        Press("BtnAI2");
        Press("BtnNewGame");
        ASSERT_EQ(Scene(), "Game01");
        // A move takes three steps in this order: the domino's orientation, the cell, then OK. On
        // a 15 x 15 board cell 112 is the centre, 7 * 15 + 7.
        Press("BtnDomino1");
        Press("Cell112");
        Press("BtnOk");
        // Frames for the computer's reply: the person's move and the answer make LastNum 2, the
        // count the later tests expect to find again.
        driver().RunFrames(2);
        ASSERT_EQ(QELUIDominos::LastNum, 2);
    }
};

// The menu finds its way back through PrevScene, which holds the game's scene name while the menu
// is open. Continuing must leave isNewGame false and both moves on the board.
TEST_F(SettingsMenu, FromTheGameBackReturnsToTheGameWithItsDominoes) {
    PlayTwoMoves();
    Press("BtnMMenu");
    ASSERT_EQ(Scene(), "Menu01");
    EXPECT_EQ(LmMenuMainState::PrevScene, "Game01");
    Press("BtnContGame");
    ASSERT_EQ(Scene(), "Game01");
    driver().RunFrames(2);
    EXPECT_FALSE(LnGameMainState::isNewGame);
    EXPECT_EQ(QELUIDominos::LastNum, 2);
    EXPECT_EQ(Prop("TxtScore", "text"), "2");
}

// Here Menu01 is entered a second time, from FeedBack01. That entry must not replace the game as
// the place Back leads to, or the player would land on the share page again.
TEST_F(SettingsMenu, AfterTheSharePageBackStillLeadsToTheGame) {
    PlayTwoMoves();
    Press("BtnMMenu");
    Press("ButtonFeedBack");
    ASSERT_EQ(Scene(), "FeedBack01");
    Press("BtnMMenu");
    ASSERT_EQ(Scene(), "Menu01");
    Press("BtnContGame");
    EXPECT_EQ(Scene(), "Game01");
}

// The counterpart of continuing: the same two moves are laid first, so a LastNum of 0 proves that
// the board was cleared and was not merely empty from the start.
TEST_F(SettingsMenu, NewGameStartsAnEmptyBoard) {
    PlayTwoMoves();
    Press("BtnMMenu");
    Press("BtnNewGame");
    ASSERT_EQ(Scene(), "Game01");
    driver().RunFrames(2);
    EXPECT_TRUE(LnGameMainState::isNewGame);
    EXPECT_EQ(QELUIDominos::LastNum, 0);
}

TEST_F(SettingsMenu, LookButtonsShowTheChosenLookAndChangeOnlyTheSharedState) {
    EnterFromStart();
    for (int look = 1; look <= 5; ++look) {
        Press("BtnUType" + std::to_string(look));
        EXPECT_EQ(Ln_Ai::UnitType, look);
        // All five buttons are checked after each press, so a button that stays selected from the
        // look before is caught as well as one that fails to become selected.
        for (int other = 1; other <= 5; ++other) {
            const std::string name = "BtnUType" + std::to_string(other);
            EXPECT_EQ(Interactable(name), other != look) << name << " after look " << look;
            EXPECT_EQ(Prop(name, "sprite"), "Btn_Look" + std::to_string(other) + (other == look ? "_Sel" : ""));
        }
    }
    // The menu itself stores nothing; the start menu stored look 1 when it was left.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("UnitType", 0), 1);
}

TEST_F(SettingsMenu, ThemeButtonsFollowTheTable) {
    struct Case {
        int tema;
        bool tema1, tema3;
    };
    // 7 is no theme of the menu; its buttons then stand as for theme 1, with the first disabled
    // and the third free.
    for (Case c : {Case{1, false, true}, Case{2, true, true}, Case{3, true, false}, Case{7, false, true}}) {
        Ln_Ai::CurTema = c.tema;
        Ln_Ai::BgrFileStr = "/nonexistent/picture.png";   // theme 2 must not open the picker
        // A fresh load for each case, because the theme was set behind the menu's back and the
        // buttons take their state from it when the scene opens.
        Load("Menu01");
        EXPECT_EQ(Interactable("BtnUTema1"), c.tema1) << c.tema;
        EXPECT_EQ(Interactable("BtnUTema3"), c.tema3) << c.tema;
    }
    Press("BtnUTema3");
    EXPECT_EQ(Ln_Ai::CurTema, 3);
    EXPECT_FALSE(Interactable("BtnUTema3"));
    Press("BtnUTema2");
    EXPECT_EQ(Ln_Ai::CurTema, 2);
    EXPECT_EQ(Scene(), "Menu01");
    EXPECT_TRUE(Interactable("BtnUTema1"));
    EXPECT_TRUE(Interactable("BtnUTema3"));
}

// The two controls differ: the theme button keeps the player in the menu when a picture path is
// set, while the picture button opens the picker even then.
TEST_F(SettingsMenu, ThemeTwoWithAStoredPictureStaysThePictureButtonOpensThePicker) {
    WritePicture(dir_ / "mine.png", 30, 20, PictureFormat::Png);
    Ln_Ai::BgrFileStr = (dir_ / "mine.png").string();
    EnterFromStart();
    Press("BtnUTema2");
    driver().RunFrames(3);
    EXPECT_EQ(Scene(), "Menu01");
    EXPECT_EQ(Ln_Ai::CurTema, 2);
    EXPECT_FALSE(Active("ButtonWait"));
    // Set to 3 by hand so that a picture button that wrongly chose theme 2 would show in the last
    // check.
    Ln_Ai::CurTema = 3;
    // Called directly, not through Press, whose two frames could already finish the load: the
    // waiting button and the pending load are to be seen before the scene changes.
    Menu().onButtonUTema2_S();
    ASSERT_NE(Menu().pendingPickerLoad(), nullptr);
    EXPECT_TRUE(Active("ButtonWait"));
    EXPECT_TRUE(Interactable("ButtonWait"));
    driver().RunFrames(5);
    EXPECT_EQ(Scene(), "ImageSelect");
    EXPECT_EQ(Ln_Ai::CurTema, 3);   // the picture button does not change the theme
}

TEST_F(SettingsMenu, ThemeTwoWithoutAPictureOpensThePickerAtOnce) {
    EnterFromStart();
    // A direct call again, so that the waiting button can be checked before any frame runs. Unlike
    // in the test above, no picture has been set, so the theme button itself leads to the picker,
    // and theme 2 is chosen all the same.
    Menu().onButtonUTema2();
    EXPECT_TRUE(Active("ButtonWait"));
    driver().RunFrames(2);
    EXPECT_EQ(Scene(), "ImageSelect");
    EXPECT_EQ(Ln_Ai::CurTema, 2);
}

TEST_F(SettingsMenu, TheLanguageListNamesEachLanguageAndItsLastEntryMakesTheBackButtonRussian) {
    EnterFromStart();
    auto* list = driver().Find("DropdownLang")->GetComponent<engine::Dropdown>();
    const std::vector<std::string> expected{"Deutsch", "English", "Español", "Français", "Русский"};
    EXPECT_EQ(list->options, expected);
    EXPECT_EQ(list->value(), 1);   // English, from the language of the run
    EXPECT_EQ(Prop("TextBack", "text"), "Back");
    ASSERT_TRUE(driver().Press("DropdownLang"));
    ASSERT_TRUE(list->expanded());
    // Rows count from 0, so row 4 is the fifth entry; the tap lands 5.5 button heights below the
    // button's top, as the list opens beneath it.
    TapListRow("DropdownLang", 4);
    // A list position is not a language number: the entry at position 4 is Russian, which is
    // language 0.
    EXPECT_EQ(Ln_GlMbr::language, 0);
    driver().RunFrames(1);
    EXPECT_EQ(Prop("TextBack", "text"), "Назад");
}

TEST_F(SettingsMenu, ItOpensWithTheListOnTheCurrentLanguage) {
    // Language 4 is French, though French stands at position 3 in the list. Using the number as a
    // position would show Russian.
    Ln_GlMbr::language = 4;
    Load("Menu01");
    EXPECT_EQ(Prop("DropdownLang", "text"), "Français");
    EXPECT_EQ(Prop("TextBack", "text"), "Arrière");
}

// The click is heard when sound comes on, but switching it off must not add one, so the count
// stays at 1. MenuClicks reads the current scene's canvas, so the press that opened the menu is
// not in it.
TEST_F(SettingsMenu, SwitchingSoundOnClicksAndSwitchingItOffIsSilent) {
    EnterFromStart();
    ASSERT_FALSE(LnGameMainState::isAudioPlay);
    EXPECT_EQ(Prop("BtnAudMt", "sprite"), "Btn_AudioMute_false");
    EXPECT_TRUE(engine::AudioListener::pause());
    Press("BtnAudMt");
    EXPECT_TRUE(LnGameMainState::isAudioPlay);
    EXPECT_EQ(Prop("BtnAudMt", "sprite"), "Btn_AudioMute_true");
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_EQ(MenuClicks(), 1);
    Press("BtnAudMt");
    EXPECT_FALSE(LnGameMainState::isAudioPlay);
    EXPECT_TRUE(engine::AudioListener::pause());
    EXPECT_EQ(MenuClicks(), 1);
    // The manual clock adds up the time slept through it; 0 means that neither press held up the
    // program to let the click finish.
    EXPECT_EQ(clock_.TotalSleptMilliseconds(), 0);
}

TEST_F(SettingsMenu, TheSliderSetsTheVolumeAtOnceAndALaterSceneStoresIt) {
    EnterFromStart();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f);
    driver().Find("SldrAudioVol")->GetComponent<engine::Slider>()->SetValue(0.8f);
    EXPECT_FLOAT_EQ(Ln_Ai::AudioVol, 0.8f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.8f);
    // The slider changes the static and the listener, while the preference still has the old 0.5.
    // It reads 0.8 only after the player has gone on through the start menu to the next scene.
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("AudioVol", 0), 0.5f);
    Press("BtnContGame");
    ASSERT_EQ(Scene(), "StartMenu");
    Press("BtnOnePlaer");
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("AudioVol", 0), 0.8f);
}

// The sound icon says what is heard: the slider at 0 is silence and shows muted, moving it
// up asks to hear it again, and switching sound on at volume 0 brings the volume back.
TEST_F(SettingsMenu, TheSoundIconFollowsTheVolumeSlider) {
    EnterFromStart();
    // Sound starts off after the reset, so it is switched on first; otherwise the mute at volume 0
    // would change nothing and prove nothing.
    Press("BtnAudMt");
    ASSERT_TRUE(LnGameMainState::isAudioPlay);
    const engine::Rect r = driver().Find("SldrAudioVol")->GetComponent<engine::RectTransform>()->ScreenRect();
    const float y = r.y + r.height / 2;
    driver().TouchDown(0, {r.x + 1, y});   // the left end: volume 0
    driver().RunFrames(1);
    EXPECT_FLOAT_EQ(Ln_Ai::AudioVol, 0);
    EXPECT_FALSE(LnGameMainState::isAudioPlay);
    EXPECT_EQ(Prop("BtnAudMt", "sprite"), "Btn_AudioMute_false");
    EXPECT_TRUE(engine::AudioListener::pause());
    // The same finger, still down, drags to 60 % of the width. The volume is checked only to be
    // above 0.3, so the test does not depend on how the slider maps its ends.
    driver().TouchMove(0, {r.x + r.width * 0.6f, y});
    driver().RunFrames(1);
    driver().TouchUp(0, {r.x + r.width * 0.6f, y});
    driver().RunFrames(1);
    EXPECT_GT(Ln_Ai::AudioVol, 0.3f);
    EXPECT_TRUE(LnGameMainState::isAudioPlay) << "moving the slider up switches the sound on";
    EXPECT_EQ(Prop("BtnAudMt", "sprite"), "Btn_AudioMute_true");
    EXPECT_FALSE(engine::AudioListener::pause());

    // Muted by the button, the slider keeps its place; down to 0 and on again by the button.
    driver().Find("SldrAudioVol")->GetComponent<engine::Slider>()->SetValue(0);
    ASSERT_FALSE(LnGameMainState::isAudioPlay);
    Press("BtnAudMt");
    EXPECT_TRUE(LnGameMainState::isAudioPlay);
    EXPECT_FLOAT_EQ(Ln_Ai::AudioVol, kAudibleVolume) << "sound on at volume 0 would be silent";
    // The static, the slider and the listener must all agree on the raised volume; a slider left
    // at 0 would contradict what is heard.
    EXPECT_FLOAT_EQ(driver().Find("SldrAudioVol")->GetComponent<engine::Slider>()->value(), kAudibleVolume);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), kAudibleVolume);
}

// Theme 2 never goes disabled (it also opens the picker), yet shows as chosen; the player's
// picture fills its tile with its middle square, centred on the tile.
TEST_F(SettingsMenu, ThemeTwoShowsAsChosenWithThePictureCentredOnItsTile) {
    WritePicture(dir_ / "tall.png", 40, 120, PictureFormat::Png);
    Ln_Ai::BgrFileStr = (dir_ / "tall.png").string();
    Ln_Ai::CurTema = 1;
    EnterFromStart();
    EXPECT_EQ(Prop("BtnUTema2", "sprite"), "Btn_Theme2");
    Press("BtnUTema2");
    ASSERT_EQ(Ln_Ai::CurTema, 2);
    EXPECT_EQ(Prop("BtnUTema2", "sprite"), "Btn_Theme2_Sel");
    EXPECT_TRUE(Interactable("BtnUTema2"));
    EXPECT_EQ(Prop("BtnUTema1", "sprite"), "Btn_Theme1") << "no other tile looks chosen";
    EXPECT_EQ(Prop("BtnUTema3", "sprite"), "Btn_Theme3");
    // Theme 3 is chosen before the tile is examined, so the checks below also show that the
    // picture stays on its tile when another theme is in use.
    Press("BtnUTema3");
    EXPECT_EQ(Prop("BtnUTema2", "sprite"), "Btn_Theme2");

    engine::GameObject* picture = driver().Find("BtnUTema2Picture");
    ASSERT_NE(picture, nullptr);
    const auto* shown = picture->GetComponent<engine::Image>()->ShownSprite();
    ASSERT_TRUE(shown && shown->texture);
    // The file is 40 x 120; equal sides mean it was cropped, not shown whole in its 1:3 shape.
    EXPECT_EQ(shown->texture->width(), shown->texture->height()) << "a square, not a strip of the tall picture";
    const engine::Rect tile = driver().Find("BtnUTema2")->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Rect inner = picture->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(inner.x + inner.width / 2, tile.x + tile.width / 2);
    EXPECT_FLOAT_EQ(inner.y + inner.height / 2, tile.y + tile.height / 2);
}

// The fixture's opener records each address instead of opening it, so the order of the two presses
// is the order in opened_. Neither press may leave the menu; Help does.
TEST_F(SettingsMenu, HelpShareShopAndTitle) {
    EnterFromStart();
    Press("ButtonShop");
    Press("BtnUTitle");
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_EQ(opened_[0], Ln_GlMbr::UrlShopGooglPlay);
    EXPECT_EQ(opened_[1], Ln_GlMbr::UrlHome);
    EXPECT_EQ(Scene(), "Menu01");
    Press("BtnHelp");
    EXPECT_EQ(Scene(), "Help01");
}

TEST_F(SettingsMenu, APictureChosenInThePickerIsWhatTheGameShows) {
    std::filesystem::create_directories(dir_ / "pictures");
    WritePicture(dir_ / "pictures" / "wide.jpg", 64, 32, PictureFormat::Jpeg);
    // Must be set before the picker opens, so that it lists this folder with its single picture
    // and not one of the machine's own.
    ImageSelectMenu::StartFolderOverride = dir_ / "pictures";
    PlayTwoMoves();
    Press("BtnMMenu");
    Press("BtnUTema2");
    ASSERT_EQ(Scene(), "ImageSelect");
    // Gives the picker frames to show its entries before one is pressed; an entry's control is
    // named after its file, with "Entry:" in front.
    driver().RunFrames(3);
    Press("Entry:wide.jpg");
    ASSERT_EQ(Scene(), "Menu01");
    EXPECT_EQ(Ln_Ai::BgrFileStr, (dir_ / "pictures" / "wide.jpg").string());
    EXPECT_EQ(Ln_Ai::CurTema, 2);
    EXPECT_TRUE(Active("BtnUTema2Picture"));   // the tile shows the chosen picture
    Press("BtnContGame");
    ASSERT_EQ(Scene(), "Game01");
    driver().RunFrames(2);
    engine::GameObject* board = driver().Find("Board");
    ASSERT_NE(board, nullptr);
    const auto& texture = board->GetComponent<engine::Renderer>()->material.mainTexture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 64);
    EXPECT_EQ(texture->height(), 32);
    // The board takes the picture's proportions: 32 / 64 gives a z scale of 0.5.
    EXPECT_FLOAT_EQ(board->transform.localScale.z, 0.5f);
    // The trip through the menu and the picker must not cost the player the game: both moves are
    // still there.
    EXPECT_EQ(QELUIDominos::LastNum, 2);
}

}  // namespace
}  // namespace qel::test
