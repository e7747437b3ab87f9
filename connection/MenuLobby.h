#pragma once
// The online menu as the online client's LobbyScreen: each answer of the match server
// goes to OnlineLobby, which the menu shows.
#include "connection/LobbyScreen.h"

namespace qel {

class MenuLobby final : public LobbyScreen {
public:
    bool Waiting() const override;
    void Created(const std::string& name) override;
    void Listed(const std::vector<net::MatchSummary>& matches) override;
    void Seated(const net::StateMsg& state, bool creatorWaiting) override;
    void Refused(net::ErrorCode code) override;
    void PasswordHeldBack() override;
    void Unreachable(net::Failure failure, const std::string& server) override;
    void Reached(const std::string& servers) override;
    void ConnectionFailed() override;
    void Left() override;
};

}  // namespace qel
