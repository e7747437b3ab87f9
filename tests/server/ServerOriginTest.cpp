// Web pages as clients of a real qel-server: a browser's handshake carries the page's
// Origin; only the origins the operator allowed are served, native clients (no Origin)
// always, and a request for another path is refused.
#include "tests/server/ServerTestSupport.h"

namespace qel::server::test {
namespace {

net::ClientOptions From(const std::string& origin, const std::string& path = "/qel") {
    net::ClientOptions o;
    o.origin = origin;
    o.path = path;
    return o;
}

TEST(QelServerOrigin, AForeignPageIsRefusedAnAllowedOnePlaysAndNativeClientsNeedNone) {
    ServerProcess server(QEL_SERVER_BINARY, {"--allow-origin", "https://play.example", "--allow-origin", "https://b.example"});
    ProtocolPlayer foreign(server.port(), "127.0.0.1", From("https://evil.example"));
    EXPECT_FALSE(foreign.opened());
    EXPECT_TRUE(server.LogHas("refused a connection from 127.0.0.1: a page of 'https://evil.example' may not connect"))
        << server.Log();
    ProtocolPlayer elsewhere(server.port(), "127.0.0.1", From("", "/"));
    EXPECT_FALSE(elsewhere.opened());
    EXPECT_TRUE(server.LogHas("refused a connection from 127.0.0.1: no such path '/'")) << server.Log();

    // A page of an allowed origin against a native client: a whole game.
    ProtocolPlayer page(server.port(), "127.0.0.1", From("https://play.example")), native(server.port());
    ASSERT_TRUE(page.opened() && native.opened()) << server.Log();
    page.Send(net::CreateMsg{"web", "", Options(15, 300)});
    ASSERT_TRUE(page.Next<net::CreatedMsg>());
    native.Send(net::JoinMsg{"web", ""});
    ASSERT_TRUE(native.Next<net::StateMsg>());
    ASSERT_TRUE(page.Next<net::OpponentMsg>());
    page.Send(net::ReadyMsg{});
    native.Send(net::ReadyMsg{});
    for (auto* p : {&page, &native}) {
        std::optional<net::StateMsg> st;
        while ((st = p->Next<net::StateMsg>()) && st->status != net::GameStatus::Playing) {}
        ASSERT_TRUE(st);
    }
    PlayToTheEnd(page, native);
    EXPECT_TRUE(server.LogHas("match 'web': game 1 won by x (line)")) << server.Log();
}

}  // namespace
}  // namespace qel::server::test
