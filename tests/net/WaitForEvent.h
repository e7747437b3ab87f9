#pragma once
// Takes the first event of a kind out of what a transport delivered (waiting for more as
// needed, up to a generous wall-clock limit); the other events stay in `seen`.
#include "net/Transport.h"

#include <chrono>
#include <optional>
#include <vector>

namespace qel::net {

template <class Source>
std::optional<NetEvent> WaitFor(Source& source, std::vector<NetEvent>& seen, NetEvent::Kind kind,
                                std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        for (auto it = seen.begin(); it != seen.end(); ++it) {
            if (it->kind != kind) continue;
            NetEvent found = std::move(*it);
            seen.erase(it);
            return found;
        }
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        for (NetEvent& e : source.Wait(std::chrono::milliseconds(50))) seen.push_back(std::move(e));
    }
}

}  // namespace qel::net
