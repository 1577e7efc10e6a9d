// Serialized phrase values: reading them (all or nothing) and the text of the phrase each names.

#include <string>
#include <string_view>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qv_localization/dynamic.hpp>
#include <qv_localization/qv_localization.hpp>

#include "fresh_state.hpp"

namespace {

namespace ql = qv_localization;
namespace dyn = qv_localization::dynamic;
using L = ql::SupportedLocales;
using ::testing::HasSubstr;
using namespace std::string_view_literals;

// The thirteen locales, written out by hand. The test of the Empty variant walks this list, so a
// locale left out of it goes untested there.
constexpr L kAllLocales[] = {L::EN_US, L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA,
                             L::KO,    L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW};

// One row of the generated table. The number is both the variant's number and the row's position,
// which the test that walks the table checks.
struct Case {
    int number;
    std::string_view json;
    std::string_view expected;  // en-US
};

// Every variant with sample arguments (texts "T1", "T2", "T3"; counts 7, 9) and the en-US text
// that the catalogue gives the phrase it names, generated from the variant table and the catalogue.
constexpr Case kEveryVariant[] = {
#include "dynamic_cases.inc"
};

// The base class clears the environment, the cached locale and the doubled switch before each
// test, so a test first picks its locale with use() and depends on nothing that an earlier test
// left behind.
class Dynamic : public qv_localization_test::FreshState {
protected:
    // Sets both switches, so neither is left to be decided from the environment. A call with only
    // a locale also turns doubling off, even after an earlier use(locale, true) in the same test.
    static void use(L locale, bool doubled = false) {
        ql::set_locale(locale);
        ql::set_doubled(doubled);
    }
    // For documents that must be readable. Tests of bad input call phrase_from_json_text
    // themselves, because a failure here ends the whole process and not just the test.
    static dyn::Phrase read(std::string_view json) {
        auto value = dyn::phrase_from_json_text(json);
        EXPECT_TRUE(value) << json << ": " << (value ? "" : value.error().message);
        // EXPECT_TRUE only records the failure and goes on, and ASSERT_TRUE cannot be used in a
        // function that returns a value. Without the abort, the next line would take a value out
        // of an error.
        if (!value) std::abort();
        return std::move(value).value();
    }
    // The phrase is a temporary that lives until the returned string has been built.
    static std::string text(std::string_view json) { return dyn::localize_dynamic(read(json)); }
};

// Spells out the doubled form independently of the library: "Quit" becomes "Quit Quit".
std::string twice(const std::string& s) { return s + " " + s; }

TEST_F(Dynamic, EveryVariantReadsAndGivesTheTextOfItsPhrase) {
    // The size check and the running number in the loop work together: with as many rows as
    // variants, and row i carrying number i, no variant can be missing or listed twice.
    static_assert(std::size(kEveryVariant) == dyn::kPhraseVariantCount);
    use(L::EN_US);
    int number = 0;
    for (const Case& c : kEveryVariant) {
        // Stops at the first row out of place, since the rows after it would most likely be off as
        // well and bury the cause.
        ASSERT_EQ(c.number, number++);
        auto value = dyn::phrase_from_json_text(c.json);
        // Must be an ASSERT, as the lines below dereference the value.
        ASSERT_TRUE(value) << c.json << ": " << value.error().message;
        EXPECT_EQ(value->variant(), c.number) << c.json;
        EXPECT_EQ(dyn::localize_dynamic(*value), c.expected) << c.json;
        // The text is read straight; the strict reading of its document gives the same value.
        EXPECT_EQ(*value, *dyn::phrase_from_json(*qv_base::json::parse_strict(c.json))) << c.json;
    }
}

// The shapes that are easy to get wrong: one-field records, a text that looks like a count, a
// count before a text, two counts, and the same phrase under two variants.
TEST_F(Dynamic, ArgumentShapes) {
    use(L::EN_US);
    // Some rows pin down less obvious rules. Fields are matched by name, so second 5 written
    // before first 2 still gives "Page 2 of 5". A text argument is inserted as it stands, so "{1}"
    // inside it is not taken for a placeholder. For counts, -0 reads as 0 and 4294967295, the
    // largest 32-bit value, is still accepted.
    const struct {
        std::string_view json;
        int variant;
        std::string_view expected;
    } cases[] = {
        {R"({"type":"Ok"})", 2, "OK"},
        {R"({"type":"Ok","content":null})", 2, "OK"},
        {R"({"type":"TotpSecondsRemaining","content":"30"})", 45, "30 seconds remaining"},
        {R"({"type":"TotpSecondsRemaining","content":""})", 45, " seconds remaining"},
        {R"({"type":"TotpSecondsRemaining","content":"{1} «x» \u00e9"})", 45, "{1} «x» é seconds remaining"},
        {R"({"type":"PasskeyErrorOSVersionNotSupported","content":{"first":"iOS 17"}})", 169,
         "Update to iOS 17 or later to use a passkey."},
        {R"({"type":"HeedmarkShareCardImageAltText","content":{"first":85,"second":"Good"}})", 136,
         "My Heedmark security score in Quorvel is 85 which is Good"},
        {R"({"type":"PageControllerButtonDescription","content":{"second":5,"first":2}})", 505, "Page 2 of 5"},
        {R"({"content":{"first":"3","second":"10"},"type":"MatchIndexOfTotalMatches"})", 943, "3 of 10"},
        {R"({"type":"PageControllerButtonDescription","content":{"first":0,"second":4294967295}})", 505,
         "Page 0 of 4294967295"},
        {R"({"type":"PageControllerButtonDescription","content":{"first":-0,"second":1}})", 505, "Page 0 of 1"},
        {R"({"type":"SettingsTitle"})", 143, "Settings"},
        {R"({"type":"SettingsTitle2"})", 150, "Settings"},
        // Beyond the plain form that is read straight, the strict reading reads the document.
        {R"({"\u0074ype":"O\u006b"})", 2, "OK"},
        {"\t{ \"type\" :\r\n\"Ok\" , \"content\" : null }\n", 2, "OK"},
        {R"({"type":"TotpSecondsRemaining","content":"a\"b\\c\ud83d\udd11"})", 45, "a\"b\\c🔑 seconds remaining"},
        {R"({"type":"TotpSecondsRemaining","content":"été 🔑"})", 45, "été 🔑 seconds remaining"},
    };
    // The variant number is checked beside the text because the text alone cannot tell some
    // variants apart: 143 and 150 both give "Settings".
    for (const auto& c : cases) {
        const dyn::Phrase value = read(c.json);
        EXPECT_EQ(value.variant(), c.variant) << c.json;
        EXPECT_EQ(dyn::localize_dynamic(value), c.expected) << c.json;
    }
    // The two variants that share a phrase must agree in another locale too, which shows that both
    // follow the catalogue and not a fixed English text.
    use(L::DE);
    EXPECT_EQ(text(R"({"type":"SettingsTitle"})"), "Einstellungen");
    EXPECT_EQ(text(R"({"type":"SettingsTitle2"})"), "Einstellungen");
}

TEST_F(Dynamic, ProviderNotFoundAddsTheOtherMethodInTheCurrentLocale) {
    // The document carries one text, but the phrase takes two. The second, the name of the other
    // method, is filled in when the text is made, so it follows the locale of that moment.
    const std::string json = R"({"type":"ImportCredentialProviderNotFoundBody","content":"Chrome"})";
    use(L::FR);
    const std::string french = text(json);
    EXPECT_THAT(french, HasSubstr("Utiliser une autre méthode"));
    // Builds the same phrase directly with both arguments, so the whole sentence is compared and
    // not only the inserted part.
    EXPECT_EQ(french, (ql::Phrase::ImportCredentialProviderNotFoundBody{"Chrome", "Utiliser une autre méthode"}
                           .localize<std::string>()));

    // Doubled: the whole text twice, each copy holding the doubled text of the other method.
    const std::string other = ql::Phrase::ImportCredentialExchangeUseAnotherMethod{}.localize<std::string>();
    // Doubling nests here: the inserted text is doubled first and the whole sentence after it, so
    // the name of the other method appears four times in the final text, twice in each copy.
    const std::string other_doubled = twice(other);
    const std::string once =
        ql::Phrase::ImportCredentialProviderNotFoundBody{"Chrome", other_doubled}.localize<std::string>();
    // Doubling is switched on only now, after the expected parts were built. Built later, they
    // would already come out doubled, and twice() would double them once more.
    use(L::FR, true);
    EXPECT_EQ(text(json), twice(once));
}

TEST_F(Dynamic, EmptyIsEmptyInEveryLocaleAndDoubled) {
    // Read once and then used in all 26 combinations of locale and doubling: the value itself
    // depends on neither.
    const dyn::Phrase empty = read(R"({"type":"Empty"})");
    EXPECT_EQ(empty.variant(), 1);
    for (L locale : kAllLocales) {
        // The doubled state matters here because the usual rule, text, blank, text, would turn an
        // empty text into a single blank. This variant has to stay empty.
        for (bool doubled : {false, true}) {
            use(locale, doubled);
            EXPECT_EQ(dyn::localize_dynamic(empty), "") << static_cast<int>(locale) << " " << doubled;
        }
    }
}

TEST_F(Dynamic, TheValueIsOnlyRead) {
    use(L::EN_US);
    const dyn::Phrase value = read(R"({"type":"MatchIndexOfTotalMatches","content":{"first":"3","second":"10"}})");
    // Kept as the reference for the comparison after the localization.
    const dyn::Phrase copy = value;
    std::string result;
    {
        // The phrase is destroyed at the end of this block, while the result is checked after it:
        // the text outlives the value it was made from.
        const dyn::Phrase temporary = value;
        result = dyn::localize_dynamic(temporary);
    }
    // Localizing the temporary leaves the value it was copied from as it was, compared first as a
    // whole and then by its first argument.
    EXPECT_EQ(value, copy);
    EXPECT_EQ(value.text(0), "3");
    EXPECT_EQ(result, "3 of 10");
}

// Bad input never yields a value; each error says what was expected.
TEST_F(Dynamic, BadInputIsRefused) {
    // The wording separates two kinds of wrong number. -1 and 4294967296 are integers outside the
    // u32 range, hence "invalid value"; 1.5, 2.0 and 1e2 are floating point, hence "invalid type",
    // even where the number is whole. In 01 the number ends after the 0, so the 1 stands where a
    // '}' is expected. The row with a NUL byte needs the sv suffix, since a view made from a plain
    // literal would end at that byte.
    const struct {
        std::string_view json;
        std::string_view error;
    } cases[] = {
        {R"("Ok")", R"(invalid type: string "Ok", expected adjacently tagged enum Phrase)"},
        {"5", "invalid type: integer `5`, expected adjacently tagged enum Phrase"},
        {"[]", "invalid type: sequence, expected adjacently tagged enum Phrase"},
        {"{}", "missing field `type`"},
        {R"({"type":5})", "invalid type: integer `5`, expected variant identifier"},
        {R"({"type":"Nope"})", R"(unknown variant "Nope", expected variant identifier)"},
        {R"({"type":"ok"})", R"(unknown variant "ok", expected variant identifier)"},
        // catalogue phrases that are not variants
        {R"({"type":"InstallerButtonTitleQuit"})", R"(unknown variant "InstallerButtonTitleQuit")"},
        {R"({"type":"AccountManagement_DaysRemainingInTrial","content":3})",
         R"(unknown variant "AccountManagement_DaysRemainingInTrial")"},
        {R"({"type":"Ok","kind":1})", R"(unknown field "kind", expected one of `type`, `content`)"},
        {R"({"type":"Ok","content":"x"})", R"(invalid type: string "x", expected unit variant Phrase::Ok)"},
        {R"({"type":"TotpSecondsRemaining"})", "missing field `content`"},
        {R"({"type":"TotpSecondsRemaining","content":30})", "invalid type: integer `30`, expected a string"},
        {R"({"type":"TotpSecondsRemaining","content":["30"]})", "invalid type: sequence, expected a string"},
        {R"({"type":"NSteps","content":-1})", "invalid value: integer `-1`, expected u32"},
        {R"({"type":"NSteps","content":1.5})", "invalid type: floating point `1.5`, expected u32"},
        {R"({"type":"NSteps","content":2.0})", "invalid type: floating point `2.0`, expected u32"},
        {R"({"type":"NSteps","content":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"type":"NSteps","content":"3"})", R"(invalid type: string "3", expected u32)"},
        {R"({"type":"NSteps","content":true})", "invalid type: boolean `true`, expected u32"},
        {R"({"type":"NSteps","content":null})", "invalid type: null, expected u32"},
        {R"({"type":"SporewickAddDeviceDesc","content":"Mac"})",
         R"(invalid type: string "Mac", expected struct variant Phrase::SporewickAddDeviceDesc)"},
        {R"({"type":"PasskeyErrorOSVersionNotSupported","content":"iOS"})",
         "expected struct variant Phrase::PasskeyErrorOSVersionNotSupported"},
        {R"({"type":"SporewickAddDeviceDesc","content":{"first":"Mac"}})", "missing field `second`"},
        {R"({"type":"SporewickAddDeviceDesc","content":{"first":"a","second":"b","third":"c"}})",
         R"(unknown field "third", expected field identifier, one of `first`, `second`)"},
        {R"({"type":"PageControllerButtonDescription","content":{"first":1,"second":"2"}})",
         R"(invalid type: string "2", expected u32)"},
        {R"({"type":"MatchIndexOfTotalMatches","content":{"first":3,"second":"10"}})",
         "invalid type: integer `3`, expected a string"},
        {R"({"type":"Ok","type":"Ok"})", "duplicate key `type`"},
        {R"({"type":"MatchIndexOfTotalMatches","content":{"first":"1","first":"2","second":"3"}})",
         "duplicate key `first`"},
        {R"({"type":"Ok"} {})", "expected end of input"},
        // Near misses of the plain form that is read straight: the strict reading refuses them.
        {R"({"kind":"Ok"})", R"(unknown field "kind", expected one of `type`, `content`)"},
        {R"({"Type":"Ok"})", R"(unknown field "Type", expected one of `type`, `content`)"},
        {R"({"type":"Ok"}})", "expected end of input"},
        {R"({"type":"Ok",})", "expected string literal"},
        {R"({"type":"Ok" "content":null})", "expected '}'"},
        {R"({"type":"Ok","content":nul})", "invalid literal"},
        {R"({"type":"Ok","content":null,"content":null})", "duplicate key `content`"},
        {R"({"type":"Ok","content":null,"x":1})", R"(unknown field "x")"},
        {R"({"type":"NSteps","content":01})", "expected '}'"},
        {R"({"type":"NSteps","content":1e2})", "invalid type: floating point `100.0`, expected u32"},
        {R"({"type":"NSteps","content":99999999999})", "invalid value: integer `99999999999`, expected u32"},
        {R"({"type":"MatchIndexOfTotalMatches","content":{"first":"1","second":"2",}})", "expected string literal"},
        {R"({"type":"MatchIndexOfTotalMatches","content":{"first":"1","second":"2","first":"3"}})",
         "duplicate key `first`"},
        {"{\"type\":\"TotpSecondsRemaining\",\"content\":\"a\x01\"}", "control character U+0001"},
        {"{\"type\":\"TotpSecondsRemaining\",\"content\":\"\xed\xa0\x80\"}", "ill-formed UTF-8"},
        {"{\"type\":\"Ok\"}\0x"sv, "NUL byte"},
        {"{\"type\":\"TotpSecondsRemaining\",\"content\":\"\xff\"}", "ill-formed UTF-8"},
        {"{\"type\":\"TotpSecondsRemaining\",\"content\":\"\xc3\"}", "ill-formed UTF-8"},
    };
    for (const auto& c : cases) {
        auto value = dyn::phrase_from_json_text(c.json);
        // Must be an ASSERT, as error() is read on the next line.
        ASSERT_FALSE(value) << c.json;
        // Matches a part of the message, so a row may give just the piece that matters, such as
        // "expected '}'", without the position or other details around it.
        EXPECT_THAT(value.error().message, HasSubstr(std::string(c.error))) << c.json;
    }
}

// Errors get logged: whatever the input, an error quotes at most 64 characters of a value.
TEST_F(Dynamic, ErrorsQuoteAtMost64CharactersOfAValue) {
    // 10 * 1024 * 1024 is 10485760, the byte count that the first expected message quotes.
    const std::string huge(10 * 1024 * 1024, 'x');
    const std::string long_text(100000, 'x');
    // The expected quotes are built from these: x64 fills the limit alone, while a62 leaves room
    // for exactly two more characters.
    const std::string x64(64, 'x'), a62(62, 'a');
    const struct {
        const char* what;
        std::string json;
        std::string error;
    } cases[] = {
        {"a 10 MB tag", R"({"type":")" + huge + R"("})",
         R"(unknown variant ")" + x64 + R"(…" (10485760 bytes), expected variant identifier)"},
        {"a long key", R"({"type":"Ok",")" + long_text + R"(":1})", R"(unknown field ")" + x64 + "…\" (100000 bytes)"},
        {"a long field", R"({"type":"MatchIndexOfTotalMatches","content":{")" + long_text + R"(":1}})",
         R"(unknown field ")" + x64 + "…\" (100000 bytes), expected field identifier"},
        {"a long text where a count belongs, cut after a two-byte character",
         R"({"type":"NSteps","content":")" + a62 + "é\\u00e9" + long_text + R"("})",
         R"(invalid type: string ")" + a62 + "éé…\" (100066 bytes), expected u32"},
        {"a long duplicate key", R"({"type":"Ok",")" + long_text + R"(":1,")" + long_text + R"(":2})",
         "duplicate key `" + x64 + "…` (100000 bytes)"},
    };
    for (const auto& c : cases) {
        auto value = dyn::phrase_from_json_text(c.json);
        ASSERT_FALSE(value) << c.what;
        EXPECT_THAT(value.error().message, HasSubstr(c.error)) << c.what;
        // The bound is in bytes and leaves room for the quote and the fixed wording, but none for
        // a message that grows with its input.
        EXPECT_LE(value.error().message.size(), 300u) << c.what;
        // The same documents go through the reader of styled phrases. Its wording is not compared
        // here, only that it refuses them and keeps its messages short too.
        auto styled = dyn::styled_phrase_from_json_text(c.json);
        ASSERT_FALSE(styled) << c.what;
        EXPECT_LE(styled.error().message.size(), 300u) << c.what;
    }
}

TEST_F(Dynamic, StyledPhrasesKeepTheirMarkup) {
    // Unlike read(), this does not abort: on a failure it returns "?", which matches no expected
    // text, so the test records the mismatch and carries on.
    const auto styled = [](std::string_view json) {
        auto value = dyn::styled_phrase_from_json_text(json);
        EXPECT_TRUE(value) << json << ": " << (value ? "" : value.error().message);
        return value ? dyn::localize_styled_dynamic(*value) : std::string("?");
    };
    use(L::EN_US);
    EXPECT_EQ(styled(R"({"type":"EssentialSetupAutoFillGoogleSdk35InstructionsStep3"})"), "Tap **Confirm**");
    // These four variants share one English text, so the name is streamed to tell which one
    // failed.
    for (std::string_view name : {"EssentialSetupAutoFillSamsungBelowSdk33InstructionsStep2",
                                  "EssentialSetupAutoFillSamsungSdk34InstructionsStep3",
                                  "EssentialSetupAutoFillGoogleBelowSdk33InstructionsStep2",
                                  "EssentialSetupAutoFillGoogleSdk34InstructionsStep3"}) {
        EXPECT_EQ(styled(R"({"type":")" + std::string(name) + R"("})"), "Tap **OK** to confirm") << name;
    }
    // What variant 0 carries plays no part in its text.
    const std::string test = styled(R"({"type":"StyledTextTestPhrase","content":"x"})");
    // Serves as the reference for the next lines, which vary only the content: an empty text, a
    // list of two and an empty list must all give this same text.
    EXPECT_EQ(test, "Testing *StyledText* with my **friends**.");
    EXPECT_EQ(styled(R"({"type":"StyledTextTestPhrase","content":""})"), test);
    EXPECT_EQ(styled(R"({"type":"StyledTextTestPhrase","content":["a","b"]})"), test);
    EXPECT_EQ(styled(R"({"type":"StyledTextTestPhrase","content":[]})"), test);
    EXPECT_EQ(text(R"({"type":"StyledTextTestPhrase"})"), test);  // also a variant of Phrase

    auto kept = dyn::styled_phrase_from_json_text(R"({"type":"StyledTextTestPhrase","content":["a","b"]})");
    ASSERT_TRUE(kept);
    // The content has no effect on the text but is still kept in the value, here as the list it
    // was given as.
    EXPECT_EQ(kept->carried(), dyn::StyledPhrase::Carried(std::vector<std::string>{"a", "b"}));

    use(L::DE);
    EXPECT_EQ(styled(R"({"type":"EssentialSetupAutoFillSamsungSdk34InstructionsStep4"})"),
              "Tippen Sie auf Zurück, um zu **Quorvel** zurückzukehren.");
    // The markup belongs to the text, so doubling repeats it and both copies stay bold.
    use(L::EN_US, true);
    EXPECT_EQ(styled(R"({"type":"EssentialSetupAutoFillGoogleSdk35InstructionsStep3"})"),
              "Tap **Confirm** Tap **Confirm**");

    // StyledPhrase has its own set of variants: "Ok" is known to Phrase but refused here.
    // StyledTextTestPhrase needs its content here, although as a variant of Phrase it was read
    // without any a few lines above. One item that is not a string makes the whole list invalid.
    const struct {
        std::string_view json;
        std::string_view error;
    } bad[] = {
        {R"("StyledTextTestPhrase")", "expected adjacently tagged enum StyledPhrase"},
        {R"({"type":"Ok"})", R"(unknown variant "Ok", expected variant identifier)"},
        {R"({"type":"StyledTextTestPhrase"})", "missing field `content`"},
        {R"({"type":"StyledTextTestPhrase","content":5})", "expected a string or a list of strings"},
        {R"({"type":"StyledTextTestPhrase","content":["a",1]})", "expected a string or a list of strings"},
        {R"({"type":"EssentialSetupAutoFillGoogleSdk35InstructionsStep3","content":"x"})",
         "expected unit variant StyledPhrase::EssentialSetupAutoFillGoogleSdk35InstructionsStep3"},
    };
    for (const auto& c : bad) {
        auto value = dyn::styled_phrase_from_json_text(c.json);
        ASSERT_FALSE(value) << c.json;
        EXPECT_THAT(value.error().message, HasSubstr(std::string(c.error))) << c.json;
    }
}

}  // namespace
