// The two-player menus "NetPlayer" and "MatchPlayer", built from their real scene files
// and driven headless: option groups, handlers, the host/join and match-state displays,
// the message-box rule, start-up and the save on leaving.
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "twoplayer/LNNetMan.h"
#include "twoplayer/LnMatchsList.h"
#include "twoplayer/LnNetPlaerHelperBehaviour.h"
#include "scenes/MatchPlayer.h"
#include "scenes/NetPlayer.h"
#include "tests/twoplayer/MatchTestSupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace qel {
namespace {

using MatchState = Ln_GlMbr::MatchState;

// The order matters: Chosen and Visible return names in group order, and the test of an unknown
// look pairs this list with its pictures by index.
const std::vector<std::string> kSideGroup{"BtnX", "BtnO", "BtnX_O"};
const std::vector<std::string> kBoardGroup{"BtnBoard25", "BtnBoard15"};
// The digits in a name are minutes, while the shared state holds seconds: BtnMatchTime045 stands
// for 45 * 60 = 2700.
const std::vector<std::string> kTimeGroup{"BtnMatchTime000", "BtnMatchTime005", "BtnMatchTime025",
                                          "BtnMatchTime045", "BtnMatchTime090", "BtnMatchTime120"};
// Kept apart from the buttons because they follow a different rule: when a joined match has no
// opponent yet, the buttons hide and these stay.
const std::vector<std::string> kTitlesAndSeparators{"TextBoardSize", "TextTimer", "TextPlayFor", "ImageSepar01",
                                                    "ImageSepar02", "ImageSepar03", "ImageSepar04"};

std::vector<std::string> OptionButtons() {
    std::vector<std::string> all = kSideGroup;
    all.insert(all.end(), kBoardGroup.begin(), kBoardGroup.end());
    all.insert(all.end(), kTimeGroup.begin(), kTimeGroup.end());
    return all;
}

// The whole options area, which a message box or a request on its way hides together.
std::vector<std::string> OptionControls() {
    auto all = OptionButtons();
    all.insert(all.end(), kTitlesAndSeparators.begin(), kTitlesAndSeparators.end());
    return all;
}

// The static initialiser runs once per process, so the fixture can call this before every test.
// The two menus use their real builders; "Empty" is a place to go when a test needs the menu to be
// left.
void RegisterScenesOnce() {
    static const bool done = [] {
        engine::SceneManager::Register("NetPlayer", BuildNetPlayer);
        engine::SceneManager::Register("MatchPlayer", BuildMatchPlayer);
        engine::SceneManager::Register("Empty", [] {});
        // Where Play and Main menu lead; the real scenes are tested with their own layers.
        if (!engine::SceneManager::Exists("Game01")) engine::SceneManager::Register("Game01", [] {});
        if (!engine::SceneManager::Exists("StartMenu")) engine::SceneManager::Register("StartMenu", [] {});
        return true;
    }();
    (void)done;
}

// Opens a menu scene, changes the shared statics or presses buttons, runs a frame and reads the
// controls back by object name. The statics stand in for the connection layers, so no network is
// needed to show a hosted, joined or listed match.
class NetManTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        RegisterScenesOnce();
    }

    // The start menu's two-player buttons set these flags before loading the scene.
    void Open(bool online) {
        // Set before the load because the scene's start-up belongs to the kind of game they name.
        // The frame afterwards brings the displays up to date before the test looks at them.
        Ln_GlMbr::isUseNet = true;
        Ln_GlMbr::isUseMatch = online;
        driver().LoadScene(online ? "MatchPlayer" : "NetPlayer");
        driver().RunFrames(1);
    }

    // Throws instead of returning null, so a misspelt or removed object fails the test with its
    // name rather than crashing it.
    engine::GameObject& Obj(const std::string& name) {
        auto* object = driver().Find(name);
        if (!object) throw std::runtime_error("no object " + name);
        return *object;
    }
    // Reads the object's own flag and ignores its parents. Where a control disappears along with
    // its parent, a test has to ask activeInHierarchy instead.
    bool Shown(const std::string& name) { return Obj(name).activeSelf(); }
    // The named object must carry a Button or an InputField; the button is looked for first.
    bool Interactable(const std::string& name) {
        if (auto* button = Obj(name).GetComponent<engine::Button>()) return button->interactable;
        return Obj(name).GetComponent<engine::InputField>()->interactable;
    }
    std::string TextOf(const std::string& name) { return Obj(name).GetComponent<engine::Text>()->text; }
    void SetTextOf(const std::string& name, std::string text) { Obj(name).GetComponent<engine::Text>()->text = std::move(text); }
    float Rotation(const std::string& name) { return Obj(name).GetComponent<engine::RectTransform>()->rotation; }
    void SetRotation(const std::string& name, float r) { Obj(name).GetComponent<engine::RectTransform>()->rotation = r; }
    // The reference lasts only as long as the current scene; fetch it again after a load.
    LNNetMan& Controller() { return *Obj("NetManager").GetComponent<LNNetMan>(); }

    // The names of the buttons of group that are not interactable (the chosen ones).
    std::vector<std::string> Chosen(const std::vector<std::string>& group) {
        // The menu disables the button of the current choice, so "not interactable" reads as
        // "chosen". Visibility plays no part: a hidden button still counts, which lets the tests
        // compare this list with Visible.
        std::vector<std::string> chosen;
        for (const auto& name : group)
            if (!Interactable(name)) chosen.push_back(name);
        return chosen;
    }
    std::vector<std::string> Visible(const std::vector<std::string>& group) {
        std::vector<std::string> visible;
        for (const auto& name : group)
            if (Shown(name)) visible.push_back(name);
        return visible;
    }

    // A registered match helper, as a connection layer would make it.
    void RegisterHelper(engine::ObjectRef& slot, const std::string& name) {
        // The object is kept across scene loads, as a connection outlives a menu. A test that
        // registers several in turn must therefore destroy them itself.
        auto& object = engine::CreateObject(name);
        object.AddComponent<LnNetPlaerHelperBehaviour>();
        engine::DontDestroyOnLoad(object);
        slot = object.ref();
    }
};

using Names = std::vector<std::string>;

// The first values are alternating sides, the 25 board and 45 minutes. Names{...} compares the
// whole list, so a second disabled button in a group fails as surely as a wrong one.
TEST_F(NetManTest, DefaultStateShowsEveryOptionWithOneChoicePerGroup) {
    for (bool online : {false, true}) {
        Open(online);
        for (const auto& name : OptionControls()) EXPECT_TRUE(Shown(name)) << name << " online=" << online;
        EXPECT_EQ(Chosen(kSideGroup), Names{"BtnX_O"});
        EXPECT_EQ(Chosen(kBoardGroup), Names{"BtnBoard25"});
        EXPECT_EQ(Chosen(kTimeGroup), Names{"BtnMatchTime045"});
    }
}

// The last three cases all end on the button without a time limit: 600 seconds has no button of
// its own, 0 is no time, and with the flag off the stored 300 is ignored.
TEST_F(NetManTest, TimeGroupSelectsTheButtonOfTheStoredTime) {
    struct Case { bool on; int time; const char* chosen; };
    for (bool online : {false, true}) {
        Open(online);
        for (auto [on, time, chosen] : {Case{true, 300, "BtnMatchTime005"}, Case{true, 1500, "BtnMatchTime025"},
                                        Case{true, 2700, "BtnMatchTime045"}, Case{true, 5400, "BtnMatchTime090"},
                                        Case{true, 7200, "BtnMatchTime120"}, Case{true, 600, "BtnMatchTime000"},
                                        Case{true, 0, "BtnMatchTime000"}, Case{false, 300, "BtnMatchTime000"}}) {
            Ln_GlMbr::isUsematchTime = on;
            Ln_GlMbr::matchTime = time;
            driver().RunFrames(1);
            EXPECT_EQ(Chosen(kTimeGroup), Names{chosen}) << on << " " << time << " online=" << online;
        }
    }
}

// Alternation wins over the stored side, so isAI_X matters only when isAuto_X_O is false; then
// true selects BtnO, the player's side being the other one.
TEST_F(NetManTest, SideAndBoardGroupsFollowTheSharedState) {
    Open(false);
    struct Side { bool isAuto, isAI_X; const char* chosen; };
    for (auto [isAuto, isAI_X, chosen] : {Side{true, true, "BtnX_O"}, Side{true, false, "BtnX_O"},
                                          Side{false, true, "BtnO"}, Side{false, false, "BtnX"}}) {
        Ln_GlMbr::isAuto_X_O = isAuto;
        Ln_GlMbr::isAI_X = isAI_X;
        driver().RunFrames(1);
        EXPECT_EQ(Chosen(kSideGroup), Names{chosen}) << isAuto << isAI_X;
    }
    struct Board { int side; const char* chosen; };
    // A side of 19 has no button and falls to BtnBoard15: everything tried here other than 25
    // does.
    for (auto [side, chosen] : {Board{25, "BtnBoard25"}, Board{15, "BtnBoard15"}, Board{19, "BtnBoard15"}}) {
        Ln_GlMbr::BoardSizeX = side;
        driver().RunFrames(1);
        EXPECT_EQ(Chosen(kBoardGroup), Names{chosen}) << side;
    }
}

// BoardSize counts cells and BoardSizeX is the side, so the two must change together: 15 * 15 =
// 225 and 25 * 25 = 625. BtnBoard15 is pressed first because 25 is the starting choice and its
// button is disabled.
TEST_F(NetManTest, OptionButtonsStoreTheChoice) {
    Open(false);
    ASSERT_TRUE(driver().Press("BtnBoard15"));
    EXPECT_EQ(Ln_GlMbr::BoardSize, 225);
    EXPECT_EQ(Ln_GlMbr::BoardSizeX, 15);
    EXPECT_EQ(Chosen(kBoardGroup), Names{"BtnBoard15"});
    ASSERT_TRUE(driver().Press("BtnBoard25"));
    EXPECT_EQ(Ln_GlMbr::BoardSize, 625);
    EXPECT_EQ(Ln_GlMbr::BoardSizeX, 25);

    struct Time { const char* button; bool on; int seconds; };
    for (auto [button, on, seconds] : {Time{"BtnMatchTime005", true, 300}, Time{"BtnMatchTime025", true, 1500},
                                       Time{"BtnMatchTime045", true, 2700}, Time{"BtnMatchTime090", true, 5400},
                                       Time{"BtnMatchTime120", true, 7200}, Time{"BtnMatchTime000", false, 0}}) {
        // The order of the table keeps each button pressable: the 45-minute button, disabled at
        // the start, is enabled again by the choices before it. The no-limit button must clear
        // both the flag and the seconds.
        ASSERT_TRUE(driver().Press(button)) << button;
        EXPECT_EQ(Ln_GlMbr::isUsematchTime, on) << button;
        EXPECT_EQ(Ln_GlMbr::matchTime, seconds) << button;
        EXPECT_EQ(Chosen(kTimeGroup), Names{button});
    }
}

// BtnX_O is the starting choice and so disabled; it can be pressed only after another side has
// been chosen.
TEST_F(NetManTest, SideButtonsChooseXOOrAlternation) {
    Open(true);
    ASSERT_TRUE(driver().Press("BtnX"));
    EXPECT_FALSE(Ln_GlMbr::isAI_X);
    EXPECT_FALSE(Ln_GlMbr::isAuto_X_O);
    EXPECT_EQ(Chosen(kSideGroup), Names{"BtnX"});
    ASSERT_TRUE(driver().Press("BtnO"));
    EXPECT_TRUE(Ln_GlMbr::isAI_X);
    EXPECT_FALSE(Ln_GlMbr::isAuto_X_O);
    EXPECT_EQ(Chosen(kSideGroup), Names{"BtnO"});
    ASSERT_TRUE(driver().Press("BtnX_O"));
    EXPECT_TRUE(Ln_GlMbr::isAI_X);   // alternation starts from the side chosen last
    EXPECT_TRUE(Ln_GlMbr::isAuto_X_O);
    EXPECT_EQ(Chosen(kSideGroup), Names{"BtnX_O"});
}

// Sound is switched on before the scene opens, since the fixture turns it off. Sleeping is
// measured on the manual clock as a difference from a baseline, so the test takes no real time and
// whatever start-up slept does not count.
TEST_F(NetManTest, ClickSoundPlaysAndOnlySceneChangesWait) {
    LnGameMainState::isAudioPlay = true;
    Open(false);
    auto* click = Obj("MenuCanvas").GetComponent<engine::AudioSource>();
    ASSERT_NE(click, nullptr);
    // Changed after the scene has opened, so the click must take its volume when it plays, not
    // when the menu starts.
    Ln_Ai::AudioVol = 0.25f;
    const auto slept = clock_.TotalSleptMilliseconds();
    ASSERT_TRUE(driver().Press("BtnBoard15"));
    EXPECT_EQ(click->playCount(), 1);
    EXPECT_FLOAT_EQ(click->volume, 0.25f);
    EXPECT_EQ(clock_.TotalSleptMilliseconds(), slept);
    // Starting a game sleeps 500 milliseconds after the click, whereas an option button returns at
    // once. The handler is called directly so that the audio source can still be read afterwards.
    Controller().onButtonNewGame();   // the canvas goes with the scene load, at the end of the next frame
    EXPECT_EQ(click->playCount(), 2);
    EXPECT_EQ(clock_.TotalSleptMilliseconds(), slept + 500);
}

TEST_F(NetManTest, PlayStartsANewTwoPlayerGame) {
    Open(false);
    // Cleared first, so that the true found below can only come from the Play button. The scene
    // changes during the next frame, which is why one is run before its name is read.
    LnGameMainState::isNewGame = false;
    ASSERT_TRUE(driver().Press("BtnNewGame"));
    driver().RunFrames(1);
    EXPECT_TRUE(LnGameMainState::isNewGame);
    EXPECT_TRUE(Ln_GlMbr::isUseNet);
    EXPECT_EQ(driver().SceneName(), "Game01");
}

TEST_F(NetManTest, MainMenuLeadsToTheStartMenu) {
    Open(true);
    ASSERT_TRUE(driver().Press("BtnMainMenu"));
    driver().RunFrames(1);
    EXPECT_EQ(driver().SceneName(), "StartMenu");
}

// The LAN buttons reach the match connection layer (its tests host and join for real);
// creating an online match belongs to the online service.
TEST_F(NetManTest, CreateMatchDoesNothingWithoutTheOnlineService) {
    // Start-up leaves no connection, so every flag a started match would raise must still be down
    // after the press, and the state must stay None rather than a waiting one.
    Open(true);
    ASSERT_TRUE(driver().Press("BtnNetMatch"));
    driver().RunFrames(1);
    EXPECT_FALSE(Ln_GlMbr::isNetHost);
    EXPECT_FALSE(Ln_GlMbr::isNetClient);
    EXPECT_FALSE(Ln_GlMbr::isNetGameStart);
    EXPECT_EQ(Ln_GlMbr::curMatchState, MatchState::None);
    EXPECT_FALSE(Ln_GlMbr::LocalNetPlaerHelper);
    EXPECT_EQ(driver().SceneName(), "MatchPlayer");
}

// The match password is typed as dots; the eye beside the field shows it and hides it
// again, and goes away with the field.
TEST_F(NetManTest, ThePasswordShowsDotsUntilTheEyeIsPressed) {
    // The picture shows what a press will do: an open eye while the text is dots, a shut one while
    // it is readable.
    Open(true);
    auto& field = *Obj("FieldMatchPswrd").GetComponent<engine::InputField>();
    EXPECT_TRUE(field.masked);
    EXPECT_FALSE(Obj("FieldMatchName").GetComponent<engine::InputField>()->masked) << "the name shows as typed";
    ASSERT_TRUE(Obj("BtnShowPassword").activeInHierarchy());
    EXPECT_EQ(driver().Property("BtnShowPassword", "sprite"), "EyeOpen");
    ASSERT_TRUE(driver().Press("BtnShowPassword"));
    EXPECT_FALSE(field.masked);
    EXPECT_EQ(driver().Property("BtnShowPassword", "sprite"), "EyeShut");
    ASSERT_TRUE(driver().Press("BtnShowPassword"));
    EXPECT_TRUE(field.masked);
    // CreateSend hides the password field. The eye is checked through the hierarchy because it
    // goes with the field and not necessarily by a flag of its own.
    Ln_GlMbr::curMatchState = MatchState::CreateSend;
    driver().RunFrames(1);
    EXPECT_FALSE(Obj("BtnShowPassword").activeInHierarchy());
    // The state is shared by all menus, so it goes back to None.
    Ln_GlMbr::curMatchState = MatchState::None;
}

// The scene is loaded without Open, with both flags false, to show that the controller raises
// isUseNet itself. No frame is run before the first checks: labels, fields and the LnNet pointer
// must be ready when the load returns.
TEST_F(NetManTest, StartUpLabelsFieldsAndRegistration) {
    Ln_GlMbr::HostAdress = "192.168.1.20";
    Ln_GlMbr::curMatchName = "Friday";
    Ln_GlMbr::isUseNet = false;
    Ln_GlMbr::isUseMatch = false;
    driver().LoadScene("NetPlayer");
    EXPECT_TRUE(Ln_GlMbr::isUseNet);
    EXPECT_EQ(Ln_GlMbr::LnNet, &Controller());
    EXPECT_EQ(Obj("FieldHostName").GetComponent<engine::InputField>()->text, "192.168.1.20");
    EXPECT_EQ(TextOf("TitleHostName"), "Address:");
    EXPECT_EQ(TextOf("TextPlayFor"), "Play as:");
    EXPECT_EQ(TextOf("TextBoardSize"), "Board size:");
    EXPECT_EQ(TextOf("TextTimer"), "Time control:");
    EXPECT_EQ(TextOf("TextNewGame"), "Play");
    EXPECT_EQ(TextOf("TextMainMenu"), "Main menu");
    EXPECT_EQ(TextOf("TextNetHost"), "Create game");
    EXPECT_EQ(TextOf("TextNetClient"), "Join");

    // The language is set before the second load because the labels are written at start-up.
    Ln_GlMbr::language = 0;
    Open(true);
    EXPECT_EQ(Obj("FieldMatchName").GetComponent<engine::InputField>()->text, "Friday");
    EXPECT_EQ(TextOf("TitleNetMatchName"), "Имя игры:");
    EXPECT_EQ(TextOf("TitleNetMatchPswrd"), "Пароль:");
    EXPECT_EQ(TextOf("TextNetMatch"), "Создать игру");
    EXPECT_EQ(TextOf("TextListMatchs"), "Список игр");
    EXPECT_EQ(TextOf("TextNewGame"), "Играть");
}

// The look number picks the picture set, here 3 for names ending in _03, and it has to be set
// before the scene opens. Each side button gets a "_Sel" picture for its disabled state, since
// disabled means chosen; the other states get none.
TEST_F(NetManTest, SidePicturesFollowTheDominoLook) {
    Ln_Ai::UnitType = 3;
    Open(false);
    struct Case { const char* button; const char* picture; };
    for (auto [button, picture] : {Case{"BtnO", "Domino2O_03"}, Case{"BtnX", "Domino2X_03"},
                                   Case{"BtnX_O", "Zunder_Auto_03"}}) {
        auto& object = Obj(button);
        EXPECT_EQ(object.GetComponent<engine::Image>()->sprite->name, picture);
        const auto& states = object.GetComponent<engine::Button>()->spriteState;
        // Stops here on null, because the next line reads the sprite's name.
        ASSERT_NE(states.disabledSprite, nullptr);
        EXPECT_EQ(states.disabledSprite->name, std::string(picture) + "_Sel");
        EXPECT_EQ(states.highlightedSprite, nullptr);
        EXPECT_EQ(states.pressedSprite, nullptr);
        EXPECT_EQ(states.selectedSprite, nullptr);
    }
}

// Look 7 has no pictures of its own. The menu must then leave the scene's pictures alone and clear
// all state pictures, so that no "_Sel" picture of another look appears on a chosen side.
TEST_F(NetManTest, AnUnknownLookKeepsTheScenePicturesWithoutStatePictures) {
    Ln_Ai::UnitType = 7;
    Open(true);
    // The scene's own pictures are those of the first look, so the sides still show X and O.
    const std::vector<std::string> scenePictures{"Domino2X_01", "Domino2O_01", "Zunder_Auto_01"};
    for (std::size_t i = 0; i < kSideGroup.size(); ++i) {
        const auto& name = kSideGroup[i];
        auto& object = Obj(name);
        const auto& states = object.GetComponent<engine::Button>()->spriteState;
        EXPECT_EQ(object.GetComponent<engine::Image>()->sprite->name, scenePictures[i]) << name;
        EXPECT_EQ(states.disabledSprite, nullptr);
        EXPECT_EQ(states.highlightedSprite, nullptr);
        EXPECT_EQ(states.pressedSprite, nullptr);
        EXPECT_EQ(states.selectedSprite, nullptr);
    }
}

// Only the disabled picture tells the player which board or time is chosen, so every button of
// both groups needs one.
TEST_F(NetManTest, BoardAndTimeButtonsLookSelectedWhenDisabled) {
    Open(false);
    for (const auto& name : kBoardGroup) {
        EXPECT_NE(Obj(name).GetComponent<engine::Button>()->spriteState.disabledSprite, nullptr) << name;
    }
    for (const auto& name : kTimeGroup) {
        EXPECT_NE(Obj(name).GetComponent<engine::Button>()->spriteState.disabledSprite, nullptr) << name;
    }
}

// Sets the host and client flags by hand, with no connection behind them. A host sees its own
// button turn to "Disconnect" with the icon at 0, loses the join button and address field, and
// gets the host information. A client keeps the address in view but locked, and loses the host
// button.
TEST_F(NetManTest, HostAndJoinDisplays) {
    struct Case {
        bool host, client;
        const char* clientText; bool hostShown; float clientIcon; bool fieldEnabled;
        const char* hostText; float hostIcon; bool clientShown; bool fieldShown; bool infoShown;
    };
    Open(false);
    // The texts of hidden buttons are checked too: while hosting, the join button is hidden but
    // still has to read "Join".
    for (auto c : {Case{false, false, "Join", true, 180, true, "Create game", 180, true, true, false},
                   Case{true, false, "Join", true, 180, true, "Disconnect", 0, false, false, true},
                   Case{false, true, "Disconnect", false, 0, false, "Create game", 180, true, true, false}}) {
        Ln_GlMbr::isNetHost = c.host;
        Ln_GlMbr::isNetClient = c.client;
        driver().RunFrames(1);
        const auto at = ::testing::Message() << "host=" << c.host << " client=" << c.client;
        EXPECT_EQ(TextOf("TextNetClient"), c.clientText) << at;
        EXPECT_EQ(Shown("BtnNetHost"), c.hostShown) << at;
        EXPECT_FLOAT_EQ(Rotation("BtnIconNetClient"), c.clientIcon) << at;
        EXPECT_EQ(Interactable("FieldHostName"), c.fieldEnabled) << at;
        EXPECT_EQ(TextOf("TextNetHost"), c.hostText) << at;
        EXPECT_FLOAT_EQ(Rotation("BtnIconNetHost"), c.hostIcon) << at;
        EXPECT_EQ(Shown("BtnNetClient"), c.clientShown) << at;
        EXPECT_EQ(Shown("FieldHostName"), c.fieldShown) << at;
        EXPECT_EQ(Shown("TextHostInfo"), c.infoShown) << at;
    }
}

// One row per match state of the online scene. nullptr / NaN: the control keeps what it had.
constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();
// The fields come in the order of the screen's parts: name and password fields, the create button,
// the list button, then the list window, the host information and the options. The kept value is
// NaN, which equals nothing, itself included, so it has to be tested with isnan.
struct MatchRow {
    MatchState state;
    bool name, pswrd, match, matchEnabled;
    const char* matchText;
    float matchIcon;
    bool list, listEnabled;
    const char* listText;
    float listIcon;
    bool window, info, options;
};

// Walks through the states in one open scene without a reset between them. Each row must therefore
// undo what the row before it hid or disabled, as well as set its own display.
TEST_F(NetManTest, MatchStateDisplayOfTheOnlineScene) {
    const MatchRow rows[] = {
        {MatchState::None, true, true, true, true, "Create game", 180, true, true, "List of games", 180, false, false, true},
        {MatchState::CreateSend, false, false, true, false, "Create game", 180, false, false, nullptr, kKeep, false, false, false},
        {MatchState::CreateSet, false, false, true, true, "Disconnect", 0, false, false, nullptr, kKeep, false, true, true},
        {MatchState::ListSend, false, false, false, false, "Create game", 180, true, true, "List of games", 180, false, false, false},
        {MatchState::ListSet, false, true, false, false, "Create game", 180, true, true, "Close the\nlist", 270, true, false, false},
        {MatchState::JoinSend, false, false, false, false, nullptr, kKeep, true, false, "Disconnect", 180, false, false, false},
        {MatchState::JoinSet, false, false, false, false, nullptr, kKeep, true, true, "Disconnect", 0, false, false, true},
    };
    Open(true);
    for (const auto& row : rows) {
        // Only the state is changed, so no request is sent. The marks must be written before the
        // frame runs: 42 is no angle in the table and "mark" no label, so whatever the menu writes
        // will replace them.
        Ln_GlMbr::curMatchState = row.state;
        // Marks that only a state that leaves the control alone keeps.
        SetTextOf("TextNetMatch", "mark");
        SetRotation("BtnIconNetMatch", 42);
        SetTextOf("TextListMatchs", "mark");
        SetRotation("BtnIconListMatchs", 42);
        driver().RunFrames(1);
        const auto at = ::testing::Message() << "state " << static_cast<int>(row.state);
        EXPECT_EQ(Shown("FieldMatchName"), row.name) << at;
        EXPECT_EQ(Shown("FieldMatchPswrd"), row.pswrd) << at;
        EXPECT_EQ(Shown("BtnNetMatch"), row.match) << at;
        EXPECT_EQ(Interactable("BtnNetMatch"), row.matchEnabled) << at;
        EXPECT_EQ(TextOf("TextNetMatch"), row.matchText ? row.matchText : "mark") << at;
        EXPECT_FLOAT_EQ(Rotation("BtnIconNetMatch"), std::isnan(row.matchIcon) ? 42.f : row.matchIcon) << at;
        EXPECT_EQ(Shown("BtnListMatchs"), row.list) << at;
        EXPECT_EQ(Interactable("BtnListMatchs"), row.listEnabled) << at;
        EXPECT_EQ(TextOf("TextListMatchs"), row.listText ? row.listText : "mark") << at;
        EXPECT_FLOAT_EQ(Rotation("BtnIconListMatchs"), std::isnan(row.listIcon) ? 42.f : row.listIcon) << at;
        EXPECT_EQ(Shown("CanvasMatchsList"), row.window) << at;
        EXPECT_EQ(Shown("TextHostInfo"), row.info) << at;
        // Joining with no opponent known yet hides the option buttons the match will fix.
        const bool buttonsShown = row.options && row.state != MatchState::JoinSet;
        for (const auto& name : OptionButtons()) EXPECT_EQ(Shown(name), buttonsShown) << name << " " << at;
        for (const auto& name : kTitlesAndSeparators) EXPECT_EQ(Shown(name), row.options) << name << " " << at;
        // The choice survives hiding: in JoinSet the option buttons are not shown, yet each group
        // must still have exactly one disabled button.
        if (row.options) {
            EXPECT_EQ(Chosen(kSideGroup).size(), 1u) << at;
            EXPECT_EQ(Chosen(kBoardGroup).size(), 1u) << at;
            EXPECT_EQ(Chosen(kTimeGroup).size(), 1u) << at;
        }
    }
}

// After ListSet the window is open and the options are hidden. The test then reverses the window
// and one board button by hand, and a state of 9 must leave both as they are; a menu still
// applying ListSet would undo them. BtnBoard15 stays hidden from before.
TEST_F(NetManTest, AMatchStateOutsideTheTableChangesNothing) {
    Open(true);
    Ln_GlMbr::curMatchState = MatchState::ListSet;
    driver().RunFrames(1);
    Ln_GlMbr::curMatchState = static_cast<MatchState>(9);
    SetTextOf("TextListMatchs", "mark");
    Obj("CanvasMatchsList").SetActive(false);
    Obj("BtnBoard25").SetActive(true);
    driver().RunFrames(1);
    EXPECT_EQ(TextOf("TextListMatchs"), "mark");
    EXPECT_FALSE(Shown("CanvasMatchsList"));
    EXPECT_TRUE(Shown("BtnBoard25"));
    EXPECT_FALSE(Shown("BtnBoard15"));
}

TEST_F(NetManTest, TheListWindowSizesItsSkinOnlyWhileShown) {
    Open(true);
    auto* list = Obj("CanvasMatchsList").GetComponent<LnMatchsList>();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(engine::GUI::skin(), &list->ErrSkin);
    Ln_GlMbr::curMatchState = MatchState::ListSet;
    // The first frame lets the menu open the window, and the second runs with it open, so its GUI
    // pass has made the skin current.
    driver().RunFrames(2);
    EXPECT_EQ(engine::GUI::skin(), &list->ErrSkin);
    EXPECT_EQ(list->ErrSkin.button.fontSize, 76);
}

// Who fixes the options depends on the role. A client or joining player waits for the opponent's
// helper and sees no option buttons until it exists; a host or creator can still choose until its
// own local helper exists. From then on only the chosen button of each group remains.
TEST_F(NetManTest, OptionsShowOnlyWhatTheMatchFixed) {
    struct Case {
        bool online; bool host, client; MatchState state; bool local, opponent; bool onlyChosen; bool none;
    };
    for (auto c : {Case{false, false, true, MatchState::None, false, false, false, true},
                   Case{false, false, true, MatchState::None, false, true, true, false},
                   Case{false, true, false, MatchState::None, true, false, true, false},
                   Case{false, true, false, MatchState::None, false, false, false, false},
                   Case{true, false, false, MatchState::JoinSet, false, false, false, true},
                   Case{true, false, false, MatchState::JoinSet, false, true, true, false},
                   Case{true, false, false, MatchState::CreateSet, true, false, true, false},
                   Case{true, false, false, MatchState::CreateSet, false, false, false, false}}) {
        // The cases share one test, so the statics are reset for each, before its own flags are
        // set.
        test::ResetMatchStatics();
        Ln_GlMbr::isNetHost = c.host;
        Ln_GlMbr::isNetClient = c.client;
        Ln_GlMbr::curMatchState = c.state;
        Open(c.online);
        if (c.local) RegisterHelper(Ln_GlMbr::LocalNetPlaerHelper, "LocalHelper");
        if (c.opponent) RegisterHelper(Ln_GlMbr::OpponentNetPlaerHelper, "OpponentHelper");
        driver().RunFrames(1);
        const auto at = ::testing::Message() << "online=" << c.online << " host=" << c.host << " client=" << c.client
                                             << " state=" << static_cast<int>(c.state) << " local=" << c.local
                                             << " opponent=" << c.opponent;
        for (const auto* group : {&kSideGroup, &kBoardGroup, &kTimeGroup}) {
            // Visible equal to Chosen means that exactly the disabled buttons remain, whichever
            // choices those are.
            if (c.none) EXPECT_TRUE(Visible(*group).empty()) << at;
            else if (c.onlyChosen) EXPECT_EQ(Visible(*group), Chosen(*group)) << at;
            else EXPECT_EQ(Visible(*group), *group) << at;
        }
        for (const auto& name : kTitlesAndSeparators) EXPECT_TRUE(Shown(name)) << name << at;
        // The helpers outlive scene loads and would carry over into the next case. The frame after
        // Destroy lets them go before the statics are reset.
        for (auto* slot : {&Ln_GlMbr::LocalNetPlaerHelper, &Ln_GlMbr::OpponentNetPlaerHelper})
            if (*slot) engine::Destroy(**slot);
        driver().RunFrames(1);
    }
}

// A box hides the options in both scenes. Closing it must not simply show them again: in ListSend
// the match state hides them too, so they stay away.
TEST_F(NetManTest, OptionsHideWhileAMessageBoxShows) {
    struct Case { bool online; MatchState state; bool backAfter; };
    for (auto c : {Case{false, MatchState::None, true}, Case{true, MatchState::None, true},
                   Case{true, MatchState::CreateSet, true}, Case{true, MatchState::ListSend, false}}) {
        Ln_GlMbr::curMatchState = c.state;
        Open(c.online);
        Ln_msg::msgBox("Something to read");
        driver().RunFrames(2);
        ASSERT_TRUE(Ln_msg::isShowMsg);
        for (const auto& name : OptionControls()) EXPECT_FALSE(Shown(name)) << name << " online=" << c.online;

        // The box may stay up for some frames after the reset, so frames are run until its flag
        // drops.
        Ln_msg::reset();
        while (Ln_msg::isShowMsg) driver().RunFrames(1);
        driver().RunFrames(1);   // the first frame that sees the box closed
        for (const auto& name : OptionControls())
            EXPECT_EQ(Shown(name), c.backAfter) << name << " state=" << static_cast<int>(c.state);
    }
}

// The save happens when the menu goes, so loading another scene is enough to trigger it. Flags are
// stored as 0 or 1: BtnX leaves isAI_X at 0. The LnNet pointer must be cleared as well, or it
// would point to the destroyed controller.
TEST_F(NetManTest, LeavingSavesTheChoices) {
    Open(false);
    ASSERT_TRUE(driver().Press("BtnBoard15"));
    ASSERT_TRUE(driver().Press("BtnMatchTime090"));
    ASSERT_TRUE(driver().Press("BtnX"));
    driver().LoadScene("Empty");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("BoardSize"), 225);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("matchTime"), 5400);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isUsematchTime"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isAI_X"), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isUseNet"), 1);
    EXPECT_EQ(Ln_GlMbr::LnNet, nullptr);
}

// With isLoadApp true the menu has to load the preferences before it fills its controls, or the
// time button and address field would show the first values. It then clears the flag, so that
// later scenes do not load the stored options over newer choices.
TEST_F(NetManTest, FirstStartOfARunLoadsTheStoredOptions) {
    engine::PlayerPrefs::SetInt("matchTime", 7200);
    engine::PlayerPrefs::SetInt("isUsematchTime", 1);
    engine::PlayerPrefs::SetString("HostAdress", "10.0.0.7");
    LnGameMainState::isLoadApp = true;
    Open(false);
    EXPECT_FALSE(LnGameMainState::isLoadApp);
    EXPECT_EQ(Chosen(kTimeGroup), Names{"BtnMatchTime120"});
    EXPECT_EQ(Obj("FieldHostName").GetComponent<engine::InputField>()->text, "10.0.0.7");
}

TEST_F(NetManTest, ADamagedPreferenceFileIsReportedAndTheMenuGoesOn) {
    // Written straight to the file, past the PlayerPrefs calls, because those would not produce
    // broken JSON.
    std::ofstream(engine::PlayerPrefs::Path()) << "{ \"matchTime\": 15";   // cut off mid-write
    LnGameMainState::isLoadApp = true;
    Open(false);
    driver().RunFrames(1);
    // Searching with rfind from position 0 can match only at the start, so this tests the prefix
    // and prints the whole text on failure.
    EXPECT_EQ(Ln_msg::text().rfind("System Error: ", 0), 0u) << Ln_msg::text();
    for (const auto& name : OptionControls()) EXPECT_FALSE(Shown(name)) << name;
    // The copy is recognised by its name, "prefs.json." followed by more. The fixture's folder
    // belongs to this run alone, so no other run's copy can be found here.
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        keptAside |= entry.path().filename().string().rfind("prefs.json.", 0) == 0;
    EXPECT_TRUE(keptAside) << "the damaged file is kept for the player";

    Ln_msg::reset();
    while (Ln_msg::isShowMsg) driver().RunFrames(1);
    driver().RunFrames(1);
    for (const auto& name : OptionControls()) EXPECT_TRUE(Shown(name)) << name;
    // Closing the report must leave a working menu: the options are back, and a press still
    // reaches the shared state.
    ASSERT_TRUE(driver().Press("BtnBoard15"));
    EXPECT_EQ(Ln_GlMbr::BoardSizeX, 15);
}

}  // namespace
}  // namespace qel
