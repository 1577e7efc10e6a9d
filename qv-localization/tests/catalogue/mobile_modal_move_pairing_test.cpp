// What only the mobile, modal, item-moving and device-pairing data decides: where each plural
// rule turns, the buttons that share their texts, the locales that show English, argument order
// and the marks that are easy to lose. The catalogue walk already runs every phrase in every
// locale, doubled and not; the core tests hold what every phrase shares.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// The rows sit on both sides of the count where a form changes, so a rule that turns one number
// too early or too late fails at a named locale and count. The helper gets a list of rows and a
// function from count to text, and each block below follows that pattern for another phrase.
TEST(MobileModalMovePairingPlurals, EachRuleTurnsWhereItsLocaleSays) {
    // The lambda takes a count and no locale, because text renders in whichever locale is current.
    // The locale in the first column of a row therefore has to be in force when the lambda runs.
    const auto steps_left = [](std::uint32_t n) { return text(P::NStepsLeft{n}); };
    // Russian picks its form by the last digit unless the last two digits are 11 to 14. So 21 and
    // 101 go with 1, 104 goes with 2, but 111 ends in 11 and takes the same form as 0, 11 and 12.
    // The verb changes along with the noun, so the whole sentence belongs to the form. French puts
    // 0 with the singular, while English and German put it with the plural. Japanese reads the
    // same for 1 and 5.
    expect_counts(
        {
            {L::EN_US, 1, "1 step left"},
            {L::EN_US, 0, "0 steps left"},
            {L::EO, 1, "1 step left"},
            {L::EO, 0, "0 steps left"},
            {L::DE, 0, "Noch 0 Schritte"},
            {L::DE, 1, "Noch 1 Schritt"},
            {L::FR, 0, "0 étape restante"},
            {L::FR, 2, "2 étapes restantes"},
            {L::RU, 1, "Остался 1 шаг"},
            {L::RU, 21, "Остался 21 шаг"},
            {L::RU, 101, "Остался 101 шаг"},
            {L::RU, 2, "Осталось 2 шага"},
            {L::RU, 104, "Осталось 104 шага"},
            {L::RU, 0, "Осталось 0 шагов"},
            {L::RU, 11, "Осталось 11 шагов"},
            {L::RU, 12, "Осталось 12 шагов"},
            {L::RU, 111, "Осталось 111 шагов"},
            {L::JA, 1, "残り1ステップ"},
            {L::JA, 5, "残り5ステップ"},
            {L::ZH_TW, 1, "剩餘 1 步"},
        },
        steps_left);

    // Two further rules show here: 1000 is written without a grouping mark, and Brazilian
    // Portuguese uses the singular for 0.
    const auto steps = [](std::uint32_t n) { return text(P::NSteps{n}); };
    expect_counts({{L::EN_US, 1000, "1000 steps"}, {L::PT_BR, 0, "0 passo"}, {L::JA, 3, "3ステップ"}}, steps);

    const auto move = [](std::uint32_t n) { return text(P::MoveItems{n}); };
    // Russian again needs the last two digits: 1001 ends in 01 and is singular, 22 takes the form
    // of 2, and 114 ends in 14 and takes the form of 5. Esperanto has its own text for this
    // phrase, with 1 as singular and 0 as plural, whereas the steps phrase above shows English
    // there.
    expect_counts(
        {
            {L::EN_US, 0, "Move 0 Items"},
            {L::EN_US, 1, "Move 1 Item"},
            {L::EO, 1, "Movi 1 Eron"},
            {L::EO, 0, "Movi 0 Erojn"},
            {L::NL, 0, "0 items verplaatsen"},
            {L::FR, 0, "Déplacer 0 élément"},
            {L::PT_BR, 1, "Mover 1 item"},
            {L::PT_BR, 2, "Mover 2 itens"},
            {L::RU, 1001, "Переместить 1001 элемент"},
            {L::RU, 22, "Переместить 22 элемента"},
            {L::RU, 114, "Переместить 114 элементов"},
            {L::KO, 5, "5개의 항목 이동"},
        },
        move);

    // The vault name is held at one value so that the count alone decides which form a row gets.
    // The name still passes through the template, so each expected text also carries its locale's
    // quotation marks, including the no-break spaces inside the French guillemets.
    const auto moved = [](std::uint32_t n) { return text(P::MoveMultipleItemsSuccess{n, "Work"}); };
    expect_counts(
        {
            // The singular capitalises "Item", the plural does not.
            {L::EN_US, 1, "1 Item moved to \u201cWork\u201d"},
            {L::EN_US, 0, "0 items moved to \u201cWork\u201d"},
            {L::EO, 1, "1 Item moved to \u201cWork\u201d"},
            {L::EO, 2, "2 items moved to \u201cWork\u201d"},
            {L::FR, 1, "1 élément déplacé dans \u00ab\u00a0Work\u00a0\u00bb"},
            {L::FR, 3, "3 éléments déplacés dans \u00ab\u00a0Work\u00a0\u00bb"},
            {L::PT_BR, 0, "0 item movido para \"Work\""},
            {L::RU, 3, "3 элемента перемещены в \u00abWork\u00bb"},
            {L::RU, 5, "5 элементов перемещены в \u00abWork\u00bb"},
            {L::ZH_TW, 2, "2 個項目已移動到\u300cWork\u300d"},
        },
        moved);
}

// Phrases are handed over as template arguments, two types to a call, and the string is a label
// for the pair. Rewording one phrase in a single locale breaks its pair, so both sides have to
// change together.
TEST(MobileModalMovePairingShared, ButtonsCarryTheTextsOfTheirModalButton) {
    // ModalContinue is the common side of three pairs. Equality carries over, so the three other
    // phrases are held equal to one another as well.
    expect_same_texts<P::ModalContinue, P::AutofillTutorialNavigationContinueButtonlabel>("Continue");
    expect_same_texts<P::ModalContinue, P::ImportRequestMfaContinueButton>("Continue");
    expect_same_texts<P::ModalContinue, P::QuickAccessAutofillOnboardingConnectToBrowserButtonText>("Continue");
    // The button and its accessibility label are both measured against ModalDone, which also keeps
    // what is shown and what is read aloud the same.
    expect_same_texts<P::ModalDone, P::MigrationToSsoSuccessButton>("Done");
    expect_same_texts<P::ModalDone, P::MigrationToSsoSuccessButtonAccessibilityLabel>("Done");
    expect_same_texts<P::ModalNext, P::ActivationHubAddFamilyMembersButtonLabel>("Next");
    expect_same_texts<P::ModalNext, P::ActivationHubMigrateDataButtonLabel>("Next");
    expect_same_texts<P::ModalRemindMeLater, P::MigrationToSsoDismissButtonAccessibilityLabel>("Remind me later");
    expect_same_texts<P::ModalSkip, P::EssentialSetupAutoFillDisabledAlertSkipLabel>("Skip");
    expect_same_texts<P::SporewickQrCriticalError, P::GuidedExperienceSporewickQrGenerationError>("QR error");
}

// A list names the locales other than EN_US where the text is expected to equal the English one,
// and an empty list expects none. The lambda hands over a finished string, so a translation that
// happens to be spelled like the English counts just like an absent one. When a locale gains its
// own text, its entry has to leave the list.
TEST(MobileModalMovePairingEnglish, OnlyTheListedLocalesShowTheEnglishText) {
    expect_english_only_in([] { return text(P::MobileImportCancelBannerTitle{}); }, {L::EO}, "CancelBannerTitle");
    expect_english_only_in([] { return text(P::MobileImportGuideLastPassCalloutBannerTitle{}); }, {L::EO, L::IT},
                           "LastPassCalloutBannerTitle");
    expect_english_only_in([] { return text(P::MobileImportGuideManagerSpreadsheetTitle{}); }, {L::EO, L::NL},
                           "SpreadsheetTitle");
    expect_english_only_in([] { return text(P::MobileTabBarHome{}); }, {L::EO, L::IT}, "TabBarHome");
    expect_english_only_in([] { return text(P::MobileTabBarItems{}); }, {L::EO, L::NL}, "TabBarItems");
    expect_english_only_in([] { return text(P::ModalContinue{}); }, {}, "ModalContinue");
    expect_english_only_in([] { return text(P::ModalRemindMeLater{}); }, {}, "ModalRemindMeLater");
    expect_english_only_in([] { return text(P::ModalDone{}); }, {L::EO}, "ModalDone");
    // This phrase and the next have nearly the same English, yet Esperanto is listed for the
    // tooltip alone, since it has its own text for the refusal. They are separate phrases and
    // their lists can't be merged.
    expect_english_only_in([] { return text(P::MoveItemForbiddenTooltip{}); }, {L::EO}, "ForbiddenTooltip");
    expect_english_only_in([] { return text(P::MoveItemPermissionDenied{}); }, {}, "PermissionDenied");
    expect_english_only_in([] { return text(P::MoveMenuTitle{}); }, {}, "MoveMenuTitle");
    // The arguments are the same in every locale, so any difference between two results comes from
    // the template. The count of 1 compares the singular forms.
    expect_english_only_in([] { return text(P::MoveMultipleItemsSuccess{1, "W"}); }, {L::EO}, "MultipleSuccess");
    expect_english_only_in([] { return text(P::SporewickAddDeviceTitle{}); }, {}, "AddDeviceTitle");
    expect_english_only_in([] { return text(P::SporewickAddDeviceDesc{"A", "B"}); }, {}, "AddDeviceDesc");
    expect_english_only_in([] { return text(P::SporewickAddDeviceHeader{}); }, {L::EO}, "AddDeviceHeader");
    // With auto, the braces make a std::initializer_list whose elements live as long as this
    // variable, so both calls below can use it. It holds twelve locales and leaves out EN_US. A
    // new locale that shows these two addresses as in English has to be added here.
    const auto all = {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW};
    expect_english_only_in([] { return text(P::MyQuorvelUrl{}); }, all, "MyQuorvelUrl");
    expect_english_only_in([] { return text(P::MyCompanyQuorvelUrl{}); }, all, "MyCompanyQuorvelUrl");

    // The sign-in addresses: a secure web address with a host only.
    use(L::EN_US);
    // Both addresses are rendered once, when the list is built, so the locale has to be set before
    // the loop. The list outlives the loop, which keeps the reference valid.
    for (const std::string& url : {text(P::MyQuorvelUrl{}), text(P::MyCompanyQuorvelUrl{})}) {
        // Searching backwards from position 0 can match at index 0 and nowhere else, which makes
        // this a test of the prefix.
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
        // The prefix is 8 characters long, so starting at index 8 skips its own two slashes. Any
        // later slash fails, even a closing one: after a host of three characters it would stand
        // at index 11. The check relies on the prefix check above, since a text shorter than 8
        // characters would pass here.
        EXPECT_EQ(url.find('/', 8), std::string::npos) << url;
    }
    EXPECT_NE(text(P::MyQuorvelUrl{}), text(P::MyCompanyQuorvelUrl{}));
}

// Rows hold a lambda and not a finished string, so the text is rendered when the row runs and not
// while the table is being built, when another locale may be current. Characters that look like
// others are mostly written as escapes, so that an editor or a reader can't swap them unnoticed.
TEST(MobileModalMovePairingTexts, MarksAndArgumentOrderThatAreEasyToLose) {
    // Arguments get different values so that a swap shows. With D and A passed in that order, the
    // Korean device description names A first and D second. A vault called {1} must come out as
    // {1}, which shows that inserted text isn't searched for placeholders again.
    expect_cases({
        // ASCII apostrophe against U+2019, the ellipsis and the Markdown of the step.
        {L::EN_US, [] { return text(P::MoveItemPermissionDenied{}); }, "You don't have permission to move this item"},
        {L::EN_US, [] { return text(P::MoveItemForbiddenTooltip{}); }, "You don\u2019t have permission to move this item"},
        {L::EN_US, [] { return text(P::MobileImportGuideManagerNoOptionTitle{}); }, "I don't see my option"},
        {L::EN_US, [] { return text(P::MobileImportGuideQrvInstructionsStepThree{}); }, "Choose **Move\u2026** in the menu"},
        {L::EN_US, [] { return text(P::MobileImportGuideBrowserCalloutBannerTitle{}); },
         "After import, your data will automatically sync everywhere you have Quorvel \u2013 including this device."},
        {L::IT, [] { return text(P::MobileImportPermissionBannerTitle{}); },
         "Non disponi delle autorizzazioni necessarie per importare nell\u2019app mobile di Quorvel."},
        // The ideographic comma of ja.
        {L::JA, [] { return text(P::MobileImportGuideSearchBarPlaceholder{}); }, "Chrome\u3001Lastpass\u306a\u3069"},
        // The line feed that closes the ja import titles; an empty browser name gives the CSV title.
        {L::JA, [] { return text(P::MobileImportGuideCsvTitle{}); },
         "\u30c7\u30fc\u30bf\u3092Quorvel\u306b\u30a4\u30f3\u30dd\u30fc\u30c8\u3059\u308b\u65b9\u6cd5\u306f\u4ee5\u4e0b"
         "\u306e\u901a\u308a\u3067\u3059\n"},
        // Where the browser's name stands.
        {L::EN_US, [] { return text(P::MobileImportGuideBrowserContentTitle{""}); },
         "Here's how to import your  data into Quorvel"},
        {L::DE, [] { return text(P::MobileImportGuideBrowserContentTitle{"Chrome"}); },
         "So importieren Sie Ihre Chrome-Daten in Quorvel"},
        {L::NL, [] { return text(P::MobileImportGuideBrowserContentTitle{"Chrome"}); },
         "Zo importeer je je Chromegegevens naar Quorvel"},
        {L::RU, [] { return text(P::MobileImportGuideBrowserContentTitle{"Chrome"}); },
         "Вот как можно импортировать данные (Chrome) в Quorvel"},
        // Slips that belong to the texts: ASCII full stop in zh-TW, blank before the de ellipsis.
        {L::ZH_TW, [] { return text(P::MoveItemUndone{}); }, "項目已移回原始保險庫."},
        {L::ZH_TW, [] { return text(P::MoveMultipleItemsUndone{}); }, "項目已移回原始保險庫。"},
        {L::DE, [] { return text(P::MoveItemHeedmark{}); }, "Objekt verschieben \u2026"},
        {L::DE, [] { return text(P::MoveMenuTitle{}); }, "Verschieben\u2026"},
        {L::EN_US, [] { return text(P::MoveMultipleItemsUndone{}); }, "Items moved back to its original vault."},
        // Each locale's marks around the vault's name.
        {L::DE, [] { return text(P::MoveItemSuccess_{"W"}); }, "Objekt nach \u201eW\u201c verschoben"},
        {L::FR, [] { return text(P::MoveItemSuccess_{"W"}); }, "Élément déplacé dans \u00ab\u00a0W\u00a0\u00bb"},
        {L::KO, [] { return text(P::MoveItemSuccess_{"W"}); }, "항목이 \"W\"(으)로 이동되었습니다"},
        {L::NL, [] { return text(P::MoveItemSuccess_{"W"}); }, "Item verplaatst naar 'W'"},
        {L::RU, [] { return text(P::MoveItemSuccess_{"W"}); }, "Элемент перемещен в \u00abW\u00bb"},
        {L::JA, [] { return text(P::MoveItemSuccess_{"W"}); }, "アイテムを\u300cW\u300dに移動しました"},
        {L::EN_US, [] { return text(P::MoveItemSuccess_{"{1}"}); }, "Item moved to \u201c{1}\u201d"},
        {L::KO, [] { return text(P::MoveItemFromVault{"W"}); }, "W 금고에서 항목 이동"},
        {L::FR, [] { return text(P::MoveItemVaultSearchResult{"V", "A", "S"}); },
         "Coffre V dans le compte\u00a0: A, partagé avec\u00a0: S"},
        {L::DE, [] { return text(P::MoveItemVaultSearchResult{"V", "A", "S"}); },
         "Tresor \u201eV\u201c in Konto \u201eA\u201c, geteilt mit \u201eS\u201c"},
        {L::JA, [] { return text(P::MoveItemVaultSearchResult{"V", "A", "S"}); }, "V保管庫があるアカウント：Aが共有：S"},
        // Arguments in each locale's order.
        {L::KO, [] { return text(P::SporewickAddDeviceDesc{"D", "A"}); },
         "이 장치를 A 계정에 연결하려면 D에서 아래 번호를 선택하세요."},
        {L::KO, [] { return text(P::SporewickConfirmationSetupAnotherDeviceDescription{"D", "A"}); },
         "A 계정에 로그인하도록 허용하려면 D에 표시된 번호를 선택하세요."},
        {L::RU, [] { return text(P::SporewickSsoAuthErrorHeading{"S", "A"}); }, "Вы вошли в аккаунт A с помощью S."},
        {L::DE, [] { return text(P::SporewickSsoAuthErrorHeading{"S", "A"}); },
         "Sie sind derzeit mit S beim Konto \u201eA\u201c angemeldet."},
        {L::FR, [] { return text(P::SporewickAllowAccessToAccount{"A"}); },
         "Autoriser l'accès complet à vos coffres et éléments dans A\u00a0?"},
        {L::EN_US, [] { return text(P::SporewickAllowAccessToAccount{""}); },
         "Allow full access to your vaults and items in ?"},
        {L::EN_US, [] { return text(P::SporewickSsoAuthErrorHeading{"S", "A"}); },
         "You\u2019re currently signed in with S to the A account."},
        // Shared words that stay separate phrases, and words shared across locales.
        {L::DE, [] { return text(P::ModalContinue{}) + "|" + text(P::ModalNext{}); }, "Weiter|Weiter"},
        {L::ZH_CN, [] { return text(P::ModalContinue{}) + text(P::ModalDone{}) + text(P::ModalNext{}); },
         "继续完成下一步"},
        {L::ZH_TW, [] { return text(P::ModalContinue{}) + text(P::ModalDone{}) + text(P::ModalNext{}); },
         "繼續完成下一步"},
        {L::EO, [] { return text(P::ModalContinue{}) + "|" + text(P::ModalRemindMeLater{}); },
         "Daŭrigu|Rememoriĝu min poste"},
        {L::EO, [] { return text(P::MoveItemPermissionDenied{}); }, "Vi ne havas rajton por movi ĉi tiun eron"},
        {L::EO, [] { return text(P::SporewickAddDeviceTitle{}); }, "Ligi ĉi tiun aparaton"},
        {L::ES_ES, [] { return text(P::MobileTabBarVerifier{}); }, "Verificador"},
        {L::PT_BR, [] { return text(P::MobileTabBarVerifier{}); }, "Verificador"},
        {L::ZH_TW, [] { return text(P::MobileImportGuideManagerSomewhereElseTitle{}); }, "其他地方"},
    });
    // In ja only the refusal tooltip closes with the ideographic full stop; an empty browser name
    // leaves the CSV title.
    use(L::JA);
    // The expected text is built from the other phrase, so the two Japanese wordings are tied
    // together: changing one without the other fails here, even if the full stop stays.
    EXPECT_EQ(text(P::MoveItemForbiddenTooltip{}), text(P::MoveItemPermissionDenied{}) + "\u3002");
    // The table above fixes the CSV title down to its closing line feed, and this equality extends
    // that to the browser title.
    EXPECT_EQ(text(P::MobileImportGuideBrowserContentTitle{""}), text(P::MobileImportGuideCsvTitle{}));
    // The environment-file header stays on one line and keeps the product's name everywhere.
    for (L locale : kAllLocales) {
        // The chosen locale stays in force until the next call, so it has to be set before the
        // header is rendered.
        use(locale);
        const std::string header = text(P::MountedDeveloperEnvironmentEnvFileHeader{});
        // find_first_of looks for any one of the listed characters, not for the sequence, and npos
        // means that none occurs. A line break inside the text would push the rest of the header
        // onto a second line.
        EXPECT_EQ(header.find_first_of("\n\r\t#"), std::string::npos) << name(locale);
        EXPECT_TRUE(contains(header, "Quorvel")) << name(locale);
    }
}

}  // namespace
