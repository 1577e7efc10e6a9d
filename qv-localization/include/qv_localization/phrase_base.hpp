#pragma once
// What every generated phrase type is made of. A phrase type carries no text of its own: it
// names a row of the generated text tables, and the functions here look the row up with the
// current locale and the doubled-text switch.

#include <array>
#include <cstddef>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include <qv_config/export.hpp>
#include <qv_localization/switches.hpp>

namespace qv_localization {

namespace detail {

// A text argument. Binding it to a temporary std::string is refused at compile time, so a
// phrase value can never hold a view of a string that died before it.
struct TextArg {
    std::string_view view;
    constexpr TextArg(std::string_view v) noexcept : view(v) {}
    constexpr TextArg(const char* s) noexcept : view(s) {}
    TextArg(const std::string& s) noexcept : view(s) {}
    TextArg(std::string&&) = delete;
    constexpr operator std::string_view() const noexcept { return view; }
};

// One argument as the shared formatter sees it. Integers keep their bits in `integer`; a float
// travels as a double, which holds it exactly, and is written back in its own shortest form.
struct Arg {
    enum class Kind : std::uint8_t { Text, Unsigned, Signed, Double, Float, Bool };
    Kind kind;
    std::string_view text_value;
    std::uint64_t integer = 0;
    double real = 0;

    static constexpr Arg text(std::string_view v) noexcept { return {Kind::Text, v, 0, 0}; }
    static constexpr Arg unsigned_(std::uint64_t v) noexcept { return {Kind::Unsigned, {}, v, 0}; }
    static constexpr Arg signed_(std::int64_t v) noexcept {
        return {Kind::Signed, {}, static_cast<std::uint64_t>(v), 0};
    }
    static constexpr Arg double_(double v) noexcept { return {Kind::Double, {}, 0, v}; }
    static constexpr Arg float_(float v) noexcept { return {Kind::Float, {}, 0, v}; }
    static constexpr Arg bool_(bool v) noexcept { return {Kind::Bool, {}, v ? 1u : 0u, 0}; }
};

// A run of bytes in kTextBlob. For a text without arguments the run is the normal text and the
// doubled text "T T" starts at the same offset, so both are static.
struct TextRef {
    std::uint32_t offset;
    std::uint32_t size;
};

inline constexpr std::size_t kLocaleCount = kSupportedLocaleCount;

// The generated text store and the tables of the phrases without arguments.
extern QV_API const char kTextBlob[];
extern QV_API const TextRef kPlainTexts[];  // 13 per phrase, by locale value - 1
extern QV_API const TextRef kSingleTexts[];

inline std::string_view stored_text(const TextRef& t, bool doubled) noexcept {
    return {kTextBlob + t.offset, doubled ? 2 * std::size_t{t.size} + 1 : t.size};
}

// Text of a plain phrase (one text per locale) in the current locale and doubled state.
inline std::string_view plain_text(std::uint32_t id) noexcept {
    const auto locale = static_cast<std::size_t>(current_locale());
    const TextRef& t = kPlainTexts[id * kLocaleCount + locale - 1];
    return stored_text(t, current_doubled());
}

// Text of a single-text phrase: the locale is never asked.
inline std::string_view single_text(std::uint32_t id) noexcept {
    return stored_text(kSingleTexts[id], current_doubled());
}

// Owned text of a phrase with arguments: locale, plural form, doubled state, formatting.
QV_API std::string render(std::uint32_t id, const Arg* args, std::size_t count);

// `text`, ". " and the current text of MoreActions, which is looked up after `text` was taken.
QV_API std::string append_more_actions(std::string_view text);
QV_API std::string append_more_actions(std::string&& text);

template <class R>
concept TextResult = std::same_as<R, std::string> || std::same_as<R, std::string_view>;

// The operations live in a few class templates and in namespace-scope operator templates found
// by argument-dependent lookup, rather than in friends of each phrase type: thousands of friend
// declarations make every translation unit that includes the catalogue slow to compile.

template <class D, std::uint32_t Id, std::string_view (*Lookup)(std::uint32_t) noexcept>
struct UnitPhrase {
    using qv_unit_phrase = void;

    template <class R = std::string>
        requires TextResult<R>
    R localize() const {
        return R(Lookup(Id));
    }

    std::string more_actions() const { return append_more_actions(Lookup(Id)); }
};

// A phrase without arguments: every operation.
template <class D, std::uint32_t Id>
using PlainPhrase = UnitPhrase<D, Id, &plain_text>;

// A single-text phrase without arguments: every operation, no locale.
template <class D, std::uint32_t Id>
using SinglePhrase = UnitPhrase<D, Id, &single_text>;

// A phrase with arguments: owned localize and more_actions only.
template <class D, std::uint32_t Id>
struct ArgPhrase {
    template <class R = std::string>
        requires std::same_as<R, std::string>
    std::string localize() const {
        const auto a = static_cast<const D&>(*this).args();
        return render(Id, a.data(), a.size());
    }

    std::string more_actions() const { return append_more_actions(localize()); }
};

// A single-text phrase with arguments also compares (on the left) with a borrowed string.
template <class D, std::uint32_t Id>
struct SingleArgPhrase : ArgPhrase<D, Id> {
    using qv_single_arg_phrase = void;
};

template <class P>
concept UnitPhraseType = requires { typename P::qv_unit_phrase; };
template <class P>
concept SingleArgPhraseType = requires { typename P::qv_single_arg_phrase; };

// Equality with a borrowed or owned string, the string on either side (C++20 rewrites the
// reversed forms); display writes the text as a string, so width, fill and alignment apply.
template <UnitPhraseType P>
bool operator==(const P& phrase, std::string_view s) noexcept {
    return phrase.template localize<std::string_view>() == s;
}

// The stream's width counts bytes; a text's width counts characters, so the width is widened by
// the bytes that continue a UTF-8 sequence, and "地区" in a width of 4 takes two fill characters.
inline std::streamsize continuation_bytes(std::string_view text) noexcept {
    std::streamsize n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    return n;
}

template <class Traits, UnitPhraseType P>
std::basic_ostream<char, Traits>& operator<<(std::basic_ostream<char, Traits>& os, const P& phrase) {
    const std::string_view text = phrase.template localize<std::string_view>();
    if (os.width() > 0) os.width(os.width() + continuation_bytes(text));
    return os << text;
}

template <SingleArgPhraseType P>
bool operator==(const P& phrase, std::string_view s) {
    return phrase.localize() == s;
}
// Only that form: not with an owned string, and not with the string on the left.
template <SingleArgPhraseType P, class S>
    requires std::same_as<S, std::string>
bool operator==(const P&, const S&) = delete;
template <SingleArgPhraseType P>
bool operator==(std::string_view, const P&) = delete;

}  // namespace detail

// The text, ". " and the text of MoreActions; for phrases and for strings, which stay as they are.
inline std::string more_actions(std::string_view text) { return detail::append_more_actions(text); }
inline std::string more_actions(const std::string& text) { return detail::append_more_actions(std::string_view(text)); }
inline std::string more_actions(const char* text) { return detail::append_more_actions(std::string_view(text)); }
template <class P>
    requires requires(const P& p) {
        { p.more_actions() } -> std::same_as<std::string>;
    }
std::string more_actions(const P& phrase) {
    return phrase.more_actions();
}

template <class T>
concept Accessibilize = requires(const T& t) {
    { qv_localization::more_actions(t) } -> std::same_as<std::string>;
};

}  // namespace qv_localization
