// The online menu's server field, built from the real scene file and driven headless: the
// address in use, a typed one taken or refused, qel --server's run-only address, and the
// list of recent servers.
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "scenes/MatchPlayer.h"
#include "state/Ln_Ai.h"
#include "state/QelTexts.h"
#include "state/RecentServers.h"
#include "tests/twoplayer/MatchTestSupport.h"
#include "twoplayer/OnlineLobby.h"

#include <string>
#include <vector>

namespace qel {
namespace {

namespace Prefs = engine::PlayerPrefs;
using MatchState = Ln_GlMbr::MatchState;

// Works the server field as a player would: it loads the menu scene, types into the field or taps
// the list of recent servers, runs a frame and looks at the objects and at the address now in use.
// A typed text is either taken as the new address or marked with a note and put into
// OnlineLobby::serverRefusal, which holds back requests. Starting values such as a stored address
// or remembered servers have to be set before Open, because the scene picks them up when it
// starts. Loading StartMenu leaves the menu, after which the tests check what was stored.
class ServerFieldTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // A function-local static runs its lambda once per process, so the scenes are registered
        // by the first test and not again by later ones. StartMenu gets an empty builder if none
        // is registered, as the tests need it only as a place to go to.
        static const bool registered = [] {
            engine::SceneManager::Register("MatchPlayer", BuildMatchPlayer);
            if (!engine::SceneManager::Exists("StartMenu")) engine::SceneManager::Register("StartMenu", [] {});
            return true;
        }();
        (void)registered;
    }
    // Both flags are set before the load, so that the scene already starts as the online menu; the
    // frame lets its objects start up.
    void Open() {
        Ln_GlMbr::isUseNet = true;
        Ln_GlMbr::isUseMatch = true;
        driver().LoadScene("MatchPlayer");
        driver().RunFrames(1);
    }
    // Throws with the name instead of dereferencing null, so a renamed scene object fails the test
    // readably. Shown relies on hidden objects being found too.
    engine::GameObject& Obj(const std::string& name) {
        auto* object = driver().Find(name);
        if (!object) throw std::runtime_error("no object " + name);
        return *object;
    }
    engine::InputField& Field() { return *Obj("FieldServer").GetComponent<engine::InputField>(); }
    // The text is set first and the frame run after it, so that the menu has handled the change
    // before a test looks at the result.
    void Type(const std::string& text) {
        Field().SetText(text);
        driver().RunFrames(1);
    }
    bool Shown(const std::string& name) { return Obj(name).activeInHierarchy(); }
    std::string Caption(const std::string& row) { return Obj(row + "Text").GetComponent<engine::Text>()->text; }
    // A hidden note counts as an empty one, whatever text its object still holds.
    std::string Note() { return Shown("TextServerNote") ? Obj("TextServerNote").GetComponent<engine::Text>()->text : ""; }
    static std::string En(const TextTable& t) { return t[1]; }
};

TEST_F(ServerFieldTest, ATypedAddressIsUsedAndStoredAndOneThatIsNoneIsSaidSoAndNeitherUsedNorStored) {
    Ln_GlMbr::ServerAdress = "wss://stored.example:8443";
    Open();
    EXPECT_EQ(Field().text, "wss://stored.example:8443");
    EXPECT_EQ(Note(), "");
    struct Case {
        std::string typed;
        bool valid;
    };
    // The scheme may be left out, and several addresses may be joined by commas. Refused are an
    // empty text, a blank inside a host, a port above 65535, a foreign scheme, a path and an
    // overlong text. The last case has to be a refused one, because the button press after the
    // loop needs the refusal still in force.
    const std::vector<Case> cases{
        {"wss://play.example.org", true}, {"ws://10.0.0.5:8770", true}, {"play.example.org:9000", true},
        {"  a.example:1, wss://b.example ", true}, {"", false}, {"two words:80", false}, {"host:99999", false},
        {"https://play.example.org", false}, {"wss://play.example.org/path", false}, {std::string(1100, 'a'), false},
    };
    // Follows the address expected to be in use; a refused text leaves it at the last valid one.
    std::string inUse = "wss://stored.example:8443";
    for (const Case& c : cases) {
        Type(c.typed);
        // Shortened so that the 1100 letter case does not flood a failure message.
        const std::string label = c.typed.substr(0, 40);
        // Cuts the outer blanks only: in the two-address case the text from index 2 to 29 remains,
        // 28 characters, with the blank after the comma kept.
        if (c.valid) inUse = c.typed.substr(c.typed.find_first_not_of(' '), c.typed.find_last_not_of(' ') - c.typed.find_first_not_of(' ') + 1);
        EXPECT_EQ(Ln_GlMbr::ServerAdress, inUse) << label;
        EXPECT_EQ(Note(), c.valid ? "" : En(QelTexts::ERR_SERVER_ADDRESS)) << label;
        EXPECT_EQ(OnlineLobby::serverRefusal.empty(), c.valid) << label;
    }
    // A refused text stops a request with its reason; the menu stays as it was.
    Obj("BtnListMatchs").GetComponent<engine::Button>()->Click();
    EXPECT_EQ(Ln_msg::text(), En(QelTexts::ERR_SERVER_ADDRESS));
    EXPECT_EQ(Ln_GlMbr::curMatchState, MatchState::None);
    Ln_msg::reset();
    // Leaving the menu stores the last usable address, not the refused text.
    driver().LoadScene("StartMenu");
    driver().RunFrames(1);
    EXPECT_EQ(Prefs::GetString("ServerAdress"), "a.example:1, wss://b.example");
}

// An address given for the run takes precedence over the stored one. Typing then changes only the
// run's address, so the stored one reaches the preferences untouched when the menu is left.
TEST_F(ServerFieldTest, AServerNamedForTheRunIsShownAndChangedForTheRunOnly) {
    Ln_GlMbr::ServerAdress = "stored.example:8770";
    Ln_GlMbr::ServerAdressForRun = "wss://run.example";
    Open();
    EXPECT_EQ(Field().text, "wss://run.example");
    Type("wss://other.example:444");
    EXPECT_EQ(Ln_GlMbr::ServerAdressForRun, "wss://other.example:444");
    EXPECT_EQ(Ln_GlMbr::CurrentServerAdress(), "wss://other.example:444");
    driver().LoadScene("StartMenu");
    driver().RunFrames(1);
    EXPECT_EQ(Prefs::GetString("ServerAdress"), "stored.example:8770");
}

TEST_F(ServerFieldTest, TheListOffersTheRecentServersAndATapPutsOneInTheField) {
    // Remembered from oldest to newest; the list shows them in reverse, with the latest in row 1.
    for (const char* s : {"old.example:1", "wss://mid.example", "new.example:3"}) RecentServers::Remember(s);
    Open();
    EXPECT_FALSE(Shown("CanvasServers"));
    Obj("BtnServers").GetComponent<engine::Button>()->Click();
    driver().RunFrames(1);
    ASSERT_TRUE(Shown("CanvasServers"));
    EXPECT_EQ(Obj("TitleRecentServers").GetComponent<engine::Text>()->text, En(QelTexts::TIT_RECENT_SERVERS));
    EXPECT_EQ(Caption("BtnRecentServer1"), "new.example:3");
    EXPECT_EQ(Caption("BtnRecentServer2"), "wss://mid.example");
    EXPECT_EQ(Caption("BtnRecentServer3"), "old.example:1");
    // Rows without a server are hidden rather than shown empty.
    EXPECT_FALSE(Shown("BtnRecentServer4"));
    EXPECT_FALSE(Shown("TextNoRecentServer"));
    EXPECT_TRUE(driver().Press("BtnRecentServer2"));
    driver().RunFrames(1);
    // One tap does three things: it fills the field, puts the address into use just as typing
    // would, and closes the list.
    EXPECT_EQ(Field().text, "wss://mid.example");
    EXPECT_EQ(Ln_GlMbr::ServerAdress, "wss://mid.example");
    EXPECT_FALSE(Shown("CanvasServers"));
}

// The hint and the rows exclude each other: with nothing remembered even the first row is hidden.
TEST_F(ServerFieldTest, WithNoRecentServerTheListSaysSo) {
    Open();
    Obj("BtnServers").GetComponent<engine::Button>()->Click();
    driver().RunFrames(1);
    EXPECT_TRUE(Shown("TextNoRecentServer"));
    EXPECT_EQ(Obj("TextNoRecentServer").GetComponent<engine::Text>()->text, En(QelTexts::INF_NO_RECENT_SERVER));
    EXPECT_FALSE(Shown("BtnRecentServer1"));
}

TEST_F(ServerFieldTest, WhileARequestOrAMatchIsOnTheServerStaysAsItIs) {
    Open();
    // The list is opened first, so that the first state has to close it and not merely keep it
    // shut.
    Obj("BtnServers").GetComponent<engine::Button>()->Click();
    driver().RunFrames(1);
    for (MatchState state : {MatchState::CreateSend, MatchState::CreateSet, MatchState::ListSet, MatchState::JoinSet}) {
        Ln_GlMbr::curMatchState = state;
        driver().RunFrames(1);
        // The cast is there because a scoped enum has no stream output of its own.
        EXPECT_FALSE(Field().interactable) << static_cast<int>(state);
        EXPECT_FALSE(Shown("BtnServers")) << static_cast<int>(state);
        EXPECT_FALSE(Shown("CanvasServers")) << static_cast<int>(state);
        EXPECT_TRUE(Shown("FieldServer")) << "the server in use stays in sight";
    }
    // The lock follows the state in both directions: back at None, the field and the list button
    // return without the scene being loaded again.
    Ln_GlMbr::curMatchState = MatchState::None;
    driver().RunFrames(1);
    EXPECT_TRUE(Field().interactable);
    EXPECT_TRUE(Shown("BtnServers"));
}

}  // namespace
}  // namespace qel
