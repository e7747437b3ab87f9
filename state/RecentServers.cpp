#include "state/RecentServers.h"

#include "engine/PlayerPrefs.h"
#include "state/StoreMessages.h"

#include <algorithm>
#include <sstream>

namespace qel::RecentServers {

namespace {

// A stored text damaged by hand or by an older version: lines kept only while they are
// short and new, so the menu never shows more than it has rows for.
std::vector<std::string> Lines(const std::string& stored) {
    std::vector<std::string> lines;
    std::istringstream in(stored);
    for (std::string line; std::getline(in, line) && lines.size() < kKept;) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.size() > 1024 || std::find(lines.begin(), lines.end(), line) != lines.end()) continue;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::vector<std::string> List() { return Lines(engine::PlayerPrefs::GetString(kKey)); }

void Remember(const std::string& servers) {
    if (servers.empty() || servers.find('\n') != std::string::npos) return;
    std::vector<std::string> lines = List();
    std::erase(lines, servers);
    lines.insert(lines.begin(), servers);
    if (lines.size() > kKept) lines.resize(kKept);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    engine::PlayerPrefs::SetString(kKey, text);
    StoreMessages::Save();
}

}  // namespace qel::RecentServers
