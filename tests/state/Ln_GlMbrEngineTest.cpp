// The engine-facing members of the shared settings: the device language and the
// scene-object handles.
#include "engine/Platform.h"
#include "state/Ln_GlMbr.h"

#include "engine/GameObject.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(DeviceLanguage, SystemLanguageChoosesTheInterfaceLanguage) {
    const struct { const char* device; std::int32_t language; } cases[] = {
        {"pt", 1}, {"en", 1}, {"fr", 4}, {"ru", 0}, {"de", 2}, {"es", 3}, {"ja", 1},
    };
    for (const auto& c : cases) {
        engine::SetSystemLanguageOverride(c.device);
        EXPECT_EQ(Ln_GlMbr::GetLangNumForLangCod(), c.language) << c.device;
    }
    engine::SetSystemLanguageOverride("");
}

TEST(SceneObjectHandles, StartEmpty) {
    EXPECT_FALSE(Ln_GlMbr::Glb_NetManager);
    EXPECT_FALSE(Ln_GlMbr::LocalNetPlaerHelper);
    EXPECT_FALSE(Ln_GlMbr::OpponentNetPlaerHelper);
}

}  // namespace
}  // namespace qel
