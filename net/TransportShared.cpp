// What every transport shares: reading the addresses players type (host and port, and
// whether an address stays on the user's own network) and naming the failures.
#include "net/Transport.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>

namespace qel::net {

std::string_view FailureName(Failure failure) {
    switch (failure) {
        case Failure::None: return "none";
        case Failure::NameNotFound: return "name-not-found";
        case Failure::Refused: return "refused";
        case Failure::TimedOut: return "timed-out";
        case Failure::Unreachable: return "unreachable";
        case Failure::TlsExpired: return "tls-expired";
        case Failure::TlsWrongName: return "tls-wrong-name";
        case Failure::TlsUnknownIssuer: return "tls-unknown-issuer";
        case Failure::Tls: return "tls";
        case Failure::Declined: return "declined";
        case Failure::Other: return "other";
    }
    // No default case, so a compiler that checks switches can point out an enumerator without a
    // name; a value outside the enum ends here.
    return "other";
}

// Reads numeric addresses only and looks nothing up: a name such as "localhost" fails both parses
// and is not local.
bool IsLocalAddress(std::string_view text) {
    // inet_pton needs a terminated string, which a string_view does not promise; the copy can also
    // be cut at the scope.
    std::string address(text);
    // A scope ("fe80::1%eth0") names the interface, not the address.
    if (const auto scope = address.find('%'); scope != std::string::npos && address.find(':') != std::string::npos)
        address.resize(scope);
    // Room for an IPv6 address; an IPv4 one fills just the first four bytes, in the order it is
    // written.
    std::array<unsigned char, 16> bytes{};
    if (inet_pton(AF_INET, address.c_str(), bytes.data()) != 1) {
        if (inet_pton(AF_INET6, address.c_str(), bytes.data()) != 1) return false;
        constexpr unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        if (std::memcmp(bytes.data(), mapped, sizeof mapped) == 0) {
            std::memmove(bytes.data(), bytes.data() + 12, 4);   // ::ffff:a.b.c.d is a.b.c.d
        } else {
            const bool unspecified = std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; });
            const bool loopback = std::all_of(bytes.begin(), bytes.end() - 1, [](unsigned char b) { return b == 0; }) &&
                                  bytes[15] == 1;
            // fe80::/10, so ten bits count: febf passes (0xbf & 0xc0 is 0x80), fec0 does not
            // (0xc0).
            const bool linkLocal = bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80;
            // fc00::/7: the mask drops the lowest bit, so fc and fd both match.
            const bool uniqueLocal = (bytes[0] & 0xfe) == 0xfc;
            return unspecified || loopback || linkLocal || uniqueLocal;
        }
    }
    const unsigned char a = bytes[0], b = bytes[1];
    const bool unspecified = a == 0 && b == 0 && bytes[2] == 0 && bytes[3] == 0;
    return unspecified || a == 127 || a == 10 || (a == 172 && (b & 0xf0) == 16) || (a == 192 && b == 168) ||
           (a == 169 && b == 254);
}

// On false `host` is untouched, but `port` may already hold the default.
bool SplitHostPort(std::string_view text, std::uint16_t defaultPort, std::string& host, std::uint16_t& port) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::optional<std::string_view> portText;
    if (!text.empty() && text.front() == '[') {
        // "[::1]:8770" gives the host "::1" and the port text "8770"; "[::1]" alone is fine,
        // "[::1]x" is refused.
        const auto close = text.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        if (!rest.empty()) portText = rest.substr(1);
        text = text.substr(1, close - 1);
    } else if (const auto colon = text.find(':'); colon != std::string_view::npos && text.rfind(':') == colon) {
        portText = text.substr(colon + 1);
        text = text.substr(0, colon);
    }  // several colons without brackets: a bare IPv6 address
    if (text.empty()) return false;
    port = defaultPort;
    // "host" has no port text and keeps the default; "host:" has an empty one and is refused
    // below.
    if (portText) {
        unsigned value = 0;
        const char* end = portText->data() + portText->size();
        const auto [stop, error] = std::from_chars(portText->data(), end, value);
        // stop != end refuses "80x", and from_chars takes no minus sign for an unsigned. 65536
        // still fits `value`, so the range is checked before the cast would turn it into 0.
        if (portText->empty() || error != std::errc() || stop != end || value == 0 || value > 65535) return false;
        port = static_cast<std::uint16_t>(value);
    }
    host = std::string(text);
    return true;
}

}  // namespace qel::net
