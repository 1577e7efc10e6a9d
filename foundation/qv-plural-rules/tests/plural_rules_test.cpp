/*
 * Pins the forms, texts and error messages of the plural rules with tables of worked counts. The
 * family tests take a count through plural_rule to a form and on to its description. The key tests
 * cover reading text and writing it back, and the JSON tests read keys and family forms through
 * the same error style, comparing whole messages. The tests share no state, so they can run in any
 * order.
 */
#include <qv_plural_rules/families.hpp>
#include <qv_plural_rules/json.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <tuple>

namespace qv_plural_rules {
namespace {

// Hides the family's own form type behind one signature, so that functions for different families
// fit in one table as plain pointers.
template <PluralRule F>
std::string_view described(std::uint32_t n) {
    return F::description(F::plural_rule(n));
}

TEST(PluralFamily7, RussianForms) {
    using F = PluralFamily7;
    // The last two digits decide before the last one: 21 ends in 1 and is One, but 111 ends in 11
    // and is Many. The two large counts sit at the top of the 32-bit range: 4294967295 ends in 5,
    // 4294967292 in 2 but not in 12.
    const std::pair<std::uint32_t, F::Value> cases[] = {
        {0, F::Many},   {1, F::One},    {2, F::Few},    {4, F::Few},    {5, F::Many},  {11, F::Many},
        {12, F::Many},  {14, F::Many},  {21, F::One},   {22, F::Few},   {25, F::Many}, {101, F::One},
        {111, F::Many}, {112, F::Many}, {121, F::One},  {4294967295u, F::Many}, {4294967292u, F::Few},
    };
    for (const auto& [n, form] : cases) EXPECT_EQ(F::plural_rule(n), form) << n;
    // Whole counts must never give Other, which is kept for fractions. ASSERT stops at the first
    // bad count, where EXPECT could report thousands.
    for (std::uint32_t n = 0; n < 100000; ++n) ASSERT_NE(F::plural_rule(n), F::Other) << n;
    // The call spelling that the generated phrases use.
    static_assert(PluralFamily7::plural_rule(3) == PluralFamily7::Few);
}

TEST(PluralFamily7, Descriptions) {
    using F = PluralFamily7;
    EXPECT_EQ(F::description(F::One), "Count ends in 1 except 11");
    EXPECT_EQ(F::description(F::Few), "Count ends in 2 - 4 except 12 - 14");
    // Compared character for character, doubled spaces included, so any change to the description
    // has to be made here too.
    EXPECT_EQ(F::description(F::Many),
              "This rules covers all numbers not covered by `One` or `Few`. This  language's [`Self::Other`] "
              "family covers only fractional values, which  are not covered by the current plural system.");
    EXPECT_EQ(F::description(F::Other),
              "For This family, `Other` covers only fractional numbers, which  we don't support.");
}

// The edges of the families whose forms test the count in more than one way.
TEST(PluralFamilies, EdgeCounts) {
    // Exact counts win over endings: in PluralFamily12, 2 gives "Count is 2" while 102 gives
    // "Count ends in 00 - 02". Zero can also differ from other round counts: in PluralFamily5, 0
    // has a named form but 100 falls through to plain "Count".
    const std::tuple<std::string_view (*)(std::uint32_t), std::uint32_t, std::string_view> cases[] = {
        {described<PluralFamily12>, 0, "Count is 0"},
        {described<PluralFamily12>, 1, "Count is 1"},
        {described<PluralFamily12>, 2, "Count is 2"},
        {described<PluralFamily12>, 100, "Count ends in 00 - 02"},
        {described<PluralFamily12>, 102, "Count ends in 00 - 02"},
        {described<PluralFamily12>, 103, "Count ends in 03 - 10"},
        {described<PluralFamily12>, 110, "Count ends in 03 - 10"},
        {described<PluralFamily12>, 11, "Count"},
        {described<PluralFamily12>, 111, "Count"},
        {described<PluralFamily13>, 0, "Count is 0 or ends in 01 - 10"},
        {described<PluralFamily13>, 110, "Count is 0 or ends in 01 - 10"},
        {described<PluralFamily13>, 1, "Count is 1"},
        {described<PluralFamily13>, 101, "Count is 0 or ends in 01 - 10"},
        {described<PluralFamily13>, 111, "Count ends in 11 - 19"},
        {described<PluralFamily13>, 100, "Count"},
        {described<PluralFamily5>, 0, "Count is 0 or ends in 01 - 19"},
        {described<PluralFamily5>, 119, "Count is 0 or ends in 01 - 19"},
        {described<PluralFamily5>, 1, "Count is 1"},
        {described<PluralFamily5>, 101, "Count is 0 or ends in 01 - 19"},
        {described<PluralFamily5>, 100, "Count"},
        {described<PluralFamily5>, 120, "Count"},
        {described<PluralFamily3>, 0, "Count ends in 0"},
        {described<PluralFamily3>, 10, "Count ends in 0"},
        {described<PluralFamily3>, 11, "Count"},
        {described<PluralFamily3>, 21, "Count ends in 1 except 11"},
        {described<PluralFamily4>, 11, "Count is 1 or is 11"},
        {described<PluralFamily4>, 19, "Count in 3 - 10 or in 13 - 19"},
        {described<PluralFamily4>, 20, "Count"},
        {described<PluralFamily6>, 111, "Count ends in 0 or ends in 11 - 19"},
        {described<PluralFamily6>, 2, "Count"},
        {described<PluralFamily8>, 4, "Count in 2 - 4"},
        {described<PluralFamily8>, 22, "Count"},
        {described<PluralFamily10>, 104, "Count ends in 03 - 04"},
        {described<PluralFamily11>, 10, "Count in 7 - 10"},
        {described<PluralFamily11>, 11, "Count"},
        {described<PluralFamily14>, 11, "Count ends in 1"},
        {described<PluralFamily17>, 0, "Count is 0"},
        {described<PluralFamily17>, 10, "Count"},
        {described<PluralFamily18>, 6, "Count is 6"},
        {described<PluralFamily18>, 5, "Count"},
        {described<PluralFamily0>, 1, "Count"},
        {described<PluralFamily1>, 0, "Count"},
        {described<PluralFamily2>, 0, "Count is 0 or is 1"},
    };
    // A failure shows the count and both texts but not the family: 11 with "Count" appears under
    // families 3, 11 and 12.
    for (const auto& [rule, n, description] : cases) EXPECT_EQ(rule(n), description) << n;
}

TEST(PluralKey, Parse) {
    // One leading plus and leading zeros are accepted; spaces, a minus, a second sign, hex and
    // fractions are not, and words must be lowercase. 4294967296 is one past the 32-bit maximum
    // and must be refused, not wrapped to 0; the twenty-digit number would overflow 64 bits as
    // well.
    const std::pair<const char*, std::optional<PluralKey>> cases[] = {
        {"1", PluralKey(1u)},
        {"+1", PluralKey(1u)},
        {"0001", PluralKey(1u)},
        {"0", PluralKey(0u)},
        {"4294967295", PluralKey(4294967295u)},
        {"other", PluralKey(NamedPluralVariant::Other)},
        {"zero", PluralKey(NamedPluralVariant::Zero)},
        {"Other", std::nullopt},
        {"-1", std::nullopt},
        {"+", std::nullopt},
        {"++1", std::nullopt},
        {"+-1", std::nullopt},
        {"4294967296", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x1", std::nullopt},
        {"1.0", std::nullopt},
        {"+other", std::nullopt},
    };
    for (const auto& [text, key] : cases) EXPECT_EQ(PluralKey::parse(text), key) << text;
}

TEST(PluralKey, Display) {
    // The key keeps the number, not its spelling, so the plus and the leading zeros are gone when
    // it is written.
    EXPECT_EQ(PluralKey::parse("+7")->to_string(), "7");
    EXPECT_EQ(PluralKey::parse("0010")->to_string(), "10");
    EXPECT_EQ(PluralKey(4294967295u).to_string(), "4294967295");
    std::ostringstream os;
    os << PluralKey(NamedPluralVariant::Many) << ' ' << NamedPluralVariant::Two;
    EXPECT_EQ(os.str(), "many two");
    // Ties the word parser to the word writer: each spelling must survive the round trip.
    for (const char* word : {"zero", "one", "two", "few", "many", "other"})
        EXPECT_EQ(to_string(*parse_named_plural_variant(word)), word);
}

TEST(PluralJson, KeysReadFromStringsOnly) {
    // The inner quotes belong to the JSON; the text within them follows the PluralKey::parse
    // rules, plus sign included.
    EXPECT_EQ(plural_key_from_json_text(R"("+12")").value(), PluralKey(12u));
    EXPECT_EQ(plural_key_from_json(nlohmann::json("few")).value(), PluralKey(NamedPluralVariant::Few));
    const std::string expected = R"(a plural variant identifier, like "other" or "1")";
    // A bare number is a type error even though the string "1" is a valid key, while "Few" has the
    // right type and fails on its value.
    EXPECT_EQ(plural_key_from_json_text("1").error().message, "invalid type: integer `1`, expected " + expected);
    EXPECT_EQ(plural_key_from_json_text(R"("Few")").error().message,
              R"(invalid value: string "Few", expected )" + expected);
    EXPECT_EQ(plural_key_from_json(nlohmann::json::array()).error().message,
              "invalid type: sequence, expected " + expected);
    EXPECT_FALSE(plural_key_from_json_text(R"("1" "2")").has_value());
    // The explicit length 7 keeps the bytes after the NUL in the view. A reader that stopped at
    // the NUL would see just "1" and accept it.
    EXPECT_FALSE(plural_key_from_json_text(std::string_view("\"1\"\0\"2\"", 7)).has_value());
}

TEST(PluralJson, FamilyForms) {
    // Family forms are spelled with capitals, unlike plural keys: "Few" reads here and "few" is
    // refused below.
    EXPECT_EQ(family_from_json_text<PluralFamily7>(R"("Few")").value(), PluralFamily7::Few);
    EXPECT_EQ(family_from_json<PluralFamily12>(nlohmann::json("EndsIn00To02")).value(),
              PluralFamily12::EndsIn00To02);
    EXPECT_EQ(family_from_json_text<PluralFamily7>("3").error().message,
              "invalid type: integer `3`, expected enum PluralFamily7");
    EXPECT_EQ(family_from_json_text<PluralFamily19>("{}").error().message,
              "invalid type: map, expected enum PluralFamily19");
    // A wrong type names the family in its message, but an unknown form gets the general "variant
    // identifier" wording.
    EXPECT_EQ(family_from_json_text<PluralFamily0>(R"("One")").error().message,
              R"(invalid value: string "One", expected variant identifier)");
    EXPECT_FALSE(family_from_json_text<PluralFamily7>(R"("few")").has_value());
    EXPECT_FALSE(family_from_json_text<PluralFamily7>(std::string_view("\"Few\"\0{", 7)).has_value());
}

}  // namespace
}  // namespace qv_plural_rules
