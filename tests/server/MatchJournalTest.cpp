// The memory store on its journal: it keeps the whole store contract, a store made again
// on the same folder holds exactly what the old one held, and a damaged journal (a line torn
// by a crash, a line whose bytes changed on the disk) loses only the damaged lines, keeps a
// copy of the file as it was and is clean again afterwards.
#include "server/MatchJournal.h"
#include "server/MemoryMatchStore.h"
#include "tests/server/MatchStoreContract.h"
#include "tests/state/TempDir.h"
#include "tests/support/ChildProcess.h"

#include <fstream>
#include <sstream>

namespace qel::server::test {
namespace {

using qel::test::TempDir;

// Every store of the contract suite gets a folder of its own under one for the run.
TempDir& SuiteFolder() {
    static TempDir folder;
    return folder;
}

struct Journaled {
    explicit Journaled(const std::filesystem::path& folder)
        : store(std::make_unique<MatchJournal>(folder, [this](const std::string& line) { log += line + "\n"; })) {}
    std::string log;
    MemoryMatchStore store;
};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::filesystem::path JournalIn(const std::filesystem::path& folder) { return folder / MatchJournal::kFileName; }

std::size_t DamagedCopies(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        n += e.path().filename().string().find(".damaged-") != std::string::npos;
    return n;
}

// Three matches in every state a store holds: open, running with moves, over with a result.
void Fill(MatchStore& store) {
    ASSERT_EQ(store.Create(OpenMatch("waiting", 1, "$argon2id$hash")), StoreResult::Ok);
    ASSERT_EQ(store.Create(OpenMatch("running", 2)), StoreResult::Ok);
    ASSERT_EQ(store.Join("running", "joiner-running"), StoreResult::Ok);
    for (int n = 1; n <= 5; ++n)
        ASSERT_EQ(store.ApplyMove("running", 1, Move(n), {300'000, n * 1000, n * 900}), StoreResult::Ok);
    ASSERT_EQ(store.Create(OpenMatch("ended", 3)), StoreResult::Ok);
    ASSERT_EQ(store.Join("ended", "joiner-ended"), StoreResult::Ok);
    auto ended = *store.Load("ended");
    ended.moves = {Move(1)};
    ended.result = net::GameResult{net::EndReason::Resign, net::Side::O, std::nullopt};
    ended.creatorWins = 2;
    ASSERT_EQ(store.Save(ended), StoreResult::Ok);
    ASSERT_EQ(store.Create(OpenMatch("gone", 4)), StoreResult::Ok);
    ASSERT_EQ(store.Remove("gone"), StoreResult::Ok);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Journaled, MatchStoreContract,
                         testing::Values(StoreFactory{"Journaled",
                                                      [] {
                                                          static int n = 0;
                                                          return std::make_unique<MemoryMatchStore>(std::make_unique<MatchJournal>(
                                                              SuiteFolder() / std::to_string(++n), [](const std::string&) {}));
                                                      }}),
                         [](const auto& info) { return info.param.name; });

TEST(MatchJournal, AStoreMadeAgainOnTheFolderHoldsEveryMatchWithItsMovesTokensAndClocks) {
    TempDir folder;
    std::vector<MatchRecord> before;
    {
        Journaled first(folder.path());
        Fill(first.store);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(first.store.Sync());
        before = first.store.All();
    }
    ASSERT_EQ(before.size(), 3u);
    Journaled again(folder.path());
    EXPECT_EQ(again.store.All(), before);
    EXPECT_EQ(again.log, "");
    const auto running = again.store.LoadByToken("joiner-running");
    ASSERT_TRUE(running);
    EXPECT_EQ(running->moves.size(), 5u);
    EXPECT_EQ(running->clocks, (net::Clocks{300'000, 5000, 4500}));
    EXPECT_EQ(again.store.LoadByToken("creator-waiting")->passwordHash, "$argon2id$hash");
    EXPECT_FALSE(again.store.Load("gone"));
    // It goes on from there: the next move is the sixth.
    EXPECT_EQ(again.store.ApplyMove("running", 1, Move(5), {}), StoreResult::StaleMove);
    EXPECT_EQ(again.store.ApplyMove("running", 1, Move(6), {300'000, 6000, 4500}), StoreResult::Ok);
}

// The end kept for a player of a closed match comes back with a store made again on the
// folder while its time lasts, also through the rewrite that every start makes; one whose
// time is over does not.
TEST(MatchJournal, AKeptEndComesBackAfterARestartWhileItsTimeLasts) {
    using namespace std::chrono_literals;
    TempDir folder;
    {
        Journaled first(folder.path());
        ASSERT_EQ(first.store.KeepEnded("late", "the end", 10min), StoreResult::Ok);
        ASSERT_EQ(first.store.KeepEnded("brief", "a short end", 200ms), StoreResult::Ok);
        ASSERT_TRUE(first.store.Sync());
        ASSERT_TRUE(qel::test::WaitUntil([&] { return !first.store.LoadEnded("brief"); }));
    }
    for (int start = 1; start <= 2; ++start) {   // the second reads what the first one's rewrite wrote
        SCOPED_TRACE(start);
        Journaled again(folder.path());
        EXPECT_EQ(again.store.LoadEnded("late"), "the end");
        EXPECT_FALSE(again.store.LoadEnded("brief"));
        EXPECT_EQ(again.store.Count(), 0u);
        EXPECT_EQ(again.log, "");
    }
    const EndedEntry end{"a token", "{\"v\":1,\"type\":\"state\"}", 1'700'000'000'000};
    const std::string line = EncodeJournalLine(end);
    const auto back = DecodeJournalLine(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<EndedEntry>(*back), end);
}

TEST(MatchJournal, ASecondServerOnTheSameFolderIsRefusedWhileTheFirstRuns) {
    TempDir folder;
    MatchJournal first(folder.path(), [](const std::string&) {});
    try {
        MatchJournal second(folder.path(), [](const std::string&) {});
        FAIL() << "a second journal on one folder was opened";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("in use by another qel-server"), std::string::npos) << e.what();
    }
}

TEST(MatchJournal, AStateFolderThatIsAFileIsRefusedWithTheReason) {
    TempDir folder;
    WriteAll(folder / "file", "not a folder");
    EXPECT_THROW(MatchJournal(folder / "file", [](const std::string&) {}), std::runtime_error);
}

// How a journal of the three matches of Fill is damaged, and which of them come back.
struct Damage {
    const char* name;
    std::function<std::string(const std::string& journal)> damage;
    std::vector<std::string> kept;   // names of the matches that come back
    bool damaged;                    // whether it must be reported (and a copy kept)
};

class DamagedJournal : public testing::TestWithParam<Damage> {};

// Fill writes, in order: put waiting, put running, put running (joined), five moves of
// running, put ended, put ended (joined), put ended (saved), put gone, remove gone.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    return lines;
}
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l;
    return text;
}

TEST_P(DamagedJournal, OnlyTheDamagedLinesAreLostTheFileAsItWasIsKeptAndTheNextStartIsClean) {
    TempDir folder;
    std::string written;
    {
        // Without compaction between: the journal as a running server leaves it.
        Journaled first(folder.path());
        Fill(first.store);
        ASSERT_FALSE(HasFailure());
        first.store.Sync();
        written = ReadAll(JournalIn(folder.path()));
    }
    ASSERT_EQ(Lines(written).size(), 13u) << written;
    const std::string damaged = GetParam().damage(written);
    WriteAll(JournalIn(folder.path()), damaged);
    {
        Journaled again(folder.path());
        std::vector<std::string> names;
        for (const auto& r : again.store.All()) names.push_back(r.name);
        EXPECT_EQ(names, GetParam().kept);
        if (GetParam().damaged) {
            EXPECT_NE(again.log.find("damaged line"), std::string::npos) << again.log;
            ASSERT_EQ(DamagedCopies(folder.path()), 1u);
            for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
                if (e.path().filename().string().find(".damaged-") != std::string::npos) {
                    EXPECT_EQ(ReadAll(e.path()), damaged);
                }
            }
        } else {
            EXPECT_EQ(again.log, "");
            EXPECT_EQ(DamagedCopies(folder.path()), 0u);
        }
        // What came back is kept from here on, every later change too.
        ASSERT_EQ(again.store.Create(OpenMatch("after", 9)), StoreResult::Ok);
        again.store.Sync();
    }
    Journaled third(folder.path());
    EXPECT_EQ(third.log, "") << "the damage was written back";
    EXPECT_TRUE(third.store.Load("after"));
    EXPECT_EQ(third.store.All().size(), GetParam().kept.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedJournal,
    testing::Values(
        Damage{"Intact", [](const std::string& j) { return j; }, {"ended", "running", "waiting"}, false},
        Damage{"Empty", [](const std::string&) { return std::string(); }, {}, false},
        // A crash in the middle of the last line: the removal of "gone" is lost, so it is back.
        Damage{"TornLastLine", [](const std::string& j) { return j.substr(0, j.size() - 7); },
               {"ended", "gone", "running", "waiting"}, true},
        // One byte of the first move of "running" changed on the disk: that move and the ones
        // after it (whose numbers no longer follow) are left out, every other match is whole.
        Damage{"ABadChecksumInTheMiddle",
               [](const std::string& j) {
                   auto lines = Lines(j);
                   lines[3][lines[3].size() - 4] ^= 1;
                   return Joined(lines);
               },
               {"ended", "running", "waiting"}, true},
        Damage{"GarbageBetweenLines",
               [](const std::string& j) {
                   auto lines = Lines(j);
                   lines.insert(lines.begin() + 1, "\x01\x02 not a journal line at all\n");
                   return Joined(lines);
               },
               {"ended", "running", "waiting"}, true}),
    [](const auto& info) { return info.param.name; });

TEST(MatchJournal, AMoveWhoseLineWasDamagedLeavesTheMatchAtTheMoveBefore) {
    TempDir folder;
    {
        Journaled first(folder.path());
        Fill(first.store);
        first.store.Sync();
    }
    auto lines = Lines(ReadAll(JournalIn(folder.path())));
    lines[7][20] ^= 1;   // the fifth move of "running"
    WriteAll(JournalIn(folder.path()), Joined(lines));
    Journaled again(folder.path());
    const auto running = again.store.Load("running");
    ASSERT_TRUE(running);
    EXPECT_EQ(running->moves.size(), 4u);
    EXPECT_EQ(running->clocks, (net::Clocks{300'000, 4000, 3600}));
}

TEST(MatchJournal, ALineRoundTripsAndAnyChangedByteIsRefused) {
    MatchRecord r = OpenMatch("a \"quoted\" name \xd0\xb8", 7, "$hash");
    r.joinerToken = "j";
    r.moves = {Move(1), Move(2)};
    r.result = net::GameResult{net::EndReason::Line, net::Side::X, net::WinLine{{1, 2}, {1, 6}}};
    const std::string line = EncodeJournalLine(PutEntry{r});
    ASSERT_EQ(line.back(), '\n');
    const auto back = DecodeJournalLine(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<PutEntry>(*back).record, r);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        std::string changed = line.substr(0, line.size() - 1);
        changed[i] ^= 0x20;
        EXPECT_FALSE(DecodeJournalLine(changed)) << "byte " << i;
    }
}

}  // namespace qel::server::test
