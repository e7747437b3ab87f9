#pragma once
// The match store of a single qel-server process: everything in memory, nothing to set up.
// Thread-safe, so the server's threads and a test may call it at once.
#include "server/MatchStore.h"

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qel::server {

class MemoryMatchStore final : public MatchStore {
public:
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

private:
    MatchRecord* Find(std::string_view name);
    void IndexTokens(const MatchRecord& record);
    void ForgetTokens(const MatchRecord& record);

    std::mutex mutex_;
    std::map<std::string, MatchRecord, std::less<>> matches_;
    std::unordered_map<std::string, std::string> nameByToken_;
};

}  // namespace qel::server
