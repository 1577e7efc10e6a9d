// Serves a folder over HTTPS on the loopback interface, for trying the installer by hand:
//
//   qv-loopback-https-server <folder> [--no-length] [--cut-after BYTES]
//
// It writes the certificate authority to <folder>/ca.pem, prints the settings that point the
// installer at it, and serves until interrupted. Missing files answer 404.

#include "https_test_server.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t stop = 0;
void onSignal(int) { stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [--no-length] [--cut-after BYTES]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = std::filesystem::absolute(argv[1]);
    bool sendLength = true;
    std::optional<std::size_t> cutAfter;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-length")
            sendLength = false;
        else if (arg == "--cut-after" && i + 1 < argc)
            cutAfter = std::strtoull(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "unknown argument: %s\n", arg.c_str());
            return 2;
        }
    }
    qv_test::HttpsTestServer server(root);
    server.setFallback([&](const std::string& path) {
        const auto file = (root / path.substr(path.find_first_not_of('/') == std::string::npos
                                                  ? path.size()
                                                  : path.find_first_not_of('/')))
                              .lexically_normal();
        // Only files inside the folder are served.
        const auto rel = file.lexically_relative(root);
        std::ifstream in(file, std::ios::binary);
        if (path.find("..") != std::string::npos || rel.empty() || !in ||
            std::filesystem::is_directory(file))
            return qv_test::Reply(404, "not found\n");
        qv_test::Reply reply(200, std::string(std::istreambuf_iterator<char>(in), {}));
        reply.sendLength = sendLength;
        reply.cutAfter = cutAfter;
        return reply;
    });
    std::printf("QV_DOWNLOAD_HOST=%s QV_TLS_CA_FILE=%s\n", server.host().c_str(),
                server.caFile().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stop) pause();
    return 0;
}
