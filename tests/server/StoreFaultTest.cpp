// The store is the commit point: with the real redis-server killed and started again, paused
// (SIGSTOP) or with the match's home stopped after a blip, a match played across two real
// qel-server processes loses no move any player was told of. While Redis is out the lobby
// and the match answer 'unavailable', never an empty list, "no such match" or "bad token",
// and no connection is closed for it.
#include "server/RedisMatchStore.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/RedisServerProcess.h"

#include <set>

namespace qel::server::test {
namespace {

using namespace std::chrono_literals;
using qel::test::RedisServerProcess;
using qel::test::WaitUntil;

constexpr auto kLimit = 60s;   // for a loaded machine under the sanitizers

bool IsUnavailable(const net::Message& m) {
    const auto* error = std::get_if<net::ErrorMsg>(&m);
    return error && error->code == net::ErrorCode::Unavailable;
}

// The answer to `request` on a fresh connection: it must be 'unavailable', and the
// connection stays open.
void ExpectUnavailable(std::uint16_t port, const net::Message& request) {
    ProtocolPlayer p(port);
    ASSERT_TRUE(p.opened());
    p.Send(request);
    const auto answer = p.NextAny(kLimit);
    ASSERT_TRUE(answer) << net::TypeName(request) << ": no answer";
    EXPECT_TRUE(IsUnavailable(*answer)) << net::TypeName(request) << " answered " << net::Encode(*answer);
    EXPECT_FALSE(p.closed()) << net::TypeName(request);
}

// A resume sent again after each 'unavailable' until the state comes.
std::optional<net::StateMsg> ResumeStubbornly(ProtocolPlayer& p, const std::string& token) {
    const auto end = std::chrono::steady_clock::now() + kLimit;
    p.Send(net::ResumeMsg{token});
    while (std::chrono::steady_clock::now() < end && !p.closed()) {
        const auto m = p.NextAny(1s);
        if (!m) continue;
        if (const auto* state = std::get_if<net::StateMsg>(&*m)) return *state;
        if (IsUnavailable(*m)) {
            std::this_thread::sleep_for(200ms);
            p.Send(net::ResumeMsg{token});
        } else if (std::holds_alternative<net::ErrorMsg>(*m)) {
            ADD_FAILURE() << "resume refused: " << net::Encode(*m);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The two players of one match playing XWinsInNine through faults, as a client that repeats
// a request answered 'unavailable' does. Every move a player was told of, by 'moved' or in
// a 'state', is written down.
class StubbornMatch {
public:
    explicit StubbornMatch(Seated& s) : s_(s) {}

    void Send(std::size_t i) {
        ++tried;
        Mover(i).Send(XWinsInNine()[i]);
    }
    // Until the mover of move i hears 'unavailable' for it.
    bool AwaitUnavailable(std::size_t i) {
        const auto end = std::chrono::steady_clock::now() + kLimit;
        while (std::chrono::steady_clock::now() < end) {
            for (ProtocolPlayer* p : {s_.creator.get(), s_.joiner.get()})
                if (const auto m = p->NextAny(50ms); m && Note(*p, *m) && p == &Mover(i)) return true;
        }
        return false;
    }
    // Until both players know of move i, the mover sending it again after 'unavailable'.
    bool Settle(std::size_t i) {
        const auto end = std::chrono::steady_clock::now() + kLimit;
        auto resendAt = std::chrono::steady_clock::now() + 300ms;   // unless it is heard of by then
        while (std::chrono::steady_clock::now() < end) {
            if (Knows(*s_.creator) > i && Knows(*s_.joiner) > i) return true;
            for (ProtocolPlayer* p : {s_.creator.get(), s_.joiner.get()}) {
                if (p->closed()) return false;
                const auto m = p->NextAny(50ms);
                if (m && Note(*p, *m) && p == &Mover(i)) resendAt = std::chrono::steady_clock::now() + 300ms;
            }
            if (std::chrono::steady_clock::now() >= resendAt && Knows(Mover(i)) <= i) {
                resendAt = std::chrono::steady_clock::time_point::max();
                Send(i);
            }
        }
        return false;
    }
    void Play(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            Send(i);
            ASSERT_TRUE(Settle(i)) << "move " << i + 1 << " never reached both players";
        }
    }
    // After a player's connection was replaced (it resumed elsewhere).
    void Resumed(ProtocolPlayer& p, const net::StateMsg& state) { Note(p, state); }

    std::set<int> told;   // move numbers some player was told of
    int tried = 0;        // moves sent, repeats included
    int unavailable = 0;  // 'unavailable' answers heard

private:
    ProtocolPlayer& Mover(std::size_t i) { return i % 2 == 0 ? *s_.creator : *s_.joiner; }
    std::size_t Knows(ProtocolPlayer& p) { return known_[&p]; }
    // True for 'unavailable'; any other refusal fails the test.
    bool Note(ProtocolPlayer& p, const net::Message& m) {
        if (const auto* moved = std::get_if<net::MovedMsg>(&m)) {
            told.insert(moved->move.n);
            known_[&p] = std::max<std::size_t>(known_[&p], static_cast<std::size_t>(moved->move.n));
        } else if (const auto* state = std::get_if<net::StateMsg>(&m)) {
            for (const auto& move : state->moves) told.insert(move.n);
            known_[&p] = state->moves.size();
        } else if (IsUnavailable(m)) {
            ++unavailable;
            return true;
        } else if (std::holds_alternative<net::ErrorMsg>(m)) {
            ADD_FAILURE() << "refused: " << net::Encode(m);
        }
        return false;
    }
    Seated& s_;
    std::map<ProtocolPlayer*, std::size_t> known_;
};

enum class Fault { RedisKilled, RedisPaused, HomeStoppedAfterABlip, HomeKilledAfterABlip };

struct FaultCase {
    const char* name;
    Fault fault;
};

class StoreFault : public testing::TestWithParam<FaultCase> {
protected:
    StoreFault()
        : redis({.appendOnly = true}), a(QEL_SERVER_BINARY, {"--redis", redis.addressText()}),
          b(QEL_SERVER_BINARY, {"--redis", redis.addressText()}) {}
    std::optional<MatchRecord> Stored(const std::string& name) {
        RedisMatchStore store({redis.address()});
        return store.Load(name);
    }
    std::string Logs() { return "--- server a\n" + a.Log() + "--- server b\n" + b.Log() + "--- redis\n" + redis.Log(); }

    RedisServerProcess redis;
    ServerProcess a, b;
};

TEST_P(StoreFault, NoMoveAPlayerWasToldOfIsLost) {
    // The creator is on a (the home), the joiner on b: every move crosses the relay.
    Seated s = StartMatch(a.port(), "through faults", Options(15, 300), "", b.port());
    ASSERT_FALSE(HasFailure()) << Logs();
    StubbornMatch match(s);
    match.Play(0, 3);
    ASSERT_FALSE(HasFailure()) << Logs();

    const Fault fault = GetParam().fault;
    if (fault == Fault::RedisPaused) redis.Pause();
    else redis.Kill();
    // Move 4 comes while the store is out: refused with 'unavailable', told to nobody.
    match.Send(3);
    ASSERT_TRUE(match.AwaitUnavailable(3)) << Logs();
    EXPECT_EQ(match.told, (std::set<int>{1, 2, 3}));
    for (const std::uint16_t port : {a.port(), b.port()}) {
        ExpectUnavailable(port, net::ListMsg{});
        ExpectUnavailable(port, net::JoinMsg{"somebody's match", ""});
        ExpectUnavailable(port, net::ResumeMsg{s.joinerToken});
        ExpectUnavailable(port, net::CreateMsg{"while out", "", Options()});
    }
    if (fault == Fault::RedisPaused) std::this_thread::sleep_for(3s);   // past a clock's lease: the outage itself
    if (fault == Fault::RedisPaused) redis.Continue();
    else redis.Restart();
    EXPECT_TRUE(a.LogHas("Redis cannot be reached")) << a.Log();

    if (fault == Fault::HomeStoppedAfterABlip || fault == Fault::HomeKilledAfterABlip) {
        ASSERT_TRUE(match.Settle(3)) << Logs();
        // The home goes; its player resumes on the other server with its token.
        if (fault == Fault::HomeKilledAfterABlip) a.Kill();
        else a.Stop();
        ASSERT_TRUE(s.creator->WaitClosed(kLimit));
        s.creator = std::make_unique<ProtocolPlayer>(b.port());
        const auto state = ResumeStubbornly(*s.creator, s.creatorToken);
        ASSERT_TRUE(state) << Logs();
        match.Resumed(*s.creator, *state);
        EXPECT_EQ(state->moves.size(), 4u);
    }
    ASSERT_TRUE(match.Settle(3)) << Logs();
    match.Play(4, 9);
    ASSERT_FALSE(HasFailure()) << Logs();

    // Every move told is in the store, and in the match as each running server shows it.
    const auto stored = Stored("through faults");
    ASSERT_TRUE(stored);
    std::set<int> kept;
    for (const auto& move : stored->moves) kept.insert(move.n);
    std::size_t lost = 0;
    for (const int n : match.told) lost += kept.contains(n) ? 0 : 1;
    EXPECT_EQ(lost, 0u) << match.tried << " moves tried, " << match.unavailable << " answered 'unavailable'";
    EXPECT_EQ(stored->moves.size(), 9u);
    ASSERT_TRUE(stored->result);
    EXPECT_EQ(stored->result->reason, net::EndReason::Line);
    std::vector<std::pair<std::uint16_t, std::string>> views{{b.port(), s.creatorToken}};
    if (a.Running()) views.push_back({a.port(), s.joinerToken});
    for (const auto& [port, token] : views) {
        ProtocolPlayer viewer(port);
        const auto state = ResumeStubbornly(viewer, token);
        ASSERT_TRUE(state) << Logs();
        EXPECT_EQ(state->moves, stored->moves) << "on the server of port " << port;
    }
    EXPECT_GE(match.unavailable, 1);
}

INSTANTIATE_TEST_SUITE_P(Each, StoreFault,
                         testing::Values(FaultCase{"RedisKilledAndStartedAgain", Fault::RedisKilled},
                                         FaultCase{"RedisPaused", Fault::RedisPaused},
                                         FaultCase{"HomeStoppedAfterABlip", Fault::HomeStoppedAfterABlip},
                                         FaultCase{"HomeKilledAfterABlip", Fault::HomeKilledAfterABlip}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace qel::server::test
