/*
 * Checks the path from text to a supported locale: single codes first, then which regions a
 * language allows, then whole locale names, settings values and POSIX-style names. Locale holds a
 * language with an optional region and moves unsupported input to a near match, while SysLocale
 * keeps the full tag; the tests convert between the two. Further tests cover ordering, error texts
 * with their fallback locale, and TestStr. The tables share the short L helpers to build expected
 * values.
 */
#include <qv_i18n/locale.hpp>
#include <qv_i18n/localize.hpp>

#include <gtest/gtest.h>

#include "case_name.hpp"

#include <algorithm>
#include <sstream>
#include <vector>

namespace qv_i18n {
namespace {

Locale L(Language l) { return Locale(l); }
// Dereferences the result of create unchecked, so expected values may only use pairs that the
// language allows.
Locale L(Language l, Region r) { return *Locale::create(l, r); }

template <class T>
std::string shown(const T& v) {
    // Goes through the stream operator, so it tests that path apart from to_string.
    std::ostringstream os;
    os << v;
    return os.str();
}

TEST(Codes, ParseFoldsAsciiCaseAndRefusesEverythingElse) {
    EXPECT_EQ(parse_language("DE"), Language::De);
    EXPECT_EQ(parse_language("zh"), Language::Zh);
    EXPECT_EQ(parse_region("gb"), Region::GB);
    EXPECT_EQ(parse_region("Uy"), Region::UY);
    EXPECT_EQ(parse_script("hAnT"), Script::Hant);
    EXPECT_EQ(parse_script("none"), Script::None);
    // As a C string "d\0" is just "d"; the next line passes the length, so the NUL really reaches
    // the parser.
    for (const char* bad : {"", "d", "deu", "xx", "d\xc3", "d\0"}) EXPECT_FALSE(parse_language(bad)) << bad;
    EXPECT_FALSE(parse_language(std::string_view("d\0", 2)));
    for (const char* bad : {"", "U", "USA", "419", "ZZ"}) EXPECT_FALSE(parse_region(bad)) << bad;
    for (const char* bad : {"", "Han", "Hantx", "Latn"}) EXPECT_FALSE(parse_script(bad)) << bad;
    // The _from forms do not fail: an unknown code becomes a fixed default. MO shows that a real
    // region outside the supported set counts as unknown too.
    EXPECT_EQ(language_from("klingon"), Language::En);
    EXPECT_EQ(region_from("MO"), Region::US);
    EXPECT_EQ(script_from("Cyrl"), Script::None);
}

TEST(Codes, EveryCodeReadsBackAndDisplaysInItsCase) {
    // The cast from the index relies on the enumerators running from 0 without gaps; the region
    // loop below does the same.
    for (std::size_t i = 0; i < kLanguageCount; ++i) {
        const auto l = Language(i);
        EXPECT_EQ(parse_language(code(l)), l);
        EXPECT_EQ(code(l).size(), 2u);
        EXPECT_TRUE(std::all_of(code(l).begin(), code(l).end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    }
    for (std::size_t i = 0; i < kRegionCount; ++i) {
        const auto r = Region(i);
        EXPECT_EQ(parse_region(code(r)), r);
        EXPECT_FALSE(restricted(r));
    }
    // Pins the numeric values. YU stands before UY, so the enumerators are not in alphabetical
    // order and sorting them would break this.
    EXPECT_EQ(Region(46), Region::YU);
    EXPECT_EQ(Region(47), Region::UY);
    EXPECT_EQ(shown(Script::Hant), "HANT");
    EXPECT_EQ(shown(Language::Pt), "pt");
    EXPECT_EQ(shown(Region::HK), "HK");
    // Chinese-speaking regions are named after their script here, so HK and TW share one name; US
    // shows its bare code.
    EXPECT_EQ(human_readable(Region::HK), "Traditional");
    EXPECT_EQ(human_readable(Region::TW), "Traditional");
    EXPECT_EQ(human_readable(Region::CN), "Simplified");
    EXPECT_EQ(human_readable(Region::US), "US");
    EXPECT_EQ(human_readable(Language::Eo), "Esperanto");
    EXPECT_EQ(human_readable(Language::Nl), "Dutch");
}

TEST(Locale, AllowedRegions) {
    // A language does not take any known region: US is valid for en but refused for de.
    EXPECT_FALSE(with_region(Language::De, Region::US));
    EXPECT_EQ(with_region(Language::It, Region::CH), L(Language::It, Region::CH));
    EXPECT_TRUE(with_region(Language::Eo, Region::UY));
    EXPECT_TRUE(with_region(Language::Sr, Region::YU));
    EXPECT_TRUE(with_region(Language::En, Region::IL));
    EXPECT_FALSE(with_region(Language::Sr, Region::RU));
    // Each allowed pair adds 1, so adding or removing one in the table must change the total
    // below.
    std::size_t pairs = 0;
    for (std::size_t l = 0; l < kLanguageCount; ++l)
        for (std::size_t r = 0; r < kRegionCount; ++r) pairs += allows_region(Language(l), Region(r));
    EXPECT_EQ(pairs, 57u);  // the sum of the table's distinct regions per language
}

TEST(Locale, DisplayAndDebug) {
    EXPECT_EQ(L(Language::De, Region::CH).to_string(), "de-CH");
    EXPECT_EQ(shown(L(Language::De)), "de");
    EXPECT_EQ(L(Language::En, Region::US).debug_string(), "locale!(en-US)");
    // Keeps the type at two bytes; a wider field or a separate flag for the missing region would
    // fail here.
    EXPECT_EQ(sizeof(Locale), 2u);
    // The log form is the display form, with or without a region.
    EXPECT_EQ(qv_log::to_log_string(L(Language::Pt, Region::BR)), "pt-BR");
    EXPECT_EQ(qv_log::to_log_string(L(Language::Eo)), "eo");
}

// A row always expects success; names that fail to parse belong to LocaleParseFails.
struct ParseCase {
    const char* input;
    Locale expected;
};

class LocaleParse : public testing::TestWithParam<ParseCase> {};

TEST_P(LocaleParse, GivesTheLocale) {
    Result<Locale, ParseLocaleError> l = Locale::parse(GetParam().input);
    ASSERT_TRUE(l.has_value()) << GetParam().input << ": " << l.error();
    EXPECT_EQ(*l, GetParam().expected) << GetParam().input << " gave " << *l;
}

using enum Language;
// For Chinese the script can override the region: zh-Hant-MO and zh-Hant-US give TW, zh-Hans-TW
// gives CN, but zh-Hant-HK and zh-Hant-CN keep theirs. zh-Hans alone gains CN while zh-Hant alone
// gains nothing. Elsewhere a region the language does not allow is dropped, so de-US gives de. An
// unsupported language becomes en and the region is then tested against en: sw-US gives en-US,
// sw-KE just en.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleParse,
    testing::Values(
        ParseCase{"de-CH", L(De, Region::CH)}, ParseCase{"pt", L(Pt)}, ParseCase{"EN-gb", L(En, Region::GB)},
        ParseCase{"en_US", L(En, Region::US)}, ParseCase{"zh-Hant-HK", L(Zh, Region::HK)},
        ParseCase{"zh-Hant-TW", L(Zh, Region::TW)}, ParseCase{"zh-Hant-CN", L(Zh, Region::CN)},
        ParseCase{"zh-Hant", L(Zh)}, ParseCase{"zh-Hant-MO", L(Zh, Region::TW)},
        ParseCase{"zh-Hant-US", L(Zh, Region::TW)}, ParseCase{"zh-Hans-TW", L(Zh, Region::CN)},
        ParseCase{"zh-Hans-SG", L(Zh, Region::CN)}, ParseCase{"zh-Hans", L(Zh, Region::CN)},
        ParseCase{"zh-SG", L(Zh)}, ParseCase{"zh-TW", L(Zh, Region::TW)}, ParseCase{"zh-Latn-TW", L(Zh, Region::TW)},
        ParseCase{"zh-Latn-SG", L(Zh)}, ParseCase{"de-US", L(De)}, ParseCase{"en-CH", L(En)},
        ParseCase{"es-419", L(Es)}, ParseCase{"sr-RS", L(Sr)}, ParseCase{"eo-UY", L(Eo, Region::UY)},
        ParseCase{"sw-KE", L(En)}, ParseCase{"sw-US", L(En, Region::US)}, ParseCase{"fra", L(En)},
        ParseCase{"en-USA", L(En)}, ParseCase{"de-AT-1996-u-co-phonebk", L(De, Region::AT)}),
    [](const auto& info) { return caseName(info.index, info.param.input); });

class LocaleParseFails : public testing::TestWithParam<const char*> {};

// The error must carry the input unchanged, even when it is empty or not UTF-8, and the fallback
// is en-US for each of them.
TEST_P(LocaleParseFails, WithUnrecognizedLanguageHoldingTheWholeText) {
    const std::string input = GetParam();
    Result<Locale, ParseLocaleError> l = Locale::parse(input);
    ASSERT_FALSE(l.has_value()) << input;
    EXPECT_EQ(l.error(), ParseLocaleError(ParseLocaleError::UnrecognizedLanguage{input}));
    EXPECT_EQ(l.error().next_best_locale(), L(En, Region::US));
    EXPECT_FALSE(Locale::from_settings(input));
}

// "en_USA" fails although "en-USA" gives en in the table above, so the separator matters once a
// subtag is invalid. "en-a-b" and "en-US-x" fail in their extensions, where a good first subtag
// does not help.
INSTANTIATE_TEST_SUITE_P(Cases, LocaleParseFails,
                         testing::Values("", "default", "C", "en_USA", "C.UTF-8", "en-a-b", "Default",
                                         "-", "\xff\xfe", "en-US-x"),
                         [](const auto& info) { return caseName(info.index, info.param); });

TEST(Locale, FromSettings) {
    EXPECT_FALSE(Locale::from_settings(""));
    EXPECT_FALSE(Locale::from_settings("default"));
    EXPECT_FALSE(Locale::from_settings("C"));
    // Only the exact word means the default; "Default" is tried as a tag and fails.
    EXPECT_FALSE(Locale::from_settings("Default"));
    // A well-formed name goes on to give the same locale as its parsed form.
    EXPECT_EQ(Locale::from_settings("nl-BE"), L(Nl, Region::BE));
}

// Takes POSIX-style names, whose encoding after the dot is ignored: ja_JP.UTF-8 gives ja-JP. What
// names no language, such as "C", ".UTF-8" or empty text, gives en-US, while "en_USA", which
// Locale::parse refuses, gives bare en.
TEST(Locale, ParseWithFallback) {
    const std::pair<const char*, Locale> cases[] = {
        {"C", L(En, Region::US)},         {"C.UTF-8", L(En, Region::US)}, {".UTF-8", L(En, Region::US)},
        {"ja_JP.UTF-8", L(Ja, Region::JP)}, {"de_AT", L(De, Region::AT)},   {"en_USA", L(En)},
        {"", L(En, Region::US)},          {"zh_Hant_HK.Big5", L(Zh, Region::HK)},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parse_locale_with_fallback(text), expected) << text;
}

TEST(Locale, Ordering) {
    // The order is not alphabetical: en comes before af, and US before AU. The language decides
    // first, and within one language the locale without a region leads.
    const std::vector<Locale> sorted = {L(En),          L(En, Region::US), L(En, Region::AU), L(En, Region::NZ),
                                        L(Af),          L(De),             L(De, Region::CH), L(De, Region::DE),
                                        L(Zh, Region::CN)};
    // Written as i + 1 < size, so the unsigned bound cannot wrap and sorted[i + 1] stays in range.
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_LT(sorted[i], sorted[i + 1]) << sorted[i] << " < " << sorted[i + 1];
        EXPECT_GT(sorted[i + 1], sorted[i]);
    }
    // Starts from the exact reverse, so the sort has to move elements to restore the list.
    std::vector<Locale> shuffled(sorted.rbegin(), sorted.rend());
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, sorted);
    EXPECT_EQ(L(De, Region::CH) <=> L(De, Region::CH), std::strong_ordering::equal);
}

TEST(ParseLocaleError, DisplayDebugAndNextBest) {
    using E = ParseLocaleError;
    // Each error kind is checked for its display text, its debug text and its fallback. An unknown
    // language leaves nothing to build on, hence en-US; the two region errors keep their language
    // and give it without a region.
    const E language{E::UnrecognizedLanguage{"en_USA"}};
    EXPECT_EQ(language.to_string(), R"(unrecognized language code "en_USA")");
    EXPECT_EQ(language.debug_string(), R"(UnrecognizedLanguage("en_USA"))");
    EXPECT_EQ(language.next_best_locale(), L(En, Region::US));

    const E region{E::UnrecognizedRegion{Language::Es, "419"}};
    EXPECT_EQ(shown(region), R"(unrecognized region code "419")");
    EXPECT_EQ(region.debug_string(), R"(UnrecognizedRegion { language: es, region: "419" })");
    EXPECT_EQ(region.next_best_locale(), L(Es));

    const E invalid{E::InvalidRegionForLanguage{Language::En, Region::CH}};
    EXPECT_EQ(invalid.to_string(), "CH is not a valid region for language en");
    EXPECT_EQ(invalid.debug_string(), "InvalidRegionForLanguage { language: en, region: CH }");
    EXPECT_EQ(invalid.next_best_locale(), L(En));

    const E odd{E::UnrecognizedLanguage{std::string("a\"b\\c\n\t\x01\x7f\xc2\x85\xff\0\xc3\xa9", 15)}};
    EXPECT_EQ(odd.to_string(), R"(unrecognized language code "a\"b\\c\n\t\u{1}\u{7f}\u{85}\xff\0é")");
}

TEST(SysLocale, ParseKeepsTheWholeTag) {
    Result<SysLocale, ParseLocaleError> s = SysLocale::parse("en_us");
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->to_string(), "en-US");
    EXPECT_EQ(shown(SysLocale()), "en-US");
    // The keyword must survive here, unlike in Locale, which has room for a language and a region
    // only.
    s = SysLocale::parse("zh-hant-tw-u-ca-roc");
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(shown(*s), "zh-Hant-TW-u-ca-roc");
    EXPECT_EQ(s->to_data_locale().to_string(), "zh-Hant-TW-u-ca-roc");
    // An invalid subtag: the first subtag alone is tried.
    s = SysLocale::parse("en-USA-x-foo");
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->to_string(), "en");
    // Other failures are not retried.
    s = SysLocale::parse("en-u");
    ASSERT_FALSE(s.has_value());
    EXPECT_EQ(s.error(), ParseLocaleError(ParseLocaleError::UnrecognizedLanguage{"en-u"}));
}

TEST(SysLocale, ConversionsBothWays) {
    // Walks the supported languages alone and with each region they allow, so a new table entry is
    // covered without editing this test. Going to SysLocale and back must not trigger the script
    // or region replacements of parsing.
    for (std::size_t l = 0; l < kLanguageCount; ++l) {
        const Locale bare(static_cast<Language>(l));
        EXPECT_EQ(Locale::from_sys_locale(SysLocale(bare)), bare);
        for (std::size_t r = 0; r < kRegionCount; ++r)
            if (auto with = with_region(bare.language(), Region(r))) {
                EXPECT_EQ(SysLocale(*with).to_string(), with->to_string());
                EXPECT_EQ(Locale::from_sys_locale(SysLocale(*with)), *with);
            }
    }
    // A default SysLocale is en-US, so it must map to the same locale that failed parses fall back
    // to.
    EXPECT_EQ(Locale::from_sys_locale(SysLocale()), L(En, Region::US));
}

TEST(TestStr, OwnedCopyOfItsText) {
    // constexpr also checks that construction works at compile time. The {1} placeholder must come
    // out untouched, since localize does no substitution here.
    constexpr TestStr t("Hello {1}");
    EXPECT_EQ(t.localize<std::string>(), "Hello {1}");
}

}  // namespace
}  // namespace qv_i18n
