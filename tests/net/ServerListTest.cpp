// The list of servers a player uses: every address checked, the next one after a failure,
// a growing pause only once every server failed in turn.
#include "net/ServerList.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using qel::net::ServerAddress;
using qel::net::ServerList;
constexpr auto Tls = qel::net::Security::Tls;

TEST(ServerList, ReadsOneOrSeveralAddresses) {
    struct Case {
        const char* text;
        std::vector<ServerAddress> servers;
    } cases[] = {
        {"localhost", {{"localhost", 8770}}},
        {"play.example:9000", {{"play.example", 9000}}},
        {"a:1,b:2", {{"a", 1}, {"b", 2}}},
        {"a:1, b , [::1]:3", {{"a", 1}, {"b", 8770}, {"::1", 3}}},
        // wss:// is TLS, on 443 unless told; ws:// is the plain form written out.
        {"wss://play.example", {{"play.example", 443, Tls}}},
        {"WSS://play.example:8443/", {{"play.example", 8443, Tls}}},
        {"ws://play.example", {{"play.example", 8770}}},
        {"ws://[::1]:9", {{"::1", 9}}},
        {"wss://[2001:db8::1], lan:7", {{"2001:db8::1", 443, Tls}, {"lan", 7}}},
    };
    for (const auto& c : cases) {
        const auto list = ServerList::Parse(c.text, 8770);
        ASSERT_TRUE(list) << c.text;
        EXPECT_EQ(list->servers(), c.servers) << c.text;
        EXPECT_EQ(list->Current(), c.servers.front()) << c.text;
    }
}

TEST(ServerList, RefusesAnyBadAddressAndSaysWhich) {
    for (const std::string text : {"", ",", "a:1,", "a:1,,b:2", "a:1,b:0", "a:1,b:70000", "a:x", "[::1:5",
                                   "wss://", "wss://:443", "https://a", "wss://a/other", "wss://a:0", "ws//a"}) {
        std::string error;
        EXPECT_FALSE(ServerList::Parse(text, 8770, &error)) << text;
        EXPECT_NE(error.find("is not a server address"), std::string::npos) << text << ": " << error;
    }
    std::string many;
    // Through fmt: GCC 12 at -O3 sees a false overlap (-Wrestrict) in "text" + std::string.
    for (int i = 0; i <= 16; ++i) many += fmt::format("{}h{}", i ? "," : "", i);
    std::string error;
    EXPECT_FALSE(ServerList::Parse(many, 8770, &error));
    EXPECT_NE(error.find("more than 16"), std::string::npos) << error;
}

TEST(ServerList, AnAddressWrittenBackReadsTheSame) {
    for (const char* text : {"a:1", "wss://a:443", "wss://[::1]:8443", "[fe80::1]:7"}) {
        const auto address = qel::net::ParseServerAddress(text, 8770);
        ASSERT_TRUE(address) << text;
        EXPECT_EQ(qel::net::ToString(*address), text);
        EXPECT_EQ(qel::net::ParseServerAddress(qel::net::ToString(*address), 8770), address);
    }
}

TEST(ServerList, AFailureMovesOnAndOnlyWholeFailedRoundsWait) {
    auto list = *ServerList::Parse("a:1,b:2,c:3", 8770);
    EXPECT_EQ(list.Failed(), 0ms);
    EXPECT_EQ(list.Current().host, "b");
    EXPECT_EQ(list.Failed(), 0ms);
    EXPECT_EQ(list.Current().host, "c");
    EXPECT_EQ(list.Failed(), 500ms);  // all three failed: a pause before the next round
    EXPECT_EQ(list.Current().host, "a");
    EXPECT_EQ(list.Failed(), 0ms);
    EXPECT_EQ(list.Failed(), 0ms);
    EXPECT_EQ(list.Failed(), 1000ms);
    for (int i = 0; i < 60; ++i) EXPECT_LE(list.Failed(), 8000ms);
    // A connection that stood: the next failure moves on at once.
    list.Connected();
    const auto before = list.Current();
    EXPECT_EQ(list.Failed(), 0ms);
    EXPECT_NE(list.Current(), before);

    auto one = *ServerList::Parse("only:1", 8770);
    EXPECT_EQ(one.Failed(), 500ms);
    EXPECT_EQ(one.Current().host, "only");
    EXPECT_EQ(one.Failed(), 1000ms);
}

}  // namespace
