#pragma once
// Script pieces for driving the real program through a LAN match, and the host's start.
#include "tests/state/TempDir.h"
#include "tests/support/QelProcess.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qel::test {

// From the start menu into the LAN menu.
inline const char* kToLanMenu = "frames 3\npress BtnNetPlaer\nframes 3\nexpect-scene NetPlayer\n";

// Host a 15x15 game with a 5-minute clock, this side X in the first game, sides alternating.
inline const char* kHostFiveMinutes =
    "press BtnBoard15\npress BtnMatchTime005\npress BtnX\npress BtnX_O\npress BtnNetHost\n"
    "wait TextNetHost text Disconnect 10\n";

inline std::string JoinAt(const std::string& address) {
    return "type FieldHostName " + address + "\npress BtnNetClient\n";
}

// Lays one domino: orientation k on the cell (row, col) of a board of n cells a side.
inline std::string Lay(int k, int row, int col, int n = 15) {
    return "wait BtnDomino1 active true 60\npress BtnDomino" + std::to_string(k) + "\npress Cell" +
           std::to_string(row * n + col) + "\npress BtnOk\n";
}

inline std::string WaitPieces(int count, int seconds = 60) {
    return "wait TxtScore text " + std::to_string(count) + " " + std::to_string(seconds) + "\n";
}

// Starts the host's program on a port the system has just handed out and returns that port
// once the program hosts on it; 0 when it never did. Another program may take the port before
// the host binds it: then the host is started again on another one. `args` and `env`: more of
// its command line and environment.
inline std::uint16_t StartLanHost(QelProcess& host, const std::string& script, std::vector<std::string> args = {},
                                  std::vector<std::string> env = {}) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::uint16_t port = FreeLoopbackPort();
        std::vector<std::string> all = {"--port", std::to_string(port)};
        all.insert(all.end(), args.begin(), args.end());
        host.Start(script, all, env);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            const std::string output = host.Output();
            if (output.find("hosting a LAN game") != std::string::npos) return port;
            if (output.find("cannot host a LAN game") != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        host.Kill();
        if (host.Output().find("cannot host a LAN game") == std::string::npos) return 0;
    }
    return 0;
}

// A side that leaves a match changes the other side's screen (its match closes), so where
// both sides look at the end neither leaves first: each ends its script with Stay(side), a
// picture of its screen as its mark and then a wait for a box that never comes, and
// AllLooked ends both once both marks are there.
class Marks {
public:
    std::filesystem::path Of(const std::string& side) const { return dir_ / (side + ".png"); }
    std::string Stay(const std::string& side) const { return "shot " + Of(side).string() + "\nbox no such box 900\n"; }
    // True once each program has left its mark; false as soon as one ends before it (a check
    // failed) or when `limit` has passed. Every program is ended then.
    bool AllLooked(const std::vector<std::pair<QelProcess*, std::string>>& sides, std::chrono::seconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        bool all = false, failed = false;
        while (!all && !failed && std::chrono::steady_clock::now() < end) {
            all = true;
            for (const auto& [run, side] : sides) {
                if (std::filesystem::exists(Of(side))) continue;
                all = false;
                failed = failed || run->Wait(std::chrono::seconds(0)).has_value();
            }
            if (!all && !failed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (const auto& [run, side] : sides) run->Kill();
        return all;
    }

private:
    TempDir dir_;
};

}  // namespace qel::test
