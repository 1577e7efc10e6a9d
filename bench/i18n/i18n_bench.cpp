// PluralFamily7::plural_rule against ICU's PluralRules::select, and Locale parse against ICU's
// uloc_forLanguageTag. Compare the per-call times of each pair within one run.
#include <benchmark/benchmark.h>
#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/uloc.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include <qv_i18n/locale.hpp>
#include <qv_plural_rules/families.hpp>

namespace {

// Mixed counts so that neither side can predict the answer.
const std::vector<std::uint32_t>& counts() {
    // Built once, on the first call, which both plural benchmarks make before their timed loop;
    // the fixed seed gives both the same sequence.
    static const std::vector<std::uint32_t> v = [] {
        std::mt19937 gen(7);
        std::uniform_int_distribution<std::uint32_t> small(0, 200), any;
        std::vector<std::uint32_t> out(1024);
        // Indices 3, 7, 11 and so on draw from the whole 32-bit range, the rest from 0 to 200: 256
        // large counts among 768 small ones.
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = i % 4 == 3 ? any(gen) : small(gen);
        return out;
    }();
    return v;
}

// The parse loops wrap with & 7, so the length must stay a power of two and the mask one less: i =
// 9 reads index 1, "en-US".
constexpr std::array<const char*, 8> kTags = {"de-CH", "en-US", "zh-Hant-HK", "pt-BR",
                                              "ja",    "fr-CA", "es-419",     "sr-Latn-RS"};

void BM_PluralFamily7(benchmark::State& state) {
    const auto& ns = counts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv_plural_rules::PluralFamily7::plural_rule(ns[i++ & 1023]));
    }
}
BENCHMARK(BM_PluralFamily7);

void BM_IcuPluralSelect(benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    // Made outside the loop, so that loading the rules is not timed, only select.
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale("ru"), status));
    if (U_FAILURE(status)) {
        state.SkipWithError("no ICU plural rules for ru");
        return;
    }
    const auto& ns = counts();
    std::size_t i = 0;
    for (auto _ : state) {
        // The double holds every 32-bit count exactly; making and destroying the keyword string is
        // part of the time.
        icu::UnicodeString keyword = rules->select(static_cast<double>(ns[i++ & 1023]));
        benchmark::DoNotOptimize(keyword);
    }
}
BENCHMARK(BM_IcuPluralSelect);

void BM_LocaleParse(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        auto l = qv_i18n::Locale::parse(kTags[i++ & 7]);
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_LocaleParse);

void BM_IcuForLanguageTag(benchmark::State& state) {
    std::size_t i = 0;
    char id[ULOC_FULLNAME_CAPACITY];
    for (auto _ : state) {
        // Reset on each pass, since ICU functions return at once when handed a status that already
        // holds a failure.
        UErrorCode status = U_ZERO_ERROR;
        int32_t parsed = 0;
        benchmark::DoNotOptimize(uloc_forLanguageTag(kTags[i++ & 7], id, sizeof id, &parsed, &status));
        // DoNotOptimize covers only the returned length; this makes the bytes written to id count
        // as used too.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_IcuForLanguageTag);

}  // namespace

BENCHMARK_MAIN();
