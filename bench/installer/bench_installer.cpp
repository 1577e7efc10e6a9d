// Installing an application archive served on the loopback interface, for two archives of about
// 100 MB: one large file, and 2,000 files of 50 KB, each as zip writes it and as bsdtar does, with
// a data descriptor after each file's data. Side by side in one run:
//   - curl + unzip + mv of the same archive by the shell;
//   - the same plus sha256sum of every unpacked file: the least that any signature check does;
//   - the whole installer run (download, unpack, signature check, move, clean-up, launch);
//   - the installer less the one-second pause after the move that its pipeline requires;
//   - the same run as another account into the superuser's Applications folder, where the new
//     copy is unpacked, counted first, by the superuser (run as root only: it stands in for the
//     administrator);
//   - the installer's peak resident memory;
//   - the count that the privileged unpacking runs first, on an archive of 600 names of 2,045 parts
//     each (5 MB, 1.2 million folders implied): the peak memory of its processes summed (each
//     one's high-water mark as it ends), beside the size of the central directory it reads; once
//     with room for it all, where it is refused for the folders its names imply once it has read
//     the directory, and once with an inode room that it passes early on.
// Every run starts from the same state: no installed application. The summary at the end holds
// the median of each and the ratio that the installer is held to.

#include "https_test_server.hpp"
#include "run_times.hpp"
#include "installer_sandbox.hpp"
#include "qv_platform_testing/zip_bytes.hpp"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qv_bench::Clock;
using qv_bench::median;
using qv_bench::secondsSince;

struct ArchiveShape {
    const char* name;
    std::size_t fileBytes;
    std::size_t files;
    bool descriptors;  // written by bsdtar, a data descriptor after each file's data
};
constexpr std::array<ArchiveShape, 4> kArchives = {{
    {"one 100 MB file", 100u * 1024 * 1024, 1, false},
    {"2,000 files of 50 KB", 50u * 1024, 2000, false},
    {"one 100 MB, bsdtar", 100u * 1024 * 1024, 1, true},
    {"2,000 of 50 KB, bsdtar", 50u * 1024, 2000, true},
}};
// The pipeline waits this long after moving the application into place.
constexpr double kPipelinePauseSeconds = 1.0;
constexpr double kTargetRatio = 1.15;
constexpr double kTargetPeakMiB = 32.0;

enum class Way { curlUnzipMove, withSha256, installer, privileged };

// Seconds of every timed run, by archive and way; the installer's peak memory by archive.
std::map<std::pair<std::size_t, Way>, std::vector<double>> runSeconds;
std::map<std::size_t, long> peakResidentKiB;

struct Setup {
    Setup() : server(sandbox.root() / "server") {}

    // Serves the archive of that shape at the installer's address; made on first use.
    const std::string& serve(std::size_t shape) {
        std::string& bytes = archives[shape];
        if (bytes.empty()) {
            qv_e2e::AppOptions app;
            app.paddingBytes = kArchives[shape].fileBytes;
            app.paddingFiles = kArchives[shape].files;
            if (kArchives[shape].descriptors)
                app.afterZipping = [](const fs::path& zip) {
                    fs::remove(zip);
                    qv_e2e::runProgram({"/usr/bin/bsdtar", "--format", "zip", "-cf", zip.string(), "Quorvel.app"},
                                    zip.parent_path());
                };
            bytes = sandbox.archive(app);
        }
        server.route(qv_e2e::InstallerSandbox::archivePath(), qv_test::Reply(200, bytes));
        return bytes;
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
    std::array<std::string, kArchives.size()> archives;
};

// The plain runs' sandbox, and another for the runs of another account, whose places are hers.
Setup& setup(Way way = Way::installer) {
    static Setup plain;
    if (way != Way::privileged) return plain;
    static Setup privileged;
    return privileged;
}

// Runs one way of installing per iteration; `run` returns whether the archive was installed.
template <class Run>
void timeRuns(benchmark::State& state, Way way, Run run) {
    auto& s = setup(way);
    const auto shape = static_cast<std::size_t>(state.range(0));
    const std::string& archive = s.serve(shape);
    state.SetLabel(kArchives[shape].name);
    auto& seconds = runSeconds[{shape, way}];
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
        const auto start = Clock::now();
        const bool installed = run(s, shape);
        seconds.push_back(secondsSince(start));
        state.PauseTiming();
        if (!installed || s.sandbox.installedMarker() != "v2") {
            state.SkipWithError("the archive was not installed");
            break;
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * archive.size()));
}

// The shell's way; paths reach it only through the environment.
bool runShell(Setup& s, bool withSha256) {
    setenv("QV_URL", ("https://" + s.server.host() + qv_e2e::InstallerSandbox::archivePath()).c_str(), 1);
    setenv("QV_CA", s.server.caFile().c_str(), 1);
    setenv("QV_WORK", (s.sandbox.root() / "baseline").c_str(), 1);
    setenv("QV_APPS", s.sandbox.applications().c_str(), 1);
    const std::string command =
        std::string("mkdir -p \"$QV_WORK/unpacked\" && "
                    "/usr/bin/curl -sSf --cacert \"$QV_CA\" -o \"$QV_WORK/archive.zip\" \"$QV_URL\" && "
                    "cd \"$QV_WORK/unpacked\" && /usr/bin/unzip -q \"$QV_WORK/archive.zip\" && ") +
        (withSha256 ? "/usr/bin/find Quorvel.app -type f -exec /usr/bin/sha256sum {} + >/dev/null && " : "") +
        "/bin/mv \"$QV_WORK/unpacked/Quorvel.app\" \"$QV_APPS/Quorvel.app\"";
    return std::system(command.c_str()) == 0;
}

void BM_CurlUnzipMove(benchmark::State& state) {
    timeRuns(state, Way::curlUnzipMove, [](Setup& s, std::size_t) { return runShell(s, false); });
}

void BM_CurlUnzipSha256Move(benchmark::State& state) {
    timeRuns(state, Way::withSha256, [](Setup& s, std::size_t) { return runShell(s, true); });
}

void runInstaller(benchmark::State& state, Way way) {
    long peak = 0;
    const fs::path applications = setup(way).sandbox.applications();
    if (way == Way::privileged) chmod(applications.c_str(), 0555);
    timeRuns(state, way, [&peak, way](Setup& s, std::size_t shape) {
        qv_e2e::RunOptions options;
        options.measurePeakMemory = true;
        options.asUnprivilegedUser = way == Way::privileged;
        const auto result = s.sandbox.runInstaller(s.server.host(), s.server.caFile(), options);
        peak = std::max(peak, result.peakResidentKiB);
        peakResidentKiB[shape] = std::max(peakResidentKiB[shape], result.peakResidentKiB);
        return result.exitStatus == 0;
    });
    state.counters["peak_RSS_MiB"] = static_cast<double>(peak) / 1024.0;
    chmod(applications.c_str(), 0755);
}

void BM_InstallerRun(benchmark::State& state) { runInstaller(state, Way::installer); }
void BM_InstallerRunPrivileged(benchmark::State& state) { runInstaller(state, Way::privileged); }

// Runs the program, its output to /dev/null, and returns its exit status; `peakKiB` takes the sum
// of every one of its processes' peak resident memory, each read as that process ends (it and
// every process it forks are traced), and `processes` how many there were.
int runSummingPeaks(const std::vector<std::string>& arguments, long& peakKiB, int& processes) {
    peakKiB = 0, processes = 0;
    // Made before the fork: the child of a process with threads only makes system calls.
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
        raise(SIGSTOP);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return -1;
    ptrace(PTRACE_SETOPTIONS, child, nullptr,
           PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    ptrace(PTRACE_CONT, child, nullptr, nullptr);
    int exitStatus = -1;
    for (pid_t pid; (pid = waitpid(-1, &status, __WALL)) > 0;) {
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (pid == child) exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            continue;
        }
        int signal = WSTOPSIG(status);
        if (status >> 16 == PTRACE_EVENT_EXIT) {
            // The process is ending but still has its memory: its high-water mark is final.
            std::ifstream file("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; std::getline(file, line);)
                if (line.rfind("VmHWM:", 0) == 0) peakKiB += std::stol(line.substr(6)), ++processes;
        }
        // Stops for the tracer's own events, and the first stop of each new process, pass no signal.
        if (status >> 16 != 0 || signal == SIGSTOP || signal == SIGTRAP) signal = 0;
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
    }
    return exitStatus;
}

// The archive of 600 names of 2,045 parts, in a folder of its own that goes with the program.
struct DeepArchive {
    DeepArchive() {
        char made[] = "/tmp/qv-bench-count-XXXXXX";
        if (mkdtemp(made) == nullptr) return;
        folder = made;
        std::ofstream(path(), std::ios::binary) << qv_platform_testing::emptyFilesArchive(qv_platform_testing::deepNames(), &centralBytes);
    }
    ~DeepArchive() {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
    fs::path path() const { return folder / "archive.zip"; }
    fs::path folder;
    std::size_t centralBytes = 0;
};

void BM_CountArchivePeakMemory(benchmark::State& state) {
    static const DeepArchive archive;
    // Room for it all, or for 100,000 inodes, which the first 49 names pass.
    const bool roomPassed = state.range(0) == 1;
    state.SetLabel(roomPassed ? "600 x 2,045 parts, inode room passed" : "600 x 2,045 parts, room for all");
    long peakKiB = 0, most = 0;
    int processes = 0;
    for (auto _ : state) {
        const int status = runSummingPeaks({"/usr/bin/perl", "-T", QV_COUNT_ARCHIVE_PL, archive.path().string(), "-",
                                            roomPassed ? "100000" : "-", "4096"},
                                           peakKiB, processes);
        // Too large for the room, or refused for the folders its names imply.
        if (status != (roomPassed ? 3 : 2)) {
            state.SkipWithError("the count did not end as it should");
            break;
        }
        most = std::max(most, peakKiB);
    }
    state.counters["peak_RSS_summed_MiB"] = static_cast<double>(most) / 1024.0;
    state.counters["central_directory_MiB"] = static_cast<double>(archive.centralBytes) / (1024.0 * 1024.0);
    state.counters["processes"] = processes;
}

BENCHMARK(BM_CountArchivePeakMemory)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CurlUnzipMove)->DenseRange(0, kArchives.size() - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlUnzipSha256Move)
    ->DenseRange(0, kArchives.size() - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_InstallerRun)->DenseRange(0, kArchives.size() - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void printSummary() {
    std::printf("\nMedians in ms; ratio = installer less the %.0f s pause / (curl + unzip + mv + sha256sum), "
                "target <= %.2f; peak RSS of the installer (wait4 of its parent), target <= %.0f MiB\n",
                kPipelinePauseSeconds, kTargetRatio, kTargetPeakMiB);
    std::printf("%-22s %-10s %14s %12s %10s %11s %6s %14s\n", "archive", "way", "curl+unzip+mv", "+sha256sum",
                "installer", "less pause", "ratio", "peak RSS MiB");
    for (std::size_t shape = 0; shape < kArchives.size(); ++shape) {
        const double plain = median(runSeconds[{shape, Way::curlUnzipMove}]);
        const double hashed = median(runSeconds[{shape, Way::withSha256}]);
        for (const auto& [way, name] : {std::pair{Way::installer, "plain"}, {Way::privileged, "privileged"}}) {
            const double installer = median(runSeconds[{shape, way}]);
            if (installer == 0) continue;
            const double lessPause = installer - kPipelinePauseSeconds;
            std::printf("%-22s %-10s %14.0f %12.0f %10.0f %11.0f %6.2f %14.1f\n", kArchives[shape].name, name,
                        plain * 1e3, hashed * 1e3, installer * 1e3, lessPause * 1e3,
                        hashed > 0 ? lessPause / hashed : 0.0, static_cast<double>(peakResidentKiB[shape]) / 1024.0);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Another account's run needs the superuser to stand in for the administrator, and a copy of
    // the installer that runs as that account.
    if (geteuid() == 0 && setup(Way::privileged).sandbox.prepareForUnprivilegedRun())
        benchmark::RegisterBenchmark("BM_InstallerRunPrivileged", BM_InstallerRunPrivileged)
            ->DenseRange(0, kArchives.size() - 1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
