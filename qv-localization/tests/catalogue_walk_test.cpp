// Every text of the catalogue, in every locale and doubled state: valid UTF-8 without NUL, the
// owned and borrowed forms equal, the doubled form the text, one blank and the text again.

#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <qv_localization/phrase_list.hpp>
#include <qv_localization/qv_localization.hpp>
#include <qv_log/loggable.hpp>

namespace {

using namespace qv_localization;

constexpr std::uint32_t kCounts[] = {0, 1, 2, 3, 5, 11, 21, 22, 25, 101, 4294967295u};

void check_text(std::string_view name, std::string_view text, bool allow_empty = false) {
    EXPECT_TRUE(qv_log::is_valid_utf8(text)) << name;
    EXPECT_EQ(text.find('\0'), std::string_view::npos) << name;
    if (!allow_empty) {
        EXPECT_FALSE(text.empty()) << name;
    }
}

template <class P>
void check_unit(std::string_view name) {
    set_doubled(false);
    const std::string normal(P{}.template localize<std::string_view>());
    check_text(name, normal);
    EXPECT_EQ(P{}.template localize<std::string>(), normal) << name;
    EXPECT_TRUE(P{} == normal) << name;
    set_doubled(true);
    const std::string_view doubled = P{}.template localize<std::string_view>();
    EXPECT_EQ(doubled, normal + " " + normal) << name;
    EXPECT_EQ(P{}.template localize<std::string>(), doubled) << name;
}

template <class P>
void check_with_args(std::string_view name, const P& phrase) {
    set_doubled(false);
    const std::string normal = phrase.localize();
    check_text(name, normal);
    set_doubled(true);
    EXPECT_EQ(phrase.localize(), normal + " " + normal) << name;
}

TEST(Catalogue, EveryTextInEveryLocaleAndDoubledState) {
    for (std::uint8_t l = 1; l <= 13; ++l) {
        set_locale(static_cast<SupportedLocales>(l));
#define QV_CHECK_UNIT(Name) check_unit<Phrase::Name>(#Name);
        QV_PLAIN_PHRASES(QV_CHECK_UNIT)
        QV_SINGLE_PHRASES(QV_CHECK_UNIT)
#undef QV_CHECK_UNIT
        for (const std::uint32_t n : kCounts) {
#define QV_CHECK_ARGS(Name, Args) check_with_args(#Name, Phrase::Name Args);
            QV_ARG_PHRASES(QV_CHECK_ARGS)
#undef QV_CHECK_ARGS
            (void)n;
        }
    }
}

}  // namespace
