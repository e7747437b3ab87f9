#pragma once
// qel-loadtest: simulated players against a qel-server on this machine. Pairs of players
// create a match, list the lobby, join, and play random legal dominoes until a game ends,
// then the next game, until the time is up. Reports matches finished, moves per second,
// the move relay time (a mover's send to its opponent's receipt) and errors by kind, for
// the whole run and for each server. A service that misbehaves is an error, never silence:
// a move not answered within the deadline, a player never seated, a match that never got
// to the end of a game (when asked for), a refusal, a lost connection.
#include "net/ServerList.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qel::loadtest {

struct LoadOptions {
    // The servers of one service; with several, each match's two players are on two of them.
    std::vector<net::ServerAddress> servers{{"127.0.0.1", 8770}};
    std::string redis;                              // HOST:PORT: also report Redis's work per move
    int players = 100;                              // rounded down to an even count
    std::chrono::milliseconds duration{10000};      // of play, after everyone is seated
    int untilFinished = 0;                          // then on until this many games ended (5 min at most)
    std::chrono::milliseconds think{200};           // before each move
    std::chrono::milliseconds ramp{2000};           // to open every connection
    int boardSize = 15;
    int matchTimeSeconds = 300;
    int threads = 2;
    unsigned seed = 1;
    long serverPid = 0;                             // >0: report the server's memory per connection
    std::chrono::milliseconds deadline{5000};       // a move unanswered this long is an error
    bool everyMatchFinishes = false;                // on (5 min at most) until each match ended a game
    bool checkStored = false;                       // at the end, each move told is looked for in `redis`
};

// The figures of the players whose match was created on one server (its home).
struct ServerReport {
    std::string address;
    int seated = 0;
    long moves = 0;
    double relayMedianMs = 0, relayP99Ms = 0, relayMaxMs = 0;
    int errors = 0;
};

struct LoadReport {
    int players = 0;
    int seated = 0;                // players who reached a running game
    int matchesFinished = 0;       // games played to an end
    long moves = 0;
    double seconds = 0;
    double movesPerSecond = 0;
    double relayMedianMs = 0, relayP99Ms = 0, relayMaxMs = 0;
    int errors = 0;                // every kind below together
    std::map<std::string, int> errorsByKind;
    std::vector<std::string> firstErrors;
    std::vector<ServerReport> servers;   // with more than one server
    long serverRssBeforeKb = 0, serverRssSeatedKb = 0;
    // With LoadOptions::serverPid: the CPU time the server used while measured, all its
    // threads, and that divided by the moves relayed meanwhile.
    double serverCpuSeconds = 0, serverCpuUsPerMove = 0;
    // Over the measured time, from Redis's INFO (with LoadOptions::redis).
    double redisCommandsPerMove = 0, redisBytesPerMove = 0;
    // With LoadOptions::checkStored: moves of the current games some player was told of, and
    // how many of them the store does not hold.
    long movesChecked = 0, movesLost = 0;
};

// Only loopback hosts are allowed: the tool is for one's own server.
bool IsLoopbackHost(const std::string& host);
LoadReport Run(const LoadOptions& options);
std::string Describe(const LoadReport& report);
// Whether the service behaved: no error of any kind, everyone seated, a game finished.
bool Healthy(const LoadReport& report);

}  // namespace qel::loadtest
