// Button clicks: the sound plays at the shared volume and the pause goes through the
// engine clock, only while sound is on.
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/TestDriver.h"
#include "game/SharedStatics.h"
#include "state/ClickSound.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// Clicks run against a manual clock, so pauses are added up in milliseconds instead of being
// waited for. Each case compares the play count, the pause and the source's volume with the sound
// flag and the kind of click.
class ClickSound : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedStatics();
        // The engine is given the address of a fixture member, so TearDown must withdraw it before
        // the fixture is destroyed.
        engine::SetClock(&clock);
        Ln_Ai::AudioVol = 0.3f;
    }
    void TearDown() override { engine::SetClock(nullptr); }

    engine::GameObject& ObjectWithSource(const char* name) {
        auto& object = engine::CreateObject(name);
        // Starting at 1, not at the shared 0.3, makes it visible whether a click set the volume.
        object.AddComponent<engine::AudioSource>().volume = 1;
        return object;
    }

    engine::TestDriver driver{108, 192};
    engine::ManualClock clock;
};

struct ClickCase {
    const char* name;
    bool soundOn;
    bool menuVariant;
    bool IsSleap;       // menu variant only
    int plays;
    long long pauseMs;
};

TEST_F(ClickSound, PlaysAndPausesOnlyWhileSoundIsOn) {
    const ClickCase cases[] = {
        {"button, sound on", true, false, false, 1, 1000},
        {"button, sound off", false, false, false, 0, 0},
        {"menu leaving, sound on", true, true, true, 1, 500},
        {"menu staying, sound on", true, true, false, 1, 0},
        {"menu leaving, sound off", false, true, true, 0, 0},
    };
    for (const auto& c : cases) {
        LnGameMainState::isAudioPlay = c.soundOn;
        auto& object = ObjectWithSource(c.name);
        auto* source = object.GetComponent<engine::AudioSource>();
        // The clock's total runs on through the cases, so each one is measured by its difference.
        const long long sleptBefore = clock.TotalSleptMilliseconds();
        if (c.menuVariant)
            PlayMenuClick(&object, c.IsSleap);
        else
            Ln_GlMbr::PlayButton(&object);
        EXPECT_EQ(source->playCount(), c.plays) << c.name;
        EXPECT_EQ(clock.TotalSleptMilliseconds() - sleptBefore, c.pauseMs) << c.name;
        EXPECT_FLOAT_EQ(source->volume, c.plays ? 0.3f : 1.f) << c.name;
    }
}

TEST_F(ClickSound, ControlWithoutAudioSourceNeitherCrashesNorPauses) {
    // With sound on, the missing source or null object is the sole reason for silence and no
    // pause.
    LnGameMainState::isAudioPlay = true;
    auto& silent = engine::CreateObject("NoSource");
    Ln_GlMbr::PlayButton(&silent);
    Ln_GlMbr::PlayButton(nullptr);
    PlayMenuClick(nullptr, true);
    PlayMenuClick(&silent, true);
    EXPECT_EQ(clock.TotalSleptMilliseconds(), 0);
}

}  // namespace
}  // namespace qel
