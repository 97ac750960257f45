#pragma once
// A small HTTP server for download tests, on a free local port, started and
// stopped by the test itself. Each path answers with a fixed response; a
// response can also stream its body without a length, or never answer.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_http {

struct Response {
    int status = 200;
    std::string contentType = "application/octet-stream";
    std::string body;
    /// Extra header lines ("Location: ...").
    std::vector<std::string> headers;
    /// Sends the body without a Content-Length, `streamBytes` bytes of it, then closes.
    size_t streamBytes = 0;
    /// Accepts the request and sends nothing until the server stops.
    bool hang = false;
    /// Waits this long before answering.
    int delayMs = 0;
};

class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    /// What `path` answers (anything unrouted gets a 404).
    void Route(const std::string& path, Response r);
    /// "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;
    int port() const { return port_; }
    /// Requests received so far, by path.
    int Hits(const std::string& path);

private:
    void Accept();
    void Serve(int fd);

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex m_;
    std::map<std::string, Response> routes_;
    std::map<std::string, int> hits_;
    std::vector<std::thread> clients_;
    std::vector<int> clientFds_;
};

/// A plain answer.
inline Response Answer(int status, std::string body, std::vector<std::string> headers = {}) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

/// A PNG of w x h pixels: red at the top-left, blue elsewhere.
std::string Png(int w, int h);

}  // namespace test_http
