#pragma once
// The real play screen for benchmarks: a 25 x 25 board against a friend with 299 standing
// dominoes and a candidate in the free top row, pulsing while it waits for OK. Call it
// with an Application running and the assets' folder set; the scene is loaded.
namespace bench {

void LoadPlayScreenWithCandidate();

}  // namespace bench
