#pragma once
// "MatchPlayer": the two-player menu for an online match, with its match list window.

namespace qel {

void BuildMatchPlayer();

}  // namespace qel
