#include "server/Service.h"

#include <sys/resource.h>
#include <systemd/sd-daemon.h>

namespace qel::server {

// libsystemd's sd_notify rather than the socket protocol by hand: libsystemd0 is on every
// Debian system already (apt itself needs it), and it knows the protocol's corners
// (abstract sockets, credentials) so this file does not have to.
void NotifyService(const std::string& state) { sd_notify(0, state.c_str()); }

DescriptorLimit RaiseDescriptorLimit() {
    DescriptorLimit limit;
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) != 0) return limit;
    limit.before = limit.now = r.rlim_cur;
    if (r.rlim_cur == r.rlim_max) return limit;
    r.rlim_cur = r.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &r) == 0) limit.now = r.rlim_cur;
    return limit;
}

}  // namespace qel::server
