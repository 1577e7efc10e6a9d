// The privileged archive of the previous version, for two items of about 100 MB (one file, and
// 2,000 files of 50 KB, of bytes that deflate cannot shrink) and one of many small text files
// (20,000 of 1 to 4 KB, as manual pages are), as the installer runs it for another account in the
// superuser's Applications folder, side by side with zip as root:
//   - the superuser's item: root's writer walks it and writes the archive as it reads it;
//   - her old copy: the same writer, on her item;
//   - zip as root: `zip -r -y` writing the archive of the item, nothing else.
// Each iteration runs the three in turn, each starting with no archive beside the item and nothing
// left to write back; its time is theirs summed. The summary holds the median of each way and
// the median of each privileged path's ratios to the same tools run beside it; then the removal's
// and the clearing of what a killed removal left (below). Run as root.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
    std::size_t fileBytes;  // the most; text files take from a quarter of it up
    std::size_t files;
    bool text;
};
constexpr ItemShape kItems[] = {{"one 100 MB file", 100u * 1024 * 1024, 1, false},
                                {"2,000 files of 50 KB", 50u * 1024, 2000, false},
                                {"20,000 text files of 1-4 KB", 4u * 1024, 20000, true}};
constexpr double kTargetRatio = 1.00;
constexpr uid_t kHer = 65534;

enum class Way { sameTools, superusersItem, herCopy };
std::map<std::pair<std::size_t, Way>, std::vector<double>> runSeconds;

// Bytes that deflate cannot shrink.
std::string noise(std::mt19937& random, std::size_t bytes) {
    std::string made(bytes, '\0');
    for (auto& c : made) c = static_cast<char>(random());
    return made;
}

// Words of a small vocabulary in lines, from a quarter of MOST bytes to MOST, as a manual page
// deflates.
std::string text(std::mt19937& random, std::size_t most) {
    static const char* const kWords[] = {"the", "file", "option", "is", "read", "from", "standard", "input",
                                         "when", "no", "name", "given", "and", "output", "goes", "to",
                                         ".TP", "\\fB\\-r\\fR", "directory", "each", "link", "mode"};
    const std::size_t bytes = most / 4 + random() % (most - most / 4);
    std::string made;
    while (made.size() < bytes) {
        made += kWords[random() % std::size(kWords)];
        made += random() % 9 == 0 ? '\n' : ' ';
    }
    made.resize(bytes);
    return made;
}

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
        for (std::size_t i = 0; i < kItems[shape].files; ++i)
            Sandbox::write(at / "Contents" / "Resources" / ("padding-" + std::to_string(i)),
                           kItems[shape].text ? text(random, kItems[shape].fileBytes) : noise(random, kItems[shape].fileBytes));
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

// One archive of the item in each way per iteration, in turn, so that a change in the machine's
// speed reaches the three ways alike and each ratio compares runs made side by side. Each
// archive is removed, and the disk written back, untimed.
// Returns the run's seconds, or a negative figure where no archive was made.
double archiveOnce(std::size_t shape, Way way) {
    const fs::path item = items().item(shape, way == Way::sameTools ? Way::superusersItem : way);
    const fs::path archive = item.string() + ".zip";
    fs::remove(archive);
    // The last run's archive is written back to the disk here, not in the middle of this run.
    sync();
    const std::string name = item.filename().string() + ".zip";
    const auto start = Clock::now();
    bool made = false;
    if (way == Way::sameTools) {
        const auto status = qv_platform::runChildProcess(
            "/usr/bin/zip", {"-q", "-r", "-y", name, item.filename().string()}, item.parent_path());
        made = status && *status == 0;
    } else {
        // The run's account is hers (the real user), its rights the superuser's, as an
        // installer granted them is.
        made = setreuid(kHer, 0) == 0 && qv_installer::zipItemWithPrivileges(item, name);
        if (setreuid(0, 0) != 0) std::perror("setreuid");
    }
    const double seconds = secondsSince(start);
    runSeconds[{shape, way}].push_back(seconds);
    made = made && fs::exists(archive);
    fs::remove(archive);
    return made ? seconds : -1;
}

void BM_ArchiveSideBySide(benchmark::State& state) {
    const auto shape = static_cast<std::size_t>(state.range(0));
    state.SetLabel(kItems[shape].name);
    if (geteuid() != 0) {
        state.SkipWithError("needs the superuser");
        return;
    }
    for (auto _ : state) {
        double seconds = 0;
        for (const Way way : {Way::sameTools, Way::superusersItem, Way::herCopy}) {
            const double run = archiveOnce(shape, way);
            if (run < 0) {
                state.SkipWithError("no archive was made");
                return;
            }
            seconds += run;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_ArchiveSideBySide)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// The ratio of a way is the median of its runs' ratios to the run of the same tools beside it.
double pairedRatio(std::size_t shape, Way way) {
    const auto& tools = runSeconds[{shape, Way::sameTools}];
    const auto& runs = runSeconds[{shape, way}];
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(tools.size(), runs.size()); ++i)
        if (tools[i] > 0) ratios.push_back(runs[i] / tools[i]);
    return median(ratios);
}

void printSummary() {
    std::printf("\nMedians in ms; ratio = privileged archive / zip as root (the median of side-by-side runs), "
                "target <= %.2f\n",
                kTargetRatio);
    std::printf("%-28s %12s %16s %8s %12s %8s\n", "item", "zip as root", "superuser's item", "ratio", "her copy",
                "ratio");
    for (std::size_t shape = 0; shape < std::size(kItems); ++shape) {
        std::printf("%-28s %12.0f %16.0f %8.2f %12.0f %8.2f\n", kItems[shape].name,
                    median(runSeconds[{shape, Way::sameTools}]) * 1000,
                    median(runSeconds[{shape, Way::superusersItem}]) * 1000, pairedRatio(shape, Way::superusersItem),
                    median(runSeconds[{shape, Way::herCopy}]) * 1000, pairedRatio(shape, Way::herCopy));
    }
}

// The removal of the previous version once its archive stands, as the trash runs it for another
// account: each item above, the superuser's and her copy, and her copy of 20,000 files of two
// names (the second in another folder), the case whose names one removal moves the change time of
// for the other; and the superuser's item of 20,000 small files of its own beside one part of
// hers (a folder of two files), and beside 500 such parts among 20,000 entries, all in one folder:
// the superuser's own goes by its own walk, each part by her tool, within 2 s and 10 s. Each iteration copies the item (cp -a, its links kept) beside its original and
// archives it with the privileged writer, untimed, and times the
// privileged removal alone. The copy stands on a file system of memory of its own (a tmpfs, in a
// mount namespace of the benchmark's), so that what is timed is the removal's own work, not the
// disk's writeback of the copy and its archive, nor other runs' use of the disk meanwhile.
constexpr std::size_t kTwoNames = std::size(kItems);
constexpr std::size_t kBesideOnePart = kTwoNames + 1;
constexpr std::size_t kManyParts = kTwoNames + 2;
struct PartsShape {
    const char* name;
    int parts;
    double targetSeconds;
};
constexpr PartsShape kParts[] = {{"20,000 files beside 1 part", 1, 2}, {"500 parts in 20,000 entries", 500, 10}};
std::map<std::pair<std::size_t, Way>, std::vector<double>> removalSeconds;

const char* removalName(std::size_t shape) {
    return shape == kTwoNames ? "20,000 files of two names" : shape > kTwoNames ? kParts[shape - kBesideOnePart].name : kItems[shape].name;
}

// The superuser's item with parts of hers beside its own files, 20,000 entries in one folder.
fs::path partsItem(std::size_t shape) {
    const PartsShape& parts = kParts[shape - kBesideOnePart];
    const fs::path at = items().sandbox.root() / ("parts-" + std::to_string(parts.parts)) / "Quorvel 7.app";
    if (fs::exists(at)) return at;
    Sandbox::makeApp(at, "com.quorvel.quorvel7", "seven");
    const fs::path resources = at / "Contents" / "Resources";
    for (int i = 0; i < parts.parts; ++i) {
        const fs::path part = resources / ("part-" + std::to_string(i));
        Sandbox::write(part / "a", "a" + std::to_string(i));
        Sandbox::write(part / "b", "b" + std::to_string(i));
        qv_platform::runChildProcess("/bin/chown", {"-R", "65534:65534", part.filename().string()}, resources);
    }
    for (int i = 3 * parts.parts; i < 20000; ++i) Sandbox::write(resources / ("own-" + std::to_string(i)), "own " + std::to_string(i));
    return at;
}

fs::path twoNamesItem() {
    const fs::path at = items().sandbox.root() / "two-names-hers" / "Quorvel 7.app";
    if (fs::exists(at)) return at;
    Sandbox::makeApp(at, "com.quorvel.quorvel7", "seven");
    for (int i = 0; i < 20000; ++i) {
        const fs::path first = at / "Contents" / "Resources" / ("f" + std::to_string(i));
        Sandbox::write(first, "f" + std::to_string(i));
        fs::create_hard_link(first, at / "Contents" / ("g" + std::to_string(i)));
    }
    qv_platform::runChildProcess("/bin/chown", {"-R", "65534:65534", at.filename().string()}, at.parent_path());
    return at;
}

// Returns the removal's seconds, or a negative figure where the item did not go whole.
double removeOnce(std::size_t shape, Way way) {
    const fs::path original = shape == kTwoNames ? twoNamesItem() : shape > kTwoNames ? partsItem(shape) : items().item(shape, way);
    const fs::path folder = original.parent_path().string() + "-removal";
    const fs::path item = folder / original.filename();
    const fs::path archive = item.string() + ".zip";
    umount2(folder.c_str(), MNT_DETACH);
    fs::remove_all(folder);
    fs::create_directories(folder);
    static const bool ownMounts = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    bool made = ownMounts && mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=512m,mode=0755") == 0 &&
                qv_platform::runChildProcess("/bin/cp", {"-a", original.string(), item.string()}, folder) == 0 &&
                setreuid(kHer, 0) == 0 && qv_installer::zipItemWithPrivileges(item, archive.filename().string());
    const auto start = Clock::now();
    made = made && qv_installer::trashItemWithPrivileges(item, archive);
    const double seconds = secondsSince(start);
    if (setreuid(0, 0) != 0) std::perror("setreuid");
    made = made && !fs::exists(item) && !fs::exists(folder / ".qv-item-removed-65534");
    removalSeconds[{shape, way}].push_back(seconds);
    umount2(folder.c_str(), MNT_DETACH);
    fs::remove_all(folder);
    return made ? seconds : -1;
}

void BM_RemovalOnceArchived(benchmark::State& state) {
    const auto shape = static_cast<std::size_t>(state.range(0));
    state.SetLabel(removalName(shape));
    if (geteuid() != 0) {
        state.SkipWithError("needs the superuser");
        return;
    }
    for (auto _ : state) {
        double seconds = 0;
        for (const Way way : {Way::superusersItem, Way::herCopy}) {
            if (shape == kTwoNames && way == Way::superusersItem) continue;
            if (shape > kTwoNames && way == Way::herCopy) continue;
            const double run = removeOnce(shape, way);
            if (run < 0) {
                state.SkipWithError("the item did not go whole");
                return;
            }
            seconds += run;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_RemovalOnceArchived)->DenseRange(0, static_cast<int>(kManyParts))->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void printRemovalSummary() {
    std::printf("\nThe removal once archived, medians in ms\n%-28s %16s %12s\n", "item", "superuser's item", "her copy");
    // The superuser's own item of two names is not timed: its rm -rf takes no account of names;
    // nor is her copy of the items with parts of hers, which only the superuser's item holds.
    const auto figure = [](const std::vector<double>& runs) {
        return runs.empty() ? std::string("-") : std::to_string(std::lround(median(runs) * 1000));
    };
    for (std::size_t shape = 0; shape <= kManyParts; ++shape)
        std::printf("%-28s %16s %12s%s\n", removalName(shape), figure(removalSeconds[{shape, Way::superusersItem}]).c_str(),
                    figure(removalSeconds[{shape, Way::herCopy}]).c_str(),
                    shape > kTwoNames ? (" target <= " + std::to_string(std::lround(kParts[shape - kBesideOnePart].targetSeconds * 1000)))
                                            .c_str()
                                      : "");
}

// What a killed removal left at the removed name, cleared by the account's next privileged step
// there: the superuser's item of 20,000 entries beside one part of hers (as above) stands at
// .qv-item-removed-65534, put there by hand, or left there by the trash that a TERM to its whole
// command ended as the superuser's first perl (split) started; the step timed is the archive of
// the next previous version, a small item of the superuser's, which clears the name first. Beside
// them, the same step with nothing left. Each in a file system of memory of its own, as above.
struct LeftoverShape {
    const char* name;
    enum { none, putThere, leftByTerm } left;
    double targetSeconds;
};
constexpr LeftoverShape kLeftovers[] = {{"nothing left", LeftoverShape::none, 0},
                                        {"20,000 files beside 1 part", LeftoverShape::putThere, 2},
                                        {"the same, left by her TERM", LeftoverShape::leftByTerm, 3}};
std::vector<double> leftoverSeconds[std::size(kLeftovers)];

// perl replaced, in the benchmark's mount namespace, by a script that sends TERM to the command's
// shell and every process below it as the trash's split starts, as the run's helper relays one,
// once the last perl of the pipeline (finish) runs (itself left out, so that its own end does not
// cut the list short), and runs the real perl otherwise. Its wait is for that perl itself, not for
// the timeout that starts it, and the finish is ended first: her perl's end, which the finish waits
// for, would otherwise let it remove the superuser's own files in the moment before its own TERM
// comes, and the leftover would not be the one meant.
class TermAtSplit {
public:
    explicit TermAtSplit(const fs::path& work) {
        fs::create_directories(work);
        const fs::path real = work / "real-perl";
        fs::copy_file("/usr/bin/perl", real, fs::copy_options::overwrite_existing);
        const fs::path script = work / "term-at-split";
        Sandbox::writeScript(script,
                             "case \"$*\" in *' -- split ./'*)\n"
                             "    n=0\n"
                             "    while ! /usr/bin/pgrep -f -- '^" + real.string() + " .* -- finish [.]/' >/dev/null && [ $n -lt 1000 ]; do sleep 0.01; n=$((n + 1)); done\n"
                             "    p=$PPID\n"
                             "    while q=$(/usr/bin/awk '{ print $4 }' /proc/$p/stat); [ \"$(cat /proc/$p/comm)\" != sh ] || "
                             "[ \"$(cat /proc/$q/comm)\" = sh ]; do p=$q; done\n"
                             "    below() { for c in $(/usr/bin/pgrep -P \"$1\"); do below \"$c\"; done; echo \"$1\"; }\n"
                             "    f=$(/usr/bin/pgrep -f -- '^" + real.string() + " .* -- finish [.]/')\n"
                             "    kill -TERM $f\n"
                             "    n=0\n"
                             "    while kill -0 $f 2>/dev/null && [ $n -lt 1000 ]; do sleep 0.01; n=$((n + 1)); done\n"
                             "    kill -TERM $(below $p | /usr/bin/grep -vx $$)\n"
                             "    exit 143;;\n"
                             "esac\n"
                             "exec '" + real.string() + "' \"$@\"");
        mounted_ = mount(script.c_str(), "/usr/bin/perl", nullptr, MS_BIND, nullptr) == 0;
    }
    ~TermAtSplit() {
        if (mounted_) umount2("/usr/bin/perl", MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    bool mounted_ = false;
};

// Returns the step's seconds, or a negative figure where the leftover was not made as the shape
// says, the step failed or something stays at the name.
double clearLeftoverOnce(const LeftoverShape& shape) {
    const fs::path original = partsItem(kBesideOnePart);
    const fs::path folder = items().sandbox.root() / "leftover";
    const fs::path item = folder / original.filename();
    const fs::path removed = folder / ".qv-item-removed-65534";
    umount2(folder.c_str(), MNT_DETACH);
    fs::remove_all(folder);
    fs::create_directories(folder);
    static const bool ownMounts = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    bool made = ownMounts && mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=512m,mode=0755") == 0;
    if (shape.left == LeftoverShape::putThere) {
        made = made && qv_platform::runChildProcess("/bin/cp", {"-a", original.string(), removed.string()}, folder) == 0;
    } else if (shape.left == LeftoverShape::leftByTerm) {
        made = made && qv_platform::runChildProcess("/bin/cp", {"-a", original.string(), item.string()}, folder) == 0 &&
               setreuid(kHer, 0) == 0 && qv_installer::zipItemWithPrivileges(item, "first.zip");
        {
            const TermAtSplit term(items().sandbox.root() / "term-at-split");
            made = made && term.mounted();
            if (made) qv_installer::trashItemWithPrivileges(item, folder / "first.zip");
        }
        // Ended as it started, the removal took nothing: the superuser's files stand there still.
        made = made && !fs::exists(item) && fs::exists(removed / "Contents" / "Resources" / "own-19999");
        if (setreuid(0, 0) != 0) std::perror("setreuid");
    }
    Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
    sync();
    made = made && setreuid(kHer, 0) == 0;
    const auto start = Clock::now();
    made = made && qv_installer::zipItemWithPrivileges(item, "next.zip");
    const double seconds = secondsSince(start);
    if (setreuid(0, 0) != 0) std::perror("setreuid");
    made = made && fs::exists(folder / "next.zip") && !fs::exists(fs::symlink_status(removed));
    umount2(folder.c_str(), MNT_DETACH);
    fs::remove_all(folder);
    return made ? seconds : -1;
}

void BM_LeftoverClearedByTheNextStep(benchmark::State& state) {
    const LeftoverShape& shape = kLeftovers[state.range(0)];
    state.SetLabel(shape.name);
    if (geteuid() != 0) {
        state.SkipWithError("needs the superuser");
        return;
    }
    for (auto _ : state) {
        const double seconds = clearLeftoverOnce(shape);
        if (seconds < 0) {
            state.SkipWithError("the leftover was not made, or not cleared");
            return;
        }
        leftoverSeconds[state.range(0)].push_back(seconds);
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_LeftoverClearedByTheNextStep)
    ->DenseRange(0, static_cast<int>(std::size(kLeftovers)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void printLeftoverSummary() {
    std::printf("\nThe next step's clearing of a leftover at the removed name, medians in ms\n");
    for (std::size_t shape = 0; shape < std::size(kLeftovers); ++shape) {
        const auto& runs = leftoverSeconds[shape];
        std::printf("%-32s %10s%s\n", kLeftovers[shape].name, runs.empty() ? "-" : std::to_string(std::lround(median(runs) * 1000)).c_str(),
                    kLeftovers[shape].targetSeconds > 0
                        ? (" target <= " + std::to_string(std::lround(kLeftovers[shape].targetSeconds * 1000))).c_str()
                        : "");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    printRemovalSummary();
    printLeftoverSummary();
    benchmark::Shutdown();
    return 0;
}
