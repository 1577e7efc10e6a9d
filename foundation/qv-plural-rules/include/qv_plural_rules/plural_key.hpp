#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include <qv_config/export.hpp>

namespace qv_plural_rules {

// The six plural categories, written as their lower-case words.
enum class NamedPluralVariant : std::uint8_t { Zero, One, Two, Few, Many, Other };

[[nodiscard]] QV_API std::string_view to_string(NamedPluralVariant v) noexcept;
// The exact, case-sensitive word ("other", never "Other").
[[nodiscard]] QV_API std::optional<NamedPluralVariant> parse_named_plural_variant(std::string_view text) noexcept;
QV_API std::ostream& operator<<(std::ostream& os, NamedPluralVariant v);

// The key under which a plural message stores one form: an exact count or a category.
class QV_API PluralKey {
public:
    constexpr explicit PluralKey(std::uint32_t exact) noexcept : key_(exact) {}
    constexpr explicit PluralKey(NamedPluralVariant named) noexcept : key_(named) {}

    // A decimal count (an optional "+", digits, leading zeros allowed, at most 4294967295) gives
    // an exact key; else a category word gives a named key; anything else fails.
    [[nodiscard]] static std::optional<PluralKey> parse(std::string_view text) noexcept;

    [[nodiscard]] constexpr std::optional<std::uint32_t> exact() const noexcept {
        if (const auto* n = std::get_if<std::uint32_t>(&key_)) return *n;
        return std::nullopt;
    }
    [[nodiscard]] constexpr std::optional<NamedPluralVariant> named() const noexcept {
        if (const auto* v = std::get_if<NamedPluralVariant>(&key_)) return *v;
        return std::nullopt;
    }

    // The count in decimal without sign or leading zeros, or the category's word.
    [[nodiscard]] std::string to_string() const;
    friend QV_API std::ostream& operator<<(std::ostream& os, const PluralKey& k);

    friend constexpr bool operator==(const PluralKey&, const PluralKey&) = default;

private:
    std::variant<std::uint32_t, NamedPluralVariant> key_;
};

}  // namespace qv_plural_rules
