#pragma once
// One blocking connection to a Redis server, over hiredis. Commands are sent as argument
// lists (never formatted into a string), so any bytes can be a key or a value. A lost
// connection is reported as a RedisError and the next command connects again; the
// command that failed is never sent twice, because it may have run before the loss.
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct redisContext;
struct redisReply;

namespace qel::server {

struct RedisAddress {
    std::string host;
    int port = 6379;
    // AUTH after every connect when the password is set (with the user when that is too).
    // Never part of ToString.
    std::string user{};
    std::string password{};

    // "HOST:PORT", "[v6]:PORT" or a host alone (port 6379); throws std::invalid_argument
    // with a readable message.
    static RedisAddress Parse(std::string_view text);
    std::string ToString() const;
};

// Sends AUTH on a fresh connection when the address has a password; the reason it was
// refused otherwise (the password itself is never in it).
std::optional<std::string> Authenticate(redisContext& context, const RedisAddress& address);

class RedisError : public std::runtime_error {
public:
    enum class Kind { Connection, Reply };
    RedisError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// A reply as plain values, independent of hiredis' memory.
struct RedisReply {
    enum class Kind { Nil, Status, Error, Integer, String, Array };
    Kind kind = Kind::Nil;
    long long integer = 0;
    std::string text;  // Status, Error and String
    std::vector<RedisReply> elements;

    static RedisReply From(const redisReply& reply);
    bool IsNil() const { return kind == Kind::Nil; }
    // The integer of an Integer reply, or a String reply holding a number; throws otherwise.
    long long AsInteger() const;
};

// A Lua script, loaded once per connection (SCRIPT LOAD) and then run by its SHA1, so a
// move sends its arguments and not the script; loaded again when Redis lost it (a restart).
class RedisScript {
public:
    explicit RedisScript(std::string source);
    const std::string& source() const { return source_; }
    // Unique in the process, so a connection knows which scripts it loaded.
    std::uint64_t id() const { return id_; }

private:
    std::string source_;
    std::uint64_t id_;
};

class RedisConnection {
public:
    using Arguments = std::vector<std::string>;

    explicit RedisConnection(RedisAddress address,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // Throws RedisError: Connection when Redis cannot be reached or the link broke,
    // Reply when Redis answered with an error.
    RedisReply Command(const Arguments& arguments);
    RedisReply Command(std::initializer_list<std::string_view> arguments);
    // Sends every command before reading any reply: one round trip for all of them.
    // Error replies come back as values, one per command.
    std::vector<RedisReply> Pipeline(const std::vector<Arguments>& commands);
    // Throws RedisError (Reply) when the script fails.
    RedisReply Run(const RedisScript& script, const Arguments& keys, const Arguments& arguments);
    // Many runs of one script in one round trip; a failed run is an Error reply among the others.
    struct ScriptCall {
        Arguments keys;
        Arguments arguments;
    };
    std::vector<RedisReply> RunMany(const RedisScript& script, const std::vector<ScriptCall>& calls);
    // Runs of several scripts and plain commands (no script: `arguments` is the command) in
    // one round trip, in order; a failed one is an Error reply among the others.
    struct Call {
        const RedisScript* script = nullptr;
        Arguments keys;
        Arguments arguments;
    };
    std::vector<RedisReply> RunBatch(const std::vector<Call>& calls);

    const RedisAddress& address() const { return address_; }
    bool connected() const { return context_ != nullptr; }
    // Commands sent over this connection's life, for the figures of a run.
    std::uint64_t commandsSent() const { return commandsSent_; }

private:
    redisContext& Context();
    void AppendCommand(redisContext& context, const Arguments& arguments);
    RedisReply ReadReply(redisContext& context);
    [[noreturn]] void Lose(const std::string& what);
    const std::string& LoadScript(const RedisScript& script);

    RedisAddress address_;
    std::chrono::milliseconds timeout_;
    struct ContextFree {
        void operator()(redisContext* context) const;
    };
    std::unique_ptr<redisContext, ContextFree> context_;
    std::unordered_map<std::uint64_t, std::string> loadedScripts_;  // script id -> SHA1
    std::uint64_t commandsSent_ = 0;
};

}  // namespace qel::server
