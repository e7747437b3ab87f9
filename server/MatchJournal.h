#pragma once
// The file the memory store keeps its matches in, so that a restarted qel-server (killed,
// upgraded, its machine rebooted) takes every match up again. An append-only journal: one
// line per change the store took (a whole record put, a move, a removal, an end kept for a
// player of a closed match), each line "CRC32 JSON" so that a line torn by a crash or
// damaged on the disk is known and skipped while every good line before and after it is
// kept. Appends go to the file at once and are put on the disk by Sync, which the server
// calls before it tells anyone of them, so one disk flush covers every change made
// meanwhile. Sync may run on another thread than the other calls (which the store makes one
// at a time). When the journal has grown to several times what it holds it is written again
// as one put per live match and one line per end still kept (to a new file, flushed, then
// renamed over the old one: a crash leaves the old or the new file).
#include "server/MatchStore.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qel::server {

struct PutEntry {
    MatchRecord record;
};
struct MoveEntry {
    std::string name;
    int game = 1;
    net::MoveRecord move;
    net::Clocks clocks;
};
struct RemoveEntry {
    std::string name;
};
// The end kept for a player of a closed match (see MatchStore::KeepEnded), until a
// wall-clock time, so that a restart within that time still tells it.
struct EndedEntry {
    std::string token;
    std::string state;
    std::int64_t untilMs = 0;   // milliseconds since the epoch
    friend bool operator==(const EndedEntry&, const EndedEntry&) = default;
};
using JournalEntry = std::variant<PutEntry, MoveEntry, RemoveEntry, EndedEntry>;

// One line of the journal, with its end of line; and back (the line without it). nullopt
// for a line whose checksum or form is wrong.
std::string EncodeJournalLine(const JournalEntry& entry);
std::optional<JournalEntry> DecodeJournalLine(std::string_view line);

class MatchJournal {
public:
    using Log = std::function<void(const std::string&)>;
    static constexpr const char* kFileName = "matches.journal";

    // Opens the journal in `folder` (made, readable by this user only, when missing) and
    // locks the folder against a second server. Throws std::runtime_error saying why not.
    MatchJournal(std::filesystem::path folder, Log log);
    ~MatchJournal();
    MatchJournal(const MatchJournal&) = delete;
    MatchJournal& operator=(const MatchJournal&) = delete;

    // Every good entry the file holds, in order. Damage (a torn last line, a line whose
    // checksum is wrong) is logged, and the file as it was is kept beside it under a new
    // name before anything writes over it; the caller compacts afterwards.
    std::vector<JournalEntry> Read();
    // Writes one entry to the file (not yet flushed to the disk). False, logged, and the
    // file as it was before, when it cannot.
    bool Append(const JournalEntry& entry);
    // Flushes what was appended before the call to the disk. False (logged) when the disk
    // refuses: those changes may not survive a crash.
    bool Sync();
    bool WantsCompaction() const;
    // Replaces the file by one put per record and one line per end still kept, on the disk
    // when it returns; false (logged, the old file left as it was) when it cannot.
    bool Compact(const std::vector<const MatchRecord*>& records, const std::vector<EndedEntry>& ended = {});

    const std::filesystem::path& Path() const { return path_; }
    std::uint64_t Bytes() const { return bytes_; }
    // Every failure to write or flush so far.
    std::uint64_t Failures() const { return failures_.load(); }

private:
    void KeepDamagedCopy(std::size_t damaged, std::uint64_t firstBadOffset);
    void Fail(const std::string& what);

    std::filesystem::path folder_;
    std::filesystem::path path_;
    Log log_;
    int lockFd_ = -1;
    std::mutex fdMutex_;   // fd_ changes (by Compact) while Sync takes it
    int fd_ = -1;
    std::uint64_t bytes_ = 0;
    std::uint64_t compactedBytes_ = 0;   // the size the last compaction left
    std::atomic<std::uint64_t> written_{0};   // bytes appended over the object's life
    std::atomic<std::uint64_t> synced_{0};    // of those, known to be on the disk
    std::atomic<std::uint64_t> failures_{0};
};

}  // namespace qel::server
