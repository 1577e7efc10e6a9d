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

// A phrase without arguments is kept as the base its operations come from, so the checks are
// compiled once for all of them, not once per phrase type, however large the catalogue grows;
// a phrase with arguments is a tiny function that yields its text for a sample number.
struct UnitTexts {
    std::string_view borrowed;
    std::string owned;
    bool equal_to_borrowed;
};

template <class Base>
UnitTexts unit_texts(const Base& phrase) {
    const std::string_view borrowed = phrase.template localize<std::string_view>();
    return {borrowed, phrase.template localize<std::string>(), phrase == borrowed};
}

template <class Base>
struct Unit {
    const char* name;
    Base phrase;
};

const Unit<detail::PlainPhrase> kPlain[] = {
#define QV_UNIT(Name) {#Name, Phrase::Name{}},
    QV_PLAIN_PHRASES(QV_UNIT)
};
const Unit<detail::SinglePhrase> kSingle[] = {QV_SINGLE_PHRASES(QV_UNIT)};
#undef QV_UNIT

struct WithArgs {
    const char* name;
    std::string (*text)(std::uint32_t n);  // given the sample n
};

const WithArgs kWithArgs[] = {
#define QV_ARGS(Name, Args) \
    {#Name, []([[maybe_unused]] std::uint32_t n) { return Phrase::Name Args.localize(); }},
    QV_ARG_PHRASES(QV_ARGS)
#undef QV_ARGS
};

template <class Base>
void check(const Unit<Base>& p) {
    set_doubled(false);
    const UnitTexts normal = unit_texts(p.phrase);
    check_text(p.name, normal.borrowed);
    EXPECT_EQ(normal.owned, normal.borrowed) << p.name;
    EXPECT_TRUE(normal.equal_to_borrowed) << p.name;
    set_doubled(true);
    const UnitTexts doubled = unit_texts(p.phrase);
    EXPECT_EQ(doubled.borrowed, normal.owned + " " + normal.owned) << p.name;
    EXPECT_EQ(doubled.owned, doubled.borrowed) << p.name;
}

void check(const WithArgs& p) {
    for (const std::uint32_t n : kCounts) {
        set_doubled(false);
        const std::string normal = p.text(n);
        check_text(p.name, normal);
        set_doubled(true);
        EXPECT_EQ(p.text(n), normal + " " + normal) << p.name;
    }
}

TEST(Catalogue, EveryTextInEveryLocaleAndDoubledState) {
    for (std::uint8_t l = 1; l <= 13; ++l) {
        set_locale(static_cast<SupportedLocales>(l));
        for (const auto& p : kPlain) check(p);
        for (const auto& p : kSingle) check(p);
        for (const auto& p : kWithArgs) check(p);
    }
}

}  // namespace
