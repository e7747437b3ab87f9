/*
 * Opens a fresh socket per call, gathers the whole reply as text, then splits it at the first
 * blank line; a failure before the split returns the answer with status 0.
 */
#pragma once
// One plain HTTP/1.1 GET over loopback, read to the end: what an operator's monitoring does.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace qel::test {

struct HttpAnswer {
    int status = 0;   // 0: no answer
    std::string headers;
    std::string body;
};

inline HttpAnswer HttpGet(std::uint16_t port, const std::string& path) {
    HttpAnswer answer;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return answer;
    // Limits each recv, not the whole exchange: after 10 silent seconds the read loop ends and
    // whatever arrived is still parsed.
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return answer;
    }
    // Connection: close makes the server end the stream, which is how the read loop knows the
    // reply is complete; no Content-Length is looked at.
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        close(fd);
        return answer;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    const auto end = text.find("\r\n\r\n");
    if (text.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return answer;
    // "HTTP/1.1 " is 9 characters, so "HTTP/1.1 200 OK" gives 200. The status line stays in
    // headers.
    answer.status = std::stoi(text.substr(9, 3));
    answer.headers = text.substr(0, end);
    answer.body = text.substr(end + 4);
    return answer;
}

}  // namespace qel::test
