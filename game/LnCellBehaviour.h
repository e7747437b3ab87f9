#pragma once
// One board cell: its index, its texture from its place on the board's edge and the
// theme, and the tap that it hands to the controller.
#include "engine/GameObject.h"

#include <cstdint>
#include <string>

namespace qel {

class LnGameMain;

class LnCellBehaviour : public engine::ComponentOf<LnCellBehaviour, engine::Behaviour> {
public:
    LnGameMain* LnGm = nullptr;

    std::int32_t CellNum() const { return int_CellNum; }
    void SetCellNum(std::int32_t value);   // also re-textures the cell

    void OnPointerClick() override;

    // The edge part of a cell's texture name ("_B_R", "_T_X", … or empty).
    static std::string EdgeSuffix(std::int32_t cell, std::int32_t boardSide);
    // The theme part: "cell_Glass", or "cell_Black"/"cell_White" in the chessboard theme.
    static std::string ThemeName(std::int32_t cell, std::int32_t theme);

private:
    std::int32_t int_CellNum = -1;
    std::string CellName;
    std::string prefCellName;
};

}  // namespace qel
