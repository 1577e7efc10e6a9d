/*
 * Chooses the plural form for a whole count, with one struct of static constexpr members per
 * family. The enumerator that plural_rule returns is also an index: FamilyBase::description uses
 * it to look up kDescriptions, and the JSON reader searches kForms by name and casts the position
 * back to Value. The enum, kForms and kDescriptions of a family must therefore keep the same
 * length and order. Reordering them together also changes the numeric values, which callers may
 * use to index tables of their own. Family 7 has its own header, included here.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include <qv_plural_rules/family7.hpp>
#include <qv_plural_rules/family_base.hpp>

// The plural families, numbered as the published plural-rule families (there is no family 16).
// Each family's forms are listed in the order in which its rule tests them; the last form takes
// every count that no earlier form takes. Counts are whole numbers; "ends in" reads the count
// modulo 10 or modulo 100.
namespace qv_plural_rules {

// The single form for languages without plural forms; the ICU comparison test uses it for
// Japanese, Chinese and Korean.
struct PluralFamily0 : FamilyBase<PluralFamily0> {
    // The enum is unscoped, so a form converts to an array index without a cast.
    enum Value : std::uint8_t { Other };
    static constexpr std::string_view kName = "PluralFamily0";
    static constexpr std::array<std::string_view, 1> kForms = {"Other"};
    // The array size is written by hand: a missing entry would still compile and leave an empty
    // text at the end.
    static constexpr std::array<std::string_view, 1> kDescriptions = {
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t) noexcept {
        return Other;
    }
};

// English, German and Dutch among others. Zero takes Other, as in "0 files".
struct PluralFamily1 : FamilyBase<PluralFamily1> {
    enum Value : std::uint8_t { One, Other };
    static constexpr std::string_view kName = "PluralFamily1";
    static constexpr std::array<std::string_view, 2> kForms = {"One", "Other"};
    static constexpr std::array<std::string_view, 2> kDescriptions = {
        "Count is 1",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        return n == 1 ? One : Other;
    }
};

// French and Brazilian Portuguese. It differs from family 1 only at 0, which takes One here.
struct PluralFamily2 : FamilyBase<PluralFamily2> {
    enum Value : std::uint8_t { One, Other };
    static constexpr std::string_view kName = "PluralFamily2";
    static constexpr std::array<std::string_view, 2> kForms = {"One", "Other"};
    static constexpr std::array<std::string_view, 2> kDescriptions = {
        "Count is 0 or is 1",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        // The count is unsigned, so this matches exactly 0 and 1.
        return n <= 1 ? One : Other;
    }
};

// Latvian. Zero is a form for round numbers and not just for 0: 10, 20 and 100 take it too.
struct PluralFamily3 : FamilyBase<PluralFamily3> {
    enum Value : std::uint8_t { Zero, One, Other };
    static constexpr std::string_view kName = "PluralFamily3";
    static constexpr std::array<std::string_view, 3> kForms = {"Zero", "One", "Other"};
    static constexpr std::array<std::string_view, 3> kDescriptions = {
        "Count ends in 0",
        "Count ends in 1 except 11",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        if (n % 10 == 0) return Zero;
        // The exception looks at the last two digits, so 11, 111 and 211 give Other while 21 and
        // 101 give One.
        if (n % 10 == 1 && n % 100 != 11) return One;
        return Other;
    }
};

// Scottish Gaelic. The rule compares the whole count and not its ending, so 21 and 101 give Other,
// as does 0.
struct PluralFamily4 : FamilyBase<PluralFamily4> {
    enum Value : std::uint8_t { One, Two, Few, Other };
    static constexpr std::string_view kName = "PluralFamily4";
    static constexpr std::array<std::string_view, 4> kForms = {"One", "Two", "Few", "Other"};
    static constexpr std::array<std::string_view, 4> kDescriptions = {
        "Count is 1 or is 11",
        "Count is 2 or is 12",
        "Count in 3 - 10 or in 13 - 19",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        if (n == 1 || n == 11) return One;
        if (n == 2 || n == 12) return Two;
        // The gap at 11 and 12 belongs to One and Two, which have returned already.
        if ((n >= 3 && n <= 10) || (n >= 13 && n <= 19)) return Few;
        return Other;
    }
};

// Romanian.
struct PluralFamily5 : FamilyBase<PluralFamily5> {
    enum Value : std::uint8_t { One, Few, Other };
    static constexpr std::string_view kName = "PluralFamily5";
    static constexpr std::array<std::string_view, 3> kForms = {"One", "Few", "Other"};
    static constexpr std::array<std::string_view, 3> kDescriptions = {
        "Count is 1",
        "Count is 0 or ends in 01 - 19",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        // Must come before the Few test, which would also take 1 because 1 % 100 is 1.
        if (n == 1) return One;
        // Zero is tested by value because 100 and 200 share its remainder and must give Other. So
        // 101 and 119 give Few, 20 and 120 give Other.
        if (n == 0 || (n % 100 >= 1 && n % 100 <= 19)) return Few;
        return Other;
    }
};

// Lithuanian. The three forms split the counts by ending: 21 gives One, 10 and 11 give ZeroOrTeen,
// 22 gives Other.
struct PluralFamily6 : FamilyBase<PluralFamily6> {
    enum Value : std::uint8_t { One, ZeroOrTeen, Other };
    static constexpr std::string_view kName = "PluralFamily6";
    static constexpr std::array<std::string_view, 3> kForms = {"One", "ZeroOrTeen", "Other"};
    static constexpr std::array<std::string_view, 3> kDescriptions = {
        "Count ends in 1 except 11",
        "Count ends in 0 or ends in 11 - 19",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        if (n % 10 == 1 && n % 100 != 11) return One;
        // Picks up the 11 that the line above leaves out; 111 arrives here the same way.
        if (n % 10 == 0 || (n % 100 >= 11 && n % 100 <= 19)) return ZeroOrTeen;
        return Other;
    }
};

// Czech and Slovak. Only the counts 2, 3 and 4 themselves are Few; 22 gives Other, unlike in
// family 9.
struct PluralFamily8 : FamilyBase<PluralFamily8> {
    enum Value : std::uint8_t { One, Few, Other };
    static constexpr std::string_view kName = "PluralFamily8";
    static constexpr std::array<std::string_view, 3> kForms = {"One", "Few", "Other"};
    static constexpr std::array<std::string_view, 3> kDescriptions = {
        "Count is 1",
        "Count in 2 - 4",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        if (n == 1) return One;
        if (n >= 2 && n <= 4) return Few;
        return Other;
    }
};

// Polish. One is the count 1 alone, so 21 gives Other, where families 7 and 19 give One.
struct PluralFamily9 : FamilyBase<PluralFamily9> {
    enum Value : std::uint8_t { One, Few, Other };
    static constexpr std::string_view kName = "PluralFamily9";
    static constexpr std::array<std::string_view, 3> kForms = {"One", "Few", "Other"};
    static constexpr std::array<std::string_view, 3> kDescriptions = {
        "Count is 1",
        "Count ends in 2 - 4 except 12 - 14",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        if (n == 1) return One;
        // The last digit selects 2 to 4 and the last two digits take out the teens: 22 and 104
        // give Few, 12 and 113 give Other.
        if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return Few;
        return Other;
    }
};

// Slovenian. Only the last two digits count, so 101 gives One and 102 gives Two, while 11 and 21
// give Other.
struct PluralFamily10 : FamilyBase<PluralFamily10> {
    enum Value : std::uint8_t { One, Two, Few, Other };
    static constexpr std::string_view kName = "PluralFamily10";
    static constexpr std::array<std::string_view, 4> kForms = {"One", "Two", "Few", "Other"};
    static constexpr std::array<std::string_view, 4> kDescriptions = {
        "Count ends in 01",
        "Count ends in 02",
        "Count ends in 03 - 04",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        if (n % 100 == 1) return One;
        if (n % 100 == 2) return Two;
        if (n % 100 == 3 || n % 100 == 4) return Few;
        return Other;
    }
};

// Irish. The rule uses the whole count, so Other takes 0 and everything from 11 up.
struct PluralFamily11 : FamilyBase<PluralFamily11> {
    enum Value : std::uint8_t { One, Two, Few, Many, Other };
    static constexpr std::string_view kName = "PluralFamily11";
    static constexpr std::array<std::string_view, 5> kForms = {"One", "Two", "Few", "Many", "Other"};
    static constexpr std::array<std::string_view, 5> kDescriptions = {
        "Count is 1",
        "Count is 2",
        "Count in 3 - 6",
        "Count in 7 - 10",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        if (n == 1) return One;
        if (n == 2) return Two;
        if (n >= 3 && n <= 6) return Few;
        if (n >= 7 && n <= 10) return Many;
        return Other;
    }
};

// Arabic. The first three forms are exact counts, the next two are endings.
struct PluralFamily12 : FamilyBase<PluralFamily12> {
    enum Value : std::uint8_t { Zero, One, Two, EndsIn00To02, Few, Other };
    static constexpr std::string_view kName = "PluralFamily12";
    static constexpr std::array<std::string_view, 6> kForms = {"Zero", "One", "Two", "EndsIn00To02", "Few", "Other"};
    static constexpr std::array<std::string_view, 6> kDescriptions = {
        "Count is 0",
        "Count is 1",
        "Count is 2",
        "Count ends in 00 - 02",
        "Count ends in 03 - 10",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        if (n == 0) return Zero;
        if (n == 1) return One;
        if (n == 2) return Two;
        // Reached only by counts above 2, such as 100, 101 and 202. Moved above the exact tests,
        // it would swallow 0, 1 and 2.
        if (n % 100 <= 2) return EndsIn00To02;
        if (n % 100 >= 3 && n % 100 <= 10) return Few;
        return Other;
    }
};

// Maltese, by an older rule than ICU's; the comparison test lists the counts where they differ.
struct PluralFamily13 : FamilyBase<PluralFamily13> {
    enum Value : std::uint8_t { One, Few, Many, Other };
    static constexpr std::string_view kName = "PluralFamily13";
    static constexpr std::array<std::string_view, 4> kForms = {"One", "Few", "Many", "Other"};
    static constexpr std::array<std::string_view, 4> kDescriptions = {
        "Count is 1",
        "Count is 0 or ends in 01 - 10",
        "Count ends in 11 - 19",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        if (n == 1) return One;
        // 100 has remainder 0 without being 0, so it falls through to Other; 101 and 110 give Few,
        // 111 gives Many.
        if (n == 0 || (n % 100 >= 1 && n % 100 <= 10)) return Few;
        if (n % 100 >= 11 && n % 100 <= 19) return Many;
        return Other;
    }
};

// Has no exception for the teens, unlike its neighbours: 11 gives One and 12 gives Two.
struct PluralFamily14 : FamilyBase<PluralFamily14> {
    enum Value : std::uint8_t { One, Two, Other };
    static constexpr std::string_view kName = "PluralFamily14";
    static constexpr std::array<std::string_view, 3> kForms = {"One", "Two", "Other"};
    static constexpr std::array<std::string_view, 3> kDescriptions = {
        "Count ends in 1",
        "Count ends in 2",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        if (n % 10 == 1) return One;
        if (n % 10 == 2) return Two;
        return Other;
    }
};

// Icelandic and Macedonian. One is tested as in family 19, but 2 to 4 get no form of their own: 21
// gives One, 11 and 22 give Other.
struct PluralFamily15 : FamilyBase<PluralFamily15> {
    enum Value : std::uint8_t { One, Other };
    static constexpr std::string_view kName = "PluralFamily15";
    static constexpr std::array<std::string_view, 2> kForms = {"One", "Other"};
    static constexpr std::array<std::string_view, 2> kDescriptions = {
        "Count ends in 1 except 11",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        return n % 10 == 1 && n % 100 != 11 ? One : Other;
    }
};

// Sets 0 apart from all other counts; 10 and 100 give Other, unlike in family 3.
struct PluralFamily17 : FamilyBase<PluralFamily17> {
    enum Value : std::uint8_t { Zero, Other };
    static constexpr std::string_view kName = "PluralFamily17";
    static constexpr std::array<std::string_view, 2> kForms = {"Zero", "Other"};
    static constexpr std::array<std::string_view, 2> kDescriptions = {
        "Count is 0",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        return n == 0 ? Zero : Other;
    }
};

// Welsh. Forms belong to single counts and not to endings: 4, 5, 13 and 106 all give Other.
struct PluralFamily18 : FamilyBase<PluralFamily18> {
    enum Value : std::uint8_t { Zero, One, Two, Few, Many, Other };
    static constexpr std::string_view kName = "PluralFamily18";
    static constexpr std::array<std::string_view, 6> kForms = {"Zero", "One", "Two", "Few", "Many", "Other"};
    static constexpr std::array<std::string_view, 6> kDescriptions = {
        "Count is 0",
        "Count is 1",
        "Count is 2",
        "Count is 3",
        "Count is 6",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        switch (n) {
            case 0: return Zero;
            case 1: return One;
            case 2: return Two;
            case 3: return Few;
            case 6: return Many;
            default: return Other;
        }
    }
};

// Croatian, Serbian and Bosnian. It splits whole counts exactly as family 7 does, but the
// remainder is called Other here and Many there. For example, 21 gives One, 22 gives Few, and 0,
// 5, 11 and 12 give Other.
struct PluralFamily19 : FamilyBase<PluralFamily19> {
    enum Value : std::uint8_t { One, Few, Other };
    static constexpr std::string_view kName = "PluralFamily19";
    static constexpr std::array<std::string_view, 3> kForms = {"One", "Few", "Other"};
    static constexpr std::array<std::string_view, 3> kDescriptions = {
        "Count ends in 1 except 11",
        "Count ends in 2 - 4 except 12 - 14",
        "Count",
    };
    static constexpr Value plural_rule(std::uint32_t n) noexcept {
        if (n % 10 == 1 && n % 100 != 11) return One;
        if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return Few;
        return Other;
    }
};

// Stands after the structs because the concept needs complete types. It samples three families;
// the others are checked when a template constrained by PluralRule takes them. The concept does
// not compare the lengths of the tables.
static_assert(PluralRule<PluralFamily0> && PluralRule<PluralFamily7> && PluralRule<PluralFamily19>);

}  // namespace qv_plural_rules
