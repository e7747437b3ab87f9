#pragma once
// The match store of several qel-server processes: everything in one Redis, so any server
// can serve any player and a server can die without a match being lost. Every change that
// two servers could race on is one Lua script on the match's own keys, so Redis applies it
// whole or not at all: a move only with the next number, a seat to one joiner, a save only
// over what its caller saw. Thread-safe: calls take a connection of a small pool.
//
// Keys (the match's name is hex-encoded, so any name makes a safe key; {…} is the Redis
// Cluster hash tag, keeping all keys of one match on one node):
//   qel:match:{HEX}          hash   body, creator, joiner, game, clocks, result
//   qel:match:{HEX}:moves    list   the moves of the current game
//   qel:match:{HEX}:clock    string the server that runs the clocks (a lease)
//   qel:match:{HEX}:relay    channel what one server tells the others of the match
//   qel:token:TOKEN          string the match name of a player's token
//   qel:ended:TOKEN          string the last state of a player's seat after its match
//                                   closed (a protocol text), with a time to live
//   qel:{lobby}:open         zset   open match names by creation time
//   qel:{lobby}:summary      hash   name -> what the list shows
//   qel:matches              set    every match name, for Count
#include "server/MatchStore.h"
#include "server/RedisConnection.h"
#include "server/ServerLog.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <string>
#include <vector>

namespace qel::server {

class RedisSubscriber;

class RedisMatchStore : public MatchStore {
public:
    struct Options {
        RedisAddress address;
        std::chrono::milliseconds clockLease{3000};  // a dead holder's clocks pass on after this
        std::chrono::milliseconds timeout{2000};     // per Redis command
        Log log = LogLine;                           // called from the store's threads too
    };
    explicit RedisMatchStore(Options options);
    ~RedisMatchStore() override;

    StoreResult Create(const MatchRecord& record) override;
    std::vector<net::MatchSummary> ListOpen(std::size_t limit) override;
    std::optional<MatchRecord> Load(std::string_view name) override;
    std::optional<MatchRecord> LoadByToken(std::string_view token) override;
    StoreResult Join(std::string_view name, std::string_view joinerToken) override;
    StoreResult Remove(std::string_view name) override;
    StoreResult Save(const MatchRecord& record) override;
    StoreResult ApplyMove(std::string_view name, int game, const net::MoveRecord& move,
                          const net::Clocks& clocks) override;
    std::size_t Count() override;
    StoreResult KeepEnded(std::string_view token, std::string_view state, std::chrono::milliseconds keep) override;
    std::optional<std::string> LoadEnded(std::string_view token) override;
    // From now on SaveThen, ApplyMoveThen and RelayThen go to Redis from a thread of the
    // store, in pipelined batches (all that were flushed while one batch was on its way go
    // in the next, in order), and their answers wait for RunReplies; `wake` is called on
    // that thread whenever some are there. Until then those calls are answered at once.
    void AnswerLater(std::function<void()> wake);
    void SaveThen(const MatchRecord& record, Then then) override;
    void ApplyMoveThen(std::string_view name, int game, const net::MoveRecord& move, const net::Clocks& clocks,
                       Then then) override;
    void RunReplies() override;
    void Flush() override;

    bool HoldClock(std::string_view name) override;
    void ReleaseClock(std::string_view name) override;
    std::vector<std::string> Unheld(std::size_t limit) override;
    std::vector<std::string> Unheld(const std::vector<std::string>& names) override;
    void OnRelay(RelayHandler handler) override;
    void Follow(std::string_view name) override;
    void Unfollow(std::string_view name) override;
    bool Relay(std::string_view name, std::string_view text) override;
    void RelayThen(std::string_view name, std::string_view text, std::function<void(bool)> then) override;
    bool Reachable() override;

    // Why Redis cannot be reached now, or nothing when it answers.
    std::optional<std::string> Reach();
    // This process's name among the servers (the clock holder's name in Redis).
    const std::string& instance() const { return instance_; }
    // Commands sent to Redis so far, for the figures of a run.
    std::uint64_t commandsSent();

    static std::string MatchKey(std::string_view name);

private:
    class Borrowed;
    Borrowed Borrow();
    void Give(std::unique_ptr<RedisConnection> connection);
    // Runs a step against Redis; a lost or failing Redis is logged and gives `fallback`.
    template <class Result, class Step>
    Result Guarded(const char* what, Result fallback, Step step);
    // The same for the reading calls: a lost or failing Redis throws StoreUnavailable.
    template <class Step>
    auto Read(const char* what, Step step);
    void Report(const char* what, const RedisError& error);
    // The store's view of Redis: out after a lost link, back once the watch reaches it.
    void Lost(const std::string& why);
    void Reached();
    // One call of a batch, and what its reply (none: Redis did not give one) means to the loop.
    struct Queued {
        RedisConnection::Call call;
        const char* what;
        std::function<void(const RedisReply*)> answer;
    };
    bool AnswersLater();
    void Queue(Queued queued);
    void SendBatches();
    RedisSubscriber& Subscriber();
    void RenewClocks();
    void Heard(const std::string& channel, const std::string& message);
    void Resubscribed();
    void Say(const std::string& line) const { options_.log("match store: " + line); }

    Options options_;
    std::string instance_;

    std::mutex poolMutex_;
    std::vector<std::unique_ptr<RedisConnection>> idle_;
    std::vector<RedisConnection*> all_;

    std::mutex relayMutex_;
    RelayHandler relayHandler_;
    std::unordered_map<std::string, std::string> followedByChannel_;  // relay channel -> match name
    std::unique_ptr<RedisSubscriber> subscriber_;

    // The clocks this process holds, renewed on a thread of their own at a third of the
    // lease, so a busy server loop never lets one lapse; handed back when the store goes.
    std::mutex clockMutex_;
    std::condition_variable clockStop_;
    bool stopping_ = false;
    std::set<std::string> heldClocks_;
    bool redisWasOut_ = false;
    // While out, every call fails at once: only the watch (the renewer) waits on Redis.
    std::atomic<bool> out_{false};
    std::chrono::steady_clock::time_point outSince_{};
    std::string sweepCursor_ = "0";  // where Unheld goes on through the set of matches
    std::chrono::steady_clock::time_point takeNoneUntil_{};
    std::thread renewer_;

    std::mutex batchMutex_;
    std::condition_variable batchReady_;
    bool batchStop_ = false;
    std::function<void()> wake_;   // set once, before the batcher starts
    std::atomic<bool> answersLater_{false};
    std::vector<Queued> queued_;    // handed over, not flushed yet
    std::vector<Queued> flushed_;   // for the next batch
    std::vector<std::pair<std::function<void(const RedisReply*)>, std::optional<RedisReply>>> answered_;
    std::thread batcher_;
};

}  // namespace qel::server
