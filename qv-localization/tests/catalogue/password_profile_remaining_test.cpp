// What only the password-strength, profile and proxy texts decide: the locales that show English,
// the phrases that share their texts, where the plural of the strength labels turns in each
// locale, where each template puts its argument, and the characters of the shipped texts that are
// easy to lose (no-break spaces, zero-width spaces, typographic against straight apostrophes).
// Every phrase is already walked in every locale by the catalogue walk.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// The largest 32-bit count, 4294967295. Formatted as a signed number it would come out as -1.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// Each list names the locales besides en-US whose text equals the English one; an empty list means
// none does. The phrase goes in as a callable because text() answers for the locale in force when
// it is called, while a ready string would be fixed in one locale. Translating a text in a listed
// locale means taking that locale off the list.
TEST(PasswordProfileRemainingEnglish, OnlyTheListedLocalesShowTheEnglishText) {
    // French is listed because its own word is spelled like the English one. The longer labels
    // still differ, as in "mots de passe excellents".
    expect_english_only_in([] { return text(P::PasswordStrengthExcellent{}); }, {L::EO, L::FR}, "Excellent");
    expect_english_only_in([] { return text(P::PasswordStrengthGood{}); }, {L::EO}, "Good");
    expect_english_only_in([] { return text(P::PasswordStrengthFantastic{}); }, {}, "Fantastic");
    expect_english_only_in([] { return text(P::PasswordShownDescription{}); }, {}, "PasswordShown");
    expect_english_only_in([] { return text(P::PasswordStrengthWeakLabel{2}); }, {L::EO}, "WeakLabel");
    expect_english_only_in([] { return text(P::PasswordsFor{"x"}); }, {L::EO}, "PasswordsFor");
    expect_english_only_in([] { return text(P::PersonalVaultName{}); }, {L::ES_ES}, "PersonalVaultName");
    expect_english_only_in([] { return text(P::Private{}); }, {}, "Private");
    expect_english_only_in([] { return text(P::Print{}); }, {L::EO}, "Print");
    expect_english_only_in([] { return text(P::Profile{}); }, {L::EO}, "Profile");
    expect_english_only_in([] { return text(P::ProfileHeaderTitle{}); }, {}, "ProfileHeaderTitle");
    expect_english_only_in([] { return text(P::ProfileFooterDescription{}); }, {L::EO}, "ProfileFooterDescription");
    expect_english_only_in([] { return text(P::ProfileFozenFooterLabel{}); }, {}, "ProfileFozenFooterLabel");
    expect_english_only_in([] { return text(P::ProfileLockedAccountsHeader{}); }, {}, "LockedAccountsHeader");
    expect_english_only_in([] { return text(P::ProfileUnlockA11y{"x"}); }, {L::EO}, "ProfileUnlockA11y");
    expect_english_only_in([] { return text(P::ProfileNone{}); }, {}, "ProfileNone");
    expect_english_only_in([] { return text(P::ProfileSelect{}); }, {L::EO}, "ProfileSelect");
    expect_english_only_in([] { return text(P::ProfileSelectACard{}); }, {}, "ProfileSelectACard");
    expect_english_only_in([] { return text(P::ProfileSelectIdentityA11y{"x"}); }, {L::EO}, "SelectIdentityA11y");
    expect_english_only_in([] { return text(P::ProxyAuthenticationError{}); }, {L::EO}, "ProxyError");
}

// Each pair ties two phrase names to one set of texts, so rewording a text under one name alone
// fails here.
TEST(PasswordProfileRemainingShared, AliasesKeepTheTextsOfTheirPhrase) {
    expect_same_texts<P::PasswordStrengthEmptyStateTitle, P::ItemListHeedmarkPasswordStrength>("StrengthTitle");
    expect_same_texts<P::Private, P::PrivateVaultName>("PrivateVaultName");
    expect_same_texts<P::ManageAccountMyPrivateVaultSubtitle, P::PrivateVaultEmptyStateDescription>("OnlyYou");
    expect_same_texts<P::MobileHomeScreenBillboardProfileTitle, P::Profile>("Profile");
    expect_same_texts<P::ProfileHeaderTitle, P::MobileHomeScreenBillboardProfileHeadline>("Headline");
    expect_same_texts<P::ProfileFooterButtonLabel, P::DeveloperExperienceCLILearnTabLabel>("GetStarted");
    expect_same_texts<P::ProfileManageAccount, P::ManageAccountViewTitle>("ManageAccount");
    expect_same_texts<P::ProfileUnlock, P::SettingsSecuritySectionUnlockTitle>("Unlock");
    expect_same_texts<P::ProfileNone, P::EditItemExpiryShowAlertNone>("None");
    // ProfileSelect stands on one side of three pairs. Equality carries over, so its three
    // partners are held equal to one another without pairs of their own.
    expect_same_texts<P::ProfileSelect, P::ContextMenuSelect>("ContextMenuSelect");
    expect_same_texts<P::ProfileSelect, P::SsoSignInCodeDescriptionSelect>("SsoSelect");
    expect_same_texts<P::ProfileSelect, P::DeveloperExperienceEnvironmentsDestinationsNewLocalFileMountDialogButtonLabel>(
        "LocalFileMountSelect");
    // The singular and plural account actions agree only where the language has no plural.
    for (L locale : kAllLocales) {
        use(locale);
        // Comparing two booleans tests both directions: in these four locales singular and plural
        // must be the same string, and in the others they must differ. A plain equality check
        // under an if would miss a language that lost its plural.
        const bool one_text = listed({L::JA, L::KO, L::ZH_CN, L::ZH_TW}, locale);
        EXPECT_EQ(text(P::ProfileHideLockedAccountSingular{}) == text(P::ProfileHideLockedAccountsPlural{}), one_text)
            << name(locale);
        EXPECT_EQ(text(P::ProfileShowLockedAccountSingular{}) == text(P::ProfileShowLockedAccountsPlural{}), one_text)
            << name(locale);
    }
}

TEST(PasswordProfileRemainingPlural, StrengthLabelTurnsWhereEachRuleSays) {
    const auto excellent = [](std::uint32_t n) { return text(P::PasswordStrengthExcellentLabel{n}); };
    // Rows sit where a rule turns. English is singular at 1 alone, so 0, 11 and 21 are plural.
    // French takes the singular at 0 and 1, Brazilian Portuguese at 0. Russian goes by the last
    // digits: 1 and 21 give "пароль", 2 and 22 "пароля", 0, 5 and 11 "паролей"; 4294967295 ends in
    // 95 and joins 5. A rule that tested only n == 1 would pass the English rows and fail at
    // French 0 and Russian 21.
    expect_counts(
        {
            {L::EN_US, 0, "Show 0 Excellent Passwords"},
            {L::EN_US, 1, "Show 1 Excellent Password"},
            {L::EN_US, 2, "Show 2 Excellent Passwords"},
            {L::EN_US, 11, "Show 11 Excellent Passwords"},
            {L::EN_US, 21, "Show 21 Excellent Passwords"},
            {L::EN_US, kMax, "Show 4294967295 Excellent Passwords"},
            {L::EO, 1, "Show 1 Excellent Password"},
            {L::DE, 1, "1 ausgezeichnetes Passwort anzeigen"},
            {L::DE, 0, "0 ausgezeichnete Passwörter anzeigen"},
            {L::FR, 0, "Afficher 0\u00a0mot de passe excellent"},
            {L::FR, 1, "Afficher 1\u00a0mot de passe excellent"},
            {L::FR, 2, "Afficher 2\u00a0mots de passe excellents"},
            {L::FR, kMax, "Afficher 4294967295\u00a0mots de passe excellents"},
            {L::PT_BR, 0, "Exibir 0 senha excelente"},
            {L::PT_BR, 2, "Exibir 2 senhas excelentes"},
            {L::PT_BR, kMax, "Exibir 4294967295 senhas excelentes"},
            {L::RU, 0, "Показать 0 отличных паролей"},
            {L::RU, 1, "Показать 1 отличный пароль"},
            {L::RU, 2, "Показать 2 отличных пароля"},
            {L::RU, 5, "Показать 5 отличных паролей"},
            {L::RU, 11, "Показать 11 отличных паролей"},
            {L::RU, 21, "Показать 21 отличный пароль"},
            {L::RU, 22, "Показать 22 отличных пароля"},
            {L::RU, kMax, "Показать 4294967295 отличных паролей"},
            {L::JA, 0, "0件の優秀なパスワードを表示"},
            {L::JA, 1, "1件の優秀なパスワードを表示"},
            {L::ZH_CN, 1, "显示 1 项极好的密码"},
            {L::ZH_TW, 2, "顯示 2 項極好的密碼"},
        },
        excellent);
    // The other French labels keep the no-break space after the count, the "très mauvais" one a blank.
    use(L::FR);
    // Counts 1 and 2 reach the French singular and plural. Each needle stops before the plural
    // ending, so "mot" also fits "mots" and one line serves both counts.
    for (std::uint32_t n : {1u, 2u}) {
        EXPECT_TRUE(contains(text(P::PasswordStrengthFairLabel{n}), std::to_string(n) + "\u00a0mot"));
        EXPECT_TRUE(contains(text(P::PasswordStrengthFantasticLabel{n}), std::to_string(n) + "\u00a0mot"));
        EXPECT_TRUE(contains(text(P::PasswordStrengthGoodLabel{n}), std::to_string(n) + "\u00a0bon"));
        EXPECT_TRUE(contains(text(P::PasswordStrengthVeryGoodLabel{n}), std::to_string(n) + "\u00a0très bon"));
        EXPECT_TRUE(contains(text(P::PasswordStrengthWeakLabel{n}), std::to_string(n) + "\u00a0mot"));
    }
    // Whole texts are compared, so the blank after the number has to be an ordinary one. "mauvais"
    // is spelled alike in both forms, which leaves "mot" against "mots" as the only sign of the
    // form chosen: singular at 0 and 1, plural at 2.
    EXPECT_EQ(text(P::PasswordStrengthTerribleLabel{1}), "Afficher 1 mot de passe très mauvais");
    EXPECT_EQ(text(P::PasswordStrengthTerribleLabel{0}), "Afficher 0 mot de passe très mauvais");
    EXPECT_EQ(text(P::PasswordStrengthTerribleLabel{2}), "Afficher 2 mots de passe très mauvais");
}

// Translations move the argument, so these texts cannot be built by gluing a name to a fixed
// prefix. "Work" comes first in Japanese and last in Russian, and "p" sits inside the Korean
// sentence, directly against the particle that follows it.
TEST(PasswordProfileRemainingTemplates, ArgumentsStandWhereEachLocalePutsThem) {
    // Blanks around a slot belong to the template, hence expected strings with a double blank, as
    // in "Manage  Account", or with one at the end; trimming them breaks the rows. In "PASSWÖRTER
    // FÜR MyBank" the name keeps its own case beside the capitals.
    expect_cases({
        {L::EN_US, [] { return text(P::PasswordsFor{""}); }, "PASSWORDS FOR "},
        {L::JA, [] { return text(P::PasswordsFor{""}); }, "のパスワード"},
        {L::ZH_CN, [] { return text(P::PasswordsFor{""}); }, " 的密码"},
        {L::DE, [] { return text(P::PasswordsFor{"MyBank"}); }, "PASSWÖRTER FÜR MyBank"},
        {L::EN_US, [] { return text(P::ProfileManageAccountA11y{""}); }, "Manage  Account"},
        {L::DE, [] { return text(P::ProfileManageAccountA11y{""}); }, "-Konto verwalten"},
        {L::EN_US, [] { return text(P::ProfileUnlockA11y{""}); }, "Unlock "},
        {L::DE, [] { return text(P::ProfileUnlockA11y{""}); }, " entsperren"},
        {L::JA, [] { return text(P::ProfileUnlockA11y{"Work"}); }, "Workをロック解除"},
        {L::RU, [] { return text(P::ProfileUnlockA11y{"Work"}); }, "Разблокировать аккаунт Work"},
        {L::EN_US, [] { return text(P::ProfileSelectIdentityA11y{""}); }, "Select identity for "},
        {L::JA, [] { return text(P::ProfileSelectIdentityA11y{""}); }, "のIDを選択"},
        {L::ZH_TW, [] { return text(P::ProfileUpdatePaymentCardA11y{"Ann"}); }, "為 Ann 更新付款卡"},
        {L::EN_US, [] { return text(P::ProxyAuthenticationSubtitle{""}); },
         "The proxy server  is asking for your username and password"},
        {L::JA, [] { return text(P::ProxyAuthenticationSubtitle{""}); }, "プロキシサーバーがユーザー名とパスワードを要求しています"},
        {L::KO, [] { return text(P::ProxyAuthenticationSubtitle{"p"}); }, "프록시 서버 p에서 사용자 이름 및 비밀번호를 요청합니다"},
        {L::ZH_CN, [] { return text(P::ProxyAuthenticationSubtitle{"p"}); }, "代理服务器 p 向你询问用户名和密码"},
    });
}

// Marks vary by phrase, not by locale: en-US has U+2019 in "you’ll" and a straight mark in
// "weren't". Evening out the marks of a locale in one sweep would change shipped texts and fail
// here.
TEST(PasswordProfileRemainingTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // Shipped texts kept as they are: a word shown in English in fr, an Italian noun for the verb.
        {L::FR, [] { return text(P::PasswordStrengthExcellent{}); }, "Excellent"},
        {L::ES_ES, [] { return text(P::PersonalVaultName{}); }, "Personal"},
        {L::IT, [] { return text(P::ProfileUnlock{}); }, "Sblocco"},
        {L::FR, [] { return text(P::ProfileManageAccountA11y{"x"}); }, "Gérer le coffre x"},
        // Typographic apostrophes.
        {L::EN_US, [] { return text(P::PasswordStrengthEmptyStateDescription{}); },
         "Here you\u2019ll see your items, sorted by how strong each password is."},
        {L::EO, [] { return text(P::PermissionsForbidUndo{}); },
         "This action can\u2019t be undone, because you have limited permissions."},
        {L::IT, [] { return text(P::ProfileManageAccountA11y{"x"}); }, "Gestisci l\u2019account x"},
        {L::IT, [] { return text(P::ProfileSelectIdentityA11y{"x"}); }, "Seleziona l\u2019identità di x"},
        // Straight apostrophes.
        {L::FR, [] { return text(P::ProfileUpdateIdentityA11y{"x"}); }, "Mettre à jour l'identité de x"},
        {L::FR, [] { return text(P::ProfileExpiryDateFieldTitle{}); }, "date d'expiration"},
        {L::EN_US, [] { return text(P::ProxyAuthenticationError{}); },
         "We weren't able to authenticate with the proxy server. Maybe there's a typo? Check your sign-in details "
         "and try again."},
        // No-break spaces.
        {L::FR, [] { return text(P::PasswordStrengthFantastic{}); }, "Fantastique\u00a0"},
        {L::FR, [] { return text(P::ProxyAuthenticationError{}); },
         "Nous n'avons pas pu effectuer l'authentification avec le serveur proxy. Il y a peut-être une faute de "
         "frappe\u00a0? Vérifiez vos informations de connexion et réessayez."},
        // Zero-width spaces.
        {L::ZH_CN, [] { return text(P::ProfileHeaderDescription{}); },
         "使用 Quorvel 快速填写表格，填写您的个\u200b\u200b人和付款详细信息。"},
        {L::ZH_TW, [] { return text(P::ProfileHeaderDescription{}); },
         "使用 Quorvel 快速填寫表格，填寫您的個\u200b\u200b人和付款詳細資訊。"},
    });
    // Lengths are in UTF-8 bytes. "Fantastique" has 11 and the no-break space after it 2, which
    // makes 13. With the flag set the text appears twice with a blank between: 13 + 1 + 13 = 27.
    expect_lengths({
        {L::FR, false, [] { return text(P::PasswordStrengthFantastic{}); }, 13},
        {L::FR, true, [] { return text(P::PasswordStrengthFantastic{}); }, 27},
    });
    use(L::FR);
    // The false argument is the expected result: the phrase must not compare equal to its text
    // without the trailing no-break space, so the comparison may not trim.
    expect_equality(P::PasswordStrengthFantastic{}, "Fantastique", false, "Fantastique");
    std::string blank = text(P::ProxyAuthenticationError{});
    // U+00A0 takes two bytes in UTF-8, hence the 2. If the character were gone from the text, find
    // would return npos and replace would throw std::out_of_range, so the test cannot pass on an
    // unchanged string.
    blank.replace(blank.find("\u00a0"), 2, " ");
    expect_equality(P::ProxyAuthenticationError{}, blank, false, "ProxyError");
    use(L::EN_US);
    expect_equality(P::PasswordStrengthEmptyStateDescription{},
                    "Here you'll see your items, sorted by how strong each password is.", false, "EmptyState");
    expect_equality(P::PermissionsForbidUndo{},
                    "This action can't be undone, because you have limited permissions.", false, "ForbidUndo");
    use(L::ZH_CN);
    std::string one = text(P::ProfileHeaderDescription{});
    // The text holds two zero-width spaces in a row. Erasing the three bytes of the first leaves
    // the second, so the string looks the same on screen and still has such a space, yet it must
    // compare unequal.
    one.erase(one.find("\u200b"), 3);
    expect_equality(P::ProfileHeaderDescription{}, one, false, "HeaderDescription");
    // No text of the proxy phrases carries a typographic apostrophe, in any locale.
    for (L locale : kAllLocales) {
        use(locale);
        EXPECT_FALSE(contains(text(P::ProxyAuthenticationError{}), "\u2019")) << name(locale);
        // The argument is plain ASCII, so a U+2019 found here can come only from the template.
        EXPECT_FALSE(contains(text(P::ProxyAuthenticationSubtitle{"x"}), "\u2019")) << name(locale);
    }
}

}  // namespace
