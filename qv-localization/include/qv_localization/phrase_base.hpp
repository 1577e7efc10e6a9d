#pragma once
// What every generated phrase type is made of. A phrase type carries no text of its own: it
// names a row of the generated text tables, and the functions here look the row up with the
// current locale and the doubled-text switch.
//
// Every file that shows a text includes the whole catalogue, so a phrase must cost the compiler
// next to nothing: each generated phrase names a specialization of one of the small templates
// below at its own row, and the operations live in a few shared bases (one for the phrases
// without arguments by how their text is looked up, one per argument count), compiled once for
// every phrase. What a phrase's arguments
// are is in the generated tables, and the formatting is in the library. This header needs no
// streams: display is declared with <iosfwd> and written in the library.

#include <concepts>
#include <cstddef>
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

// One argument as the shared formatter reads it. Which member holds the value follows from the
// phrase's argument kinds in the generated table, so a value carries no kind of its own. Integers
// keep their bits in `integer`; a float travels as a double, which holds it exactly, and is
// written back in its own shortest form.
struct ArgValue {
    union {
        const char* chars;
        std::uint64_t integer;
        double real;
    };
    std::size_t size;  // a text's length in bytes; 0 for a number
};

// One overload per argument type a phrase can take, each an exact match.
inline ArgValue arg_value(TextArg t) noexcept {
    ArgValue v;
    v.chars = t.view.data();
    v.size = t.view.size();
    return v;
}
inline ArgValue arg_value(std::uint64_t n) noexcept {
    ArgValue v;
    v.integer = n;
    v.size = 0;
    return v;
}
inline ArgValue arg_value(std::uint32_t n) noexcept { return arg_value(std::uint64_t{n}); }
inline ArgValue arg_value(std::uint16_t n) noexcept { return arg_value(std::uint64_t{n}); }
inline ArgValue arg_value(std::uint8_t n) noexcept { return arg_value(std::uint64_t{n}); }
inline ArgValue arg_value(bool b) noexcept { return arg_value(std::uint64_t{b}); }
inline ArgValue arg_value(std::int32_t n) noexcept {
    return arg_value(static_cast<std::uint64_t>(static_cast<std::int64_t>(n)));
}
inline ArgValue arg_value(std::int16_t n) noexcept { return arg_value(std::int32_t{n}); }
inline ArgValue arg_value(std::int8_t n) noexcept { return arg_value(std::int32_t{n}); }
inline ArgValue arg_value(double d) noexcept {
    ArgValue v;
    v.real = d;
    v.size = 0;
    return v;
}
inline ArgValue arg_value(float f) noexcept { return arg_value(static_cast<double>(f)); }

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

// Owned text of phrase `id` with arguments (as many as the generated table gives it): locale,
// plural form, doubled state, formatting.
QV_API std::string render(std::uint32_t id, const ArgValue* args);

// `text`, ". " and the current text of MoreActions, which is looked up after `text` was taken.
QV_API std::string append_more_actions(std::string_view text);
QV_API std::string append_more_actions(std::string&& text);

template <class R>
concept TextResult = std::same_as<R, std::string> || std::same_as<R, std::string_view>;

// A phrase without arguments: every operation, its text looked up by `Lookup`.
template <std::string_view (*Lookup)(std::uint32_t) noexcept>
class UnitPhrase {
public:
    template <class R = std::string>
        requires TextResult<R>
    R localize() const {
        return R(Lookup(id_));
    }

    std::string more_actions() const { return append_more_actions(Lookup(id_)); }

protected:
    constexpr explicit UnitPhrase(std::uint32_t id) noexcept : id_(id) {}

private:
    std::uint32_t id_;
};

// A phrase without arguments that follows the locale.
using PlainPhrase = UnitPhrase<&plain_text>;
// A single-text phrase without arguments: no locale.
using SinglePhrase = UnitPhrase<&single_text>;

// A phrase with N arguments: owned localize and more_actions only.
template <std::size_t N>
class ArgPhrase {
public:
    template <class R = std::string>
        requires std::same_as<R, std::string>
    std::string localize() const {
        return render(id_, values_);
    }

    std::string more_actions() const { return append_more_actions(render(id_, values_)); }

protected:
    template <class... V>
    explicit ArgPhrase(std::uint32_t id, V... values) noexcept : id_(id), values_{values...} {}

private:
    std::uint32_t id_;
    ArgValue values_[N];
};

// A single-text phrase with N arguments also compares (on the left) with a borrowed string.
template <std::size_t N>
class SingleArgPhrase : public ArgPhrase<N> {
protected:
    using ArgPhrase<N>::ArgPhrase;
};

// The phrase types. A generated phrase names one of these at its own row Id (aliases have rows
// of their own), so every phrase is a type of its own, while the catalogue header costs the
// compiler one line per phrase: a specialization is only built when a file uses the phrase.
template <std::uint32_t Id>
struct Plain final : PlainPhrase {
    constexpr Plain() noexcept : PlainPhrase(Id) {}
};

template <std::uint32_t Id>
struct Single final : SinglePhrase {
    constexpr Single() noexcept : SinglePhrase(Id) {}
};

// The constructor takes the arguments in order, with their exact types.
template <std::uint32_t Id, class... Args>
struct WithArgs final : ArgPhrase<sizeof...(Args)> {
    explicit WithArgs(Args... args) noexcept : ArgPhrase<sizeof...(Args)>(Id, arg_value(args)...) {}
};

template <std::uint32_t Id, class... Args>
struct SingleWithArgs final : SingleArgPhrase<sizeof...(Args)> {
    explicit SingleWithArgs(Args... args) noexcept : SingleArgPhrase<sizeof...(Args)>(Id, arg_value(args)...) {}
};

// Equality with a borrowed or owned string, the string on either side (C++20 rewrites the
// reversed forms); display writes the text as a string, so width, fill and alignment apply.
template <std::string_view (*Lookup)(std::uint32_t) noexcept>
bool operator==(const UnitPhrase<Lookup>& phrase, std::string_view s) noexcept {
    return phrase.template localize<std::string_view>() == s;
}

// Writes `text` as a string whose width counts characters.
QV_API std::ostream& display(std::ostream& os, std::string_view text);

template <std::string_view (*Lookup)(std::uint32_t) noexcept>
std::ostream& operator<<(std::ostream& os, const UnitPhrase<Lookup>& phrase) {
    return display(os, phrase.template localize<std::string_view>());
}

template <std::size_t N>
bool operator==(const SingleArgPhrase<N>& phrase, std::string_view s) {
    return phrase.localize() == s;
}
// Only that form: not with an owned string, and not with the string on the left.
template <std::size_t N, class S>
    requires std::same_as<S, std::string>
bool operator==(const SingleArgPhrase<N>&, const S&) = delete;
template <std::size_t N>
bool operator==(std::string_view, const SingleArgPhrase<N>&) = delete;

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
