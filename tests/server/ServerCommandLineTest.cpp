// qel-server's command line as an operator types it: GNU forms, the checks between
// options, --help within 80 columns and --version with the licence.
#include "server/ServerCommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace qel::server {
namespace {

// Each row names the expected value of all four settings, so an option that spills into another
// field fails too; fields a row does not set must keep their defaults, such as 8 connections per
// address.
TEST(ServerCommandLine, GnuFormsAreRead) {
    struct Case {
        std::vector<std::string> args;
        std::uint16_t port;
        int perAddress;
        std::string redis;
        std::size_t origins;
    };
    // Covers a value after "=" or as the next argument, unambiguous prefixes such as "--po" for
    // --port, a lone "--" that ends the options, and an option that may be repeated: two origins
    // in two spellings count as 2.
    const Case cases[] = {
        {{}, kDefaultPort, 8, "", 0},
        {{"--port=9000"}, 9000, 8, "", 0},
        {{"--port", "9000"}, 9000, 8, "", 0},
        {{"--po=0"}, 0, 8, "", 0},
        {{"--connections-per=3"}, kDefaultPort, 3, "", 0},
        {{"--redis=127.0.0.1:6379", "--"}, kDefaultPort, 8, "127.0.0.1:6379", 0},
        {{"--allow-origin=https://a.example", "--allow-o", "https://b.example"}, kDefaultPort, 8, "", 2},
    };
    for (const auto& c : cases) {
        const auto line = ParseServerCommandLine(c.args);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(line.port, c.port) << shown;
        EXPECT_EQ(line.connectionsPerAddress, c.perAddress) << shown;
        EXPECT_EQ(line.redis, c.redis) << shown;
        EXPECT_EQ(line.allowedOrigins.size(), c.origins) << shown;
    }
}

TEST(ServerCommandLine, BadLinesAreRefusedWithTheirReason) {
    // Each message is only a fragment that the error text must contain, so wording around it may
    // change. "--max" fails because it is a prefix of more than one option, and after "--" even
    // "--port=1" is a plain argument.
    const struct { std::vector<std::string> args; const char* message; } refused[] = {
        {{"--port=70000"}, "--port expects a whole number from 0 to 65535"},
        {{"--keep-ended-seconds=0"}, "--keep-ended-seconds expects a whole number from 1 to 86400"},
        {{"--max"}, "ambiguous option '--max'"},
        {{"--tls-cert=a.pem"}, "--tls-cert and --tls-key go together"},
        {{"--state=/tmp/s", "--no-state"}, "exclude each other"},
        {{"--state="}, "--state needs a folder"},
        {{"--redis=host:port"}, "--redis:"},
        {{"--bind"}, "--bind needs a value"},
        {{"--", "--port=1"}, "unexpected argument '--port=1'"},
    };
    for (const auto& r : refused) {
        try {
            ParseServerCommandLine(r.args);
            // Reached only when the parser did not throw. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(r.args);
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(r.message), std::string::npos) << error.what();
        }
    }
}

TEST(ServerCommandLine, HelpFitsEightyColumnsAndVersionNamesTheLicence) {
    std::istringstream lines(ServerUsageText());
    // getline drops the line break, so 80 counts the text alone; size() counts bytes, which equals
    // columns as long as the help stays ASCII.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_NE(ServerUsageText().find("Exit status"), std::string::npos);
    const std::string version = ServerVersionText();
    EXPECT_NE(version.find("MIT licence"), std::string::npos) << version;
    EXPECT_NE(version.find("NO WARRANTY"), std::string::npos) << version;
}

}  // namespace
}  // namespace qel::server
