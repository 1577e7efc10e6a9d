// The operations that every generated phrase type forwards to: text lookup, the doubled-text
// switch, plural choice and the one formatter shared by all templates.

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include <qv_base/utf8.hpp>
#include <qv_localization/locale.hpp>
#include <qv_localization/phrase_base.hpp>
#include <qv_plural_rules/families.hpp>

#include "catalogue_data.hpp"

namespace qv_localization {

Switch<std::uint8_t> DOUBLED{3};

void set_doubled(bool doubled) noexcept { DOUBLED.store(doubled ? 1 : 0); }

bool is_doubled_env_var_set() noexcept {
    const char* value = std::getenv("QV_DOUBLE_TEXT");
    if (value == nullptr || *value == '\0') return false;
    return qv_base::is_valid_utf8(value);
}

namespace detail {

bool decide_doubled(std::uint8_t seen) noexcept {
    const std::uint8_t wanted = is_doubled_env_var_set() ? 1 : 0;
    // A value stored meanwhile by set_doubled or by another thread's first call wins.
    for (;;) {
        if (DOUBLED.compare_exchange_strong(seen, wanted)) return wanted == 1;
        if (seen == 0 || seen == 1) return seen == 1;
    }
}

namespace {

template <class Family>
std::size_t form_of(std::uint32_t n, bool exact_zero) noexcept {
    if (exact_zero && n == 0) return Family::kForms.size();
    return static_cast<std::size_t>(Family::plural_rule(n));
}

std::size_t plural_form(std::uint8_t rule, std::uint32_t n) noexcept {
    using namespace qv_plural_rules;
    switch (rule) {
        case kRuleFamily0Zero: return form_of<PluralFamily0>(n, true);
        case kRuleFamily1: return form_of<PluralFamily1>(n, false);
        case kRuleFamily1Zero: return form_of<PluralFamily1>(n, true);
        case kRuleFamily2: return form_of<PluralFamily2>(n, false);
        case kRuleFamily7: return form_of<PluralFamily7>(n, false);
        default: return 0;
    }
}

// Room for any argument's text form. The longest is a small double without exponent: a sign,
// "0." and 324 places at most (zeros and significant digits together; below the smallest normal
// value the digits get fewer as the zeros get more), 327 characters.
constexpr std::size_t kNumberRoom = 340;

struct Piece {
    const char* data;
    std::size_t size;
};

// Writes a floating-point number as the shortest digits that read back to it, placed without
// exponent: 1e23 is 1 and 23 zeros, not the 23 digits of the double's exact value, which is what
// the fixed format gives. A whole value has no point. Infinities and NaN stay as to_chars writes
// them. Returns the end of the text.
template <class F>
char* write_shortest_plain(char* out, F value) noexcept {
    char sci[32];  // "-d.dddddddddddddddde-ddd" at most
    const char* const sci_end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const char* p = sci;
    const char* const e = std::find(p, sci_end, 'e');
    if (e == sci_end) return std::copy(p, sci_end, out);

    if (*p == '-') *out++ = *p++;
    char digits[20];
    std::size_t n = 0;
    for (; p != e; ++p) {
        if (*p != '.') digits[n++] = *p;
    }
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), sci_end, exponent);

    // The digits stand for d.ddd times ten to the exponent.
    if (exponent >= static_cast<int>(n) - 1) {
        out = std::copy(digits, digits + n, out);
        return std::fill_n(out, exponent - (static_cast<int>(n) - 1), '0');
    }
    if (exponent >= 0) {
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        out = std::copy(digits, digits + whole, out);
        *out++ = '.';
        return std::copy(digits + whole, digits + n, out);
    }
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -exponent - 1, '0');
    return std::copy(digits, digits + n, out);
}

// The text form of an argument: texts as they are; integers in decimal, never grouped, whatever
// the global C++ locale; floating-point numbers as write_shortest_plain gives them.
Piece text_form(ArgKind kind, const ArgValue& a, char* buf) noexcept {
    char* end = buf;
    switch (kind) {
        case ArgKind::Text: return {a.chars, a.size};
        case ArgKind::Bool: return a.integer ? Piece{"true", 4} : Piece{"false", 5};
        case ArgKind::Unsigned: end = std::to_chars(buf, buf + kNumberRoom, a.integer).ptr; break;
        case ArgKind::Signed:
            end = std::to_chars(buf, buf + kNumberRoom, static_cast<std::int64_t>(a.integer)).ptr;
            break;
        case ArgKind::Double: end = write_shortest_plain(buf, a.real); break;
        case ArgKind::Float: end = write_shortest_plain(buf, static_cast<float>(a.real)); break;
    }
    return {buf, static_cast<std::size_t>(end - buf)};
}

// Copies a run of bytes. Template pieces and arguments are mostly a few bytes long, where a
// call of memcpy costs more than the copy: up to 16 bytes are moved as two overlapping words.
inline char* put(char* w, const char* s, std::size_t n) noexcept {
    if (n > 16) {
        std::memcpy(w, s, n);
    } else if (n >= 8) {
        std::uint64_t head, tail;
        std::memcpy(&head, s, 8);
        std::memcpy(&tail, s + n - 8, 8);
        std::memcpy(w, &head, 8);
        std::memcpy(w + n - 8, &tail, 8);
    } else if (n >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, s, 4);
        std::memcpy(&tail, s + n - 4, 4);
        std::memcpy(w, &head, 4);
        std::memcpy(w + n - 4, &tail, 4);
    } else if (n > 0) {
        w[0] = s[0];
        w[n / 2] = s[n / 2];
        w[n - 1] = s[n - 1];
    }
    return w + n;
}

// Fills a template: literal pieces as stored, each placeholder by its argument's text form.
// Argument texts are copied byte for byte and never read as templates. Doubled, the result is
// the text, one blank and the text again; either way there is one allocation.
std::string fill(const TemplatePiece* pieces, std::size_t n_pieces, const ArgPhraseInfo& info,
                 const ArgValue* args, bool doubled) {
    // Left uninitialised on purpose: only the first `arg_count` entries are written and read,
    // and a number's room only when the argument is a number.
    Piece values[kMaxArgs];
    char numbers[kMaxArgs][kNumberRoom];
    const std::size_t count = std::min<std::size_t>(info.arg_count, kMaxArgs);
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = info.kinds[i] == ArgKind::Text ? Piece{args[i].chars, args[i].size}
                                                   : text_form(info.kinds[i], args[i], numbers[i]);
    }

    std::size_t size = 0;
    for (std::size_t i = 0; i < n_pieces; ++i) {
        size += pieces[i].size + (pieces[i].arg ? values[pieces[i].arg - 1].size : 0);
    }
    std::string out(doubled ? 2 * size + 1 : size, ' ');
    char* const start = out.data();
    char* w = start;
    for (std::size_t i = 0; i < n_pieces; ++i) {
        w = put(w, kTextBlob + pieces[i].offset, pieces[i].size);
        if (pieces[i].arg) {
            const Piece& v = values[pieces[i].arg - 1];
            w = put(w, v.data, v.size);
        }
    }
    // The blank between the two copies is already in place.
    if (doubled) std::memcpy(w + 1, start, size);
    return out;
}

}  // namespace

std::string render(std::uint32_t id, const ArgValue* args) {
    const ArgPhraseInfo& info = kArgPhrases[id];
    std::size_t choice = info.first_choice;
    if (!info.single) choice += static_cast<std::size_t>(current_locale()) - 1;
    const Choice& c = kChoices[choice];
    std::size_t form = 0;
    if (c.rule != kRuleNone) form = plural_form(c.rule, static_cast<std::uint32_t>(args[info.count_arg].integer));
    const TextRef& tpl = kForms[c.first_form + form];
    const bool doubled = current_doubled();
    return fill(kPieces + tpl.offset, tpl.size, info, args, doubled);
}

std::string append_more_actions(std::string_view text) {
    const std::string_view more = plain_text(static_cast<std::uint32_t>(kMoreActionsId));
    std::string out;
    out.reserve(text.size() + 2 + more.size());
    out.append(text).append(". ").append(more);
    return out;
}

std::string append_more_actions(std::string&& text) {
    const std::string_view more = plain_text(static_cast<std::uint32_t>(kMoreActionsId));
    text.reserve(text.size() + 2 + more.size());
    text.append(". ").append(more);
    return std::move(text);
}

std::ostream& display(std::ostream& os, std::string_view text) {
    if (os.width() > 0) os.width(os.width() + continuation_bytes(text));
    return os << text;
}

}  // namespace detail
}  // namespace qv_localization
