/*
 * Answers HTTP requests on the loopback address from canned responses, with one thread accepting
 * connections and one more thread per connection. Routes, hit counts and the list of open sockets
 * are shared between those threads and the test, and are guarded by m_. An atomic stop flag ends
 * the waits and the streaming early, so the destructor can join every thread before it closes the
 * listening socket. The file also builds small PNG images in memory to serve as bodies.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace test_http {

namespace {
// send may take only part of the data, so it repeats from the offset reached. MSG_NOSIGNAL turns a
// client that hung up into an error return instead of a SIGPIPE that would end the test program.
void SendAll(int fd, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
        ssize_t n = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return;
        off += static_cast<size_t>(n);
    }
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}
}  // namespace

Server::Server() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then reads back which one, for Url.
    a.sin_port = 0;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 16);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Started last, once the socket listens and the port is known.
    acceptor_ = std::thread([this] { Accept(); });
}

Server::~Server() {
    stop_ = true;
    acceptor_.join();
    {
        // The shutdown wakes threads blocked in recv or send. The lock is released before the
        // joins, because Serve takes it again to finish.
        std::lock_guard<std::mutex> lock(m_);
        for (int fd : clientFds_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : clients_) t.join();
    ::close(listen_);
}

void Server::Route(const std::string& path, Response r) {
    std::lock_guard<std::mutex> lock(m_);
    routes_[path] = std::move(r);
}

std::string Server::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int Server::Hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_);
    return hits_[path];
}

void Server::Accept() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        // Waits at most 50 ms at a time, so a stop is noticed even when no client connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept(listen_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(m_);
        clientFds_.push_back(fd);
        clients_.emplace_back([this, fd] { Serve(fd); });
    }
}

void Server::Serve(int fd) {
    std::string req;
    char buf[2048];
    // Reads up to the blank line that ends the headers, or gives up at 64 KiB; a request body is
    // not waited for.
    while (req.find("\r\n\r\n") == std::string::npos && req.size() < 65536) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, static_cast<size_t>(n));
    }
    std::string path;
    // The path lies between the first two spaces: "GET /a.png HTTP/1.1" gives "/a.png".
    if (auto sp = req.find(' '); sp != std::string::npos)
        path = req.substr(sp + 1, req.find(' ', sp + 1) - sp - 1);
    Response r;
    {
        std::lock_guard<std::mutex> lock(m_);
        // Counted before any delay or hang, so a test can see a request that is still unanswered.
        // The response is copied under the lock, so a later Route does not alter it.
        ++hits_[path];
        auto it = routes_.find(path);
        if (it != routes_.end())
            r = it->second;
        else
            r.status = 404, r.body = "not found";
    }
    // A negative time waits until the stop; otherwise it sleeps in 10 ms steps, so 25 takes three.
    auto waitUntilStop = [&](int ms) {
        for (int t = 0; (ms < 0 || t < ms) && !stop_; t += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    if (r.hang) {
        waitUntilStop(-1);
    } else {
        if (r.delayMs) waitUntilStop(r.delayMs);
        std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) + "\r\n";
        head += "Content-Type: " + r.contentType + "\r\nConnection: close\r\n";
        for (auto& h : r.headers) head += h + "\r\n";
        if (r.streamBytes) {
            SendAll(fd, head + "\r\n");
            std::string chunk(64 * 1024, 'x');
            // No length was announced, so the closing connection marks the end of the body. Whole
            // 64 KiB chunks are sent.
            for (size_t sent = 0; sent < r.streamBytes && !stop_; sent += chunk.size())
                SendAll(fd, chunk);
        } else {
            SendAll(fd, head + "Content-Length: " + std::to_string(r.body.size()) + "\r\n\r\n" +
                            r.body);
        }
    }
    ::shutdown(fd, SHUT_RDWR);
    // The entry is cleared before the close, under the lock: the system may reuse the number at
    // once, and the destructor must not shut down someone else's socket.
    std::lock_guard<std::mutex> lock(m_);
    for (auto& c : clientFds_)
        if (c == fd) c = -1;
    ::close(fd);
}

std::string Png(int w, int h) {
    std::vector<unsigned char> px(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[static_cast<size_t>((y * w + x) * 4)];
            bool corner = x == 0 && y == 0;
            p[0] = corner ? 255 : 0;
            p[1] = 0;
            p[2] = corner ? 0 : 255;
            p[3] = 255;
        }
    std::string out;
    // The encoder hands over its output in pieces through this callback, which appends them to the
    // string passed as ctx.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
        },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

}  // namespace test_http
