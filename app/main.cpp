// qel: the game. A portrait window (or an offscreen surface with --headless), the scene
// registry, and optionally a script of touches and checks.
#include "app/CommandLine.h"
#include "app/ScriptRunner.h"
#include "app/Showcase.h"
#include "engine/Engine.h"
#include "engine/TestDriver.h"
#include "scenes/Scenes.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

engine::AppOptions OptionsFor(const qel::CommandLine& c) {
    engine::AppOptions o;
    o.title = "QEL";
    o.width = c.width;
    o.height = c.height;
    o.headless = c.headless;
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

int Play(const qel::CommandLine& c) {
    engine::TestDriver driver(OptionsFor(c));
    driver.LoadScene(StartScene(c), 1);
    int status = 0;
    bool interactive = c.script.empty() && !c.headless;
    if (!c.script.empty()) {
        std::ifstream in(c.script);
        if (!in) {
            std::fprintf(stderr, "qel: cannot read the script %s\n", c.script.c_str());
            return kExitFailed;
        }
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
    qel::RegisterAllScenes();
    qel::RegisterShowcase();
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
