#pragma once
// A headless program at the start of a run: a private preference file, a manual clock,
// a recording address opener, the system language set by the test, every scene
// registered and the shared statics back at their first values.
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Platform.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/TestDriver.h"
#include "engine/UI.h"
#include "game/SharedStatics.h"
#include "menus/ImageSelectMenu.h"
#include "scenes/Scenes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace qel::test {

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() / ("qel-menus-" + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
        engine::PlayerPrefs::SetPath(dir_ / "prefs.json");
        engine::PlayerPrefs::Reset();
        engine::SetClock(&clock_);
        engine::SetSystemLanguageOverride("en");
        engine::SetURLOpener([this](std::string_view url) { opened_.emplace_back(url); });
        ResetSharedStatics();
        ImageSelectMenu::StartFolderOverride.clear();
        driver_ = std::make_unique<engine::TestDriver>(540, 960);
        engine::Resources::SetSearchPaths({QEL_ASSET_DIR});
        RegisterAllScenes();
    }
    void TearDown() override {
        driver_.reset();
        ImageSelectMenu::StartFolderOverride.clear();
        engine::SetURLOpener({});
        engine::SetSystemLanguageOverride("");
        engine::SetClock(nullptr);
        engine::PlayerPrefs::Reset();
        std::error_code ignored;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }

    engine::TestDriver& driver() { return *driver_; }
    void Load(const char* scene) { driver_->LoadScene(scene); }
    // Presses a control and lets a scene it loads start.
    void Press(const std::string& name) {
        ASSERT_TRUE(driver_->Press(name)) << "no visible control named " << name;
        driver_->RunFrames(2);
    }
    std::string Prop(const std::string& name, const char* property) const {
        return driver_->Property(name, property).value_or("<absent>");
    }
    bool Interactable(const std::string& name) const { return Prop(name, "interactable") == "true"; }
    bool Active(const std::string& name) const { return Prop(name, "active") == "true"; }
    std::string Scene() const { return driver_->SceneName(); }
    // How often the menu canvas's click has played in the current scene.
    int MenuClicks() const {
        engine::GameObject* canvas = driver_->Find("MenuCanvas");
        auto* source = canvas ? canvas->GetComponent<engine::AudioSource>() : nullptr;
        return source ? source->playCount() : -1;
    }
    // Taps the centre of entry `row` of an opened drop-down list.
    void TapListRow(const std::string& name, int row) {
        auto* rect = driver_->Find(name)->GetComponent<engine::RectTransform>();
        const engine::Rect r = rect->ScreenRect();
        driver_->Tap({r.x + r.width / 2, r.y + r.height * (1.5f + static_cast<float>(row))});
        driver_->RunFrames(1);
    }

    std::filesystem::path dir_;
    engine::ManualClock clock_;
    std::vector<std::string> opened_;
    std::unique_ptr<engine::TestDriver> driver_;
};

}  // namespace qel::test
