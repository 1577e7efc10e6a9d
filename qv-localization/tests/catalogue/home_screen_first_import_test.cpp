// Behaviour of the home-screen and first import phrases: texts whose characters are easy to lose
// (no-break and zero-width spaces, blanks at the edges, typographic marks, backslash escapes,
// typing errors that belong to the text), byte lengths, the locales that show English, plural
// choice where each rule turns, the phrases that share their texts, arguments inserted byte for
// byte, doubled text, more_actions, equality and display. Every phrase of the area is already
// walked in every locale by the catalogue walk; these tables hold what the texts single out.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iomanip>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// The largest count a phrase can take, 4294967295. It catches a conversion to a signed type on the
// way to the text, where it would print as -1, and it ends in 95, which puts it in the Russian
// Many form.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// ---------------------------------------------------------------------------------------------
// Texts

TEST(HomeScreenFirstImportTexts, QuotedTextsKeepTheirBytes) {
    expect_cases({
        // No-break spaces inside guillemets and before question marks.
        {L::FR, [] { return text(P::ImportChromeInstructionSubPointC{}); },
         "Cliquez sur **Télécharger le fichier** dans la section «\u00a0Exporter les mots de passe\u00a0»."},
        {L::FR, [] { return text(P::ImportCredentialExchangeStepOne{}); },
         "Appuyez sur «\u00a0*Démarrer l'importation*\u00a0»"},
        {L::FR, [] { return text(P::ImportCredentialExchangeStepTwo{"X"}); }, "Sélectionnez «\u00a0*X*\u00a0»"},
        {L::FR, [] { return text(P::ImportCredentialProviderNotFoundTitle{"X"}); }, "Vous ne voyez pas X\u00a0?"},
        {L::FR, [] { return text(P::ImportCredentialProviderNotFoundBody{"A", "B"}); },
         "Assurez-vous que l'application A est à jour. Si vous ne la voyez pas, sélectionnez «\u00a0B\u00a0» "
         "ci-dessous."},
        // Typographic and straight marks where each belongs.
        {L::EN_US, [] { return text(P::ImportDialogLastPassInformationBannerText{}); },
         "We securely pass your login details straight to LastPass. We don\u2019t see or store them."},
        {L::EN_US, [] { return text(P::IgnoredAlertsDescription{}); },
         "Ignored Heedmark alerts can be found under \u201cIgnored Alerts\u201d in Heedmark."},
        {L::EO, [] { return text(P::IgnoredAlertsDescription{}); },
         "Vi povas trovi ignoritajn Heedmark-ajn avertojn en \"Ignoritaj Avertoj\" en Heedmark."},
        {L::IT, [] { return text(P::ImportAppleDisclosureTitle{"X"}); }, "Istruzioni per l\u2019esportazione di X"},
        {L::IT, [] { return text(P::HomeScreenA11yFieldDragHandle{"X"}); }, "Riordina il posizionamento di \u201cX\u201d"},
        {L::EN_US, [] { return text(P::ImportChromeInstructionSubPointC{}); },
         "Click **Download file** in the \"Export passwords\" section."},
        {L::NL, [] { return text(P::ImportChromeInstructionSubPointC{}); },
         "Kies onder 'wachtwoorden exporten' voor **Bestand downloaden**."},
        {L::DE, [] { return text(P::ImportCredentialExchangeStepOne{}); }, "Tippen Sie auf \u201e*Import starten*\u201c."},
        {L::KO, [] { return text(P::ImportCredentialExchangeStepTwo{"X"}); }, "\"*X*\"을(를) 선택합니다"},
        {L::KO, [] { return text(P::ImportCredentialExchangeResultVaultCreated{"X"}); }, "이름이 'X'인 금고가 생성되었습니다"},
        // Ellipsis: one character, a blank before it, two of them, or three full stops.
        {L::EN_US, [] { return text(P::ImportCredentialExchangeInProgress{}); }, "Importing\u2026"},
        {L::DE, [] { return text(P::ImportCredentialExchangeInProgress{}); }, "Wird importiert \u2026"},
        {L::JA, [] { return text(P::ImportCredentialExchangeInProgress{}); }, "インポートしています\u2026\u2026"},
        {L::ZH_CN, [] { return text(P::ImportCredentialExchangeInProgress{}); }, "正在导入..."},
        {L::ZH_TW, [] { return text(P::ImportCredentialExchangeInProgress{}); }, "匯入中..."},
        // Markdown escapes: four backslashes in the pattern; pt-BR has its own pattern.
        {L::EN_US, [] { return text(P::ImportBitwardenInstructionSubPointF{}); },
         "Save the **bitwarden\\_encrypted\\_export\\_\\*.json** file to your desktop."},
        {L::PT_BR, [] { return text(P::ImportBitwardenInstructionSubPointF{}); },
         "Salve o arquivo **bitwarden\\encrypted\\export\\to\\*.json** na sua área de trabalho."},
        // Menu paths: a fullwidth greater-than sign in ja, a bare one in zh, " > " elsewhere.
        {L::JA, [] { return text(P::ImportBitwardenInstructionSubPointB{}); },
         "サイドバーの **ツール\uff1e保管庫のエクスポート**を選択します。"},
        {L::ZH_CN, [] { return text(P::ImportBitwardenInstructionSubPointB{}); }, "在侧边栏中选择**工具>导出保险库**。"},
        {L::DE, [] { return text(P::ImportBitwardenInstructionSubPointB{}); },
         "Wählen Sie in der Seitenleiste **Tools > Tresor exportieren**."},
        // Typing errors and quirks that belong to the text.
        {L::ES_ES, [] { return text(P::ImportCredentialExchangeConfirmationText{}); },
         "Quorvel está intentando realizar una importación desde otra aplicación. ¿Quieres procedes?"},
        {L::IT, [] { return text(P::ImportBitwardenInstructionSubPointG{}); },
         "Puoi anche selezionare **.CSV**come formato del file, che ti permetterà di salvare il file sulla scrivania "
         "senza protezione con password."},
        {L::ZH_TW, [] { return text(P::ImportFailedServerError{}); }, "LastPass 服务器未响应我们的理解请求。请稍后再试。"},
        {L::FR, [] { return text(P::ImportChromeInstructionSubPointE{}); },
         "Enregistrez le fichier **Mots de passe Chrome.csv** sur votre bureau."},
        {L::KO, [] { return text(P::ImportChromeInstructionSubPointE{}); }, "**Chrome Passwords.csv** 파일을 데스크톱에 저장합니다."},
        // Blanks at the edges: one or two leading, one trailing, none in the locales that lack them.
        {L::EN_US, [] { return text(P::ImportFailedDueToTravelMode{}); },
         " Turn Travel Mode off from the [My Profile page in the Quorvel web app], then try again."},
        {L::EN_US, [] { return text(P::ImportFailedDueToVaultCreationFailureSecondParaghraph{}); },
         "  If you still need help, [contact our support]."},
        {L::EN_US, [] { return text(P::ImportFailedMalformedFileFirstParaghraph{}); },
         "There was an error and we couldn\u2019t import the data. "},
        // Product names kept word for word.
        {L::JA, [] { return text(P::IOSW7jNotifyEnabledTitle{}); }, "Quorvel for Safariでより多く、よりすばやく入力する"},
        {L::DE, [] { return text(P::ImportCloseBrowserTab{}); },
         "Sie können diesen Tab nun schließen. Und Sie können jetzt zur Quorvel-App zurückkehren, um den "
         "Importprozess abzuschließen."},
    });

    // The blanks at the edges, per locale.
    const std::initializer_list<L> no_lead_travel = {L::JA, L::PT_BR, L::ZH_CN, L::ZH_TW};
    // These three locales lack the edge blanks of the second and the first paragraph. pt-BR is
    // missing from this list but present in the one above: it drops the blank before the Travel
    // Mode text and keeps the others, so the two lists can't be merged.
    const std::initializer_list<L> no_edge_blank = {L::JA, L::ZH_CN, L::ZH_TW};
    // Checks the edges by shape in each locale, so that no translation has to be written out here.
    // The locale must be set before the three texts are fetched, since they are plain strings that
    // don't change with a later use().
    for (L locale : kAllLocales) {
        use(locale);
        const std::string travel = text(P::ImportFailedDueToTravelMode{});
        const std::string second = text(P::ImportFailedDueToVaultCreationFailureSecondParaghraph{});
        const std::string first = text(P::ImportFailedMalformedFileFirstParaghraph{});
        // True where the text must open with a blank. The flag picks both the prefix to look for
        // and the index of the first byte after it.
        const bool travel_lead = !listed(no_lead_travel, locale);
        const bool edges = !listed(no_edge_blank, locale);
        // rfind with position 0 can match only at the start, so this is a starts-with test. For a
        // locale without the blank the prefix is empty and matches any text; the next check then
        // does the real work by looking at byte 0.
        EXPECT_EQ(travel.rfind(travel_lead ? " " : "", 0), 0u) << name(locale);
        // Together with the check above this means exactly one leading blank: byte 0 is a blank
        // and byte 1 is not. For ja the index is 0, so the text must not open with a blank at all.
        EXPECT_NE(travel[travel_lead ? 1 : 0], ' ') << name(locale);
        // The same pair of checks for two leading blanks. In en-US bytes 0 and 1 are blanks and
        // byte 2 is the first letter; a text with only one blank fails here, and one with three
        // fails in the next check.
        EXPECT_EQ(second.rfind(edges ? "  " : "", 0), 0u) << name(locale);
        EXPECT_NE(second[edges ? 2 : 0], ' ') << name(locale);
        // Compares two truth values, so it fails both when a needed trailing blank is lost and
        // when one turns up in ja, zh-CN or zh-TW. back() needs a text that is not empty.
        EXPECT_EQ(first.back() == ' ', edges) << name(locale);
        // Rules out a second trailing blank and needs a text of at least two bytes. Looking at
        // single bytes works in UTF-8 because the bytes of a multi-byte character are all 0x80 or
        // above and can't be mistaken for a blank, 0x20.
        EXPECT_NE(first[first.size() - 2], ' ') << name(locale);
        // Link text in brackets everywhere, except nl's second paragraph.
        EXPECT_TRUE(contains(travel, "[") && contains(travel, "]")) << name(locale);
        // The expected value is itself a comparison, so nl is held to having no opening bracket
        // rather than being left out. Adding link brackets to the nl text makes this fail, and the
        // exception must then be removed.
        EXPECT_EQ(contains(second, "["), locale != L::NL) << name(locale);
        // The product name stays in Latin letters in each locale, also where the rest of the
        // sentence is in another script.
        EXPECT_TRUE(contains(travel, "Quorvel")) << name(locale);
    }

    // Two zero-width spaces in a row inside one zh-CN word: part of the length, of equality and of
    // both copies of the doubled text.
    use(L::ZH_CN);
    // Kept as a string of its own, since the locale and the doubling are changed further down
    // while this single zh-CN copy is still the one being measured.
    const std::string guest = text(P::ImportFailedGuestAccountAlertMessage{});
    // The count alone would also pass with the two characters far apart, and the next check alone
    // would pass with more than two. Only both together mean one adjacent pair and nothing else.
    EXPECT_EQ(occurrences(guest, "\u200b"), 2u);
    EXPECT_TRUE(contains(guest, "\u200b\u200b"));
    std::string stripped = guest;
    // U+200B takes three bytes in UTF-8 (E2 80 8B), so the pair is six bytes. If the pair is
    // absent, find() gives npos and erase() throws std::out_of_range, which ends the test at this
    // point.
    stripped.erase(stripped.find("\u200b\u200b"), 6);
    EXPECT_EQ(guest.size(), stripped.size() + 6);
    // The third argument says whether phrase and string should be equal. The stripped string looks
    // the same on screen, so this shows that equality works on bytes and doesn't skip invisible
    // characters.
    expect_equality(P::ImportFailedGuestAccountAlertMessage{}, stripped, false, "GuestAccountAlertMessage");
    // With true as second argument the texts come out doubled, as two copies joined by one blank.
    // One pair per copy makes two pairs in the next check.
    use(L::ZH_CN, true);
    EXPECT_EQ(occurrences(text(P::ImportFailedGuestAccountAlertMessage{}), "\u200b\u200b"), 2u);
    // English alone has two blanks before "account".
    use(L::EN_US);
    // The expected piece holds both blanks between "new" and "account", so a cleanup that folds
    // repeated blanks into one would break it.
    EXPECT_TRUE(contains(text(P::ImportFailedGuestAccountAlertMessage{}), "a new  account on "));
    use(L::EN_US, true);
    // One match per copy. The blank that joins the copies adds no further match, because the words
    // must stand on both sides.
    EXPECT_EQ(occurrences(text(P::ImportFailedGuestAccountAlertMessage{}), "new  account"), 2u);
}

TEST(HomeScreenFirstImportTexts, ByteLengths) {
    expect_lengths({
        {L::EN_US, false, [] { return text(P::ImportCSVEndingText{}); }, 26},
        {L::EN_US, true, [] { return text(P::ImportCSVEndingText{}); }, 53},
        {L::EO, false, [] { return text(P::ImportBitwardenInstructionSubPointC{}); }, 157},
        {L::EN_US, false, [] { return text(P::ImportBitwardenInstructionSubPointF{}); }, 72},
        {L::EN_US, false, [] { return text(P::ImportCredentialExchangeInProgress{}); }, 12},
        {L::EN_US, true, [] { return text(P::ImportCredentialExchangeInProgress{}); }, 25},
        {L::EN_US, false, [] { return text(P::ImportCancelButtonLabel{}); }, 13},
        {L::EN_US, true, [] { return text(P::ImportCancelButtonLabel{}); }, 27},
        {L::EN_US, false, [] { return text(P::ImportCredentialExchangeSuccessful{}); }, 17},
        {L::EN_US, true, [] { return text(P::ImportCredentialExchangeSuccessful{}); }, 35},
        {L::EN_US, true, [] { return text(P::ImportCredentialExchangeStepOne{}); }, 41},
        {L::EN_US, false, [] { return text(P::ImportDialogLastPassInformationBannerText{}); }, 87},
        {L::EN_US, false, [] { return text(P::ImportFailedTooManyRequests{}); }, 127},
        {L::EN_US, true, [] { return text(P::ImportFailedTooManyRequests{}); }, 255},
        {L::EN_US, true, [] { return text(P::ImportFailedTitle{}); }, 27},
        {L::EO, true, [] { return text(P::ImportFailedTitle{}); }, 27},
        // 2 × (n + 12) + 1 for a name of n bytes.
        {L::EN_US, true, [] { return text(P::ImportCredentialProviderNotFoundTitle{"Passwords"}); }, 43},
    });
}

// ---------------------------------------------------------------------------------------------
// The locales that show English

TEST(HomeScreenFirstImportLocales, EnglishOnlyWhereTheTablesSay) {
    // Shorthand for phrases where eo is the only locale expected to show the English text. The
    // callable is handed over rather than a finished string because the text has to be made anew
    // under each locale that is compared.
    const auto only_eo = [](const std::function<std::string()>& make, const char* what) {
        expect_english_only_in(make, {L::EO}, what);
    };
    // The empty list means that no other locale may match English, eo included. A phrase moves
    // from this group to the one above when its eo text is dropped, and the other way round when
    // it gains one.
    const auto none = [](const std::function<std::string()>& make, const char* what) {
        expect_english_only_in(make, {}, what);
    };
    // The reverse of the usual split: eo is absent from the list because it has its own word,
    // "Hejmo", while six other locales keep "Home". Both a new translation and a lost one change
    // this list.
    expect_english_only_in([] { return text(P::HomeTitle{}); }, {L::IT, L::JA, L::KO, L::PT_BR, L::ZH_CN, L::ZH_TW},
                           "HomeTitle");
    // The argument is the same in each locale, so any difference between two results comes from
    // the template around it.
    only_eo([] { return text(P::HomeScreenA11yFieldDragPickedUp{"F"}); }, "DragPickedUp");
    only_eo([] { return text(P::IOSW7jNotifyEnabledTitleLabel4{}); }, "Label4");
    none([] { return text(P::IgnoreHeedmark{}); }, "IgnoreHeedmark");
    none([] { return text(P::IgnoredAlertsDescription{}); }, "IgnoredAlertsDescription");
    only_eo([] { return text(P::ImportAppleDisclosureTitle{"X"}); }, "AppleDisclosureTitle");
    only_eo([] { return text(P::ImportBitwardenInstructionSubPointC{}); }, "BitwardenC");
    none([] { return text(P::ImportBitwardenInstructionSubPointG{}); }, "BitwardenG");
    only_eo([] { return text(P::ImportChromeInstructionSubPointE{}); }, "ChromeE");
    // A count of 2 compares the plural forms. The eo result for this count, "2 items successfully
    // imported", is spelled out in the plural tests below.
    only_eo([] { return text(P::ImportCredentialExchangeResultSuccesses{2}); }, "Successes");
    only_eo([] { return text(P::ImportCredentialProviderNotFoundBody{"A", "B"}); }, "NotFoundBody");
    none([] { return text(P::ImportDialogLastPassInformationBannerText{}); }, "LastPassBanner");
    none([] { return text(P::ImportDialogLastPassMessage{}); }, "LastPassMessage");
    only_eo([] { return text(P::ImportDialogWarning{}); }, "DialogWarning");
    only_eo([] { return text(P::ImportFailedFrozenAccountCancleButtonLabel{}); }, "FrozenCancle");
    none([] { return text(P::ImportFailedApiChange{}); }, "ApiChange");
    none([] { return text(P::ImportFailedErrorDescriptionInline{"E"}); }, "ErrorDescriptionInline");
    none([] { return text(P::ImportFailedShareErrorParagraph{"a@b"}); }, "ShareErrorParagraph");
    none([] { return text(P::ImportFilePasswordText{}); }, "FilePasswordText");
    only_eo([] { return text(P::ImportFileWarningTitleForGuestAccount{}); }, "GuestAccountTitle");

    // The calls above only say whether a text equals the English one, so they would still pass if
    // both changed together. These rows fix the actual words, and they add phrases not compared
    // above, such as ImportCancelButtonLabel and IgnoredAlerts.
    expect_cases({
        {L::EO, [] { return text(P::HomeTitle{}); }, "Hejmo"},
        {L::JA, [] { return text(P::HomeTitle{}); }, "Home"},
        {L::DE, [] { return text(P::HomeTitle{}); }, "Startseite"},
        {L::EO, [] { return text(P::IgnoreHeedmark{}); }, "Ignoru"},
        {L::EO, [] { return text(P::IgnoredAlerts{}); }, "Ignoritaj Avertoj"},
        {L::EO, [] { return text(P::ImportAdminToolsTitle{}); }, "Admin Import Tools"},
        {L::EO, [] { return text(P::ImportAppleDisclosureTitle{"X"}); }, "X export instructions"},
        {L::EO, [] { return text(P::ImportBitwardenInstructionSubPointG{}); },
         "Vi ankaŭ povas elekti **.CSV** je via dosierformo, kio permesos vin agordi la dosieron al via labortablo "
         "sen pasvorta protekto."},
        {L::EO, [] { return text(P::ImportCancelButtonLabel{}); }, "Cancel import"},
        {L::EO, [] { return text(P::ImportCredentialExchangeStartImport{}); }, "Start import"},
        {L::EO, [] { return text(P::ImportCredentialProviderNotFoundTitle{"X"}); }, "Didn't see X?"},
        {L::EO, [] { return text(P::ImportFileWarningTitleForGuestAccount{}); }, "Guest accounts can't import data"},
        {L::EO, [] { return text(P::ImportFilePasswordText{}); }, "Ĉi tiu dosiero estas sekura per pasvorto"},
    });
}

// ---------------------------------------------------------------------------------------------
// Plural choice

TEST(HomeScreenFirstImportCounts, EachRuleTurnsWhereItShould) {
    // Named because it serves twice: in the count table that follows and as the first row of the
    // Russian table.
    const auto files = [](std::uint32_t n) { return text(P::ImportCredentialExchangeResultFilesBlocked{n}); };
    // The counts sit on both sides of each turn. English uses the singular for 1 only, so 0 and 21
    // are plural; French uses it for 0 and 1 and turns at 2; Japanese has the same wording for 0,
    // 1 and 2. The eo row shows that a locale with English text still picks "file" for 1.
    expect_counts(
        {
            {L::EN_US, 0, "0 files blocked"},
            {L::EN_US, 1, "1 file blocked"},
            {L::EN_US, 2, "2 files blocked"},
            {L::EN_US, 21, "21 files blocked"},
            {L::EN_US, kMax, "4294967295 files blocked"},
            {L::EO, 1, "1 file blocked"},
            {L::FR, 0, "0 fichier bloqué"},
            {L::FR, 1, "1 fichier bloqué"},
            {L::FR, 2, "2 fichiers bloqués"},
            {L::FR, kMax, "4294967295 fichiers bloqués"},
            {L::JA, 0, "0個のファイルがブロックされました"},
            {L::JA, 1, "1個のファイルがブロックされました"},
            {L::JA, 2, "2個のファイルがブロックされました"},
            {L::ZH_CN, 5, "5 个文件已阻止"},
        },
        files);
    // pt-BR turns between 1 and 2, like French: 0 gives "item atualizado" and 2 gives "itens
    // atualizados". Testing 1 and 2 alone would not tell this rule from the English one, so the
    // row for 0 matters.
    expect_counts(
        {
            {L::PT_BR, 0, "0 item atualizado"},
            {L::PT_BR, 1, "1 item atualizado"},
            {L::PT_BR, 2, "2 itens atualizados"},
        },
        [](std::uint32_t n) { return text(P::ImportCredentialExchangeResultItemsUpdated{n}); });
    // Here the wording hides or narrows the choice. In pt-BR the text has "itens" for 1 as well,
    // so the three rows differ in the number only. In es-ES the noun stays "elemento" and just the
    // verb turns, "se ha podido" for 1 and "se han podido" for 0 and 2. These forms belong to the
    // expected bytes and must not be evened out here.
    expect_counts(
        {
            {L::PT_BR, 0, "Falha na importação de 0 itens"},
            {L::PT_BR, 1, "Falha na importação de 1 itens"},
            {L::PT_BR, 2, "Falha na importação de 2 itens"},
            {L::ES_ES, 1, "1 elemento no se ha podido importar"},
            {L::ES_ES, 0, "0 elemento no se han podido importar"},
            {L::ES_ES, 2, "2 elemento no se han podido importar"},
        },
        [](std::uint32_t n) { return text(P::ImportCredentialExchangeResultItemsFailed{n}); });
    // eo falls back to English for this phrase, and 2 takes the English plural.
    expect_counts({{L::EO, 2, "2 items successfully imported"}},
                  [](std::uint32_t n) { return text(P::ImportCredentialExchangeResultSuccesses{n}); });

    // ru: One, Few and Many by the last two digits, in all five phrases.
    struct RuForms {
        // Renders one phrase for a count under the locale in force. std::function gives the rows a
        // common type, since each lambda has a type of its own.
        std::function<std::string(std::uint32_t)> make;
        // The three expected forms, with {1} standing where the count goes. They are this test's
        // own patterns, filled in by fill() below, and each must contain {1} once.
        const char* one;
        const char* few;
        const char* many;
    };
    // The forms can lie close together. In the failed-items row the verb is the same throughout
    // and only the noun ending tells them apart, элемент, элемента, элементов; in the blocked rows
    // Few and Many share the verb. Swapping two patterns by mistake therefore shows up in a few
    // letters only.
    const RuForms phrases[] = {
        {files, "{1} файл заблокирован", "{1} файла заблокированы", "{1} файлов заблокированы"},
        {[](std::uint32_t n) { return text(P::ImportCredentialExchangeResultItemsBlocked{n}); },
         "{1} элемент заблокирован", "{1} элемента заблокированы", "{1} элементов заблокированы"},
        {[](std::uint32_t n) { return text(P::ImportCredentialExchangeResultItemsFailed{n}); },
         "Не удалось импортировать {1} элемент", "Не удалось импортировать {1} элемента",
         "Не удалось импортировать {1} элементов"},
        {[](std::uint32_t n) { return text(P::ImportCredentialExchangeResultItemsUpdated{n}); },
         "{1} элемент изменен", "{1} элемента изменены", "{1} элементов изменены"},
        {[](std::uint32_t n) { return text(P::ImportCredentialExchangeResultSuccesses{n}); },
         "{1} элемент был импортирован", "{1} элемента были импортированы", "{1} элементов были импортированы"},
    };
    // Puts the count in place of the three characters of {1}: the pattern "{1} файл заблокирован"
    // with 21 becomes "21 файл заблокирован". Without {1} in the pattern, find() returns npos and
    // replace() throws. The digits are written without grouping, so 1001 must appear as "1001" in
    // the phrase too.
    const auto fill = [](const char* pattern, std::uint32_t n) {
        std::string s = pattern;
        s.replace(s.find("{1}"), 3, std::to_string(n));
        return s;
    };
    // Set once for the whole loop, as nothing inside it changes the locale. The tables above may
    // have left another one in force.
    use(L::RU);
    for (const RuForms& f : phrases) {
        // One applies when the last digit is 1, unless the last two are 11. So 21, 101 and 1001
        // read like 1, while 11 and 111 are tested as Many below.
        for (std::uint32_t n : {1u, 21u, 101u, 1001u}) EXPECT_EQ(f.make(n), fill(f.one, n)) << n;
        // Few applies when the last digit is 2, 3 or 4, unless the last two are 12, 13 or 14. So
        // 22 and 102 belong here and 12 does not.
        for (std::uint32_t n : {2u, 3u, 4u, 22u, 102u}) EXPECT_EQ(f.make(n), fill(f.few, n)) << n;
        // Many takes the rest: 0, 5 and 25 by their last digit, 11, 12 and 14 as the exceptions,
        // and 111 because its last two digits are 11. A rule that looked at the last digit alone
        // would wrongly give 111 the One form and 12 the Few form.
        for (std::uint32_t n : {0u, 5u, 11u, 12u, 14u, 25u, 111u, kMax}) EXPECT_EQ(f.make(n), fill(f.many, n)) << n;
    }
}

// ---------------------------------------------------------------------------------------------
// Shared texts

TEST(HomeScreenFirstImportShared, AliasesGiveTheSameTextsEverywhere) {
    // The two phrases are passed as types and need no arguments. They are separate types with one
    // set of texts, so a change to the wording of one has to hold for the other as well.
    expect_same_texts<P::IOSW7jNotifyEnabledGetStarted, P::SettingsSafariExtensionRequireAuthorizationAfterGetStarted>(
        "GetStarted");
    expect_same_texts<P::ImportAddFileButtonLabel, P::ItemEditAddFileToDocumentLabel>("AddFile");
    expect_same_texts<P::ImportFileConnectionFailureMessage, P::ExportAccountConnectionFailureMessage>(
        "ConnectionFailure");
    expect_same_texts<P::ImportFileFailedWarningTitle, P::ImportCredentialProviderFailed>("ImportFailed");
    // Sameness would still hold if both phrases of a pair went wrong in the same way, so some
    // texts are given literally. The connection message is pinned in the equality test further
    // down and the label for adding a file in the doubled texts.
    expect_cases({
        {L::DE, [] { return text(P::SettingsSafariExtensionRequireAuthorizationAfterGetStarted{}); }, "Erste Schritte"},
        {L::EO, [] { return text(P::IOSW7jNotifyEnabledGetStarted{}); }, "Get Started"},
        {L::DE, [] { return text(P::ImportCredentialProviderFailed{}); }, "Ihr Import ist fehlgeschlagen"},
    });
    // zh-CN and zh-TW share the drag templates but the handle's.
    for (L locale : {L::ZH_CN, L::ZH_TW}) {
        // Both locales are checked against the same literals instead of against each other, which
        // fixes the wording as well as the sharing.
        use(locale);
        EXPECT_EQ(text(P::HomeScreenA11yFieldDragAboveMe{"F"}), "在 F 上方");
        EXPECT_EQ(text(P::HomeScreenA11yFieldDragBelowMe{"F"}), "在 F 下方");
        EXPECT_EQ(text(P::HomeScreenA11yFieldDragPickedUp{"F"}), "已拾起 F");
        EXPECT_EQ(text(P::ImportCredentialExchangeUseAnotherMethod{}), "使用其他方式");
    }
    use(L::ZH_TW);
    EXPECT_EQ(text(P::HomeScreenA11yFieldDragHandle{"F"}), "重新排序 F 的拖曳控點");
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(HomeScreenFirstImportArguments, InsertedByteForByte) {
    // The first rows show what the template itself holds. With nothing inserted, "above " keeps
    // its trailing blank, zh-CN keeps both blanks around the gap, and the bold marks of step two
    // close up to "**". In the later rows the arguments look like template marks. With "{2}" as
    // first and "Use another method" as second argument, the result must still say "Make sure {2}
    // app"; replacing one mark after another in the growing text would put the second argument
    // there instead.
    expect_cases({
        // Empty arguments leave the template's blanks and marks as they are.
        {L::EN_US, [] { return text(P::HomeScreenA11yFieldDragAboveMe{""}); }, "above "},
        {L::KO, [] { return text(P::HomeScreenA11yFieldDragAboveMe{""}); }, " 위"},
        {L::JA, [] { return text(P::HomeScreenA11yFieldDragAboveMe{""}); }, "の上"},
        {L::ZH_CN, [] { return text(P::HomeScreenA11yFieldDragAboveMe{""}); }, "在  上方"},
        {L::EN_US, [] { return text(P::ImportAppleDisclosureTitle{""}); }, " export instructions"},
        {L::DE, [] { return text(P::ImportAppleDisclosureTitle{""}); }, "Anleitung für den Export in "},
        {L::JA, [] { return text(P::ImportAppleDisclosureTitle{""}); }, "のエクスポート方法"},
        {L::EN_US, [] { return text(P::ImportCredentialExchangeResultVaultCreated{""}); }, "Vault named  created"},
        {L::KO, [] { return text(P::ImportCredentialExchangeResultVaultCreated{""}); }, "이름이 ''인 금고가 생성되었습니다"},
        {L::EN_US, [] { return text(P::ImportCredentialExchangeStepTwo{""}); }, "Select \"**\""},
        {L::EN_US, [] { return text(P::ImportFailedErrorDescriptionInline{""}); },
         "To help fix and improve importing, consider sending the error description **\"\"** to"},
        {L::EN_US, [] { return text(P::ImportFailedShareErrorParagraph{""}); },
         "To help us fix this and improve importing, consider sending the below error description to []."},
        // Braces, quotes, asterisks and brackets in an argument are never read as a template.
        {L::EN_US, [] { return text(P::ImportAppleDisclosureTitle{"{1} {0}"}); }, "{1} {0} export instructions"},
        {L::IT, [] { return text(P::HomeScreenA11yFieldDragHandle{"\"a\" b"}); },
         "Riordina il posizionamento di \u201c\"a\" b\u201d"},
        {L::EN_US, [] { return text(P::ImportCredentialProviderNotFoundBody{"{2}", "Use another method"}); },
         "Make sure {2} app is up-to-date. If you don't see it, choose \"Use another method\" below."},
        {L::EN_US, [] { return text(P::ImportFailedErrorDescriptionInline{"**x** [y]"}); },
         "To help fix and improve importing, consider sending the error description **\"**x** [y]\"** to"},
        {L::EN_US, [] { return text(P::ImportFailedShareErrorParagraph{"[a] {1}"}); },
         "To help us fix this and improve importing, consider sending the below error description to [[a] {1}]."},
        // Where each locale places its arguments.
        {L::JA, [] { return text(P::ImportCredentialProviderNotFoundBody{"A", "B"}); },
         "Aアプリが最新であることを確認してください。表示されない場合は、下の「B」を選択してください。"},
        {L::DE, [] { return text(P::ImportCredentialExchangeStepTwo{"X"}); }, "\u201e*X*\u201c auswählen"},
        {L::ZH_CN, [] { return text(P::ImportCredentialProviderNotFoundTitle{"X"}); }, "没看到 X\uff1f"},
        {L::ES_ES, [] { return text(P::ImportCredentialProviderNotFoundTitle{"X"}); }, "¿No has visto a X?"},
        {L::JA, [] { return text(P::ImportFailedShareErrorParagraph{"a@b"}); },
         "この問題を解決し、インポートを改善するために、以下のエラーの説明をこちらのメールアドレスにお送りください\uff1a[a@b]"},
        {L::KO, [] { return text(P::ImportFailedShareErrorParagraph{"a@b"}); },
         "이 문제를 해결하고 가져오기 작업을 개선할 수 있도록 [a@b](으)로 아래 오류 설명을 보내 주시면 감사하겠습니다]."},
        {L::ZH_TW, [] { return text(P::ImportFailedErrorDescriptionInline{"E"}); },
         "為了幫助解決此問題並改進匯入，請考慮將錯誤描述**「E」**寄送至 "},
        {L::KO, [] { return text(P::ImportFailedErrorDescriptionInline{"E"}); },
         "가져오기를 수정하고 개선할 수 있도록 오류 설명(**\"E\"**)을 다음으로 보내 주시면 감사하겠습니다:"},
        {L::NL, [] { return text(P::ImportFailedErrorDescriptionInline{"E"}); },
         "Om ons te helpen en het importeren te verbeteren, kun je ons de foutomschrijving **E** sturen via"},
    });
    // The share paragraph closes with the bracketed argument and a full stop in these locales.
    for (L locale : {L::EN_US, L::EO, L::ES_ES, L::FR, L::IT, L::NL, L::PT_BR, L::RU}) {
        use(locale);
        const std::string t = text(P::ImportFailedShareErrorParagraph{"a@b"});
        // "[a@b]." is six bytes: three for the argument, two brackets and the full stop. substr()
        // throws if the text is shorter than that. ja is left out because it ends with the
        // bracket, and ko because its argument stands in the middle of the sentence.
        EXPECT_EQ(t.substr(t.size() - 6), "[a@b].") << name(locale);
    }
}

// The arguments are inserted and the plural is chosen first; then the finished text is written
// twice with one blank between. A count of 1 thus stays singular in both copies, and an argument
// "{1}" survives in both. Blanks at the edges add to the joining one: "above " gives two blanks in
// the middle, and a text with two leading blanks gives three.
TEST(HomeScreenFirstImportArguments, DoubledTextRepeatsTheFormattedResult) {
    expect_cases(
        {
            {L::EN_US, [] { return text(P::HomeScreenA11yFieldDragPickedUp{"Name"}); }, "Picked up Name Picked up Name"},
            {L::JA, [] { return text(P::HomeScreenA11yFieldDragPickedUp{"Name"}); },
             "Nameをピックアップしました Nameをピックアップしました"},
            {L::EN_US, [] { return text(P::HomeScreenA11yFieldDragAboveMe{""}); }, "above  above "},
            {L::EN_US, [] { return text(P::ImportAppleDisclosureTitle{""}); }, " export instructions  export instructions"},
            {L::EN_US, [] { return text(P::ImportAppleDisclosureTitle{"{1}"}); },
             "{1} export instructions {1} export instructions"},
            {L::EN_US, [] { return text(P::ImportCredentialExchangeResultFilesBlocked{1}); },
             "1 file blocked 1 file blocked"},
            {L::EN_US, [] { return text(P::ImportCredentialExchangeStepOne{}); },
             "Tap \"*Start import*\" Tap \"*Start import*\""},
            {L::EN_US, [] { return text(P::ImportBitwardenInstructionSubPointB{}); },
             twice("Select **Tools > Export vault** in the sidebar.")},
            {L::EN_US, [] { return text(P::ImportChromeInstructionSubPointB{}); },
             "Click **Settings** in the sidebar. Click **Settings** in the sidebar."},
            {L::DE, [] { return text(P::ImportCancelAlertTitle{}); }, "Import abgebrochen Import abgebrochen"},
            {L::EN_US, [] { return text(P::IgnoreHeedmark{}); }, "Ignore Ignore"},
            {L::EN_US, [] { return text(P::ItemEditAddFileToDocumentLabel{}); }, "Add File Add File"},
            {L::IT, [] { return text(P::HomeTitle{}); }, "Home Home"},
            {L::EO, [] { return text(P::ImportFailedFrozenAccountMessage{}); },
             twice("Brrr! Your account is frozen and in Read-Only mode.")},
            // Blanks at the edges meet where the copies are joined.
            {L::EN_US, [] { return text(P::ImportFailedDueToTravelMode{}); },
             twice(" Turn Travel Mode off from the [My Profile page in the Quorvel web app], then try again.")},
            {L::EN_US, [] { return text(P::ImportFailedDueToVaultCreationFailureSecondParaghraph{}); },
             "  If you still need help, [contact our support].   If you still need help, [contact our support]."},
            {L::EN_US, [] { return text(P::ImportFailedMalformedFileFirstParaghraph{}); },
             twice("There was an error and we couldn\u2019t import the data. ")},
            {L::ZH_TW, [] { return text(P::ImportFailedErrorDescriptionInline{"E"}); },
             twice("為了幫助解決此問題並改進匯入，請考慮將錯誤描述**「E」**寄送至 ")},
            {L::EN_US, [] { return text(P::ImportFailedShareErrorParagraph{""}); },
             twice("To help us fix this and improve importing, consider sending the below error description to [].")},
        },
        true);
    // The body that the dispatch would fill with the doubled label holds the label twice per copy.
    use(L::EN_US, true);
    // Made while doubling is on, so the label is already two copies. The view is copied into a
    // string that owns its bytes, which keeps it usable through the later calls.
    const std::string label(P::ImportCredentialExchangeUseAnotherMethod{}.localize<std::string_view>());
    EXPECT_EQ(label, "Use another method Use another method");
    // The doubled label is inserted once, giving two matches, and the whole body is then doubled:
    // 2 × 2 = 4. Passing an already doubled text as an argument therefore multiplies it.
    EXPECT_EQ(occurrences(text(P::ImportCredentialProviderNotFoundBody{"App", label}), "Use another method"), 4u);
    // The borrowed and the owned text agree in every locale and doubled state.
    for (L locale : kAllLocales) {
        // Both states are run for each locale, and use() sets the two together before the
        // comparisons. The phrases chosen take no arguments.
        for (bool doubled : {false, true}) {
            use(locale, doubled);
            EXPECT_EQ(text(P::HomeTitle{}), P::HomeTitle{}.localize<std::string_view>()) << name(locale);
            EXPECT_EQ(text(P::ImportBitwardenInstructionSubPointF{}),
                      P::ImportBitwardenInstructionSubPointF{}.localize<std::string_view>())
                << name(locale);
            EXPECT_EQ(text(P::ImportFailedGuestAccountAlertMessage{}),
                      P::ImportFailedGuestAccountAlertMessage{}.localize<std::string_view>())
                << name(locale);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// more_actions, equality and display

TEST(HomeScreenFirstImportMoreActions, TextThenSeparatorThenMoreActions) {
    // The result is the text, then ". ", then the words for more actions in the same locale, as
    // the German row shows. The separator is added without looking at how the text ends, so
    // "below." gives "below.. More Actions", a question mark gives "?. ", and a trailing blank
    // gives "data. . More Actions". The doubled dots are expected output.
    expect_cases({
        {L::EN_US, [] { return P::HomeTitle{}.more_actions(); }, "Home. More Actions"},
        {L::EN_US, [] { return P::ImportCSVEndingText{}.more_actions(); }, "Add the export file below.. More Actions"},
        {L::EN_US, [] { return P::ImportAuthenticationFailedTitle{}.more_actions(); },
         "Authentication failed.. More Actions"},
        {L::EN_US, [] { return P::ImportCancelButtonLabel{}.more_actions(); }, "Cancel import. More Actions"},
        {L::EN_US, [] { return P::ImportCancelAlertText{}.more_actions(); },
         "Some items may have already been imported.. More Actions"},
        {L::EN_US, [] { return P::ImportCredentialExchangeInProgress{}.more_actions(); }, "Importing\u2026. More Actions"},
        {L::EN_US, [] { return P::ImportCredentialExchangeResultItemsUpdated{2}.more_actions(); },
         "2 items updated. More Actions"},
        {L::EN_US, [] { return P::ImportCredentialExchangeStepThree{}.more_actions(); },
         "Follow the on-screen prompts. More Actions"},
        {L::EN_US, [] { return P::ImportCredentialProviderNotFoundTitle{"X"}.more_actions(); },
         "Didn't see X?. More Actions"},
        {L::EN_US, [] { return P::ImportFailedMalformedFileFirstParaghraph{}.more_actions(); },
         "There was an error and we couldn\u2019t import the data. . More Actions"},
        {L::EN_US, [] { return P::ImportFailedDueToTravelMode{}.more_actions(); },
         " Turn Travel Mode off from the [My Profile page in the Quorvel web app], then try again.. More Actions"},
        {L::DE, [] { return P::ImportCancelButtonLabel{}.more_actions(); }, "Import abbrechen. Mehr Aktionen"},
    });
    // Doubling acts on each part and not on the joined whole: two copies of the text, one
    // separator, two copies of "More Actions". Doubling the finished string would repeat the
    // separator as well.
    expect_cases(
        {
            {L::EN_US, [] { return P::ImportCSVEndingText{}.more_actions(); },
             "Add the export file below. Add the export file below.. More Actions More Actions"},
            {L::EN_US, [] { return P::ImportCredentialExchangeResultItemsUpdated{2}.more_actions(); },
             "2 items updated 2 items updated. More Actions More Actions"},
            {L::EN_US, [] { return P::ImportFailedTitle{}.more_actions(); },
             "Import Failed Import Failed. More Actions More Actions"},
            {L::EN_US, [] { return P::HomeScreenA11yFieldDragBelowMe{"F"}.more_actions(); },
             "below F below F. More Actions More Actions"},
        },
        true);
}

// Compares phrases with plain strings, with the expected outcome as third argument. The outcome
// depends on the last use(), so the blocks can't be reordered or split without taking their use()
// along. Most strings expected to differ are near misses, off by a capital, a blank or a mark.
TEST(HomeScreenFirstImportEquality, ComparesBytesOfTheCurrentText) {
    use(L::EN_US);
    expect_equality(P::IgnoredAlerts{}, "Ignored Alerts", true, "IgnoredAlerts");
    expect_equality(P::IgnoredAlerts{}, "Ignored alerts", false, "IgnoredAlerts");
    expect_equality(P::IgnoredAlerts{}, "Ignored Alerts ", false, "IgnoredAlerts");
    expect_equality(P::ImportCancelButtonLabel{}, "Cancel import", true, "CancelButtonLabel");
    expect_equality(P::ImportCancelButtonLabel{}, "Cancel Import", false, "CancelButtonLabel");
    expect_equality(P::ImportCancelButtonLabel{}, "Cancel import ", false, "CancelButtonLabel");
    // Three full stops are three bytes, and so is the single ellipsis character in the text. The
    // lengths match at 12, so only a comparison of the bytes themselves tells them apart.
    expect_equality(P::ImportCredentialExchangeInProgress{}, "Importing...", false, "InProgress");
    expect_equality(P::ImportCredentialExchangeStartImport{}, "Start Import", false, "StartImport");
    expect_equality(P::ImportDialogLastPassInformationBannerText{},
                    "We securely pass your login details straight to LastPass. We don't see or store them.", false,
                    "LastPassBanner");
    expect_equality(P::ImportBitwardenInstructionSubPointF{},
                    "Save the **bitwarden\\_encrypted\\_export\\_\\*.json** file to your desktop.", true, "BitwardenF");
    // This is what a reader sees once the Markdown escapes are resolved. The phrase holds the
    // unresolved source, so the two are not equal.
    expect_equality(P::ImportBitwardenInstructionSubPointF{},
                    "Save the **bitwarden_encrypted_export_*.json** file to your desktop.", false, "BitwardenF");
    // Keeps the escapes and drops the bold marks, so the asterisks are shown to count as well.
    expect_equality(P::ImportBitwardenInstructionSubPointF{},
                    "Save the bitwarden\\_encrypted\\_export\\_\\*.json file to your desktop.", false, "BitwardenF");
    // Lacks only the leading blank, as the next case lacks only the trailing one. Trimming before
    // the comparison would make both equal.
    expect_equality(P::ImportFailedDueToTravelMode{},
                    "Turn Travel Mode off from the [My Profile page in the Quorvel web app], then try again.", false,
                    "TravelMode");
    expect_equality(P::ImportFailedMalformedFileFirstParaghraph{},
                    "There was an error and we couldn\u2019t import the data.", false, "MalformedFile");
    expect_equality(P::ImportFileConnectionFailureMessage{}, "Check your internet connection and try again.", true,
                    "ConnectionFailure");
    expect_equality(P::ExportAccountConnectionFailureMessage{}, "Check your internet connection and try again.", true,
                    "ExportConnectionFailure");

    // These phrases show English in eo, so the same strings match as under en-US.
    use(L::EO);
    expect_equality(P::ImportCancelButtonLabel{}, "Cancel import", true, "CancelButtonLabel");
    expect_equality(P::ImportCredentialExchangeStartImport{}, "Start import", true, "StartImport");
    expect_equality(P::ImportFailedFrozenAccountMessage{}, "Brrr! Your account is frozen and in Read-Only mode.", true,
                    "FrozenMessage");
    expect_equality(P::ExportAccountConnectionFailureMessage{}, "Check your internet connection and try again.", true,
                    "ExportConnectionFailure");
    expect_equality(P::ImportBitwardenInstructionSubPointF{},
                    "Save the **bitwarden\\_encrypted\\_export\\_\\*.json** file to your desktop.", true, "BitwardenF");

    use(L::JA);
    expect_equality(P::HomeTitle{}, "Home", true, "HomeTitle");

    // The same phrases now compare with the German texts. The English words that matched under
    // en-US have to fail, which shows that the text is looked up at the moment of comparison and
    // not fixed when the type is first used.
    use(L::DE);
    expect_equality(P::HomeTitle{}, "Home", false, "HomeTitle");
    expect_equality(P::IgnoredAlerts{}, "Ignored Alerts", false, "IgnoredAlerts");
    expect_equality(P::IgnoredAlerts{}, "Ignorierte Warnungen", true, "IgnoredAlerts");
    expect_equality(P::ImportCancelButtonLabel{}, "Import abbrechen", true, "CancelButtonLabel");
    expect_equality(P::ImportCredentialExchangeStartImport{}, "Import starten", true, "StartImport");
    expect_equality(P::ImportCredentialExchangeSuccessful{}, "Import erfolgreich", true, "Successful");
    expect_equality(P::ImportCredentialExchangeSuccessful{}, "Import Successful", false, "Successful");
    expect_equality(P::ImportFailedFrozenAccountMessage{}, "Brrr! Your account is frozen and in Read-Only mode.", false,
                    "FrozenMessage");
    expect_equality(P::ImportFileConnectionFailureMessage{}, "Check your internet connection and try again.", false,
                    "ConnectionFailure");

    // pt-BR matches its own file name pattern only, with different backslashes and an extra "to"
    // in it. The English sentence must not match.
    use(L::PT_BR);
    expect_equality(P::ImportBitwardenInstructionSubPointF{},
                    "Salve o arquivo **bitwarden\\encrypted\\export\\to\\*.json** na sua área de trabalho.", true,
                    "BitwardenF");
    expect_equality(P::ImportBitwardenInstructionSubPointF{},
                    "Save the **bitwarden\\_encrypted\\_export\\_\\*.json** file to your desktop.", false, "BitwardenF");

    // The strings here have ordinary blanks inside the guillemets where the texts have no-break
    // spaces. A no-break space is two bytes in UTF-8 (C2 A0) against one, so the length differs
    // too.
    use(L::FR);
    expect_equality(P::ImportChromeInstructionSubPointC{},
                    "Cliquez sur **Télécharger le fichier** dans la section « Exporter les mots de passe ».", false,
                    "ChromeC");
    expect_equality(P::ImportCredentialExchangeStepOne{}, "Appuyez sur « *Démarrer l'importation* »", false, "StepOne");

    // With doubling on, the comparison uses the doubled text: one copy no longer matches, and two
    // copies joined by a blank do.
    use(L::EN_US, true);
    expect_equality(P::IgnoredAlerts{}, "Ignored Alerts", false, "IgnoredAlerts");
    expect_equality(P::IgnoredAlerts{}, "Ignored Alerts Ignored Alerts", true, "IgnoredAlerts");
    expect_equality(P::HomeTitle{}, "Home", false, "HomeTitle");
    expect_equality(P::HomeTitle{}, "Home Home", true, "HomeTitle");
    expect_equality(P::ImportFileConnectionFailureMessage{}, "Check your internet connection and try again.", false,
                    "ConnectionFailure");
    expect_equality(P::ImportCredentialExchangeSuccessful{}, "Import Successful", false, "Successful");
    use(L::ZH_TW, true);
    expect_equality(P::HomeTitle{}, "Home Home", true, "HomeTitle");
    // Leaves de with doubling on when the test ends. The setting outlives the statement, so a test
    // that needs a certain locale has to call use() first, as the next one does.
    use(L::DE, true);
    expect_equality(P::ImportCredentialExchangeSuccessful{}, "Import erfolgreich", false, "Successful");
}

TEST(HomeScreenFirstImportDisplay, WritesTheTextAsItStands) {
    use(L::EN_US);
    std::ostringstream shown;
    // The text goes out unquoted, with its backslashes and asterisks untouched, and has the same
    // 72 bytes as in the length table.
    shown << P::ImportBitwardenInstructionSubPointF{};
    EXPECT_EQ(shown.str(), "Save the **bitwarden\\_encrypted\\_export\\_\\*.json** file to your desktop.");
    EXPECT_EQ(shown.str().size(), 72u);

    std::ostringstream padded;
    // The stream's width applies to the next formatted output only and is then reset to 0. "Home"
    // comes out as "Home....", four letters and four fill characters, so the operator has to
    // honour the width for the text as a whole; writing it piece by piece would pad the first
    // piece instead.
    padded << std::setw(8) << std::left << std::setfill('.') << P::HomeTitle{};
    EXPECT_EQ(padded.str(), "Home....");
}

}  // namespace
