#pragma once
// A real `qel` program started in the background, headless, in a private home folder,
// so that two of them can play each other. Each wait has a wall-clock limit; whatever is
// still running when the object goes away is killed, so no test leaves a process behind.
#include "tests/support/Loopback.h"

#include <fcntl.h>
#include <cstdlib>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qel::test {

class QelProcess {
public:
    // QEL_TEST_QEL names another qel to run: the install check plays the installed one.
    QelProcess(std::filesystem::path program, std::string tag)
        : program_(std::getenv("QEL_TEST_QEL") ? std::filesystem::path(std::getenv("QEL_TEST_QEL")) : std::move(program)) {
        std::random_device seed;
        home_ = std::filesystem::temp_directory_path() / ("qel-" + tag + "-" + std::to_string(seed()));
        std::filesystem::create_directories(home_ / "data");
    }
    ~QelProcess() {
        Kill();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    QelProcess(const QelProcess&) = delete;
    QelProcess& operator=(const QelProcess&) = delete;

    const std::filesystem::path& home() const { return home_; }

    // Starts `qel --headless --verbose --size 540x960 [args] --script <script>`; its output
    // goes to a log file in the home folder (one per start, so a restart keeps the first).
    // `extraEnv`: more of its environment ("LANG=ru_RU.UTF-8").
    void Start(const std::string& script, std::vector<std::string> args, std::vector<std::string> extraEnv = {}) {
        ++starts_;
        const auto file = home_ / ("script" + std::to_string(starts_) + ".qel");
        std::ofstream(file) << script;
        log_ = home_ / ("out" + std::to_string(starts_) + ".log");
        std::vector<std::string> argv = {program_.string(), "--headless", "--verbose", "--size", "540x960"};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back("--script");
        argv.push_back(file.string());
        std::vector<std::string> env = {"HOME=" + home_.string(), "XDG_DATA_HOME=" + (home_ / "data").string(),
                                        "XDG_STATE_HOME=" + (home_ / "state").string(), "SDL_VIDEODRIVER=dummy",
                                        "SDL_AUDIODRIVER=dummy", "MESA_SHADER_CACHE_DISABLE=true"};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            // SSL_CERT_FILE: the trust store a test made for its own authority.
            // DBUS_SYSTEM_BUS_ADDRESS: the bus of a test's own avahi-daemon.
            for (const char* keep : {"PATH=", "ASAN_OPTIONS=", "UBSAN_OPTIONS=", "LSAN_OPTIONS=", "SSL_CERT_FILE=",
                                     "DBUS_SYSTEM_BUS_ADDRESS="})
                if (entry.rfind(keep, 0) == 0) env.push_back(entry);
        }
        std::vector<char*> cargv, cenv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        for (auto& e : env) cenv.push_back(e.data());
        cenv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, program_.c_str(), &actions, nullptr, cargv.data(), cenv.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    // The exit status, or nullopt when it is still running after `limit`.
    std::optional<int> Wait(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() >= end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    // SIGSTOP, SIGCONT: a device put to sleep and woken, its connections left as they were.
    void Signal(int signal) {
        if (pid_ > 0) ::kill(pid_, signal);
    }

    bool Running() const { return pid_ > 0; }

    std::string Output() const { return ReadAll(log_); }
    // Every output of every start, for failure messages.
    std::string AllOutput() const {
        std::string all;
        for (int i = 1; i <= starts_; ++i)
            all += "--- run " + std::to_string(i) + "\n" + ReadAll(home_ / ("out" + std::to_string(i) + ".log"));
        return all;
    }

    // Waits until the current run's output holds `text`.
    bool WaitForOutput(const std::string& text, std::chrono::seconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (Output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    static std::string ReadAll(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path program_;
    std::filesystem::path home_;
    std::filesystem::path log_;
    pid_t pid_ = -1;
    int starts_ = 0;
};

}  // namespace qel::test
