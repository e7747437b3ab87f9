#pragma once
// Runs the real `qel` program headless in a private home folder, as a player's machine
// would: HOME and XDG_DATA_HOME point into the folder, so the preference file of one run
// is there for the next. Tests of restarts and whole roads through the game use it.
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

namespace qel::test {

class ProgramRun {
public:
    // program: the qel executable; tag names the folder (tests of one program run in parallel).
    ProgramRun(std::filesystem::path program, std::string_view tag) : program_(std::move(program)) {
        std::random_device seed;
        home_ = std::filesystem::temp_directory_path() / (std::string("qel-") + std::string(tag) + "-" + std::to_string(seed()));
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_ / "data");
    }
    ~ProgramRun() {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    const std::filesystem::path& home() const { return home_; }

    // Put before the program on the command line (for example to run it as another user).
    std::string commandPrefix;

    // One run of `qel --headless --size 1080x1920 [extraArgs] --script <script>`; returns the
    // exit status and keeps the program's output for failure messages. The system language
    // is unset, so every run starts in English.
    int Run(const std::string& name, const std::string& script, const std::string& extraArgs = "") {
        const auto file = home_ / (name + ".qel");
        std::ofstream(file) << script;
        const auto log = home_ / (name + ".log");
        const std::string command = "env -u LANG -u LANGUAGE -u LC_ALL HOME='" + home_.string() + "' XDG_DATA_HOME='" +
                                    (home_ / "data").string() +
                                    "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true " +
                                    commandPrefix + " '" + program_.string() + "' --headless --size 1080x1920 " + extraArgs + " --script '" +
                                    file.string() + "' > '" + log.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        output_ = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& output() const { return output_; }

    // The preference file the runs left, as JSON; null when there is none or it is damaged.
    nlohmann::json StoredOptions() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home_ / "data"))
            if (entry.path().filename() == "prefs.json")
                return nlohmann::json::parse(std::ifstream(entry.path()), nullptr, false);
        return nullptr;
    }

private:
    std::filesystem::path program_;
    std::filesystem::path home_;
    std::string output_;
};

}  // namespace qel::test
