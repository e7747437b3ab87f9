#include "session/ComputerTurn.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "ai/QELHardAI.h"

namespace qel {

namespace {
bool Ready(const std::future<ComputerTurn::DominoPtr>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The search on a worker thread; a build without threads (a web page that is not
// cross-origin isolated) answers at once instead.
std::future<ComputerTurn::DominoPtr> Think(std::function<ComputerTurn::DominoPtr()> search) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    std::promise<ComputerTurn::DominoPtr> answer;
    answer.set_value(search());
    return answer.get_future();
#else
    return std::async(std::launch::async, std::move(search));
#endif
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
        pending_ = Think(hard->PrepareMove(last));
    }
    if (!Ready(pending_)) return std::nullopt;
    return pending_.get();
}

void ComputerTurn::Abandon() {
    if (pending_.valid()) Abandoned().push_back(std::move(pending_));
    CollectFinished();
}

}  // namespace qel
