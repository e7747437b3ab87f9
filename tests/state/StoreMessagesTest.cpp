// The store's messages in every interface language: each names what the player needs
// (the file, where a damaged one went, the reason, the key of a kept saved game).
#include "state/Ln_GlMbr.h"
#include "state/StoreMessages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace qel {
namespace {

using Kind = engine::PrefsError::Kind;

// Builds each message once per language by changing the shared language setting before the call,
// then looks in it for the facts the player needs, whatever the wording around them.
TEST(StoreMessages, EveryLanguageNamesWhatThePlayerNeeds) {
    const std::filesystem::path file = "/srv/games/qel/prefs.json";
    const std::filesystem::path kept = "/srv/games/qel/prefs.json.damaged-17";
    struct Case {
        const char* name;
        // A function rather than a finished string, because the text has to be built after the
        // language is set. Only lambdas without captures convert to this pointer type, which is
        // why they spell out their paths instead of using `file` and `kept`.
        std::string (*text)();
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {"unreadable", [] { return StoreMessages::LoadFailure({Kind::Unreadable, "/srv/games/qel/prefs.json", {}, "EIO"}); },
         {"/srv/games/qel/prefs.json"}},
        {"damaged, kept", [] {
             // The folder and the name of the copy are looked for separately, so a message may
             // name them apart.
             return StoreMessages::LoadFailure({Kind::Damaged, "/srv/games/qel/prefs.json", "/srv/games/qel/prefs.json.damaged-17", "no JSON"});
         },
         {"/srv/games/qel/", "prefs.json.damaged-17"}},
        {"damaged, in place", [] { return StoreMessages::LoadFailure({Kind::Damaged, "/srv/games/qel/prefs.json", {}, "no JSON"}); },
         {"/srv/games/qel/prefs.json"}},
        {"save failed", [] { return StoreMessages::SaveFailure("/srv/games/qel/prefs.json", "No space left on device"); },
         {"/srv/games/qel/prefs.json", "No space left on device"}},
        {"read-only", [] { return StoreMessages::ReadOnlyStore("/srv/games/qel/prefs.json"); }, {"/srv/games/qel/prefs.json"}},
        {"saved game damaged", [] { return StoreMessages::DamagedSavedGame(12, "GameListDamaged3"); },
         {"12", "GameListDamaged3"}},
    };
    for (const Case& c : cases) {
        std::set<std::string> texts;
        for (int language = 0; language < 5; ++language) {
            Ln_GlMbr::language = language;
            const std::string text = c.text();
            for (const auto& mention : c.mentions)
                EXPECT_NE(text.find(mention), std::string::npos) << c.name << " in language " << language << ": " << text;
            // None of the values passed in contains a brace, so one in the result can only come
            // from the message's own template.
            EXPECT_EQ(text.find('{'), std::string::npos) << c.name << ": a placeholder left: " << text;
            // Equal texts collapse in the set. If one language fell back to another's wording,
            // only four would remain and the count below would fail.
            texts.insert(text);
        }
        EXPECT_EQ(texts.size(), 5u) << c.name << ": each language has its own text";
    }
    // A copy that does not exist is never named: the damaged-in-place text says nothing of one.
    Ln_GlMbr::language = 1;
    // The phrase looked for is English, hence language 1 above. The pair differs only in whether a
    // path for the copy is given.
    EXPECT_EQ(StoreMessages::LoadFailure({Kind::Damaged, file, {}, "no JSON"}).find("kept as"), std::string::npos);
    EXPECT_NE(StoreMessages::LoadFailure({Kind::Damaged, file, kept, "no JSON"}).find("kept as"), std::string::npos);
}

TEST(StoreMessages, PathsInTheHomeFolderAreShortened) {
    const char* old = std::getenv("HOME");
    // Copied before setenv, which may invalidate the pointer returned by getenv. After that `old`
    // serves only to tell whether HOME was set at all.
    const std::string saved = old ? old : "";
    setenv("HOME", "/home/anna", 1);
    Ln_GlMbr::language = 1;
    const std::string text = StoreMessages::SaveFailure("/home/anna/.local/share/qel/prefs.json", "EROFS");
    const std::string other = StoreMessages::SaveFailure("/home/annabel/prefs.json", "EROFS");
    // Put back before the checks, so the real HOME is in place again whatever they find. A
    // variable that was unset is removed, not left empty.
    if (old) setenv("HOME", saved.c_str(), 1);
    else unsetenv("HOME");
    EXPECT_NE(text.find("~/.local/share/qel/prefs.json"), std::string::npos) << text;
    // This path merely starts with the same characters as the home folder and lies outside it, so
    // shortening must compare whole folder names and leave it in full.
    EXPECT_NE(other.find("/home/annabel/prefs.json"), std::string::npos) << other;
}

}  // namespace
}  // namespace qel
