#pragma once
// The texts of the screens this game adds beside the specified ones (the end-of-game
// banner, the strength choice, the statistics page, the help captions), one entry per
// language in the order of Ln_GlMbr's tables: Russian, English, German, Spanish,
// French. Read them through Ln_GlMbr::Txt like every other table.
#include "state/Ln_GlMbr.h"

namespace qel::QelTexts {

// End of a game. "{}" in a table stands for the winning side's letter.
extern const TextTable BANNER_YOU_WIN, BANNER_COMPUTER_WINS, BANNER_SIDE_WINS, BANNER_TIME_UP, BANNER_YOU_PLAY;
// A network game won because the other side stayed away past its seat's time: "{}" the winner.
extern const TextTable BANNER_ABANDONED;
extern const TextTable BANNER_DRAW, BANNER_GAME_OVER;
// The online match list: a join refused for its password.
extern const TextTable ERR_WRONG_PASSWORD;
// Strength of the computer.
extern const TextTable TIT_STRENGTH, BTN_EASY, BTN_NORMAL, BTN_HARD;
// Statistics.
extern const TextTable TIT_STATS, WRD_WON, WRD_LOST, WRD_DRAWN, WRD_STREAK_WON, WRD_STREAK_LOST, WRD_STREAK_NONE,
    BTN_RESET, INF_QRESET, BTN_STATS, WRD_NETWORK;
// Online: a password that would cross the internet in the clear is not sent.
extern const TextTable INF_PASSWORD_IN_CLEAR;
// Online: the server field, its list of servers and what a failed connection met. "{}" in
// a SERVER_* line stands for the server's address.
extern const TextTable TIT_SERVER, TIT_RECENT_SERVERS, TIT_FOUND_SERVERS, INF_NO_RECENT_SERVER, INF_SERVER_FOUND,
    ERR_SERVER_ADDRESS;
extern const TextTable SERVER_NAME_NOT_FOUND, SERVER_REFUSED, SERVER_TIMED_OUT, SERVER_UNREACHABLE, SERVER_TLS_EXPIRED,
    SERVER_TLS_WRONG_NAME, SERVER_TLS_UNKNOWN_ISSUER, SERVER_TLS, SERVER_DECLINED, SERVER_FAILED;
// Captions of the opponent tiles (computer plays X, computer plays O, two people) and the
// unit under a match time.
extern const TextTable CAP_AI_X, CAP_AI_O, CAP_TWO_PLAYERS, WRD_MINUTES;
// Help: what each of the four pictures shows.
extern const TextTable HELP_PAGE[4];

}  // namespace qel::QelTexts
