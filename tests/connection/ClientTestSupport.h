#pragma once
// What the in-process tests of the match clients share: a screen and an online menu that
// write down what they are told, a private preference file, and a pump that feeds the
// clients until a condition holds (a generous wall-clock limit, never a fixed sleep).
#include "connection/LobbyScreen.h"
#include "connection/MatchClient.h"
#include "connection/PlayerScreen.h"
#include "engine/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace qel::test {

class RecordingScreen final : public PlayerScreen {
public:
    using Notice = PlayerScreen::Notice;
    void Settings(const net::MatchOptions& options, net::Side you) override {
        this->options = options;
        side = you;
    }
    void Players(const net::Match&, net::Side) override { ++playersShown; }
    void Wins(int local, int opponent) override {
        localWins = local;
        opponentWins = opponent;
    }
    void Game(const net::Match& view, net::Side, bool) override {
        shownGame = view.Game();
        shownMoves = view.MoveCount();
        status = view.Status();
    }
    void Moved(const net::Match& view, const net::MoveRecord& move, net::Side) override {
        moved.push_back(move);
        shownMoves = view.MoveCount();
    }
    void Over(const net::Match& view, const net::GameResult& result, net::Side) override {
        over.push_back(result);
        status = view.Status();
    }
    void Clocks(const net::Match&, net::Side) override {}
    void Tell(Notice notice, int seconds) override {
        notices.push_back(notice);
        lastSeconds = seconds;
    }
    void Ended() override { ++ended; }

    int Count(Notice notice) const { return static_cast<int>(std::count(notices.begin(), notices.end(), notice)); }

    net::MatchOptions options;
    net::Side side = net::Side::X;
    int playersShown = 0;
    int localWins = 0, opponentWins = 0;
    int shownGame = 0, shownMoves = 0;
    net::GameStatus status = net::GameStatus::Waiting;
    std::vector<net::MoveRecord> moved;
    std::vector<net::GameResult> over;
    std::vector<Notice> notices;
    int lastSeconds = 0;
    int ended = 0;
};

class RecordingLobby final : public LobbyScreen {
public:
    bool Waiting() const override { return waiting; }
    void Created(const std::string& name) override { Answer("created " + name); }
    void Listed(const std::vector<net::MatchSummary>& matches) override {
        std::string text = "listed";
        for (const auto& m : matches) text += " " + m.name;
        Answer(text);
    }
    void Seated(const net::StateMsg& state, bool creatorWaiting) override {
        Answer("seated " + state.name + (creatorWaiting ? " waiting" : ""));
    }
    void Refused(net::ErrorCode code) override { Answer("refused " + std::string(net::ErrorCodeName(code))); }
    void PasswordHeldBack() override { Answer("password held back"); }
    void Unreachable(net::Failure failure, const std::string& server) override {
        unreachable.emplace_back(failure, server);
        Answer("unreachable");
    }
    void Reached(const std::string& servers) override { reached.push_back(servers); }
    void ConnectionFailed() override { Answer("failed"); }
    void Left() override { Answer("left"); }

    bool Has(const std::string& answer) const { return std::find(answers.begin(), answers.end(), answer) != answers.end(); }

    bool waiting = false;   // the test's request waits for its answer
    std::vector<std::string> answers;
    std::vector<std::pair<net::Failure, std::string>> unreachable;   // what failed, at which server
    std::vector<std::string> reached;                                 // the server texts that connected

private:
    void Answer(std::string text) {
        waiting = false;
        answers.push_back(std::move(text));
    }
};

// A preference file of the test's own, gone at the end.
class PrivatePrefs {
public:
    PrivatePrefs() {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() / ("qel-clients-" + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
        engine::PlayerPrefs::SetPath(dir_ / "prefs.json");
        engine::PlayerPrefs::Reset();
    }
    ~PrivatePrefs() {
        engine::PlayerPrefs::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

private:
    std::filesystem::path dir_;
};

// Feeds the clients until `done` holds; false when the limit passed first.
inline bool PumpUntil(std::initializer_list<MatchClient*> clients, const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (MatchClient* client : clients) client->Poll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A player's view ends as the host decided: `moves` dominoes, the host's board, result and
// stopped clocks.
inline void ExpectTheEndDecided(const net::Match* seen, const net::Match* decided, int moves) {
    ASSERT_TRUE(seen && decided);
    EXPECT_EQ(seen->MoveCount(), moves);
    EXPECT_EQ(seen->Board().CellsToString(), decided->Board().CellsToString());
    EXPECT_EQ(seen->Status(), net::GameStatus::Over);
    ASSERT_TRUE(seen->Result() && decided->Result());
    EXPECT_EQ(*seen->Result(), *decided->Result());
    EXPECT_EQ(seen->ClocksNow().xUsedMs, decided->ClocksNow().xUsedMs);
    EXPECT_EQ(seen->ClocksNow().oUsedMs, decided->ClocksNow().oUsedMs);
}

// A 15x15 match without a clock, the creator X, sides changing between games.
inline net::MatchOptions Untimed() {
    net::MatchOptions options;
    options.boardSize = 15;
    options.creatorPlaysX = true;
    options.alternate = true;
    return options;
}

}  // namespace qel::test
