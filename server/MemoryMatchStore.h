#pragma once
// The match store of a single qel-server process: everything in memory, nothing to set up.
// With a journal every change it takes is also written to a file, and a store made again on
// that file after a restart holds what the old one held. Thread-safe, so the server's
// threads and a test may call it at once.
#include "server/MatchJournal.h"
#include "server/MatchStore.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace qel::server {

class MemoryMatchStore final : public MatchStore {
public:
    MemoryMatchStore() = default;
    // Takes up what the journal holds, and keeps writing every change to it. A change the
    // journal cannot write is refused as Unavailable.
    explicit MemoryMatchStore(std::unique_ptr<MatchJournal> journal);

    // Puts every change so far on the disk (nothing to do without a journal): called
    // before the answers that tell of them go out, from any thread, while other calls go
    // on. False when the disk refused.
    bool Sync();
    // Every match held, for a server taking them up after a restart.
    std::vector<MatchRecord> All();
    // nullptr without one.
    const MatchJournal* Journal() const { return journal_.get(); }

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
    // Also in the journal, with their wall-clock time: a restart within it still tells them.
    StoreResult KeepEnded(std::string_view token, std::string_view state, std::chrono::milliseconds keep) override;
    std::optional<std::string> LoadEnded(std::string_view token) override;

private:
    MatchRecord* Find(std::string_view name);
    // The journal has the change (or there is none); then the change is made in memory.
    bool Keep(const JournalEntry& entry);
    void Put(const MatchRecord& record);
    StoreResult Move(MatchRecord& record, int game, const net::MoveRecord& move, const net::Clocks& clocks, bool keep);
    void Replay(const JournalEntry& entry);
    void CompactIfDue();
    void IndexTokens(const MatchRecord& record);
    void ForgetTokens(const MatchRecord& record);

    std::unique_ptr<MatchJournal> journal_;
    std::mutex mutex_;
    std::map<std::string, MatchRecord, std::less<>> matches_;
    std::unordered_map<std::string, std::string> nameByToken_;
    // The ends kept for players of closed matches, by token, and the same tokens by when
    // they are forgotten (wall-clock milliseconds), which each keep and load sweeps from the front.
    struct Ended {
        std::string state;
        std::int64_t untilMs = 0;
    };
    static std::int64_t NowMs();
    void PutEnded(const EndedEntry& end);
    void ForgetEndedDue(std::int64_t nowMs);
    std::vector<EndedEntry> KeptEnds() const;
    std::unordered_map<std::string, Ended> ended_;
    std::multimap<std::int64_t, std::string> endedByTime_;
};

}  // namespace qel::server
