/*
 * Hosts a match for two players, one in this process and one over a WebSocket server. Poll takes
 * the server's events: a new connection waits in unseated_ until it joins or resumes, then becomes
 * joiner_. From there its messages go to room_, as the local player's do through ToHost, and
 * Dispatch delivers the room's answers to view_ or to the joiner's connection. The room is made
 * when the first joiner is seated and outlives lost connections. Any Dispatch may end the match,
 * hence the repeated checks of Ended().
 */
#include "connection/LanHost.h"

#include "connection/LanDiscovery.h"
#include "engine/Log.h"

namespace qel {

LanHost::LanHost(PlayerScreen& screen, ReadOptions options, Clock now)
    : MatchClient(screen), options_(std::move(options)), now_(std::move(now)) {}

LanHost::~LanHost() { Leave(); }

bool LanHost::Start(std::uint16_t port, bool announce) {
    net::ServerOptions options;
    options.bindAddress = "0.0.0.0";
    options.port = port;
    options.maxConnectionsPerAddress = 4;
    options.maxConnections = 16;
    auto server = std::make_unique<net::WsServer>(options);
    try {
        server->Start();
    } catch (const std::exception& e) {
        engine::Log("cannot host a LAN game: {}", e.what());
        return false;
    }
    // Stored only after a successful start, so after a failure Port() stays 0 and Poll and Leave
    // do nothing.
    server_ = std::move(server);
    engine::Log("hosting a LAN game on port {}", server_->Port());
    if (announce) {
        discovery_ = std::make_unique<LanDiscovery>();
        // Asks the server for the port, since the requested one may be 0.
        discovery_->Announce(server_->Port());
    }
    return true;
}

std::uint16_t LanHost::Port() const { return server_ ? server_->Port() : 0; }

void LanHost::Leave() {
    // Makes a second call harmless; the destructor calls Leave even when the owner already has.
    if (!server_) return;
    for (net::ConnectionId id : unseated_) server_->Close(id, "the host stopped");
    if (joiner_) {
        // The cancellation must go out before the connection is closed and the server stopped.
        server_->Send(*joiner_, net::Encode(net::CancelledMsg{}));
        server_->Close(*joiner_, "the host stopped");
    }
    server_->Stop();
    server_.reset();
    discovery_.reset();
    joiner_.reset();
    unseated_.clear();
}

void LanHost::Poll() {
    if (!server_) return;
    for (const net::NetEvent& event : server_->Poll()) {
        switch (event.kind) {
            case net::NetEvent::Kind::Opened:
                unseated_.insert(event.id);
                break;
            case net::NetEvent::Kind::Message:
                OnMessage(event.id, event.text);
                break;
            case net::NetEvent::Kind::Closed:
            case net::NetEvent::Kind::Failed:
                OnClosed(event.id, event.text);
                break;
        }
        // A handler may have ended the match or dropped the server; the rest of the batch must not
        // act on either.
        if (!server_ || Ended()) return;
    }
    if (!room_) return;
    // A joiner that stays away too long has left the match.
    if (!joiner_ && room_->IsTaken(net::Seat::Joiner) && now_() - joinerLostAt_ > kSeatSeconds) {
        // A joiner lost at second 100 still has its seat at 130 and loses it at the first poll
        // after that. IsTaken keeps a seat that was given up on purpose from expiring.
        Dispatch(room_->Expire(net::Seat::Joiner));
        engine::Log("the opponent did not come back in its seat's time");
        if (Ended()) return;
        view_.Tell(PlayerScreen::Notice::OpponentNotBack);
    }
    Dispatch(room_->Tick());
}

void LanHost::OnClosed(net::ConnectionId id, const std::string& why) {
    unseated_.erase(id);
    // A connection that was refused, or replaced by a resume, also ends up here; only the end of
    // the current one may start the seat's clock.
    if (joiner_ != id) return;
    engine::Log("the opponent's connection ended: {}", why);
    JoinerGone();
}

// The joiner's connection is gone; its seat is kept for a while.
void LanHost::JoinerGone() {
    // Cleared first, so that Dispatch skips whatever the room addresses to the absent joiner.
    joiner_.reset();
    joinerLostAt_ = now_();
    if (room_) Dispatch(room_->Disconnected(net::Seat::Joiner, static_cast<int>(kSeatSeconds)));
}

void LanHost::RefuseAndClose(net::ConnectionId id, net::ErrorCode code, std::string detail) {
    // Logged before the next line moves detail away.
    engine::Log("refused a LAN peer: {} ({})", net::ErrorCodeName(code), detail);
    server_->Send(id, net::Encode(net::ErrorMsg{code, std::move(detail)}));
    server_->Close(id, std::string(net::ErrorCodeName(code)));
}

void LanHost::OnMessage(net::ConnectionId id, const std::string& text) {
    const net::Decoded decoded = net::Decode(text);
    if (!decoded.ok()) return RefuseAndClose(id, decoded.error().code, decoded.error().detail);
    const net::Message& message = decoded.message();
    // A set joiner_ implies a room, because SeatJoiner makes one and ComeBackLate is reached only
    // with one. The lines below therefore use room_ unchecked.
    if (joiner_ != id) return OnUnseatedMessage(id, message);
    if (std::holds_alternative<net::CancelMsg>(message)) {
        // Bypasses JoinerGone: a player who leaves on purpose gets no waiting time, and the close
        // that follows finds no joiner to lose.
        joiner_.reset();
        Dispatch(room_->Release(net::Seat::Joiner));
        server_->Close(id, "left the match");
        engine::Log("the opponent left the match");
        if (!Ended()) view_.Tell(PlayerScreen::Notice::OpponentLeft);
        return;
    }
    Dispatch(room_->Handle(net::Seat::Joiner, message));
}

void LanHost::OnUnseatedMessage(net::ConnectionId id, const net::Message& message) {
    // Drops leftover messages of a connection whose seat was taken over by a resume.
    if (!unseated_.count(id)) return;
    if (std::holds_alternative<net::CreateMsg>(message) || std::holds_alternative<net::ListMsg>(message)) {
        // The connection stays open and unseated, so the peer can still join.
        server_->Send(id, net::Encode(net::ErrorMsg{net::ErrorCode::Unsupported, "a LAN host holds one match"}));
        return;
    }
    if (const auto* resume = std::get_if<net::ResumeMsg>(&message)) {
        // A live token is looked up first, then an expired one. The creator's own token is refused
        // like an unknown one, since that seat is not played over the network.
        const auto seat = room_ ? room_->SeatOfToken(resume->token) : std::nullopt;
        if (!seat && room_ && room_->SeatOfExpiredToken(resume->token) == net::Seat::Joiner) return ComeBackLate(id);
        if (seat != net::Seat::Joiner) return RefuseAndClose(id, net::ErrorCode::BadToken, "no seat has this token");
        if (joiner_) {
            // The old connection is still open (a half-dead link): the token wins the seat.
            engine::Log("the opponent took its seat again on a new connection");
            server_->Close(*joiner_, "the seat was taken again with its token");
            joiner_.reset();
            room_->Disconnected(net::Seat::Joiner);   // the other side hears only that it is back
        }
        return SeatJoiner(id, true);
    }
    if (std::holds_alternative<net::JoinMsg>(message)) {
        // The seat counts as taken while its player is away, so a newcomer, or the lost player
        // without its token, is refused until it expires.
        if (room_ && room_->IsTaken(net::Seat::Joiner))
            return RefuseAndClose(id, net::ErrorCode::MatchFull, "the match has two players already");
        return SeatJoiner(id, false);
    }
    server_->Send(id, net::Encode(net::ErrorMsg{net::ErrorCode::NotExpected, "join or resume first"}));
}

// The joiner comes back after its seat's time: it hears how the game ended, in its seat
// again if nobody took it, else once before the match closes for it.
void LanHost::ComeBackLate(net::ConnectionId id) {
    unseated_.erase(id);
    if (auto out = room_->Reclaim(net::Seat::Joiner)) {
        engine::Log("the opponent came back after its seat's time");
        // Must be set before Dispatch, which otherwise drops the messages meant for the returning
        // player.
        joiner_ = id;
        return Dispatch(*out);
    }
    engine::Log("the opponent came back after its seat's time; another player has it");
    // Sent by id and not through Dispatch, which would deliver it to the player now in the seat.
    if (const auto& then = room_->ExpiredState(net::Seat::Joiner)) server_->Send(id, net::Encode(*then));
    RefuseAndClose(id, net::ErrorCode::MatchFull, "another player has taken the seat");
}

void LanHost::SeatJoiner(net::ConnectionId id, bool resumed) {
    unseated_.erase(id);
    joiner_ = id;
    // An existing room means somebody sat here before, so a fresh join brings a different
    // opponent; a resume brings the same one.
    if (room_ && !resumed) view_.NewOpponent();   // the seat's player before it left
    if (!room_) {
        // The options as they stand when the opponent arrives fix the match.
        room_ = std::make_unique<net::MatchRoom>("lan", options_(), net::SteadyMatchClock());
        // The creator is seated first and only once; later opponents enter the same room with the
        // same options.
        Dispatch(room_->Take(net::Seat::Creator));
    }
    Dispatch(resumed ? room_->Retake(net::Seat::Joiner) : room_->Take(net::Seat::Joiner));
    // The local board may have been shown before there was a room, or for an earlier opponent, so
    // readiness is reported again at each seating.
    if (ready_) Dispatch(room_->Handle(net::Seat::Creator, net::ReadyMsg{}));
}

void LanHost::Dispatch(const std::vector<net::Outgoing>& out) {
    for (const net::Outgoing& o : out) {
        // Checked for each message, because the one before may have ended the match.
        if (Ended()) return;
        if (o.to == net::Seat::Creator) {
            if (view_.Receive(o.message) == MatchView::Heard::Broken) {
                engine::Log("the match cannot be: {}", view_.BrokenWhy());
                return End(PlayerScreen::Notice::HostBroken);
            }
            continue;
        }
        // Messages for an absent joiner are dropped, not queued.
        if (!joiner_ || !server_) continue;
        server_->Send(*joiner_, net::Encode(o.message));
        if (o.closeAfter) {
            if (const auto* error = std::get_if<net::ErrorMsg>(&o.message))
                engine::Log("refused a LAN peer: {} ({})", net::ErrorCodeName(error->code), error->message);
            server_->Close(*joiner_, "refused");
            unseated_.erase(*joiner_);
            // Calls Dispatch again from inside this loop; joiner_ is empty by then, so the
            // remaining messages to the joiner are skipped.
            JoinerGone();
        }
    }
}

void LanHost::OnBoard() {
    ready_ = true;
    if (room_) ToHost(net::ReadyMsg{});   // else the game starts when the opponent is there too
}

void LanHost::ToHost(const net::Message& message) {
    // The room's answers are dispatched before this returns, so view_ may be called back within
    // the caller's own call. Before the first opponent arrives there is no room and the message is
    // dropped.
    if (room_) Dispatch(room_->Handle(net::Seat::Creator, message));
}

}  // namespace qel
