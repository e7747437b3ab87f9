// The picture picker as the player uses it: browsing, scrolling, choosing and leaving.
#include "MenuTestSupport.h"

#include "PictureFiles.h"
#include "tests/support/PngHeaderOnly.h"

#include <fmt/format.h>
#include <fstream>

#include <unistd.h>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// Opens the picture picker on a small folder tree built afresh for each test and works it through
// its rows, which are controls named "Entry:" plus the file name. The start folder has to be set
// before Open, because the scene picks its folder while loading. Tests then read the picker's
// listing, the row texts and the scene name, and a choice shows as a path in Ln_Ai::BgrFileStr
// together with a return to Menu01.
class ImageSelect : public MenuTest {
protected:
    void SetUp() override {
        // Must come first: the base creates dir_ and clears StartFolderOverride, which is set at
        // the end here.
        MenuTest::SetUp();
        pictures_ = dir_ / "Pictures";
        fs::create_directories(pictures_ / "Trip");
        WritePicture(pictures_ / "red.png", 40, 20, PictureFormat::Png);
        WritePicture(pictures_ / "Trip" / "sea.jpg", 30, 60, PictureFormat::Jpeg, 20, 90, 200);
        // Plain text under a picture's extension: the name gets it listed, the content cannot be
        // decoded.
        std::ofstream(pictures_ / "broken.jpg") << "no picture here";
        ImageSelectMenu::StartFolderOverride = pictures_;
    }
    // Looks the picker up anew on each call and does not test for null, so the ImageSelect scene
    // must be loaded.
    ImageSelectMenu& Picker() { return *driver().Find("PicturePicker")->GetComponent<ImageSelectMenu>(); }
    void Open() {
        Load("ImageSelect");
        driver().RunFrames(3);   // previews decode a few per frame
    }
    fs::path pictures_;
};

TEST_F(ImageSelect, ShowsFoldersAndPicturesWithPreviewsAndMarksBrokenOnes) {
    Open();
    EXPECT_EQ(Picker().listing().folder, pictures_);
    EXPECT_TRUE(Active("Entry:Trip"));
    // Folders come before pictures and pictures go by name, so row 0 is Trip, row 1 broken.jpg and
    // row 2 red.png.
    EXPECT_EQ(Prop("Row0Detail", "text"), "Folder");
    EXPECT_TRUE(Active("Entry:red.png"));
    EXPECT_TRUE(Interactable("Entry:red.png"));
    EXPECT_EQ(Prop("Entry:red.png", "active"), "true");
    EXPECT_FALSE(Interactable("Entry:broken.jpg"));
    EXPECT_EQ(Prop("Row1Detail", "text"), "Not a readable picture");
    EXPECT_EQ(Prop("Row2Detail", "text"), "PNG · 40 × 20");
    EXPECT_EQ(Prop("Row2Preview", "sprite"), "Preview:red.png");
    EXPECT_EQ(Prop("TextStatus", "text"), "");
}

// A giant picture is listed from its header alone, with a row that says why it cannot be
// chosen; the folder's other pictures are listed and chosen as usual.
TEST_F(ImageSelect, AGiantPictureIsListedFromItsHeaderAndCannotBeChosen) {
    fs::create_directories(pictures_ / "Big");
    // Decoded at four bytes a pixel, 20000 x 20000 would take 1.6 GB, so the size has to be judged
    // before any pixels are read.
    WritePngHeaderOnly(pictures_ / "Big" / "giant.png", 20000, 20000);
    WritePicture(pictures_ / "Big" / "small.png", 40, 20, PictureFormat::Png);
    ImageSelectMenu::StartFolderOverride = pictures_ / "Big";
    Open();
    EXPECT_EQ(Prop("Entry:giant.png", "interactable"), "false");
    EXPECT_EQ(Prop("Row0Detail", "text"), "Too large to use: 20000 × 20000");
    // The row is visible, so the press itself goes through; staying in the scene shows that it had
    // no effect.
    Press("Entry:giant.png");
    EXPECT_EQ(Scene(), "ImageSelect");
    EXPECT_EQ(Prop("Row1Detail", "text"), "PNG · 40 × 20");
    Ln_GlMbr::language = 0;
    // The folder is opened again so that the row texts are made in the newly set language.
    Picker().OpenFolder(pictures_ / "Big");
    driver().RunFrames(2);
    EXPECT_EQ(Prop("Row0Detail", "text"), "Слишком большая: 20000 × 20000");
    Press("Entry:small.png");
    EXPECT_EQ(Scene(), "Menu01");
}

TEST_F(ImageSelect, ChoosingAPictureStoresItsFullPathAndReturnsToTheSettings) {
    Ln_Ai::CurTema = 2;
    Open();
    Press("Entry:Trip");
    EXPECT_EQ(Picker().listing().folder, pictures_ / "Trip");
    Press("Entry:sea.jpg");
    EXPECT_EQ(Scene(), "Menu01");
    EXPECT_EQ(Ln_Ai::BgrFileStr, (pictures_ / "Trip" / "sea.jpg").string());
}

TEST_F(ImageSelect, UpAndBackLeaveThePictureAsItWas) {
    // A marker that any choice would overwrite. The file need not exist, since StartFolderOverride
    // decides the folder here.
    Ln_Ai::BgrFileStr = "/kept/before.png";
    Open();
    Press("Entry:Trip");
    Press("BtnUp");
    EXPECT_EQ(Picker().listing().folder, pictures_);
    Press("Entry:broken.jpg");   // not pressable: nothing happens
    EXPECT_EQ(Scene(), "ImageSelect");
    Press("BtnBack");
    EXPECT_EQ(Scene(), "Menu01");
    EXPECT_EQ(Ln_Ai::BgrFileStr, "/kept/before.png");
}

TEST_F(ImageSelect, UnreadableAndEmptyFoldersSaySoAndUpStillWorks) {
    fs::create_directories(pictures_ / "Empty");
    Open();
    Press("Entry:Empty");
    EXPECT_EQ(Prop("TextStatus", "text"), "No folders or pictures here.");
    Press("BtnUp");
    // Called directly because no row leads to a folder that does not exist.
    Picker().OpenFolder(pictures_ / "does-not-exist");
    driver().RunFrames(1);
    EXPECT_EQ(Prop("TextStatus", "text"), "This folder cannot be opened.");
    EXPECT_TRUE(Interactable("BtnUp"));
    // The picker keeps the folder it failed to open as its current one, so Up leads to that path's
    // parent and the message goes away.
    Press("BtnUp");
    EXPECT_EQ(Picker().listing().folder, pictures_);
    EXPECT_EQ(Prop("TextStatus", "text"), "");
}

TEST_F(ImageSelect, TheRootHasNoFolderAbove) {
    ImageSelectMenu::StartFolderOverride = "/";
    Open();
    EXPECT_FALSE(Interactable("BtnUp"));
}

TEST_F(ImageSelect, ALongFolderScrollsByDragAndWheelAndADragChoosesNothing) {
    fs::create_directories(pictures_ / "Many");
    // Two digits keep the order by name equal to the order by number; unpadded, p10 would come
    // before p2.
    for (int i = 0; i < 30; ++i) WritePicture(pictures_ / "Many" / fmt::format("p{:02}.png", i), 12, 12, PictureFormat::Png);
    ImageSelectMenu::StartFolderOverride = pictures_ / "Many";
    Open();
    ImageSelectMenu& picker = Picker();
    ASSERT_GT(picker.maxScroll(), 0);
    EXPECT_TRUE(Active("Entry:p00.png"));
    EXPECT_FALSE(driver().Find("Entry:p29.png"));   // rows are made only for what is in view
    // Drag upwards over the list: the list follows the finger and nothing is chosen.
    const float x = 270, y0 = 700, y1 = 300;
    driver().Drag({x, y0}, {x, y1}, 8);
    driver().RunFrames(1);
    EXPECT_EQ(Scene(), "ImageSelect");
    const float scale = engine::Canvas::Scale();
    // The drag is measured in screen pixels and the scroll in canvas units, hence the division. At
    // a scale of 0.5 the 400 pixels become 800 units, and 776 give or take 60 is accepted.
    EXPECT_NEAR(picker.scroll(), (y0 - y1) / scale - 24, 60);
    const float afterDrag = picker.scroll();
    // A negative wheel value moves further down the list, a positive one back towards the top.
    driver().Wheel({x, 500}, -3);
    driver().RunFrames(1);
    EXPECT_GT(picker.scroll(), afterDrag);
    // Far more than the list can move, so the exact 0 shows the clamp at the top; the -100 below
    // does the same for the bottom.
    driver().Wheel({x, 500}, 100);
    driver().RunFrames(1);
    EXPECT_EQ(picker.scroll(), 0);
    driver().Wheel({x, 500}, -100);
    // More than one frame, as the rows that have just come into view still need their previews
    // decoded before they are checked.
    driver().RunFrames(3);
    EXPECT_EQ(picker.scroll(), picker.maxScroll());
    EXPECT_TRUE(Active("Entry:p29.png"));
    // Previews of rows that scrolled into view are decoded too.
    EXPECT_EQ(Prop("Entry:p29.png", "interactable"), "true");
    Press("Entry:p29.png");
    EXPECT_EQ(Scene(), "Menu01");
    EXPECT_EQ(Ln_Ai::BgrFileStr, (pictures_ / "Many" / "p29.png").string());
}

TEST_F(ImageSelect, ItOpensWhereTheCurrentPictureLies) {
    // SetUp's override would win over the current picture, so it is cleared to let that picture's
    // folder decide.
    ImageSelectMenu::StartFolderOverride.clear();
    Ln_Ai::BgrFileStr = (pictures_ / "Trip" / "sea.jpg").string();
    Open();
    EXPECT_EQ(Picker().listing().folder, pictures_ / "Trip");
}

}  // namespace
}  // namespace qel::test
