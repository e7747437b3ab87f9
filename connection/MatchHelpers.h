#pragma once
// The two per-player objects of a network match (LnNetPlaerHelperBehaviour): each on a
// canvas of its own that survives scene loads, with its clock, its time bar and its count
// of games won, shown in a panel under the board. The local one is registered before
// either starts, as the opponent's linking step needs.
namespace qel::netplay {

struct HelperSettings {
    bool localPlaysX = true;
    bool alternate = true;
    int boardSizeX = 15;
    int matchTimeSeconds = 0;
    int localWins = 0;
    int opponentWins = 0;
};

void CreateMatchHelpers(const HelperSettings& settings);
void DestroyMatchHelpers();
bool HaveMatchHelpers();
// The panels belong to the play screen; the menus do not show them.
void ShowMatchHelpers(bool shown);
// Where the panels stand on the play screen: columnWidth 0 for a portrait window (side by
// side under the board); otherwise at the foot of a landscape window's control column of
// that width (reference units), side by side when the column is wide enough for both,
// else one above the other, never over the board.
void PlaceMatchPanels(float columnWidth);
// Each side's picture follows the side it plays in the current game.
void SetHelperSides(bool localPlaysX);
// The panel of the side whose clock runs stands out; with no game running both are plain.
enum class ClockRunning { None, Local, Opponent };
void MarkRunningClock(ClockRunning running);

}  // namespace qel::netplay
