/*
 * Turns a text into one finished log line on standard error. LogLine decides once whether that
 * stream is the journal, FormatLogLine splits off the leading priority and builds the line for
 * that kind of stream, and the result goes out in a single write under a mutex.
 */
#include "server/ServerLog.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace qel::server {

namespace {

// The priority a line starts with ("<0>" to "<7>"), and the text after it.
std::pair<int, std::string_view> SplitPriority(std::string_view text) {
    // "<4>slow" gives 4 and "slow"; "<9>slow" or a bare "slow" keeps its whole text and gets 6,
    // information.
    if (text.size() >= 3 && text[0] == '<' && text[1] >= '0' && text[1] <= '7' && text[2] == '>')
        return {text[1] - '0', text.substr(3)};
    return {6, text};
}

std::string_view Word(int priority) {
    if (priority <= 3) return "error: ";
    if (priority == 4) return "warning: ";
    return "";
}

}  // namespace

bool IsJournalStream(const char* journalStream, int fd) {
    if (!journalStream) return false;
    unsigned long long device = 0, inode = 0;
    // Device and inode both have to match what fstat reports, since an inode number is unique only
    // within its device.
    if (std::sscanf(journalStream, "%llu:%llu", &device, &inode) != 2) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    return static_cast<unsigned long long>(st.st_dev) == device && static_cast<unsigned long long>(st.st_ino) == inode;
}

std::string FormatLogLine(std::string_view text, bool journal, std::chrono::system_clock::time_point now) {
    const auto [priority, rest] = SplitPriority(text);
    if (journal) return fmt::format("<{}>{}\n", priority, rest);
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}Z qel-server: {}{}\n", std::chrono::floor<std::chrono::milliseconds>(now),
                       Word(priority), rest);
}

void LogLine(const std::string& text) {
    static const bool journal = IsJournalStream(std::getenv("JOURNAL_STREAM"), STDERR_FILENO);
    static std::mutex mutex;   // whole lines, from the loop and the store's threads alike
    // Built before the lock is taken, so threads hold each other up only for the write.
    const std::string line = FormatLogLine(text, journal, std::chrono::system_clock::now());
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace qel::server
