#pragma once
// Matches against a real qel-server: two protocol players that create, join and play a
// whole game to a known end.
#include "tests/support/FullBoard.h"
#include "tests/support/ProtocolPlayer.h"
#include "tests/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qel::server::test {

using qel::test::ProtocolPlayer;
using qel::test::ServerProcess;

inline net::MatchOptions Options(int boardSize = 15, int seconds = 300) { return {boardSize, seconds, true, true}; }

// A game won by X (the creator) with five X stones in row 5, laid in nine moves; O's
// dominoes stand apart in rows 10 and 11. The O halves of X's dominoes go up and down in
// turn, so they make no line of their own.
inline std::vector<net::MoveMsg> XWinsInNine() {
    std::vector<net::MoveMsg> moves;
    for (int i = 0; i < 5; ++i) {
        moves.push_back({1, static_cast<int>(moves.size()) + 1, {5, i}, {i % 2 ? 4 : 6, i}});
        if (i < 4) moves.push_back({1, static_cast<int>(moves.size()) + 1, {10, i * 3}, {11, i * 3}});
    }
    return moves;
}

// Every domino of the full-board fixture as moves of game `game`: the last one leaves no
// room for another, and no line of five is made on the way.
inline std::vector<net::MoveMsg> FullBoardMoves(int boardSize = 15, int game = 1) {
    std::vector<net::MoveMsg> moves;
    for (const auto& d : qel::test::FullBoardDominoes(boardSize))
        moves.push_back({game, static_cast<int>(moves.size()) + 1, {d.xRow, d.xCol}, {d.oRow, d.oCol}});
    return moves;
}

// The first `count` moves of XWinsInNine as the server records them.
inline std::vector<net::MoveRecord> Laid(std::size_t count) {
    std::vector<net::MoveRecord> laid;
    const auto moves = XWinsInNine();
    for (std::size_t i = 0; i < count; ++i)
        laid.push_back({moves[i].n, i % 2 == 0 ? net::Side::X : net::Side::O, moves[i].x, moves[i].o});
    return laid;
}

struct Seated {
    std::unique_ptr<ProtocolPlayer> creator, joiner;
    std::string creatorToken, joinerToken;
};

// Creator opens `name`, the joiner joins it, both are ready: the first game runs. The
// joiner connects to `joinerPort` when one is given (another server on the same store).
inline Seated StartMatch(std::uint16_t port, const std::string& name, net::MatchOptions options = Options(),
                         const std::string& password = "", std::uint16_t joinerPort = 0) {
    Seated s;
    s.creator = std::make_unique<ProtocolPlayer>(port);
    s.joiner = std::make_unique<ProtocolPlayer>(joinerPort != 0 ? joinerPort : port);
    EXPECT_TRUE(s.creator->opened() && s.joiner->opened());
    s.creator->Send(net::CreateMsg{name, password, options});
    auto created = s.creator->Next<net::CreatedMsg>();
    EXPECT_TRUE(created) << "no 'created' for " << name;
    if (created) s.creatorToken = created->token;
    s.joiner->Send(net::JoinMsg{name, password});
    auto joined = s.joiner->Next<net::StateMsg>();
    EXPECT_TRUE(joined) << "no 'state' after joining " << name;
    if (joined) s.joinerToken = joined->token;
    EXPECT_TRUE(s.creator->Next<net::OpponentMsg>());
    s.creator->Send(net::ReadyMsg{});
    s.joiner->Send(net::ReadyMsg{});
    for (auto* p : {s.creator.get(), s.joiner.get()}) {
        bool playing = false;
        for (int i = 0; i < 3 && !playing; ++i)
            if (auto st = p->Next<net::StateMsg>()) playing = st->status == net::GameStatus::Playing;
        EXPECT_TRUE(playing) << "the game of " << name << " did not start";
    }
    return s;
}

// Plays the moves between the X and the O player (X lays the odd numbers), each relayed
// to both.
inline void PlayMoveList(ProtocolPlayer& x, ProtocolPlayer& o, const std::vector<net::MoveMsg>& moves) {
    for (const net::MoveMsg& move : moves) {
        ProtocolPlayer& mover = move.n % 2 == 1 ? x : o;
        mover.Send(move);
        for (auto* p : {&x, &o}) {
            auto moved = p->Next<net::MovedMsg>();
            ASSERT_TRUE(moved) << "move " << move.n << " was not relayed";
            EXPECT_EQ(moved->move.n, move.n);
        }
    }
}

// Plays moves [from, to) of XWinsInNine between the X and the O player.
inline void PlayMoves(ProtocolPlayer& x, ProtocolPlayer& o, std::size_t from, std::size_t to) {
    const auto moves = XWinsInNine();
    PlayMoveList(x, o, {moves.begin() + static_cast<std::ptrdiff_t>(from), moves.begin() + static_cast<std::ptrdiff_t>(to)});
}

// The rest of the game: X wins by a line, and both hear it.
inline void PlayToTheEnd(ProtocolPlayer& x, ProtocolPlayer& o, std::size_t from = 0) {
    PlayMoves(x, o, from, XWinsInNine().size());
    for (auto* p : {&x, &o}) {
        auto over = p->Next<net::OverMsg>();
        ASSERT_TRUE(over);
        EXPECT_EQ(over->result.winner, net::Side::X);
        EXPECT_EQ(over->result.reason, net::EndReason::Line);
    }
}

// The state a player back after its seat's time is told: the joiner's end as `over` told it
// to the creator, with the first `moves` of XWinsInNine on the board.
inline void ExpectTheJoinersEnd(const std::optional<net::StateMsg>& state, const std::string& token,
                                const net::OverMsg& over, std::size_t moves) {
    ASSERT_TRUE(state);
    EXPECT_EQ(state->token, token);
    EXPECT_EQ(state->you, net::Side::O);
    EXPECT_EQ(state->status, net::GameStatus::Over);
    EXPECT_EQ(state->moves, Laid(moves));
    EXPECT_EQ(state->result, over.result);
    EXPECT_EQ(state->clocks, over.clocks);
    EXPECT_EQ(state->opponentWins, 1);
}

inline void PlayMoves(Seated& s, std::size_t from, std::size_t to) { PlayMoves(*s.creator, *s.joiner, from, to); }
inline void PlayToTheEnd(Seated& s, std::size_t from = 0) { PlayToTheEnd(*s.creator, *s.joiner, from); }

}  // namespace qel::server::test
