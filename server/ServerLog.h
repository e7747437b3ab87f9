#pragma once
// The one log of qel-server: every part of it writes its lines here, so they all reach the
// same place. Callable from any thread. A line may start with a syslog priority as
// sd-daemon(3) writes them ("<3>" error, "<4>" warning, "<5>" notice); without one it is
// information. When standard error is the journal (systemd says so in JOURNAL_STREAM),
// lines go out as "<N>text": journald takes the priority (`journalctl -p err` finds the
// errors) and adds its own time. Elsewhere a line gets a UTC time and the priority as a word.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace qel::server {

using Log = std::function<void(const std::string& line)>;

inline constexpr const char* kLogError = "<3>";
inline constexpr const char* kLogWarning = "<4>";
inline constexpr const char* kLogNotice = "<5>";

void LogLine(const std::string& line);

// The line as written, for either kind of standard error.
std::string FormatLogLine(std::string_view text, bool journal, std::chrono::system_clock::time_point now);
// Whether JOURNAL_STREAM ("device:inode") names the file that `fd` is.
bool IsJournalStream(const char* journalStream, int fd);

}  // namespace qel::server
