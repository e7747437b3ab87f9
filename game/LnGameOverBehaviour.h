#pragma once
// A clickable object that leaves an ended game for a fresh start of the play screen.
#include "engine/GameObject.h"

namespace qel {

class LnGameOverBehaviour : public engine::ComponentOf<LnGameOverBehaviour, engine::Behaviour> {
public:
    void OnPointerClick() override;
};

}  // namespace qel
