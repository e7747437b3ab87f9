#include "server/ServerLog.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>

namespace qel::server {

// One formatted write per line: lines of several threads never interleave.
void LogLine(const std::string& line) {
    const auto now = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    fmt::print(stderr, "{:%Y-%m-%dT%H:%M:%S}Z qel-server: {}\n", now, line);
}

}  // namespace qel::server
