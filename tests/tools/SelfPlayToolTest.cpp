// qel-selfplay run as a program: the strengths of the two sides on the command line,
// and the result lines that scripts read.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

struct Outcome {
    // Stays -1 if the pipe cannot be opened or the child does not exit by itself, so such a run
    // matches neither the 0 nor the 2 the tests expect.
    int status = -1;
    std::string out;
};

Outcome RunSelfPlay(const std::string& args) {
    Outcome outcome;
    // The quotes keep a program path with spaces in one piece, while args is left for the shell to
    // split into options. 2>&1 folds error text into the captured output, where the refusal test
    // looks for the message.
    FILE* pipe = popen((std::string("\"") + QEL_SELFPLAY + "\" " + args + " 2>&1").c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) outcome.out.append(buffer, n);
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(SelfPlayToolTest, EachPairOfStrengthsPlaysAndKeepsTheSummaryLine) {
    // The empty last entry gives neither side a strength, so a run on the defaults is covered too.
    const char* pairs[] = {"--x hard", "--o hard", "--x easy --o hard", "--x normal --o easy", ""};
    const std::regex summary(R"(Summary: X (\d+) wins, O (\d+) wins, (\d+) draws; \d+ dominoes in [0-9.]+ s)");
    for (const char* pair : pairs) {
        const Outcome r = RunSelfPlay(std::string("--size 15 --games 2 --quiet --seed 5 ") + pair);
        ASSERT_EQ(r.status, 0) << pair << "\n" << r.out;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, summary)) << pair << "\n" << r.out;
        // Wins and draws must add up to --games 2, so a game missing from the tally or counted
        // twice fails here.
        EXPECT_EQ(std::stoi(m[1]) + std::stoi(m[2]) + std::stoi(m[3]), 2) << pair;
        EXPECT_NE(r.out.find("Game 2: "), std::string::npos) << pair;
    }
}

TEST(SelfPlayToolTest, TheSearchingSideReportsItsTimePerMove) {
    const Outcome r = RunSelfPlay("--size 25 --games 1 --quiet --seed 9 --o hard");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(Time per move: O \(hard\) median [0-9.]+ ms, worst [0-9.]+ ms)")))
        << r.out;
}

TEST(SelfPlayToolTest, AnUnknownStrengthIsRefusedWithUsage) {
    // An unknown word, an option without its value and a known word in capitals must all end with
    // status 2.
    for (const char* bad : {"--x expert", "--o", "--x HARD"}) {
        const Outcome r = RunSelfPlay(bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.out.find("takes easy, normal or hard"), std::string::npos) << bad << "\n" << r.out;
    }
}

}  // namespace
