/*
 * Checks how a locale maps to its number, its language tag and its enumerator name, and how a tag
 * is read back. One table drives the main test, which prints each locale through the stream
 * operator and hands the printed tag to the parser, so the two directions must agree. The other
 * tests cover what the table leaves out: tags that nearly match, stream formatting, and numbers
 * without an enumerator. They change no shared state, so they can run in any order.
 */
#include <qv_localization/supported_locales.hpp>

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

namespace qv_localization {
namespace {

struct Row {
    int value;
    SupportedLocales locale;
    const char* code;
    const char* variant;
};

constexpr Row kTable[] = {
    {1, SupportedLocales::EN_US, "en-US", "EN_US"}, {2, SupportedLocales::DE, "de", "DE"},
    {3, SupportedLocales::EO, "eo", "EO"},          {4, SupportedLocales::ES_ES, "es-ES", "ES_ES"},
    {5, SupportedLocales::FR, "fr", "FR"},          {6, SupportedLocales::IT, "it", "IT"},
    {7, SupportedLocales::JA, "ja", "JA"},          {8, SupportedLocales::KO, "ko", "KO"},
    {9, SupportedLocales::NL, "nl", "NL"},          {10, SupportedLocales::PT_BR, "pt-BR", "PT_BR"},
    {11, SupportedLocales::RU, "ru", "RU"},         {12, SupportedLocales::ZH_CN, "zh-CN", "ZH_CN"},
    {13, SupportedLocales::ZH_TW, "zh-TW", "ZH_TW"},
};

TEST(SupportedLocales, ValuesCodesNamesAndRoundTrip) {
    static_assert(sizeof(SupportedLocales) == 1);
    for (const Row& r : kTable) {
        EXPECT_EQ(static_cast<int>(r.locale), r.value);
        EXPECT_EQ(code(r.locale), r.code);
        EXPECT_EQ(variant_name(r.locale), r.variant);
        EXPECT_EQ(qv_log::to_log_string(r.locale), r.variant);
        std::ostringstream os;
        os << r.locale;
        EXPECT_EQ(os.str(), r.code);
        auto back = supported_locale_from_code(os.str());
        ASSERT_TRUE(back.has_value()) << r.code;
        EXPECT_EQ(*back, r.locale);
        EXPECT_EQ(restricted(r.locale), r.locale == SupportedLocales::EO) << r.code;
    }
}

TEST(SupportedLocales, ConversionIsExact) {
    // No case folding, no trimming, no "_" read as "-", and no step from a bare language to a
    // region: "es" does not become es-ES.
    for (const char* text : {"pt_BR", "pt-br", "", "en-us", "EN-US", "en", "es", "pt", "zh", " de", "de ", "zh-Hant"}) {
        auto l = supported_locale_from_code(text);
        ASSERT_FALSE(l.has_value()) << text;
        EXPECT_EQ(l.error(), "Error unsupported language tag");
    }
    EXPECT_EQ(supported_locale_from_code("pt-BR").value(), SupportedLocales::PT_BR);
}

TEST(SupportedLocales, DisplayIgnoresWidthAndFill) {
    std::ostringstream os;
    // The bar after each locale also shows that the width is used up: left at 10, it would pad the
    // bar with nine stars.
    os << std::setw(10) << std::setfill('*') << SupportedLocales::ZH_TW << '|' << std::left << std::setw(4)
       << SupportedLocales::DE << '|';
    EXPECT_EQ(os.str(), "zh-TW|de|");
}

// No value reads beside the table: 0 (a value-initialised SupportedLocales) and every value
// above 13 read as en-US, the default branch of every phrase.
TEST(SupportedLocales, ValuesOutsideTheTableReadAsEnglish) {
    for (const int value : {0, 14, 200, 255}) {
        const auto l = static_cast<SupportedLocales>(value);
        EXPECT_EQ(code(l), "en-US") << value;
        EXPECT_EQ(variant_name(l), "EN_US") << value;
        EXPECT_EQ(qv_log::to_log_string(l), "EN_US") << value;
        EXPECT_FALSE(restricted(l)) << value;
        std::ostringstream os;
        os << l;
        EXPECT_EQ(os.str(), "en-US") << value;
    }
    EXPECT_EQ(code(SupportedLocales{}), "en-US");
}

}  // namespace
}  // namespace qv_localization
