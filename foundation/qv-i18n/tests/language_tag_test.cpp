/*
 * Checks how language tags are parsed, ordered into canonical text and reduced to data locales. A
 * table drives one parameterized test: each row names an input with either its canonical text or
 * its error, and canonical text is parsed again to show that it is stable. Separate tests read the
 * single parts of one tag and check which parts a DataLocale keeps.
 */
#include <qv_i18n/language_tag.hpp>

#include <gtest/gtest.h>

#include "case_name.hpp"

#include <sstream>
#include <variant>

namespace qv_i18n {
namespace {

// The alternative held in expected decides which branch of the test runs, so a row states success
// or failure by the type of its second value alone.
struct TagCase {
    const char* input;
    std::variant<const char*, TagError> expected;  // canonical text or the failure
};

class TagParse : public testing::TestWithParam<TagCase> {};

TEST_P(TagParse, CanonicalTextOrFailureKind) {
    const TagCase& c = GetParam();
    Result<LanguageTag, TagError> tag = LanguageTag::parse(c.input);
    if (const auto* text = std::get_if<const char*>(&c.expected)) {
        // ASSERT rather than EXPECT, because the lines after it dereference the result.
        ASSERT_TRUE(tag.has_value()) << c.input << " failed with " << tag.error();
        EXPECT_EQ(tag->to_string(), *text);
        // The canonical text reads back to the same tag.
        Result<LanguageTag, TagError> again = LanguageTag::parse(tag->to_string());
        ASSERT_TRUE(again.has_value());
        // Compares the tags themselves rather than their texts, so a part that is stored
        // differently after the second parse would also show.
        EXPECT_EQ(*again, *tag);
    } else {
        ASSERT_FALSE(tag.has_value()) << c.input << " parsed as " << tag->to_string();
        EXPECT_EQ(tag.error(), std::get<TagError>(c.expected)) << c.input;
    }
}

// The rows pin the canonical order. Variants are sorted (rozaj-BISKE gives biske-rozaj), as are
// extensions by their letter and keywords by their key. Repeats inside an extension collapse:
// bbb-aaa-aaa gives aaa-bbb, and of two ca keywords the first, gregory, stays. A repeated
// extension letter is an error instead, whatever its case. A dot is no separator, so "C.UTF-8"
// fails in the language but "en-US.UTF-8" in a later subtag.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagParse,
    testing::Values(
        TagCase{"en-US", "en-US"}, TagCase{"en_US", "en-US"}, TagCase{"EN-gb", "en-GB"},
        TagCase{"en_us", "en-US"}, TagCase{"zh-hant-hk", "zh-Hant-HK"}, TagCase{"fra", "fra"},
        TagCase{"es-419", "es-419"}, TagCase{"de-CH-1996", "de-CH-1996"},
        TagCase{"sl-rozaj-BISKE", "sl-biske-rozaj"},
        TagCase{"en-Latn-US-valencia-X-ABC", "en-Latn-US-valencia-x-abc"},
        TagCase{"en-b-ccc-a-bbb", "en-a-bbb-b-ccc"}, TagCase{"en-x-a-b-c", "en-x-a-b-c"},
        TagCase{"de-DE-u-co-phonebk-ca-buddhist", "de-DE-u-ca-buddhist-co-phonebk"},
        TagCase{"en-u-bbb-aaa-aaa", "en-u-aaa-bbb"},
        TagCase{"en-u-ca-gregory-ca-buddhist", "en-u-ca-gregory"},
        TagCase{"en-t-de-h0-hybrid-x-priv", "en-t-de-h0-hybrid-x-priv"},
        TagCase{"ja_JP-u-ca-japanese", "ja-JP-u-ca-japanese"},
        // The language subtag is two or three letters and nothing else.
        TagCase{"", TagError::InvalidLanguage}, TagCase{"C", TagError::InvalidLanguage},
        TagCase{"default", TagError::InvalidLanguage}, TagCase{"en_USA", TagError::InvalidSubtag},
        TagCase{"e1", TagError::InvalidLanguage}, TagCase{"x-private", TagError::InvalidLanguage},
        TagCase{"i-klingon", TagError::InvalidLanguage}, TagCase{"-en", TagError::InvalidLanguage},
        TagCase{"\xc3\xa9n", TagError::InvalidLanguage}, TagCase{"C.UTF-8", TagError::InvalidLanguage},
        // Extended language subtags are not accepted: USA is no script, region or variant.
        TagCase{"en-USA", TagError::InvalidSubtag}, TagCase{"en-", TagError::InvalidSubtag},
        TagCase{"en--US", TagError::InvalidSubtag}, TagCase{"en-US-", TagError::InvalidSubtag},
        TagCase{"en-US-US", TagError::InvalidSubtag}, TagCase{"en-rozaj-rozaj", TagError::InvalidSubtag},
        TagCase{"en-Latn-Latn", TagError::InvalidSubtag}, TagCase{"en-US.UTF-8", TagError::InvalidSubtag},
        TagCase{"en-u", TagError::InvalidExtension}, TagCase{"en-a-b-ccc", TagError::InvalidExtension},
        TagCase{"en-a-toolongsub", TagError::InvalidExtension}, TagCase{"en-x", TagError::InvalidExtension},
        TagCase{"en-u-ca-z9", TagError::InvalidExtension},
        TagCase{"en-a-bbb-a-ccc", TagError::DuplicatedExtension},
        TagCase{"en-a-bbb-A-ccc", TagError::DuplicatedExtension}),
    [](const auto& info) { return caseName(info.index, info.param.input); });

// The input mixes case and separators on purpose, so each accessor has to return the canonical
// form, not the text as typed.
TEST(LanguageTag, Parts) {
    Result<LanguageTag, TagError> tag = LanguageTag::parse("ZH_hant_tw-pinyin-u-nu-hanidec-x-k");
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->language(), "zh");
    EXPECT_EQ(tag->script(), "Hant");
    EXPECT_EQ(tag->region(), "TW");
    EXPECT_EQ(tag->variants(), "pinyin");
    // The private-use part belongs to the extensions and comes last, after the u keywords.
    EXPECT_EQ(tag->extensions(), "u-nu-hanidec-x-k");
    std::ostringstream os;
    os << *tag;
    EXPECT_EQ(os.str(), "zh-Hant-TW-pinyin-u-nu-hanidec-x-k");

    Result<LanguageTag, TagError> bare = LanguageTag::parse("pt");
    ASSERT_TRUE(bare.has_value());
    EXPECT_FALSE(bare->script().has_value());
    EXPECT_FALSE(bare->region().has_value());
}

TEST(DataLocale, KeepsIdentifierAndUnicodeKeywordsOnly) {
    // The parse result is dereferenced unchecked, so texts given to this helper must be valid
    // tags.
    auto data = [](const char* text) { return DataLocale(*LanguageTag::parse(text)).to_string(); };
    EXPECT_EQ(data("en-US"), "en-US");
    // The a extension and the private part are dropped. The u after x is private text, not a
    // keyword extension, so it must not be picked up; the next row shows the same with no real
    // keywords at all.
    EXPECT_EQ(data("de-Latn-CH-1996-a-bbb-u-co-phonebk-x-u-priv"), "de-Latn-CH-1996-u-co-phonebk");
    EXPECT_EQ(data("en-x-u-ca"), "en");
}

}  // namespace
}  // namespace qv_i18n
