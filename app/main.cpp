// qel: the game. A portrait window (or an offscreen surface with --headless), the scene
// registry, and optionally a script of touches and checks.
#include "app/CommandLine.h"
#include "app/KeyboardShortcuts.h"
#include "app/ScriptRunner.h"
#include "app/WindowMemory.h"
#include "engine/Engine.h"
#include "engine/TestDriver.h"
#include "connection/LnNetConnection.h"
#include "state/Ln_GlMbr.h"
#include "scenes/Scenes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

namespace {
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Below this (times the desktop's scale) the texts cannot be read.
constexpr int kMinimumWindowSide = 360;

engine::AppOptions OptionsFor(const qel::CommandLine& c) {
    engine::AppOptions o;
    o.title = "QEL";
    o.width = c.width;
    o.height = c.height;
    o.headless = c.headless;
    if (!c.headless) {
        // A window opens at a size for the desktop's scale that fits the screen, hidden
        // until its remembered place is read; --size asks for exact pixels.
        o.scaleToDesktop = o.fitToScreen = !c.sizeGiven;
        o.startHidden = true;
        o.minWidth = kMinimumWindowSide;
        o.minHeight = kMinimumWindowSide;
    }
    // The window manager's icon (_NET_WM_ICON), drawn by the asset generator like the rest.
    if (auto icon = engine::Resources::Find("qel_icon", ".png")) o.iconPng = *icon;
    // Scripts and headless runs are reproducible: every frame lasts exactly 1/60 s.
    if (c.headless || !c.script.empty()) o.fixedDeltaTime = 1.f / 60;
    return o;
}

std::string StartScene(const qel::CommandLine& c) {
    std::string scene = c.scene.empty() ? qel::FirstSceneName() : c.scene;
    if (!engine::SceneManager::Exists(scene)) {
        engine::Log("there is no scene named '{}'; starting in '{}'", scene, qel::FirstSceneName());
        scene = qel::FirstSceneName();
    }
    return scene;
}

void StartLog(const qel::CommandLine& c) {
    engine::SetLogProgramName("qel");
    engine::SetLogLevel(c.quiet ? engine::LogLevel::Quiet : c.verbose ? engine::LogLevel::Verbose : engine::LogLevel::Normal);
    const auto file = qel::LogFilePath();
    if (file.empty()) return;
    if (engine::SetLogFile(file)) engine::LogDetail("qel {}, log file {}", QEL_VERSION, file.string());
    else engine::Log("cannot write the log file {}; messages go to standard error only", file.string());
}

// The whole script, read before anything starts. A folder, or a file that cannot be read
// to its end, is an error with the reason; nullopt then.
std::optional<std::string> ReadScript(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        std::fprintf(stderr, "qel: the script %s is a folder, not a file\n", file.c_str());
        return std::nullopt;
    }
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        std::fprintf(stderr, "qel: cannot read the script %s: %s\n", file.c_str(),
                     errno ? std::strerror(errno) : "unknown error");
        return std::nullopt;
    }
    return text.str();
}

int Play(const qel::CommandLine& c) {
    std::optional<std::string> script;
    if (!c.script.empty() && !(script = ReadScript(c.script))) return kExitFailed;
    engine::TestDriver driver(OptionsFor(c));
    qel::KeyboardShortcuts::Install();
    driver.LoadScene(StartScene(c), 1);
    const bool window = !c.headless;
    if (window) {
        if (auto place = qel::RememberedPlace(); place && !c.sizeGiven) {
            driver.app().Restore(*place);
            engine::LogDetail("window restored at {}x{}{}", place->width, place->height, place->fullscreen ? ", full screen" : "");
        }
        driver.app().Show();
    }
    int status = 0;
    bool interactive = c.script.empty() && !c.headless;
    if (!c.script.empty()) {
        std::istringstream in(*script);
        qel::ScriptResult r = qel::RunScript(driver, in, c.script.string());
        if (!r.ok) {
            std::fprintf(stderr, "qel: %s\n", r.message.c_str());
            status = kExitFailed;
        }
        interactive = !c.headless && r.ok && !r.quit;
    } else if (c.headless) {
        driver.app().Run();   // until SIGTERM/SIGINT
    }
    if (interactive) driver.app().Run();
    if (window) qel::RememberPlace(driver.app());
    if (!c.shotPath.empty() && !driver.SaveFrame(c.shotPath)) status = kExitFailed;
    return status;
}
}  // namespace

int main(int argc, char** argv) {
    qel::CommandLine c;
    try {
        c = qel::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "qel: %s\n", e.what());
        return kExitUsage;
    }
    if (c.help) {
        std::cout << qel::UsageText();
        return 0;
    }
    if (c.version) {
        std::cout << qel::VersionText();
        return 0;
    }
    StartLog(c);
    if (c.port != 0) qel::LnNetConnection::port = static_cast<std::uint16_t>(c.port);
    qel::Ln_GlMbr::ServerAdressForRun = c.server;
    qel::RegisterAllScenes();
    try {
        return Play(c);
    } catch (const engine::DisplayError& e) {
        std::fprintf(stderr, "qel: %s. Start it with --headless to draw offscreen without a display.\n", e.what());
        return kExitUsage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qel: %s\n", e.what());
        return kExitFailed;
    }
}
