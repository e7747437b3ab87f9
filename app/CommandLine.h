#pragma once
// The options of the qel program.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct CommandLine {
    bool headless = false;
    int width = 540, height = 960;
    bool sizeGiven = false;               // --size: exact pixels, not the remembered size
    std::string scene;                    // empty: the first scene of the game
    std::filesystem::path script;         // empty: interactive
    std::filesystem::path shotPath;       // the last frame is saved here at the end
    bool help = false;
    bool version = false;
    bool verbose = false;                 // --verbose: details too; --quiet: problems only
    bool quiet = false;
    int port = 0;                         // --port N; 0: the default port
    std::string server;                   // --server HOST:PORT for this run; empty: the stored one
};

// Throws std::invalid_argument with a message for the user on a bad option.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();
// Where this run's log is written: $XDG_STATE_HOME/qel/qel.log (~/.local/state/qel/qel.log
// when unset); empty when there is no home folder either.
std::filesystem::path LogFilePath();

}  // namespace qel
