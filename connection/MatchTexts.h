#pragma once
// What a network match tells its player about the other side and the connection, one
// entry per language in the order of Ln_GlMbr's tables: Russian, English, German,
// Spanish, French. "{}" stands for a number of seconds. The first four show in the banner
// over the board: two short lines each.
#include "state/Ln_GlMbr.h"

namespace qel::MatchTexts {

// The other player's connection is gone; its seat is kept for {} more seconds (or for a
// while, when the host does not say).
extern const TextTable OPPONENT_AWAY, OPPONENT_AWAY_UNTIMED;
// The other player left the match on purpose, or did not come back in its seat's time: the
// seat is free and another player may take it. Two short lines over the board.
extern const TextTable OPPONENT_LEFT, OPPONENT_NOT_BACK;
// The same in the LAN host's menu, two lines over the addresses another player connects to.
extern const TextTable HOST_OPPONENT_LEFT, HOST_OPPONENT_NOT_BACK;
// Our own connection broke and is being taken up again; the server stopped and the match
// goes on on another one.
extern const TextTable CONNECTION_LOST, SERVER_MOVED;
// A game ended because a side stayed away past the seat's time.
extern const TextTable WON_BY_ABANDON, LOST_BY_ABANDON;
// After an end: this player asked for the next game and waits; the other player asked
// (is ready for the next game). One short line each (the banner's width), under the end's words.
extern const TextTable WAITING_FOR_OTHER, OPPONENT_ASKS_NEW_GAME;
// The same place after an end while the other player is away: with the seconds its seat is
// still kept, and without them.
extern const TextTable AWAY_NOTE, AWAY_NOTE_UNTIMED;
// This player's domino, laid while the connection was being taken up again, was not laid:
// the game had ended meanwhile.
extern const TextTable MOVE_NOT_LAID;
// The other player closed the match for good; the match server stopped and ended it; our
// connection did not come back in time.
extern const TextTable MATCH_CLOSED, SERVER_ENDED, GAVE_UP;
// Under the end's words on a closed match's board: no next game comes. One short line.
extern const TextTable MATCH_OVER;

}  // namespace qel::MatchTexts
