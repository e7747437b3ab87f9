// Saved options: the shared settings moved between the statics and the preference store.
// Booleans are stored as integers; only a stored 1 reads as true.
#include "engine/PlayerPrefs.h"
#include "state/LnGameMainState.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "state/StoreMessages.h"

#include <exception>
#include <string>

namespace qel {

namespace {

namespace Prefs = engine::PlayerPrefs;

constexpr std::int32_t kSmallBoard = 225;

// The two-player menus' own copy of their side choice, apart from the one-player keys:
// "play as X" there must not switch off the sides' alternation against the computer.
constexpr std::string_view kTwoPlayerAutoKey = "isAuto_X_O_2";
constexpr std::string_view kTwoPlayerAiXKey = "isAI_X_2";
// Earlier runs kept the two-player alternation under this key, read by every start.
constexpr std::string_view kOldAutoKey = "isAuto_X_O";

bool ReadFlag(std::string_view key, int defaultValue) { return Prefs::GetInt(key, defaultValue) == 1; }
void WriteFlag(std::string_view key, bool value) { Prefs::SetInt(key, value ? 1 : 0); }

// BoardSizeX follows every loaded board size: anything but the small board is the large one.
// The cell count is then taken from the side, so a damaged stored count (100, 0, negative)
// cannot leave most cells of the large board refusing taps.
void LoadBoardSize(std::string_view key) {
    Ln_GlMbr::BoardSizeX = Prefs::GetInt(key, kSmallBoard) == kSmallBoard ? 15 : 25;
    Ln_GlMbr::BoardSize = Ln_GlMbr::BoardSizeX * Ln_GlMbr::BoardSizeX;
}

// A side chosen by an earlier run becomes the two-player choice, once: the old key goes.
void MoveOldTwoPlayerSideChoice() {
    if (!Prefs::HasKey(kOldAutoKey)) return;
    if (!Prefs::HasKey(kTwoPlayerAutoKey)) Prefs::SetInt(kTwoPlayerAutoKey, Prefs::GetInt(kOldAutoKey, 1));
    Prefs::DeleteKey(kOldAutoKey);
}

// The reads in store order; a failure part-way leaves the fields read so far updated.
void ReadGeneralOptions() {
    LnGameMainState::isAudioPlay = ReadFlag("isAudioPlay", 0);
    Ln_GlMbr::isUseAI = ReadFlag("isUseAI", 1);
    if (!Ln_GlMbr::isUseNet) {
        Ln_GlMbr::isAI_X = ReadFlag("isAI_X", 1);
        LoadBoardSize("BoardSize");
    }
    Ln_GlMbr::isUsematchTime = ReadFlag("isUsematchTime", 1);
    Ln_GlMbr::matchTime = Prefs::GetInt("matchTime", 300);
    Ln_GlMbr::HostAdress = Prefs::GetString("HostAdress", Ln_GlMbr::LoopbackHostName);
    Ln_GlMbr::ServerAdress = Prefs::GetString("ServerAdress", Ln_GlMbr::DefaultServerAdress);
    Ln_Ai::UnitType = Prefs::GetInt("UnitType", 1);
    Ln_Ai::CurTema = Prefs::GetInt("CurTema", 1);
    Ln_Ai::BgrFileStr = Prefs::GetString("BgrFileStr", Ln_Ai::BgrFileStr);
    Ln_Ai::AudioVol = Prefs::GetFloat("AudioVol", 0.5f);
    MoveOldTwoPlayerSideChoice();
}

}  // namespace

// Only the first successful load of a run reads the store; from then on the statics
// hold the truth. A store that cannot be read is reported in the message box and the
// load is tried again on the next call.
void Ln_Ai::LoadOptions() {
    if (!LnGameMainState::isLoadApp) return;
    try {
        ReadGeneralOptions();
    } catch (const engine::PrefsError& failure) {
        engine::PlayerPrefs::TakeLoadError();
        Ln_msg::msgBox(std::string("System Error: ") + StoreMessages::LoadFailure(failure));
        return;
    } catch (const std::exception& failure) {
        Ln_msg::msgBox(std::string("System Error: ") + failure.what());
        return;
    }
    LnGameMainState::isLoadApp = false;
    // The store may have been read first by someone who cannot tell the player (the
    // window's remembered place); the damage is told here all the same.
    if (const auto missed = engine::PlayerPrefs::TakeLoadError())
        Ln_msg::msgBox(std::string("System Error: ") + StoreMessages::LoadFailure(*missed));
}

void Ln_Ai::SaveOption() {
    WriteFlag("isAudioPlay", LnGameMainState::isAudioPlay);
    WriteFlag("isUseAI", Ln_GlMbr::isUseAI);
    WriteFlag("isUseNet", Ln_GlMbr::isUseNet);
    WriteFlag("isAI_X", Ln_GlMbr::isAI_X);
    WriteFlag("isUsematchTime", Ln_GlMbr::isUsematchTime);
    Prefs::SetInt("matchTime", Ln_GlMbr::matchTime);
    Prefs::SetInt("BoardSize", Ln_GlMbr::BoardSize);
    Prefs::SetInt("UnitType", UnitType);
    Prefs::SetInt("Language", Ln_GlMbr::language);
    Prefs::SetInt("CurTema", CurTema);
    Prefs::SetString("BgrFileStr", BgrFileStr);
    Prefs::SetFloat("AudioVol", AudioVol);
    Prefs::SetString("HostAdress", Ln_GlMbr::HostAdress);
    Prefs::SetString("ServerAdress", Ln_GlMbr::ServerAdress);
    // Put the copy on disk now (atomically) rather than only at exit, so a crash or a
    // killed process later in the run does not lose the player's settings.
    StoreMessages::Save();
}

void Ln_Ai::LoadOptionsOnePlayer() {
    Ln_GlMbr::isUseAI = ReadFlag("isUseAI_1", 1);
    Ln_GlMbr::isAI_X = ReadFlag("isAI_X_1", 1);
    LoadBoardSize("BoardSize_1");
}

void Ln_Ai::SaveOptionOnePlayer() {
    WriteFlag("isUseAI_1", Ln_GlMbr::isUseAI);
    WriteFlag("isAI_X_1", Ln_GlMbr::isAI_X);
    Prefs::SetInt("BoardSize_1", Ln_GlMbr::BoardSize);
    StoreMessages::Save();
}

// Not gated either: every entry into the two-player menus brings their own choice back,
// whatever a one-player game did to the shared fields meanwhile.
void Ln_Ai::LoadOptionsTwoPlayer() {
    Ln_GlMbr::isAuto_X_O = ReadFlag(kTwoPlayerAutoKey, 1);
    Ln_GlMbr::isAI_X = ReadFlag(kTwoPlayerAiXKey, Ln_GlMbr::isAI_X ? 1 : 0);
}

void Ln_Ai::SaveOptionTwoPlayer() {
    WriteFlag(kTwoPlayerAutoKey, Ln_GlMbr::isAuto_X_O);
    WriteFlag(kTwoPlayerAiXKey, Ln_GlMbr::isAI_X);
    StoreMessages::Save();
}

bool Ln_Ai::GetBool(std::string_view key, int defblval) { return ReadFlag(key, defblval); }

void Ln_Ai::SetBool(std::string_view key, bool state) { WriteFlag(key, state); }

}  // namespace qel
