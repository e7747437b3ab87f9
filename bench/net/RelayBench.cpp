// The relay of one move over loopback WebSocket, as a LAN match does it: the host's player
// confirms a domino (MatchRoom::Handle), the host sends the "moved" message, and the
// joiner decodes it and checks it with its own view of the match (Match::Move), ready
// for SetNewDomino. The other way too: the joiner's move, encoded and sent, reaches the
// host's room and is laid there. The program's frame loop adds at most one frame of
// waiting on top (its events are read once a frame), not measured here.
//
// Reported: the median and the 99th percentile of one relay, in microseconds.
#include "net/Match.h"
#include "net/MatchRoom.h"
#include "net/Protocol.h"
#include "net/Transport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace qel::net;
using Clock = std::chrono::steady_clock;

// Rows 0, 2, ... 14 with lying dominoes at columns 0, 2, ... 12: no line of five ever forms.
MoveMsg NthMove(int game, int n) {
    const int i = n - 1;
    const int row = (i / 7) * 2;
    const int col = (i % 7) * 2;
    return MoveMsg{game, n, {row, col}, {row, col + 1}};
}
constexpr int kMovesPerGame = 56;

NetEvent NextMessage(WsClient& client) {
    while (true)
        for (NetEvent& e : client.Wait(std::chrono::milliseconds(1000)))
            if (e.kind == NetEvent::Kind::Message) return e;
}

NetEvent NextMessage(WsServer& server) {
    while (true)
        for (NetEvent& e : server.Wait(std::chrono::milliseconds(1000)))
            if (e.kind == NetEvent::Kind::Message) return e;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_MoveRelayOverLoopback(benchmark::State& state) {
    ServerOptions options;
    options.bindAddress = "127.0.0.1";
    WsServer server(options);
    server.Start();
    WsClient client;
    client.Connect("127.0.0.1", server.Port());
    ConnectionId joiner = 0;
    for (bool opened = false; !opened;)
        for (NetEvent& e : server.Wait(std::chrono::milliseconds(1000)))
            if (e.kind == NetEvent::Kind::Opened) {
                joiner = e.id;
                opened = true;
            }

    MatchRoom room("bench", MatchOptions{15, 0, true, true}, SteadyMatchClock());
    room.Take(Seat::Creator);
    room.Take(Seat::Joiner);
    room.Handle(Seat::Creator, ReadyMsg{});
    room.Handle(Seat::Joiner, ReadyMsg{});
    Match view(room.Rules().Options(), SteadyMatchClock());  // the joiner's own check
    view.SetReady(Seat::Creator);
    view.SetReady(Seat::Joiner);
    const auto send = [&](const std::vector<Outgoing>& out) {
        for (const Outgoing& o : out)
            if (o.to == Seat::Joiner) server.Send(joiner, Encode(o.message));
    };

    std::vector<double> hostToJoiner, joinerToHost;
    for (auto _ : state) {
        const int n = room.Rules().MoveCount() + 1;
        const int game = room.Rules().Game();
        const auto start = Clock::now();
        if (room.Rules().ToMove() == room.Rules().SideOf(Seat::Creator)) {
            send(room.Handle(Seat::Creator, NthMove(game, n)));
            const Decoded d = Decode(NextMessage(client).text);
            const auto& moved = std::get<MovedMsg>(d.message());
            benchmark::DoNotOptimize(view.Move(view.SeatOf(moved.move.by), MoveMsg{moved.game, moved.move.n, moved.move.x, moved.move.o}));
            hostToJoiner.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        } else {
            client.Send(Encode(NthMove(game, n)));
            const Decoded d = Decode(NextMessage(server).text);
            const auto out = room.Handle(Seat::Joiner, d.message());
            joinerToHost.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            send(out);
            const Decoded echo = Decode(NextMessage(client).text);  // its confirmation
            const auto& moved = std::get<MovedMsg>(echo.message());
            view.Move(view.SeatOf(moved.move.by), MoveMsg{moved.game, moved.move.n, moved.move.x, moved.move.o});
        }
        if (room.Rules().MoveCount() == kMovesPerGame) {  // next game, untimed
            state.PauseTiming();
            room.Handle(Seat::Joiner, ResignMsg{});
            room.Handle(Seat::Joiner, NewGameMsg{});
            room.Handle(Seat::Creator, NewGameMsg{});
            view = Match(room.Rules().Options(), SteadyMatchClock());
            view.Restore(room.Rules().Game(), GameStatus::Playing, room.Rules().SideOf(Seat::Creator) == Side::X, {},
                         Clocks{}, std::nullopt, 0, 0);
            for (NetEvent& e : client.Wait(std::chrono::milliseconds(50))) benchmark::DoNotOptimize(e);
            state.ResumeTiming();
        }
    }
    std::vector<double> all = hostToJoiner;
    all.insert(all.end(), joinerToHost.begin(), joinerToHost.end());
    state.counters["median_us"] = Percentile(all, 0.5);
    state.counters["p99_us"] = Percentile(all, 0.99);
    state.counters["host_to_joiner_p99_us"] = Percentile(hostToJoiner, 0.99);
    state.counters["joiner_to_host_p99_us"] = Percentile(joinerToHost, 0.99);
}
BENCHMARK(BM_MoveRelayOverLoopback)->Iterations(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
