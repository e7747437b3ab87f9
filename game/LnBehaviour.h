#pragma once
// Base of the play screen's board pieces: selection, anchor cell, controller and the
// look number behind UType.
#include "engine/GameObject.h"

#include <cstdint>

namespace qel {

class LnGameMain;

class LnBehaviour : public engine::Behaviour {
public:
    bool isSel = false;
    std::int32_t CellNum = -1;
    LnGameMain* LnGm = nullptr;

    virtual std::int32_t UType() const { return int_type; }
    virtual void SetUType(std::int32_t value) {
        if (value != int_type) int_type = value;
    }
    virtual void doMouseDown() {}

protected:
    std::int32_t int_type = 0;
};

}  // namespace qel
