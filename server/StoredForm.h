#pragma once
// The stored form of a match's parts, shared by every store that writes them down (Redis
// fields, the memory store's journal): compact JSON arrays, read strictly. A reader throws
// (nlohmann's exceptions or std::invalid_argument) on anything damaged, so a broken record
// is refused whole and never half-read.
#include "server/MatchStore.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace qel::server {

nlohmann::json OptionsJson(const net::MatchOptions& o);
net::MatchOptions ReadOptions(const nlohmann::json& j);
net::Side ReadSide(const nlohmann::json& j);

std::string MoveText(const net::MoveRecord& m);
net::MoveRecord ReadMove(const std::string& text);
nlohmann::json MoveJson(const net::MoveRecord& m);
net::MoveRecord ReadMove(const nlohmann::json& j);

std::string ClocksText(const net::Clocks& c);
net::Clocks ReadClocks(const std::string& text);
nlohmann::json ClocksJson(const net::Clocks& c);
net::Clocks ReadClocks(const nlohmann::json& j);

// An empty text for no result.
std::string ResultText(const std::optional<net::GameResult>& result);
std::optional<net::GameResult> ReadResult(const std::string& text);

// A whole record as one JSON object, every field named.
nlohmann::json RecordJson(const MatchRecord& r);
MatchRecord RecordFromJson(const nlohmann::json& j);

}  // namespace qel::server
