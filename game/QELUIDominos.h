#pragma once
// The piece registry: the scene object of every domino on the board in laying order,
// possibly followed by the candidate, the last-move marker and the side to move.
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qel {

class QELDomino;
class LnGameMain;

class QELUIDominos {
public:
    QELUIDominos() = delete;

    static inline std::int32_t LastNum = 0;
    static inline std::vector<engine::ObjectRef> Units;   // empty until the first SetSize
    static inline engine::Vec3 curScaleDomino{0, 0, 0};
    static inline LnGameMain* LnGm = nullptr;
    static inline bool isNextDominoX = true;
    static inline engine::ObjectRef SelDomino;
    // The mark over the player's domino while the host has not taken it ("PendingDomino").
    static inline engine::ObjectRef PendingMark;

    static std::int32_t NumMove() { return LastNum; }

    static void SetSize(std::int32_t Nsize);
    static void AddDomino(const std::shared_ptr<QELDomino>& domino, std::int32_t iCell);
    static void SetIsSelLastDomino(bool isSel);
    static bool RmvLastDomino();
    static std::shared_ptr<QELDomino> GetLastDomino();
    static engine::GameObject* GetLastDominoGameObj();
    static std::shared_ptr<QELDomino> GetDominoByNum(std::int32_t num);
    static void RmvAllDomino();
    // The last-move marker goes to the newest piece, or to the one before it when the newest
    // is pending: a move the host has not taken is nobody's last move yet.
    static void SetSelDomino(bool newestPending = false);
    // The newest piece is the player's domino on its way to the host (pending): drawn faint
    // under the pending mark; false draws it as any laid piece and hides the mark.
    static void ShowPending(bool pending);
    // Once a frame: the pending mark breathes while it shows.
    static void StepPending(float seconds);

    // Where a domino that already has its cells is drawn: its left or lower cell and
    // the orientation code 1..4 that a tap on that cell would use.
    struct Placement {
        std::int32_t anchor;
        std::int32_t orientation;
    };
    static Placement PlacementOf(const QELDomino& domino, std::int32_t boardSide);
    // Centre of a piece anchored on a cell at anchorCell: half a pitch right (lying) or
    // up (standing), at the pieces' z.
    static engine::Vec3 PiecePosition(engine::Vec3 anchorCell, std::int32_t orientation, engine::Vec3 scaleDomino);
    // Rotation of a marker for an orientation: its picture lies like orientation 1.
    static float MarkerRotation(std::int32_t orientation);
};

}  // namespace qel
