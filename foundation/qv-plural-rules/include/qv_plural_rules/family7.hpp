#pragma once
#include <cstdint>

namespace qv_plural_rules {

// Russian plural categories. Other stands for fractional counts and is never chosen
// for a whole count.
struct PluralFamily7 {
    enum Value : std::uint8_t { One, Few, Many, Other };

    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        const std::uint32_t d = n % 10;
        const std::uint32_t dd = n % 100;
        if (d == 1 && dd != 11) return One;
        if (d >= 2 && d <= 4 && (dd < 12 || dd > 14)) return Few;
        return Many;
    }
};

}  // namespace qv_plural_rules
