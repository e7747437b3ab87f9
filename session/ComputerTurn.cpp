/*
 * Turns a long search into an answer polled frame by frame. The first Poll starts a worker or a
 * sliced search, later ones look at it or advance it, and taking the answer empties the slot so
 * that the next Poll starts afresh. Only the call that starts a search reads `last`, so a changed
 * position needs Abandon first.
 */
#include "session/ComputerTurn.h"

#include <algorithm>
#include <functional>

namespace qel {

namespace {
bool Ready(const std::future<ComputerTurn::DominoPtr>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
}  // namespace

ComputerTurn::Mode ComputerTurn::PlatformMode() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return Mode::Slices;
#else
    return Mode::Worker;
#endif
}

std::vector<std::future<ComputerTurn::DominoPtr>>& ComputerTurn::Abandoned() {
    // Destroyed at exit, when each future waits for its worker: at most one search long.
    static std::vector<std::future<DominoPtr>> abandoned;
    return abandoned;
}

void ComputerTurn::CollectFinished() {
    auto& list = Abandoned();
    list.erase(std::remove_if(list.begin(), list.end(), Ready), list.end());
}

std::optional<ComputerTurn::DominoPtr> ComputerTurn::Poll(QELAI& ai, const DominoPtr& last) {
    if (sliced_) {
        if (!sliced_->Advance(slice_)) return std::nullopt;
        const DominoPtr answer = sliced_->Answer();
        sliced_.reset();
        return answer;
    }
    CollectFinished();
    if (!pending_.valid()) {
        auto* hard = dynamic_cast<QELHardAI*>(&ai);
        // Any other AI answers inside this call and leaves nothing pending.
        if (!hard) return ai.GetLastMove(last);
        if (mode_ == Mode::Slices) {
            sliced_ = hard->StartMove(last);
            return Poll(ai, last);
        }
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        // No threads to start: the whole search in this frame.
        return hard->GetLastMove(last);
#else
        pending_ = std::async(std::launch::async, hard->PrepareMove(last));
#endif
    }
    if (!Ready(pending_)) return std::nullopt;
    return pending_.get();
}

void ComputerTurn::Abandon() {
    sliced_.reset();
    // Destroying a future from std::async waits for its worker, which would stall the frame; moved
    // into the shared list, it is erased only once it is ready.
    if (pending_.valid()) Abandoned().push_back(std::move(pending_));
    CollectFinished();
}

}  // namespace qel
