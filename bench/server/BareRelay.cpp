// bare_relay: the reference qel-server is measured against. A plain Beast WebSocket server
// on one thread that speaks the same messages as qel-server, with the same codec
// (net/Protocol), and nothing else: no rules (a move is relayed as it comes), no clocks, no
// store, no limits. Each message read is answered at once, each text written on its own,
// one write at a time per connection: the program one writes first.
//
// A game ends after --game-moves moves (a stand-in for the line of five the rules would
// find; the default is about what qel-loadtest's random games last) or when a player
// resigns, so qel-loadtest sees the same mix of messages as from qel-server: created,
// matches, state, opponent, moved, over, newgame-asked.
//
//   bare_relay [--port N] [--bind ADDRESS] [--game-moves N] [--no-state]
// says "listening on ADDRESS port N" on stderr, as qel-server does, once it takes
// connections; then qel-loadtest --server 127.0.0.1:N. It keeps nothing, so --no-state
// (taken for the same command line as qel-server's) changes nothing.
#include "net/BeastWs.h"
#include "net/Protocol.h"
#include "net/WholeNumber.h"

#include <boost/asio/signal_set.hpp>

#include <fmt/format.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace qel::net::beastws;
namespace net = qel::net;

class Peer;

// Two seats and the little a relay must know to answer: who is there, who is ready, which
// game, whose side is whose.
struct Table {
    std::string name;
    net::MatchOptions options;
    std::array<std::shared_ptr<Peer>, 2> seats;   // creator, joiner
    std::array<bool, 2> ready{false, false};
    std::array<bool, 2> askedNewGame{false, false};
    int game = 1;
    int moves = 0;
    bool creatorIsX = true;
    net::GameStatus status = net::GameStatus::Waiting;

    net::Side SideOf(int seat) const { return (seat == 0) == creatorIsX ? net::Side::X : net::Side::O; }
};

struct Relay {
    int gameMoves = 90;
    std::unordered_map<std::string, std::shared_ptr<Table>> tables;
};

class Peer : public std::enable_shared_from_this<Peer> {
public:
    Peer(tcp::socket socket, Relay& relay) : ws_(std::move(socket)), relay_(relay) {}

    void Start() {
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.async_accept([self = shared_from_this()](beast::error_code error) {
            if (!error) self->Read();
        });
    }

    void Send(std::string text) {
        outbox_.push_back(std::move(text));
        if (outbox_.size() == 1) WriteNext();
    }

private:
    void Read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return self->Left();
            const std::string text = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            self->Handle(text);
            self->Read();
        });
    }

    void WriteNext() {
        ws_.text(true);
        ws_.async_write(asio::buffer(outbox_.front()), [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return;
            self->outbox_.pop_front();
            if (!self->outbox_.empty()) self->WriteNext();
        });
    }

    void Handle(const std::string& text) {
        const net::Decoded decoded = net::Decode(text);
        if (!decoded.ok()) return Send(net::Encode(net::ErrorMsg{decoded.error().code, decoded.error().detail}));
        std::visit([this](const auto& m) { On(m); }, decoded.message());
    }

    void On(const net::CreateMsg& m) {
        if (relay_.tables.contains(m.name)) return Send(net::Encode(net::ErrorMsg{net::ErrorCode::NameTaken, "taken"}));
        auto table = std::make_shared<Table>();
        table->name = m.name;
        table->options = m.options;
        table->creatorIsX = m.options.creatorPlaysX;
        table->seats[0] = shared_from_this();
        relay_.tables[m.name] = table;
        table_ = table;
        seat_ = 0;
        Send(net::Encode(net::CreatedMsg{m.name, "creator-token", m.options}));
    }

    void On(const net::ListMsg&) {
        net::MatchesMsg list;
        for (const auto& [name, table] : relay_.tables) {
            if (list.matches.size() >= net::kMaxListedMatches) break;
            if (!table->seats[1]) list.matches.push_back({name, false, table->options});
        }
        Send(net::Encode(list));
    }

    void On(const net::JoinMsg& m) {
        const auto it = relay_.tables.find(m.name);
        if (it == relay_.tables.end() || it->second->seats[1])
            return Send(net::Encode(net::ErrorMsg{net::ErrorCode::NoSuchMatch, "no such match"}));
        table_ = it->second;
        seat_ = 1;
        table_->seats[1] = shared_from_this();
        Send(net::Encode(StateFor(1)));
        if (table_->seats[0]) table_->seats[0]->Send(net::Encode(net::OpponentMsg{true, 0}));
    }

    void On(const net::ReadyMsg&) {
        if (!table_) return;
        table_->ready[static_cast<std::size_t>(seat_)] = true;
        if (table_->status == net::GameStatus::Waiting && table_->ready[0] && table_->ready[1]) {
            table_->status = net::GameStatus::Playing;
            return StateToBoth();
        }
        Send(net::Encode(StateFor(seat_)));
    }

    void On(const net::MoveMsg& m) {
        if (!table_) return;
        Table& t = *table_;
        ++t.moves;
        ToBoth(net::Encode(net::MovedMsg{t.game, net::MoveRecord{m.n, t.SideOf(seat_), m.x, m.o}, net::Clocks{}}));
        if (t.moves >= relay_.gameMoves) End(net::GameResult{net::EndReason::Line, t.SideOf(seat_), std::nullopt});
    }

    void On(const net::ResignMsg&) {
        if (table_ && table_->status == net::GameStatus::Playing)
            End(net::GameResult{net::EndReason::Resign, net::Other(table_->SideOf(seat_)), std::nullopt});
    }

    void On(const net::NewGameMsg&) {
        if (!table_ || table_->status != net::GameStatus::Over) return;
        Table& t = *table_;
        t.askedNewGame[static_cast<std::size_t>(seat_)] = true;
        if (!t.askedNewGame[0] || !t.askedNewGame[1]) {
            if (const auto& other = t.seats[static_cast<std::size_t>(1 - seat_)]) other->Send(net::Encode(net::NewGameAskedMsg{}));
            return;
        }
        t.askedNewGame = {false, false};
        t.game += 1;
        t.moves = 0;
        if (t.options.alternate) t.creatorIsX = !t.creatorIsX;
        t.status = net::GameStatus::Playing;
        StateToBoth();
    }

    void On(const net::CancelMsg&) { Left(); }
    template <class HostMessage>
    void On(const HostMessage&) {}

    void End(net::GameResult result) {
        table_->status = net::GameStatus::Over;
        ToBoth(net::Encode(net::OverMsg{table_->game, std::move(result), net::Clocks{}}));
    }

    net::StateMsg StateFor(int seat) const {
        const Table& t = *table_;
        net::StateMsg state;
        state.name = t.name;
        state.token = seat == 0 ? "creator-token" : "joiner-token";
        state.options = t.options;
        state.you = t.SideOf(seat);
        state.opponent = static_cast<bool>(t.seats[static_cast<std::size_t>(1 - seat)]);
        state.game = t.game;
        state.status = t.status;
        return state;
    }

    void StateToBoth() {
        for (int seat = 0; seat < 2; ++seat)
            if (const auto& p = table_->seats[static_cast<std::size_t>(seat)]) p->Send(net::Encode(StateFor(seat)));
    }

    void ToBoth(const std::string& text) {
        for (const auto& p : table_->seats)
            if (p) p->Send(text);
    }

    // Gone: its seat is empty, and a table nobody sits at is put away.
    void Left() {
        if (!table_) return;
        table_->seats[static_cast<std::size_t>(seat_)].reset();
        if (!table_->seats[0] && !table_->seats[1]) relay_.tables.erase(table_->name);
        table_.reset();
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    Relay& relay_;
    std::shared_ptr<Table> table_;
    int seat_ = 0;
};

void Accept(tcp::acceptor& acceptor, Relay& relay) {
    acceptor.async_accept([&acceptor, &relay](beast::error_code error, tcp::socket socket) {
        if (!error) {
            socket.set_option(tcp::no_delay(true), error);
            std::make_shared<Peer>(std::move(socket), relay)->Start();
        }
        Accept(acceptor, relay);
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 0;
    Relay relay;
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            const auto value = [&]() -> const std::string& {
                if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
                return args[++i];
            };
            if (a == "--port") port = static_cast<std::uint16_t>(net::ParseWholeOption(a, value(), 0, 65535));
            else if (a == "--bind") bind = value();
            else if (a == "--game-moves") relay.gameMoves = static_cast<int>(net::ParseWholeOption(a, value(), 1, 1000));
            else if (a == "--no-state") continue;
            else throw std::invalid_argument("unknown option '" + a + "'");
        }
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "bare_relay: %s\nUsage: bare_relay [--port N] [--bind ADDRESS] [--game-moves N] [--no-state]\n", e.what());
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    asio::io_context ioc(1);
    tcp::acceptor acceptor(ioc);
    try {
        const tcp::endpoint endpoint(asio::ip::make_address(bind), port);
        acceptor.open(endpoint.protocol());
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(asio::socket_base::max_listen_connections);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bare_relay: cannot listen on %s port %u: %s\n", bind.c_str(), port, e.what());
        return 1;
    }
    asio::signal_set stop(ioc, SIGINT, SIGTERM);
    stop.async_wait([&ioc](beast::error_code, int) { ioc.stop(); });
    Accept(acceptor, relay);
    std::fprintf(stderr, "listening on %s port %u\n", bind.c_str(), static_cast<unsigned>(acceptor.local_endpoint().port()));
    ioc.run();
    return 0;
}
