/*
 * Runs the menu in which two players set up a game, either directly by host address or through a
 * list of named matches. The choices and the connection state live in Ln_GlMbr, not in the
 * controller: button handlers write settings there or pass the press on to MatchConnection and
 * OnlineLobby. Update then redraws the controls from that state every frame, so a change made
 * elsewhere shows up without a call to this class. Start must run first, as it registers the
 * controller and fills the fields, and OnDestroy undoes the registration and saves the options.
 * Controls are checked for null before use, so a scene may lack some of them.
 */
#include "twoplayer/LNNetMan.h"

#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "twoplayer/LnMatchsList.h"
#include "twoplayer/LnNetPlaerHelperBehaviour.h"
#include "twoplayer/MatchConnection.h"
#include "twoplayer/OnlineLobby.h"
#include "state/ClickSound.h"
#include "state/LnGameMainState.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"

#include <fmt/format.h>

#include <optional>

namespace qel {

namespace {

using MatchState = Ln_GlMbr::MatchState;

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// Hides the game object that carries the control, and so everything else on that object too.
void SetShown(engine::Component* control, bool shown) {
    if (control) control->gameObject().SetActive(shown);
}

// Changes only whether the button can be pressed. It stays visible, which is what lets a disabled
// button serve as the mark of the chosen option.
void SetEnabled(engine::GameObject* button, bool enabled) {
    if (!button) return;
    if (auto* b = button->GetComponent<engine::Button>()) b->interactable = enabled;
}

// Reads back the mark that Select made. A missing button, or an object without a Button, counts as
// not selected.
bool IsSelected(engine::GameObject* button) {
    if (!button) return false;
    auto* b = button->GetComponent<engine::Button>();
    return b && !b->interactable;
}

// Within a group exactly one button is not interactable: that is the chosen one.
template <std::size_t N>
void Select(const std::array<engine::GameObject*, N>& group, engine::GameObject* chosen) {
    // For the side group with BtnO chosen, BtnX and BtnX_O become pressable and BtnO does not. A
    // null choice leaves the whole group pressable, with nothing marked.
    for (auto* button : group) SetEnabled(button, button != chosen);
}

void SetRotation(engine::GameObject* object, float degrees) {
    if (!object) return;
    if (auto* rect = object->GetComponent<engine::RectTransform>()) rect->rotation = degrees;
}

void SetText(engine::Text* label, const TextTable& table) {
    if (label) label->text = Ln_GlMbr::Txt(table);
}

// True for either way of joining: the direct client flag or a match in state JoinSet. A join still
// being sent (JoinSend) does not count yet.
bool IsJoining() {
    return Ln_GlMbr::isNetClient || Ln_GlMbr::curMatchState == MatchState::JoinSet;
}

// The hosting counterpart: a match counts once it is in CreateSet, not while CreateSend is under
// way.
bool IsHosting() {
    return Ln_GlMbr::isNetHost || Ln_GlMbr::curMatchState == MatchState::CreateSet;
}

// One row of the online scene's display per match state. A null text or an empty
// rotation leaves that control as it is.
struct MatchStateRow {
    // Shown and enabled are separate so that a button can stay in view while a request runs:
    // CreateSend shows the match button but does not let it be pressed again.
    bool matchNameShown, matchPswrdShown;
    bool netMatchShown, netMatchEnabled;
    const TextTable* netMatchText;
    std::optional<float> netMatchIcon;
    bool listShown, listEnabled;
    const TextTable* listText;
    std::optional<float> listIcon;
    bool matchListShown, hostInfoShown, optionsShown;
};

// The state's number is the row index, so the rows must stay in the order of the MatchState
// values, and a new state needs its row in the same place. A number outside the table gives null,
// and the caller then leaves the display as it was.
const MatchStateRow* RowFor(MatchState state) {
    using G = Ln_GlMbr;
    // The values are positional, in the order of the struct's fields. ListSet, for example, shows
    // the password field and the list of matches, hides the match button, and turns the list
    // button's icon to 270 degrees.
    static const MatchStateRow rows[] = {
        // None
        {true, true, true, true, &G::LGS_BTN_NETHOST, 180.f, true, true, &G::LGS_BTN_LISTMATCHS, 180.f, false, false, true},
        // CreateSend
        {false, false, true, false, &G::LGS_BTN_NETHOST, 180.f, false, false, nullptr, std::nullopt, false, false, false},
        // CreateSet
        {false, false, true, true, &G::LGS_BTN_NETHOSTDIS, 0.f, false, false, nullptr, std::nullopt, false, true, true},
        // ListSend
        {false, false, false, false, &G::LGS_BTN_NETHOST, 180.f, true, true, &G::LGS_BTN_LISTMATCHS, 180.f, false, false, false},
        // ListSet
        {false, true, false, false, &G::LGS_BTN_NETHOST, 180.f, true, true, &G::LGS_BTN_LISTMATCHSCLOSE, 270.f, true, false, false},
        // JoinSend
        {false, false, false, false, nullptr, std::nullopt, true, false, &G::LGS_BTN_NETHOSTDIS, 180.f, false, false, false},
        // JoinSet
        {false, false, false, false, nullptr, std::nullopt, true, true, &G::LGS_BTN_NETHOSTDIS, 0.f, false, false, true},
    };
    const auto index = static_cast<std::int32_t>(state);
    if (index < 0 || index >= static_cast<std::int32_t>(std::size(rows))) return nullptr;
    return &rows[index];
}

}  // namespace

// --- Scene life --------------------------------------------------------------------------

void LNNetMan::Start() {
    Ln_GlMbr::LnNet = this;
    using Screen = MatchConnection::Screen;
    // The same controller serves two scenes. The one with a BtnNetMatch button is reported as the
    // online menu, the other as the LAN menu.
    if (MatchConnection::current) MatchConnection::current->Showing(BtnNetMatch ? Screen::OnlineMenu : Screen::LanMenu);
    // Loaded ahead of the button and picture calls below, which read settings and would otherwise
    // show the values from before the load.
    Ln_Ai::LoadOptions();
    Ln_GlMbr::isUseNet = true;
    setXOButton();
    setBoardSizeButton();
    setMatchTimeButton();
    if (FieldHostName) FieldHostName->text = Ln_GlMbr::HostAdress;
    SetSidePictures();
    SetLabels();
    if (FieldMatchName) FieldMatchName->text = Ln_GlMbr::curMatchName;
    // A tapped row joins that match with the password as typed.
    if (auto* list = CanvasMatchsList ? CanvasMatchsList->GetComponent<LnMatchsList>() : nullptr)
        list->onChoose = [this](const std::string& name) {
            PlayButton(false);
            // The password is read at the moment of the tap, not when the handler is set. A scene
            // without the field sends an empty one.
            OnlineLobby::RowChosen(name, FieldMatchPswrd ? FieldMatchPswrd->text : "");
        };
}

// The message box check has to stay last: both branches can switch the option groups on again, and
// it must win over them in the same frame.
void LNNetMan::Update() {
    if (Ln_GlMbr::isUseMatch) {
        SetBtnMatch();
    } else {
        SetStartClient();
        SetStartHost();
        ShowOptionGroups();
    }
    // The message box stands alone: nothing of the menu shows through it.
    if (Ln_msg::isShowMsg) SetActiveAllInListBackgr(false);
}

void LNNetMan::OnDestroy() {
    if (MatchConnection::current) MatchConnection::current->Showing(MatchConnection::Screen::Other);
    // An address typed and not yet used is there when the player comes back.
    if (FieldHostName) Ln_GlMbr::HostAdress = FieldHostName->text;
    Ln_Ai::SaveOption();
    Ln_Ai::SaveOptionTwoPlayer();
    // Compared first because another controller's Start may already have registered itself, and
    // that pointer must survive.
    if (Ln_GlMbr::LnNet == this) Ln_GlMbr::LnNet = nullptr;   // no pointer to a dead controller
}

// --- Buttons -----------------------------------------------------------------------------

void LNNetMan::PlayButton(bool IsSleap) {
    // Only the New Game button passes true, just before its scene change. The handlers that stay
    // in this menu pass false.
    PlayMenuClick(MenuCanvas, IsSleap);
}

void LNNetMan::onButtonNewGame() {
    PlayButton(true);
    LnGameMainState::isNewGame = true;   // a two-player game never continues a saved one
    engine::SceneManager::LoadScene("Game01");
}

void LNNetMan::onButtonMainMenu() { LeaveMenuFor(MenuCanvas, "StartMenu"); }

// BoardSize is the number of cells and BoardSizeX the side, 25 * 25 = 625, so the two must change
// together. The new mark is set directly here and agrees with what setBoardSizeButton works out
// from BoardSizeX.
void LNNetMan::onButtonBoard25() {
    PlayButton(false);
    Ln_GlMbr::BoardSize = 625;
    Ln_GlMbr::BoardSizeX = 25;
    SetEnabled(BtnBoard15, true);
    SetEnabled(BtnBoard25, false);
}

void LNNetMan::onButtonBoard15() {
    PlayButton(false);
    Ln_GlMbr::BoardSize = 225;
    Ln_GlMbr::BoardSizeX = 15;
    SetEnabled(BtnBoard25, true);
    SetEnabled(BtnBoard15, false);
}

// The time is in seconds, so the 5 minute button passes 5 * 60 = 300. setMatchTimeButton finds the
// button by that exact number, so a new time also needs a case there.
void LNNetMan::SelectMatchTime(bool isUsematchTime, int matchTime) {
    PlayButton(false);
    Ln_GlMbr::isUsematchTime = isUsematchTime;
    Ln_GlMbr::matchTime = matchTime;
    setMatchTimeButton();
}

void LNNetMan::onButtonMatchTime000() { SelectMatchTime(false, 0); }
void LNNetMan::onButtonMatchTime005() { SelectMatchTime(true, 300); }
void LNNetMan::onButtonMatchTime025() { SelectMatchTime(true, 1500); }
void LNNetMan::onButtonMatchTime045() { SelectMatchTime(true, 2700); }
void LNNetMan::onButtonMatchTime090() { SelectMatchTime(true, 5400); }
void LNNetMan::onButtonMatchTime120() { SelectMatchTime(true, 7200); }

// isAuto_X_O has to be cleared as well, because setXOButton looks at it first and would go on
// marking BtnX_O.
void LNNetMan::onButtonX() {
    PlayButton(false);
    Ln_GlMbr::isAuto_X_O = false;
    Ln_GlMbr::isAI_X = false;   // this player plays X
    setXOButton();
}

void LNNetMan::onButtonO() {
    PlayButton(false);
    Ln_GlMbr::isAuto_X_O = false;
    Ln_GlMbr::isAI_X = true;    // this player plays O
    setXOButton();
}

void LNNetMan::onButtonX_O() {
    PlayButton(false);
    Ln_GlMbr::isAuto_X_O = true;   // the side of the first game stays as chosen
    setXOButton();
}

void LNNetMan::onButtonStartHost() {
    PlayButton(false);
    if (MatchConnection::current) MatchConnection::current->OnHostButton();
}

void LNNetMan::onButtonStartClient() {
    PlayButton(false);
    // The address as typed is the one to use and to keep.
    if (FieldHostName) Ln_GlMbr::HostAdress = FieldHostName->text;
    if (MatchConnection::current) MatchConnection::current->OnJoinButton();
}

void LNNetMan::onButtonCreateMatch() {
    PlayButton(false);
    // A field the scene does not have is passed on as an empty name or password.
    OnlineLobby::CreatePressed(FieldMatchName ? FieldMatchName->text : "", FieldMatchPswrd ? FieldMatchPswrd->text : "");
}

void LNNetMan::onButtonListMatchs() {
    PlayButton(false);
    OnlineLobby::ListPressed();
}

void LNNetMan::Disconnect() {
    if (MatchConnection::current) MatchConnection::current->Disconnect();
}

// --- Option groups -----------------------------------------------------------------------

void LNNetMan::SetActiveAllInListBackgr(bool isActive) {
    // Each control of the option area must be in these lists. One left out would stay visible
    // behind the message box and in the states that hide the options.
    for (auto* object : {BtnBoard25, BtnBoard15, BtnMatchTime000, BtnMatchTime005, BtnMatchTime025,
                         BtnMatchTime045, BtnMatchTime090, BtnMatchTime120, BtnX, BtnO, BtnX_O,
                         ImageSepar01, ImageSepar02, ImageSepar03, ImageSepar04})
        SetShown(object, isActive);
    for (auto* title : {TextBoardSize, TextTimer, TextPlayFor}) SetShown(title, isActive);
}

// Narrows a group to its chosen button once a game is being joined or hosted. A joining player
// sees nothing of the group until the opponent is known, then just the marked button. A host keeps
// the full group until the local player exists. With neither, the group is left as the caller set
// it. It relies on the marks, so Select must have run before.
template <std::size_t N>
void LNNetMan::ShowOnlyMatchOptions(const std::array<engine::GameObject*, N>& group) {
    if (IsJoining()) {
        const bool opponentKnown = LnNetPlaerHelperBehaviour::Opponent() != nullptr;
        for (auto* button : group) SetShown(button, opponentKnown && IsSelected(button));
    }
    if (IsHosting() && LnNetPlaerHelperBehaviour::Local() != nullptr)
        for (auto* button : group) SetShown(button, IsSelected(button));
}

// The order matters: mark the choice, show the whole group, then narrow it. With isAuto_X_O false
// and isAI_X true, BtnO is marked, and a host whose local player exists sees BtnO alone.
void LNNetMan::setXOButton() {
    const std::array group{BtnX, BtnO, BtnX_O};
    if (Ln_GlMbr::isAuto_X_O) Select(group, BtnX_O);
    else Select(group, Ln_GlMbr::isAI_X ? BtnO : BtnX);
    for (auto* button : group) SetShown(button, true);
    ShowOnlyMatchOptions(group);
}

void LNNetMan::setBoardSizeButton() {
    const std::array group{BtnBoard25, BtnBoard15};
    // Any side other than 25 is displayed as 15.
    Select(group, Ln_GlMbr::BoardSizeX == 25 ? BtnBoard25 : BtnBoard15);
    for (auto* button : group) SetShown(button, true);
    ShowOnlyMatchOptions(group);
}

void LNNetMan::setMatchTimeButton() {
    const std::array group{BtnMatchTime000, BtnMatchTime005, BtnMatchTime025,
                           BtnMatchTime045, BtnMatchTime090, BtnMatchTime120};
    engine::GameObject* chosen = BtnMatchTime000;
    // Without a time limit matchTime is not looked at, so an old value there cannot mark a button.
    if (Ln_GlMbr::isUsematchTime) {
        switch (Ln_GlMbr::matchTime) {
            case 300: chosen = BtnMatchTime005; break;
            case 1500: chosen = BtnMatchTime025; break;
            case 2700: chosen = BtnMatchTime045; break;
            case 5400: chosen = BtnMatchTime090; break;
            case 7200: chosen = BtnMatchTime120; break;
            default: break;   // a time no button offers shows as no limit
        }
    }
    Select(group, chosen);
    for (auto* button : group) SetShown(button, true);
    ShowOnlyMatchOptions(group);
}

// Everything is switched on first, titles and separators included, and the three calls then hide
// what does not apply. The other way round, the hidden buttons would come back.
void LNNetMan::ShowOptionGroups() {
    SetActiveAllInListBackgr(true);
    setXOButton();
    setBoardSizeButton();
    setMatchTimeButton();
}

// --- Connection displays -----------------------------------------------------------------

void LNNetMan::SetStartClient() {
    const bool joined = Ln_GlMbr::isNetClient;
    SetText(TextNetClient, joined ? Ln_GlMbr::LGS_BTN_NETHOSTDIS : Ln_GlMbr::LGS_BTN_NETCLIENT);
    // Hosting is not offered while joined. SetStartHost hides the client button in the same way
    // while hosting.
    SetShown(BtnNetHost, !joined);
    SetRotation(BtnIconNetClient, joined ? 0.f : 180.f);
    if (FieldHostName) FieldHostName->interactable = !joined;
}

// Shares the address field with SetStartClient, but that one sets whether it can be edited and
// this one whether it is visible, so neither undoes the other.
void LNNetMan::SetStartHost() {
    const bool hosting = Ln_GlMbr::isNetHost;
    SetText(TextNetHost, hosting ? Ln_GlMbr::LGS_BTN_NETHOSTDIS : Ln_GlMbr::LGS_BTN_NETHOST);
    SetRotation(BtnIconNetHost, hosting ? 0.f : 180.f);
    SetShown(BtnNetClient, !hosting);
    SetShown(FieldHostName, !hosting);
    SetShown(TextHostInfo, hosting);
}

void LNNetMan::SetBtnMatch() {
    const MatchStateRow* row = RowFor(Ln_GlMbr::curMatchState);
    if (!row) return;
    SetShown(FieldMatchName, row->matchNameShown);
    SetShown(FieldMatchPswrd, row->matchPswrdShown);
    SetShown(BtnNetMatch, row->netMatchShown);
    SetEnabled(BtnNetMatch, row->netMatchEnabled);
    if (row->netMatchText) SetText(TextNetMatch, *row->netMatchText);
    if (row->netMatchIcon) SetRotation(BtnIconNetMatch, *row->netMatchIcon);
    SetShown(BtnListMatchs, row->listShown);
    SetEnabled(BtnListMatchs, row->listEnabled);
    if (row->listText) SetText(TextListMatchs, *row->listText);
    if (row->listIcon) SetRotation(BtnIconListMatchs, *row->listIcon);
    SetShown(CanvasMatchsList, row->matchListShown);
    // The list is copied only when the offered matches differ from those displayed. This runs
    // every frame, so without the comparison the scroll position would jump back to the top all
    // the time.
    if (auto* list = CanvasMatchsList ? CanvasMatchsList->GetComponent<LnMatchsList>() : nullptr;
        list && row->matchListShown && list->matches != OnlineLobby::offered) {
        list->matches = OnlineLobby::offered;
        list->scrollPosition = {0, 0};
    }
    SetShown(TextHostInfo, row->hostInfoShown);
    if (TextHostInfo && row->hostInfoShown) TextHostInfo->text = OnlineLobby::MatchInfoText(Ln_GlMbr::curMatchName);
    // In CreateSet and JoinSet the groups shown here are narrowed by ShowOnlyMatchOptions, while
    // in None the full choice is open.
    if (row->optionsShown) ShowOptionGroups();
    else SetActiveAllInListBackgr(false);
}

// --- Start-up helpers --------------------------------------------------------------------

void LNNetMan::SetSidePictures() {
    // The prefixes are completed with the look's number: for look 3, BtnO gets "Domino2O_03", and
    // "Domino2O_03_Sel" when selected.
    const std::array sides{std::pair{BtnO, "Domino2O_0"}, std::pair{BtnX, "Domino2X_0"},
                           std::pair{BtnX_O, "Zunder_Auto_0"}};
    const auto unit = Ln_Ai::UnitType;
    const bool knownLook = unit >= 1 && unit <= 5;
    for (auto [object, prefix] : sides) {
        if (!object) continue;
        auto* button = object->GetComponent<engine::Button>();
        if (!button) continue;
        // Cleared before the look is checked, so an unknown look has no selected picture left over
        // from the scene.
        button->spriteState = {};
        if (!knownLook) continue;   // keep the scene's pictures
        const auto name = fmt::format("{}{}", prefix, unit);
        if (auto* image = object->GetComponent<engine::Image>()) image->sprite = engine::Resources::LoadSprite(name);
        // The chosen button is the one that cannot be pressed, so its disabled picture is the
        // selected one.
        button->spriteState.disabledSprite = engine::Resources::LoadSprite(name + "_Sel");
    }
}

void LNNetMan::SetLabels() {
    using G = Ln_GlMbr;
    // These texts are set once. Those of the connection buttons are written again by Update as the
    // state changes.
    SetText(TextPlayFor, G::LGS_TIT_PLAYFOR);
    SetText(TextBoardSize, G::LGS_TIT_BOARDSIZE);
    SetText(TextTimer, G::LGS_TIT_TIMER);
    SetText(TextNewGame, G::LGS_BTN_STARTGAME);
    SetText(TextMainMenu, G::LGS_BTN_MAINMENU);
    SetText(TitleHostName, G::LGS_TIT_HOSTNAME);
    SetText(TextNetMatch, G::LGS_BTN_CRTMATCH);
    SetText(TitleNetMatchName, G::LGS_TIT_MATCHNAME);
    SetText(TitleNetMatchPswrd, G::LGS_TIT_MATCHPASSWORD);
    SetText(TextListMatchs, G::LGS_BTN_LISTMATCHS);
}

}  // namespace qel
