#pragma once
// A loopback HTTPS server for tests and demonstrations, with a certificate authority made when
// it starts: the authority's certificate is written to caFile() for the client to trust, and
// the server's certificate names 127.0.0.1 and localhost.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qv_test {

struct Reply {
    Reply(int status_ = 200, std::string body_ = {}) : status(status_), body(std::move(body_)) {}
    static Reply withoutLength(std::string body) {
        Reply r(200, std::move(body));
        r.sendLength = false;
        return r;
    }
    static Reply cut(std::string body, std::size_t after) {
        Reply r(200, std::move(body));
        r.cutAfter = after;
        return r;
    }
    static Reply redirect(std::string to) {
        Reply r(302);
        r.location = std::move(to);
        return r;
    }

    int status = 200;
    std::string body;
    bool sendLength = true;               // Content-Length, else the body ends at close
    std::optional<std::size_t> cutAfter;  // send this many body bytes, then drop the connection
    std::string location;                 // a Location header, for redirects
};

class HttpsTestServer {
public:
    // Writes ca.pem into the folder (created if missing).
    explicit HttpsTestServer(const std::filesystem::path& folder);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    void route(const std::string& path, Reply reply);
    // Called for paths without a route; the default answers 404 with a short body.
    void setFallback(std::function<Reply(const std::string& path)> fallback);

    std::uint16_t port() const noexcept { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    const std::filesystem::path& caFile() const noexcept { return caFile_; }
    // The request paths in the order received.
    std::vector<std::string> requests() const;

private:
    void serve();
    void handle(int fd);
    Reply replyFor(const std::string& path);

    std::filesystem::path caFile_;
    void* context_ = nullptr;  // SSL_CTX
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> routes_;
    std::function<Reply(const std::string&)> fallback_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace qv_test
