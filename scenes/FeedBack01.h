#pragma once

namespace qel {

// Builds the scene "FeedBack01" in the current world.
void BuildFeedBack01();

}  // namespace qel
