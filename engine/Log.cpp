/*
 * Filters log lines by level and passes them to a sink, standard error and an optional file. The
 * three log calls differ only in the level they hand to Write, which does the output. The setters
 * change the one shared state under the same mutex, so a line from another thread never meets a
 * half-made change.
 */
#include "engine/Log.h"

#include <fmt/chrono.h>

#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;   // the network thread logs too
    std::function<void(std::string_view)> sink;
    std::string programName;
    LogLevel level = LogLevel::Normal;
    std::FILE* file = nullptr;   // flushed after every line
};

// Never destroyed: static destructors may still log at exit.
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}

// The sink gets the line before the level is checked, so it sees details even at Quiet. It runs
// with the mutex held and must not call back into logging.
void Write(LogLevel needed, std::string_view line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.sink) s.sink(line);
    // Levels compare in declared order: at Normal (1), a detail needs Verbose (2) and stops here.
    if (s.level < needed) return;
    // A string_view need not end in a null, hence the explicit length for %.*s.
    const int size = static_cast<int>(line.size());
    if (s.programName.empty()) std::fprintf(stderr, "%.*s\n", size, line.data());
    else std::fprintf(stderr, "%s: %.*s\n", s.programName.c_str(), size, line.data());
    if (s.file) {
        std::fputs(fmt::format("{:%F %T} {}\n", fmt::localtime(std::time(nullptr)), line).c_str(), s.file);
        std::fflush(s.file);   // the last lines before a crash are the ones a bug report needs
    }
}
}  // namespace

void Log(std::string_view line) { Write(LogLevel::Normal, line); }
void LogProblem(std::string_view line) { Write(LogLevel::Quiet, line); }
void LogDetail(std::string_view line) { Write(LogLevel::Verbose, line); }

void SetLogProgramName(std::string name) {
    std::lock_guard lock(State().mutex);
    State().programName = std::move(name);
}

void SetLogLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().level = level;
}

LogLevel CurrentLogLevel() {
    std::lock_guard lock(State().mutex);
    return State().level;
}

bool SetLogFile(const std::filesystem::path& file) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (file.empty()) return true;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Must come before the fopen below, whose "w" mode would empty the old log.
    if (std::filesystem::is_regular_file(file, ec)) std::filesystem::rename(file, file.string() + ".1", ec);
    s.file = std::fopen(file.c_str(), "w");
    return s.file != nullptr;
}

void SetLogSink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}

}  // namespace engine
