// What only the purge, QR-code, Quick Access, quick-find, RSA, recently-deleted, recovery-code and
// remove/rename phrases decide: the locales that show English, the phrases that share their texts,
// where each plural rule turns, and the characters of the shipped texts that are easy to lose
// (no-break spaces, the horizontal bar, the variation selector, straight against typographic marks,
// trailing blanks and line feeds) along with the slips that belong to the texts. Every phrase is
// already walked in every locale by the catalogue walk.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// The top of the count range, 4294967295. Its last two digits, 95, take the same Russian form as
// 5.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// The lists work phrase by phrase, not for a locale as a whole: eo shows the English purge
// warnings, yet has its own "Detruu" for the purge action, whose list is therefore empty.
TEST(PurgeQrQuickAccessEnglish, OnlyTheListedLocalesShowTheEnglishText) {
    // This deduces a std::initializer_list, and the named variable keeps its elements alive for
    // the later call. The locales are written out by hand, so a new locale that shows the same key
    // has to be added here.
    const auto all_but_en = {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW};
    expect_english_only_in([] { return text(P::PurgeItemWarningMultipleItems{1}); }, {L::EO}, "PurgeWarningMultiple");
    expect_english_only_in([] { return text(P::PurgeItemWarningOneItem{"x"}); }, {L::EO}, "PurgeWarningOne");
    expect_english_only_in([] { return text(P::PurgeItems{2}); }, {}, "PurgeItems");
    expect_english_only_in([] { return text(P::PurgeItemSuccess{"x"}); }, {}, "PurgeItemSuccess");
    expect_english_only_in([] { return text(P::QRCodeActionLabel{}); }, {}, "QRCodeActionLabel");
    expect_english_only_in([] { return text(P::QRCodeScanToJoinSpecifiedNetworkLabel{"x"}); }, {L::EO}, "ScanToJoin");
    expect_english_only_in([] { return text(P::QRScannerViewAccessibilityLabel{}); }, {L::EO}, "ScannerView");
    expect_english_only_in([] { return text(P::QuickAccess{}); }, {}, "QuickAccess");
    expect_english_only_in([] { return text(P::QuickFindNavigateToItemShortcutKey{}); },
                           {L::DE, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW}, "ShortcutKey");
    expect_english_only_in([] { return text(P::QuickFindNavigateToItemShortcutKeyMacos{}); }, all_but_en, "Macos");
    // Count 0 reaches the fixed English text for none, "No results for", which has no number in
    // it; eo has to share that text too.
    expect_english_only_in([] { return text(P::QuickFindSearchResult{"x", 0}); }, {L::EO}, "SearchResult");
    // These four locales share the English pair of marks, U+201C on both sides. A locale that
    // quotes differently, such as French with its guillemets, stays off the list.
    expect_english_only_in([] { return text(P::QuickFindSearchResultQuery{"x"}); },
                           {L::ES_ES, L::KO, L::PT_BR, L::RU}, "SearchResultQuery");
    expect_english_only_in([] { return text(P::QuickFindSearchQuery{}); }, {}, "SearchQuery");
    expect_english_only_in([] { return text(P::RSABitLength{}); }, {}, "RSABitLength");
    expect_english_only_in([] { return text(P::RSADescriptionLong{}); }, {L::EO}, "RSADescriptionLong");
    expect_english_only_in([] { return text(P::RecentlyDeletedEmptyStateTitle{}); }, {}, "RecentlyDeletedTitle");
    expect_english_only_in([] { return text(P::RecentlyViewedItemsFromSearchTitle{}); }, {L::EO, L::NL}, "Recent");
    expect_english_only_in([] { return text(P::RecoveryKeyFileContentsTemplate{"h", "c", "d"}); }, {L::EO}, "Contents");
    expect_english_only_in([] { return text(P::RedeemFreeAccountBannerButtonLabel{}); }, {}, "RedeemButton");
    expect_english_only_in([] { return text(P::RediscoverSafariExtensions{}); }, {L::EO}, "Safari");
    expect_english_only_in([] { return text(P::RemoveAccount{}); }, {}, "RemoveAccount");
    expect_english_only_in([] { return text(P::RemoveFromVaultLabel{}); }, {}, "RemoveFromVault");
    expect_english_only_in([] { return text(P::RestartToUpdate{}); }, {L::EO}, "RestartToUpdate");
}

// Pairs here have to agree in every locale. Phrases that agree in some locales and part in others
// belong in the next test, where the condition is spelled out.
TEST(PurgeQrQuickAccessShared, AliasesKeepTheTextsOfTheirPhrase) {
    expect_same_texts<P::QRCodeActionLabel, P::QRCodeStandaloneLabel>("QRCodeStandaloneLabel");
    expect_same_texts<P::QuickFindAllItems, P::AllItemsEmptyStateTitle>("AllItemsEmptyStateTitle");
    expect_same_texts<P::ReAuthScannerStepOne, P::GuidedSignInExperienceScannerStepOne>("ScannerStepOne");
    expect_same_texts<P::Clear, P::RecentlyViewedItemsFromSearchClearButtonLabel>("ClearButtonLabel");
    expect_same_texts<P::RemoveFromIgnoreList, P::HeedmarkRemoveFromIgnoreListTitle>("IgnoreListTitle");
}

TEST(PurgeQrQuickAccessShared, TextsThatAgreeOnlyInSomeLocales) {
    for (L locale : kAllLocales) {
        use(locale);
        const bool cjk = locale == L::JA || locale == L::KO || locale == L::ZH_CN || locale == L::ZH_TW;
        // Both sides are booleans, so a mismatch fails either way: the four locales in the flag
        // must use one text for both messages, and the others must keep two.
        EXPECT_EQ(text(P::PurgeItemWarningMessageMultipleItems{}) == text(P::PurgeItemWarningMessageOneItem{}), cjk)
            << name(locale);
        // Only en-US and de word the hint apart from the description. Elsewhere the two phrases
        // have to stay identical, so editing one means editing both.
        const bool hint_differs = locale == L::EN_US || locale == L::DE;
        EXPECT_EQ(text(P::QuickFindHint{}) != text(P::QuickFindSearchDescription{}), hint_differs) << name(locale);
        // The step names the choice as the guided experience does, except in these six locales.
        const bool own_step = listed({L::EN_US, L::DE, L::EO, L::IT, L::NL, L::PT_BR}, locale);
        // French is outside the six, so its step has to match the guided text character for
        // character, including the no-break spaces inside the guillemets.
        EXPECT_EQ(text(P::ReAuthScannerStepThree{}) != text(P::GuidedExperienceChooseSetUpAnotherDevice{}), own_step)
            << name(locale);
    }
    use(L::ZH_TW);
    // The two Chinese locales use different words here, not one word in two scripts, so neither
    // text can be made by converting the characters of the other.
    EXPECT_EQ(text(P::Replace{}), "取代");
    use(L::ZH_CN);
    EXPECT_EQ(text(P::Replace{}), "替换");
}

// The plural follows the language of the text shown. eo has its own plural in "Detruu 0 erojn",
// but where it shows English it follows the English rule: "1 item", "0 items". A form can also
// carry its own punctuation: the Russian result text puts the query in guillemets at 101, but not
// at 22 or 11.
TEST(PurgeQrQuickAccessPlurals, EachRuleTurnsWhereItsLocaleSays) {
    // Russian needs the last two digits, not just the last. 21 and 121 end in 1 but not in 11 and
    // take "элемент"; 111 ends in 11 and takes "элементов", as 0 does; 22 takes "элемента". A rule
    // on n % 10 alone would get 111 wrong. French and Brazilian Portuguese take the singular at 0.
    expect_counts({{L::EN_US, 0, "Destroy 0 Items"},
                   {L::EN_US, 1, "Destroy 1 Item"},
                   {L::EO, 0, "Detruu 0 erojn"},
                   {L::FR, 0, "Détruire 0 élément"},
                   {L::FR, 2, "Détruire 2 éléments"},
                   {L::PT_BR, 0, "Destruir 0 item"},
                   {L::RU, 0, "Уничтожить 0 элементов"},
                   {L::RU, 21, "Уничтожить 21 элемент"},
                   {L::RU, 22, "Уничтожить 22 элемента"},
                   {L::RU, 111, "Уничтожить 111 элементов"},
                   {L::RU, 121, "Уничтожить 121 элемент"},
                   {L::RU, kMax, "Уничтожить 4294967295 элементов"},
                   {L::ZH_CN, 0, "销毁 0 个项目"}},
                  [](std::uint32_t n) { return text(P::PurgeItems{n}); });
    expect_counts({{L::EO, 1, "Are you sure you want to permanently destroy 1 item?"},
                   {L::EO, 0, "Are you sure you want to permanently destroy 0 items?"},
                   {L::FR, 1, "Voulez-vous vraiment détruire définitivement 1 élément\u00a0?"}},
                  [](std::uint32_t n) { return text(P::PurgeItemWarningMultipleItems{n}); });
    // Fixed texts for none and one in English (and so in eo); 0 is plural in de, singular in fr.
    expect_counts({{L::EN_US, 0, "No results for q"},
                   {L::EN_US, 1, "Just this one result for q"},
                   {L::EO, 2, "2 results for q"},
                   {L::EN_US, kMax, "4294967295 results for q"},
                   {L::DE, 0, "0 Ergebnisse für q"},
                   {L::FR, 0, "0 résultat pour q"},
                   {L::PT_BR, 1, "1 resultado para q\n"},
                   {L::PT_BR, 2, "2 resultados para q"},
                   {L::RU, 101, "101 результат для «q»"},
                   {L::RU, 22, "22 результата для q"},
                   {L::RU, 11, "11 результатов для q"},
                   {L::JA, 3, "qの3 件の結果"}},
                  [](std::uint32_t n) { return text(P::QuickFindSearchResult{"q", n}); });
    // These are not the query texts with the query cut off: English has "One result" here and
    // "Just this one result for q" there. The German row at 1000 also fixes that the number is
    // printed without a thousands separator.
    expect_counts({{L::EN_US, 0, "No results"},
                   {L::EO, 1, "One result"},
                   {L::EN_US, 2, "2 results"},
                   {L::DE, 1, "1 Ergebnis"},
                   {L::DE, 1000, "1000 Ergebnisse"},
                   {L::RU, 21, "21 результат"},
                   {L::RU, 22, "22 результата"},
                   {L::RU, 25, "25 результатов"}},
                  [](std::uint32_t n) { return text(P::QuickFindSearchResultNoQuery{n}); });
    // The pt-BR line feed stays in both copies of the doubled text.
    use(L::PT_BR, true);
    // Count 1 is used because the line feed belongs to the singular; "2 resultados para q" has
    // none. The doubled form is text, blank, text, so the joining blank follows the first line
    // feed and the second one ends the string.
    EXPECT_EQ(text(P::QuickFindSearchResult{"q", 1}), "1 resultado para q\n 1 resultado para q\n");
}

// The marks cannot be worked out from the locale. Korean closes one phrase with U+201C, another
// with U+201D and a third with a straight mark, so each text is compared whole.
TEST(PurgeQrQuickAccessTexts, CharactersThatAreEasyToLose) {
    // The share text without its ending is more than the other minus one character: German also
    // drops a blank, Japanese has two ellipsis characters and Korean three full stops. The blanks
    // at the ends of the RSA pieces are part of the texts as well, so trimming the expected
    // strings breaks those rows.
    expect_cases({
        // No-break spaces inside the French guillemets and before the question mark.
        {L::FR, [] { return text(P::PurgeItemWarningOneItem{"x"}); },
         "Voulez-vous vraiment détruire définitivement «\u00a0x\u00a0»\u00a0?"},
        {L::FR, [] { return text(P::QRCodeScanToJoinSpecifiedNetworkLabel{""}); }, "Scanner pour rejoindre «\u00a0\u00a0»"},
        {L::FR, [] { return text(P::QuickFindSearchResultQuery{""}); }, "«\u00a0\u00a0»"},
        {L::FR, [] { return text(P::ReAuthScannerStepThree{}); }, "Sélectionnez «\u00a0Configurer un autre appareil\u00a0»."},
        // Straight marks against typographic ones.
        {L::EN_US, [] { return text(P::QRCodeScanToJoinSpecifiedNetworkLabel{""}); }, "Scan to join \"\""},
        {L::KO, [] { return text(P::QRCodeScanToJoinSpecifiedNetworkLabel{"Home"}); }, "\"Home\"에 접속하려면 스캔하세요"},
        {L::DE, [] { return text(P::QRCodeScanToJoinSpecifiedNetworkLabel{"Home"}); }, "Scannen, um \u201eHome\u201c beizutreten"},
        {L::EN_US, [] { return text(P::QuickFindSearchResultQuery{"q"}); }, "\u201cq\u201c"},
        {L::KO, [] { return text(P::QuickFindSearchResultQuery{"q"}); }, "\u201cq\u201c"},
        {L::KO, [] { return text(P::QuickFindSearching{"q"}); }, "\u201cq\u201d 검색 중\u2026"},
        {L::EO, [] { return text(P::QuickFindSearching{"q"}); }, "Serĉas \"q\"\u2026"},
        {L::PT_BR, [] { return text(P::QuickFindSearching{"q"}); }, "Procurando \"q\"\u2026"},
        {L::IT, [] { return text(P::PurgeItemWarningOneItem{"x"}); },
         "Sei sicuro di voler distruggere definitivamente \"x\u201d?"},
        {L::PT_BR, [] { return text(P::PurgeItemWarningMultipleItems{2}); },
         "Deseja mesmo destruir definitivamente \"2\" itens?"},
        {L::DE, [] { return text(P::ReAuthScannerStepThree{}); }, "Wählen Sie \u201eEin anderes Gerät einrichten\u201d aus."},
        {L::NL, [] { return text(P::ReAuthScannerStepThree{}); }, "Kies \"Stel nog een apparaat in\"."},
        {L::JA, [] { return text(P::ReAuthScannerStepThree{}); }, "「別のデバイスをセットアップ」を選択します"},
        {L::IT, [] { return text(P::RemoveAccount{}); }, "Togli l\u2019account dalla lista"},
        {L::FR, [] { return text(P::RemoveExpiryAlertHeedmark{}); }, "Supprimer l'alerte"},
        {L::FR, [] { return text(P::RenamePasskeyButtonLabel{}); }, "Renommer la clé d'accès"},
        {L::RU, [] { return text(P::RemoveFromIgnoreList{}); }, "Удалить из списка «Игнорировать»"},
        {L::EN_US, [] { return text(P::QRCodeCriticalError{}); },
         "Quorvel couldn\u2019t generate the Wifi QR code. Please try again."},
        // The horizontal bar, with the leading blank everywhere but zh-TW.
        {L::EN_US, [] { return text(P::QuickFindSearchQuery{}); }, " \u2015 Show all matching items"},
        {L::ZH_TW, [] { return text(P::QuickFindSearchQuery{}); }, "\u2015 顯示所有匹配項目"},
        // The three endings of the share action.
        {L::DE, [] { return text(P::QRCodeShare{}); }, "Bild teilen \u2026"},
        {L::JA, [] { return text(P::QRCodeShare{}); }, "画像を共有する\u2026\u2026"},
        {L::KO, [] { return text(P::QRCodeShare{}); }, "이미지 공유..."},
        {L::DE, [] { return text(P::QRCodeShareNoTrailing{}); }, "Bild teilen"},
        {L::EN_US, [] { return text(P::QRCodeShareNoTrailing{}); }, "Share image"},
        // Trailing blanks belong to the RSA pieces; the ja one ends at its full stop.
        {L::EN_US, [] { return text(P::RSADescriptionShortAfterBitLength{}); }, "bits for RSA. "},
        {L::JA, [] { return text(P::RSADescriptionShortAfterBitLength{}); }, "ビットはRSAの場合。"},
        {L::KO, [] { return text(P::RSADescriptionShortBeforeBitLength{}); }, "RSA의 경우 적어도"},
        // Slips that belong to the texts.
        {L::ES_ES, [] { return text(P::PurgeItemWarningMultipleItems{1}); },
         "¿Estás seguro de que quieres destruir permanentamente 1 elemento?"},
        {L::RU, [] { return text(P::PurgeItemWarningOneItem{"x"}); }, "Уверены, что хотите навсегда удалить уничтожить «x»?"},
        {L::PT_BR, [] { return text(P::PurgeMultipleItemsSuccess{2}); }, "2 items excluídos definitivamente"},
        {L::RU, [] { return text(P::PurgeMultipleItemsSuccess{1}); }, "1 элемент будет навсегда удалён"},
        {L::RU, [] { return text(P::RSADescriptionShortAfterBitLength{}); }, "битс для RSA. "},
        {L::EO, [] { return text(P::QuickFindAllItems{}); }, "Ĉiuj Ejoj"},
        {L::IT, [] { return text(P::QuickFindSearchPlaceholder{"x"}); }, "Cerco x"},
        {L::RU, [] { return text(P::PurgeItemSuccess{""}); }, "Уничтожен: "},
    });
    // U+21A9 and its variation selector, six bytes in every locale; the bare arrow is another text.
    for (L locale : kAllLocales) {
        use(locale);
        // U+FE0E asks for the text form of the arrow instead of the emoji. It has no shape of its
        // own, so its loss would hardly show in an editor.
        EXPECT_EQ(text(P::QuickFindNavigateToItemShortcutKeyMacos{}), "\u21a9\ufe0e") << name(locale);
        expect_equality(P::QuickFindNavigateToItemShortcutKeyMacos{}, "\u21a9", false, "Macos");
    }
    use(L::EN_US, true);
    // Two copies of six bytes and one joining blank: 6 + 1 + 6 = 13.
    EXPECT_EQ(text(P::QuickFindNavigateToItemShortcutKeyMacos{}).size(), 13u);
    // The first copy ends in its own blank and the joining blank follows, hence two blanks in the
    // middle and one at the end.
    EXPECT_EQ(text(P::RSADescriptionShortAfterBitLength{}), "bits for RSA.  bits for RSA. ");
    // The 30 days: a no-break space before the word in de and fr, none in ja.
    use(L::DE);
    // Only the fragment around the number is compared, so the rest of the sentence can be reworded
    // without touching this check.
    EXPECT_TRUE(contains(text(P::RecentlyDeletedEmptyStateDescription{}), "Nach 30\u00a0Tagen"));
    use(L::FR);
    EXPECT_TRUE(contains(text(P::RecentlyDeletedEmptyStateDescription{}), "Après 30\u00a0jours"));
    use(L::JA);
    EXPECT_TRUE(contains(text(P::RecentlyDeletedEmptyStateDescription{}), "30日経過すると"));
    for (L locale : kAllLocales) {
        use(locale);
        // The ending has to be the character U+2026, so three full stops, as in the Korean share
        // text, or a trailing blank would fail.
        EXPECT_TRUE(text(P::Reconnecting{}).ends_with("\u2026")) << name(locale);
        EXPECT_TRUE(text(P::QuickFindSearchingNoQuery{}).ends_with("\u2026")) << name(locale);
    }
}

// The file texts come as HTML and as plain text, each with and without a date. Exact sizes and
// strings hold the English ones, the loop checks the frame across locales, and the last part picks
// out wordings that differ between the forms within one locale, so one form cannot stand in for
// another.
TEST(PurgeQrQuickAccessRecoveryFile, DocumentsKeepTheirSkeletonAndSentences) {
    use(L::EN_US);
    // size() counts bytes, so a change of length in the long document shows without the document
    // being spelled out here. A total cannot tell which part changed, nor notice a swap of equal
    // length; the loop below looks at the frame piece by piece.
    EXPECT_EQ(text(P::RecoveryKeyFileContentsHTMLTemplate{"", "", ""}).size(), 431u);
    EXPECT_EQ(text(P::RecoveryKeyFileContentsHTMLTemplateNoDate{"", ""}).size(), 386u);
    EXPECT_EQ(text(P::RecoveryKeyFileContentsTemplate{"", "", ""}).size(), 88u);
    EXPECT_EQ(text(P::RecoveryKeyFileContentsTemplateNoDate{"", ""}), "\nKeep this code in a safe and accessible place.\n\n");
    EXPECT_TRUE(contains(text(P::RecoveryKeyFileContentsHTMLTemplate{"", "", ""}), "\n<h1><b></b></h1>\n"));
    for (L locale : kAllLocales) {
        use(locale);
        // Three different letters mark the slots, so a heading and a date that changed places
        // would be noticed.
        const std::string dated = text(P::RecoveryKeyFileContentsHTMLTemplate{"H", "C", "D"});
        const std::string undated = text(P::RecoveryKeyFileContentsHTMLTemplateNoDate{"H", "C"});
        // The braces build an initializer list holding copies of both strings, which lives until
        // the loop ends, so the reference stays valid.
        for (const std::string& html : {dated, undated}) {
            EXPECT_TRUE(html.starts_with("<html>\n<head>\n<style>\nbody {\n")) << name(locale);
            EXPECT_TRUE(contains(html, "\ncode {\n")) << name(locale);
            EXPECT_TRUE(contains(html, "\n<h1><b>H</b></h1>\n<p>")) << name(locale);
            // The equality covers both sides: pt-BR must not end in the closing html tag plus a
            // line feed, and the others must. Evening out the pt-BR ending would fail here.
            EXPECT_EQ(html.ends_with("</html>\n"), locale != L::PT_BR) << name(locale);
        }
        // The date closes the last paragraph of the body, so a translation that put words after it
        // would fail.
        EXPECT_TRUE(contains(dated, "D</p>\n</body>")) << name(locale);
        const std::string plain = text(P::RecoveryKeyFileContentsTemplate{"H", "C", "D"});
        EXPECT_TRUE(plain.starts_with("H\n")) << name(locale);
        // The plain text stops right at the date, with no full stop or line feed after it; the
        // undated one stops in the same way at its second argument.
        EXPECT_TRUE(plain.ends_with("D")) << name(locale);
        EXPECT_TRUE(text(P::RecoveryKeyFileContentsTemplateNoDate{"H", "C"}).ends_with("\n\nC")) << name(locale);
    }
    use(L::FR);
    // French has a no-break space before the colon and an ordinary blank after it, while the
    // Japanese and Chinese plain texts use the full-width colon U+FF1A with no blank.
    EXPECT_TRUE(text(P::RecoveryKeyFileContentsTemplate{"", "", "D"}).ends_with("généré le\u00a0: D"));
    use(L::JA);
    EXPECT_TRUE(text(P::RecoveryKeyFileContentsTemplate{"", "", "D"}).ends_with("この復元コードが生成された日\uff1aD"));
    use(L::ZH_CN);
    // In Chinese the HTML sentence runs straight into the date, while the plain text puts U+FF1A
    // before it.
    EXPECT_TRUE(contains(text(P::RecoveryKeyFileContentsHTMLTemplate{"", "", "D"}), "<p>此恢复代码生成于D</p>"));
    EXPECT_TRUE(text(P::RecoveryKeyFileContentsTemplate{"", "", "D"}).ends_with("此恢复代码生成于\uff1aD"));
    use(L::ES_ES);
    // Spanish opens this sentence with "Conserva" in the HTML and with "Mantén" in the plain text.
    EXPECT_TRUE(contains(text(P::RecoveryKeyFileContentsHTMLTemplate{"", "", "D"}),
                         "<p>Conserva este código en un lugar seguro y accesible.</p>"));
    EXPECT_TRUE(contains(text(P::RecoveryKeyFileContentsTemplate{"", "", "D"}),
                         "\nMantén este código en un lugar seguro y accesible.\n"));
    use(L::PT_BR);
    // Three wordings live side by side in pt-BR: "Mantenha" in the dated HTML, "Guarde" in the
    // undated one, and "em local" without "um" in the undated plain text. Copying one over the
    // others fails here.
    EXPECT_TRUE(contains(text(P::RecoveryKeyFileContentsHTMLTemplate{"", "", ""}),
                         "<p>Mantenha este código em um local seguro e acessível.</p>"));
    EXPECT_TRUE(contains(text(P::RecoveryKeyFileContentsHTMLTemplateNoDate{"", ""}),
                         "<p>Guarde este código em um local seguro e acessível.</p>"));
    EXPECT_TRUE(contains(text(P::RecoveryKeyFileContentsTemplateNoDate{"", ""}),
                         "\nGuarde este código em local seguro e acessível.\n"));
    use(L::DE);
    // The text is a bare name, with no file extension in it.
    EXPECT_EQ(text(P::RecoveryKeyFileName{}), "Quorvel-Wiederherstellungscode");
}

}  // namespace
