#include <qv_base/utf8.hpp>

#include <string>

#include <gtest/gtest.h>

namespace {

using qv_base::is_valid_utf8;
using qv_base::next_utf8_sequence;

TEST(Utf8, WellFormedMeansShortestFormWithoutSurrogatesUpToTheLastCodePoint) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xA9\xE2\x80\xA6\xF0\x9F\x94\x91", true},  // é … and a four-byte character
        {"\xF4\x8F\xBF\xBF", true},                      // U+10FFFF
        {"\xC0\xAF", false},                             // overlong "/"
        {"\xE0\x80\xAF", false},                         // overlong, three bytes
        {"\xED\xA0\x80", false},                         // a surrogate
        {"\xF4\x90\x80\x80", false},                     // above U+10FFFF
        {"\xE2\x80", false},                             // cut short
        {"\x80", false},                                 // a lone continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Utf8, AnIllFormedSequenceTakesItsWellStartedPrefix) {
    const struct {
        std::string bytes;
        std::size_t length;
    } cases[] = {
        {"\xE2\x80x", 2},  // two bytes of a three-byte sequence, then a letter
        {"\xF0\x9F\x94", 3},
        {"\xFF\x80", 1},
        {"\xED\xA0\x80", 1},  // the second byte is already out of range
    };
    for (const auto& c : cases) {
        const auto seq = next_utf8_sequence(c.bytes);
        EXPECT_FALSE(seq.valid);
        EXPECT_EQ(seq.length, c.length) << testing::PrintToString(c.bytes);
    }
}

}  // namespace
