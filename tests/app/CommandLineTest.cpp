// The command line a player or a packager sees: options, --version, --help, and the log
// that --verbose and --quiet set, on standard error and in the log file.
#include "app/CommandLine.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qel {
namespace {

// Checks option handling at two levels: ParseCommandLine called directly, where a refusal is a
// std::invalid_argument, and the built qel binary, judged by its exit status, output and log. The
// parser tests walk tables of argument lists, with accepted rows compared field by field and
// refused rows matched on their message or exception type. RunProgram serves the runs that print
// and end at once. The ProgramLog fixture serves scripted runs, whose home folder lasts from one
// run to the next within a test.
struct ParseCase {
    std::vector<std::string> args;
    bool valid;
    bool version, help, verbose, quiet;
};

class ParseOptions : public ::testing::TestWithParam<ParseCase> {};

// A refused row returns before its four flags are looked at, so their values mean nothing there.
TEST_P(ParseOptions, ReadsEachOptionOrRefusesIt) {
    const ParseCase& c = GetParam();
    if (!c.valid) {
        EXPECT_THROW(ParseCommandLine(c.args), std::invalid_argument);
        return;
    }
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.verbose, c.verbose);
    EXPECT_EQ(line.quiet, c.quiet);
}

// After `valid` the flags stand in the order version, help, verbose, quiet: the "-v" row is valid
// and sets only verbose. --verbose and --quiet together are refused; the later one does not win.
INSTANTIATE_TEST_SUITE_P(Options, ParseOptions,
                         ::testing::Values(ParseCase{{}, true, false, false, false, false},
                                           ParseCase{{"--version"}, true, true, false, false, false},
                                           ParseCase{{"--help"}, true, false, true, false, false},
                                           ParseCase{{"-v"}, true, false, false, true, false},
                                           ParseCase{{"--quiet"}, true, false, false, false, true},
                                           ParseCase{{"--verbose", "--quiet"}, false, false, false, false, false},
                                           ParseCase{{"--loud"}, false, false, false, false, false}),
                         [](const auto& info) {
                             std::string args;
                             // GoogleTest takes only letters, digits and underscores in a case's
                             // name, so the joined arguments go through Readable.
                             for (const auto& a : info.param.args) args += a + " ";
                             return test::Readable(args);
                         });

TEST(ServerOption, TakesOneServerOrAListAndRefusesAnyBadAddress) {
    // The text is kept exactly as given: the blank in "a:1, [::1]:2" stays, and no port is added
    // to "play.example".
    for (const std::string good : {"play.example", "play.example:9000", "a:1,b:2", "a:1, [::1]:2", "wss://play.example",
                                   "wss://play.example:8443,ws://lan:8770"})
        EXPECT_EQ(ParseCommandLine({"--server", good}).server, good);
    // One bad entry refuses the whole list: "a:1,b:x" fails although a:1 is accepted above.
    for (const std::string bad : {"", "a:1,", "a:0", "a:1,b:x", "host/path:1", "wss://a/qel", "https://a"}) {
        // Caught by hand because the message is checked too. ADD_FAILURE does not stop the test,
        // so the remaining addresses are still tried.
        try {
            ParseCommandLine({"--server", bad});
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("wss://HOST[:PORT] or HOST[:PORT]"), std::string::npos) << error.what();
        }
    }
}

TEST(GnuForms, ValuesPrefixesAndTheEndOfOptionsAreReadAsGnuProgramsReadThem) {
    struct Case {
        std::vector<std::string> args;
        int width, height, port;
        std::string scene;
    };
    // Options a row does not give keep their defaults: 540x960, port 0, no scene. "--si" can only
    // be --size, so the prefix is enough. In the last row --scene takes the next argument as its
    // value even though it looks like an option.
    const Case cases[] = {
        {{"--size=720x1280"}, 720, 1280, 0, ""},
        {{"--size", "720x1280"}, 720, 1280, 0, ""},
        {{"--si=720x1280"}, 720, 1280, 0, ""},
        {{"--port=8770"}, 540, 960, 8770, ""},
        {{"--po", "8770"}, 540, 960, 8770, ""},
        {{"--scene=Game01", "--"}, 540, 960, 0, "Game01"},
        {{"--"}, 540, 960, 0, ""},
        {{"--scene", "--headless"}, 540, 960, 0, "--headless"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(line.width, c.width) << shown;
        EXPECT_EQ(line.height, c.height) << shown;
        EXPECT_EQ(line.port, c.port) << shown;
        EXPECT_EQ(line.scene, c.scene) << shown;
    }
    // Each message is only a part of the full text. "--s" fits --size, --scene and --server, hence
    // ambiguous; "--sizes" is longer than the option and so no prefix of it. After "--" even
    // "--headless" is a plain argument.
    const struct { std::vector<std::string> args; const char* message; } refused[] = {
        {{"--s", "x"}, "ambiguous option '--s'"},
        {{"--sizes=1x1"}, "unknown or ambiguous option '--sizes'"},
        {{"-x"}, "option '-x'"},
        {{"--size"}, "--size needs a value"},
        {{"--port="}, "--port expects a whole number"},
        {{"--", "--headless"}, "unexpected argument '--headless'"},
        {{"game.sav"}, "unexpected argument 'game.sav'"},
        {{"--help=yes"}, "--help takes no value"},
    };
    for (const auto& r : refused) {
        try {
            ParseCommandLine(r.args);
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(r.args);
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(r.message), std::string::npos) << error.what();
        }
    }
}

// Runs qel with these arguments (no script), giving its exit status and standard output.
int RunProgram(const std::string& args, std::string& out) {
    // The shell sets the variable for this one command, which gives the help test a known log
    // path. The binary's path is quoted, but `args` is not, so a caller can add a redirection.
    const std::string command = std::string("XDG_STATE_HOME=/tmp/qel-state-for-help '") + QEL_BINARY + "' " + args;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    out.clear();
    // Reads to the end before pclose, so a long output cannot block the program on a full pipe.
    // The buffer has no terminating zero, hence the append by length.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    // pclose gives a wait status, not the exit code. An end without a normal exit gives -1, which
    // no exit code (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, HelpFitsEightyColumns) {
    std::string out;
    ASSERT_EQ(RunProgram("--help", out), 0);
    std::istringstream lines(out);
    // size() counts bytes, so a non-ASCII character would count as more than one column.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST(Program, VersionNamesTheProgramItsVersionAndLicence) {
    std::string out;
    ASSERT_EQ(RunProgram("--version", out), 0);
    // rfind from position 0 matches only at the very start, and the newline in the text means
    // nothing may follow the version on that line.
    EXPECT_EQ(out.rfind(std::string("qel ") + QEL_VERSION + "\n", 0), 0u) << out;
    EXPECT_NE(out.find("MIT"), std::string::npos) << out;
}

TEST(Program, HelpNamesTheBugAddressAndTheLogFile) {
    std::string out;
    ASSERT_EQ(RunProgram("--help", out), 0);
    EXPECT_NE(out.find(QEL_BUG_URL), std::string::npos) << out;
    EXPECT_NE(out.find("/tmp/qel-state-for-help/qel/qel.log"), std::string::npos) << out;
    EXPECT_NE(out.find("--verbose"), std::string::npos);
    EXPECT_NE(out.find("--quiet"), std::string::npos);
}

TEST(Program, ABadOptionIsAUsageError) {
    std::string out;
    EXPECT_EQ(RunProgram("--loud 2>/dev/null", out), 2);
}

class ProgramLog : public ::testing::Test {
protected:
    test::ProgramRun run_{QEL_BINARY, "app-log"};

    // A log that cannot be opened gives an empty string. A check that some words are absent would
    // then pass, so pair it with one for words that must be there.
    std::string LogFile() const {
        std::ifstream in(run_.home() / ".local" / "state" / "qel" / "qel.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Call before Run. The temporary stream closes at the end of its statement, so the broken text
    // is on disk when the program starts.
    void DamageThePreferences() {
        std::filesystem::create_directories(run_.home() / "data" / "qel");
        std::ofstream(run_.home() / "data" / "qel" / "prefs.json") << "{ not json";
    }
};

constexpr const char* kShortRun = "frames 2\nquit\n";

TEST_F(ProgramLog, MessagesCarryTheProgramsNameAndGoToTheLogFileToo) {
    // An unknown scene is reported but is no failure: the run still ends with 0.
    ASSERT_EQ(run_.Run("unknown-scene", kShortRun, "--scene NoSuchScene"), 0) << run_.output();
    EXPECT_NE(run_.output().find("qel: there is no scene named 'NoSuchScene'"), std::string::npos) << run_.output();
    const std::string log = LogFile();
    EXPECT_NE(log.find("there is no scene named 'NoSuchScene'"), std::string::npos) << log;
    EXPECT_EQ(log.find("qel: "), std::string::npos) << "the file's lines start with the time, not the name:\n" << log;
}

TEST_F(ProgramLog, ThePreviousRunsLogIsKeptBesideTheNewOne) {
    // The two missing scenes serve as markers: each run logs its own name, which shows whose log
    // ended up in which file.
    ASSERT_EQ(run_.Run("first", kShortRun, "--scene FirstRunScene"), 0) << run_.output();
    ASSERT_EQ(run_.Run("second", kShortRun, "--scene SecondRunScene"), 0) << run_.output();
    const std::string now = LogFile();
    std::ifstream in(run_.home() / ".local" / "state" / "qel" / "qel.log.1");
    std::stringstream before;
    before << in.rdbuf();
    EXPECT_NE(now.find("SecondRunScene"), std::string::npos) << now;
    EXPECT_EQ(now.find("FirstRunScene"), std::string::npos) << now;
    EXPECT_NE(before.str().find("FirstRunScene"), std::string::npos) << before.str();
}

TEST_F(ProgramLog, QuietKeepsOnlyProblemsAndVerboseAddsDetails) {
    // Gives the quiet run a real problem to report, beside the missing scene, whose message
    // --quiet must hold back.
    DamageThePreferences();
    ASSERT_EQ(run_.Run("quiet", kShortRun, "--quiet --scene NoSuchScene"), 0) << run_.output();
    EXPECT_NE(run_.output().find("qel: the preference file"), std::string::npos) << run_.output();
    EXPECT_EQ(run_.output().find("no scene named"), std::string::npos) << run_.output();
    EXPECT_EQ(run_.output().find("looked for in"), std::string::npos) << run_.output();

    ASSERT_EQ(run_.Run("verbose", kShortRun, "--verbose"), 0) << run_.output();
    EXPECT_NE(run_.output().find("qel: pictures and sounds are looked for in"), std::string::npos) << run_.output();
    EXPECT_NE(LogFile().find("pictures and sounds are looked for in"), std::string::npos);
}

TEST_F(ProgramLog, AnUnwritableLogFolderLeavesTheGameRunning) {
    // A file where the state folder should be: the log cannot be opened.
    std::filesystem::create_directories(run_.home() / ".local");
    // With a plain file at this path, the qel folder for the log cannot be made below it.
    std::ofstream(run_.home() / ".local" / "state") << "in the way";
    // Reaching StartMenu and ending with 0 shows that the log failure costs only a message.
    ASSERT_EQ(run_.Run("no-log", "frames 2\nexpect-scene StartMenu\nquit\n"), 0) << run_.output();
    EXPECT_NE(run_.output().find("cannot write the log file"), std::string::npos) << run_.output();
}

}  // namespace
}  // namespace qel
