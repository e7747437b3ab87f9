/*
 * Converts the parts of a match to JSON and back, and whole records out of those parts. The small
 * parts are arrays without names, so a writer and its reader must agree on the position of every
 * value; changing one means changing the other, and stored data in the old order would be misread.
 * The Text forms wrap the same arrays as strings.
 */
#include "server/StoredForm.h"

#include <stdexcept>

namespace qel::server {

using nlohmann::json;

json OptionsJson(const net::MatchOptions& o) { return json::array({o.boardSize, o.matchTimeSeconds, o.creatorPlaysX, o.alternate}); }
// at() throws when an element is missing and get<bool>() when it holds a number, so a short or
// shifted array is refused.
net::MatchOptions ReadOptions(const json& j) {
    return {j.at(0).get<int>(), j.at(1).get<int>(), j.at(2).get<bool>(), j.at(3).get<bool>()};
}

net::Side ReadSide(const json& j) {
    const auto name = j.get<std::string>();
    if (name == net::SideName(net::Side::X)) return net::Side::X;
    if (name == net::SideName(net::Side::O)) return net::Side::O;
    throw std::invalid_argument("not a side: " + name);
}

// Six elements: the move's number, who made it, then row and column of the X mark and of the O
// mark.
json MoveJson(const net::MoveRecord& m) { return json::array({m.n, net::SideName(m.by), m.x.row, m.x.col, m.o.row, m.o.col}); }
net::MoveRecord ReadMove(const json& j) {
    return {j.at(0).get<int>(), ReadSide(j.at(1)), {j.at(2).get<int>(), j.at(3).get<int>()},
            {j.at(4).get<int>(), j.at(5).get<int>()}};
}
std::string MoveText(const net::MoveRecord& m) { return MoveJson(m).dump(); }
net::MoveRecord ReadMove(const std::string& text) { return ReadMove(json::parse(text)); }

// Milliseconds in the order limit, used by X, used by O: [300000,1200,0] is a five minute limit
// with 1.2 s used by X.
json ClocksJson(const net::Clocks& c) { return json::array({c.limitMs, c.xUsedMs, c.oUsedMs}); }
net::Clocks ReadClocks(const json& j) {
    return {j.at(0).get<std::int64_t>(), j.at(1).get<std::int64_t>(), j.at(2).get<std::int64_t>()};
}
std::string ClocksText(const net::Clocks& c) { return ClocksJson(c).dump(); }
net::Clocks ReadClocks(const std::string& text) { return ReadClocks(json::parse(text)); }

std::string ResultText(const std::optional<net::GameResult>& result) {
    if (!result) return "";
    // The second element stays null when nobody won, so the winning line, if there is one, is
    // always the third.
    json j = json::array({net::EndReasonName(result->reason), nullptr});
    if (result->winner) j[1] = net::SideName(*result->winner);
    if (result->line) j.push_back({result->line->from.row, result->line->from.col, result->line->to.row, result->line->to.col});
    return j.dump();
}
std::optional<net::GameResult> ReadResult(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const auto j = json::parse(text);
    net::GameResult result;
    const auto reason = j.at(0).get<std::string>();
    const auto known = net::EndReasonFromName(reason);
    if (!known) throw std::invalid_argument("not an end reason: " + reason);
    result.reason = *known;
    result.winner = j.at(1).is_null() ? std::nullopt : std::optional(ReadSide(j.at(1)));
    // Two elements mean a result without a line; a third holds from row, from column, to row, to
    // column.
    if (j.size() > 2) {
        const auto& l = j.at(2);
        result.line = net::WinLine{{l.at(0).get<int>(), l.at(1).get<int>()}, {l.at(2).get<int>(), l.at(3).get<int>()}};
    }
    return result;
}

// The result is stored as a string that itself holds JSON, because an empty string stands for a
// game without a result.
json RecordJson(const MatchRecord& r) {
    json moves = json::array();
    for (const auto& m : r.moves) moves.push_back(MoveJson(m));
    return {{"name", r.name},
            {"password", r.passwordHash},
            {"options", OptionsJson(r.options)},
            {"creator", r.creatorToken},
            {"joiner", r.joinerToken},
            {"created", r.createdMs},
            {"game", r.game},
            {"moves", std::move(moves)},
            {"clocks", ClocksJson(r.clocks)},
            {"result", ResultText(r.result)},
            {"wins", json::array({r.creatorWins, r.joinerWins})}};
}

// A missing key throws, and the half-filled record is dropped with it. Only the form is checked
// here: whether the moves follow the game's rules is not looked at.
MatchRecord RecordFromJson(const json& j) {
    MatchRecord r;
    r.name = j.at("name").get<std::string>();
    r.passwordHash = j.at("password").get<std::string>();
    r.options = ReadOptions(j.at("options"));
    r.creatorToken = j.at("creator").get<std::string>();
    r.joinerToken = j.at("joiner").get<std::string>();
    r.createdMs = j.at("created").get<std::int64_t>();
    r.game = j.at("game").get<int>();
    for (const auto& m : j.at("moves")) r.moves.push_back(ReadMove(m));
    r.clocks = ReadClocks(j.at("clocks"));
    r.result = ReadResult(j.at("result").get<std::string>());
    // Creator first, joiner second, as RecordJson writes them.
    r.creatorWins = j.at("wins").at(0).get<int>();
    r.joinerWins = j.at("wins").at(1).get<int>();
    return r;
}

}  // namespace qel::server
