#pragma once
// The answers of the hooks a page's tests call in the browser version (engine/
// PlatformBrowser.cpp and the program's own): JSON text, kept until the next answer.
#include <nlohmann/json.hpp>

namespace engine {

const char* PageAnswer(const nlohmann::json& value);

}  // namespace engine
