#pragma once
// The online servers this program last reached, newest first: a stored option of ours
// (key "RecentServers", one address text a line), which the online menu offers for a tap.
#include <cstddef>
#include <string>
#include <vector>

namespace qel::RecentServers {

inline constexpr std::size_t kKept = 5;
inline constexpr const char* kKey = "RecentServers";

// At most kKept, without repeats or empty lines, whatever the store holds.
std::vector<std::string> List();
// `servers` connected: it goes first (once), the oldest beyond kKept goes, and the store is written.
void Remember(const std::string& servers);

}  // namespace qel::RecentServers
