/*
 * Keeps the scene pieces as a stack: LastNum counts them, and Units holds the piece of move n at
 * index n - 1. A domino is added as a pulsing candidate owned by the side to move, and deselecting
 * it is what passes the turn. Removal takes the newest piece only and leaves both the turn and the
 * rule board to the caller. The last-move marker is a separate object that has to be refreshed
 * after the stack changes.
 */
#include "game/QELUIDominos.h"

#include "engine/GameObject.h"
#include "game/LnCellBehaviour.h"
#include "game/LnGameMain.h"
#include "game/QELDominoBehaviour.h"
#include "rules/QELDomino.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

#include <fmt/format.h>

#include <algorithm>

#include <utility>

namespace qel {

namespace {
QELDominoBehaviour* PieceIn(const engine::ObjectRef& ref) {
    return ref ? ref->GetComponent<QELDominoBehaviour>() : nullptr;
}
QELDominoBehaviour* NewestPiece() {
    if (QELUIDominos::LastNum <= 0 || QELUIDominos::LastNum > static_cast<std::int32_t>(QELUIDominos::Units.size()))
        return nullptr;
    return PieceIn(QELUIDominos::Units[QELUIDominos::LastNum - 1]);
}
}  // namespace

// On a board of side 15, halves at row 2, columns 3 and 4 give anchor 2 * 15 + 3 = 33, with code 1
// if the first half is on the left and 2 if it is on the right. Halves in column 3, rows 2 and 3,
// also give 33, with code 3 if the first half is in row 3 and 4 if it is in row 2.
QELUIDominos::Placement QELUIDominos::PlacementOf(const QELDomino& d, std::int32_t N) {
    if (d.Row0 == d.RowX) {
        if (d.Col0 < d.ColX) return {d.Row0 * N + d.Col0, 1};
        return {d.Row0 * N + d.ColX, 2};
    }
    if (d.RowX < d.Row0) return {d.RowX * N + d.Col0, 3};
    return {d.Row0 * N + d.Col0, 4};
}

engine::Vec3 QELUIDominos::PiecePosition(engine::Vec3 p, std::int32_t orientation, engine::Vec3 scaleDomino) {
    const float h = scaleDomino.y * 0.5f;
    if (orientation == 1 || orientation == 2) return {p.x + h, p.y, QELDominoBehaviour::StartZ};
    return {p.x, p.y + h, QELDominoBehaviour::StartZ};
}

// Codes 1 and 2 cover the same cells with the halves exchanged, as do 3 and 4, so the angles
// within each pair differ by 180 degrees.
float QELUIDominos::MarkerRotation(std::int32_t orientation) {
    switch (orientation) {
    case 2: return 180;
    case 3: return 270;
    case 4: return 90;
    default: return 0;
    }
}

void QELUIDominos::SetSize(std::int32_t Nsize) {
    // The old pieces must be destroyed while Units still refers to them, before the list is
    // refilled with empty references. The new size is no upper limit, since AddDomino extends the
    // list when needed.
    RmvAllDomino();
    Units.assign(static_cast<std::size_t>(std::max(Nsize, 0)), engine::ObjectRef());
    if (auto* marker = SelDomino.get()) engine::Destroy(*marker);
    SelDomino.reset();
}

void QELUIDominos::AddDomino(const std::shared_ptr<QELDomino>& domino, std::int32_t iCell) {
    if (!domino || !LnGm || !LnGm->Tmpl_Domino) return;
    const std::int32_t N = Ln_GlMbr::BoardSizeX;
    // Number and owner come from the registry's own count and turn, replacing what the domino
    // carried; a restored game thus gets its owners from the alternating turns.
    domino->NumMove = LastNum + 1;
    LnGm->Tmpl_Domino->transform.localScale = curScaleDomino;
    domino->Owner = isNextDominoX ? QelDominoType::X : QelDominoType::O;

    // A cell number of 0 or more places the domino there in the current orientation. A negative
    // one means that it already has its cells, and the place is worked out from them.
    Placement place{iCell, Ln_GlMbr::OrienDomino};
    if (iCell >= 0)
        domino->SetDominoByiCell(iCell, Ln_GlMbr::OrienDomino);
    else
        place = PlacementOf(*domino, N);
    if (place.anchor < 0 || place.anchor >= static_cast<std::int32_t>(LnGm->Cells.size()) || !LnGm->Cells[place.anchor])
        return;  // only a damaged saved game could point here; the restore refuses those first

    engine::GameObject& cell = *LnGm->Cells[place.anchor];
    engine::GameObject& piece = engine::Instantiate(*LnGm->Tmpl_Domino,
                                                    PiecePosition(cell.transform.position(), place.orientation, curScaleDomino));
    piece.name = fmt::format("Domino{}", domino->NumMove);
    // A standing piece exchanges width and height. This has to precede the reading of StartXY, the
    // height that the pulse returns to.
    if (place.orientation == 3 || place.orientation == 4)
        std::swap(piece.transform.localScale.x, piece.transform.localScale.y);
    if (LastNum >= static_cast<std::int32_t>(Units.size())) Units.resize(static_cast<std::size_t>(LastNum) + 1);
    Units[LastNum] = piece.ref();

    auto* behaviour = piece.GetComponent<QELDominoBehaviour>();
    if (behaviour) {
        behaviour->StartXY = piece.transform.localScale.y;
        behaviour->EndXY = 0.8f * behaviour->StartXY;
        behaviour->SetUType(Ln_Ai::UnitType);
        behaviour->SetOrienDomino(place.orientation);
        const auto* cellBehaviour = cell.GetComponent<LnCellBehaviour>();
        behaviour->CellNum = cellBehaviour ? cellBehaviour->CellNum() : place.anchor;
        behaviour->LnGm = cellBehaviour ? cellBehaviour->LnGm : LnGm;
        behaviour->domino = domino;
        behaviour->isSel = true;
    }
    LastNum += 1;
}

void QELUIDominos::SetIsSelLastDomino(bool isSel) {
    if (LastNum <= 0) return;
    if (auto* piece = NewestPiece()) piece->isSel = isSel;
    // Each call with false flips the side to move, even if the newest piece was already
    // deselected, so call it once per domino laid. Undo relies on this to hand the turn back after
    // a removal.
    if (!isSel) isNextDominoX = !isNextDominoX;
}

bool QELUIDominos::RmvLastDomino() {
    if (LastNum <= 0) return false;
    // After the decrement LastNum is the index of the piece to remove.
    LastNum -= 1;
    if (LastNum < static_cast<std::int32_t>(Units.size())) {
        if (auto* piece = Units[LastNum].get()) engine::Destroy(*piece);
        Units[LastNum].reset();
    }
    return true;
}

std::shared_ptr<QELDomino> QELUIDominos::GetLastDomino() {
    auto* piece = NewestPiece();
    return piece ? piece->domino : nullptr;
}

engine::GameObject* QELUIDominos::GetLastDominoGameObj() {
    auto* piece = NewestPiece();
    return piece ? &piece->gameObject() : nullptr;
}

std::shared_ptr<QELDomino> QELUIDominos::GetDominoByNum(std::int32_t num) {
    // Here num counts from 0, unlike NumMove: 0 asks for the domino of move 1.
    if (num < 0 || num >= LastNum || num >= static_cast<std::int32_t>(Units.size())) return nullptr;
    auto* piece = PieceIn(Units[num]);
    return piece ? piece->domino : nullptr;
}

void QELUIDominos::RmvAllDomino() {
    if (Units.empty()) return;
    while (RmvLastDomino()) {
    }
    LastNum = 0;
    // Removing pieces one by one does not change the turn, so X is made first here.
    isNextDominoX = true;
}

void QELUIDominos::SetSelDomino() {
    // The old marker goes before any check, so an emptied board ends up without one.
    if (auto* marker = SelDomino.get()) engine::Destroy(*marker);
    SelDomino.reset();
    auto* piece = NewestPiece();
    if (!piece || !LnGm || !LnGm->Tmpl_Domino_Sel) return;
    const engine::Vec3 q = piece->transform().position();
    engine::GameObject& marker = engine::Instantiate(*LnGm->Tmpl_Domino_Sel, {q.x, q.y, QELDominoBehaviour::StartZ + 0.04f},
                                                     MarkerRotation(piece->OrienDomino()));
    marker.name = "SelDomino";
    // The marker is turned by its rotation, so its scale is not exchanged for standing pieces.
    marker.transform.localScale = curScaleDomino;
    SelDomino = marker.ref();
}

}  // namespace qel
