// qel-selfplay: plays the computer opponent against itself and checks, move by move,
// that every domino is laid on two free touching cells and that the computer's search
// leaves the board as it found it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "ai/SelfPlay.h"

namespace {

// Plays a number of computer-against-computer games in one process and sums up wins, draws,
// dominoes and thinking time. The options are parsed first, then the random generator is seeded
// once, before the first game. Each game gets a fresh SelfPlayGame, whose Play calls back into
// main to record the mover's time and, unless quiet, print the board. A SelfPlayFault ends the
// whole run with exit status 1, so the summary and the time lines appear only when every game got
// through.
struct Options {
    std::int32_t size = 15;
    std::uint32_t seed = 0;
    // Tells "--seed 0" apart from no --seed at all, since seed is 0 in both cases.
    bool seedGiven = false;
    std::int64_t games = 1;
    bool quiet = false;
    qel::QelAiLevel levelX = qel::QelAiLevel::Normal;
    qel::QelAiLevel levelO = qel::QelAiLevel::Normal;
};

constexpr std::string_view kUsage =
    "usage: qel-selfplay [--size 15|25] [--seed N] [--games N] [--x LEVEL] [--o LEVEL] [--quiet] [--help]\n"
    "  --size N    board side, 15 or 25 (default 15)\n"
    "  --x LEVEL   strength of the X side: easy, normal (default) or hard\n"
    "  --o LEVEL   strength of the O side: easy, normal (default) or hard\n"
    "  --seed N    seed of the computer's random pick (default: a new one each run)\n"
    "  --games N   number of games to play (default 1)\n"
    "  --quiet     print only the result of each game and the summary\n";

// Accepts digits only, so a sign, a space or an empty text fails. The caller's value is written
// only on success.
bool ParseNumber(std::string_view text, std::int64_t& value) {
    if (text.empty()) return false;
    std::int64_t result = 0;
    for (char ch : text) {
        // The limit is tested before the multiplication: result is at most 10^12 there, so the
        // next step gives at most 10^13 + 9, far inside 64 bits. Without it a long row of digits
        // would overflow a signed integer.
        if (ch < '0' || ch > '9' || result > 1'000'000'000'000LL) return false;
        result = result * 10 + (ch - '0');
    }
    value = result;
    return true;
}

// Returns 0 to go on, 1 after --help, 2 after a bad argument.
int ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            fmt::print("{}", kUsage);
            return 1;
        }
        if (arg == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (arg == "--x" || arg == "--o") {
            // A missing level and an unknown name both end up as an empty optional, so one message
            // below covers both.
            const auto level = i + 1 < argc ? qel::QelAiLevelFromName(argv[i + 1]) : std::nullopt;
            if (!level) {
                fmt::print(stderr, "qel-selfplay: {} takes easy, normal or hard\n{}", arg, kUsage);
                return 2;
            }
            (arg == "--x" ? options.levelX : options.levelO) = *level;
            ++i;
            continue;
        }
        std::int64_t value = 0;
        const bool takesValue = arg == "--size" || arg == "--seed" || arg == "--games";
        // The order matters: the index is checked before argv[i + 1] is read. An unknown option
        // fails at the first test, whatever follows it.
        if (!takesValue || i + 1 >= argc || !ParseNumber(argv[i + 1], value)) {
            fmt::print(stderr, "qel-selfplay: bad argument '{}'\n{}", arg, kUsage);
            return 2;
        }
        ++i;
        if (arg == "--size") {
            if (value != 15 && value != 25) {
                fmt::print(stderr, "qel-selfplay: the board size is 15 or 25, not {}\n", value);
                return 2;
            }
            options.size = static_cast<std::int32_t>(value);
        } else if (arg == "--seed") {
            // ParseNumber never yields a negative number, so only the upper end needs a check.
            // Without it the cast would wrap, and 4294967296 would quietly become seed 0.
            if (value > UINT32_MAX) {
                fmt::print(stderr, "qel-selfplay: the seed is at most {}\n", UINT32_MAX);
                return 2;
            }
            options.seed = static_cast<std::uint32_t>(value);
            options.seedGiven = true;
        } else {
            // Only --games is left here. 0 is accepted: the game loop is then skipped and the
            // summary shows zeros.
            options.games = value;
        }
    }
    return 0;
}

std::string LineText(const qel::SelfPlayResult& result) {
    if (!result.line) return "none";
    const qel::QELLine& l = *result.line;
    return fmt::format("{} from ({}, {}) to ({}, {})", qel::QelDominoTypeName(l.Type), l.RowStart, l.ColStart,
                       l.RowEnd, l.ColEnd);
}

void PrintMove(const qel::SelfPlayGame& game) {
    // Dereferenced without a check, so the game must already have a domino laid; main calls this
    // from Play's callback, after a move.
    const qel::QELDomino& d = *game.LastDomino();
    fmt::print("Move {}: {} lays X at ({}, {}), O at ({}, {})\n{}\n", d.NumMove, qel::QelDominoTypeName(d.Owner),
               d.RowX, d.ColX, d.Row0, d.Col0, qel::BoardToText(game.Board()));
}

// The median and the worst of a side's times per move, in milliseconds.
void PrintThinkTimes(std::string_view side, qel::QelAiLevel level, std::vector<double>& seconds) {
    // A side has no times when no game was played, as with "--games 0"; indexing or back() on the
    // empty vector would be undefined.
    if (seconds.empty()) return;
    // Sorts the caller's vector in place, so the order of the moves is lost; main calls this after
    // the last game.
    std::sort(seconds.begin(), seconds.end());
    // With an even count this takes the upper of the two middle values: times of 1, 2, 3 and 9 ms
    // give index 2, so 3 ms.
    fmt::print("Time per move: {} ({}) median {:.2f} ms, worst {:.2f} ms over {} moves\n", side,
               qel::QelAiLevelName(level), 1000 * seconds[seconds.size() / 2], 1000 * seconds.back(),
               seconds.size());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int parsed = ParseArguments(argc, argv, options); parsed != 0) return parsed == 1 ? 0 : 2;
    // A drawn seed is printed in the first output line, so it can be passed back with --seed.
    if (!options.seedGiven) options.seed = std::random_device{}();
    qel::QELAI::SeedRandom(options.seed);
    fmt::print("qel-selfplay: {} game(s) on {}x{}, seed {}\n", options.games, options.size, options.size,
               options.seed);
    if (options.levelX != qel::QelAiLevel::Normal || options.levelO != qel::QelAiLevel::Normal)
        fmt::print("Strengths: X {}, O {}\n", qel::QelAiLevelName(options.levelX), qel::QelAiLevelName(options.levelO));
    // Index 0 is X and 1 is O, the reverse of wins below.
    std::vector<double> thinkSeconds[2];

    // Index 1 is X and 0 is O; the counting and the summary must both keep to this.
    std::int64_t wins[2] = {0, 0};
    std::int64_t draws = 0;
    std::int64_t moves = 0;
    const auto started = std::chrono::steady_clock::now();
    for (std::int64_t g = 1; g <= options.games; ++g) {
        try {
            qel::SelfPlayGame game(options.size, options.levelX, options.levelO);
            const qel::SelfPlayResult& result = game.Play([&](const qel::SelfPlayGame& played) {
                // The side is read from the domino just laid, so each time goes to the player who
                // made that move.
                thinkSeconds[played.LastDomino()->Owner == qel::QelDominoType::X ? 0 : 1].push_back(
                    played.LastThinkSeconds());
                if (!options.quiet) PrintMove(played);
            });
            moves += result.dominoes;
            // Empty as the winner stands for a draw, and must be tested first because the other
            // branch would count it for O.
            if (result.winner == qel::QelDominoType::Empty) {
                ++draws;
                fmt::print("Game {}: draw, no domino fits; {} dominoes\n", g, result.dominoes);
            } else {
                ++wins[result.winner == qel::QelDominoType::X ? 1 : 0];
                fmt::print("Game {}: {} wins after {} dominoes; winning line {}\n", g,
                           qel::QelDominoTypeName(result.winner), result.dominoes, LineText(result));
            }
        } catch (const qel::SelfPlayFault& fault) {
            // The generator isn't reseeded between games, so the message gives the game number
            // along with the seed: game 3 follows on from the random picks of games 1 and 2.
            fmt::print(stderr, "qel-selfplay: game {} (seed {}) broke a rule: {}\n", g, options.seed, fault.what());
            return 1;
        }
    }
    // Covers everything in the loop, so without --quiet it includes printing the boards, unlike
    // the times per move below.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fmt::print("Summary: X {} wins, O {} wins, {} draws; {} dominoes in {:.2f} s\n", wins[1], wins[0], draws, moves,
               seconds);
    PrintThinkTimes("X", options.levelX, thinkSeconds[0]);
    PrintThinkTimes("O", options.levelO, thinkSeconds[1]);
    return 0;
}
