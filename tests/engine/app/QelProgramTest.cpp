// The qel program: its options, the script language, exit codes and the final screenshot.
#include "app/CommandLine.h"
#include "app/ScriptRunner.h"
#include "engine/Engine.h"
#include "engine/TestDriver.h"
#include "engine/examples/Showcase.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace qel;

TEST(CommandLineTest, ReadsEveryOption) {
    auto c = ParseCommandLine({"--headless", "--size", "1080x1920", "--scene", "Game01", "--script", "a.qel",
                               "--shot-path", "out.png"});
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.width, 1080);
    EXPECT_EQ(c.height, 1920);
    EXPECT_EQ(c.scene, "Game01");
    EXPECT_EQ(c.script, "a.qel");
    EXPECT_EQ(c.shotPath, "out.png");
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    auto defaults = ParseCommandLine({});
    EXPECT_EQ(defaults.width, 540);
    EXPECT_EQ(defaults.height, 960);
    EXPECT_FALSE(defaults.headless);
}

TEST(CommandLineTest, RejectsBadOptionsWithAMessage) {
    // Two cases end before the option's value; the sizes lack a height, have a zero width, exceed
    // the accepted height or hold no digits.
    for (auto args : std::vector<std::vector<std::string>>{
             {"--size"}, {"--size", "100"}, {"--size", "0x100"}, {"--size", "100x99999"}, {"--size", "axb"},
             {"--frobnicate"}, {"--scene"}}) {
        EXPECT_THROW(ParseCommandLine(args), std::invalid_argument) << args[0];
    }
}

namespace {
// GoogleTest builds a new fixture for each test, so every script starts on a freshly loaded scene
// with the tap counter at 0.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        examples::RegisterShowcase();
        driver.LoadScene(examples::kShowcaseScene);
    }
    ScriptResult Run(const std::string& text) {
        std::istringstream in(text);
        // The name is only a label here: the script is read from the string, and messages put this
        // name before the line number.
        return RunScript(driver, in, "test.qel");
    }
    engine::TestDriver driver{540, 960};
};
}  // namespace

TEST_F(ScriptTest, PressAndExpectFollowTheControls) {
    // The comment and the blank line are skipped. The press takes the counter from 0 to 1, and the
    // expected text runs to the end of its line, spaces included.
    auto r = Run("# a comment\n\npress TapButton\nexpect TapCount text Нажатий: 1\nexpect TapButton interactable true\n"
                 "expect-scene Showcase\nframes 3\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_FALSE(r.quit);
}

TEST_F(ScriptTest, FailedExpectSaysWhatItFoundAndWhere) {
    // The failing command is on the second line, hence test.qel:2 below; nothing was pressed, so
    // the text found still shows 0.
    auto r = Run("frames 1\nexpect TapCount text nine\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("test.qel:2"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("Нажатий: 0"), std::string::npos) << r.message;
}

TEST_F(ScriptTest, BadLinesAreErrorsWithTheLineNumber) {
    // One mistake per script, each on its only line: an unknown command, a missing coordinate, a
    // word for a number, an unknown property, an absent button and a scene that isn't loaded.
    for (const char* script : {"jump 1 2\n", "tap 1\n", "frames many\n", "expect TapCount colour red\n",
                               "press NoSuchButton\n", "expect-scene Elsewhere\n"}) {
        auto r = Run(script);
        EXPECT_FALSE(r.ok) << script;
        EXPECT_NE(r.message.find("test.qel:1"), std::string::npos) << r.message;
    }
}

TEST_F(ScriptTest, QuitEndsTheScriptAndLineBreaksAreWrittenAsBackslashN) {
    auto* text = engine::FindObject("TapCount")->GetComponent<engine::Text>();
    text->text = "two\nlines";
    // The doubled backslash reaches the script as a backslash and an n, while the single ones end
    // script lines. The last expect would fail if it ran, so an ok result shows that quit stopped
    // the script before it.
    auto r = Run("expect TapCount text two\\nlines\nquit\nexpect TapCount text never\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.quit);
}

namespace {
// The arguments go through a shell unquoted, so a space splits them. std::system returns a wait
// status, not the exit code, which has to be extracted; -1 means the program did not exit normally
// and can't be confused with a code from 0 to 255.
int RunProgram(const std::string& args) {
    std::string command = std::string(QEL_PROGRAM) + " " + args + " 2>/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process id keeps test processes running side by side apart. Within one process every Dir has
// the same path, so only one may live at a time: the first to be destroyed removes the folder for
// both.
struct Dir {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("qel-program-" + std::to_string(::getpid()));
    Dir() { std::filesystem::create_directories(path); }
    ~Dir() { std::filesystem::remove_all(path); }
};
}  // namespace

TEST(QelProgram, HeadlessScriptExitCodesAndTheFinalScreenshot) {
    Dir dir;
    // The program inherits the environment, so what it looks up through these two variables lands
    // in the temporary folder. They stay set after this test.
    setenv("HOME", dir.path.c_str(), 1);
    setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the program reads it.
    std::ofstream(dir.path / "good.qel") << "frames 5\nexpect-scene StartMenu\npress BtnOnePlaer\nframes 5\n"
                                            "expect-scene OnePlayer\n";
    std::ofstream(dir.path / "bad.qel") << "frames 5\nexpect BtnOnePlaer text wrong\n";
    auto shot = dir.path / "shot.png";
    EXPECT_EQ(RunProgram(fmt::format("--headless --size 270x480 --script {} --shot-path {}",
                                     (dir.path / "good.qel").string(), shot.string())), 0);
    ASSERT_TRUE(std::filesystem::exists(shot));
    // Starts at 1x1, so the 270x480 checked below can only come from the loaded screenshot.
    engine::Texture t(1, 1);
    t.LoadImage(engine::ReadAllBytes(shot));
    EXPECT_EQ(t.width(), 270);
    EXPECT_EQ(t.height(), 480);
    // The exit codes tell the cases apart: 1 for a script that fails, 2 for a command line that
    // can't be read, 0 for help.
    EXPECT_EQ(RunProgram(fmt::format("--headless --script {}", (dir.path / "bad.qel").string())), 1);
    EXPECT_EQ(RunProgram("--size 12"), 2);
    EXPECT_EQ(RunProgram("--help"), 0);
}

namespace {
// The program's exit status and everything it printed.
std::pair<int, std::string> RunProgramOutput(const std::string& args) {
    // The shell joins stderr to stdout, so log lines and error messages arrive in the same pipe as
    // normal output.
    FILE* out = popen((std::string(QEL_PROGRAM) + " " + args + " 2>&1").c_str(), "r");
    if (!out) return {-1, ""};
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, out)) text += buffer;
    // The pipe is read to its end first, as a program blocked on a full pipe would never exit.
    // pclose then waits for it and returns a wait status, decoded as in RunProgram.
    int status = pclose(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // Moves on by one character after a hit, so overlapping matches count too: "aa" occurs twice
    // in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}
}  // namespace

TEST(QelProgram, AnUnknownSceneStartsInTheStartMenuWithOneLogLine) {
    Dir dir;
    setenv("HOME", dir.path.c_str(), 1);
    setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    std::ofstream(dir.path / "start.qel") << "frames 5\nexpect-scene StartMenu\nquit\n";
    // The engine's example scene is not part of the game.
    auto [status, output] = RunProgramOutput(
        fmt::format("--headless --scene Showcase --script {}", (dir.path / "start.qel").string()));
    EXPECT_EQ(status, 0) << output;
    // The full line counted next contains this shorter phrase, so one hit for each means no other
    // line complains about the scene.
    EXPECT_EQ(Count(output, "no scene named"), 1u) << output;
    EXPECT_EQ(Count(output, "there is no scene named 'Showcase'; starting in 'StartMenu'"), 1u) << output;
}

TEST(QelProgram, WithoutADisplayItAsksForHeadless) {
    // env removes the variables for this one program only, leaving the test's own environment as
    // it was. Without --headless, the program has to look for a display.
    std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + QEL_PROGRAM +
                          " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, out)) text += buffer;
    int status = pclose(out);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(text.find("--headless"), std::string::npos) << text;
}

// A script that is a folder, missing or unreadable stops the program with status 1 and a
// line that says why, before a window or a frame.
TEST(QelProgram, AScriptThatIsNoReadableFileIsAnError) {
    Dir dir;
    std::filesystem::create_directories(dir.path / "folder.qel");
    std::ofstream(dir.path / "locked.qel") << "frames 1\n";
    // Taking away the file's permissions doesn't hinder the cleanup in ~Dir, because deleting a
    // file depends on the folder's permissions.
    std::filesystem::permissions(dir.path / "locked.qel", std::filesystem::perms::none);
    struct Case {
        std::string file;
        const char* says;
        bool needsNonRoot;
    };
    for (const Case& c : {Case{"folder.qel", "is a folder, not a file", false},
                          Case{"missing.qel", "No such file or directory", false},
                          Case{"locked.qel", "Permission denied", true}}) {
        SCOPED_TRACE(c.file);
        if (c.needsNonRoot && ::geteuid() == 0) continue;   // root reads every file
        const auto [status, output] =
            RunProgramOutput(fmt::format("--headless --script {}", (dir.path / c.file).string()));
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_NE(output.find(c.file), std::string::npos) << output;
    }
}

// Without a usable font the program stops with a line that says fontconfig found none and
// which package to install.
TEST(QelProgram, WithoutAFontItSaysWhatToInstall) {
    Dir dir;
    const auto config = dir.path / "no-fonts.conf";
    // A valid configuration that lists no font folders, so fontconfig works but has nothing to
    // offer.
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig></fontconfig>\n";
    std::ofstream(dir.path / "quit.qel") << "quit\n";   // should a font be found after all
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    const auto [status, output] = RunProgramOutput(fmt::format("--headless --script {}", (dir.path / "quit.qel").string()));
    // Unset before the checks, so programs started by later tests find the system's fonts again.
    unsetenv("FONTCONFIG_FILE");
    EXPECT_NE(status, 0) << output;
    EXPECT_NE(output.find("fontconfig found no font"), std::string::npos) << output;
    EXPECT_NE(output.find("fonts-dejavu-core"), std::string::npos) << output;
}
