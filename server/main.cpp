// qel-server: the online match server. One network thread (the WebSocket server) and one
// loop on this thread that answers every message and keeps the matches' time.
#include "net/Transport.h"
#include "server/DurableOutbox.h"
#include "server/MatchJournal.h"
#include "server/MatchServer.h"
#include "server/MatchRouter.h"
#include "server/MemoryMatchStore.h"
#include "server/RedisMatchStore.h"
#include "server/ServerCommandLine.h"
#include "server/ServerLog.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr std::chrono::milliseconds kTick{20};

volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }
volatile std::sig_atomic_t reloadRequested = 0;
void RequestReload(int) { reloadRequested = 1; }

using qel::server::LogLine;

class TransportOutbox final : public qel::server::Outbox {
public:
    explicit TransportOutbox(qel::net::WsServer& server) : server_(server) {}
    void Send(qel::net::ConnectionId id, std::string text) override { server_.Send(id, std::move(text)); }
    void Close(qel::net::ConnectionId id, std::string reason) override { server_.Close(id, std::move(reason)); }

private:
    qel::net::WsServer& server_;
};

// Everything below outlives what it is handed to: the transport and its outbox outlive the
// store, the store outlives the router, and the router owns its server. Only this thread
// calls into the server; the store's relay thread is stopped by the router before it goes.
int Serve(const qel::server::ServerCommandLine& c) {
    qel::net::ServerOptions options;
    options.bindAddress = c.bind;
    options.port = c.port;
    options.maxConnections = c.maxConnections;
    options.maxConnectionsPerAddress = c.connectionsPerAddress;
    options.idleTimeout = std::chrono::seconds(c.idleSeconds);
    options.tls = {c.tlsCert, c.tlsKey};
    options.allowedOrigins = c.allowedOrigins;
    qel::net::WsServer transport(options);
    try {
        transport.Start();
    } catch (const std::exception& e) {
        LogLine(fmt::format("cannot listen on {} port {}: {}", c.bind, c.port, e.what()));
        return kExitFailed;
    }
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    std::signal(SIGHUP, RequestReload);
    std::signal(SIGPIPE, SIG_IGN);

    TransportOutbox outbox(transport);
    // `afterPass` runs after each pass of the loop, before the next wait.
    const auto serve = [&](auto& driver, const auto& afterPass) {
        LogLine(fmt::format("listening on {} port {}{}", c.bind, transport.Port(),
                            c.tlsCert.empty() ? "" : " (TLS, and plain for local addresses)"));
        // The clocks and timers are looked at every kTick, not after every message: with
        // thousands of matches a look at each after each message is the whole server's work.
        auto nextTick = std::chrono::steady_clock::now();
        while (!stopRequested) {
            if (reloadRequested) {
                reloadRequested = 0;
                const auto error = transport.ReloadTls();
                LogLine(error ? fmt::format("the TLS files were not taken up again: {}", *error)
                              : std::string("new connections use the TLS files as they are now"));
            }
            const auto untilTick = std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - std::chrono::steady_clock::now());
            for (qel::net::NetEvent& e : transport.Wait(std::max(untilTick, std::chrono::milliseconds(0)))) {
                switch (e.kind) {
                    case qel::net::NetEvent::Kind::Opened: driver.Opened(e.id, e.peer); break;
                    case qel::net::NetEvent::Kind::Message: driver.Received(e.id, e.text); break;
                    case qel::net::NetEvent::Kind::Closed: driver.Closed(e.id, e.text); break;
                    case qel::net::NetEvent::Kind::Failed:
                        LogLine(fmt::format("refused a connection from {}: {}", e.peer, e.text));
                        break;
                }
            }
            if (std::chrono::steady_clock::now() >= nextTick) {
                driver.Tick();
                nextTick = std::chrono::steady_clock::now() + kTick;
            }
            afterPass();
        }
    };
    if (c.redis.empty() && c.noState) {
        qel::server::MemoryMatchStore store;
        qel::server::MatchServer server(store, outbox, c.limits, qel::net::SteadyMatchClock(), LogLine);
        serve(server, [] {});
        server.Shutdown();
    } else if (c.redis.empty()) {
        const std::string folder = c.state.empty() ? qel::server::DefaultStateFolder(std::getenv) : c.state;
        if (folder.empty()) {
            LogLine("no folder to keep the matches in: give --state DIR (or --no-state)");
            return kExitFailed;
        }
        std::unique_ptr<qel::server::MatchJournal> journal;
        try {
            journal = std::make_unique<qel::server::MatchJournal>(folder, LogLine);
        } catch (const std::runtime_error& e) {
            LogLine(fmt::format("cannot keep the matches: {}", e.what()));
            return kExitFailed;
        }
        const std::string path = journal->Path().string();
        qel::server::MemoryMatchStore store(std::move(journal));
        qel::server::DurableOutbox durable(outbox, [&store] { store.Sync(); });
        qel::server::MatchServer server(store, durable, c.limits, qel::net::SteadyMatchClock(), LogLine);
        std::size_t restored = 0;
        for (const qel::server::MatchRecord& record : store.All()) {
            if (server.Adopt(record)) ++restored;
            else LogLine(fmt::format("match '{}' in the journal does not hold (its moves break the rules): not taken up", record.name));
        }
        LogLine(fmt::format("matches are kept in {}; {} taken up again", path, restored));
        serve(server, [&] { durable.EndPass(); });
        server.Suspend();
        durable.Drain();
    } else {
        qel::server::RedisMatchStore store({qel::server::RedisAddress::Parse(c.redis)});
        if (const auto error = store.Reach()) {
            LogLine(fmt::format("cannot reach Redis at {}: {}", c.redis, *error));
            return kExitFailed;
        }
        LogLine(fmt::format("matches are kept in Redis at {}, shared with other servers", c.redis));
        qel::server::MatchRouter router(store, outbox, c.limits, qel::net::SteadyMatchClock(), LogLine);
        serve(router, [] {});
        router.Shutdown();
    }
    transport.Stop();
    LogLine("stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qel::server::ServerCommandLine c;
    try {
        c = qel::server::ParseServerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "qel-server: %s\n", e.what());
        return kExitUsage;
    }
    if (c.help) {
        std::cout << qel::server::ServerUsageText();
        return 0;
    }
    if (c.version) {
        std::cout << "qel-server " << QEL_VERSION << "\n";
        return 0;
    }
    try {
        return Serve(c);
    } catch (const std::exception& e) {
        LogLine(fmt::format("stopped by a failure: {}", e.what()));
        return kExitFailed;
    }
}
