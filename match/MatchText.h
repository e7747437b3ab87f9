#pragma once
// Text lookup for the two-player screens: the entry of a table in the interface language.
#include "state/Ln_GlMbr.h"

#include <string>

namespace qel {

// The text of table in Ln_GlMbr::language; empty while no language is chosen (the
// start menu chooses it before any two-player screen can open, so this is a guard
// against reading outside the table, not a fallback anyone sees).
const std::string& MatchText(const TextTable& table);

}  // namespace qel
