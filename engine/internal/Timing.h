#pragma once
// The engine's frame time. With a fixed frame time (tests, scripts) engine time advances by
// exactly that much per frame; otherwise it follows the current clock.

namespace engine::timing {

void Restart(float fixedDeltaTime);   // time 0 now; fixedDeltaTime 0 = follow the clock
void BeginFrame();                    // measures (or fixes) this frame's delta time

}  // namespace engine::timing
