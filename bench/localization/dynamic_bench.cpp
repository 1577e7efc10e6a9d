// Serialized phrase values: reading one and giving its text, and the dispatch beside the typed
// phrase's own localize on the same phrase and arguments.

#include <string>

#include <benchmark/benchmark.h>

#include <qv_localization/dynamic.hpp>
#include <qv_localization/qv_localization.hpp>

namespace {

namespace ql = qv_localization;
namespace dyn = qv_localization::dynamic;

constexpr std::string_view kTwoTexts = R"({"type":"MatchIndexOfTotalMatches","content":{"first":"3","second":"10"}})";
constexpr std::string_view kUnit = R"({"type":"SettingsTitle"})";
constexpr std::string_view kOk = R"({"type":"Ok"})";

void settle() {
    ql::set_locale(ql::SupportedLocales::DE);
    ql::set_doubled(false);
}

dyn::Phrase read(std::string_view json) { return std::move(dyn::phrase_from_json_text(json)).value(); }

// Parse included: a record variant with two texts, and a unit variant.
void BM_ParseAndLocalizeDynamic(benchmark::State& state, std::string_view json) {
    settle();
    for (auto _ : state) {
        auto value = dyn::phrase_from_json_text(json);
        if (!value) {
            state.SkipWithError("the value did not read");
            break;
        }
        std::string text = dyn::localize_dynamic(*value);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK_CAPTURE(BM_ParseAndLocalizeDynamic, two_texts, kTwoTexts);
BENCHMARK_CAPTURE(BM_ParseAndLocalizeDynamic, unit, kOk);

// The dispatch alone, on a value read beforehand.
void BM_LocalizeDynamic(benchmark::State& state, std::string_view json) {
    settle();
    const dyn::Phrase value = read(json);
    for (auto _ : state) {
        std::string text = dyn::localize_dynamic(value);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK_CAPTURE(BM_LocalizeDynamic, two_texts, kTwoTexts);
BENCHMARK_CAPTURE(BM_LocalizeDynamic, unit, kUnit);

void BM_TypedLocalizeTwoTexts(benchmark::State& state) {
    settle();
    const std::string first = "3", second = "10";
    for (auto _ : state) {
        std::string text = ql::Phrase::MatchIndexOfTotalMatches{first, second}.localize<std::string>();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_TypedLocalizeTwoTexts);

void BM_TypedLocalizeUnit(benchmark::State& state) {
    settle();
    for (auto _ : state) {
        std::string text = ql::Phrase::SettingsTitle{}.localize<std::string>();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_TypedLocalizeUnit);

}  // namespace

BENCHMARK_MAIN();
