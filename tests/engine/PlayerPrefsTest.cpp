// The preference store: types, persistence, atomic saving under a killed writer, and a
// damaged file that is kept aside while the store goes on empty.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {
// Exercises a preference store kept in one JSON file: its values, its saves and what it does when
// the disk or the file misbehaves. The store is global; the fixture points it at a file in a fresh
// temporary folder and resets it afterwards. Values live in memory, are loaded at the first read
// and reach the file at a save, so tests call Reset to drop the memory and make the next read come
// from disk. Several tests fork processes, mount small disks or change permissions, and some cases
// run only with or only without root.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::SetPath(file); }
    void TearDown() override { PlayerPrefs::Reset(); }
    std::string Read() const {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Does not create folders, so a test that writes by hand has to create the "prefs" folder
    // first; Save creates it by itself.
    void Write(const std::string& text) const { std::ofstream(file) << text; }
    // Must stay above file, whose initialiser uses dir.path.
    TempDir dir;
    std::filesystem::path file = dir.path / "prefs" / "prefs.json";
};
}  // namespace

TEST_F(PlayerPrefsTest, ValuesOfEachTypeSurviveASaveAndAReload) {
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    PlayerPrefs::SetInt("size", 25);
    PlayerPrefs::SetFloat("volume", 0.75f);
    PlayerPrefs::SetString("name", "Grüße, Привет");
    PlayerPrefs::Save();
    // Forgets the values in memory but keeps the path, so the reads below prove what the file
    // holds.
    PlayerPrefs::Reset();
    EXPECT_EQ(PlayerPrefs::GetInt("size"), 25);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Grüße, Привет");
    EXPECT_TRUE(PlayerPrefs::HasKey("size"));
    EXPECT_FALSE(PlayerPrefs::HasKey("other"));
    EXPECT_EQ(PlayerPrefs::GetInt("name", -1), -1) << "a value of another type reads as the default";
    PlayerPrefs::DeleteAll();
    // DeleteAll clears memory alone; without this save the old values would come back after the
    // Reset.
    PlayerPrefs::Save();
    PlayerPrefs::Reset();
    EXPECT_FALSE(PlayerPrefs::HasKey("size"));
}

TEST_F(PlayerPrefsTest, NothingIsWrittenUntilSave) {
    PlayerPrefs::SetInt("a", 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    PlayerPrefs::Save();
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(PlayerPrefsTest, TheApplicationSavesAtExit) {
    {
        TestDriver driver(64, 64);
        PlayerPrefs::SetString("k", "v");
    }
    // Without this the value could come from memory and would not prove that the driver's end
    // wrote it.
    PlayerPrefs::Reset();
    EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
}

TEST_F(PlayerPrefsTest, DamagedFileThrowsOnceIsKeptAsideAndTheStoreGoesOnEmpty) {
    std::filesystem::create_directories(file.parent_path());
    // Three kinds of damage: JSON that breaks off, valid JSON that is not an object, and text that
    // is not JSON.
    for (const std::string damaged : {"{\"size\": 25,", "[1, 2, 3]", "\x01\x02 not json"}) {
        SCOPED_TRACE(damaged);
        PlayerPrefs::SetPath(file);
        Write(damaged);
        // The file was written after SetPath, so this first read is the one that loads it and
        // throws. The next read returns its default.
        EXPECT_THROW(PlayerPrefs::GetInt("size"), PrefsError);
        EXPECT_EQ(PlayerPrefs::GetInt("size", 15), 15) << "after the error the store works, empty";
        EXPECT_FALSE(std::filesystem::exists(file));
        int kept = 0;
        for (auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
            std::ifstream in(entry.path());
            std::string content((std::istreambuf_iterator<char>(in)), {});
            // The new name is not fixed here, so the copy is found by content. Copies from earlier
            // rounds hold other text and are not counted.
            if (content == damaged) ++kept;
        }
        EXPECT_EQ(kept, 1) << "the player's file is kept, unchanged, under another name";
        PlayerPrefs::SetInt("size", 25);
        PlayerPrefs::Save();
        PlayerPrefs::Reset();
        EXPECT_EQ(PlayerPrefs::GetInt("size"), 25);
        std::filesystem::remove(file);
    }
}

// A writer killed at random points of many saves leaves the old or the new file, whole.
TEST_F(PlayerPrefsTest, KilledWriterLeavesTheOldOrTheNewFile) {
    // A large payload makes each save take longer, which gives the kill a better chance of landing
    // in the middle of one.
    std::string big(20000, 'x');
    PlayerPrefs::SetString("payload", big);
    PlayerPrefs::SetInt("generation", 0);
    // Puts a complete file in place first, so that even a child killed before its first save
    // leaves something to read.
    PlayerPrefs::Save();
    for (int round = 0; round < 60; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot return into gtest and run the
            // remaining tests a second time.
            for (int g = 1;; ++g) {
                PlayerPrefs::SetInt("generation", g);
                // Length and letter change with g: 20000 to 20006 characters. No save is shorter
                // than 20000, which is the limit checked after the kill.
                PlayerPrefs::SetString("payload", std::string(20000 + g % 7, static_cast<char>('a' + g % 26)));
                PlayerPrefs::Save();
            }
        }
        // Spreads the kills over 200 to 3199 microseconds: round 0 waits 200, round 1 waits 1197,
        // round 4 waits 200 + 988 = 1188.
        usleep(static_cast<useconds_t>(200 + (round * 997) % 3000));
        kill(child, SIGKILL);
        int status = 0;
        // Once the child is reaped it can no longer write, so the file stands still while it is
        // checked.
        waitpid(child, &status, 0);
        // The parent still holds generation 0 in memory and would read that instead of the file.
        PlayerPrefs::Reset();
        ASSERT_NO_THROW(PlayerPrefs::GetInt("generation")) << "round " << round << ": " << Read().substr(0, 80);
        EXPECT_GE(PlayerPrefs::GetString("payload").size(), 20000u);
    }
}

// Without a user data folder the settings fall back to the working folder, and the log
// says so instead of writing there silently.
TEST_F(PlayerPrefsTest, WithoutAUserDataFolderTheLogSaysWhereTheSettingsGo) {
    // A plain file where the data folder should be: no folder can be created beneath it, even by
    // root.
    const std::filesystem::path blocker = dir.path / "not-a-folder";
    std::ofstream(blocker) << "x";
    const char* oldData = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    std::vector<std::string> lines;
    SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    PlayerPrefs::SetPath({});
    const auto path = PlayerPrefs::Path();
    SetLogSink({});
    // Put back before the checks, so that a failed ASSERT cannot leave the changed variable to
    // later tests.
    if (oldData) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(path, std::filesystem::absolute("prefs.json"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path.string()), std::string::npos) << lines[0];
}

namespace {

// A tmpfs of a few kilobytes on a folder, for a disk that fills up or turns read-only.
// Mounting needs root; elsewhere mounted() is false and the folder is a plain one.
class TinyDisk {
public:
    // The folder must exist before it can be mounted on. Mounting is tried only as root and may
    // still fail, for instance in a container, so callers have to ask mounted().
    explicit TinyDisk(std::filesystem::path at) : at_(std::move(at)) {
        std::filesystem::create_directories(at_);
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~TinyDisk() {
        // MNT_DETACH takes the mount away even if a file on it is still open, so the temporary
        // folder underneath can be deleted.
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;
    bool mounted() const { return mounted_; }
    void Fill() const {
        std::ofstream out(at_ / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        // 64 blocks of 4096 bytes are 256 KiB, four times the size of the disk, so the stream
        // fails and ends the loop before the count does.
        for (int i = 0; i < 64 && out; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    bool MakeReadOnly() const {
        // Remounting keeps the files already there. Call it only when mounted() is true, since
        // there is otherwise no tmpfs to remount.
        return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so names are sorted to be comparable with a list.
    std::sort(names.begin(), names.end());
    return names;
}

// What the first read of the store throws; nothing when it reads fine.
std::optional<PrefsError> FirstReadError() {
    try {
        PlayerPrefs::GetInt("size");
    } catch (const PrefsError& error) {
        // Returns a copy, so kind, file and keptAs can be checked after the handler has ended.
        // Other exceptions pass through and fail the test.
        return error;
    }
    return std::nullopt;
}

}  // namespace

// A text nested far deeper than the flat store ever is would make the JSON library's
// recursive writer hang or overflow the stack at the next save: it is damaged like any
// other, kept aside byte for byte, and the run goes on with a fresh store that saves.
TEST_F(PlayerPrefsTest, AFileNestedTensOfThousandsDeepIsDamagedAndKeptAside) {
    std::filesystem::create_directories(file.parent_path());
    const auto nested = [](int levels, const char* open, const char* close) {
        std::string text = "{\"size\": 25, \"deep\": ";
        for (int i = 0; i < levels; ++i) text += open;
        text += "1";
        for (int i = 0; i < levels; ++i) text += close;
        return text + "}";
    };
    struct Case {
        std::string text;
        bool damaged;
    };
    const Case cases[] = {
        {nested(65000, "{\"a\":", "}"), true},
        {nested(100000, "[", "]"), true},
        {nested(63, "[", "]"), false},   // with the outer object 64 levels: still a store
        {"{\"name\": \"" + std::string(100000, '[') + "\", \"size\": 25}", false},   // brackets in a text are letters
        {"{\"name\": \"\\\"[[[[\", \"size\": 25}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        PlayerPrefs::SetPath(file);
        Write(c.text);
        const auto error = FirstReadError();
        if (!c.damaged) {
            EXPECT_FALSE(error);
            EXPECT_EQ(PlayerPrefs::GetInt("size"), 25);
            PlayerPrefs::Reset();
            std::filesystem::remove(file);
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, PrefsError::Kind::Damaged);
        EXPECT_NE(error->reason.find("levels deep"), std::string::npos) << error->reason;
        ASSERT_FALSE(error->keptAs.empty());
        EXPECT_EQ(Bytes(error->keptAs), c.text) << "the player's file is kept unchanged";
        EXPECT_EQ(PlayerPrefs::GetInt("size", 15), 15);
        PlayerPrefs::SetInt("size", 19);
        EXPECT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Reset();
        EXPECT_EQ(PlayerPrefs::GetInt("size"), 19);
        PlayerPrefs::Reset();
        std::filesystem::remove(error->keptAs);
        std::filesystem::remove(file);
    }
}

// A file the player made read-only is read as usual but never replaced: a save fails,
// says why, and leaves the file, its mode and the folder as they were; once the file is
// writable again the next save goes through.
TEST_F(PlayerPrefsTest, AReadOnlyFileIsReadButNeverReplaced) {
    std::filesystem::create_directories(file.parent_path());
    const std::string original = "{\"size\": 25}";
    Write(original);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    PlayerPrefs::SetPath(file);
    EXPECT_EQ(PlayerPrefs::GetInt("size"), 25);
    PlayerPrefs::SetInt("size", 19);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(PlayerPrefs::LastSaveFoundReadOnly());
    EXPECT_NE(PlayerPrefs::LastSaveError().find("read-only"), std::string::npos) << PlayerPrefs::LastSaveError();
    EXPECT_EQ(PlayerPrefs::GetInt("size"), 19) << "the value holds for this run";
    EXPECT_EQ(Bytes(file), original);
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{"prefs.json"}) << "no copy, no temporary";

    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::LastSaveFoundReadOnly());
    PlayerPrefs::Reset();
    EXPECT_EQ(PlayerPrefs::GetInt("size"), 19);
}

// A file that is there but cannot be read is not "no settings yet": it is reported, and
// no save of this run renames a fresh file over it.
TEST_F(PlayerPrefsTest, AnUnreadableFileIsReportedAndNeverWrittenOver) {
    std::filesystem::create_directories(file.parent_path());
    struct Case {
        const char* name;
        bool needsNonRoot;
    };
    for (const Case c : {Case{"a folder in its place", false}, Case{"no read permission", true}}) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && ::geteuid() == 0) continue;   // root reads every file
        // The first case leaves a folder at this path, which would stop the second from writing
        // its file.
        std::filesystem::remove_all(file);
        if (c.needsNonRoot) {
            Write("{\"size\": 25}");
            std::filesystem::permissions(file, std::filesystem::perms::none);
        } else {
            // The inner folder makes the outer one non-empty, and finding it later shows that
            // nothing was replaced or removed.
            std::filesystem::create_directories(file / "inside");
        }
        PlayerPrefs::SetPath(file);
        const auto error = FirstReadError();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, PrefsError::Kind::Unreadable);
        EXPECT_EQ(error->file, file);
        EXPECT_NE(std::string(error->what()).find("will not be kept"), std::string::npos) << error->what();
        EXPECT_TRUE(PlayerPrefs::KeepsNothing());
        EXPECT_EQ(PlayerPrefs::GetInt("size", 15), 15) << "the run goes on with defaults";
        PlayerPrefs::SetInt("size", 19);
        // Save returns true though it writes nothing: the failed read was already reported, and
        // the caller need not tell the player again.
        EXPECT_TRUE(PlayerPrefs::Save()) << "keeping nothing is no failure to report again";
        EXPECT_EQ(PlayerPrefs::GetInt("size"), 19) << "the value holds for this run";
        if (c.needsNonRoot) {
            // Gives the read permission back so that the test itself can look at the content.
            std::filesystem::permissions(file, std::filesystem::perms::owner_read);
            EXPECT_EQ(Read(), "{\"size\": 25}");
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(file / "inside"));
        }
        EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{"prefs.json"}) << "no copy, no temporary";
        PlayerPrefs::Reset();
    }
}

TEST_F(PlayerPrefsTest, ADamagedFileThatCannotBeMovedAsideIsLeftAsItIs) {
    // Mounted before the file is written, because a mount hides what was in the folder before.
    TinyDisk disk(file.parent_path());
    Write("{\"size\": 25,");
    // With a tmpfs the disk is remounted read-only. Without one the folder loses its write
    // permission, which does not bind root, so the comma expression yields false for root and the
    // test is skipped.
    const bool readOnly = disk.mounted() ? disk.MakeReadOnly()
                                         : (std::filesystem::permissions(file.parent_path(),
                                                                         std::filesystem::perms::owner_read |
                                                                             std::filesystem::perms::owner_exec),
                                            ::geteuid() != 0);
    if (!readOnly) GTEST_SKIP() << "no way to make the folder read-only here";
    PlayerPrefs::SetPath(file);
    const auto error = FirstReadError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, PrefsError::Kind::Damaged);
    EXPECT_TRUE(error->keptAs.empty()) << "no copy exists, so none is named";
    EXPECT_EQ(std::string(error->what()).find("kept as"), std::string::npos) << error->what();
    EXPECT_TRUE(PlayerPrefs::KeepsNothing());
    PlayerPrefs::SetInt("size", 19);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(Read(), "{\"size\": 25,");
    // The temporary folder can be deleted only when its subfolder is writable again. A mounted
    // disk needs no such step, as TinyDisk unmounts it.
    if (!disk.mounted())
        std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all);
}

// A failed save says so (the caller tells the player), keeps the old file whole and
// leaves no temporary file behind.
TEST_F(PlayerPrefsTest, AFailedSaveReportsWhyAndKeepsTheOldFile) {
    struct Case {
        const char* name;
        // Part of the system's error text that LastSaveError must carry, so the player learns the
        // cause and not just that saving failed.
        const char* reason;
    };
    for (const Case c : {Case{"temporary path taken", "Is a directory"}, Case{"full disk", "No space left"}}) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = dir.path / c.name;
        // Lives for one round, so the disk is unmounted before the next case begins.
        TinyDisk disk(folder);
        const bool fullDisk = std::string(c.name) == "full disk";
        if (fullDisk && !disk.mounted()) continue;   // mounting a small disk needs root
        const auto store = folder / "prefs.json";
        PlayerPrefs::SetPath(store);
        PlayerPrefs::SetInt("size", 15);
        ASSERT_TRUE(PlayerPrefs::Save());
        const std::string before = Bytes(store);
        // Has to match the name Save gives its temporary file: the store's path, ".tmp-" and the
        // process id. A folder there cannot be opened for writing, which blocks the save.
        const auto temp = std::filesystem::path(store.string() + ".tmp-" + std::to_string(::getpid()));
        if (fullDisk) disk.Fill();
        else std::filesystem::create_directories(temp / "in-the-way");
        // 100000 bytes are more than the 64 KiB of the whole disk, so this save could not fit even
        // without the filler.
        PlayerPrefs::SetString("payload", std::string(100000, 'p'));
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_NE(PlayerPrefs::LastSaveError().find(c.reason), std::string::npos) << PlayerPrefs::LastSaveError();
        EXPECT_EQ(Bytes(store), before);
        // In the other case the path is the folder this test put there, so its presence says
        // nothing about Save.
        if (fullDisk) {
            EXPECT_FALSE(std::filesystem::exists(temp));
        }
        EXPECT_FALSE(PlayerPrefs::Save()) << "still unsaved: the next save tries again";
        PlayerPrefs::Reset();
    }
}

// A stored number that does not fit its type counts like a value of the wrong type, for
// its key alone: the default, and one log line however often it is read.
TEST_F(PlayerPrefsTest, NumbersThatDoNotFitTheirTypeReadAsTheDefault) {
    std::filesystem::create_directories(file.parent_path());
    // The first four integers sit on or beyond the limits of a 32-bit int: "max" and "min" just
    // fit, "big" and "low" miss by one. "vast" is far above the largest float, about 3.4e38.
    Write(R"({"big": 2147483648, "low": -2147483649, "huge": 18446744073709551615, "max": 2147483647,
              "min": -2147483648, "half": 7.5, "text": "7", "vast": 1e300, "volume": 0.25, "count": 3})");
    std::vector<std::string> lines;
    SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    struct IntCase {
        const char* key;
        int expected;
    };
    // The second round repeats the reads to show that they add no log lines. The lowest int is
    // written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    for (int round = 0; round < 2; ++round)
        for (const IntCase c : {IntCase{"big", -1}, IntCase{"low", -1}, IntCase{"huge", -1}, IntCase{"half", -1},
                                IntCase{"text", -1}, IntCase{"max", 2147483647}, IntCase{"min", -2147483647 - 1}})
            EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.expected) << c.key;
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("vast", 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("vast", 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume", 0.5f), 0.25f);
    // A whole number is a valid float, although 7.5 is not a valid int.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("count", 0.5f), 3.f);
    SetLogSink({});
    ASSERT_EQ(lines.size(), 6u) << "one line for each of big, low, huge, half, text, vast";
    // "big" was read first, so its line is first: the complaint is made when a key is read, not
    // when the file is loaded.
    EXPECT_NE(lines[0].find("\"big\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("2147483648"), std::string::npos) << lines[0];
}

// A run killed while saving leaves its temporary file; the next run removes it, but not
// one of a process that is still alive, nor a file that only looks alike.
TEST_F(PlayerPrefsTest, TemporariesOfKilledRunsAreRemovedAtTheNextStart) {
    std::filesystem::create_directories(file.parent_path());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit leaves at once, without running the exit handlers or flushing the buffers inherited
    // from the test program.
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);   // its pid now belongs to no process
    const std::string dead = "prefs.json.tmp-" + std::to_string(child);
    // The parent of this process is still running, so a temporary file with its id might be in use
    // and must stay.
    const std::string alive = "prefs.json.tmp-" + std::to_string(::getppid());
    // Four lookalikes: a dead process, a live one, a suffix that is not a number, and a number
    // after another file's name. Only the first may be removed.
    for (const auto& name : {dead, alive, std::string("prefs.json.tmp-notes"), std::string("other.tmp-1")})
        std::ofstream(file.parent_path() / name) << "{\"half\": ";
    Write("{\"size\": 25}");
    std::vector<std::string> lines;
    SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    // The clean-up happens as part of this first read, which is why the log sink is in place
    // before it.
    EXPECT_EQ(PlayerPrefs::GetInt("size"), 25);
    SetLogSink({});
    std::vector<std::string> expected{"other.tmp-1", "prefs.json", alive, "prefs.json.tmp-notes"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(file.parent_path()), expected);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(dead), std::string::npos) << lines[0];
}
