// Which folder the picker opens, and what a folder listing holds.
#include "menus/PictureFolder.h"
#include "menus/PicturePreview.h"

#include "PictureFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

#include <unistd.h>

namespace qel {
namespace {

namespace fs = std::filesystem;

// Tests the folder listing, the choice of the start folder and the preview maker by calling them
// directly, with no scene or driver. Each test works in a temporary folder of its own, filled
// through Touch, WritePicture or plain streams. Env stands in for the process environment, so the
// folder choice depends on the values a test passes and not on the machine it runs on.
class PictureFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("qel-pictures-" + std::to_string(seed()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        // A folder left without permissions would stop the removal. The iterator enters a folder
        // only when it advances, so giving the rights back in the loop body opens it just in time.
        for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
    }
    void Touch(const fs::path& file) { std::ofstream(dir_ / file) << "x"; }
    EnvLookup Env(std::map<std::string, std::string> values) {
        // The map is captured by value, because the returned function outlives the argument. A
        // name that is not in the map gives nullopt, which keeps unset apart from empty.
        return [values](std::string_view name) -> std::optional<std::string> {
            auto it = values.find(std::string(name));
            if (it == values.end()) return std::nullopt;
            return it->second;
        };
    }
    fs::path dir_;
};

TEST_F(PictureFolderTest, ListsFoldersFirstThenPicturesByNameAndLeavesTheRestOut) {
    fs::create_directories(dir_ / "zoo");
    fs::create_directories(dir_ / "Album");
    fs::create_directories(dir_ / ".hidden");
    // The mix covers extensions in either case, other file types, names with a leading dot and a
    // file called "png" that has no extension at all.
    for (const char* name : {"b.JPG", "a.png", "C.jpeg", "notes.txt", ".secret.png", "png", "shot.gif"}) Touch(name);
    const FolderListing listing = ListPictureFolder(dir_);
    EXPECT_TRUE(listing.error.empty());
    std::vector<std::pair<PictureEntry::Kind, std::string>> got;
    for (const auto& e : listing.entries) got.emplace_back(e.kind, e.name);
    using K = PictureEntry::Kind;
    // Order counts in this comparison. Names sort without regard to case; by byte value C.jpeg
    // would come before a.png.
    const std::vector<std::pair<K, std::string>> expected{
        {K::Folder, "Album"}, {K::Folder, "zoo"}, {K::Picture, "a.png"}, {K::Picture, "b.JPG"}, {K::Picture, "C.jpeg"}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(listing.entries[2].path, dir_ / "a.png");
}

TEST_F(PictureFolderTest, AFolderThatCannotBeReadGivesAReasonAndNoEntries) {
    const FolderListing missing = ListPictureFolder(dir_ / "gone");
    EXPECT_FALSE(missing.error.empty());
    EXPECT_TRUE(missing.entries.empty());
    fs::create_directories(dir_ / "locked");
    Touch("locked/a.png");
    fs::permissions(dir_ / "locked", fs::perms::none);
    // Root ignores permission bits, so the locked folder would be readable. The skip stands after
    // the checks on the missing folder, which therefore run for root too.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    const FolderListing locked = ListPictureFolder(dir_ / "locked");
    EXPECT_FALSE(locked.error.empty());
    EXPECT_TRUE(locked.entries.empty());
}

TEST_F(PictureFolderTest, TheUserDirsFileNamesThePicturesFolder) {
    const fs::path home = "/home/ann";
    struct Case {
        const char* text;
        std::optional<fs::path> expected;
    };
    // Covers a comment line, $HOME replaced by the given home, leading blanks and a carriage
    // return, and "$HOME/" giving home without a trailing slash. A relative path or a missing key
    // yields no folder.
    const Case cases[] = {
        {"# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/data/pics\"\r\n", fs::path("/data/pics")},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", home},
        {"XDG_PICTURES_DIR=\"relative/pics\"\n", std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PicturesDirFromUserDirs(c.text, home), c.expected) << c.text;
}

TEST_F(PictureFolderTest, TheStartFolderIsTheFirstExistingChoice) {
    fs::create_directories(dir_ / "home" / ".config");
    fs::create_directories(dir_ / "home" / "Bilder");
    fs::create_directories(dir_ / "explicit");
    std::ofstream(dir_ / "home" / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const std::string home = (dir_ / "home").string();
    // Either variable, when its folder exists, wins over the Bilder folder named in
    // user-dirs.dirs.
    EXPECT_EQ(PicturesFolder(Env({{"HOME", home}, {"QEL_PICTURES_DIR", (dir_ / "explicit").string()}})), dir_ / "explicit");
    EXPECT_EQ(PicturesFolder(Env({{"HOME", home}, {"XDG_PICTURES_DIR", (dir_ / "explicit").string()}})), dir_ / "explicit");
    // A variable naming a missing folder is passed over, and the search goes on to user-dirs.dirs.
    EXPECT_EQ(PicturesFolder(Env({{"HOME", home}, {"QEL_PICTURES_DIR", (dir_ / "gone").string()}})), dir_ / "home" / "Bilder");
    // With Bilder gone the file's entry no longer helps, so home itself is next; without HOME the
    // root is what remains.
    fs::remove_all(dir_ / "home" / "Bilder");
    EXPECT_EQ(PicturesFolder(Env({{"HOME", home}})), dir_ / "home");
    EXPECT_EQ(PicturesFolder(Env({})), fs::path("/"));
}

TEST_F(PictureFolderTest, PreviewsKeepTheAspectAndBrokenFilesComeBackWithAReason) {
    test::WritePicture(dir_ / "wide.png", 400, 100, test::PictureFormat::Png);
    test::WritePicture(dir_ / "tall.jpg", 50, 200, test::PictureFormat::Jpeg);
    test::WritePicture(dir_ / "tiny.png", 8, 6, test::PictureFormat::Png);
    // Starts with the first four bytes of the PNG signature and then breaks off into text, so a
    // look at the opening bytes alone would not reveal it.
    std::ofstream(dir_ / "broken.png") << "\x89PNG but not really";
    struct Case {
        const char* file;
        int w, h, pw, ph;
    };
    // The longer side is limited to 160 and the other follows: 400 x 100 shrinks by 0.4 to 160 x
    // 40, and 50 x 200 by 0.8 to 40 x 160. A picture already within the limit, such as 8 x 6, is
    // not enlarged.
    for (Case c : {Case{"wide.png", 400, 100, 160, 40}, Case{"tall.jpg", 50, 200, 40, 160}, Case{"tiny.png", 8, 6, 8, 6}}) {
        const PicturePreview p = MakePicturePreview(dir_ / c.file, 160);
        // Asserted, because the texture is dereferenced below. The info fields hold the file's own
        // size, not the preview's.
        ASSERT_TRUE(p.ok()) << c.file << ": " << p.error;
        EXPECT_EQ(p.info.width, c.w);
        EXPECT_EQ(p.info.height, c.h);
        EXPECT_EQ(p.texture->width(), c.pw) << c.file;
        EXPECT_EQ(p.texture->height(), c.ph) << c.file;
    }
    // The shrunk picture keeps its colour.
    const PicturePreview wide = MakePicturePreview(dir_ / "wide.png", 160);
    // The middle of the 160 x 40 preview; 200 is WritePicture's default red, with 2 allowed for
    // rounding in the scaling.
    EXPECT_NEAR(wide.texture->GetPixel(80, 20).r, 200, 2);
    for (const char* bad : {"broken.png", "missing.png"}) {
        const PicturePreview p = MakePicturePreview(dir_ / bad, 160);
        EXPECT_FALSE(p.ok()) << bad;
        EXPECT_FALSE(p.error.empty()) << bad;
    }
}

}  // namespace
}  // namespace qel
