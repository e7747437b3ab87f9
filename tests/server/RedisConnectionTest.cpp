// The hiredis connection against a real redis-server: any bytes round-trip, errors are told
// apart, a lost server is reported and the connection comes back when the server does, and a
// peer that speaks garbage is refused without harm.
#include "server/RedisConnection.h"
#include "tests/support/RedisServerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using qel::server::RedisAddress;
using qel::server::RedisConnection;
using qel::server::RedisError;
using qel::server::RedisReply;
using qel::server::RedisScript;

TEST(RedisAddress, ParsesHostAndPort) {
    // A host without a port gets 6379, and brackets around an IPv6 host are stripped from the
    // parsed host.
    struct Case {
        const char* text;
        const char* host;
        int port;
    } cases[] = {{"127.0.0.1:6379", "127.0.0.1", 6379}, {"localhost:1", "localhost", 1},
                 {"[::1]:65535", "::1", 65535}, {"redis.example:7000", "redis.example", 7000},
                 {"cache", "cache", 6379}};
    for (const auto& c : cases) {
        const auto address = RedisAddress::Parse(c.text);
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
        // Brackets return only when the host holds a colon, since otherwise its last group would
        // read as the port: "::1" prints as "[::1]:65535", "cache" as "cache:6379".
        EXPECT_EQ(address.ToString(), std::string(c.host).find(':') == std::string::npos
                                          ? std::string(c.host) + ":" + std::to_string(c.port)
                                          : "[" + std::string(c.host) + "]:" + std::to_string(c.port));
    }
}

TEST(RedisAddress, RefusesWhatIsNotHostAndPort) {
    // 0 and 65536 sit just outside the accepted range, whose ends 1 and 65535 parse in the test
    // above. "12x" and " 80" catch a number parser that stops at the first odd character or skips
    // blanks.
    for (const char* text : {"", ":6379", "host:", "host:0", "host:65536", "host:12x", "host:-1", "[]:6379",
                             "host: 80", "[::1"}) {
        try {
            RedisAddress::Parse(text);
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("HOST:PORT"), std::string::npos) << error.what();
        }
    }
}

class RedisConnectionTest : public ::testing::Test {
protected:
    // Declared before the connection because members are built in order: the address exists only
    // once the server does. Destruction runs the other way, so the connection goes first.
    qel::test::RedisServerProcess redis_;
    RedisConnection connection_{redis_.address()};
};

TEST_F(RedisConnectionTest, AnyBytesRoundTrip) {
    // The values would break a client that builds commands as text: a NUL ends a C string, CRLF
    // and "$3" imitate protocol framing, "%s %b" are format directives. The last one is 1 MiB
    // long.
    const std::string values[] = {"", "plain", "two words", std::string("nul\0inside", 10), "\r\n*3\r\n$3\r\nSET",
                                  "\"quoted\" 'and' %s %b", std::string(1 << 20, 'x')};
    int index = 0;
    for (const auto& value : values) {
        // The key carries a space, a NUL and a line break too, so keys get the same treatment as
        // values; the index keeps them distinct.
        const std::string key = "key " + std::to_string(index++) + std::string("\0\r\n", 3);
        connection_.Command({"SET", key, value});
        const auto reply = connection_.Command({"GET", key});
        ASSERT_EQ(reply.kind, RedisReply::Kind::String);
        EXPECT_EQ(reply.text, value) << "value " << index;
    }
    // A missing key is nil, while the empty value stored above came back as a String: callers can
    // tell the two apart.
    EXPECT_TRUE(connection_.Command({"GET", "no such key"}).IsNil());
}

TEST_F(RedisConnectionTest, AnErrorReplyIsThrownAndTheConnectionGoesOn) {
    connection_.Command({"SET", "text", "abc"});
    try {
        connection_.Command({"INCR", "text"});
        FAIL() << "INCR of a text did not fail";
    } catch (const RedisError& error) {
        EXPECT_EQ(error.kind(), RedisError::Kind::Reply);
        EXPECT_NE(std::string(error.what()).find("not an integer"), std::string::npos) << error.what();
    }
    // The error was a complete reply, so the link is still in step and usable. INCR takes a
    // missing key as 0, hence 1.
    EXPECT_EQ(connection_.Command({"INCR", "counter"}).AsInteger(), 1);
}

TEST_F(RedisConnectionTest, APipelineAnswersInOrderWithErrorsAsValues) {
    // "a" goes from 1 to 2, HGET on a string fails, and GET still answers "2". Throwing at the
    // third reply would lose the fourth.
    const auto replies = connection_.Pipeline({{"SET", "a", "1"}, {"INCR", "a"}, {"HGET", "a", "f"}, {"GET", "a"}});
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0].text, "OK");
    EXPECT_EQ(replies[1].integer, 2);
    EXPECT_EQ(replies[2].kind, RedisReply::Kind::Error);  // wrong type
    EXPECT_EQ(replies[3].text, "2");
}

TEST_F(RedisConnectionTest, AScriptIsLoadedAgainWhenRedisForgotIt) {
    const RedisScript script("return redis.call('INCRBY', KEYS[1], ARGV[1])");
    EXPECT_EQ(connection_.Run(script, {"n"}, {"5"}).integer, 5);
    connection_.Command({"SCRIPT", "FLUSH"});  // what a restart does to the script cache
    // 5 + 2 = 7: the increment lands once although the cached script was gone. The failing script
    // below leaves the count alone, so the last run gives 8.
    EXPECT_EQ(connection_.Run(script, {"n"}, {"2"}).integer, 7);
    EXPECT_THROW(connection_.Run(RedisScript("return redis.call('NOSUCHCOMMAND')"), {}, {}), RedisError);
    EXPECT_EQ(connection_.Run(script, {"n"}, {"1"}).integer, 8);
}

TEST_F(RedisConnectionTest, ALostServerIsReportedAndTheConnectionComesBackWithIt) {
    // Puts a working link in place, so the next PING meets the loss of a live connection and not a
    // failed first connect.
    connection_.Command({"PING"});
    redis_.Kill();
    try {
        connection_.Command({"PING"});
        FAIL() << "a command to a dead server succeeded";
    } catch (const RedisError& error) {
        EXPECT_EQ(error.kind(), RedisError::Kind::Connection);
        EXPECT_NE(std::string(error.what()).find(redis_.addressText()), std::string::npos) << error.what();
    }
    EXPECT_FALSE(connection_.connected());
    EXPECT_THROW(connection_.Command({"PING"}), RedisError);  // still down: a clean error again
    redis_.Restart();
    // Nothing asks for a reconnect: the command itself opens a new link when the old one is gone.
    EXPECT_EQ(connection_.Command({"PING"}).text, "PONG");
}

TEST_F(RedisConnectionTest, AfterARedisRestartTheFirstCommandOnAnIdleLinkSucceeds) {
    const RedisScript script("return redis.call('INCR', KEYS[1])");
    EXPECT_EQ(connection_.Run(script, {"n"}, {}).integer, 1);
    redis_.Kill();
    redis_.Restart();
    // The old link is dead, but nothing was sent on it: the command goes on a new one, once.
    EXPECT_EQ(connection_.Run(script, {"n"}, {}).integer, 1);
    // The restarted server began without "n", so one INCR gives 1; a command sent twice would
    // leave 2.
    EXPECT_EQ(connection_.Command({"GET", "n"}).text, "1");
}

TEST(RedisConnection, NobodyListeningIsAConnectionError) {
    const int port = qel::test::FreeLoopbackPort();
    RedisConnection connection({"127.0.0.1", port}, std::chrono::milliseconds(500));
    try {
        connection.Command({"PING"});
        FAIL() << "connected to nothing";
    } catch (const RedisError& error) {
        EXPECT_EQ(error.kind(), RedisError::Kind::Connection);
        EXPECT_NE(std::string(error.what()).find("cannot connect"), std::string::npos) << error.what();
    }
}

// A peer on the Redis port that answers with something that is not the Redis protocol, or
// never answers at all.
class HostilePeer {
public:
    // Port 0 lets the system choose a free port, which getsockname reads back. Listening starts
    // before the thread does, so a client can connect as soon as the constructor returns, even if
    // accept has not been reached.
    explicit HostilePeer(std::string answer) : answer_(std::move(answer)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        listen(listener_, 4);
        thread_ = std::thread([this] {
            const int peer = accept(listener_, nullptr, nullptr);
            if (peer < 0) return;
            char buffer[256];
            [[maybe_unused]] const auto got = read(peer, buffer, sizeof buffer);
            // An empty answer sends nothing. The socket then stays open until the destructor runs,
            // so the client sees silence rather than a closed connection and has to give up by its
            // own timeout.
            [[maybe_unused]] const auto sent = write(peer, answer_.data(), answer_.size());
            while (!done_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            close(peer);
        });
    }
    // The flag ends the sleep loop, and the shutdown wakes an accept that no client ever reached.
    // The join comes last, before the members the thread uses are destroyed.
    ~HostilePeer() {
        done_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    int port() const { return port_; }

private:
    std::string answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST(RedisConnection, APeerSpeakingGarbageOrSilenceIsRefused) {
    // In turn: a line of no Redis reply type, a negative length other than the -1 of nil, an array
    // count too large for 64 bits, and silence, which ends at the 300 ms timeout.
    for (const std::string& answer : {std::string("HTTP/1.1 400 Bad Request\r\n\r\n"), std::string("$-7\r\n"),
                                     std::string("*99999999999999999999\r\n"), std::string()}) {
        HostilePeer peer(answer);
        RedisConnection connection({"127.0.0.1", peer.port()}, std::chrono::milliseconds(300));
        EXPECT_THROW(connection.Command({"PING"}), RedisError) << "answer: " << answer;
        // After a malformed or absent answer nobody knows where the next reply would start, so the
        // link must be dropped, not reused.
        EXPECT_FALSE(connection.connected());
    }
}

}  // namespace
