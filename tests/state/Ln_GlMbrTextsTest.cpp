// The interface texts and the language tables.
#include "state/LanguageCodes.h"
#include "state/Ln_GlMbr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

// The values are the positions of the languages in every TextTable. The enum is unscoped so that
// they convert to integers by themselves, both as indexes and in the comparisons with the
// std::int32_t settings.
enum Lang { ru = 0, en = 1, de = 2, es = 3, fr = 4 };

struct AllTables {
    const char* name;
    const TextTable* table;
};

// The name in the failure messages is made from the same token as the address, so the two cannot
// drift apart.
#define QEL_TABLE(t) AllTables{#t, &Ln_GlMbr::t}
// A table added to Ln_GlMbr is checked only once it is listed here, and the count in the test
// below then has to change with it.
const std::vector<AllTables> kAllTables{
    QEL_TABLE(TITLE), QEL_TABLE(LGS_BTN_NEWGAME), QEL_TABLE(LGS_BTN_CONTGAME), QEL_TABLE(LGS_BTN_NETHOST),
    QEL_TABLE(LGS_BTN_NETCLIENT), QEL_TABLE(LGS_BTN_NETHOSTDIS), QEL_TABLE(LGS_BTN_STARTGAME),
    QEL_TABLE(LGS_BTN_MAINMENU), QEL_TABLE(LGS_BTN_ONEPLAER), QEL_TABLE(LGS_BTN_NETPLAER),
    QEL_TABLE(LGS_BTN_INTERNETPLAER), QEL_TABLE(LGS_BTN_OPTIONS), QEL_TABLE(LGS_BTN_HELP),
    QEL_TABLE(LGS_BTN_EXIT), QEL_TABLE(LGS_BTN_BACK), QEL_TABLE(LGS_BTN_OK), QEL_TABLE(LGS_BTN_YES),
    QEL_TABLE(LGS_BTN_NO), QEL_TABLE(LGS_BTN_CRTMATCH), QEL_TABLE(LGS_BTN_LISTMATCHS),
    QEL_TABLE(LGS_BTN_LISTMATCHSCLOSE), QEL_TABLE(LGS_TIT_PLAYFOR), QEL_TABLE(LGS_TIT_PLAYWITH),
    QEL_TABLE(LGS_TIT_TIMER), QEL_TABLE(LGS_TIT_BOARDSIZE), QEL_TABLE(LGS_TIT_HOSTNAME),
    QEL_TABLE(LGS_TIT_MATCHNAME), QEL_TABLE(LGS_TIT_MATCHPASSWORD), QEL_TABLE(LGS_ERR_NETCOM), QEL_TABLE(LGS_ERR_PAGECANNOTHOST),
    QEL_TABLE(LGS_ERR_NETBREAK), QEL_TABLE(LGS_ERR_CRTMATCH), QEL_TABLE(LGS_ERR_JOINMATCH),
    QEL_TABLE(LGS_ERR_LISTMATCH), QEL_TABLE(LGS_ERR_LISTMATCHNO), QEL_TABLE(LGS_ERR_NOTEMPTYNAME),
    QEL_TABLE(LGS_INF_LISTEMPTY), QEL_TABLE(LGS_INF_GAMEBREAK), QEL_TABLE(LGS_INF_HOSTINFO),
    QEL_TABLE(LGS_INF_MATCHINFO), QEL_TABLE(LGS_INF_OPPONENTSET), QEL_TABLE(LGS_INF_QLISTMATCH),
    QEL_TABLE(LGS_INF_GAMEOVERTIME), QEL_TABLE(LGS_INF_QGAMEBREAK), QEL_TABLE(LGS_WRD_OR),
};
#undef QEL_TABLE

// Goes from character to character: the lead byte tells how many bytes follow, and each of those
// must begin with the bits 10. For "ü", the bytes C3 BC, C3 >> 5 is 6, so one byte follows, and BC
// >> 6 is 2.
bool IsValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        // Without the cast a byte from 0x80 up would be negative where char is signed, and the
        // comparison and shifts below would go wrong.
        auto c = static_cast<unsigned char>(s[i]);
        // -1 stands for a byte that cannot start a character, for instance a continuation byte
        // such as BC in first place.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Also refuses a character cut off at the end of the text. The test for -1 is essential:
        // past the first byte i + extra would be in range, and the step below would add 0 and loop
        // forever.
        if (extra < 0 || i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += 1 + extra;
    }
    return true;
}

// Five is the number of languages in Lang. The size is an ASSERT because a table of another length
// makes the per-language checks meaningless.
TEST(TextTables, ThereAreFortyFiveTablesOfFiveNonEmptyUtf8Texts) {
    EXPECT_EQ(kAllTables.size(), 45u);
    for (const auto& [name, table] : kAllTables) {
        ASSERT_EQ(table->size(), 5u) << name;
        for (std::size_t lang = 0; lang < table->size(); ++lang) {
            EXPECT_FALSE((*table)[lang].empty()) << name << " [" << lang << "]";
            EXPECT_TRUE(IsValidUtf8((*table)[lang])) << name << " [" << lang << "]";
        }
    }
}

struct Sample {
    const char* table;
    // A reference, as kAllTables holds addresses: while the globals are being set up no text is
    // read, so it does not matter in which order the source files initialise theirs. The texts are
    // read when the tests run.
    const TextTable& texts;
    Lang lang;
    const char* expected;
};

// Texts typed from the product's text list, chosen to cover every language with line
// breaks, leading and trailing blanks, accents, quotes and Cyrillic.
const Sample kSamples[] = {
    {"TITLE", Ln_GlMbr::TITLE, ru, "QEL"},
    {"LGS_BTN_NEWGAME", Ln_GlMbr::LGS_BTN_NEWGAME, ru, "Новая игра"},
    {"LGS_BTN_NETPLAER", Ln_GlMbr::LGS_BTN_NETPLAER, ru, "Игра по\nлокальной сети"},
    {"LGS_BTN_OK", Ln_GlMbr::LGS_BTN_OK, ru, "Да"},
    {"LGS_BTN_BACK", Ln_GlMbr::LGS_BTN_BACK, ru, "Назад"},
    {"LGS_ERR_NOTEMPTYNAME", Ln_GlMbr::LGS_ERR_NOTEMPTYNAME, ru, "Поле: 'Имя игры'\n не может быть пустым."},
    {"LGS_INF_HOSTINFO", Ln_GlMbr::LGS_INF_HOSTINFO, ru, "Вашему противнику нужно\n присоединиться к IP адресу: "},
    {"LGS_INF_QGAMEBREAK", Ln_GlMbr::LGS_INF_QGAMEBREAK, ru,
     "Вы хотите прервать игру?\n ВНИМАНИЕ!\n Вам будет засчитано поражение."},
    {"LGS_WRD_OR", Ln_GlMbr::LGS_WRD_OR, ru, " или "},

    {"LGS_BTN_NETPLAER", Ln_GlMbr::LGS_BTN_NETPLAER, en, "Play over\n LAN"},
    {"LGS_BTN_OK", Ln_GlMbr::LGS_BTN_OK, en, "Ok"},
    {"LGS_BTN_YES", Ln_GlMbr::LGS_BTN_YES, en, "Yes"},
    {"LGS_BTN_NO", Ln_GlMbr::LGS_BTN_NO, en, "No"},
    {"LGS_TIT_MATCHNAME", Ln_GlMbr::LGS_TIT_MATCHNAME, en, "Name of the\ngame:"},
    {"LGS_INF_HOSTINFO", Ln_GlMbr::LGS_INF_HOSTINFO, en, "You opponent must\n connect to IP address: "},
    {"LGS_INF_MATCHINFO", Ln_GlMbr::LGS_INF_MATCHINFO, en, "Game is created:'{0}'\nwe expect association of other player..."},
    {"LGS_INF_GAMEOVERTIME", Ln_GlMbr::LGS_INF_GAMEOVERTIME, en, "The game is over.\nThe time is out."},
    {"LGS_INF_QGAMEBREAK", Ln_GlMbr::LGS_INF_QGAMEBREAK, en, "Do you want to stop playing?\nATTENTION!\nYou will be loss."},
    {"LGS_WRD_OR", Ln_GlMbr::LGS_WRD_OR, en, " or "},

    {"LGS_BTN_MAINMENU", Ln_GlMbr::LGS_BTN_MAINMENU, de, "Hauptmenü"},
    {"LGS_BTN_NETPLAER", Ln_GlMbr::LGS_BTN_NETPLAER, de, "Spielen über\n LAN"},
    {"LGS_BTN_BACK", Ln_GlMbr::LGS_BTN_BACK, de, "Zurück"},
    {"LGS_BTN_LISTMATCHSCLOSE", Ln_GlMbr::LGS_BTN_LISTMATCHSCLOSE, de, "Schließen Sie\ndie Liste"},
    {"LGS_TIT_BOARDSIZE", Ln_GlMbr::LGS_TIT_BOARDSIZE, de, "Vorstandsgröße:"},
    {"LGS_INF_HOSTINFO", Ln_GlMbr::LGS_INF_HOSTINFO, de, "Ihr Gegner muss eine Verbindung zu IP-Adresse:"},
    {"LGS_INF_QLISTMATCH", Ln_GlMbr::LGS_INF_QLISTMATCH, de, "Abfrage sendet an den Server. Warten Sie bitte..."},
    {"LGS_WRD_OR", Ln_GlMbr::LGS_WRD_OR, de, " oder "},

    {"LGS_BTN_NETCLIENT", Ln_GlMbr::LGS_BTN_NETCLIENT, es, "Únete"},
    {"LGS_BTN_NETHOSTDIS", Ln_GlMbr::LGS_BTN_NETHOSTDIS, es, "desconecte"},
    {"LGS_BTN_YES", Ln_GlMbr::LGS_BTN_YES, es, "Sí"},
    {"LGS_BTN_OPTIONS", Ln_GlMbr::LGS_BTN_OPTIONS, es, "Configuración"},
    {"LGS_TIT_TIMER", Ln_GlMbr::LGS_TIT_TIMER, es, "Reloj de\najedrez:"},
    {"LGS_ERR_NOTEMPTYNAME", Ln_GlMbr::LGS_ERR_NOTEMPTYNAME, es, "Campo: 'Nombre del juego'\nno puede estar vacío."},
    {"LGS_INF_QGAMEBREAK", Ln_GlMbr::LGS_INF_QGAMEBREAK, es, "¿Quieres dejar de jugar?\nATENCIÓN!\nUsted será la pérdida."},
    {"LGS_WRD_OR", Ln_GlMbr::LGS_WRD_OR, es, " o "},

    {"LGS_BTN_NETHOST", Ln_GlMbr::LGS_BTN_NETHOST, fr, "Créer un jeu"},
    {"LGS_BTN_NETHOSTDIS", Ln_GlMbr::LGS_BTN_NETHOSTDIS, fr, "déconnecter"},
    {"LGS_BTN_BACK", Ln_GlMbr::LGS_BTN_BACK, fr, "Arrière"},
    {"LGS_TIT_PLAYFOR", Ln_GlMbr::LGS_TIT_PLAYFOR, fr, "Jouer en\ntant que:"},
    {"LGS_TIT_BOARDSIZE", Ln_GlMbr::LGS_TIT_BOARDSIZE, fr, "Taille de\nla planche"},
    {"LGS_ERR_LISTMATCH", Ln_GlMbr::LGS_ERR_LISTMATCH, fr, "Erreur d'obtenir la liste des jeux."},
    {"LGS_INF_MATCHINFO", Ln_GlMbr::LGS_INF_MATCHINFO, fr, "Le jeu est créé:'{0}'\nnous attendons l'association d'un autre joueur ..."},
    {"LGS_INF_QGAMEBREAK", Ln_GlMbr::LGS_INF_QGAMEBREAK, fr, "Voulez-vous cesser de payer?\nATTENTION!\nVous serez la perte."},
    {"LGS_WRD_OR", Ln_GlMbr::LGS_WRD_OR, fr, " ou "},
};

// Compares whole strings, so a lost blank in " или " or a missing line break fails. This file has
// to stay saved as UTF-8 for the accented and Cyrillic texts to match.
TEST(TextTables, SampleTextsMatchByteForByte) {
    for (const auto& s : kSamples)
        EXPECT_EQ(s.texts[s.lang], std::string(s.expected)) << s.table << " [" << s.lang << "]";
}

TEST(TextTables, EscapedLineBreaksAreRealLineBreaks) {
    EXPECT_EQ(Ln_GlMbr::LGS_BTN_LISTMATCHS[de].find('\n'), std::string("Liste der").size());
    EXPECT_EQ(Ln_GlMbr::LGS_BTN_LISTMATCHS[de].find('\\'), std::string::npos);
}

// Maps from list position to language number: the list runs German, English, Spanish, French,
// Russian, so position 0 holds 2 and position 4 holds 0.
TEST(Language, SettingsListPositionsMapToLanguages) {
    const std::array<std::int32_t, 5> expected{de, en, es, fr, ru};
    EXPECT_EQ(Ln_GlMbr::LangNum, expected);
}

struct LangNumCase {
    std::int32_t language;
    std::int32_t position;
};

// The reverse of LangNum: language 2 (German) is found at position 0, language 0 (Russian) at
// position 4. Numbers not in the list, such as 7 or -1, give position 1, which is where English
// stands.
TEST(Language, GetLangNumFindsTheListPositionOrEnglish) {
    const LangNumCase cases[] = {{2, 0}, {1, 1}, {3, 2}, {4, 3}, {0, 4}, {7, 1}, {-1, 1}};
    for (const auto& c : cases) EXPECT_EQ(Ln_GlMbr::GetLangNum(c.language), c.position) << c.language;
}

struct CodeCase {
    const char* code;
    std::int32_t language;
};

// What follows the language part does not matter, whether it is a region after "_" or "-" or a
// character set after ".", and neither does letter case. The language part has to match as a
// whole: "rus" begins like "ru" yet gives English.
TEST(Language, DeviceLanguageCodeChoosesTheInterfaceLanguage) {
    const CodeCase cases[] = {{"ru", ru}, {"de", de}, {"es", es}, {"fr", fr}, {"en", en},
                              {"pt", en}, {"zh", en}, {"", en},   {"C", en},
                              {"de_DE", de}, {"ru-RU", ru}, {"FR", fr}, {"es_ES.UTF-8", es}, {"pt_BR", en},
                              {"C.UTF-8", en}, {"rus", en}};
    for (const auto& c : cases) EXPECT_EQ(LanguageIndexForCode(c.code), c.language) << '"' << c.code << '"';
}

}  // namespace
}  // namespace qel
