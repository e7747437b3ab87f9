#pragma once
// The computer against itself on one board: the game loop shared by the qel-selfplay
// tool, the tests and the benchmarks. Every move is checked against the rules the game
// relies on, and a broken one stops the game with a SelfPlayFault.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "ai/QELAI.h"
#include "ai/QelAiLevel.h"
#include "rules/QELCells.h"

namespace qel {

class SelfPlayFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SelfPlayResult {
    QelDominoType winner = QelDominoType::Empty;  // X, O, or Empty for a draw (no domino fits)
    std::int32_t dominoes = 0;                    // dominoes on the board at the end
    std::shared_ptr<QELLine> line;                // the winning line; nullptr for a draw
};

class SelfPlayGame {
public:
    // A new size x size game, X to move, each side played at its strength. Sets
    // Ln_GlMbr::BoardSizeX (and BoardSize) to the size, as the game does before it makes
    // a board. A Hard side searches within hardLimits.
    explicit SelfPlayGame(std::int32_t size, QelAiLevel levelX = QelAiLevel::Normal,
                          QelAiLevel levelO = QelAiLevel::Normal, const SearchLimits& hardLimits = {});

    // Plays one move for the side to move: true when a domino was laid, false when the
    // computer found none (a draw) or the game was already over; IsOver says whether the
    // game has ended. Throws SelfPlayFault when the move or the board breaks a rule.
    bool Step();
    // Plays to the end; onMove is called after every laid domino.
    const SelfPlayResult& Play(const std::function<void(const SelfPlayGame&)>& onMove = {});

    bool IsOver() const { return over_; }
    const SelfPlayResult& Result() const { return result_; }
    const QELCells& Board() const { return *cells_; }
    std::shared_ptr<QELCells> SharedBoard() const { return cells_; }
    const std::shared_ptr<QELDomino>& LastDomino() const { return last_; }
    QelDominoType SideToMove() const { return sideToMove_; }
    // How long the computer thought over the last move Step asked for, in seconds.
    double LastThinkSeconds() const { return lastThinkSeconds_; }

private:
    void CheckChoice(const QELGrid& before, const std::shared_ptr<QELDomino>& domino) const;
    void CheckBoard() const;
    bool AnyDominoFits() const;

    std::shared_ptr<QELCells> cells_;
    std::shared_ptr<QELAI> aiX_;
    std::shared_ptr<QELAI> aiO_;
    double lastThinkSeconds_ = 0;
    std::shared_ptr<QELDomino> last_;
    QelDominoType sideToMove_ = QelDominoType::X;
    bool over_ = false;
    SelfPlayResult result_;
};

// The board as text, one line per row with row 0 at the bottom as on screen: X, O, '.'.
std::string BoardToText(const QELCells& cells);

// A position for measuring and pinning the computer's choice: the computer plays both
// sides from an empty board (shared generator seeded with seed) until `dominoes`
// dominoes lie on it. A move that would end the game is replaced by the first pair of
// free cells, from a seeded starting point, that does not, so a position can be as full
// as asked. Fewer dominoes only when the board runs out of room.
std::shared_ptr<QELCells> MakeSelfPlayPosition(std::int32_t size, std::uint32_t seed, std::int32_t dominoes);

}  // namespace qel
