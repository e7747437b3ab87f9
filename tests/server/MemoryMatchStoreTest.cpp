// The in-memory store keeps the whole store contract.
#include "server/MemoryMatchStore.h"
#include "tests/server/MatchStoreContract.h"

namespace qel::server::test {

INSTANTIATE_TEST_SUITE_P(Memory, MatchStoreContract,
                         testing::Values(StoreFactory{"Memory", [] { return std::make_unique<MemoryMatchStore>(); }}),
                         [](const auto& info) { return info.param.name; });

}  // namespace qel::server::test
