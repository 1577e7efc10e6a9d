// Behaviour of the category, command-line tool, collection, commit-signing and coordinate
// phrases: texts whose characters are easy to lose, the locales that show English, the phrases
// that share their texts, arguments inserted byte for byte, doubled text, more_actions and
// equality. Every phrase of the area is already walked in every locale by the catalogue walk;
// these tables hold what the texts single out.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// ---------------------------------------------------------------------------------------------
// Texts, normal and doubled

TEST(CategoryCliCollectionTexts, CharactersThatAreEasyToLose) {
    // Each row sets its own locale and turns doubling off before its lambda runs, so rows depend
    // neither on their order nor on state left by an earlier test. The text has to be made inside
    // the lambda: a string built while the table is being filled would come out in whatever locale
    // was current then. A failure is reported with the row's zero-based index, so inserting a row
    // shifts the numbers of those after it.
    expect_cases({
        // Singular and plural are separate phrases, and some locales fold them together.
        {L::EO, [] { return text(P::CategoryServerTitle{}); }, "Servers"},
        {L::DE, [] { return text(P::CategoryServer{}); }, "Server"},
        {L::DE, [] { return text(P::CategoryServerTitle{}); }, "Server"},
        {L::NL, [] { return text(P::CategoryServer{}); }, "Server"},
        {L::NL, [] { return text(P::CategoryServerTitle{}); }, "Servers"},
        {L::KO, [] { return text(P::CategorySoftwareLicense{}); }, "소프트웨어 라이선스"},
        {L::KO, [] { return text(P::CategorySoftwareLicenseTitle{}); }, "소프트웨어 라이선스"},
        {L::ZH_TW, [] { return text(P::CategorySoftwareLicense{}); }, "軟體許可證"},
        {L::ZH_TW, [] { return text(P::CategorySoftwareLicenseTitle{}); }, "軟體授權"},
        // Typographic apostrophes, ellipsis against three full stops, the German blank before "…".
        {L::EO, [] { return text(P::CheckUsingWorkAccount{}); },
         "Check that you\u2019re using your work account and try again. For more help, contact your administrator."},
        {L::EN_US, [] { return text(P::ChangesWillBeLost{}); }, "If you don\u2019t save, your changes will be lost."},
        {L::ZH_TW, [] { return text(P::CheckForUpdatesMenuTitle{}); }, "檢查更新..."},
        {L::ZH_CN, [] { return text(P::CheckForUpdatesMenuTitle{}); }, "检查更新\u2026"},
        {L::DE, [] { return text(P::ChangePassword{}); }, "Passwort ändern \u2026"},
        {L::DE, [] { return text(P::ChangeIconHeader{}); }, "Icon"},
        // No-break spaces, the full-width question mark that only zh-TW has, Markdown markers.
        {L::FR, [] { return text(P::ChromeAutoFillEnableAutoFillPromptTitle{}); }, "Activer Quorvel dans Chrome\u00a0"},
        {L::FR, [] { return text(P::ChromeAutoFillDisableAutoFillPromptTitle{}); }, "Désactiver Quorvel dans Chrome\u00a0?"},
        {L::ZH_TW, [] { return text(P::ChromeAutoFillEnableAutoFillPromptTitle{}); }, "在 Chrome 中啟用 Quorvel？"},
        {L::ZH_CN, [] { return text(P::ChromeAutoFillEnableAutoFillPromptTitle{}); }, "在 Chrome 浏览器中启用 Quorvel"},
        {L::EN_US, [] { return text(P::ChromeAutoFillEnableAutoFillPromptText{}); },
         "Select \"Autofill using another service\" in Chrome settings"},
        {L::NL, [] { return text(P::ChromeAutoFillEnableAutoFillPromptText{}); },
         "Kies in de Chrome-instellingen voor 'Automatisch aanvullen met een andere service'"},
        {L::EO, [] { return text(P::ChromeExportInstruction{}); },
         "Export your passwords as a **CSV file** from Chrome, and save the file to your device."},
        {L::EO, [] { return text(P::ClearSearchTooltip{}); }, "Clear Search"},
        {L::EO, [] { return text(P::CliToGetCliAccess{}); }, "to get CLI access"},
        // Close in eo is translated, its menu-title twins are not.
        {L::EO, [] { return text(P::Close{}); }, "Fermu"},
        {L::EO, [] { return text(P::CloseMenuTitle{}); }, "Close"},
        {L::EO, [] { return text(P::ItemSuggestionsCatalogModalCloseButtonLabel{}); }, "Close"},
        {L::ZH_CN, [] { return text(P::CollectionNotFound{}); }, "未找到收集"},
        {L::ZH_TW, [] { return text(P::CollectionNotFound{}); }, "未找到收集。"},
        // Commit signing: dashes, the German no-break space, trailing blanks, product slips.
        {L::EO, [] { return text(P::CommitSigningModalTitle{}); }, "Configure Git Commit Signing"},
        {L::EO, [] { return text(P::CommitSigningBannerHeader{}); }, "Venonta Paŝo: Subskribu Viajn Git Enmetojn"},
        {L::FR, [] { return text(P::CommitSigningBannerHeader{}); }, "Étape suivante\u00a0: Signer vos commits Git"},
        {L::NL, [] { return text(P::CommitSigningBannerConfigure{}); }, "Configureren..."},
        {L::DE, [] { return text(P::CommitSigningBannerConfigure{}); }, "Konfigurieren\u2026"},
        {L::DE, [] { return text(P::CommitSigningBannerDescription{}); },
         "Um die Authentizität Ihrer Git-Commits zu prüfen, können Sie eine Commit-Signierung mit SSH "
         "einrichten\u00a0\u2013 GPG ist nicht notwendig."},
        {L::EN_US, [] { return text(P::CommitSigningBannerDescription{}); },
         "To verify the authenticity of your Git commits you can set up commit signing with SSH \u2013 no GPG needed."},
        {L::RU, [] { return text(P::CommitSigningBannerDescription{}); },
         "Чтобы проверить подлинность своих коммитов Git, вы можете настроить подпись коммита с помощью SSH "
         "\u2014 GPG не требуется."},
        {L::EN_US, [] { return text(P::CommitSigningKeyNotIncludedModalContents{}); },
         "To configure this key for commit signing, you first need to enable it in the SSH agent. "},
        {L::IT, [] { return text(P::CommitSigningKeyNotIncludedModalContents{}); },
         "Per configurare questa chiave per la firma del commit, devi prima abilitarla nell\u2019agente SSH. "},
        {L::NL, [] { return text(P::CommitSigningModalCopySnippet{}); }, "Fragement kopiëren"},
        {L::JA, [] { return text(P::CommitSigningModalWslCheckbox{}); }, "Linux用Windowsサブシステム（WSL）の設定"},
        {L::FR, [] { return text(P::CommitSigningModalAutoConfigureSuccessToast{}); },
         "Configuration réussie. Votre prochain commit sera signé avec cette clé\u00a0!"},
        // Conceal, setup and the compromised-websites hint.
        {L::EO, [] { return text(P::CompleteYourSetup{}); }, "Complete your setup"},
        {L::FR, [] { return text(P::CompleteYourSetup{}); }, "Terminer votre installation\u00a0"},
        {L::EO, [] { return text(P::ConcealPassphraseTooltip{}); }, "Kaŝu Pasfrazon"},
        {L::IT, [] { return text(P::ConcealPassphraseTooltip{}); }, "Nascondi la frase d'accesso"},
        {L::EN_US, [] { return text(P::CompromisedWebsitesEmptyStateDescriptionLine2{}); },
         "Make sure \u201cCheck for compromised websites\u201d is enabled in your Privacy\u00a0settings."},
        {L::FR, [] { return text(P::CompromisedWebsitesEmptyStateDescriptionLine2{}); },
         "Assurez-vous que l'option «\u00a0Vérifier si les sites sont compromis\u00a0» est activées dans vos "
         "réglages\u00a0Confidentialité."},
        {L::KO, [] { return text(P::CompromisedWebsitesEmptyStateDescriptionLine2{}); },
         "'개인 정보 보호' 설정에서 \u201c유출된 웹사이트 확인\u201d이 활성화되어 있는지 확인하세요."},
        {L::DE, [] { return text(P::Computer{}); }, "Computer"},
        {L::IT, [] { return text(P::Computer{}); }, "Computer"},
        {L::NL, [] { return text(P::Computer{}); }, "Computer"},
        // Configure, contact and the coordinate picker.
        {L::ZH_TW, [] { return text(P::ConfigureCommitSigning{}); }, "組態 Commit 簽名"},
        {L::EN_US, [] { return text(P::ConfigureCommitSigning{}); }, "Configure Commit Signing\u2026"},
        {L::EO, [] { return text(P::ConvertedToLogin{}); }, "Converted to Login"},
        {L::EO, [] { return text(P::ContactSupport{}); }, "Kontaktu Subtenon"},
        {L::EO, [] { return text(P::CoordinatePickerPickLocationTitle{}); }, "Pick location"},
        {L::DE, [] { return text(P::CoordinatePickerEnableMapsDescriptionLabel{}); },
         "Die Verwendung von Karten in Quorvel erfordert Ihre Berechtigung."},
        {L::IT, [] { return text(P::CoordinatePickerEnableMapsButtonLabelApple{}); }, "Abilita le Mappe di Apple"},
        {L::IT, [] { return text(P::CoordinatePickerEnableMapsButtonLabelGoogle{}); }, "Abilita Google Maps"},
        {L::JA, [] { return text(P::CoordinateStandaloneLabel{}); }, "座標"},
        {L::JA, [] { return text(P::CoordinatesStandaloneLabel{}); }, "座標"},
    });
}

// The joining blank is an ordinary one, whatever the text ends in. The French Chrome title ends in
// a no-break space, so its middle reads "Chrome", U+00A0, U+0020, "Activer", and the result still
// ends in U+00A0. Nothing is trimmed at the seam or at the end.
TEST(CategoryCliCollectionTexts, DoubledTextJoinsTwoCopiesWithOneBlank) {
    // The closing `true` applies to the whole table, so doubled and normal rows cannot share one
    // call. Doubling is still switched on when the table is done, because the helper does not
    // restore the earlier state. Code that runs afterwards has to go through `use` or a helper
    // that calls it before it reads a text.
    expect_cases(
        {
            {L::FR, [] { return text(P::CategorySoftwareLicense{}); }, "Licence de logiciel Licence de logiciel"},
            {L::DE, [] { return text(P::ChangePassword{}); }, "Passwort ändern \u2026 Passwort ändern \u2026"},
            {L::FR, [] { return text(P::ChromeAutoFillEnableAutoFillPromptTitle{}); },
             "Activer Quorvel dans Chrome\u00a0 Activer Quorvel dans Chrome\u00a0"},
            {L::DE, [] { return text(P::Clear{}); }, "Löschen Löschen"},
            {L::JA, [] { return text(P::CodeSelector{}); }, "コード コード"},
            {L::JA, [] { return text(P::SetUpAnotherDeviceScanTitleShort{}); }, "コード コード"},
            {L::JA, [] { return text(P::SnippetToolbarCode{}); }, "コード コード"},
            // The trailing blank of the text and the joining blank stand together.
            {L::EN_US, [] { return text(P::CommitSigningKeyNotIncludedModalContents{}); },
             "To configure this key for commit signing, you first need to enable it in the SSH agent.  "
             "To configure this key for commit signing, you first need to enable it in the SSH agent. "},
            {L::JA, [] { return text(P::CommitSigningKeyNotIncludedModalContents{}); },
             "この鍵をコミット署名用に設定するためには、まずSSHエージェントで有効にする必要があります。 "
             "この鍵をコミット署名用に設定するためには、まずSSHエージェントで有効にする必要があります。"},
            {L::FR, [] { return text(P::CompleteYourSetup{}); },
             "Terminer votre installation\u00a0 Terminer votre installation\u00a0"},
            {L::ZH_TW, [] { return text(P::ConfigureCommitSigning{}); }, "組態 Commit 簽名 組態 Commit 簽名"},
            {L::KO, [] { return text(P::ContinueEditing{}); }, "편집 계속 편집 계속"},
            {L::DE, [] { return text(P::CoordinatePickerEnableMapsButtonLabelApple{}); },
             "Apple Maps aktivieren Apple Maps aktivieren"},
        },
        true);
}

// ---------------------------------------------------------------------------------------------
// Equality follows the current locale and the doubled switch, byte for byte

TEST(CategoryCliCollectionTexts, EqualityTellsLookAlikesApart) {
    // `expect_equality` sets no locale itself. Each comparison reads the state left by the nearest
    // `use` above it, so moving a comparison past a `use` changes what it tests.
    use(L::JA);
    expect_equality(P::CategorySshKey{}, "SSHキー", true, "ja CategorySshKey");
    // The phrase is compared with the text of the current locale only. With "SSHキー" established as
    // the ja text just above, a Latin spelling has to be unequal in all four forms.
    expect_equality(P::CategorySshKey{}, "SSH Key", false, "ja CategorySshKey");
    // With doubling on, the whole doubled text is what counts. The single copy that was equal a
    // moment ago is now only the first half, and a matching prefix must not pass as equality.
    use(L::JA, true);
    expect_equality(P::CategorySshKey{}, "SSHキー SSHキー", true, "ja doubled CategorySshKey");
    expect_equality(P::CategorySshKey{}, "SSHキー", false, "ja doubled CategorySshKey");

    // Leaving out the second argument also ends the doubled state set for ja. If doubling stayed
    // on, the `true` expectation for en-US below could not hold if that locale were set without
    // resetting it.
    use(L::ZH_TW);
    // The zh-TW text ends in three full stops, while this string ends in the single character
    // U+2026. In UTF-8 both endings take three bytes (2E 2E 2E against E2 80 A6), so the two
    // strings have the same length and only a comparison of the bytes tells them apart.
    expect_equality(P::CheckForUpdatesMenuTitle{}, "檢查更新\u2026", false, "zh-TW CheckForUpdatesMenuTitle");
    use(L::EN_US);
    // en-US is the reverse of zh-TW: here the single ellipsis character is right and three full
    // stops are wrong. Together the two locales show that neither spelling is converted to the
    // other before comparing.
    expect_equality(P::CheckForUpdatesMenuTitle{}, "Check for Updates\u2026", true, "CheckForUpdatesMenuTitle");
    expect_equality(P::CheckForUpdatesMenuTitle{}, "Check for Updates...", false, "CheckForUpdatesMenuTitle");
    // The text has the typographic apostrophe U+2019, three bytes in UTF-8, and this string has
    // the one-byte ASCII apostrophe, so they differ although they read alike.
    expect_equality(P::ChangesWillBeLost{}, "If you don't save, your changes will be lost.", false, "ChangesWillBeLost");

    use(L::DE, true);
    expect_equality(P::Clear{}, "Löschen Löschen", true, "de doubled Clear");
    expect_equality(P::Clear{}, "Löschen", false, "de doubled Clear");
    // Only the single copy is tried here. The full doubled text, "Apple Maps aktivieren Apple Maps
    // aktivieren", is checked in the doubled table above.
    expect_equality(P::CoordinatePickerEnableMapsButtonLabelApple{}, "Apple Maps aktivieren", false,
                    "de doubled CoordinatePickerEnableMapsButtonLabelApple");

    // Calling `use` with the locale alone also clears the doubling left on by the German checks,
    // without which "Code" would have to be "Code Code". The three phrases are separate types that
    // share their texts, so each is compared by itself: 3 locales, 3 phrases and 4 forms make 36
    // comparisons.
    for (L locale : {L::DE, L::FR, L::NL}) {
        use(locale);
        expect_equality(P::CodeSelector{}, "Code", true, "CodeSelector");
        expect_equality(P::SetUpAnotherDeviceScanTitleShort{}, "Code", true, "SetUpAnotherDeviceScanTitleShort");
        expect_equality(P::SnippetToolbarCode{}, "Code", true, "SnippetToolbarCode");
    }
    use(L::ZH_CN);
    // This string is the zh-TW text. The zh-CN text has the same five characters but no closing
    // "。", so a lookup that mixed up the two Chinese locales would show here.
    expect_equality(P::CollectionNotFound{}, "未找到收集。", false, "zh-CN CollectionNotFound");
    use(L::NL);
    // The same button ends in three full stops in nl and in U+2026 in de, so the ending tried here
    // is the German one and must not match. The German text below is then accepted with that
    // ending.
    expect_equality(P::CommitSigningBannerConfigure{}, "Configureren\u2026", false, "nl CommitSigningBannerConfigure");
    use(L::DE);
    expect_equality(P::CommitSigningBannerConfigure{}, "Konfigurieren\u2026", true, "de CommitSigningBannerConfigure");
    // This copy differs from the German text in one place: it has an ordinary blank before the
    // dash where the text has a no-break space. That is one byte (20) against two (C2 A0) in
    // UTF-8, so the strings look the same on screen but must compare unequal. An editor that
    // normalises blanks in the expected texts would break this distinction.
    const std::string with_blank =
        "Um die Authentizität Ihrer Git-Commits zu prüfen, können Sie eine Commit-Signierung mit SSH einrichten "
        "\u2013 GPG ist nicht notwendig.";
    expect_equality(P::CommitSigningBannerDescription{}, with_blank, false, "de CommitSigningBannerDescription");
    use(L::NL);
    expect_equality(P::ContactSupport{}, "Neem contact op met de ondersteuning", true, "nl ContactSupport");
    expect_equality(P::ContactSupport{}, "Contact Support", false, "nl ContactSupport");
    use(L::JA);
    // The right-hand text is made when the arguments are evaluated, after ja was set, so both
    // sides come from the same locale. Both are "座標" in the first table, which makes singular and
    // plural equal in ja even though they are two phrase types.
    expect_equality(P::CoordinateStandaloneLabel{}, text(P::CoordinatesStandaloneLabel{}), true,
                    "ja CoordinateStandaloneLabel");
}

// ---------------------------------------------------------------------------------------------
// Locales that show English, and the phrases that share their texts

TEST(CategoryCliCollectionLocales, EnglishExactlyWhereTheTextHasNoneOfItsOwn) {
    // The list has to be exact in both directions. Of the 12 locales compared with en-US, the four
    // listed must give "Server" and the other eight must give something else that is not empty.
    // Adding a translation to a listed locale therefore fails until that locale is taken off the
    // list. en-US itself is skipped and need not be listed.
    expect_english_only_in([] { return text(P::CategoryServer{}); }, {L::DE, L::EO, L::IT, L::NL}, "CategoryServer");
    // German is absent here although it is listed for the singular: its title is "Server" as well,
    // which differs from the English plural "Servers". Dutch uses "Servers" and so stays on the
    // list.
    expect_english_only_in([] { return text(P::CategoryServerTitle{}); }, {L::EO, L::NL}, "CategoryServerTitle");
    expect_english_only_in([] { return text(P::CategorySnippet{}); }, {L::EO, L::IT}, "CategorySnippet");
    expect_english_only_in([] { return text(P::CategoryUnknownTitle{}); }, {L::EO}, "CategoryUnknownTitle");
    // An empty list is the strictest case: all 12 other locales, eo included, must have a text
    // that differs from the English one.
    expect_english_only_in([] { return text(P::ChangeIcon{}); }, {}, "ChangeIcon");
    expect_english_only_in([] { return text(P::ChangeIconHeader{}); }, {L::DE}, "ChangeIconHeader");
    expect_english_only_in([] { return text(P::CheckUsingWorkAccount{}); }, {L::EO}, "CheckUsingWorkAccount");
    expect_english_only_in([] { return text(P::Clear{}); }, {}, "Clear");
    expect_english_only_in([] { return text(P::CliToGetCliAccess{}); }, {L::EO}, "CliToGetCliAccess");
    expect_english_only_in([] { return text(P::Close{}); }, {}, "Close");
    // `Close` just above has an empty list and this one names eo, which agrees with "Fermu" and
    // "Close" in the first table. The two lists and the loop at the end of the next test depend on
    // each other, so a new eo menu title affects all of them.
    expect_english_only_in([] { return text(P::CloseMenuTitle{}); }, {L::EO}, "CloseMenuTitle");
    expect_english_only_in([] { return text(P::CodeSelector{}); }, {L::DE, L::EO, L::FR, L::NL}, "CodeSelector");
    expect_english_only_in([] { return text(P::CollectionDefaultName{}); }, {L::FR}, "CollectionDefaultName");
    expect_english_only_in([] { return text(P::CollectionPlaceholderAllVaults{}); }, {L::EO},
                           "CollectionPlaceholderAllVaults");
    expect_english_only_in([] { return text(P::CommitSigningBannerHeader{}); }, {}, "CommitSigningBannerHeader");
    expect_english_only_in([] { return text(P::CommitSigningModalWslCheckbox{}); }, {L::EO},
                           "CommitSigningModalWslCheckbox");
    // Being listed means having the same bytes as English, whatever the cause. A locale whose own
    // word happens to be "Computer" and one that falls back to English look alike to this check.
    expect_english_only_in([] { return text(P::Computer{}); }, {L::DE, L::EO, L::IT, L::NL}, "Computer");
    expect_english_only_in([] { return text(P::ConcealPassphraseTooltip{}); }, {}, "ConcealPassphraseTooltip");
    expect_english_only_in([] { return text(P::ConcealPasswordTooltip{}); }, {L::EO}, "ConcealPasswordTooltip");
    // The argument is the same in each locale, so any difference comes from the text around it.
    // For pt-BR the result is "Configure Notes", as in en-US, whereas es-ES differs with
    // "Configurar" and a leading line break.
    expect_english_only_in([] { return text(P::ConfigureMenuAccessibilityLabel{"Notes"}); }, {L::EO, L::PT_BR},
                           "ConfigureMenuAccessibilityLabel");
    expect_english_only_in([] { return text(P::ContinueEditingCollection{}); }, {}, "ContinueEditingCollection");
    expect_english_only_in([] { return text(P::CoordinatePickerPickLocationForItemTitle{"Home"}); }, {L::EO},
                           "CoordinatePickerPickLocationForItemTitle");
}

// Each pair is compared in 13 locales with doubling off and on, 26 states in all. The helper
// builds both phrases with empty braces, so only phrases that can be made without arguments fit
// here. It also refuses at compile time to compare a type with itself, so turning one phrase into
// an alias of the other stops the build.
TEST(CategoryCliCollectionLocales, SharedTextsInEveryLocale) {
    expect_same_texts<P::ItemSuggestionsCatalogModalCloseButtonLabel, P::CloseMenuTitle>("close button");
    // This pair and the next are both compared with `CodeSelector`, so the scan title and the
    // snippet toolbar text are thereby shown to equal each other too.
    expect_same_texts<P::SetUpAnotherDeviceScanTitleShort, P::CodeSelector>("scan title");
    expect_same_texts<P::SnippetToolbarCode, P::CodeSelector>("snippet toolbar");
    expect_same_texts<P::SettingsDeveloperSshCopySnippet, P::CommitSigningModalCopySnippet>("copy snippet");
    expect_same_texts<P::SshAuthPromptDetailsScopeTitle, P::CliAdditionalInfoTitle>("authorization details");
    expect_same_texts<P::PasswordGeneratorLearnMore, P::CliLearnMore>("learn more");
    expect_same_texts<P::CommitSigningKeyNotIncludedModalTitle, P::CommitSigningInvalidKeyModalTitle>(
        "commit-signing failure title");

    // Close has its menu title's texts everywhere but eo.
    for (L locale : kAllLocales) {
        use(locale);
        // Two truth values are compared, so the check works both ways. In eo, "Fermu" against
        // "Close" gives false and `locale != L::EO` is false as well, which passes. Elsewhere both
        // must be true. It fails if the texts drift apart in another locale, and also if they
        // become equal in eo.
        EXPECT_EQ(text(P::Close{}) == text(P::CloseMenuTitle{}), locale != L::EO) << name(locale);
    }
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(CategoryCliCollectionArguments, InsertedByteForByteWhereTheTemplatePutsThem) {
    // This value looks like template syntax on purpose of the check: its braces and quotation
    // marks must come out unchanged, giving “{1} "x" {2}” inside the sentence. The lambda captures
    // it by reference, which holds because the table is used up within the call while this
    // variable is still alive.
    const std::string tricky = "{1} \"x\" {2}";
    // Arguments are passed in the same order for each locale, and the template decides where they
    // land: ja prints "Work" before "Terminal", en-US the other way round. An empty argument
    // removes only the field and leaves the surroundings untouched. The en-US conceal label has a
    // blank on either side of its field, so "Notes" gives "Conceal Notes " and an empty name gives
    // "Conceal" followed by two blanks. Blanks and line breaks at the edges of a template are part
    // of the expected bytes.
    expect_cases({
        {L::EN_US, [] { return text(P::CliAdditionalInfoDescription{"Terminal", "Work"}); },
         "Allow terminal session in \u201cTerminal\u201d to get full access to your account \u201cWork\u201d using the "
         "Quorvel CLI. Authorization expires after 10 minutes of inactivity or when Quorvel locks."},
        // ja names the account first.
        {L::JA, [] { return text(P::CliAdditionalInfoDescription{"Terminal", "Work"}); },
         "Quorvel CLIを使用して、アカウント「Work」へのフルアクセスを「Terminal」のターミナルセッションに許可します。"
         "認証は10分間操作されないか、Quorvelがロックされると失効します。"},
        {L::ES_ES, [] { return text(P::CliAdditionalInfoDescription{"Terminal", "Work"}); },
         "Permite la sesión de terminal en \"Terminal\" para obtener un acceso total a tu cuenta \"Work\" con Quorvel "
         "CLI. La autorización caduca una vez que transcurran 10\u00a0minutos sin actividad o cuando se bloquee "
         "Quorvel."},
        {L::EN_US, [] { return text(P::CliAdditionalInfoDescription{"", ""}); },
         "Allow terminal session in \u201c\u201d to get full access to your account \u201c\u201d using the Quorvel "
         "CLI. Authorization expires after 10 minutes of inactivity or when Quorvel locks."},
        {L::FR, [] { return text(P::CollectionUnsavedChangesWithName{"Work"}); },
         "Enregistrer les modifications apportées à «\u00a0Work\u00a0»\u00a0?"},
        {L::RU, [] { return text(P::CollectionUnsavedChangesWithName{"Work"}); }, "Сохранить изменения в «Work»?"},
        {L::EN_US, [] { return text(P::CollectionUnsavedChangesWithName{""}); }, "Save changes to \u201c\u201d?"},
        // A name with quotation marks, braces and a placeholder is not read again.
        {L::EN_US, [&tricky] { return text(P::CollectionUnsavedChangesWithName{tricky}); },
         "Save changes to \u201c{1} \"x\" {2}\u201d?"},
        {L::EN_US, [] { return text(P::CommitSigningModalSnippetDescription{""}); },
         "Add this snippet to your  file to sign with this key."},
        {L::DE, [] { return text(P::CommitSigningModalSnippetDescription{""}); },
         "Fügen Sie dieses Snippet zu Ihrer Datei „“ hinzu, um mit diesem Key zu signieren."},
        {L::NL, [] { return text(P::CommitSigningModalSnippetAutoConfigureError{"~/.gitconfig"}); },
         "Kon Gitconfig niet automatisch bewerken. Kopieer het codefragment en plak het in het ~/.gitconfig-bestand."},
        {L::EN_US, [] { return text(P::ConcealActionAccessibilityLabel{"Notes"}); }, "Conceal Notes "},
        {L::FR, [] { return text(P::ConcealActionAccessibilityLabel{"Notes"}); }, "Masquer Notes"},
        {L::JA, [] { return text(P::ConcealActionAccessibilityLabel{"Notes"}); }, "Notesを表示する"},
        {L::KO, [] { return text(P::ConcealActionAccessibilityLabel{"Notes"}); }, "Notes  숨기기"},
        {L::EN_US, [] { return text(P::ConcealActionAccessibilityLabel{""}); }, "Conceal  "},
        {L::JA, [] { return text(P::ConcealActionAccessibilityLabel{""}); }, "を表示する"},
        {L::ES_ES, [] { return text(P::ConfigureMenuAccessibilityLabel{"Notes"}); }, "\nConfigurar Notes"},
        {L::PT_BR, [] { return text(P::ConfigureMenuAccessibilityLabel{"Notes"}); }, "Configure Notes"},
        {L::DE, [] { return text(P::ConfigureMenuAccessibilityLabel{""}); }, " konfigurieren"},
        {L::FR, [] { return text(P::ConfirmDeletePasskeyAlertDialogTitle{"Work"}); },
         "Voulez-vous vraiment supprimer la clé d'accès Work\u00a0?"},
        {L::ZH_TW, [] { return text(P::ConfirmDeletePasskeyAlertDialogTitle{"Work"}); }, "確定要刪除通行密鑰「Work」嗎？"},
        {L::EO, [] { return text(P::CoordinatePickerPickLocationForItemTitle{"Home"}); }, "Pick location for Home"},
        {L::EN_US, [] { return text(P::CoordinatePickerPickLocationForItemTitle{""}); }, "Pick location for "},
        {L::JA, [] { return text(P::CoordinatePickerPickLocationForItemTitle{""}); }, "の位置情報を選択する"},
        {L::ZH_CN, [] { return text(P::CoordinatePickerPickLocationForItemTitle{"Home"}); }, "为 Home 选择位置"},
    });
}

// An argument is given once and has to appear in each half, so the two ja arguments show up four
// times in total. `twice` only joins strings and reads neither locale nor doubling, so it can run
// while the table is being built. In the conceal row the template's trailing blank meets the
// joining blank, which leaves two blanks in the middle and one at the end.
TEST(CategoryCliCollectionArguments, DoubledTemplatesCarryTheFieldInBothHalves) {
    expect_cases(
        {
            {L::JA, [] { return text(P::CliAdditionalInfoDescription{"T", "W"}); },
             twice("Quorvel CLIを使用して、アカウント「W」へのフルアクセスを「T」のターミナルセッションに許可します。"
                   "認証は10分間操作されないか、Quorvelがロックされると失効します。")},
            {L::EN_US, [] { return text(P::CollectionUnsavedChangesWithName{"Work"}); },
             "Save changes to \u201cWork\u201d? Save changes to \u201cWork\u201d?"},
            {L::DE, [] { return text(P::CommitSigningModalSnippetDescription{"x"}); },
             twice("Fügen Sie dieses Snippet zu Ihrer Datei „x“ hinzu, um mit diesem Key zu signieren.")},
            {L::EN_US, [] { return text(P::ConcealActionAccessibilityLabel{"Notes"}); },
             "Conceal Notes  Conceal Notes "},
            {L::FR, [] { return text(P::ConfirmDeletePasskeyAlertDialogTitle{"Work"}); },
             "Voulez-vous vraiment supprimer la clé d'accès Work\u00a0? Voulez-vous vraiment supprimer la clé "
             "d'accès Work\u00a0?"},
            {L::ZH_CN, [] { return text(P::CoordinatePickerPickLocationForItemTitle{"Home"}); },
             "为 Home 选择位置 为 Home 选择位置"},
        },
        true);
}

// ---------------------------------------------------------------------------------------------
// more_actions

TEST(CategoryCliCollectionMoreActions, TextThenSeparatorThenMoreActions) {
    // The separator ". " is added without looking at how the text ends. "Collection not found."
    // therefore gets a second full stop, and "Conceal Notes " keeps its blank before the full
    // stop. The ja row shows the same ASCII separator between Japanese texts. Copy Snippet is
    // tried through both phrase types that share it, since each has its own `more_actions`.
    expect_cases({
        {L::DE, [] { return P::CategorySshKey{}.more_actions(); }, "SSH-Key. Mehr Aktionen"},
        {L::EN_US, [] { return P::ChooseVault{}.more_actions(); }, "Choose a Vault. More Actions"},
        {L::EN_US, [] { return P::ClearSearchTooltip{}.more_actions(); }, "Clear Search. More Actions"},
        {L::EN_US, [] { return P::CollectionNotFound{}.more_actions(); }, "Collection not found.. More Actions"},
        {L::EN_US, [] { return P::CommitSigningModalCopySnippet{}.more_actions(); }, "Copy Snippet. More Actions"},
        {L::EN_US, [] { return P::SettingsDeveloperSshCopySnippet{}.more_actions(); }, "Copy Snippet. More Actions"},
        {L::JA, [] { return P::SettingsDeveloperSshCopySnippet{}.more_actions(); }, "コードスニペット. その他のアクション"},
        {L::EN_US, [] { return P::ConcealActionAccessibilityLabel{"Notes"}.more_actions(); },
         "Conceal Notes . More Actions"},
        {L::DE, [] { return P::ConcealActionLabel{}.more_actions(); }, "Ausblenden. Mehr Aktionen"},
        {L::DE, [] { return P::CoordinateStandaloneLabel{}.more_actions(); }, "Koordinate. Mehr Aktionen"},
    });
    // Each part is doubled by itself and the separator appears once between them: "Icon Icon",
    // then ". ", then "More Actions More Actions". Doubling the finished string instead would give
    // "Icon. More Actions Icon. More Actions", which these rows reject.
    expect_cases(
        {
            {L::EN_US, [] { return P::ChangeIconHeader{}.more_actions(); }, "Icon Icon. More Actions More Actions"},
            {L::EN_US, [] { return P::CollectionNotFound{}.more_actions(); },
             "Collection not found. Collection not found.. More Actions More Actions"},
            {L::ZH_TW, [] { return P::ConfigureCommitSigning{}.more_actions(); },
             "組態 Commit 簽名 組態 Commit 簽名. 更多動作 更多動作"},
        },
        true);
}

}  // namespace
