#pragma once
// {fmt} display of every phrase without arguments: fmt::format("{:*^8.4}", Phrase::DetailsWindow{})
// gives "**View**" in en-US. Kept out of the main header, so that only code that formats with
// {fmt} includes {fmt} (and links fmt::fmt).
//
// A phrase is written as a text is: [[fill]align][width][.precision][s], where width and
// precision may also come from an argument ({}, {1} or {name}). Alignment is left unless given,
// the fill a blank unless given. Precision keeps at most that many characters of the current
// text, never part of one, and a width pads the kept text with fill characters up to that many
// characters, centring with the smaller half first. Both count characters (Unicode scalar
// values), not display columns as {fmt}'s own text formatting does, so "地区" in a width of 4
// takes two fill characters, as in the stream display.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include <qv_i18n/localize.hpp>

namespace qv_localization::fmt_detail {

constexpr bool is_continuation(char c) noexcept { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The bytes of the first `count` characters of a UTF-8 text (all of it when it is shorter).
constexpr std::size_t prefix_bytes(std::string_view text, std::size_t count) noexcept {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_continuation(text[i])) continue;
        if (seen == count) return i;
        ++seen;
    }
    return text.size();
}

constexpr std::size_t character_count(std::string_view text) noexcept {
    std::size_t n = 0;
    for (const char c : text) n += !is_continuation(c);
    return n;
}

// The length of the UTF-8 sequence that starts with `lead` (1 for a byte that starts none).
constexpr std::size_t sequence_length(char lead) noexcept {
    const auto b = static_cast<unsigned char>(lead);
    if (b >= 0xF0 && b <= 0xF4) return 4;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    return 1;
}

// The format of one text: parsed from the format string, applied to the text.
class TextFormat {
public:
    template <class ParseContext>
    constexpr auto parse(ParseContext& ctx) -> decltype(ctx.begin()) {
        auto it = ctx.begin();
        const auto end = ctx.end();
        if (it == end || *it == '}') return it;

        // [[fill]align]: a fill is one character, and only stands before an alignment.
        const std::size_t fill_size = sequence_length(*it);
        if (static_cast<std::size_t>(end - it) > fill_size && is_align(it[static_cast<std::ptrdiff_t>(fill_size)])) {
            if (*it == '{') throw fmt::format_error("invalid fill character '{'");
            fill_ = std::string_view(&*it, fill_size);
            it += static_cast<std::ptrdiff_t>(fill_size);
            align_ = *it++;
        } else if (is_align(*it)) {
            align_ = *it++;
        }

        if (it != end && *it == '0') throw fmt::format_error("format specifier requires numeric argument");
        it = parse_count(ctx, it, end, width_, width_ref_);
        if (it != end && *it == '.') {
            ++it;
            if (it == end || !(is_digit(*it) || *it == '{')) throw fmt::format_error("missing precision specifier");
            it = parse_count(ctx, it, end, precision_, precision_ref_);
        }
        if (it != end && *it == 's') ++it;
        if (it != end && *it != '}') throw fmt::format_error("invalid format specifier");
        return it;
    }

    template <class FormatContext>
    auto write(std::string_view text, FormatContext& ctx) const -> decltype(ctx.out()) {
        const int precision = precision_ref_.given() ? argument(ctx, precision_ref_, "precision") : precision_;
        const int width = width_ref_.given() ? argument(ctx, width_ref_, "width") : width_;
        if (precision >= 0) text = text.substr(0, prefix_bytes(text, static_cast<std::size_t>(precision)));
        const std::size_t characters = character_count(text);
        const std::size_t padding =
            static_cast<std::size_t>(width) > characters ? static_cast<std::size_t>(width) - characters : 0;
        const std::size_t before = align_ == '>' ? padding : align_ == '^' ? padding / 2 : 0;
        auto out = ctx.out();
        for (std::size_t i = 0; i < before; ++i) out = std::copy(fill_.begin(), fill_.end(), out);
        out = std::copy(text.begin(), text.end(), out);
        for (std::size_t i = before; i < padding; ++i) out = std::copy(fill_.begin(), fill_.end(), out);
        return out;
    }

private:
    // A width or precision given by an argument: by position, or by name when `name` is set.
    struct ArgRef {
        int index = -1;
        std::string_view name;
        constexpr bool given() const noexcept { return index >= 0 || !name.empty(); }
    };

    static constexpr bool is_align(char c) noexcept { return c == '<' || c == '>' || c == '^'; }
    static constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
    static constexpr bool is_name_start(char c) noexcept {
        return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    // Digits, or an argument reference in braces; nothing leaves `value` as it is.
    template <class ParseContext, class It>
    static constexpr It parse_count(ParseContext& ctx, It it, It end, int& value, ArgRef& ref) {
        if (it == end) return it;
        if (is_digit(*it)) return parse_number(it, end, value);
        if (*it != '{') return it;
        ++it;
        if (it != end && *it == '}') {
            ref.index = ctx.next_arg_id();
            ctx.check_dynamic_spec(ref.index);
        } else if (it != end && is_digit(*it)) {
            it = parse_number(it, end, ref.index);
            ctx.check_arg_id(ref.index);
            ctx.check_dynamic_spec(ref.index);
        } else if (it != end && is_name_start(*it)) {
            const auto start = it;
            while (it != end && (is_name_start(*it) || is_digit(*it))) ++it;
            ref.name = std::string_view(&*start, static_cast<std::size_t>(it - start));
            ctx.check_arg_id(fmt::string_view(ref.name.data(), ref.name.size()));
        }
        if (it == end || *it != '}') throw fmt::format_error("invalid format string");
        return ++it;
    }

    template <class It>
    static constexpr It parse_number(It it, It end, int& value) {
        long long n = 0;
        for (; it != end && is_digit(*it); ++it) {
            n = n * 10 + (*it - '0');
            if (n > INT_MAX) throw fmt::format_error("number is too big");
        }
        value = static_cast<int>(n);
        return it;
    }

    template <class FormatContext>
    static int argument(FormatContext& ctx, const ArgRef& ref, const char* what) {
        const auto arg = ref.name.empty() ? ctx.arg(ref.index) : ctx.arg(fmt::string_view(ref.name.data(), ref.name.size()));
        if (!arg) throw fmt::format_error("argument not found");
        const long long n = fmt::visit_format_arg(
            [what](auto v) -> long long {
                using V = decltype(v);
                if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool> &&
                              !std::is_same_v<V, typename FormatContext::char_type>) {
                    if constexpr (std::is_signed_v<V>) {
                        if (v < 0) throw fmt::format_error(std::string("negative ") + what);
                    }
                    if (static_cast<unsigned long long>(v) > INT_MAX) throw fmt::format_error("number is too big");
                    return static_cast<long long>(v);
                } else {
                    throw fmt::format_error(std::string(what) + " is not integer");
                }
            },
            arg);
        return static_cast<int>(n);
    }

    std::string_view fill_ = " ";
    char align_ = '<';
    int width_ = 0;
    int precision_ = -1;
    ArgRef width_ref_;
    ArgRef precision_ref_;
};

}  // namespace qv_localization::fmt_detail

namespace fmt {

// Every phrase whose text can be borrowed: the phrases without arguments, which also have the
// stream display.
template <class P>
    requires qv_i18n::Localize<P, std::string_view>
struct formatter<P, char> : qv_localization::fmt_detail::TextFormat {
    template <class FormatContext>
    auto format(const P& phrase, FormatContext& ctx) const -> decltype(ctx.out()) {
        return write(phrase.template localize<std::string_view>(), ctx);
    }
};

}  // namespace fmt
