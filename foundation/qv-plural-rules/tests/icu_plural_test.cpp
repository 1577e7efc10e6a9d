// Compares every plural family with ICU's PluralRules for locales whose rules coincide with the
// family over whole counts, and writes down where a family is meant to differ.
#include <qv_plural_rules/families.hpp>

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv_plural_rules {
namespace {

using Keyword = std::function<std::string(std::uint32_t)>;
using Difference = std::function<std::optional<std::string>(std::uint32_t)>;

// Our family's answer as the category that ICU names for the same counts.
template <PluralRule F, std::size_t N>
Keyword keywords(std::array<const char*, N> category_of_form) {
    static_assert(N == F::kForms.size());
    return [category_of_form](std::uint32_t n) { return std::string(category_of_form[F::plural_rule(n)]); };
}

Difference none() {
    return [](std::uint32_t) { return std::nullopt; };
}
// Newer published rules of French, Italian, Portuguese and Spanish take "many" for exact
// millions (a form for compact decimal notation); our families have no such form.
Difference millions() {
    return [](std::uint32_t n) -> std::optional<std::string> {
        if (n != 0 && n % 1000000 == 0) return "many";
        return std::nullopt;
    };
}

struct Comparison {
    const char* locale;
    Keyword ours;
    Difference intended;  // ICU's answer where our family is meant to differ
};

std::vector<Comparison> comparisons() {
    using A2 = std::array<const char*, 2>;
    using A3 = std::array<const char*, 3>;
    using A4 = std::array<const char*, 4>;
    const auto f1 = keywords<PluralFamily1>(A2{"one", "other"});
    const auto f2 = keywords<PluralFamily2>(A2{"one", "other"});
    const auto f7 = keywords<PluralFamily7>(A4{"one", "few", "many", "other"});
    const auto f8 = keywords<PluralFamily8>(A3{"one", "few", "other"});
    const auto f15 = keywords<PluralFamily15>(A2{"one", "other"});
    const auto f19 = keywords<PluralFamily19>(A3{"one", "few", "other"});
    const auto f0 = keywords<PluralFamily0>(std::array<const char*, 1>{"other"});
    return {
        {"ja", f0, none()},
        {"zh", f0, none()},
        {"ko", f0, none()},
        {"en", f1, none()},
        {"de", f1, none()},
        {"nl", f1, none()},
        {"es", f1, millions()},
        {"it", f1, millions()},
        // Portugal's Portuguese takes the singular for 1 only, Brazil's (family 2) for 0 and 1.
        {"pt_PT", f1, millions()},
        {"fr", f2, millions()},
        {"pt", f2, millions()},
        // The family predates the published Latvian rule's "zero" for 11 - 19.
        {"lv", keywords<PluralFamily3>(A3{"zero", "one", "other"}),
         [](std::uint32_t n) -> std::optional<std::string> {
             if (n % 100 >= 11 && n % 100 <= 19) return "zero";
             return std::nullopt;
         }},
        {"gd", keywords<PluralFamily4>(A4{"one", "two", "few", "other"}), none()},
        {"ro", keywords<PluralFamily5>(A3{"one", "few", "other"}), none()},
        // Same partition; the published Lithuanian rule calls the family's last form "few".
        {"lt", keywords<PluralFamily6>(A3{"one", "other", "few"}), none()},
        {"ru", f7, none()},
        {"uk", f7, none()},
        {"be", f7, none()},
        {"cs", f8, none()},
        {"sk", f8, none()},
        {"pl", keywords<PluralFamily9>(A3{"one", "few", "many"}), none()},
        {"sl", keywords<PluralFamily10>(A4{"one", "two", "few", "other"}), none()},
        {"ga", keywords<PluralFamily11>(std::array<const char*, 5>{"one", "two", "few", "many", "other"}), none()},
        // Same partition in another order: 00 - 02 above 2 is "other", the rest "many".
        {"ar", keywords<PluralFamily12>(std::array<const char*, 6>{"zero", "one", "two", "other", "few", "many"}),
         none()},
        // The family keeps the older Maltese rule: no "two", and 01 - 02 above 100 still "few".
        {"mt", keywords<PluralFamily13>(A4{"one", "few", "many", "other"}),
         [](std::uint32_t n) -> std::optional<std::string> {
             if (n == 2) return "two";
             if (n > 100 && n % 100 >= 1 && n % 100 <= 2) return "other";
             return std::nullopt;
         }},
        {"is", f15, none()},
        {"mk", f15, none()},
        {"cy", keywords<PluralFamily18>(std::array<const char*, 6>{"zero", "one", "two", "few", "many", "other"}),
         none()},
        {"hr", f19, none()},
        {"sr", f19, none()},
        {"bs", f19, none()},
        // Families 14 (ends in 1 / ends in 2) and 17 (0 alone) match no locale's published rule
        // any more, so they have no outside reference.
    };
}

std::vector<std::uint32_t> counts() {
    std::vector<std::uint32_t> out;
    for (std::uint32_t n = 0; n <= 10000; ++n) out.push_back(n);
    for (std::uint64_t p = 100000; p <= 4000000000u; p *= 10)
        for (std::uint64_t d : {0, 1, 2, 3, 5, 11, 12, 14, 21, 22, 100, 101, 102, 111})
            out.push_back(static_cast<std::uint32_t>(p + d));
    for (std::uint32_t n : {2147483647u, 2147483648u, 4294967291u, 4294967292u, 4294967295u, 3000000000u,
                            123456789u, 987654321u, 4294967202u, 4294967211u, 4294967213u})
        out.push_back(n);
    return out;
}

TEST(IcuPlurals, FamiliesAgreeWithPublishedRules) {
    const std::vector<std::uint32_t> ns = counts();
    for (const Comparison& c : comparisons()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(c.locale), status));
        ASSERT_TRUE(U_SUCCESS(status)) << c.locale;
        std::size_t mismatches = 0;
        for (std::uint32_t n : ns) {
            std::string icu;
            rules->select(static_cast<double>(n)).toUTF8String(icu);
            const std::string expected = c.intended(n).value_or(c.ours(n));
            if (icu != expected && ++mismatches <= 5)
                ADD_FAILURE() << c.locale << " " << n << ": ICU " << icu << ", ours " << c.ours(n);
        }
        EXPECT_EQ(mismatches, 0u) << c.locale;
    }
}

}  // namespace
}  // namespace qv_plural_rules
