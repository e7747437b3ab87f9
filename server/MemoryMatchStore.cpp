/*
 * Keeps the matches in a map by name, with an index from player tokens to names, and the last
 * texts of closed matches by token with a second index by expiry. A change is checked first, then
 * appended to the journal if there is one, and only then made in memory, so a refused write leaves
 * memory as it was. The constructor replays the journal through the same helpers without writing
 * to it again. The public calls that touch the maps take mutex_, which is not recursive, so the
 * helpers rely on their caller holding it and never lock it themselves.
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
    // Reached only by a value outside the enum. With no default label above, a compiler can warn
    // when a new result has no text here.
    return "unknown";
}

// The journal must not be null here, as it is used without a check. No lock is taken: no other
// thread can know the store before its constructor ends.
MemoryMatchStore::MemoryMatchStore(std::unique_ptr<MatchJournal> journal) : journal_(std::move(journal)) {
    for (const JournalEntry& entry : journal_->Read()) Replay(entry);
    // Written again at once: a damaged or torn line is gone from the file (a copy was kept),
    // and the journal starts as small as it can be.
    std::vector<const MatchRecord*> records;
    // The pointers stay good because nothing changes matches_ before Compact has used them.
    for (const auto& [name, record] : matches_) records.push_back(&record);
    journal_->Compact(records, KeptEnds());
}

// Makes a journalled change in memory only. Calling Keep from here would append each old entry to
// the journal a second time.
void MemoryMatchStore::Replay(const JournalEntry& entry) {
    if (const auto* put = std::get_if<PutEntry>(&entry)) return Put(put->record);
    if (const auto* end = std::get_if<EndedEntry>(&entry)) {
        if (end->untilMs > NowMs()) PutEnded(*end);
        return;
    }
    if (const auto* move = std::get_if<MoveEntry>(&entry)) {
        // A move of a match no longer held is skipped. Move's answer is dropped as well, so an
        // entry that does not fit the record, say move 7 after 5 moves, changes nothing.
        if (MatchRecord* record = Find(move->name)) Move(*record, move->game, move->move, move->clocks, false);
        return;
    }
    if (auto it = matches_.find(std::get<RemoveEntry>(entry).name); it != matches_.end()) {
        ForgetTokens(it->second);
        matches_.erase(it);
    }
}

// True without a journal, so callers need no case of their own for it. On false the caller must
// leave memory untouched and answer Unavailable.
bool MemoryMatchStore::Keep(const JournalEntry& entry) { return !journal_ || journal_->Append(entry); }

// Called after the change is in memory: the journal is rewritten from the maps, so a change that
// was only appended would be lost from the file.
void MemoryMatchStore::CompactIfDue() {
    if (!journal_ || !journal_->WantsCompaction()) return;
    std::vector<const MatchRecord*> records;
    for (const auto& [name, record] : matches_) records.push_back(&record);
    // Swept first so that ends already due are not carried into the new journal. This touches only
    // the ended maps, so the record pointers above stay good.
    ForgetEndedDue(NowMs());
    journal_->Compact(records, KeptEnds());
}

std::vector<EndedEntry> MemoryMatchStore::KeptEnds() const {
    std::vector<EndedEntry> ends;
    for (const auto& [token, end] : ended_) ends.push_back({token, end.state, end.untilMs});
    return ends;
}

// Wall-clock time, so that a journal read after a restart knows which ends are still kept.
std::int64_t MemoryMatchStore::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A token kept before gets its text and time replaced, but its older entry in endedByTime_ stays
// until ForgetEndedDue reaches it.
void MemoryMatchStore::PutEnded(const EndedEntry& end) {
    ended_[end.token] = Ended{end.state, end.untilMs};
    endedByTime_.emplace(end.untilMs, end.token);
}

void MemoryMatchStore::Put(const MatchRecord& record) {
    if (MatchRecord* stored = Find(record.name)) {
        // The old tokens go before the record is overwritten, since they can be read only from it.
        // A token the new record no longer has would otherwise still lead to this match.
        ForgetTokens(*stored);
        *stored = record;
    } else {
        matches_.emplace(record.name, record);
    }
    IndexTokens(record);
}

// Not under the store's lock: the loop goes on storing while the disk flushes.
bool MemoryMatchStore::Sync() { return !journal_ || journal_->Sync(); }

std::vector<MatchRecord> MemoryMatchStore::All() {
    std::lock_guard lock(mutex_);
    std::vector<MatchRecord> all;
    for (const auto& [name, record] : matches_) all.push_back(record);
    return all;
}

// Null when there is no such match. The pointer lives as long as the match stays in the map: Put
// overwrites a stored record in place, and adding other matches does not move it.
MatchRecord* MemoryMatchStore::Find(std::string_view name) {
    auto it = matches_.find(name);
    return it == matches_.end() ? nullptr : &it->second;
}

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
    if (Find(record.name)) return StoreResult::NameTaken;
    if (!Keep(PutEntry{record})) return StoreResult::Unavailable;
    Put(record);
    CompactIfDue();
    return StoreResult::Ok;
}

std::vector<net::MatchSummary> MemoryMatchStore::ListOpen(std::size_t limit) {
    std::lock_guard lock(mutex_);
    std::vector<const MatchRecord*> open;
    for (const auto& [name, record] : matches_)
        if (record.IsOpen()) open.push_back(&record);
    // The map yields matches by name and the sort is stable, so matches created in the same
    // millisecond are listed by name.
    std::stable_sort(open.begin(), open.end(),
                     [](const MatchRecord* a, const MatchRecord* b) { return a->createdMs < b->createdMs; });
    std::vector<net::MatchSummary> list;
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
    // An empty token marks a seat nobody has taken. It is never indexed, so it belongs to no
    // match.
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
    // The seat is filled in a copy. If the journal refuses the change, the stored match is still
    // open and another join can succeed.
    MatchRecord joined = *record;
    joined.joinerToken = joinerToken;
    if (!Keep(PutEntry{joined})) return StoreResult::Unavailable;
    Put(joined);
    CompactIfDue();
    return StoreResult::Ok;
}

StoreResult MemoryMatchStore::Remove(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto it = matches_.find(name);
    if (it == matches_.end()) return StoreResult::NoSuchMatch;
    if (!Keep(RemoveEntry{it->second.name})) return StoreResult::Unavailable;
    // Before the erase, because the tokens are read from the record that the erase destroys.
    ForgetTokens(it->second);
    matches_.erase(it);
    CompactIfDue();
    return StoreResult::Ok;
}

bool HasGonePast(const MatchRecord& stored, const MatchRecord& record) {
    if (record.game == stored.game + 1) return !stored.result;  // a new game only after the last one ended
    if (record.game != stored.game) return true;
    // Within one game only a longer move list, or a result the record lacks, counts as gone past.
    // Stored 5 moves against 4 is refused; 5 against 5 is accepted even if the clocks differ.
    return stored.moves.size() > record.moves.size() || (stored.result && !record.result);
}

StoreResult MemoryMatchStore::Save(const MatchRecord& record) {
    std::lock_guard lock(mutex_);
    MatchRecord* stored = Find(record.name);
    if (!stored) return StoreResult::NoSuchMatch;
    if (HasGonePast(*stored, record)) return StoreResult::StaleMove;
    if (!Keep(PutEntry{record})) return StoreResult::Unavailable;
    Put(record);
    CompactIfDue();
    return StoreResult::Ok;
}

StoreResult MemoryMatchStore::ApplyMove(std::string_view name, int game, const net::MoveRecord& move,
                                        const net::Clocks& clocks) {
    std::lock_guard lock(mutex_);
    MatchRecord* record = Find(name);
    if (!record) return StoreResult::NoSuchMatch;
    const StoreResult result = Move(*record, game, move, clocks, true);
    if (result == StoreResult::Ok) CompactIfDue();
    return result;
}

StoreResult MemoryMatchStore::Move(MatchRecord& record, int game, const net::MoveRecord& move, const net::Clocks& clocks,
                                   bool keep) {
    // With 4 moves stored only n == 5 passes, so a repeated move 5 is stale. This comes before the
    // result check: a wrong number in a finished game is StaleMove, not GameOver.
    if (record.game != game || move.n != static_cast<int>(record.moves.size()) + 1) return StoreResult::StaleMove;
    if (record.result) return StoreResult::GameOver;
    // Replay passes keep as false, since its moves come from the journal. Nothing in the record
    // has changed yet, so a failed write needs no undoing.
    if (keep && !Keep(MoveEntry{record.name, game, move, clocks})) return StoreResult::Unavailable;
    record.moves.push_back(move);
    record.clocks = clocks;
    return StoreResult::Ok;
}

StoreResult MemoryMatchStore::KeepEnded(std::string_view token, std::string_view state, std::chrono::milliseconds keep) {
    std::lock_guard lock(mutex_);
    const std::int64_t now = NowMs();
    ForgetEndedDue(now);
    if (token.empty()) return StoreResult::NoSuchMatch;
    // The deadline is a point in time, not a length: kept for 60000 ms at 1000000, it is due at
    // 1060000, also after a restart.
    const EndedEntry end{std::string(token), std::string(state), now + keep.count()};
    if (!Keep(end)) return StoreResult::Unavailable;
    PutEnded(end);
    CompactIfDue();
    return StoreResult::Ok;
}

std::optional<std::string> MemoryMatchStore::LoadEnded(std::string_view token) {
    std::lock_guard lock(mutex_);
    ForgetEndedDue(NowMs());
    const auto it = ended_.find(std::string(token));
    if (it == ended_.end()) return std::nullopt;
    return it->second.state;
}

// A token kept again has a later time of its own: only the entry of its last keep forgets it.
void MemoryMatchStore::ForgetEndedDue(std::int64_t nowMs) {
    while (!endedByTime_.empty() && endedByTime_.begin()->first <= nowMs) {
        const auto due = endedByTime_.begin();
        // Kept until 1000 and again until 5000, a token has two entries here. At 2000 the first
        // finds the time 5000 in ended_ and leaves the text; the entry of 5000 removes it later.
        if (const auto it = ended_.find(due->second); it != ended_.end() && it->second.untilMs <= nowMs) ended_.erase(it);
        endedByTime_.erase(due);
    }
}

std::size_t MemoryMatchStore::Count() {
    std::lock_guard lock(mutex_);
    return matches_.size();
}

}  // namespace qel::server
