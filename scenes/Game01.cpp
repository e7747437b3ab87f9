// The play screen: the board object with its controller, the templates of cells, pieces
// and markers, the winning line, the camera and the controls on a portrait canvas.
#include "scenes/Game01.h"

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "connection/MatchHelpers.h"
#include "game/BoardKeyboard.h"
#include "game/LnCellBehaviour.h"
#include "game/LnGameMain.h"
#include "game/MainCameraBehaviour.h"
#include "game/QELDominoBehaviour.h"
#include "state/LnGameMainState.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"

#include <algorithm>
#include <functional>
#include <string>

namespace qel {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Widest board in world units. The camera's normal view is 10 units wide on every
// portrait phone, so there the board fills the width with a thin margin.
constexpr float kBoardWidth = 9.7f;
// Reference heights of the control rows above and below the board (they stand on the
// theme's background, which shows around the board).
constexpr float kTopBar = 300;
constexpr float kBottomBar = 560;

constexpr Vec2 kTop{0.5f, 0};
constexpr Vec2 kTopLeft{0, 0};
constexpr Vec2 kTopRight{1, 0};
constexpr Vec2 kBottom{0.5f, 1};

std::shared_ptr<engine::Sprite> Sprite(const char* name) { return engine::Resources::LoadSprite(name); }

GameObject& Template(std::string name) {
    GameObject& object = engine::CreateObject(std::move(name));
    object.SetActive(false);
    return object;
}

engine::Renderer& AddRenderer(GameObject& object, const char* texture, const char* shader) {
    auto& renderer = object.AddComponent<engine::Renderer>();
    renderer.material.shader = engine::Shader::Find(shader);
    if (texture) renderer.material.mainTexture = engine::Resources::LoadTexture(texture);
    return renderer;
}

// A window wider than tall has a landscape play screen: the board takes the height on
// the left and the control rows become a column on the right, at least this wide (in
// reference units) so that the four orientation pieces fit side by side in pairs.
constexpr float kColumnMin = 720;
// In landscape the board may grow past the portrait width, up to the visible height.
constexpr float kLandscapeBoardFill = 0.96f;
// The height the column's controls may take, of the 1920 reference units.
constexpr float kReferenceHeightFree = 1780;

bool Landscape() { return engine::Screen::width() > engine::Screen::height(); }

// The column's width in reference units (landscape only).
float ColumnWidth() {
    const Vec2 frame = engine::Canvas::FrameSize();
    return std::max(frame.x - frame.y, kColumnMin);
}

struct ScreenBand {
    float centrePx;     // middle of the band between the control rows, screen y
    float heightPx;
    float worldPerPx;   // at the camera's normal view
    float centreXPx;    // middle of the board's part of the screen, screen x
};

ScreenBand FreeBand(int N) {
    const int w = std::max(engine::Screen::width(), 1), h = std::max(engine::Screen::height(), 1);
    const auto scaling = MainCameraBehaviour::ScalingFor(w, h, N);
    const float canvasScale = std::min(w / engine::Canvas::kReferenceWidth, h / engine::Canvas::kReferenceHeight);
    const float worldPerPx = 2 * scaling.oSize / static_cast<float>(h);
    if (Landscape()) {
        const float boardPx = static_cast<float>(w) - ColumnWidth() * canvasScale;
        return {static_cast<float>(h) / 2, std::min(boardPx, static_cast<float>(h)), worldPerPx, boardPx / 2};
    }
    const float top = kTopBar * canvasScale, bottom = static_cast<float>(h) - kBottomBar * canvasScale;
    return {(top + bottom) / 2, bottom - top, worldPerPx, static_cast<float>(w) / 2};
}

// On tablets the normal view is shorter than the board: the board shrinks to the band
// between the control rows so that nothing overlaps. In landscape it fills the height.
float BoardWidth(int N) {
    const ScreenBand band = FreeBand(N);
    if (Landscape()) return std::max(band.heightPx * band.worldPerPx * kLandscapeBoardFill, 4.f);
    return std::clamp(band.heightPx * band.worldPerPx * 0.98f, 4.f, kBoardWidth);
}

// The centre of the board's cells in world units, from the layout rule of the board
// drawing: cell (r, c) lies at ((c − b)·s, (r − b)·s).
Vec2 BoardCentre(int N) {
    const float s = LnGameMain::CellPitch(BoardWidth(N), N);
    const float centre = (static_cast<float>(N - 1) / 2 - LnGameMain::CellOffset(N)) * s;
    return {centre, centre};
}

// Puts the board in the middle of the band the control bars leave free.
Vec3 CameraPosition(int N) {
    const Vec2 centre = BoardCentre(N);
    const ScreenBand band = FreeBand(N);
    const float h = static_cast<float>(std::max(engine::Screen::height(), 1));
    const float w = static_cast<float>(std::max(engine::Screen::width(), 1));
    // Screen y grows downward: a band centre below the middle moves the camera up; a board
    // on the left of the screen moves it right.
    return {centre.x + (w / 2 - band.centreXPx) * band.worldPerPx, centre.y + (band.centrePx - h / 2) * band.worldPerPx,
            -10};
}

LnGameMain& BuildBoard() {
    const int N = Ln_GlMbr::BoardSizeX;
    const Vec2 centre = BoardCentre(N);
    GameObject& board = engine::CreateObject("Board");
    board.transform.localPosition = {centre.x, centre.y, -1};
    // The background plane: 40 units across, its height taken from the third scale axis
    // so that a picture of the player's own keeps its aspect.
    engine::Renderer& background = AddRenderer(board, "Sky_01", "Standard");
    background.size = {40, 40};
    background.heightFromZ = true;
    board.transform.localScale = {1, 1, engine::Canvas::kReferenceHeight / engine::Canvas::kReferenceWidth};
    const float width = BoardWidth(N);
    board.AddComponent<engine::BoxCollider>().size = {width, width};
    auto& game = board.AddComponent<LnGameMain>();
    board.AddComponent<BoardKeyboard>();
    return game;
}

void BuildTemplates(LnGameMain& game) {
    GameObject& cell = Template("Tmpl_Cell");
    AddRenderer(cell, "cell_Glass", "Legacy Shaders/Transparent/Diffuse");
    cell.AddComponent<engine::BoxCollider>();
    cell.AddComponent<LnCellBehaviour>();
    game.Tmpl_Cell = &cell;

    GameObject& piece = Template("Tmpl_Domino");
    AddRenderer(piece, "Domino_T1_O1", "Legacy Shaders/Transparent/Diffuse");
    piece.AddComponent<QELDominoBehaviour>();
    piece.AddComponent<engine::AudioSource>().clip = engine::Resources::LoadAudioClip("domino");
    game.Tmpl_Domino = &piece;

    GameObject& noPlace = Template("Tmpl_Domino_no_sel");
    AddRenderer(noPlace, "Marker_NoPlace", "Legacy Shaders/Transparent/Diffuse");
    game.Tmpl_Domino_no_sel = &noPlace;

    GameObject& lastMove = Template("Tmpl_Domino_Sel");
    AddRenderer(lastMove, "Marker_LastMove", "Legacy Shaders/Transparent/Diffuse");
    game.Tmpl_Domino_Sel = &lastMove;

    GameObject& pending = Template("Tmpl_Domino_Pending");
    AddRenderer(pending, "Marker_Pending", "Legacy Shaders/Transparent/Diffuse");
    game.Tmpl_Domino_Pending = &pending;

    GameObject& line = engine::CreateObject("EndLineObj");
    // The world is drawn by the objects' z: the line's object stands above the pieces.
    line.transform.localPosition = {0, 0, 0.1f};
    auto& renderer = line.AddComponent<engine::LineRenderer>();
    renderer.width = 0.3f;
    renderer.color = {255, 255, 255, 255};
    renderer.texture = engine::Resources::LoadTexture("Line_Win");
    line.SetActive(false);
    game.EndLineObj = &line;

    GameObject& glow = Template("Tmpl_WinGlow");
    AddRenderer(glow, "Marker_WinGlow", "Legacy Shaders/Transparent/Diffuse");
    game.EndShow.Tmpl_WinGlow = &glow;
}

void BuildCamera() {
    GameObject& camera = engine::CreateObject("Main Camera");
    camera.transform.localPosition = CameraPosition(Ln_GlMbr::BoardSizeX);
    camera.AddComponent<engine::Camera>().background = {12, 18, 34, 255};
    camera.AddComponent<MainCameraBehaviour>();
}

// A button with its click sound, bound to a handler of the controller. Icon buttons
// take their pressed and disabled faces from the pictures of the same name.
engine::Button& Button(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, const char* sprite,
                       std::function<void()> onClick, std::string caption = "", bool iconFaces = true) {
    GameObject& object = engine::ui::CreateButton(parent, name, anchor, position, size, Sprite(sprite), std::move(onClick),
                                                  std::move(caption));
    object.AddComponent<engine::AudioSource>().clip = engine::Resources::LoadAudioClip("click");
    auto& button = *object.GetComponent<engine::Button>();
    if (iconFaces) {
        button.spriteState.pressedSprite = Sprite((std::string(sprite) + "_Pressed").c_str());
        button.spriteState.disabledSprite = Sprite((std::string(sprite) + "_Disabled").c_str());
    }
    if (auto* text = engine::FindObject(std::string(name) + "Text"))
        if (auto* label = text->GetComponent<engine::Text>()) {
            label->fontSize = 64;
            label->bold = true;
            label->color = {255, 255, 255, 255};
        }
    return button;
}

// Before the start menu has chosen a language, the device's language gives the captions.
const std::string& Caption(const TextTable& table) {
    const int language = Ln_GlMbr::language >= 0 ? Ln_GlMbr::language : Ln_GlMbr::GetLangNumForLangCod();
    return table[static_cast<std::size_t>(std::clamp(language, 0, 4))];
}

constexpr Vec2 kIcon{160, 160};
constexpr float kTopRow = 150;
// The piece count in the score panel: its left edge 24 units right of the indicator's.
constexpr float kScoreWidth = 118;
constexpr float kScoreX = 24 + kScoreWidth / 2;
// In a network game the match panels say whose turn it is and the indicator is hidden: the
// count then stands alone in the middle of its panel.
bool CountStandsAlone() { return Ln_GlMbr::isUseNet; }
float ScoreX() { return CountStandsAlone() ? 0.f : kScoreX; }

void BuildTopBar(GameObject& canvas, LnGameMain& game) {
    game.BtnBack = &Button(canvas, "BtnBack", kTopLeft, {100, kTopRow}, kIcon, "Btn_Back", [&game] { game.onButtonBack(); });
    Button(canvas, "BtnNormScale", kTopLeft, {275, kTopRow}, kIcon, "Btn_NormalView",
           [&game] { game.onButtonSetNormalScale(); });
    game.BtnAudMt = &Button(canvas, "BtnAudMt", kTopRight, {-275, kTopRow}, kIcon, "Btn_AudioMute_true",
                            [&game] { game.onButtonAudioMute(); }, "", false);
    game.BtnMMenu = &Button(canvas, "BtnMMenu", kTopRight, {-100, kTopRow}, kIcon, "Btn_Menu",
                            [&game] { game.onButtonMainMenu(); });

    // The turn indicator and the piece count share one panel in the middle.
    engine::ui::CreateImage(canvas, "ScorePanel", kTop, {0, kTopRow}, {300, 190}, Sprite("Panel"));
    GameObject& indicator = engine::ui::CreateImage(canvas, "BtnXorO", kTop, {-70, kTopRow}, {140, 140}, Sprite("Domino2X_01"));
    game.BtnXorO = indicator.GetComponent<engine::Image>();
    // The count starts a fixed gap right of the indicator and draws smaller past two digits,
    // so "100" neither touches the indicator nor leaves the panel.
    GameObject& score = engine::ui::CreateText(canvas, "TxtScore", kTop, {ScoreX(), kTopRow}, {kScoreWidth, 140}, "0", 76);
    auto* text = score.GetComponent<engine::Text>();
    text->bold = true;
    text->wrap = false;
    text->shrinkToFit = true;
    text->alignment = CountStandsAlone() ? engine::TextAnchor::MiddleCenter : engine::TextAnchor::MiddleLeft;
    text->color = {255, 255, 255, 255};
    game.TxtScore = text;
}

constexpr float kChoiceRow = -390;
constexpr float kNewGameRow = -325;
constexpr float kEndBannerRow = -487;

void BuildBottomBar(GameObject& canvas, LnGameMain& game) {
    // The four orientation buttons show the piece in its orientation: two lying, two standing.
    const struct {
        engine::Button** field;
        const char* name;
        float x;
        Vec2 size;
        void (LnGameMain::*handler)();
    } orientations[] = {
        {&game.BtnDomino1, "BtnDomino1", -375, {250, 125}, &LnGameMain::onButtonDomino1},
        {&game.BtnDomino2, "BtnDomino2", -105, {250, 125}, &LnGameMain::onButtonDomino2},
        {&game.BtnDomino3, "BtnDomino3", 140, {125, 250}, &LnGameMain::onButtonDomino3},
        {&game.BtnDomino4, "BtnDomino4", 360, {125, 250}, &LnGameMain::onButtonDomino4},
    };
    for (const auto& o : orientations) {
        const auto handler = o.handler;
        *o.field = &Button(canvas, o.name, kBottom, {o.x, kChoiceRow}, o.size, "Domino_T1_O1",
                           [&game, handler] { (game.*handler)(); }, "", false);
    }

    game.BtnCancel = &Button(canvas, "BtnCancel", kBottom, {-200, kChoiceRow}, {220, 220}, "Btn_Cancel",
                             [&game] { game.onButtonCancel(); });
    game.BtnOk = &Button(canvas, "BtnOk", kBottom, {200, kChoiceRow}, {220, 220}, "Btn_Ok", [&game] { game.onButtonOk(); });
    // At the end of a game the banner takes the upper half of the orientation row and New
    // game the lower half, above Undo.
    game.BtnNewGame = &Button(canvas, "BtnNewGame", kBottom, {0, kNewGameRow}, {560, 150}, "Btn_Caption_Normal",
                              [&game] { game.onButtonNewGame(); }, Caption(Ln_GlMbr::LGS_BTN_NEWGAME), false);
    game.BtnNewGame->spriteState.pressedSprite = Sprite("Btn_Caption_Pressed");
    // A network match closed for good has no next game: the way back stands there instead.
    game.BtnLeave = &Button(canvas, "BtnLeave", kBottom, {0, kNewGameRow}, {560, 150}, "Btn_Caption_Normal",
                            [&game] { game.onButtonBack(); }, Caption(Ln_GlMbr::LGS_BTN_BACK), false);
    game.BtnLeave->spriteState.pressedSprite = Sprite("Btn_Caption_Pressed");
    game.BtnUnDo = &Button(canvas, "BtnUnDo", kBottom, {0, -140}, kIcon, "Btn_Undo", [&game] { game.onButtonUnDo(); });
    for (engine::Button* hidden : {game.BtnCancel, game.BtnOk, game.BtnNewGame, game.BtnLeave})
        hidden->gameObject().SetActive(false);
    game.EndShow.BtnNewGame = game.BtnNewGame;
    game.EndShow.BtnLeave = game.BtnLeave;

    // The hint: no room is left in the top row on a portrait phone, so it stands beside Undo.
    game.BtnHint = &Button(canvas, "BtnHint", kBottom, {-220, -140}, kIcon, "Btn_Hint", [&game] { game.onButtonHint(); });
    game.BtnHint->gameObject().SetActive(!Ln_GlMbr::isUseNet);
}

// The banner that says who won, in the bottom bar under the board; hidden until a game ends.
// The side notice after New game stands over the top of the fresh board.
void BuildBanner(GameObject& canvas, LnGameMain& game) {
    game.EndShow.EndPlace = {kBottom, {0, kEndBannerRow}, {940, 140}, 60};
    game.EndShow.NoticePlace = {kTop, {0, kTopBar + 100}, {920, 160}, 56};
    GameObject& banner = engine::ui::CreateImage(canvas, "Banner", kTop, {0, kTopBar + 100}, {920, 160}, Sprite("Msg_Frame"));
    GameObject& words = engine::ui::CreateText(banner, "TxtBanner", {0.5f, 0.5f}, {0, 0}, {860, 130}, "", 60);
    auto* text = words.GetComponent<engine::Text>();
    text->bold = true;
    text->color = {255, 226, 120, 255};
    // Its texts break their own lines (the end's words, a note under them): a line wider than
    // the banner, as in the narrower column of a landscape window, draws smaller rather than
    // breaking into a third line that leaves the frame.
    text->wrap = false;
    text->shrinkToFit = true;
    game.EndShow.Banner = &banner;
    game.EndShow.TxtBanner = text;
    banner.SetActive(false);
}

// The controls of both bars, moved into one column at the right edge: (name, x from the
// column's middle, y) in reference units of a column 720 wide, grown with a wider column
// as far as the window's height allows and centred in it.
void LayOutColumn(LnGameMain& game) {
    const struct {
        const char* name;
        float x, y;
    } places[] = {
        {"BtnBack", -247, 110},     {"BtnNormScale", -82, 110}, {"BtnAudMt", 82, 110},    {"BtnMMenu", 247, 110},
        {"ScorePanel", 0, 310},     {"BtnXorO", -70, 310},      {"TxtScore", ScoreX(), 310},
        {"BtnDomino1", -150, 560},  {"BtnDomino2", 150, 560},   {"BtnDomino3", -150, 790}, {"BtnDomino4", 150, 790},
        {"BtnCancel", -150, 680},   {"BtnOk", 150, 680},        {"BtnNewGame", 0, 800},     {"BtnLeave", 0, 800},
        {"BtnHint", -110, 1060},    {"BtnUnDo", 110, 1060},
    };
    constexpr float kContentMiddle = 585, kContentHeight = 1130;
    const float column = ColumnWidth();
    const float grow = std::clamp(column / kColumnMin, 1.f, (kReferenceHeightFree) / kContentHeight);
    for (const auto& place : places) {
        GameObject* object = engine::FindObject(place.name);
        auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) continue;
        rect->anchor = kTopRight;
        rect->localPosition = {-column / 2 + place.x * grow,
                               engine::Canvas::kReferenceHeight / 2 + (place.y - kContentMiddle) * grow};
        rect->size = rect->size * grow;
        for (GameObject* o : {object, engine::FindObject(std::string(place.name) + "Text")})
            if (auto* text = o ? o->GetComponent<engine::Text>() : nullptr) text->fontSize *= grow;
    }
    // The end banner takes the place of the lying orientation pieces in the column, above New
    // game; the side notice stays over the top of the board.
    const float top = engine::Canvas::kReferenceHeight / 2 - kContentMiddle * grow;
    game.EndShow.EndPlace = {kTopRight, {-column / 2, top + 600 * grow}, Vec2{640, 170} * grow, 48 * grow};
    const float board = engine::Canvas::FrameSize().x - column;
    game.EndShow.NoticePlace = {kTopLeft, {board / 2, 130}, {std::min(920.f, board - 80), 160}, 56};
}

// A window that turns from portrait to landscape or back builds the play screen anew for
// its new shape (a game against the computer or between two people here is saved on the
// way out and restored, as when the screen is left and entered again).
class PlayScreenShape : public engine::ComponentOf<PlayScreenShape, engine::Behaviour> {
public:
    bool landscape = false;
    void Update() override {
        if (Landscape() == landscape || Ln_GlMbr::isUseNet) return;
        landscape = Landscape();
        LnGameMainState::isNewGame = false;
        engine::SceneManager::LoadScene("Game01");
    }
};

}  // namespace

void BuildGame01() {
    LnGameMain& game = BuildBoard();
    BuildTemplates(game);
    BuildCamera();
    GameObject& canvas = engine::ui::CreateCanvas("Canvas");
    BuildTopBar(canvas, game);
    BuildBottomBar(canvas, game);
    BuildBanner(canvas, game);
    if (Landscape()) LayOutColumn(game);
    netplay::PlaceMatchPanels(Landscape() ? ColumnWidth() : 0);
    engine::CreateObject("PlayScreenShape").AddComponent<PlayScreenShape>().landscape = Landscape();
    engine::CreateObject("MsgBox").AddComponent<Ln_msg>();
}

}  // namespace qel
