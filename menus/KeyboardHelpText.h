/*
 * Holds the keyboard help as one constant table, which LnHelpMain::setHelpPage passes to
 * Ln_GlMbr::Txt to fill TxtKeys. LnHelpMain::Update then fits that control to a box of 900 by 860
 * picture units with a font size of 40, both multiplied by the picture's scale. The font size does
 * not depend on the length of the text, so a longer translation has to fit the same box.
 */
#pragma once
// The sentences of the keyboard help page, in the interface languages (Russian, English,
// German, Spanish, French); the page's picture shows the keys and carries no words.
#include "state/Ln_GlMbr.h"

namespace qel {

inline const TextTable kKeyboardHelpText = {
    "Клавиши на любом экране: Esc \u2014 назад и закрыть сообщение; Ctrl+Q \u2014 выйти с сохранением; "
    "F11 \u2014 полный экран; Ctrl+N \u2014 новая игра; Ctrl+Z \u2014 отменить ход.\n\n"
    "На доске: стрелки двигают курсор по клеткам; 1\u20134 выбирают домино (R поворачивает его); Enter "
    "показывает его под курсором, второй Enter ставит; Backspace убирает; + и \u2212 меняют масштаб, 0 "
    "возвращает обычный вид.\n\n"
    "В меню: Tab и стрелки переходят между кнопками, Enter нажимает кнопку.",

    "Keys on every screen: Esc goes back and closes a message; Ctrl+Q quits and saves; F11 switches full "
    "screen; Ctrl+N starts a new game; Ctrl+Z takes your move back.\n\n"
    "On the board: the arrows move the cursor over the cells; 1\u20134 choose the domino (R turns it); Enter "
    "shows it at the cursor and Enter again lays it; Backspace takes it back; + and \u2212 zoom, 0 gives the "
    "normal view.\n\n"
    "In the menus: Tab and the arrows move between the buttons, Enter presses one.",

    "Tasten auf jedem Bildschirm: Esc geht zurück und schließt eine Meldung; Strg+Q beendet und speichert; "
    "F11 schaltet den Vollbildmodus um; Strg+N beginnt ein neues Spiel; Strg+Z nimmt deinen Zug zurück.\n\n"
    "Auf dem Brett: Die Pfeiltasten bewegen den Cursor über die Felder; 1\u20134 wählen den Dominostein (R "
    "dreht ihn); Enter zeigt ihn am Cursor, ein zweites Enter legt ihn; die Rücktaste nimmt ihn zurück; + und "
    "\u2212 zoomen, 0 stellt die normale Ansicht her.\n\n"
    "In den Menüs: Tab und die Pfeiltasten wechseln zwischen den Schaltflächen, Enter drückt eine.",

    "Teclas en cualquier pantalla: Esc vuelve atrás y cierra un mensaje; Ctrl+Q sale y guarda; F11 cambia a "
    "pantalla completa; Ctrl+N empieza una partida nueva; Ctrl+Z deshace tu jugada.\n\n"
    "En el tablero: las flechas mueven el cursor por las casillas; 1\u20134 eligen el dominó (R lo gira); "
    "Intro lo muestra en el cursor y otro Intro lo coloca; Retroceso lo retira; + y \u2212 acercan y alejan, "
    "0 vuelve a la vista normal.\n\n"
    "En los menús: Tab y las flechas pasan de un botón a otro, Intro pulsa el botón.",

    "Touches sur tous les écrans : Échap revient en arrière et ferme un message ; Ctrl+Q quitte en "
    "sauvegardant ; F11 passe en plein écran ; Ctrl+N commence une nouvelle partie ; Ctrl+Z annule votre "
    "coup.\n\n"
    "Sur le plateau : les flèches déplacent le curseur sur les cases ; 1\u20134 choisissent le domino (R le "
    "fait tourner) ; Entrée le montre sous le curseur, une seconde fois le pose ; Retour arrière le retire ; "
    "+ et \u2212 zooment, 0 rétablit la vue normale.\n\n"
    "Dans les menus : Tab et les flèches passent d'un bouton à l'autre, Entrée appuie sur le bouton.",
};

}  // namespace qel
