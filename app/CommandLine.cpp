/*
 * Turns the program's arguments into a CommandLine and supplies the help, version and log path
 * texts. ParseCommandLine walks the arguments once, letting an option that needs a value take the
 * next argument, and passes sizes, ports and servers through checkers that throw
 * std::invalid_argument with a message for the user. UsageText asks LogFilePath for the path, so
 * the help names the log file for the current environment.
 */
#include "app/CommandLine.h"

#include "net/ServerList.h"
#include "net/WholeNumber.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace qel {

namespace {
// "WxH" with both sides between 16 and 8192 pixels.
std::pair<int, int> ParseSize(const std::string& text) {
    auto x = text.find_first_of("xX");
    int w = 0, h = 0;
    // The number must fill the whole piece: "540" passes, while "540px", " 540" and an empty piece
    // fail.
    auto parse = [](std::string_view s, int& out) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size();
    };
    // The npos test has to come first, as x + 1 would otherwise wrap to 0 and read the whole text
    // as the height. In "1x2x3" the second piece is "2x3", which fails.
    if (x == std::string::npos || !parse(std::string_view(text).substr(0, x), w) ||
        !parse(std::string_view(text).substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192)
        throw std::invalid_argument(fmt::format("--size expects WIDTHxHEIGHT (16 to 8192 pixels), not '{}'", text));
    return {w, h};
}

// HOST[:PORT][,HOST[:PORT]...]: the servers of one online service, tried in turn.
std::string ParseServer(const std::string& text) {
    std::string error;
    // The length and character tests run before Parse and leave error empty, so the message below
    // adds its bracketed reason only when there is one.
    const bool ok = text.size() <= 1024 && text.find_first_of("\t/") == std::string::npos &&
                    net::ServerList::Parse(text, 8770, &error).has_value();
    if (!ok)
        throw std::invalid_argument(fmt::format("--server expects HOST:PORT[,HOST:PORT...], not '{}'{}", text,
                                                error.empty() ? "" : " (" + error + ")"));
    // The list is only checked here; the caller gets the text exactly as typed.
    return text;
}
}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i past the value so the loop does not read it as an option. The value is taken
        // whatever it looks like: "--scene --quiet" names a scene "--quiet". When an option is
        // repeated, the last value stays.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(fmt::format("{} needs a value", a));
            return args[++i];
        };
        if (a == "--headless") c.headless = true;
        else if (a == "--help" || a == "-h") c.help = true;
        else if (a == "--version") c.version = true;
        else if (a == "--verbose" || a == "-v") c.verbose = true;
        else if (a == "--quiet" || a == "-q") c.quiet = true;
        else if (a == "--size") {
            std::tie(c.width, c.height) = ParseSize(value());
            // Tells an explicit 540x960 apart from the same default size.
            c.sizeGiven = true;
        }
        else if (a == "--scene") c.scene = value();
        else if (a == "--script") c.script = value();
        else if (a == "--shot-path") c.shotPath = value();
        else if (a == "--port") c.port = static_cast<int>(net::ParseWholeOption(a, value(), 1, 65535));
        else if (a == "--server") c.server = ParseServer(value());
        else throw std::invalid_argument(fmt::format("unknown option '{}' (see --help)", a));
    }
    // Checked after the loop so the order of the two does not matter; giving both is refused even
    // alongside --help.
    if (c.verbose && c.quiet) throw std::invalid_argument("--verbose and --quiet cannot be used together");
    return c;
}

std::filesystem::path LogFilePath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // Only an absolute path counts. An unset, empty or relative value such as "state" falls
    // through to HOME, which is held to the same rule.
    if (state && *state == '/') return std::filesystem::path(state) / "qel" / "qel.log";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::filesystem::path(home) / ".local" / "state" / "qel" / "qel.log";
    return {};
}

std::string VersionText() {
    return fmt::format("qel {}\nCopyright (C) 2026 QEL authors\n"
                       "This is free software under the MIT licence: you may change and share it.\n"
                       "There is NO WARRANTY, to the extent permitted by law.\n",
                       QEL_VERSION);
}

std::string UsageText() {
    const auto log = LogFilePath();
    // The defaults in this text are typed by hand, so 540x960 must be changed together with
    // CommandLine's width and height.
    return "Usage: qel [options]\n"
           "QEL, a board game of dominoes with X and O halves: five in a row wins.\n"
           "  --headless          draw offscreen, no window and no sound device\n"
           "  --size WxH          window or offscreen size in pixels (default 540x960)\n"
           "  --scene NAME        start in this scene\n"
           "  --script FILE       play a script of taps and checks (frames last 1/60 s)\n"
           "  --shot-path FILE    save the last frame as PNG when the run ends\n"
           "  --port N            the port for hosting and joining LAN games (default 7777)\n"
           "  --server HOST:PORT[,HOST:PORT...]\n"
           "                      the online match servers for this run, tried in turn (default: the\n"
           "                      stored ones, localhost:8770)\n"
           "  --verbose, -v       write details to the log as well\n"
           "  --quiet, -q         write problems only\n"
           "  --version           the version and licence\n"
           "  --help              this text\n"
           "Script lines: tap X Y | drag X1 Y1 X2 Y2 FRAMES | press NAME | key NAME (Escape, ctrl+z, Left, 1) |\n"
           "  frames N | shot FILE.png |\n"
           "  expect NAME active|interactable|text|sprite VALUE (\\n = line break) | expect-scene NAME |\n"
           "  wait NAME PROPERTY VALUE SECONDS | type NAME TEXT | answer OK|Yes|No SECONDS | choose NAME SECONDS | quit | # comment\n"
           "Keys: Esc back, Ctrl+Q quit, F11 full screen, Ctrl+N new game, Ctrl+Z undo; on the board arrows,\n"
           "  1-4 or R, Enter (twice to lay), Backspace, + - 0; Tab and Enter in menus (the last help page).\n"
           "Exit status: 0 done, 1 a script check failed or the script is wrong, 2 bad options or no display.\n"
           "Messages go to standard error and to the log file " +
           (log.empty() ? std::string("(none: no home folder)") : log.string()) +
           " (each run starts it afresh).\n"
           "Report bugs at " QEL_BUG_URL " and attach that log.\n";
}

}  // namespace qel
