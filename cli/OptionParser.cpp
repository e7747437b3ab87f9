/*
 * Turns the table of options into the two forms getopt_long takes, scans a private copy of the
 * arguments, and calls an option's apply as soon as it is met. Failures leave as
 * std::invalid_argument naming the offending word. Options ahead of a bad one have been applied by
 * then, so a caller must not count on all or nothing.
 */
#include "cli/OptionParser.h"

#include <fmt/format.h>
#include <getopt.h>

#include <mutex>
#include <stdexcept>

namespace qel::cli {

namespace {
// getopt_long keeps its place in globals.
std::mutex& GetoptMutex() {
    static std::mutex mutex;
    return mutex;
}

// Long options report their index in the table through this offset, short ones as their letter.
constexpr int kLongBase = 256;

// A flag 'v' and a valued 'p' give ":vp:"; an option without a letter is reachable by its long
// name only.
std::string ShortOptionString(std::span<const Option> options) {
    std::string text = ":";   // ':' for a missing value, told apart from an unknown option
    for (const Option& o : options) {
        if (!o.letter) continue;
        text += o.letter;
        if (o.takesValue) text += ':';
    }
    return text;
}

std::vector<option> LongOptionTable(std::span<const Option> options) {
    std::vector<option> table;
    // Entry 2 gets the code 258, above any letter, and 258 - kLongBase leads back to options[2].
    for (std::size_t i = 0; i < options.size(); ++i)
        table.push_back({options[i].name, options[i].takesValue ? required_argument : no_argument, nullptr,
                         kLongBase + static_cast<int>(i)});
    table.push_back({nullptr, 0, nullptr, 0});
    return table;
}

// The option the reader stopped at, as the user typed it ("--sc", "-x"), without its value.
std::string Offending(std::span<const Option> options, char** argv, int argc) {
    if (optopt >= kLongBase) return fmt::format("--{}", options[static_cast<std::size_t>(optopt - kLongBase)].name);
    if (optopt) return fmt::format("-{}", static_cast<char>(optopt));
    // optopt is 0 for an unknown or ambiguous long name, so only the word itself can be shown.
    // optind has already moved past it; "--sc=3" is cut to "--sc".
    const int at = optind - 1;
    const std::string word = at >= 0 && at < argc ? std::string(argv[at]) : std::string("?");
    return word.substr(0, word.find('='));
}
}  // namespace

void ParseOptions(const std::vector<std::string>& args, std::span<const Option> options) {
    std::vector<std::string> words{"program"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once words is complete, since a later insertion could move the
    // strings.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    const std::string shortOptions = ShortOptionString(options);
    const auto longOptions = LongOptionTable(options);

    // Held through the apply callbacks too, so none of them may call ParseOptions.
    std::lock_guard lock(GetoptMutex());
    optind = 0;   // GNU: 0 starts a new scan from scratch
    opterr = 0;
    for (;;) {
        const int got = getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
        if (got == -1) break;
        if (got == '?') {
            const std::string word = Offending(options, argv.data(), argc);
            // With '?', a long option's code in optopt means a known flag was given "=value".
            if (optopt >= kLongBase) throw std::invalid_argument(fmt::format("{} takes no value", word));
            throw std::invalid_argument(fmt::format("unknown or ambiguous option '{}' (see --help)", word));
        }
        if (got == ':') throw std::invalid_argument(fmt::format("{} needs a value", Offending(options, argv.data(), argc)));
        const Option* chosen = nullptr;
        if (got >= kLongBase) chosen = &options[static_cast<std::size_t>(got - kLongBase)];
        else
            for (const Option& o : options)
                if (o.letter == got) chosen = &o;
        // optarg is null for a flag, so a flag and an explicit empty value ("--name=") look the
        // same to apply.
        if (chosen) chosen->apply(optarg ? std::string(optarg) : std::string());
    }
    // GNU getopt moves operands behind the options, so at the end of the scan optind stands at the
    // first one, if there is any.
    if (optind < argc) throw std::invalid_argument(fmt::format("unexpected argument '{}' (see --help)", argv[optind]));
}

}  // namespace qel::cli
