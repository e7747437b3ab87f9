#pragma once
// Asks the computer for its domino without holding up the frame loop. The strong
// opponent searches on a worker thread (its job owns a copy of the board), or, where
// there are no threads (a web page that is not cross-origin isolated), a slice of its
// search in each frame that asks; the others answer at once, in the frame that asks.
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "ai/QELHardAI.h"

namespace qel {

class ComputerTurn {
public:
    using DominoPtr = std::shared_ptr<QELDomino>;
    enum class Mode { Worker, Slices };
    // Slices where the build has no threads, a worker thread everywhere else.
    static Mode PlatformMode();
    // A slice leaves a frame of the page time to draw well within 50 ms.
    static constexpr std::chrono::milliseconds kSlice{10};

    explicit ComputerTurn(Mode mode = PlatformMode(), std::chrono::microseconds slice = kSlice)
        : mode_(mode), slice_(slice) {}
    // A copy (of a scene object's component) starts with nothing in hand.
    ComputerTurn(const ComputerTurn& other) : mode_(other.mode_), slice_(other.slice_) {}
    ComputerTurn& operator=(const ComputerTurn& other) {
        Abandon();
        mode_ = other.mode_;
        slice_ = other.slice_;
        return *this;
    }
    // Touches the list of abandoned workers only with a worker of its own, so a turn that
    // outlives that list (a static's, at the end of the program) ends quietly.
    ~ComputerTurn() {
        if (pending_.valid()) Abandon();
    }

    // The answer to `last` once it is known; nothing while the computer still thinks.
    // The first call starts the thinking; later calls look (a worker) or think on for a
    // slice (slices).
    std::optional<DominoPtr> Poll(QELAI& ai, const DominoPtr& last);
    bool IsThinking() const { return pending_.valid() || sliced_ != nullptr; }
    // Forgets the move being thought about (undo, new game, the scene is left). A worker
    // finishes on its own, bounded by the search's time limit, and is collected later;
    // nothing waits for it here.
    void Abandon();

private:
    // Workers whose answers nobody wants any more; kept until they have finished.
    static std::vector<std::future<DominoPtr>>& Abandoned();
    static void CollectFinished();

    Mode mode_;
    std::chrono::microseconds slice_;
    std::future<DominoPtr> pending_;
    std::unique_ptr<QELHardAI::Thinking> sliced_;
};

}  // namespace qel
