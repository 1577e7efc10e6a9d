// What only the data of the count phrases decides: where each locale's plural rule turns, the
// locales and phrases that deviate from it (one Dutch hour form, one French month form, the
// English zero form of the vault count, the Russian person count that shares a text), the hour
// aliases, the locales that show English, and characters that are easy to lose. Every phrase is
// already walked in every locale by the catalogue walk.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// The counts at which one of the thirteen rules turns.
constexpr std::uint32_t kTurns[] = {0, 1, 2, 4, 5, 11, 12, 21, 22, 25, 101, 111, kMax};

std::string n_(std::uint32_t n, const char* rest) { return std::to_string(n) + rest; }

bool ru_one(std::uint32_t n) { return n % 10 == 1 && n % 100 != 11; }
bool ru_few(std::uint32_t n) { return n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14); }

TEST(CountPluralChoice, HoursTurnWhereEachRuleTurns) {
    const auto hours = [](std::uint32_t n) { return text(P::_HoursLowercase{n}); };
    for (std::uint32_t n : kTurns) {
        use(L::EN_US);
        EXPECT_EQ(hours(n), n_(n, n == 1 ? " hour" : " hours"));
        use(L::DE);
        EXPECT_EQ(hours(n), n_(n, n == 1 ? " Stunde" : " Stunden"));
        use(L::FR);
        EXPECT_EQ(hours(n), n_(n, n <= 1 ? " heure" : " heures"));
        use(L::PT_BR);
        EXPECT_EQ(hours(n), n_(n, n <= 1 ? " hora" : " horas"));
        use(L::RU);
        EXPECT_EQ(hours(n), n_(n, ru_one(n) ? " час" : ru_few(n) ? " часа" : " часов")) << n;
        // One Dutch form for every count; ja and ko join the unit to the digits, zh puts a blank.
        use(L::NL);
        EXPECT_EQ(hours(n), n_(n, " uur"));
        use(L::JA);
        EXPECT_EQ(hours(n), n_(n, "時間"));
        use(L::ZH_CN);
        EXPECT_EQ(hours(n), n_(n, " 小时"));
    }
    expect_counts({{L::EN_US, 1, "1 Hour"}, {L::EN_US, 0, "0 Hours"}, {L::DE, 1, "1 Stunde"}, {L::NL, 2, "2 uur"},
                   {L::IT, 1, "1 Ora"}, {L::IT, 0, "0 Ore"}, {L::ES_ES, 2, "2 horas"}, {L::FR, 2, "2 heures"}},
                  [](std::uint32_t n) { return text(P::_HoursTitlecase{n}); });
    // Only the hour phrases have one Dutch form.
    use(L::NL);
    EXPECT_NE(text(P::_Integrations{1}).substr(1), text(P::_Integrations{2}).substr(1));
}

TEST(CountPluralChoice, GroupsPersonsAndAccessSentences) {
    expect_counts({{L::EN_US, 0, "0 groups"}, {L::EN_US, 1, "1 group"}, {L::EN_US, kMax, "4294967295 groups"},
                   {L::DE, 1, "1 Gruppe"}, {L::DE, 0, "0 Gruppen"}, {L::FR, 0, "0 groupe"}, {L::FR, 2, "2 groupes"},
                   {L::PT_BR, 0, "0 grupo"}, {L::PT_BR, 2, "2 grupos"}, {L::RU, 21, "21 группа"},
                   {L::RU, 101, "101 группа"}, {L::RU, 22, "22 группы"}, {L::RU, 4, "4 группы"},
                   {L::RU, 11, "11 групп"}, {L::RU, 111, "111 групп"}, {L::RU, 12, "12 групп"},
                   {L::JA, 1, "1組のグループ"}, {L::JA, 25, "25組のグループ"}, {L::ZH_CN, 25, "25 个组"}},
                  [](std::uint32_t n) { return text(P::_Groups{n}); });

    // The count chooses, never the text of the groups.
    expect_counts({{L::EN_US, 1, "2 groups and 1 other person have access to this item"},
                   {L::EN_US, 0, "2 groups and 0 other people have access to this item"},
                   {L::EO, 1, "2 groups and 1 other person have access to this item"}},
                  [](std::uint32_t n) { return text(P::_GroupsAnd_PersonsHaveAccess{"2 groups", n}); });
    expect_counts({{L::RU, 21, "2 группы и 21 другой человек имеют доступ к этому элементу"},
                   {L::RU, 22, "2 группы и 22 других человека имеют доступ к этому элементу"},
                   {L::RU, 11, "2 группы и 11 других людей имеют доступ к этому элементу"}},
                  [](std::uint32_t n) { return text(P::_GroupsAnd_PersonsHaveAccess{"2 группы", n}); });
    expect_counts({{L::FR, 0, "2 groupes et 0 autre personne ont accès à cet élément"},
                   {L::FR, 2, "2 groupes et 2 autres personnes ont accès à cet élément"}},
                  [](std::uint32_t n) { return text(P::_GroupsAnd_PersonsHaveAccess{"2 groupes", n}); });
    use(L::EN_US);
    EXPECT_EQ(text(P::_GroupsAnd_PersonsHaveAccess{"1", 5}), "1 and 5 other people have access to this item");
    // One Esperanto form for every count in the vault sentence.
    expect_counts({{L::EO, 1, "2 grupoj kaj 1 homoj havas atingon al ĉi tiu sekurkofro"},
                   {L::EO, 0, "2 grupoj kaj 0 homoj havas atingon al ĉi tiu sekurkofro"}},
                  [](std::uint32_t n) { return text(P::_GroupsAnd_PersonsHaveVaultAccess{"2 grupoj", n}); });

    expect_counts({{L::EN_US, 0, "0 groups have access to this item"}, {L::FR, 0, "0 groupe a accès à cet élément"},
                   {L::EO, 1, "1 grupo havas atingon al ĉi tiu ero"}, {L::RU, 5, "5 групп имеют доступ к данному элементу"}},
                  [](std::uint32_t n) { return text(P::_GroupsHaveAccess{n}); });

    // The person count shares one Russian text between One and Many.
    for (std::uint32_t n : kTurns) {
        use(L::RU);
        EXPECT_EQ(text(P::_Persons{n}), n_(n, ru_few(n) ? " человека" : " человек")) << n;
    }
    expect_counts({{L::EN_US, 0, "0 people"}, {L::EN_US, 1, "1 person"}, {L::EO, 2, "2 people"}},
                  [](std::uint32_t n) { return text(P::_Persons{n}); });
    // The full stops that only some forms of the quoted sentence have.
    expect_counts({{L::DE, 0, "0 Personen haben Zugriff auf dieses Objekt."},
                   {L::DE, 1, "1 Person hat Zugriff auf dieses Objekt"},
                   {L::FR, 0, "0 personne a accès à cet élément"}, {L::FR, 1, "1 personne a accès à cet élément"},
                   {L::FR, 2, "2 personnes ont accès à cet élément."},
                   {L::PT_BR, 0, "0 pessoa tem acesso a esse item"}, {L::PT_BR, 2, "2 pessoas têm acesso a esse item."},
                   {L::RU, 21, "21 человек имеет доступ к данному элементу"},
                   {L::RU, 22, "22 человека имеют доступ к данному элементу."},
                   {L::RU, 11, "11 человек имеют доступ к данному элементу."},
                   {L::EO, 1, "1 homo havas atingon al ĉi tiu ero"},
                   {L::JA, 1, "1名のユーザーがこのアイテムにアクセスできます"},
                   {L::JA, 2, "2名のユーザーがこのアイテムにアクセスできます"},
                   {L::ZH_CN, 25, "25 人有权访问此项目。"}},
                  [](std::uint32_t n) { return text(P::_PersonsHaveAccess{n}); });

    expect_counts({{L::EN_US, 1, "1 person"}, {L::EN_US, 3, "3 other people"}, {L::ZH_CN, 3, "另外 3 人"},
                   {L::ZH_TW, 1, "另外 1 人"}},
                  [](std::uint32_t n) { return text(P::_OtherPeople{n}); });
}

TEST(CountPluralChoice, MinutesMonthsWeeksYearsAndVaults) {
    // fr shows the English minute texts but chooses them by its own rule.
    expect_counts({{L::EN_US, 0, "0 minutes"}, {L::EN_US, kMax, "4294967295 minutes"}, {L::FR, 0, "0 minute"},
                   {L::FR, 1, "1 minute"}, {L::FR, 2, "2 minutes"}, {L::EO, 0, "0 minutoj"}, {L::RU, 21, "21 минута"},
                   {L::RU, 22, "22 минуты"}, {L::RU, 111, "111 минут"}, {L::JA, 5, "5分"}, {L::ZH_CN, 5, "5 分钟"}},
                  [](std::uint32_t n) { return text(P::_MinutesLowercase{n}); });
    expect_counts({{L::EN_US, 1, "1 Minute"}, {L::FR, 0, "0 minute"}, {L::FR, 2, "2 minutes"},
                   {L::EO, 1, "1 Minuto"}, {L::EO, 2, "2 Minutoj"}, {L::IT, 2, "2 Minuti"}, {L::DE, 2, "2 Minuten"}},
                  [](std::uint32_t n) { return text(P::_MinutesTitlecase{n}); });
    // One French month form for every count.
    expect_counts({{L::FR, 0, "0 mois"}, {L::FR, 1, "1 mois"}, {L::FR, 12, "12 mois"}, {L::EO, 2, "2 months"}},
                  [](std::uint32_t n) { return text(P::_MonthsLowercase{n}); });
    expect_counts({{L::FR, 2, "2 mois"}, {L::IT, 1, "1 Mese"}, {L::IT, 2, "2 Mesi"}, {L::EN_US, 1, "1 Month"}},
                  [](std::uint32_t n) { return text(P::_MonthsTitlecase{n}); });

    for (std::uint32_t n : kTurns) {
        use(L::RU);
        EXPECT_EQ(text(P::_WeeksLowercase{n}), n_(n, ru_one(n) ? " неделя" : ru_few(n) ? " недели" : " недель")) << n;
    }
    expect_counts({{L::EN_US, 0, "0 weeks"}, {L::EO, 1, "1 week"}, {L::EO, 0, "0 weeks"}, {L::FR, 0, "0 semaine"},
                   {L::FR, 2, "2 semaines"}, {L::PT_BR, 0, "0 semana"}, {L::PT_BR, 2, "2 semanas"},
                   {L::IT, 1, "1 settimana"}, {L::JA, 25, "25週"}, {L::ZH_CN, 1, "1 周"}},
                  [](std::uint32_t n) { return text(P::_WeeksLowercase{n}); });
    expect_counts({{L::EN_US, 0, "0 Weeks"}, {L::EN_US, 1, "1 Week"}, {L::IT, 1, "1 Settimana"}},
                  [](std::uint32_t n) { return text(P::_WeeksTitlecase{n}); });
    expect_counts({{L::RU, 21, "21 год"}, {L::RU, 22, "22 года"}, {L::RU, 25, "25 лет"}, {L::RU, 12, "12 лет"}},
                  [](std::uint32_t n) { return text(P::_YearsLowercase{n}); });
    expect_counts({{L::IT, 1, "1 Anno"}, {L::IT, 2, "2 Anni"}, {L::RU, 22, "22 года"}},
                  [](std::uint32_t n) { return text(P::_YearsTitlecase{n}); });

    // Only en-US has a zero form, and it holds no digit.
    expect_counts({{L::EN_US, 0, "No Vaults"}, {L::EN_US, 1, "1 Vault"}, {L::EN_US, 2, "2 Vaults"},
                   {L::EN_US, kMax, "4294967295 Vaults"}, {L::DE, 0, "0 Tresore"}, {L::EO, 0, "0 Sekurkofroj"},
                   {L::ES_ES, 0, "0 bóvedas"}, {L::IT, 0, "0 casseforti"}, {L::NL, 0, "0 kluizen"},
                   {L::FR, 0, "0 coffre"}, {L::PT_BR, 0, "0 cofre"}, {L::RU, 0, "0 сейфов"},
                   {L::JA, 0, "0個の保管庫"}, {L::KO, 0, "0개의 금고"}, {L::ZH_CN, 0, "0 个保险库"},
                   {L::ZH_TW, 0, "0 個保險庫"}},
                  [](std::uint32_t n) { return text(P::_Vaults{n}); });
}

// The hour entry of the auto-lock menu and the hour option of a link's expiry have the hour texts.
TEST(CountPluralTexts, HourAliases) {
    static_assert(!std::is_same_v<P::_HoursLowercase, P::SettingsSecurityAutoLockAfter_HourMenuEntry>);
    static_assert(!std::is_same_v<P::_HoursLowercase, P::ShareItemLinkExpirationOption_Hours>);
    for (L locale : kAllLocales) {
        for (bool doubled : {false, true}) {
            use(locale, doubled);
            for (std::uint32_t n : {0u, 1u, 2u, 5u, 21u, 22u}) {
                const std::string hours = text(P::_HoursLowercase{n});
                EXPECT_EQ(text(P::SettingsSecurityAutoLockAfter_HourMenuEntry{n}), hours) << name(locale) << " " << n;
                EXPECT_EQ(text(P::ShareItemLinkExpirationOption_Hours{n}), hours) << name(locale) << " " << n;
                EXPECT_EQ(P::ShareItemLinkExpirationOption_Hours{n}.more_actions(), P::_HoursLowercase{n}.more_actions());
            }
        }
    }
}

TEST(CountPluralTexts, LocalesThatShowEnglish) {
    // Counts and texts chosen so that no locale's own text happens to equal the English one.
    for (auto make : {+[] { return text(P::_Groups{2}); }, +[] { return text(P::_GroupsAnd_PersonsHaveAccess{"G", 2}); },
                      +[] { return text(P::_GroupsAnd_PersonsHaveAccessMultipleItems{"G", 2}); },
                      +[] { return text(P::_GroupsAnd_PersonsWillHaveAccess{"G", 2}); },
                      +[] { return text(P::_GroupsAnd_PersonsWillHaveAccessMultipleItems{"G", 2}); },
                      +[] { return text(P::_HoursLowercase{2}); }, +[] { return text(P::_HoursTitlecase{2}); },
                      +[] { return text(P::_Integrations{2}); }, +[] { return text(P::_IntegrationsHaveAccess{2}); },
                      +[] { return text(P::_Locked{"x"}); }, +[] { return text(P::_MonthsLowercase{2}); },
                      +[] { return text(P::_MonthsTitlecase{2}); }, +[] { return text(P::_OtherPeople{2}); },
                      +[] { return text(P::_Persons{2}); }, +[] { return text(P::_WeeksLowercase{2}); },
                      +[] { return text(P::_WeeksTitlecase{2}); }, +[] { return text(P::_YearsLowercase{2}); },
                      +[] { return text(P::_YearsTitlecase{2}); }}) {
        expect_english_only_in(make, {L::EO}, "a phrase that shows English in eo");
    }
    for (auto make : {+[] { return text(P::_GroupsAnd_PersonsHaveVaultAccess{"G", 2}); },
                      +[] { return text(P::_GroupsHaveAccess{2}); }, +[] { return text(P::_GroupsHaveAccessMultipleItems{2}); },
                      +[] { return text(P::_GroupsHaveVaultAccess{2}); }, +[] { return text(P::_GroupsWillHaveAccess{2}); },
                      +[] { return text(P::_GroupsWillHaveAccessMultipleItems{2}); },
                      +[] { return text(P::_ItemsSortedBy{2}); }, +[] { return text(P::_MinutesLowercase{0}); },
                      +[] { return text(P::_MinutesTitlecase{0}); }, +[] { return text(P::_PersonsHaveAccess{2}); },
                      +[] { return text(P::_PersonsHaveAccessMultipleItems{2}); },
                      +[] { return text(P::_PersonsHaveVaultAccess{2}); }, +[] { return text(P::_PersonsWillHaveAccess{2}); },
                      +[] { return text(P::_PersonsWillHaveAccessMultipleItems{2}); }, +[] { return text(P::_Vaults{2}); }}) {
        expect_english_only_in(make, {}, "a phrase with texts of its own in every locale");
    }
}

TEST(CountPluralTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // A no-break space after the count in the French heading only.
        {L::FR, [] { return text(P::_ItemsSortedBy{0}); }, "0\u00a0\u00c9L\u00c9MENT CLASS\u00c9 PAR"},
        {L::FR, [] { return text(P::_ItemsSortedBy{2}); }, "2\u00a0\u00c9L\u00c9MENTS CLASS\u00c9S PAR"},
        {L::EO, [] { return text(P::_ItemsSortedBy{1}); }, "1 ERO ORDIGITA PER"},
        {L::EN_US, [] { return text(P::_ItemsSortedBy{2}); }, "2 ITEMS SORTED BY"},
        // Full-width parentheses straight after the text in ja and Chinese; a blank and ASCII ones elsewhere.
        {L::JA, [] { return text(P::_Locked{"Private"}); }, "Private\uff08\u30ed\u30c3\u30af\uff09"},
        {L::ZH_CN, [] { return text(P::_Locked{"Private"}); }, "Private\uff08\u5df2\u9501\u5b9a\uff09"},
        {L::ZH_TW, [] { return text(P::_Locked{"Private"}); }, "Private\uff08\u5df2\u4e0a\u9396\uff09"},
        {L::KO, [] { return text(P::_Locked{"Private"}); }, "Private (잠김)"},
        {L::EN_US, [] { return text(P::_Locked{""}); }, " (locked)"},
        {L::EN_US, [] { return text(P::_Locked{"{1}"}); }, "{1} (locked)"},
        // Blanks after the count in zh, none in ja and ko.
        {L::KO, [] { return text(P::_Vaults{3}); }, "3개의 금고"},
        {L::ZH_TW, [] { return text(P::_HoursLowercase{3}); }, "3 小時"},
    });
    use(L::EN_US, true);
    EXPECT_EQ(text(P::_Locked{""}), " (locked)  (locked)");
}

}  // namespace
