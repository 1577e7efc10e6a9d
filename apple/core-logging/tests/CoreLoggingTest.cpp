#include "QuorvelCoreLogging/CoreLogging.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace qv_core_logging;

TEST(CoreLogging, PlaceholdersTakeValuesInOrder) {
    EXPECT_EQ(formatMessage("moved %@ to %@ (%d)", {AssertLogSafe("a"), AssertLogSafe("b c"),
                                                    AssertLogSafe(std::int32_t{-3})}),
              "moved a to b c (-3)");
    EXPECT_EQ(formatMessage("100% done %@", {AssertLogSafe(true)}), "100% done true");
    EXPECT_EQ(formatMessage("%@ and %@", {AssertLogSafe(std::optional<std::string>{})}), "nil and (missing)");
}

TEST(CoreLogging, TildeReplacesOnlyTheWholeHomePrefix) {
    ::setenv("HOME", "/home/ann/", 1);
    struct Case { const char* in; const char* out; } cases[] = {
        {"/home/ann/Applications/Quorvel.app", "~/Applications/Quorvel.app"},
        {"/home/ann", "~"},
        {"/home/ann2/x", "/home/ann2/x"},
        {"/tmp/home/ann/x", "/tmp/home/ann/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(replaceUserDirectoryWithTilde(c.in), c.out) << c.in;
    // The installer's home setting is the home folder when it is set.
    ::setenv("QV_HOME", "/sandbox/home", 1);
    EXPECT_EQ(replaceUserDirectoryWithTilde("/sandbox/home/Library"), "~/Library");
    EXPECT_EQ(replaceUserDirectoryWithTilde("/home/ann/x"), "/home/ann/x");
    ::unsetenv("QV_HOME");
}

TEST(CoreLogging, DomainAndCode) {
    EXPECT_EQ(domainCodeString(std::make_error_code(std::errc::permission_denied)), "generic 13");
    EXPECT_EQ(domainCodeString("NSCocoaErrorDomain", 4), "NSCocoaErrorDomain 4");
}
