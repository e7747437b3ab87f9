#pragma once
// An example scene of the engine, apart from the game: it shows what the engine draws and how
// it answers: pictures, a button, texts in Russian and German, taps on world objects, a
// one-finger pan and a two-finger pinch. engine-showcase runs it; the script runner's tests
// drive it.

namespace examples {

inline constexpr const char* kShowcaseScene = "Showcase";
void RegisterShowcase();   // registers "Showcase" unless a scene of that name exists

}  // namespace examples
