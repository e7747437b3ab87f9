#pragma once
// The board the engine benchmarks draw: background, 625 cells, 300 turned pieces and a
// dozen texts, laid out for a 1080 x 1920 screen. Registered as the scene "Board".
// QEL_BENCH_ONLY=bg|cells|pieces|texts builds only that part (to see what costs what).
namespace bench {

void RegisterBoardScene();
constexpr float kFullBoardOrthographicSize = 8.8889f;
constexpr float kZoomedInOrthographicSize = 1.0667f;

}  // namespace bench
