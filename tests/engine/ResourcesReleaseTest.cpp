// Pictures live while a scene shows them: loading the next scene frees what only the old one
// used, keeps (not decodes again) what both use, and leaves alone what a kept object or any
// other owner still holds. A missing picture is reported once, however often scenes change.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {
void WritePng(const std::filesystem::path& file, Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

void Show(const std::string& picture) {
    auto& o = CreateObject(picture);
    o.AddComponent<Renderer>().material.mainTexture = Resources::LoadTexture(picture);
}

void SceneA() {
    SceneCamera(5);
    Show("OnlyA");
    Show("Both");
    Show("Missing");
}

void SceneB() {
    SceneCamera(5);
    Show("Both");
    Show("OnlyB");
    Show("Missing");
}
}  // namespace

TEST(ResourcesRelease, TheNextSceneFreesWhatOnlyTheOldOneShowedAndKeepsTheRest) {
    TempDir dir;
    for (const char* name : {"OnlyA", "Both", "OnlyB", "Held", "KeptObject"}) WritePng(dir.path / (std::string(name) + ".png"), {200, 100, 50, 255});
    Resources::SetSearchPaths({dir.path});
    std::vector<std::string> lines;
    SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    {
        SceneManager::Register("A", SceneA);
        SceneManager::Register("B", SceneB);
        TestDriver driver(64, 64);
        driver.LoadScene("A");
        std::weak_ptr<Texture> onlyA = Resources::LoadTexture("OnlyA");
        Texture* both = Resources::LoadTexture("Both").get();
        auto held = Resources::LoadTexture("Held");   // an owner outside any scene
        auto& kept = CreateObject("kept");
        kept.AddComponent<Renderer>().material.mainTexture = Resources::LoadTexture("KeptObject");
        DontDestroyOnLoad(kept);
        std::weak_ptr<Texture> keptPicture = Resources::LoadTexture("KeptObject");

        driver.LoadScene("B");
        EXPECT_TRUE(onlyA.expired()) << "the old scene's own picture is still held";
        EXPECT_EQ(Resources::LoadTexture("Both").get(), both) << "a picture both scenes show was decoded again";
        EXPECT_EQ(Resources::LoadTexture("Held"), held);
        EXPECT_FALSE(keptPicture.expired());
        driver.LoadScene("A");
        driver.LoadScene("B");
        EXPECT_EQ(Resources::LoadTexture("OnlyA")->width(), 16) << "a released picture loads again";
    }
    SetLogSink({});
    Resources::SetSearchPaths({});
    Resources::ClearCache();
    std::size_t missing = 0;
    for (auto& line : lines) missing += line.find("'Missing'") != std::string::npos;
    EXPECT_EQ(missing, 1u) << "the missing picture is reported once";
}
