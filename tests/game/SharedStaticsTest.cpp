// ResetSharedStatics puts back the values a program starts with, for every kind of static
// it keeps: numbers, strings built at start-up, containers, shared pointers and handles.
#include "engine/GameObject.h"
#include "engine/TestDriver.h"
#include "game/SharedStatics.h"
#include "rules/QELCells.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(SharedStaticsTest, ResetPutsBackTheValuesTheProgramStartedWith) {
    engine::TestDriver driver(108, 192);
    ResetSharedStatics();
    const auto host = Ln_GlMbr::HostAdress;
    const auto size = Ln_GlMbr::BoardSize;
    const auto langs = Ln_GlMbr::LangNum;
    const auto z = QELDominoBehaviour::StartZ;
    // The start-up values themselves: a copy taken before the strings were built would be empty.
    EXPECT_EQ(host, Ln_GlMbr::LoopbackHostName);
    EXPECT_EQ(Ln_GlMbr::adBnUnitId, "qel-banner");

    Ln_GlMbr::HostAdress = "192.0.2.7";
    Ln_GlMbr::BoardSize = 225;
    Ln_GlMbr::LangNum = {0, 0, 0, 0, 0};
    Ln_GlMbr::curMatchState = Ln_GlMbr::MatchState::JoinSet;
    Ln_Ai::curCells = std::make_shared<QELCells>(15, 15, QelRuleType::Free);
    Ln_Ai::AudioVol = 0;
    LnGameMainState::isLoadApp = false;
    LmMenuMainState::PrevScene = "LnHelp";
    auto& piece = engine::CreateObject("piece");
    QELUIDominos::Units.push_back(piece.ref());
    QELUIDominos::SelDomino = piece.ref();
    QELDominoBehaviour::StartZ = 5;
    MainCameraBehaviour::isDragOrZoom = true;
    Ln_GlMbr::Glb_NetManager = piece.ref();
    Ln_msg::msgBox("a question", Ln_msg::kBreakGame, Ln_msg::kYesNo);

    ResetSharedStatics();
    EXPECT_EQ(Ln_GlMbr::HostAdress, host);
    EXPECT_EQ(Ln_GlMbr::BoardSize, size);
    EXPECT_EQ(Ln_GlMbr::LangNum, langs);
    EXPECT_EQ(Ln_GlMbr::curMatchState, Ln_GlMbr::MatchState::None);
    EXPECT_EQ(Ln_Ai::curCells, nullptr);
    EXPECT_FLOAT_EQ(Ln_Ai::AudioVol, 0.5f);
    EXPECT_TRUE(LnGameMainState::isLoadApp);
    EXPECT_TRUE(LmMenuMainState::PrevScene.empty());
    EXPECT_TRUE(QELUIDominos::Units.empty());
    EXPECT_FALSE(QELUIDominos::SelDomino);
    EXPECT_FLOAT_EQ(QELDominoBehaviour::StartZ, z);
    EXPECT_FALSE(MainCameraBehaviour::isDragOrZoom);
    EXPECT_FALSE(Ln_GlMbr::Glb_NetManager);
    EXPECT_TRUE(Ln_msg::text().empty());
    EXPECT_EQ(Ln_msg::answerType(), Ln_msg::kOk);
    EXPECT_EQ(Ln_msg::ErrorDoAnsYes, Ln_msg::kNoAction);
}

}  // namespace
}  // namespace qel
