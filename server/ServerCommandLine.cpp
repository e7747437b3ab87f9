/*
 * Turns the arguments of qel-server into a ServerCommandLine and works out the settings that also
 * depend on the environment or a file. Parsing runs through a table whose entries each write one
 * field, then checks the options that depend on each other; bad values are thrown as
 * std::invalid_argument. RedisAddressOf and DefaultStateFolder take the environment as a function,
 * so they read it only through their caller. The usage and version texts are built here too.
 */
#include "server/ServerCommandLine.h"

#include "server/RedisConnection.h"
#include "cli/OptionParser.h"
#include "net/WholeNumber.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qel::server {

namespace {
// A whole number option within its range, read strictly.
template <typename T>
std::function<void(const std::string&)> Whole(const char* option, T& field, long low, long high) {
    // The closure keeps a reference to the field, so the ServerCommandLine must outlive the option
    // table. The range is checked before the cast, so the bounds given must fit the field's type:
    // 65535 is the most a 16-bit port can hold.
    return [option, &field, low, high](const std::string& value) {
        field = static_cast<T>(net::ParseWholeOption(option, value, low, high));
    };
}

// A time given in whole seconds (1 s to a day), kept in whatever unit the field has.
template <typename Duration>
std::function<void(const std::string&)> Seconds(const char* option, Duration& field) {
    // The assignment converts from seconds to the field's own unit, so 60 becomes 60000 in a field
    // of milliseconds. The limit of 86400 is one day.
    return [option, &field](const std::string& value) {
        field = std::chrono::seconds(net::ParseWholeOption(option, value, 1, 86400));
    };
}
}  // namespace

// Fields whose option is not given keep the defaults of ServerCommandLine. An empty text field
// stands for an option that was not given, and the checks at the end rely on that.
ServerCommandLine ParseServerCommandLine(const std::vector<std::string>& args) {
    ServerCommandLine c;
    auto flag = [](bool& field) { return [&field](const std::string&) { field = true; }; };
    // Each call overwrites the field, so a later value replaces an earlier one; --allow-origin
    // instead appends each value to a list.
    auto text = [](std::string& field) { return [&field](const std::string& value) { field = value; }; };
    // Each entry holds the long name, the short letter or 0, whether a value follows, and what to
    // do with it. The port may be 0 to get a free one, while --admin-port starts at 1.
    const cli::Option options[] = {
        {"help", 'h', false, flag(c.help)},
        {"version", 0, false, flag(c.version)},
        {"port", 0, true, Whole("--port", c.port, 0, 65535)},
        {"bind", 0, true, text(c.bind)},
        {"max-connections", 0, true, Whole("--max-connections", c.maxConnections, 1, 1'000'000)},
        {"connections-per-address", 0, true, Whole("--connections-per-address", c.connectionsPerAddress, 1, 1'000'000)},
        {"open-matches-per-address", 0, true,
         Whole("--open-matches-per-address", c.limits.openMatchesPerAddress, 1, 1'000'000)},
        {"max-matches", 0, true, Whole("--max-matches", c.limits.maxMatches, 1, 1'000'000)},
        {"idle-seconds", 0, true, Whole("--idle-seconds", c.idleSeconds, 1, 86400)},
        {"lobby-idle-seconds", 0, true, Seconds("--lobby-idle-seconds", c.limits.lobbyIdle)},
        {"abandon-seconds", 0, true, Seconds("--abandon-seconds", c.limits.abandonAfter)},
        {"keep-ended-seconds", 0, true, Seconds("--keep-ended-seconds", c.limits.keepEnded)},
        {"state", 0, true, [&](const std::string& value) {
             // An empty folder would look the same as no --state at all and would slip past the
             // check against --no-state.
             if (value.empty()) throw std::invalid_argument("--state needs a folder");
             c.state = value;
         }},
        {"no-state", 0, false, flag(c.noState)},
        {"admin-port", 0, true, Whole("--admin-port", c.adminPort, 1, 65535)},
        {"admin-bind", 0, true, text(c.adminBind)},
        {"redis-auth-file", 0, true, text(c.redisAuthFile)},
        {"redis", 0, true, [&](const std::string& value) {
             // Parsed here only to refuse a bad address while the options are read, with the
             // option's name put before the reason. The text itself is kept, and RedisAddressOf
             // parses it again.
             try {
                 RedisAddress::Parse(value);
             } catch (const std::invalid_argument& e) {
                 throw std::invalid_argument(fmt::format("--redis: {}", e.what()));
             }
             c.redis = value;
         }},
        {"tls-cert", 0, true, text(c.tlsCert)},
        {"tls-key", 0, true, text(c.tlsKey)},
        {"allow-origin", 0, true, [&](const std::string& value) { c.allowedOrigins.push_back(value); }},
        {"announce", 0, false, flag(c.announce)},
    };
    cli::ParseOptions(args, options);
    // Both empty means no TLS and both set means TLS; the two differ only when one of the pair is
    // missing.
    if (c.tlsCert.empty() != c.tlsKey.empty()) throw std::invalid_argument("--tls-cert and --tls-key go together");
    if (c.noState && !c.state.empty()) throw std::invalid_argument("--state and --no-state exclude each other");
    return c;
}

// Credentials come from one source: a given auth file decides alone and the environment is not
// asked. Without a file, a non-empty QEL_REDIS_PASSWORD replaces user and password together;
// otherwise the address stays as parsed. Expects c.redis to hold an address, since Parse runs on
// it first.
RedisAddress RedisAddressOf(const ServerCommandLine& c, const std::function<const char*(const char*)>& env) {
    RedisAddress address = RedisAddress::Parse(c.redis);
    if (!c.redisAuthFile.empty()) {
        std::ifstream in(c.redisAuthFile);
        std::string line;
        // Fails for a file that cannot be opened and also for an empty one, which has no first
        // line.
        if (!in || !std::getline(in, line))
            throw std::invalid_argument(fmt::format("--redis-auth-file: cannot read '{}'", c.redisAuthFile));
        std::istringstream words(line);
        std::string first, second, more;
        // Splitting at white space also drops a carriage return at the line's end. It means a
        // password in this file cannot contain spaces: two words are always read as user and
        // password. The third word is read only to detect that there is too much.
        words >> first >> second >> more;
        // A blank first line leaves the first word empty and is refused here, even if later lines
        // hold text.
        if (first.empty() || !more.empty())
            throw std::invalid_argument(fmt::format("--redis-auth-file: '{}' must hold PASSWORD or USER PASSWORD on its first line",
                                                    c.redisAuthFile));
        // With one word, that word is the password and the user is cleared; with two, the first is
        // the user. Both fields are set in either case, so nothing from the address itself is left
        // over.
        address.user = second.empty() ? "" : first;
        address.password = second.empty() ? first : second;
        return address;
    }
    const char* user = env("QEL_REDIS_USER");
    const char* password = env("QEL_REDIS_PASSWORD");
    // A user without a password is ignored. A password without a user clears the user, so the two
    // never come from different sources.
    if (password && *password) {
        address.password = password;
        address.user = user ? user : "";
    }
    return address;
}

// Tries STATE_DIRECTORY, XDG_STATE_HOME and HOME in that order. The first is used as it stands,
// while the other two get a qel-server folder of their own below them. Only the name is worked
// out; no folder is created here.
std::string DefaultStateFolder(const std::function<const char*(const char*)>& env) {
    // Makes an unset variable and an empty one the same, and keeps a null pointer out of
    // std::string.
    const auto set = [&](const char* name) -> std::string {
        const char* value = env(name);
        return value ? value : "";
    };
    // systemd gives a colon-separated list when the unit names several folders.
    if (std::string dirs = set("STATE_DIRECTORY"); !dirs.empty()) return dirs.substr(0, dirs.find(':'));
    // A relative path is passed over and HOME is tried next, because it would depend on the folder
    // the server was started in.
    if (std::string xdg = set("XDG_STATE_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/qel-server";
    if (std::string home = set("HOME"); !home.empty()) return home + "/.local/state/qel-server";
    // Empty means that no folder could be found, which the caller has to handle.
    return "";
}

// The two placeholders take the default port and the bug address, in that order. The other
// defaults and limits are plain text, so a change to one of them must be made here by hand as
// well. A literal brace in the text would have to be doubled for fmt.
std::string ServerUsageText() {
    return fmt::format(
        "Usage: qel-server [OPTION]...\n"
        "The online match server of QEL: players create, list and join matches; the\n"
        "server checks every move, runs both clocks and decides every game.\n"
        "\n"
        "  --port=N                  listen on TCP port N (default {}; 0: a free one)\n"
        "  --bind=ADDRESS            listen on this address only (default 0.0.0.0, all)\n"
        "  --max-connections=N       players connected at once (default 1024)\n"
        "  --connections-per-address=N\n"
        "                            connections from one address (default 8)\n"
        "  --max-matches=N           matches held at once (default 20000)\n"
        "  --open-matches-per-address=N\n"
        "                            matches waiting in the lobby created from one\n"
        "                            address (an IPv6 /64), over all its connections\n"
        "                            (default 16)\n"
        "  --idle-seconds=N          close a connection silent this long, pings\n"
        "                            unanswered (default 30)\n"
        "  --lobby-idle-seconds=N    close a connection that plays no match and says\n"
        "                            nothing for this long (default 60)\n"
        "  --abandon-seconds=N       a player away this long loses the running game\n"
        "                            (default 30)\n"
        "  --keep-ended-seconds=N    a player away when its match closed is told how it\n"
        "                            ended, on coming back, for this long (default 300)\n"
        "  --state=DIR               keep the matches in a journal in this folder, so a\n"
        "                            restarted server takes every match up again\n"
        "                            (default: $STATE_DIRECTORY, else\n"
        "                            $XDG_STATE_HOME/qel-server, else\n"
        "                            ~/.local/state/qel-server; not with --redis)\n"
        "  --no-state                keep the matches in memory only: a restart ends them\n"
        "  --admin-port=N            serve /healthz and /metrics on this TCP port too\n"
        "                            (they are always on the game's port)\n"
        "  --admin-bind=ADDRESS      the address of --admin-port (default 127.0.0.1)\n"
        "  --redis-auth-file=FILE    Redis AUTH from this file's first line: PASSWORD or\n"
        "                            USER PASSWORD (else from QEL_REDIS_USER and\n"
        "                            QEL_REDIS_PASSWORD; never on the command line)\n"
        "  --redis=HOST:PORT         keep the lobby and the matches in this Redis, shared\n"
        "                            with other qel-server processes: any of them serves\n"
        "                            any player, and the matches of one that stops go on\n"
        "                            in another\n"
        "  --tls-cert=FILE           serve wss:// with this certificate (PEM, the\n"
        "                            server's own first, then its chain); plain ws://\n"
        "                            stays for loopback and private addresses only\n"
        "  --tls-key=FILE            the certificate's private key (PEM)\n"
        "  --allow-origin=ORIGIN     a web page of this origin (https://host[:port]) may\n"
        "                            connect; repeatable. Another Origin is refused;\n"
        "                            native clients send none and are served\n"
        "  --announce                announce the server on the local network by DNS-SD\n"
        "                            (_qel-server._tcp, through avahi-daemon), so that\n"
        "                            the game there offers it in its online menu\n"
        "  -h, --help                show this text and exit\n"
        "      --version             show the version and licence and exit\n"
        "\n"
        "A value follows its option after '=' or as the next word; a long option may be\n"
        "shortened while it stays unambiguous.\n"
        "It logs one line per event on standard error (never a password) and stops\n"
        "cleanly on SIGTERM or SIGINT. SIGHUP reads the TLS files again: new\n"
        "connections use them, running matches go on.\n"
        "\n"
        "Exit status: 0 stopped by a signal, 1 a failure (the reason is logged),\n"
        "2 bad options.\n"
        "\n"
        "Report bugs at {}.\n",
        kDefaultPort, QEL_BUG_URL);
}

// Ends with a line break, like the usage text, so it can be printed as it is.
std::string ServerVersionText() {
    return fmt::format("qel-server {}\nCopyright (C) {} QEL developers\n"
                       "This is free software under the MIT licence: you may change and share it.\n"
                       "There is NO WARRANTY, to the extent permitted by law.\n",
                       QEL_VERSION, QEL_COPYRIGHT_YEARS);
}

}  // namespace qel::server
