#pragma once
// Script pieces for driving the real program through a LAN match, and the host's start.
#include "tests/support/QelProcess.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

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
// the host binds it: then the host is started again on another one.
inline std::uint16_t StartLanHost(QelProcess& host, const std::string& script) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::uint16_t port = FreeLoopbackPort();
        host.Start(script, {"--port", std::to_string(port)});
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

}  // namespace qel::test
