#pragma once
// What the play screen adds to the end of a game: a banner that says who won in the
// player's terms, a pulsing glow under each stone of the winning line, and a short pause
// before New game can be pressed, so that a tap meant for OK or an orientation button does
// not wipe the finished board. The same banner briefly says which side the player has after New game
// swapped the sides.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace qel {

class QELLine;

// The facts the banner's words follow from.
struct GameEndFacts {
    bool overTime = false;     // the match clock ran out
    bool abandoned = false;    // a side stayed away past its seat's time (network)
    bool drawn = false;        // no domino fitted any more
    bool decided = true;       // a side won (a network end of unknown reason may name none)
    bool isWinX = false;       // X won (else O)
    bool vsComputer = false;   // one player against the computer
    bool playerIsX = false;    // the side of the person at this device (vs computer, network)
    bool network = false;      // a two-player game over the network
};

// "You win", "The computer wins", "X wins", "O wins", "Time is up: O wins", "Away too long:
// X wins", "Draw: no room left", "Game over", in the interface language.
std::string GameEndText(const GameEndFacts& facts);
// "You play X now" (or O).
std::string SidesText(bool playerIsX);

// The cells of a winning line from its end to its start, both included (row, column).
std::vector<std::pair<std::int32_t, std::int32_t>> LineCells(const QELLine& line);

// Where the banner stands: its rect's anchor, position and size (reference units).
struct BannerPlace {
    engine::Vec2 anchor{0.5f, 0};
    engine::Vec2 position;
    engine::Vec2 size{920, 160};
    float fontSize = 60;
};

class GameEndShow {
public:
    static constexpr float kNewGameDelay = 0.5f;   // seconds after the end
    static constexpr float kSidesNotice = 3.0f;    // seconds the side notice stays

    // Scene objects (any may be null in a bare test scene).
    engine::GameObject* Banner = nullptr;
    engine::Text* TxtBanner = nullptr;
    engine::GameObject* Tmpl_WinGlow = nullptr;
    engine::Button* BtnNewGame = nullptr;
    // The way back to the menu, in New game's place once the match is closed for good.
    engine::Button* BtnLeave = nullptr;
    // The end of a game takes the place of the orientation buttons, off the board, so the
    // winning line and every row stay in sight; the short side notice stands over the top of
    // the board, where a new game has no stones yet.
    BannerPlace EndPlace, NoticePlace;

    // The end of a game: the banner with text, a glow at each of the given world points
    // (size: one cell), New game held back for kNewGameDelay.
    void ShowEnd(const std::string& text, const std::vector<engine::Vec3>& stones, float cellSize);
    // A second line under the words of the end on show (a network match's "waiting for the
    // other player"); empty for none. Nothing without an end on show.
    void ShowEndNote(const std::string& note);
    bool EndShown() const { return sinceEnd_ >= 0; }
    // The match this board belongs to is closed for good: no next game. The words of the
    // end on show stay with the note under them (without an end on show, `words` and the
    // note; `words` may be empty), and the way back stands in New game's place, held back
    // as New game is, so a tap meant for New game does not leave the board.
    void ShowClosed(const std::string& words, const std::string& note);
    // A notice that goes by itself after kSidesNotice.
    void ShowNotice(const std::string& text);
    // Banner and glows away (new game, undo).
    void Hide();
    // Once a frame: the pulse, the New game pause, the notice's time.
    void Step(float deltaTime);

    bool BannerShown() const;
    const std::string& BannerText() const;
    std::size_t GlowCount() const { return glows_.size(); }

private:
    void SetBanner(const std::string& text);
    void DropGlows();
    void PlaceBanner(const BannerPlace& place);

    std::vector<engine::ObjectRef> glows_;
    std::string endText_;
    float cellSize_ = 1;
    float sinceEnd_ = -1;      // < 0: no end on show
    float sinceClosed_ = -1;   // < 0: the match is not closed
    float noticeLeft_ = 0;     // > 0: a notice on show
    float pulse_ = 0;
};

}  // namespace qel
