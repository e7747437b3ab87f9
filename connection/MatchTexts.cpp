#include "connection/MatchTexts.h"

namespace qel::MatchTexts {

const TextTable OPPONENT_AWAY{
    "Соперник пропал\nместо ждёт {} с",
    "Opponent away\nseat kept: {} s",
    "Gegner getrennt\nPlatz frei: {} s",
    "Rival sin conexión\npuesto: {} s",
    "Adversaire absent\nplace gardée {} s"};

const TextTable OPPONENT_AWAY_UNTIMED{
    "Соперник пропал\nместо ждёт",
    "Opponent away\nseat kept",
    "Gegner getrennt\nPlatz bleibt frei",
    "Rival sin conexión\npuesto guardado",
    "Adversaire absent\nplace gardée"};

const TextTable CONNECTION_LOST{
    "Связь потеряна\nподключаемся...",
    "Connection lost\ntrying again...",
    "Verbindung weg\nneuer Versuch...",
    "Sin conexión\nreintentando...",
    "Connexion perdue\nnouvel essai..."};

const TextTable SERVER_MOVED{
    "Сервер остановлен\nидём на другой...",
    "Server stopped\nmoving to another...",
    "Server beendet\nnächster Server...",
    "Servidor detenido\npasando a otro...",
    "Serveur arrêté\nvers un autre..."};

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

}  // namespace qel::MatchTexts
