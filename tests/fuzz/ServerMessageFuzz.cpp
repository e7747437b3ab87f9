// libFuzzer harness of qel-server's message parser: the bytes are split into messages at
// line breaks, and each goes through the protocol's decoder and, as two connections,
// through the server's lobby and matches. Whatever decodes must encode to a text that
// decodes to the same message again; nothing may crash, leak or run undefined.
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQEL_FUZZ=ON -DQEL_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target server_message_fuzz
//   mkdir -p /tmp/corpus && cp tests/fuzz/corpus/* /tmp/corpus
//   build-fuzz/tests/fuzz/server_message_fuzz -max_total_time=120 -max_len=4096 /tmp/corpus
#include "net/Protocol.h"
#include "server/MatchServer.h"
#include "server/MemoryMatchStore.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class NoOutbox final : public qel::server::Outbox {
public:
    void Send(qel::net::ConnectionId, std::string) override {}
    void Close(qel::net::ConnectionId, std::string) override {}
};

// Password hashing costs a tenth of a second by design: the harness leaves passwords out
// so that the fuzzer spends its time on the parser and the lobby.
std::string WithoutPassword(qel::net::Message message) {
    if (auto* create = std::get_if<qel::net::CreateMsg>(&message)) create->password.clear();
    if (auto* join = std::get_if<qel::net::JoinMsg>(&message)) join->password.clear();
    return qel::net::Encode(message);
}

void CheckRoundTrip(const qel::net::Message& message) {
    const std::string once = qel::net::Encode(message);
    const qel::net::Decoded again = qel::net::Decode(once);
    if (!again.ok() || qel::net::Encode(again.message()) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::int64_t now = 0;
    qel::server::MemoryMatchStore store;
    NoOutbox outbox;
    qel::server::MatchServer server(store, outbox, {}, [] { return now; }, [](const std::string&) {});
    server.Opened(1, "127.0.0.1");
    server.Opened(2, "127.0.0.1");
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (int i = 0; start <= input.size() && i < 32; ++i) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        const std::string_view text = input.substr(start, end - start);
        start = end + 1;
        const qel::net::Decoded decoded = qel::net::Decode(text);
        if (decoded.ok()) CheckRoundTrip(decoded.message());
        const qel::net::ConnectionId from = 1 + (i % 2);
        server.Received(from, decoded.ok() ? WithoutPassword(decoded.message()) : std::string(text));
        now += 1000;
        server.Tick();
    }
    server.Closed(1, "end");
    server.Closed(2, "end");
    server.Tick();
    return 0;
}
