/*
 * Converts plural keys between text, JSON strings and PluralKey. Both JSON readers extract a
 * string and hand it to PluralKey::parse through key_of, so they accept the same keys. Printing
 * normalises counts: "+007" parses to 7 and prints as "7".
 */
#include <qv_plural_rules/json.hpp>
#include <qv_plural_rules/plural_key.hpp>

#include <array>
#include <charconv>

namespace qv_plural_rules {
namespace {

// Indexed by the enum's numeric value in both directions, so the order must match
// NamedPluralVariant.
constexpr std::array<std::string_view, 6> kWords = {"zero", "one", "two", "few", "many", "other"};

// An optional "+" then one or more decimal digits and nothing else, within 32 bits.
std::optional<std::uint32_t> parse_count(std::string_view text) noexcept {
    // Only one plus is removed; "++1" then fails in from_chars, and a lone "+" fails as empty.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint32_t n = 0;
    // from_chars takes neither sign nor white space, so only digits get this far.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The error code catches text without leading digits and values above 4294967295; the end
    // check catches trailing characters, as in "1x".
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

std::optional<PluralKey> key_of(std::string_view text) { return PluralKey::parse(text); }

}  // namespace

std::string_view to_string(NamedPluralVariant v) noexcept { return kWords[std::size_t(v)]; }

std::optional<NamedPluralVariant> parse_named_plural_variant(std::string_view text) noexcept {
    for (std::size_t i = 0; i < kWords.size(); ++i)
        if (kWords[i] == text) return NamedPluralVariant(i);
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& os, NamedPluralVariant v) { return os << to_string(v); }

std::optional<PluralKey> PluralKey::parse(std::string_view text) noexcept {
    // Tests whether a count was parsed, not its value, so "0" gives an exact key.
    if (auto n = parse_count(text)) return PluralKey(*n);
    if (auto v = parse_named_plural_variant(text)) return PluralKey(*v);
    return std::nullopt;
}

std::string PluralKey::to_string() const {
    // The qualified name is needed because the member to_string hides the free function here.
    if (auto v = named()) return std::string(qv_plural_rules::to_string(*v));
    // Ten characters hold the largest count, 4294967295; to_chars adds no terminator.
    char buf[10];
    auto res = std::to_chars(buf, buf + sizeof buf, *exact());
    return std::string(buf, res.ptr);
}

std::ostream& operator<<(std::ostream& os, const PluralKey& k) { return os << k.to_string(); }

Result<PluralKey, DeError> plural_key_from_json(const nlohmann::json& value) {
    return qv_base::json::read_parsed<PluralKey>(
        qv_base::json::string_of(value, kPluralKeyExpectation), kPluralKeyExpectation, key_of);
}

Result<PluralKey, DeError> plural_key_from_json_text(std::string_view json_text) {
    return qv_base::json::read_parsed<PluralKey>(
        qv_base::json::string_of_text(json_text, kPluralKeyExpectation), kPluralKeyExpectation,
        key_of);
}

}  // namespace qv_plural_rules
