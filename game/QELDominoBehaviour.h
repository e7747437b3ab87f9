#pragma once
// One domino piece on the board: its texture for the look and orientation, the pulse
// of the candidate, the regrowth after confirmation and the laying sound.
#include "game/LnBehaviour.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qel {

class QELDomino;

class QELDominoBehaviour : public engine::ComponentOf<QELDominoBehaviour, LnBehaviour> {
public:
    std::shared_ptr<QELDomino> domino;
    static inline float StartZ = 0.02f;
    float StartXY = 1;
    float EndXY = 0.8f;
    float ScaleSpeed = 1;
    bool isPlayAudio = false;

    std::int32_t OrienDomino() const { return int_OrienDomino; }
    void SetOrienDomino(std::int32_t value);
    std::int32_t UType() const override { return int_type; }
    void SetUType(std::int32_t value) override;

    void PlayDominoAudio();
    void Update() override;

    // The look a stored unit type is drawn in: 1 to 5, anything else (a damaged or
    // future option) as look 1, so no piece is ever drawn without its pictures.
    static std::int32_t ShownLook(std::int32_t unitType) { return unitType >= 1 && unitType <= 5 ? unitType : 1; }
    // "Domino_T<look>_O<orientation>", the texture of a piece in the shown look.
    static std::string TextureName(std::int32_t unitType, std::int32_t orientation);

protected:
    std::int32_t int_OrienDomino = 1;

private:
    void setDominoTextur(std::int32_t Utype, std::int32_t dOrient);
    float iXY = 0.01f;
    float CurX = 0, CurY = 0;
    float DeltaXY = 0.02f;
};

}  // namespace qel
