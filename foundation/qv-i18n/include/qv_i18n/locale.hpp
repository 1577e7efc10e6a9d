#pragma once
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include <qv_base/debug_quoted.hpp>
#include <qv_config/export.hpp>
#include <qv_i18n/language_tag.hpp>
#include <qv_i18n/result.hpp>
#include <qv_log/loggable.hpp>

// The locale model: a closed set of languages and regions, which regions each language may
// carry, and the two Chinese scripts. Every parser here reports failure as a value.
namespace qv_i18n {

enum class Language : std::uint8_t {
    Af, Am, Be, Bg, Ca, Cs, Da, De, El, En, Eo, Es, Et, Eu, Fi, Fr, He, Hi, Hr, Hu,
    Hy, Is, It, Ja, Kk, Ko, Lt, Nl, No, Pl, Pt, Ro, Ru, Sk, Sl, Sr, Sv, Tr, Uk, Zh,
};
inline constexpr std::size_t kLanguageCount = 40;

// Alphabetical except that YU comes before UY; the values are part of the locale ordering.
enum class Region : std::uint8_t {
    AM, AT, AU, BE, BG, BR, BY, CA, CH, CN, CZ, DE, DK, EE, ES, ET, FI, FR, GB, GR, HK, HR, HU,
    IE, IL, IN, IS, IT, JP, KR, KZ, LT, NL, NO, NZ, PL, PT, RO, RU, SE, SI, SK, TR, TW, UA, US,
    YU, UY, ZA,
};
inline constexpr std::size_t kRegionCount = 49;

enum class Script : std::uint8_t { Hans, Hant, None };

namespace codes_detail {

inline constexpr std::array<std::string_view, kLanguageCount> kLanguageCodes = {
    "af", "am", "be", "bg", "ca", "cs", "da", "de", "el", "en", "eo", "es", "et", "eu",
    "fi", "fr", "he", "hi", "hr", "hu", "hy", "is", "it", "ja", "kk", "ko", "lt", "nl",
    "no", "pl", "pt", "ro", "ru", "sk", "sl", "sr", "sv", "tr", "uk", "zh",
};
inline constexpr std::array<std::string_view, kLanguageCount> kLanguageNames = {
    "Afrikaans", "Amharic",   "Belarusian", "Bulgarian", "Catalan",   "Czech",     "Danish",
    "German",    "Greek",     "English",    "Esperanto", "Spanish",   "Estonian",  "Basque",
    "Finnish",   "French",    "Hebrew",     "Hindi",     "Croatian",  "Hungarian", "Armenian",
    "Icelandic", "Italian",   "Japanese",   "Kazakh",    "Korean",    "Lithuanian", "Dutch",
    "Norwegian", "Polish",    "Portuguese", "Romanian",  "Russian",   "Slovak",    "Slovenian",
    "Serbian",   "Swedish",   "Turkish",    "Ukrainian", "Chinese",
};
inline constexpr std::array<std::string_view, kRegionCount> kRegionCodes = {
    "AM", "AT", "AU", "BE", "BG", "BR", "BY", "CA", "CH", "CN", "CZ", "DE", "DK",
    "EE", "ES", "ET", "FI", "FR", "GB", "GR", "HK", "HR", "HU", "IE", "IL", "IN",
    "IS", "IT", "JP", "KR", "KZ", "LT", "NL", "NO", "NZ", "PL", "PT", "RO", "RU",
    "SE", "SI", "SK", "TR", "TW", "UA", "US", "YU", "UY", "ZA",
};
inline constexpr std::array<std::string_view, 3> kScriptWords = {"HANS", "HANT", "NONE"};

// Regions a locale of each language may carry, in their stored order (only membership counts).
// Up to eight regions per language; unused slots hold the language's first region again.
using R = Region;
inline constexpr std::array<std::array<Region, 8>, kLanguageCount> kAllowedRegions = {{
    {R::ZA, R::ZA, R::ZA, R::ZA, R::ZA, R::ZA, R::ZA, R::ZA},  // af
    {R::ET, R::ET, R::ET, R::ET, R::ET, R::ET, R::ET, R::ET},  // am
    {R::BY, R::BY, R::BY, R::BY, R::BY, R::BY, R::BY, R::BY},  // be
    {R::BG, R::BG, R::BG, R::BG, R::BG, R::BG, R::BG, R::BG},  // bg
    {R::ES, R::ES, R::ES, R::ES, R::ES, R::ES, R::ES, R::ES},  // ca
    {R::CZ, R::CZ, R::CZ, R::CZ, R::CZ, R::CZ, R::CZ, R::CZ},  // cs
    {R::DK, R::DK, R::DK, R::DK, R::DK, R::DK, R::DK, R::DK},  // da
    {R::CH, R::DE, R::AT, R::CH, R::CH, R::CH, R::CH, R::CH},  // de
    {R::GR, R::GR, R::GR, R::GR, R::GR, R::GR, R::GR, R::GR},  // el
    {R::NZ, R::US, R::AU, R::CA, R::GB, R::IE, R::DE, R::IL},  // en
    {R::UY, R::UY, R::UY, R::UY, R::UY, R::UY, R::UY, R::UY},  // eo
    {R::ES, R::ES, R::ES, R::ES, R::ES, R::ES, R::ES, R::ES},  // es
    {R::EE, R::EE, R::EE, R::EE, R::EE, R::EE, R::EE, R::EE},  // et
    {R::ES, R::ES, R::ES, R::ES, R::ES, R::ES, R::ES, R::ES},  // eu
    {R::FI, R::FI, R::FI, R::FI, R::FI, R::FI, R::FI, R::FI},  // fi
    {R::CH, R::BE, R::FR, R::CA, R::CH, R::CH, R::CH, R::CH},  // fr
    {R::IL, R::IL, R::IL, R::IL, R::IL, R::IL, R::IL, R::IL},  // he
    {R::IN, R::IN, R::IN, R::IN, R::IN, R::IN, R::IN, R::IN},  // hi
    {R::HR, R::HR, R::HR, R::HR, R::HR, R::HR, R::HR, R::HR},  // hr
    {R::HU, R::HU, R::HU, R::HU, R::HU, R::HU, R::HU, R::HU},  // hu
    {R::AM, R::AM, R::AM, R::AM, R::AM, R::AM, R::AM, R::AM},  // hy
    {R::IS, R::IS, R::IS, R::IS, R::IS, R::IS, R::IS, R::IS},  // is
    {R::IT, R::CH, R::IT, R::IT, R::IT, R::IT, R::IT, R::IT},  // it
    {R::JP, R::JP, R::JP, R::JP, R::JP, R::JP, R::JP, R::JP},  // ja
    {R::KZ, R::KZ, R::KZ, R::KZ, R::KZ, R::KZ, R::KZ, R::KZ},  // kk
    {R::KR, R::KR, R::KR, R::KR, R::KR, R::KR, R::KR, R::KR},  // ko
    {R::LT, R::LT, R::LT, R::LT, R::LT, R::LT, R::LT, R::LT},  // lt
    {R::NL, R::BE, R::NL, R::NL, R::NL, R::NL, R::NL, R::NL},  // nl
    {R::NO, R::NO, R::NO, R::NO, R::NO, R::NO, R::NO, R::NO},  // no
    {R::PL, R::PL, R::PL, R::PL, R::PL, R::PL, R::PL, R::PL},  // pl
    {R::BR, R::PT, R::BR, R::BR, R::BR, R::BR, R::BR, R::BR},  // pt
    {R::RO, R::RO, R::RO, R::RO, R::RO, R::RO, R::RO, R::RO},  // ro
    {R::RU, R::RU, R::RU, R::RU, R::RU, R::RU, R::RU, R::RU},  // ru
    {R::SK, R::SK, R::SK, R::SK, R::SK, R::SK, R::SK, R::SK},  // sk
    {R::SI, R::SI, R::SI, R::SI, R::SI, R::SI, R::SI, R::SI},  // sl
    {R::YU, R::YU, R::YU, R::YU, R::YU, R::YU, R::YU, R::YU},  // sr
    {R::SE, R::SE, R::SE, R::SE, R::SE, R::SE, R::SE, R::SE},  // sv
    {R::TR, R::TR, R::TR, R::TR, R::TR, R::TR, R::TR, R::TR},  // tr
    {R::UA, R::UA, R::UA, R::UA, R::UA, R::UA, R::UA, R::UA},  // uk
    {R::CN, R::HK, R::TW, R::CN, R::CN, R::CN, R::CN, R::CN},  // zh
}};

// Two-letter codes are found through a table indexed by their two letters, built at compile time;
// a script word is one of three and is compared directly. Texts of another length, empty texts
// and texts that match no code give nothing; nothing is allocated.
template <std::size_t N>
constexpr std::array<std::uint8_t, 26 * 26> pair_index(const std::array<std::string_view, N>& codes) {
    std::array<std::uint8_t, 26 * 26> index{};
    for (std::size_t i = 0; i < N; ++i) {
        const char base = codes[i][0] >= 'a' ? 'a' : 'A';
        index[std::size_t(codes[i][0] - base) * 26 + std::size_t(codes[i][1] - base)] = std::uint8_t(i + 1);
    }
    return index;
}
inline constexpr auto kLanguageIndex = pair_index(kLanguageCodes);
inline constexpr auto kRegionIndex = pair_index(kRegionCodes);

// 0 to 25 for an ASCII letter of either case, else -1.
constexpr int letter(char c) noexcept {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return -1;
}

constexpr std::optional<std::size_t> find_pair(std::string_view text,
                                               const std::array<std::uint8_t, 26 * 26>& index) noexcept {
    if (text.size() != 2) return std::nullopt;
    const int a = letter(text[0]);
    const int b = letter(text[1]);
    if (a < 0 || b < 0) return std::nullopt;
    const std::uint8_t v = index[std::size_t(a * 26 + b)];
    if (v == 0) return std::nullopt;
    return std::size_t(v - 1);
}

constexpr std::optional<std::size_t> find_script(std::string_view text) noexcept {
    if (text.size() != 4) return std::nullopt;
    for (std::size_t i = 0; i < kScriptWords.size(); ++i) {
        std::size_t k = 0;
        while (k < 4 && letter(text[k]) >= 0 && letter(text[k]) == letter(kScriptWords[i][k])) ++k;
        if (k == 4) return i;
    }
    return std::nullopt;
}

}  // namespace codes_detail

// ---- Language --------------------------------------------------------------------------------

// The two-letter code, matched without regard to ASCII case.
[[nodiscard]] constexpr std::optional<Language> parse_language(std::string_view text) noexcept {
    auto i = codes_detail::find_pair(text, codes_detail::kLanguageIndex);
    if (!i) return std::nullopt;
    return Language(*i);
}
// As parse_language, but English for any text that fails.
[[nodiscard]] constexpr Language language_from(std::string_view text) noexcept {
    return parse_language(text).value_or(Language::En);
}
[[nodiscard]] constexpr std::string_view code(Language l) noexcept {
    return codes_detail::kLanguageCodes[std::size_t(l)];
}
// The language's English name.
[[nodiscard]] constexpr std::string_view human_readable(Language l) noexcept {
    return codes_detail::kLanguageNames[std::size_t(l)];
}
[[nodiscard]] constexpr bool allows_region(Language l, Region r) noexcept {
    for (Region a : codes_detail::kAllowedRegions[std::size_t(l)])
        if (a == r) return true;
    return false;
}
inline std::ostream& operator<<(std::ostream& os, Language l) { return os << code(l); }

// ---- Region ----------------------------------------------------------------------------------

// The two-letter code, matched without regard to ASCII case.
[[nodiscard]] constexpr std::optional<Region> parse_region(std::string_view text) noexcept {
    auto i = codes_detail::find_pair(text, codes_detail::kRegionIndex);
    if (!i) return std::nullopt;
    return Region(*i);
}
// As parse_region, but US for any text that fails.
[[nodiscard]] constexpr Region region_from(std::string_view text) noexcept {
    return parse_region(text).value_or(Region::US);
}
[[nodiscard]] constexpr std::string_view code(Region r) noexcept {
    return codes_detail::kRegionCodes[std::size_t(r)];
}
// The code itself, except the script that the Chinese regions stand for.
[[nodiscard]] constexpr std::string_view human_readable(Region r) noexcept {
    switch (r) {
        case Region::CN: return "Simplified";
        case Region::HK:
        case Region::TW: return "Traditional";
        default: return code(r);
    }
}
// No region restricts the features offered in it.
[[nodiscard]] constexpr bool restricted(Region) noexcept { return false; }
inline std::ostream& operator<<(std::ostream& os, Region r) { return os << code(r); }

// ---- Script ----------------------------------------------------------------------------------

// "HANS", "HANT" or "NONE", matched without regard to ASCII case.
[[nodiscard]] constexpr std::optional<Script> parse_script(std::string_view text) noexcept {
    auto i = codes_detail::find_script(text);
    if (!i) return std::nullopt;
    return Script(*i);
}
// As parse_script, but None for any text that fails.
[[nodiscard]] constexpr Script script_from(std::string_view text) noexcept {
    return parse_script(text).value_or(Script::None);
}
[[nodiscard]] constexpr std::string_view code(Script s) noexcept {
    return codes_detail::kScriptWords[std::size_t(s)];
}
inline std::ostream& operator<<(std::ostream& os, Script s) { return os << code(s); }

// ---- Locale ----------------------------------------------------------------------------------

class Locale;
class SysLocale;
class ParseLocaleError;

// A language with an optional region; the region, when present, is always one that the language
// allows, and no operation can make a Locale that breaks this.
class QV_API Locale {
public:
    constexpr explicit Locale(Language language) noexcept : language_(language) {}

    // The locale of that language and region, or nothing when the language does not allow it.
    [[nodiscard]] static constexpr std::optional<Locale> create(Language language,
                                                                Region region) noexcept {
        if (!allows_region(language, region)) return std::nullopt;
        Locale l(language);
        l.region_ = std::uint8_t(region);
        return l;
    }

    // Parses a language tag; the region (for Chinese also the script) steers the result. The only
    // error is UnrecognizedLanguage.
    [[nodiscard]] static Result<Locale, ParseLocaleError> parse(std::string_view text);
    // Converts a system locale; never fails.
    [[nodiscard]] static Locale from_sys_locale(SysLocale sys);
    // Nothing for "", for exactly "default" and for text that does not parse.
    [[nodiscard]] static std::optional<Locale> from_settings(std::string_view text);

    [[nodiscard]] constexpr Language language() const noexcept { return language_; }
    [[nodiscard]] constexpr std::optional<Region> region() const noexcept {
        if (region_ == kNoRegion) return std::nullopt;
        return Region(region_);
    }

    // "de" or "de-CH".
    [[nodiscard]] std::string to_string() const;
    // "locale!(de-CH)".
    [[nodiscard]] std::string debug_string() const;
    friend QV_API std::ostream& operator<<(std::ostream& os, const Locale& l);

    friend constexpr bool operator==(const Locale&, const Locale&) = default;
    // English first, then by language; no region before any region; for English US before the
    // other regions; otherwise by region.
    friend constexpr std::strong_ordering operator<=>(const Locale& a, const Locale& b) noexcept {
        if (a.language_ != b.language_) {
            if (a.language_ == Language::En) return std::strong_ordering::less;
            if (b.language_ == Language::En) return std::strong_ordering::greater;
            return a.language_ <=> b.language_;
        }
        if (a.region_ == b.region_) return std::strong_ordering::equal;
        if (a.region_ == kNoRegion) return std::strong_ordering::less;
        if (b.region_ == kNoRegion) return std::strong_ordering::greater;
        if (a.language_ == Language::En) {
            if (a.region_ == std::uint8_t(Region::US)) return std::strong_ordering::less;
            if (b.region_ == std::uint8_t(Region::US)) return std::strong_ordering::greater;
        }
        return a.region_ <=> b.region_;
    }

private:
    static constexpr std::uint8_t kNoRegion = 0xFF;
    Language language_;
    std::uint8_t region_ = kNoRegion;
};
static_assert(sizeof(Locale) == 2);

// The language with that region, when the language allows it.
[[nodiscard]] constexpr std::optional<Locale> with_region(Language language, Region region) noexcept {
    return Locale::create(language, region);
}

// ---- ParseLocaleError ------------------------------------------------------------------------

class QV_API ParseLocaleError {
public:
    struct UnrecognizedLanguage {
        std::string text;  // the whole input
        friend bool operator==(const UnrecognizedLanguage&, const UnrecognizedLanguage&) = default;
    };
    struct UnrecognizedRegion {
        Language language;
        std::string region;  // the region subtag as the tag gave it
        friend bool operator==(const UnrecognizedRegion&, const UnrecognizedRegion&) = default;
    };
    struct InvalidRegionForLanguage {
        Language language;
        Region region;
        friend bool operator==(const InvalidRegionForLanguage&,
                               const InvalidRegionForLanguage&) = default;
    };
    using Kind = std::variant<UnrecognizedLanguage, UnrecognizedRegion, InvalidRegionForLanguage>;

    ParseLocaleError(UnrecognizedLanguage e) : kind_(std::move(e)) {}
    ParseLocaleError(UnrecognizedRegion e) : kind_(std::move(e)) {}
    ParseLocaleError(InvalidRegionForLanguage e) : kind_(e) {}

    [[nodiscard]] const Kind& kind() const noexcept { return kind_; }

    // en-US for an unrecognised language, else the language without region.
    [[nodiscard]] Locale next_best_locale() const noexcept;

    [[nodiscard]] std::string to_string() const;
    [[nodiscard]] std::string debug_string() const;
    friend QV_API std::ostream& operator<<(std::ostream& os, const ParseLocaleError& e);

    friend bool operator==(const ParseLocaleError&, const ParseLocaleError&) = default;

private:
    Kind kind_;
};

// ---- SysLocale -------------------------------------------------------------------------------

// The operating system's locale as a full language tag (script, region, variants and extensions
// kept).
class QV_API SysLocale {
public:
    // The tag "en-US".
    SysLocale();
    explicit SysLocale(LanguageTag tag) : tag_(std::move(tag)) {}
    explicit SysLocale(const Locale& locale);

    // On an invalid subtag the text before the first "-" is tried alone ("en-USA" gives "en");
    // every failure is UnrecognizedLanguage with the whole input.
    [[nodiscard]] static Result<SysLocale, ParseLocaleError> parse(std::string_view text);

    [[nodiscard]] const LanguageTag& tag() const noexcept { return tag_; }
    [[nodiscard]] DataLocale to_data_locale() const { return DataLocale(tag_); }

    // The tag's canonical text.
    [[nodiscard]] std::string to_string() const { return tag_.to_string(); }
    friend QV_API std::ostream& operator<<(std::ostream& os, const SysLocale& l);

    friend bool operator==(const SysLocale&, const SysLocale&) = default;

private:
    LanguageTag tag_;
};

// Cuts the text at its first ".", reads "_" as "-" (so "ja_JP.UTF-8" gives ja-JP) and falls
// back to en-US when the rest does not parse.
[[nodiscard]] QV_API Locale parse_locale_with_fallback(std::string_view text);

// Error texts quote what they were given in debug string form.
using qv_base::debug_quoted;

}  // namespace qv_i18n

// A locale is logged in its display form ("pt-BR"), never redacted.
template <>
struct qv_log::Loggable<qv_i18n::Locale> {
    static bool format(Formatter& out, const qv_i18n::Locale& v) {
        if (!out.write(code(v.language()))) return false;
        const std::optional<qv_i18n::Region> region = v.region();
        return !region || (out.write("-") && out.write(code(*region)));
    }
};
