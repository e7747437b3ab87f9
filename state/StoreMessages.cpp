/*
 * Turns the outcome of loading or saving the settings store into text for the player, in the
 * current interface language. Each builder takes one five-language table, lets Ln_GlMbr::Txt give
 * the wording, and has fmt fill the named placeholders, with paths first shortened for reading.
 * The builders only return strings; Save is the one function here that writes the store and opens
 * a message box. It relies on what PlayerPrefs reports about the last save and on the shared flag
 * isSaveFailureTold, so those reports must be read before another save takes place.
 */
#include "state/StoreMessages.h"

#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"

#include <fmt/format.h>

#include <cstdlib>

namespace qel {

namespace {

namespace Prefs = engine::PlayerPrefs;

// {file}: the settings file; {kept}: where a damaged one now is; {reason}: the system's words.
const TextTable kTxtUnreadable{
    "Не удаётся прочитать файл настроек:\n{file}\nОн оставлен как есть. Настройки этого запуска не сохранятся.",
    "Your settings file cannot be read:\n{file}\nIt is left untouched. Settings changed in this run will not be kept.",
    "Die Einstellungsdatei lässt sich nicht lesen:\n{file}\nSie bleibt unverändert. Einstellungen dieser Sitzung "
    "werden nicht gespeichert.",
    "No se puede leer el archivo de ajustes:\n{file}\nSe deja tal como está. Los ajustes de esta sesión no se "
    "guardarán.",
    "Impossible de lire le fichier de réglages :\n{file}\nIl reste intact. Les réglages de cette session ne seront "
    "pas conservés."};
// Used when the error carries a path in keptAs. This text names that path through {kept} and has
// no {file}.
const TextTable kTxtDamagedKept{
    "Файл настроек был повреждён. Он сохранён как\n{kept}\nИгра продолжается с настройками по умолчанию.",
    "Your settings file was damaged. It was kept as\n{kept}\nThe game goes on with the default settings.",
    "Die Einstellungsdatei war beschädigt. Sie wurde aufbewahrt als\n{kept}\nDas Spiel läuft mit den "
    "Standardeinstellungen weiter.",
    "El archivo de ajustes estaba dañado. Se ha guardado como\n{kept}\nEl juego sigue con los ajustes "
    "predeterminados.",
    "Le fichier de réglages était endommagé. Il a été conservé sous le nom\n{kept}\nLe jeu continue avec les "
    "réglages par défaut."};
// Used when keptAs is empty, so there is no second path to name and the text points at {file}
// itself.
const TextTable kTxtDamagedInPlace{
    "Файл настроек повреждён:\n{file}\nОн оставлен как есть. Игра идёт с настройками по умолчанию, изменения "
    "этого запуска не сохранятся.",
    "Your settings file is damaged:\n{file}\nIt is left untouched. The game uses the default settings, and "
    "settings changed in this run will not be kept.",
    "Die Einstellungsdatei ist beschädigt:\n{file}\nSie bleibt unverändert. Das Spiel nutzt die "
    "Standardeinstellungen; Änderungen dieser Sitzung werden nicht gespeichert.",
    "El archivo de ajustes está dañado:\n{file}\nSe deja tal como está. El juego usa los ajustes predeterminados "
    "y los cambios de esta sesión no se guardarán.",
    "Le fichier de réglages est endommagé :\n{file}\nIl reste intact. Le jeu utilise les réglages par défaut et "
    "les changements de cette session ne seront pas conservés."};
// {reason} is filled in as an argument, so braces inside the system's words are printed as they
// are and not read as placeholders.
const TextTable kTxtSaveFailed{
    "Не удалось записать настройки и сохранённую игру:\n{file}\n({reason})\nИгра продолжается; проверьте "
    "свободное место на диске и права на папку.",
    "Settings and the saved game could not be written:\n{file}\n({reason})\nThe game goes on; check the free "
    "disk space and the folder's permissions.",
    "Einstellungen und gespeichertes Spiel konnten nicht geschrieben werden:\n{file}\n({reason})\nDas Spiel "
    "läuft weiter; prüfen Sie den freien Speicherplatz und die Rechte des Ordners.",
    "No se pudieron guardar los ajustes ni la partida:\n{file}\n({reason})\nEl juego continúa; revise el espacio "
    "libre en el disco y los permisos de la carpeta.",
    "Impossible d'enregistrer les réglages et la partie :\n{file}\n({reason})\nLe jeu continue ; vérifiez "
    "l'espace libre sur le disque et les droits du dossier."};
const TextTable kTxtReadOnly{
    "Файл настроек доступен только для чтения:\n{file}\nОн оставлен как есть. Настройки и игра этого запуска не "
    "сохранятся.",
    "Your settings file is read-only:\n{file}\nIt is left as it is. Settings and the game of this run will not be "
    "kept.",
    "Die Einstellungsdatei ist schreibgeschützt:\n{file}\nSie bleibt unverändert. Einstellungen und Spiel dieser "
    "Sitzung werden nicht gespeichert.",
    "El archivo de ajustes es de solo lectura:\n{file}\nSe deja tal como está. Los ajustes y la partida de esta "
    "sesión no se guardarán.",
    "Le fichier de réglages est en lecture seule :\n{file}\nIl reste intact. Les réglages et la partie de cette "
    "session ne seront pas conservés."};
// {count}: the dominoes restored; {key}: the key holding the original record.
const TextTable kTxtSavedGameDamaged{
    "Сохранённая игра была повреждена. Домино до места повреждения снова на доске: {count}.\nИсходная запись "
    "сохранена в файле настроек под ключом «{key}».",
    "The saved game was damaged. The dominoes laid before the damage are back on the board: {count}.\nThe "
    "original record is kept in the settings file under \"{key}\".",
    "Das gespeicherte Spiel war beschädigt. Die Steine vor der beschädigten Stelle liegen wieder auf dem Brett: "
    "{count}.\nDie ursprüngliche Aufzeichnung bleibt in der Einstellungsdatei unter „{key}“ erhalten.",
    "La partida guardada estaba dañada. Las fichas anteriores al daño vuelven a estar en el tablero: {count}.\nEl "
    "registro original se conserva en el archivo de ajustes con la clave «{key}».",
    "La partie enregistrée était endommagée. Les dominos posés avant le défaut sont de retour sur le plateau : "
    "{count}.\nL'enregistrement d'origine est conservé dans le fichier de réglages sous la clé « {key} »."};

// A path as the player reads it: the home folder written "~".
std::string Shown(const std::filesystem::path& path) {
    // With HOME=/home/u, "/home/u/qel/prefs" becomes "~/qel/prefs"; a path outside the home folder
    // comes back unchanged.
    std::string text = path.string();
    const char* home = std::getenv("HOME");
    // An empty HOME has to leave here too, because back() on an empty string below is undefined.
    if (home == nullptr || *home == '\0') return text;
    std::string prefix = home;
    // The closing slash makes the match end at a folder boundary: without it, /home/u would also
    // match /home/u2/prefs.
    if (prefix.back() != '/') prefix += '/';
    // rfind with position 0 looks only at the start of the text, so a home path occurring further
    // inside is not replaced.
    if (text.rfind(prefix, 0) == 0) text = "~/" + text.substr(prefix.size());
    return text;
}

// A long name on a line of its own, below its folder, so that the box does not break it.
std::string ShownOnTwoLines(const std::filesystem::path& path) {
    // LoadFailure passes keptAs even when it is empty; such a path has no parent and gives an
    // empty string here, not a stray slash and line break.
    if (!path.has_parent_path()) return path.string();
    return Shown(path.parent_path()) + "/\n" + path.filename().string();
}

}  // namespace

std::string StoreMessages::LoadFailure(const engine::PrefsError& error) {
    using Kind = engine::PrefsError::Kind;
    // The kind is tested first: for an unreadable file keptAs plays no part, and only the other
    // kinds are told apart by it.
    const TextTable& table = error.kind == Kind::Unreadable ? kTxtUnreadable
                             : error.keptAs.empty()         ? kTxtDamagedInPlace
                                                            : kTxtDamagedKept;
    // Both arguments are built for whichever table was chosen, and fmt ignores a named one the
    // text does not use. The wording is known only at run time, hence fmt::runtime: a misspelt
    // placeholder in a table compiles and throws fmt::format_error when that message is built.
    return fmt::format(fmt::runtime(Ln_GlMbr::Txt(table)), fmt::arg("file", Shown(error.file)),
                       fmt::arg("kept", ShownOnTwoLines(error.keptAs)));
}

std::string StoreMessages::SaveFailure(const std::filesystem::path& file, std::string_view reason) {
    // The reason is copied into the returned string, so the view has to stay valid only during
    // this call.
    return fmt::format(fmt::runtime(Ln_GlMbr::Txt(kTxtSaveFailed)), fmt::arg("file", Shown(file)),
                       fmt::arg("reason", reason));
}

std::string StoreMessages::ReadOnlyStore(const std::filesystem::path& file) {
    return fmt::format(fmt::runtime(Ln_GlMbr::Txt(kTxtReadOnly)), fmt::arg("file", Shown(file)));
}

std::string StoreMessages::DamagedSavedGame(std::size_t restored, std::string_view keptUnder) {
    // The number stands after a colon or at the end of a sentence in the tables, so no translation
    // needs plural forms, and 0 reads as well as 12.
    return fmt::format(fmt::runtime(Ln_GlMbr::Txt(kTxtSavedGameDamaged)), fmt::arg("count", restored),
                       fmt::arg("key", keptUnder));
}

void StoreMessages::Save() {
    // Prefs::Save() must stay the left operand: it then runs on each call, even after a failure
    // was told. With the flag tested first, one failure would end saving for the rest of the run.
    if (Prefs::Save() || isSaveFailureTold) return;
    // Set before the box is opened, so that a Save reached from there finds the failure already
    // told and does not open another.
    isSaveFailureTold = true;
    // A read-only file gets its own text, which has no place for a reason; other failures show the
    // error PlayerPrefs kept from the save just tried.
    Ln_msg::msgBox(Prefs::LastSaveFoundReadOnly() ? ReadOnlyStore(Prefs::Path())
                                                  : SaveFailure(Prefs::Path(), Prefs::LastSaveError()));
}

}  // namespace qel
