// What only the data of the sync, test, one-time-password, top-level-control and unsynced-change
// phrases decides: where each plural rule turns, the signed test arguments, the shared texts, the
// locales that show English, and characters that are easy to lose. Every phrase is already walked
// in every locale by the catalogue walk.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// Checks the exact wording of a group of localized phrases by rendering each one in a chosen
// locale and comparing the result with a literal. Plural phrases go through a maker that takes a
// count, while the other tables pair a locale with a maker that takes nothing, so rendering waits
// until that locale is in force. Some checks skip the tables: they call use() to set the current
// locale, which text() and == then read, so use() must come first. kMax, the largest 32-bit
// unsigned count, tries both the plural rules and the printing of digits.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// Russian chooses by the last digits, not by size: 101 ends in 01 and takes the form of 1, while
// 11 is an exception and takes the plural. French and Brazilian Portuguese use the singular for 0,
// where English and Italian use the plural.
TEST(SyncTestOtpTopLevelPlurals, VaultStateTurnsWhereEachRuleTurns) {
    // The state is "ok" in each row, so a change of wording within a locale comes from the count
    // alone. Russian shows the same noun for 22 as for 11, so its separate form for counts like 2
    // to 4 can't be seen here, only in the two-factor table. kMax ends in 95 and takes the general
    // plural; handled as a signed 32-bit number it would print as -1.
    expect_counts(
        {
            {L::EN_US, 1, "The 1 vault is ok"},
            {L::EN_US, 0, "The 0 vaults are ok"},
            {L::EN_US, 21, "The 21 vaults are ok"},
            {L::EO, 1, "The 1 vault is ok"},
            {L::DE, 1, "Dieser 1 Tresor ist ok"},
            {L::DE, 2, "Diese 2 Tresore sind ok"},
            {L::IT, 1, "1 cassaforte va ok"},
            {L::IT, 0, "Le 0 casseforti vanno ok"},
            {L::FR, 0, "0 coffre est ok"},
            {L::FR, 2, "2 coffres sont ok"},
            {L::PT_BR, 0, "O cofre 0 está ok"},
            {L::PT_BR, 2, "Os cofres 2 estão ok"},
            {L::RU, 1, "Статус 1 сейфа: ok"},
            {L::RU, 101, "Статус 101 сейфа: ok"},
            {L::RU, 11, "Статус 11 сейфов: ok"},
            {L::RU, 22, "Статус 22 сейфов: ok"},
            {L::RU, kMax, "Статус 4294967295 сейфов: ok"},
            {L::JA, 1, "1 個の保管庫が ok"},
            {L::ZH_TW, 0, "0 個保險庫的狀態為 ok"},
        },
        [](std::uint32_t n) { return text(P::The_VaultsAre_{n, "ok"}); });
}

// Russian shows three forms here: 21 takes the singular, 4 and 22 the form for few, and 0, 12 and
// kMax the form for many. A rule that looked only at the last digit would fail on 12: 12 % 10 is
// 2, which would give "секунды" instead of "секунд".
TEST(SyncTestOtpTopLevelPlurals, TwoFactorCounterTurnsWhereEachRuleTurns) {
    // The count can change more than the noun. Spanish has no verb for 1 but opens with "quedan"
    // for 0, and Russian moves from "Осталась" to "Осталось", so a plural form has to cover the
    // whole sentence.
    expect_counts(
        {
            {L::EN_US, 1, "1 second remaining."},
            {L::EN_US, 0, "0 seconds remaining."},
            {L::ES_ES, 1, "1 segundo restante."},
            {L::ES_ES, 0, "quedan 0 segundos restantes."},
            {L::FR, 0, "0 seconde restante."},
            {L::FR, 2, "2 secondes restantes."},
            {L::PT_BR, 1, "1 segundo restante."},
            {L::PT_BR, 2, "2 segundos restantes."},
            {L::RU, 21, "Осталась 21 секунда."},
            {L::RU, 4, "Осталось 4 секунды."},
            {L::RU, 22, "Осталось 22 секунды."},
            {L::RU, 12, "Осталось 12 секунд."},
            {L::RU, 0, "Осталось 0 секунд."},
            {L::RU, kMax, "Осталось 4294967295 секунд."},
            {L::JA, 1, "残り1秒。"},
            {L::KO, 0, "0초 남음."},
            {L::ZH_CN, 1, "剩余 1 秒。"},
        },
        [](std::uint32_t n) { return text(P::TwoFactorCounterAccessibilityLabel{n}); });
}

// The one-time-password countdown takes a text, so no count ever changes its wording.
TEST(SyncTestOtpTopLevelPlurals, SecondsRemainingNeverChoosesAForm) {
    // The argument goes in as it stands: "1" still gets the plural wording, and an empty text
    // leaves the blanks from both sides of its place next to each other. The double blank in the
    // Spanish row is therefore expected and must stay in the literal.
    expect_cases({
        {L::EN_US, [] { return text(P::TotpSecondsRemaining{"1"}); }, "1 seconds remaining"},
        {L::RU, [] { return text(P::TotpSecondsRemaining{"1"}); }, "осталось 1 секунд"},
        {L::ES_ES, [] { return text(P::TotpSecondsRemaining{""}); }, "quedan  segundos"},
    });
}

// The signed test arguments: their extremes, in a locale that runs the digits on from the type.
TEST(SyncTestOtpTopLevelTexts, SignedAndFloatingTestArguments) {
    // -128 and -32768 have no positive counterpart in their own width, so printing them by
    // negating first in that width would fail. The Japanese "u87" is the type name u8 followed
    // directly by the argument 7. 0.1f must print as a float: widened to double it would show
    // 0.10000000149011612. 0.1 + 0.2 needs all 17 digits, because the shorter 0.3 is a different
    // double.
    expect_cases({
        {L::EN_US, [] { return text(P::ThisIsATestOfI8_{std::numeric_limits<std::int8_t>::min()}); },
         "This is a test of i8 -128"},
        {L::EO, [] { return text(P::ThisIsATestOfI8_{127}); }, "This is a test of i8 127"},
        {L::EN_US, [] { return text(P::ThisIsATestOfI16_{std::numeric_limits<std::int16_t>::min()}); },
         "This is a test of i16 -32768"},
        {L::EN_US, [] { return text(P::ThisIsATestOfI16_{0}); }, "This is a test of i16 0"},
        {L::JA, [] { return text(P::ThisIsATestOfU8_{7}); }, "これはu87のテストです"},
        {L::KO, [] { return text(P::ThisIsATestOfI32_{-5}); }, "이것은 i32 -5에 대한 테스트입니다"},
        {L::JA, [] { return text(P::ThisIsATestOfBool_{true}); }, "これはブールtrueのテストです"},
        {L::EN_US, [] { return text(P::ThisIsATestOfF32_{0.1f}); }, "This is a test of f32 0.1"},
        {L::EN_US, [] { return text(P::ThisIsATestOfF64_{0.1 + 0.2}); }, "This is a test of f64 0.30000000000000004"},
    });
}

TEST(SyncTestOtpTopLevelTexts, SharedTexts) {
    // UnableToSignInError is the anchor of this check and the next, so all three headings must
    // agree. Rewording one of them alone breaks a check here.
    expect_same_texts<P::UnableToSignInError, P::SporewickGenericAuthErrorHeading>("sign-in heading");
    expect_same_texts<P::UnableToSignInError, P::AuthenticationSsoUnavailableErrorTitle>("sso title");
    expect_same_texts<P::UnsyncedChangesItemStatusServerErrorTitle, P::UnsyncedChangesUnknownTitle>("unknown title");
    // The expired description anchors this check and the three after it, which ties five
    // descriptions together without comparing every pair.
    expect_same_texts<P::UnsyncedChangesItemStatusExpiredDescription,
                      P::UnsyncedChangesItemStatusFileNotFoundDescription>("file not found");
    expect_same_texts<P::UnsyncedChangesItemStatusExpiredDescription,
                      P::UnsyncedChangesItemStatusIncorrectItemVersionDescription>("version");
    expect_same_texts<P::UnsyncedChangesItemStatusExpiredDescription,
                      P::UnsyncedChangesItemStatusPermissionErrorDescription>("permission");
    expect_same_texts<P::UnsyncedChangesItemStatusExpiredDescription,
                      P::UnsyncedChangesItemStatusValidationErrorDescription>("validation");
}

TEST(SyncTestOtpTopLevelTexts, LocalesThatShowEnglish) {
    // EN_US is left out because English is its own text. A further locale that leaves TestLanguage
    // in English would have to be added here.
    const std::initializer_list<L> all = {L::DE, L::EO, L::ES_ES, L::FR, L::IT,    L::JA,
                                          L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW};
    expect_english_only_in([] { return text(P::TestLanguage{}); }, all, "TestLanguage");
    // The match is on exact text, so case counts. German is not listed because it reads "Team"
    // while the English phrase is in lower case; it is listed for TeamAccountType, whose English
    // text has the capital too.
    expect_english_only_in([] { return text(P::Team{}); }, {L::IT, L::NL}, "Team");
    expect_english_only_in([] { return text(P::TeamAccountType{}); }, {L::DE, L::EO, L::IT, L::NL}, "TeamAccountType");
    expect_english_only_in([] { return text(P::TransformationsMenuTitle{}); }, {L::EO, L::FR}, "Transformations");
    expect_english_only_in([] { return text(P::TryAgain{}); }, {L::EO}, "TryAgain");
    // Each lambda has a type of its own, and a braced list in a range-for needs one common element
    // type. The unary plus turns each captureless lambda into a plain function pointer, so a
    // lambda added here needs the plus and can't capture anything.
    for (auto make : {+[] { return text(P::TapNext{}); }, +[] { return text(P::TouchIdSensorUnavailable{}); },
                      +[] { return text(P::TurnOn{}); }, +[] { return text(P::UnableToSignInError{}); },
                      +[] { return text(P::UnignoreHeedmark{}); }, +[] { return text(P::UntaggedItemsNoQuery{}); },
                      +[] { return text(P::UnsecuredWebsiteEmptyStateDescription{}); },
                      +[] { return text(P::TopLevelControlSearchPlaceholder{"Work"}); }}) {
        // The empty list means that no locale is expected to show the English text.
        expect_english_only_in(make, {}, "a phrase with an eo text of its own");
    }
    // Lower-case "team" for running text, capitalised in de where both phrases read "Team".
    use(L::DE);
    // The phrase is compared through its text in the current locale, German at this point.
    EXPECT_TRUE(P::Team{} == std::string("Team"));
    EXPECT_TRUE(P::TeamAccountType{} == std::string("Team"));
    // The locale stays in force until the next use(), so without this switch the check below would
    // still see the German capital and fail.
    use(L::EN_US);
    EXPECT_FALSE(P::Team{} == std::string("Team"));
}

TEST(SyncTestOtpTopLevelTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // Two zero-width spaces close the zh-TW title.
        {L::ZH_TW, [] { return text(P::Troubleshooting{}); }, "\u7591\u96e3\u6392\u89e3\u200b\u200b"},
        {L::FR, [] { return text(P::Unselected{}); }, " Non s\u00e9lectionn\u00e9"},
        {L::EN_US, [] { return text(P::TapNext{}); }, "Tap \"Next\""},
        {L::EN_US, [] { return text(P::TouchIDUnlockInLockOutLearnMore{}); },
         "Touch ID failed too many times. You'll need to use your account password until Touch ID is allowed again."},
        {L::EN_US, [] { return text(P::SyncErrorRecoveryMode{""}); },
         "Your  account can\u2019t be updated until your family organizer or team administrator completes your "
         "account recovery."},
        // The opening mark closes the query too, in five locales.
        {L::EN_US, [] { return text(P::UntaggedItemsWithQuery{""}); }, "\u201c\u201c in untagged items"},
        {L::KO, [] { return text(P::UntaggedItemsWithQuery{"x"}); }, "\ud0dc\uadf8 \uc5c6\ub294 \ud56d\ubaa9\uc5d0\uc11c \u201cx\u201c"},
        {L::RU, [] { return text(P::UntaggedItemsWithQuery{"x"}); },
         "\u201cx\u201c \u0432 \u044d\u043b\u0435\u043c\u0435\u043d\u0442\u0430\u0445 \u0431\u0435\u0437 \u0442\u0435\u0433\u043e\u0432"},
        {L::IT, [] { return text(P::UntaggedItemsWithQuery{"x"}); }, "\u201cx\u201d elementi senza etichetta"},
        {L::FR, [] { return text(P::UntaggedItemsWithQuery{""}); }, "\u00ab\u00a0\u00a0\u00bb dans des \u00e9l\u00e9ments sans tag"},
        {L::EO, [] { return text(P::UntaggedItemsWithQuery{"x"}); }, "\"x\" en sen-etikeditaj eroj"},
        {L::NL, [] { return text(P::UntaggedItemsWithQuery{"x"}); }, "'x' in niet-getagde items"},
        {L::DE, [] { return text(P::TopLevelControlSearchPlaceholder{""}); }, "In \u201e\u201c suchen"},
        {L::ZH_TW, [] { return text(P::TopLevelControlSearchPlaceholder{"x"}); }, "\u5728\u300cx\u300d\u4e2d\u641c\u5c0b"},
        // The ru description keeps one unpaired asterisk; the eo one an unclosed straight quote.
        {L::RU, [] { return text(P::UnsecuredWebsiteEmptyStateDescription{}); },
         "\u0417\u0434\u0435\u0441\u044c \u0431\u0443\u0434\u0443\u0442 \u043e\u0442\u043e\u0431\u0440\u0430\u0436\u0430\u0442\u044c\u0441\u044f "
         "\u0434\u0430\u043d\u043d\u044b\u0435 \u0434\u043b\u044f \u0432\u0445\u043e\u0434\u0430 \u0441 "
         "\u0438\u0441\u043f\u043e\u043b\u044c\u0437\u043e\u0432\u0430\u043d\u0438\u0435\u043c "
         "\u0432\u0435\u0431-\u0430\u0434\u0440\u0435\u0441\u043e\u0432, \u043a\u043e\u0442\u043e\u0440\u044b\u0435 "
         "\u0438\u0441\u043f\u043e\u043b\u044c\u0437\u0443\u044e\u0442 http:// \u0432\u043c\u0435\u0441\u0442\u043e https*://"},
        {L::EO, [] { return text(P::UnsecuredWebsiteEmptyStateDescription{}); },
         "\u0108i tie, vi vidos ensalutojn, kiuj uzas retadresojn, kiuj uzas \"*http*:// anstata\u016d *https*://"},
        {L::EN_US, [] { return text(P::UnsecuredWebsiteEmptyStateDescription{}); },
         "Here, you\u2019ll see logins using web addresses that use *http*:// instead of *https*://"},
        {L::NL, [] { return text(P::UnsyncedChangesItemListTitle{}); }, "Offline items"},
    });
    // A blank before the ideographic full stop; error-code tails with a no-break space before the
    // fr colon and a full-width colon in ja.
    use(L::ZH_TW);
    EXPECT_TRUE(text(P::TouchIDUnlockInLockOutLearnMore{}).ends_with("Touch ID \u3002"));
    use(L::FR);
    // With an empty code the text ends in the ordinary blank that follows the colon, so trimming
    // trailing blanks would break this.
    EXPECT_TRUE(text(P::UnsyncedChangesUnknownDescription{""}).ends_with("Code d'erreur\u00a0: "));
    use(L::JA);
    EXPECT_TRUE(text(P::UnsyncedChangesUnknownDescription{"42"}).ends_with("\u30a8\u30e9\u30fc\u30b3\u30fc\u30c9\uff1a42"));
    use(L::ZH_TW);
    // The size is in UTF-8 bytes: four Chinese characters and two zero-width spaces at three bytes
    // each make 18. Without the invisible pair it would be 12.
    EXPECT_EQ(text(P::Troubleshooting{}).size(), 18u);
    // Comparison does not skip invisible characters, so the title without its two zero-width
    // spaces is a different text.
    EXPECT_FALSE(P::Troubleshooting{} == std::string("\u7591\u96e3\u6392\u89e3"));
    use(L::ZH_CN);
    // Simplified Chinese translates the first word of the name. The second check is needed as
    // well, since a text holding both spellings would pass this one.
    EXPECT_TRUE(contains(text(P::TouchIDUnlockInLockOut{}), "\u89e6\u63a7 ID"));
    EXPECT_FALSE(contains(text(P::TouchIDUnlockInLockOut{}), "Touch ID"));
}

}  // namespace
