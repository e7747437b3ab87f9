// qel-loadtest: simulated players against a qel-server on this machine.
#include "net/ServerList.h"
#include "net/WholeNumber.h"
#include "server/RedisConnection.h"
#include "tools/loadtest/LoadTest.h"

#include <fmt/format.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Shown only for --help. The ranges and defaults are written out by hand here, so a changed limit
// in main or a changed default in LoadOptions needs the same change in this text.
const char* kUsage =
    "Usage: qel-loadtest [options]\n"
    "Simulated players against a qel-server on this machine: pairs create a match, list the\n"
    "lobby, join and play random legal dominoes, game after game, until the time is up.\n"
    "  --server HOST:PORT[,HOST:PORT...]\n"
    "                       the server (default 127.0.0.1:8770; loopback only); with several\n"
    "                       servers sharing one Redis, each match's players are on two of them\n"
    "  --redis HOST:PORT    the servers' Redis: also report its commands and bytes per move\n"
    "  --players N          simulated players, 2 to 20000 (default 100)\n"
    "  --seconds S          play measured for S seconds, 1 to 600 (default 10)\n"
    "  --until-finished N   then play on until N games have ended, 5 minutes at most (default 0)\n"
    "  --think-ms T         each player waits T ms before a move (default 200)\n"
    "  --ramp-seconds R     open the connections over R seconds (default 2)\n"
    "  --board 15|25        board size (default 15)\n"
    "  --threads N          network threads (default 2)\n"
    "  --seed N             names and moves (default 1)\n"
    "  --server-pid PID     also report the server's memory per connection and its CPU time\n"
    "                       per move\n"
    "  --deadline-ms D      a move not relayed within D ms is an error (default 5000)\n"
    "  --every-match-finishes\n"
    "                       then play on (5 minutes at most) until every match ended a game;\n"
    "                       one that did not is an error\n"
    "  --check-stored       at the end, look for every move a player was told of in the\n"
    "                       current games in --redis; one missing is an error\n"
    "Prints matches finished, moves per second, the median, 99th percentile and maximum of the\n"
    "move relay time and the errors by kind, for all and (with several) for each server. A move\n"
    "not answered in time, a player never seated, a refusal or a lost connection is an error;\n"
    "exits 1 when there was any, or no game finished.\n";

}  // namespace

// The exit status is the result for scripts: 0 for a healthy run or --help, 1 for a run that
// Healthy turns down, 2 for a wrong command line. The whole command line is read and checked
// before Run is called, so a bad option costs no load on the server.
int main(int argc, char** argv) {
    qel::loadtest::LoadOptions o;
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        // Options are taken from left to right and each one writes its own field, so a repeated
        // option keeps its last value.
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            // Takes the argument after the option and moves i onto it, so the loop's own ++i then
            // steps past it. With "--players 50" at i = 0 it returns args[1] and leaves i at 1,
            // and the next round starts at 2. Call it once per option, since a second call would
            // swallow the next one. The name in a stays right, because a was bound before i moved.
            auto value = [&]() -> const std::string& {
                if (i + 1 >= args.size()) throw std::invalid_argument(fmt::format("{} needs a value", a));
                return args[++i];
            };
            // Acts as soon as it is reached: options after it are not looked at, but a wrong one
            // before it has already ended the program with 2.
            if (a == "--help" || a == "-h") {
                std::cout << kUsage;
                return 0;
            }
            if (a == "--server") {
                std::string error;
                const auto servers = qel::net::ServerList::Parse(value(), 8770, &error);
                if (!servers) throw std::invalid_argument("--server: " + error);
                // The whole list is checked before any of it is stored, so one address that is
                // refused rejects the option.
                for (const auto& server : servers->servers()) {
                    // Its simulated players speak plain WebSocket only.
                    if (server.security == qel::net::Security::Tls)
                        throw std::invalid_argument("--server: qel-loadtest speaks plain WebSocket (host:port), not wss://");
                    if (!qel::loadtest::IsLoopbackHost(server.host))
                        throw std::invalid_argument(
                            fmt::format("'{}' is not this machine: qel-loadtest runs on loopback only", server.host));
                }
                o.servers = servers->servers();
            } else if (a == "--redis") {
                o.redis = value();
                // Parsed here just to check the host. The options keep the text as typed.
                const auto address = qel::server::RedisAddress::Parse(o.redis);
                if (!qel::loadtest::IsLoopbackHost(address.host))
                    throw std::invalid_argument(fmt::format("'{}' is not this machine: qel-loadtest runs on loopback only", address.host));
            } else if (a == "--players") o.players = static_cast<int>(qel::net::ParseWholeOption(a, value(), 2, 20000));
            else if (a == "--seconds") o.duration = std::chrono::seconds(qel::net::ParseWholeOption(a, value(), 1, 600));
            else if (a == "--until-finished") o.untilFinished = static_cast<int>(qel::net::ParseWholeOption(a, value(), 0, 100000));
            else if (a == "--think-ms") o.think = std::chrono::milliseconds(qel::net::ParseWholeOption(a, value(), 0, 60000));
            else if (a == "--ramp-seconds") o.ramp = std::chrono::seconds(qel::net::ParseWholeOption(a, value(), 0, 600));
            else if (a == "--board") o.boardSize = static_cast<int>(qel::net::ParseWholeOption(a, value(), 15, 25));
            else if (a == "--threads") o.threads = static_cast<int>(qel::net::ParseWholeOption(a, value(), 1, 64));
            else if (a == "--seed") o.seed = static_cast<unsigned>(qel::net::ParseWholeOption(a, value(), 0, 1'000'000'000));
            else if (a == "--server-pid") o.serverPid = qel::net::ParseWholeOption(a, value(), 1, 1L << 30);
            else if (a == "--deadline-ms") o.deadline = std::chrono::milliseconds(qel::net::ParseWholeOption(a, value(), 1, 600000));
            else if (a == "--every-match-finishes") o.everyMatchFinishes = true;
            else if (a == "--check-stored") o.checkStored = true;
            else throw std::invalid_argument(fmt::format("unknown option '{}' (see --help)", a));
        }
        // The range check above lets 16 to 24 through as well, so the two real sizes are enforced
        // here.
        if (o.boardSize != 15 && o.boardSize != 25) throw std::invalid_argument("--board is 15 or 25");
        // Checked after the loop so that --check-stored may come before or after --redis.
        if (o.checkStored && o.redis.empty()) throw std::invalid_argument("--check-stored needs --redis");
    } catch (const std::invalid_argument& e) {
        // Goes to stderr, which leaves stdout to the report and the help text.
        std::fprintf(stderr, "qel-loadtest: %s\n", e.what());
        return 2;
    }
    const qel::loadtest::LoadReport report = qel::loadtest::Run(o);
    std::cout << qel::loadtest::Describe(report);
    // The report has been printed by now whatever the verdict, so a failed run still shows its
    // figures and errors.
    return qel::loadtest::Healthy(report) ? 0 : 1;
}
