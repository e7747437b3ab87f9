/*
 * Turns a cell's index into its looks and hands taps on. SetCellNum builds a theme name and an
 * edge suffix from the index and loads the texture named by the two joined, so board side and
 * theme must be set before it. A tap passes the stored index to the controller, if there is one.
 */
#include "game/LnCellBehaviour.h"

#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "game/LnGameMain.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

namespace qel {

std::string LnCellBehaviour::EdgeSuffix(std::int32_t v, std::int32_t N) {
    if ((N != 25 && N != 15) || v < 0) return {};
    const std::int32_t r = v / N, c = v % N;
    // The leftmost column takes the pictures whose frame edge is named "_R".
    const char* column = c == 0 ? "_R" : (c == N - 1 ? "_L" : "_X");
    if (r == 0) return std::string("_B") + column;
    if (r == N - 1) return std::string("_T") + column;
    if (c == 0 || c == N - 1) return std::string("_X") + column;
    return {};
}

std::string LnCellBehaviour::ThemeName(std::int32_t v, std::int32_t theme) {
    if (theme != 3) return "cell_Glass";
    // Parity makes a chessboard because the side is odd: with 25 columns cell 0 is black and cell
    // 25, just above or below it, is white.
    return v % 2 == 0 ? "cell_Black" : "cell_White";
}

void LnCellBehaviour::SetCellNum(std::int32_t value) {
    int_CellNum = value;
    prefCellName = EdgeSuffix(value, Ln_GlMbr::BoardSizeX);
    CellName = ThemeName(value, Ln_Ai::CurTema);
    if (auto* renderer = gameObject().GetComponent<engine::Renderer>())
        renderer->material.mainTexture = engine::Resources::LoadTexture(CellName + prefCellName);
}

void LnCellBehaviour::OnPointerClick() {
    if (LnGm) LnGm->OnLButtonDown(int_CellNum);
}

}  // namespace qel
