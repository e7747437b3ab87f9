#pragma once
// The one log function of the program. Every line goes to standard error and to any
// sink a test installs.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

void Log(std::string_view line);

template <typename... Args>
void Log(fmt::format_string<Args...> format, Args&&... args) {
    Log(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}

// Tests capture log lines; pass an empty function to restore the default.
void SetLogSink(std::function<void(std::string_view)> sink);

}  // namespace engine
