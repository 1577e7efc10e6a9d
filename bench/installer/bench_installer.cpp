// Installing a 100 MB application archive served on the loopback interface: the whole installer
// run (download, unpack, signature check, move, clean-up, launch) against curl + unzip + mv of
// the same archive by the shell. Both start from the same state: no installed application.

#include "https_test_server.hpp"
#include "installer_sandbox.hpp"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kArchiveBytes = 100u * 1024 * 1024;

struct Setup {
    Setup() : server(sandbox.root() / "server") {
        qv_e2e::AppOptions app;
        app.paddingBytes = kArchiveBytes;
        archive = sandbox.archive(app);
        server.route(qv_e2e::InstallerSandbox::archivePath(), qv_test::Reply(200, archive));
    }
    // Back to the state before a run: no installed application, the installer where the user
    // left it, an empty Trash.
    void reset() {
        std::error_code ignored;
        fs::remove_all(sandbox.installedApp(), ignored);
        const fs::path trashed = sandbox.trash() / "files/Quorvel Installer.app";
        if (fs::exists(trashed)) fs::rename(trashed, sandbox.installerBundle());
        fs::remove_all(sandbox.trash() / "files", ignored);
        fs::remove_all(sandbox.trash() / "info", ignored);
        fs::remove_all(sandbox.root() / "baseline", ignored);
        fs::remove(sandbox.eventsFile(), ignored);
    }

    qv_e2e::InstallerSandbox sandbox;
    qv_test::HttpsTestServer server;
    std::string archive;
};

Setup& setup() {
    static Setup instance;
    return instance;
}

void BM_InstallerRun(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
        const auto result = s.sandbox.runInstaller(s.server.host(), s.server.caFile());
        state.PauseTiming();
        if (result.exitStatus != 0 || s.sandbox.installedMarker() != "v2") {
            state.SkipWithError("the installer did not install the archive");
            break;
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.archive.size()));
}

void BM_CurlUnzipMove(benchmark::State& state) {
    auto& s = setup();
    // Paths reach the shell only through the environment.
    setenv("QV_URL", ("https://" + s.server.host() + qv_e2e::InstallerSandbox::archivePath()).c_str(), 1);
    setenv("QV_CA", s.server.caFile().c_str(), 1);
    setenv("QV_WORK", (s.sandbox.root() / "baseline").c_str(), 1);
    setenv("QV_APPS", s.sandbox.applications().c_str(), 1);
    const char* command =
        "mkdir -p \"$QV_WORK/unpacked\" && "
        "/usr/bin/curl -sSf --cacert \"$QV_CA\" -o \"$QV_WORK/archive.zip\" \"$QV_URL\" && "
        "cd \"$QV_WORK/unpacked\" && /usr/bin/unzip -q \"$QV_WORK/archive.zip\" && "
        "/bin/mv \"$QV_WORK/unpacked/Quorvel.app\" \"$QV_APPS/Quorvel.app\"";
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
        const int status = std::system(command);
        state.PauseTiming();
        if (status != 0 || s.sandbox.installedMarker() != "v2") {
            state.SkipWithError("curl + unzip + mv did not install the archive");
            break;
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.archive.size()));
}

BENCHMARK(BM_CurlUnzipMove)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_InstallerRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
