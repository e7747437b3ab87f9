// The play screen's controller. Sections: Layout (cell positions, the domino buttons),
// Start-up, Board (cells made and refreshed), Controls (the orientation buttons, side, sound),
// Turn flow (a tap, the candidate, OK and Cancel), Frame step (the computer's move, the end of
// the game), Buttons (new game, undo, back, menu, view, sound; pause and destroy).
#include "game/LnGameMain.h"

#include "engine/Platform.h"

#include "ai/QELAI.h"
#include "engine/Keyboard.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "game/LnCellBehaviour.h"
#include "game/MainCameraBehaviour.h"
#include "game/QELDominoBehaviour.h"
#include "game/QELUIDominos.h"
#include "twoplayer/LnNetPlaerHelperBehaviour.h"
#include "twoplayer/MatchConnection.h"
#include "rules/QELCells.h"
#include "rules/QELDomino.h"
#include "rules/QELLine.h"
#include "session/ComputerOpponent.h"
#include "session/GameSession.h"
#include "state/ClickSound.h"
#include "state/LmMenuMainState.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "state/QelPlayerRecord.h"
#include "state/QelTexts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

void SetShown(engine::Button* button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

// The click of a button through its own sound source.
void Click(engine::Button* button) {
    if (button) Ln_GlMbr::PlayButton(&button->gameObject());
}

// Null both when the reference is empty and when its object carries no such component, so callers
// need one test.
LnNetPlaerHelperBehaviour* HelperOf(const engine::ObjectRef& ref) {
    return ref ? ref->GetComponent<LnNetPlaerHelperBehaviour>() : nullptr;
}

// A network game's intents go to the connection layer, which keeps the match.
class ConnectionSide final : public RemoteSide {
public:
    void SendMove(const net::MoveMsg& move) override {
        if (!MatchConnection::current) return;
        QELDomino domino(move.n, QelDominoType::None);
        domino.RowX = move.x.row, domino.ColX = move.x.col, domino.Row0 = move.o.row, domino.Col0 = move.o.col;
        MatchConnection::current->SendMove(domino);
    }
    void AskNewGame() override {
        if (MatchConnection::current) MatchConnection::current->AskNewGame();
    }
    void Resign() override {
        if (MatchConnection::current) MatchConnection::current->Resign();
    }
};

// Stateless, and there for the whole run: a session never outlives it.
ConnectionSide& TheConnection() {
    static ConnectionSide side;
    return side;
}

bool NetworkSession() { return Ln_Ai::curSession && Ln_Ai::curSession->IsNetwork(); }

}  // namespace

// ---- Layout ---------------------------------------------------------------------------

engine::Vec3 LnGameMain::CellPosition(std::int32_t row, std::int32_t col, float pitch, std::int32_t Nsize) {
    // Columns run along x and rows along y. The same offset comes off both before scaling, so
    // neighbouring cells lie exactly one pitch apart.
    const float b = CellOffset(Nsize);
    return {(static_cast<float>(col) - b) * pitch, (static_cast<float>(row) - b) * pitch, 0};
}

// The caller must have checked iCell against the size of Cells, as OnLButtonDown does; there is no
// test here. A cell that was not made counts as the origin.
engine::Vec3 LnGameMain::TapCentre(std::int32_t iCell, std::int32_t orientation) const {
    const engine::Vec3 p = Cells[static_cast<std::size_t>(iCell)] ? Cells[static_cast<std::size_t>(iCell)]->transform.position()
                                                                   : engine::Vec3{};
    return QELUIDominos::PiecePosition(p, orientation, QELUIDominos::curScaleDomino);
}

engine::Button* LnGameMain::BtnDomino(int k) const {
    switch (k) {
    case 1: return BtnDomino1;
    case 2: return BtnDomino2;
    case 3: return BtnDomino3;
    case 4: return BtnDomino4;
    default: return nullptr;
    }
}

// k must be 1 to 4, since it indexes the table unchecked. The result is a reference to the member
// itself, so LoadDominoSprites can assign through it.
std::shared_ptr<engine::Sprite>& LnGameMain::PlainSprite(int k) {
    std::shared_ptr<engine::Sprite>* sprites[] = {&curBtnDominoImgO1, &curBtnDominoImgO2, &curBtnDominoImgO3, &curBtnDominoImgO4};
    return *sprites[k - 1];
}

std::shared_ptr<engine::Sprite>& LnGameMain::ChosenSprite(int k) {
    std::shared_ptr<engine::Sprite>* sprites[] = {&curBtnDominoSelImgO1, &curBtnDominoSelImgO2, &curBtnDominoSelImgO3,
                                                  &curBtnDominoSelImgO4};
    return *sprites[k - 1];
}

// ---- Start-up -------------------------------------------------------------------------

void LnGameMain::LoadDominoSprites() {
    const int u = QELDominoBehaviour::ShownLook(Ln_Ai::UnitType);
    for (int k = 1; k <= 4; ++k) {
        PlainSprite(k) = engine::Resources::LoadSprite(QELDominoBehaviour::TextureName(u, k));
        ChosenSprite(k) = engine::Resources::LoadSprite(QELDominoBehaviour::TextureName(u, k) + "_Sel");
        // The chosen button is the one not interactable: it shows its chosen face undimmed.
        if (engine::Button* button = BtnDomino(k)) button->spriteState.disabledSprite = ChosenSprite(k);
    }
    // The two faces of the turn indicator; SetXorO picks between them by the side that moves next.
    curImgDominoX = engine::Resources::LoadSprite(fmt::format("Domino2X_0{}", u));
    curImgDomino0 = engine::Resources::LoadSprite(fmt::format("Domino2O_0{}", u));
}

void LnGameMain::Start() {
    started_ = true;
    QELUIDominos::LnGm = this;
    LAi.LnGm = this;
    Ln_GlMbr::LnGm = this;
    Ln_GlMbr::isNetHelperReset = true;

    Ln_Ai::LoadOptions();

    isUseAIPrev = Ln_GlMbr::isUseAI;
    if (Ln_GlMbr::isUseNet) Ln_GlMbr::isUseAI = false;
    // Only the two-player menus choose a fixed side; a one-player game always alternates.
    else Ln_GlMbr::isAuto_X_O = true;

    Ln_Ai::InitCurCells();
    LoadDominoSprites();
    DrawBoard(Ln_GlMbr::BoardSizeX);

    if (!isNewGame) isNewGame = LAi.LoadGame();
    if (isNewGame) LAi.NewGame();
    else JudgeRoomLeft();   // a saved board without room (kept by an older version) ends at once

    setCurTema(Ln_Ai::CurTema);
    SetShown(BtnUnDo, !Ln_GlMbr::isUseNet);
    // The settings menu's New game would open a two-player game in which nothing can be laid.
    SetShown(BtnMMenu, !Ln_GlMbr::isUseNet);
    if (!Ln_GlMbr::isUseAI && !Ln_GlMbr::isUseNet) isAIStep = false;

    setDominoBtn();
    SetAudioMute();
    engine::AudioListener::SetVolume(Ln_Ai::AudioVol);
    if (Ln_GlMbr::isUseNet && MatchConnection::current) MatchConnection::current->OnBoard();
}

// The order matters: the cells and the background read CurTema, and FitOwnPicture looks at the
// texture that is on the renderer once the background has been set.
void LnGameMain::setCurTema(std::int32_t value) {
    Ln_Ai::CurTema = value;
    Ln_Ai::setCurTemaBg(gameObject());
    FitOwnPicture();
    UpdateBoard(Ln_GlMbr::BoardSizeX);
}

// The player's own picture covers the whole screen at the camera's normal view, whatever
// the window's shape and the picture's, centred on the board, rather than lying on a plane
// four views wide of which the middle quarter shows.
void LnGameMain::FitOwnPicture() {
    const int w = std::max(engine::Screen::width(), 1), h = std::max(engine::Screen::height(), 1);
    fittedScreen_ = {w, h};
    // The normal view: where the camera started, as high as it was made; before the
    // camera's first frame, as it stands and as high as it will be made.
    engine::Vec3 eye = gameObject().transform.position();
    float halfHeight = MainCameraBehaviour::ScalingFor(w, h, Ln_GlMbr::BoardSizeX).oSize;
    if (const engine::Camera* camera = engine::Camera::main()) {
        eye = camera->transform().position();
        if (const auto* view = camera->gameObject().GetComponent<MainCameraBehaviour>(); view && view->oSize > 0) {
            eye = view->startCamPos;
            halfHeight = view->oSize;
        }
    }
    Ln_Ai::CoverViewWithOwnPicture(gameObject(), eye, halfHeight);
}

// A window made larger or turned (a match keeps its layout when turned) still has the
// picture behind all of it.
void LnGameMain::RefitOwnPictureToScreen() {
    const std::pair<int, int> now{std::max(engine::Screen::width(), 1), std::max(engine::Screen::height(), 1)};
    if (now != fittedScreen_) FitOwnPicture();
}

// ---- Board ----------------------------------------------------------------------------

void LnGameMain::DrawBoard(std::int32_t Nsize) {
    // The side is widened before multiplying, so a huge value cannot overflow 32 bits and slip
    // past the limit. A refused size leaves cells and scales as they were.
    if (!Tmpl_Cell || Nsize <= 0 || static_cast<std::size_t>(Nsize) * static_cast<std::size_t>(Nsize) > kMaxCells) return;
    const auto* collider = gameObject().GetComponent<engine::BoxCollider>();
    const float w = collider ? collider->bounds().size().x : 10.f;
    const float s = CellPitch(w, Nsize);
    curScale = {s, s, 0.02f};
    // A domino covers two cells by one. TapCentre and the marker in ShowCannotPlace use this
    // scale, so it has to be set before the first tap.
    QELUIDominos::curScaleDomino = {2 * s, s, 0.02f};
    for (std::int32_t r = 0; r < Nsize; ++r) {
        for (std::int32_t c = 0; c < Nsize; ++c) {
            // Cells are numbered row by row: row 2, column 3 on a side of 25 is cell 53. Taps, the
            // winning line and the hint rely on this same formula.
            const std::int32_t index = r * Nsize + c;
            Tmpl_Cell->transform.localScale = curScale;
            engine::GameObject& cell = engine::Instantiate(*Tmpl_Cell, CellPosition(r, c, s, Nsize));
            cell.name = fmt::format("Cell{}", index);
            Cells[static_cast<std::size_t>(index)] = cell.ref();
            if (auto* behaviour = cell.GetComponent<LnCellBehaviour>()) {
                behaviour->LnGm = this;
                behaviour->SetCellNum(index);
            }
        }
    }
    UpdateBoard(Nsize);
}

void LnGameMain::UpdateBoard(std::int32_t Nsize) {
    // Theme 3 is the chessboard with its solid cells; the other themes use the glass texture and
    // need a shader that lets the background through.
    const engine::Shader* shader =
        engine::Shader::Find(Ln_Ai::CurTema == 3 ? "Standard" : "Legacy Shaders/Transparent/Diffuse");
    // A negative side becomes 0 here; cast directly it would turn into an enormous unsigned
    // number.
    const auto side = static_cast<std::size_t>(std::max(Nsize, 0));
    const std::size_t count = std::min(kMaxCells, side * side);
    for (std::size_t i = 0; i < count; ++i) {
        engine::GameObject* cell = Cells[i].get();
        if (!cell) continue;
        if (auto* renderer = cell->GetComponent<engine::Renderer>()) renderer->material.shader = shader;
        // The index does not change. It is set again because SetCellNum also reloads the texture,
        // which may belong to another theme by now.
        if (auto* behaviour = cell->GetComponent<LnCellBehaviour>()) behaviour->SetCellNum(static_cast<std::int32_t>(i));
    }
}

// ---- Controls -------------------------------------------------------------------------

void LnGameMain::setDominoBtn() {
    // An OrienDomino of 0 matches no button, so all four then show their plain face. That is how
    // the choice is cleared after OK, Cancel and a new game.
    for (int k = 1; k <= 4; ++k) {
        engine::Button* button = BtnDomino(k);
        if (!button) continue;
        if (auto* image = button->gameObject().GetComponent<engine::Image>())
            image->overrideSprite = k == Ln_GlMbr::OrienDomino ? ChosenSprite(k) : PlainSprite(k);
    }
}

// Besides showing or hiding the buttons this evens out their interactable state, and so releases
// the one that ChooseOrientation locked. Calling it while an orientation is chosen would undo that
// lock.
void LnGameMain::setBtnDomino4Visible(bool isVisible) {
    for (int k = 1; k <= 4; ++k)
        if (engine::Button* button = BtnDomino(k)) button->interactable = isVisible;
    for (int k = 1; k <= 4; ++k) SetShown(BtnDomino(k), isVisible);
}

// From here the player confirms or withdraws the candidate. OrienDomino stays set, so a tap on
// another cell can still move the candidate.
void LnGameMain::SelectDomino() {
    for (int k = 1; k <= 4; ++k) SetShown(BtnDomino(k), false);
    SetShown(BtnCancel, true);
    SetShown(BtnOk, true);
}

void LnGameMain::SetXorO() {
    // After the end of a game the indicator keeps its last face, although the side to move may
    // have changed.
    if (Ln_Ai::isGameOver || !BtnXorO) return;
    if (Ln_GlMbr::isUseNet) {
        BtnXorO->gameObject().SetActive(false);
        return;
    }
    BtnXorO->gameObject().SetActive(true);
    BtnXorO->overrideSprite = QELUIDominos::isNextDominoX ? curImgDominoX : curImgDomino0;
}

void LnGameMain::SetAudioMute() {
    if (BtnAudMt)
        if (auto* image = BtnAudMt->gameObject().GetComponent<engine::Image>())
            image->overrideSprite = engine::Resources::LoadSprite(isAudioPlay ? "Btn_AudioMute_true" : "Btn_AudioMute_false");
    engine::AudioListener::SetPause(!isAudioPlay);
}

// ---- Turn flow ------------------------------------------------------------------------

void LnGameMain::OnLButtonDown(std::int32_t iCell) {
    // The camera's flag from the last frame: clicks come before the frame's Update.
    if (MainCameraBehaviour::isDragOrZoom) return;
    if (iCell < 0 || iCell >= Ln_GlMbr::BoardSize || static_cast<std::size_t>(iCell) >= kMaxCells) return;
    if (Ln_GlMbr::OrienDomino == 0 || Ln_Ai::isGameOver || matchClosed_ || !Ln_Ai::curSession) return;

    auto domino = std::make_shared<QELDomino>(0, QelDominoType::None);
    domino->SetDominoByiCell(iCell, Ln_GlMbr::OrienDomino);
    if (!Ln_Ai::curSession->CanLay(*domino)) {
        ShowCannotPlace(iCell);
        return;
    }
    if (iSelCell >= 0) QELUIDominos::RmvLastDomino();
    iSelCell = iCell;
    QELUIDominos::AddDomino(domino, iCell);
    if (auto* piece = QELUIDominos::GetLastDominoGameObj())
        if (auto* behaviour = piece->GetComponent<QELDominoBehaviour>()) behaviour->PlayDominoAudio();
    SelectDomino();
}

void LnGameMain::ShowCannotPlace(std::int32_t iCell) {
    if (!Tmpl_Domino_no_sel) return;
    const std::int32_t k = Ln_GlMbr::OrienDomino;
    // The marker takes the centre that a piece laid from this cell would have, so it shows the two
    // cells that were refused.
    engine::Vec3 centre = TapCentre(iCell, k);
    centre.z = QELDominoBehaviour::StartZ + 0.06f;
    engine::GameObject& marker = engine::Instantiate(*Tmpl_Domino_no_sel, centre, QELUIDominos::MarkerRotation(k));
    marker.name = "NoSelDomino";
    marker.transform.localScale = QELUIDominos::curScaleDomino;
    engine::Destroy(marker, 1.0f);
}

void LnGameMain::onButtonDomino(int k) {
    Click(BtnDomino(k));
    ChooseOrientation(k);
}

// The chosen button is locked and the other three are freed. Its disabled sprite is the chosen
// face, so being locked does not make it look dimmed. The hint comes through here too, without the
// click sound.
void LnGameMain::ChooseOrientation(int k) {
    Ln_GlMbr::OrienDomino = k;
    for (int j = 1; j <= 4; ++j)
        if (engine::Button* button = BtnDomino(j)) button->interactable = j != k;
    setDominoBtn();
}

// The session's word on the domino just laid. A won game remembers who the computer (or
// the other side) was, so the next game can swap the sides.
void LnGameMain::ShowJudgement() {
    EndLine.reset();
    const auto& result = Ln_Ai::curSession->Result();
    const bool line = result && result->end == GameEnd::Line;
    const bool drawn = result && result->end == GameEnd::Draw;
    Ln_Ai::isGameOver = result.has_value();
    Ln_Ai::isGameDrawn = drawn;
    Ln_Ai::isGameOverTime = result && result->end == GameEnd::Time;
    Ln_Ai::isWinX = result && result->winner == Side::X;
    Ln_Ai::isWin0 = result && result->winner == Side::O;
    if (line) EndLine = result->line;
    if (line || drawn) Ln_GlMbr::isAI_XPrev = Ln_GlMbr::isAI_X;
    SetXorO();
    if (!engine::SavesAtExit()) LAi.SaveGame();
}

void LnGameMain::ShowNewGame() {
    if (EndLineObj) EndLineObj->SetActive(false);
    QELUIDominos::SetSize(Ln_GlMbr::BoardSize / 2 + 1);
    shownDominoes_ = 0;
    shownPending_ = false;
}

// The registry shows the session's dominoes in order, then the player's domino on its way
// to the host, drawn pending: the pieces it already has stay, the rest are laid again. A
// candidate on show stays while the laid pieces stand.
void LnGameMain::ShowSession() {
    if (!Ln_Ai::curSession) return;
    std::vector<std::shared_ptr<QELDomino>> laid = Ln_Ai::curSession->Dominoes();
    const bool pending = Ln_Ai::curSession->PendingDomino() != nullptr;
    if (pending) laid.push_back(Ln_Ai::curSession->PendingDomino());
    const auto onScreen = [this] {
        const auto pieces = static_cast<std::size_t>(std::max(QELUIDominos::LastNum, 0));
        return iSelCell >= 0 && pieces > 0 ? pieces - 1 : pieces;
    };
    const auto common = [&] {
        std::size_t keep = 0;
        while (keep < onScreen() && keep < laid.size() &&
               QELUIDominos::GetDominoByNum(static_cast<std::int32_t>(keep)) == laid[keep])
            ++keep;
        return keep;
    };
    std::size_t keep = common();
    const bool changed =
        keep != onScreen() || keep != laid.size() || keep != shownDominoes_ || pending != shownPending_;
    if (changed && iSelCell >= 0 && keep != onScreen()) {
        WithdrawCandidate();
        keep = common();
    }
    while (onScreen() > keep) QELUIDominos::RmvLastDomino();
    for (std::size_t i = keep; i < laid.size(); ++i) {
        QELUIDominos::isNextDominoX = i % 2 == 0;
        QELUIDominos::AddDomino(laid[i], -1);
        QELUIDominos::SetIsSelLastDomino(false);
    }
    QELUIDominos::isNextDominoX = Ln_Ai::curSession->ToMove() == Side::X;
    if (changed) {
        QELUIDominos::SetSelDomino(pending);
        QELUIDominos::ShowPending(pending);
    }
    shownDominoes_ = laid.size();
    shownPending_ = pending;
    SetXorO();
}

// What the move counter shows: in a network game the dominoes the host has laid, never one
// still on its way (nor a candidate); on one device the pieces on the board, a candidate too.
int LnGameMain::ShownMoveCount() const {
    if (NetworkSession()) return Ln_Ai::curSession->MoveCount();
    return QELUIDominos::LastNum;
}

// A restored board is not judged as it is laid again: one without room for a domino ends
// now as the draw it is.
void LnGameMain::JudgeRoomLeft() {
    GameSession* session = Ln_Ai::curSession.get();
    if (Ln_Ai::isGameOver || !session || session->IsOver() || session->Board().HasRoomForDomino()) return;
    session->Conclude({GameEnd::Draw, std::nullopt, nullptr});
    ShowJudgement();
}

void LnGameMain::onButtonOk() {
    Click(BtnMMenu);
    if (iSelCell < 0 || !Ln_Ai::curSession) return;   // nothing on show: the button is hidden then
    QELUIDominos::SetIsSelLastDomino(false);
    const auto domino = QELUIDominos::GetLastDomino();
    iSelCell = -1;   // the candidate is a laid piece now, or goes if the session refuses it
    Ln_Ai::curSession->Lay(domino);
    ShowSession();
    ShowJudgement();
    setBtnDomino4Visible(true);
    SetShown(BtnCancel, false);
    SetShown(BtnOk, false);
    LAi.isUnDo = true;
    Ln_GlMbr::OrienDomino = 0;
    setDominoBtn();
    if (Ln_GlMbr::isUseAI || Ln_GlMbr::isUseNet) {
        isAIStep = true;
        isAIStepNextFrame_ = true;
    }
}

// Shared by Cancel, undo and the start of a game. It takes back only an unconfirmed piece, and
// iSelCell is reset last because the removal depends on it.
void LnGameMain::WithdrawCandidate() {
    Ln_GlMbr::OrienDomino = 0;
    if (iSelCell >= 0) QELUIDominos::RmvLastDomino();
    setBtnDomino4Visible(true);
    SetShown(BtnCancel, false);
    SetShown(BtnOk, false);
    setDominoBtn();
    iSelCell = -1;
}

void LnGameMain::onButtonCancel() {
    Click(BtnMMenu);
    WithdrawCandidate();
}

void LnGameMain::SetNewDomino(const std::shared_ptr<QELDomino>& dd) {
    const bool laid = dd && dd->Owner != QelDominoType::Empty && Ln_Ai::curSession && Ln_Ai::curSession->Lay(dd);
    AfterOpponentDomino(laid ? dd : nullptr);
}

void LnGameMain::AfterOpponentDomino(const std::shared_ptr<QELDomino>& laid) {
    if (laid) {
        ShowSession();
        ShowJudgement();
    }
    Ln_GlMbr::OrienDomino = 0;
    isAIStep = false;
}

// ---- Frame step -----------------------------------------------------------------------

void LnGameMain::ShowEndOfGame() {
    if (!Ln_Ai::isGameOverTime && EndLine && EndLineObj) {
        const std::int32_t N = Ln_GlMbr::BoardSizeX;
        const auto pointAt = [&](std::int32_t row, std::int32_t col) {
            const std::int32_t index = row * N + col;
            engine::Vec3 p;
            if (index >= 0 && static_cast<std::size_t>(index) < kMaxCells && Cells[static_cast<std::size_t>(index)])
                p = Cells[static_cast<std::size_t>(index)]->transform.position();
            p.z = 0.1f;
            return p;
        };
        if (auto* line = EndLineObj->GetComponent<engine::LineRenderer>()) {
            line->SetPosition(0, pointAt(EndLine->RowEnd, EndLine->ColEnd));
            line->SetPosition(1, pointAt(EndLine->RowStart, EndLine->ColStart));
            // As thick as half a cell on either board.
            line->width = 0.45f * curScale.x;
        }
        EndLineObj->SetActive(true);
    }
    for (int k = 1; k <= 4; ++k) SetShown(BtnDomino(k), false);
    SetShown(BtnCancel, false);
    SetShown(BtnOk, false);
    SetShown(BtnNewGame, !matchClosed_);
    ShowEndBanner();
    RecordResult();
}

void LnGameMain::ShowEndBanner() {
    GameEndFacts facts;
    facts.overTime = Ln_Ai::isGameOverTime;
    facts.abandoned = Ln_Ai::curSession && Ln_Ai::curSession->Result() && Ln_Ai::curSession->Result()->end == GameEnd::Abandon;
    facts.drawn = Ln_Ai::isGameDrawn;
    facts.decided = Ln_Ai::isWinX || Ln_Ai::isWin0;
    facts.isWinX = Ln_Ai::isWinX;
    facts.vsComputer = Ln_GlMbr::isUseAI && !Ln_GlMbr::isUseNet;
    facts.network = Ln_GlMbr::isUseNet;
    facts.playerIsX = !Ln_GlMbr::isAI_X;
    std::vector<engine::Vec3> stones;
    const std::int32_t N = Ln_GlMbr::BoardSizeX;
    if (!Ln_Ai::isGameOverTime && EndLine) {
        for (const auto& [row, col] : LineCells(*EndLine)) {
            const std::int32_t index = row * N + col;
            if (row < 0 || col < 0 || row >= N || col >= N || !Cells[static_cast<std::size_t>(index)]) continue;
            stones.push_back(Cells[static_cast<std::size_t>(index)]->transform.position());
        }
    }
    EndShow.ShowEnd(GameEndText(facts), stones, curScale.x);
}

// Games against the computer count under the board size and strength, network games
// under their own row; two people at one device are not recorded.
void LnGameMain::RecordResult() {
    if (resultRecorded_ || (!Ln_GlMbr::isUseAI && !Ln_GlMbr::isUseNet)) return;
    resultRecorded_ = true;
    // A network game that ended for a reason this program does not know names no winner.
    if (!Ln_Ai::isGameDrawn && !Ln_Ai::isWinX && !Ln_Ai::isWin0) return;
    const bool won = Ln_Ai::isWinX == !Ln_GlMbr::isAI_X;
    const std::int32_t row = Ln_GlMbr::isUseNet ? QelPlayerRecord::kNetwork : QelPlayerRecord::Strength();
    const QelOutcome outcome = Ln_Ai::isGameDrawn ? QelOutcome::Drawn : won ? QelOutcome::Won : QelOutcome::Lost;
    QelPlayerRecord::Record(Ln_GlMbr::BoardSizeX, row, outcome);
}

void LnGameMain::Update() {
    RefitOwnPictureToScreen();
    EndShow.Step(engine::Time::deltaTime());
    // Also after the end: a game restored already finished shows its count too.
    if (TxtScore) TxtScore->text = fmt::format("{}", ShownMoveCount());
    QELUIDominos::StepPending(engine::Time::deltaTime());
    // A closed match's board only shows: no turn to take, no next game.
    if (matchClosed_) return;
    if (Ln_Ai::isGameOver) {
        Ln_GlMbr::isNetGameStart = false;
        if (isGameOverSet) return;
        isGameOverSet = true;
        ShowEndOfGame();
        return;
    }
    SetShown(BtnMMenu, !Ln_GlMbr::isUseNet);
    // Over the network the match says whose turn it is, in every frame.
    if (NetworkSession() && Ln_GlMbr::isNetGameStart) isAIStep = !Ln_Ai::curSession->IsScreenTurn();
    if (isAIStep) {
        setBtnDomino4Visible(false);
        if (isAIStepNextFrame_) {
            isAIStepNextFrame_ = false;
        } else if (Ln_GlMbr::isUseAI && Ln_Ai::curAI && Ln_Ai::curSession) {
            AskComputer();
        }
        if (Ln_GlMbr::isUseNet && Ln_GlMbr::LocalNetPlaerHelper && !Ln_GlMbr::OpponentNetPlaerHelper)
            engine::Log("connection lost");
    } else if (Ln_GlMbr::OrienDomino == 0) {
        setBtnDomino4Visible(Ln_GlMbr::isUseNet ? Ln_GlMbr::isNetGameStart : true);
    }
    if (BtnUnDo) BtnUnDo->interactable = LAi.isUnDo;
    if (engine::Keyboard::Take("h")) onButtonHint();
    if (isGameBreak) {
        breakTime += engine::Time::deltaTime();
        if (breakTime > 1.0f) goBackSceen();
    }
}

// The strong opponent thinks on a worker thread: the frame loop goes on and the turn
// indicator breathes until the answer is there.
namespace {
// The computer the session asks: Ln_Ai::curAI, whoever last set it.
const ComputerOpponent* SessionComputer() {
    GameSession& session = *Ln_Ai::curSession;
    const auto* computer = dynamic_cast<const ComputerOpponent*>(session.TheOpponent());
    if (!computer || computer->Ai() != Ln_Ai::curAI) {
        auto fresh = std::make_unique<ComputerOpponent>(Ln_Ai::curAI);
        computer = fresh.get();
        session.SetOpponent(std::move(fresh), Ln_Ai::curAI->IsX() ? Side::X : Side::O);
    }
    return computer;
}
}  // namespace

bool LnGameMain::IsComputerThinking() const {
    if (!Ln_Ai::curSession) return false;
    const auto* opponent = Ln_Ai::curSession->TheOpponent();
    return opponent && opponent->IsThinking();
}

void LnGameMain::AskComputer() {
    SessionComputer();
    const auto answer = Ln_Ai::curSession->AskOpponent();
    ShowThinking(!answer);
    if (!answer) return;
    AfterOpponentDomino(*answer);   // laid by the session already, or none to lay
}

void LnGameMain::ShowThinking(bool thinking) {
    if (!BtnXorO) return;
    // Going back to 0 makes each spell of thinking start at full brightness, as the cosine is 1
    // there.
    thinkingPulse_ = thinking ? thinkingPulse_ + engine::Time::deltaTime() : 0;
    const float wave = 0.5f + 0.5f * std::cos(thinkingPulse_ * 2 * 3.14159265f * 1.2f);
    // The wave runs from 0 to 1, so alpha stays between 90 and 255 and fits its byte. At 1.2 beats
    // a second the first low point comes after about 0.42 seconds.
    BtnXorO->color.a = static_cast<std::uint8_t>(thinking ? 90 + 165 * wave : 255);
}

void LnGameMain::onButtonHint() {
    Click(BtnHint);
    if (Ln_GlMbr::isUseNet || Ln_Ai::isGameOver || isAIStep || !Ln_Ai::curCells || !Ln_Ai::curSession) return;
    const bool sideIsX = QELUIDominos::isNextDominoX;
    QELAI adviser(sideIsX, Ln_Ai::curCells);
    const auto advice = adviser.SelectBestCell(sideIsX ? QelDominoType::X : QelDominoType::O);
    if (!advice || advice->Owner == QelDominoType::Empty) return;
    const QELPoint anchor = advice->GetAnchor();
    ChooseOrientation(advice->GetOrient());
    OnLButtonDown(anchor.X * Ln_GlMbr::BoardSizeX + anchor.Y);
}

void LnGameMain::ShowSidesAfterSwap(bool playerWasX) {
    const bool playerIsX = !Ln_GlMbr::isAI_X;
    // Two people at one device get no notice, since neither side belongs to the device.
    if (playerIsX != playerWasX && (Ln_GlMbr::isUseAI || Ln_GlMbr::isUseNet)) EndShow.ShowNotice(SidesText(playerIsX));
}

// ---- Buttons --------------------------------------------------------------------------

void LnGameMain::onButtonNewGame() {
    Click(BtnNewGame);
    // Over the network the next game starts when both players have asked for it: the
    // connection layer calls StartNetGame then.
    if (matchClosed_) return;   // hidden then: a closed match has no next game
    if (Ln_GlMbr::isUseNet && MatchConnection::current) {
        SetShown(BtnNewGame, false);
        MatchConnection::current->AskNewGame();
        return;
    }
    StartNextGame(true);
}

// The connection layer has set the sides from the host's word: no alternation here, and
// the orientation buttons wait for the frame step, which shows them when this side may move.
void LnGameMain::StartNetGame() { StartNextGame(false); }

void LnGameMain::FollowMatch(const net::Match& view, Side you) {
    auto& session = Ln_Ai::curSession;
    const int shownGame = NetworkSession() ? session->Game() : 0;
    if (NetworkSession()) {
        session->Follow(view, you);
    } else {
        session = std::make_shared<GameSession>(view, you, TheConnection());
        Ln_Ai::curCells = nullptr;   // the board is the match's
    }
    if (session->Game() != shownGame) StartNetGame();
    ShowSession();
    ShowJudgement();
}

// The board keeps what the host confirmed; a domino still on its way goes from it. No next
// game can come of a match that is gone, so its New game goes too (Back leaves the board).
void LnGameMain::ForgetMatch() {
    if (!NetworkSession()) return;
    Ln_Ai::curSession->Detach();
    ShowSession();
    SetShown(BtnNewGame, false);
}

void LnGameMain::MatchClosed(const std::string& note) {
    ForgetMatch();
    matchClosed_ = true;
    if (iSelCell >= 0) WithdrawCandidate();
    Ln_GlMbr::OrienDomino = 0;
    for (int k = 1; k <= 4; ++k) SetShown(BtnDomino(k), false);
    SetShown(BtnCancel, false);
    SetShown(BtnOk, false);
    // An end heard in the same frame as the close is shown first, as any end is.
    if (Ln_Ai::isGameOver && !isGameOverSet) {
        isGameOverSet = true;
        ShowEndOfGame();
    }
    // A game the close cut short has no result: it is over all the same, unless none began.
    std::string words;
    if (!Ln_Ai::isGameOver && ShownMoveCount() > 0) words = Ln_GlMbr::Txt(QelTexts::BANNER_GAME_OVER);
    EndShow.ShowClosed(words, note);
}

void LnGameMain::StartNextGame(bool localGame) {
    // A candidate still on show (a time-out can end the game under it) belongs to the old
    // game: withdrawn first, as Undo does, so the next tap cannot remove a new game's piece.
    if (iSelCell >= 0) WithdrawCandidate();
    const bool playerWasX = !Ln_GlMbr::isAI_X;
    EndShow.Hide();
    if (Ln_Ai::curSession) Ln_Ai::curSession->ForgetOpponentMove();
    resultRecorded_ = false;
    isGameOverSet = false;
    if (localGame && Ln_GlMbr::isAuto_X_O) {
        Ln_GlMbr::isAI_X = !Ln_GlMbr::isAI_XPrev;
        if (auto* local = HelperOf(Ln_GlMbr::LocalNetPlaerHelper)) local->isAI_X = !Ln_GlMbr::isAI_XPrev;
        if (auto* opponent = HelperOf(Ln_GlMbr::OpponentNetPlaerHelper)) opponent->isAI_X = Ln_GlMbr::isAI_XPrev;
    }
    SetShown(BtnNewGame, false);
    for (int k = 1; k <= 4; ++k) SetShown(BtnDomino(k), localGame);
    LAi.NewGame();
    if (!Ln_GlMbr::isUseAI && !Ln_GlMbr::isUseNet) isAIStep = false;
    setDominoBtn();
    ShowSidesAfterSwap(playerWasX);
}

void LnGameMain::onButtonUnDo() {
    Click(BtnUnDo);
    // A candidate on show is withdrawn first, so undo takes back laid dominoes only and
    // the registry, the board and the side to move stay in step.
    if (iSelCell >= 0) WithdrawCandidate();
    if (Ln_Ai::curSession) Ln_Ai::curSession->ForgetOpponentMove();
    ShowThinking(false);
    EndShow.Hide();
    Ln_Ai::isGameOver = false;
    Ln_Ai::isGameDrawn = false;
    isGameOverSet = false;
    if (EndLineObj) EndLineObj->SetActive(false);
    for (int k = 1; k <= 4; ++k) SetShown(BtnDomino(k), true);
    SetShown(BtnCancel, false);
    SetShown(BtnOk, false);
    SetShown(BtnNewGame, false);
    LAi.OnUndo();
}

void LnGameMain::onButtonBack() {
    Click(BtnBack);
    if (!Ln_GlMbr::isUseNet) {
        engine::SceneManager::LoadScene("OnePlayer");
        return;
    }
    // A running network game is not left at once. The question is put and the screen stays; the
    // leaving itself runs through isGameBreak in Update.
    if (Ln_GlMbr::isNetGameStart) {
        Ln_msg::msgBox(Ln_GlMbr::Txt(Ln_GlMbr::LGS_INF_QGAMEBREAK), Ln_msg::kBreakGame, Ln_msg::kYesNo);
        return;
    }
    for (engine::ObjectRef* helper : {&Ln_GlMbr::OpponentNetPlaerHelper, &Ln_GlMbr::LocalNetPlaerHelper}) {
        if (engine::GameObject* object = helper->get()) {
            // Detached first, so the helper no longer hangs under an object of this scene when it
            // is kept for the next one.
            object->transform.SetParent(nullptr);
            engine::DontDestroyOnLoad(*object);
        }
    }
    goBackSceen();
}

void LnGameMain::goBackSceen() {
    // A confirmed break-off of a network game gives it up as the screen is left.
    if (isGameBreak && Ln_GlMbr::isUseNet && MatchConnection::current) MatchConnection::current->Resign();
    // Cleared after the test above, which needs it to tell a break-off from a plain return.
    isGameBreak = false;
    engine::SceneManager::LoadScene(Ln_GlMbr::isUseMatch ? "MatchPlayer" : "NetPlayer");
}

void LnGameMain::onButtonMainMenu() {
    // Saved before the scene changes, while the board and the registry still hold the game.
    LAi.SaveGame();
    Click(BtnMMenu);
    LmMenuMainState::PrevScene = "Game01";
    engine::SceneManager::LoadScene("Menu01");
}

void LnGameMain::onButtonSetNormalScale() {
    Click(BtnMMenu);
    if (auto* cam = engine::Camera::main())
        if (auto* behaviour = cam->gameObject().GetComponent<MainCameraBehaviour>()) behaviour->setCameraNormalScale();
}

void LnGameMain::onButtonAudioMute() {
    SetSoundOn(!isAudioPlay);
    SetAudioMute();
    if (BtnAudMt)
        if (auto* source = BtnAudMt->gameObject().GetComponent<engine::AudioSource>()) {
            source->volume = Ln_Ai::AudioVol;
            source->Play();
        }
}

void LnGameMain::OnApplicationPause(bool paused) {
    // Saves on the way out only, as the app may be ended while paused; coming back changes
    // nothing.
    if (paused) LAi.SaveGame();
}

void LnGameMain::OnDestroy() {
    if (MatchConnection::current) MatchConnection::current->Showing(MatchConnection::Screen::Other);
    // A controller that never started has nothing of its own to put back or save.
    if (!started_) return;
    Ln_GlMbr::isUseAI = isUseAIPrev;
    LAi.SaveGame();
    // The computer thinks for this screen only: a search still running is left to finish
    // on its own now, as the screen goes, never at the end of the program.
    if (Ln_Ai::curSession) Ln_Ai::curSession->ClearOpponent();
    // The scene's pieces go with it: the session alone lets the match go.
    if (NetworkSession()) Ln_Ai::curSession->Detach();
}

}  // namespace qel
