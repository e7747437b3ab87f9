#pragma once
// Plays a script of touches and checks against a running application, line by line.
#include "engine/TestDriver.h"

#include <iosfwd>
#include <string>

namespace qel {

struct ScriptResult {
    bool ok = true;
    bool quit = false;          // the script ended with `quit`
    std::string message;        // what failed, with the line number
};

ScriptResult RunScript(engine::TestDriver& driver, std::istream& script, const std::string& scriptName);

}  // namespace qel
