#pragma once
// The one log of qel-server: every part of it writes its lines here, so they all carry the
// same stamp and reach the same place. Callable from any thread.
#include <functional>
#include <string>

namespace qel::server {

using Log = std::function<void(const std::string& line)>;

// A line on standard error, stamped with the UTC time and the program's name.
void LogLine(const std::string& line);

}  // namespace qel::server
