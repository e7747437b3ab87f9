// The play screen of a network game while the player's domino is on its way to the host:
// the real scene follows a real net::Match standing in for the connection's view of the host.
// The domino shows pending (faint, under the pending mark) and the counter shows the host's
// count, until the host's word lays it (the same piece, solid, the last move) or drops it.
#include "tests/game/GameSceneFixture.h"

#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/UI.h"
#include "game/LnGameMain.h"
#include "game/QELUIDominos.h"
#include "net/Match.h"
#include "rules/QELDomino.h"
#include "session/GameSession.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

#include <fmt/format.h>

#include <functional>

namespace qel {
namespace {

using net::Seat;
using net::Side;

class PendingMoveTest : public GameSceneTest {
protected:
    // A network board of `side` cells a side, this player X, the game running.
    void EnterMatch(int side) {
        GameSetup setup;
        setup.boardSide = side;
        setup.useAI = false;
        ResetGameStatics(setup);
        Ln_GlMbr::isUseNet = true;
        driver_->LoadScene("Game01");
        view_ = std::make_unique<net::Match>(net::MatchOptions{side, 0, true, true}, [this] { return nowMs_; });
        view_->SetReady(Seat::Creator);
        view_->SetReady(Seat::Joiner);
        Ln_GlMbr::isNetGameStart = true;
        Game().FollowMatch(*view_, Side::X);
        driver_->RunFrames(2);
    }
    void TearDown() override {
        Ln_GlMbr::isUseNet = false;
        Ln_GlMbr::isNetGameStart = false;
        GameSceneTest::TearDown();
    }

    // The host's word as the connection brings it: the screen follows the view.
    void HostSays(const std::function<void(net::Match&)>& change) {
        change(*view_);
        Game().FollowMatch(*view_, Side::X);
        driver_->RunFrames(1);
    }
    void HostLays(Seat seat, net::Cell x, net::Cell o) {
        HostSays([&](net::Match& m) {
            ASSERT_TRUE(std::holds_alternative<net::MoveRecord>(m.Move(seat, net::MoveMsg{m.Game(), m.MoveCount() + 1, x, o})));
        });
    }
    // The host lays the player's pending domino as it was sent.
    void HostConfirms() {
        const auto& pending = Ln_Ai::curSession->PendingDomino();
        ASSERT_TRUE(pending);
        HostLays(Seat::Creator, {pending->RowX, pending->ColX}, {pending->Row0, pending->Col0});
    }

    engine::GameObject* Piece(int number) const { return driver_->Find(fmt::format("Domino{}", number)); }
    int Opacity(int number) const {
        engine::GameObject* piece = Piece(number);
        auto* renderer = piece ? piece->GetComponent<engine::Renderer>() : nullptr;
        return renderer ? renderer->material.color.a : -1;
    }
    bool PendingShown() const { return Active("PendingDomino"); }
    // A 15 x 15 match after one move each; the player's third domino is on its way.
    void LayThirdDomino() {
        EnterMatch(15);
        HostLays(Seat::Creator, {1, 1}, {1, 2});
        HostLays(Seat::Joiner, {3, 3}, {3, 4});
        Lay(1, Cell(7, 7));
        driver_->RunFrames(1);
        ASSERT_TRUE(PendingShown());
    }

    std::int64_t nowMs_ = 1000;
    std::unique_ptr<net::Match> view_;
};

TEST_F(PendingMoveTest, TheOwnDominoIsPendingUntilTheHostLaysItOnBothBoards) {
    for (const int side : {15, 25}) {
        SCOPED_TRACE(fmt::format("{0}x{0}", side));
        EnterMatch(side);
        HostLays(Seat::Creator, {1, 1}, {1, 2});   // X, this side, then O: the player is to move again
        HostLays(Seat::Joiner, {3, 3}, {3, 4});
        ASSERT_TRUE(Active("BtnDomino1"));
        EXPECT_EQ(Prop("TxtScore", "text"), "2");
        EXPECT_FALSE(PendingShown());

        Lay(3, Cell(side / 2, side / 2));
        driver_->RunFrames(2);
        ASSERT_TRUE(Ln_Ai::curSession->HasMoveInFlight());
        engine::GameObject* mine = Piece(3);
        ASSERT_NE(mine, nullptr) << "the domino stays where the player laid it";
        EXPECT_TRUE(PendingShown());
        EXPECT_LT(Opacity(3), 255) << "drawn faint: not laid yet";
        EXPECT_EQ(Opacity(2), 255);
        EXPECT_EQ(Prop("TxtScore", "text"), "2") << "the counter is the host's";
        EXPECT_EQ(QELUIDominos::LastNum, 3);
        // The last-move marker stays on the host's last move, the opponent's.
        engine::GameObject* marker = driver_->Find("SelDomino");
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->transform.position().x, Piece(2)->transform.position().x);
        EXPECT_EQ(marker->transform.position().y, Piece(2)->transform.position().y);
        engine::GameObject* pendingMark = driver_->Find("PendingDomino");
        EXPECT_EQ(pendingMark->transform.position().x, mine->transform.position().x);
        EXPECT_EQ(pendingMark->transform.rotation, 90.f) << "standing with the piece";
        for (int k = 1; k <= 4; ++k) EXPECT_FALSE(Active(fmt::format("BtnDomino{}", k))) << "nothing more to lay meanwhile";

        // A state that still waits for it changes nothing.
        HostSays([](net::Match&) {});
        EXPECT_TRUE(PendingShown());
        EXPECT_EQ(Piece(3), mine);

        HostConfirms();
        EXPECT_FALSE(PendingShown());
        EXPECT_EQ(Piece(3), mine) << "the same piece, laid now";
        EXPECT_EQ(Opacity(3), 255);
        EXPECT_EQ(Prop("TxtScore", "text"), "3");
        marker = driver_->Find("SelDomino");
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->transform.position().x, mine->transform.position().x) << "now the last move";
        EXPECT_EQ(marker->transform.position().y, mine->transform.position().y);
    }
}

TEST_F(PendingMoveTest, ADominoTheHostNeverLaidLeavesTheBoard) {
    const struct {
        const char* what;
        std::function<void(net::Match&)> host;
    } cases[] = {
        {"the other side gave up before it arrived", [](net::Match& m) { m.Resign(Seat::Joiner); }},
        {"the game ended by abandonment before it arrived", [](net::Match& m) { m.Abandon(Seat::Creator); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(LayThirdDomino());
        HostSays(c.host);
        EXPECT_FALSE(PendingShown());
        EXPECT_EQ(Piece(3), nullptr) << "a domino the host did not lay is not on the board";
        EXPECT_EQ(QELUIDominos::LastNum, 2);
        EXPECT_EQ(Prop("TxtScore", "text"), "2");
        EXPECT_EQ(Ln_Ai::curSession->Board().GetCellValue(7, 7), QelDominoType::Empty);
    }
}

TEST_F(PendingMoveTest, AConnectionThatGoesTakesThePendingDominoWithIt) {
    ASSERT_NO_FATAL_FAILURE(LayThirdDomino());
    Game().ForgetMatch();
    view_.reset();
    driver_->RunFrames(1);
    EXPECT_FALSE(PendingShown());
    EXPECT_EQ(Piece(3), nullptr);
    EXPECT_EQ(Prop("TxtScore", "text"), "2") << "the board keeps what the host laid";
    EXPECT_EQ(Opacity(2), 255);
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// The match of the board is closed for good (the connection layer says so): the board keeps
// the last game as it was, shows no New game and nothing to lay, and the way back stands in
// New game's place, held back as New game is.
class ClosedBoardTest : public PendingMoveTest {
protected:
    engine::Vec2 Middle(const std::string& name) const {
        const engine::Rect r = driver_->Find(name)->GetComponent<engine::RectTransform>()->ScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
};

TEST_F(ClosedBoardTest, TheLastGameStaysWithTheClosedNoteAndNothingMoreCanBeLaid) {
    const struct {
        const char* what;
        std::function<void()> before;
        const char* banner;
        int dominoes;
    } cases[] = {
        {"after the other side gave up",
         [this] {
             HostLays(Seat::Creator, {1, 1}, {1, 2});
             HostSays([](net::Match& m) { m.Resign(Seat::Joiner); });
             driver_->RunFrames(2);
         },
         "You win\nMatch closed", 1},
        {"with a candidate on show",
         [this] {
             HostLays(Seat::Creator, {1, 1}, {1, 2});
             HostLays(Seat::Joiner, {3, 3}, {3, 4});
             ASSERT_TRUE(Press("BtnDomino1"));
             TapCell(Cell(7, 7));
             ASSERT_TRUE(Active("BtnOk"));
         },
         "Game over\nMatch closed", 2},
        {"with the player's domino on its way", [this] { LayThirdDomino(); }, "Game over\nMatch closed", 2},
        {"before any domino", [] {}, "Match closed", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnterMatch(15);
        ASSERT_NO_FATAL_FAILURE(c.before());
        Game().MatchClosed("Match closed");
        view_.reset();   // the connection's view goes with the match
        driver_->RunFrames(2);
        EXPECT_EQ(Prop("TxtBanner", "text"), c.banner);
        EXPECT_EQ(Prop("TxtScore", "text"), std::to_string(c.dominoes));
        EXPECT_EQ(QELUIDominos::LastNum, c.dominoes) << "no candidate, no pending domino";
        EXPECT_FALSE(PendingShown());
        for (const char* hidden : {"BtnNewGame", "BtnOk", "BtnCancel", "BtnDomino1", "BtnDomino2", "BtnDomino3", "BtnDomino4"})
            EXPECT_FALSE(Active(hidden)) << hidden;
        EXPECT_TRUE(Active("BtnLeave"));
        // A cell tapped now lays nothing.
        TapCell(Cell(9, 9));
        driver_->RunFrames(60);
        EXPECT_EQ(QELUIDominos::LastNum, c.dominoes);
        EXPECT_EQ(Prop("TxtBanner", "text"), c.banner) << "the banner stays";
        EXPECT_FALSE(Active("BtnNewGame"));
    }
}

TEST_F(ClosedBoardTest, APressOnTheWayBackBegunBeforeItArmedStaysAndAFreshOneLeaves) {
    EnterMatch(15);
    HostSays([](net::Match& m) { m.Resign(Seat::Joiner); });
    driver_->RunFrames(40);   // New game has armed
    Game().MatchClosed("Match closed");
    view_.reset();
    driver_->RunFrames(1);
    EXPECT_EQ(Prop("BtnLeave", "interactable"), "false");
    const engine::Vec2 middle = Middle("BtnLeave");
    driver_->TouchDown(0, middle);
    driver_->RunFrames(45);   // past the pause, the finger still down
    EXPECT_EQ(Prop("BtnLeave", "interactable"), "true");
    driver_->TouchUp(0, middle);
    driver_->RunFrames(2);
    EXPECT_EQ(driver_->SceneName(), "Game01") << "the tap meant for New game left nothing";
    driver_->Tap(middle);
    driver_->RunFrames(3);
    EXPECT_EQ(driver_->SceneName(), "NetPlayer");
}

}  // namespace
}  // namespace qel
