#include "app/ScriptRunner.h"

#include "engine/SceneManager.h"

#include <fmt/format.h>

#include <istream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace qel {

namespace {
using engine::Vec2;

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The rest of a line after `skip` words, with "\n" turned into a line break.
std::string RestAfterWords(const std::string& line, int skip) {
    std::size_t pos = 0;
    for (int i = 0; i < skip; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return {};
    }
    std::string rest = line.substr(line.find_first_not_of(" \t", pos) == std::string::npos ? line.size()
                                                                                          : line.find_first_not_of(" \t", pos));
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += rest[i];
        }
    }
    return out;
}

float Number(std::istringstream& in, const char* what) {
    float v;
    if (!(in >> v)) throw std::invalid_argument(fmt::format("expected a number for {}", what));
    return v;
}

int Count(std::istringstream& in, const char* what) {
    int v;
    if (!(in >> v) || v < 0 || v > 1000000) throw std::invalid_argument(fmt::format("expected a count for {}", what));
    return v;
}

std::string Word(std::istringstream& in, const char* what) {
    std::string v;
    if (!(in >> v)) throw std::invalid_argument(fmt::format("expected {}", what));
    return v;
}

// Runs one line; returns a failure message or "".
std::string Step(engine::TestDriver& driver, const std::string& line, bool& quit) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "tap") {
        float x = Number(in, "X"), y = Number(in, "Y");
        driver.Tap({x, y});
    } else if (command == "drag") {
        float x1 = Number(in, "X1"), y1 = Number(in, "Y1"), x2 = Number(in, "X2"), y2 = Number(in, "Y2");
        driver.Drag({x1, y1}, {x2, y2}, Count(in, "FRAMES"));
    } else if (command == "press") {
        std::string name = RestAfterWords(line, 1);
        if (!driver.Press(name)) return fmt::format("press: no visible object named '{}'", name);
    } else if (command == "key") {
        std::string name = Word(in, "a key name (Escape, Return, Left, 1, ctrl+z, ...)");
        if (!driver.Key(name)) return fmt::format("key: '{}' names no key", name);
    } else if (command == "frames") {
        driver.RunFrames(Count(in, "N"));
    } else if (command == "shot") {
        std::string file = RestAfterWords(line, 1);
        if (file.empty()) throw std::invalid_argument("shot needs a file name");
        if (!driver.SaveFrame(file)) return fmt::format("shot: cannot write {}", file);
    } else if (command == "expect") {
        std::string name = Word(in, "an object name"), property = Word(in, "a property");
        if (property != "active" && property != "interactable" && property != "text" && property != "sprite")
            throw std::invalid_argument(fmt::format("unknown property '{}' (active, interactable, text, sprite)", property));
        std::string expected = RestAfterWords(line, 3);
        auto found = driver.Property(name, property);
        if (!found) return fmt::format("expect: '{}' has no {} (no such object or control)", name, property);
        if (*found != expected) return fmt::format("expect: {} {} is \"{}\", not \"{}\"", name, property, *found, expected);
    } else if (command == "expect-scene") {
        std::string name = RestAfterWords(line, 1);
        if (driver.SceneName() != name) return fmt::format("expect-scene: the scene is \"{}\", not \"{}\"", driver.SceneName(), name);
    } else if (command == "quit") {
        quit = true;
    } else {
        throw std::invalid_argument(fmt::format("unknown command '{}'", command));
    }
    return {};
}
}  // namespace

ScriptResult RunScript(engine::TestDriver& driver, std::istream& script, const std::string& scriptName) {
    ScriptResult result;
    std::string raw;
    for (int number = 1; std::getline(script, raw); ++number) {
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string failure;
        try {
            failure = Step(driver, line, result.quit);
        } catch (const std::invalid_argument& e) {
            failure = e.what();
        }
        if (!failure.empty()) {
            result.ok = false;
            result.message = fmt::format("{}:{}: {}", scriptName, number, failure);
            return result;
        }
        if (result.quit || driver.app().quitRequested()) {
            result.quit = true;
            return result;
        }
    }
    return result;
}

}  // namespace qel
