#pragma once
// The one log function of the program. Every line goes to standard error (after the
// program's name, as "qel: ..."), to the log file when one is open, and to any sink a
// test installs.
#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Quiet writes problems only (LogProblem), Normal adds the usual notices (Log), Verbose
// adds the details of LogDetail (folders chosen, window and driver, ...).
enum class LogLevel { Quiet, Normal, Verbose };

void Log(std::string_view line);
void LogProblem(std::string_view line);
void LogDetail(std::string_view line);

template <typename... Args>
void Log(fmt::format_string<Args...> format, Args&&... args) {
    Log(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}
template <typename... Args>
void LogProblem(fmt::format_string<Args...> format, Args&&... args) {
    LogProblem(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}
template <typename... Args>
void LogDetail(fmt::format_string<Args...> format, Args&&... args) {
    LogDetail(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}

// The name put before every line on standard error; empty (the default) puts none.
void SetLogProgramName(std::string name);
void SetLogLevel(LogLevel level);
LogLevel CurrentLogLevel();
// Also writes every line, with the time, to this file, started afresh; the previous run's
// file is kept beside it as FILE.1 (the log of a run that crashed outlives the next start).
// An empty path closes it. Returns false, writing nothing there, when the file cannot be opened.
bool SetLogFile(const std::filesystem::path& file);

// Tests capture log lines (without the program's name); pass an empty function to
// restore the default.
void SetLogSink(std::function<void(std::string_view)> sink);

}  // namespace engine
