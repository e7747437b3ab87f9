#pragma once
// A real avahi-daemon of the test's own, on a D-Bus system bus of its own, in a network and a
// mount namespace of this test process: its loopback interface (made multicast) is the whole
// local network, so what the test announces and finds stays inside it, and the machine's own
// daemon (if any) and its /run are left alone. Programs the test starts afterwards inherit the
// namespaces and DBUS_SYSTEM_BUS_ADDRESS. Needs root (unshare); Available() says whether it
// stands, and Why() why not.
#include "tests/support/ChildProcess.h"

#include <sched.h>
#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace qel::test {

class AvahiDaemon {
public:
    AvahiDaemon() {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() / ("qel-avahi-" + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
        for (const char* program : {"/usr/bin/dbus-daemon", "/usr/sbin/avahi-daemon"})
            if (!std::filesystem::exists(program)) { Fail(std::string(program) + " is not installed"); return; }
        if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) { Fail("no namespaces of its own (needs root)"); return; }
        // Mounts made here stay here; the daemon's pid file goes to a /run of our own.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755") != 0)
            { Fail("cannot give the daemon a /run of its own"); return; }
        if (std::system("ip link set lo up && ip link set lo multicast on") != 0) { Fail("cannot set up loopback"); return; }
        const auto bus = dir_ / "bus";
        std::ofstream(dir_ / "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>system</type><listen>unix:path="
            << bus.string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
               "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n";
        std::ofstream(dir_ / "avahi.conf") << "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\n"
                                              "ratelimit-interval-usec=1000000\nratelimit-burst=1000\n"
                                              "[wide-area]\nenable-wide-area=no\n"
                                              "[publish]\npublish-hinfo=no\npublish-workstation=no\n";
        dbus_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + (dir_ / "bus.conf").string()},
            dir_ / "dbus.log");
        if (!WaitUntil([&] { return std::filesystem::exists(bus); })) { Fail("dbus-daemon did not start: " + Read("dbus.log")); return; }
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + bus.string()).c_str(), 1);
        avahi_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/sbin/avahi-daemon", "-f", (dir_ / "avahi.conf").string(), "--no-drop-root",
                                     "--no-chroot", "--no-rlimits", "--no-proc-title"},
            dir_ / "avahi.log");
        if (!WaitUntil([&] { return Read("avahi.log").find("Server startup complete") != std::string::npos || !avahi_->Running(); }) ||
            !avahi_->Running())
            { Fail("avahi-daemon did not start: " + Read("avahi.log")); return; }
        available_ = true;
    }
    ~AvahiDaemon() {
        avahi_.reset();
        dbus_.reset();
        ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    AvahiDaemon(const AvahiDaemon&) = delete;
    AvahiDaemon& operator=(const AvahiDaemon&) = delete;

    bool Available() const { return available_; }
    const std::string& Why() const { return why_; }
    std::string Log() const { return Read("avahi.log"); }

private:
    void Fail(std::string why) { why_ = std::move(why); }
    std::string Read(const char* file) const {
        std::ifstream in(dir_ / file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir_;
    std::unique_ptr<ChildProcess> dbus_, avahi_;
    bool available_ = false;
    std::string why_;
};

}  // namespace qel::test
