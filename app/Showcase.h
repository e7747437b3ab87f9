#pragma once
// A scene that shows what the engine draws and how it answers: pictures, a button, texts in
// Russian and German, taps on world objects, a one-finger pan and a two-finger pinch.

namespace qel {

inline constexpr const char* kShowcaseScene = "Showcase";
void RegisterShowcase();   // registers "Showcase" unless a scene of that name exists

}  // namespace qel
