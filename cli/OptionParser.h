#pragma once
// Command lines as GNU programs read them, for qel and its servers: --name=value and
// --name value, short letters, unambiguous prefixes of long names, and "--" to end the
// options. getopt_long does the reading; this puts a table and clear messages around it.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel::cli {

struct Option {
    const char* name;          // the long name, without "--"
    char letter = 0;           // a short form ("-v"), or 0 for none
    bool takesValue = false;
    std::function<void(const std::string& value)> apply;   // value is empty for a flag
};

// Applies each option of args (the arguments after the program's name) in order.
// Throws std::invalid_argument with a message for the user on an unknown, ambiguous or
// incomplete option, or on an operand (these programs take none).
void ParseOptions(const std::vector<std::string>& args, std::span<const Option> options);

}  // namespace qel::cli
