// A LAN match between two network namespaces made by the test: a real qel host in one, a real
// joiner in the other, joined by a veth pair with 5 % loss and 300 ms delay each way: tc netem
// where the kernel has it; else nftables drops 5 % on the veth and a real relay program
// (qel-delay-relay) in the joiner's namespace carries the joiner's connection to the host,
// each chunk 300 ms late each way. While the host's word on a domino of the joiner's is still
// on its way, the joiner's screen shows that domino pending and the host's count. The link is
// then cut silently (nftables drops everything) past the seat's 30 s: the host ends the game by
// abandonment, and once the link is back the joiner's screen ends the same way, with the same
// board and clocks, and both counters at the dominoes on that board. Needs root and `ip netns`;
// skipped with the reason otherwise. Every namespace and process goes at the end, whatever
// happened.
#include "tests/connection/LanScripts.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/QelProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace qel::test {
namespace {

using namespace std::chrono_literals;

// A shell command's exit status; its output goes to `log`.
int Sh(const std::string& command, std::string* log = nullptr) {
    const auto out = std::filesystem::temp_directory_path() / ("qel-netns-sh-" + std::to_string(::getpid()));
    const int status = std::system((command + " > " + out.string() + " 2>&1").c_str());
    if (log) {
        std::ifstream in(out);
        *log += "$ " + command + "\n" + std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The two namespaces and the veth pair between them: made at construction, removed (with
// anything left in them) at destruction.
class TwoHosts {
public:
    TwoHosts() : id_(std::to_string(::getpid())), host_("qelh" + id_), joiner_("qelj" + id_) {
        // What a run killed before its end left behind (its process is gone) goes first.
        Sh("for ns in $(ip netns list | grep -o '^qel[hj][0-9]*'); do [ -d /proc/${ns#qel?} ] || "
           "{ ip netns pids $ns | xargs -r kill -9; ip netns del $ns; }; done");
    }
    ~TwoHosts() {
        relay_.reset();
        for (const std::string& ns : {host_, joiner_}) Sh("ip netns pids " + ns + " | xargs -r kill -9; ip netns del " + ns);
    }
    TwoHosts(const TwoHosts&) = delete;
    TwoHosts& operator=(const TwoHosts&) = delete;

    // False, with what failed in log, when the namespaces or the link cannot be made.
    bool Make() {
        const std::string a = "qa" + id_, b = "qb" + id_;
        for (const std::string& command : {
                 "ip netns add " + host_, "ip netns add " + joiner_, "ip link add " + a + " type veth peer name " + b,
                 "ip link set " + a + " netns " + host_, "ip link set " + b + " netns " + joiner_,
                 "ip -n " + host_ + " addr add " + kHostAddress + "/24 dev " + a,
                 "ip -n " + joiner_ + " addr add 10.77.0.2/24 dev " + b, "ip -n " + host_ + " link set " + a + " up",
                 "ip -n " + joiner_ + " link set " + b + " up", "ip -n " + host_ + " link set lo up",
                 "ip -n " + joiner_ + " link set lo up"})
            if (Sh(command, &log) != 0) return false;
        // A bad network each way: netem where the kernel has it, else loss on the veth here
        // and the delay by the relay (see Relay()).
        netem = Sh("ip netns exec " + host_ + " tc qdisc add dev " + a + " root netem loss 5% delay 300ms", &log) == 0 &&
                Sh("ip netns exec " + joiner_ + " tc qdisc add dev " + b + " root netem loss 5% delay 300ms", &log) == 0;
        if (netem) return true;
        for (const auto& [ns, dev] : {std::pair{host_, a}, std::pair{joiner_, b}})
            if (Sh("ip netns exec " + ns + " nft 'add table inet qelloss; add chain inet qelloss in { type filter hook input priority 0; policy accept; }; "
                   "add rule inet qelloss in iifname " + dev + " numgen random mod 100 < 5 drop'", &log) != 0)
                return false;
        return true;
    }
    // Without netem: the relay in the joiner's namespace, on its loopback, carrying to the
    // host's port each chunk 300 ms late each way. The address the joiner joins, or "" (with
    // what failed in log) when the relay did not start.
    std::string Relay(const std::filesystem::path& folder) {
        const auto output = folder / "relay.log";
        relay_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/bin/sh", "-c",
                                     "PATH=$PATH:/usr/sbin:/sbin exec ip netns exec " + joiner_ + " " + QEL_DELAY_RELAY +
                                         " 127.0.0.1 " + kHostAddress + " 7777 300"},
            output);
        static const std::regex listening(R"(relaying on (127\.0\.0\.1:[0-9]+))");
        std::smatch m;
        std::string text;
        const bool up = WaitUntil([&] {
            text = relay_->Log();
            return std::regex_search(text, m, listening) || !relay_->Running();
        }, std::chrono::seconds(60)) && relay_->Running();
        if (!up || m.empty()) {
            log += "the relay did not start:\n" + text;
            return {};
        }
        return m[1].str();
    }
    // Every packet of the joiner's side is dropped, silently, until Mend().
    bool Cut() {
        return Sh("ip netns exec " + joiner_ + " nft 'add table inet qelcut; "
                  "add chain inet qelcut in { type filter hook input priority -10; policy drop; }; "
                  "add chain inet qelcut out { type filter hook output priority -10; policy drop; }'", &log) == 0;
    }
    bool Mend() { return Sh("ip netns exec " + joiner_ + " nft delete table inet qelcut", &log) == 0; }

    // A program that runs qel in the namespace.
    std::filesystem::path Wrapper(const std::filesystem::path& folder, bool host) const {
        const auto file = folder / (host ? "qel-in-host" : "qel-in-joiner");
        std::ofstream(file) << "#!/bin/sh\nPATH=$PATH:/usr/sbin:/sbin exec ip netns exec " << (host ? host_ : joiner_) << " " << QEL_BINARY << " \"$@\"\n";
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        return file;
    }

    static constexpr const char* kHostAddress = "10.77.0.1";
    std::string log;
    bool netem = false;

private:
    std::string id_, host_, joiner_;
    std::unique_ptr<ChildProcess> relay_;
};

// How many dominoes an end line's board holds: two cells each, the empty ones 8.
int DominoesOnBoard(const std::string& endLine) {
    const auto board = endLine.find("board ");
    if (board == std::string::npos) return -1;
    int stones = 0;
    for (const char c : endLine.substr(board + 6)) stones += c == '0' || c == '1';
    return stones / 2;
}

std::optional<std::string> EndLine(const std::string& output) {
    static const std::regex end(R"(end of game 1: ([^\n]*))");
    std::smatch m;
    if (!std::regex_search(output, m, end)) return std::nullopt;
    return m[1].str();
}

TEST(LanNetns, ACutPastTheSeatsTimeEndsTheSameOnBothScreens) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make network namespaces";
    if (std::getenv("QEL_TEST_QEL")) GTEST_SKIP() << "runs the built qel only";
    if (Sh("ip netns list") != 0) GTEST_SKIP() << "`ip netns` is not available";
    if (Sh("command -v nft") != 0) GTEST_SKIP() << "nft (nftables) is not installed";
    TwoHosts net;
    if (!net.Make()) GTEST_SKIP() << "cannot make two network namespaces here:\n" << net.log;

    const auto marks = std::filesystem::temp_directory_path() / ("qel-netns-" + std::to_string(::getpid()));
    std::filesystem::create_directories(marks);
    const std::string address = net.netem ? std::string(TwoHosts::kHostAddress) : net.Relay(marks);
    ASSERT_FALSE(address.empty()) << net.log;
    if (!net.netem) std::cerr << "this kernel has no netem: 5 % loss by nftables, 300 ms by qel-delay-relay\n";
    const auto hostMark = marks / "host.png", joinerMark = marks / "joiner.png";
    // Both end on the same board, by abandonment, the counter at the five dominoes laid;
    // each leaves a picture as its mark and stays until the test ends it.
    const std::string ended = "wait BtnNewGame active true 300\nanswer OK 30\nexpect TxtScore text 5\n";
    // The joiner's domino waits for the host's word, pending, the counter at the host's count.
    const auto pending = [](int before) {
        return "wait PendingDomino active true 30\nexpect TxtScore text " + std::to_string(before) + "\n";
    };
    // The host (X) lays its third domino while the joiner is cut off and never hears of it.
    const std::string host = std::string(kToLanMenu) + kHostFiveMinutes + "answer OK 120\npress BtnNewGame\n" + Lay(4, 4, 0) +
                             WaitPieces(2, 120) + Lay(3, 5, 1) + WaitPieces(4, 120) +
                             "wait Banner active false 60\nwait Banner active true 120\n" + Lay(4, 4, 2) + ended + "shot " + hostMark.string() +
                             "\nframes 1000000\n";
    // The host's next domino can come in the same read as the word on the second one; the
    // fourth is laid (solid, counted) before the host moves again, which it does only after the cut.
    const std::string joiner = std::string(kToLanMenu) + JoinAt(address) + "answer OK 120\npress BtnNewGame\n" +
                               WaitPieces(1, 120) + Lay(2, 10, 0) + pending(1) + WaitPieces(3, 120) + Lay(2, 10, 2) +
                               pending(3) + "wait PendingDomino active false 120\nexpect TxtScore text 4\n" + ended +
                               "shot " + joinerMark.string() + "\nframes 1000000\n";
    QelProcess hostRun(net.Wrapper(marks, true), "netns-host"), joinerRun(net.Wrapper(marks, false), "netns-join");
    hostRun.Start(host, {});
    ASSERT_TRUE(hostRun.WaitForOutput("hosting a LAN game", 60s)) << hostRun.AllOutput();
    joinerRun.Start(joiner, {});

    // Cut once both boards hold the fourth domino; mended when the host has decided.
    const bool fourth = hostRun.WaitForOutput("board after move 4 of game 1", 180s) &&
                        joinerRun.WaitForOutput("board after move 4 of game 1", 60s);
    const auto cutAt = std::chrono::steady_clock::now();
    const bool cut = fourth && net.Cut();
    const bool decided = cut && hostRun.WaitForOutput("end of game 1: abandon", 150s);
    const auto decidedAfter = std::chrono::steady_clock::now() - cutAt;
    const bool mended = cut && net.Mend();
    const auto end = std::chrono::steady_clock::now() + 120s;
    while (decided && mended && std::chrono::steady_clock::now() < end &&
           !(std::filesystem::exists(hostMark) && std::filesystem::exists(joinerMark)) && !hostRun.Wait(0s) &&
           !joinerRun.Wait(0s))
        std::this_thread::sleep_for(100ms);
    const bool bothLooked = std::filesystem::exists(hostMark) && std::filesystem::exists(joinerMark);
    hostRun.Kill();
    joinerRun.Kill();
    std::filesystem::remove_all(marks);
    const std::string both = "host:\n" + hostRun.AllOutput() + "\njoiner:\n" + joinerRun.AllOutput() + "\n" + net.log;
    ASSERT_TRUE(fourth) << both;
    ASSERT_TRUE(cut) << both;
    ASSERT_TRUE(decided) << both;
    // The host waited for the silence to be noticed and then for the seat's time.
    EXPECT_GE(decidedAfter, 30s);
    ASSERT_TRUE(mended) << both;
    ASSERT_TRUE(bothLooked) << both;

    const auto hostEnd = EndLine(hostRun.Output()), joinerEnd = EndLine(joinerRun.Output());
    ASSERT_TRUE(hostEnd && joinerEnd) << both;
    EXPECT_EQ(*hostEnd, *joinerEnd) << both;
    EXPECT_NE(hostEnd->find("abandon, won by x, 5 moves"), std::string::npos) << *hostEnd;
    EXPECT_EQ(DominoesOnBoard(*hostEnd), 5) << *hostEnd;
    EXPECT_NE(hostRun.Output().find("told the player: won-by-abandon"), std::string::npos);
    EXPECT_NE(joinerRun.Output().find("told the player: lost-by-abandon"), std::string::npos) << joinerRun.Output();
    EXPECT_EQ(joinerRun.Output().find("told the player: connection-gone"), std::string::npos);
}

}  // namespace
}  // namespace qel::test
