// Phrase contracts and generated operations, on the fixture catalogue (tools/tests/fixtures).
// Each test sets the switches it depends on; tests of first-call behaviour reset them first.

#include <charconv>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include <qv_localization/qv_localization.hpp>

#include "fresh_state.hpp"

namespace {

using namespace qv_localization;
using L = SupportedLocales;

// The same thirteen locales, in the same order, as the enumerator values 1 to 13. The loops below
// see only what stands here, so a locale added to the enum must be added by hand or they pass
// without testing it.
constexpr L kAllLocales[] = {L::EN_US, L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA,
                             L::KO,    L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW};

using qv_localization_test::fresh;

// ----- contracts, checked at compile time -----------------------------------------------------

static_assert(qv_i18n::Localize<Phrase::ExitMenuTitle, std::string>);
static_assert(qv_i18n::Localize<Phrase::ExitMenuTitle, std::string_view>);
static_assert(qv_i18n::Localize<Phrase::InstallExtensionModalRecheckButtonLabel, std::string_view>);
static_assert(qv_i18n::Localize<Phrase::_Vaults, std::string>);
// The text of a phrase with a count depends on that count, so there is no stored text to lend as a
// view: only the owned form exists.
static_assert(!qv_i18n::Localize<Phrase::_Vaults, std::string_view>);
static_assert(Accessibilize<Phrase::ExitMenuTitle> && Accessibilize<Phrase::ItemCreatedIn_>);
static_assert(Accessibilize<std::string> && Accessibilize<std::string_view>);

// A phrase borrows its texts: a temporary string is refused, a lasting one accepted.
static_assert(!std::is_constructible_v<Phrase::ItemCreatedIn_, std::string&&>);
static_assert(std::is_constructible_v<Phrase::ItemCreatedIn_, const std::string&>);
static_assert(std::is_constructible_v<Phrase::ItemCreatedIn_, std::string_view>);
// Each argument is checked by itself: a temporary in the second place is refused even when the
// first is a view that would be accepted.
static_assert(!std::is_constructible_v<Phrase::MovedItems, std::string_view, std::string&&>);

// Which comparisons exist: all four for a phrase without arguments, only phrase == borrowed
// string for a single-text phrase with arguments, none for other phrases with arguments.
template <class A, class B>
concept Comparable = requires(const A& a, const B& b) { a == b; };
static_assert(Comparable<Phrase::ExitMenuTitle, std::string_view> && Comparable<Phrase::ExitMenuTitle, std::string>);
static_assert(Comparable<std::string_view, Phrase::ExitMenuTitle> && Comparable<std::string, Phrase::ExitMenuTitle>);
static_assert(Comparable<Phrase::InstallExtensionModalWarningMessage, std::string_view>);
// An owned string is not accepted on the right either, which is why the tests below wrap their
// expected text in std::string_view before comparing it with this phrase.
static_assert(!Comparable<Phrase::InstallExtensionModalWarningMessage, std::string>);
static_assert(!Comparable<std::string_view, Phrase::InstallExtensionModalWarningMessage>);
static_assert(!Comparable<Phrase::_Vaults, std::string_view>);

template <class P>
concept Displayable = requires(std::ostream& os, const P& p) { os << p; };
// A phrase with a count has no stream operator, so a caller must localize it to a string before
// printing.
static_assert(Displayable<Phrase::ExitMenuTitle> && !Displayable<Phrase::_Vaults>);

// ----- the doubled-text switch ----------------------------------------------------------------

TEST(Doubled, SetDoubledOverridesAndSwitchesBack) {
    fresh();
    set_locale(L::EN_US);
    EXPECT_EQ(Phrase::ExitMenuTitle{}.localize<std::string_view>(), "Quit");
    set_doubled(true);
    EXPECT_EQ(Phrase::ExitMenuTitle{}.localize<std::string_view>(), "Quit Quit");
    set_doubled(false);
    EXPECT_EQ(Phrase::ExitMenuTitle{}.localize<std::string_view>(), "Quit");
}

// Presence decides, not meaning: "0" and "false" turn doubling on like "1", and only an empty
// value or one that is not valid UTF-8 leaves it off.
TEST(Doubled, FirstPhraseCallDecidesFromEnvironmentOnce) {
    // value of QV_DOUBLE_TEXT, doubled
    const std::tuple<const char*, bool> cases[] = {{"", false}, {"0", true}, {"false", true}, {"1", true}};
    for (const auto& [value, doubled] : cases) {
        // Needed in each round, because the first phrase call stores its decision. Without the
        // reset the second row would still get the answer of the first.
        fresh();
        set_locale(L::EN_US);
        ::setenv("QV_DOUBLE_TEXT", value, 1);
        EXPECT_EQ(is_doubled_env_var_set(), doubled) << value;
        EXPECT_EQ(Phrase::ExitMenuTitle{} == "Quit Quit", doubled) << value;
        // After a phrase call the switch holds 1 for on or 0 for off.
        EXPECT_EQ(DOUBLED.load(), doubled ? 1 : 0);
        // Later changes of the environment change nothing.
        ::setenv("QV_DOUBLE_TEXT", doubled ? "" : "1", 1);
        // In the first row the variable is now "1" and the text stays "Quit"; in the others it is
        // now empty and the text stays doubled. Both directions are covered, so a second read of
        // the environment would fail here.
        EXPECT_EQ(Phrase::ExitMenuTitle{} == "Quit Quit", doubled) << value;
    }
    fresh();
    ::setenv("QV_DOUBLE_TEXT", "\xff", 1);
    EXPECT_FALSE(is_doubled_env_var_set()) << "invalid UTF-8 counts as absent";
}

TEST(Doubled, SetBeforeFirstCallNeverReadsEnvironment) {
    fresh();
    set_locale(L::EN_US);
    ::setenv("QV_DOUBLE_TEXT", "1", 1);
    // Must come before any phrase call. The variable asks for doubling, so the text below would be
    // "Quit Quit" if the explicit setting did not settle the switch first.
    set_doubled(false);
    EXPECT_EQ(Phrase::ExitMenuTitle{}.localize<std::string>(), "Quit");
}

TEST(Doubled, ComparisonAndDisplayFollowTheSwitch) {
    fresh();
    set_locale(L::EN_US);
    set_doubled(true);
    const Phrase::ExitMenuTitle quit;
    // Comparison uses the text as shown, not the stored one: while doubling is on, the plain
    // "Quit" no longer equals the phrase, from either side.
    EXPECT_FALSE(quit == "Quit");
    EXPECT_TRUE(quit == "Quit Quit");
    EXPECT_TRUE(std::string("Quit Quit") == quit);
    EXPECT_FALSE(std::string_view("Quit") == quit);
    std::ostringstream os;
    os << quit;
    EXPECT_EQ(os.str(), "Quit Quit");
}

// ----- texts, aliases and single-text phrases -------------------------------------------------

TEST(Texts, OwnedAndBorrowedAgreeAndAliasesMatchInEveryLocale) {
    fresh();
    for (bool doubled : {false, true}) {
        set_doubled(doubled);
        for (L l : kAllLocales) {
            set_locale(l);
            // The view is taken anew for each locale and switch setting, and serves as the
            // expected text for both forms of the other phrase.
            const auto quit = Phrase::InstallerButtonTitleQuit{}.localize<std::string_view>();
            EXPECT_EQ(Phrase::ExitMenuTitle{}.localize<std::string_view>(), quit);
            EXPECT_EQ(Phrase::ExitMenuTitle{}.localize<std::string>(), quit);
            // The name of the language is the same in every locale, so only the switch can change
            // this text.
            EXPECT_TRUE(Phrase::German{} == (doubled ? "Deutsch Deutsch" : "Deutsch"));
        }
    }
    set_doubled(false);
    set_locale(L::EO);
    // Esperanto shows the English text for this phrase but has one of its own for the next, so the
    // choice of text is made phrase by phrase and not once for the locale.
    EXPECT_EQ(Phrase::InstallerButtonTitleQuit{}.localize<std::string>(), "Quit");
    EXPECT_EQ(Phrase::InstallerButtonTitleContactSupport{}.localize<std::string>(), "Kontaktu Subtenon");
    set_locale(L::FR);
    // The space before the question mark is the no-break space U+00A0; an ordinary space in the
    // catalogue would fail here.
    EXPECT_EQ(Phrase::SpacedFrench{}.localize<std::string>(), "Que voulez-vous ajouter\u00a0?");
}

TEST(Texts, DisplayHonoursWidthFillAndAlignment) {
    fresh();
    set_locale(L::DE);
    set_doubled(false);
    std::ostringstream os;
    // "Beenden" has 7 characters, so width 10 leaves 3 fill characters, on the side away from the
    // alignment. The width is set again for the second phrase because an insertion uses it up,
    // while the fill character stays.
    os << std::setw(10) << std::setfill('*') << std::left << Phrase::ExitMenuTitle{} << '|'
       << std::setw(10) << std::right << Phrase::ExitMenuTitle{};
    EXPECT_EQ(os.str(), "Beenden***|***Beenden");
    // The width counts characters, not bytes.
    set_locale(L::JA);
    std::ostringstream wide;
    // The Japanese text has 2 characters, so width 4 adds two stars; counted in UTF-8 bytes it
    // would already fill the width and get none. Width 1 is smaller than the text and must not cut
    // it, and the last insertion has no width at all.
    wide << std::setw(4) << std::setfill('*') << std::left << Phrase::ExitMenuTitle{} << '|' << std::setw(1)
         << Phrase::ExitMenuTitle{} << '|' << Phrase::ExitMenuTitle{};
    const std::string ja(Phrase::ExitMenuTitle{}.localize<std::string_view>());
    EXPECT_EQ(wide.str(), ja + "**|" + ja + "|" + ja);
}

TEST(Texts, SingleTextPhraseNeverAsksForTheLocale) {
    // Neither the locale nor the switch is set after this, on purpose: setting one would hide
    // whether the phrases asked for it. The two checks of the stored state must therefore stand
    // before the first set_locale.
    fresh();
    EXPECT_EQ(Phrase::InstallExtensionModalRecheckButtonLabel{}.localize<std::string_view>(), "Recheck");
    EXPECT_TRUE(Phrase::InstallExtensionModalRecheckButtonLabel{} == "Recheck");
    EXPECT_NE(Phrase::InstallExtensionModalWarningMessage{3}.localize<std::string>().find(" 3 days "), std::string::npos);
    EXPECT_EQ(LOCALE.load(), 0u) << "no detection ran";
    EXPECT_EQ(DOUBLED.load(), 0u) << "the first call decided the switch";
    // more_actions appends MoreActions, which follows the locale and so detects it.
    set_locale(L::DE);
    // The label keeps its only text while the suffix is German, so the two parts of one result may
    // be in different languages.
    EXPECT_EQ(Phrase::InstallExtensionModalRecheckButtonLabel{}.more_actions(), "Recheck. Mehr Aktionen");
    set_locale(L::EN_US);
    set_doubled(true);
    EXPECT_EQ(Phrase::InstallExtensionModalRecheckButtonLabel{}.more_actions(),
              "Recheck Recheck. More Actions More Actions");
}

TEST(Texts, SingleTextCountUsesTheEnglishChoiceInEveryLocale) {
    fresh();
    set_doubled(false);
    const std::string day = "Quorvel will be blocked on this device in 1 day if you don’t install the extension.";
    const auto days = [](std::string n) {
        return "Quorvel will be blocked on this device in " + n + " days if you don’t install the extension.";
    };
    // The loop includes locales whose own rules differ, such as French, where 0 takes the
    // singular, and Russian, where 2 and 5 take different forms. This phrase must still use the
    // singular for 1 alone and the plural for 0, 2 and 3.
    for (L l : kAllLocales) {
        set_locale(l);
        EXPECT_EQ(Phrase::InstallExtensionModalWarningMessage{1}.localize<std::string>(), day);
        EXPECT_EQ(Phrase::InstallExtensionModalWarningMessage{0}.localize<std::string>(), days("0"));
        EXPECT_EQ(Phrase::InstallExtensionModalWarningMessage{2}.localize<std::string>(), days("2"));
        // The view points into a temporary string, which lives until the end of the full
        // expression, so the comparison is finished before the text goes away.
        EXPECT_TRUE(Phrase::InstallExtensionModalWarningMessage{3} == std::string_view(days("3")));
    }
    // The largest count must come out with all its digits, neither wrapped to a negative number
    // nor grouped.
    EXPECT_EQ(Phrase::InstallExtensionModalWarningMessage{std::numeric_limits<std::uint32_t>::max()}
                  .localize<std::string>(),
              days("4294967295"));
    set_doubled(true);
    EXPECT_EQ(Phrase::InstallExtensionModalWarningMessage{1}.localize<std::string>(), day + " " + day);
    EXPECT_FALSE(Phrase::InstallExtensionModalWarningMessage{3} == std::string_view(days("3")));
    EXPECT_TRUE(Phrase::InstallExtensionModalWarningMessage{3} == std::string_view(days("3") + " " + days("3")));
}

TEST(Texts, TestStrAsksNeitherLocaleNorSwitch) {
    fresh();
    EXPECT_EQ(qv_i18n::TestStr("Vault").localize<std::string>(), "Vault");
    EXPECT_EQ(LOCALE.load(), 0u);
    // 3 is the undecided state of the switch, distinct from 0 and 1. Finding it here proves that
    // no call settled the switch, which a check for "off" could not tell.
    EXPECT_EQ(DOUBLED.load(), 3u);
}

// ----- more_actions ---------------------------------------------------------------------------

TEST(MoreActions, AppendsTheLocalizedSuffixEachPartDoubledByItself) {
    fresh();
    set_doubled(false);
    set_locale(L::DE);
    EXPECT_EQ(Phrase::MoreActions{}.more_actions(), "Mehr Aktionen. Mehr Aktionen");
    EXPECT_EQ(Phrase::German{}.more_actions(), "Deutsch. Mehr Aktionen");
    set_locale(L::EN_US);
    EXPECT_EQ(Phrase::ItemCreatedIn_{"Work"}.more_actions(), "Item created in Work. More Actions");
    set_doubled(true);
    EXPECT_EQ(Phrase::ExitMenuTitle{}.more_actions(), "Quit Quit. More Actions More Actions");
    // A plain string is passed through as it is, even with doubling on; only the suffix, which is
    // a phrase, is doubled.
    EXPECT_EQ(more_actions(std::string("Vault")), "Vault. More Actions More Actions");
    EXPECT_EQ(more_actions(std::string_view("Vault")), "Vault. More Actions More Actions");
    EXPECT_EQ(Phrase::ItemCreatedIn_{"Work"}.more_actions(),
              "Item created in Work Item created in Work. More Actions More Actions");
}

// ----- plural choice --------------------------------------------------------------------------

TEST(Plural, ChoicePerLocaleWithZeroForms) {
    // The plural rule goes with the language of the text shown, not with the chosen locale alone.
    // German has its own vault texts but shows English for groups, so 0 gives "0 Tresore" beside
    // "0 groups". French and Brazilian Portuguese use the singular for 0, and "No Vaults" appears
    // only where the text has a form for zero.
    fresh();
    set_doubled(false);
    // locale, count, _Groups, _Vaults
    const std::tuple<L, std::uint32_t, const char*, const char*> cases[] = {
        {L::EN_US, 0, "0 groups", "No Vaults"},   {L::EN_US, 1, "1 group", "1 Vault"},
        {L::EN_US, 5, "5 groups", "5 Vaults"},    {L::FR, 0, "0 groupe", "0 coffre"},
        {L::FR, 1, "1 groupe", "1 coffre"},       {L::FR, 2, "2 groupes", "2 coffres"},
        {L::PT_BR, 0, "0 grupo", "0 cofre"},      {L::DE, 0, "0 groups", "0 Tresore"},
        {L::DE, 1, "1 group", "1 Tresor"},        {L::EO, 0, "0 groups", "No Vaults"},
        {L::JA, 1, "1 group", "1個の保管庫"}, {L::ZH_TW, 0, "0 groups", "0 個保險庫"},
    };
    for (const auto& [locale, n, groups, vaults] : cases) {
        set_locale(locale);
        EXPECT_EQ(Phrase::_Groups{n}.localize<std::string>(), groups) << int(locale) << " " << n;
        EXPECT_EQ(Phrase::_Vaults{n}.localize<std::string>(), vaults) << int(locale) << " " << n;
    }
    set_locale(L::EN_US);
    set_doubled(true);
    EXPECT_EQ(Phrase::_Vaults{0}.localize<std::string>(), "No Vaults No Vaults");
}

TEST(Plural, RussianFormsFollowFamilySeven) {
    fresh();
    set_doubled(false);
    set_locale(L::RU);
    const auto vaults = [](std::uint32_t n) { return Phrase::_Vaults{n}.localize<std::string>(); };
    // Numbers ending in 1, except those ending in 11, take the first form: 21 and 101 do, 11 does
    // not.
    for (std::uint32_t n : {1u, 21u, 101u}) EXPECT_EQ(vaults(n), std::to_string(n) + " сейф");
    // Endings 2 to 4, except 12 to 14, take the second form, so 22 belongs here and 12 in the next
    // line.
    for (std::uint32_t n : {2u, 3u, 4u, 22u}) EXPECT_EQ(vaults(n), std::to_string(n) + " сейфа");
    for (std::uint32_t n : {0u, 5u, 11u, 12u, 14u, 25u}) EXPECT_EQ(vaults(n), std::to_string(n) + " сейфов");
}

TEST(Plural, FixedFormsAndZeroWithoutOne) {
    fresh();
    set_doubled(false);
    // locale, count, QuickFindSearchResultNoQuery, VaultsTitle
    const std::tuple<L, std::uint32_t, const char*, const char*> cases[] = {
        {L::EN_US, 0, "No results", "No vaults"}, {L::EN_US, 1, "One result", "Vaults (1)"},
        {L::EN_US, 7, "7 results", "Vaults (7)"}, {L::EO, 1, "Unu rezulto", "Vaults (1)"},
        {L::EO, 0, "Neniu rezulto", "No vaults"}, {L::EO, 2, "2 rezultoj", "Vaults (2)"},
        // A locale that shows the English texts also takes the English choice.
        {L::FR, 0, "No results", "No vaults"},    {L::RU, 2, "2 results", "Vaults (2)"},
    };
    for (const auto& [locale, n, results, vaults] : cases) {
        set_locale(locale);
        // In this phrase the form for 1 is a fixed text without the number, as is the one for 0.
        // The title in the next check has a fixed text for 0 only, so 1 is formatted like any
        // other count.
        EXPECT_EQ(Phrase::QuickFindSearchResultNoQuery{n}.localize<std::string>(), results);
        EXPECT_EQ(Phrase::VaultsTitle{n}.localize<std::string>(), vaults);
    }
}

// ----- template formatting --------------------------------------------------------------------

TEST(Format, TextArgumentsAreCopiedNeverReadAsTemplates) {
    fresh();
    set_doubled(false);
    set_locale(L::JA);
    EXPECT_EQ(Phrase::ItemCreatedIn_{"Private"}.localize<std::string>(), "Private にアイテムが作成されました");
    set_locale(L::DE);
    EXPECT_EQ(Phrase::ItemCreatedIn_{"Private"}.localize<std::string>(), "Objekt erstellt in „Private“");
    // The German template puts the second argument first, so placeholders are filled by number and
    // not by position. The extra parentheses keep the macro from splitting its arguments at the
    // comma inside the braces.
    EXPECT_EQ((Phrase::MovedItems{"A", "B"}.localize<std::string>()), "B: A verschoben");
    set_locale(L::EN_US);
    set_doubled(true);
    // An argument that looks like a placeholder must come out unchanged; a second pass over the
    // filled text would replace "{1}" again. The next check does the same with a byte that is not
    // valid UTF-8.
    EXPECT_EQ(Phrase::ItemCreatedIn_{"{1}"}.localize<std::string>(), "Item created in {1} Item created in {1}");
    EXPECT_EQ((Phrase::MovedItems{"{2}", "\xff"}.localize<std::string>()), "Moved {2} to \xff Moved {2} to \xff");
    // The string needs a name because the phrase only borrows it; a temporary would not compile.
    const std::string lasting = "x";
    EXPECT_EQ(Phrase::ItemCreatedIn_{lasting}.localize<std::string>(), "Item created in x Item created in x");
}

TEST(Format, TemplateOfOnlyAPlaceholder) {
    fresh();
    set_doubled(false);
    EXPECT_EQ(Phrase::_Locked{""}.localize<std::string>(), "");
    EXPECT_TRUE(Phrase::_Locked{"abc"} == "abc");
    set_doubled(true);
    // An empty text is still doubled, which leaves only the separating space.
    EXPECT_EQ(Phrase::_Locked{""}.localize<std::string>(), " ");
}

// Grouping that a global C++ locale would apply if the formatter asked it.
struct Grouping : std::numpunct<char> {
    // With this facet a locale-aware stream would write 1234567 as 1.234.567 and 12.5 as 12,5, so
    // use of the global locale shows in the rows below.
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
    char do_decimal_point() const override { return ','; }
};

TEST(Format, NumbersIgnoreTheGlobalLocale) {
    fresh();
    set_doubled(false);
    // The new locale owns the facet and deletes it with its last copy. The previous global locale
    // is kept because the setting holds for the whole process, and the end of the test must put it
    // back for later tests.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Grouping));
    // f64, i32, bool, u8, u16, f32
    const std::tuple<Phrase::Measure, const char*> cases[] = {
        {Phrase::Measure{20.0, -5, true, 255, 65535, 0.1f}, "20|-5|true|255|65535|0.1"},
        {Phrase::Measure{12.5, 1234567, false, 0, 0, 3.0f}, "12.5|1234567|false|0|0|3"},
        {Phrase::Measure{-0.25, std::numeric_limits<std::int32_t>::min(), true, 7, 1000, 1e-3f},
         "-0.25|-2147483648|true|7|1000|0.001"},
        {Phrase::Measure{1e21, 0, true, 1, 1, 1e10f}, "1000000000000000000000|0|true|1|1|10000000000"},
        {Phrase::Measure{0.1 + 0.2, 0, true, 1, 1, 0}, "0.30000000000000004|0|true|1|1|0"},
        // The shortest digits that read back, then zeros: never the binary value's exact expansion.
        {Phrase::Measure{1e23, 0, true, 1, 1, 3.4e38f},
         "100000000000000000000000|0|true|1|1|340000000000000000000000000000000000000"},
        {Phrase::Measure{1.5e-7, 0, true, 1, 1, -2.5e-6f}, "0.00000015|0|true|1|1|-0.0000025"},
        {Phrase::Measure{-0.0, 0, true, 1, 1, 123456.79f}, "-0|0|true|1|1|123456.79"},
    };
    for (const auto& [phrase, text] : cases) EXPECT_EQ(phrase.localize<std::string>(), text);
    // The longest forms: the largest double has 309 digits; the lowest float is written whole.
    const std::string widest =
        Phrase::Measure{std::numeric_limits<double>::max(), 0, true, 1, 1, -std::numeric_limits<float>::max()}
            .localize<std::string>();
    // The 17 shortest digits, 17976931348623157, followed by the first of the zeros that fill the
    // number up to 309 digits.
    EXPECT_EQ(widest.substr(0, 18), "179769313486231570");
    EXPECT_EQ(widest.find('|'), 309u);
    EXPECT_EQ(widest.substr(widest.rfind('|')), "|-340282350000000000000000000000000000000");
    std::locale::global(before);
}

// Every form reads back to the value it was made from, down to the smallest values.
TEST(Format, FloatingPointFormsReadBack) {
    fresh();
    set_doubled(false);
    // Mostly edges of the range: the smallest normal double, the smallest subnormal and the
    // largest subnormal. 9007199254740993 is 2^53 + 1, which a double cannot hold, so the literal
    // itself is already rounded to 9007199254740992.
    const double doubles[] = {-std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::denorm_min(),
                              -2.2250738585072009e-308,
                              1.0 / 3,
                              6.02214076e23,
                              9007199254740993.0,
                              -1e-300};
    for (const double d : doubles) {
        // Values too small for a float, such as -1e-300, become zero here, so the last field is
        // compared with the narrowed value and not with the double.
        const float f = static_cast<float>(d);
        const std::string text = Phrase::Measure{d, 0, true, 1, 1, f}.localize<std::string>();
        const std::string first = text.substr(0, text.find('|'));
        const std::string last = text.substr(text.rfind('|') + 1);
        EXPECT_EQ(first.find_first_of("eE"), std::string::npos) << first;
        double d_back = 0;
        float f_back = 0;
        // from_chars reads a point as the decimal sign whatever the global locale is, so the check
        // does not depend on other settings.
        std::from_chars(first.data(), first.data() + first.size(), d_back);
        std::from_chars(last.data(), last.data() + last.size(), f_back);
        EXPECT_EQ(d_back, d) << first;
        EXPECT_EQ(f_back, f) << last;
    }
    const std::string smallest = Phrase::Measure{-std::numeric_limits<double>::min(), 0, true, 1, 1, 0}
                                     .localize<std::string>();
    // The value is 2.2250738585072014e-308, so 307 zeros follow the point before its 17 digits.
    EXPECT_EQ(smallest.substr(0, smallest.find('|')),
              "-0." + std::string(307, '0') + "22250738585072014");
}

}  // namespace
