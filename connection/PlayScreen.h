#pragma once
// The player's screen of a network match in qel: the play screen's board and flags, the
// two match helpers under it and the message box, driven by what the match client says.
#include "connection/PlayerScreen.h"
#include "state/Ln_GlMbr.h"

#include <string>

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
    void Tell(Notice notice, int seconds = 0) override;
    void Ended() override;

    // The first lines of the LAN host's menu status, over the addresses to connect to: what
    // became of the other player (away, left, not back), empty while there is no news.
    std::string HostMenuNews() const;

    // The board is what the player sees (the play screen says so).
    void SetOnBoard(bool onBoard);
    bool OnBoard() const { return onBoard_; }
    // Once a frame while a match is known.
    void Frame(const net::Match& view, net::Side you, bool moveInFlight);

private:
    // The line over the board while a side is away, refreshed each frame; it never
    // stops the game (no box waits over the board).
    void ShowAway(const net::Match& view);
    void ClearAway();
    // Under the end's words, one line: a side that is away (the next game cannot come
    // while it is), else who waits for whom to start the next game.
    void ShowEndNote(const net::Match& view);
    std::string EndNoteText() const;
    // Whole seconds the away opponent's seat is still kept; 0 when not said or over.
    int SeatSecondsLeft() const;

    bool onBoard_ = false;
    double awayUntil_ = -1;       // the other side's seat is kept until then (steady seconds)
    bool opponentAway_ = false;
    // Left, or not back in its seat's time: the seat is free for another player. The
    // banner's words and the host menu's.
    const TextTable* goneBanner_ = nullptr;
    const TextTable* goneMenu_ = nullptr;
    const TextTable* ownTrouble_ = nullptr;   // our own connection's state, while it lasts
    const TextTable* endNote_ = nullptr;      // who waits for the next game, after an end
    std::string noteShown_;
    bool panelsKept_ = false;   // a closed match's panels, on its board until the player leaves it
};

}  // namespace qel
