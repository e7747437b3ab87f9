#include "session/ComputerTurn.h"

#include <algorithm>
#include <chrono>

#include "ai/QELHardAI.h"
#include "engine/Platform.h"

namespace qel {

namespace {
bool Ready(const std::future<ComputerTurn::DominoPtr>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
}  // namespace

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
    CollectFinished();
    if (!pending_.valid()) {
        auto* hard = dynamic_cast<QELHardAI*>(&ai);
        if (!hard) return ai.GetLastMove(last);
        pending_ = engine::RunAside(hard->PrepareMove(last));
    }
    if (!Ready(pending_)) return std::nullopt;
    return pending_.get();
}

void ComputerTurn::Abandon() {
    if (pending_.valid()) Abandoned().push_back(std::move(pending_));
    CollectFinished();
}

}  // namespace qel
