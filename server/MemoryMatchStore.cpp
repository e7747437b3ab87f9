/*
 * Keeps match records in a map by name, with a second index from player token to match name, so a
 * lookup by token goes through the name to the record. The store's calls hold one mutex from start
 * to end and return copies, which makes each of them a single atomic step. Find, IndexTokens and
 * ForgetTokens take no lock themselves and rely on the caller holding it. Whatever changes a
 * record's tokens or removes it must keep the token index in step.
 */
#include "server/MemoryMatchStore.h"

#include <algorithm>

namespace qel::server {

std::string_view StoreResultName(StoreResult result) {
    switch (result) {
        case StoreResult::Ok: return "ok";
        case StoreResult::NameTaken: return "name taken";
        case StoreResult::NoSuchMatch: return "no such match";
        case StoreResult::MatchFull: return "match full";
        case StoreResult::StaleMove: return "stale move";
        case StoreResult::GameOver: return "game over";
        case StoreResult::Unavailable: return "store unavailable";
    }
    return "unknown";
}

// The pointer reaches into the map, so use it only under the caller's lock and before that match
// is erased. Null means no such name.
MatchRecord* MemoryMatchStore::Find(std::string_view name) {
    auto it = matches_.find(name);
    return it == matches_.end() ? nullptr : &it->second;
}

// Empty tokens are skipped, since an open match has no joiner yet and such matches would otherwise
// share one key.
void MemoryMatchStore::IndexTokens(const MatchRecord& record) {
    for (const auto* token : {&record.creatorToken, &record.joinerToken})
        if (!token->empty()) nameByToken_[*token] = record.name;
}

void MemoryMatchStore::ForgetTokens(const MatchRecord& record) {
    for (const auto* token : {&record.creatorToken, &record.joinerToken})
        if (!token->empty()) nameByToken_.erase(*token);
}

StoreResult MemoryMatchStore::Create(const MatchRecord& record) {
    std::lock_guard lock(mutex_);
    // Tested before anything is written: emplace would leave the existing record alone, but
    // IndexTokens would still point the new tokens at it.
    if (Find(record.name)) return StoreResult::NameTaken;
    matches_.emplace(record.name, record);
    IndexTokens(record);
    return StoreResult::Ok;
}

std::vector<net::MatchSummary> MemoryMatchStore::ListOpen(std::size_t limit) {
    std::lock_guard lock(mutex_);
    std::vector<const MatchRecord*> open;
    for (const auto& [name, record] : matches_)
        if (record.IsOpen()) open.push_back(&record);
    std::stable_sort(open.begin(), open.end(),
                     [](const MatchRecord* a, const MatchRecord* b) { return a->createdMs < b->createdMs; });
    std::vector<net::MatchSummary> list;
    // The limit applies after sorting, so the oldest matches are the ones kept.
    for (std::size_t i = 0; i < open.size() && i < limit; ++i)
        list.push_back({open[i]->name, !open[i]->passwordHash.empty(), open[i]->options});
    return list;
}

std::optional<MatchRecord> MemoryMatchStore::Load(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (const MatchRecord* record = Find(name)) return *record;
    return std::nullopt;
}

std::optional<MatchRecord> MemoryMatchStore::LoadByToken(std::string_view token) {
    std::lock_guard lock(mutex_);
    if (token.empty()) return std::nullopt;
    auto it = nameByToken_.find(std::string(token));
    if (it == nameByToken_.end()) return std::nullopt;
    if (const MatchRecord* record = Find(it->second)) return *record;
    return std::nullopt;
}

StoreResult MemoryMatchStore::Join(std::string_view name, std::string_view joinerToken) {
    std::lock_guard lock(mutex_);
    MatchRecord* record = Find(name);
    if (!record) return StoreResult::NoSuchMatch;
    if (!record->IsOpen()) return StoreResult::MatchFull;
    record->joinerToken = joinerToken;
    IndexTokens(*record);
    return StoreResult::Ok;
}

StoreResult MemoryMatchStore::Remove(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto it = matches_.find(name);
    if (it == matches_.end()) return StoreResult::NoSuchMatch;
    ForgetTokens(it->second);
    matches_.erase(it);
    return StoreResult::Ok;
}

// With game 2 stored, a record of game 3 passes only if game 2 has a result; records of game 1 or
// 4 are refused. Within one game, 12 stored moves against 11 is past, but equal counts are not
// compared move by move.
bool HasGonePast(const MatchRecord& stored, const MatchRecord& record) {
    if (record.game == stored.game + 1) return !stored.result;  // a new game only after the last one ended
    if (record.game != stored.game) return true;
    return stored.moves.size() > record.moves.size() || (stored.result && !record.result);
}

StoreResult MemoryMatchStore::Save(const MatchRecord& record) {
    std::lock_guard lock(mutex_);
    MatchRecord* stored = Find(record.name);
    if (!stored) return StoreResult::NoSuchMatch;
    if (HasGonePast(*stored, record)) return StoreResult::StaleMove;
    // Must precede the assignment, which overwrites the old tokens needed to find their index
    // entries.
    ForgetTokens(*stored);
    *stored = record;
    IndexTokens(*stored);
    return StoreResult::Ok;
}

StoreResult MemoryMatchStore::ApplyMove(std::string_view name, int game, const net::MoveRecord& move,
                                        const net::Clocks& clocks) {
    std::lock_guard lock(mutex_);
    MatchRecord* record = Find(name);
    if (!record) return StoreResult::NoSuchMatch;
    // With 4 moves stored only n == 5 passes, so a repeated move 4 is stale, even when the game is
    // already over.
    if (record->game != game || move.n != static_cast<int>(record->moves.size()) + 1) return StoreResult::StaleMove;
    if (record->result) return StoreResult::GameOver;
    record->moves.push_back(move);
    record->clocks = clocks;
    return StoreResult::Ok;
}

std::size_t MemoryMatchStore::Count() {
    std::lock_guard lock(mutex_);
    return matches_.size();
}

}  // namespace qel::server
