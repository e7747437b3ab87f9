/*
 * Runs Redis commands and scripts over one blocking hiredis link, made when first needed and made
 * again after it is lost. Single commands and script calls all end in Pipeline, which gets the
 * link from Context, queues every command and then reads one reply for each, in order. A broken
 * link goes through Lose, which drops it and throws a Connection error; an error Redis itself
 * answers leaves the link in use. The digests of loaded scripts are remembered per link and
 * forgotten with it. There is no lock here, so calls on one connection must not overlap.
 */
#include "server/RedisConnection.h"

#include "net/Transport.h"

#include <hiredis/hiredis.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace qel::server {

namespace {

// The part below a second goes into microseconds: 2500 ms becomes 2 s and 500000 us.
timeval ToTimeval(std::chrono::milliseconds duration) {
    timeval value{};
    value.tv_sec = static_cast<decltype(value.tv_sec)>(duration.count() / 1000);
    value.tv_usec = static_cast<decltype(value.tv_usec)>((duration.count() % 1000) * 1000);
    return value;
}

// Redis begins its error with this word when EVALSHA names a digest it does not hold.
bool IsNoScript(const RedisReply& reply) {
    return reply.kind == RedisReply::Kind::Error && reply.text.starts_with("NOSCRIPT");
}

}  // namespace

RedisAddress RedisAddress::Parse(std::string_view text) {
    RedisAddress address;
    std::uint16_t port = 0;
    if (!net::SplitHostPort(text, 6379, address.host, port))
        throw std::invalid_argument("\"" + std::string(text) +
                                    "\" is not HOST:PORT (a host, and a port from 1 to 65535)");
    address.port = port;
    return address;
}

std::string RedisAddress::ToString() const {
    // A colon in the host means an IPv6 address, which needs brackets to keep its colons apart
    // from the port: "::1" gives "[::1]:6379". User and password are left out, so error messages
    // built from this do not show them.
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// Makes a deep copy, nested arrays included, so the result outlives the hiredis reply. A type not
// listed becomes Nil.
RedisReply RedisReply::From(const redisReply& reply) {
    RedisReply value;
    switch (reply.type) {
        case REDIS_REPLY_STATUS: value.kind = Kind::Status; break;
        case REDIS_REPLY_ERROR: value.kind = Kind::Error; break;
        case REDIS_REPLY_INTEGER: value.kind = Kind::Integer; break;
        case REDIS_REPLY_STRING: value.kind = Kind::String; break;
        case REDIS_REPLY_ARRAY: value.kind = Kind::Array; break;
        default: value.kind = Kind::Nil; break;
    }
    value.integer = reply.integer;
    // Copied by length, so a value with zero bytes in it arrives whole.
    if (reply.str != nullptr) value.text.assign(reply.str, reply.len);
    value.elements.reserve(reply.elements);
    for (std::size_t i = 0; i < reply.elements; ++i) value.elements.push_back(From(*reply.element[i]));
    return value;
}

long long RedisReply::AsInteger() const {
    if (kind == Kind::Integer) return integer;
    long long number = 0;
    if (kind == Kind::String) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole text must be a number: "42" gives 42, while "42x", an empty text or one too
        // large for long long ends in the throw below.
        if (error == std::errc() && end == text.data() + text.size()) return number;
    }
    throw RedisError(RedisError::Kind::Reply, "redis: expected a number, got \"" + text + "\"");
}

RedisScript::RedisScript(std::string source) : source_(std::move(source)) {
    // One counter for the whole process, so two scripts never share an id in loadedScripts_;
    // atomic, because scripts may be constructed on several threads.
    static std::atomic<std::uint64_t> next{1};
    id_ = next++;
}

void RedisConnection::ContextFree::operator()(redisContext* context) const { redisFree(context); }

RedisConnection::RedisConnection(RedisAddress address, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout) {}

RedisConnection::~RedisConnection() = default;

// Never returns: callers go on as if the link were good, so it must throw. The message is built
// first, because the error text belongs to the context that the reset frees.
void RedisConnection::Lose(const std::string& what) {
    std::string message = "redis " + address_.ToString() + ": " + what;
    if (context_ && context_->err != 0) message += ": " + std::string(context_->errstr);
    context_.reset();
    loadedScripts_.clear();
    throw RedisError(RedisError::Kind::Connection, message);
}

namespace {

// An idle link that is readable was closed by its server (it stopped, or restarted): nothing
// sent on it could have run, so a new link is made before the next command, not after it failed.
bool IsClosedByPeer(const redisContext& context) {
    pollfd link{context.fd, POLLIN | POLLRDHUP, 0};
    // A wait of 0 only asks and never blocks. Anything but 0 counts as closed, also a failed poll,
    // which costs no more than a new link. This holds only while no reply is outstanding.
    return poll(&link, 1, 0) != 0;
}

}  // namespace

// The reference is good until the link is next replaced or lost, so each Pipeline asks for it
// afresh.
redisContext& RedisConnection::Context() {
    if (context_ && IsClosedByPeer(*context_)) {
        context_.reset();
        loadedScripts_.clear();
    }
    if (context_) return *context_;
    context_.reset(redisConnectWithTimeout(address_.host.c_str(), address_.port, ToTimeval(timeout_)));
    if (!context_) Lose("cannot connect (out of memory)");
    if (context_->err != 0) Lose("cannot connect");
    // The time-out given to the connect covers only the connect; this one bounds each later read
    // and write.
    if (redisSetTimeout(context_.get(), ToTimeval(timeout_)) != REDIS_OK) Lose("cannot set the timeout");
    redisEnableKeepAlive(context_.get());
    if (const auto refused = Authenticate(*context_, address_)) {
        // The refused link must go, or the next call would find context_ set and use it without
        // having authenticated.
        context_.reset();
        throw RedisError(RedisError::Kind::Connection, "redis " + address_.ToString() + ": " + *refused);
    }
    return *context_;
}

std::optional<std::string> Authenticate(redisContext& context, const RedisAddress& address) {
    // Without a password no AUTH is sent, even if a user is set.
    if (address.password.empty()) return std::nullopt;
    std::vector<const char*> argv{"AUTH"};
    std::vector<std::size_t> lengths{4};
    // The user goes first when there is one: AUTH user password, otherwise AUTH password.
    for (const std::string* part : {&address.user, &address.password}) {
        if (part->empty()) continue;
        argv.push_back(part->data());
        lengths.push_back(part->size());
    }
    auto* reply = static_cast<redisReply*>(redisCommandArgv(&context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    if (!reply) return std::string("the connection broke during AUTH");
    std::optional<std::string> refused;
    if (reply->type == REDIS_REPLY_ERROR) refused = "AUTH refused: " + std::string(reply->str, reply->len);
    freeReplyObject(reply);
    return refused;
}

// Only adds the command to hiredis's output buffer. hiredis copies the bytes while formatting, so
// the arguments need not outlive this call.
void RedisConnection::AppendCommand(redisContext& context, const Arguments& arguments) {
    std::vector<const char*> pointers;
    std::vector<std::size_t> lengths;
    pointers.reserve(arguments.size());
    lengths.reserve(arguments.size());
    for (const auto& argument : arguments) {
        pointers.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    if (redisAppendCommandArgv(&context, static_cast<int>(arguments.size()), pointers.data(), lengths.data()) !=
        REDIS_OK)
        Lose("cannot queue a command");
    ++commandsSent_;
}

RedisReply RedisConnection::ReadReply(redisContext& context) {
    void* raw = nullptr;
    // The first read also sends what is queued. A time-out ends here too, and the link has to go
    // with it: a late reply would otherwise be taken for the answer to the next command.
    if (redisGetReply(&context, &raw) != REDIS_OK || raw == nullptr) Lose("the connection broke");
    const std::unique_ptr<redisReply, decltype(&freeReplyObject)> reply(static_cast<redisReply*>(raw),
                                                                        &freeReplyObject);
    return RedisReply::From(*reply);
}

// Reply i belongs to command i. Error replies are returned, not thrown, so one refused command
// does not hide the others' answers. If the link breaks midway the whole call throws, though some
// of the commands may have run.
std::vector<RedisReply> RedisConnection::Pipeline(const std::vector<Arguments>& commands) {
    auto& context = Context();
    for (const auto& command : commands) AppendCommand(context, command);
    std::vector<RedisReply> replies;
    replies.reserve(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) replies.push_back(ReadReply(context));
    return replies;
}

RedisReply RedisConnection::Command(const Arguments& arguments) {
    auto reply = std::move(Pipeline({arguments}).front());
    if (reply.kind == RedisReply::Kind::Error)
        throw RedisError(RedisError::Kind::Reply, "redis: " + arguments.front() + ": " + reply.text);
    return reply;
}

RedisReply RedisConnection::Command(std::initializer_list<std::string_view> arguments) {
    Arguments copied;
    copied.reserve(arguments.size());
    for (const auto argument : arguments) copied.emplace_back(argument);
    return Command(copied);
}

const std::string& RedisConnection::LoadScript(const RedisScript& script) {
    const auto loaded = loadedScripts_.find(script.id());
    if (loaded != loadedScripts_.end()) return loaded->second;
    // SCRIPT LOAD answers with the digest EVALSHA needs. The right side is evaluated before the
    // map entry is made, so a Command that throws leaves no empty digest behind.
    return loadedScripts_[script.id()] = Command({"SCRIPT", "LOAD", script.source()}).text;
}

std::vector<RedisReply> RedisConnection::RunMany(const RedisScript& script, const std::vector<ScriptCall>& calls) {
    std::vector<Call> batch;
    batch.reserve(calls.size());
    for (const auto& call : calls) batch.push_back({&script, call.keys, call.arguments});
    return RunBatch(batch);
}

std::vector<RedisReply> RedisConnection::RunBatch(const std::vector<Call>& calls) {
    const auto command = [&](const Call& call) {
        if (!call.script) return call.arguments;
        // The key count tells Redis where the keys end: two keys and one argument become EVALSHA
        // digest 2 key key argument.
        Arguments evalsha{"EVALSHA", LoadScript(*call.script), std::to_string(call.keys.size())};
        evalsha.insert(evalsha.end(), call.keys.begin(), call.keys.end());
        evalsha.insert(evalsha.end(), call.arguments.begin(), call.arguments.end());
        return evalsha;
    };
    std::vector<Arguments> commands;
    commands.reserve(calls.size());
    // All commands are built before the pipeline starts, because LoadScript may make a round trip
    // of its own, whose reply must not mix with those of the batch.
    for (const auto& call : calls) commands.push_back(command(call));
    auto replies = Pipeline(commands);
    // Redis forgot the scripts (it restarted since they were loaded): load them again and run
    // the calls it refused; a refused call did not run, so running it now runs it once.
    if (std::none_of(replies.begin(), replies.end(), IsNoScript)) return replies;
    // Every refused digest is forgotten before any call is repeated. If calls 0 and 2 share a
    // script, call 0 loads it and call 2 reuses the new digest; forgetting inside the next loop
    // would load it twice.
    for (std::size_t i = 0; i < replies.size(); ++i)
        if (IsNoScript(replies[i])) loadedScripts_.erase(calls[i].script->id());
    // Repeated one by one, after the calls that were accepted; each reply takes its own slot, so
    // replies[i] still answers calls[i].
    for (std::size_t i = 0; i < replies.size(); ++i)
        if (IsNoScript(replies[i])) replies[i] = std::move(Pipeline({command(calls[i])}).front());
    return replies;
}

// For a single call an error reply is thrown, where RunMany and RunBatch leave it in the list for
// the caller to look at.
RedisReply RedisConnection::Run(const RedisScript& script, const Arguments& keys, const Arguments& arguments) {
    auto reply = std::move(RunMany(script, {{keys, arguments}}).front());
    if (reply.kind == RedisReply::Kind::Error) throw RedisError(RedisError::Kind::Reply, "redis: script: " + reply.text);
    return reply;
}

}  // namespace qel::server
