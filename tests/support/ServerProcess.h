#pragma once
// A real qel-server process for a test: started on a port the system picks, on loopback,
// with its log in a private folder; stopped (SIGTERM, then SIGKILL if it hangs) when the
// object goes. Every wait has a generous wall-clock limit and looks at a condition.
#include <fcntl.h>
#include <cstdlib>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qel::test {

class ServerProcess {
public:
    // `inChild` runs in the new process before the program starts (its environment, its limits).
    explicit ServerProcess(std::filesystem::path program, std::vector<std::string> extraArgs = {},
                           const std::function<void()>& inChild = {}) {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() / ("qel-server-" + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
        log_ = dir_ / "server.log";
        // QEL_TEST_SERVER names another qel-server to run: the install check runs the installed one.
        if (const char* other = std::getenv("QEL_TEST_SERVER")) program = other;
        std::vector<std::string> args{program.string(), "--port", "0", "--bind", "127.0.0.1"};
        // The memory store's journal goes to the test's own folder unless the test names one.
        const auto given = [&](const char* option) { return std::find(extraArgs.begin(), extraArgs.end(), option) != extraArgs.end(); };
        if (!given("--state") && !given("--no-state") && !given("--redis")) args.insert(args.end(), {"--state", (dir_ / "state").string()});
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("cannot fork");
        if (pid_ == 0) {
            const int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDERR_FILENO);
            if (inChild) inChild();
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        const std::regex listening(R"(listening on \S+ port (\d+))");
        if (!WaitForLog([&](const std::string& text) {
                std::smatch m;
                if (!std::regex_search(text, m, listening)) return false;
                port_ = static_cast<std::uint16_t>(std::stoi(m[1]));
                return true;
            }))
            throw std::runtime_error("qel-server did not start: " + Log());
    }
    ~ServerProcess() {
        Stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    std::string Log() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Waits until the log satisfies `done` (true) or the limit passes (false).
    template <class Done>
    bool WaitForLog(Done done, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (done(Log())) return true;
            if (exitStatus_ || Exited()) return done(Log());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool LogHas(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(30)) {
        return WaitForLog([&](const std::string& log) { return log.find(text) != std::string::npos; }, limit);
    }
    bool Running() { return !Exited(); }
    // A signal to the running server (SIGHUP: read the TLS files again).
    void Signal(int signal) {
        if (!Exited()) kill(pid_, signal);
    }
    // SIGTERM and the exit status; SIGKILL after a long wait. nullopt: it had to be killed.
    std::optional<int> Stop() {
        if (pid_ <= 0) return exitStatus_;
        if (!Exited()) kill(pid_, SIGTERM);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Exited() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!Exited()) {
            kill(pid_, SIGKILL);
            int ignored = 0;
            waitpid(pid_, &ignored, 0);
            pid_ = 0;
            return std::nullopt;
        }
        pid_ = 0;
        return exitStatus_;
    }

    // kill -9: the server says goodbye to no one and hands nothing back.
    void Kill() {
        if (Exited()) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        exitStatus_ = 128 + SIGKILL;
        pid_ = 0;
    }

private:
    bool Exited() {
        if (pid_ <= 0) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = 0;
        return true;
    }

    std::filesystem::path dir_, log_;
    pid_t pid_ = 0;
    std::uint16_t port_ = 0;
    std::optional<int> exitStatus_;
};

}  // namespace qel::test
