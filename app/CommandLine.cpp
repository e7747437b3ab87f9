/*
 * Turns the program's arguments into one CommandLine and builds the texts shown for help and
 * version. ParseCommandLine gives cli::ParseOptions a table whose handlers write into the result,
 * with sizes, ports and server lists checked on the way. A bad value leaves as
 * std::invalid_argument, so the caller gets a complete result or none. The help asks LogFilePath
 * for the log's place, so it names the path that holds in this environment.
 */
#include "app/CommandLine.h"

#include "cli/OptionParser.h"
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
    // Splits at the first x of either case; a second one, as in 540x960x2, stays in the height
    // part and makes it fail.
    auto x = text.find_first_of("xX");
    int w = 0, h = 0;
    auto parse = [](std::string_view s, int& out) {
        // from_chars stops at the first character that is no digit without reporting an error, so
        // the end is compared too. An empty part or a number too large for int fails as well.
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size();
    };
    if (x == std::string::npos || !parse(std::string_view(text).substr(0, x), w) ||
        !parse(std::string_view(text).substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192)
        throw std::invalid_argument(fmt::format("--size expects WIDTHxHEIGHT (16 to 8192 pixels), not '{}'", text));
    return {w, h};
}

// ADDRESS[,ADDRESS...], each wss://HOST[:PORT], ws://HOST[:PORT] or HOST[:PORT]: the
// servers of one online service, tried in turn.
std::string ParseServer(const std::string& text) {
    std::string error;
    // A tab is refused before the list is parsed; error then stays empty and the message carries
    // no reason in brackets.
    const bool ok = text.find('\t') == std::string::npos &&
                    net::ServerList::Parse(text, net::kDefaultServerPort, &error).has_value();
    if (!ok)
        throw std::invalid_argument(fmt::format("--server expects wss://HOST[:PORT] or HOST[:PORT], comma-separated, not '{}'{}", text,
                                                error.empty() ? "" : " (" + error + ")"));
    return text;
}
}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    // The handlers keep references to fields of c, so they may run only while c lives. text works
    // for any field assignable from a string, here both std::string and path.
    auto flag = [](bool& field) { return [&field](const std::string&) { field = true; }; };
    auto text = [](auto& field) { return [&field](const std::string& value) { field = value; }; };
    const cli::Option options[] = {
        {"headless", 0, false, flag(c.headless)},
        {"help", 'h', false, flag(c.help)},
        {"version", 0, false, flag(c.version)},
        {"verbose", 'v', false, flag(c.verbose)},
        {"quiet", 'q', false, flag(c.quiet)},
        {"size", 0, true, [&](const std::string& value) {
             // ParseSize throws before anything is assigned, so width and height change together
             // or not at all. sizeGiven tells an explicit 540x960 from the same default.
             std::tie(c.width, c.height) = ParseSize(value);
             c.sizeGiven = true;
         }},
        {"scene", 0, true, text(c.scene)},
        {"script", 0, true, text(c.script)},
        {"shot-path", 0, true, text(c.shotPath)},
        {"port", 0, true, [&](const std::string& value) {
             // Zero is out of range here, so a port of 0 in the result means the option was not
             // given.
             c.port = static_cast<int>(net::ParseWholeOption("--port", value, 1, 65535));
         }},
        {"server", 0, true, [&](const std::string& value) { c.server = ParseServer(value); }},
    };
    cli::ParseOptions(args, options);
    // Tested after the whole line is read, so the order of the two options does not matter.
    if (c.verbose && c.quiet) throw std::invalid_argument("--verbose and --quiet cannot be used together");
    return c;
}

std::filesystem::path LogFilePath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // Only an absolute path counts: unset, empty or relative values fall through to HOME. With
    // XDG_STATE_HOME=state and HOME=/home/me the log is /home/me/.local/state/qel/qel.log.
    if (state && *state == '/') return std::filesystem::path(state) / "qel" / "qel.log";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::filesystem::path(home) / ".local" / "state" / "qel" / "qel.log";
    return {};
}

std::string VersionText() {
    // QEL_COPYRIGHT_YEARS is joined into the format string, so it must be a string literal without
    // braces; QEL_VERSION is an ordinary argument.
    return fmt::format("qel {}\nCopyright (C) " QEL_COPYRIGHT_YEARS " QEL developers\n"
                       "This is free software under the MIT licence: you may change and share it.\n"
                       "There is NO WARRANTY, to the extent permitted by law.\n",
                       QEL_VERSION);
}

std::string UsageText() {
    const auto log = LogFilePath();
    // This text is written by hand: a change to the option table or to the default size must be
    // repeated here.
    return "Usage: qel [OPTION]...\n"
           "QEL, a board game of dominoes with X and O halves: five in a row wins.\n"
           "\n"
           "  --headless          draw offscreen, no window and no sound device\n"
           "  --size=WxH          window or offscreen size in pixels (default 540x960)\n"
           "  --scene=NAME        start in this scene\n"
           "  --script=FILE       play a script of taps and checks (frames last 1/60 s)\n"
           "  --shot-path=FILE    save the last frame as PNG when the run ends\n"
           "  --port=N            the port for hosting and joining LAN games (default 7777)\n"
           "  --server=ADDRESS[,ADDRESS...]\n"
           "                      the online match servers for this run, tried in turn\n"
           "                      (wss://HOST[:PORT] over TLS, port 443 by default, or\n"
           "                      HOST[:PORT] plain; default: the stored ones)\n"
           "  -v, --verbose       write details to the log as well\n"
           "  -q, --quiet         write problems only\n"
           "  -h, --help          show this text and exit\n"
           "      --version       show the version and licence and exit\n"
           "\n"
           "A value follows its option after '=' or as the next word; a long option may be\n"
           "shortened while it stays unambiguous.\n"
           "\n"
           "Script lines: tap X Y | drag X1 Y1 X2 Y2 FRAMES | press NAME | key NAME\n"
           "  (Escape, ctrl+z, Left, 1) | frames N | shot FILE.png | expect NAME\n"
           "  active|interactable|text|start|sprite|focus VALUE (\\n = line break) |\n"
           "  expect-scene NAME | wait NAME PROPERTY VALUE SECONDS | type NAME TEXT |\n"
           "  answer OK|Yes|No SECONDS | choose NAME SECONDS | box TEXT SECONDS |\n"
           "  log NAME PROPERTY | quit | # comment\n"
           "Keys: Esc back, Ctrl+Q quit, F11 full screen, Ctrl+N new game, Ctrl+Z undo; on\n"
           "  the board arrows, 1-4 or R, Enter (twice to lay), Backspace, + - 0; Tab and\n"
           "  Enter in menus (the last help page lists them all).\n"
           "\n"
           "Exit status: 0 done, 1 a script check failed or the script is wrong,\n"
           "2 bad options or no display.\n"
           "\n"
           "Messages go to standard error and to the log file\n  " +
           (log.empty() ? std::string("(none: no home folder)") : log.string()) +
           "\n(each run starts it afresh and keeps the previous one as qel.log.1).\n"
           "Report bugs at " QEL_BUG_URL " and attach that log.\n";
}

}  // namespace qel
