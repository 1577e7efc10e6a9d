// What only the restore, reveal, SSH-key, save, scan and secrets texts decide: the locales that
// show English, the phrases that share their texts in every locale or in some, the restore count's
// plural choice where each rule turns, where each template puts its argument, the terms that some
// locales write in place of Corvith and Tarnwise, and the characters of the shipped texts that are
// easy to lose (no-break spaces, straight and typographic quotes, line feeds and blanks of the
// Markdown headings, both ellipsis forms) along with the slips that belong to the texts.
// Every phrase is already walked in every locale by the catalogue walk.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// The largest count the phrase can take, 4294967295. The plural test expects its ten digits in
// full, so a count that passed through a signed 32-bit type on its way into the text would show
// there as -1.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

TEST(RestoreRevealSshKeyEnglish, OnlyTheListedLocalesShowTheEnglishText) {
    // The phrase goes in as a lambda because its text depends on the locale in force when text()
    // runs; a string built here would be fixed to one language. The braces name the locales whose
    // text may equal the English one. en-US stands in no list, since it is the source of the
    // comparison, so {} means that no other locale shows English.
    expect_english_only_in([] { return text(P::RestoreItemWithNoTitleSuccess{}); }, {L::EO}, "NoTitleSuccess");
    expect_english_only_in([] { return text(P::RestoreItemSuccess{"Bank"}); }, {L::EO}, "RestoreItemSuccess");
    // A counted phrase needs a number before it can be compared. With 3 the English text takes its
    // plural form, and eo, which has no text of its own here, must give the same "3 items
    // restored".
    expect_english_only_in([] { return text(P::RestoreMultipleItemsSuccess{3}); }, {L::EO}, "MultipleItemsSuccess");
    expect_english_only_in([] { return text(P::ReusedPasswordEmptyStateDescription{}); }, {}, "ReusedPassword");
    expect_english_only_in([] { return text(P::RevealPassphraseTooltip{}); }, {}, "RevealPassphrase");
    // zh-TW shows the English tooltip while its sibling RevealPasswords is English in eo instead.
    // The two lists are independent, so a new translation of one phrase calls for a change to its
    // own list and leaves the other alone.
    expect_english_only_in([] { return text(P::RevealPasswordTooltip{}); }, {L::ZH_TW}, "RevealPasswordTooltip");
    expect_english_only_in([] { return text(P::RevealPasswords{}); }, {L::EO}, "RevealPasswords");
    expect_english_only_in([] { return text(P::SSHAgentBannerDescription{}); }, {L::EO}, "BannerDescription");
    expect_english_only_in([] { return text(P::SSHAgentBannerEnableSSHAgent{}); }, {}, "BannerEnable");
    expect_english_only_in([] { return text(P::SSHKeyDetailsLabelFingerprint{}); }, {L::EO}, "Fingerprint");
    expect_english_only_in([] { return text(P::SSHKeyRecommendationHighlightImport{}); }, {L::EO}, "HighlightImport");
    expect_english_only_in([] { return text(P::SSHKeyRecommendationImport{}); }, {}, "RecommendationImport");
    expect_english_only_in([] { return text(P::SSHKeyType{}); }, {}, "SSHKeyType");
    expect_english_only_in([] { return text(P::SaveDialogSaveLocationOverridden{}); }, {}, "SaveLocation");
    expect_english_only_in([] { return text(P::SaveMenuTitle{}); }, {L::EO}, "SaveMenuTitle");
    expect_english_only_in([] { return text(P::SavedOnSectionTitle{"Mac"}); }, {L::EO}, "SavedOn");
    expect_english_only_in([] { return text(P::ScanQrCodeTitleCase{}); }, {L::EO}, "ScanQrCodeTitleCase");
    expect_english_only_in([] { return text(P::ScanSetupCode{}); }, {L::EO}, "ScanSetupCode");
    expect_english_only_in([] { return text(P::ScannedDocumentTextHeader{}); }, {L::EO}, "TextHeader");
    // The alias test ties this phrase to KeyCommandTitleSearch, so the empty list speaks for the
    // other search titles tied to it as well. That agrees with "Serĉi", the eo text expected of
    // SearchStandaloneLabel further down.
    expect_english_only_in([] { return text(P::SearchMenuTitle{}); }, {}, "SearchMenuTitle");
    expect_english_only_in([] { return text(P::SearchForVault{}); }, {}, "SearchForVault");
    expect_english_only_in([] { return text(P::CorvithFieldAccessibilityLabel{"Work"}); }, {L::EO}, "FieldLabel");
    expect_english_only_in([] { return text(P::CorvithFieldPlaceholder{}); }, {}, "FieldPlaceholder");
    expect_english_only_in([] { return text(P::CorvithHiddenDescription{}); }, {L::EO}, "CorvithHidden");
    // These locales keep the English word unchanged. it, ja, ru and zh-TW are absent because their
    // text differs; for ja the last test expects 秘密鍵. A locale that starts or stops translating
    // the term has to move in or out of this list.
    expect_english_only_in([] { return text(P::CorvithTitleCase{}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::KO, L::NL, L::PT_BR, L::ZH_CN}, "CorvithTitleCase");
    // eo is missing here although it falls back to English in many lists above: it has a text of
    // its own for this phrase. fr is missing because its text has further words around the name,
    // and the comparison is of whole texts.
    expect_english_only_in([] { return text(P::Tarnwise{}); },
                           {L::DE, L::ES_ES, L::IT, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW}, "Tarnwise");
    expect_english_only_in([] { return text(P::SecretsSyncIntegrationDeleted{}); }, {L::EO}, "IntegrationDeleted");
}

TEST(RestoreRevealSshKeyShared, AliasesKeepTheTextsOfTheirPhrase) {
    // The two phrases are given as types, with no argument to fill in. Equality must hold in each
    // locale, so the de "Speichern" and eo "Konservi" that the last test expects of SaveCollection
    // are the texts of Save too.
    expect_same_texts<P::Save, P::SaveCollection>("SaveCollection");
    // Both TOTP phrases are compared with ScanQrCode rather than with one another; their equality
    // follows from the two checks. A change to the ScanQrCode text therefore has to reach both of
    // them.
    expect_same_texts<P::ScanQrCode, P::ScanQrTotpCode>("ScanQrTotpCode");
    expect_same_texts<P::ScanQrCode, P::ScanQrTotpCodeAccessibleLabel>("ScanQrTotpCodeAccessibleLabel");
    // KeyCommandTitleSearch is the common side of this and the next three checks. If its text
    // alone changes, the four fail together; if one alias changes, its own label names it.
    expect_same_texts<P::KeyCommandTitleSearch, P::QuickFindSearchTitle>("QuickFindSearchTitle");
    expect_same_texts<P::KeyCommandTitleSearch, P::SearchMenuTitle>("SearchMenuTitle");
    expect_same_texts<P::KeyCommandTitleSearch, P::SearchStandaloneLabel>("SearchStandaloneLabel");
    expect_same_texts<P::KeyCommandTitleSearch, P::SettingsGeneralSectionSpotlightSearchTitle>("Spotlight");
}

TEST(RestoreRevealSshKeyShared, PhrasesThatShareTheirTextOnlyInSomeLocales) {
    // std::function gives lambdas of different types one common type, so they can sit in a vector,
    // and it delays the lookup until the loop has set a locale. The list in same is complete in
    // both directions: a locale left out of it must show two different texts.
    struct Pair {
        std::function<std::string()> a, b;
        std::vector<L> same;
        const char* what;
    };
    // The lists can't be derived from one another. de has one text for RestoreItem and
    // RestoreItems but two for the archive messages, while ko is the other way round. For the QR
    // titles, en-US, eo and zh-TW are the locales where the two forms part.
    const std::vector<Pair> pairs = {
        {[] { return text(P::RestoreItem{}); }, [] { return text(P::RestoreItems{}); },
         {L::DE, L::JA, L::ZH_CN, L::ZH_TW}, "RestoreItems"},
        {[] { return text(P::RestoreArchiveItemUndone{}); }, [] { return text(P::RestoreMultipleArchiveItemsUndone{}); },
         {L::JA, L::KO, L::ZH_CN, L::ZH_TW}, "ArchiveUndone"},
        {[] { return text(P::ScanQrCode{}); }, [] { return text(P::ScanQrCodeTitleCase{}); },
         {L::DE, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN}, "TitleCase"},
    };
    for (const Pair& pair : pairs) {
        for (L locale : kAllLocales) {
            use(locale);
            // Whether this locale is expected to have one text for both phrases. The next line
            // compares two truth values, so it fails both when a listed pair drifts apart and when
            // an unlisted pair becomes equal. For RestoreItems, de must give true == true and fr
            // false == false.
            const bool same = std::find(pair.same.begin(), pair.same.end(), locale) != pair.same.end();
            EXPECT_EQ(pair.a() == pair.b(), same) << pair.what << " in " << name(locale);
        }
    }
    // A text two phrases share in zh-CN only, and one that ja and zh-CN share.
    use(L::ZH_CN);
    EXPECT_EQ(text(P::RevealPasswords{}), text(P::RevealPasswordTooltip{}));
    // The Chinese text is copied into a string before the switch to ja, because asking the phrase
    // again after use(L::JA) would give the Japanese text and compare it with itself.
    const std::string zh_save = text(P::Save{});
    use(L::JA);
    EXPECT_EQ(text(P::Save{}), zh_save);
    // The title-case form differs only in the case of the last word.
    use(L::ZH_TW);
    // zh-TW is left out of the TitleCase list above, where the loop shows merely that its two
    // texts differ. The literals settle which phrase has the capitals, so swapping the two texts
    // would fail here though the loop would still pass.
    EXPECT_EQ(text(P::ScanQrCode{}), "掃描 QR CODE");
    EXPECT_EQ(text(P::ScanQrCodeTitleCase{}), "掃描 QR Code");
}

// The rows sit on both sides of the points where a rule changes form. In en-US, de, it and nl the
// singular belongs to 1, so 0 takes the plural: "0 items restored". fr and pt-BR count 0 as
// singular, giving "0 élément restauré", and turn at 2. ja, ko and the two Chinese locales have
// one form, so a single row is enough for each.
TEST(RestoreRevealSshKeyPlural, RestoredCountTurnsWhereEachRuleTurns) {
    // ru chooses by the last digits. A count ending in 1 takes the first form, except one ending
    // in 11: 21 and 101 give "элемент", but 111 % 100 is 11, so it gives "элементов". Endings 2 to
    // 4 give "элемента", as in 104, unless the last two digits are 12 to 14, as in 12. The rest, 0
    // included, take "элементов". Testing the last digit alone would get 11, 12 and 111 wrong.
    expect_counts({{L::EN_US, 1, "1 item restored"},
                   {L::EN_US, 0, "0 items restored"},
                   {L::EN_US, 2, "2 items restored"},
                   {L::EN_US, kMax, "4294967295 items restored"},
                   {L::EO, 0, "0 items restored"},
                   {L::DE, 1, "1 Objekt wiederhergestellt"},
                   {L::DE, 0, "0 Objekte wiederhergestellt"},
                   {L::ES_ES, 2, "2 elementos restaurados"},
                   {L::IT, 1, "1 elemento ripristinato"},
                   {L::NL, 0, "0 items hersteld"},
                   {L::FR, 0, "0 élément restauré"},
                   {L::FR, 1, "1 élément restauré"},
                   {L::FR, 2, "2 éléments restaurés"},
                   {L::PT_BR, 0, "0 item restaurado"},
                   {L::PT_BR, 2, "2 itens restaurados"},
                   {L::RU, 1, "1 элемент восстановлен"},
                   {L::RU, 21, "21 элемент восстановлен"},
                   {L::RU, 101, "101 элемент восстановлен"},
                   {L::RU, 2, "2 элемента восстановлены"},
                   {L::RU, 104, "104 элемента восстановлены"},
                   {L::RU, 0, "0 элементов восстановлены"},
                   {L::RU, 11, "11 элементов восстановлены"},
                   {L::RU, 12, "12 элементов восстановлены"},
                   {L::RU, 111, "111 элементов восстановлены"},
                   {L::JA, 1, "1個のアイテムが復元されました"},
                   {L::KO, 0, "0개의 항목 복원 완료"},
                   {L::ZH_CN, 1, "1 个项目已恢复"},
                   {L::ZH_TW, 2, "2 個項目已還原"}},
                  [](std::uint32_t n) { return text(P::RestoreMultipleItemsSuccess{n}); });
}

TEST(RestoreRevealSshKeyTemplates, ArgumentsStandWhereEachLocalePutsThem) {
    // An empty argument shows what the template itself contributes: en-US leaves an empty pair of
    // quotation marks, and zh-CN "已在  上保存" has two blanks, one from each side of the slot. Nothing
    // is trimmed or closed up around the argument. The page number is passed as the string "3", so
    // no plural rule takes part.
    expect_cases({
        // Each locale's own quotation marks around the restored title.
        {L::EN_US, [] { return text(P::RestoreItemSuccess{""}); }, "Restored \u201c\u201d"},
        {L::DE, [] { return text(P::RestoreItemSuccess{"Bank"}); }, "\u201eBank\u201c wiederhergestellt"},
        {L::FR, [] { return text(P::RestoreItemSuccess{"Bank"}); }, "\u00ab\u00a0Bank\u00a0\u00bb restauré"},
        {L::RU, [] { return text(P::RestoreItemSuccess{"Bank"}); }, "Восстановлено: \u00abBank\u00bb"},
        {L::JA, [] { return text(P::RestoreItemSuccess{"Bank"}); }, "\u300cBank\u300dを復元しました"},
        {L::NL, [] { return text(P::RestoreItemSuccess{"Bank"}); }, "'Bank' hersteld"},
        {L::PT_BR, [] { return text(P::RestoreItemSuccess{"Bank"}); }, "Restaurou \"Bank\""},
        {L::DE, [] { return text(P::RevealActionAccessibilityLabel{"PIN"}); }, "PIN einblenden"},
        {L::KO, [] { return text(P::RevealActionAccessibilityLabel{"PIN"}); }, "PIN 표시"},
        {L::JA, [] { return text(P::SavedOnSectionTitle{"Mac"}); }, "Macで保存"},
        {L::ZH_CN, [] { return text(P::SavedOnSectionTitle{""}); }, "已在  上保存"},
        {L::EN_US, [] { return text(P::SavedOnSectionTitle{""}); }, "Saved on "},
        {L::JA, [] { return text(P::CorvithFieldAccessibilityLabel{""}); }, "のCorvithを入力"},
        {L::DE, [] { return text(P::CorvithFieldAccessibilityLabel{"Work"}); }, "Geben Sie Ihren Corvith für Work ein"},
        {L::ZH_TW, [] { return text(P::CorvithFieldAccessibilityLabel{"Work"}); }, "輸入 Work 的 Corvith"},
        {L::KO, [] { return text(P::ScannedDocumentPageNumberHeader{"3"}); }, "### 3 페이지:\n\n"},
    });
    // pt-BR asks for the account's secret key in words of its own and ends in the argument.
    use(L::PT_BR);
    // The result is kept because it is checked twice and printed on failure. Only its end and the
    // absent brand word are pinned; the wording before " para Work" may change without touching
    // this test.
    const std::string label = text(P::CorvithFieldAccessibilityLabel{"Work"});
    EXPECT_TRUE(label.ends_with(" para Work")) << label;
    EXPECT_FALSE(contains(label, "Corvith")) << label;
}

TEST(RestoreRevealSshKeyTexts, MarkdownHeadingsKeepTheirBlanksColonsAndLineFeeds) {
    // Trailing characters count as part of the text. Before the two line feeds en-US has one
    // blank, nl two and zh-CN none, and ja puts no blank after the # marks. The colon varies too:
    // fr sets a no-break space before it, ja and zh-CN use the full-width form, and the zh-TW page
    // heading has none. Trimming or unifying the templates would fail these rows.
    expect_cases({
        {L::EN_US, [] { return text(P::ScannedDocumentTextHeader{}); }, "## Document Text: \n\n"},
        {L::NL, [] { return text(P::ScannedDocumentTextHeader{}); }, "## Documenttekst:  \n\n"},
        {L::JA, [] { return text(P::ScannedDocumentTextHeader{}); }, "##ドキュメントテキスト\uff1a \n\n"},
        {L::ZH_CN, [] { return text(P::ScannedDocumentTextHeader{}); }, "## 文档文本\uff1a\n\n"},
        {L::ZH_TW, [] { return text(P::ScannedDocumentTextHeader{}); }, "## 文件文字\uff1a\n\n"},
        {L::FR, [] { return text(P::ScannedDocumentTextHeader{}); }, "## Texte du document\u00a0: \n\n"},
        {L::EN_US, [] { return text(P::ScannedDocumentPageNumberHeader{""}); }, "### Page :\n\n"},
        {L::FR, [] { return text(P::ScannedDocumentPageNumberHeader{"2"}); }, "### Page 2\u00a0:\n\n"},
        {L::JA, [] { return text(P::ScannedDocumentPageNumberHeader{"2"}); }, "###ページ2\uff1a\n\n"},
        {L::ZH_TW, [] { return text(P::ScannedDocumentPageNumberHeader{"2"}); }, "### 第 2 頁\n\n"},
    });
    // The flag selects the doubled text, two copies with one byte between them. "### Page 3:\n\n"
    // has 13 bytes, so doubled it has 13 + 1 + 13 = 27; "## Document Text: \n\n" has 20, which
    // gives 41. An escape in these literals is one byte, so a feed stored as a backslash and an n
    // would show up as extra length.
    expect_lengths({
        {L::EN_US, false, [] { return text(P::ScannedDocumentPageNumberHeader{"3"}); }, 13},
        {L::EN_US, true, [] { return text(P::ScannedDocumentPageNumberHeader{"3"}); }, 27},
        {L::EN_US, true, [] { return text(P::ScannedDocumentTextHeader{}); }, 41},
    });
}

TEST(RestoreRevealSshKeyTexts, CharactersThatAreEasyToLose) {
    // Look-alike characters are written as escapes where the row turns on them, since a no-break
    // space in the source looks like a blank. The choice between the brand word and a local term
    // is made per phrase, not per locale: ja writes 秘密鍵 in CorvithTitleCase but keeps Corvith in
    // CorvithAndPassword, and ru does the same with its hidden notice.
    expect_cases({
        // A no-break space closes the fr notice; the fr question keeps one before its mark.
        {L::FR, [] { return text(P::RestoreItemWithNoTitleSuccess{}); }, "Élément restauré\u00a0"},
        // Both ellipsis forms, with and without a blank before it.
        {L::EN_US, [] { return text(P::SSHAgentBannerEnableSSHAgent{}); }, "Open Developer Settings\u2026"},
        {L::EN_US, [] { return text(P::ScanQrCodeMenu{}); }, "Scan QR Code\u2026"},
        {L::DE, [] { return text(P::ScanQrCodeMenu{}); }, "QR-Code scannen \u2026"},
        {L::KO, [] { return text(P::ScanQrCodeMenu{}); }, "QR 코드 스캔..."},
        // Typographic apostrophe in one English text, straight ones in the SSH-key texts.
        {L::EO, [] { return text(P::ScanSetupCodeDescription{}); },
         "On another device where you\u2019re already signed in to Quorvel, find your Setup Code and scan it to add "
         "your account."},
        {L::EN_US, [] { return text(P::SSHKeyRecommendationAlreadyInQuorvel{}); },
         "This SSH key already exists in Quorvel. It's recommended to delete the redundant copy on disk."},
        // Terms written in place of Corvith and Tarnwise; the brand word elsewhere.
        {L::IT, [] { return text(P::RevealCorvithTooltip{}); }, "Mostra Chiave Segreta"},
        {L::JA, [] { return text(P::CorvithTitleCase{}); }, "秘密鍵"},
        {L::RU, [] { return text(P::CorvithHiddenDescription{}); }, "Секретный ключ скрыт"},
        {L::DE, [] { return text(P::CorvithAndPassword{}); }, "Corvith und Passwort"},
        {L::JA, [] { return text(P::CorvithAndPassword{}); }, "Corvithとパスワード"},
        {L::RU, [] { return text(P::CorvithAndPassword{}); }, "Corvith и пароль"},
        // Slips that belong to the shipped texts: the fr name of Tarnwise says "set up the
        // Tarnwise", and the ja reveal label says "hide".
        {L::FR, [] { return text(P::Tarnwise{}); }, "Configurer les Tarnwise"},
        {L::JA, [] { return text(P::RevealActionAccessibilityLabel{"PIN"}); }, "PINを非表示にする"},
        // Texts the product ships in these words.
        {L::DE, [] { return text(P::ScanSetupCode{}); }, "Setup Code scannen"},
        {L::DE, [] { return text(P::SaveCollection{}); }, "Speichern"},
        {L::EO, [] { return text(P::SaveCollection{}); }, "Konservi"},
        {L::EO, [] { return text(P::SearchStandaloneLabel{}); }, "Serĉi"},
    });
    // Two line feeds between the paragraphs in every locale, four in the doubled text.
    for (L locale : kAllLocales) {
        // Without the second argument this goes back to the single text. The loop depends on that,
        // because the round before ended in doubled mode, where the pair of line feeds would be
        // counted twice.
        use(locale);
        const std::string launch = text(P::RunningAppInstanceUnableToLaunch{});
        EXPECT_EQ(occurrences(launch, "\n\n"), 1u) << name(locale);
        EXPECT_TRUE(contains(launch, "Quorvel")) << name(locale);
        use(locale, true);
        // Here single feeds are counted, not pairs. Two copies with two feeds each make 4, so a
        // stray third feed in the text would give 6, and a line feed between the copies would make
        // the total odd. The pair count above would notice neither.
        EXPECT_EQ(occurrences(text(P::RunningAppInstanceUnableToLaunch{}), "\n"), 4u) << name(locale);
    }
    use(L::FR);
    // The literal ends in an ordinary blank, the shipped text in a no-break space. They look the
    // same but differ in bytes, so the phrase's own == must say no; a comparison that trimmed or
    // folded blanks would say yes.
    EXPECT_FALSE(P::RestoreItemWithNoTitleSuccess{} == std::string("Élément restauré "));
}

}  // namespace
