// Concurrent first calls: the locale detection and the doubled switch are settled by
// compare-and-swap, never by a lock. Run under ThreadSanitizer (label "concurrency").

#include <cstdlib>
#include <cstring>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qv_localization/core_localization.h>
#include <qv_localization/dynamic.hpp>
#include <qv_localization/qv_localization.hpp>

#include "fresh_state.hpp"

namespace {

using namespace qv_localization;

constexpr int kThreads = 16;

using Concurrency = qv_localization_test::FreshState;

// Runs `body(i)` on kThreads threads released together.
template <class F>
void race(F body) {
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            body(i);
        });
    }
    for (auto& t : threads) t.join();
}

TEST_F(Concurrency, FirstGetLocaleFromManyThreadsAgrees) {
    ::setenv("QV_LOCALE", "pt-PT", 1);
    std::vector<SupportedLocales> seen(kThreads);
    race([&](int i) { seen[i] = get_locale(); });
    for (SupportedLocales l : seen) EXPECT_EQ(l, SupportedLocales::PT_BR);
    ASSERT_NE(app_default_locale_for_telemetry(), nullptr);
    EXPECT_EQ(app_default_locale_for_telemetry()->to_string(), "pt-BR");
}

TEST_F(Concurrency, SetLocaleDuringDetectionWins) {
    ::setenv("QV_LOCALE", "ja", 1);
    std::vector<SupportedLocales> seen(kThreads);
    race([&](int i) {
        if (i == 0) set_locale(SupportedLocales::KO);
        seen[i] = get_locale();
    });
    // Each thread saw either a detected or the set locale; the cache ends with one of them and,
    // once the set value is there, no detection overwrites it.
    for (SupportedLocales l : seen) EXPECT_TRUE(l == SupportedLocales::JA || l == SupportedLocales::KO);
    EXPECT_EQ(seen[0], SupportedLocales::KO);
    EXPECT_EQ(get_locale(), static_cast<SupportedLocales>(LOCALE.load()));
}

TEST_F(Concurrency, FirstPhraseCallsDecideDoubledOnce) {
    ::setenv("QV_DOUBLE_TEXT", "1", 1);
    set_locale(SupportedLocales::EN_US);
    std::vector<std::string> seen(kThreads);
    race([&](int i) {
        seen[i] = i % 2 ? Phrase::ExitMenuTitle{}.localize<std::string>()
                        : Phrase::InstallExtensionModalRecheckButtonLabel{}.localize<std::string>();
    });
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(seen[i], i % 2 ? "Quit Quit" : "Recheck Recheck");
    EXPECT_EQ(DOUBLED.load(), 1u);
}

TEST_F(Concurrency, SetDoubledRacingFirstCallsLeavesOneDecision) {
    ::setenv("QV_DOUBLE_TEXT", "1", 1);
    set_locale(SupportedLocales::EN_US);
    race([&](int i) {
        if (i == 0) set_doubled(false);
        const std::string t = Phrase::ExitMenuTitle{}.localize<std::string>();
        EXPECT_TRUE(t == "Quit" || t == "Quit Quit") << t;
    });
    EXPECT_EQ(DOUBLED.load(), 0u) << "a value once set by set_doubled is never overwritten by a first call";
    EXPECT_EQ(Phrase::ExitMenuTitle{}.localize<std::string>(), "Quit");
}

TEST_F(Concurrency, CInterfaceFromManyThreadsGivesDistinctBuffers) {
    ::setenv("QV_LOCALE", "zh-Hant-TW", 1);
    std::vector<char*> texts(kThreads);
    race([&](int i) { texts[i] = core_localized_string(LocalizablePhrase::InstallerButtonTitleQuit); });
    std::set<char*> distinct(texts.begin(), texts.end());
    EXPECT_EQ(distinct.size(), texts.size());
    for (char* t : texts) {
        EXPECT_STREQ(t, "結束");
        free_cstring(t);
    }
}

// One serialized phrase value shared by every thread, each asking for its text while the first
// calls settle the locale and the doubled switch: the value is only read.
TEST_F(Concurrency, OneDynamicPhraseFromManyThreads) {
    ::setenv("QV_LOCALE", "de", 1);
    auto value = dynamic::phrase_from_json_text(
        R"({"type":"ImportCredentialProviderNotFoundBody","content":"Chrome"})");
    ASSERT_TRUE(value);
    std::vector<std::string> seen(kThreads);
    race([&](int i) { seen[i] = dynamic::localize_dynamic(*value); });
    const std::string expected = dynamic::localize_dynamic(*value);
    EXPECT_THAT(expected, ::testing::HasSubstr("„Eine andere Methode verwenden“"));
    for (const std::string& s : seen) EXPECT_EQ(s, expected);
    EXPECT_EQ(value->text(0), "Chrome");
}

}  // namespace
