#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <qv_config/export.hpp>
#include <qv_i18n/result.hpp>

// BCP 47 language tags.
//
// This is our own parser rather than a general-purpose one because the locale model depends on
// its exact acceptance rules: "-" and "_" both separate subtags; the language subtag has two or
// three letters and nothing else (no extended language subtags, no four- to eight-letter
// languages, no grandfathered or private-use-only tags), so "", "C", "default" and "en_USA" fail
// as an invalid language while "en-USA" fails as an invalid subtag, which the locale parser
// retries on its first subtag alone.
namespace qv_i18n {

enum class TagError : std::uint8_t {
    InvalidLanguage,
    InvalidSubtag,
    InvalidExtension,
    DuplicatedExtension,
};

QV_API std::ostream& operator<<(std::ostream& os, TagError e);

// A parsed tag, held in canonical form: language in lower case, script in title case, region in
// upper case, variants in lower case and sorted, extensions in lower case ordered by their
// singleton with private use last, and inside a "u" extension the attributes sorted and the
// keywords sorted by key (the first of two equal keys wins).
class QV_API LanguageTag {
public:
    [[nodiscard]] static Result<LanguageTag, TagError> parse(std::string_view text);

    [[nodiscard]] std::string_view language() const noexcept { return {lang_, lang_len_}; }
    [[nodiscard]] std::optional<std::string_view> script() const noexcept {
        if (!has_script_) return std::nullopt;
        return std::string_view(script_, 4);
    }
    [[nodiscard]] std::optional<std::string_view> region() const noexcept {
        if (region_len_ == 0) return std::nullopt;
        return std::string_view(region_, region_len_);
    }
    // The variants joined by "-" (empty when there are none).
    [[nodiscard]] const std::string& variants() const noexcept { return variants_; }
    // The extensions and private use joined by "-", singletons included (empty when none).
    [[nodiscard]] const std::string& extensions() const noexcept { return extensions_; }

    // The canonical text form, subtags joined by "-".
    [[nodiscard]] std::string to_string() const;
    friend QV_API std::ostream& operator<<(std::ostream& os, const LanguageTag& tag);

    friend bool operator==(const LanguageTag&, const LanguageTag&) = default;

private:
    LanguageTag() = default;

    char lang_[3] = {};
    std::uint8_t lang_len_ = 0;
    char script_[4] = {};
    bool has_script_ = false;
    char region_[3] = {};
    std::uint8_t region_len_ = 0;
    std::string variants_;
    std::string extensions_;

    friend class TagParser;
};

// What a data lookup is keyed by: the tag's language, script, region and variants plus its
// Unicode extension keywords; other extensions and private use do not select data.
class QV_API DataLocale {
public:
    explicit DataLocale(const LanguageTag& tag);

    [[nodiscard]] const std::string& to_string() const noexcept { return text_; }
    friend bool operator==(const DataLocale&, const DataLocale&) = default;
    friend QV_API std::ostream& operator<<(std::ostream& os, const DataLocale& l);

private:
    std::string text_;
};

}  // namespace qv_i18n
