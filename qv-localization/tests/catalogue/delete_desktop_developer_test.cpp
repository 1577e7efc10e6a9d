// Behaviour of the delete, desktop and first developer-experience phrases: texts whose
// characters are easy to lose, plural choice where each locale's rule turns (the vault warnings
// with an English-only zero form and with two counts), arguments inserted byte for byte, the
// locales that show English, the phrases that share their texts, doubled text, more_actions
// and equality. Every phrase of the area is already walked in every locale by the catalogue
// walk; these tables hold what the texts single out.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// ---------------------------------------------------------------------------------------------
// Texts, normal and doubled

TEST(DeleteDesktopDeveloperTexts, CharactersThatAreEasyToLose) {
    // Each row holds a lambda instead of a finished string because text() answers for the locale
    // in force when it runs. Written as plain values, all the texts would be produced while the
    // table is being built, before the row's own locale could apply. No-break spaces, typographic
    // apostrophes and ellipses in the rows are spelled as escapes wherever an ordinary character
    // would look the same in an editor.
    expect_cases({
        // No-break spaces inside guillemets and before the question mark, and at the very end.
        {L::FR, [] { return text(P::DeleteAccountViewModelTitle{}); }, "Voulez-vous vraiment continuer\u00a0?"},
        {L::FR, [] { return text(P::DeleteCollection{}); }, "Supprimer la collection\u00a0"},
        {L::FR, [] { return text(P::DeleteCollectionPopupButton{}); }, "Supprimer la collection\u00a0"},
        // Apostrophes: U+0027 on the sidebar wording, U+2019 on the phone wording.
        {L::EN_US, [] { return text(P::DeleteItemWarningMessage{}); },
         "Once deleted, you can view and restore deleted items for 30 days. You'll find Recently Deleted on the "
         "Sidebar."},
        {L::EO, [] { return text(P::DeleteItemWarningMessagePhone{}); },
         "Once deleted, you can view and restore deleted items for 30 days. You\u2019ll find Recently Deleted on the "
         "Items tab."},
        {L::EO, [] { return text(P::DeleteAccountDescription{}); },
         "Items from your account\u2019s members will also be permanently deleted."},
        {L::FR, [] { return text(P::DenyAccess{}); }, "Refuser l'accès"},
        {L::IT, [] { return text(P::DenyAccess{}); }, "Nega l\u2019accesso"},
        {L::FR, [] { return text(P::DeveloperExperienceActivityLogJustNow{}); }, "à l'instant"},
        {L::FR, [] { return text(P::DeveloperExperienceActivityLogClearActivityButtonLabel{}); }, "Effacer l'activité"},
        {L::FR, [] { return text(P::DeveloperExperienceActivityLogDataUnavailableLabel{}); },
         "Données d'activité non disponibles"},
        {L::FR, [] { return text(P::DeveloperExperienceActivityLogDisabledDescription{}); },
         "Activer le journal d'activité"},
        {L::EN_US, [] { return text(P::DeveloperExperienceCalloutTitle{}); }, "You\u2019ve got access to Quorvel Developer"},
        // Ellipsis against three full stops, and the doubled Japanese one.
        {L::EN_US, [] { return text(P::DeleteVaultMenuTitle{}); }, "Delete Vault\u2026"},
        {L::ZH_CN, [] { return text(P::DeleteVaultMenuTitle{}); }, "删除保险库..."},
        {L::ZH_TW, [] { return text(P::DeleteVaultMenuTitle{}); }, "刪除保險庫..."},
        {L::EN_US, [] { return text(P::DesktopImportGuideQrvInstructionsStepThree{}); }, "Choose Move\u2026 in the menu"},
        {L::NL, [] { return text(P::DesktopImportGuideQrvInstructionsStepThree{}); }, "Kies in het menu voor Verplaatsen..."},
        // Dash with a blank on each side; a double blank that belongs to the ja text.
        {L::EN_US, [] { return text(P::DesktopImportGuideBrowserCalloutBannerTitle{}); },
         "After import, your data will automatically sync everywhere you have Quorvel \u2013 including this app."},
        {L::JA, [] { return text(P::DeveloperExperienceActivityLogTableAccessibilityDescription{}); },
         "Quorvel SSHエージェントへのリクエストまたは  Quorvel CLIからのリクエストのアクティビティログ"},
        // Trailing blanks, and the full stop only the de text has.
        {L::ZH_CN, [] { return text(P::DeveloperExperienceCalloutTitle{}); }, "您有权访问 Quorvel Developer "},
        {L::ZH_TW, [] { return text(P::DeveloperExperienceCalloutTitle{}); }, "您有權存取 Quorvel Developer "},
        {L::EN_US, [] { return text(P::DeveloperExperienceContactAdministrator{}); },
         "Please contact your account administrator"},
        {L::DE, [] { return text(P::DeveloperExperienceContactAdministrator{}); },
         "Bitte wenden Sie sich an Ihren Kontoadministrator."},
        // Texts of their own that must stay exactly as they are.
        {L::DE, [] { return text(P::Delete{}); }, "Löschen"},
        {L::DE, [] { return text(P::DeletionKeywordForWebauthSSO{}); }, "Konto löschen"},
        {L::EO, [] { return text(P::DeleteCollection{}); }, "Forigu Kolekton"},
        {L::EO, [] { return text(P::Deny{}); }, "Rifuzu"},
        {L::DE, [] { return text(P::Deny{}); }, "Verweigern"},
        {L::FR, [] { return text(P::DetailsStandaloneLabel{}); }, "Détails"},
        {L::DE, [] { return text(P::DetailsWindow{}); }, "Details anzeigen"},
        {L::DE, [] { return text(P::DenyAccess{}); }, "Zugriff verweigern"},
        {L::DE, [] { return text(P::DesktopImportGuideXquxImportButtonLabel{}); }, "Stattdessen eine Datei importieren"},
        {L::NL, [] { return text(P::DesktopImportGuideXquxImportButtonLabel{}); }, "Liever een bestand importeren"},
        {L::DE, [] { return text(P::DeveloperExperienceActivityLogBackgroundRequestLabel{}); }, "Hintergrund"},
        {L::IT, [] { return text(P::DeveloperExperienceActivityLogBackgroundRequestLabel{}); }, "Background"},
        {L::DE, [] { return text(P::DeveloperExperienceActivityLogJustNow{}); }, "gerade eben"},
        {L::RU, [] { return text(P::DeveloperExperienceActivityLogJustNow{}); }, "прямо сейчас"},
        {L::EO, [] { return text(P::DeveloperExperienceActivityLogTableEmptyStateDescription{}); },
         "Via aktiveco aperos ĉi tie."},
        {L::EO, [] { return text(P::DeveloperExperienceActivityLogTableEmptyStateHeader{}); },
         "No recent activity to display."},
        {L::DE, [] { return text(P::DeveloperExperienceActivityLogTableDetailsColumnTitle{}); }, "Anwendung"},
        {L::FR, [] { return text(P::DeveloperExperienceActivityLogTableDetailsColumnTitle{}); }, "Application"},
        {L::DE, [] { return text(P::DeveloperExperienceActivityLogTitle{}); }, "Aktivität"},
        {L::DE, [] { return text(P::DeveloperExperienceCalloutDismiss{}); }, "Seite ausblenden"},
        {L::ZH_TW, [] { return text(P::DeveloperExperienceCLITitle{}); }, "CLI"},
    });
}

// Doubling works on the finished text: copy, one blank, copy. Nothing is trimmed first, so a text
// that ends in a blank shows two blanks in the middle and one at the very end. Plural choice and
// arguments are settled before the copying, which is why DeleteItems{3} gives "Delete 3 Items
// Delete 3 Items".
TEST(DeleteDesktopDeveloperTexts, DoubledTextJoinsTwoCopiesWithOneBlank) {
    // The literal ends in a blank that belongs to the English text. Dropping it here would make
    // the expected doubled string two characters short, one in the middle and one at the end.
    const std::string en_individual =
        "If you permanently delete your Work account, you will not be able to restore any of the items you\u2019ve "
        "saved. ";
    // The closing true argument turns the doubled switch on for the whole table, so each expected
    // string here is the long form. Rows whose text ends in a blank or a no-break space are
    // written out or joined by hand to keep the seam visible.
    expect_cases(
        {
            // A text's own trailing blank and the joining blank stand together.
            {L::EN_US, [] { return text(P::DeleteAccountDescriptionIndividual{"Work"}); },
             en_individual + " " + en_individual},
            {L::JA, [] { return text(P::DeleteAccountDescriptionIndividual{"Work"}); },
             twice("Workアカウントを永久に削除すると、保存したアイテムはいずれも復元できなくなります。")},
            {L::ZH_CN, [] { return text(P::DeveloperExperienceCalloutTitle{}); },
             "您有权访问 Quorvel Developer  您有权访问 Quorvel Developer "},
            {L::ZH_TW, [] { return text(P::DeleteVaultWarningSingleItemSingleArchived{"W"}); },
             "保險庫「W」和其中的 1 個項目（包含 1 個已封存項目）將被永久刪除。  "
             "保險庫「W」和其中的 1 個項目（包含 1 個已封存項目）將被永久刪除。 "},
            {L::FR, [] { return text(P::DeleteCollection{}); },
             "Supprimer la collection\u00a0 Supprimer la collection\u00a0"},
            {L::EN_US, [] { return text(P::Delete{}); }, "Delete Delete"},
            {L::EN_US, [] { return text(P::DeleteItem{}); }, "Delete Item Delete Item"},
            {L::EN_US, [] { return text(P::DeleteVaultMenuTitle{}); }, "Delete Vault\u2026 Delete Vault\u2026"},
            {L::EN_US, [] { return text(P::DeleteItems{3}); }, "Delete 3 Items Delete 3 Items"},
            {L::EN_US, [] { return text(P::DeleteCollectionPopupTitle{"Work"}); },
             "Delete \u201cWork\u201d? Delete \u201cWork\u201d?"},
            {L::EN_US, [] { return text(P::DeprecatedApiErrorTitle{}); },
             "Quorvel Update Required Quorvel Update Required"},
            {L::EO, [] { return text(P::DetailsStandaloneLabel{}); }, "Details Details"},
            {L::DE, [] { return text(P::SetUpAnotherDeviceCopyTitleShort{}); }, "Details Details"},
            {L::IT, [] { return text(P::DeveloperExperienceActivityLogBackgroundRequestLabel{}); },
             "Background Background"},
            {L::DE, [] { return text(P::DeveloperExperienceActivityLogTableTimeColumnTitle{}); }, "Zeit Zeit"},
            {L::FR, [] { return text(P::DeveloperExperienceActivityLogTableDetailsColumnTitle{}); },
             "Application Application"},
            {L::DE, [] { return text(P::DesktopImportGuideXquxImportButtonLabel{}); },
             "Stattdessen eine Datei importieren Stattdessen eine Datei importieren"},
            {L::EN_US, [] { return text(P::DesktopImportGuideCsvInstructions{}); },
             twice("Import your data on quorvel.com.")},
            {L::RU, [] { return text(P::DeveloperExperienceCLITitle{}); }, "CLI CLI"},
        },
        true);

    // The Japanese text has two blanks in a row inside it. Comparing lengths shows that doubling
    // keeps them: if runs of blanks were collapsed in the copies, the doubled size would fall
    // below twice the normal size plus one.
    use(L::JA, true);
    const auto doubled = P::DeveloperExperienceActivityLogTableAccessibilityDescription{}.localize<std::string>();
    // Leaving out the second argument switches doubling off again. Without this call both strings
    // would be the doubled one and the size relation below could not hold. The first result is
    // already stored as a std::string, so changing the mode does not touch it.
    use(L::JA);
    const auto normal = P::DeveloperExperienceActivityLogTableAccessibilityDescription{}.localize<std::string>();
    // The extra 1 is the single joining blank. The check compares the two modes with each other,
    // so it still holds if the Japanese wording changes.
    EXPECT_EQ(doubled.size(), 2 * normal.size() + 1);
    use(L::EN_US);
    // Sizes count UTF-8 bytes, not characters: "Choose Move" is 11, the ellipsis U+2026 takes 3
    // and " in the menu" is 12, which makes 26. Three full stops would also take 3 bytes, so this
    // check cannot tell the two spellings apart; the text tables and the equality test do that.
    EXPECT_EQ(text(P::DesktopImportGuideQrvInstructionsStepThree{}).size(), 26u);
    use(L::EN_US, true);
    // 26 + 1 + 26 = 53: two whole copies and the blank between them.
    EXPECT_EQ(text(P::DesktopImportGuideQrvInstructionsStepThree{}).size(), 53u);
}

// ---------------------------------------------------------------------------------------------
// Plural choice: where each locale's rule turns

TEST(DeleteDesktopDeveloperPlurals, ItemCountsFollowEachLocalesRule) {
    // Zero is where the locales part: en-US and de treat it as plural, fr and pt-BR as singular
    // ("0 élément", "0 item"), and ru uses its genitive plural. The value 4294967295 is the
    // largest a std::uint32_t can hold; a detour through a signed 32-bit type would print a
    // negative number. It ends in 95, so ru takes the same form as for 5.
    expect_counts(
        {
            {L::EN_US, 0, "Delete 0 Items"},
            {L::EN_US, 1, "Delete 1 Item"},
            {L::EN_US, 2, "Delete 2 Items"},
            {L::EO, 0, "Delete 0 Items"},
            {L::DE, 1, "1 Objekt löschen"},
            {L::DE, 2, "2 Objekte löschen"},
            {L::FR, 0, "Supprimer 0 élément"},
            {L::FR, 1, "Supprimer 1 élément"},
            {L::FR, 2, "Supprimer 2 éléments"},
            {L::PT_BR, 0, "Excluir 0 item"},
            {L::PT_BR, 2, "Excluir 2 itens"},
            {L::RU, 0, "Удалить 0 элементов"},
            {L::JA, 0, "0個のアイテムを削除"},
            {L::JA, 7, "7個のアイテムを削除"},
            {L::EN_US, 4294967295u, "Delete 4294967295 Items"},
            {L::FR, 4294967295u, "Supprimer 4294967295 éléments"},
            {L::RU, 4294967295u, "Удалить 4294967295 элементов"},
        },
        [](std::uint32_t n) { return text(P::DeleteItems{n}); });

    // Kept in a named vector because the Russian rows are appended below before the table is run.
    // In the French rows a no-break space stands both between the number and the noun and before
    // the question mark, while the eo row shows the English singular.
    std::vector<CountCase> question = {
        {L::FR, 0, "Voulez-vous vraiment supprimer 0\u00a0élément\u00a0?"},
        {L::FR, 2, "Voulez-vous vraiment supprimer 2\u00a0éléments\u00a0?"},
        {L::EO, 1, "Are you sure you want to delete 1 item?"},
    };
    // Captures the vector by reference so that each call adds rows to the same table; a capture by
    // value would fill a copy and the Russian counts would silently go untested. One call covers
    // all the counts that share a noun form.
    const auto ru = [&question](std::initializer_list<std::uint32_t> counts, const char* noun) {
        for (std::uint32_t n : counts)
            question.push_back({L::RU, n, "Вы действительно хотите удалить " + std::to_string(n) + " " + noun + "?"});
    };
    // Singular form: the count ends in 1 but not in 11. So 21 and 101 read like 1, while 11 and
    // 111 belong to the last group.
    ru({1, 21, 101}, "элемент");
    // Few form: the last digit is 2, 3 or 4 and the last two digits are not 12, 13 or 14. 22 and
    // 24 show that the rule looks at the last digit and not at the size of the number.
    ru({2, 3, 4, 22, 24}, "элемента");
    // Remaining counts: 0, last digits from 5 upwards such as 25, and the teens. 11, 12, 14, 111
    // and 112 are the ones that a rule looking at the last digit alone would put in the wrong
    // group.
    ru({0, 5, 11, 12, 14, 25, 111, 112}, "элементов");
    // Must come after the three ru calls, since it runs whatever rows the vector holds at this
    // point.
    expect_counts(question, [](std::uint32_t n) { return text(P::DeleteItemWarningMultipleItems{n}); });

    // In Russian the participle changes along with the noun: 21 gives "элемент удален", 104 gives
    // "элемента удалены" because it ends in 04, and 111 gives "элементов удалены" because it ends
    // in 11. A check on the noun alone would miss a wrong participle.
    expect_counts(
        {
            {L::EN_US, 0, "0 items deleted"},
            {L::EO, 1, "1 item deleted"},
            {L::DE, 0, "0 Objekte gelöscht"},
            {L::FR, 0, "0 élément supprimé"},
            {L::PT_BR, 0, "0 item excluído"},
            {L::RU, 0, "0 элементов удалены"},
            {L::RU, 21, "21 элемент удален"},
            {L::RU, 104, "104 элемента удалены"},
            {L::RU, 111, "111 элементов удалены"},
            {L::EN_US, 4294967295u, "4294967295 items deleted"},
        },
        [](std::uint32_t n) { return text(P::DeletedMultipleItemsSuccess{n}); });
}

// For zero, en-US has a sentence of its own that leaves out the item count. The other locales with
// a zero row here print the 0 and use a form they also use for other counts, so adding a zero form
// to one of them means changing its row.
TEST(DeleteDesktopDeveloperPlurals, OnlyEnglishHasAFormForAnEmptyVault) {
    // Russian spells its few and many forms alike here, as "элемента(ов)", so 0 and 12 differ only
    // in the number, while 101 takes the singular "элемент". French uses the singular "son" for 0.
    // The zh-TW text ends in a blank that is part of the expected string.
    expect_counts(
        {
            {L::EN_US, 0, "This vault 'V' will be permanently deleted."},
            {L::EN_US, 1, "This vault 'V' and its 1 item will be permanently deleted."},
            {L::EN_US, 2, "This vault 'V' and its 2 items will be permanently deleted."},
            {L::DE, 0, "Der Tresor „V“ und seine 0 Objekte werden dauerhaft gelöscht."},
            {L::EO, 0, "Ĉi tiu sekurkofro 'V' kaj ĝiaj 0 eroj estos permanente forstrekitaj."},
            {L::FR, 0, "Le coffre «\u00a0V\u00a0» et son 0 élément seront définitivement supprimés."},
            {L::PT_BR, 0, "O cofre 'V' e 0 item serão excluídos definitivamente."},
            {L::RU, 0, "Этот сейф V и 0 его элемента(ов) будут удалены навсегда."},
            {L::RU, 101, "Этот сейф V и 101 его элемент будут удалены навсегда."},
            {L::RU, 12, "Этот сейф V и 12 его элемента(ов) будут удалены навсегда."},
            {L::JA, 0, "この保管庫「V」およびその0個のアイテムは永久に削除されます。"},
            {L::ES_ES, 1, "Esta bóveda \"V\" y 1 elemento se eliminarán permanentemente."},
            {L::ZH_TW, 3, "此保險庫「V」和其中的 3 個項目將被永久刪除。 "},
        },
        [](std::uint32_t n) { return text(P::DeleteVaultWarningNoArchived{"V", n}); });
}

// The phrase takes a name, a total and an archived count. The total is only printed; the archived
// count picks the form of the whole sentence, including the noun that follows the total.
TEST(DeleteDesktopDeveloperPlurals, ArchivedCountAloneChoosesTheForm) {
    // Total and archived count are set against each other on purpose. {1, 2} gives "1 items"
    // because 2 selects the plural sentence, and {7, 0} in pt-BR gives "7 item" because 0 is
    // singular there. In ru, {2, 21} selects the singular sentence since 21 ends in 1. An archived
    // count above the total is accepted and printed as given, and both counts may reach the 32-bit
    // maximum.
    expect_cases({
        {L::EN_US, [] { return text(P::DeleteVaultWarningManyItemsArchivedPresent{"V", 1, 2}); },
         "This vault 'V' and its 1 items (including 2 archived items) will be permanently deleted."},
        {L::EN_US, [] { return text(P::DeleteVaultWarningManyItemsArchivedPresent{"V", 7, 1}); },
         "This vault 'V' and its 7 items (including 1 archived item) will be permanently deleted."},
        {L::EN_US, [] { return text(P::DeleteVaultWarningManyItemsArchivedPresent{"V", 7, 0}); },
         "This vault 'V' and its 7 items (including 0 archived items) will be permanently deleted."},
        {L::FR, [] { return text(P::DeleteVaultWarningManyItemsArchivedPresent{"V", 7, 0}); },
         "Le coffre «\u00a0V\u00a0» et ses 7 éléments (y compris 0 élément archivé) seront définitivement "
         "supprimés."},
        {L::PT_BR, [] { return text(P::DeleteVaultWarningManyItemsArchivedPresent{"V", 7, 0}); },
         "O cofre 'V' e 7 item (inclusive 0 item arquivado) serão excluídos definitivamente."},
        {L::RU, [] { return text(P::DeleteVaultWarningManyItemsArchivedPresent{"V", 2, 21}); },
         "Этот сейф V и 2 его элемента(ов) (включая 21 элемент в архиве) будут удалены навсегда."},
        {L::RU, [] { return text(P::DeleteVaultWarningManyItemsArchivedPresent{"V", 1, 5}); },
         "Этот сейф V и 1 его элемента(ов) (включая 5 элемента(ов) в архиве) будут удалены навсегда."},
        {L::EN_US, [] { return text(P::DeleteVaultWarningManyItemsArchivedPresent{"V", 4294967295u, 4294967295u}); },
         "This vault 'V' and its 4294967295 items (including 4294967295 archived items) will be permanently "
         "deleted."},
    });
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(DeleteDesktopDeveloperArguments, InsertedByteForByteWhereTheTemplatePutsThem) {
    // An argument is copied in once and not read again: "{1}" and "{2}" inside a name come out as
    // typed, as do quotes and line breaks. An empty argument removes only itself, so the blanks
    // around it stay and "Delete  Account" has two in a row. Some marks and blanks near a name
    // belong to the template, such as the blank before the closing bracket in the Japanese "「Work
    // 」".
    expect_cases({
        // ru names the account by the second argument and puts the first in parentheses.
        {L::RU, [] { return text(P::DeleteAccountTypePasswordDescriptionWebauthSSO{"A", "B", "C"}); },
         "Чтобы удалить B аккаунт (A), введите «C», а затем нажмите на кнопку «Удалить»."},
        {L::FR, [] { return text(P::DeleteAccountTypePasswordDescriptionWebauthSSO{"A", "B", "C"}); },
         "Pour supprimer A B, entrez «\u00a0C\u00a0», puis appuyez sur le bouton Supprimer."},
        {L::EN_US, [] { return text(P::DeleteAccountTypePasswordDescriptionWebauthSSO{"A", "B", "C"}); },
         "To delete A B, enter \"C\", then tap the Delete button."},
        {L::DE, [] { return text(P::DeleteAccountDescriptionIndividual{"Work"}); },
         "Wenn Sie Ihr Work-Konto dauerhaft löschen, können Sie anschließend keine der von Ihnen gespeicherten "
         "Objekte wiederherstellen. "},
        {L::EO, [] { return text(P::DeleteAccountButtonText{"Work"}); }, "Delete Work Account"},
        {L::EN_US, [] { return text(P::DeleteAccountButtonText{""}); }, "Delete  Account"},
        {L::EN_US, [] { return text(P::DeleteAccountButtonText{"{1}"}); }, "Delete {1} Account"},
        // The marks around a name are each locale's own.
        {L::FR, [] { return text(P::DeleteCollectionPopupTitle{"Work"}); }, "Supprimer «\u00a0Work\u00a0»\u00a0?"},
        {L::JA, [] { return text(P::DeleteCollectionPopupTitle{"Work"}); }, "「Work」を削除しますか?"},
        {L::JA, [] { return text(P::DeleteItemWarningOneItem{"Work"}); }, "「Work 」を削除しますか？"},
        {L::FR, [] { return text(P::DeleteItemWarningOneItem{"Work"}); },
         "Voulez-vous vraiment supprimer «\u00a0Work\u00a0»\u00a0?"},
        {L::NL, [] { return text(P::DeleteItemWarningOneItem{""}); }, "Weet u zeker dat u  wilt verwijderen?"},
        {L::EN_US, [] { return text(P::DeleteItemWarningOneItem{"a\n\"b\" {2}"}); },
         "Are you sure you want to delete \u201ca\n\"b\" {2}\u201d?"},
        {L::FR, [] { return text(P::DeletedItemSuccess{"Work"}); }, "«\u00a0Work\u00a0» supprimé"},
        {L::EN_US, [] { return text(P::DeletedItemSuccess{""}); }, "Deleted \u201c\u201d"},
        {L::FR, [] { return text(P::DeleteVaultInstructions{"V"}); },
         "Saisissez «\u00a0V\u00a0» et cliquez sur Supprimer définitivement le coffre pour confirmer."},
        {L::EN_US, [] { return text(P::DeleteVaultInstructions{""}); },
         "Enter '' and choose Permanently Delete Vault to confirm."},
        {L::FR, [] { return text(P::DeleteVaultWarningSingleItemSingleArchived{"V"}); },
         "Le coffre «\u00a0V\u00a0» et l'élément qu'il contient (y compris 1 élément archivé) seront définitivement "
         "supprimés."},
        {L::RU, [] { return text(P::DeleteVaultWarningNoArchived{"", 1}); },
         "Этот сейф  и 1 его элемент будут удалены навсегда."},
    });
    // The table above runs with doubling off, so the doubled case needs its own switch before the
    // next check.
    use(L::EN_US, true);
    // Doubling must not treat the text as a template a second time: the braces that came from the
    // argument have to survive unchanged in both copies.
    EXPECT_EQ(text(P::DeleteAccountButtonText{"{1}"}), "Delete {1} Account Delete {1} Account");
}

// ---------------------------------------------------------------------------------------------
// Locales that show English, and the phrases that share their texts

TEST(DeleteDesktopDeveloperLocales, EnglishExactlyWhereTheTextHasNoneOfItsOwn) {
    // The list names the locales whose text equals the English one. An empty list is the strict
    // case: even eo, which often falls back to English, must have its own word. Translating a
    // phrase for a listed locale, or dropping a translation elsewhere, means updating the list in
    // the same change.
    expect_english_only_in([] { return text(P::Delete{}); }, {}, "Delete");
    expect_english_only_in([] { return text(P::DeleteAccountButtonText{"W"}); }, {L::EO}, "DeleteAccountButtonText");
    expect_english_only_in([] { return text(P::DeleteAccountTypePasswordDescription{"A", "B"}); }, {},
                           "DeleteAccountTypePasswordDescription");
    expect_english_only_in([] { return text(P::DeleteCollectionPopupTitle{"W"}); }, {}, "DeleteCollectionPopupTitle");
    expect_english_only_in([] { return text(P::DeleteItem{}); }, {L::EO}, "DeleteItem");
    // The count 2 selects the plural in English, so eo is compared on "Delete 2 Items". The other
    // forms are covered by the plural tests.
    expect_english_only_in([] { return text(P::DeleteItems{2}); }, {L::EO}, "DeleteItems");
    expect_english_only_in([] { return text(P::DeletedItemWithNoTitleSuccess{}); }, {}, "DeletedItemWithNoTitleSuccess");
    expect_english_only_in([] { return text(P::DeletedMultipleItemsSuccess{2}); }, {L::EO},
                           "DeletedMultipleItemsSuccess");
    // eo has its own sentence for this warning, although it shows English for many neighbouring
    // phrases. Fallback is settled phrase by phrase, not for a locale as a whole.
    expect_english_only_in([] { return text(P::DeleteVaultWarningNoArchived{"V", 2}); }, {},
                           "DeleteVaultWarningNoArchived");
    expect_english_only_in([] { return text(P::DeleteVaultWindowTitle{}); }, {}, "DeleteVaultWindowTitle");
    expect_english_only_in([] { return text(P::Deny{}); }, {}, "Deny");
    // Read together with the line before: eo translates Deny as "Rifuzu" but shows English for
    // DenyAccess, so one cannot be inferred from the other.
    expect_english_only_in([] { return text(P::DenyAccess{}); }, {L::EO}, "DenyAccess");
    expect_english_only_in([] { return text(P::DeprecatedApiErrorMessage{}); }, {}, "DeprecatedApiErrorMessage");
    // The check compares texts, not where they come from. de is listed because its own word is
    // also "Details", not because it lacks a translation.
    expect_english_only_in([] { return text(P::DetailsStandaloneLabel{}); }, {L::DE, L::EO}, "DetailsStandaloneLabel");
    expect_english_only_in([] { return text(P::DesktopImportGuideBrowserButtonLabel{}); }, {L::EO, L::NL},
                           "DesktopImportGuideBrowserButtonLabel");
    expect_english_only_in([] { return text(P::DesktopImportGuideCsvInstructions{}); }, {L::EO},
                           "DesktopImportGuideCsvInstructions");
    expect_english_only_in([] { return text(P::DeveloperExperienceActivityLogBackgroundRequestLabel{}); },
                           {L::EO, L::IT}, "DeveloperExperienceActivityLogBackgroundRequestLabel");
    // fr is listed for the same reason as de above: its column title "Application" is spelled
    // exactly like the English one.
    expect_english_only_in([] { return text(P::DeveloperExperienceActivityLogTableDetailsColumnTitle{}); },
                           {L::EO, L::FR}, "DeveloperExperienceActivityLogTableDetailsColumnTitle");
    // The list is empty because eo has its own description, while the header of the same empty
    // table is English in eo.
    expect_english_only_in([] { return text(P::DeveloperExperienceActivityLogTableEmptyStateDescription{}); }, {},
                           "DeveloperExperienceActivityLogTableEmptyStateDescription");
    expect_english_only_in([] { return text(P::DeveloperExperienceCLIActivityLogTableBookmarkActionLabel{}); }, {},
                           "DeveloperExperienceCLIActivityLogTableBookmarkActionLabel");
    // "CLI" is an abbreviation left untranslated, so the list has to name twelve locales. en-US is
    // not among them, as it is the text the others are compared with.
    expect_english_only_in([] { return text(P::DeveloperExperienceCLITitle{}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN,
                            L::ZH_TW},
                           "DeveloperExperienceCLITitle");
    expect_english_only_in([] { return text(P::DeveloperExperienceCalloutTitle{}); }, {L::EO},
                           "DeveloperExperienceCalloutTitle");
}

// These phrases are separate types that must read the same in every locale, so rewording one of a
// pair means rewording its partner too. The types are passed as template arguments without values,
// which suits phrases that take no arguments.
TEST(DeleteDesktopDeveloperLocales, SharedTextsInEveryLocale) {
    expect_same_texts<P::Delete, P::EditItemDelete>("item editor delete");
    // Delete is the common partner here and in the line before, so the editor button and the
    // recovery code button are tied to each other as well.
    expect_same_texts<P::Delete, P::ManageAccountRecoveryDeleteCodeAlertDeleteButtonLabel>("recovery code delete");
    expect_same_texts<P::DeletionKeywordForWebauthSSO, P::ManageAccountDeleteUserTitle>("delete account");
    // The shared text includes the no-break space at the end of the French wording; trimming it in
    // just one of the two phrases would break this check.
    expect_same_texts<P::DeleteCollection, P::DeleteCollectionPopupButton>("delete collection");
    expect_same_texts<P::Deny, P::AuthPromptDenyButton>("deny");
    expect_same_texts<P::DetailsStandaloneLabel, P::SetUpAnotherDeviceCopyTitleShort>("details");
    expect_same_texts<P::DeveloperExperienceActivityLogLearnMoreLabel,
                      P::DeveloperExperienceHomeDescriptionLearnMoreLabel>("developer learn more");
    expect_same_texts<P::DeveloperExperienceCLIOnboardingCalloutButtonLabel,
                      P::DeveloperExperienceEnvironmentsDestinationAwsSecretsManagerEnableButtonLabel>(
        "enable integration");

    // One restored item and several read alike only in the ideographic locales.
    for (L locale : kAllLocales) {
        // Has to come first in the loop body, because each text() call below answers for the
        // current locale.
        use(locale);
        const bool alike = locale == L::JA || locale == L::ZH_CN || locale == L::ZH_TW;
        // Comparing the equality itself with the flag checks both directions: ja, zh-CN and zh-TW
        // must have identical texts, and every other locale, ko included, must keep the two apart.
        EXPECT_EQ(text(P::DeleteItemUndone{}) == text(P::DeleteMultipleItemsUndone{}), alike) << name(locale);
        // The sidebar and phone wordings must differ in every locale, even in those that show
        // English for them. In English they differ in the apostrophe and in the place named at the
        // end.
        EXPECT_NE(text(P::DeleteItemWarningMessage{}), text(P::DeleteItemWarningMessagePhone{})) << name(locale);
    }
}

// The learn-more texts keep the tools' English name except in fr, nl and ru, which say "for
// developers" in their own words; each names the product once.
TEST(DeleteDesktopDeveloperLocales, LearnMoreKeepsTheToolsEnglishNameOutsideFrNlRu) {
    // The locale name and, for the first check, the text itself go into the failure message, since
    // a bare true or false from inside the loop would not show which translation broke.
    for (L locale : kAllLocales) {
        use(locale);
        const std::string learn_more = text(P::DeveloperExperienceActivityLogLearnMoreLabel{});
        const bool own_words = locale == L::FR || locale == L::NL || locale == L::RU;
        // The flag is negated, so the check works both ways: a locale outside the three must
        // contain the English name, and fr, nl and ru must not. If one of the three went back to
        // the English name, the test would fail too.
        EXPECT_EQ(contains(learn_more, "Quorvel Developer"), !own_words) << name(locale) << ": " << learn_more;
        // The count includes the product name inside "Quorvel Developer", so a text with that name
        // may not mention the product again. It also relies on doubling being off, as a doubled
        // text would contain the name twice.
        EXPECT_EQ(occurrences(learn_more, "Quorvel"), 1u) << name(locale);
    }
}

// ---------------------------------------------------------------------------------------------
// Equality and more_actions follow the current locale and the doubled switch

TEST(DeleteDesktopDeveloperEquality, ByteForByte) {
    // The third argument of expect_equality says whether phrase and string should compare equal.
    // Most rows are near misses: an ordinary blank where the text has U+00A0, a missing no-break
    // space at the end, and U+2019 where the French text has U+0027.
    use(L::FR);
    expect_equality(P::DeleteAccountViewModelTitle{}, "Voulez-vous vraiment continuer ?", false, "fr blank");
    expect_equality(P::DeleteCollection{}, "Supprimer la collection", false, "fr DeleteCollection");
    expect_equality(P::DeveloperExperienceActivityLogJustNow{}, "à l\u2019instant", false, "fr JustNow");
    // These are the locales in which the label reads "Details", de with its own word and eo by
    // showing English. The lower-case string must fail in each, so the comparison respects case.
    for (L locale : {L::EN_US, L::DE, L::EO}) {
        use(locale);
        expect_equality(P::DetailsStandaloneLabel{}, "Details", true, "DetailsStandaloneLabel");
        expect_equality(P::DetailsStandaloneLabel{}, "details", false, "DetailsStandaloneLabel");
    }
    use(L::EN_US);
    expect_equality(P::DeveloperExperienceActivityLogJustNow{}, "Just now", false, "JustNow");
    // Three full stops take as many bytes as the ellipsis character, so equal length is not enough
    // here; the bytes themselves have to match.
    expect_equality(P::DesktopImportGuideQrvInstructionsStepThree{}, "Choose Move... in the menu", false, "StepThree");
    expect_equality(P::DeveloperExperienceCalloutTitle{}, "You've got access to Quorvel Developer", false,
                    "CalloutTitle");
    expect_equality(P::DeveloperExperienceActivityLogTableEmptyStateHeader{}, "No recent activity to display", false,
                    "EmptyStateHeader");
    // The extra blank is on the compared string this time, so neither side may be trimmed. The
    // zh-CN check below covers the opposite case, where the phrase ends in a blank and the string
    // does not.
    expect_equality(P::DeveloperExperienceCLITitle{}, "CLI ", false, "CLITitle");
    use(L::ZH_CN);
    expect_equality(P::DeveloperExperienceCalloutTitle{}, "您有权访问 Quorvel Developer", false, "zh-CN CalloutTitle");
    // Equality uses the text as it would be shown, so with doubling on the plain word no longer
    // matches and only "Delete Delete" does.
    use(L::EN_US, true);
    expect_equality(P::EditItemDelete{}, "Delete", false, "doubled EditItemDelete");
    expect_equality(P::EditItemDelete{}, "Delete Delete", true, "doubled EditItemDelete");
}

// The separator is a full stop and a blank, added whatever the text ends with. A sentence that
// already ends in a full stop therefore shows two, and the blank at the end of the zh-CN title
// stays in front of the separator.
TEST(DeleteDesktopDeveloperMoreActions, TextThenSeparatorThenMoreActions) {
    expect_cases({
        {L::EN_US, [] { return P::DeleteItem{}.more_actions(); }, "Delete Item. More Actions"},
        {L::DE, [] { return P::DeveloperExperienceCLITitle{}.more_actions(); }, "CLI. Mehr Aktionen"},
        {L::ZH_CN, [] { return P::DeveloperExperienceCalloutTitle{}.more_actions(); },
         "您有权访问 Quorvel Developer . 更多操作"},
        {L::EN_US, [] { return P::DeleteVaultInstructions{"V"}.more_actions(); },
         "Enter 'V' and choose Permanently Delete Vault to confirm.. More Actions"},
    });
    // With doubling on, the phrase and the "More Actions" part are each doubled on their own and
    // then joined by one separator. Doubling the joined string instead would give "Delete. More
    // Actions Delete. More Actions".
    expect_cases(
        {
            {L::EN_US, [] { return P::Delete{}.more_actions(); }, "Delete Delete. More Actions More Actions"},
            {L::EN_US, [] { return P::DeveloperExperienceCalloutDismiss{}.more_actions(); },
             "Hide page Hide page. More Actions More Actions"},
        },
        true);
}

}  // namespace
