// The generated assets: every name the game loads exists, pieces have the right shape and
// halves, transparency is where pictures lie over something, the board frame sits on the
// sides the names promise, the sounds parse, and the generator is deterministic.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Checks the pictures and sounds in QEL_ASSET_DIR against fixed name lists and sampled pixels,
// then runs the generator itself and compares its output with them. The name functions feed the
// tests, which open pictures through Png and sounds through ReadWav. Only the GeneratorRun cases
// start the program, and they write to a temporary folder, so the asset folder is only read.
const fs::path kAssets = QEL_ASSET_DIR;

// Owns one cairo surface. Cairo hands back a surface in an error state, not null, when the file is
// missing or damaged, so check ok() before reading pixels: such a surface has no pixel data.
struct Png {
    explicit Png(const std::string& name)
        : surface(cairo_image_surface_create_from_png((kAssets / (name + ".png")).c_str()), cairo_surface_destroy) {}
    bool ok() const { return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS; }
    int w() const { return cairo_image_surface_get_width(surface.get()); }
    int h() const { return cairo_image_surface_get_height(surface.get()); }
    // Cairo loads a PNG without transparency as RGB24, so this tells whether the file itself
    // stores alpha.
    bool hasAlphaChannel() const { return cairo_image_surface_get_format(surface.get()) == CAIRO_FORMAT_ARGB32; }
    // Premultiplied 0xAARRGGBB; opaque pixels carry their plain colour.
    std::uint32_t at(int x, int y) const {
        // The stride counts bytes and may exceed four times the width, so the row is found on the
        // byte pointer before the cast to 32-bit pixels. Nothing checks the range: x and y must
        // lie inside the picture.
        const auto* row = cairo_image_surface_get_data(surface.get()) + y * cairo_image_surface_get_stride(surface.get());
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
    // Cairo keeps a pixel as one native-endian word, so shifts find the channels on any machine:
    // 0x80402000 gives alpha 128, red 64, green 32, blue 0.
    int alpha(int x, int y) const { return static_cast<int>(at(x, y) >> 24); }
    int red(int x, int y) const { return static_cast<int>((at(x, y) >> 16) & 0xff); }
    int green(int x, int y) const { return static_cast<int>((at(x, y) >> 8) & 0xff); }
    int blue(int x, int y) const { return static_cast<int>(at(x, y) & 0xff); }
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface;
};

std::vector<std::string> PieceNames() {
    std::vector<std::string> v;
    // 5 x 4 pairs, each plain and selected, make 40 names, from Domino_T1_O1 to Domino_T5_O4_Sel.
    for (int u = 1; u <= 5; ++u)
        for (int k = 1; k <= 4; ++k) {
            v.push_back("Domino_T" + std::to_string(u) + "_O" + std::to_string(k));
            v.push_back(v.back() + "_Sel");
        }
    return v;
}

std::vector<std::string> CellNames() {
    std::vector<std::string> v;
    // The empty suffix is the plain cell, so three families with nine suffixes make 27 names.
    for (const char* f : {"cell_Glass", "cell_Black", "cell_White"})
        for (const char* s : {"", "_B_R", "_B_X", "_B_L", "_X_R", "_X_L", "_T_R", "_T_X", "_T_L"})
            v.push_back(std::string(f) + s);
    return v;
}

// Every picture the game's code loads by name.
std::vector<std::string> LoadedNames() {
    std::vector<std::string> v = PieceNames();
    for (const auto& c : CellNames()) v.push_back(c);
    for (int u = 1; u <= 5; ++u)
        for (const char* base : {"Domino2X_0", "Domino2O_0", "Zunder_Auto_0"}) {
            // The base already ends in the leading zero, so this works for one digit only: 1 gives
            // Domino2X_01.
            v.push_back(base + std::to_string(u));
            v.push_back(v.back() + "_Sel");
        }
    for (const char* n : {"Sky_01", "Blue01_fon", "Btn_AudioMute_true", "Btn_AudioMute_false", "HelpScr_1", "HelpScr_2",
                          "HelpScr_3", "HelpScr_4", "Marker_LastMove", "Marker_NoPlace", "Marker_Pending", "Line_Win", "qel_icon"})
        v.push_back(n);
    return v;
}

TEST(GeneratedAssets, EveryNameTheGameLoadsExistsAsAReadablePng) {
    for (const auto& name : LoadedNames()) {
        // Loading decodes the picture, so a file that exists but is cut short fails too. EXPECT
        // lets the loop go on, and one run reports every bad name.
        Png p(name);
        EXPECT_TRUE(p.ok()) << name;
    }
    EXPECT_TRUE(fs::exists(kAssets / "click.wav"));
    EXPECT_TRUE(fs::exists(kAssets / "domino.wav"));
}

// The asset list is what scene builders read: it must name every file and only those.
TEST(GeneratedAssets, AssetListNamesExactlyTheGeneratedFiles) {
    std::ifstream readme(fs::path(QEL_SOURCE_DIR) / "assets" / "README.md");
    ASSERT_TRUE(readme) << "assets/README.md missing";
    const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    std::set<std::string> listed;
    // Takes the text between each pair of backticks as a name, and goes on after the closing one
    // so that it is not read as the next opening. A single stray backtick would swap names and
    // prose for the rest of the file.
    for (size_t pos = 0; (pos = text.find('`', pos)) != std::string::npos;) {
        const size_t end = text.find('`', pos + 1);
        if (end == std::string::npos) break;
        listed.insert(text.substr(pos + 1, end - pos - 1));
        pos = end + 1;
    }
    int files = 0;
    for (const auto& entry : fs::directory_iterator(kAssets)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".png" && ext != ".wav") continue;
        // The list holds names without extensions, so the stem is what gets looked up.
        const std::string stem = entry.path().stem().string();
        ++files;
        EXPECT_TRUE(listed.count(stem)) << stem << " is generated but not listed in assets/README.md";
    }
    // Keeps an empty or half-filled folder from passing, since the loop above checks only files it
    // finds.
    EXPECT_GT(files, 200);
    for (const auto& name : LoadedNames()) EXPECT_TRUE(listed.count(name)) << name;
}

TEST(GeneratedAssets, LyingPiecesAreWideAndStandingPiecesTall) {
    for (const auto& name : PieceNames()) {
        Png p(name);
        ASSERT_TRUE(p.ok()) << name;
        const bool lying = name.find("_O1") != std::string::npos || name.find("_O2") != std::string::npos;
        if (lying) EXPECT_EQ(p.w(), 2 * p.h()) << name;
        else EXPECT_EQ(p.h(), 2 * p.w()) << name;
    }
}

// The flat look paints its X half yellow, which makes the halves measurable: O1 has X on
// the right, O2 on the left, O3 below, O4 above.
TEST(GeneratedAssets, XHalfLiesWhereTheOrientationCodeSays) {
    // Points are fractions of the picture's size, so the test holds at any resolution: on a 200 x
    // 100 piece, 0.9 and 0.3 give pixel (180, 30).
    struct Case { int k; double xFx, xFy, oFx, oFy; };
    // Points near the outer corner of each half, clear of the marks.
    const Case cases[] = {{1, 0.9, 0.3, 0.1, 0.3}, {2, 0.1, 0.3, 0.9, 0.3},
                          {3, 0.3, 0.9, 0.3, 0.1}, {4, 0.3, 0.1, 0.3, 0.9}};
    // Blue tells the two colours apart: under 90 for yellow, over 230 for white. The thresholds
    // leave room for shading.
    auto yellow = [](const Png& p, int x, int y) { return p.red(x, y) > 200 && p.green(x, y) > 170 && p.blue(x, y) < 90; };
    auto white = [](const Png& p, int x, int y) { return p.red(x, y) > 230 && p.green(x, y) > 230 && p.blue(x, y) > 230; };
    for (const auto& c : cases) {
        Png p("Domino_T4_O" + std::to_string(c.k));
        ASSERT_TRUE(p.ok());
        const int xx = static_cast<int>(c.xFx * p.w()), xy = static_cast<int>(c.xFy * p.h());
        const int ox = static_cast<int>(c.oFx * p.w()), oy = static_cast<int>(c.oFy * p.h());
        EXPECT_TRUE(yellow(p, xx, xy)) << "X half of orientation " << c.k;
        EXPECT_TRUE(white(p, ox, oy)) << "O half of orientation " << c.k;
    }
}

TEST(GeneratedAssets, PicturesDrawnOverOthersAreTransparentOutsideTheirShape) {
    std::vector<std::string> names = PieceNames();
    for (const char* n : {"Marker_LastMove", "Marker_NoPlace", "Marker_Pending", "Line_Win", "Btn_Ok", "Btn_Cancel", "Btn_Undo",
                          "Btn_AudioMute_true", "Btn_AudioMute_false", "Domino2X_01", "Domino2O_03_Sel",
                          "Zunder_Auto_05", "Btn_Caption_Normal", "Btn_Board15_Sel", "Btn_Time000", "Icon_Arrow"})
        names.push_back(n);
    for (const auto& name : names) {
        Png p(name);
        ASSERT_TRUE(p.ok()) << name;
        // Comes before the alpha reads because cairo gives the top byte of a pixel no meaning in a
        // format without alpha.
        ASSERT_TRUE(p.hasAlphaChannel()) << name;
        EXPECT_EQ(p.alpha(0, 0), 0) << name;
        EXPECT_EQ(p.alpha(p.w() - 1, p.h() - 1), 0) << name;
    }
    // The last-move marker is open in the middle so the piece under it stays visible.
    Png marker("Marker_LastMove");
    // A quarter of the width at half height is the centre of the picture's left half. The marker
    // is known to load, as the loop above has already asserted it.
    EXPECT_EQ(marker.alpha(marker.w() / 4, marker.h() / 2), 0);
}

TEST(GeneratedAssets, GlassCellsAreTranslucentAndOpaqueFamiliesFullyOpaque) {
    for (const auto& name : CellNames()) {
        Png p(name);
        ASSERT_TRUE(p.ok()) << name;
        EXPECT_EQ(p.w(), p.h()) << name;
        const bool glass = name.rfind("cell_Glass", 0) == 0;
        // Starts at the highest alpha, so a single pixel that is not opaque lowers it and fails
        // the opaque families.
        int minAlpha = 255;
        for (int y = 0; y < p.h(); ++y)
            for (int x = 0; x < p.w(); ++x) minAlpha = std::min(minAlpha, p.alpha(x, y));
        if (glass) {
            // Glass is judged at its centre, away from any frame along the sides. Above 0 means
            // that something is painted there.
            const int centre = p.alpha(p.w() / 2, p.h() / 2);
            EXPECT_GT(centre, 0) << name;
            EXPECT_LT(centre, 200) << name << ": the background must show through";
        } else {
            EXPECT_EQ(minAlpha, 255) << name;
        }
    }
}

TEST(GeneratedAssets, BackgroundsAndHelpPagesAreOpaquePortraitScreens) {
    for (const char* name : {"Sky_01", "Blue01_fon", "Bg_Menu", "HelpScr_1", "HelpScr_2", "HelpScr_3", "HelpScr_4"}) {
        Png p(name);
        ASSERT_TRUE(p.ok()) << name;
        EXPECT_EQ(p.w(), 1080) << name;
        EXPECT_EQ(p.h(), 1920) << name;
        bool opaque = true;
        // Looks at every third pixel both ways, 360 x 640 samples instead of about two million,
        // and stops after the first row with a failure.
        for (int y = 0; y < p.h() && opaque; y += 3)
            for (int x = 0; x < p.w(); x += 3) opaque = opaque && p.alpha(x, y) == 255;
        EXPECT_TRUE(opaque) << name;
        EXPECT_LT(fs::file_size(kAssets / (std::string(name) + ".png")), 2u * 1024 * 1024) << name;
    }
}

// "_R" names are the leftmost column, "_L" the rightmost, "_B_" the bottom row and "_T_"
// the top row: each edge cell differs from the plain cell exactly on its framed sides.
// The play screen has Cancel on the left and OK on the right; the help page shows them so.
TEST(GeneratedAssets, HelpPageTwoShowsCancelLeftAndOkRightAsThePlayScreen) {
    const Png page("HelpScr_2");
    // Fixed pixels on a page 1080 wide: 330 and 750 lie 210 to either side of the centre at 540.
    // Moving the tiles in the help page means changing these.
    ASSERT_TRUE(page.ok());
    // Inside each tile, above its glyph.
    const int cancelX = 330, okX = 750, y = 1310;
    // Compares channels instead of exact colours: red 200 passes with green 130 but not with green
    // 150.
    EXPECT_GT(page.red(cancelX, y), page.green(cancelX, y) + 60) << "the left tile is not the red Cancel";
    EXPECT_GT(page.green(okX, y), page.red(okX, y) + 60) << "the right tile is not the green OK";
}

TEST(GeneratedAssets, EdgeCellsCarryTheFrameOnTheSidesTheirNamesPromise) {
    struct Case { const char* suffix; bool left, right, top, bottom; };
    const Case cases[] = {{"_B_R", true, false, false, true}, {"_B_X", false, false, false, true},
                          {"_B_L", false, true, false, true}, {"_X_R", true, false, false, false},
                          {"_X_L", false, true, false, false}, {"_T_R", true, false, true, false},
                          {"_T_X", false, false, true, false}, {"_T_L", false, true, true, false}};
    for (const char* family : {"cell_Glass", "cell_Black", "cell_White"}) {
        Png plain(family);
        ASSERT_TRUE(plain.ok());
        // Samples lie 3 pixels in from one side and halfway along it, clear of the frames on the
        // adjoining sides. For n = 100 they are (3, 50), (96, 50), (50, 3) and (50, 96).
        const int n = plain.w(), mid = n / 2, edge = 3;
        for (const auto& c : cases) {
            Png p(std::string(family) + c.suffix);
            ASSERT_TRUE(p.ok()) << family << c.suffix;
            // Compares the whole pixel, alpha included, at the plain cell's coordinates, so both
            // pictures must have the same size. A side without a frame must match exactly.
            auto differs = [&](int x, int y) { return p.at(x, y) != plain.at(x, y); };
            EXPECT_EQ(differs(edge, mid), c.left) << family << c.suffix << " left";
            EXPECT_EQ(differs(n - 1 - edge, mid), c.right) << family << c.suffix << " right";
            EXPECT_EQ(differs(mid, edge), c.top) << family << c.suffix << " top";
            EXPECT_EQ(differs(mid, n - 1 - edge), c.bottom) << family << c.suffix << " bottom";
            // The band continues to the cell's end, so neighbouring edge cells join.
            if (c.bottom && !c.left && !c.right) {
                // Only _B_X gets here, once per family.
                EXPECT_EQ(p.at(0, n - 1 - edge), p.at(n - 1, n - 1 - edge)) << family << c.suffix;
            }
        }
    }
}

// The zeros stay when a file has no fmt chunk, and the expectations on them then fail.
struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

// Walks the RIFF chunks, keeping fmt and data and skipping others. Returns false for an unreadable
// file, a wrong header, a chunk that runs past the end, or no samples.
bool ReadWav(const fs::path& file, Wav& wav) {
    std::ifstream f(file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Builds little-endian numbers byte by byte, whatever the host's order: 44 AC 00 00 in hex is
    // 44100. The top byte is made unsigned first, since shifting 128 or more by 24 would overflow
    // an int.
    auto u32 = [&](size_t i) { return b[i] | b[i + 1] << 8 | b[i + 2] << 16 | static_cast<std::uint32_t>(b[i + 3]) << 24; };
    auto u16 = [&](size_t i) { return static_cast<int>(b[i] | b[i + 1] << 8); };
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return false;
    // Starts after RIFF, the file size and WAVE. The condition keeps the eight header bytes of
    // each chunk in range.
    for (size_t pos = 12; pos + 8 <= b.size();) {
        const std::string id(b.begin() + static_cast<long>(pos), b.begin() + static_cast<long>(pos) + 4);
        const std::uint32_t size = u32(pos + 4);
        if (pos + 8 + size > b.size()) return false;
        if (id == "fmt ") {
            wav.format = u16(pos + 8);
            wav.channels = u16(pos + 10);
            wav.rate = static_cast<int>(u32(pos + 12));
            wav.bits = u16(pos + 22);
        } else if (id == "data") {
            // An odd last byte is dropped: size 5 gives two samples. The cast restores the sign,
            // so 65535 becomes -1.
            for (size_t i = 0; i + 1 < size; i += 2)
                wav.samples.push_back(static_cast<std::int16_t>(u16(pos + 8 + i)));
        }
        // Chunks are padded to an even length, so a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        pos += 8 + size + (size & 1);
    }
    return !wav.samples.empty();
}

TEST(GeneratedAssets, SoundsAreShortMono16BitPcmAt44100) {
    struct Case { const char* name; double minSeconds, maxSeconds; };
    for (const auto& c : {Case{"click", 0.005, 0.1}, Case{"domino", 0.3, 0.6}}) {
        Wav wav;
        ASSERT_TRUE(ReadWav(kAssets / (std::string(c.name) + ".wav"), wav)) << c.name;
        EXPECT_EQ(wav.format, 1) << c.name;
        EXPECT_EQ(wav.channels, 1) << c.name;
        EXPECT_EQ(wav.rate, 44100) << c.name;
        EXPECT_EQ(wav.bits, 16) << c.name;
        // Samples over rate is the length in seconds only for one channel, as expected above.
        const double seconds = static_cast<double>(wav.samples.size()) / wav.rate;
        EXPECT_GE(seconds, c.minSeconds) << c.name;
        EXPECT_LE(seconds, c.maxSeconds) << c.name;
        int peak = 0;
        // Widened to int before abs, so -32768 counts as 32768. The limit of 8000 is about a
        // quarter of full scale.
        for (auto s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 8000) << c.name << " is nearly silent";
        EXPECT_LT(std::abs(static_cast<int>(wav.samples.back())), 200) << c.name << " ends with a pop";
    }
}

std::string ReadAll(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns the raw status from std::system, so compare it only with 0. Leak checking is switched
// off through the environment the child inherits, so that leaks alone cannot make a run fail. The
// arguments pass through a shell, so callers quote their paths.
int RunGenerator(const std::string& args) {
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    return std::system((std::string("\"") + QEL_ASSETGEN + "\" " + args + " >/dev/null 2>&1").c_str());
}

class GeneratorRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Cases in one process
        // share the path, so it is emptied first, which also clears what a crashed run left.
        root = fs::temp_directory_path() / ("qel_assetgen_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

// A subset with every kind of painter: noise materials, glass, cells, a background with
// blurred clouds, a help page with text, and both sounds.
TEST_F(GeneratorRun, TwoRunsWriteIdenticalBytesAndMatchTheBuild) {
    const std::string only = "--only Domino_T2_O1,Domino_T5_O3_Sel,Domino_T3,cell_Glass_B_R,cell_Black,Sky_01,HelpScr_4,"
                             "Btn_Share_Twitter,Btn_Time000,click,domino";
    ASSERT_EQ(RunGenerator("--out \"" + (root / "a").string() + "\" " + only), 0);
    // Only this run passes --jobs 1, so the bytes must not depend on that option either.
    ASSERT_EQ(RunGenerator("--out \"" + (root / "b").string() + "\" --jobs 1 " + only), 0);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(root / "a")) {
        const auto name = entry.path().filename();
        ASSERT_TRUE(fs::exists(root / "b" / name)) << name;
        const std::string a = ReadAll(entry.path());
        EXPECT_EQ(a, ReadAll(root / "b" / name)) << name;
        EXPECT_EQ(a, ReadAll(kAssets / name)) << name << " differs from the build's copy";
        ++compared;
    }
    // The list has eleven entries but at least 20 files are due, so an entry can select several:
    // Domino_T3 is itself no full piece name.
    EXPECT_GE(compared, 20);
}

TEST_F(GeneratorRun, BadCommandLinesAndUnwritableFoldersFailWithAnExitCode) {
    EXPECT_NE(RunGenerator("--frobnicate"), 0);
    EXPECT_NE(RunGenerator("--out"), 0);
    // The temporary stream closes at the end of the statement, so the file is there before the
    // generator runs. A regular file in the folder's place stops even root, which permission bits
    // would not.
    std::ofstream(root / "file") << "not a folder";
    EXPECT_NE(RunGenerator("--out \"" + (root / "file").string() + "\" --only click"), 0);
}

}  // namespace
