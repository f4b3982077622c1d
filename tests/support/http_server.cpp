/*
 * Runs a one-thread HTTP/1.1 server on a loopback port the kernel picks, for tests that point
 * clients at it. The constructor binds and starts serve(), which polls the listening socket and
 * handles one connection at a time. handle() parses the head and body, records the request under
 * the mutex for requests(), then writes the handler's reply with Connection: close or passes it to
 * misbehave(). The destructor sets stopping_ and shuts the listening socket, so the loops notice
 * within one 100 ms poll, then joins.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace inkloom::test {

namespace {

// A status not in the switch still gets a well-formed status line, with the text "Status".
const char* reason_phrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

bool send_all(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL stops a peer that closed early from raising SIGPIPE in the test process. A
        // short send loops on the rest, and a zero or error return gives false.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

Local_Http_Server::Local_Http_Server(std::function<Http_Reply(const Http_Request&)> handler)
    : handler_(std::move(handler)) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel for a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 16) != 0) {
        ::close(listen_fd_);
        throw std::runtime_error("bind/listen failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The thread starts only once port_ is set and the socket listens, so a client that connects
    // as soon as the constructor returns is queued.
    thread_ = std::thread([this] { serve(); });
}

Local_Http_Server::~Local_Http_Server() {
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    // Joining before close keeps serve() from polling a descriptor that is already closed.
    if (thread_.joinable()) thread_.join();
    ::close(listen_fd_);
}

std::vector<Http_Request> Local_Http_Server::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void Local_Http_Server::serve() {
    while (!stopping_) {
        pollfd p{listen_fd_, POLLIN, 0};
        // The 100 ms timeout bounds how long the loop takes to see stopping_. Timeouts and errors
        // both just go around again.
        if (::poll(&p, 1, 100) <= 0) continue;
        const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Connections are served one after another on this thread, so a Never_Answer reply holds
        // up later clients until its client leaves or the server stops.
        handle(client);
        ::close(client);
    }
}

void Local_Http_Server::handle(int client) {
    std::string data;
    char buffer[8192];
    std::size_t head_end = std::string::npos;
    // Data is read until the blank line ending the head. If the peer closes first, the connection
    // is dropped and nothing is recorded.
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    Http_Request request;
    const std::string head = data.substr(0, head_end);
    std::size_t line_end = head.find("\r\n");
    const std::string request_line = head.substr(0, line_end);
    const std::size_t sp1 = request_line.find(' ');
    // For "POST /v1/x HTTP/1.1", method is "POST" and target is "/v1/x".
    const std::size_t sp2 = request_line.find(' ', sp1 + 1);
    request.method = request_line.substr(0, sp1);
    request.target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);
    // Header lines begin after the request line's CRLF. A head with only a request line has none.
    std::size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
    while (pos < head.size()) {
        std::size_t next = head.find("\r\n", pos);
        if (next == std::string::npos) next = head.size();
        const std::string line = head.substr(pos, next - pos);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            // Header names are lowercased so lookups ignore case. A repeated header keeps its last
            // value, and leading spaces are trimmed from values.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ') ++v;
            request.headers[name] = line.substr(v);
        }
        pos = next + 2;
    }
    std::size_t length = 0;
    // With no Content-Length, length stays 0, and only the bytes that came with the head become
    // the body.
    if (auto it = request.headers.find("content-length"); it != request.headers.end()) length = std::stoul(it->second);
    request.body = data.substr(head_end + 4);
    // A client that sent Expect may hold its body back until it sees 100 Continue, so that reply
    // goes out only when the body is still incomplete.
    if (auto it = request.headers.find("expect"); it != request.headers.end() && request.body.size() < length) {
        send_all(client, "HTTP/1.1 100 Continue\r\n\r\n");
    }
    // If the peer closes early, reading stops and the shorter body is what gets recorded.
    while (request.body.size() < length) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.body.append(buffer, static_cast<std::size_t>(n));
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The request is recorded before the handler runs, so requests() lists it even when the
        // reply misbehaves or never comes.
        requests_.push_back(request);
    }
    const Http_Reply reply = handler_(request);
    if (reply.misbehaviour != Http_Misbehaviour::None) {
        misbehave(client, reply);
        return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason_phrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.content_type + "\r\n";
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    send_all(client, out);
}

// Ends when the client closes its end (or stops reading) or the server stops.
void Local_Http_Server::misbehave(int client, const Http_Reply& reply) {
    // When the socket is readable and recv gets 0 or an error, the peer has closed. When it is
    // readable with data, one byte is taken and the client counts as still there.
    const auto client_gone = [&] {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        char byte;
        return ::recv(client, &byte, 1, MSG_DONTWAIT) <= 0;
    };
    // Never_Answer sends nothing and holds the connection open, checking every 100 ms for the
    // client leaving or the server stopping.
    if (reply.misbehaviour == Http_Misbehaviour::Never_Answer) {
        while (!stopping_ && !client_gone()) {
            pollfd p{client, POLLIN, 0};
            ::poll(&p, 1, 100);
        }
        return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason_phrase(reply.status) + "\r\n";
    head += "Content-Type: " + reply.content_type + "\r\n";
    // Huge_Length declares 2147483648 bytes, 2^31, which the stream never reaches. The other
    // misbehaviours declare no length and just stream until the connection ends.
    if (reply.misbehaviour == Http_Misbehaviour::Huge_Length) head += "Content-Length: 2147483648\r\n";
    head += "Connection: close\r\n\r\n";
    if (!send_all(client, head)) return;
    std::string chunk;
    // The piece is repeated until the chunk holds at least 65536 bytes. For example, a 10-byte
    // body gives 6554 copies, 65540 bytes, and an empty body repeats "x".
    const std::string piece = reply.body.empty() ? std::string("x") : reply.body;
    while (chunk.size() < 65536) chunk += piece;
    while (!stopping_) {
        pollfd p{client, POLLOUT, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        if ((p.revents & (POLLERR | POLLHUP)) != 0) return;
        // With MSG_DONTWAIT, a full socket buffer gives EAGAIN and the loop polls again. A partial
        // send is not resumed, so the next send starts the chunk over.
        if (::send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) return;
    }
}

}  // namespace inkloom::test
