/*
 * Draws one piece with the texture for its look and orientation and animates its scale each frame.
 * While selected it pulses between full size and about 80 percent; once deselected, or when the
 * game ends, it grows back and its sound stops.
 */
#include "game/QELDominoBehaviour.h"

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "state/Ln_Ai.h"

#include <fmt/format.h>

namespace qel {

std::string QELDominoBehaviour::TextureName(std::int32_t unitType, std::int32_t orientation) {
    return fmt::format("Domino_T{}_O{}", ShownLook(unitType), orientation);
}

void QELDominoBehaviour::SetOrienDomino(std::int32_t value) {
    if (value == int_OrienDomino) return;
    int_OrienDomino = value;
    setDominoTextur(int_type, int_OrienDomino);
}

void QELDominoBehaviour::SetUType(std::int32_t value) {
    if (value == int_type) return;
    int_type = value;
    setDominoTextur(int_type, int_OrienDomino);
}

void QELDominoBehaviour::setDominoTextur(std::int32_t Utype, std::int32_t dOrient) {
    if (auto* renderer = gameObject().GetComponent<engine::Renderer>())
        renderer->material.mainTexture = engine::Resources::LoadTexture(TextureName(Utype, dOrient));
}

void QELDominoBehaviour::PlayDominoAudio() {
    // The flag holds until Update sees the piece deselected, so repeated calls during one
    // selection start the sound once.
    if (isPlayAudio) return;
    if (auto* source = gameObject().GetComponent<engine::AudioSource>()) {
        source->volume = Ln_Ai::AudioVol;
        source->Play();
    }
    isPlayAudio = true;
}

void QELDominoBehaviour::Update() {
    if (Ln_Ai::isGameOver) isSel = false;
    engine::Vec3& scale = transform().localScale;
    CurX = scale.x;
    CurY = scale.y;
    EndXY = StartXY * 0.8f;
    DeltaXY = ScaleSpeed * engine::Time::deltaTime();
    if (isSel) {
        // Between the two bounds iXY keeps its sign: with StartXY 1 the scale falls to about 0.8,
        // turns, and climbs just past 1 before turning again.
        if (CurY > StartXY) iXY = -DeltaXY;
        if (CurY <= EndXY) iXY = DeltaXY;
        scale = {CurX + iXY, CurY + iXY, scale.z};
    } else {
        if (isPlayAudio) {
            isPlayAudio = false;
            if (auto* source = gameObject().GetComponent<engine::AudioSource>()) source->Stop();
        }
        // Both axes grow by the same amount, so their difference is kept.
        if (CurY < StartXY) {
            CurX += DeltaXY;
            CurY += DeltaXY;
            scale = {CurX, CurY, scale.z};
        }
    }
}

}  // namespace qel
