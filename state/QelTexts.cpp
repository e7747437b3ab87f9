/*
 * Supplies further interface texts as constant tables, each with five entries in the order
 * Russian, English, German, Spanish, French, so the same language index serves here and in
 * Ln_GlMbr. Nothing is computed or changed: a caller picks the entry for the current language and,
 * where it holds {}, puts a value in that place. All translations of one table therefore need the
 * same number of {}, though its position may differ. HELP_PAGE has one more level, the page, in
 * front of the language.
 */
#include "state/QelTexts.h"

namespace qel::QelTexts {

// Speaks to the reader as the winner, so it fits only when the reader's own side has won.
// BANNER_SIDE_WINS announces a winner without taking sides.
const TextTable BANNER_YOU_WIN{"Вы победили!", "You win", "Sie haben gewonnen!", "¡Has ganado!", "Vous avez gagné !"};
// A sentence of its own, not BANNER_SIDE_WINS with a noun put in: the Russian verb is singular
// here and plural there, and German and French need the article.
const TextTable BANNER_COMPUTER_WINS{"Компьютер победил", "The computer wins", "Der Computer gewinnt",
                                     "Gana el ordenador", "L'ordinateur gagne"};
// The winner's place differs by language: X gives "X wins" in English but "Gana X" in Spanish. The
// value must replace {}; joining it to the front or the end would break some of the languages.
const TextTable BANNER_SIDE_WINS{"Победили {}", "{} wins", "{} gewinnt", "Gana {}", "{} gagne"};
// {} is the side that wins, not the one whose time ran out. If X runs out of time, O goes in:
// "Time is up: O wins".
const TextTable BANNER_TIME_UP{"Время вышло: победили {}", "Time is up: {} wins", "Die Zeit ist um: {} gewinnt",
                               "Se acabó el tiempo: gana {}", "Temps écoulé : {} gagne"};
// As with the time banner, {} names the winner, here the side that stayed. Passing the absent side
// would turn the result round.
const TextTable BANNER_ABANDONED{"Не вернулся: победа {}", "Away too long: {} wins", "Zu lange weg: {} gewinnt",
                                 "Ausencia larga: gana {}", "Absence : {} gagne"};
// A domino needs two free cells side by side, so room can run out while single cells are still
// free. The text speaks of room and not of a full board.
const TextTable BANNER_DRAW{"Ничья: места нет", "Draw: no room left", "Remis: kein Platz mehr",
                            "Empate: no queda sitio", "Match nul : plus de place"};
// Names neither winner nor reason, so it stays true for whatever ending it is shown with.
const TextTable BANNER_GAME_OVER{"Игра окончена", "Game over", "Spiel beendet", "Partida terminada", "Partie terminée"};
// Asks for two steps, typing the password and choosing the match again. It holds only while the
// player can still reach both the password field and the list.
const TextTable ERR_WRONG_PASSWORD{
    "Неверный пароль для этой игры. Введите его ещё раз и выберите игру снова.",
    "Wrong password for this match. Type it again and choose the match once more.",
    "Falsches Passwort für dieses Spiel. Geben Sie es erneut ein und wählen Sie das Spiel noch einmal.",
    "Contraseña incorrecta para esta partida. Escríbela de nuevo y vuelve a elegir la partida.",
    "Mot de passe incorrect pour cette partie. Saisissez-le à nouveau et choisissez encore la partie."};
// The French entry puts the plural article in front of {}, so the value has to be a bare mark or a
// plural noun without its own article.
const TextTable BANNER_YOU_PLAY{"Теперь вы играете за {}", "You play {} now", "Jetzt spielen Sie {}",
                                "Ahora juegas con {}", "Vous jouez maintenant les {}"};

// The blank before the colon in the French entry follows French typography, as it does before the
// exclamation mark in BANNER_YOU_WIN. It is not a stray blank to trim.
const TextTable TIT_STRENGTH{"Сила компьютера:", "Computer strength:", "Spielstärke:", "Nivel del ordenador:",
                             "Niveau de l'ordinateur :"};
// The three strength captions belong to kEasy 0, kNormal 1 and kHard 2 of QelPlayerRecord. The
// strength chooses the table and the language chooses the entry inside it; both are small integers
// and easy to swap.
const TextTable BTN_EASY{"Легко", "Easy", "Leicht", "Fácil", "Facile"};
const TextTable BTN_NORMAL{"Средне", "Normal", "Normal", "Normal", "Normal"};
const TextTable BTN_HARD{"Сложно", "Hard", "Schwer", "Difícil", "Difficile"};

// The mark is part of the text, not a {}, so each mark has its own table. Both captions break
// after the first word and keep the same height.
const TextTable CAP_AI_X{"Компьютер\nиграет X", "Computer\nplays X", "Computer\nspielt X", "Ordenador\njuega X",
                         "Ordinateur\njoue X"};
const TextTable CAP_AI_O{"Компьютер\nиграет O", "Computer\nplays O", "Computer\nspielt O", "Ordenador\njuega O",
                         "Ordinateur\njoue O"};
const TextTable CAP_TWO_PLAYERS{"Два игрока\nвместе", "Two players\ntogether", "Zwei Spieler\nzusammen",
                                "Dos jugadores\njuntos", "Deux joueurs\nensemble"};
// Only the unit, with no {} and no blank. The caller brings the number and the gap: 10 joined
// directly would read "10min".
const TextTable WRD_MINUTES{"мин", "min", "Min.", "min", "min"};

const TextTable TIT_STATS{"Статистика", "Statistics", "Statistik", "Estadísticas", "Statistiques"};
const TextTable WRD_WON{"Победы", "Won", "Siege", "Ganadas", "Gagnées"};
const TextTable WRD_LOST{"Поражения", "Lost", "Niederlagen", "Perdidas", "Perdues"};
const TextTable WRD_DRAWN{"Ничьи", "Drawn", "Remis", "Empates", "Nulles"};
// For a streak above 0: 3 gives "Wins in a row: 3". With the number behind a colon the noun keeps
// one form, where Russian would otherwise need different endings for 1, 2 and 5.
const TextTable WRD_STREAK_WON{"Побед подряд: {}", "Wins in a row: {}", "Siege in Folge: {}", "Victorias seguidas: {}",
                               "Victoires d'affilée : {}"};
// QelPlayerRecord counts losses in a row as a negative streak, while this text already says that
// they are losses. A streak of -4 has to go in as 4, or the minus sign shows.
const TextTable WRD_STREAK_LOST{"Поражений подряд: {}", "Losses in a row: {}", "Niederlagen in Folge: {}",
                                "Derrotas seguidas: {}", "Défaites d'affilée : {}"};
// Belongs to a streak of 0, which stands both for no games yet and for a draw in the last one.
const TextTable WRD_STREAK_NONE{"Серии пока нет", "No streak yet", "Noch keine Serie", "Aún no hay racha",
                                "Pas encore de série"};
const TextTable BTN_RESET{"Сбросить", "Reset", "Zurücksetzen", "Borrar", "Effacer"};
// A Yes/No question. With kResetStats as the box's action, Yes calls QelPlayerRecord::Reset, which
// is declared to clear every counter and the streak, so the text has to say all and not just one
// board or strength.
const TextTable INF_QRESET{"Удалить всю статистику?", "Clear all statistics?", "Alle Statistiken löschen?",
                           "¿Borrar todas las estadísticas?", "Effacer toutes les statistiques ?"};
// Names the row kNetwork, number 3, which stands beside the three computer strengths in the
// record.
const TextTable WRD_NETWORK{"По сети", "Network", "Netzwerk", "En red", "En réseau"};
const TextTable BTN_STATS{"Статистика", "Statistics", "Statistik", "Estadísticas", "Statistiques"};

const TextTable INF_PASSWORD_IN_CLEAR{
    "Пароль ушёл бы по сети незащищённым: этот сервер подключён без шифрования (ws://). Укажите его адрес wss://.",
    "The password would travel unprotected: this server is reached without encryption (ws://). Use its wss:// address.",
    "Das Passwort würde ungeschützt übertragen: Dieser Server ist ohne Verschlüsselung verbunden (ws://). Nutzen Sie seine wss://-Adresse.",
    "La contraseña viajaría sin protección: este servidor se alcanza sin cifrado (ws://). Use su dirección wss://.",
    "Le mot de passe circulerait sans protection : ce serveur est joint sans chiffrement (ws://). Utilisez son adresse wss://."};

const TextTable TIT_SERVER{"Сервер", "Server", "Server", "Servidor", "Serveur"};
const TextTable TIT_RECENT_SERVERS{"Недавние серверы", "Recent servers", "Letzte Server", "Servidores recientes",
                                   "Serveurs récents"};
const TextTable TIT_FOUND_SERVERS{"В этой сети", "On this network", "In diesem Netz", "En esta red", "Sur ce réseau"};
// Speaks of servers reached, not of addresses typed: an address that never answered does not
// contradict it.
const TextTable INF_NO_RECENT_SERVER{"Пока ни одного сервера", "No server reached yet", "Noch kein Server erreicht",
                                     "Aún no se alcanzó ningún servidor", "Aucun serveur joint pour l'instant"};
// Same words as TIT_FOUND_SERVERS with a colon and the server added, so keep the wording of both
// in step.
const TextTable INF_SERVER_FOUND{"В этой сети: {}", "On this network: {}", "In diesem Netz: {}", "En esta red: {}",
                                 "Sur ce réseau : {}"};
const TextTable ERR_SERVER_ADDRESS{
    "Это не адрес сервера. Введите хост:порт или wss://хост.",
    "Not a server address. Type host:port or wss://host.",
    "Keine Serveradresse. Geben Sie Host:Port oder wss://Host ein.",
    "No es una dirección de servidor. Escriba host:puerto o wss://host.",
    "Pas une adresse de serveur : tapez hôte:port ou wss://hôte."};

// In this and the other SERVER_ texts {} comes first and stands for the server that was tried.
// This one is about the name lookup, which comes before any connection, so the advice is to check
// the address.
const TextTable SERVER_NAME_NOT_FOUND{
    "{}: такое имя не найдено. Проверьте адрес сервера.",
    "{}: no such name was found. Check the server's address.",
    "{}: Dieser Name wurde nicht gefunden. Prüfen Sie die Serveradresse.",
    "{}: no se encontró ese nombre. Revise la dirección del servidor.",
    "{} : ce nom est introuvable. Vérifiez l'adresse du serveur."};
// A refusal is an answer: the name was found and something replied, but no program accepts
// connections on that port. Silence is SERVER_TIMED_OUT.
const TextTable SERVER_REFUSED{
    "{}: в соединении отказано, сервер там не работает.",
    "{}: the connection was refused; no server listens there.",
    "{}: Verbindung abgelehnt, dort läuft kein Server.",
    "{}: conexión rechazada; allí no escucha ningún servidor.",
    "{} : connexion refusée, aucun serveur n'écoute là."};
const TextTable SERVER_TIMED_OUT{
    "{}: сервер не ответил вовремя.",
    "{}: the server did not answer in time.",
    "{}: Der Server hat nicht rechtzeitig geantwortet.",
    "{}: el servidor no respondió a tiempo.",
    "{} : le serveur n'a pas répondu à temps."};
const TextTable SERVER_UNREACHABLE{
    "{}: из этой сети сервер недоступен.",
    "{}: the server cannot be reached from this network.",
    "{}: Der Server ist von diesem Netz aus nicht erreichbar.",
    "{}: el servidor no se alcanza desde esta red.",
    "{} : le serveur est injoignable depuis ce réseau."};
// Covers both ends of the certificate's validity. A wrong clock on the player's device can lead
// here too, even with a good certificate.
const TextTable SERVER_TLS_EXPIRED{
    "{}: сертификат сервера просрочен или ещё не действует.",
    "{}: the server's certificate has expired or is not valid yet.",
    "{}: Das Zertifikat des Servers ist abgelaufen oder noch nicht gültig.",
    "{}: el certificado del servidor ha caducado o aún no es válido.",
    "{} : le certificat du serveur a expiré ou n'est pas encore valide."};
// {} is the name the player asked for, not the one in the certificate. Reaching a server by a bare
// address or an alias can bring this up.
const TextTable SERVER_TLS_WRONG_NAME{
    "{}: сертификат сервера выдан на другое имя.",
    "{}: the server's certificate is for another name.",
    "{}: Das Zertifikat des Servers gilt für einen anderen Namen.",
    "{}: el certificado del servidor es para otro nombre.",
    "{} : le certificat du serveur est établi pour un autre nom."};
// Trust depends on the issuers known to this system, so the same server may be accepted on another
// device. A self-signed certificate is a common case.
const TextTable SERVER_TLS_UNKNOWN_ISSUER{
    "{}: сертификат сервера выдан центром, которому эта система не доверяет.",
    "{}: the server's certificate is from an issuer this system does not trust.",
    "{}: Das Zertifikat des Servers stammt von einem Aussteller, dem dieses System nicht vertraut.",
    "{}: el certificado del servidor viene de un emisor en el que este sistema no confía.",
    "{} : le certificat du serveur vient d'un émetteur auquel ce système ne fait pas confiance."};
// Names no cause, unlike the three certificate texts before it, so it suits a TLS failure that
// none of them describes.
const TextTable SERVER_TLS{
    "{}: защищённое соединение (TLS) не установлено.",
    "{}: the secure connection (TLS) could not be made.",
    "{}: Die sichere Verbindung (TLS) kam nicht zustande.",
    "{}: no se pudo establecer la conexión segura (TLS).",
    "{} : la connexion sécurisée (TLS) a échoué."};
// Here the connection did come about, but the other end does not behave as a match server. That
// sets it apart from SERVER_REFUSED, where nothing listens.
const TextTable SERVER_DECLINED{
    "{}: там работает не сервер партий QEL.",
    "{}: what answers there is no QEL match server.",
    "{}: Dort antwortet kein QEL-Spielserver.",
    "{}: lo que responde allí no es un servidor de partidas QEL.",
    "{} : ce qui répond là n'est pas un serveur de parties QEL."};
// The most general of the set: it claims only that there is no connection, so it stays true when
// the cause is unknown.
const TextTable SERVER_FAILED{
    "{}: соединение не удалось.",
    "{}: the connection could not be made.",
    "{}: Die Verbindung kam nicht zustande.",
    "{}: no se pudo establecer la conexión.",
    "{} : la connexion a échoué."};

// The page comes first, then the language: page 2, language 1 is the English rule about five in a
// row. On the last page neighbouring string pieces without a comma join into one entry; a comma
// between them would split the sentence and move every later language by one. The pages state
// rules of play, such as five or more winning and a double five going to the side that did not lay
// the domino, so a change of rules must be carried into all five languages.
const TextTable HELP_PAGE[4] = {
    {"Каждая костяшка несёт одну X и одну O. Она ложится на две свободные соседние клетки.",
     "Every domino carries one X and one O. It lies on two free cells side by side.",
     "Jeder Stein trägt ein X und ein O. Er liegt auf zwei freien Nachbarfeldern.",
     "Cada ficha lleva una X y una O. Se coloca en dos casillas libres contiguas.",
     "Chaque domino porte un X et un O. Il se pose sur deux cases libres voisines."},
    {"Выберите положение костяшки внизу, коснитесь клетки, затем OK кладёт её, а отмена убирает.",
     "Choose how the domino lies below, tap a cell, then OK lays it and Cancel takes it away.",
     "Wählen Sie unten die Lage des Steins, tippen Sie auf ein Feld; OK legt ihn, Abbrechen nimmt ihn zurück.",
     "Elige abajo la posición de la ficha, toca una casilla; OK la coloca y Cancelar la retira.",
     "Choisissez en bas le sens du domino, touchez une case ; OK le pose, Annuler le retire."},
    {"Пять или больше своих знаков подряд — по горизонтали, вертикали или диагонали — приносят победу.",
     "Five or more of your marks in a row, across, down or diagonally, win the game.",
     "Fünf oder mehr eigene Zeichen in einer Reihe, waagerecht, senkrecht oder diagonal, gewinnen.",
     "Cinco o más de tus marcas en línea, en horizontal, vertical o diagonal, ganan la partida.",
     "Cinq de vos signes ou plus alignés, en ligne, en colonne ou en diagonale, gagnent la partie."},
    {"Если одна костяшка сразу даёт пять и X, и O, побеждает тот, кто её не клал. Доску можно двигать и "
     "увеличивать пальцами.",
     "If one domino makes five for X and for O at once, the side that did not lay it wins. Drag the board to move "
     "it, pinch to zoom.",
     "Macht ein Stein zugleich fünf X und fünf O, gewinnt die Seite, die ihn nicht gelegt hat. Brett ziehen zum "
     "Verschieben, zwei Finger zum Zoomen.",
     "Si una ficha hace cinco X y cinco O a la vez, gana quien no la colocó. Arrastra el tablero para moverlo y "
     "pellizca para ampliar.",
     "Si un domino fait cinq X et cinq O à la fois, le camp qui ne l'a pas posé gagne. Faites glisser le plateau, "
     "pincez pour zoomer."},
};

}  // namespace qel::QelTexts
