#pragma once
// A private redis-server for one test: Debian's program on a free loopback port, its files in
// a temporary folder, stopped and removed at the end. Nothing uses a system service.
#include "server/RedisConnection.h"
#include "tests/support/ChildProcess.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace qel::test {

class RedisServerProcess {
public:
    struct Options {
        bool appendOnly = false;  // every write is in the append-only file before it is answered
        // AUTH required: the password alone (requirepass), or with a user (an ACL user with
        // every right; the default user off).
        std::string user{};
        std::string password{};
    };

    RedisServerProcess() : RedisServerProcess(Options{}) {}
    explicit RedisServerProcess(Options options) : options_(options) {
        std::string folder = (FolderRoot() / "qel-redis-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("cannot make a folder for redis-server");
        folder_ = folder;
        for (int attempt = 0; attempt < 5 && !process_; ++attempt) {
            port_ = FreeLoopbackPort();
            if (!Start()) process_.reset();
        }
        if (!process_) throw std::runtime_error("redis-server did not start:\n" + Log());
    }
    ~RedisServerProcess() {
        process_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    RedisServerProcess(const RedisServerProcess&) = delete;
    RedisServerProcess& operator=(const RedisServerProcess&) = delete;

    int port() const { return port_; }
    server::RedisAddress address() const { return {"127.0.0.1", port_, options_.user, options_.password}; }
    std::string addressText() const { return address().ToString(); }
    const std::filesystem::path& folder() const { return folder_; }
    std::string Log() const { return ReadLog(); }

    void Kill() {
        if (process_) process_->Kill();
    }
    void Stop() {
        if (process_) process_->Stop();
    }
    // SIGSTOP and SIGCONT: a Redis that hangs (swapped out, stuck on a disk) without closing a link.
    void Pause() {
        if (process_) kill(process_->pid(), SIGSTOP);
    }
    void Continue() {
        if (process_) kill(process_->pid(), SIGCONT);
    }
    // Starts again on the same port and folder (after Kill or Stop), so its files are read back.
    void Restart() {
        process_.reset();
        if (!Start()) throw std::runtime_error("redis-server did not start again:\n" + Log());
    }

private:
    // In memory where the machine has it: the append-only file is synced on every write, and
    // on a busy disk one sync can outlast a command's time-out. A killed redis-server loses
    // nothing it wrote either way; only the machine's own crash would.
    static std::filesystem::path FolderRoot() {
        const std::filesystem::path shm = "/dev/shm";
        if (access(shm.c_str(), W_OK | X_OK) == 0) return shm;
        return std::filesystem::temp_directory_path();
    }
    bool Start() {
        std::vector<std::string> arguments{"/usr/bin/redis-server", "--port", std::to_string(port_), "--bind",
                                           "127.0.0.1", "--dir", folder_.string(), "--save", "", "--daemonize", "no",
                                           "--logfile", ""};
        if (options_.appendOnly)
            arguments.insert(arguments.end(), {"--appendonly", "yes", "--appendfsync", "always"});
        if (!options_.password.empty() && options_.user.empty())
            arguments.insert(arguments.end(), {"--requirepass", options_.password});
        if (!options_.user.empty())
            arguments.insert(arguments.end(), {"--user", options_.user, "on", ">" + options_.password, "~*", "&*", "+@all",
                                               "--user", "default", "off"});
        process_ = std::make_unique<ChildProcess>(arguments, folder_ / "redis.log");
        server::RedisConnection probe(address(), std::chrono::milliseconds(500));
        return WaitUntil([&] {
            if (!process_->Running()) return true;  // lost the port to a race, or a real failure
            try {
                return probe.Command({"PING"}).text == "PONG";
            } catch (const server::RedisError&) {
                return false;
            }
        }) && process_->Running();
    }
    std::string ReadLog() const {
        std::ifstream in(folder_ / "redis.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Options options_;
    std::filesystem::path folder_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace qel::test
