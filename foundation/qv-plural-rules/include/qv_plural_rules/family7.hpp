#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include <qv_plural_rules/family_base.hpp>

namespace qv_plural_rules {

// Russian plural categories. Other stands for fractional counts and is never chosen
// for a whole count.
struct PluralFamily7 : FamilyBase<PluralFamily7> {
    enum Value : std::uint8_t { One, Few, Many, Other };

    static constexpr std::string_view kName = "PluralFamily7";
    static constexpr std::array<std::string_view, 4> kForms = {"One", "Few", "Many", "Other"};
    static constexpr std::array<std::string_view, 4> kDescriptions = {
        "Count ends in 1 except 11",
        "Count ends in 2 - 4 except 12 - 14",
        "This rules covers all numbers not covered by `One` or `Few`. This  language's "
        "[`Self::Other`] family covers only fractional values, which  are not covered by the "
        "current plural system.",
        "For This family, `Other` covers only fractional numbers, which  we don't support.",
    };

    // On the path of every Russian plural text: two remainders, no table, no allocation.
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        const std::uint32_t d = n % 10;
        const std::uint32_t dd = n % 100;
        if (d == 1 && dd != 11) return One;
        if (d >= 2 && d <= 4 && (dd < 12 || dd > 14)) return Few;
        return Many;
    }
};

}  // namespace qv_plural_rules
