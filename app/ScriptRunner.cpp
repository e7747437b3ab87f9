#include "app/ScriptRunner.h"

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "twoplayer/LnMatchsList.h"
#include "state/Ln_msg.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <istream>
#include <map>
#include <thread>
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

// One verb of the script language: its line (the verb first) in, a failure message or
// "" out. A wrong line throws std::invalid_argument.
struct VerbContext {
    engine::TestDriver& driver;
    const std::string& line;
    std::istringstream& in;
    bool& quit;
};
using Verb = std::string (*)(VerbContext&);

// What expect and wait can read of a control.
void CheckProperty(const std::string& property) {
    if (property != "active" && property != "interactable" && property != "text" && property != "start" &&
        property != "sprite" && property != "focus")
        throw std::invalid_argument(
            fmt::format("unknown property '{}' (active, interactable, text, start, sprite, focus)", property));
}

std::string Mismatch(const engine::TestDriver& driver, const std::string& name, const std::string& property,
                     const std::string& expected) {
    // start: the text begins with the value (the rest may differ from machine to machine).
    const bool start = property == "start";
    auto found = driver.Property(name, start ? "text" : property);
    if (!found) return fmt::format("'{}' has no {} (no such object or control)", name, property);
    if (start ? found->rfind(expected, 0) != 0 : *found != expected)
        return fmt::format("{} {} is \"{}\", not \"{}\"", name, start ? "text" : property, *found, expected);
    return {};
}

double Seconds(const std::string& text, const char* verb) {
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size() && value >= 0 && value <= 3600) return value;
    } catch (const std::exception&) {
    }
    throw std::invalid_argument(fmt::format("{} expects SECONDS (0 to 3600) last, not '{}'", verb, text));
}

// "TEXT SECONDS", the text free to hold spaces: the text, with the seconds in `seconds`.
// `operands` is the verb's whole form, for the message when the seconds are missing.
std::string TextThenSeconds(const std::string& rest, const char* verb, const char* operands, double& seconds) {
    const auto cut = rest.find_last_of(" \t");
    if (cut == std::string::npos) throw std::invalid_argument(fmt::format("{} needs {}", verb, operands));
    seconds = Seconds(rest.substr(cut + 1), verb);
    return rest.substr(0, rest.find_last_not_of(" \t", cut) + 1);
}

// Runs frames until `holds` says yes after one of them, or `seconds` of wall time have
// passed. At least one frame runs first, so a scene loaded by the line before has started
// (its controller has set its controls) when it is looked at. Between frames the runner
// sleeps a little, so a wait on another program does not spin the CPU.
template <class Holds>
bool RunFramesUntil(engine::TestDriver& driver, double seconds, Holds holds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        driver.RunFrames(1);
        if (holds()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string Tap(VerbContext& c) {
    float x = Number(c.in, "X"), y = Number(c.in, "Y");
    c.driver.Tap({x, y});
    return {};
}

std::string DragVerb(VerbContext& c) {
    float x1 = Number(c.in, "X1"), y1 = Number(c.in, "Y1"), x2 = Number(c.in, "X2"), y2 = Number(c.in, "Y2");
    c.driver.Drag({x1, y1}, {x2, y2}, Count(c.in, "FRAMES"));
    return {};
}

std::string PressVerb(VerbContext& c) {
    std::string name = RestAfterWords(c.line, 1);
    if (!c.driver.Press(name)) return fmt::format("press: no visible object named '{}'", name);
    return {};
}

std::string KeyVerb(VerbContext& c) {
    std::string name = Word(c.in, "a key name (Escape, Return, Left, 1, ctrl+z, ...)");
    if (!c.driver.Key(name)) return fmt::format("key: '{}' names no key", name);
    return {};
}

std::string FramesVerb(VerbContext& c) {
    c.driver.RunFrames(Count(c.in, "N"));
    return {};
}

std::string ShotVerb(VerbContext& c) {
    std::string file = RestAfterWords(c.line, 1);
    if (file.empty()) throw std::invalid_argument("shot needs a file name");
    if (!c.driver.SaveFrame(file)) return fmt::format("shot: cannot write {}", file);
    return {};
}

std::string ExpectVerb(VerbContext& c) {
    std::string name = Word(c.in, "an object name"), property = Word(c.in, "a property");
    CheckProperty(property);
    const std::string failure = Mismatch(c.driver, name, property, RestAfterWords(c.line, 3));
    return failure.empty() ? failure : "expect: " + failure;
}

// log NAME PROPERTY: the value into the program's log, one line (a line break as "\n"), for a
// test that compares it with what it learns only as the program runs (another program's
// clocks, the value at another moment).
std::string LogVerb(VerbContext& c) {
    std::string name = Word(c.in, "an object name"), property = Word(c.in, "a property");
    CheckProperty(property);
    const auto found = c.driver.Property(name, property);
    if (!found) return fmt::format("log: '{}' has no {} (no such object or control)", name, property);
    std::string value;
    for (const char ch : *found) value += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    engine::Log("script: {} {} is \"{}\"", name, property, value);
    return {};
}

// wait NAME PROPERTY VALUE SECONDS: expect's operands, held within SECONDS of wall time.
std::string WaitVerb(VerbContext& c) {
    std::string name = Word(c.in, "an object name"), property = Word(c.in, "a property");
    CheckProperty(property);
    double seconds = 0;
    const std::string expected = TextThenSeconds(RestAfterWords(c.line, 3), "wait", "NAME PROPERTY VALUE SECONDS", seconds);
    if (RunFramesUntil(c.driver, seconds, [&] { return Mismatch(c.driver, name, property, expected).empty(); }))
        return {};
    return fmt::format("wait: after {} s {}", seconds, Mismatch(c.driver, name, property, expected));
}

// type NAME TEXT: the field's text becomes TEXT, as if typed (its change handler runs).
std::string TypeVerb(VerbContext& c) {
    std::string name = Word(c.in, "an input field's name");
    engine::GameObject* object = c.driver.Find(name);
    auto* field = object ? object->GetComponent<engine::InputField>() : nullptr;
    if (!field || !object->activeInHierarchy()) return fmt::format("type: no visible input field named '{}'", name);
    if (!field->interactable) return fmt::format("type: the field '{}' takes no input now", name);
    field->SetText(RestAfterWords(c.line, 2));
    c.driver.RunFrames(1);
    return {};
}

// choose NAME SECONDS: waits for the open match list to offer a row of that name, brings
// the row into view and taps it (joining that match with the password field's text).
std::string ChooseVerb(VerbContext& c) {
    double seconds = 0;
    const std::string name = TextThenSeconds(RestAfterWords(c.line, 1), "choose", "NAME SECONDS", seconds);
    LnMatchsList* list = nullptr;
    std::size_t row = 0;
    const bool offered = RunFramesUntil(c.driver, seconds, [&] {
        engine::GameObject* window = c.driver.Find("CanvasMatchsList");
        list = window && window->activeInHierarchy() ? window->GetComponent<LnMatchsList>() : nullptr;
        if (!list) return false;
        const auto found = std::find_if(list->matches.begin(), list->matches.end(),
                                        [&](const MatchListRow& m) { return m.name == name; });
        row = static_cast<std::size_t>(found - list->matches.begin());
        return found != list->matches.end();
    });
    if (!offered) return fmt::format("choose: the match list offered no '{}' within {} s", name, seconds);
    list->ScrollToShow(row);
    c.driver.RunFrames(1);
    const engine::Rect r = list->RowRect(row);
    c.driver.Tap({r.x + r.width / 2, r.y + r.height / 2});
    c.driver.RunFrames(1);
    return {};
}

// answer OK|Yes|No SECONDS: waits for a message box and presses that button of it.
std::string AnswerVerb(VerbContext& c) {
    const std::string button = Word(c.in, "OK, Yes or No");
    if (button != "OK" && button != "Yes" && button != "No")
        throw std::invalid_argument(fmt::format("answer expects OK, Yes or No, not '{}'", button));
    const double seconds = Seconds(Word(c.in, "SECONDS"), "answer");
    // A box without buttons (a request on its way) is not the one to answer: wait past it.
    const bool open = RunFramesUntil(c.driver, seconds, [] {
        return Ln_msg::isShowMsg && !Ln_msg::text().empty() && Ln_msg::answerType() != Ln_msg::kTextOnly;
    });
    if (!open) return fmt::format("answer: no message box opened within {} s", seconds);
    const bool yesNo = Ln_msg::answerType() == Ln_msg::kYesNo;
    if (yesNo == (button == "OK"))
        return fmt::format("answer: the box \"{}\" has no {} button", Ln_msg::text(), button);
    const auto& options = c.driver.app().options();
    const Ln_msg::BoxLayout l = Ln_msg::Layout(options.width, options.height);
    const float x = button == "OK" ? l.okX : button == "Yes" ? l.yesX : l.noX;
    c.driver.Tap({x + l.widthBtn / 2, l.rowY + l.heightBtn / 2});
    c.driver.RunFrames(2);
    return {};
}

// box TEXT SECONDS: waits for a message box with buttons whose text holds TEXT (it stays open).
std::string BoxVerb(VerbContext& c) {
    double seconds = 0;
    const std::string part = TextThenSeconds(RestAfterWords(c.line, 1), "box", "TEXT SECONDS", seconds);
    const auto open = [] { return Ln_msg::isShowMsg && !Ln_msg::text().empty() && Ln_msg::answerType() != Ln_msg::kTextOnly; };
    if (RunFramesUntil(c.driver, seconds, [&] { return open() && Ln_msg::text().find(part) != std::string::npos; })) return {};
    if (!open()) return fmt::format("box: no message box opened within {} s", seconds);
    return fmt::format("box: the box says \"{}\", without \"{}\"", Ln_msg::text(), part);
}

std::string ExpectSceneVerb(VerbContext& c) {
    std::string name = RestAfterWords(c.line, 1);
    if (c.driver.SceneName() != name)
        return fmt::format("expect-scene: the scene is \"{}\", not \"{}\"", c.driver.SceneName(), name);
    return {};
}

std::string QuitVerb(VerbContext& c) {
    c.quit = true;
    return {};
}

// The script language: one row per verb.
const std::map<std::string, Verb, std::less<>>& Verbs() {
    static const std::map<std::string, Verb, std::less<>> verbs = {
        {"tap", Tap},           {"drag", DragVerb},     {"press", PressVerb},   {"key", KeyVerb},
        {"frames", FramesVerb}, {"shot", ShotVerb},     {"expect", ExpectVerb},
        {"expect-scene", ExpectSceneVerb},              {"wait", WaitVerb},
        {"type", TypeVerb},     {"answer", AnswerVerb}, {"quit", QuitVerb},
        {"choose", ChooseVerb}, {"box", BoxVerb},       {"log", LogVerb},
    };
    return verbs;
}

// Runs one line; returns a failure message or "".
std::string Step(engine::TestDriver& driver, const std::string& line, bool& quit) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    const auto verb = Verbs().find(command);
    if (verb == Verbs().end()) throw std::invalid_argument(fmt::format("unknown command '{}'", command));
    VerbContext context{driver, line, in, quit};
    return verb->second(context);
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
