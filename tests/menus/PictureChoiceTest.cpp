// A picture chosen in the system's file dialog (a page's), as the game takes its copy: a
// picture it can show becomes the background and the copy kept before goes; a damaged or
// too large one is refused with the picker's own words, its copy goes and the background,
// its file included, stays as it was.
#include "MenuTestSupport.h"

#include "PictureFiles.h"
#include "menus/PictureChoice.h"
#include "state/Ln_Ai.h"
#include "state/Ln_msg.h"
#include "tests/support/PngHeaderOnly.h"

#include <fstream>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

class PictureChoice : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        copies_ = dir_ / "stored" / "pictures";
        fs::create_directories(copies_);
        kept_ = copies_ / "picture-1.png";
        WritePicture(kept_, 40, 20, PictureFormat::Png);
        Ln_Ai::CurTema = 2;
        Ln_Ai::BgrFileStr = kept_.string();
        Load("Menu01");
        driver().RunFrames(2);
    }
    std::string StoredPicture() const { return engine::PlayerPrefs::GetString("BgrFileStr", "<none>"); }
    fs::path copies_, kept_;
};

TEST_F(PictureChoice, AReadablePictureBecomesTheBackgroundIsStoredAndTheCopyBeforeGoes) {
    const fs::path chosen = copies_ / "picture-2.jpg";
    WritePicture(chosen, 30, 60, PictureFormat::Jpeg, 20, 90, 200);
    TakeChosenPicture({chosen, true});
    driver().RunFrames(2);
    EXPECT_EQ(Ln_Ai::BgrFileStr, chosen.string());
    EXPECT_EQ(StoredPicture(), chosen.string());
    EXPECT_FALSE(fs::exists(kept_));
    EXPECT_TRUE(fs::exists(chosen));
    EXPECT_FALSE(Ln_msg::isShowMsg) << Ln_msg::text();
    // The settings menu is drawn again with the new picture on the theme's tile.
    EXPECT_EQ(Scene(), "Menu01");
    EXPECT_EQ(Prop("BtnUTema2Picture", "sprite"), "Theme2Preview");
}

TEST_F(PictureChoice, APictureOfThePlayersOwnElsewhereIsNeverRemoved) {
    const fs::path own = dir_ / "own.png";
    WritePicture(own, 40, 20, PictureFormat::Png);
    Ln_Ai::BgrFileStr = own.string();
    const fs::path chosen = copies_ / "picture-3.png";
    WritePicture(chosen, 40, 20, PictureFormat::Png);
    TakeChosenPicture({chosen, true});
    EXPECT_EQ(Ln_Ai::BgrFileStr, chosen.string());
    EXPECT_TRUE(fs::exists(own));
}

struct Refusal {
    const char* name;
    void (*write)(const fs::path&);
    bool whole;
    const char* english;
    const char* russian;
};

const Refusal kRefusals[] = {
    {"damaged", [](const fs::path& f) { std::ofstream(f) << "no picture here"; }, true, "Not a readable picture",
     "Не удаётся прочитать картинку"},
    {"giant", [](const fs::path& f) { WritePngHeaderOnly(f, 20000, 20000); }, true, "Too large to use: 20000 × 20000",
     "Слишком большая: 20000 × 20000"},
    // A file too big for the page to read: only its start was copied, enough for its size.
    {"too-many-bytes", [](const fs::path& f) { WritePicture(f, 64, 48, PictureFormat::Png); }, false,
     "Too large to use: 64 × 48", "Слишком большая: 64 × 48"},
    {"too-many-bytes-unknown", [](const fs::path& f) { std::ofstream(f) << "start of something"; }, false,
     "Not a readable picture", "Не удаётся прочитать картинку"},
};

TEST_F(PictureChoice, ADamagedOrTooLargePictureIsRefusedInThePickersWordsAndNothingKeptIsLost) {
    for (const Refusal& c : kRefusals) {
        for (const int language : {1, 0}) {
            SCOPED_TRACE(std::string(c.name) + (language ? " in English" : " in Russian"));
            Ln_GlMbr::language = language;
            Ln_msg::reset();
            const fs::path chosen = copies_ / (std::string("picture-") + c.name + ".png");
            c.write(chosen);
            TakeChosenPicture({chosen, c.whole});
            driver().RunFrames(2);
            EXPECT_EQ(Ln_msg::text(), language ? c.english : c.russian);
            EXPECT_TRUE(Ln_msg::isShowMsg);
            EXPECT_FALSE(fs::exists(chosen));
            EXPECT_EQ(Ln_Ai::BgrFileStr, kept_.string());
            EXPECT_TRUE(fs::exists(kept_));
            EXPECT_EQ(Scene(), "Menu01");
        }
    }
}

}  // namespace
}  // namespace qel::test
