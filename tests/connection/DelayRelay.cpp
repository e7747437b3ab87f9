// qel-delay-relay: a slow link for the tests, where the kernel has no netem. It listens on
// LISTEN_ADDRESS (the system chooses the port), carries every connection it accepts to
// TARGET_ADDRESS:TARGET_PORT, and passes each chunk it reads on DELAY_MS after it came, in
// order, each way; a side's end of the stream (or a reset) reaches the other side after the
// chunks before it. Reading never waits for the delay, so the link is slow, not narrow.
//
//   qel-delay-relay LISTEN_ADDRESS TARGET_ADDRESS TARGET_PORT DELAY_MS
//
// It prints "relaying on ADDRESS:PORT" once it listens, and runs until it is killed.
// <utility> first: Boost 1.74's Asio uses std::exchange without including it under C++20.
#include <utility>

#include <boost/asio.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <string>

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using boost::system::error_code;

// One accepted connection and the one it opened to the target.
class Link : public std::enable_shared_from_this<Link> {
public:
    Link(tcp::socket client, Clock::duration delay)
        : client_(std::move(client)), target_(client_.get_executor()), delay_(delay),
          up_{&client_, &target_, asio::steady_timer(client_.get_executor())},
          down_{&target_, &client_, asio::steady_timer(client_.get_executor())} {}

    void Start(const tcp::endpoint& target) {
        target_.async_connect(target, [self = shared_from_this()](const error_code& failed) {
            if (failed) return self->Close();
            error_code ignored;
            self->target_.set_option(tcp::no_delay(true), ignored);
            self->Read(self->up_);
            self->Read(self->down_);
        });
    }

private:
    // One direction: what comes from `from` waits in `queue` until it is due for `to`.
    struct Way {
        tcp::socket* from;
        tcp::socket* to;
        asio::steady_timer timer;
        std::deque<std::pair<Clock::time_point, std::string>> queue{};
        std::array<char, 16 * 1024> buffer{};
        bool writing = false;
        bool ended = false;   // `from` sent its end; `to` gets it after the queue
        bool reset = false;   // ... and it was a reset, not an orderly end
    };

    void Read(Way& way) {
        way.from->async_read_some(asio::buffer(way.buffer), [self = shared_from_this(), &way](const error_code& failed,
                                                                                              std::size_t n) {
            if (n > 0) way.queue.emplace_back(Clock::now() + self->delay_, std::string(way.buffer.data(), n));
            if (failed) {
                way.ended = true;
                way.reset = failed != asio::error::eof;
                way.queue.emplace_back(Clock::now() + self->delay_, std::string());   // the end, delayed like data
            }
            self->Pump(way);
            if (!failed) self->Read(way);
        });
    }

    // Writes the oldest chunk once it is due; the end goes last.
    void Pump(Way& way) {
        if (way.writing || way.queue.empty()) return;
        way.writing = true;
        way.timer.expires_at(way.queue.front().first);
        way.timer.async_wait([self = shared_from_this(), &way](const error_code& cancelled) {
            if (cancelled) return;
            if (way.queue.front().second.empty()) return self->Finish(way);
            asio::async_write(*way.to, asio::buffer(way.queue.front().second),
                              [self, &way](const error_code& failed, std::size_t) {
                                  way.queue.pop_front();
                                  way.writing = false;
                                  if (failed) return self->Close();
                                  self->Pump(way);
                              });
        });
    }

    void Finish(Way& way) {
        way.queue.clear();
        if (way.reset) return Close();
        error_code ignored;
        way.to->shutdown(tcp::socket::shutdown_send, ignored);
    }

    void Close() {
        error_code ignored;
        for (Way* way : {&up_, &down_}) way->timer.cancel();
        client_.close(ignored);
        target_.close(ignored);
    }

    tcp::socket client_, target_;
    Clock::duration delay_;
    Way up_, down_;
};

void Accept(tcp::acceptor& acceptor, const tcp::endpoint& target, Clock::duration delay) {
    acceptor.async_accept([&acceptor, target, delay](const error_code& failed, tcp::socket client) {
        if (!failed) {
            error_code ignored;
            client.set_option(tcp::no_delay(true), ignored);
            std::make_shared<Link>(std::move(client), delay)->Start(target);
        }
        Accept(acceptor, target, delay);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: qel-delay-relay LISTEN_ADDRESS TARGET_ADDRESS TARGET_PORT DELAY_MS\n";
        return 2;
    }
    try {
        asio::io_context io;
        const tcp::endpoint target(asio::ip::make_address(argv[2]), static_cast<unsigned short>(std::stoi(argv[3])));
        const auto delay = std::chrono::milliseconds(std::stoi(argv[4]));
        tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address(argv[1]), 0));
        const tcp::endpoint listening = acceptor.local_endpoint();
        std::cout << "relaying on " << listening.address().to_string() << ":" << listening.port() << std::endl;
        Accept(acceptor, target, delay);
        io.run();
    } catch (const std::exception& e) {
        std::cerr << "qel-delay-relay: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
