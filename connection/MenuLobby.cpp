#include "connection/MenuLobby.h"

#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "state/QelTexts.h"
#include "state/RecentServers.h"
#include "twoplayer/OnlineLobby.h"

namespace qel {

using MatchState = Ln_GlMbr::MatchState;

bool MenuLobby::Waiting() const {
    const MatchState s = Ln_GlMbr::curMatchState;
    return s == MatchState::CreateSend || s == MatchState::ListSend || s == MatchState::JoinSend;
}

void MenuLobby::Created(const std::string& name) { OnlineLobby::Created(name); }

void MenuLobby::Listed(const std::vector<net::MatchSummary>& matches) {
    std::vector<MatchListRow> rows;
    for (const net::MatchSummary& m : matches) rows.push_back({m.name, m.options.boardSize, m.options.matchTimeSeconds, m.locked});
    OnlineLobby::Listed(std::move(rows));
}

void MenuLobby::Seated(const net::StateMsg& state, bool creatorWaiting) {
    if (Ln_GlMbr::curMatchState == MatchState::JoinSend) return OnlineLobby::Joined();
    if (Ln_GlMbr::curMatchState != MatchState::None) return;
    // A seat taken up again: the menu shows the match as joined, or as created and
    // waiting when nobody has come yet.
    Ln_GlMbr::curMatchName = state.name;
    Ln_GlMbr::curMatchState = creatorWaiting ? MatchState::CreateSet : MatchState::JoinSet;
}

void MenuLobby::Refused(net::ErrorCode code) {
    OnlineLobby::Refused(code == net::ErrorCode::WrongPassword ? OnlineLobby::Refusal::WrongPassword
                                                              : OnlineLobby::Refusal::Other);
}

void MenuLobby::PasswordHeldBack() {
    OnlineLobby::Refused(OnlineLobby::Refusal::Other);
    Ln_msg::msgBox(Ln_msg::text() + "\n" + Ln_GlMbr::Txt(QelTexts::INF_PASSWORD_IN_CLEAR));
}

void MenuLobby::Unreachable(net::Failure failure, const std::string& server) {
    OnlineLobby::Unreachable(failure, server);
}

// A server named for this run only (qel --server) is not kept among the recent ones.
void MenuLobby::Reached(const std::string& servers) {
    if (Ln_GlMbr::ServerAdressForRun.empty()) RecentServers::Remember(servers);
}

void MenuLobby::ConnectionFailed() { OnlineLobby::ConnectionFailed(); }

void MenuLobby::Left() { OnlineLobby::Reset(); }

}  // namespace qel
