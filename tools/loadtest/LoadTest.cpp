/*
 * Plays many simulated two-player matches against running game servers over WebSocket and reports
 * relay times, throughput, errors and resource use. Run spreads the pairs over I/O contexts with
 * one thread each, so a pair's own state needs no lock, while figures shared between threads go
 * into one Tally of atomics and a mutex. A pair's creator opens a match, the joiner enters it, and
 * from then on each relayed move makes the pair plan the next one. Run goes through fixed phases:
 * ramp up, wait for seats, measure, check, optionally compare with the store, then close and join
 * the threads before it reads the collected figures.
 */
#include "tools/loadtest/LoadTest.h"

#include "net/BeastWs.h"
#include "net/Protocol.h"
#include "server/RedisConnection.h"
#include "server/RedisMatchStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace qel::loadtest {

using namespace net::beastws;
using Clock = std::chrono::steady_clock;

namespace {

// What every pair adds to, from the network threads; per server by the match's home.
struct Tally {
    // The vector gets its final size here, because PerServer holds atomics and can be neither
    // copied nor moved, so the vector could not grow later.
    explicit Tally(std::size_t servers) : perServer(servers) {}
    struct PerServer {
        std::atomic<int> seated{0}, errors{0};
        std::atomic<long> moves{0};
        std::vector<double> relayMs;   // under the tally's mutex
    };
    // Seated counts players, so a pair adds two. Finished counts games that ended while measuring;
    // matchesWithAGame counts each pair once, at its first ended game, measured or not.
    std::atomic<int> seated{0}, finished{0}, errors{0}, matchesWithAGame{0};
    std::atomic<long> moves{0};
    // Relay times, moves and finished games are recorded while measuring is set, which keeps the
    // ramp out of the figures. Once stopping is set, pairs start no more moves or games and Error
    // stays silent.
    std::atomic<bool> measuring{false}, stopping{false};
    std::vector<PerServer> perServer;
    std::mutex mutex;
    // Guarded by the mutex while the network threads run; Run reads and sorts it after joining
    // them.
    std::vector<double> relayMs;
    std::map<std::string, int> byKind;
    std::vector<std::string> firstErrors;

    void Error(const std::string& kind, std::size_t server, const std::string& detail) {
        if (stopping) return;   // connections closing at the end are no fault
        Count(kind, server, 1, detail);
    }
    // Unlike Error this records even while stopping, so Run can still report moves lost from the
    // store during shutdown. All n go into the totals, but the call adds at most one sample text,
    // and just the first ten samples are kept.
    void Count(const std::string& kind, std::size_t server, int n, const std::string& detail) {
        errors += n;
        perServer[server].errors += n;
        std::lock_guard lock(mutex);
        byKind[kind] += n;
        if (firstErrors.size() < 10) firstErrors.push_back(kind + ": " + detail);
    }
    void Relay(double ms, std::size_t server) {
        if (!measuring) return;
        std::lock_guard lock(mutex);
        relayMs.push_back(ms);
        perServer[server].relayMs.push_back(ms);
    }
};

class Pair;

// One simulated player: a WebSocket connection whose reads and writes run on its pair's
// I/O context, so a pair's two players never run at the same time.
class Player : public std::enable_shared_from_this<Player> {
public:
    Player(asio::io_context& ioc, Pair& pair, bool creator) : ws_(ioc), timer_(ioc), pair_(pair), creator_(creator) {}

    void Connect(const tcp::endpoint& endpoint);
    // A write is started here just when the queue was empty and the handshake is done. Otherwise
    // the text waits, and either the running write's handler or the end of the handshake sends it,
    // so two writes never overlap on the stream.
    void Send(std::string text) {
        if (closed_) return;
        outbox_.push_back(std::move(text));
        if (outbox_.size() == 1 && open_) WriteNext();
    }
    // Setting closed_ before the close starts makes the read that now fails return quietly from
    // Lost instead of counting as a lost connection. A player whose handshake has not finished is
    // left as it is.
    void Close() {
        if (closed_ || !open_) return;
        closed_ = true;
        timer_.cancel();
        ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
    }
    // A player has one timer, so a new wait cancels the pending one: its handler gets an error and
    // its action is dropped. A planned move and a repeated move therefore replace each other.
    void After(std::chrono::milliseconds wait, std::function<void()> then) {
        timer_.expires_after(wait);
        timer_.async_wait([self = shared_from_this(), then = std::move(then)](beast::error_code error) {
            if (!error && !self->closed_) then();
        });
    }
    bool creator() const { return creator_; }
    // Refreshed by each state message. Until the first one arrives both players hold X, so it says
    // nothing about the turn before both have heard the game.
    net::Side you = net::Side::X;
    bool ready = false;
    int heardGame = 0;   // the game of the last running state this player heard
    int overHeard = 0;   // the last game this player was told is over

private:
    void Read();
    void WriteNext() {
        // The front text stays in the queue until its write completes, since the asynchronous
        // write refers to its memory. Appending to a deque leaves references to its elements
        // valid, so Send may queue more meanwhile.
        ws_.async_write(asio::buffer(outbox_.front()), [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return self->Lost(error);
            self->outbox_.pop_front();
            if (!self->outbox_.empty()) self->WriteNext();
        });
    }
    void Lost(const beast::error_code& error);

    Stream ws_;
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    Pair& pair_;
    bool creator_;
    bool open_ = false, closed_ = false;
};

// Two players and the match between them, seen from outside: the board as laid so far,
// whose turn it is, and when the last move was sent.
class Pair {
public:
    // The options and the tally are kept by reference and must outlive the pair. The index makes
    // the match name unique within a run and gives the pair its own random sequence.
    Pair(asio::io_context& ioc, int index, const LoadOptions& options, Tally& tally, std::size_t home,
         tcp::endpoint creatorServer, tcp::endpoint joinerServer)
        : ioc_(ioc), index_(index), options_(options), tally_(tally), home_(home), endpoint_(std::move(creatorServer)),
          joinerEndpoint_(std::move(joinerServer)),
          name_(fmt::format("load-{}-{}", options.seed, index)), random_(options.seed * 7919u + static_cast<unsigned>(index)),
          cells_(static_cast<std::size_t>(options.boardSize * options.boardSize), false) {}

    void Start() {
        creator_ = std::make_shared<Player>(ioc_, *this, true);
        joiner_ = std::make_shared<Player>(ioc_, *this, false);
        creator_->Connect(endpoint_);
    }
    void Stop() {
        if (creator_) creator_->Close();
        if (joiner_) joiner_->Close();
    }
    void Opened(Player& p) {
        if (p.creator()) {
            // The joiner has not connected yet at this point; it does so when the server confirms
            // the creation, so its join cannot arrive before the match exists.
            p.Send(net::Encode(net::CreateMsg{name_, "", {options_.boardSize, options_.matchTimeSeconds, true, true}}));
        } else if (index_ % 4 == 0) {
            p.Send(net::Encode(net::ListMsg{}));   // some players look at the lobby first
        } else {
            p.Send(net::Encode(net::JoinMsg{name_, ""}));
        }
    }
    void Received(Player& p, std::string_view text);
    void Lost(Player&, const std::string& why) { Error("connection lost", why); }
    // A move sent and not relayed within the deadline is an error, once per move.
    void Check(Clock::time_point now) {
        // The time runs from the first sending, and a repeated send does not restart it. The flag
        // is cleared when the next move goes out, so a stalled move is reported once however often
        // this runs.
        if (!awaiting_ || stallReported_ || now - sentAt_ < options_.deadline) return;
        stallReported_ = true;
        Error("unanswered move", fmt::format("move {} of game {} not relayed within {} ms", sentN_, game_, options_.deadline.count()));
    }
    // The moves of the current game this pair was told of that `stored` lacks.
    long Lost(const std::optional<server::MatchRecord>& stored) const {
        // Moves are numbered from 1, so told move 3 must equal stored->moves[2]. With no stored
        // record, or one of another game, all told moves count as lost.
        long lost = 0;
        for (const auto& [n, move] : told_) {
            const bool kept = stored && stored->game == game_ && n >= 1 && static_cast<std::size_t>(n) <= stored->moves.size() &&
                              stored->moves[static_cast<std::size_t>(n - 1)] == move;
            lost += kept ? 0 : 1;
        }
        return lost;
    }
    long Told() const { return static_cast<long>(told_.size()); }
    bool seated() const { return seatedCounted_; }
    bool finishedAGame() const { return finishedAny_; }
    std::size_t home() const { return home_; }
    const std::string& name() const { return name_; }

private:
    void Error(const std::string& kind, const std::string& detail) { tally_.Error(kind, home_, name_ + ": " + detail); }
    void OnState(Player& p, const net::StateMsg& s);
    void OnMoved(Player& p, const net::MovedMsg& m);
    // The creator gets here when it hears of its opponent, the joiner at its first state message;
    // the flag keeps later messages from sending it again.
    void Ready(Player& p) {
        if (p.ready) return;
        p.ready = true;
        p.Send(net::Encode(net::ReadyMsg{}));
    }
    Player& Other(Player& p) { return p.creator() ? *joiner_ : *creator_; }
    // Relies on the creator's side being that of the current game, which is why the opening move
    // waits until both players have heard the game.
    Player& ToMove() { return creator_->you == toMove_ ? *creator_ : *joiner_; }
    void PlanMove();
    // The range is tested before the cell is looked up, so RandomPlace may ask about neighbours
    // that lie off the board.
    bool Free(int row, int col) const {
        return row >= 0 && col >= 0 && row < options_.boardSize && col < options_.boardSize &&
               !cells_[static_cast<std::size_t>(row * options_.boardSize + col)];
    }
    void Take(const net::Cell& c) { cells_[static_cast<std::size_t>(c.row * options_.boardSize + c.col)] = true; }
    std::optional<std::pair<net::Cell, net::Cell>> RandomPlace();

    asio::io_context& ioc_;
    int index_;
    const LoadOptions& options_;
    Tally& tally_;
    std::size_t home_;
    tcp::endpoint endpoint_, joinerEndpoint_;
    std::string name_;
    std::mt19937 random_;
    std::shared_ptr<Player> creator_, joiner_;
    // Row by row, true where a domino lies: on a board 15 wide, row 2, column 3 is index 2 * 15 +
    // 3 = 33.
    std::vector<bool> cells_;
    // laid_ is also the number of the last move laid, so the next move is laid_ + 1. plannedGame_
    // is the last game whose opening move was planned.
    int game_ = 0, laid_ = 0, plannedGame_ = 0;
    net::Side toMove_ = net::Side::X;
    // counted_ starts afresh with each game, so a result is counted once per game; seatedCounted_
    // is set once and stays set.
    bool playing_ = false, counted_ = false, seatedCounted_ = false;
    Clock::time_point sentAt_{};
    int sentN_ = 0;
    bool awaiting_ = false, stallReported_ = false, finishedAny_ = false;
    std::string moveText_;                 // the move awaiting its answer, to send again
    std::map<int, net::MoveRecord> told_;  // of the current game, by number
};

// The TCP connection comes first, then the WebSocket handshake, and only then may anything be
// written. The handlers hold a shared pointer to the player, which keeps it alive while an
// operation is under way.
void Player::Connect(const tcp::endpoint& endpoint) {
    beast::get_lowest_layer(ws_).async_connect(endpoint, [self = shared_from_this()](beast::error_code error) {
        if (error) return self->Lost(error);
        beast::error_code ignored;
        // Without this, small messages could be held back to be sent together, and that wait would
        // show up in the relay times. The error argument keeps a refused option from throwing.
        beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
        self->ws_.async_handshake("127.0.0.1", "/qel", [self](beast::error_code error) {
            if (error) return self->Lost(error);
            // One write at a time on a stream: what waited for the handshake goes first,
            // and what the opening queues follows it.
            self->open_ = true;
            // This must come before Opened. With an empty queue, Opened's Send starts a write
            // itself, and a WriteNext after it would start a second one on the same stream.
            if (!self->outbox_.empty()) self->WriteNext();
            self->pair_.Opened(*self);
            self->Read();
        });
    });
}

void Player::Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error) return self->Lost(error);
        const std::string text = beast::buffers_to_string(self->buffer_.data());
        // A read appends to the buffer, so without emptying it the next message would arrive glued
        // to this one.
        self->buffer_.consume(self->buffer_.size());
        self->pair_.Received(*self, text);
        self->Read();
    });
}

// A broken connection can fail a read and a write; closed_ lets just the first of them count.
void Player::Lost(const beast::error_code& error) {
    if (closed_) return;
    closed_ = true;
    pair_.Lost(*this, error.message());
}

// Runs on the pair's own context for either player's messages, one at a time, so the handlers
// below change the pair's state without locking.
void Pair::Received(Player& p, std::string_view text) {
    net::Decoded decoded = net::Decode(text);
    if (!decoded.ok()) return Error("undecodable message", decoded.error().detail);
    const net::Message& m = decoded.message();
    if (std::holds_alternative<net::CreatedMsg>(m)) return joiner_->Connect(joinerEndpoint_);
    if (const auto* list = std::get_if<net::MatchesMsg>(&m)) {
        (void)list;   // a full lobby lists only the oldest; the name is joined either way
        return p.Send(net::Encode(net::JoinMsg{name_, ""}));
    }
    if (std::holds_alternative<net::OpponentMsg>(m)) return Ready(p);
    if (const auto* s = std::get_if<net::StateMsg>(&m)) return OnState(p, *s);
    if (const auto* moved = std::get_if<net::MovedMsg>(&m)) return OnMoved(p, *moved);
    if (const auto* over = std::get_if<net::OverMsg>(&m)) {
        // A move that crossed the end is answered by the result again: a game ends once.
        if (p.overHeard >= over->game) return;
        p.overHeard = over->game;
        playing_ = false;
        // Both players hear the result, but the creator's copy alone is counted, and counted_
        // holds until a new game's state arrives.
        if (p.creator() && !counted_) {
            counted_ = true;
            if (tally_.measuring) ++tally_.finished;
            if (!finishedAny_) ++tally_.matchesWithAGame;
            finishedAny_ = true;
        }
        // Both players ask for the next game, so matches keep going until the run is stopping.
        if (!tally_.stopping) p.Send(net::Encode(net::NewGameMsg{}));
        return;
    }
    if (std::holds_alternative<net::NewGameAskedMsg>(m)) return;
    if (const auto* error = std::get_if<net::ErrorMsg>(&m)) {
        // The store is out: the move goes again, as a client does; the refusal still counts.
        if (error->code == net::ErrorCode::Unavailable && awaiting_ && &p == &ToMove()) {
            // The number is remembered so that the repeat is dropped if the move has been answered
            // or a later one sent within the 300 ms. sentAt_ is left alone, so the measured relay
            // time includes the outage.
            const int n = sentN_;
            p.After(std::chrono::milliseconds(300), [this, &p, n] {
                if (!tally_.stopping && awaiting_ && sentN_ == n) p.Send(moveText_);
            });
        }
        return Error(fmt::format("refused: {}", net::ErrorCodeName(error->code)), error->message);
    }
    Error("unexpected message", std::string(net::TypeName(m)));
}

// Each player gets its own copy of a state. The first copy of a new game resets the board; the
// second finds the same game and move count and changes nothing there. A differing move count
// within the same game means the board has to be rebuilt from the message.
void Pair::OnState(Player& p, const net::StateMsg& s) {
    p.you = s.you;
    if (!p.creator()) Ready(p);
    if (s.status != net::GameStatus::Playing) return;
    if (!seatedCounted_ && p.creator()) {
        seatedCounted_ = true;
        tally_.seated += 2;
        tally_.perServer[home_].seated += 2;
    }
    // Reached for running games only, so a waiting state cannot make a player look ready for the
    // opening move.
    p.heardGame = s.game;
    if (s.game == game_ && static_cast<int>(s.moves.size()) != laid_) {   // loaded again after a store failure
        laid_ = static_cast<int>(s.moves.size());
        std::fill(cells_.begin(), cells_.end(), false);
        for (const auto& move : s.moves) {
            Take(move.x);
            Take(move.o);
            // told_ is not cleared first: moves announced earlier but missing from this state stay
            // in it, and the check against the store can find them.
            told_[move.n] = move;
        }
        toMove_ = s.toMove;
        // Awaiting move 5, a state with five moves shows that it was taken and play goes on. With
        // four moves it is still open, and no new move is planned over it.
        if (awaiting_ && sentN_ <= laid_) awaiting_ = false;   // the store had taken it
        if (playing_ && !awaiting_) PlanMove();
    }
    if (s.game != game_) {   // the first copy of the news; the other player's follows
        game_ = s.game;
        told_.clear();
        for (const auto& move : s.moves) told_[move.n] = move;
        laid_ = static_cast<int>(s.moves.size());
        std::fill(cells_.begin(), cells_.end(), false);
        for (const auto& move : s.moves) {
            Take(move.x);
            Take(move.o);
        }
        toMove_ = s.toMove;
        playing_ = true;
        counted_ = false;
    }
    // The first move is planned once both players know their side in this game.
    if (creator_->heardGame == game_ && joiner_->heardGame == game_ && laid_ == 0 && plannedGame_ != game_) {
        // Remembering the game keeps a repeated state with an empty board from planning the
        // opening move a second time.
        plannedGame_ = game_;
        PlanMove();
    }
}

void Pair::OnMoved(Player& p, const net::MovedMsg& m) {
    if (m.move.by == p.you) return;   // the mover's confirmation; the opponent's copy counts
    if (m.game == game_) told_[m.move.n] = m.move;
    // The time runs from the mover's send to the opponent hearing of the move, so it covers the
    // whole way through the service.
    if (m.move.n == sentN_) {
        awaiting_ = false;
        tally_.Relay(std::chrono::duration<double, std::milli>(Clock::now() - sentAt_).count(), home_);
    }
    if (tally_.measuring) {
        ++tally_.moves;
        ++tally_.perServer[home_].moves;
    }
    Take(m.move.x);
    Take(m.move.o);
    // Board, count and turn must be up to date before PlanMove, which picks the mover from toMove_
    // and later numbers its move from laid_.
    laid_ = m.move.n;
    toMove_ = net::Other(m.move.by);
    if (playing_) PlanMove();
}

// The first cell gets a neighbour in one of four directions: turn 1 from row 4, column 7 gives
// column 6 of the same row. An empty result means that no two adjacent cells are free, since the
// scan at the end tries all places.
std::optional<std::pair<net::Cell, net::Cell>> Pair::RandomPlace() {
    std::uniform_int_distribution<int> pick(0, options_.boardSize - 1), turn(0, 3);
    auto place = [&](int r, int c, int t) -> std::optional<std::pair<net::Cell, net::Cell>> {
        const int dr[] = {0, 0, 1, -1}, dc[] = {1, -1, 0, 0};
        if (!Free(r, c) || !Free(r + dr[t], c + dc[t])) return std::nullopt;
        return std::pair{net::Cell{r, c}, net::Cell{r + dr[t], c + dc[t]}};
    };
    // Random tries are cheap while the board is open; the limit keeps a nearly full board from
    // drawing forever.
    for (int tries = 0; tries < 64; ++tries)
        if (auto p = place(pick(random_), pick(random_), turn(random_))) return p;
    for (int r = 0; r < options_.boardSize; ++r)   // a crowded board: the first place left
        for (int c = 0; c < options_.boardSize; ++c)
            for (int t = 0; t < 4; ++t)
                if (auto p = place(r, c, t)) return p;
    return std::nullopt;
}

void Pair::PlanMove() {
    Player& mover = ToMove();
    const int game = game_;
    mover.After(options_.think, [this, &mover, game] {
        // The game may have ended or been replaced, or the turn changed by a reloaded state,
        // during the thinking time, so everything is checked again before a move goes out.
        if (tally_.stopping || !playing_ || game != game_ || ToMove().you != mover.you) return;
        const auto place = RandomPlace();
        if (!place) return mover.Send(net::Encode(net::ResignMsg{}));   // a full board: give up the game
        // These fields are set before the send, because Check and OnMoved compare against them
        // when they decide whether the move was answered and how long it took.
        sentN_ = laid_ + 1;
        sentAt_ = Clock::now();
        awaiting_ = true;
        stallReported_ = false;
        moveText_ = net::Encode(net::MoveMsg{game_, sentN_, place->first, place->second});
        mover.Send(moveText_);
    });
}

// Resident memory in KiB from Linux's proc file system, or 0 when the process or the line cannot
// be found.
long RssKb(long pid) {
    std::ifstream in(fmt::format("/proc/{}/status", pid));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// The CPU time a process has used so far, user and system over all its threads, in seconds;
// 0 when it cannot be read.
double CpuSeconds(long pid) {
    std::ifstream in(fmt::format("/proc/{}/stat", pid));
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto name = stat.rfind(')');   // the program's name may hold spaces and brackets
    if (name == std::string::npos) return 0;
    // The text after the closing bracket starts with field 3, the process state, which is why the
    // count below begins at 3.
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    double user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {   // utime and stime are fields 14 and 15
        if (i == 14) user = std::stod(field);
        if (i == 15) system = std::stod(field);
    }
    // The kernel gives these times in clock ticks: at 100 ticks per second, 250 ticks are 2.5
    // seconds.
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Takes the nearest rank in an ascending list. For 100 values and 0.99 the position is 0.99 * 99 +
// 0.5 = 98.51, so index 98 is returned.
double Percentile(std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

// Commands Redis ran (INFO commandstats, scripts' inner commands too) and bytes it moved.
struct RedisWork {
    double commands = 0, bytes = 0;
};

// The counters are running totals, so a caller needs two readings and their difference. A failure
// is printed and the figures not yet read stay 0; the load test itself goes on.
RedisWork ReadRedisWork(const std::string& address) {
    RedisWork work;
    try {
        server::RedisConnection redis(server::RedisAddress::Parse(address));
        // Finds a "name:value" line and reads the number after the colon; a name that is absent
        // gives 0.
        const auto field = [](const std::string& text, const std::string& name) {
            const auto at = text.find(name + ":");
            return at == std::string::npos ? 0.0 : std::stod(text.substr(at + name.size() + 1));
        };
        const std::string stats = redis.Command({"INFO", "stats"}).text;
        work.bytes = field(stats, "total_net_input_bytes") + field(stats, "total_net_output_bytes");
        std::istringstream lines(redis.Command({"INFO", "commandstats"}).text);
        for (std::string line; std::getline(lines, line);)
            if (const auto calls = line.find("calls="); calls != std::string::npos) work.commands += std::stod(line.substr(calls + 6));
    } catch (const std::exception& error) {
        fmt::print(stderr, "qel-loadtest: cannot read Redis's figures: {}\n", error.what());
    }
    return work;
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    beast::error_code error;
    const auto address = asio::ip::make_address(host, error);
    return !error && address.is_loopback();
}

namespace {

// Runs `check` on every pair, each on its own I/O context, and waits until all have run.
template <class Check>
void OnEveryPair(std::vector<std::unique_ptr<Pair>>& all, std::vector<std::unique_ptr<asio::io_context>>& contexts,
                 Check check) {
    // The posted work refers to this counter and to the check on the caller's stack, so the
    // function must not return before the count is 0. The contexts have to be running, and a call
    // from one of their own threads would wait for itself.
    std::atomic<std::size_t> left{all.size()};
    for (std::size_t i = 0; i < all.size(); ++i) {
        Pair* pair = all[i].get();
        asio::post(*contexts[i % contexts.size()], [pair, &check, &left] {
            check(*pair);
            --left;
        });
    }
    while (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Sleeps until `until`, or `done` holds, looking for unanswered moves every quarter second.
template <class Done>
void Watch(Clock::time_point until, Done done, std::vector<std::unique_ptr<Pair>>& all,
           std::vector<std::unique_ptr<asio::io_context>>& contexts) {
    // The condition is looked at between sleeps, so its coming true is noticed about a quarter
    // second late at worst, plus the time the pairs take to check.
    while (Clock::now() < until && !done()) {
        std::this_thread::sleep_until(std::min(until, Clock::now() + std::chrono::milliseconds(250)));
        const auto now = Clock::now();
        OnEveryPair(all, contexts, [now](Pair& pair) { pair.Check(now); });
    }
}

// Sorts the caller's list in place, as Percentile needs ascending values; an empty list gives
// three zeros.
void Figures(std::vector<double>& relayMs, double& median, double& p99, double& max) {
    std::sort(relayMs.begin(), relayMs.end());
    median = Percentile(relayMs, 0.5);
    p99 = Percentile(relayMs, 0.99);
    max = relayMs.empty() ? 0 : relayMs.back();
}

}  // namespace

// Needs at least one server, since homes are dealt out modulo their number. Blocks the calling
// thread until all phases are done.
LoadReport Run(const LoadOptions& options) {
    LoadReport report;
    // An odd player is dropped and one pair is the least: 101 players make 50 pairs, 1 player
    // makes one. The report holds the rounded number, which Healthy later compares with those
    // seated.
    const int pairs = std::max(options.players / 2, 1);
    report.players = pairs * 2;
    std::vector<tcp::endpoint> servers;
    // Addresses must be numeric apart from localhost, because make_address does no name lookup and
    // throws on anything else.
    for (const auto& server : options.servers)
        servers.emplace_back(asio::ip::make_address(server.host == "localhost" ? "127.0.0.1" : server.host), server.port);

    Tally tally(servers.size());
    const int threads = std::clamp(options.threads, 1, 64);
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
    for (int i = 0; i < threads; ++i) {
        contexts.push_back(std::make_unique<asio::io_context>(1));
        // Without the guard, run() would return at once on a context that has no work yet, and its
        // thread would end before the first pair starts.
        work.push_back(asio::make_work_guard(*contexts.back()));
    }
    std::vector<std::unique_ptr<Pair>> all;
    for (int i = 0; i < pairs; ++i) {
        // The joiner uses the server after the creator's: with three servers, pair 4 creates on
        // server 1 and joins through server 2, so moves have to cross between servers. With one
        // server both use the same.
        const std::size_t home = static_cast<std::size_t>(i) % servers.size();
        all.push_back(std::make_unique<Pair>(*contexts[static_cast<std::size_t>(i % threads)], i, options, tally, home,
                                             servers[home], servers[static_cast<std::size_t>(i + 1) % servers.size()]));
    }
    std::vector<std::thread> running;
    for (auto& ioc : contexts) running.emplace_back([&ioc] { ioc->run(); });

    if (options.serverPid > 0) report.serverRssBeforeKb = RssKb(options.serverPid);
    const auto start = Clock::now();
    for (int i = 0; i < pairs; ++i) {
        // Starts are spread evenly over the ramp: of 100 pairs, pair 50 starts halfway through it.
        const auto due = start + options.ramp * i / pairs;
        std::this_thread::sleep_until(due);
        Pair* pair = all[static_cast<std::size_t>(i)].get();
        asio::post(*contexts[static_cast<std::size_t>(i % threads)], [pair] { pair->Start(); });
    }
    // Everyone seated, or the ramp time again (and the deadline) to get there.
    const auto seatedBy = Clock::now() + options.ramp + std::max<Clock::duration>(options.deadline, std::chrono::seconds(2));
    Watch(seatedBy, [&] { return tally.seated >= report.players; }, all, contexts);
    if (options.serverPid > 0) report.serverRssSeatedKb = RssKb(options.serverPid);

    std::optional<RedisWork> redisBefore;
    if (!options.redis.empty()) redisBefore = ReadRedisWork(options.redis);
    // The starting figures are taken before measuring is switched on, so that the differences
    // below cover the measured span.
    const long movesBefore = tally.moves;
    const double cpuBefore = options.serverPid > 0 ? CpuSeconds(options.serverPid) : 0;
    tally.measuring = true;
    const auto measured = Clock::now();
    Watch(measured + options.duration, [] { return false; }, all, contexts);
    // A slow machine plays fewer moves in the time: on until enough games have ended.
    const auto latest = Clock::now() + std::chrono::minutes(5);
    Watch(latest, [&] {
        return tally.finished >= options.untilFinished && (!options.everyMatchFinishes || tally.matchesWithAGame >= pairs);
    }, all, contexts);
    tally.measuring = false;
    if (options.serverPid > 0) {
        report.serverCpuSeconds = CpuSeconds(options.serverPid) - cpuBefore;
        // At least one move is assumed, which avoids a division by zero when none was played.
        report.serverCpuUsPerMove = report.serverCpuSeconds * 1e6 / static_cast<double>(std::max(tally.moves - movesBefore, 1L));
    }
    if (redisBefore) {
        const auto after = ReadRedisWork(options.redis);
        const double moves = static_cast<double>(std::max(tally.moves - movesBefore, 1L));
        report.redisCommandsPerMove = (after.commands - redisBefore->commands) / moves;
        report.redisBytesPerMove = (after.bytes - redisBefore->bytes) / moves;
    }
    // Taken from the clock and not from the options, because waiting for enough finished games can
    // stretch the measured time.
    report.seconds = std::chrono::duration<double>(Clock::now() - measured).count();
    // What never happened is an error too.
    const auto end = Clock::now();
    OnEveryPair(all, contexts, [&](Pair& pair) {
        pair.Check(end);
        if (!pair.seated()) tally.Count("never seated", pair.home(), 2, pair.name() + ": its game never started");
        else if (options.everyMatchFinishes && !pair.finishedAGame())
            tally.Count("match never finished", pair.home(), 1, pair.name() + ": no game of it ended");
    });
    if (tally.finished < options.untilFinished)
        tally.Count("too few games finished", 0, 1, fmt::format("{} of {} in the time", tally.finished.load(), options.untilFinished));
    // Set after the final checks, so that stalled moves are still reported, and before the
    // connections close, so that their closing is not.
    tally.stopping = true;
    if (options.checkStored && !options.redis.empty()) {
        // No new move goes out now; one under way is answered within the deadline.
        std::this_thread::sleep_for(std::min<Clock::duration>(options.deadline, std::chrono::seconds(2)));
        server::RedisMatchStore store({server::RedisAddress::Parse(options.redis)});
        std::atomic<long> checked{0}, lost{0};
        OnEveryPair(all, contexts, [&](Pair& pair) {
            // Stays empty when the store cannot be reached, and Lost then counts all of the pair's
            // told moves as missing.
            std::optional<server::MatchRecord> stored;
            try {
                stored = store.Load(pair.name());
            } catch (const server::StoreUnavailable&) {
            }
            checked += pair.Told();
            const long missing = pair.Lost(stored);
            lost += missing;
            if (missing > 0)
                tally.Count("acknowledged move lost", pair.home(), static_cast<int>(missing), pair.name() + ": told, not stored");
        });
        report.movesChecked = checked;
        report.movesLost = lost;
    }
    // Closing is posted to the pair's own context, since the players' streams must not be touched
    // from this thread while their handlers may run.
    for (std::size_t i = 0; i < all.size(); ++i) {
        Pair* pair = all[i].get();
        asio::post(*contexts[i % static_cast<std::size_t>(threads)], [pair] { pair->Stop(); });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));   // let the closes go out
    for (auto& w : work) w.reset();
    // Stopping makes run() return even with reads still pending, so the joins below cannot hang on
    // a connection that never closed.
    for (auto& ioc : contexts) ioc->stop();
    for (auto& t : running) t.join();

    report.seated = tally.seated;
    report.matchesFinished = tally.finished;
    report.moves = tally.moves;
    report.movesPerSecond = report.seconds > 0 ? static_cast<double>(report.moves) / report.seconds : 0;
    // The threads have been joined, so the lists can be sorted and read here without the mutex.
    Figures(tally.relayMs, report.relayMedianMs, report.relayP99Ms, report.relayMaxMs);
    report.errors = tally.errors;
    report.errorsByKind = tally.byKind;
    report.firstErrors = tally.firstErrors;
    if (servers.size() > 1)
        for (std::size_t i = 0; i < servers.size(); ++i) {
            auto& per = tally.perServer[i];
            ServerReport server;
            server.address = fmt::format("{}:{}", options.servers[i].host, options.servers[i].port);
            server.seated = per.seated;
            server.moves = per.moves;
            server.errors = per.errors;
            Figures(per.relayMs, server.relayMedianMs, server.relayP99Ms, server.relayMaxMs);
            report.servers.push_back(server);
        }
    return report;
}

// A run in which no game finished is not healthy even without errors, as it has shown nothing
// about the service.
bool Healthy(const LoadReport& report) {
    return report.errors == 0 && report.seated == report.players && report.matchesFinished > 0;
}

std::string Describe(const LoadReport& r) {
    std::string text = fmt::format(
        "players {} (seated {}), matches finished {}, moves {} in {:.1f} s = {:.0f} moves/s, "
        "relay median {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms, errors {}\n",
        r.players, r.seated, r.matchesFinished, r.moves, r.seconds, r.movesPerSecond, r.relayMedianMs, r.relayP99Ms,
        r.relayMaxMs, r.errors);
    // This line and the next ones appear only for figures that were gathered. 50000 KiB before and
    // 90000 KiB with 1000 seated gives 40 KiB per connection.
    if (r.serverRssSeatedKb > 0)
        text += fmt::format("server memory {} KiB before, {} KiB with everyone seated: {:.1f} KiB per connection\n",
                            r.serverRssBeforeKb, r.serverRssSeatedKb,
                            static_cast<double>(r.serverRssSeatedKb - r.serverRssBeforeKb) / std::max(r.seated, 1));
    // The share is of a single core and can pass 100: 30 s of CPU time in 20 s measured is 150 %.
    if (r.serverCpuSeconds > 0)
        text += fmt::format("server CPU {:.2f} s while measured ({:.0f} % of one core): {:.1f} us per move\n", r.serverCpuSeconds,
                            100 * r.serverCpuSeconds / std::max(r.seconds, 1e-9), r.serverCpuUsPerMove);
    if (r.redisCommandsPerMove > 0)
        text += fmt::format("redis per move: {:.1f} commands, {:.0f} bytes in and out (all of Redis's work while measured)\n",
                            r.redisCommandsPerMove, r.redisBytesPerMove);
    if (r.movesChecked > 0)
        text += fmt::format("moves told and looked for in the store: {}, not there: {}\n", r.movesChecked, r.movesLost);
    for (const auto& server : r.servers)
        text += fmt::format("server {} (matches created there): seated {}, moves {}, relay median {:.2f} ms, p99 {:.2f} ms, "
                            "max {:.2f} ms, errors {}\n",
                            server.address, server.seated, server.moves, server.relayMedianMs, server.relayP99Ms,
                            server.relayMaxMs, server.errors);
    for (const auto& [kind, count] : r.errorsByKind) text += fmt::format("errors of kind '{}': {}\n", kind, count);
    for (const auto& e : r.firstErrors) text += "error: " + e + "\n";
    text += Healthy(r) ? "the service behaved\n" : "THE SERVICE MISBEHAVED\n";
    return text;
}

}  // namespace qel::loadtest
