/*
 * Runs the computer against itself and checks the game as it goes. A SelfPlayGame shares one board
 * between its two players; Step copies the grid, asks the side to move for a domino, checks the
 * answer, lays it, compares the cells with the laid dominoes, and only then looks for a win. Play
 * repeats Step until the game is over. MakeSelfPlayPosition lets the computer play both sides
 * without those checks and swaps a winning move for one that keeps the game open.
 */
#include "ai/SelfPlay.h"

#include <chrono>
#include <cstdlib>
#include <random>

#include <fmt/format.h>

#include "state/Ln_GlMbr.h"

namespace qel {

namespace {
std::shared_ptr<QELCells> MakeBoard(std::int32_t size) {
    if (size < 1) throw std::invalid_argument(fmt::format("board size {} is too small", size));
    // Shared by the whole program, so the board made last decides them: size 15 gives 15 and 225.
    Ln_GlMbr::BoardSizeX = size;
    Ln_GlMbr::BoardSize = size * size;
    return std::make_shared<QELCells>(size, size, QelRuleType::Free);
}

std::string Describe(const QELDomino& d) {
    return fmt::format("{} domino {}: X ({}, {}), O ({}, {})", QelDominoTypeName(d.Owner), d.NumMove, d.RowX, d.ColX,
                       d.Row0, d.Col0);
}
}  // namespace

SelfPlayGame::SelfPlayGame(std::int32_t size, QelAiLevel levelX, QelAiLevel levelO, const SearchLimits& hardLimits)
    : cells_(MakeBoard(size)),
      aiX_(MakeQelAi(levelX, true, cells_, hardLimits)),
      aiO_(MakeQelAi(levelO, false, cells_, hardLimits)) {}

bool SelfPlayGame::Step() {
    if (over_) return false;
    QELAI& ai = sideToMove_ == QelDominoType::X ? *aiX_ : *aiO_;
    // A copy, not a reference: CheckChoice compares it with the board afterwards to catch trial
    // dominoes the player failed to take back.
    const QELGrid before = cells_->MassiveCells();
    const auto asked = std::chrono::steady_clock::now();
    const std::shared_ptr<QELDomino> choice = ai.GetLastMove(last_);
    lastThinkSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    CheckChoice(before, choice);
    // CheckChoice has already confirmed that nothing fits, so this is a true draw. The empty
    // marker is shared and must not be numbered or laid.
    if (choice->Owner == QelDominoType::Empty) {
        over_ = true;
        result_.winner = QelDominoType::Empty;
        return false;
    }
    // Laying gives the domino the next move number, as the piece registry does.
    choice->NumMove = result_.dominoes + 1;
    if (!cells_->AddDomino(choice)) throw SelfPlayFault("the board refused " + Describe(*choice));
    last_ = choice;
    ++result_.dominoes;
    CheckBoard();
    bool isWinX = false;
    bool isWin0 = false;
    if (cells_->CheckForWin(*choice, result_.line, isWinX, isWin0)) {
        over_ = true;
        // Read from the flags and not from sideToMove_, since a domino lays a half of both marks.
        // If both flags are set, X is recorded.
        result_.winner = isWinX ? QelDominoType::X : QelDominoType::O;
        return true;
    }
    // Reached only while the game goes on, so after a win SideToMove still names the side that
    // laid the last domino.
    sideToMove_ = QELCells::GetOpponentDType(sideToMove_);
    return true;
}

const SelfPlayResult& SelfPlayGame::Play(const std::function<void(const SelfPlayGame&)>& onMove) {
    while (!over_) {
        // A draw lays nothing and so skips onMove; for a winning domino onMove runs with IsOver
        // already true.
        if (Step() && onMove) onMove(*this);
    }
    return result_;
}

void SelfPlayGame::CheckChoice(const QELGrid& before, const std::shared_ptr<QELDomino>& domino) const {
    if (!(cells_->MassiveCells() == before)) throw SelfPlayFault("the computer's search left the board changed");
    if (!domino) throw SelfPlayFault("the computer gave no domino");
    if (domino->Owner == QelDominoType::Empty) {
        if (domino != QELAI::EmptyDomino) throw SelfPlayFault("a no-move answer that is not the shared marker");
        if (AnyDominoFits()) throw SelfPlayFault("the computer found no move on a board with room for one");
        return;
    }
    // The answer carries the number of the domino before it, because Step renumbers it only after
    // this check. The first answer must say 1, the second 1 again (then laid as 2), the third 2.
    const std::int32_t expectedNumber = last_ ? last_->NumMove : 1;
    if (domino->Owner != sideToMove_ || domino->NumMove != expectedNumber)
        throw SelfPlayFault(fmt::format("{} for the side {} at move {}", Describe(*domino),
                                        QelDominoTypeName(sideToMove_), expectedNumber));
    if (!cells_->IsSetDomino(domino)) throw SelfPlayFault(Describe(*domino) + " is not on two free cells");
    // The distance is 1 only for side neighbours: (3, 4) and (3, 5) give 0 + 1, a diagonal pair
    // gives 2, and the same cell twice gives 0.
    if (std::abs(domino->RowX - domino->Row0) + std::abs(domino->ColX - domino->Col0) != 1)
        throw SelfPlayFault(Describe(*domino) + " has halves that do not touch");
}

void SelfPlayGame::CheckBoard() const {
    QELGrid expected(cells_->SizeRow(), cells_->SizeCol());
    for (const auto& d : cells_->DominoList()) {
        expected(d->Row0, d->Col0) = QelDominoType::O;
        expected(d->RowX, d->ColX) = QelDominoType::X;
    }
    if (!(expected == cells_->MassiveCells())) throw SelfPlayFault("the cells disagree with the laid dominoes");
    // The comparison above can miss an overlap, as a later domino overwrites the shared cell in
    // both grids. The count shows it: three dominoes need 6 taken cells, and one shared cell
    // leaves 5.
    const std::size_t stones = 2 * cells_->DominoList().size();
    std::size_t taken = 0;
    for (const QELPoint p : cells_->EnumerateCells()) taken += cells_->GetCellValue(p) != QelDominoType::Empty;
    if (taken != stones) throw SelfPlayFault("two dominoes share a cell");
}

bool SelfPlayGame::AnyDominoFits() const {
    for (const QELPoint p : cells_->EnumerateCells()) {
        if (cells_->GetCellValue(p) == QelDominoType::Empty && !cells_->isSinglCell(p)) return true;
    }
    return false;
}

std::string BoardToText(const QELCells& cells) {
    std::string text;
    for (std::int32_t row = cells.SizeRow() - 1; row >= 0; --row) {
        for (std::int32_t col = 0; col < cells.SizeCol(); ++col) {
            switch (cells.GetCellValue(row, col)) {
                case QelDominoType::X: text += 'X'; break;
                case QelDominoType::O: text += 'O'; break;
                default: text += '.'; break;
            }
        }
        text += '\n';
    }
    return text;
}

namespace {
// Lays the first domino from a random starting cell (in enumeration order, then toward
// the neighbours in the usual order) that keeps the game going; false if none does.
bool LayQuietDomino(QELCells& cells, std::mt19937& random, std::int32_t numMove, QelDominoType owner) {
    const std::int32_t n = cells.SizeRow() * cells.SizeCol();
    const std::int32_t first = std::uniform_int_distribution<std::int32_t>(0, n - 1)(random);
    for (std::int32_t k = 0; k < n; ++k) {
        // Wraps round so that each cell is tried once: with 100 cells and a start at 97, k = 5
        // looks at cell 2.
        const std::int32_t i = (first + k) % n;
        const QELPoint c(i % cells.SizeCol(), i / cells.SizeCol());
        if (cells.GetCellValue(c) != QelDominoType::Empty) continue;
        const QELPoint neighbours[4] = {{c.X + 1, c.Y}, {c.X, c.Y + 1}, {c.X - 1, c.Y}, {c.X, c.Y - 1}};
        for (const QELPoint& nb : neighbours) {
            if (cells.GetCellValue(nb) != QelDominoType::Empty) continue;
            auto domino = std::make_shared<QELDomino>(numMove, c.X, c.Y, owner, nb.X, nb.Y);
            // The domino is laid before the win test and taken off again if it wins, so a false
            // return leaves the board as it was.
            cells.AddDomino(domino);
            std::shared_ptr<QELLine> line;
            bool isWinX = false;
            bool isWin0 = false;
            if (!cells.CheckForWin(*domino, line, isWinX, isWin0)) return true;
            cells.RemoveDomino(domino);
        }
    }
    return false;
}
}  // namespace

std::shared_ptr<QELCells> MakeSelfPlayPosition(std::int32_t size, std::uint32_t seed, std::int32_t dominoes) {
    // The computer players run below, so the caller's value is kept and put back at the end.
    const bool savedPrev = Ln_GlMbr::isAI_XPrev;
    std::shared_ptr<QELCells> cells = MakeBoard(size);
    QELAI::SeedRandom(seed);
    // A second generator with the same seed: replacement dominoes draw from this one and do not
    // shift the players' own random choices.
    std::mt19937 random(seed);
    QELAI aiX(true, cells);
    QELAI aiO(false, cells);
    QelDominoType side = QelDominoType::X;
    for (std::int32_t laid = 0; laid < dominoes; ++laid) {
        const std::int32_t numMove = laid + 1;
        // The last move is asked of the board because a replacement domino is made inside
        // LayQuietDomino and is not handed back here.
        auto choice = (side == QelDominoType::X ? aiX : aiO).GetLastMove(cells->GetLastMove());
        if (choice->Owner == QelDominoType::Empty) break;
        choice->NumMove = numMove;
        cells->AddDomino(choice);
        std::shared_ptr<QELLine> line;
        bool isWinX = false;
        bool isWin0 = false;
        if (cells->CheckForWin(*choice, line, isWinX, isWin0)) {
            cells->RemoveDomino(choice);
            // Also stops short of the asked number when each remaining free pair would end the
            // game.
            if (!LayQuietDomino(*cells, random, numMove, side)) break;
        }
        side = QELCells::GetOpponentDType(side);
    }
    Ln_GlMbr::isAI_XPrev = savedPrev;
    return cells;
}

}  // namespace qel
