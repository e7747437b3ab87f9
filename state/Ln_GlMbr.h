#pragma once
// Global settings and flags shared by every scene, the localized text tables and the
// language table. Plain data: the board model reads BoardSizeX, isAI_X and isAI_XPrev,
// so this header pulls in no engine header; the engine-facing members are declared
// with forward declarations and defined by the state library.
#include <array>
#include <cstdint>
#include <string>

namespace engine {
class ObjectRef;
class GameObject;
}

namespace qel {

class LnGameMain;
class LNNetMan;

using TextTable = std::array<std::string, 5>;   // Russian, English, German, Spanish, French

class Ln_GlMbr {
public:
    Ln_GlMbr() = delete;

    enum class MatchState : std::int32_t {
        None = 0, CreateSend = 1, CreateSet = 2, ListSend = 3, ListSet = 4, JoinSend = 5, JoinSet = 6
    };

    // Text tables (defined in Ln_GlMbrTexts.cpp).
    static const TextTable TITLE;
    static const TextTable LGS_BTN_NEWGAME, LGS_BTN_CONTGAME, LGS_BTN_NETHOST, LGS_BTN_NETCLIENT,
        LGS_BTN_NETHOSTDIS, LGS_BTN_STARTGAME, LGS_BTN_MAINMENU, LGS_BTN_ONEPLAER, LGS_BTN_NETPLAER,
        LGS_BTN_INTERNETPLAER, LGS_BTN_OPTIONS, LGS_BTN_HELP, LGS_BTN_EXIT, LGS_BTN_BACK, LGS_BTN_OK,
        LGS_BTN_YES, LGS_BTN_NO, LGS_BTN_CRTMATCH, LGS_BTN_LISTMATCHS, LGS_BTN_LISTMATCHSCLOSE;
    static const TextTable LGS_TIT_PLAYFOR, LGS_TIT_PLAYWITH, LGS_TIT_TIMER, LGS_TIT_BOARDSIZE,
        LGS_TIT_HOSTNAME, LGS_TIT_MATCHNAME, LGS_TIT_MATCHPASSWORD;
    static const TextTable LGS_ERR_NETCOM, LGS_ERR_NETBREAK, LGS_ERR_CRTMATCH, LGS_ERR_JOINMATCH,
        LGS_ERR_LISTMATCH, LGS_ERR_LISTMATCHNO, LGS_ERR_NOTEMPTYNAME, LGS_ERR_PAGECANNOTHOST;
    static const TextTable LGS_INF_LISTEMPTY, LGS_INF_GAMEBREAK, LGS_INF_HOSTINFO, LGS_INF_MATCHINFO,
        LGS_INF_OPPONENTSET, LGS_INF_QLISTMATCH, LGS_INF_GAMEOVERTIME;
    static TextTable LGS_INF_QGAMEBREAK;   // the one table that is not read-only
    static const TextTable LGS_WRD_OR;

    // Addresses opened by the title and shop buttons and sent in the share texts
    // (defined with the other outside addresses in Links.cpp).
    static const std::string UrlHome, UrlShopHome, UrlShopGooglPlay, UrlShopAppStore;

    static inline std::int32_t language = -1;
    static inline std::int32_t BoardSize = 625;
    static inline std::int32_t BoardSizeX = 25;
    static inline std::int32_t OrienDomino = 0;
    static inline bool isUseAI = true;
    static inline bool isUseNet = false;
    static inline bool isUseMatch = false;
    static inline bool isNetHost = false;
    static inline bool isNetClient = false;
    static inline bool isNetGameStart = false;
    static inline bool isNetHelperReset = false;
    static inline bool isAI_X = true;
    static inline bool isAI_XPrev = true;
    static inline bool isAuto_X_O = true;
    // Scene objects and controllers (engine types; defined by the state library).
    static engine::ObjectRef Glb_NetManager;
    static engine::ObjectRef LocalNetPlaerHelper;
    static engine::ObjectRef OpponentNetPlaerHelper;
    static inline LnGameMain* LnGm = nullptr;
    static inline LNNetMan* LnNet = nullptr;
    static inline std::int32_t matchTime = 2700;
    static inline bool isUsematchTime = true;
    static inline std::int32_t numMatch = 0;
    // The local machine as a network host name: HostAdress's first value and its stored default.
    static constexpr const char* LoopbackHostName = "localhost";
    static inline std::string HostAdress = LoopbackHostName;
    static inline std::string curMatchName;
    // The online match server, "host" or "host:port": a stored option of ours, the local
    // machine by default. ServerAdressForRun (qel --server) wins over it for one run and
    // is never stored.
    static constexpr const char* DefaultServerAdress = "localhost:8770";
    static inline std::string ServerAdress = DefaultServerAdress;
    static inline std::string ServerAdressForRun;
    static const std::string& CurrentServerAdress() {
        return ServerAdressForRun.empty() ? ServerAdress : ServerAdressForRun;
    }
    static inline MatchState curMatchState = MatchState::None;
    static inline std::string adBnUnitId = "qel-banner";
    static inline std::string adFlUnitId = "qel-fullscreen";
    static inline std::array<std::int32_t, 5> LangNum{2, 1, 3, 4, 0};

    // Language choice (Ln_GlMbrLanguage.cpp) and the shared button click (state library).
    static std::int32_t GetLangNumForLangCod();
    static std::int32_t GetLangNum(std::int32_t InterLangNum);
    static void PlayButton(engine::GameObject* curButton);

    // table[language]; English while no language is chosen (or one outside 0 to 4), so a
    // text asked for before the start menu has run is still a text.
    static const std::string& Txt(const TextTable& table) {
        return table[language >= 0 && language < 5 ? language : 1];
    }
};

}  // namespace qel
