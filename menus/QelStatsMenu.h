#pragma once
// The statistics page ("Stats"): games won, lost and drawn on each board size against
// each strength of the computer and over the network, the current streak, and a reset
// that asks first. Reached from the one-player menu, and leads back to it.
#include <cstdint>

#include "engine/GameObject.h"

namespace engine {
class Text;
}

namespace qel {

class QelStatsMenu : public engine::ComponentOf<QelStatsMenu, engine::Behaviour> {
public:
    static constexpr int kSizes = 2;   // 15, 25
    static constexpr int kRows = 4;    // Easy, Normal, Hard, network
    static constexpr int kColumns = 3; // won, lost, drawn

    engine::GameObject* MenuCanvas = nullptr;
    engine::Text* TextTitle = nullptr;
    engine::Text* TextRowName[kSizes][kRows] = {};
    engine::Text* TextHeader[kSizes][kColumns] = {};
    engine::Text* TextCount[kSizes][kRows][kColumns] = {};
    engine::Text* TextStreak = nullptr;
    engine::Text* TextReset = nullptr;
    engine::Text* TextBack = nullptr;

    void Start() override;
    // The numbers follow the store every frame, so a reset shows at once.
    void Update() override;

    void onButtonReset();
    void onButtonBack();

    static std::int32_t SideOf(int size) { return size == 0 ? 15 : 25; }

private:
    void setLabels();
    void showCounts();
};

}  // namespace qel
