/*
 * Checks which values two bounded integer types accept and how they print. U53 takes 0 to 2^53 - 1
 * and I54 the same distance on both sides of zero; the neighbours just outside must fail with one
 * fixed error text. The debug forms are then compared in decimal and hex.
 */
#include <qv_now/bounded.hpp>

#include <limits>
#include <sstream>

#include <gtest/gtest.h>

namespace {

using qv_now::DebugRadix;
using qv_now::I54;
using qv_now::U53;

constexpr std::uint64_t k2p53 = std::uint64_t{1} << 53;

TEST(U53, AcceptsUpTo2To53Minus1) {
    auto max = U53::try_from(k2p53 - 1);
    ASSERT_TRUE(max);
    EXPECT_EQ(max->to_string(), "9007199254740991");
    EXPECT_TRUE(U53::try_from(0));
    for (std::uint64_t bad : {k2p53, std::numeric_limits<std::uint64_t>::max()}) {
        auto r = U53::try_from(bad);
        // Stops the test if the value was accepted, because the next line reads the error.
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().to_string(), "Integer type conversion fail");
    }
}

TEST(I54, IsSymmetricAroundZero) {
    const std::int64_t max = static_cast<std::int64_t>(k2p53 - 1);
    for (std::int64_t ok : {-max, max, std::int64_t{0}}) EXPECT_TRUE(I54::try_from(ok)) << ok;
    // The int64 minimum has no positive counterpart, so a range check that negated it would
    // overflow.
    for (std::int64_t bad : {-max - 1, max + 1, std::numeric_limits<std::int64_t>::min()}) {
        auto r = I54::try_from(bad);
        ASSERT_FALSE(r) << bad;
        std::ostringstream text;
        text << r.error();
        EXPECT_EQ(text.str(), "Integer type conversion fail");
    }
    EXPECT_EQ(I54::try_from(-max)->to_string(), "-9007199254740991");
}

TEST(Bounded, DebugFormsAreDecimalOrTheBitPatternInHex) {
    auto minus_one = *I54::try_from(-1);
    EXPECT_EQ(minus_one.debug(), "-1");
    // In 64-bit two's complement -1 has every bit set, hence sixteen digits and no minus sign.
    EXPECT_EQ(minus_one.debug(DebugRadix::LowerHex), "ffffffffffffffff");
    EXPECT_EQ(minus_one.debug(DebugRadix::UpperHex), "FFFFFFFFFFFFFFFF");
    auto v = *U53::try_from(0xabc);
    EXPECT_EQ(v.debug(), "2748");
    EXPECT_EQ(v.debug(DebugRadix::LowerHex), "abc");
    EXPECT_EQ(v.debug(DebugRadix::UpperHex), "ABC");
    std::ostringstream text;
    text << v << ' ' << minus_one;
    EXPECT_EQ(text.str(), "2748 -1");
}

}  // namespace
