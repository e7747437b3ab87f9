// qel-server: the online match server. One network thread (the WebSocket server) and one
// loop on this thread that answers every message and keeps the matches' time.
#include "net/Transport.h"
#include "server/DurableOutbox.h"
#include "server/MatchJournal.h"
#include "server/MatchServer.h"
#include "server/MatchRouter.h"
#include "server/MemoryMatchStore.h"
#include "server/RedisMatchStore.h"
#include "server/ServerAnnouncement.h"
#include "server/ServerCommandLine.h"
#include "server/ServerLog.h"
#include "server/ServerMetrics.h"
#include "server/Service.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

// 1 means the server could not start or was stopped by a failure, 2 that the command line was
// wrong.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr std::chrono::milliseconds kTick{20};

// The handlers only set a flag, as little else is allowed inside a signal handler. The loop in
// Serve reads the flags between passes, so a signal takes effect there and not in the middle of a
// message.
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }
volatile std::sig_atomic_t reloadRequested = 0;
void RequestReload(int) { reloadRequested = 1; }

using qel::server::kLogError;
using qel::server::kLogWarning;
using qel::server::LogLine;

// Every connection is a descriptor; a few more are the server's own (journal, Redis, ...).
void RaiseDescriptorLimit(int maxConnections) {
    const auto limit = qel::server::RaiseDescriptorLimit();
    if (limit.now != limit.before) LogLine(fmt::format("open descriptors: up to {} (raised from {})", limit.now, limit.before));
    // With 1024 connections the server wants 1056 descriptors; a limit of 1024 draws the warning
    // and names about 992 players. The check against 32 keeps the unsigned subtraction from
    // wrapping round. A limit that could not be read is 0 and draws the warning too.
    if (limit.now < static_cast<unsigned long long>(maxConnections) + 32)
        LogLine(fmt::format("{}the descriptor limit {} is below --max-connections {} and what the server needs besides: "
                            "past about {} players new connections wait",
                            kLogWarning, limit.now, maxConnections, limit.now > 32 ? limit.now - 32 : 0));
}

// /healthz asks whether the store answers: a thread of its own asks it once a second, so
// neither a page nor the loop waits for a store that hangs.
class StoreWatch {
public:
    // The thread uses both references until it ends, so the store and the metrics must outlive
    // this object.
    StoreWatch(qel::server::RedisMatchStore& store, qel::server::ServerMetrics& metrics)
        : thread_([this, &store, &metrics](std::stop_token stop) {
              // Starts as true, so a store that answers from the beginning logs nothing. After
              // that a line is written only when the state changes, not once a second while a
              // store is down.
              bool answered = true;
              while (!stop.stop_requested()) {
                  const auto error = store.Reach();
                  metrics.storeAnswers = !error;
                  if (answered != !error) LogLine(error ? fmt::format("{}the match store does not answer: {}", kLogError, *error)
                                                        : std::string("the match store answers again"));
                  answered = !error;
                  std::unique_lock lock(mutex_);
                  // Nobody notifies this condition variable and its predicate is never true: the
                  // wait ends after a second or as soon as a stop is requested, so shutting down
                  // does not sit out the pause.
                  std::condition_variable_any().wait_for(lock, stop, std::chrono::seconds(1), [] { return false; });
              }
          }) {}

private:
    std::mutex mutex_;
    // Declared after the mutex on purpose: members are destroyed in reverse order, so the jthread
    // requests its stop and joins while the mutex still exists.
    std::jthread thread_;
};

// Hands what the match logic sends straight to the transport, with nothing held back.
// DurableOutbox is put in front of it when matches are kept in a journal.
class TransportOutbox final : public qel::server::Outbox {
public:
    explicit TransportOutbox(qel::net::WsServer& server) : server_(server) {}
    void Send(qel::net::ConnectionId id, std::string text) override { server_.Send(id, std::move(text)); }
    void SendShared(qel::net::ConnectionId id, const qel::net::SharedText& text) override { server_.Send(id, text); }
    void Close(qel::net::ConnectionId id, std::string reason) override { server_.Close(id, std::move(reason)); }

private:
    qel::net::WsServer& server_;
};

// Everything below outlives what it is handed to: the transport and its outbox outlive the
// store, the store outlives the router, and the router owns its server. Only this thread
// calls into the server; the store's relay thread is stopped by the router before it goes.
int Serve(const qel::server::ServerCommandLine& c) {
    // Comes before the transport starts, so the raised limit already holds for the first
    // connection.
    RaiseDescriptorLimit(c.maxConnections);
    qel::server::ServerMetrics metrics;
    // Shared by the public and the operator's port. It refers to the metrics, which are declared
    // before both transports and so are destroyed after them.
    const auto pages = [&metrics](std::string_view path) { return qel::server::OperatorPageFor(path, metrics); };
    qel::net::ServerOptions options;
    options.pages = pages;
    options.bindAddress = c.bind;
    options.port = c.port;
    options.maxConnections = c.maxConnections;
    options.maxConnectionsPerAddress = c.connectionsPerAddress;
    options.idleTimeout = std::chrono::seconds(c.idleSeconds);
    options.tls = {c.tlsCert, c.tlsKey};
    options.allowedOrigins = c.allowedOrigins;
    qel::net::WsServer transport(options);
    qel::net::ServerOptions adminOptions;
    adminOptions.bindAddress = c.adminBind;
    adminOptions.port = c.adminPort;
    adminOptions.maxConnectionsPerAddress = 64;
    adminOptions.maxConnections = 64;
    adminOptions.pages = pages;
    adminOptions.webSocket = false;
    // Built in any case but started only for a port other than 0. Here 0 means no such port, while
    // for the main port it lets the system pick one.
    qel::net::WsServer admin(adminOptions);
    try {
        transport.Start();
    } catch (const std::exception& e) {
        LogLine(fmt::format("{}cannot listen on {} port {}: {}", kLogError, c.bind, c.port, e.what()));
        return kExitFailed;
    }
    if (c.adminPort != 0) {
        try {
            admin.Start();
        } catch (const std::exception& e) {
            LogLine(fmt::format("{}cannot listen on {} port {} for the operator's pages: {}", kLogError, c.adminBind, c.adminPort, e.what()));
            return kExitFailed;
        }
        LogLine(fmt::format("/healthz and /metrics also on {} port {}", c.adminBind, admin.Port()));
    }
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    std::signal(SIGHUP, RequestReload);
    // Writing to a connection the other side has closed then returns an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    TransportOutbox outbox(transport);
    // `afterPass` runs after each pass of the loop, before the next wait.
    const auto serve = [&](auto& driver, const auto& afterPass) {
        LogLine(fmt::format("listening on {} port {}{}", c.bind, transport.Port(),
                            c.tlsCert.empty() ? "" : " (TLS, and plain for local addresses)"));
        // Set only once the caller has its store and driver ready, and before systemd hears READY,
        // so /healthz does not say "not serving" to someone who waited for that message.
        metrics.serving = true;
        qel::server::NotifyService(fmt::format("READY=1\nSTATUS=serving on port {}", transport.Port()));
        std::optional<qel::server::ServerAnnouncement> announcement;
        if (c.announce) announcement.emplace(transport.Port(), !c.tlsCert.empty(), LogLine);
        // The clocks and timers are looked at every kTick, not after every message: with
        // thousands of matches a look at each after each message is the whole server's work.
        auto nextTick = std::chrono::steady_clock::now();
        while (!stopRequested) {
            if (reloadRequested) {
                // Cleared before the reload: a SIGHUP that arrives while the files are being read
                // sets it again and leads to another reload.
                reloadRequested = 0;
                const auto error = transport.ReloadTls();
                LogLine(error ? fmt::format("the TLS files were not taken up again: {}", *error)
                              : std::string("new connections use the TLS files as they are now"));
            }
            // Negative when the last pass ran past the tick: 5 ms late gives -5, and the max below
            // turns it into 0, so events are still fetched but without waiting.
            const auto untilTick = std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - std::chrono::steady_clock::now());
            const auto events = transport.Wait(std::max(untilTick, std::chrono::milliseconds(0)));
            // Taken after the wait, so the relay time measures work and not idleness.
            const auto began = std::chrono::steady_clock::now();
            const std::uint64_t movesBefore = metrics.moves;
            std::size_t handled = 0;
            for (const qel::net::NetEvent& e : events) {
                // The store's replies that came meanwhile do not wait for the end of a long pass.
                if (++handled % 64 == 0) driver.RunStoreReplies();
                switch (e.kind) {
                    case qel::net::NetEvent::Kind::Opened: driver.Opened(e.id, e.peer); break;
                    case qel::net::NetEvent::Kind::Message: driver.Received(e.id, e.text); break;
                    case qel::net::NetEvent::Kind::Closed: driver.Closed(e.id, e.text); break;
                    case qel::net::NetEvent::Kind::Failed:
                        // Such a failure belongs to no connection, so it is logged as a warning
                        // and not counted as a refusal.
                        if (e.id == 0) {   // the transport itself
                            LogLine(std::string(kLogWarning) + e.text);
                            break;
                        }
                        ++metrics.connectionsRefused;
                        LogLine(fmt::format("refused a connection from {}: {}", e.peer, e.text));
                        break;
                }
            }
            driver.RunStoreReplies();
            if (std::chrono::steady_clock::now() >= nextTick) {
                if (announcement) announcement->Report();
                driver.Tick();
                // Counted from now and not from the missed time, so a pass that took 100 ms is
                // followed by one tick and not by five to catch up.
                nextTick = std::chrono::steady_clock::now() + kTick;
            }
            // Called after every pass, but with a start time only if the number of moves grew
            // during it; passes without a move would distort the relay histogram.
            afterPass(metrics.moves != movesBefore ? std::optional(began) : std::nullopt);
        }
        // From here /healthz answers 503 while the matches are being wound up, as the transport is
        // stopped only at the end of Serve.
        metrics.serving = false;
        qel::server::NotifyService("STOPPING=1");
    };
    using Began = std::optional<std::chrono::steady_clock::time_point>;
    // The answers went straight to the network.
    const auto answered = [&](Began began) {
        if (began) metrics.relay.Observe(std::chrono::steady_clock::now() - *began);
    };
    // One of three ways to keep matches: in memory only, in memory with a journal on disk, or in
    // Redis. Each builds its store first and its driver last, so the driver is destroyed before
    // the store it uses.
    if (c.redis.empty() && c.noState) {
        qel::server::MemoryMatchStore store;
        qel::server::MatchServer server(store, outbox, c.limits, qel::net::SteadyMatchClock(), LogLine);
        server.Count(metrics);
        serve(server, answered);
        server.Shutdown();
    } else if (c.redis.empty()) {
        const std::string folder = c.state.empty() ? qel::server::DefaultStateFolder(std::getenv) : c.state;
        // Refuses to start rather than quietly keeping matches in memory only, which has to be
        // asked for with --no-state.
        if (folder.empty()) {
            LogLine(std::string(kLogError) + "no folder to keep the matches in: give --state DIR (or --no-state)");
            return kExitFailed;
        }
        std::unique_ptr<qel::server::MatchJournal> journal;
        try {
            journal = std::make_unique<qel::server::MatchJournal>(folder, LogLine);
        } catch (const std::runtime_error& e) {
            LogLine(fmt::format("{}cannot keep the matches: {}", kLogError, e.what()));
            return kExitFailed;
        }
        // Read now, because the journal is moved into the store on the next line and the pointer
        // is empty afterwards.
        const std::string path = journal->Path().string();
        qel::server::MemoryMatchStore store(std::move(journal));
        // The first callback flushes the store and records whether that worked, so a failing disk
        // shows in /healthz and qel_up. The second takes the relay time, so that it includes the
        // flush.
        qel::server::DurableOutbox durable(
            outbox, [&store, &metrics] { metrics.storeAnswers = store.Sync(); },
            [&metrics](auto began) { metrics.relay.Observe(std::chrono::steady_clock::now() - began); });
        qel::server::MatchServer server(store, durable, c.limits, qel::net::SteadyMatchClock(), LogLine);
        server.Count(metrics);
        std::size_t restored = 0;
        // The transport already listens, but its events are taken only inside serve, so the stored
        // matches are in place before the first message is answered. A record that is refused is
        // logged and the others still go on.
        for (const qel::server::MatchRecord& record : store.All()) {
            if (server.Adopt(record)) ++restored;
            else LogLine(fmt::format("{}match '{}' in the journal does not hold (its moves break the rules): not taken up", kLogError, record.name));
        }
        LogLine(fmt::format("matches are kept in {}; {} taken up again", path, restored));
        serve(server, [&](Began began) { durable.EndPass(began); });
        // Suspend and not Shutdown as in the other two ways: the journal's matches are to be taken
        // up again at the next start. Drain follows while the transport still runs.
        server.Suspend();
        durable.Drain();
    } else {
        qel::server::RedisAddress address;
        try {
            address = qel::server::RedisAddressOf(c, std::getenv);
        } catch (const std::invalid_argument& e) {
            LogLine(std::string(kLogError) + e.what());
            return kExitFailed;
        }
        qel::server::RedisMatchStore store({address});
        // Asked once before serving, so a wrong address ends the start with a message instead of
        // failing at the first match.
        if (const auto error = store.Reach()) {
            LogLine(fmt::format("{}cannot reach Redis at {}: {}", kLogError, c.redis, *error));
            return kExitFailed;
        }
        LogLine(fmt::format("matches are kept in Redis at {}, shared with other servers", c.redis));
        // Moves, saves and relayed texts go to Redis from the store's own thread; this loop
        // goes on and runs their answers when the store wakes it.
        store.AnswerLater([&transport] { transport.Wake(); });
        qel::server::MatchRouter router(store, outbox, c.limits, qel::net::SteadyMatchClock(), LogLine);
        router.Count(metrics);
        // Created last, so its thread is stopped before the router and the store go. The store has
        // just answered above, which fits the watch's initial state.
        StoreWatch watch(store, metrics);
        serve(router, answered);
        router.Shutdown();
    }
    transport.Stop();
    admin.Stop();
    LogLine("stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qel::server::ServerCommandLine c;
    try {
        c = qel::server::ParseServerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        // Written directly and without a priority, since this answers whoever typed the command
        // and is not part of the server's log.
        std::fprintf(stderr, "qel-server: %s\n", e.what());
        return kExitUsage;
    }
    if (c.help) {
        std::cout << qel::server::ServerUsageText();
        return 0;
    }
    if (c.version) {
        std::cout << qel::server::ServerVersionText();
        return 0;
    }
    // Catches what Serve does not handle itself. Its objects are already destroyed by the time the
    // line is logged, and the exit code tells the service manager that this was no ordinary stop.
    try {
        return Serve(c);
    } catch (const std::exception& e) {
        LogLine(fmt::format("{}stopped by a failure: {}", kLogError, e.what()));
        return kExitFailed;
    }
}
