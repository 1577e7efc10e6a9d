// Behaviour of the accessibility and account phrases: texts with characters that are easy to get
// wrong, the locales that show English, doubled text, more_actions, equality, plural choice,
// aliases and the insertion of arguments.
//
// Every test case runs in its own process, but each one still sets the locale and the doubled
// switch itself so that no case depends on the environment it was started from.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace ql = qv_localization;
namespace P = qv_localization::Phrase;
using L = ql::SupportedLocales;
using namespace catalogue_test;
using namespace std::string_view_literals;


// ---------------------------------------------------------------------------------------------
// Texts

TEST(AccessibilityAccountTexts, LookAlikeCharactersSurviveInTheirLocale) {
    const std::vector<Case> cases = {
        // Typographic apostrophes, not ASCII ones.
        {L::EN_US, [] { return text(P::AVCaptureSessionInterruptionReasonPermission{}); },
         "You don\u2019t have camera access."},
        {L::IT, [] { return text(P::AVCaptureSessionInterruptionReasonPermission{}); },
         "Non disponi dell\u2019accesso alla fotocamera."},
        {L::EN_US, [] { return text(P::AccountDeletionFailureAlertTitle{}); }, "Couldn\u2019t Delete Account"},
        {L::IT, [] { return text(P::AccountListSignInToAccount{"Work"}); }, "Accedi all\u2019account Work"},
        // ...while these keep the ASCII apostrophe.
        {L::IT, [] { return text(P::AccountSignOutToast{"Work"}); }, "L'account Work è stato disconnesso."},
        {L::FR, [] { return text(P::AccountManagement_DaysRemainingInTrial{2}); },
         "2 jours restants à la période d'essai"},
        // No-break spaces before French colons and question marks.
        {L::FR, [] { return text(P::AccessibilityLockScreenPasswordFieldDescriptionOneAccount{"Ann"}); },
         "Compte verrouillé\u00a0: Ann"},
        {L::FR, [] { return text(P::AccessibilityLockScreenPasswordFieldDescriptionMoreThanTwoAccounts{"Ann", "Ben", 2}); },
         "Comptes verrouillés\u00a0: Ann, Ben et 2 de plus."},
        {L::FR, [] { return text(P::AccountDeletedViewModelContactSupportTitle{}); },
         "Pouvons-nous vous aider avec autre chose\u00a0?"},
        {L::FR, [] { return text(P::AccountManagementSSOSignOutAlertTitle{"Work"}); }, "Se déconnecter de Work\u00a0?"},
        // Ellipses: U+22EF in one Chinese template, a blank before U+2026 in German.
        {L::ZH_TW, [] { return text(P::AccountManagementDeleteLabel{"Work"}); }, "永久刪除 Work 帳號\u22ef"},
        {L::DE, [] { return text(P::AccountManagementDeleteLabel{"Work"}); }, "Work-Konto dauerhaft löschen \u2026"},
        {L::FR, [] { return text(P::AccountUnlockMenuTitle{}); }, "Déverouiller\u2026"},
        // Full-width punctuation.
        {L::JA, [] { return text(P::AccountManagementSSOSignOutAlertTitle{"Work"}); },
         "Workからサインアウトしますか\uff1f"},
        {L::JA, [] { return text(P::AccessibleCollectionSidebarText{"Family", "12 items"}); }, "Family、12 items"},
        {L::JA, [] { return text(P::AccountDeletedViewModelInformationBannerText{}); },
         "App Storeで購読している場合、購読はまだ有効な場合があります。\uff3b購読をキャンセルする方法はこちら\uff3d。"},
        // Blanks inside the Chinese link brackets; no closing full stop in the two-account text.
        {L::ZH_CN, [] { return text(P::AccountDeletedViewModelInformationBannerText{}); },
         "如果你是通过 App Store 订阅的，则你的订阅可能仍然有效。 [了解如何取消订阅。 ]"},
        {L::ZH_CN, [] { return text(P::AccessibilityLockScreenPasswordFieldDescriptionTwoAccounts{"A", "B"}); },
         "已锁定的帐户\uff1aA 和 B"},
        // Where the bold marker closes.
        {L::RU, [] { return text(P::AccountFrozenMessageW7j{}); },
         "**Ваш аккаунт заблокирован.**Вы можете повторно активировать подписку, чтобы продолжать пользоваться всеми нашими функциями."},
        // A typing error, an article before the product name and a lone full stop: all data.
        {L::NL, [] { return text(P::AccountListSignOutOfAccount{"Work"}); }, "Log uit bij acount Work"},
        {L::PT_BR, [] { return text(P::AccessibilityLockScreenTitle{}); }, "O Quorvel está bloqueado"},
        {L::DE, [] { return text(P::AccessibilityEditPassword{}); },
         "Geben Sie ein Passwort ein oder bearbeiten Sie ein existierendes Passwort."},
    };
    expect_cases(cases);
}

TEST(AccessibilityAccountTexts, MarkdownAndBracketsAreReturnedUnrendered) {
    for (L locale : kAllLocales) {
        use(locale);
        for (const std::string& s : {text(P::AccountFrozenMessage{}), text(P::AccountFrozenMessageW7j{})}) {
            // Searching backwards from position 0 can match only at the very start, so the result
            // 0 means that the text begins with the marker.
            EXPECT_EQ(s.rfind("**", 0), 0u) << name(locale);
            // Starting at 2 skips the opening marker, which takes bytes 0 and 1. Without the
            // offset the opening one would be found again and a missing closing marker would pass.
            EXPECT_NE(s.find("**", 2), std::string::npos) << name(locale);
        }
        // The link words keep their brackets: full-width in Japanese, ASCII everywhere else.
        const std::string banner = text(P::AccountDeletedViewModelInformationBannerText{});
        const std::string_view open = locale == L::JA ? "\uff3b"sv : "["sv;
        const std::string_view close = locale == L::JA ? "\uff3d"sv : "]"sv;
        // The bracket of the other kind. A Japanese text with `[`, or another locale's text with
        // the full-width one, has to fail even when the right bracket is present as well.
        const std::string_view other_open = locale == L::JA ? "["sv : "\uff3b"sv;
        const auto at = banner.find(open);
        ASSERT_NE(at, std::string::npos) << name(locale);
        EXPECT_NE(banner.find(close, at), std::string::npos) << name(locale);
        EXPECT_EQ(banner.find(other_open), std::string::npos) << name(locale);
    }
    // The two frozen-account messages differ in Russian: here the marker closes before the full
    // stop and a blank follows, while the W7j text closes it after the full stop and has no blank.
    // Copying one translation over the other would fail here or in the first test.
    use(L::RU);
    EXPECT_EQ(text(P::AccountFrozenMessage{}).rfind("**Ваш аккаунт заблокирован**. ", 0), 0u);
}

TEST(AccessibilityAccountTexts, EsperantoHasItsOwnTextOnlyWhereItHasOne) {
    const std::vector<Case> own = {
        {L::EO, [] { return text(P::AccessStandaloneLabel{}); }, "Atingo"},
        {L::EO, [] { return text(P::AccessibilityItemListCancelSearch{}); }, "Nuligi serĉon"},
        {L::EO, [] { return text(P::AccountFrozenLearnMoreButtonW7j{}); }, "Lernu pli"},
        {L::EO, [] { return text(P::AccountManagementAccountLocked{}); }, "Ŝlosite"},
        {L::EO, [] { return text(P::AccountManagementSignOutLabel{}); }, "Elsaluti"},
        {L::EO, [] { return text(P::AccountManagementMoreSettingsLabel{}); }, "Pli da Agordoj\u2026"},
        {L::EO, [] { return text(P::AccountManagementTitle{}); }, "Kontoj"},
        {L::EO, [] { return text(P::AccountName{}); }, "Konta nomo"},
        {L::EO, [] { return text(P::AccessibilityItemListSortOptionsButton{"A", "B"}); }, "Ordaj Opcioj. A, B"},
        {L::EO, [] { return text(P::AccessibleAccountLabel{"Work"}); }, "Work Konto"},
        {L::EO, [] { return text(P::AccessibleVaultLabel{"Work"}); }, "Work Sekurkofro"},
        {L::EO, [] { return text(P::AccountListSignInToAccount{"Work"}); }, "Ensaluti konton Work"},
    };
    expect_cases(own);
    // The counterpart: phrases without an Esperanto translation show the English text byte for
    // byte, including the typographic apostrophe. Templates fall back as a whole, so the argument
    // goes into the English sentence: "Locked Account: Ann". Whoever adds a translation has to
    // move its row to the table above and take EO out of any list in the next test that has it.
    const std::vector<Case> english = {
        {L::EO, [] { return text(P::AccessibilityCollapse{}); }, "Collapse"},
        {L::EO, [] { return text(P::AccountDeletedViewModelTitle{}); }, "Account Deleted"},
        {L::EO, [] { return text(P::AccountDeletionFailureAlertTitle{}); }, "Couldn\u2019t Delete Account"},
        {L::EO, [] { return text(P::AccountManagementSignedInLabel{}); }, "Signed in"},
        {L::EO, [] { return text(P::AccessibilityLockScreenPasswordFieldDescriptionOneAccount{"Ann"}); }, "Locked Account: Ann"},
        {L::EO, [] { return text(P::AccountManagementSubscribeNowAccessibilityLabel{"Work"}); }, "Subscribe now for Work"},
        {L::EO, [] { return text(P::AccountSignOutToast{"Work"}); }, "You\u2019ve been signed out of Work."},
    };
    expect_cases(english);
}

// The list in braces names the locales, besides English itself, whose text equals the English one;
// an empty list says that every other translation differs. Such equality may come from a missing
// translation, as for Esperanto, or from a word that two languages share, as for the Dutch
// "Accounts", and the check does not tell the two apart.
TEST(AccessibilityAccountTexts, EnglishShowsExactlyInTheLocalesThatReuseIt) {
    expect_english_only_in([] { return text(P::AccessStandaloneLabel{}); }, {}, "AccessStandaloneLabel");
    expect_english_only_in([] { return text(P::AccessibilityItemListCancelSearch{}); }, {}, "CancelSearch");
    expect_english_only_in([] { return text(P::AccountManagementSignOutLabel{}); }, {}, "SignOutLabel");
    expect_english_only_in([] { return text(P::AccountFrozenMessage{}); }, {}, "AccountFrozenMessage");
    expect_english_only_in([] { return text(P::AccountNameRequired{}); }, {}, "AccountNameRequired");
    expect_english_only_in([] { return text(P::AccessibilityCollapse{}); }, {L::EO}, "AccessibilityCollapse");
    expect_english_only_in([] { return text(P::AccountDeletedViewModelTitle{}); }, {L::EO}, "AccountDeletedViewModelTitle");
    expect_english_only_in([] { return text(P::AccountUnlockMenuTitle{}); }, {L::EO}, "AccountUnlockMenuTitle");
    expect_english_only_in([] { return text(P::AccountManagementTitle{}); }, {L::NL}, "AccountManagementTitle");
    // Dutch and Italian write "Account" as English does, while Esperanto shows the English text.
    // Dutch is in this list and in the one above, yet its two titles differ: "Accounts" there and
    // "Account" here.
    expect_english_only_in([] { return text(P::AccountSelectorTitle{}); }, {L::EO, L::IT, L::NL}, "AccountSelectorTitle");
    expect_english_only_in([] { return text(P::AccessibilityItemListFilterButtonLabel{"X"}); }, {L::DE, L::EO},
                           "FilterButtonLabel");
    expect_english_only_in([] { return text(P::AccessibilityItemListSortOptionsButton{"A", "B"}); }, {}, "SortOptions");
    expect_english_only_in([] { return text(P::AccessibleVaultLabel{"Work"}); }, {}, "AccessibleVaultLabel");
    expect_english_only_in([] { return text(P::AccountListSignOutOfAccount{"Work"}); }, {}, "AccountListSignOutOfAccount");
    expect_english_only_in([] { return text(P::AccountLocksAfterWeeks{"Work", 3}); }, {L::EO}, "AccountLocksAfterWeeks");
    // Only the separator can differ here, as the template is two arguments and the text between
    // them. Eleven locales use the English ", "; Japanese uses "、" and is the one that is missing
    // from the list.
    expect_english_only_in([] { return text(P::AccessibleCollectionSidebarText{"Family", "12 items"}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW},
                           "AccessibleCollectionSidebarText");

    // Italian shows the English singular for the plural title; Dutch shows the English plural.
    use(L::IT);
    EXPECT_EQ(text(P::AcountMenuTitle{}), "Account");
    use(L::NL);
    EXPECT_EQ(text(P::AcountMenuTitle{}), "Accounts");
    EXPECT_EQ(text(P::AccountSelectorTitle{}), "Account");
}

// The template argument of `localize` picks the result: a std::string that owns its bytes, or a
// view of bytes stored elsewhere. Doubled mode matters most here, since the view too has to cover
// the text, the blank and the second copy.
TEST(AccessibilityAccountTexts, OwnedAndBorrowedFormsAreTheSameBytes) {
    for (L locale : kAllLocales) {
        for (bool doubled : {false, true}) {
            use(locale, doubled);
            EXPECT_EQ(P::AccountSignoutMenuTitle{}.localize<std::string>(),
                      P::AccountSignoutMenuTitle{}.localize<std::string_view>());
            EXPECT_EQ(P::AccountDeletedViewModelInformationBannerText{}.localize<std::string>(),
                      P::AccountDeletedViewModelInformationBannerText{}.localize<std::string_view>());
            EXPECT_EQ(P::AccountManagementAccountLocked{}.localize<std::string>(),
                      P::AccountManagementAccountLocked{}.localize<std::string_view>());
        }
    }
}

TEST(AccessibilityAccountTexts, EveryCallReadsTheCurrentLocale) {
    use(L::EN_US);
    const std::string before = text(P::ActionLabelRefresh{});
    // `before` owns a copy and `borrowed` is only a view, and both were taken in English. After
    // the switch to German a new call gives German, while these two must not change: a lookup that
    // filled one shared buffer would turn `borrowed` into the German text.
    const std::string_view borrowed = P::ActionLabelRefresh{}.localize<std::string_view>();
    use(L::DE);
    EXPECT_EQ(text(P::ActionLabelRefresh{}), "Aktualisieren");
    EXPECT_EQ(before, "Refresh");
    EXPECT_EQ(borrowed, "Refresh");  // a borrowed text stays valid and unchanged
    use(L::EN_US, true);
    EXPECT_EQ(text(P::ActionLabelRefresh{}), "Refresh Refresh");
}

// ---------------------------------------------------------------------------------------------
// Doubled text

TEST(AccessibilityAccountDoubled, PlainPhrasesDoubleBothForms) {
    use(L::EN_US, true);
    EXPECT_EQ(P::AccessibilityCollapse{}.localize<std::string>(), "Collapse Collapse");
    EXPECT_EQ(P::AccessibilityCollapse{}.localize<std::string_view>(), "Collapse Collapse");
    use(L::DE, true);
    EXPECT_EQ(text(P::AccountManagementAccountFrozen{}), "Konto eingefroren Konto eingefroren");
    use(L::DE, false);
    EXPECT_EQ(text(P::AccountManagementAccountFrozen{}), "Konto eingefroren");
}

TEST(AccessibilityAccountDoubled, FilledTemplateIsDoubledAsAWhole) {
    // `fill` inserts the arguments first and then copies the finished text behind a blank.
    // "Private Vault" has 13 bytes, so the result has 2 * 13 + 1 = 27. Doubling the argument and
    // the template pieces one by one would give something like "Private Private Vault Vault"
    // instead.
    const std::vector<Case> cases = {
        {L::EN_US, [] { return text(P::AccessibleVaultLabel{"Private"}); }, "Private Vault Private Vault"},
        {L::EN_US, [] { return text(P::AccessibleCollectionSidebarText{"Family", "12 items"}); },
         "Family, 12 items Family, 12 items"},
        {L::EN_US, [] { return text(P::AccessibilityLockScreenPasswordFieldDescriptionMoreThanTwoAccounts{"Ann", "Ben", 3}); },
         "Locked Accounts: Ann, Ben, and 3 more. Locked Accounts: Ann, Ben, and 3 more."},
        {L::DE, [] { return text(P::AccountManagementSignOutAccessibilityLabel{"Work"}); },
         "Aus Konto Work ausloggen Aus Konto Work ausloggen"},
        // The form is chosen before doubling, and doubling never changes it.
        {L::EN_US, [] { return text(P::AccountLocksAfterDays{"Work", 1}); }, "Work locks after 1 day Work locks after 1 day"},
        {L::EN_US, [] { return text(P::AccountLocksAfterDays{"Work", 2}); }, "Work locks after 2 days Work locks after 2 days"},
        {L::FR, [] { return text(P::AccountLocksAfter{"Work", 0}); },
         "Work verrouillages après 0 minute Work verrouillages après 0 minute"},
        {L::EN_US, [] { return text(P::AccountManagement_DaysRemainingInTrial{1}); },
         "1 day remaining in trial 1 day remaining in trial"},
        // An empty argument leaves two blanks in the middle.
        {L::EN_US, [] { return text(P::AccountNeverLocks{""}); }, " never locks  never locks"},
    };
    expect_cases(cases, /*doubled=*/true);
}

// ---------------------------------------------------------------------------------------------
// more_actions

TEST(AccessibilityAccountMoreActions, AppendsSeparatorAndMoreActions) {
    // The text, ". " and the "More Actions" phrase of the same locale are joined without a look at
    // how the text ends. That is where ".." comes from: "Ann and Ben." plus ". " gives "Ann and
    // Ben.. More Actions". The separator is ASCII in Japanese too, and an argument is already
    // filled in when the joining starts.
    const std::vector<Case> plain = {
        {L::EN_US, [] { return P::AccessibilityCollapse{}.more_actions(); }, "Collapse. More Actions"},
        // A closing full stop or ellipsis stays in front of the separator.
        {L::EN_US, [] { return P::AVCaptureSessionInterruptionReasonMultipleForegroundApps{}.more_actions(); },
         "Quorvel has to be full screen to use the camera.. More Actions"},
        {L::EN_US, [] { return P::AccountDeletedViewModelInformationBannerButton{}.more_actions(); },
         "Learn how to cancel a subscription.. More Actions"},
        {L::FR, [] { return P::AccountUnlockMenuTitle{}.more_actions(); }, "Déverouiller\u2026. Plus d\u2019actions"},
        {L::DE, [] { return P::ActionLabelRefresh{}.more_actions(); }, "Aktualisieren. Mehr Aktionen"},
        {L::JA, [] { return P::AccountSelectorTitle{}.more_actions(); },
         "アカウント. その他のアクション"},
        {L::EN_US, [] { return P::AccessibilityLockScreenPasswordFieldDescriptionOneAccount{"Ann"}.more_actions(); },
         "Locked Account: Ann. More Actions"},
        {L::EN_US, [] { return P::AccessibilityLockScreenPasswordFieldDescriptionTwoAccounts{"Ann", "Ben"}.more_actions(); },
         "Locked Accounts: Ann and Ben.. More Actions"},
        {L::DE, [] { return P::AccountListSignOutOfAccount{"Work"}.more_actions(); }, "Aus Konto Work ausloggen. Mehr Aktionen"},
    };
    expect_cases(plain);
}

TEST(AccessibilityAccountMoreActions, EachPartIsDoubledBySelf) {
    // Each half is doubled before the join, so the separator occurs once. Doubling the joined text
    // would give "Collapse. More Actions Collapse. More Actions", which these rows rule out. The
    // appended phrase follows the switch by itself, as it is looked up like other plain texts.
    const std::vector<Case> doubled = {
        {L::EN_US, [] { return P::AccessibilityCollapse{}.more_actions(); }, "Collapse Collapse. More Actions More Actions"},
        {L::EN_US, [] { return P::AccountManagementSignOutLabel{}.more_actions(); },
         "Sign Out Sign Out. More Actions More Actions"},
        {L::EN_US, [] { return P::AccountDeletedViewModelTitle{}.more_actions(); },
         "Account Deleted Account Deleted. More Actions More Actions"},
        {L::DE, [] { return P::AccountManagementSignOutAccessibilityLabel{"Work"}.more_actions(); },
         "Aus Konto Work ausloggen Aus Konto Work ausloggen. Mehr Aktionen Mehr Aktionen"},
        {L::EN_US, [] { return P::AccountManagement_DaysRemainingInTrial{1}.more_actions(); },
         "1 day remaining in trial 1 day remaining in trial. More Actions More Actions"},
    };
    expect_cases(doubled, /*doubled=*/true);
}

// ---------------------------------------------------------------------------------------------
// Equality

TEST(AccessibilityAccountEquality, AllFourFormsFollowTheDoubledSwitch) {
    const std::string normal = "Collapse";
    const std::string doubled = "Collapse Collapse";
    use(L::EN_US, false);
    EXPECT_TRUE(P::AccessibilityCollapse{} == "Collapse"sv);
    EXPECT_TRUE(P::AccessibilityCollapse{} == normal);
    EXPECT_TRUE("Collapse"sv == P::AccessibilityCollapse{});
    EXPECT_TRUE(normal == P::AccessibilityCollapse{});
    EXPECT_FALSE(P::AccessibilityCollapse{} == doubled);
    EXPECT_FALSE(doubled == P::AccessibilityCollapse{});

    // The same comparisons with the switch on give the opposite answers: equality is with the text
    // shown now, not with the phrase's identity, so a stored string that matched before can stop
    // matching.
    use(L::EN_US, true);
    EXPECT_FALSE(P::AccessibilityCollapse{} == "Collapse"sv);
    EXPECT_FALSE(P::AccessibilityCollapse{} == normal);
    EXPECT_FALSE("Collapse"sv == P::AccessibilityCollapse{});
    EXPECT_FALSE(normal == P::AccessibilityCollapse{});
    EXPECT_TRUE(P::AccessibilityCollapse{} == doubled);
    EXPECT_TRUE(doubled == P::AccessibilityCollapse{});
    EXPECT_TRUE(P::AccountDeletionFailureAlertTitle{} == "Couldn\u2019t Delete Account Couldn\u2019t Delete Account"sv);
}

TEST(AccessibilityAccountEquality, ComparesBytesInTheCurrentLocale) {
    use(L::EN_US);
    EXPECT_TRUE(P::AccountDeletedViewModelTitle{} == "Account Deleted"sv);
    // Case, a trailing blank and the kind of apostrophe each make a difference: nothing is folded
    // or trimmed before the comparison.
    EXPECT_FALSE(P::AccountDeletedViewModelTitle{} == "account deleted"sv);
    EXPECT_FALSE(P::AccountDeletedViewModelTitle{} == "Account Deleted "sv);
    EXPECT_FALSE(P::AccountDeletionFailureAlertTitle{} == "Couldn't Delete Account"sv);
    // One ellipsis character of three bytes, not three full stops.
    EXPECT_EQ(P::AccountSignoutMenuTitle{}.localize<std::string_view>().size(), 11u);
    // The size cannot tell these two apart: "Sign Out" has 8 bytes, and both one ellipsis
    // character and three full stops add 3. Only the comparison of the bytes themselves shows the
    // difference.
    EXPECT_FALSE(P::AccountSignoutMenuTitle{} == "Sign Out..."sv);
    EXPECT_TRUE(P::AccountName{} == "Account name"sv);

    use(L::EO);
    EXPECT_TRUE(P::AccountDeletedViewModelTitle{} == "Account Deleted"sv);
    use(L::DE);
    EXPECT_TRUE(P::AccountName{} == "Kontoname"sv);
    EXPECT_TRUE(P::AccountManagementSignOutLabel{} == "Ausloggen"sv);
    EXPECT_FALSE(P::AccountManagementSignOutLabel{} == "Sign Out"sv);
    use(L::DE, true);
    EXPECT_TRUE(P::AccountManagementSignOutLabel{} == "Ausloggen Ausloggen"sv);
    EXPECT_FALSE(P::AccountManagementSignOutLabel{} == "Ausloggen"sv);
    use(L::FR);
    // The catalogue has a no-break space, U+00A0, before the question mark, and the literal here
    // has an ordinary blank. They look alike in most editors, so a string typed by hand easily
    // fails to match.
    EXPECT_FALSE(P::AccountDeletedViewModelContactSupportTitle{} == "Pouvons-nous vous aider avec autre chose ?"sv);
}

// An empty text, when doubled, would still hold the blank between its two copies, so the pass with
// the switch off is the one that can catch an empty entry.
TEST(AccessibilityAccountEquality, NoPhraseEqualsTheEmptyString) {
    for (L locale : kAllLocales) {
        for (bool doubled : {false, true}) {
            use(locale, doubled);
            EXPECT_FALSE(P::AccessibilityCollapse{} == ""sv) << name(locale);
            EXPECT_FALSE(P::AccountUnknown{} == ""sv) << name(locale);
            EXPECT_FALSE(P::AccountManagementTitle{} == ""sv) << name(locale);
            EXPECT_FALSE(P::AccountFrozenLearnMoreButtonW7j{} == ""sv) << name(locale);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Plural choice

TEST(AccessibilityAccountPlural, OneAgainstOtherLocales) {
    // Each row is locale, count and expected text; the lambda turns a count into the text. In
    // these locales just the exact count 1 takes the first form, so 11 and 21 take the second
    // although they end in 1, and so does 0. 4294967295 is the largest 32-bit unsigned value, and
    // a conversion to a signed 32-bit type would print it as -1.
    expect_counts(
        {
            {L::EN_US, 0, "Work locks after 0 minutes"},
            {L::EN_US, 1, "Work locks after 1 minute"},
            {L::EN_US, 2, "Work locks after 2 minutes"},
            {L::EN_US, 5, "Work locks after 5 minutes"},
            {L::EN_US, 11, "Work locks after 11 minutes"},
            {L::EN_US, 21, "Work locks after 21 minutes"},
            {L::EN_US, 4294967295u, "Work locks after 4294967295 minutes"},
            {L::EO, 0, "Work locks after 0 minutes"},
            {L::EO, 1, "Work locks after 1 minute"},
            {L::DE, 0, "Work wird nach 0 Minuten gesperrt"},
            {L::DE, 1, "Work wird nach 1 Minute gesperrt"},
            {L::DE, 21, "Work wird nach 21 Minuten gesperrt"},
            {L::NL, 1, "Work vergrendelt na 1 minuut"},
            {L::NL, 11, "Work vergrendelt na 11 minuten"},
        },
        [](std::uint32_t n) { return text(P::AccountLocksAfter{"Work", n}); });

    // The forms differ in more than an ending. Italian puts the number behind "altri" but in front
    // of "altro", so the place of the count belongs to the chosen form, and code must not assume
    // one position per locale.
    expect_counts(
        {
            {L::DE, 0, "Gesperrte Konten: Ann, Ben und 0 weitere."},
            {L::DE, 1, "Gesperrte Konten: Ann, Ben und 1 weiteres."},
            {L::DE, 2, "Gesperrte Konten: Ann, Ben und 2 weitere."},
            {L::DE, 5, "Gesperrte Konten: Ann, Ben und 5 weitere."},
            {L::DE, 11, "Gesperrte Konten: Ann, Ben und 11 weitere."},
            {L::DE, 21, "Gesperrte Konten: Ann, Ben und 21 weitere."},
            {L::IT, 0, "Account bloccati: Ann, Ben e altri 0."},
            {L::IT, 1, "Account bloccati: Ann, Ben e 1 altro."},
            {L::IT, 2, "Account bloccati: Ann, Ben e altri 2."},
            {L::IT, 21, "Account bloccati: Ann, Ben e altri 21."},
            {L::IT, 4294967295u, "Account bloccati: Ann, Ben e altri 4294967295."},
        },
        [](std::uint32_t n) { return text(P::AccessibilityLockScreenPasswordFieldDescriptionMoreThanTwoAccounts{"Ann", "Ben", n}); });

    expect_counts(
        {
            {L::EN_US, 0, "0 days remaining"},
            {L::EN_US, 1, "1 day remaining in trial"},
            {L::EN_US, 2, "2 days remaining"},
            {L::EN_US, 21, "21 days remaining"},
            {L::EO, 1, "1 day remaining in trial"},
            {L::EO, 5, "5 days remaining"},
            {L::ES_ES, 0, "0 días restantes de la prueba"},
            {L::ES_ES, 1, "1 día restante de la prueba"},
            {L::IT, 1, "1 giorno di prova rimanente"},
            {L::IT, 11, "11 giorni di prova rimanenti"},
        },
        [](std::uint32_t n) { return text(P::AccountManagement_DaysRemainingInTrial{n}); });
}

// French and Brazilian Portuguese put 0 and 1 in the same form, and the other form starts at 2.
// Zero is therefore the count that tells this rule from the one above: English gives "0 minutes",
// French "0 minute".
TEST(AccessibilityAccountPlural, ZeroAndOneAgainstMoreLocales) {
    // pt-BR's two forms differ in the verb too, so a wrong choice shows beyond the ending.
    expect_counts(
        {
            {L::FR, 0, "Work verrouillages après 0 minute"},
            {L::FR, 1, "Work verrouillages après 1 minute"},
            {L::FR, 2, "Work verrouillages après 2 minutes"},
            {L::FR, 5, "Work verrouillages après 5 minutes"},
            {L::FR, 11, "Work verrouillages après 11 minutes"},
            {L::FR, 21, "Work verrouillages après 21 minutes"},
            {L::FR, 4294967295u, "Work verrouillages après 4294967295 minutes"},
            {L::PT_BR, 0, "Work bloqueios depois 0 minuto"},
            {L::PT_BR, 1, "Work bloqueios depois 1 minuto"},
            {L::PT_BR, 2, "Work fechaduras depois 2 minutos"},
            {L::PT_BR, 21, "Work fechaduras depois 21 minutos"},
        },
        [](std::uint32_t n) { return text(P::AccountLocksAfter{"Work", n}); });

    expect_counts(
        {
            {L::PT_BR, 0, "Contas bloqueadas: Ann, Ben e 0 outra."},
            {L::PT_BR, 1, "Contas bloqueadas: Ann, Ben e 1 outra."},
            {L::PT_BR, 2, "Contas bloqueadas: Ann, Ben e 2 outras."},
            {L::PT_BR, 11, "Contas bloqueadas: Ann, Ben e 11 outras."},
        },
        [](std::uint32_t n) { return text(P::AccessibilityLockScreenPasswordFieldDescriptionMoreThanTwoAccounts{"Ann", "Ben", n}); });

    expect_counts(
        {
            {L::FR, 0, "0 jour restant à la période d'essai"},
            {L::FR, 1, "1 jour restant à la période d'essai"},
            {L::FR, 2, "2 jours restants à la période d'essai"},
            {L::PT_BR, 0, "0 dia restante no período de teste"},
            {L::PT_BR, 1, "1 dia restante no período de teste"},
            {L::PT_BR, 5, "5 dias restantes no período de teste"},
        },
        [](std::uint32_t n) { return text(P::AccountManagement_DaysRemainingInTrial{n}); });
}

TEST(AccessibilityAccountPlural, RussianFamily) {
    // The expected texts are put together from parts because verb and noun vary separately: the
    // verb is "Остался" for the first form and "Осталось" for the other two, while the noun has a
    // spelling for each of the three. The blanks belong to the parts; the lambdas below add none.
    const std::string one = "Остался ";
    const std::string few_or_many = "Осталось ";
    const std::string day = " день";
    const std::string days_few = " дня";
    const std::string days_many = " дней";
    const std::string tail = " пробного периода";
    auto one_form = [&](const char* n) { return one + n + day + tail; };
    auto few_form = [&](const char* n) { return few_or_many + n + days_few + tail; };
    auto many_form = [&](const char* n) { return few_or_many + n + days_many + tail; };
    // The last digits decide. A count ending in 1 takes the first form unless it ends in 11; one
    // ending in 2 to 4 takes the second unless it ends in 12 to 14; the rest take the third. So 21
    // and 101 go with 1, 104 goes with 4, and 111 goes with 11. 4294967295 ends in 5 and takes the
    // third.
    expect_counts(
        {
            {L::RU, 0, many_form("0")},      {L::RU, 1, one_form("1")},         {L::RU, 2, few_form("2")},
            {L::RU, 3, few_form("3")},       {L::RU, 4, few_form("4")},         {L::RU, 5, many_form("5")},
            {L::RU, 11, many_form("11")},    {L::RU, 12, many_form("12")},      {L::RU, 14, many_form("14")},
            {L::RU, 20, many_form("20")},    {L::RU, 21, one_form("21")},       {L::RU, 22, few_form("22")},
            {L::RU, 101, one_form("101")},   {L::RU, 104, few_form("104")},     {L::RU, 111, many_form("111")},
            {L::RU, 4294967295u, many_form("4294967295")},
        },
        [](std::uint32_t n) { return text(P::AccountManagement_DaysRemainingInTrial{n}); });

    // The stored Other form ("дня(ей)") is never reached by a whole count.
    use(L::RU);
    for (std::uint32_t n : {0u, 1u, 2u, 5u, 11u, 21u, 100u, 1000u, 4294967295u}) {
        EXPECT_EQ(text(P::AccountManagement_DaysRemainingInTrial{n}).find("(ей)"), std::string::npos) << n;
    }

    // Days and weeks: the first form for One, the second for every other variant.
    const std::string prefix = "Work блокируется после ";
    // These translations have two texts where the trial phrase has three, so two plural variants
    // share one. Testing 1 alone would not show whether the choice looks at the last digits or at
    // the exact value; 21 and 101 do.
    for (std::uint32_t n : {1u, 21u, 101u}) {
        use(L::RU);
        // `days_few` is used for its spelling only: this sentence has " дня" after 1, while in the
        // trial text above the same word goes with 2 to 4.
        EXPECT_EQ(text(P::AccountLocksAfterDays{"Work", n}), prefix + std::to_string(n) + days_few) << n;
        EXPECT_EQ(text(P::AccountLocksAfterWeeks{"Work", n}), prefix + std::to_string(n) + " недели") << n;
    }
    // The list mixes counts of the second variant (2, 3, 4, 22) with counts of the third, such as
    // 0, 5, 11 and 111. They must all give the same word, so an entry that used " дня" for 2, as
    // the trial text does, would fail.
    for (std::uint32_t n : {0u, 2u, 3u, 4u, 5u, 11u, 12u, 22u, 25u, 111u, 4294967295u}) {
        use(L::RU);
        EXPECT_EQ(text(P::AccountLocksAfterDays{"Work", n}), prefix + std::to_string(n) + days_many) << n;
        EXPECT_EQ(text(P::AccountLocksAfterWeeks{"Work", n}), prefix + std::to_string(n) + " недель") << n;
    }
}

TEST(AccessibilityAccountPlural, OneTextForEveryCountWhereTheTranslationHasOne) {
    // Locales whose rule would choose, but whose translation has one text.
    const auto same_apart_from_number = [](auto make) {
        // Replaces the number in each text by `#` and compares the rest with the text for 7,
        // treated likewise: with 21, "Ben и еще 21." becomes "Ben и еще #.". This needs the first
        // match of the digits to be the count itself, which holds as the arguments "Work", "Ann"
        // and "Ben" have no digits.
        for (std::uint32_t n : {0u, 1u, 2u, 5u, 11u, 21u, 4294967295u}) {
            std::string got = make(n);
            const std::string digits = std::to_string(n);
            const auto at = got.find(digits);
            // EXPECT does not stop the lambda, so the next line checks `at` again:
            // std::string::replace throws std::out_of_range when the position is npos.
            EXPECT_NE(at, std::string::npos) << got;
            if (at != std::string::npos) got.replace(at, digits.size(), "#");
            // `make(7)` runs twice, once for the string that is changed and once for the position.
            // Both calls give the same text as the locale stays put in between, and a text without
            // a 7 would make replace throw.
            EXPECT_EQ(got, make(7).replace(make(7).find('7'), 1, "#")) << n;
        }
    };
    use(L::RU);
    // Russian has one text for minutes and for hours, though days and weeks in the test above have
    // two. Whether the count changes the wording depends on phrase and locale together, not on the
    // locale alone.
    same_apart_from_number([](std::uint32_t n) { return text(P::AccountLocksAfter{"Work", n}); });
    same_apart_from_number([](std::uint32_t n) { return text(P::AccountLocksAfterHours{"Work", n}); });
    same_apart_from_number([](std::uint32_t n) { return text(P::AccessibilityLockScreenPasswordFieldDescriptionMoreThanTwoAccounts{"Ann", "Ben", n}); });
    use(L::NL);
    same_apart_from_number([](std::uint32_t n) { return text(P::AccountLocksAfterHours{"Work", n}); });
    for (L locale : {L::EN_US, L::EO, L::ES_ES, L::FR, L::NL}) {
        use(locale);
        same_apart_from_number([](std::uint32_t n) { return text(P::AccessibilityLockScreenPasswordFieldDescriptionMoreThanTwoAccounts{"Ann", "Ben", n}); });
    }
    use(L::EN_US);
    // The helper compares texts only with each other, so a wrong sentence used for every count
    // would pass it. The literals here and below fix the wording itself.
    EXPECT_EQ(text(P::AccessibilityLockScreenPasswordFieldDescriptionMoreThanTwoAccounts{"Ann", "Ben", 1}),
              "Locked Accounts: Ann, Ben, and 1 more.");
    EXPECT_EQ(text(P::AccessibilityLockScreenPasswordFieldDescriptionMoreThanTwoAccounts{"Ann", "Ben", 4294967295u}),
              "Locked Accounts: Ann, Ben, and 4294967295 more.");
    use(L::RU);
    EXPECT_EQ(text(P::AccessibilityLockScreenPasswordFieldDescriptionMoreThanTwoAccounts{"Ann", "Ben", 21}),
              "Заблокированные аккаунты: Ann, Ben и еще 21.");

    // Locales without plural forms, the number before the account where the template puts it.
    for (L locale : {L::JA, L::KO, L::ZH_CN, L::ZH_TW}) {
        use(locale);
        same_apart_from_number([](std::uint32_t n) { return text(P::AccountLocksAfterDays{"Work", n}); });
        same_apart_from_number([](std::uint32_t n) { return text(P::AccountManagement_DaysRemainingInTrial{n}); });
    }
    // Argument order and template order differ: the phrase takes the account first, but Korean and
    // Japanese print the number first. Zero has no special text: Korean writes "0일".
    expect_counts(
        {
            {L::KO, 0, "0일 후 Work 잠금"},
            {L::KO, 4294967295u, "4294967295일 후 Work 잠금"},
            {L::JA, 5, "5日後にWorkはロックされます"},
            {L::ZH_CN, 21, "Work 在 21 天后锁定"},
        },
        [](std::uint32_t n) { return text(P::AccountLocksAfterDays{"Work", n}); });
    use(L::JA);
    EXPECT_EQ(text(P::AccountLocksAfter{"Work", 5}).rfind("Work", 0), 0u);  // ja keeps the account first here
}

TEST(AccessibilityAccountPlural, CountsAreWrittenWithoutGrouping) {
    for (L locale : kAllLocales) {
        use(locale);
        // 1000 is the smallest count in which a thousands separator could appear, and 4294967295
        // would take three of them. The search is for the digits in one unbroken run, so "1,000"
        // or "1.000" would not be found.
        const std::string got = text(P::AccountManagement_DaysRemainingInTrial{1000});
        EXPECT_NE(got.find("1000"), std::string::npos) << name(locale) << ": " << got;
        const std::string locks = text(P::AccountLocksAfterWeeks{"Work", 4294967295u});
        EXPECT_NE(locks.find("4294967295"), std::string::npos) << name(locale) << ": " << locks;
    }
}

// ---------------------------------------------------------------------------------------------
// Aliases

TEST(AccessibilityAccountAliases, PartnersGiveEqualTextsEverywhere) {
    // Each pair names two phrase types that have to give equal texts. Some second names repeat:
    // `CategoryUnknown` and the AWS status label are both held against `AccountUnknown`, so they
    // equal each other as well, and none of the three can be retranslated alone. The last two
    // pairs hang together in the same way through `AccountManagementTitle`.
    expect_same_texts<P::ItemLocationParseExpand, P::AccessibilityExpand>("ItemLocationParseExpand");
    expect_same_texts<P::SshAuthPromptDetailsItemTitle, P::AccessibilityItemDetailsTitle>("SshAuthPromptDetailsItemTitle");
    expect_same_texts<P::CancelSearchButtonAccessibilityLabel, P::AccessibilityItemListCancelSearch>("CancelSearchButton");
    expect_same_texts<P::DeveloperExperienceCLIDocsLearnMoreLabel, P::AccountFrozenLearnMoreButtonW7j>("CLIDocsLearnMore");
    expect_same_texts<P::DeveloperExperienceCLIActivityLogTableTargetColumnTitle, P::AccountSelectorTitle>("TargetColumnTitle");
    expect_same_texts<P::CategoryUnknown, P::AccountUnknown>("CategoryUnknown");
    expect_same_texts<P::DeveloperExperienceEnvironmentsDestinationAwsSecretsManagerStatusUnknownLabel, P::AccountUnknown>(
        "AwsSecretsManagerStatusUnknown");
    expect_same_texts<P::AcountMenuTitle, P::AccountManagementTitle>("AcountMenuTitle");
    expect_same_texts<P::SettingsCategoryTitleAccounts, P::AccountManagementTitle>("SettingsCategoryTitleAccounts");
}

TEST(AccessibilityAccountAliases, AccountGroupsMeetOnlyWhereTheTranslationsDo) {
    for (L locale : kAllLocales) {
        use(locale);
        // Compares the plural title with the singular one. Italian uses "Account" for both;
        // Japanese, Korean and Chinese give one text for both as well. Dutch does not belong here:
        // it has "Accounts" and "Account", each equal to the English word but not to each other.
        const bool same = text(P::AccountManagementTitle{}) == text(P::AccountSelectorTitle{});
        const bool expected = listed({L::IT, L::JA, L::KO, L::ZH_CN, L::ZH_TW}, locale);
        // Comparing the two booleans makes both mistakes fail: texts that differ where they should
        // agree, and texts that agree where they should differ.
        EXPECT_EQ(same, expected) << name(locale);
    }
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(AccessibilityAccountArguments, InsertedByteForByte) {
    // The length is given because the constructor from a char pointer alone stops at the first
    // zero byte and would keep just "a". The string is static so that the lambdas below can name
    // it without capturing it.
    static const std::string nul_inside("a\0b", 3);
    // Arguments that look like placeholders show that the text is filled in one pass. With "{2}"
    // and "{1}" a second pass would replace the inserted "{2}" by the other argument; the expected
    // result keeps both as typed. The expected text with the zero byte needs its length too: 3
    // bytes of argument plus 6 of " Vault" make 9. An empty argument contributes nothing, so the
    // blanks on both sides of it meet, as in "Aus Konto  ausloggen".
    const std::vector<Case> cases = {
        // Placeholders inside an argument are text, also when they name another field.
        {L::EN_US, [] { return text(P::AccessibleCollectionSidebarText{"{2}", "{1}"}); }, "{2}, {1}"},
        {L::EN_US, [] { return text(P::AccessibilityLockScreenPasswordFieldDescriptionMoreThanTwoAccounts{"{3}", "{2}", 7}); },
         "Locked Accounts: {3}, {2}, and 7 more."},
        {L::EN_US, [] { return text(P::AccountLocksAfter{"{2}", 1}); }, "{2} locks after 1 minute"},
        {L::DE, [] { return text(P::AccountManagementSignOutAccessibilityLabel{"{0}}{"}); }, "Aus Konto {0}}{ ausloggen"},
        // Blanks, markup and bytes are neither trimmed nor escaped.
        {L::EN_US, [] { return text(P::AccountNeverLocks{"  Ann\t"}); }, "  Ann\t never locks"},
        {L::EN_US, [] { return text(P::AccountSignOutToast{"**Work** <b>"}); }, "You\u2019ve been signed out of **Work** <b>."},
        {L::EN_US, [] { return text(P::AccessibleVaultLabel{nul_inside}); }, std::string("a\0b Vault", 9)},
        {L::JA, [] { return text(P::AccessibleAccountLabel{"仕事"}); }, "仕事アカウント"},
        // Empty arguments leave the blanks around them.
        {L::EN_US, [] { return text(P::AccessibilityLockScreenPasswordFieldDescriptionOneAccount{""}); }, "Locked Account: "},
        {L::EN_US, [] { return text(P::AccessibleAccountLabel{""}); }, " Account"},
        {L::ES_ES, [] { return text(P::AccessibleAccountLabel{""}); }, "Cuenta "},
        {L::DE, [] { return text(P::AccessibleAccountLabel{""}); }, "-Konto"},
        {L::JA, [] { return text(P::AccessibleAccountLabel{""}); }, "アカウント"},
        {L::EN_US, [] { return text(P::AccessibleCollectionSidebarText{"", ""}); }, ", "},
        {L::JA, [] { return text(P::AccessibleCollectionSidebarText{"", ""}); }, "、"},
        {L::EN_US, [] { return text(P::AccountListSignInToAccount{""}); }, "Sign in to account "},
        {L::KO, [] { return text(P::AccountListSignInToAccount{""}); }, " 계정에 로그인"},
        {L::DE, [] { return text(P::AccountListSignOutOfAccount{""}); }, "Aus Konto  ausloggen"},
        {L::EN_US, [] { return text(P::AccountManagementAccountActionsFor_{""}); }, "Account actions for "},
        {L::JA, [] { return text(P::AccountManagementAccountActionsFor_{""}); },
         "のアカウントアクション"},
        {L::EN_US, [] { return text(P::AccountManagementSSOSignOutAlertTitle{""}); }, "Sign out of ?"},
        {L::JA, [] { return text(P::AccountNeverLocks{""}); }, "はロックしません"},
        {L::EN_US, [] { return text(P::AccountSignOutToast{""}); }, "You\u2019ve been signed out of ."},
        {L::ZH_CN, [] { return text(P::AccessibilityLockScreenPasswordFieldDescriptionTwoAccounts{"A", ""}); },
         "已锁定的帐户\uff1aA 和 "},
    };
    expect_cases(cases);
}

TEST(AccessibilityAccountArguments, BracesInAnArgumentStayInDoubledMode) {
    // The second copy is made from the finished bytes, so braces in an argument are not read as a
    // placeholder there either.
    use(L::EN_US, true);
    EXPECT_EQ(text(P::AccountManagementSignOutAccessibilityLabel{"{0}"}), "Sign out of account {0} Sign out of account {0}");
    EXPECT_EQ(text(P::AccessibleCollectionSidebarText{"{1}", "{2}"}), "{1}, {2} {1}, {2}");
    EXPECT_EQ(text(P::AccountNeverLocks{"{1}"}), twice("{1} never locks"));
    EXPECT_EQ(P::AccountNeverLocks{"{1}"}.more_actions(), twice("{1} never locks") + ". More Actions More Actions");
}

TEST(AccessibilityAccountArguments, FieldsKeepTheirOrderWhereverTheTemplatePutsThem) {
    // The fields of a phrase keep one order in the code, here the account before the count, and a
    // template piece names the argument that follows it by its position. The Korean text therefore
    // prints 5 first and "Work" second with no change at the call. Assigning arguments in order of
    // appearance would give "Work분 후 5 잠금".
    const std::vector<Case> cases = {
        {L::KO, [] { return text(P::AccountLocksAfter{"Work", 5}); }, "5분 후 Work 잠금"},
        {L::JA, [] { return text(P::AccountLocksAfterHours{"Work", 5}); },
         "5時間後にWorkはロックされます"},
        {L::RU, [] { return text(P::AccessibleVaultLabel{"Work"}); }, "Сейф Work"},
        {L::JA, [] { return text(P::AccessibilityItemListSortOptionsButton{"A", "B"}); },
         "並べ替えオプション。A、B"},
        {L::ZH_TW, [] { return text(P::AccessibilityLockScreenPasswordFieldDescriptionMoreThanTwoAccounts{"A", "B", 3}); },
         "已鎖上的帳號\uff1aA、B 和另外 3 個。"},
    };
    expect_cases(cases);
}

}  // namespace
