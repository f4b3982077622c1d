#pragma once
// A small HTTP/1.1 server of the test's own on 127.0.0.1 (an ephemeral port),
// answering each request from a handler on a background thread. It lets a test
// run the real curl without reaching any network.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace inkloom::test {

struct Http_Request {
    std::string method;
    std::string target;                         // path and query, as sent
    std::map<std::string, std::string> headers; // names lower-cased
    std::string body;
};

// How a reply goes wrong on purpose, as a hostile or broken server's would.
enum class Http_Misbehaviour {
    None,          // the reply as given
    Never_Answer,  // reads the request and then stays silent until the client goes
    Endless_Body,  // the status and headers without a length, then the body repeated without end
    Huge_Length,   // a length of 2 GiB, then the body repeated until the client goes
};

struct Http_Reply {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    Http_Misbehaviour misbehaviour = Http_Misbehaviour::None;
};

class Local_Http_Server {
public:
    explicit Local_Http_Server(std::function<Http_Reply(const Http_Request&)> handler);
    ~Local_Http_Server();
    Local_Http_Server(const Local_Http_Server&) = delete;
    Local_Http_Server& operator=(const Local_Http_Server&) = delete;

    int port() const { return port_; }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<Http_Request> requests() const;

private:
    void serve();
    void handle(int client);
    void misbehave(int client, const Http_Reply& reply);

    std::function<Http_Reply(const Http_Request&)> handler_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<Http_Request> requests_;
    std::thread thread_;
};

}  // namespace inkloom::test
