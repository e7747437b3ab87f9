// Pub/sub on its own thread against a real redis-server: messages of the channels heard,
// none of the others, and back after Redis restarts, with word that some may be missing.
#include "server/RedisSubscriber.h"
#include "tests/support/RedisServerProcess.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

using qel::server::RedisConnection;
using qel::server::RedisSubscriber;
using qel::test::WaitUntil;

// The callbacks run on the subscriber's own thread while the test body runs on another, so what
// they record in heard_ and resubscriptions_ is written and read only under mutex_. Tests publish
// through publisher_, a separate connection, and poll the two getters until the expected state
// shows.
class RedisSubscriberTest : public ::testing::Test {
protected:
    // Returns a copy made under the lock, so a test can compare it at leisure while the callback
    // goes on appending.
    std::vector<std::string> Heard() {
        std::lock_guard lock(mutex_);
        return heard_;
    }
    int Resubscriptions() {
        std::lock_guard lock(mutex_);
        return resubscriptions_;
    }

    qel::test::RedisServerProcess redis_;
    RedisConnection publisher_{redis_.address()};
    std::mutex mutex_;
    std::vector<std::string> heard_;
    int resubscriptions_ = 0;
    // Must stay the last member: it is built after the mutex, list and counter its callbacks use,
    // and destroyed before them, so no callback can touch a member that is gone.
    RedisSubscriber subscriber_{redis_.address(),
                                {[this](const std::string& channel, const std::string& message) {
                                     std::lock_guard lock(mutex_);
                                     heard_.push_back(channel + "=" + message);
                                 },
                                 [this] {
                                     std::lock_guard lock(mutex_);
                                     ++resubscriptions_;
                                 }}};
};

TEST_F(RedisSubscriberTest, HearsItsChannelsInOrderAndNoOthers) {
    subscriber_.Subscribe("a");
    subscriber_.Subscribe("b");
    // Redis keeps no pub/sub messages for later subscribers, so publishing before both
    // subscriptions stand would lose some.
    ASSERT_TRUE(subscriber_.WaitSubscribed("a", std::chrono::seconds(30)));
    ASSERT_TRUE(subscriber_.WaitSubscribed("b", std::chrono::seconds(30)));
    // Odd numbers go to "a" and even ones to "c", which nobody subscribed to: 25 messages should
    // arrive, 1, 3, 5 up to 49, and the one to "b" makes 26.
    for (int i = 0; i < 50; ++i) publisher_.Command({"PUBLISH", i % 2 ? "a" : "c", std::to_string(i)});
    // The explicit length 7 keeps the zero byte and what follows it; a plain literal would end at
    // "bin". With "b=" in front, the expected text is 9 bytes.
    publisher_.Command({"PUBLISH", "b", std::string("bin\0ary", 7)});
    ASSERT_TRUE(WaitUntil([&] { return Heard().size() == 26; })) << Heard().size();
    const auto heard = Heard();
    for (int i = 0; i < 25; ++i) EXPECT_EQ(heard[i], "a=" + std::to_string(2 * i + 1));
    EXPECT_EQ(heard[25], std::string("b=bin\0ary", 9));
}

TEST_F(RedisSubscriberTest, StopsHearingAChannelItLeft) {
    subscriber_.Subscribe("a");
    subscriber_.Subscribe("b");
    ASSERT_TRUE(subscriber_.WaitSubscribed("b", std::chrono::seconds(30)));
    subscriber_.Unsubscribe("a");
    // Redis answers in order: once the number of subscribers of "a" is 0 the leave is done.
    ASSERT_TRUE(WaitUntil([&] {
        // NUMSUB answers with the channel name followed by its count, so element 1 is the count
        // for "a".
        return publisher_.Command({"PUBSUB", "NUMSUB", "a"}).elements.at(1).integer == 0;
    }));
    publisher_.Command({"PUBLISH", "a", "lost"});
    publisher_.Command({"PUBLISH", "b", "kept"});
    // Both messages went out in order over one connection, so a wrongly delivered "lost" would
    // come ahead of "kept"; waiting for the first message is enough.
    ASSERT_TRUE(WaitUntil([&] { return !Heard().empty(); }));
    EXPECT_EQ(Heard(), std::vector<std::string>{"b=kept"});
}

TEST_F(RedisSubscriberTest, ComesBackAfterARedisRestartAndSaysSo) {
    subscriber_.Subscribe("match");
    ASSERT_TRUE(subscriber_.WaitSubscribed("match", std::chrono::seconds(30)));
    EXPECT_EQ(Resubscriptions(), 0) << "nothing was missed before the first link";
    redis_.Kill();
    redis_.Restart();
    // Asked for without waiting for the link to return, so the subscriber has to carry this
    // channel over as well as the old one.
    subscriber_.Subscribe("joined while away");
    ASSERT_TRUE(WaitUntil([&] { return Resubscriptions() == 1; }, std::chrono::seconds(60))) << redis_.Log();
    ASSERT_TRUE(subscriber_.WaitSubscribed("joined while away", std::chrono::seconds(30)));
    publisher_.Command({"PUBLISH", "match", "after"});
    publisher_.Command({"PUBLISH", "joined while away", "too"});
    ASSERT_TRUE(WaitUntil([&] { return Heard().size() == 2; }));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"match=after", "joined while away=too"}));
}

}  // namespace
