/*
 * Keeps a journal of match changes as checksummed lines in a locked folder. Opening takes the
 * lock, then the file, whose size becomes `bytes_`; that length bounds what Read fetches, tells
 * Append where to cut a failed line and decides when compaction is due. Append only hands bytes to
 * the system and raises `written_`; Sync flushes and lifts `synced_` towards it, possibly on
 * another thread. Compact swaps in a new file, so `bytes_` drops, while `written_` and `synced_`
 * are running totals that never go down.
 */
#include "server/MatchJournal.h"

#include "server/StoredForm.h"

#include <boost/crc.hpp>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace qel::server {

using nlohmann::json;

namespace {

// Below this the journal is never rewritten: a few hundred matches' worth.
constexpr std::uint64_t kMinCompactBytes = 4 * 1024 * 1024;
constexpr std::uint64_t kCompactFactor = 4;

std::uint32_t Crc32(std::string_view text) {
    boost::crc_32_type crc;
    crc.process_bytes(text.data(), text.size());
    return crc.checksum();
}

std::string ErrnoText() { return std::strerror(errno); }

// The single key of the outer object names the kind of entry, and EntryFromJson looks for the same
// keys. The last branch takes whatever type is left, so a new kind of entry needs a branch of its
// own before it.
json EntryJson(const JournalEntry& entry) {
    return std::visit(
        [](const auto& e) -> json {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, PutEntry>) return {{"put", RecordJson(e.record)}};
            else if constexpr (std::is_same_v<T, MoveEntry>)
                return {{"move", {{"name", e.name}, {"game", e.game}, {"move", MoveJson(e.move)}, {"clocks", ClocksJson(e.clocks)}}}};
            else if constexpr (std::is_same_v<T, RemoveEntry>) return {{"remove", e.name}};
            else return {{"ended", {{"token", e.token}, {"state", e.state}, {"until", e.untilMs}}}};
        },
        entry);
}

// An object with none of the first three keys is taken for a removal. A missing key or a value of
// the wrong type throws, which DecodeJournalLine turns into nullopt.
JournalEntry EntryFromJson(const json& j) {
    if (j.contains("put")) return PutEntry{RecordFromJson(j.at("put"))};
    if (j.contains("move")) {
        const json& m = j.at("move");
        return MoveEntry{m.at("name").get<std::string>(), m.at("game").get<int>(), ReadMove(m.at("move")),
                         ReadClocks(m.at("clocks"))};
    }
    if (j.contains("ended")) {
        const json& e = j.at("ended");
        return EndedEntry{e.at("token").get<std::string>(), e.at("state").get<std::string>(), e.at("until").get<std::int64_t>()};
    }
    return RemoveEntry{j.at("remove").get<std::string>()};
}

// A write may take only part of the text, so the rest is offered again until none is left. On
// false, some of it may already be in the file.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// The checksum covers the JSON alone. Line breaks inside strings are escaped by dump(), so an
// entry can't spread over two lines.
std::string EncodeJournalLine(const JournalEntry& entry) {
    const std::string text = EntryJson(entry).dump();
    return fmt::format("{:08x} {}\n", Crc32(text), text);
}

std::optional<JournalEntry> DecodeJournalLine(std::string_view line) {
    // Eight digits, a space and at least one byte of JSON make ten.
    if (line.size() < 10 || line[8] != ' ') return std::nullopt;
    const std::string_view text = line.substr(9);
    std::uint32_t crc = 0;
    for (const char ch : line.substr(0, 8)) {
        const int digit = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
        if (digit < 0) return std::nullopt;
        // Only lower-case digits count, as the encoder writes them: "0000001f" gives 1 * 16 + 15 =
        // 31. Eight digits fill 32 bits exactly, so nothing overflows.
        crc = crc * 16 + static_cast<std::uint32_t>(digit);
    }
    if (crc != Crc32(text)) return std::nullopt;
    try {
        return EntryFromJson(json::parse(text));
    } catch (const std::exception&) {
        return std::nullopt;   // a good checksum over a form this program does not know
    }
}

MatchJournal::MatchJournal(std::filesystem::path folder, Log log)
    : folder_(std::move(folder)), path_(folder_ / kFileName), log_(std::move(log)) {
    std::error_code error;
    // True only for a folder made just now; one that was there already keeps its permissions.
    if (std::filesystem::create_directories(folder_, error))
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, error);
    if (!std::filesystem::is_directory(folder_))
        throw std::runtime_error(fmt::format("the state folder {} cannot be made: {}", folder_.string(),
                                             error ? error.message() : "not a folder"));
    const std::filesystem::path lock = folder_ / "lock";
    lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) throw std::runtime_error(fmt::format("cannot open {}: {}", lock.string(), ErrnoText()));
    // Taken before the journal is opened, and without waiting. The system drops the lock when the
    // process dies, so a `lock` file left by a crash keeps nobody out.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd_);
        throw std::runtime_error(fmt::format("the state folder {} is in use by another qel-server", folder_.string()));
    }
    // With O_APPEND each write lands at the current end, so after a cut the next line follows the
    // last whole one without a seek. A constructor that throws runs no destructor, hence the lock
    // is closed by hand below.
    fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        ::close(lockFd_);
        throw std::runtime_error(fmt::format("cannot open {}: {}", path_.string(), ErrnoText()));
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0) bytes_ = static_cast<std::uint64_t>(st.st_size);
}

MatchJournal::~MatchJournal() {
    // Flushed while the folder is still locked, so the next server finds every line that could be
    // written out.
    if (fd_ >= 0) Sync();
    if (fd_ >= 0) ::close(fd_);
    if (lockFd_ >= 0) ::close(lockFd_);   // closing lets go of the lock
}

std::vector<JournalEntry> MatchJournal::Read() {
    std::string text(static_cast<std::size_t>(bytes_), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::pread(fd_, text.data() + got, text.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);

    std::vector<JournalEntry> entries;
    std::size_t damaged = 0;
    std::uint64_t firstBad = 0;
    // For "A\nB" the first pass decodes A and moves to 2; the second finds no line end, counts B
    // as damaged and stops at 3. Empty lines are passed over without counting.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        // A last line without its end of line is one a crash tore while it was written.
        const std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        auto entry = end == std::string::npos ? std::nullopt : DecodeJournalLine(line);
        if (entry) {
            entries.push_back(std::move(*entry));
        } else if (!line.empty()) {
            if (damaged++ == 0) firstBad = start;
        }
        start = end == std::string::npos ? text.size() : end + 1;
    }
    // The file itself is left as it is here. A torn last line has no line end, so an entry
    // appended before a compaction would be joined to it and lost too.
    if (damaged > 0) KeepDamagedCopy(damaged, firstBad);
    return entries;
}

void MatchJournal::KeepDamagedCopy(std::size_t damaged, std::uint64_t firstBadOffset) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path copy = path_;
    copy += fmt::format(".damaged-{}", seconds);
    std::error_code error;
    // A second copy within the same second replaces the first. A failed copy is only logged and
    // doesn't stop the reading.
    std::filesystem::copy_file(path_, copy, std::filesystem::copy_options::overwrite_existing, error);
    log_(fmt::format("the match journal {} has {} damaged line{} (the first at byte {}): {} left out, every good "
                     "line kept; {}",
                     path_.string(), damaged, damaged == 1 ? "" : "s", firstBadOffset, damaged == 1 ? "it is" : "they are",
                     error ? fmt::format("no copy of the damaged file could be kept: {}", error.message())
                           : fmt::format("the file as it was is kept in {}", copy.string())));
}

// Sync may call this from its own thread, so the log function can be called there too.
void MatchJournal::Fail(const std::string& what) {
    ++failures_;
    log_(fmt::format("the match journal {}: {}", path_.string(), what));
}

bool MatchJournal::Append(const JournalEntry& entry) {
    const std::string line = EncodeJournalLine(entry);
    if (!WriteAll(fd_, line)) {
        Fail(fmt::format("a change cannot be written: {}", ErrnoText()));
        // A line half written would be read as damage: the file goes back to where it was.
        if (::ftruncate(fd_, static_cast<off_t>(bytes_)) != 0) Fail(fmt::format("cannot cut a half-written line: {}", ErrnoText()));
        return false;
    }
    // Raised only after a whole line is written, so `bytes_` always marks a line's end for the cut
    // above.
    bytes_ += line.size();
    written_ += line.size();
    return true;
}

bool MatchJournal::Sync() {
    // Read before the flush: with 500 written and 60 more appended meanwhile, only 500 is claimed,
    // and the next Sync covers the rest.
    const std::uint64_t target = written_.load();
    if (synced_.load() >= target) return true;
    int fd = -1;
    {
        // A copy of the descriptor: a compaction meanwhile closes fd_, and has flushed all.
        std::lock_guard lock(fdMutex_);
        fd = ::dup(fd_);
    }
    const bool ok = fd >= 0 && ::fdatasync(fd) == 0;
    if (!ok) Fail(fmt::format("the changes cannot be put on the disk: {}", ErrnoText()));
    if (fd >= 0) ::close(fd);
    if (!ok) return false;
    // Only ever raises `synced_`: if a compaction has set it to 800 meanwhile, a target of 500
    // leaves it alone.
    for (std::uint64_t done = synced_.load(); done < target && !synced_.compare_exchange_weak(done, target);) {
    }
    return true;
}

bool MatchJournal::WantsCompaction() const {
    // If the last compaction left 3 MiB, the next is due at 12 MiB; if it left 500 KiB, the 4 MiB
    // floor decides. Before the first compaction of this object only the floor counts.
    return bytes_ >= kMinCompactBytes && bytes_ >= kCompactFactor * compactedBytes_;
}

// The new file holds only what is passed in, so a live match missing from `records` is gone from
// the journal.
bool MatchJournal::Compact(const std::vector<const MatchRecord*>& records, const std::vector<EndedEntry>& ended) {
    std::filesystem::path fresh = path_;
    fresh += ".new";
    // Truncation clears what an interrupted attempt left. Append mode matters because this
    // descriptor becomes `fd_`.
    const int fd = ::open(fresh.c_str(), O_RDWR | O_APPEND | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Fail(fmt::format("cannot write {}: {}", fresh.string(), ErrnoText()));
        return false;
    }
    std::uint64_t bytes = 0;
    bool ok = true;
    const auto write = [&](const JournalEntry& entry) {
        const std::string line = EncodeJournalLine(entry);
        ok = WriteAll(fd, line);
        bytes += line.size();
        return ok;
    };
    for (const MatchRecord* record : records)
        if (!write(PutEntry{*record})) break;
    for (const EndedEntry& end : ended)
        if (!ok || !write(end)) break;
    // The data is flushed before the rename, or a crash could leave the journal's name on an
    // incomplete file.
    ok = ok && ::fdatasync(fd) == 0 && ::rename(fresh.c_str(), path_.c_str()) == 0;
    if (!ok) {
        Fail(fmt::format("cannot be written again in {}: {}", fresh.string(), ErrnoText()));
        ::close(fd);
        ::unlink(fresh.c_str());
        return false;
    }
    // Not a reason to turn back: the rename is done, so appends must go to the new file.
    if (!SyncFolder(folder_)) Fail(fmt::format("the folder's new entry cannot be put on the disk: {}", ErrnoText()));
    {
        // Held so that Sync can't duplicate a descriptor that is just being closed.
        std::lock_guard lock(fdMutex_);
        ::close(fd_);
        fd_ = fd;
    }
    bytes_ = compactedBytes_ = bytes;
    synced_ = written_.load();   // all of it is in the new file, on the disk
    return true;
}

}  // namespace qel::server
