#pragma once
// The play screen's controller: start-up, the turn flow of a person laying a domino,
// the other side's domino, the frame step with the end of a game, and the buttons. It
// draws the game session (Ln_Ai::curSession) and sends it the player's intents.
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/GameEndShow.h"
#include "net/Match.h"
#include "state/GameView.h"
#include "state/Ln_Ai.h"
#include "state/LnGameMainState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace engine {
class Button;
class Image;
class Text;
struct Sprite;
}  // namespace engine

namespace qel {

class QELDomino;
class QELLine;

class LnGameMain : public engine::ComponentOf<LnGameMain, engine::Behaviour>, public LnGameMainState, public GameView {
public:
    static constexpr std::size_t kMaxCells = 625;

    // Scene references (set by the scene, never assigned by this code).
    engine::GameObject* Tmpl_Cell = nullptr;
    engine::GameObject* Tmpl_Domino = nullptr;
    engine::GameObject* Tmpl_Domino_no_sel = nullptr;
    engine::GameObject* Tmpl_Domino_Sel = nullptr;
    engine::GameObject* Tmpl_Domino_Pending = nullptr;
    engine::GameObject* EndLineObj = nullptr;
    engine::Button* BtnDomino1 = nullptr;
    engine::Button* BtnDomino2 = nullptr;
    engine::Button* BtnDomino3 = nullptr;
    engine::Button* BtnDomino4 = nullptr;
    engine::Button* BtnOk = nullptr;
    engine::Button* BtnCancel = nullptr;
    engine::Button* BtnNewGame = nullptr;
    engine::Button* BtnLeave = nullptr;   // back to the menu from a closed match's board
    engine::Button* BtnUnDo = nullptr;
    engine::Button* BtnBack = nullptr;
    engine::Button* BtnMMenu = nullptr;
    engine::Button* BtnAudMt = nullptr;
    engine::Image* BtnXorO = nullptr;
    engine::Text* TxtScore = nullptr;
    // Beyond the usual controls: the hint button, and the end-of-game banner and glow.
    engine::Button* BtnHint = nullptr;
    GameEndShow EndShow;

    // Filled by the board drawing: entries 0 … N² − 1.
    std::array<engine::ObjectRef, kMaxCells> Cells;

    Ln_Ai LAi;
    std::int32_t iSelCell = -1;
    std::shared_ptr<QELLine> EndLine;
    bool isGameOverSet = false;
    bool isUseAIPrev = false;

    std::shared_ptr<engine::Sprite> curBtnDominoImgO1, curBtnDominoImgO2, curBtnDominoImgO3, curBtnDominoImgO4;
    std::shared_ptr<engine::Sprite> curBtnDominoSelImgO1, curBtnDominoSelImgO2, curBtnDominoSelImgO3, curBtnDominoSelImgO4;

    // Engine callbacks.
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Turn flow.
    void OnLButtonDown(std::int32_t iCell);
    void onButtonDomino1() { onButtonDomino(1); }
    void onButtonDomino2() { onButtonDomino(2); }
    void onButtonDomino3() { onButtonDomino(3); }
    void onButtonDomino4() { onButtonDomino(4); }
    void onButtonOk();
    void onButtonCancel();
    // The other side's domino, laid in the session and drawn.
    void SetNewDomino(const std::shared_ptr<QELDomino>& dd);
    // GameView: the registry follows the session's dominoes, the turn indicator its side.
    void ShowNewGame() override;
    void ShowSession() override;
    // A new game of a network match, on the connection layer's word: an empty board, with
    // Ln_GlMbr::isAI_X already saying who plays X.
    void StartNetGame();
    // A network game: the session follows the connection's view of the match (made the
    // first time), and the screen draws it; a new game number starts a new game here.
    void FollowMatch(const net::Match& view, net::Side you);
    // The connection is gone: the board keeps what it shows.
    void ForgetMatch();
    // The match is closed for good while its board shows: the board, the end of its last
    // game and the match panels stay as they were; nothing more is laid, and the way back
    // to the menu takes New game's place. `note` says that the match is closed.
    void MatchClosed(const std::string& note);

    // The other buttons.
    void onButtonNewGame();
    void onButtonUnDo();
    void onButtonBack();
    void onButtonMainMenu();
    void onButtonSetNormalScale();
    void onButtonAudioMute();
    // Shows, as a candidate, the domino the usual computer opponent would lay for the
    // side to move (H key too). Not in network games, nor while the other side moves.
    void onButtonHint();
    bool IsComputerThinking() const;
    // The number the move counter shows.
    int ShownMoveCount() const;

    // Board theme: reading gives Ln_Ai::CurTema; setting applies background and cells.
    std::int32_t curTema() const { return Ln_Ai::CurTema; }
    void setCurTema(std::int32_t value);

    // Controls.
    void SetXorO();
    void SetAudioMute();
    void SelectDomino();

    // Board drawing.
    void DrawBoard(std::int32_t Nsize);
    void UpdateBoard(std::int32_t Nsize);

    // Board layout figures: the pitch of a board of the given width, and the offset in
    // cells of cell (0, 0) from the board object's origin.
    static float CellPitch(float boardWidth, std::int32_t Nsize) { return boardWidth / static_cast<float>(Nsize); }
    static float CellOffset(std::int32_t Nsize) { return Nsize <= 15 ? 0.333f : 0.9f; }
    static engine::Vec3 CellPosition(std::int32_t row, std::int32_t col, float pitch, std::int32_t Nsize);

    // The world point halfway between the two cells a tap with this orientation covers
    // (the second may lie off the board).
    engine::Vec3 TapCentre(std::int32_t iCell, std::int32_t orientation) const;

    engine::Button* BtnDomino(int k) const;

private:
    void onButtonDomino(int k);
    void setDominoBtn();
    void setBtnDomino4Visible(bool isVisible);
    void goBackSceen();
    void StartNextGame(bool localGame);
    void LoadDominoSprites();
    void FitOwnPicture();
    void RefitOwnPictureToScreen();
    std::pair<int, int> fittedScreen_{0, 0};
    void ShowCannotPlace(std::int32_t iCell);
    void WithdrawCandidate();
    void ShowEndOfGame();
    void ShowJudgement();
    void JudgeRoomLeft();
    void AfterOpponentDomino(const std::shared_ptr<QELDomino>& laid);
    void ChooseOrientation(int k);
    void AskComputer();
    void ShowThinking(bool thinking);
    void ShowEndBanner();
    void RecordResult();
    void ShowSidesAfterSwap(bool playerWasX);
    std::shared_ptr<engine::Sprite>& PlainSprite(int k);
    std::shared_ptr<engine::Sprite>& ChosenSprite(int k);
    bool started_ = false;
    // Set by OK: the frame of the press still shows the person's piece alone, and the
    // other side answers in the next frame.
    bool isAIStepNextFrame_ = false;
    // Laid pieces the registry showed at the last drawing of the session, and whether the
    // newest of them was the player's domino still on its way to the host.
    std::size_t shownDominoes_ = 0;
    bool shownPending_ = false;
    float thinkingPulse_ = 0;
    // A game's result goes into the statistics once, whatever undo does afterwards.
    bool resultRecorded_ = false;
    // The network match of this board is closed: no next game, nothing to lay.
    bool matchClosed_ = false;
};

}  // namespace qel
