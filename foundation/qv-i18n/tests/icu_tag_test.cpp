// Compares the canonical text of our language tags with ICU's for every tag that both accept.
#include <qv_i18n/language_tag.hpp>

#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <optional>
#include <string>
#include <vector>

namespace qv_i18n {
namespace {

// ICU's canonical text, or nothing when ICU does not accept the whole tag.
std::optional<std::string> icu_canonical(const std::string& tag) {
    char id[ULOC_FULLNAME_CAPACITY];
    int32_t parsed = 0;
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(tag.c_str(), id, sizeof id, &parsed, &status);
    if (U_FAILURE(status) || parsed != static_cast<int32_t>(tag.size())) return std::nullopt;
    char out[ULOC_FULLNAME_CAPACITY];
    status = U_ZERO_ERROR;
    uloc_toLanguageTag(id, out, sizeof out, true, &status);
    if (U_FAILURE(status)) return std::nullopt;
    return std::string(out);
}

// Built from parts in mixed case and order. Left out on purpose, because ICU rewrites them by its
// own data rather than by the tag syntax: three-letter languages that have a two-letter code
// (fra becomes fr), the variant posix, the keyword value "true", and legacy keyword names.
std::vector<std::string> corpus() {
    const char* languages[] = {"en", "DE", "zh", "sl", "qaa", "haw"};
    const char* scripts[] = {"", "-Latn", "-hant", "-CYRL"};
    const char* regions[] = {"", "-US", "-gb", "-419", "-CH"};
    const char* variants[] = {"", "-1996", "-rozaj-BISKE", "-biske-rozaj", "-fonipa"};
    const char* extensions[] = {"",
                                "-a-bbb",
                                "-u-ca-buddhist-co-phonebk",
                                "-u-co-phonebk-ca-buddhist",
                                "-b-ccc-a-bbb",
                                "-x-foo-bar",
                                "-t-de-h0-hybrid",
                                "-u-nu-thai-x-priv",
                                "-U-CA-JAPANESE"};
    std::vector<std::string> tags;
    for (const char* l : languages)
        for (const char* s : scripts)
            for (const char* r : regions)
                for (const char* v : variants)
                    for (const char* e : extensions) tags.push_back(std::string(l) + s + r + v + e);
    return tags;
}

TEST(IcuTags, SameCanonicalTextForTagsBothAccept) {
    std::size_t compared = 0;
    for (const std::string& tag : corpus()) {
        Result<LanguageTag, TagError> ours = LanguageTag::parse(tag);
        std::optional<std::string> icu = icu_canonical(tag);
        if (!ours.has_value() || !icu) continue;
        EXPECT_EQ(ours->to_string(), *icu) << tag;
        ++compared;
    }
    EXPECT_GT(compared, 4000u);
}

TEST(IcuTags, TagsIcuRefusesWholeWeRefuseToo) {
    for (const char* tag : {"en-USA-x", "en-a-bbb-a-ccc", "en-u", "en--US", "en-1996-1996", "e"}) {
        EXPECT_FALSE(icu_canonical(tag).has_value()) << tag;
        EXPECT_FALSE(LanguageTag::parse(tag).has_value()) << tag;
    }
}

}  // namespace
}  // namespace qv_i18n
