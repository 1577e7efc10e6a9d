/*
 * Parses language tags into a canonical form and derives from them the shorter text that selects
 * locale data. TagParser walks the text once through Subtags, in the fixed order language, script,
 * region, variants, extensions, and normalizes case and order as it stores each part. Tags that
 * differ only in case, separator or order of variants and extensions therefore print the same
 * text. DataLocale later walks the stored extension text with the same Subtags class and relies on
 * the order that the parser gave it.
 */
#include <qv_i18n/language_tag.hpp>

#include <algorithm>
#include <vector>

namespace qv_i18n {
namespace {

// These tests know ASCII only and ignore the C locale, so each byte of a multi-byte UTF-8
// character fails them and the subtag holding it is refused.
constexpr bool is_alpha(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool is_alnum(char c) noexcept { return is_alpha(c) || is_digit(c); }
constexpr char lower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
constexpr char upper(char c) noexcept { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

template <class Pred>
bool all_of(std::string_view s, Pred pred) {
    for (char c : s)
        if (!pred(c)) return false;
    // An empty view passes, so a caller has to check the length as well.
    return true;
}
bool alpha_of(std::string_view s, std::size_t lo, std::size_t hi) {
    return s.size() >= lo && s.size() <= hi && all_of(s, is_alpha);
}
bool alnum_of(std::string_view s, std::size_t lo, std::size_t hi) {
    return s.size() >= lo && s.size() <= hi && all_of(s, is_alnum);
}

bool is_script(std::string_view s) { return alpha_of(s, 4, 4); }
bool is_region(std::string_view s) {
    return alpha_of(s, 2, 2) ||
           (s.size() == 3 && all_of(s, is_digit));
}
// A subtag of four letters is a script, so a variant of four characters must start with a digit,
// as "1996" does. The shapes of script, region and variant never overlap, which lets the parser
// try them in turn without looking ahead.
bool is_variant(std::string_view s) {
    return alnum_of(s, 5, 8) || (s.size() == 4 && is_digit(s[0]) && alnum_of(s, 4, 4));
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

// Splits on "-" and "_" without allocating per subtag.
class Subtags {
public:
    explicit Subtags(std::string_view text) : text_(text) {}
    // The test is "past the size", not "at the size", because advance() also steps over the
    // separator. For "en" the position goes from 0 to 3 and the walk ends; for "en-" it stops at
    // 3, equal to the size, and one empty subtag follows, which the parser then refuses.
    [[nodiscard]] bool done() const noexcept { return pos_ > text_.size(); }
    // Call this only while done() is false: past the end substr would throw, and noexcept turns
    // that into termination.
    [[nodiscard]] std::string_view peek() const noexcept {
        std::size_t end = pos_;
        while (end < text_.size() && text_[end] != '-' && text_[end] != '_') ++end;
        return text_.substr(pos_, end - pos_);
    }
    void advance() noexcept { pos_ += peek().size() + 1; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The separator depends on `out` being non-empty, so the first part gets no leading "-".
void append_joined(std::string& out, const std::vector<std::string>& parts) {
    for (const std::string& p : parts) {
        if (!out.empty()) out += '-';
        out += p;
    }
}

struct Extension {
    char singleton;
    std::string body;  // canonical subtags after the singleton, joined by "-"
};

// Canonical body of a "u" extension, or nothing when its structure is broken.
std::optional<std::string> unicode_extension(const std::vector<std::string>& subtags) {
    // The caller has already lowercased the subtags and checked that they are alphanumeric, so
    // only length and position decide their role here.
    std::vector<std::string> attributes;
    std::vector<std::pair<std::string, std::vector<std::string>>> keywords;
    for (const std::string& s : subtags) {
        if (s.size() == 2) {
            // Two characters make a key, whose second one must be a letter: "ca" is accepted,
            // while "c1" breaks the whole extension.
            if (!is_alpha(s[1])) return std::nullopt;
            keywords.push_back({s, {}});
        } else if (s.size() >= 3 && s.size() <= 8) {
            // Longer subtags are attributes until the first key appears; after that they belong to
            // the latest key.
            if (keywords.empty()) {
                attributes.push_back(s);
            } else {
                keywords.back().second.push_back(s);
            }
        } else {
            return std::nullopt;
        }
    }
    std::sort(attributes.begin(), attributes.end());
    attributes.erase(std::unique(attributes.begin(), attributes.end()), attributes.end());
    // The sort must be stable, because std::unique keeps the first of equal keys and that has to
    // be the one written first. "nu-latn-ca-gregory-nu-arab" becomes "ca-gregory-nu-latn". The
    // values of a key keep their order, since it can carry meaning.
    std::stable_sort(keywords.begin(), keywords.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    keywords.erase(std::unique(keywords.begin(), keywords.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; }),
                   keywords.end());
    std::string body;
    append_joined(body, attributes);
    for (const auto& [key, types] : keywords) {
        if (!body.empty()) body += '-';
        body += key;
        for (const std::string& t : types) (body += '-') += t;
    }
    return body;
}

}  // namespace

class TagParser {
public:
    static Result<LanguageTag, TagError> parse(std::string_view text) {
        LanguageTag tag;
        Subtags it(text);

        std::string_view s = it.peek();
        // The language is mandatory. Empty text also ends here, as its single subtag is empty. The
        // upper limit of three bounds the writes into lang_ below.
        if (!alpha_of(s, 2, 3)) return TagError::InvalidLanguage;
        for (char c : s) tag.lang_[tag.lang_len_++] = lower(c);
        it.advance();

        // The view `s` is assigned even when the test fails, which does no harm, because each
        // later step peeks again before using it.
        if (!it.done() && is_script(s = it.peek())) {
            tag.has_script_ = true;
            // Scripts are stored in title case, so "LATN" and "latn" both become "Latn".
            for (std::size_t i = 0; i < 4; ++i) tag.script_[i] = i == 0 ? upper(s[i]) : lower(s[i]);
            it.advance();
        }
        if (!it.done() && is_region(s = it.peek())) {
            for (char c : s) tag.region_[tag.region_len_++] = upper(c);
            it.advance();
        }

        std::vector<std::string> variants;
        while (!it.done() && is_variant(s = it.peek())) {
            std::string v = lowered(s);
            // Comparing the lowercased forms catches repeats that differ only in case.
            if (std::find(variants.begin(), variants.end(), v) != variants.end())
                return TagError::InvalidSubtag;
            variants.push_back(std::move(v));
            it.advance();
        }
        // Sorting makes the order in which the variants were written irrelevant to the stored
        // text.
        std::sort(variants.begin(), variants.end());
        append_joined(tag.variants_, variants);

        std::vector<Extension> extensions;
        while (!it.done()) {
            s = it.peek();
            // Whatever fits no earlier part must be a singleton. "USA" in "en-USA" is neither
            // script, region nor variant and has three characters, so it ends here, as does the
            // empty subtag left by a trailing "-".
            if (s.size() != 1 || !is_alnum(s[0])) return TagError::InvalidSubtag;
            const char singleton = lower(s[0]);
            it.advance();
            const bool private_use = singleton == 'x';
            std::vector<std::string> subtags;
            // Private use runs to the end of the tag; any other extension ends at the next singleton.
            while (!it.done() && (private_use || it.peek().size() != 1)) {
                s = it.peek();
                // An empty subtag is refused here too, since the lower limit is at least 1.
                // One-letter subtags are legal only in private use, where they no longer start an
                // extension.
                if (!alnum_of(s, private_use ? 1 : 2, 8)) return TagError::InvalidExtension;
                subtags.push_back(lowered(s));
                it.advance();
            }
            // A singleton needs content: "en-u" alone is an invalid extension.
            if (subtags.empty()) return TagError::InvalidExtension;
            for (const Extension& e : extensions)
                if (e.singleton == singleton) return TagError::DuplicatedExtension;
            std::string body;
            if (singleton == 'u') {
                std::optional<std::string> u = unicode_extension(subtags);
                if (!u) return TagError::InvalidExtension;
                body = std::move(*u);
            } else {
                append_joined(body, subtags);
            }
            extensions.push_back({singleton, std::move(body)});
        }
        // Private use always comes last; the other singletons in alphabetical order.
        std::sort(extensions.begin(), extensions.end(), [](const Extension& a, const Extension& b) {
            // When exactly one side is "x", the other goes first, so even "z" comes before "x".
            // Otherwise the character codes decide, which puts digits before letters.
            return (a.singleton == 'x') != (b.singleton == 'x') ? b.singleton == 'x'
                                                                : a.singleton < b.singleton;
        });
        for (const Extension& e : extensions) {
            if (!tag.extensions_.empty()) tag.extensions_ += '-';
            (tag.extensions_ += e.singleton) += '-';
            tag.extensions_ += e.body;
        }
        return tag;
    }
};

Result<LanguageTag, TagError> LanguageTag::parse(std::string_view text) { return TagParser::parse(text); }

// Writes the parts in the order in which the parser expects them, so "EN_latn_us" comes out as
// "en-Latn-US".
std::string LanguageTag::to_string() const {
    std::string out(language());
    if (has_script_) (out += '-').append(script_, 4);
    if (region_len_ != 0) (out += '-').append(region_, region_len_);
    if (!variants_.empty()) (out += '-') += variants_;
    if (!extensions_.empty()) (out += '-') += extensions_;
    return out;
}

std::ostream& operator<<(std::ostream& os, const LanguageTag& tag) { return os << tag.to_string(); }

std::ostream& operator<<(std::ostream& os, TagError e) {
    switch (e) {
        case TagError::InvalidLanguage: return os << "invalid language subtag";
        case TagError::InvalidSubtag: return os << "invalid subtag";
        case TagError::InvalidExtension: return os << "invalid extension";
        case TagError::DuplicatedExtension: return os << "duplicated extension";
    }
    // Reached only for a value outside the enumerators; nothing is written then.
    return os;
}

// Keeps what identifies the data and drops the other extensions: "en-US-t-fr-u-ca-gregory-x-abc"
// gives "en-US-u-ca-gregory".
DataLocale::DataLocale(const LanguageTag& tag) : text_(tag.language()) {
    if (auto script = tag.script()) (text_ += '-') += *script;
    if (auto region = tag.region()) (text_ += '-') += *region;
    if (!tag.variants().empty()) (text_ += '-') += tag.variants();
    // Only the "u" extension selects data. Private use ("x") sorts last and may hold one-letter
    // subtags, so the walk stops there.
    Subtags it(tag.extensions());
    bool in_unicode = false;
    while (!it.done()) {
        std::string_view s = it.peek();
        if (s == "x") break;
        // Before "x", a one-character subtag is always a singleton, because the parser demands at
        // least two characters inside other extensions. Each singleton therefore switches copying
        // on or off. With no extensions the walk sees one empty subtag and adds nothing.
        if (s.size() == 1) in_unicode = s == "u";
        if (in_unicode) (text_ += '-') += s;
        it.advance();
    }
}

std::ostream& operator<<(std::ostream& os, const DataLocale& l) { return os << l.text_; }

}  // namespace qv_i18n
