/*
 * Checks the name mapping with fixed inputs, then the query on the processor the tests run on. The
 * expected value there comes from cpuTypeForMachine itself, so the actual numbers are pinned by
 * the first test. Checks that need a CPU type number are skipped where the processor has none.
 */
#include "qv_platform/sysinfo.hpp"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cerrno>

using namespace qv_platform;

TEST(SysInfo, MachineNamesMapToCpuTypeNumbers) {
    const struct {
        const char* machine;
        std::optional<std::int32_t> type;
    } cases[] = {
        {"x86_64", 0x01000007},
        {"aarch64", 0x0100000C},
        {"arm64", 0x0100000C},
        {"i686", 7},
        {"i386", 7},
        {"armv7l", 12},
        {"ppc64le", 0x01000012},
        {"riscv64", std::nullopt},
        {"s390x", std::nullopt},
        {"", std::nullopt},
        {"i86", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(cpuTypeForMachine(c.machine), c.type) << c.machine;
}

TEST(SysInfo, HwCpuTypeAnswersForThisMachine) {
    utsname uts{};
    ASSERT_EQ(uname(&uts), 0);
    const auto expected = cpuTypeForMachine(uts.machine);
    std::int32_t value = 0;
    std::size_t size = sizeof value;
    const int rc = sysctlbyname("hw.cputype", &value, &size, nullptr, 0);
    if (!expected) {
        EXPECT_EQ(rc, -1);
        GTEST_SKIP() << "no CPU type number for " << uts.machine;
    }
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(value, *expected);
    EXPECT_EQ(size, sizeof value);
}

TEST(SysInfo, RefusesOtherNamesSmallBuffersAndNewValues) {
    std::int32_t value = 0;
    std::size_t size = sizeof value;
    errno = 0;
    EXPECT_EQ(sysctlbyname("hw.ncpu", &value, &size, nullptr, 0), -1);
    EXPECT_EQ(errno, ENOENT);
    std::int16_t small = 0;
    size = sizeof small;
    // size goes in as 2 and comes back as 4, so it must be set to 2 again for the next call to
    // meet ENOMEM.
    if (sysctlbyname("hw.cputype", nullptr, &size, nullptr, 0) == 0) {
        EXPECT_EQ(size, 4u);
        size = sizeof small;
        EXPECT_EQ(sysctlbyname("hw.cputype", &small, &size, nullptr, 0), -1);
        EXPECT_EQ(errno, ENOMEM);
    }
    // Stands outside the block because a new value is refused before the processor is looked up,
    // so EPERM comes back on any machine.
    EXPECT_EQ(sysctlbyname("hw.cputype", &value, &size, &value, sizeof value), -1);
    EXPECT_EQ(errno, EPERM);
}
