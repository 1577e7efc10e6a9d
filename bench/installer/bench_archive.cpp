// The privileged archive of the previous version, for two items of about 100 MB (one file, and
// 2,000 files of 50 KB, of bytes that zip cannot shrink), as the installer runs it for another
// account in the superuser's Applications folder, side by side with the same tools as root:
//   - the superuser's item, closed to others: root's zip writes the archive, root's proof reads it
//     back against the item;
//   - her old copy: her zip writes it into a folder of hers, her cat streams it to root's head,
//     and root's proof reads it back;
//   - the same tools as root: zip writing the archive of the item, nothing else.
// Each run starts with no archive beside the item. The summary holds the median of each and the
// ratio of each privileged path to the same tools. Run as root.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "FileManager+Authorization/FileManager+Authorization.hpp"
#include "qv_platform/file_manager.hpp"
#include "qv_platform/user_unix_task.hpp"
#include "qv_platform_testing/sandbox.hpp"
#include "run_times.hpp"

namespace {

namespace fs = std::filesystem;
using qv_platform_testing::Sandbox;
using qv_bench::Clock;
using qv_bench::median;
using qv_bench::secondsSince;

struct ItemShape {
    const char* name;
    std::size_t fileBytes;
    std::size_t files;
};
constexpr ItemShape kItems[] = {{"one 100 MB file", 100u * 1024 * 1024, 1}, {"2,000 files of 50 KB", 50u * 1024, 2000}};
constexpr double kTargetRatio = 1.10;
constexpr uid_t kHer = 65534;

enum class Way { sameTools, superusersItem, herCopy };
std::map<std::pair<std::size_t, Way>, std::vector<double>> runSeconds;

// The previous version of that shape, the superuser's or hers, in a root-owned Applications
// folder; made on first use.
struct Items {
    Items() {
        if (chmod(sandbox.root().c_str(), 0755) != 0) std::perror("chmod");
        qv_installer::actForApplication({{"com.quorvel.quorvel", "com.quorvel.quorvel7"}});
    }
    fs::path item(std::size_t shape, Way way) {
        const fs::path folder = sandbox.root() / (std::to_string(shape) + (way == Way::herCopy ? "-hers" : "-roots"));
        const fs::path at = folder / "Quorvel 7.app";
        if (fs::exists(at)) return at;
        Sandbox::makeApp(at, "com.quorvel.quorvel7", "seven");
        std::mt19937 random(7);
        for (std::size_t i = 0; i < kItems[shape].files; ++i) {
            std::string bytes(kItems[shape].fileBytes, '\0');
            for (auto& c : bytes) c = static_cast<char>(random());
            Sandbox::write(at / "Contents" / "Resources" / ("padding-" + std::to_string(i)), bytes);
        }
        if (way == Way::herCopy)
            qv_platform::runChildProcess("/bin/chown", {"-R", "65534:65534", at.filename().string()}, folder);
        return at;
    }
    Sandbox sandbox;
};
Items& items() {
    static Items made;
    return made;
}

// One archive of the item per iteration, which `run` writes and tells whether it stands; removed
// untimed.
template <class Run>
void timeRuns(benchmark::State& state, Way way, Run run) {
    const auto shape = static_cast<std::size_t>(state.range(0));
    const fs::path item = items().item(shape, way == Way::sameTools ? Way::superusersItem : way);
    const fs::path archive = item.string() + ".zip";
    state.SetLabel(kItems[shape].name);
    auto& seconds = runSeconds[{shape, way}];
    for (auto _ : state) {
        fs::remove(archive);
        const auto start = Clock::now();
        const bool made = run(item);
        seconds.push_back(secondsSince(start));
        state.PauseTiming();
        if (!made || !fs::exists(archive)) {
            state.SkipWithError("no archive was made");
            break;
        }
        state.ResumeTiming();
    }
    fs::remove(archive);
}

void BM_SameToolsAsRoot(benchmark::State& state) {
    timeRuns(state, Way::sameTools, [](const fs::path& item) {
        const auto status = qv_platform::runChildProcess(
            "/usr/bin/zip", {"-q", "-r", "-y", item.filename().string() + ".zip", item.filename().string()},
            item.parent_path());
        return status && *status == 0;
    });
}

// The run's account is hers (the real user), its rights the superuser's, as an installer granted
// them is.
void BM_PrivilegedArchive(benchmark::State& state, Way way) {
    if (setreuid(kHer, 0) != 0) {
        state.SkipWithError("needs the superuser");
        return;
    }
    timeRuns(state, way, [](const fs::path& item) {
        return qv_installer::zipItemWithPrivileges(item, item.filename().string() + ".zip");
    });
    if (setreuid(0, 0) != 0) std::perror("setreuid");
}

BENCHMARK(BM_SameToolsAsRoot)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_PrivilegedArchive, superusers_item, Way::superusersItem)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_PrivilegedArchive, her_copy, Way::herCopy)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void printSummary() {
    std::printf("\nMedians in ms; ratio = privileged archive / zip as root, target <= %.2f\n", kTargetRatio);
    std::printf("%-22s %12s %16s %8s %12s %8s\n", "item", "zip as root", "superuser's item", "ratio", "her copy",
                "ratio");
    for (std::size_t shape = 0; shape < std::size(kItems); ++shape) {
        const double tools = median(runSeconds[{shape, Way::sameTools}]);
        const double roots = median(runSeconds[{shape, Way::superusersItem}]);
        const double hers = median(runSeconds[{shape, Way::herCopy}]);
        std::printf("%-22s %12.0f %16.0f %8.2f %12.0f %8.2f\n", kItems[shape].name, tools * 1000, roots * 1000,
                    tools > 0 ? roots / tools : 0, hers * 1000, tools > 0 ? hers / tools : 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    benchmark::Shutdown();
    return 0;
}
