// Every text of the catalogue, in every locale and doubled state: valid UTF-8 without NUL, the
// owned and borrowed forms equal, the doubled form the text, one blank and the text again.

#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <qv_base/utf8.hpp>
#include <qv_localization/phrase_list.hpp>
#include <qv_localization/qv_localization.hpp>
#include <qv_log/loggable.hpp>

namespace {

using namespace qv_localization;

constexpr std::uint32_t kCounts[] = {0, 1, 2, 3, 5, 11, 21, 22, 25, 101, 4294967295u};

void check_text(std::string_view name, std::string_view text) {
    EXPECT_TRUE(qv_base::is_valid_utf8(text)) << name;
    EXPECT_EQ(text.find('\0'), std::string_view::npos) << name;
    EXPECT_FALSE(text.empty()) << name;
}

// Per phrase only a tiny function that yields its texts, walked from a table; the checks stay
// in one place, so the test compiles quickly however large the catalogue grows.
struct UnitTexts {
    std::string_view borrowed;
    std::string owned;
    bool equal_to_borrowed;
};

template <class P>
UnitTexts unit_texts() {
    const std::string_view borrowed = P{}.template localize<std::string_view>();
    return {borrowed, P{}.template localize<std::string>(), P{} == borrowed};
}

struct Phrases {
    const char* name;
    UnitTexts (*unit)();                   // phrases without arguments
    std::string (*with_args)(std::uint32_t n);  // phrases with arguments, given the sample n
};

const Phrases kPhrases[] = {
#define QV_UNIT(Name) {#Name, &unit_texts<Phrase::Name>, nullptr},
    QV_PLAIN_PHRASES(QV_UNIT) QV_SINGLE_PHRASES(QV_UNIT)
#undef QV_UNIT
#define QV_ARGS(Name, Args) \
    {#Name, nullptr, []([[maybe_unused]] std::uint32_t n) { return Phrase::Name Args.localize(); }},
    QV_ARG_PHRASES(QV_ARGS)
#undef QV_ARGS
};

void check(const Phrases& p) {
    if (p.unit) {
        set_doubled(false);
        const UnitTexts normal = p.unit();
        check_text(p.name, normal.borrowed);
        EXPECT_EQ(normal.owned, normal.borrowed) << p.name;
        EXPECT_TRUE(normal.equal_to_borrowed) << p.name;
        set_doubled(true);
        const UnitTexts doubled = p.unit();
        EXPECT_EQ(doubled.borrowed, normal.owned + " " + normal.owned) << p.name;
        EXPECT_EQ(doubled.owned, doubled.borrowed) << p.name;
        return;
    }
    for (const std::uint32_t n : kCounts) {
        set_doubled(false);
        const std::string normal = p.with_args(n);
        check_text(p.name, normal);
        set_doubled(true);
        EXPECT_EQ(p.with_args(n), normal + " " + normal) << p.name;
    }
}

TEST(Catalogue, EveryTextInEveryLocaleAndDoubledState) {
    for (std::uint8_t l = 1; l <= 13; ++l) {
        set_locale(static_cast<SupportedLocales>(l));
        for (const Phrases& p : kPhrases) check(p);
    }
}

}  // namespace
