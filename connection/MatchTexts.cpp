/*
 * Holds the wording of a network match's notices, one constant table per situation, with the
 * entries picked by language. The header's extern declarations give these constants external
 * linkage; without that include, each const here would be private to this file and other code
 * would not link. A seconds placeholder stands in OPPONENT_AWAY and AWAY_NOTE only, once in every
 * language, and each has an untimed twin without it. Line breaks are part of the text, so a
 * translation has to keep its table's number of lines.
 */
#include "connection/MatchTexts.h"

namespace qel::MatchTexts {

// With 45 seconds left the English entry reads "seat kept: 45 s" on its second line. A translation
// that drops the placeholder loses the number.
const TextTable OPPONENT_AWAY{
    "Соперник пропал\nместо ждёт {} с",
    "Opponent away\nseat kept: {} s",
    "Gegner getrennt\nPlatz frei: {} s",
    "Rival sin conexión\npuesto: {} s",
    "Adversaire absent\nplace gardée {} s"};

// Needed because an absence can be learnt without a time: MatchView::ReceiveState reports it with
// no seconds, while ReceiveOpponent passes keptSeconds on.
const TextTable OPPONENT_AWAY_UNTIMED{
    "Соперник пропал\nместо ждёт",
    "Opponent away\nseat kept",
    "Gegner getrennt\nPlatz bleibt frei",
    "Rival sin conexión\npuesto guardado",
    "Adversaire absent\nplace gardée"};

// Differs from OPPONENT_NOT_BACK in the first line only; the second lines match in every language,
// so change them together.
const TextTable OPPONENT_LEFT{
    "Соперник ушёл\nждём другого",
    "Opponent left\nwaiting for another",
    "Gegner gegangen\nwarte auf neuen",
    "El rival se fue\nesperando a otro",
    "Adversaire parti\nen attente d'un autre"};

const TextTable OPPONENT_NOT_BACK{
    "Соперник не вернулся\nждём другого",
    "Opponent not back\nwaiting for another",
    "Gegner nicht zurück\nwarte auf neuen",
    "El rival no volvió\nesperando a otro",
    "Adversaire pas revenu\nen attente d'un autre"};

// Ends with a colon in each language because the addresses follow underneath. Its second line is
// shared with HOST_OPPONENT_NOT_BACK.
const TextTable HOST_OPPONENT_LEFT{
    "Другой игрок ушёл.\nНовый может подключиться к:",
    "The other player left.\nAnother may connect to:",
    "Der andere Spieler ist gegangen.\nEin neuer verbindet sich mit:",
    "El otro jugador se fue.\nOtro puede conectarse a:",
    "L'autre joueur est parti.\nUn autre peut se connecter à :"};

const TextTable HOST_OPPONENT_NOT_BACK{
    "Другой игрок не вернулся.\nНовый может подключиться к:",
    "The other player did not come back.\nAnother may connect to:",
    "Der andere Spieler kam nicht zurück.\nEin neuer verbindet sich mit:",
    "El otro jugador no volvió.\nOtro puede conectarse a:",
    "L'autre joueur n'est pas revenu.\nUn autre peut se connecter à :"};

// A passing state, as the trailing dots show; GAVE_UP is the wording once the attempts have ended.
const TextTable CONNECTION_LOST{
    "Связь потеряна\nподключаемся...",
    "Connection lost\ntrying again...",
    "Verbindung weg\nneuer Versuch...",
    "Sin conexión\nreintentando...",
    "Connexion perdue\nnouvel essai..."};

// Here the match continues elsewhere, unlike SERVER_ENDED, where it is over.
const TextTable SERVER_MOVED{
    "Сервер остановлен\nидём на другой...",
    "Server stopped\nmoving to another...",
    "Server beendet\nnächster Server...",
    "Servidor detenido\npasando a otro...",
    "Serveur arrêté\nvers un autre..."};

// The two abandon tables describe one event from its two sides: this one addresses the player who
// stayed, LOST_BY_ABANDON the one who was away.
const TextTable WON_BY_ABANDON{
    "Другой игрок не вернулся.\nВы выиграли эту партию.",
    "The other player did not come back.\nYou win this game.",
    "Der andere Spieler kam nicht zurück.\nSie gewinnen diese Partie.",
    "El otro jugador no volvió.\nGanas esta partida.",
    "L'autre joueur n'est pas revenu.\nVous gagnez cette partie."};

const TextTable LOST_BY_ABANDON{
    "Вас не было дольше, чем ждёт место.\nЭта партия проиграна.",
    "You were away longer than the seat is kept.\nThis game is lost.",
    "Sie waren länger weg, als der Platz frei bleibt.\nDiese Partie ist verloren.",
    "Estuviste fuera más tiempo del que se guarda el puesto.\nEsta partida está perdida.",
    "Vous êtes resté absent plus longtemps que la place n'est gardée.\nCette partie est perdue."};

// One line where OPPONENT_AWAY has two, because it stands under the end's words; a line break here
// would need room for a second line.
const TextTable AWAY_NOTE{
    "Соперник пропал: {} с",
    "Opponent away: {} s",
    "Gegner weg: {} s",
    "Rival ausente: {} s",
    "Adversaire absent : {} s"};

const TextTable AWAY_NOTE_UNTIMED{
    "Соперник пропал",
    "Opponent away",
    "Gegner weg",
    "Rival ausente",
    "Adversaire absent"};

// Keep new wording about as short as these entries, since the line has only the banner's width.
const TextTable WAITING_FOR_OTHER{
    "Ждём соперника...",
    "Waiting for rival",
    "Warte auf Gegner",
    "Esperando al otro",
    "On attend l'autre"};

const TextTable OPPONENT_ASKS_NEW_GAME{
    "Соперник готов",
    "Opponent ready",
    "Gegner ist bereit",
    "Rival preparado",
    "Adversaire prêt"};

// Explains why a domino the player laid is missing from the final board: the host had not
// confirmed it before the game ended.
const TextTable MOVE_NOT_LAID{
    "Ваше последнее домино не легло:\nпартия уже закончилась.",
    "Your last domino was not laid:\nthe game had already ended.",
    "Ihr letzter Stein wurde nicht gelegt:\ndie Partie war schon zu Ende.",
    "Tu última ficha no se colocó:\nla partida ya había terminado.",
    "Votre dernier domino n'a pas été posé :\nla partie était déjà finie."};

// This table and the next two name different causes for the end of the whole match, not of a
// single game: the other player, the server, or this player's own connection.
const TextTable MATCH_CLOSED{
    "Другой игрок закрыл матч.",
    "The other player closed the match.",
    "Der andere Spieler hat das Spiel beendet.",
    "El otro jugador cerró la partida.",
    "L'autre joueur a fermé le match."};

const TextTable SERVER_ENDED{
    "Сервер игр остановлен.\nЭтот матч окончен.",
    "The match server stopped.\nThis match is over.",
    "Der Spielserver wurde beendet.\nDieses Spiel ist vorbei.",
    "El servidor de partidas se detuvo.\nEsta partida ha terminado.",
    "Le serveur de parties s'est arrêté.\nCe match est terminé."};

const TextTable GAVE_UP{
    "Связь так и не вернулась.\nМатч прерван.",
    "The connection did not come back.\nThe match is broken off.",
    "Die Verbindung kam nicht zurück.\nDas Spiel ist abgebrochen.",
    "La conexión no volvió.\nLa partida se interrumpe.",
    "La connexion n'est pas revenue.\nLe match est interrompu."};

// Names no cause, so it fits under any of the endings above.
const TextTable MATCH_OVER{
    "Матч закрыт",
    "Match closed",
    "Match beendet",
    "Encuentro cerrado",
    "Match fermé"};

}  // namespace qel::MatchTexts
