#pragma once
// A command-line option's whole number, read strictly: the text must be the number alone and
// within its range, so "80x" or "-1" for a count is refused instead of half read.
#include <fmt/format.h>

#include <charconv>
#include <stdexcept>
#include <string>

namespace qel::net {

inline long ParseWholeOption(const std::string& option, const std::string& text, long low, long high) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw std::invalid_argument(fmt::format("{} expects a whole number from {} to {}, not '{}'", option, low, high, text));
    return value;
}

}  // namespace qel::net
