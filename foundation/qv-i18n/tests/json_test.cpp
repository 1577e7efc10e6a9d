/*
 * Checks reading locales from JSON, both from raw text and from an already parsed nlohmann value.
 * One table of refused inputs runs through Locale and SysLocale alike, and through the document
 * form for Locale, so the error wording has to agree between them. A last group covers text that
 * does not hold exactly one well-formed string.
 */
#include <qv_i18n/locale_json.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qv_i18n {
namespace {

const std::string kExpected = R"(a locale name, like "en-US")";

TEST(LocaleJson, ReadsALocaleName) {
    // The blanks around the string are plain JSON whitespace, and the underscore is read like a
    // hyphen.
    Result<Locale, DeError> l = locale_from_json_text(R"( "de_CH" )");
    ASSERT_TRUE(l.has_value()) << l.error();
    EXPECT_EQ(*l, *Locale::create(Language::De, Region::CH));
    Result<SysLocale, DeError> s = sys_locale_from_json(nlohmann::json("zh-hant-hk"));
    ASSERT_TRUE(s.has_value()) << s.error();
    EXPECT_EQ(s->to_string(), "zh-Hant-HK");
    ASSERT_TRUE(locale_from_json(nlohmann::json("pt-BR")).has_value());
}

TEST(LocaleJson, RefusesOtherKindsWithTheExpectation) {
    // The last row is a string, the right kind, so its message says invalid value and quotes the
    // text; the other rows name the kind they found.
    const std::pair<const char*, std::string> cases[] = {
        {"5", "invalid type: integer `5`, expected " + kExpected},
        {"-5", "invalid type: integer `-5`, expected " + kExpected},
        {"1.5", "invalid type: floating point `1.5`, expected " + kExpected},
        {"null", "invalid type: null, expected " + kExpected},
        {"true", "invalid type: boolean `true`, expected " + kExpected},
        {R"({"a": "en"})", "invalid type: map, expected " + kExpected},
        {R"(["en"])", "invalid type: sequence, expected " + kExpected},
        {R"("C")", R"(invalid value: string "C", expected )" + kExpected},
    };
    for (const auto& [text, message] : cases) {
        Result<Locale, DeError> l = locale_from_json_text(text);
        ASSERT_FALSE(l.has_value()) << text;
        EXPECT_EQ(l.error().message, message);
        Result<SysLocale, DeError> s = sys_locale_from_json_text(text);
        ASSERT_FALSE(s.has_value()) << text;
        EXPECT_EQ(s.error().message, message);
        // The document form gives the same errors.
        nlohmann::json value = nlohmann::json::parse(text);
        EXPECT_EQ(locale_from_json(value).error().message, message);
    }
}

TEST(LocaleJson, AllOrNothing) {
    using namespace std::string_view_literals;
    // The last entry needs its sv suffix: as a plain literal it would end at the NUL and leave a
    // valid "en".
    const std::string_view texts[] = {R"("en" "de")", R"("en",)", R"("en)", "", "\"\xff\"", "[[[[[[[[[[[[[[[[[[[[",
                                      "\"en\"\0\"de\""sv};
    for (std::string_view text : texts) {
        Result<Locale, DeError> l = locale_from_json_text(text);
        EXPECT_FALSE(l.has_value()) << text;
    }
    EXPECT_NE(locale_from_json_text(R"("en" x)").error().message.find("invalid JSON"), std::string::npos);
}

}  // namespace
}  // namespace qv_i18n
