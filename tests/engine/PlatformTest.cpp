// Files and pictures, named resources, the system language and the replaceable clock.
#include "EngineTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

using namespace engine;
using namespace enginetest;

namespace {
// A 24 x 16 picture written by SDL_image, in the given format: red left half, white right.
std::filesystem::path WritePicture(const std::filesystem::path& dir, bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 24, 16, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            // Rows are stepped by pitch, not by width times 3, because SDL may pad a row beyond
            // its 72 bytes of pixels.
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 3;
            p[0] = 255;
            p[1] = p[2] = x < 12 ? 0 : 255;
        }
    auto file = dir / (jpeg ? "p.jpg" : "p.png");
    // Even at quality 100 JPEG is lossy, so readers of this picture can compare its colours only
    // roughly.
    if (jpeg) IMG_SaveJPG(s, file.c_str(), 100);
    else IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    return file;
}

}  // namespace

TEST(Pictures, PngAndJpegDecodeToTheirSizeAndColours) {
    TempDir dir;
    for (bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "jpeg" : "png");
        Texture t(2, 2);
        int before = t.version;
        t.LoadImage(ReadAllBytes(WritePicture(dir.path, jpeg)));
        EXPECT_EQ(t.width(), 24);
        EXPECT_EQ(t.height(), 16);
        EXPECT_GT(t.version, before);
        // Both points lie well away from the colour edge at x = 12, where JPEG mixes red and
        // white; the wide limits below allow for the remaining loss.
        Color red = t.GetPixel(3, 3), white = t.GetPixel(20, 12);
        EXPECT_GT(red.r, 200);
        EXPECT_LT(red.g, 90);
        EXPECT_GT(white.g, 200);
        // The files carry no alpha, so decoding has to fill it in as opaque.
        EXPECT_EQ(red.a, 255);
    }
}

TEST(Pictures, MissingFileAndBrokenBytesAreClearErrors) {
    TempDir dir;
    try {
        ReadAllBytes(dir.path / "nope.png");
        // Reached only if nothing was thrown; FAIL then records the failure and leaves the test.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("nope.png"), std::string::npos) << e.what();
    }
    Texture t(2, 2);
    // Starts like a PNG and then breaks off, so a look at the first bytes is not enough to refuse
    // it.
    const std::vector<std::uint8_t> junk{0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
    EXPECT_THROW(t.LoadImage(junk), std::runtime_error);
    EXPECT_EQ(t.width(), 2) << "a failed decode leaves the texture as it was";
    EXPECT_THROW(t.LoadImage({}), std::runtime_error);
}

TEST(ResourcesTest, FindsPicturesByNameAndDrawsAPlaceholderWithOneLogLineWhenMissing) {
    TempDir dir;
    std::filesystem::copy_file(WritePicture(dir.path, false), dir.path / "Thing.png");
    std::ofstream(dir.path / "Broken.png") << "not a picture";
    // The first folder is never created: the search has to pass over it and find the pictures in
    // the second.
    Resources::SetSearchPaths({dir.path / "empty", dir.path});
    // The cache is shared by the whole process, so a name loaded earlier could otherwise be
    // answered without looking in these folders.
    Resources::ClearCache();
    std::vector<std::string> lines;
    SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    auto thing = Resources::LoadTexture("Thing");
    EXPECT_EQ(thing->width(), 24);
    EXPECT_EQ(thing->name, "Thing");
    EXPECT_EQ(Resources::LoadTexture("Thing"), thing) << "cached";
    EXPECT_TRUE(lines.empty());
    auto missing = Resources::LoadSprite("Nothing");
    ASSERT_TRUE(missing && missing->texture);
    EXPECT_GT(missing->texture->width(), 0);
    // Loading the same missing name again, as a sprite and as a texture, must add no further line.
    Resources::LoadSprite("Nothing");
    Resources::LoadTexture("Nothing");
    EXPECT_EQ(lines.size(), 1u) << "one line per missing name";
    auto broken = Resources::LoadTexture("Broken");
    EXPECT_GT(broken->width(), 0);
    // A file that is found but cannot be decoded also gets a placeholder and a log line of its
    // own, the second after "Nothing".
    EXPECT_EQ(lines.size(), 2u);
    auto silent = Resources::LoadAudioClip("NoSound");
    ASSERT_TRUE(silent);
    AudioSource source;
    source.clip = silent;
    // A missing sound still yields a clip that can be played: the call is counted, but nothing is
    // left playing.
    source.Play();
    EXPECT_EQ(source.playCount(), 1);
    EXPECT_FALSE(source.isPlaying());
    // The sink refers to the local lines, so it has to go before the test ends; the paths and
    // cache are reset for the tests that follow.
    SetLogSink({});
    Resources::SetSearchPaths({});
    Resources::ClearCache();
}

TEST(Language, TheEnvironmentIsReadTheWayGettextReadsIt) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> languages;
    };
    // LANGUAGE is a colon-separated list and comes first; then one locale follows, from the first
    // of LC_ALL, LC_MESSAGES and LANG that is set and not empty. Only the language part is kept, C
    // and POSIX name none, and repeats are dropped: "de:de_AT:fr" with LANG de_DE gives de, fr.
    // LC_ALL set to C still hides LANG, so that case gives nothing.
    const Case cases[] = {
        {{}, {}},
        {{{"LANG", "de_DE.UTF-8"}}, {"de"}},
        {{{"LANG", "C.UTF-8"}}, {}},
        {{{"LANG", "POSIX"}}, {}},
        {{{"LANGUAGE", "de"}}, {"de"}},
        {{{"LANGUAGE", "pt_BR:fr"}, {"LANG", "en_GB.UTF-8"}}, {"pt", "fr", "en"}},
        {{{"LANGUAGE", "::ru::"}}, {"ru"}},
        {{{"LANGUAGE", ""}, {"LANG", "es_ES"}}, {"es"}},
        {{{"LC_ALL", "fr_CA.UTF-8"}, {"LC_MESSAGES", "ru_RU"}, {"LANG", "de_DE"}}, {"fr"}},
        {{{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "de_DE"}}, {"ru"}},
        {{{"LC_ALL", ""}, {"LANG", "de_DE"}}, {"de"}},
        {{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, {}},
        {{{"LANGUAGE", "de:de_AT:fr"}, {"LANG", "de_DE"}}, {"de", "fr"}},
        {{{"LANG", "sr_RS@latin"}}, {"sr"}},
        {{{"LANG", "1234"}}, {}},
    };
    for (const auto& c : cases) {
        // Takes the place of getenv: null means unset, which differs from set but empty, and the
        // table has both. The returned pointer stays valid because the case's map is not changed.
        const auto lookup = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::string shown;
        for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
        EXPECT_EQ(LanguagesFromEnvironment(lookup), c.languages) << shown;
    }
}

TEST(Language, TheOverrideWinsOverTheEnvironment) {
    // All four variables are pinned, so the locale of the machine running the test cannot change
    // the result.
    ScopedEnv language("LANGUAGE", "fr");
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", nullptr);
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(SystemLanguages(), (std::vector<std::string>{"fr", "de"}));
    // The override replaces the whole list instead of being put in front of it: fr and de are both
    // gone.
    SetSystemLanguageOverride("ru");
    EXPECT_EQ(SystemLanguages(), std::vector<std::string>{"ru"});
    SetSystemLanguageOverride("");
    EXPECT_EQ(SystemLanguages().front(), "fr");
}

TEST(ClockTest, ManualClockReplacesTimeAndSleep) {
    ManualClock clock;
    SetClock(&clock);
    double t0 = Time::time();
    // Returns without waiting and moves the manual clock by 1 s; the Advance below adds 0.5, which
    // makes 1.5 since t0.
    Sleep(1000);
    EXPECT_EQ(clock.TotalSleptMilliseconds(), 1000);
    EXPECT_DOUBLE_EQ(Time::time() - t0, 1.0);
    clock.Advance(0.5);
    EXPECT_DOUBLE_EQ(Time::time() - t0, 1.5);
    // The engine was given a pointer to a local clock, so it must be taken back before that clock
    // is destroyed.
    SetClock(nullptr);
    EXPECT_GT(CurrentClock().NowSeconds(), 0);
}

TEST(ClockTest, FixedFrameTimeAdvancesEngineTimeExactly) {
    // Each frame counts as 0.25 s however long it really takes, so four make 1.0. Quarters are
    // exact in binary, which allows the strict comparison.
    TestDriver driver(32, 32, 0.25f);
    double t0 = Time::time();
    driver.RunFrames(4);
    EXPECT_DOUBLE_EQ(Time::time() - t0, 1.0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f);
}

TEST(OpenURLTest, GoesToTheInstalledOpener) {
    std::vector<std::string> opened;
    SetURLOpener([&](std::string_view url) { opened.emplace_back(url); });
    OpenURL("mailto:someone@example.org?subject=QEL");
    // The opener writes into a local vector, so it is removed before that vector goes out of
    // scope.
    SetURLOpener({});
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:someone@example.org?subject=QEL"}));
}

namespace {
// Asks to keep the screen awake in every frame while `awake` is set.
class KeepsAwake : public ComponentOf<KeepsAwake, Behaviour> {
public:
    bool awake = true;
    void Update() override {
        // A request holds for one frame only, so it has to be made again in every Update.
        if (awake) KeepScreenAwakeThisFrame();
    }
};
}  // namespace

TEST(ScreenSaver, AllowedUnlessAFrameAsksToKeepTheScreenAwake) {
    TestDriver driver(108, 192);
    driver.RunFrames(2);
    EXPECT_TRUE(ScreenSaverAllowed());
    auto& object = CreateObject("clock");
    auto& keeper = object.AddComponent<KeepsAwake>();
    driver.RunFrames(3);
    EXPECT_FALSE(ScreenSaverAllowed()) << "a running clock holds the screen saver off";
    keeper.awake = false;
    driver.RunFrames(1);
    EXPECT_TRUE(ScreenSaverAllowed()) << "the first frame nobody asks, it is allowed again";
    // Asking again first means that the hold is in force when the object is destroyed; otherwise
    // the last check would prove nothing.
    keeper.awake = true;
    driver.RunFrames(1);
    Destroy(object);
    driver.RunFrames(2);
    EXPECT_TRUE(ScreenSaverAllowed()) << "an asker that goes away takes its hold with it";
}
