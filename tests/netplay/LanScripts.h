#pragma once
// Script pieces for driving the real program through a LAN match.
#include <string>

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

}  // namespace qel::test
