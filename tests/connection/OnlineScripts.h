#pragma once
// The online menu as a player works it, in script lines for a real headless qel: the way
// to the menu, creating and joining a match, and one match's moves to a win for X.
#include "tests/connection/LanScripts.h"

#include <string>

namespace qel::test {

inline int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

inline const char* kToOnlineMenu = "frames 3\npress BtnInternetPlaer\nframes 3\nexpect-scene MatchPlayer\n";

// Create `name` (15x15, 5 minutes, this side X first) and wait until the server has it.
inline std::string Create(const std::string& name, const std::string& password = "") {
    std::string s = "press BtnBoard15\npress BtnMatchTime005\npress BtnX\npress BtnX_O\ntype FieldMatchName " + name + "\n";
    if (!password.empty()) s += "type FieldMatchPswrd " + password + "\n";
    return s + "press BtnNetMatch\nwait TextHostInfo active true 30\nwait TextNetMatch text Disconnect 5\n";
}

inline std::string ListAndChoose(const std::string& name, const std::string& password = "") {
    std::string s;
    if (!password.empty()) s += "type FieldMatchPswrd " + password + "\n";
    return s + "press BtnListMatchs\nchoose " + name + " 30\n";
}

// X's dominoes along row 5 (O halves above and below in turn), O's far away on row 10:
// X's fifth domino makes five in a row.
struct Domino {
    int k, row, col;
};
inline const Domino kXMoves[] = {{4, 4, 0}, {3, 5, 1}, {4, 4, 2}, {3, 5, 3}, {4, 4, 4}};
inline const Domino kOMoves[] = {{2, 10, 0}, {2, 10, 2}, {2, 10, 4}, {2, 10, 6}};

inline std::string XPlays(int from, int to) {
    std::string s;
    for (int i = from; i < to; ++i) {
        s += WaitPieces(2 * i) + Lay(kXMoves[i].k, kXMoves[i].row, kXMoves[i].col);
    }
    return s;
}

inline std::string OPlays(int from, int to) {
    std::string s;
    for (int i = from; i < to; ++i) s += WaitPieces(2 * i + 1) + Lay(kOMoves[i].k, kOMoves[i].row, kOMoves[i].col);
    return s;
}

// The end of that game: the counter says the nine dominoes on the board on both sides.
inline const char* kWon =
    "wait BtnNewGame active true 60\nexpect EndLineObj active true\nwait LocalHelperWins text 01 30\nexpect TxtScore text 9\n";
inline const char* kLost =
    "wait BtnNewGame active true 60\nexpect EndLineObj active true\nwait OpponentHelperWins text 01 30\nexpect TxtScore text 9\n";

}  // namespace qel::test
