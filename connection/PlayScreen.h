#pragma once
// The player's screen of a network match in qel: the play screen's board and flags, the
// two match helpers under it and the message box, driven by what the match client says.
#include "connection/PlayerScreen.h"

namespace qel {

class PlayScreen final : public PlayerScreen {
public:
    void Settings(const net::MatchOptions& options, net::Side you) override;
    void Players(const net::Match& view, net::Side you) override;
    void Wins(int local, int opponent) override;
    void Game(const net::Match& view, net::Side you, bool moveInFlight) override;
    void Moved(const net::Match& view, const net::MoveRecord& move, net::Side you) override;
    void Over(const net::Match& view, const net::GameResult& result, net::Side you) override;
    void Clocks(const net::Match& view, net::Side you) override;
    void Tell(Notice notice) override;
    void Ended() override;

    // The board is what the player sees (the play screen says so).
    void SetOnBoard(bool onBoard);
    bool OnBoard() const { return onBoard_; }
    // Once a frame while a match is known.
    void Frame(const net::Match& view, net::Side you, bool moveInFlight);

private:
    bool onBoard_ = false;
};

}  // namespace qel
