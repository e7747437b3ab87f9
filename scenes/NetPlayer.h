#pragma once
// "NetPlayer": the two-player menu for a game over the local network.

namespace qel {

void BuildNetPlayer();

}  // namespace qel
