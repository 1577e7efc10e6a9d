#include <qv_i18n/locale.hpp>

#include <cstdio>

namespace qv_i18n {
namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The conversion without the fallback: the locale the tag names, or why it names none.
Result<Locale, ParseLocaleError> strict_locale(Language language, const LanguageTag& tag) {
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
    Result<Locale, ParseLocaleError> strict = strict_locale(language, tag);
    if (language == Language::Zh) {
        const Script script = tag.script() ? script_from(*tag.script()) : Script::None;
        if (script == Script::Hans) return *Locale::create(Language::Zh, Region::CN);
        if (script == Script::Hant) {
            if (strict) return *strict;
            return *Locale::create(Language::Zh, Region::TW);
        }
    }
    if (strict) return *strict;
    return strict.error().next_best_locale();
}

std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    char32_t min = 0;
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) len = 2, min = 0x80;
    else if (b >= 0xE0 && b <= 0xEF) len = 3, min = 0x800;
    else if (b >= 0xF0 && b <= 0xF4) len = 4, min = 0x10000;
    else return 0;
    if (i + len > s.size()) return 0;
    char32_t cp = b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

void append_hex_escape(std::string& out, const char* prefix, unsigned value, const char* suffix) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%x%s", prefix, value, suffix);
    out += buf;
}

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
    if (!tag) return unrecognized_language(text);
    return locale_of_tag(*tag);
}

Locale Locale::from_sys_locale(SysLocale sys) { return locale_of_tag(sys.tag()); }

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
    std::string tag(text.substr(0, text.find('.')));
    for (char& c : tag)
        if (c == '_') c = '-';
    Result<SysLocale, ParseLocaleError> sys = SysLocale::parse(tag);
    if (!sys) return sys.error().next_best_locale();
    return Locale::from_sys_locale(std::move(sys).value());
}

// ---- ParseLocaleError ------------------------------------------------------------------------

Locale ParseLocaleError::next_best_locale() const noexcept {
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

SysLocale::SysLocale(const Locale& locale) : tag_(*LanguageTag::parse(locale.to_string())) {}

Result<SysLocale, ParseLocaleError> SysLocale::parse(std::string_view text) {
    Result<LanguageTag, TagError> tag = parse_with_retry(text);
    if (!tag) return unrecognized_language(text);
    return SysLocale(std::move(tag).value());
}

std::ostream& operator<<(std::ostream& os, const SysLocale& l) { return os << l.tag(); }

// ---- text helpers ----------------------------------------------------------------------------

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = utf8_sequence_length(text, i);
        if (len == 0) {
            append_hex_escape(out, "\\x", static_cast<unsigned char>(text[i]), "");
            ++i;
            continue;
        }
        const auto b = static_cast<unsigned char>(text[i]);
        if (len == 1) {
            switch (b) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\0': out += "\\0"; break;
                default:
                    if (b < 0x20 || b == 0x7F) append_hex_escape(out, "\\u{", b, "}");
                    else out += char(b);
            }
        } else if (len == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // C1 control characters U+0080 to U+009F.
            append_hex_escape(out, "\\u{", static_cast<unsigned char>(text[i + 1]), "}");
        } else {
            out.append(text, i, len);
        }
        i += len;
    }
    out += '"';
    return out;
}

}  // namespace qv_i18n
