// engine-showcase, the engine's example program: it draws its scene headless into a picture.
#include "engine/Platform.h"
#include "engine/Texture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

int RunShowcase(const std::string& args) {
    int status = std::system((std::string(QEL_SHOWCASE) + " " + args + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ShowcaseProgram, DrawsItsSceneHeadlessIntoAPicture) {
    const auto dir = std::filesystem::temp_directory_path() / ("qel-showcase-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto shot = dir / "showcase.png";
    ASSERT_EQ(RunShowcase("--headless " + shot.string()), 0);
    engine::Texture picture(1, 1);
    picture.LoadImage(engine::ReadAllBytes(shot));
    EXPECT_EQ(picture.width(), 540);
    EXPECT_EQ(picture.height(), 960);
    // The board, its pieces and the texts: far more than a plain background.
    std::set<std::uint32_t> colours(picture.pixels().begin(), picture.pixels().end());
    EXPECT_GT(colours.size(), 50u);
    std::filesystem::remove_all(dir);
}

TEST(ShowcaseProgram, UnknownArgumentsAreAUsageError) {
    EXPECT_EQ(RunShowcase("--frobnicate"), 2);
    EXPECT_EQ(RunShowcase("--headless"), 2);
}

}  // namespace
