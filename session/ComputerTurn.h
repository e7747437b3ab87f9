#pragma once
// Asks the computer for its domino without holding up the frame loop. The strong
// opponent searches on a worker thread (its job owns a copy of the board); the others
// answer at once, in the frame that asks, as they always have.
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace qel {

class QELAI;
class QELDomino;

class ComputerTurn {
public:
    using DominoPtr = std::shared_ptr<QELDomino>;

    ComputerTurn() = default;
    // A copy (of a scene object's component) starts with nothing in hand.
    ComputerTurn(const ComputerTurn&) {}
    ComputerTurn& operator=(const ComputerTurn&) {
        Abandon();
        return *this;
    }
    // Touches the list of abandoned workers only with a worker of its own, so a turn that
    // outlives that list (a static's, at the end of the program) ends quietly.
    ~ComputerTurn() {
        if (pending_.valid()) Abandon();
    }

    // The answer to `last` once it is known; nothing while the computer still thinks.
    // The first call starts the thinking; later calls only look.
    std::optional<DominoPtr> Poll(QELAI& ai, const DominoPtr& last);
    bool IsThinking() const { return pending_.valid(); }
    // Forgets the move being thought about (undo, new game, the scene is left). The
    // worker finishes on its own, bounded by the search's time limit, and is collected
    // later; nothing waits for it here.
    void Abandon();

private:
    // Workers whose answers nobody wants any more; kept until they have finished.
    static std::vector<std::future<DominoPtr>>& Abandoned();
    static void CollectFinished();

    std::future<DominoPtr> pending_;
};

}  // namespace qel
