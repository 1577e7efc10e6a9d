/*
 * Maps language tags to the supported pairs of language and region, and falls back to a near match
 * when a tag names no such pair. Text first goes through parse_with_retry; Locale then reduces the
 * tag to language and region, while SysLocale keeps the tag whole. A malformed tag is an error for
 * both parsers, but once a tag has parsed, its conversion to a Locale always gives a result.
 * ParseLocaleError carries what was recognized, and next_best_locale builds the fallback from it.
 */
#include <qv_i18n/locale.hpp>

namespace qv_i18n {
namespace {

// Merges several lambdas into one callable, so std::visit picks the one for the alternative held.
// All of them must return the same type.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The conversion without the fallback: the locale the tag names, or why it names none.
Result<Locale, ParseLocaleError> strict_locale(Language language, const LanguageTag& tag) {
    // The checks go from missing to unknown to unsuitable region. Both errors carry the language,
    // which next_best_locale needs for its fallback.
    const std::optional<std::string_view> region_text = tag.region();
    if (!region_text) return Locale(language);
    const std::optional<Region> region = parse_region(*region_text);
    if (!region) return ParseLocaleError(ParseLocaleError::UnrecognizedRegion{language, std::string(*region_text)});
    if (auto l = Locale::create(language, *region)) return *l;
    return ParseLocaleError(ParseLocaleError::InvalidRegionForLanguage{language, *region});
}

Locale locale_of_tag(const LanguageTag& tag) {
    // Three-letter languages and languages outside the table read as English.
    const Language language = language_from(tag.language());
    // Computed before the Chinese case because both the Hant branch and the general path use it.
    Result<Locale, ParseLocaleError> strict = strict_locale(language, tag);
    if (language == Language::Zh) {
        const Script script = tag.script() ? script_from(*tag.script()) : Script::None;
        // The script outweighs the region here, so "zh-Hans-TW" gives the CN locale. The result of
        // create is dereferenced unchecked, so the pair Zh and CN must stay one that it accepts;
        // the same goes for Zh and TW below.
        if (script == Script::Hans) return *Locale::create(Language::Zh, Region::CN);
        if (script == Script::Hant) {
            if (strict) return *strict;
            // Reached when the tag has a region that is unknown or does not go with Chinese.
            return *Locale::create(Language::Zh, Region::TW);
        }
    }
    if (strict) return *strict;
    return strict.error().next_best_locale();
}

// Only InvalidSubtag leads to a second attempt, which drops everything after the first "-", even
// parts that were valid: "en-US-USA" ends up as "en". A bad language or a broken extension is
// returned as it is.
Result<LanguageTag, TagError> parse_with_retry(std::string_view text) {
    Result<LanguageTag, TagError> tag = LanguageTag::parse(text);
    // "en-USA": an invalid subtag after a language; the language alone may still do.
    if (!tag && tag.error() == TagError::InvalidSubtag) tag = LanguageTag::parse(text.substr(0, text.find('-')));
    return tag;
}

ParseLocaleError unrecognized_language(std::string_view text) {
    return ParseLocaleError(ParseLocaleError::UnrecognizedLanguage{std::string(text)});
}

}  // namespace

// ---- Locale ----------------------------------------------------------------------------------

Result<Locale, ParseLocaleError> Locale::parse(std::string_view text) {
    Result<LanguageTag, TagError> tag = parse_with_retry(text);
    // The error quotes the whole input, not the shortened text of the retry.
    if (!tag) return unrecognized_language(text);
    return locale_of_tag(*tag);
}

// Cannot fail: a region that is unknown or unsuitable falls back inside locale_of_tag.
Locale Locale::from_sys_locale(SysLocale sys) { return locale_of_tag(sys.tag()); }

// An empty result covers both "no choice made" and text that does not parse, so the caller cannot
// tell them apart.
std::optional<Locale> Locale::from_settings(std::string_view text) {
    if (text.empty() || text == "default") return std::nullopt;
    Result<Locale, ParseLocaleError> parsed = parse(text);
    if (!parsed) return std::nullopt;
    return *parsed;
}

std::string Locale::to_string() const {
    std::string out(code(language_));
    if (auto r = region()) (out += '-') += code(*r);
    return out;
}

std::string Locale::debug_string() const { return "locale!(" + to_string() + ")"; }

std::ostream& operator<<(std::ostream& os, const Locale& l) { return os << l.to_string(); }

Locale parse_locale_with_fallback(std::string_view text) {
    // Cuts off the encoding of a POSIX locale name: "en_US.UTF-8" becomes "en_US" here and "en-US"
    // after the loop. The underscores must go before parsing, because parse_with_retry looks only
    // for "-" when it shortens the text. That is how "de_DE@euro" still yields "de".
    std::string tag(text.substr(0, text.find('.')));
    for (char& c : tag)
        if (c == '_') c = '-';
    Result<SysLocale, ParseLocaleError> sys = SysLocale::parse(tag);
    // A name such as "C" is too short for a language and ends here, which gives en-US.
    if (!sys) return sys.error().next_best_locale();
    return Locale::from_sys_locale(std::move(sys).value());
}

// ---- ParseLocaleError ------------------------------------------------------------------------

Locale ParseLocaleError::next_best_locale() const noexcept {
    // Without a known language the answer is en-US; otherwise the language is kept and only the
    // region is given up.
    return std::visit(Overloaded{
                          [](const UnrecognizedLanguage&) { return *Locale::create(Language::En, Region::US); },
                          [](const UnrecognizedRegion& e) { return Locale(e.language); },
                          [](const InvalidRegionForLanguage& e) { return Locale(e.language); },
                      },
                      kind_);
}

std::string ParseLocaleError::to_string() const {
    return std::visit(Overloaded{
                          [](const UnrecognizedLanguage& e) {
                              return "unrecognized language code " + debug_quoted(e.text);
                          },
                          [](const UnrecognizedRegion& e) {
                              return "unrecognized region code " + debug_quoted(e.region);
                          },
                          [](const InvalidRegionForLanguage& e) {
                              std::string out(code(e.region));
                              out += " is not a valid region for language ";
                              out += code(e.language);
                              return out;
                          },
                      },
                      kind_);
}

// Shows the alternative and its fields, unlike the sentence that to_string gives. Text taken from
// the input is quoted, while recognized languages and regions appear as bare codes.
std::string ParseLocaleError::debug_string() const {
    return std::visit(Overloaded{
                          [](const UnrecognizedLanguage& e) {
                              return "UnrecognizedLanguage(" + debug_quoted(e.text) + ")";
                          },
                          [](const UnrecognizedRegion& e) {
                              std::string out = "UnrecognizedRegion { language: ";
                              out += code(e.language);
                              out += ", region: " + debug_quoted(e.region) + " }";
                              return out;
                          },
                          [](const InvalidRegionForLanguage& e) {
                              std::string out = "InvalidRegionForLanguage { language: ";
                              out += code(e.language);
                              out += ", region: ";
                              out += code(e.region);
                              out += " }";
                              return out;
                          },
                      },
                      kind_);
}

std::ostream& operator<<(std::ostream& os, const ParseLocaleError& e) { return os << e.to_string(); }

// ---- SysLocale -------------------------------------------------------------------------------

SysLocale::SysLocale() : tag_(*LanguageTag::parse("en-US")) {}

// The parse result is dereferenced unchecked, so each language code must have two or three letters
// and each region code two letters or three digits.
SysLocale::SysLocale(const Locale& locale) : tag_(*LanguageTag::parse(locale.to_string())) {}

// Does not check that the language or region is supported; only the form of the tag counts.
// Script, variants and extensions survive here, whereas Locale::parse reduces them away.
Result<SysLocale, ParseLocaleError> SysLocale::parse(std::string_view text) {
    Result<LanguageTag, TagError> tag = parse_with_retry(text);
    if (!tag) return unrecognized_language(text);
    return SysLocale(std::move(tag).value());
}

std::ostream& operator<<(std::ostream& os, const SysLocale& l) { return os << l.tag(); }

}  // namespace qv_i18n
