// The engine-facing members of the shared settings: the device language and the
// scene-object handles.
#include "engine/Platform.h"
#include "state/LanguageCodes.h"
#include "state/Ln_GlMbr.h"

#include "engine/GameObject.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// Codes the game has no texts for, such as "pt" and "ja", give English (1).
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

// Walks the list in the user's order: {"pt", "fr"} passes over Portuguese and gives French (4).
// English counts as a match of its own, so {"en", "de"} stops at 1 and never reaches German. With
// no match, or no codes, the result is English.
TEST(DeviceLanguage, TheFirstOfTheUsersLanguagesThatTheGameSpeaksWins) {
    using Codes = std::vector<std::string>;
    const struct { Codes codes; std::int32_t language; } cases[] = {
        {{}, 1}, {{"pt", "fr"}, 4}, {{"pt", "ja"}, 1}, {{"en", "de"}, 1}, {{"ja", "ru", "de"}, 0},
        {{"es"}, 3}, {{"de_AT"}, 2}, {{"c"}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageIndexForCodes(c.codes), c.language) << ::testing::PrintToString(c.codes);
}

// These are statics shared by the whole process, so this holds only while no earlier test has set
// them.
TEST(SceneObjectHandles, StartEmpty) {
    EXPECT_FALSE(Ln_GlMbr::Glb_NetManager);
    EXPECT_FALSE(Ln_GlMbr::LocalNetPlaerHelper);
    EXPECT_FALSE(Ln_GlMbr::OpponentNetPlaerHelper);
}

}  // namespace
}  // namespace qel
