/*
 * Runs a small HTTPS server on the loopback interface, with a throwaway certificate authority made
 * in the constructor. One thread accepts connections and answers one request on each, one
 * connection after another. The reply comes from the routes, then the fallback, then a plain 404,
 * and can leave out its length or break off early to imitate a faulty server. Routes, fallback and
 * recorded requests are shared with the test's thread under mutex_; the listener and TLS context
 * are set up before the thread starts and released after it has ended.
 */
#include "https_test_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace qv_test {
namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

// Turns a failed setup step into an exception naming it, for example "test server: bind", so a
// test does not go on with half a server.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test server: ") + what);
}

KeyPtr makeKey() { return KeyPtr(EVP_EC_gen("P-256"), &EVP_PKEY_free); }

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    // X509_add_ext stores a copy, so the extension made here is still ours to free. Position -1
    // appends it.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Makes and signs a certificate. Without an issuer it signs itself with its own key, which is how
// the authority is made; the server's certificate passes the authority and its key.
CertPtr makeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                 long serial, bool authority) {
    CertPtr cert(X509_new(), &X509_free);
    // The version field counts from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, which tolerates small clock differences, until 7 * 24 * 3600 =
    // 604800 seconds from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (authority) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        // Clients compare the host they connect to with these names, and an address needs an IP
        // entry; a DNS entry would not match 127.0.0.1.
        addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last because the signature covers the fields and extensions set above.
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign");
    return cert;
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

// Returns false once the client is gone or the connection fails. With size 0 it succeeds without
// calling SSL_write, as for a reply with an empty body.
bool sendAll(SSL* ssl, const char* data, std::size_t size) {
    while (size > 0) {
        const int n = SSL_write(ssl, data, static_cast<int>(size));
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

HttpsTestServer::HttpsTestServer(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    caFile_ = folder / "ca.pem";
    KeyPtr caKey = makeKey(), serverKey = makeKey();
    check(caKey && serverKey, "key");
    CertPtr ca = makeCert(caKey.get(), "Loopback Test Authority", nullptr, nullptr, 1, true);
    CertPtr server = makeCert(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), 2, false);
    {
        // Written before the constructor returns, so a client can be pointed at caFile() straight
        // away.
        std::FILE* f = std::fopen(caFile_.c_str(), "w");
        check(f != nullptr, "ca.pem");
        PEM_write_X509(f, ca.get());
        std::fclose(f);
    }
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    check(ctx != nullptr, "context");
    context_ = ctx;
    check(SSL_CTX_use_certificate(ctx, server.get()) == 1, "certificate");
    // OpenSSL checks the key against the certificate already loaded, so the certificate has to go
    // in first.
    check(SSL_CTX_use_PrivateKey(ctx, serverKey.get()) == 1, "private key");

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    check(listener_ >= 0, "socket");
    // The port stays 0, which lets the system choose a free one; getsockname then tells which.
    // Tests running side by side do not collide.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    check(::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, "bind");
    check(::listen(listener_, 16) == 0, "listen");
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, since serve uses the listener and context at once.
    thread_ = std::thread([this] { serve(); });
}

// The loop sees the flag within about 50 ms when idle, or after the current connection. Joining
// comes first because the thread still uses the listener and the context.
HttpsTestServer::~HttpsTestServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
    SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

void HttpsTestServer::route(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(reply);
}

void HttpsTestServer::setFallback(std::function<Reply(const std::string&)> fallback) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(fallback);
}

std::vector<std::string> HttpsTestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

Reply HttpsTestServer::replyFor(const std::string& path) {
    std::function<Reply(const std::string&)> fallback;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the lookup, so paths that end in a 404 are listed too.
        requests_.push_back(path);
        if (const auto it = routes_.find(path); it != routes_.end()) return it->second;
        // Copied so that it runs outside the lock; a fallback may then call route or requests on
        // this server without deadlock.
        fallback = fallback_;
    }
    if (fallback) return fallback(path);
    return Reply(404, "not found\n");
}

void HttpsTestServer::serve() {
    // A client that goes away mid-reply (a download stopped on a full disk) must not kill the
    // test process: SIGPIPE from a write here stays pending on this thread, and the write ends
    // with EPIPE. The signal is the writer's own, so other threads keep their default.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // The timeout brings the loop back to stopping_ twenty times a second; a blocking accept
        // would leave the destructor waiting for a client.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        handle(fd);
        ::close(fd);
    }
}

void HttpsTestServer::handle(int fd) {
    // A client that never sends holds the server this long; a live one on a busy machine, far less.
    timeval timeout{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
    SSL_set_fd(ssl, fd);
    // A client that rejects the certificate ends here, so its request is neither read nor
    // recorded.
    if (SSL_accept(ssl) != 1) {
        SSL_free(ssl);
        return;
    }
    std::string request;
    char buf[4096];
    // Reads up to the blank line that ends the request head, giving up at 65536 bytes or when the
    // client stops sending.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
    }
    // For "GET /a.zip HTTP/1.1" the spaces are at 3 and 10, so the path is the 6 characters from
    // 4: "/a.zip". A line without two spaces gives an empty path, which is still answered.
    const auto sp1 = request.find(' ');
    const auto sp2 = request.find(' ', sp1 + 1);
    const std::string path = sp1 == std::string::npos || sp2 == std::string::npos
                                 ? ""
                                 : request.substr(sp1 + 1, sp2 - sp1 - 1);
    const Reply reply = replyFor(path);

    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
                       "\r\nContent-Type: application/octet-stream\r\n";
    if (reply.sendLength) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    // The header above states the full size even for a cut reply: of a 200000-byte body cut after
    // 70000, the client is promised 200000 and gets 70000.
    const std::size_t bodyBytes =
        reply.cutAfter ? std::min(*reply.cutAfter, reply.body.size()) : reply.body.size();
    if (sendAll(ssl, head.data(), head.size()) && sendAll(ssl, reply.body.data(), bodyBytes) &&
        !reply.cutAfter)
        SSL_shutdown(ssl);  // a clean end: the body of a reply without length ends here
    // This does not close the socket, because SSL_set_fd leaves the descriptor with its owner;
    // serve closes it.
    SSL_free(ssl);
}

}  // namespace qv_test
