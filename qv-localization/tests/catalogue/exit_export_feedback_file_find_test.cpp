// Exit, export, feedback, file and find phrases: the texts whose characters are easy to lose,
// where the byte count's plural rules turn, the aliases, arguments inserted byte for byte, and
// the locales that show English.
//
// Every test case runs in its own process, but each one still sets the locale and the doubled
// switch itself so that no case depends on the environment it was started from.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace ql = qv_localization;
namespace P = qv_localization::Phrase;
using L = ql::SupportedLocales;
using namespace catalogue_test;

// ---------------------------------------------------------------------------------------------
// Texts

TEST(ExitExportFeedbackFileFindTexts, LookAlikeCharactersSurviveInTheirLocale) {
    expect_cases({
        // No-break spaces in French: before the colon, and closing the sign-out template.
        {L::FR, [] { return text(P::ExportCredentialExchangeInputTextHint{"Work"}); },
         "Indication\u00a0: le nom de votre compte est Work"},
        {L::FR, [] { return text(P::FoundAccountsSignOutAccountLabel{"Work"}); }, "Se d\u00e9connecter de Work\u00a0"},
        {L::FR, [] { return P::FoundAccountsSignOutAccountLabel{"Work"}.more_actions(); },
         "Se d\u00e9connecter de Work\u00a0. Plus d\u2019actions"},
        // A trailing blank that belongs to the German text.
        {L::DE, [] { return text(P::FoundAccountSignInAnotherAccountLabel{}); }, "Bei einem anderen Konto anmelden "},
        {L::DE, [] { return text(P::FoundAccountsSignOutAccountLabel{"Work"}); }, "Von \u201eWork\u201c abmelden"},
        // Typographic apostrophes and the ellipsis character in English.
        {L::EN_US, [] { return text(P::ExportAccountRunningModelTitle{}); }, "Exporting Data\u2026"},
        {L::EN_US, [] { return text(P::FeedbackMenuElementWhatsNew{}); }, "What\u2019s New"},
        {L::EN_US, [] { return text(P::ExportAccountGenericFailureMessage{}); },
         "Quorvel couldn\u2019t export your data. Please try again."},
        // Quirks that belong to the texts.
        {L::IT, [] { return text(P::ExportCredentialExchangeQVICallout{}); },
         "L\u2019approvazione dar\u00e0 a l\u2019accesso a tutti gli elementi nel tuo account Quorvel."},
        {L::ZH_TW, [] { return text(P::ExportCredentialExchangeQVICallout{}); },
         "同意後\uff0c 將授權存取您的 Quorvel 帳號中的所有項目。"},
        {L::ZH_TW, [] { return text(P::ExportCredentialExchangeSettingsSectionFooter{}); }, "\u4ece Quorvel 匯出你的資料。"},
        {L::NL, [] { return text(P::ExportedSshPassphraseSectionName{}); }, "Wachtwoordzinnen exporteren"},
        {L::JA, [] { return text(P::FeatureFlags{}); }, "特集フラグ"},
        {L::ZH_TW, [] { return text(P::February{}); }, "二月"},
        {L::EO, [] { return text(P::February{}); }, "februaro"},
        // Markup returned as it is: it sets "CSV" alone in bold, ja keeps full-width brackets.
        {L::IT, [] { return text(P::ExportFileInstruction{"Work"}); }, "Esporta le password come file **CSV** da Work."},
        {L::EN_US, [] { return text(P::ExportFileInstruction{"Work"}); },
         "Export your passwords as a **CSV file** from Work."},
    });

    // The locale is chosen again here because the checks below stand outside the table and read
    // whatever locale is in force.
    use(L::EN_US);
    // The expected result is false: U+2019 takes three bytes in UTF-8 and the ASCII apostrophe
    // takes one, so the two strings differ although they look nearly alike on screen.
    expect_equality(P::ExportAccountGenericFailureMessage{}, "Quorvel couldn't export your data. Please try again.",
                    false, "ASCII apostrophe");
    // Where the full stop stands relative to the closing bracket is part of each translation:
    // English and Korean have it inside (".]"), French has it outside ("]."). Moving it while
    // tidying a text fails one of these checks.
    EXPECT_TRUE(text(P::ExportLinuxDisabledBody{}).ends_with("[update your settings for data export.]"));
    use(L::FR);
    EXPECT_TRUE(text(P::ExportLinuxDisabledBody{}).ends_with("l'exportation de donn\u00e9es]."));
    // French uses both apostrophes, U+2019 in this text and the ASCII one in the export texts
    // checked just above and below. Normalising the French texts to one kind would break one side
    // or the other.
    EXPECT_TRUE(contains(text(P::FeedbackMenuElementQuorvelCommunityButtonText{}), "de l\u2019aide"));
    EXPECT_TRUE(contains(text(P::FileSelectionExportTitle{"X"}), "qu'\u00e0 partir d'un"));
    // The colon follows a no-break space, which keeps it from wrapping alone onto the next line. A
    // plain blank here would look the same and fail.
    EXPECT_TRUE(text(P::ExportFileFormatTypeMenuLabel{}).ends_with("\u00a0:"));
    use(L::JA);
    // The body is kept in a string because four searches and two failure messages use it.
    const std::string ja_body = text(P::ExportLinuxDisabledBody{});
    EXPECT_TRUE(contains(ja_body, "\uff3b") && contains(ja_body, "\uff3d")) << ja_body;
    // Searching for the ASCII brackets byte by byte cannot hit part of a Japanese character, since
    // every byte of a multi-byte UTF-8 sequence is 0x80 or above and "[" is 0x5B.
    EXPECT_FALSE(contains(ja_body, "[") || contains(ja_body, "]")) << ja_body;
    use(L::KO);
    EXPECT_TRUE(text(P::ExportLinuxDisabledBody{}).ends_with(".]"));
    use(L::RU);
    // The Latin word "passcode" stands untranslated in the Russian text, so a search for Cyrillic
    // wording alone would miss it.
    EXPECT_TRUE(contains(text(P::ExportCredentialExchangeAuthenticationErrorMessage{}), "passcode"));
    EXPECT_TRUE(contains(text(P::ExportCredentialExchangeQVICallout{}), "провайдеру"));
    use(L::PT_BR);
    EXPECT_TRUE(text(P::FaceIDUnlockInLockOutForSSO{}).starts_with("O Touch ID"));
    EXPECT_TRUE(contains(text(P::FaceIDUnlockInLockOutCRVAndSSO{}), "chave secreta"));

    // The product's names stay as they are in every locale.
    for (L locale : kAllLocales) {
        use(locale);
        EXPECT_TRUE(contains(text(P::ExportQuorvelCalloutInstruction{}), "Quorvel")) << name(locale);
        EXPECT_TRUE(contains(text(P::FeedbackMenuElementNewsletter{}), "Quorvel")) << name(locale);
        EXPECT_TRUE(contains(text(P::ExportFileFormatTypeXquxDetail{}), "Corvith")) << name(locale);
        EXPECT_TRUE(contains(text(P::ExportFileFormatTypeXquxDetailWithoutPasskeys{}), ".xqux")) << name(locale);
        EXPECT_TRUE(contains(text(P::FeatureFlagsSubtitle{}), "Morvane")) << name(locale);
        EXPECT_TRUE(contains(text(P::ExportLinuxDisabledBody{}), "Linux")) << name(locale);
        // Two booleans are compared, so the check works in both directions: it fails if the
        // Russian text gains "ptrace" and also if another locale's text loses it.
        EXPECT_EQ(contains(text(P::ExportLinuxDisabledBody{}), "ptrace"), locale != L::RU) << name(locale);
    }
}

// Sizes are counted in UTF-8 bytes, not letters, and doubling means the finished text, one blank,
// and the finished text again. Code that reserves space or cuts texts by length depends on the
// first, and the second has to hold for the string form, the view form and more_actions() alike.
TEST(ExitExportFeedbackFileFindTexts, LengthsCountBytesAndDoublingKeepsEveryForm) {
    use(L::RU);
    EXPECT_EQ(text(P::ExitCurrentAppInstance{}), "Выйти");
    // Five Cyrillic letters of two bytes each give 10.
    EXPECT_EQ(text(P::ExitCurrentAppInstance{}).size(), 10u);
    // An odd total shows that one-byte characters are mixed in with the two-byte letters: 13
    // letters and one blank, for example, make 13 * 2 + 1 = 27.
    EXPECT_EQ(text(P::ExportCredentialExchangeSettingsButtonLabel{}).size(), 27u);
    EXPECT_EQ(text(P::ExportButtonLabel{}).size(), 41u);
    // The view's size is read within the same expression that creates the phrase, so the check
    // does not depend on the view outliving that temporary.
    EXPECT_EQ(P::FileMenuTitle{}.localize<std::string_view>().size(), 8u);

    use(L::DE, true);
    EXPECT_EQ(text(P::ExportFinishedAlertTitle{}), "Export abgeschlossen Export abgeschlossen");
    // A view owns no bytes, so the doubled text must already be stored somewhere for it to point
    // to. Checking the string form alone would not show whether the view form still returned the
    // single text.
    EXPECT_EQ(P::ExportFinishedAlertTitle{}.localize<std::string_view>(), "Export abgeschlossen Export abgeschlossen");
    // The German text ends with a blank of its own, and the separator adds another, so two blanks
    // stand in the middle and one at the end. In bytes that is 33 + 1 + 33 = 67; trimming either
    // copy would change the total.
    EXPECT_EQ(text(P::FoundAccountSignInAnotherAccountLabel{}),
              "Bei einem anderen Konto anmelden  Bei einem anderen Konto anmelden ");
    use(L::JA, true);
    // The separator is the ASCII blank in Japanese too, not the ideographic space. Four katakana
    // of three bytes each make 12 bytes, so the doubled view has 12 + 1 + 12 = 25.
    EXPECT_EQ(P::FileMenuTitle{}.localize<std::string_view>(), "ファイル ファイル");
    EXPECT_EQ(text(P::ExitCurrentAppInstance{}), "終了 終了");
    use(L::EN_US, true);
    EXPECT_EQ(text(P::ExportAccountRunningModelTitle{}), "Exporting Data\u2026 Exporting Data\u2026");
    // The two parts are doubled separately and then joined by one ". ". Doubling the joined string
    // instead would give "family. More Actions family. More Actions".
    EXPECT_EQ(P::Family{}.more_actions(), "family family. More Actions More Actions");

    // One text in every locale, doubled in every locale.
    for (L locale : kAllLocales) {
        // This loop leaves doubling switched on, yet the table after it expects single texts. The
        // table therefore relies on expect_cases setting the switch for its rows and not
        // inheriting it.
        use(locale, true);
        EXPECT_EQ(text(P::ExampleEmailAddress{}), twice("name@example.com")) << name(locale);
        EXPECT_EQ(text(P::FeedbackMenuElementFacebook{}), "Facebook Facebook") << name(locale);
        EXPECT_EQ(text(P::FeedbackMenuElementTwitter{}), "Twitter Twitter") << name(locale);
        EXPECT_EQ(text(P::ExportFileFormatTypeXqux{}), "XQUX XQUX") << name(locale);
    }

    // The separator is always ". ", whatever the text ends with.
    expect_cases({
        {L::EN_US, [] { return P::ExportButtonLabel{}.more_actions(); }, "Export Data. More Actions"},
        {L::JA, [] { return P::ExportButtonLabel{}.more_actions(); }, "データをエクスポート. その他のアクション"},
        {L::DE, [] { return P::FeedbackMenuElementWhatsNew{}.more_actions(); }, "Was ist neu?. Mehr Aktionen"},
        {L::EN_US, [] { return P::FileSelectionExportTitle{"Work"}.more_actions(); },
         "Work passwords can only be exported from a computer.. More Actions"},
        {L::EN_US, [] { return P::ExportFileInstruction{"Work"}.more_actions(); },
         "Export your passwords as a **CSV file** from Work.. More Actions"},
        {L::JA, [] { return P::ExportCredentialExchangeSheetCalloutHeader{"Work"}.more_actions(); },
         "Workがアカウントデータのエクスポートを要求しています。. その他のアクション"},
    });
}

// ---------------------------------------------------------------------------------------------
// Plural choice where each rule turns

TEST(ExitExportFeedbackFileFindCounts, ByteCountTurnsWhereItsLocaleSays) {
    // Only the locale and the count vary between rows, so they are stored as plain data and one
    // loop builds the phrase; no lambda per row is needed.
    struct Turn {
        L locale;
        std::uint32_t count;
        std::string expected;
    };
    // The row with 4294967295, the largest 32-bit unsigned value, shows that the count is printed
    // unsigned; read as a signed 32-bit number it would come out as -1. Russian takes "байта" when
    // the last digit is 2 to 4, unless the last two digits are 12 to 14: 22 and 104 qualify, while
    // 12 and 14 do not. The forms for 1 and for 5 are both spelled "байт", so the rows for 1, 21
    // and 111 cannot tell those two categories apart.
    const std::vector<Turn> turns = {
        {L::EN_US, 1, "1 byte"},
        {L::EN_US, 0, "0 bytes"},
        {L::EN_US, 2, "2 bytes"},
        {L::EN_US, 4294967295u, "4294967295 bytes"},
        {L::DE, 1, "1 Byte"},
        {L::DE, 0, "0 Bytes"},
        {L::EO, 1, "1 byte"},
        {L::ES_ES, 0, "0 bytes"},
        {L::NL, 2, "2 bytes"},
        // fr and pt-BR take the first form for 0 as well.
        {L::FR, 0, "0 octet"},
        {L::FR, 1, "1 octet"},
        {L::FR, 2, "2 octets"},
        {L::PT_BR, 0, "0 byte"},
        {L::PT_BR, 1, "1 byte"},
        {L::PT_BR, 2, "2 bytes"},
        // ru: only the few-form counts take "байта".
        {L::RU, 2, "2 байта"},
        {L::RU, 22, "22 байта"},
        {L::RU, 104, "104 байта"},
        {L::RU, 0, "0 байт"},
        {L::RU, 1, "1 байт"},
        {L::RU, 5, "5 байт"},
        {L::RU, 11, "11 байт"},
        {L::RU, 12, "12 байт"},
        {L::RU, 14, "14 байт"},
        {L::RU, 21, "21 байт"},
        {L::RU, 111, "111 байт"},
        // One form for every count.
        {L::IT, 2, "2 byte"},
        {L::JA, 2, "2バイト"},
        {L::KO, 1, "1 바이트"},
        {L::ZH_CN, 2, "2 字节"},
        {L::ZH_TW, 0, "0 位元組"},
    };
    // The locale is set before the phrase is built and read, and the message names both locale and
    // count, because every row fails on the same source line.
    for (const Turn& t : turns) {
        use(t.locale);
        EXPECT_EQ(text(P::FileSizeInBytes{t.count}), t.expected) << name(t.locale) << " " << t.count;
    }
    expect_cases({
        {L::EN_US, [] { return P::FileSizeInBytes{2}.more_actions(); }, "2 bytes. More Actions"},
        {L::DE, [] { return P::FileSizeInBytes{2}.more_actions(); }, "2 Bytes. Mehr Aktionen"},
    });
    use(L::EN_US, true);
    // The count is filled in before doubling, so the number is repeated together with its plural
    // form.
    EXPECT_EQ(text(P::FileSizeInBytes{2}), "2 bytes 2 bytes");
}

// ---------------------------------------------------------------------------------------------
// Aliases

TEST(ExitExportFeedbackFileFindAliases, SameTextsInEveryLocaleAndState) {
    // The pairs share their first type, so these two calls tie three phrases together. Equality
    // alone would still hold if aliases changed together, which is why each call also names a text
    // and the table further down spells out some translations.
    expect_same_texts<P::EverythingCollectionTitle, P::TopLevelControlEverythingCollectionTitle>("All Accounts");
    expect_same_texts<P::EverythingCollectionTitle, P::AutofillTutorialNavigationBarTitle>("All Accounts");
    expect_same_texts<P::ExportMenuTitle, P::ExportSshPrivateKeyActionLabel>("Export");
    expect_same_texts<P::AutofillTutorialPretendWebsiteLoginFormTitle, P::ExtensionTutorialItemTitle>("Any Website");
    expect_same_texts<P::FamilyAccountType, P::InAppPurchaseFamilylAccountTitle>("Family");
    // FillField is the common partner in three calls, so four phrases must agree. Giving one of
    // them a wording of its own means removing its line here, not changing the others.
    expect_same_texts<P::FillField, P::EssentialSetupAutoFillSheetNavigationTitle>("AutoFill");
    expect_same_texts<P::FillField, P::SettingsAutoFillSystemAutoFillLabelApple>("AutoFill");
    expect_same_texts<P::FillField, P::SettingsCategoryTitleAutoFillApple>("AutoFill");

    // These rows read the alias, not the phrase it is paired with, so they pin the words a caller
    // of the alias gets. In Esperanto, one alias has its own translation ("Iu ajn retejo") while
    // another shows the English "AutoFill".
    expect_cases({
        {L::FR, [] { return text(P::ExportSshPrivateKeyActionLabel{}); }, "Exporter"},
        {L::DE, [] { return text(P::ExtensionTutorialItemTitle{}); }, "Jede Website"},
        {L::EO, [] { return text(P::ExtensionTutorialItemTitle{}); }, "Iu ajn retejo"},
        {L::RU, [] { return text(P::InAppPurchaseFamilylAccountTitle{}); }, "Семейный"},
        {L::JA, [] { return text(P::InAppPurchaseFamilylAccountTitle{}); }, "家族"},
        {L::EO, [] { return text(P::SettingsCategoryTitleAutoFillApple{}); }, "AutoFill"},
    });

    // Look-alikes that are not aliases: the lower-case word differs from the account type where
    // the language capitalises or inflects it, and the two find-in templates part only in eo.
    for (L locale : kAllLocales) {
        use(locale);
        // In these four languages one word serves both phrases, as the Japanese "家族" does.
        const bool one_word = listed({L::JA, L::KO, L::ZH_CN, L::ZH_TW}, locale);
        // Comparing the equality with one_word catches both mistakes: two texts that merge where
        // they should differ, and two that drift apart in Japanese, Korean or Chinese. The
        // comparison is case-sensitive, so "family" and "Family" count as different.
        EXPECT_EQ(text(P::Family{}) == text(P::FamilyAccountType{}), one_word) << name(locale);
        EXPECT_EQ(text(P::FindIn_{"Work"}) == text(P::FindInVaultWithVaultName{"Work"}), locale != L::EO)
            << name(locale);
    }
    // These rows show why the templates part in Esperanto: one shows the English text while the
    // other has its own. Translating FindIn_ into Esperanto would change this row and probably
    // also the comparison in the loop above.
    expect_cases({
        {L::EO, [] { return text(P::FindIn_{"Work"}); }, "Find in Work"},
        {L::EO, [] { return text(P::FindInVaultWithVaultName{"Work"}); }, "Trovi en Work"},
        {L::RU, [] { return text(P::Family{}); }, "семья"},
    });
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(ExitExportFeedbackFileFindArguments, InsertedByteForByte) {
    // An empty argument makes the template's own characters visible. "will give  access" keeps the
    // blank from each side of the gap, Russian keeps an empty "()", and Japanese closes up because
    // its template has no blanks there. Collapsing blanks or trimming the result would break these
    // rows. Sizes such as "1,5" are passed as strings, so the decimal comma is the caller's choice
    // and is not adapted to the locale.
    expect_cases({
        // Empty arguments leave the template's own characters, blanks included.
        {L::EN_US, [] { return text(P::ExportCredentialExchangeSheetCalloutHeader{""}); },
         " is requesting to export your account data"},
        {L::EN_US, [] { return text(P::ExportCredentialExchangeSheetCalloutBody{""}); },
         "Approving will give  access to all items stored in your Quorvel account."},
        {L::EN_US, [] { return text(P::ExportCredentialExchangeInputTextHint{""}); }, "Hint: your account name is "},
        {L::JA, [] { return text(P::ExportCredentialExchangeInputTextHint{""}); }, "ヒント：あなたのアカウント名はです"},
        {L::EN_US, [] { return text(P::ExportFileInstruction{""}); }, "Export your passwords as a **CSV file** from ."},
        {L::EN_US, [] { return text(P::ExportedSshPassphraseFieldLabel{""}); }, "exported on "},
        {L::JA, [] { return text(P::ExportedSshPassphraseFieldLabel{""}); }, "にエクスポートされました"},
        {L::EN_US, [] { return text(P::ExportMessage{""}); }, "Enter the password for your  account to export its data."},
        {L::ZH_CN, [] { return text(P::ExportMessage{""}); }, "输入你的  帐户的密码以导出其数据。"},
        {L::EN_US, [] { return text(P::FeatureAttemptingSystemUnlock{""}); },
         "After you unlock Quorvel, try your  command again."},
        {L::EN_US, [] { return text(P::FileSelectionExportTitle{""}); },
         " passwords can only be exported from a computer."},
        {L::DE, [] { return text(P::FileSelectionExportTitle{""}); },
         "-Passwörter können nur von einem Computer aus exportiert werden."},
        {L::RU, [] { return text(P::FileSelectionExportTitle{""}); },
         "Пароли () могут быть экспортированы только из компьютера."},
        {L::JA, [] { return text(P::FileSelectionExportTitle{""}); }, "パスワードはコンピュータからのみエクスポートできます。"},
        {L::EN_US, [] { return text(P::FilterBarPlaceholder{""}); }, "Find in "},
        {L::DE, [] { return text(P::FilterBarPlaceholder{""}); }, "In  suchen"},
        {L::JA, [] { return text(P::FilterBarPlaceholder{""}); }, "で検索"},
        {L::ZH_CN, [] { return text(P::FindIn_{""}); }, "在  中查找"},
        {L::EN_US, [] { return text(P::FileSizeInGigabytes{""}); }, " GB"},
        {L::JA, [] { return text(P::FileSizeInGigabytes{""}); }, "GB"},
        // The larger units take the caller's number as it is.
        {L::FR, [] { return text(P::FileSizeInMegabytes{"1,5"}); }, "1,5 Mo"},
        {L::DE, [] { return text(P::FileSizeInMegabytes{"1,5"}); }, "1,5 MB"},
        {L::ZH_TW, [] { return text(P::FileSizeInTerabytes{"2"}); }, "2 TB"},
        {L::RU, [] { return text(P::FileSizeInKilobytes{"2"}); }, "2 Кб"},
        {L::JA, [] { return text(P::FileSizeInTerabytes{"2"}); }, "2TB"},
        // Braces, asterisks and brackets in an argument are neither read nor escaped.
        {L::EN_US, [] { return text(P::ExportCredentialExchangeInputTextHint{"{1}"}); }, "Hint: your account name is {1}"},
        {L::EN_US, [] { return text(P::ExportFileInstruction{"{1}*[x]"}); },
         "Export your passwords as a **CSV file** from {1}*[x]."},
        {L::EN_US, [] { return text(P::FileSelectionExportTitle{"{1}"}); },
         "{1} passwords can only be exported from a computer."},
        {L::JA, [] { return text(P::FeatureAttemptingSystemUnlock{"Git"}); },
         "Quorvelのロックを解除した後に、Gitコマンドをもう一度試してみてください。"},
        {L::NL, [] { return text(P::ExportMessage{"Work"}); },
         "Voer het wachtwoord voor je Work-account in om de gegevens ervan te exporteren."},
    });

    // Doubled: the filled template twice, one blank between.
    use(L::EN_US, true);
    // The text begins with a blank because its argument was empty, so two blanks stand between the
    // copies: the separator and the second copy's own.
    EXPECT_EQ(text(P::ExportCredentialExchangeSheetCalloutHeader{""}),
              twice(" is requesting to export your account data"));
    EXPECT_EQ(text(P::FileSelectionExportTitle{""}), twice(" passwords can only be exported from a computer."));
    // Here the extra blank comes from the end of the first copy: 8 + 1 + 8 = 17 bytes. With
    // "Archive" as the argument, in the next check, only the separator remains between the copies.
    EXPECT_EQ(text(P::FilterBarPlaceholder{""}), "Find in  Find in ");
    EXPECT_EQ(text(P::FilterBarPlaceholder{"Archive"}), "Find in Archive Find in Archive");
    EXPECT_EQ(text(P::FoundAccountsAddAccountLabel{"Work"}), "Add Work Add Work");
    EXPECT_EQ(text(P::ExportCredentialExchangeInputTextHint{"Work"}),
              "Hint: your account name is Work Hint: your account name is Work");
    // An argument shaped like a numbered placeholder must come out unchanged in both copies, so
    // doubling must not fill the text a second time.
    EXPECT_EQ(text(P::FeatureAttemptingSystemUnlock{"{2}"}),
              twice("After you unlock Quorvel, try your {2} command again."));

    // Each template uses its argument exactly once, at the place its language puts it.
    for (L locale : kAllLocales) {
        // Leaving out the second argument has to give single texts again after the doubled checks
        // above; with doubling still on, the counts below would be 2 instead of 1.
        use(locale);
        // The marker "<A>" is chosen to be easy to find, so its count shows how often the argument
        // was inserted: 0 means a translation dropped it, 2 means it was repeated. The strings are
        // built anew on each pass because they depend on the locale just set.
        const std::vector<std::string> once = {
            text(P::ExportCredentialExchangeInputTextHint{"<A>"}),
            text(P::ExportCredentialExchangeSheetCalloutBody{"<A>"}),
            text(P::ExportFileInstruction{"<A>"}),
            text(P::ExportMessage{"<A>"}),
            text(P::FeatureAttemptingSystemUnlock{"<A>"}),
            text(P::FileSelectionExportTitle{"<A>"}),
            text(P::FindInVaultWithVaultName{"<A>"}),
            text(P::FoundAccountsAddAccountLabel{"<A>"}),
            text(P::FoundAccountsSignOutAccountLabel{"<A>"}),
        };
        for (const std::string& s : once) EXPECT_EQ(occurrences(s, "<A>"), 1u) << name(locale) << ": " << s;

        // In these templates the argument comes first in every locale, so a caller may rely on the
        // name or number opening the text. This is checked separately because counting occurrences
        // says nothing about position.
        const std::vector<std::string> opening = {
            text(P::ExportCredentialExchangeSheetCalloutHeader{"<A>"}), text(P::FileSizeInGigabytes{"<A>"}),
            text(P::FileSizeInKilobytes{"<A>"}), text(P::FileSizeInMegabytes{"<A>"}),
            text(P::FileSizeInTerabytes{"<A>"}),
        };
        for (const std::string& s : opening) EXPECT_TRUE(s.starts_with("<A>")) << name(locale) << ": " << s;
        // The byte count is a number and cannot carry the marker, so the digit 7 takes its place.
        EXPECT_TRUE(text(P::FileSizeInBytes{7}).starts_with("7")) << name(locale);
        const std::string filter = text(P::FilterBarPlaceholder{"<A>"});
        // German, Japanese, Korean and both Chinese locales put words after the argument, as in
        // "In Work suchen".
        EXPECT_EQ(filter.ends_with("<A>"), !listed({L::DE, L::JA, L::KO, L::ZH_CN, L::ZH_TW}, locale)) << filter;
        // Taken with the check above, this leaves three positions: first in Japanese and Korean,
        // in the middle in German and Chinese, and last elsewhere. Code that appends a name to a
        // fixed prefix would therefore be wrong in five locales.
        EXPECT_EQ(filter.starts_with("<A>"), listed({L::JA, L::KO}, locale)) << filter;
        const std::string label = text(P::ExportedSshPassphraseFieldLabel{"<A>"});
        // German ends with the argument here although it does not in the filter text, so the word
        // order has to be checked for each phrase and cannot be derived from the locale alone.
        EXPECT_EQ(label.ends_with("<A>"), !listed({L::JA, L::KO, L::ZH_CN, L::ZH_TW}, locale)) << label;
    }
}

// ---------------------------------------------------------------------------------------------
// Locales that show English

TEST(ExitExportFeedbackFileFindLocales, EnglishOnlyWhereThePhraseHasNoTextOfItsOwn) {
    // The array behind a named initializer_list lives as long as the list itself, so these two can
    // be used throughout the test. Returning one or storing a copy that outlives it would leave
    // the copy pointing at a dead array.
    const std::initializer_list<L> all_others = {L::DE, L::EO, L::ES_ES, L::FR,    L::IT,    L::JA,
                                                 L::KO, L::NL, L::PT_BR, L::RU,    L::ZH_CN, L::ZH_TW};
    // French, Japanese and Russian are left out because they write units their own way: "Mo" for
    // megabytes, "2TB" without a blank, and "Кб" for kilobytes.
    const std::initializer_list<L> unit_english = {L::DE, L::EO,    L::ES_ES, L::IT,   L::KO,
                                                   L::NL, L::PT_BR, L::ZH_CN, L::ZH_TW};
    expect_english_only_in([] { return text(P::ExampleEmailAddress{}); }, all_others, "ExampleEmailAddress");
    expect_english_only_in([] { return text(P::FeedbackMenuElementFacebook{}); }, all_others, "Facebook");
    expect_english_only_in([] { return text(P::ExportFileFormatTypeXqux{}); }, all_others, "Xqux");
    // Japanese and Dutch are absent because they have their own texts, "特集フラグ" and
    // "Kenmerkvlaggen". A new translation in another locale means taking that locale off this
    // list.
    expect_english_only_in([] { return text(P::FeatureFlags{}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::KO, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW},
                           "FeatureFlags");
    expect_english_only_in([] { return text(P::FeatureFlagsSubtitle{}); },
                           {L::DE, L::EO, L::FR, L::IT, L::ZH_CN, L::ZH_TW}, "FeatureFlagsSubtitle");
    // The count 0 separates the locales best. With 2, the Brazilian text would be "2 bytes", the
    // same as English; with 0 it is "0 byte" against "0 bytes". German still differs through its
    // capital letter in "0 Bytes".
    expect_english_only_in([] { return text(P::FileSizeInBytes{0}); }, {L::EO, L::ES_ES, L::NL}, "FileSizeInBytes");
    expect_english_only_in([] { return text(P::FileSizeInGigabytes{"2"}); }, unit_english, "FileSizeInGigabytes");
    expect_english_only_in([] { return text(P::FileSizeInTerabytes{"2"}); }, unit_english, "FileSizeInTerabytes");
    expect_english_only_in([] { return text(P::FinanceCategoryLabel{}); }, {L::EO, L::FR}, "FinanceCategoryLabel");
    // Italian is listed because its menu title is also "File", which the equality loop further
    // down confirms.
    expect_english_only_in([] { return text(P::FileMenuTitle{}); }, {L::EO, L::IT}, "FileMenuTitle");
    expect_english_only_in([] { return text(P::ExitCurrentAppInstance{}); }, {L::EO}, "ExitCurrentAppInstance");
    // The same argument goes into every locale's text, so only the template around it can make a
    // difference.
    expect_english_only_in([] { return text(P::ExportFileInstruction{"X"}); }, {L::EO}, "ExportFileInstruction");
    expect_english_only_in([] { return text(P::FindIn_{"X"}); }, {L::EO}, "FindIn_");
    expect_english_only_in([] { return text(P::FaceIDUnlockInLockOut{}); }, {L::EO}, "FaceIDUnlockInLockOut");
    // Esperanto texts of their own, in an area that is otherwise mostly English in eo.
    for (const auto& [make, what] : std::vector<std::pair<std::function<std::string()>, const char*>>{
             {[] { return text(P::EverythingCollectionTitle{}); }, "EverythingCollectionTitle"},
             {[] { return text(P::ExpiringItemEmptyStateDescription{}); }, "ExpiringItemEmptyStateDescription"},
             {[] { return text(P::ExportCredentialExchangeInputTextDescription{}); }, "InputTextDescription"},
             {[] { return text(P::ExportCredentialExchangeSheetCalloutHeader{"X"}); }, "SheetCalloutHeader"},
             {[] { return text(P::ExportFileFormatTypeXquxDetail{}); }, "XquxDetail"},
             {[] { return text(P::ExportMessage{"X"}); }, "ExportMessage"},
             {[] { return text(P::FeedbackMenuElementFileIssue{}); }, "FeedbackMenuElementFileIssue"},
             {[] { return text(P::FeedbackMenuElementGettingStarted{}); }, "FeedbackMenuElementGettingStarted"},
             {[] { return text(P::FeedbackMenuElementWhatsNew{}); }, "FeedbackMenuElementWhatsNew"},
             {[] { return text(P::FilterAllCategoriesLabel{}); }, "FilterAllCategoriesLabel"},
             {[] { return text(P::FilterBarPlaceholder{"X"}); }, "FilterBarPlaceholder"},
         }) {
        // The empty list means that no other locale may show the English text, Esperanto included.
        // The loop stores std::function because each lambda has a type of its own and a vector
        // needs a single element type.
        expect_english_only_in(make, {}, what);
    }
    // Some Esperanto rows hold English words on purpose, such as "Family" for the account type,
    // while the lower-case word is "familio". Having a translation for one phrase says nothing
    // about its neighbour.
    expect_cases({
        {L::EO, [] { return text(P::ExportLinuxDisabledHeader{}); }, "Ŝanĝu viajn agordojn por eksporti datumon"},
        {L::EO, [] { return text(P::FavouritesEmptyStateTitle{}); }, "Plej Ŝatataj"},
        {L::EO, [] { return text(P::FoundAccountSignInAnotherAccountLabel{}); }, "Ensaluti Alian Konton"},
        {L::EO, [] { return text(P::FeedbackMenuElementQuorvelCommunity{}); }, "Quorvel Komuno"},
        {L::EO, [] { return text(P::FeedbackMenuElementNewsletter{}); }, "Quorvel Newsletter"},
        {L::EO, [] { return text(P::FamilyAccountType{}); }, "Family"},
        {L::EO, [] { return text(P::Family{}); }, "familio"},
        {L::ES_ES, [] { return text(P::FeatureFlagsSubtitle{}); }, "Disponible solo para Morvane"},
        {L::NL, [] { return text(P::FeatureFlags{}); }, "Kenmerkvlaggen"},
    });

    // Equality follows the locale and the doubled switch, byte for byte.
    for (L locale : {L::EN_US, L::EO, L::IT}) {
        // These three locales share the title "File", so the same literal must compare equal in
        // each.
        use(locale);
        expect_equality(P::FileMenuTitle{}, "File", true, name(locale));
    }
    use(L::DE);
    // Equality looks only at the text of the locale in force, so the English title stops matching
    // once German is set.
    expect_equality(P::FileMenuTitle{}, "File", false, "de File");
    expect_equality(P::FileMenuTitle{}, "Datei", true, "de Datei");
    expect_equality(P::ExportCredentialExchangeSettingsSectionTitle{}, "Daten exportieren", true, "de section");
    expect_equality(P::ExportShowArchivedFileButtonLabel{}, "Datei anzeigen", true, "de Show File");
    expect_equality(P::FavouritesEmptyStateTitle{}, "Favoriten", true, "de Favorites");
    expect_equality(P::Find{}, "Finden", true, "de Find");
    expect_equality(P::Filter{}, "Filtern", true, "de Filter");
    expect_equality(P::ExportCredentialExchangeSettingsButtonLabel{}, "Export starten", true, "de Start Export");
    use(L::NL);
    // Dutch and German happen to share this wording, so a match here does not show which of the
    // two locales is active.
    expect_equality(P::ExportCredentialExchangeSettingsButtonLabel{}, "Export starten", true, "nl Start Export");
    use(L::IT);
    expect_equality(P::ExportButtonLabel{}, "Esporta elementi", true, "it Export Data");
    // The Italian label does not follow the English wording, and the English text must not be
    // accepted as an alternative.
    expect_equality(P::ExportButtonLabel{}, "Export Data", false, "it Export Data");
    use(L::DE, true);
    expect_equality(P::FileMenuTitle{}, "Datei Datei", true, "doubled Datei");
    // While doubling is on, the single text no longer matches, so code comparing a title with a
    // fixed string gets a different answer when the switch changes.
    expect_equality(P::FileMenuTitle{}, "Datei", false, "doubled Datei");
    use(L::EN_US);
    // Each string is tried against both phrases, six checks in all. A change of case or one
    // trailing blank is enough to fail, so equality neither folds case nor trims.
    for (const char* s : {"file", "File ", "favorites"}) {
        expect_equality(P::FileMenuTitle{}, s, false, "near miss");
        expect_equality(P::FavouritesEmptyStateTitle{}, s, false, "near miss");
    }
}

}  // namespace
