// The operations that every generated phrase type forwards to: text lookup, the doubled-text
// switch, plural choice and the one formatter shared by all templates.

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <qv_localization/locale.hpp>
#include <qv_localization/phrase_base.hpp>
#include <qv_log/loggable.hpp>
#include <qv_plural_rules/family7.hpp>

#include "catalogue_data.hpp"

namespace qv_localization {

std::atomic<std::uint8_t> DOUBLED{3};

void set_doubled(bool doubled) noexcept { DOUBLED.store(doubled ? 1 : 0); }

bool is_doubled_env_var_set() noexcept {
    const char* value = std::getenv("QV_DOUBLE_TEXT");
    if (value == nullptr || *value == '\0') return false;
    return qv_log::is_valid_utf8(value);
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

std::size_t plural_form(std::uint8_t rule, std::uint32_t n) noexcept {
    switch (rule) {
        case kRuleOneOther: return n == 1 ? 0 : 1;
        case kRuleOneZeroOther: return n == 1 ? 0 : n == 0 ? 2 : 1;
        case kRuleZeroOther: return n == 0 ? 0 : 1;
        case kRuleFrench: return n <= 1 ? 0 : 1;
        case kRuleRussian: return static_cast<std::size_t>(qv_plural_rules::PluralFamily7::plural_rule(n));
        default: return 0;
    }
}

// Room for any argument's text form: the longest is a double in fixed notation (309 digits,
// a sign, a point and 17 more digits at most).
constexpr std::size_t kNumberRoom = 340;
constexpr std::size_t kMaxArgs = 9;  // as the generator allows

struct Piece {
    const char* data;
    std::size_t size;
};

// The text form of an argument: texts as they are; integers in decimal, never grouped, whatever
// the global C++ locale; floating-point numbers in the shortest fixed form that reads back
// (std::to_chars without precision), which has no point when the value is whole.
Piece text_form(const Arg& a, char* buf) noexcept {
    std::to_chars_result r{buf, {}};
    char* end = buf + kNumberRoom;
    switch (a.kind) {
        case Arg::Kind::Text: return {a.text_value.data(), a.text_value.size()};
        case Arg::Kind::Bool: return a.integer ? Piece{"true", 4} : Piece{"false", 5};
        case Arg::Kind::Unsigned: r = std::to_chars(buf, end, a.integer); break;
        case Arg::Kind::Signed: r = std::to_chars(buf, end, static_cast<std::int64_t>(a.integer)); break;
        case Arg::Kind::Double: r = std::to_chars(buf, end, a.real, std::chars_format::fixed); break;
        case Arg::Kind::Float: r = std::to_chars(buf, end, static_cast<float>(a.real), std::chars_format::fixed); break;
    }
    return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

// Fills a template: literal pieces as stored, each placeholder by its argument's text form.
// Argument texts are copied byte for byte and never read as templates. Doubled, the result is
// the text, one blank and the text again; either way there is one allocation.
std::string fill(const TemplatePiece* pieces, std::size_t n_pieces, const Arg* args, std::size_t count,
                 bool doubled) {
    // Left uninitialised on purpose: only the first `count` entries are written and read.
    Piece values[kMaxArgs];
    char numbers[kMaxArgs][kNumberRoom];
    for (std::size_t i = 0; i < count && i < kMaxArgs; ++i) values[i] = text_form(args[i], numbers[i]);

    std::size_t size = 0;
    for (std::size_t i = 0; i < n_pieces; ++i) {
        size += pieces[i].size + (pieces[i].arg ? values[pieces[i].arg - 1].size : 0);
    }
    std::string out(doubled ? 2 * size + 1 : size, ' ');
    char* w = out.data();
    for (std::size_t i = 0; i < n_pieces; ++i) {
        std::memcpy(w, kTextBlob + pieces[i].offset, pieces[i].size);
        w += pieces[i].size;
        if (pieces[i].arg) {
            const Piece& v = values[pieces[i].arg - 1];
            std::memcpy(w, v.data, v.size);
            w += v.size;
        }
    }
    // The blank between the two copies is already in place.
    if (doubled) std::memcpy(w + 1, out.data(), size);
    return out;
}

}  // namespace

std::string render(std::uint32_t id, const Arg* args, std::size_t count) {
    const ArgPhraseInfo& info = kArgPhrases[id];
    std::size_t choice = info.first_choice;
    if (!info.single) choice += static_cast<std::size_t>(current_locale()) - 1;
    const Choice& c = kChoices[choice];
    std::size_t form = 0;
    if (c.rule != kRuleNone) form = plural_form(c.rule, static_cast<std::uint32_t>(args[info.count_arg].integer));
    const TextRef& tpl = kForms[c.first_form + form];
    const bool doubled = current_doubled();
    return fill(kPieces + tpl.offset, tpl.size, args, count, doubled);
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

}  // namespace detail
}  // namespace qv_localization
