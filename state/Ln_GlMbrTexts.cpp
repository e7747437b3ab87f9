// The interface texts: one entry per language, in the order Russian, English, German,
// Spanish, French (the index is Ln_GlMbr::language). Line breaks and blanks inside the
// texts are part of them; the labels lay them out as written.
#include "state/Ln_GlMbr.h"

namespace qel {

// The title reads the same in all five languages, yet it is written five times: an entry is found
// by its position, so every table needs one for each language index.
const TextTable Ln_GlMbr::TITLE{
    "QEL",
    "QEL",
    "QEL",
    "QEL",
    "QEL"
};
const TextTable Ln_GlMbr::LGS_BTN_NEWGAME{
    "Новая игра",
    "New game",
    "Neues Spiel",
    "Nuevo juego",
    "Nouveau jeu"
};
const TextTable Ln_GlMbr::LGS_BTN_CONTGAME{
    "Продолжать",
    "Continue",
    "Fortsetzen",
    "Continuar",
    "Continuer"
};
// The wording equals LGS_BTN_CRTMATCH in all five languages, but the two are separate tables. A
// change made to one does not reach the other.
const TextTable Ln_GlMbr::LGS_BTN_NETHOST{
    "Создать игру",
    "Create game",
    "Spiel erstellen",
    "Crear juego",
    "Créer un jeu"
};
const TextTable Ln_GlMbr::LGS_BTN_NETCLIENT{
    "Присоединиться",
    "Join",
    "Beitreten",
    "Únete",
    "Joindre"
};
const TextTable Ln_GlMbr::LGS_BTN_NETHOSTDIS{
    "Отсоединить",
    "Disconnect",
    "Trennen",
    "desconecte",
    "déconnecter"
};
const TextTable Ln_GlMbr::LGS_BTN_STARTGAME{
    "Играть",
    "Play",
    "Spielen",
    "Jugar",
    "Jouer"
};
const TextTable Ln_GlMbr::LGS_BTN_MAINMENU{
    "Главное меню",
    "Main menu",
    "Hauptmenü",
    "Menú principal",
    "Menu principal"
};
const TextTable Ln_GlMbr::LGS_BTN_ONEPLAER{
    "Один игрок",
    "One player",
    "Ein Spieler",
    "Un jugador",
    "Un joueur"
};
// Each entry has exactly one line break, so the caption is two lines tall whatever the language. A
// third line in one translation would make the button's text taller in that language only.
const TextTable Ln_GlMbr::LGS_BTN_NETPLAER{
    "Игра по\nлокальной сети",
    "Play over\n LAN",
    "Spielen über\n LAN",
    "Juega a través\nde LAN",
    "Jouer sur\nle LAN"
};
const TextTable Ln_GlMbr::LGS_BTN_INTERNETPLAER{
    "Игра онлайн",
    "Play online",
    "Online spielen",
    "Jugar en linea",
    "Jouer en ligne"
};
const TextTable Ln_GlMbr::LGS_BTN_OPTIONS{
    "Настройки",
    "Settings",
    "Einstellungen",
    "Configuración",
    "Paramètres"
};
const TextTable Ln_GlMbr::LGS_BTN_HELP{
    "Помощь",
    "Help",
    "Hilfe",
    "Ayuda",
    "Aider"
};
const TextTable Ln_GlMbr::LGS_BTN_EXIT{
    "Выход",
    "Exit",
    "Beenden",
    "Salida",
    "Sortie"
};
const TextTable Ln_GlMbr::LGS_BTN_BACK{
    "Назад",
    "Back",
    "Zurück",
    "Espalda",
    "Arrière"
};
// The Russian entry is the same word as in LGS_BTN_YES, so with language 0 an OK box and a Yes/No
// box show the same caption. They still act differently in Ln_msg: OK sets ErrorAnswer to 1, while
// Yes runs OnYes and leaves ErrorAnswer at -1.
const TextTable Ln_GlMbr::LGS_BTN_OK{
    "Да",
    "Ok",
    "Ok",
    "Ok",
    "Ok"
};
// Ln_msg draws this on the left button of a Yes/No box and shrinks it to fit. On a screen of 1000
// x 800 pixels the button is 187 pixels wide with 12 pixels of padding on each side, which leaves
// 163 for the longest translation.
const TextTable Ln_GlMbr::LGS_BTN_YES{
    "Да",
    "Yes",
    "Ja",
    "Sí",
    "Oui"
};
// Drawn on the right button of a Yes/No box. Pressing it, or Esc, only clears the message text. No
// action code runs, so a question must be worded so that No means leaving things as they are.
const TextTable Ln_GlMbr::LGS_BTN_NO{
    "Нет",
    "No",
    "Nein",
    "No",
    "Non"
};
const TextTable Ln_GlMbr::LGS_BTN_CRTMATCH{
    "Создать игру",
    "Create game",
    "Spiel erstellen",
    "Crear juego",
    "Créer un jeu"
};
// Russian and English take one line and the other three take two, so the button needs room for two
// lines even if it looks roomy in English.
const TextTable Ln_GlMbr::LGS_BTN_LISTMATCHS{
    "Список игр",
    "List of games",
    "Liste der\nSpiele",
    "Lista de\njuegos",
    "Liste des\njeux"
};
// Replaces nothing in LGS_BTN_LISTMATCHS by itself: opening and closing the list have a caption
// each. Here only the Russian text stays on one line.
const TextTable Ln_GlMbr::LGS_BTN_LISTMATCHSCLOSE{
    "Закрыть список",
    "Close the\nlist",
    "Schließen Sie\ndie Liste",
    "Cierre la\nlista",
    "Fermer la\nliste"
};
// Only the French text is broken in two. A label laid out for one line would fit the other four
// languages and fail in this one.
const TextTable Ln_GlMbr::LGS_TIT_PLAYFOR{
    "Играть как:",
    "Play as:",
    "Spiel als:",
    "Juego como:",
    "Jouer en\ntant que:"
};
const TextTable Ln_GlMbr::LGS_TIT_PLAYWITH{
    "Играть с:",
    "Play with:",
    "Spielen Sie\nmit:",
    "Jugar con:",
    "Jouer avec:"
};
const TextTable Ln_GlMbr::LGS_TIT_TIMER{
    "Контроль времени:",
    "Time control:",
    "Bedenkzeit:",
    "Reloj de\najedrez:",
    "Pendule:"
};
const TextTable Ln_GlMbr::LGS_TIT_BOARDSIZE{
    "Размер доски:",
    "Board size:",
    "Vorstandsgröße:",
    "Tamaño del\ntablero:",
    "Taille de\nla planche"
};
const TextTable Ln_GlMbr::LGS_TIT_HOSTNAME{
    "Адрес:",
    "Address:",
    "Adresse:",
    "Dirección:",
    "Adresse:"
};
// LGS_ERR_NOTEMPTYNAME quotes this label in every language, without the colon and the line break.
// Reword both together, or the error names a field that the player cannot find.
const TextTable Ln_GlMbr::LGS_TIT_MATCHNAME{
    "Имя игры:",
    "Name of the\ngame:",
    "Name des\nSpiels:",
    "Nombre del\njuego:",
    "Nom du jeu:"
};
const TextTable Ln_GlMbr::LGS_TIT_MATCHPASSWORD{
    "Пароль:",
    "Password:",
    "Passwort:",
    "Contraseña:",
    "Mot de passe:"
};
const TextTable Ln_GlMbr::LGS_ERR_NETCOM{
    "Ошибка подключения",
    "Connect Error",
    "Fehler schließt an",
    "Error conecta",
    "Erreur de connexion"
};
// A browser cannot accept connections from other devices, so it can only join.
const TextTable Ln_GlMbr::LGS_ERR_PAGECANNOTHOST{
    "Браузер не может создать игру по сети. Создайте её в программе QEL на компьютере и подключитесь здесь по его адресу.",
    "A web browser cannot host a LAN game. Create it in the QEL program on a computer and join it here by its address.",
    "Ein Webbrowser kann kein LAN-Spiel eröffnen. Eröffne es im QEL-Programm auf einem Computer und tritt hier über seine Adresse bei.",
    "Un navegador web no puede crear una partida en red local. Créala en el programa QEL de un ordenador y únete aquí con su dirección.",
    "Un navigateur web ne peut pas héberger une partie en réseau local. Créez-la dans le programme QEL d'un ordinateur, puis rejoignez-la ici par son adresse."
};
const TextTable Ln_GlMbr::LGS_ERR_NETBREAK{
    "Разрыв соединения.",
    "Disconnecting.",
    "Trennen.",
    "Desconectar.",
    "Déconnexion."
};
const TextTable Ln_GlMbr::LGS_ERR_CRTMATCH{
    "Ошибка создания игры.",
    "Error in create game.",
    "Fehler beim Erstellen eines Spiels.",
    "Error en crear juego.",
    "Erreur lors de la création du jeu."
};
const TextTable Ln_GlMbr::LGS_ERR_JOINMATCH{
    "Ошибка присоединения к игре.",
    "Error in join with game.",
    "Fehler in der Verbindungslinie mit dem Spiel.",
    "Error en unirse con el juego.",
    "Erreur dans la jointure avec le jeu."
};
// Means that the list could not be fetched. A list that arrived with no games in it is a different
// case, worded in LGS_ERR_LISTMATCHNO.
const TextTable Ln_GlMbr::LGS_ERR_LISTMATCH{
    "Ошибка получения списка игр.",
    "Error getting the list of games.",
    "Fehler beim abrufen der Liste der Spiele.",
    "Error al obtener la lista de juegos.",
    "Erreur d'obtenir la liste des jeux."
};
// The request worked and the list has no entries, so the second line offers the next step,
// creating a game. LGS_INF_LISTEMPTY states the same fact without that advice.
const TextTable Ln_GlMbr::LGS_ERR_LISTMATCHNO{
    "Список игр пуст.\nВы можете создать новую игру.",
    "The list of games is empty.\nYou can create a new game.",
    "Die Liste der Spiele, die leer ist.\nSie können erstellen Sie ein neues Spiel.",
    "La lista de juegos es vacía.\nPuede crear un nuevo juego.",
    "La liste des jeux est vide.\nVous pouvez créer un nouveau jeu."
};
// The quoted words are the field's label from LGS_TIT_MATCHNAME, repeated here as plain text, so a
// change to the label has to be copied by hand into all five entries.
const TextTable Ln_GlMbr::LGS_ERR_NOTEMPTYNAME{
    "Поле: 'Имя игры'\n не может быть пустым.",
    "Field: 'Name of the game'\nmay not be empty.",
    "Feld: 'Name des Spiels'\ndarf nicht leer sein.",
    "Campo: 'Nombre del juego'\nno puede estar vacío.",
    "Champ: 'Nom du jeu'\npeut ne pas être vide."
};
const TextTable Ln_GlMbr::LGS_INF_LISTEMPTY{
    "Список пуст.",
    "The list is empty.",
    "Die Liste ist leer.",
    "La lista está vacía.",
    "La liste est vide."
};
const TextTable Ln_GlMbr::LGS_INF_GAMEBREAK{
    "Противник покинул доску.",
    "The opponent left the board.",
    "Der Gegner hat den Vorstand verlassen.",
    "El oponente a la izquierda del Tablero.",
    "L'adversaire a quitté le Conseil."
};
// There is no placeholder: each entry ends by announcing the address, so the address has to be
// joined on behind the text. Words added after the colon would come between the two.
const TextTable Ln_GlMbr::LGS_INF_HOSTINFO{
    "Вашему противнику нужно\n присоединиться к IP адресу: ",
    "You opponent must\n connect to IP address: ",
    "Ihr Gegner muss eine Verbindung zu IP-Adresse:",
    "Opositor debe conectar a la dirección IP:",
    "Votre adversaire doit se connecter à l'adresse IP:"
};
// {0} marks where the name of the game goes, and the quotes around it belong to the text. The name
// Den gives "Game is created:'Den'" on the first line. The tables in QelTexts write their
// placeholders as {} without a number, so the two kinds are not interchangeable for code that
// searches for the exact mark.
const TextTable Ln_GlMbr::LGS_INF_MATCHINFO{
    "Создана игра:'{0}'\nОжидаем присоединения другого игрока...",
    "Game is created:'{0}'\nwe expect association of other player...",
    "Spiel ist erstellt:'{0}'\nwir Erwarten Vereinigung der anderen Spieler...",
    "El juego está creado:'{0}'\nEsperamos que la asociación de otro jugador...",
    "Le jeu est créé:'{0}'\nnous attendons l'association d'un autre joueur ..."
};
const TextTable Ln_GlMbr::LGS_INF_OPPONENTSET{
    "Другой игрок присоединился.\nВЫ МОЖЕТЕ НАЧАТЬ ИГРУ.",
    "Other player connected.\nYOU MAY BEGIN PLAY.",
    "Anderer Spieler hat angeschlossen.\nSIE KÖNNEN SPIEL BEGINNEN.",
    "Otros jugadores conectados.\nUSTED PUEDE COMENZAR A JUGAR.",
    "Autre joueur connecté.\nVOUS POUVEZ COMMENCER LE JEU."
};
const TextTable Ln_GlMbr::LGS_INF_QLISTMATCH{
    "Запрос отправлен на сервер.\nПожалуйста ждите...",
    "Query send to server.\nPlease wait...",
    "Abfrage sendet an den Server. Warten Sie bitte...",
    "Consulta enviar al servidor.\nPor favor, espere...",
    "Requête envoyée au serveur.\nS'il vous plaît, attendez..."
};
const TextTable Ln_GlMbr::LGS_INF_GAMEOVERTIME{
    "Игра закончена.\nВремя истекло.",
    "The game is over.\nThe time is out.",
    "Das Spiel ist zu Ende.\nDie Zeit ist aus.",
    "El juego es largo.\nEl tiempo no es.",
    "Le jeu est terminé.\nLe temps n'est pas."
};
// A question, so it needs a box of type kYesNo. When that box carries kBreakGame, Yes sets
// isGameBreak and puts breakTime to 0, while No just closes it. The warning about the loss has to
// stay in the text because Ln_msg asks no second time.
TextTable Ln_GlMbr::LGS_INF_QGAMEBREAK{
    "Вы хотите прервать игру?\n ВНИМАНИЕ!\n Вам будет засчитано поражение.",
    "Do you want to stop playing?\nATTENTION!\nYou will be loss.",
    "Wollen Sie aufhören zu spielen?\nACHTUNG!\nSie werden Verlust.",
    "¿Quieres dejar de jugar?\nATENCIÓN!\nUsted será la pérdida.",
    "Voulez-vous cesser de payer?\nATTENTION!\nVous serez la perte."
};
// The blanks at both ends are needed: the word is made to stand between two others, so "A", " or "
// and "B" join to "A or B". Trimmed, they would run together as "AorB".
const TextTable Ln_GlMbr::LGS_WRD_OR{
    " или ",
    " or ",
    " oder ",
    " o ",
    " ou "
};

}  // namespace qel
