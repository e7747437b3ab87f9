#pragma once
// The window's size, place and full screen, kept in the preferences from one run to the
// next under keys of our own.
#include "engine/Application.h"

#include <optional>

namespace qel {

// What the last run left; nullopt when nothing (or nothing sensible) is kept. Read it after
// the first scene has loaded the options, so a damaged file is reported to the player
// there and not swallowed here.
std::optional<engine::WindowPlacement> RememberedPlace();
void RememberPlace(const engine::Application& app);

}  // namespace qel
