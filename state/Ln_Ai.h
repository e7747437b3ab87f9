#pragma once
// The state of the current game (board, computer opponent, game-over flags) and the
// appearance and sound settings, with the operations that store options, start, undo,
// save and restore games and apply the board theme.
//
// Options, themes and the game operations are defined here in the state library
// (Ln_AiOptions.cpp, Ln_AiTheme.cpp, Ln_AiGame.cpp). The game itself is curSession; the game
// operations are its face, and tell the screen (LnGm) to draw it.
#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Texture;
}

namespace qel {

class QELCells;
class QELAI;
class GameSession;
class GameView;

class Ln_Ai {
public:
    static inline std::string BgrFileStr;
    bool isUnDo = false;
    static inline std::int32_t CurTema = 1;
    static inline std::int32_t UnitType = 1;
    static inline float AudioVol = 0.5f;
    static inline bool firstclick = false;
    static inline bool isGameOver = false;
    static inline bool isGameOverTime = false;
    static inline bool isWinX = false;
    static inline bool isWin0 = false;
    // The game ended because the side to move had no two free neighbouring cells.
    static inline bool isGameDrawn = false;
    GameView* LnGm = nullptr;
    // The game on the board; curCells is its board, curAI the computer it asks.
    static inline std::shared_ptr<GameSession> curSession;
    static inline std::shared_ptr<QELCells> curCells;
    static inline std::shared_ptr<QELAI> curAI;

    // Saved options.
    static void LoadOptions();
    static void SaveOption();
    static void LoadOptionsOnePlayer();
    static void SaveOptionOnePlayer();
    // The two-player menus' side choice (X, O or alternating), kept under keys of its own.
    static void LoadOptionsTwoPlayer();
    static void SaveOptionTwoPlayer();
    static bool GetBool(std::string_view key, int defblval);
    static void SetBool(std::string_view key, bool state);

    // Game start, undo and saved game.
    static void InitCurCells();
    void NewGame();
    bool LoadGame();
    void SaveGame();
    void OnUndo();

    // Board theme on a background object (a renderer with a material).
    static void setCurTemaBg(engine::GameObject& gmo);
    // The player's own picture on that object, if it shows one, covers a view centred at
    // `eye`, 2·halfHeight high and as wide as the screen's shape makes it: scaled to cover,
    // its aspect kept, the rest cropped.
    static void CoverViewWithOwnPicture(engine::GameObject& gmo, engine::Vec3 eye, float halfHeight);
    // The width and height of a picture of aspect h ÷ w centred at `centre` that covers a
    // view centred at `eye` reaching viewHalf across and up from it.
    static engine::Vec2 CoverSize(engine::Vec3 centre, engine::Vec3 eye, engine::Vec2 viewHalf, float aspect);

private:
    static std::shared_ptr<engine::Texture> LoadMyImage();
    static inline bool isRotate = false;
};

}  // namespace qel
