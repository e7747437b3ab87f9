// What one move costs the Redis store when the two players are on two servers: the move
// applied by its script (checked against the move number) and relayed to the other server.
// Each benchmark thread is one server with its own store; more threads load the one Redis
// until it is the limit. Counters: moves a second over all threads, Redis commands and
// bytes on the wire per move (from Redis's own INFO), Redis memory per stored move.
//   QEL_BENCH_REDIS=127.0.0.1:PORT build/bench/server/server_bench
#include "server/RedisMatchStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

using qel::server::MatchRecord;
using qel::server::RedisAddress;
using qel::server::RedisConnection;
using qel::server::RedisMatchStore;
using qel::server::StoreResult;

constexpr int kMovesPerMatch = 100;

const char* BenchRedis() { return std::getenv("QEL_BENCH_REDIS"); }

// INFO's "name:value" lines of one section.
std::map<std::string, std::string> Info(RedisConnection& redis, const char* section) {
    std::map<std::string, std::string> fields;
    std::istringstream text(redis.Command({"INFO", section}).text);
    for (std::string line; std::getline(text, line);) {
        const auto colon = line.find(':');
        if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 1, line.find('\r') - colon - 1);
    }
    return fields;
}

struct RedisTotals {
    double commands = 0, bytes = 0, memory = 0;
};

RedisTotals Totals(RedisConnection& redis) {
    RedisTotals totals;
    for (const auto& [name, value] : Info(redis, "commandstats")) {
        const auto calls = value.find("calls=");
        if (calls != std::string::npos) totals.commands += std::stod(value.substr(calls + 6));
    }
    const auto stats = Info(redis, "stats");
    totals.bytes = std::stod(stats.at("total_net_input_bytes")) + std::stod(stats.at("total_net_output_bytes"));
    totals.memory = std::stod(Info(redis, "memory").at("used_memory"));
    return totals;
}

MatchRecord NewMatch(const std::string& name) {
    MatchRecord record;
    record.name = name;
    record.options = {15, 300, true, true};
    record.creatorToken = name + "-creator";
    record.joinerToken = name + "-joiner";
    record.clocks.limitMs = 300'000;
    return record;
}

void BM_MoveAcrossTwoServers(benchmark::State& state) {
    if (BenchRedis() == nullptr) {
        state.SkipWithError("set QEL_BENCH_REDIS=HOST:PORT to a Redis of your own");
        return;
    }
    const auto address = RedisAddress::Parse(BenchRedis());
    RedisMatchStore store({address});
    RedisConnection probe(address);
    RedisTotals before;
    if (state.thread_index() == 0) {
        probe.Command({"FLUSHALL"});
        probe.Command({"CONFIG", "RESETSTAT"});
        before = Totals(probe);
    }
    const std::string prefix = "bench " + std::to_string(state.thread_index()) + " ";
    int match = 0, n = kMovesPerMatch;
    std::string name;
    std::int64_t moves = 0;
    for (auto _ : state) {
        if (n == kMovesPerMatch) {
            state.PauseTiming();
            name = prefix + std::to_string(match++);
            store.Create(NewMatch(name));
            n = 0;
            state.ResumeTiming();
        }
        ++n;
        const qel::net::MoveRecord move{n, n % 2 ? qel::net::Side::X : qel::net::Side::O, {n / 15, n % 15}, {n / 15, (n + 1) % 15}};
        if (store.ApplyMove(name, 1, move, {300'000, n * 1000, n * 900}) != StoreResult::Ok) {
            state.SkipWithError("a move was refused");
            break;
        }
        store.Relay(name, R"({"k":"send","to":"other","c":1,"t":"{\"v\":1,\"type\":\"moved\"}"})");
        ++moves;
    }
    state.SetItemsProcessed(moves);
    if (state.thread_index() == 0) {
        const auto after = Totals(probe);
        // Thread 0's share stands for every thread's: they all do the same.
        const double all = static_cast<double>(moves) * state.threads();
        state.counters["redis_cmds_per_move"] = (after.commands - before.commands - 3) / all;  // less INFO's own
        state.counters["redis_bytes_per_move"] = (after.bytes - before.bytes) / all;
        state.counters["redis_mem_per_move"] = (after.memory - before.memory) / all;
    }
}
BENCHMARK(BM_MoveAcrossTwoServers)->ThreadRange(1, 64)->UseRealTime()->MinTime(2.0);

}  // namespace
