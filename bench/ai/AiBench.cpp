// The cost of the computer's move on both board sizes, empty and a quarter and half
// full (positions from a fixed-seed self-play game), of the win test, and of a whole
// 25 x 25 game of the computer against itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ai/QELHardAI.h"
#include "ai/SelfPlay.h"
#include "state/Ln_GlMbr.h"

namespace {

using qel::QELAI;
using qel::QELCells;

constexpr std::uint32_t kSeed = 4242;

// args: board side, dominoes on the board.
void BM_SelectBestCell(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    const auto dominoes = static_cast<std::int32_t>(state.range(1));
    const auto board = qel::MakeSelfPlayPosition(size, kSeed, dominoes);
    const bool xToMove = board->DominoList().size() % 2 == 0;
    QELAI ai(xToMove, board);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ai.SelectBestCell(ai.CurType()));
    }
    state.counters["dominoes"] = static_cast<double>(board->DominoList().size());
}
BENCHMARK(BM_SelectBestCell)
    ->ArgNames({"size", "dominoes"})
    ->Args({15, 0})
    ->Args({15, 28})
    ->Args({15, 56})
    ->Args({25, 0})
    ->Args({25, 78})
    ->Args({25, 156})
    ->Unit(benchmark::kMicrosecond);

// The strong opponent's search on the same positions (the one-move rating above is
// Normal's cost).
void BM_HardMove(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    const auto dominoes = static_cast<std::int32_t>(state.range(1));
    const auto board = qel::MakeSelfPlayPosition(size, kSeed, dominoes);
    const bool xToMove = board->DominoList().size() % 2 == 0;
    qel::QELHardAI ai(xToMove, board);
    for (auto _ : state) benchmark::DoNotOptimize(ai.GetLastMove(board->GetLastMove()));
}
BENCHMARK(BM_HardMove)
    ->ArgNames({"size", "dominoes"})
    ->Args({15, 28})
    ->Args({25, 0})
    ->Args({25, 20})
    ->Args({25, 78})
    ->Args({25, 156})
    ->Unit(benchmark::kMillisecond);

// The strong opponent's time per move over many positions of one board size: every move
// Hard makes in fixed-seed games against Normal (either colour) and against itself, and
// Normal self-play positions from sparse to crowded. One iteration is the whole set; the
// counters give the median and the worst move in milliseconds.
void BM_HardMoveSpread(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    std::vector<double> ms;
    const auto timed = [&ms](const auto& think) {
        const auto start = std::chrono::steady_clock::now();
        think();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    for (auto _ : state) {
        ms.clear();
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            for (const auto& [x, o] : {std::pair{qel::QelAiLevel::Hard, qel::QelAiLevel::Normal},
                                      std::pair{qel::QelAiLevel::Normal, qel::QelAiLevel::Hard},
                                      std::pair{qel::QelAiLevel::Hard, qel::QelAiLevel::Hard}}) {
                QELAI::SeedRandom(seed);
                qel::SelfPlayGame game(size, x, o);
                while (!game.IsOver()) {
                    const bool hard = (game.SideToMove() == qel::QelDominoType::X ? x : o) == qel::QelAiLevel::Hard;
                    if (!game.Step()) break;
                    if (hard) ms.push_back(1000 * game.LastThinkSeconds());
                }
            }
            for (std::int32_t dominoes = 10; dominoes <= size * size / 4; dominoes += size) {
                const auto board = qel::MakeSelfPlayPosition(size, seed, dominoes);
                qel::QELHardAI ai(board->DominoList().size() % 2 == 0, board);
                timed([&] { benchmark::DoNotOptimize(ai.GetLastMove(board->GetLastMove())); });
            }
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["moves"] = static_cast<double>(ms.size());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.empty() ? 0 : ms.back();
}
BENCHMARK(BM_HardMoveSpread)->ArgName("size")->Arg(15)->Arg(25)->Iterations(1)->Unit(benchmark::kMillisecond);

// An empty board after an earlier game: NumMove is no longer 0, so every cell's
// near-cell score is worked out.
void BM_SelectBestCellEmptyAfterAGame(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    const auto board = qel::MakeSelfPlayPosition(size, kSeed, 10);
    board->ResetCells();
    QELAI ai(true, board);
    for (auto _ : state) benchmark::DoNotOptimize(ai.SelectBestCell(qel::QelDominoType::X));
}
BENCHMARK(BM_SelectBestCellEmptyAfterAGame)->ArgName("size")->Arg(15)->Arg(25)->Unit(benchmark::kMicrosecond);

// The win test after each domino of a half-full 25 x 25 board, per domino.
void BM_CheckForWin(benchmark::State& state) {
    const auto board = qel::MakeSelfPlayPosition(25, kSeed, 156);
    const auto& list = board->DominoList();
    std::size_t i = 0;
    for (auto _ : state) {
        std::shared_ptr<qel::QELLine> line;
        bool isWinX = false;
        bool isWin0 = false;
        benchmark::DoNotOptimize(board->CheckForWin(*list[i], line, isWinX, isWin0));
        i = (i + 1) % list.size();
    }
}
BENCHMARK(BM_CheckForWin)->Unit(benchmark::kNanosecond);

// One whole 25 x 25 game, the same seed every time, with the per-move rule checks.
void BM_SelfPlayGame25(benchmark::State& state) {
    std::int64_t dominoes = 0;
    for (auto _ : state) {
        QELAI::SeedRandom(kSeed);
        qel::SelfPlayGame game(25);
        dominoes += game.Play().dominoes;
    }
    state.counters["dominoes/game"] =
        benchmark::Counter(static_cast<double>(dominoes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SelfPlayGame25)->Unit(benchmark::kMillisecond);

}  // namespace
