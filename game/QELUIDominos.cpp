/*
 * Keeps the scene pieces of the laid dominoes in laying order, together with the marks drawn over
 * them and the side to move. The first LastNum entries of Units are in use, and later slots are
 * spare. AddDomino appends a piece as selected without passing the turn; SetIsSelLastDomino(false)
 * then deselects it and flips the side. Taking a piece back changes neither the side nor the
 * board's cells, so the caller settles both. The markers are separate objects, placed again from
 * the newest pieces whenever the caller asks.
 */
#include "game/QELUIDominos.h"

#include "engine/GameObject.h"
#include "game/LnCellBehaviour.h"
#include "game/LnGameMain.h"
#include "game/QELDominoBehaviour.h"
#include "engine/Renderer.h"
#include "rules/QELDomino.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include <utility>

namespace qel {

namespace {
QELDominoBehaviour* PieceIn(const engine::ObjectRef& ref) {
    return ref ? ref->GetComponent<QELDominoBehaviour>() : nullptr;
}
// The piece `back` places before the newest (0: the newest itself).
QELDominoBehaviour* PieceFromNewest(std::int32_t back) {
    // Counted from LastNum and not from the size of Units, whose tail may be spare slots. With
    // three pieces, back 1 gives index 1; with one piece it gives -1 and so no piece.
    const std::int32_t index = QELUIDominos::LastNum - 1 - back;
    if (index < 0 || index >= static_cast<std::int32_t>(QELUIDominos::Units.size())) return nullptr;
    return PieceIn(QELUIDominos::Units[static_cast<std::size_t>(index)]);
}
QELDominoBehaviour* NewestPiece() { return PieceFromNewest(0); }

// A pending piece is drawn at this opacity: its halves still read, but it is plainly not laid.
constexpr std::uint8_t kPendingAlpha = 110;
float pendingPulse = 0;
}  // namespace

// The anchor is the half with the smaller column or row, and the code tells on which side of it
// the other half lies. On a board 5 wide, first half (row 2, column 3) and second half (2, 2) give
// anchor 2 * 5 + 2 = 12 with code 2.
QELUIDominos::Placement QELUIDominos::PlacementOf(const QELDomino& d, std::int32_t N) {
    if (d.Row0 == d.RowX) {
        if (d.Col0 < d.ColX) return {d.Row0 * N + d.Col0, 1};
        return {d.Row0 * N + d.ColX, 2};
    }
    if (d.RowX < d.Row0) return {d.RowX * N + d.Col0, 3};
    return {d.Row0 * N + d.Col0, 4};
}

engine::Vec3 QELUIDominos::PiecePosition(engine::Vec3 p, std::int32_t orientation, engine::Vec3 scaleDomino) {
    // The y scale serves both directions, so callers pass the scale as it is before a standing
    // piece has its axes swapped.
    const float h = scaleDomino.y * 0.5f;
    if (orientation == 1 || orientation == 2) return {p.x + h, p.y, QELDominoBehaviour::StartZ};
    return {p.x, p.y + h, QELDominoBehaviour::StartZ};
}

float QELUIDominos::MarkerRotation(std::int32_t orientation) {
    switch (orientation) {
    case 2: return 180;
    case 3: return 270;
    case 4: return 90;
    default: return 0;
    }
}

// The old pieces go first, while Units still refers to them; assigning before that would leave
// their objects in the scene. Nsize is only a starting capacity, since AddDomino grows the list.
void QELUIDominos::SetSize(std::int32_t Nsize) {
    RmvAllDomino();
    Units.assign(static_cast<std::size_t>(std::max(Nsize, 0)), engine::ObjectRef());
    if (auto* marker = SelDomino.get()) engine::Destroy(*marker);
    SelDomino.reset();
    if (auto* marker = PendingMark.get()) engine::Destroy(*marker);
    PendingMark.reset();
}

// A cell of 0 or more is a tap: the domino gets its cells from it and the current orientation. A
// negative cell means the domino already has its cells, and the placement is worked out from them.
// On an early return LastNum stays the same, so a caller can compare it to see whether a piece was
// added.
void QELUIDominos::AddDomino(const std::shared_ptr<QELDomino>& domino, std::int32_t iCell) {
    if (!domino || !LnGm || !LnGm->Tmpl_Domino) return;
    const std::int32_t N = Ln_GlMbr::BoardSizeX;
    domino->NumMove = LastNum + 1;
    // Set on the template before it is copied, so that the new piece starts at the current board's
    // scale.
    LnGm->Tmpl_Domino->transform.localScale = curScaleDomino;
    // The owner comes from the side to move and replaces whatever the domino carried, so restored
    // dominoes must be added in laying order with the turn passed after each.
    domino->Owner = isNextDominoX ? QelDominoType::X : QelDominoType::O;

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
    if (place.orientation == 3 || place.orientation == 4)
        std::swap(piece.transform.localScale.x, piece.transform.localScale.y);
    if (LastNum >= static_cast<std::int32_t>(Units.size())) Units.resize(static_cast<std::size_t>(LastNum) + 1);
    Units[LastNum] = piece.ref();

    auto* behaviour = piece.GetComponent<QELDominoBehaviour>();
    if (behaviour) {
        // Read after the swap above, so for a standing piece this is the template's x scale.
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
    // Each call with false flips the side, even if the piece was already deselected, so call it
    // once per laid domino. With no pieces the method returns earlier and the side stays.
    if (!isSel) isNextDominoX = !isNextDominoX;
}

// Hands back nothing of the removed domino; a caller that must also free its board cells has to
// fetch it with GetLastDomino first.
bool QELUIDominos::RmvLastDomino() {
    if (LastNum <= 0) return false;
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

// Counts from zero, while NumMove counts from one: the domino with NumMove 3 is found under 2.
std::shared_ptr<QELDomino> QELUIDominos::GetDominoByNum(std::int32_t num) {
    if (num < 0 || num >= LastNum || num >= static_cast<std::int32_t>(Units.size())) return nullptr;
    auto* piece = PieceIn(Units[num]);
    return piece ? piece->domino : nullptr;
}

void QELUIDominos::RmvAllDomino() {
    // Before the first SetSize there is nothing to clear, and the count and the side are left
    // untouched.
    if (Units.empty()) return;
    while (RmvLastDomino()) {
    }
    LastNum = 0;
    isNextDominoX = true;
}

// The old marker is destroyed before the new piece is looked up, so an empty board, or a single
// pending piece, ends up with no marker.
void QELUIDominos::SetSelDomino(bool newestPending) {
    if (auto* marker = SelDomino.get()) engine::Destroy(*marker);
    SelDomino.reset();
    auto* piece = PieceFromNewest(newestPending ? 1 : 0);
    if (!piece || !LnGm || !LnGm->Tmpl_Domino_Sel) return;
    const engine::Vec3 q = piece->transform().position();
    engine::GameObject& marker = engine::Instantiate(*LnGm->Tmpl_Domino_Sel, {q.x, q.y, QELDominoBehaviour::StartZ + 0.04f},
                                                     MarkerRotation(piece->OrienDomino()));
    marker.name = "SelDomino";
    marker.transform.localScale = curScaleDomino;
    SelDomino = marker.ref();
}

// Works on whichever piece is newest now, so call it after the registry has changed. The mark is
// made on first need, then hidden and reused until SetSize destroys it.
void QELUIDominos::ShowPending(bool pending) {
    auto* piece = NewestPiece();
    if (piece)
        if (auto* renderer = piece->gameObject().GetComponent<engine::Renderer>())
            renderer->material.color.a = pending ? kPendingAlpha : 255;
    engine::GameObject* marker = PendingMark.get();
    if (!pending || !piece) {
        if (marker) marker->SetActive(false);
        return;
    }
    if (!marker) {
        if (!LnGm || !LnGm->Tmpl_Domino_Pending) return;
        marker = &engine::Instantiate(*LnGm->Tmpl_Domino_Pending, {0, 0, 0});
        marker->name = "PendingDomino";
        PendingMark = marker->ref();
    }
    const engine::Vec3 q = piece->transform().position();
    // Above the piece and the last-move marker, under the winning line.
    marker->transform.localPosition = {q.x, q.y, QELDominoBehaviour::StartZ + 0.05f};
    // Its outline reads the same either way along, so a standing piece's mark turns a quarter
    // only and the clock is never shown upside down.
    marker->transform.rotation = piece->OrienDomino() <= 2 ? 0.f : 90.f;
    marker->transform.localScale = curScaleDomino;
    marker->SetActive(true);
    // Restarts the wave at its peak, so a new mark begins at full opacity.
    pendingPulse = 0;
}

void QELUIDominos::StepPending(float seconds) {
    engine::GameObject* marker = PendingMark.get();
    if (!marker || !marker->activeInHierarchy()) return;
    pendingPulse += seconds;
    auto* renderer = marker->GetComponent<engine::Renderer>();
    if (!renderer) return;
    // Slow breathing from full to a little less: something is under way.
    const float wave = 0.5f + 0.5f * std::cos(pendingPulse * 2 * 3.14159265f * 0.8f);
    // The opacity runs between 255 and 170 at 0.8 cycles a second: 255 at the start, 170 after
    // 0.625 s, and full again after 1.25 s.
    renderer->material.color.a = static_cast<std::uint8_t>(170 + 85 * wave);
}

}  // namespace qel
