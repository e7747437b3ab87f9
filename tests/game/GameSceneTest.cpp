// The play screen end to end: taps on cells and buttons of the real scene, headless.
#include "tests/game/GameSceneFixture.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "game/LnGameMain.h"
#include "game/MainCameraBehaviour.h"
#include "game/QELDominoBehaviour.h"
#include "game/QELUIDominos.h"
#include "rules/QELCells.h"
#include "rules/QELDomino.h"
#include "rules/QELLine.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "engine/Audio.h"
#include "engine/PlayerPrefs.h"
#include "game/LnGameOverBehaviour.h"

#include <fmt/format.h>

namespace qel {
namespace {

// With no board yet the count is 0, so callers can compare sizes without first checking the
// pointer.
std::size_t BoardDominoes() { return Ln_Ai::curCells ? Ln_Ai::curCells->DominoList().size() : 0; }

// Registry and board hold the same laid dominoes in the same order.
void ExpectInStep(int candidates = 0) {
    // A fatal assertion in a helper leaves only the helper; the calling test carries on after it.
    // Here it keeps the lines below from dereferencing a null board.
    ASSERT_TRUE(Ln_Ai::curCells);
    const auto& list = Ln_Ai::curCells->DominoList();
    // A candidate, the piece on show before OK, takes a registry slot and counts in LastNum but is
    // not yet on the board, so it is subtracted. With 2 laid and 1 on show, LastNum is 3 and the
    // list holds 2.
    ASSERT_EQ(static_cast<std::size_t>(QELUIDominos::LastNum - candidates), list.size());
    // The sizes must already agree here, because the loop bound comes from the board's list while
    // the index also goes into the registry.
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(QELUIDominos::GetDominoByNum(static_cast<int>(i)), list[i]) << "slot " << i;
    // X moves first and the sides alternate.
    EXPECT_EQ(QELUIDominos::isNextDominoX, list.size() % 2 == 0);
}

// A 15 by 15 board has cells numbered 0 to 224, which is why Cell225 must be absent. The person
// plays X, so no computer move is due on entry and the four orientation buttons are offered
// straight away.
TEST_F(GameSceneTest, StartsAnEmptyBoardWithThePersonToMove) {
    Enter();
    EXPECT_EQ(QELUIDominos::LastNum, 0);
    // 225 cells hold at most 112 two-cell dominoes, so 113 slots are more than a full board can
    // use.
    EXPECT_EQ(QELUIDominos::Units.size(), 113u);
    EXPECT_TRUE(driver_->Find("Cell0"));
    EXPECT_TRUE(driver_->Find("Cell224"));
    EXPECT_FALSE(driver_->Find("Cell225"));
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(Active(fmt::format("BtnDomino{}", k)));
    EXPECT_FALSE(Active("BtnOk"));
    EXPECT_FALSE(Active("BtnCancel"));
    EXPECT_FALSE(Active("BtnNewGame"));
    EXPECT_EQ(Prop("TxtScore", "text"), "0");
    // The picture names the side to move, which is X on an empty board.
    EXPECT_EQ(Prop("BtnXorO", "sprite"), "Domino2X_01");
    EXPECT_FALSE(LnGameMain::isAIStep);
}

// Follows one full turn: pick an orientation, tap a cell, press OK, then let the computer reply.
// OK itself only marks the computer's step as due through isAIStep; the move is made in the next
// frame, so the person's piece is drawn alone first.
TEST_F(GameSceneTest, ComputerAnswersInTheFrameAfterOk) {
    Enter();
    ASSERT_TRUE(Press("BtnDomino1"));
    EXPECT_EQ(Ln_GlMbr::OrienDomino, 1);
    EXPECT_EQ(Prop("BtnDomino1", "interactable"), "false");
    // The picked button changes to its selected picture and stops taking presses, while the others
    // keep the plain one.
    EXPECT_EQ(Prop("BtnDomino1", "sprite"), "Domino_T1_O1_Sel");
    EXPECT_EQ(Prop("BtnDomino2", "sprite"), "Domino_T1_O2");
    TapCell(Cell(7, 7));
    // The tapped piece is in the registry before OK, so LastNum is already 1 although nothing has
    // been laid.
    EXPECT_EQ(QELUIDominos::LastNum, 1);
    EXPECT_TRUE(Active("BtnOk"));
    EXPECT_TRUE(Active("BtnCancel"));
    EXPECT_FALSE(Active("BtnDomino1"));
    // The score text is read after a frame has run; it counts the candidate too, hence 1 before
    // OK.
    driver_->RunFrames(1);
    EXPECT_EQ(Prop("TxtScore", "text"), "1");

    ASSERT_TRUE(Press("BtnOk"));
    EXPECT_EQ(QELUIDominos::LastNum, 1) << "the person's piece shows alone first";
    EXPECT_TRUE(LnGameMain::isAIStep);
    driver_->RunFrames(1);
    EXPECT_EQ(QELUIDominos::LastNum, 2);
    EXPECT_FALSE(LnGameMain::isAIStep);
    // Orientation 0 means none is picked; the next turn has to start with a new choice.
    EXPECT_EQ(Ln_GlMbr::OrienDomino, 0);
    ExpectInStep();
    EXPECT_EQ(QELUIDominos::GetDominoByNum(1)->Owner, QelDominoType::O);
    EXPECT_TRUE(driver_->Find("SelDomino"));
    // One more frame after the reply brings back the orientation buttons with their plain
    // pictures, and the score shows both pieces.
    driver_->RunFrames(1);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(Active(fmt::format("BtnDomino{}", k)));
        EXPECT_EQ(Prop(fmt::format("BtnDomino{}", k), "sprite"), fmt::format("Domino_T1_O{}", k));
    }
    EXPECT_EQ(Prop("TxtScore", "text"), "2");
    EXPECT_EQ(Prop("BtnUnDo", "interactable"), "true");
}

// When the computer has X it opens while the scene is being entered, so its piece is there without
// a further frame and the turn indicator has already passed to O.
TEST_F(GameSceneTest, ComputerPlayingXOpensTheGame) {
    Enter({.aiPlaysX = true});
    EXPECT_EQ(QELUIDominos::LastNum, 1);
    EXPECT_FALSE(LnGameMain::isAIStep);
    EXPECT_EQ(Prop("BtnXorO", "sprite"), "Domino2O_01");
}

// A lone opening piece by the computer cannot be taken back: there is no move of the person's to
// undo, and removing it would just make the computer due again.
TEST_F(GameSceneTest, UndoOfTheComputersOpeningDoesNothing) {
    Enter({.aiPlaysX = true});
    ASSERT_EQ(QELUIDominos::LastNum, 1);
    EXPECT_EQ(Prop("BtnUnDo", "interactable"), "false");
    // The handler is called directly because the button is disabled; this shows that the handler
    // itself refuses, and that isUnDo is not left set for a later frame.
    Game().onButtonUnDo();
    driver_->RunFrames(1);
    EXPECT_EQ(QELUIDominos::LastNum, 1);
    EXPECT_FALSE(Game().LAi.isUnDo);
    EXPECT_EQ(Prop("BtnUnDo", "interactable"), "false");
}

// Saving on pause must write just the confirmed moves. One domino is laid and a second is on show,
// so LastNum is 2 while the saved list has a single record.
TEST_F(GameSceneTest, PauseSavesTheLaidDominoesButNotTheCandidate) {
    Enter({.useAI = false});
    Lay(2, Cell(3, 3));
    ASSERT_TRUE(Press("BtnDomino1"));
    TapCell(Cell(9, 9));
    Game().OnApplicationPause(true);
    // A record reads number, O's column, X's column, O's row, X's row, owner. Orientation 2 on (3,
    // 3) puts X on the tapped cell and O to its right, at column 4, giving 1,4,3,3,3,X.
    EXPECT_EQ(engine::PlayerPrefs::GetString("GameList"), "1,4,3,3,3,X, ");
    Game().OnApplicationPause(false);
    EXPECT_EQ(QELUIDominos::LastNum, 2) << "resuming changes nothing";
}

// Look 7 comes from stored settings and has no pictures here, so both the buttons and the laid
// piece fall back to the T1 set. The two are checked separately because they are textured
// separately.
TEST_F(GameSceneTest, AnUnknownStoredLookDrawsPiecesAndButtonsInTheFirstLook) {
    Enter({.useAI = false, .look = 7});
    EXPECT_EQ(Prop("BtnDomino2", "sprite"), "Domino_T1_O2");
    Lay(3, Cell(5, 5));
    engine::GameObject* piece = QELUIDominos::GetLastDominoGameObj();
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->GetComponent<engine::Renderer>()->material.mainTexture->name, "Domino_T1_O3");
}

TEST_F(GameSceneTest, PiecesSitOnTheirCells) {
    Enter({.useAI = false});
    // The y scale serves as the side of one cell, so offsets below are in cells times s.
    const float s = QELUIDominos::curScaleDomino.y;
    struct Case { int k, cell; float dx, dy; };
    // A domino's centre lies midway between its two cells, half a cell from the tapped one: to the
    // right for orientations 1 and 2, upwards for 3 and 4. The tapped cells are spaced so that no
    // two pieces overlap; for example, the third covers (6, 6) and (7, 6).
    const Case cases[] = {{1, Cell(2, 2), 0.5f, 0}, {2, Cell(4, 4), 0.5f, 0}, {3, Cell(6, 6), 0, 0.5f}, {4, Cell(9, 9), 0, 0.5f}};
    for (const Case& c : cases) {
        Lay(c.k, c.cell);
        engine::GameObject* piece = QELUIDominos::GetLastDominoGameObj();
        ASSERT_TRUE(piece);
        const engine::Vec3 cell = driver_->Find(fmt::format("Cell{}", c.cell))->transform.position();
        EXPECT_NEAR(piece->transform.position().x, cell.x + c.dx * s, 1e-4f);
        EXPECT_NEAR(piece->transform.position().y, cell.y + c.dy * s, 1e-4f);
        EXPECT_FLOAT_EQ(piece->transform.position().z, 0.02f);
        const auto* renderer = piece->GetComponent<engine::Renderer>();
        EXPECT_EQ(renderer->material.mainTexture->name, fmt::format("Domino_T1_O{}", c.k));
        const bool standing = c.k >= 3;
        // StartXY is the piece's full height: two cells when standing, one when lying.
        EXPECT_NEAR(piece->GetComponent<QELDominoBehaviour>()->StartXY, standing ? 2 * s : s, 1e-5f);
        engine::GameObject* marker = driver_->Find("SelDomino");
        ASSERT_TRUE(marker);
        // The last-move marker has a depth of its own, 0.06 against the piece's 0.02, so the two
        // never share a plane.
        EXPECT_FLOAT_EQ(marker->transform.position().z, 0.06f);
        EXPECT_EQ(marker->transform.rotation, QELUIDominos::MarkerRotation(c.k));
    }
    ExpectInStep();
}

// X stones at (5, 3) … (5, 6) with O below them; X to move.
constexpr const char* kFourInARow = "1,3,3,4,5,X, 2,4,4,4,5,O, 3,5,5,4,5,X, 4,6,6,4,5,O, ";

// Plays from a saved position to a win, then into the next game. Four laid dominoes make it X's
// turn, which is the person's, so the computer is not due after loading. The fifth X stone ends
// the game before the computer can answer.
TEST_F(GameSceneTest, WinAgainstTheComputerByTapsThenNewGameSwapsSides) {
    // The saved game has to be in the preferences before Enter, since newGame = false makes the
    // scene restore it while loading.
    engine::PlayerPrefs::SetString("GameList", kFourInARow);
    Enter({.newGame = false});
    ASSERT_EQ(QELUIDominos::LastNum, 4);
    EXPECT_FALSE(LnGameMain::isAIStep);
    EXPECT_FALSE(Active("EndLineObj"));

    Lay(3, Cell(5, 7));   // X on (5, 7): five X stones in row 5
    EXPECT_TRUE(Ln_Ai::isGameOver);
    EXPECT_TRUE(Ln_Ai::isWinX);
    EXPECT_FALSE(Ln_Ai::isWin0);
    driver_->RunFrames(1);
    EXPECT_EQ(QELUIDominos::LastNum, 5) << "the computer does not move after the end";
    ASSERT_TRUE(Active("EndLineObj"));
    const auto* line = driver_->Find("EndLineObj")->GetComponent<engine::LineRenderer>();
    const engine::Vec3 end = driver_->Find(fmt::format("Cell{}", Cell(5, 3)))->transform.position();
    const engine::Vec3 start = driver_->Find(fmt::format("Cell{}", Cell(5, 7)))->transform.position();
    // The line's first point is the low-column end, (5, 3), and its second is (5, 7). Both take x
    // and y from the cell centres and a fixed depth of 0.1.
    EXPECT_EQ(line->points[0], (engine::Vec3{end.x, end.y, 0.1f}));
    EXPECT_EQ(line->points[1], (engine::Vec3{start.x, start.y, 0.1f}));
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(Active(fmt::format("BtnDomino{}", k)));
    EXPECT_FALSE(Active("BtnOk"));
    EXPECT_FALSE(Active("BtnCancel"));
    EXPECT_TRUE(Active("BtnNewGame"));

    // Taps after the end lay nothing.
    TapCell(Cell(10, 10));
    // A tap after the end must not add a candidate, or LastNum would become 6 minus nothing laid
    // and the registry would run ahead of the board.
    EXPECT_EQ(QELUIDominos::LastNum, 5);

    // Thirty frames for half a second means the manual clock advances by a sixtieth of a second
    // per frame.
    driver_->RunFrames(30);   // New game waits half a second after the end
    ASSERT_TRUE(Press("BtnNewGame"));
    EXPECT_TRUE(Ln_GlMbr::isAI_X) << "the sides swap after a won game";
    driver_->RunFrames(1);
    EXPECT_FALSE(Active("EndLineObj"));
    EXPECT_FALSE(Active("BtnNewGame"));
    // The person had X and won, so after the swap the computer has X. The old five pieces are gone
    // and its opening is the single domino left, with O to move.
    EXPECT_EQ(QELUIDominos::LastNum, 1) << "the computer now plays X and opens";
    EXPECT_EQ(QELUIDominos::GetDominoByNum(0)->Owner, QelDominoType::X);
    EXPECT_FALSE(QELUIDominos::isNextDominoX);
    ExpectInStep();
}

// Undo must also clear the finished state. Five dominoes lie on the board, undo takes two and
// leaves three, and with X moving first it is then O's turn. The computer's reply brings the count
// back to four.
TEST_F(GameSceneTest, UndoAfterTheWinReopensTheGame) {
    engine::PlayerPrefs::SetString("GameList", kFourInARow);
    Enter({.newGame = false});
    Lay(3, Cell(5, 7));
    driver_->RunFrames(1);
    ASSERT_TRUE(Active("EndLineObj"));
    ASSERT_TRUE(Press("BtnUnDo"));
    EXPECT_FALSE(Ln_Ai::isGameOver);
    EXPECT_FALSE(Active("EndLineObj"));
    EXPECT_FALSE(Active("BtnNewGame"));
    driver_->RunFrames(1);
    // The person's winning move and the computer's before it are gone; the computer,
    // still due after the person's OK, moves again.
    EXPECT_EQ(QELUIDominos::LastNum, 4);
    ExpectInStep();
}

// With useAI off, aiPlaysX has no effect: X is a person and nobody opens automatically. Owners
// follow the move number, so index 0 and 2 are X and index 1 is O.
TEST_F(GameSceneTest, TwoPeopleAlternateAndUndoTakesOneEach) {
    Enter({.useAI = false, .aiPlaysX = true});
    EXPECT_FALSE(LnGameMain::isAIStep) << "no computer, whatever isAI_X holds";
    const int cells[] = {Cell(3, 3), Cell(6, 6), Cell(9, 9)};
    const char* indicator[] = {"Domino2O_01", "Domino2X_01", "Domino2O_01"};
    for (int i = 0; i < 3; ++i) {
        Lay(1, cells[i]);
        EXPECT_EQ(QELUIDominos::LastNum, i + 1);
        EXPECT_EQ(QELUIDominos::GetDominoByNum(i)->Owner, i % 2 == 0 ? QelDominoType::X : QelDominoType::O);
        EXPECT_EQ(Prop("BtnXorO", "sprite"), indicator[i]);
        driver_->RunFrames(1);
        EXPECT_TRUE(Active("BtnDomino1")) << "the next person picks at once";
    }
    // Without the computer, undo takes one domino per press, 3 to 2 to 1, and the board list has
    // to shrink along with the registry.
    for (int expected : {2, 1}) {
        ASSERT_TRUE(Press("BtnUnDo"));
        EXPECT_EQ(QELUIDominos::LastNum, expected);
        ExpectInStep();
    }
    // The last remaining domino is not removed by undo; after the next frame the button is
    // disabled to match.
    ASSERT_TRUE(Press("BtnUnDo"));
    EXPECT_EQ(QELUIDominos::LastNum, 1) << "a lone domino stays";
    driver_->RunFrames(1);
    EXPECT_EQ(Prop("BtnUnDo", "interactable"), "false");
}

// Two turns leave four dominoes. Undo removes the computer's reply and the person's move together,
// 4 to 2, so the turn returns to the person and no computer step is started.
TEST_F(GameSceneTest, UndoAgainstTheComputerTakesBothMoves) {
    Enter();
    Lay(1, Cell(7, 7));
    Lay(3, Cell(2, 2));
    ASSERT_EQ(QELUIDominos::LastNum, 4);
    ASSERT_TRUE(Press("BtnUnDo"));
    driver_->RunFrames(1);
    EXPECT_EQ(QELUIDominos::LastNum, 2);
    EXPECT_TRUE(QELUIDominos::isNextDominoX) << "the person is to move";
    EXPECT_FALSE(LnGameMain::isAIStep);
    ExpectInStep();
    engine::GameObject* marker = driver_->Find("SelDomino");
    ASSERT_TRUE(marker);
    // The last-move marker has to go back to the piece that is now last, not stay where the
    // removed one lay.
    EXPECT_NEAR(marker->transform.position().x, QELUIDominos::GetLastDominoGameObj()->transform.position().x, 1e-5f);
}

// The lower limit of undo against the computer: one move by either side, 2 to 0. Unlike a lone
// opening, this pair can be taken back in full.
TEST_F(GameSceneTest, UndoOfTheOnlyTwoDominoesGivesTheBoardBackToX) {
    Enter();
    Lay(1, Cell(7, 7));
    ASSERT_TRUE(Press("BtnUnDo"));
    driver_->RunFrames(1);
    EXPECT_EQ(QELUIDominos::LastNum, 0);
    EXPECT_TRUE(QELUIDominos::isNextDominoX);
    ExpectInStep();
}

// A second tap replaces the candidate instead of adding one. The replacement keeps move number 1
// and the turn does not pass, because only OK lays the piece on the board.
TEST_F(GameSceneTest, SecondTapMovesTheCandidateAndCancelKeepsTheTurn) {
    Enter();
    ASSERT_TRUE(Press("BtnDomino2"));
    TapCell(Cell(7, 7));
    const auto first = QELUIDominos::GetLastDomino();
    TapCell(Cell(3, 10));
    EXPECT_EQ(QELUIDominos::LastNum, 1);
    const auto second = QELUIDominos::GetLastDomino();
    EXPECT_NE(first, second);
    EXPECT_EQ(second->NumMove, 1);
    // Orientation 2 puts X on the tapped cell, so X's row and column equal those of the tap.
    EXPECT_EQ(second->RowX, 3);
    EXPECT_EQ(second->ColX, 10);
    EXPECT_TRUE(QELUIDominos::isNextDominoX);
    EXPECT_EQ(BoardDominoes(), 0u);
    driver_->RunFrames(1);
    // After a frame, an object named Domino1 may exist only if it is the current candidate's; the
    // first candidate's object must be gone.
    EXPECT_FALSE(driver_->Find("Domino1") && driver_->Find("Domino1") != QELUIDominos::GetLastDominoGameObj());

    ASSERT_TRUE(Press("BtnCancel"));
    EXPECT_EQ(QELUIDominos::LastNum, 0);
    EXPECT_TRUE(QELUIDominos::isNextDominoX);
    // Cancel clears the orientation as well as the piece, so the person picks again from the four
    // buttons.
    EXPECT_EQ(Ln_GlMbr::OrienDomino, 0);
    EXPECT_FALSE(Active("BtnOk"));
    driver_->RunFrames(1);
    EXPECT_EQ(Prop("TxtScore", "text"), "0");
    EXPECT_TRUE(Active("BtnDomino2"));
    ExpectInStep();
}

// One press does two things here. The candidate goes first, 3 to 2, then the last laid domino, 2
// to 1. The selected cell returns to -1, meaning none, so a later tap does not treat an old cell
// as a candidate to replace.
TEST_F(GameSceneTest, UndoWithACandidateWithdrawsItFirst) {
    Enter({.useAI = false});
    Lay(1, Cell(2, 2));
    Lay(1, Cell(4, 4));
    ASSERT_TRUE(Press("BtnDomino1"));
    TapCell(Cell(8, 8));
    ASSERT_EQ(QELUIDominos::LastNum, 3);
    ASSERT_TRUE(Press("BtnUnDo"));
    EXPECT_EQ(QELUIDominos::LastNum, 1);
    EXPECT_EQ(Game().iSelCell, -1);
    EXPECT_EQ(Ln_GlMbr::OrienDomino, 0);
    EXPECT_FALSE(Active("BtnOk"));
    ExpectInStep();
}

// A refused placement adds nothing to the registry and shows a short-lived marker where the piece
// would have been.
TEST_F(GameSceneTest, CannotPlaceMarkerLivesOneSecond) {
    Enter();
    ASSERT_TRUE(Press("BtnDomino1"));
    TapCell(Cell(4, 14));   // last column: the second half is off the board
    EXPECT_EQ(QELUIDominos::LastNum, 0);
    engine::GameObject* marker = driver_->Find("NoSelDomino");
    ASSERT_TRUE(marker);
    const engine::Vec3 cell = driver_->Find(fmt::format("Cell{}", Cell(4, 14)))->transform.position();
    const float s = QELUIDominos::curScaleDomino.y;
    // Orientation 1 extends to the right, so the marker is centred half a cell right of the tapped
    // cell even though that half lies past column 14.
    EXPECT_NEAR(marker->transform.position().x, cell.x + s / 2, 1e-4f);
    EXPECT_NEAR(marker->transform.position().y, cell.y, 1e-4f);
    EXPECT_FLOAT_EQ(marker->transform.position().z, 0.08f);
    EXPECT_EQ(marker->transform.localScale, QELUIDominos::curScaleDomino);
    EXPECT_FALSE(Active("BtnOk"));
    // At sixty frames a second, 50 frames are about 0.83 s, inside the marker's second; 15 more
    // make about 1.08 s, just past it.
    driver_->RunFrames(50);
    EXPECT_TRUE(driver_->Find("NoSelDomino"));
    driver_->RunFrames(15);
    EXPECT_FALSE(driver_->Find("NoSelDomino"));
}

TEST_F(GameSceneTest, CannotPlaceOnAnOccupiedCellTurnsTheMarker) {
    Enter({.useAI = false});
    Lay(1, Cell(6, 6));
    ASSERT_TRUE(Press("BtnDomino4"));
    TapCell(Cell(5, 6));   // its upper half would cover (6, 6)
    EXPECT_EQ(QELUIDominos::LastNum, 1);
    engine::GameObject* marker = driver_->Find("NoSelDomino");
    ASSERT_TRUE(marker);
    // Orientation 4 stands upright, so its marker is turned by a quarter turn to match.
    EXPECT_EQ(marker->transform.rotation, 90);
}

// No orientation is picked, so there is no piece to try. The tap is dropped silently, without the
// cannot-place marker that a refused piece gets.
TEST_F(GameSceneTest, TapWithoutOrientationDoesNothing) {
    Enter();
    TapCell(Cell(7, 7));
    EXPECT_EQ(QELUIDominos::LastNum, 0);
    EXPECT_FALSE(driver_->Find("NoSelDomino"));
}

// The finger goes down on a free cell with an orientation picked, so a plain tap there would show
// a candidate. Moving 150 pixels in five steps makes it a drag, and lifting the finger must not
// place anything.
TEST_F(GameSceneTest, TapAtTheEndOfADragIsIgnored) {
    Enter();
    ASSERT_TRUE(Press("BtnDomino1"));
    const engine::Vec3 cameraBefore = engine::Camera::main()->transform().position();
    const engine::Vec2 p = CellOnScreen(Cell(7, 7));
    driver_->TouchDown(0, p);
    driver_->RunFrames(1);
    for (int i = 1; i <= 5; ++i) {
        driver_->TouchMove(0, {p.x + 30.f * i, p.y});
        driver_->RunFrames(1);
    }
    // The board followed the finger: the same cell is under it when it lifts.
    EXPECT_NEAR(CellOnScreen(Cell(7, 7)).x, p.x + 150, 2);
    driver_->TouchUp(0, {p.x + 150, p.y});
    driver_->RunFrames(2);
    EXPECT_EQ(QELUIDominos::LastNum, 0);
    EXPECT_FALSE(driver_->Find("NoSelDomino"));
    // The board follows the finger to the right because the camera moves left, so its x gets
    // smaller.
    EXPECT_LT(engine::Camera::main()->transform().position().x, cameraBefore.x - 1);
}

// Fingers rarely stay still, so a movement below the drag threshold must still place the piece on
// release.
TEST_F(GameSceneTest, SmallWobbleStillCountsAsATap) {
    Enter();
    ASSERT_TRUE(Press("BtnDomino1"));
    const engine::Vec2 p = CellOnScreen(Cell(7, 7));
    driver_->TouchDown(0, p);
    driver_->RunFrames(1);
    driver_->TouchMove(0, {p.x + 5, p.y + 5});   // 5 px is well under 0.1 units
    driver_->RunFrames(1);
    driver_->TouchUp(0, {p.x + 5, p.y + 5});
    driver_->RunFrames(1);
    EXPECT_EQ(QELUIDominos::LastNum, 1);
}

TEST_F(GameSceneTest, PinchStopsAtTheZoomLimitsAndNormalViewRestores) {
    Enter();
    auto* cam = engine::Camera::main();
    auto* behaviour = cam->gameObject().GetComponent<MainCameraBehaviour>();
    const float normal = cam->orthographicSize;
    EXPECT_NEAR(normal, 8.8889f, 1e-3f);
    // The gap between the fingers grows from 80 to 880 pixels, eleven times, which zooms in until
    // the lower limit stops it. A smaller orthographic size shows less of the board, so the near
    // limit is the minimum.
    driver_->Pinch({500, 900}, {580, 900}, {100, 900}, {980, 900}, 10);
    EXPECT_FLOAT_EQ(cam->orthographicSize, behaviour->minCamOrto);
    // Closing from 880 to 20 pixels shrinks the gap 44 times, enough to run from the near limit
    // into the far one.
    driver_->Pinch({100, 900}, {980, 900}, {530, 900}, {550, 900}, 10);
    EXPECT_FLOAT_EQ(cam->orthographicSize, behaviour->maxCamOrto);
    ASSERT_TRUE(Press("BtnNormScale"));
    EXPECT_FLOAT_EQ(cam->orthographicSize, normal);
    EXPECT_EQ(cam->transform().position(), behaviour->startCamPos);
}

TEST_F(GameSceneTest, WheelZoomsAboutThePointer) {
    Enter();
    auto* cam = engine::Camera::main();
    // The cell is away from the middle one, (7, 7), so a zoom about the view's centre would shift
    // it under the pointer and be noticed.
    const engine::Vec2 p = CellOnScreen(Cell(3, 3));
    const engine::Vec3 before = cam->ScreenToWorldPoint({p.x, p.y, 0});
    driver_->Wheel(p, 3);
    EXPECT_LT(cam->orthographicSize, 8.8889f);
    const engine::Vec3 after = cam->ScreenToWorldPoint({p.x, p.y, 0});
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    // A large step the other way must stop exactly at the far limit.
    driver_->Wheel(p, -100);
    EXPECT_FLOAT_EQ(cam->orthographicSize, cam->gameObject().GetComponent<MainCameraBehaviour>()->maxCamOrto);
}

// The candidate shrinks and grows while it waits for OK, which marks it as unconfirmed. Sampling
// 30 frames finds the low point, which must fall below 95% of full height but no further than
// about 80%; the 0.02 allows for one frame's step.
TEST_F(GameSceneTest, CandidatePulsesAndRegrowsAfterOk) {
    Enter({.useAI = false});
    ASSERT_TRUE(Press("BtnDomino1"));
    TapCell(Cell(7, 7));
    engine::GameObject* piece = QELUIDominos::GetLastDominoGameObj();
    const float full = piece->GetComponent<QELDominoBehaviour>()->StartXY;
    float smallest = full;
    for (int i = 0; i < 30; ++i) {
        driver_->RunFrames(1);
        smallest = std::min(smallest, piece->transform.localScale.y);
    }
    EXPECT_LT(smallest, full * 0.95f);
    EXPECT_GE(smallest, full * 0.8f - 0.02f);
    ASSERT_TRUE(Press("BtnOk"));
    // After OK the piece grows back to full height and stops; it may overshoot by up to 0.02 but
    // must not stay small.
    driver_->RunFrames(30);
    EXPECT_GE(piece->transform.localScale.y, full);
    EXPECT_LE(piece->transform.localScale.y, full + 0.02f);
}

TEST_F(GameSceneTest, ThemesTextureTheCells) {
    Enter({.theme = 3});
    const auto texture = [&](int cell) {
        return driver_->Find(fmt::format("Cell{}", cell))->GetComponent<engine::Renderer>()->material.mainTexture->name;
    };
    EXPECT_EQ(texture(0), "cell_Black_B_R");
    EXPECT_EQ(texture(1), "cell_White_B_X");
    // Cell 112 is 7 * 15 + 7, the middle of the board, and has the plain texture, while cells 0
    // and 1 on the border have textures of their own.
    EXPECT_EQ(texture(112), "cell_Black");
    EXPECT_EQ(driver_->Find("Cell5")->GetComponent<engine::Renderer>()->material.shader->name, "Standard");
    // Changing the theme retextures the existing cells at once, with no frame or reload in
    // between. The glass theme also needs a transparent shader, so the shader changes along with
    // the texture.
    Game().setCurTema(1);
    EXPECT_EQ(texture(0), "cell_Glass_B_R");
    EXPECT_EQ(driver_->Find("Cell5")->GetComponent<engine::Renderer>()->material.shader->name,
              "Legacy Shaders/Transparent/Diffuse");
}

// Sound starts off, so the listener is paused. The picture's suffix follows isAudioPlay: true is
// shown when sound is on, despite the word Mute in its name.
TEST_F(GameSceneTest, SoundButtonSwitchesTheOutputAndItsPicture) {
    Enter();
    EXPECT_EQ(Prop("BtnAudMt", "sprite"), "Btn_AudioMute_false");
    EXPECT_TRUE(engine::AudioListener::pause());
    ASSERT_TRUE(Press("BtnAudMt"));
    EXPECT_TRUE(LnGameMain::isAudioPlay);
    EXPECT_EQ(Prop("BtnAudMt", "sprite"), "Btn_AudioMute_true");
    EXPECT_FALSE(engine::AudioListener::pause());
    // With sound on a game button's click holds the thread for a second.
    const long long slept = clock_.TotalSleptMilliseconds();
    ASSERT_TRUE(Press("BtnDomino2"));
    // The reading before the press was taken after sound was switched on, so the 1000 ms belong to
    // the BtnDomino2 click alone. The manual clock adds up the sleep.
    EXPECT_EQ(clock_.TotalSleptMilliseconds() - slept, 1000);
    ASSERT_TRUE(Press("BtnAudMt"));
    EXPECT_TRUE(engine::AudioListener::pause());
}

TEST_F(GameSceneTest, BackSavesAndGoesToTheOnePlayerMenu) {
    Enter({.useAI = false});
    Lay(1, Cell(7, 7));
    ASSERT_TRUE(Press("BtnBack"));
    driver_->RunFrames(1);
    EXPECT_EQ(driver_->SceneName(), "OnePlayer");
    // Orientation 1 puts O on the tapped cell and X to its right, so X's column is 8 while the
    // other three numbers are 7.
    EXPECT_EQ(engine::PlayerPrefs::GetString("GameList"), "1,7,8,7,7,X, ");
}

TEST_F(GameSceneTest, TwoPlayerModeHidesUndoMenuAndTheTurnIndicatorAndWaits) {
    constexpr const char* kOnePlayerGame = "1,8,7,7,7,X, 2,8,8,9,8,O, ";
    engine::PlayerPrefs::SetString("GameList", kOnePlayerGame);
    // The statics are reset by hand and the scene loaded directly, because Enter resets them
    // itself and isUseNet has to be set between the two steps.
    ResetGameStatics({});
    Ln_GlMbr::isUseNet = true;
    driver_->LoadScene("Game01");
    EXPECT_FALSE(Ln_GlMbr::isUseAI) << "two-player mode never uses the computer";
    // The state is checked on loading and again after frames have run, since the per-frame update
    // could show the buttons again.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(Active("BtnUnDo"));
        EXPECT_FALSE(Active("BtnXorO"));
        EXPECT_FALSE(Active("BtnMMenu")) << "its New game would open a game that takes no move";
        EXPECT_FALSE(Active("BtnDomino1")) << "no move before a match starts";
        driver_->RunFrames(1);
    }
    Game().OnApplicationPause(true);
    driver_->LoadScene("Game01");   // leaving puts the one-player choice back
    // The fallback "?" tells a missing key from a stored list. Both pausing and leaving the scene
    // are tried, as either could overwrite the saved game.
    EXPECT_EQ(engine::PlayerPrefs::GetString("GameList", "?"), kOnePlayerGame)
        << "a two-player game leaves the saved one-player game alone";
    // The flag outlives the scene, so it is put back here. The checks above are non-fatal, so a
    // failed one still lets this line run.
    Ln_GlMbr::isUseNet = false;
}

// A game can end while a candidate is on show. New game must drop that candidate and the selected
// cell too; a stale cell would make the next tap replace the last registry piece, which by then is
// the computer's opening.
TEST_F(GameSceneTest, NewGameWithACandidateOnShowKeepsRegistryAndBoardInStep) {
    Enter();   // the person plays X
    Lay(1, Cell(2, 2));
    ASSERT_TRUE(Press("BtnDomino1"));
    TapCell(Cell(8, 8));
    ASSERT_EQ(QELUIDominos::LastNum, 3);
    Ln_Ai::isGameOver = true;   // a match clock running out ends the game under the candidate
    driver_->RunFrames(31);     // New game waits half a second after the end
    ASSERT_TRUE(Press("BtnNewGame"));
    EXPECT_EQ(Game().iSelCell, -1);
    driver_->RunFrames(2);
    ASSERT_EQ(QELUIDominos::LastNum, 1) << "the computer now plays X and opens";

    // The person's first tap of the new game shows a candidate beside the computer's piece.
    ASSERT_TRUE(Press("BtnDomino3"));
    TapCell(Cell(12, 12));
    EXPECT_EQ(QELUIDominos::LastNum, 2) << "the computer's opening piece is still there";
    ASSERT_TRUE(Press("BtnOk"));
    ExpectInStep();
    // The computer's reply to OK waits for the next frame, so at this point the board holds its
    // opening and the person's piece, two in all.
    EXPECT_EQ(BoardDominoes(), 2u);
}

// Clicking the game-over object starts a new game without the New game button. With no computer to
// open, the board stays empty after the restart.
TEST_F(GameSceneTest, GameOverObjectStartsAFreshGame) {
    engine::PlayerPrefs::SetString("GameList", kFourInARow);
    Enter({.useAI = false, .newGame = false});
    Lay(3, Cell(5, 7));
    ASSERT_TRUE(Ln_Ai::isGameOver);
    engine::GameObject& over = engine::CreateObject("GameOver");
    over.AddComponent<LnGameOverBehaviour>().OnPointerClick();
    driver_->RunFrames(2);
    EXPECT_FALSE(Ln_Ai::isGameOver);
    EXPECT_TRUE(LnGameMain::isNewGame);
    EXPECT_EQ(QELUIDominos::LastNum, 0);
    EXPECT_FALSE(Active("EndLineObj"));
}

}  // namespace
}  // namespace qel
