// The online menu's requests and answers, and the match states and messages they lead to.
#include "twoplayer/OnlineLobby.h"
#include "tests/twoplayer/MatchTestSupport.h"
#include "state/QelTexts.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qel {
namespace {

using MatchState = Ln_GlMbr::MatchState;

// Plays the online menu's conversation with a server without any network: the tests call the
// button handlers and the server's answers directly, and a recording client notes each outgoing
// request as a line of text. A press that is accepted sends a request and enters a waiting state
// with a waiting box; the answer then leads to a settled state or, for most failures, back to None
// with an error box. The state is kept in Ln_GlMbr, the box in Ln_msg and the listed matches in
// OnlineLobby, all of them static, so the fixture clears them around each test.
struct RecordingClient : OnlineLobby::Client {
    std::vector<std::string> sent;
    void SendCreate(const std::string& name, const std::string& password) override { sent.push_back("create " + name + "/" + password); }
    void SendList() override { sent.push_back("list"); }
    void SendJoin(const std::string& name, const std::string& password) override { sent.push_back("join " + name + "/" + password); }
    void Leave() override { sent.push_back("leave"); }
    void ServerChanged() override { sent.push_back("server changed"); }
};

class OnlineLobbyTest : public ::testing::Test {
protected:
    // The refusal is cleared by hand because a text left in it would stop every request of the
    // next test. The client is in place before Reset.
    void SetUp() override {
        test::ResetMatchStatics();
        OnlineLobby::serverRefusal.clear();
        OnlineLobby::client = &client;
        OnlineLobby::Reset();
    }
    // The static pointer has to be cleared before the fixture and its client are destroyed;
    // otherwise it would dangle until the next set-up.
    void TearDown() override {
        OnlineLobby::serverRefusal.clear();
        OnlineLobby::client = nullptr;
        OnlineLobby::Reset();
    }
    static const std::string& Box() { return Ln_msg::text(); }
    // Entry 1 is the text the boxes show as long as a test does not choose another language.
    static std::string En(const TextTable& t) { return t[1]; }
    RecordingClient client;
};

// The list must not be empty to reach ListSet, since an empty answer counts as a failure. The
// tests pick from it by these names.
const std::vector<MatchListRow> kTwo{{"Friday", 25, 300, false}, {"Locked", 15, 0, true}};

// One continuous walk: each step starts in the state the step before left behind, so steps can't
// be reordered or taken out singly. An answer sends nothing, which is why lastSent repeats the
// earlier request after it.
TEST_F(OnlineLobbyTest, ARoadThroughEveryState) {
    struct Step {
        const char* what;
        std::function<void()> act;
        MatchState state;
        std::string box;        // the message box's text afterwards ("" none)
        std::string lastSent;   // what the client was asked to send last
    };
    const std::string waiting = En(Ln_GlMbr::LGS_INF_QLISTMATCH);
    // The blanks around the name are cut off before it is sent. The same button serves as
    // disconnect once a match is created: the third step sends only "leave" and drops the name it
    // was given. A wrong password is the one refusal here that goes back to ListSet, so another
    // try needs no new list.
    const std::vector<Step> road{
        {"create", [] { OnlineLobby::CreatePressed("  Friday ", "pw"); }, MatchState::CreateSend, waiting, "create Friday/pw"},
        {"created", [] { OnlineLobby::Created("Friday"); }, MatchState::CreateSet, "", "create Friday/pw"},
        {"disconnect", [] { OnlineLobby::CreatePressed("ignored", ""); }, MatchState::None, "", "leave"},
        {"list", [] { OnlineLobby::ListPressed(); }, MatchState::ListSend, waiting, "list"},
        {"listed", [] { OnlineLobby::Listed(kTwo); }, MatchState::ListSet, "", "list"},
        {"choose", [] { OnlineLobby::RowChosen("Locked", "guess"); }, MatchState::JoinSend, waiting, "join Locked/guess"},
        {"wrong password", [] { OnlineLobby::Refused(OnlineLobby::Refusal::WrongPassword); }, MatchState::ListSet,
         En(QelTexts::ERR_WRONG_PASSWORD), "join Locked/guess"},
        {"choose again", [] { OnlineLobby::RowChosen("Locked", "right"); }, MatchState::JoinSend, waiting, "join Locked/right"},
        {"joined", [] { OnlineLobby::Joined(); }, MatchState::JoinSet, "", "join Locked/right"},
        {"disconnect", [] { OnlineLobby::ListPressed(); }, MatchState::None, "", "leave"},
    };
    for (const Step& step : road) {
        step.act();
        EXPECT_EQ(Ln_GlMbr::curMatchState, step.state) << step.what;
        EXPECT_EQ(Box(), step.box) << step.what;
        // back() needs at least one entry; the first step sends a request, so there is one from
        // the start.
        EXPECT_EQ(client.sent.back(), step.lastSent) << step.what;
    }
    // Leaving the match does not clear the name of the match last chosen.
    EXPECT_EQ(Ln_GlMbr::curMatchName, "Locked");
}

// Names made up of spaces, tabs or line ends count as empty too, as nothing is left of them after
// trimming.
TEST_F(OnlineLobbyTest, AnEmptyNameIsRefusedBeforeAnythingIsSent) {
    for (const char* name : {"", "   ", "\t\n"}) {
        OnlineLobby::CreatePressed(name, "pw");
        EXPECT_EQ(Ln_GlMbr::curMatchState, MatchState::None);
        EXPECT_EQ(Box(), En(Ln_GlMbr::LGS_ERR_NOTEMPTYNAME));
        EXPECT_EQ(Ln_msg::answerType(), Ln_msg::kOk);
        // Clears the box so that each name has to raise the error anew.
        Ln_msg::reset();
    }
    EXPECT_TRUE(client.sent.empty());
}

// The message depends on what the lobby was waiting for, not only on the failure. The same
// Refusal::Other gives the create, list or join error, and a lost connection is a list error
// during a list request but a broken connection once a match exists.
TEST_F(OnlineLobbyTest, FailuresShowTheMessageOfTheirRequestAndReturnToNone) {
    struct Case {
        const char* what;
        std::function<void()> ask, fail;
        std::string box;
    };
    // The join case passes through a list first, as a row can only be chosen from one. It also
    // fills the offered matches, which the failure has to empty again.
    const std::vector<Case> cases{
        {"create refused", [] { OnlineLobby::CreatePressed("x", ""); }, [] { OnlineLobby::Refused(OnlineLobby::Refusal::Other); },
         En(Ln_GlMbr::LGS_ERR_CRTMATCH)},
        {"list refused", [] { OnlineLobby::ListPressed(); }, [] { OnlineLobby::Refused(OnlineLobby::Refusal::Other); },
         En(Ln_GlMbr::LGS_ERR_LISTMATCH)},
        {"list empty", [] { OnlineLobby::ListPressed(); }, [] { OnlineLobby::Listed({}); }, En(Ln_GlMbr::LGS_ERR_LISTMATCHNO)},
        {"list lost", [] { OnlineLobby::ListPressed(); }, [] { OnlineLobby::ConnectionFailed(); }, En(Ln_GlMbr::LGS_ERR_LISTMATCH)},
        {"create unreachable", [] { OnlineLobby::CreatePressed("x", ""); }, [] { OnlineLobby::Unreachable(); },
         En(Ln_GlMbr::LGS_ERR_NETCOM)},
        {"join full", [] { OnlineLobby::ListPressed(); OnlineLobby::Listed(kTwo); OnlineLobby::RowChosen("Friday", ""); },
         [] { OnlineLobby::Refused(OnlineLobby::Refusal::Other); }, En(Ln_GlMbr::LGS_ERR_JOINMATCH)},
        {"created match lost", [] { OnlineLobby::CreatePressed("x", ""); OnlineLobby::Created("x"); },
         [] { OnlineLobby::ConnectionFailed(); }, En(Ln_GlMbr::LGS_ERR_NETBREAK)},
    };
    for (const Case& c : cases) {
        // There is no reset of the lobby between the cases: each relies on the one before having
        // ended in None, as a press in any waiting state would cancel instead of ask.
        c.ask();
        c.fail();
        EXPECT_EQ(Ln_GlMbr::curMatchState, MatchState::None) << c.what;
        EXPECT_EQ(Box(), c.box) << c.what;
        EXPECT_TRUE(OnlineLobby::offered.empty()) << c.what;
        Ln_msg::reset();
    }
}

// The second press while waiting gives the request up and closes the waiting box. Each answer
// arriving afterwards finds no matching request and is dropped, so the list stays empty and no
// error box opens.
TEST_F(OnlineLobbyTest, AnswersThatComeTooLateChangeNothing) {
    OnlineLobby::ListPressed();
    OnlineLobby::ListPressed();   // pressed again while waiting: dropped
    ASSERT_EQ(Ln_GlMbr::curMatchState, MatchState::None);
    OnlineLobby::Listed(kTwo);
    OnlineLobby::Created("stray");
    OnlineLobby::Joined();
    OnlineLobby::Refused(OnlineLobby::Refusal::Other);
    EXPECT_EQ(Ln_GlMbr::curMatchState, MatchState::None);
    EXPECT_TRUE(OnlineLobby::offered.empty());
    EXPECT_EQ(Box(), "");
}

// A null client is a permitted condition: the handlers must neither dereference it nor enter a
// waiting state that no answer could end.
TEST_F(OnlineLobbyTest, WithoutAConnectionLayerTheButtonsDoNothing) {
    OnlineLobby::client = nullptr;
    OnlineLobby::CreatePressed("name", "");
    OnlineLobby::ListPressed();
    EXPECT_EQ(Ln_GlMbr::curMatchState, MatchState::None);
}

// Every language's text has to carry the {0} placeholder, or the name would be missing from it;
// one left in the result means that it was not filled in.
TEST_F(OnlineLobbyTest, TheMatchInfoNamesTheMatchInEveryLanguage) {
    for (int language = 0; language < 5; ++language) {
        Ln_GlMbr::language = language;
        const std::string text = OnlineLobby::MatchInfoText("Friday");
        EXPECT_NE(text.find("'Friday'"), std::string::npos) << text;
        EXPECT_EQ(text.find("{0}"), std::string::npos);
    }
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// Under the game's "Connect Error" a line of ours says what failed, with the server in it.
TEST_F(OnlineLobbyTest, AnUnreachableServerIsToldWithWhatFailedInEveryLanguage) {
    using net::Failure;
    // Pairs each kind of failure with the table its line must come from. A new kind needs a row
    // here to be covered.
    const std::vector<std::pair<Failure, const TextTable*>> kinds{
        {Failure::NameNotFound, &QelTexts::SERVER_NAME_NOT_FOUND}, {Failure::Refused, &QelTexts::SERVER_REFUSED},
        {Failure::TimedOut, &QelTexts::SERVER_TIMED_OUT},          {Failure::Unreachable, &QelTexts::SERVER_UNREACHABLE},
        {Failure::TlsExpired, &QelTexts::SERVER_TLS_EXPIRED},      {Failure::TlsWrongName, &QelTexts::SERVER_TLS_WRONG_NAME},
        {Failure::TlsUnknownIssuer, &QelTexts::SERVER_TLS_UNKNOWN_ISSUER},
        {Failure::Tls, &QelTexts::SERVER_TLS},                     {Failure::Declined, &QelTexts::SERVER_DECLINED},
        {Failure::Other, &QelTexts::SERVER_FAILED},
    };
    for (int language = 0; language < 5; ++language) {
        Ln_GlMbr::language = language;
        std::vector<std::string> lines;
        for (const auto& [failure, table] : kinds) {
            // Puts the lobby into a waiting state again, as the failure before returned it to
            // None.
            OnlineLobby::ListPressed();
            OnlineLobby::Unreachable(failure, "wss://play.example.org:8443");
            const std::string& connectError = Ln_GlMbr::Txt(Ln_GlMbr::LGS_ERR_NETCOM);
            // rfind with position 0 can match only at the very start, so this demands that the box
            // begins with the general message and a line break.
            ASSERT_EQ(Box().rfind(connectError + "\n", 0), 0u) << Box();
            // The extra 1 skips the line break, leaving just the line about the server.
            const std::string line = Box().substr(connectError.size() + 1);
            EXPECT_NE(line.find("wss://play.example.org:8443"), std::string::npos) << line;
            EXPECT_EQ(line.find("{}"), std::string::npos) << line;
            // The format string is chosen at run time by language and failure, so fmt::runtime is
            // needed to get past the compile-time check. These texts use {} for the server, unlike
            // the {0} of the match info.
            EXPECT_EQ(line, fmt::format(fmt::runtime(Ln_GlMbr::Txt(*table)), "wss://play.example.org:8443"));
            lines.push_back(line);
            EXPECT_EQ(Ln_GlMbr::curMatchState, MatchState::None);
            Ln_msg::reset();
        }
        // unique finds only neighbouring duplicates, hence the sort. If it returns the end, no two
        // failures share a line in this language.
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(std::unique(lines.begin(), lines.end()), lines.end()) << "each failure says something of its own";
    }
    // Nothing known of the failure: the "Connect Error" message alone.
    Ln_GlMbr::language = 1;
    // The loop ends with language 4; setting it back to 1 makes the box match what En returns.
    OnlineLobby::ListPressed();
    OnlineLobby::Unreachable();
    EXPECT_EQ(Box(), En(Ln_GlMbr::LGS_ERR_NETCOM));
}

// The refusal text is shown as it stands, without translation, and checked before anything is sent
// or the state changes.
TEST_F(OnlineLobbyTest, AServerTextThatCannotBeUsedStopsEveryRequestWithItsReason) {
    OnlineLobby::serverRefusal = "Not a server address.";
    OnlineLobby::CreatePressed("Friday", "");
    EXPECT_EQ(Box(), "Not a server address.");
    Ln_msg::reset();
    OnlineLobby::ListPressed();
    EXPECT_EQ(Box(), "Not a server address.");
    EXPECT_EQ(Ln_GlMbr::curMatchState, MatchState::None);
    EXPECT_TRUE(client.sent.empty());
    OnlineLobby::serverRefusal.clear();
    Ln_msg::reset();
    OnlineLobby::ListPressed();
    // Exactly one entry: the presses made during the refusal were dropped, not kept for later.
    EXPECT_EQ(client.sent, std::vector<std::string>{"list"});
}

}  // namespace
}  // namespace qel
