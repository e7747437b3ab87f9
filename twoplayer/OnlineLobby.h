#pragma once
// The online menu's requests to the match server and the match states they lead
// through: Create game (CreateSend, then CreateSet while waiting for a second player),
// List of games (ListSend, then ListSet with the list window open) and a chosen row
// (JoinSend, then JoinSet). The menu's buttons call the *Pressed operations; the
// connection layer above, which talks to the server, sends what the Client interface
// asks and reports each answer back. Everything the player sees follows from
// Ln_GlMbr::curMatchState and the message box.
#include "net/Transport.h"
#include "twoplayer/LnMatchsList.h"

#include <string>
#include <vector>

namespace qel {

class OnlineLobby {
public:
    OnlineLobby() = delete;

    // What the lobby needs sent; the connection layer implements it and registers it.
    class Client {
    public:
        virtual ~Client() = default;
        // The menu's options (board, time, side) go with the create.
        virtual void SendCreate(const std::string& name, const std::string& password) = 0;
        virtual void SendList() = 0;
        virtual void SendJoin(const std::string& name, const std::string& password) = 0;
        // Leave the match or the lobby (cancel what is open, close the connection).
        virtual void Leave() = 0;
        // The player chose another server: a lobby connection to the old one goes (a held
        // seat stays where it is).
        virtual void ServerChanged() = 0;
    };
    static inline Client* client = nullptr;

    // The open matches of the last answer, as the list window shows them.
    static inline std::vector<MatchListRow> offered;
    // Why the server text the player typed cannot be used; empty while it can. A request
    // is not sent then: the box tells why.
    static inline std::string serverRefusal;

    // The menu's buttons.
    static void CreatePressed(const std::string& name, const std::string& password);
    static void ListPressed();
    static void RowChosen(const std::string& name, const std::string& password);
    static void DisconnectPressed();

    // The server's answers, and failures of the connection.
    enum class Refusal { WrongPassword, Other };
    static void Created(const std::string& name);
    static void Listed(std::vector<MatchListRow> matches);
    static void Joined();
    static void Refused(Refusal why);
    // No connection to the server could be made: the game's "Connect Error" message, and
    // under it a line of ours that says what failed at `server` (none for Failure::None).
    static void Unreachable(net::Failure failure = net::Failure::None, const std::string& server = {});
    static void ConnectionFailed();   // the link broke before an answer, or for good

    // What failed, for the player: a SERVER_* line with the server in it.
    static std::string FailureLine(net::Failure failure, const std::string& server);
    // LGS_INF_MATCHINFO with the match name in place of {0}.
    static std::string MatchInfoText(const std::string& name);
    // Back to no request and no match (the connection layer has left).
    static void Reset();
};

}  // namespace qel
