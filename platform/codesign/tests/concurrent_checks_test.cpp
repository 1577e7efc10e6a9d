// Checks of one code object from several threads at once: they share the object's digests, and
// each check hashes the bundle's files on threads of its own.

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "qv_codesign_testing/signed_bundles.hpp"
#include "qv_platform/codesign.hpp"

namespace {

namespace cs = qv_platform::codesign;
namespace fs = std::filesystem;

constexpr std::uint32_t kFullCheck =
    cs::flags::checkAllArchitectures | cs::flags::checkNestedCode | cs::flags::strictValidate;

TEST(CodesignConcurrency, ChecksOfOneCodeObjectAtOnce) {
    qv_codesign_testing::SigningSandbox sandbox;
    const auto app = sandbox.makeApp("Many", "com.example.many");
    for (int i = 0; i < 300; ++i)
        qv_codesign_testing::writeFile(app / "Contents/Resources" / ("r" + std::to_string(i)),
                                       std::string(1000 + 37 * i, static_cast<char>('a' + i % 26)));
    ASSERT_EQ(sandbox.sign(app, {"--team", "TEAM1"}), 0);
    cs::StaticCodeRef code;
    ASSERT_EQ(cs::createStaticCode(app, cs::flags::none, code), cs::status::ok);
    cs::RequirementRef requirement;
    ASSERT_EQ(cs::createRequirement("anchor apple generic", cs::flags::none, requirement), cs::status::ok);

    const auto checkAtOnce = [&](cs::Status expected) {
        constexpr int kThreads = 8;
        std::latch start(kThreads);
        std::vector<cs::Status> full(kThreads), required(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                full[i] = cs::checkStaticValidity(code, kFullCheck, nullptr);
                required[i] = cs::checkStaticValidity(code, cs::flags::considerExpiration, requirement);
            });
        for (auto& thread : threads) thread.join();
        for (int i = 0; i < kThreads; ++i) {
            EXPECT_EQ(full[i], expected) << i;
            EXPECT_EQ(required[i], expected) << i;
        }
    };
    checkAtOnce(cs::status::ok);
    // Changed right after the checks, quite possibly within the same tick of the file clock.
    qv_codesign_testing::flipByte(app / "Contents/Resources/r150", 500);
    checkAtOnce(cs::status::resourcesInvalid);
}

}  // namespace
