/*
 * Builds the two player panels of a network match and keeps references to them, so that later
 * calls can move, hide, tint or repicture them without a search. CreateMatchHelpers makes the
 * canvases, fills in each helper's settings and registers both in Ln_GlMbr; DestroyMatchHelpers
 * undoes this. The functions in between work on the file-local Made records and pass over
 * references that are empty, so calling them with no match changes no panel.
 */
#include "connection/MatchHelpers.h"

#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "twoplayer/LnNetPlaerHelperBehaviour.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

#include <fmt/format.h>

namespace qel::netplay {

namespace {

// Panels hang from the bottom edge, with y growing downwards. At row -135 a panel 210 high has its
// lower edge 30 above the window's edge.
constexpr engine::Vec2 kBottom{0.5f, 1};
constexpr engine::Vec2 kPanelSize{500, 210};
constexpr float kPanelRow = -135;   // the row the undo button has outside network play
// Panels 500 wide with centres 530 apart leave a gap of 30 between them.
constexpr float kPanelX = 265;       // each panel's centre from the middle
// Must stay above the panel height of 210, or stacked panels overlap; 225 leaves 15 between them.
constexpr float kPanelStack = 225;   // one panel's row above the other's, when stacked
constexpr float kBarWidth = 300;

// The objects made here, found again without a search (hidden objects included).
struct Made {
    // The root that carries the helper component; destroying it ends the whole panel.
    engine::ObjectRef canvas;
    // The only part that hiding, placing and tinting touch, so the helper on the canvas stays
    // active.
    engine::ObjectRef panel;
    engine::ObjectRef side;
};
// One pair for the whole program, hence one network match at a time.
Made localMade, opponentMade;

// A UnitType outside 1 to 5 falls back to look 1, so a sprite name is formed for any value. For X,
// type 3 gives Domino2X_03 and type 9 gives Domino2X_01.
std::shared_ptr<engine::Sprite> SidePicture(bool playsX) {
    const int look = Ln_Ai::UnitType >= 1 && Ln_Ai::UnitType <= 5 ? Ln_Ai::UnitType : 1;
    return engine::Resources::LoadSprite(fmt::format("{}{}", playsX ? "Domino2X_0" : "Domino2O_0", look));
}

// Returns the component itself, because the helper keeps its address. The text lives under the
// panel, so that address holds only as long as the canvas does.
engine::Text& Label(engine::GameObject& parent, const std::string& name, engine::Vec2 position, engine::Vec2 size,
                    float fontSize, bool bold) {
    engine::GameObject& object = engine::ui::CreateText(parent, name, {0.5f, 0.5f}, position, size, "", fontSize);
    auto& text = *object.GetComponent<engine::Text>();
    text.color = {255, 255, 255, 255};
    text.bold = bold;
    text.wrap = false;
    return text;
}

// One panel: the side's picture, the clock (elapsed over remaining), the wins and the bar.
engine::GameObject& MakeHelper(const char* name, float x, bool playsX, Made& made) {
    engine::GameObject& canvas = engine::ui::CreateCanvas(name);
    engine::GameObject& panel =
        engine::ui::CreateImage(canvas, fmt::format("{}Panel", name), kBottom, {x, kPanelRow}, kPanelSize,
                                engine::Resources::LoadSprite("Panel"));
    made.side = engine::ui::CreateImage(panel, fmt::format("{}Side", name), {0.5f, 0.5f}, {-180, -8}, {110, 110},
                                        SidePicture(playsX))
                    .ref();
    made.canvas = canvas.ref();
    made.panel = panel.ref();
    auto& helper = canvas.AddComponent<LnNetPlaerHelperBehaviour>();
    helper.TxtTime = &Label(panel, fmt::format("{}Time", name), {10, -12}, {230, 130}, 44, false);
    helper.TxtNumVic = &Label(panel, fmt::format("{}Wins", name), {180, -12}, {110, 110}, 64, true);
    engine::GameObject& track = engine::ui::CreateImage(panel, fmt::format("{}BarTrack", name), {0.5f, 0.5f},
                                                        {10, 72}, {kBarWidth, 16}, nullptr);
    track.GetComponent<engine::Image>()->color = {20, 40, 90, 160};
    // The bar is a child of the track and has its full size, so a full bar covers the track, and
    // the track shows where the bar is shorter.
    engine::GameObject& bar =
        engine::ui::CreateImage(track, fmt::format("{}Bar", name), {0.5f, 0.5f}, {0, 0}, {kBarWidth, 16}, nullptr);
    bar.GetComponent<engine::Image>()->color = {120, 220, 140, 255};
    helper.TimeBar = bar.GetComponent<engine::RectTransform>();
    // Scene loads no longer remove the canvas, so DestroyMatchHelpers has to.
    engine::DontDestroyOnLoad(canvas);
    return canvas;
}

// Called right after MakeHelper, before the helper starts, so that its start finds the match's
// settings and not the defaults.
LnNetPlaerHelperBehaviour& Configure(engine::GameObject& object, bool playsX, const HelperSettings& s, int wins) {
    auto& helper = *object.GetComponent<LnNetPlaerHelperBehaviour>();
    helper.isAI_X = !playsX;
    helper.isAuto_X_O = s.alternate;
    // Counts cells, not the side's length: a side of 15 gives 225.
    helper.BoardSize = s.boardSizeX * s.boardSizeX;
    helper.matchTime = s.matchTimeSeconds;
    helper.numVictory = wins;
    helper.isOnBoard = false;
    return helper;
}

}  // namespace

void CreateMatchHelpers(const HelperSettings& s) {
    // A second match replaces the first; without this the old canvases would survive with their
    // records overwritten.
    DestroyMatchHelpers();
    engine::GameObject& local = MakeHelper("LocalHelper", -kPanelX, s.localPlaysX, localMade);
    Configure(local, s.localPlaysX, s, s.localWins);
    Ln_GlMbr::LocalNetPlaerHelper = local.ref();
    engine::GameObject& opponent = MakeHelper("OpponentHelper", kPanelX, !s.localPlaysX, opponentMade);
    // Its start links it as the opponent's helper and makes its settings the match's; it
    // counts as registered from now on, so the menu shows the fixed options at once.
    Configure(opponent, !s.localPlaysX, s, s.opponentWins);
    Ln_GlMbr::OpponentNetPlaerHelper = opponent.ref();
}

void DestroyMatchHelpers() {
    // The opponent goes first, the reverse of the order of creation.
    for (engine::ObjectRef* helper : {&Ln_GlMbr::OpponentNetPlaerHelper, &Ln_GlMbr::LocalNetPlaerHelper}) {
        if (engine::GameObject* object = helper->get()) engine::Destroy(*object);
        helper->reset();
    }
    // These are the same canvases as registered above. This pass also reaches one whose
    // registration was changed elsewhere, and empties the records so that the panel functions find
    // nothing.
    for (Made* made : {&localMade, &opponentMade}) {
        if (engine::GameObject* object = made->canvas.get()) engine::Destroy(*object);
        *made = {};
    }
}

// Asking for the local helper is enough, since both are created and destroyed together.
bool HaveMatchHelpers() { return static_cast<bool>(Ln_GlMbr::LocalNetPlaerHelper); }

void ShowMatchHelpers(bool shown) {
    // Only the panels hide: the helpers themselves run on, their clocks included.
    for (Made* made : {&localMade, &opponentMade})
        if (engine::GameObject* object = made->panel.get()) object->SetActive(shown);
}

void PlaceMatchPanels(float columnWidth) {
    // Both panels span 1030, and the 30 on top leaves 15 at either side, so a column of 1060 is
    // the narrowest that takes them side by side.
    const bool sideBySide = columnWidth <= 0 || columnWidth >= 2 * kPanelX + kPanelSize.x + 30;
    const engine::Vec2 anchor = columnWidth <= 0 ? kBottom : engine::Vec2{1, 1};
    // Offsets in landscape count from the window's right edge, so the column's middle is negative.
    // A width of 1100 puts the centres at -815 and -285; a width of 600 stacks both at -300, the
    // local panel at row -360 above the opponent's at -135.
    const float middle = columnWidth <= 0 ? 0 : -columnWidth / 2;
    const std::pair<Made*, float> panels[] = {{&localMade, -1}, {&opponentMade, 1}};
    for (const auto& [made, side] : panels)
        if (engine::GameObject* object = made->panel.get())
            if (auto* rect = object->GetComponent<engine::RectTransform>()) {
                rect->anchor = anchor;
                rect->localPosition = sideBySide ? engine::Vec2{middle + side * kPanelX, kPanelRow}
                                                 : engine::Vec2{middle, kPanelRow + (side < 0 ? -kPanelStack : 0)};
            }
}

void SetHelperSides(bool localPlaysX) {
    const std::pair<Made*, bool> sides[] = {{&localMade, localPlaysX}, {&opponentMade, !localPlaysX}};
    for (const auto& [made, playsX] : sides)
        if (engine::GameObject* object = made->side.get())
            if (auto* image = object->GetComponent<engine::Image>()) image->sprite = SidePicture(playsX);
}

}  // namespace qel::netplay

namespace qel::netplay {

// Takes effect for the current frame only as far as the screen saver goes, so it has to be called
// every frame while a clock runs.
void MarkRunningClock(ClockRunning running) {
    // Nobody touches the screen while the other side thinks: the screen saver waits.
    if (running != ClockRunning::None) engine::KeepScreenAwakeThisFrame();
    const std::pair<Made*, bool> panels[] = {{&localMade, running == ClockRunning::Local},
                                             {&opponentMade, running == ClockRunning::Opponent}};
    // With Local running, the local panel is plain white and the opponent's is dimmed; with None
    // both get white, which also clears an earlier dimming.
    for (const auto& [made, runs] : panels)
        if (engine::GameObject* object = made->panel.get())
            if (auto* image = object->GetComponent<engine::Image>())
                image->color = runs || running == ClockRunning::None ? engine::Color{255, 255, 255, 255}
                                                                     : engine::Color{150, 160, 185, 170};
}

}  // namespace qel::netplay
