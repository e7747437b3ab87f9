#pragma once
// A headless engine with a private preference file and a manual clock, and the shared
// statics the two-player code reads put back to their first values, so every test starts
// like a fresh program that has passed through the start menu in English.
#include "engine/Clock.h"
#include "engine/PlayerPrefs.h"
#include "engine/TestDriver.h"
#include "game/SharedStatics.h"
#include "state/LnGameMainState.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace qel::test {

inline void ResetMatchStatics() {
    ResetSharedStatics();
    Ln_GlMbr::language = 1;   // English
    LnGameMainState::isLoadApp = false;   // the start menu has loaded the options already
    LnGameMainState::isAudioPlay = false;
}

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own: the same test may run at once in another build or another run.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() / (std::string("qel-match-") + info->test_suite_name() + "-" +
                                                         info->name() + "-" + std::to_string(seed()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::PlayerPrefs::SetPath(dir_ / "prefs.json");
        engine::PlayerPrefs::Reset();
        engine::SetClock(&clock_);
        ResetMatchStatics();
        driver_ = std::make_unique<engine::TestDriver>(1080, 1920);
    }
    void TearDown() override {
        driver_.reset();
        Ln_GlMbr::LocalNetPlaerHelper.reset();
        Ln_GlMbr::OpponentNetPlaerHelper.reset();
        engine::SetClock(nullptr);
        engine::PlayerPrefs::Reset();
        std::filesystem::remove_all(dir_);
    }
    engine::TestDriver& driver() { return *driver_; }

    engine::ManualClock clock_;
    std::filesystem::path dir_;
    std::unique_ptr<engine::TestDriver> driver_;
};

}  // namespace qel::test
