#pragma once
// A real program started by a test (a server, a database), with its output in a log file.
// It is always stopped: by the test, or at the latest when the object goes.
#include "tests/support/Loopback.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qel::test {

// Polls a condition until it holds or the wall-clock limit passes; the limit is generous
// because the tests run on loaded machines under the sanitizers.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class ChildProcess {
public:
    ChildProcess(std::vector<std::string> arguments, std::filesystem::path log)
        : arguments_(std::move(arguments)), log_(std::move(log)) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<char*> argv;
        for (auto& argument : arguments_) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) throw std::runtime_error("cannot start " + arguments_[0] + ": " + std::to_string(error));
    }
    ~ChildProcess() { Stop(std::chrono::seconds(10)); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == 0) return true;
        Reaped(status);
        return false;
    }

    // SIGTERM, then SIGKILL if it has not gone within the grace time. Returns the exit status,
    // or -signal when it died of one.
    int Stop(std::chrono::milliseconds grace = std::chrono::seconds(30)) {
        if (pid_ <= 0) return status_;
        kill(pid_, SIGTERM);
        if (!WaitUntil([this] { return !Running(); }, grace)) Kill();
        return status_;
    }

    // kill -9: the program gets no chance to tidy up.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        Reaped(status);
    }

    std::string Log() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void Reaped(int status) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        pid_ = -1;
    }

    std::vector<std::string> arguments_;
    std::filesystem::path log_;
    pid_t pid_ = -1;
    int status_ = 0;
};

}  // namespace qel::test
