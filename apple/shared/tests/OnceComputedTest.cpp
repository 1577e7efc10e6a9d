// The values computed once per process, in the three states the running installer's own signature
// can be in. Each build of this file gives "self" one state (QV_SELF_MODE) in its own process.

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "ValidationFixture.hpp"
#include "qv_shared/ProcessValidation.hpp"

#ifndef QV_SELF_MODE
#define QV_SELF_MODE teamSigned
#endif

namespace {

namespace fs = std::filesystem;
using namespace qv_validation_test;
using qv_shared::CodeValidationFailure;

constexpr SelfMode kSelfMode = SelfMode::QV_SELF_MODE;

Environment& env() {
    static Environment instance(kSelfMode);
    return instance;
}
[[maybe_unused]] const bool kEnvironmentReady = (env(), true);

fs::path sameTeamApp() {
    const fs::path app = env().sandbox.makeApp("Quorvel", "com.quorvel.app");
    EXPECT_EQ(env().sandbox.sign(app, {"--team", kOwnTeam, "--runtime"}), 0);
    return app;
}

TEST(OnceComputed, CreatedExactlyOnceUnderConcurrentFirstUse) {
    constexpr int kThreads = 16;
    std::latch start(kThreads);
    std::vector<const void*> self(kThreads), apple(kThreads), webApp(kThreads), encoder(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            self[i] = qv_shared::CodeSignature().get();
            apple[i] = qv_shared::appleCertRequirement().get();
            webApp[i] = qv_shared::safariWebAppRequirement().get();
            encoder[i] = &qv_shared::QvEncoder::shared();
        });
    for (auto& thread : threads) thread.join();
    for (int i = 1; i < kThreads; ++i) {
        EXPECT_EQ(self[i], self[0]);
        EXPECT_EQ(apple[i], apple[0]);
        EXPECT_EQ(webApp[i], webApp[0]);
        EXPECT_EQ(encoder[i], encoder[0]);
    }
    EXPECT_NE(apple[0], nullptr);
    EXPECT_NE(webApp[0], nullptr);
    const std::string log = env().log();
    EXPECT_EQ(countOf(log, "Successfully created requirement"), 2u) << log;
    const std::size_t selfRecords = countOf(log, "Successfully grabbed code signature for ourselves") +
                                    countOf(log, "Failed to grab code signature for ourselves");
    EXPECT_EQ(selfRecords, 1u) << log;
    EXPECT_EQ(self[0] != nullptr, kSelfMode != SelfMode::missing);
}

TEST(OnceComputed, SelfDecidesTheTeam) {
    const fs::path app = sameTeamApp();
    const LogMark mark(env());
    const auto first = qv_shared::validateAppMatchesSelf(app);
    const auto second = qv_shared::validateAppMatchesSelf(app);
    if (kSelfMode == SelfMode::teamSigned) {
        EXPECT_EQ(first, std::nullopt);
        EXPECT_EQ(second, std::nullopt);
        return;
    }
    // Without a team signature of our own nothing can match us, and a failed first attempt to
    // get our own code is never retried.
    EXPECT_EQ(first, CodeValidationFailure::teamIdMismatch);
    EXPECT_EQ(second, CodeValidationFailure::teamIdMismatch);
    EXPECT_EQ(countOf(mark.since(), "Failed to grab code signature information about ourselves."), 2u);
    EXPECT_LE(countOf(env().log(), "Failed to grab code signature for ourselves"), 1u);
}

}  // namespace
