#pragma once
// A player that speaks the match protocol straight over a WebSocket, for tests of a
// host: send a message, wait for the next one of a type (with a generous limit), see the
// connection close. Messages it skips on the way stay readable in `seen`.
#include "net/Protocol.h"
#include "net/Transport.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace qel::test {

class ProtocolPlayer {
public:
    explicit ProtocolPlayer(std::uint16_t port, std::string host = "127.0.0.1", net::ClientOptions options = {},
                            net::Security security = net::Security::Plain)
        : client_(std::move(options)) {
        client_.Connect(std::move(host), port, security);
        opened_ = WaitEvent(net::NetEvent::Kind::Opened).has_value();
    }
    bool opened() const { return opened_; }
    void Send(const net::Message& m) { client_.Send(net::Encode(m)); }
    void SendText(std::string text) { client_.Send(std::move(text)); }
    void Drop() { client_.Close(); }

    // The next message of type T, skipping others; nullopt after the limit or a close.
    template <class T>
    std::optional<T> Next(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (true) {
            while (!inbox_.empty()) {
                net::Message m = std::move(inbox_.front());
                inbox_.pop_front();
                if (auto* t = std::get_if<T>(&m)) return *t;
                seen.push_back(std::move(m));
            }
            if (closed_ || std::chrono::steady_clock::now() >= end) return std::nullopt;
            Pump(std::chrono::milliseconds(50));
        }
    }
    // The next message of any type; nullopt after the limit or a close.
    std::optional<net::Message> NextAny(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (inbox_.empty() && !closed_ && std::chrono::steady_clock::now() < end) Pump(std::chrono::milliseconds(20));
        if (inbox_.empty()) return std::nullopt;
        net::Message m = std::move(inbox_.front());
        inbox_.pop_front();
        return m;
    }
    // True once the host has closed the connection (within the limit).
    bool WaitClosed(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!closed_ && std::chrono::steady_clock::now() < end) Pump(std::chrono::milliseconds(50));
        return closed_;
    }
    bool closed() const { return closed_; }
    const std::string& closeReason() const { return closeReason_; }

    std::deque<net::Message> seen;

private:
    std::optional<net::NetEvent> WaitEvent(net::NetEvent::Kind kind) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            for (net::NetEvent& e : client_.Wait(std::chrono::milliseconds(50))) {
                if (e.kind == kind) return e;
                Take(std::move(e));
            }
            if (closed_) return std::nullopt;
        }
        return std::nullopt;
    }
    void Pump(std::chrono::milliseconds wait) {
        for (net::NetEvent& e : client_.Wait(wait)) Take(std::move(e));
    }
    void Take(net::NetEvent e) {
        if (e.kind == net::NetEvent::Kind::Message) {
            net::Decoded d = net::Decode(e.text);
            if (d.ok()) inbox_.push_back(std::move(d.message()));
        } else if (e.kind == net::NetEvent::Kind::Closed || e.kind == net::NetEvent::Kind::Failed) {
            closed_ = true;
            closeReason_ = e.text;
        }
    }

    net::WsClient client_;
    std::deque<net::Message> inbox_;
    bool opened_ = false;
    bool closed_ = false;
    std::string closeReason_;
};

// The opening of a game against a real player in the match this player created: it hears
// the opponent, says ready, waits until the game runs, lays X's first domino and takes the
// real player's answer. False, with what went wrong in `why`, at the first step that failed.
inline bool OpenAGameAsX(ProtocolPlayer& x, std::string& why) {
    using namespace std::chrono_literals;
    if (!x.Next<net::OpponentMsg>(120s)) return why = "no opponent came", false;
    x.Send(net::ReadyMsg{});
    bool playing = false;
    for (auto st = x.Next<net::StateMsg>(120s); st && !playing; st = playing ? st : x.Next<net::StateMsg>(120s))
        playing = st->status == net::GameStatus::Playing;
    if (!playing) return why = "the game never started", false;
    x.Send(net::MoveMsg{1, 1, {7, 7}, {7, 8}});
    if (!x.Next<net::MovedMsg>(120s)) return why = "the first domino was not laid", false;
    const auto answered = x.Next<net::MovedMsg>(120s);
    if (!answered || answered->move.n != 2) return why = "the real player did not answer", false;
    return true;
}

}  // namespace qel::test
