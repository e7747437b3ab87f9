#pragma once
// qel-server as a system service: what it tells systemd, and the resources it asks for.
#include <string>

namespace qel::server {

// Tells the service manager how the service is (sd_notify(3): "READY=1", "STOPPING=1",
// "STATUS=..."). Nothing happens when no manager listens (NOTIFY_SOCKET unset).
void NotifyService(const std::string& state);

struct DescriptorLimit {
    unsigned long long before = 0;   // the soft limit the process was started with
    unsigned long long now = 0;      // the soft limit after the raise
};
// Raises the soft limit of open descriptors to the hard limit: every connection is one.
DescriptorLimit RaiseDescriptorLimit();

}  // namespace qel::server
