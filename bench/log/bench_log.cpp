// Side by side in one run:
//   Disabled*      a log call whose level is off (target <= 2 ns, arguments never evaluated)
//   RecordToFile   one record formatted and written to the rotating log file (target <= 300 ns)
//   Reference      the reference library's basic file sink writing the same line
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <qv_log/log.hpp>

namespace {

namespace fs = std::filesystem;

fs::path g_dir;
std::uint64_t g_evaluations = 0;

std::uint64_t costly_value() {
    ++g_evaluations;
    return g_evaluations;
}

void Disabled_TraceWhileMaximumIsInfo(benchmark::State& state) {
    for (auto _ : state) {
        QV_TRACE("XQ:bench/log:1", "never built ", qv_log::LogDisplay(costly_value()));
        benchmark::ClobberMemory();
    }
    if (g_evaluations != 0) state.SkipWithError("a disabled call evaluated its argument");
}

void RecordToFile(benchmark::State& state) {
    std::uint64_t n = 0;
    for (auto _ : state) {
        ++n;
        QV_INFO("XQ:foundation/qv-log/src/lib:662", "Removed ", qv_log::LogDisplay(n), " old log files");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void Reference_BasicFileSink(benchmark::State& state) {
    // The same line: level, UTC time with milliseconds and offset, thread, target, message.
    auto logger = spdlog::basic_logger_st("XQ:foundation/qv-log/src/lib:662", (g_dir / "reference.log").string(), true);
    logger->set_pattern("INFO  %Y-%m-%dT%H:%M:%S.%e+00:00 ThreadId(1) [%n] %v", spdlog::pattern_time_type::utc);
    std::uint64_t n = 0;
    for (auto _ : state) {
        ++n;
        logger->info("Removed {} old log files", n);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    spdlog::drop_all();
}

// Enough records for stable figures while keeping the files written to a few tens of megabytes.
constexpr benchmark::IterationCount kWrites = 400'000;

}  // namespace

BENCHMARK(Disabled_TraceWhileMaximumIsInfo);
BENCHMARK(RecordToFile)->Iterations(kWrites)->Repetitions(3)->DisplayAggregatesOnly(true);
BENCHMARK(Reference_BasicFileSink)->Iterations(kWrites)->Repetitions(3)->DisplayAggregatesOnly(true);

int main(int argc, char** argv) {
    char name[] = "/tmp/qv-bench-log-XXXXXX";
    if (!::mkdtemp(name)) return 1;
    g_dir = name;
    {
        // Files only: no copy on standard error, which would dominate the figures.
        auto handle = qv_log::LoggerInitializer().write_to_directory(g_dir).duplicate_to_stderr(0).init();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::error_code ec;
    fs::remove_all(g_dir, ec);
    return 0;
}
