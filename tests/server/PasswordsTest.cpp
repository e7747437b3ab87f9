// Match passwords: hashed, salted, checked by the library; guessing is slowed down.
#include "server/Passwords.h"

#include <gtest/gtest.h>

namespace qel::server {
namespace {

// The wrong ones differ by a trailing space, by case, by being empty and by stopping short, so
// trimming, case folding or a prefix match would each fail here.
TEST(Passwords, OnlyTheRightPasswordMatchesItsSaltedHash) {
    const std::string hash = HashPassword("open sesame");
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;   // a library hash, not the password
    EXPECT_EQ(hash.find("open sesame"), std::string::npos);
    EXPECT_TRUE(VerifyPassword(hash, "open sesame"));
    for (const char* wrong : {"open sesame ", "Open sesame", "", "open"})
        EXPECT_FALSE(VerifyPassword(hash, wrong)) << wrong;
    EXPECT_NE(HashPassword("open sesame"), hash);   // salted: same password, another hash
}

TEST(Passwords, ADamagedHashMatchesNothing) {
    const std::string hash = HashPassword("pw");
    // The damaged forms include the bare password, which a fallback to plain comparison would
    // accept. The length 13 keeps the NUL after the ten-character prefix.
    for (const std::string& damaged : {std::string(), std::string("pw"), hash.substr(0, hash.size() / 2),
                                       std::string(500, '$'), std::string("$argon2id$\0pw", 13)})
        EXPECT_FALSE(VerifyPassword(damaged, "pw")) << damaged;
}

TEST(Passwords, AnEmbeddedNulIsPartOfThePassword) {
    // Without the length 3 the string would end at the NUL and be just "a".
    const std::string withNul("a\0b", 3);
    const std::string hash = HashPassword(withNul);
    EXPECT_TRUE(VerifyPassword(hash, withNul));
    EXPECT_FALSE(VerifyPassword(hash, "a"));
}

TEST(WrongPasswordBackoff, TwoFreeTriesThenADoublingWaitWithACap) {
    using std::chrono::milliseconds;
    struct Case { int wrong; milliseconds delay; };
    // From the second wrong try the wait is 500 ms doubled each time: 500, 1000 at three, 4000 at
    // five, 8000 at six. Counts of 40 and 1 << 30 must stay at 8000, where unbounded doubling
    // would overflow.
    for (auto c : {Case{0, milliseconds{0}}, Case{1, milliseconds{0}}, Case{2, milliseconds{500}},
                   Case{3, milliseconds{1000}}, Case{5, milliseconds{4000}}, Case{6, milliseconds{8000}},
                   Case{40, milliseconds{8000}}, Case{1 << 30, milliseconds{8000}}})
        EXPECT_EQ(WrongPasswordBackoff::DelayAfter(c.wrong), c.delay) << c.wrong;
    WrongPasswordBackoff b;
    for (int i = 0; i < 3; ++i) b.RecordWrong();
    EXPECT_EQ(b.NextDelay(), milliseconds{1000});
}

}  // namespace
}  // namespace qel::server
