/*
 * Moves the online menu between match states: a press checks the current state, sets the waiting
 * state and calls the client, and the matching answer later ends the wait. An answer is taken only
 * in the state that waits for it, so one that comes after the player has dropped the request
 * changes nothing. State, match name, offered rows and message box are static and shared with
 * other screens, so each step must leave them agreeing.
 */
#include "twoplayer/OnlineLobby.h"

#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "state/QelTexts.h"

#include <fmt/format.h>

namespace qel {

namespace {

using MatchState = Ln_GlMbr::MatchState;

// Returns a reference, so callers assign through it as well as read it.
MatchState& State() { return Ln_GlMbr::curMatchState; }

// Cuts blanks at both ends and keeps inner ones: in "  my game " first is 2 and the last non-blank
// is 8, so 7 characters from 2 give "my game". Text of blanks alone gives an empty string.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The request is on its way: a box without buttons says so until the answer replaces it.
void Waiting(MatchState state) {
    State() = state;
    Ln_msg::msgTxt(Ln_GlMbr::Txt(Ln_GlMbr::LGS_INF_QLISTMATCH));
}

// The answer came: the waiting box goes (a box of another kind stays).
void Answered(MatchState state) {
    State() = state;
    if (Ln_msg::answerType() == Ln_msg::kTextOnly) Ln_msg::reset();
}

// The waiting box is closed before the error box opens, and the state is None by then, so the
// player can start a new request. An empty line adds no line break.
void Fail(const TextTable& text, const std::string& line = {}) {
    Answered(MatchState::None);
    Ln_msg::msgBox(Ln_GlMbr::Txt(text) + (line.empty() ? "" : "\n" + line));
}

// Null is returned for None alone. The return after the switch covers a value outside the listed
// ones.
const TextTable* FailureTable(net::Failure failure) {
    using net::Failure;
    switch (failure) {
        case Failure::None: return nullptr;
        case Failure::NameNotFound: return &QelTexts::SERVER_NAME_NOT_FOUND;
        case Failure::Refused: return &QelTexts::SERVER_REFUSED;
        case Failure::TimedOut: return &QelTexts::SERVER_TIMED_OUT;
        case Failure::Unreachable: return &QelTexts::SERVER_UNREACHABLE;
        case Failure::TlsExpired: return &QelTexts::SERVER_TLS_EXPIRED;
        case Failure::TlsWrongName: return &QelTexts::SERVER_TLS_WRONG_NAME;
        case Failure::TlsUnknownIssuer: return &QelTexts::SERVER_TLS_UNKNOWN_ISSUER;
        case Failure::Tls: return &QelTexts::SERVER_TLS;
        case Failure::Declined: return &QelTexts::SERVER_DECLINED;
        case Failure::Other: return &QelTexts::SERVER_FAILED;
    }
    return &QelTexts::SERVER_FAILED;
}

// A typed server that cannot be used: the request is not sent, the box says why.
bool ServerRefused() {
    if (OnlineLobby::serverRefusal.empty()) return false;
    Ln_msg::msgBox(OnlineLobby::serverRefusal);
    return true;
}

}  // namespace

// A plain replacement, not a format call, so braces in a player's match name stay as typed. Only
// the first {0} is replaced, and a text without one comes back unchanged.
std::string OnlineLobby::MatchInfoText(const std::string& name) {
    std::string text = Ln_GlMbr::Txt(Ln_GlMbr::LGS_INF_MATCHINFO);
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, name);
    return text;
}

void OnlineLobby::CreatePressed(const std::string& name, const std::string& password) {
    if (State() == MatchState::CreateSet) return DisconnectPressed();   // the button reads "Disconnect" then
    if (State() != MatchState::None) return;
    const std::string trimmed = Trimmed(name);
    // Checked before the client, so an empty name is reported even when there is no connection
    // layer.
    if (trimmed.empty()) return Ln_msg::msgBox(Ln_GlMbr::Txt(Ln_GlMbr::LGS_ERR_NOTEMPTYNAME));
    if (!client || ServerRefused()) return;
    Ln_GlMbr::curMatchName = trimmed;
    // The state must be set before the send: Created ignores an answer that finds any state but
    // CreateSend, even one given during the call.
    Waiting(MatchState::CreateSend);
    client->SendCreate(trimmed, password);
}

void OnlineLobby::ListPressed() {
    switch (State()) {
        case MatchState::None:
            if (!client || ServerRefused()) return;
            Waiting(MatchState::ListSend);
            client->SendList();
            return;
        case MatchState::ListSend:   // asked again while waiting: the request is dropped
        case MatchState::ListSet:    // the button reads "Close the list"
            // The client is not told of the drop. A list that arrives afterwards finds the state
            // None and is ignored by Listed.
            offered.clear();
            Answered(MatchState::None);
            return;
        case MatchState::JoinSet:    // the button reads "Disconnect"
            return DisconnectPressed();
        default:
            return;
    }
}

void OnlineLobby::RowChosen(const std::string& name, const std::string& password) {
    if (State() != MatchState::ListSet || !client) return;
    Ln_GlMbr::curMatchName = name;
    // The offered rows are kept while the join waits, because a wrong password brings the list
    // back.
    Waiting(MatchState::JoinSend);
    client->SendJoin(name, password);
}

void OnlineLobby::DisconnectPressed() {
    if (client) client->Leave();
    Reset();
}

void OnlineLobby::Created(const std::string& name) {
    if (State() != MatchState::CreateSend) return;
    // The name in the answer replaces the one stored when the request was sent.
    Ln_GlMbr::curMatchName = name;
    Answered(MatchState::CreateSet);
}

void OnlineLobby::Listed(std::vector<MatchListRow> matches) {
    if (State() != MatchState::ListSend) return;
    if (matches.empty()) return Fail(Ln_GlMbr::LGS_ERR_LISTMATCHNO);
    offered = std::move(matches);
    Answered(MatchState::ListSet);
}

void OnlineLobby::Joined() {
    if (State() != MatchState::JoinSend) return;
    offered.clear();
    Answered(MatchState::JoinSet);
}

void OnlineLobby::Refused(Refusal why) {
    switch (State()) {
        case MatchState::CreateSend: return Fail(Ln_GlMbr::LGS_ERR_CRTMATCH);
        case MatchState::ListSend: return Fail(Ln_GlMbr::LGS_ERR_LISTMATCH);
        case MatchState::JoinSend:
            if (why == Refusal::WrongPassword) {
                // The list stays open with the password field, to type it again.
                Answered(MatchState::ListSet);
                return Ln_msg::msgBox(Ln_GlMbr::Txt(QelTexts::ERR_WRONG_PASSWORD));
            }
            // Any other refusal ends in None, where no list is open, so its rows go too.
            offered.clear();
            return Fail(Ln_GlMbr::LGS_ERR_JOINMATCH);
        default: return;
    }
}

std::string OnlineLobby::FailureLine(net::Failure failure, const std::string& server) {
    const TextTable* table = FailureTable(failure);
    // The text is looked up at run time, hence fmt::runtime. Failure::None gives an empty string,
    // which Fail shows as no extra line.
    return table ? fmt::format(fmt::runtime(Ln_GlMbr::Txt(*table)), server) : std::string();
}

void OnlineLobby::Unreachable(net::Failure failure, const std::string& server) {
    offered.clear();
    // With no request or match under way the failure stays silent.
    if (State() != MatchState::None) Fail(Ln_GlMbr::LGS_ERR_NETCOM, FailureLine(failure, server));
}

void OnlineLobby::ConnectionFailed() {
    const MatchState was = State();
    offered.clear();
    switch (was) {
        case MatchState::CreateSend: return Fail(Ln_GlMbr::LGS_ERR_CRTMATCH);
        case MatchState::ListSend: return Fail(Ln_GlMbr::LGS_ERR_LISTMATCH);
        case MatchState::JoinSend: return Fail(Ln_GlMbr::LGS_ERR_JOINMATCH);
        case MatchState::None: return;
        // States past their request, such as CreateSet, ListSet or JoinSet, report a broken link
        // instead of a failed request.
        default: return Fail(Ln_GlMbr::LGS_ERR_NETBREAK);
    }
}

void OnlineLobby::Reset() {
    offered.clear();
    Answered(MatchState::None);
}

}  // namespace qel
