#pragma once
// What the online client tells the online menu: the match server's answers to its
// create, list and join requests, and a seat taken up again.
#include "net/Protocol.h"
#include "net/Transport.h"

#include <string>
#include <vector>

namespace qel {

class LobbyScreen {
public:
    virtual ~LobbyScreen() = default;
    // A request is waiting for its answer.
    virtual bool Waiting() const = 0;
    virtual void Created(const std::string& name) = 0;
    virtual void Listed(const std::vector<net::MatchSummary>& matches) = 0;
    // A seat's state arrived (joined, or taken up again after a restart).
    virtual void Seated(const net::StateMsg& state, bool creatorWaiting) = 0;
    virtual void Refused(net::ErrorCode code) = 0;
    // A password was not sent: the connection is plain and leaves the local network.
    virtual void PasswordHeldBack() = 0;
    // No connection to a server could be made: what failed at `server`, the last one tried.
    virtual void Unreachable(net::Failure failure, const std::string& server) = 0;
    // A connection to `servers` (the address text in use) stood.
    virtual void Reached(const std::string& servers) = 0;
    virtual void ConnectionFailed() = 0;   // the link broke before the answer
    virtual void Left() = 0;               // no request and no match any more
};

}  // namespace qel
