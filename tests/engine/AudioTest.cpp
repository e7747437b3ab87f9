// The sound device is opened off the main thread, so the first frame does not wait for it.
// Whatever the device does (opens, is missing), the program runs on; sounds played before it
// is open, with no device or from a damaged file are silent, and each failure says why once.
#include "EngineTestSupport.h"

#include "engine/Audio.h"
#include "engine/internal/AudioBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {
// A tenth of a second of a quiet tone, 16-bit mono PCM at 44100 Hz.
void WriteWav(const std::filesystem::path& file) {
    const std::uint32_t rate = 44100, samples = rate / 10;
    auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(file, std::ios::binary);
    o.write("RIFF", 4);
    u32(o, 36 + samples * 2);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);
    u32(o, rate);
    u32(o, rate * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) u16(o, static_cast<std::uint16_t>((i % 100) * 40));
}

struct Case {
    const char* name;
    const char* driver;      // SDL_AUDIODRIVER
    bool damagedFile;
    bool plays;              // once the device is open
    const char* logged;      // part of the one line that says why it is silent, or ""
};

const Case kCases[] = {
    {"a device", "dummy", false, true, ""},
    {"no such device", "no-such-sound-driver", false, false, "the game stays silent"},
    {"a damaged sound file", "dummy", true, false, "broken sound"},
};
}  // namespace

TEST(Audio, OpensOffTheFirstFrameAndStaysSilentWithoutADeviceOrAGoodFile) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.damagedFile) {
            std::ofstream(dir.path / "Click.wav", std::ios::binary) << "RIFF....WAVEnot really";
        } else {
            WriteWav(dir.path / "Click.wav");
        }
        Resources::SetSearchPaths({dir.path});
        std::vector<std::string> lines;
        SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
        {
            ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
            TestDriver app(64, 64);
            auto& source = CreateObject("speaker").AddComponent<AudioSource>();
            source.clip = Resources::LoadAudioClip("Click");
            source.Play();   // maybe before the device is open: silent then, never a failure
            app.RunFrames(2);
            bool open = audio::WaitOpen();
            EXPECT_EQ(open, c.plays || c.damagedFile);
            source.Play();
            EXPECT_EQ(source.playCount(), 2);
            EXPECT_EQ(source.isPlaying(), c.plays);
            app.RunFrames(2);
            EXPECT_FALSE(app.app().quitRequested());
        }
        SetLogSink({});
        Resources::SetSearchPaths({});
        Resources::ClearCache();
        std::size_t mentions = 0;
        for (auto& line : lines) mentions += *c.logged && line.find(c.logged) != std::string::npos;
        if (*c.logged) {
            EXPECT_EQ(mentions, 1u) << "one line says why it is silent";
        } else {
            EXPECT_TRUE(lines.empty()) << lines.front();
        }
    }
}
