#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <string_view>

namespace qv_plural_rules {

// The contract of a plural family F:
//   - F::Value, the family's forms, in the order in which the rule tests them;
//   - F::plural_rule(count), the form for a whole count (static: there is no family value);
//   - F::description(form), the form's rule in words, as static text;
//   - F::kName and F::kForms, the names under which the family and its forms are serialized.
template <class F>
concept PluralRule = requires(std::uint32_t n, typename F::Value v) {
    { F::plural_rule(n) } -> std::same_as<typename F::Value>;
    { F::description(v) } -> std::same_as<std::string_view>;
    { F::kName } -> std::convertible_to<std::string_view>;
    { F::kForms.size() } -> std::convertible_to<std::size_t>;
};

// Gives a family its description lookup from its table of descriptions.
template <class F>
struct FamilyBase {
    template <class V>
    static constexpr std::string_view description(V form) noexcept {
        return F::kDescriptions[static_cast<std::size_t>(form)];
    }
};

}  // namespace qv_plural_rules
