#pragma once
// What the player is told about the preference store: a settings file that is damaged,
// cannot be read or is read-only, a save that fails, and a saved game that was damaged. The texts
// are in the five interface languages; the message box shows them.
#include "engine/PlayerPrefs.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace qel {

class StoreMessages {
public:
    // A save failure is told once per run; later failures only reach the log.
    static inline bool isSaveFailureTold = false;

    static std::string LoadFailure(const engine::PrefsError& error);
    static std::string SaveFailure(const std::filesystem::path& file, std::string_view reason);
    static std::string ReadOnlyStore(const std::filesystem::path& file);
    static std::string DamagedSavedGame(std::size_t restored, std::string_view keptUnder);

    // Writes the store; the first failure of the run opens the message box.
    static void Save();
};

}  // namespace qel
