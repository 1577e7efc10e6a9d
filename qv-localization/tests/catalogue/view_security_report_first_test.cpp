// What only the view and first security-report phrases decide: where each locale's plural rule
// turns, the phrases that share their texts (in every locale or only in some), the locales that
// show English, and the shipped characters that are easy to lose (no-break spaces, typographic
// marks, full-width punctuation, emoji with variation selectors, blanks and line feeds) together
// with the slips that belong to the texts. Every phrase is already walked in every locale by the
// catalogue walk.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// The largest count the phrases can take, 4294967295. It stands in once as a plural count and once
// as a score, and the expected digits prove that the number is printed unsigned: passed through a
// signed 32-bit integer it would come out as -1.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// Three count phrases run through tables of locale, count and exact text. The lambdas get only the
// count, so the locale has to come from the row. The rows sit on both sides of the points where a
// rule changes form; a new row is worth most at such a point.
TEST(ViewSecurityReportFirstPlural, FormTurnsWhereEachLocaleRuleTurns) {
    // Zero separates the rules: en-US, de and it give it the plural, while fr and pt-BR give it
    // the singular ("0 élément", "0 item"). Russian needs three forms, shown by 1, 3 and 11. The
    // eo rows show English text and also turn as English does, singular at 1 and plural at 0.
    // Japanese and Chinese keep one form, so their rows only fix the wording and the place of the
    // number.
    expect_counts(
        {
            {L::EN_US, 0, "Delete 0 duplicate items?"},
            {L::EN_US, 1, "Delete 1 duplicate item?"},
            {L::EO, 1, "Delete 1 duplicate item?"},
            {L::EO, 0, "Delete 0 duplicate items?"},
            {L::DE, 0, "0 doppelte Objekte löschen?"},
            {L::DE, 1, "1 doppeltes Objekt löschen?"},
            {L::ES_ES, 1, "¿Eliminar 1 elemento duplicado?"},
            {L::IT, 0, "Vuoi eliminare 0 elementi duplicati?"},
            {L::NL, 2, "2 dubbele items verwijderen?"},
            {L::FR, 0, "Supprimer 0 élément en double\u00a0?"},
            {L::FR, 2, "Supprimer 2 éléments en double\u00a0?"},
            {L::PT_BR, 0, "Excluir 0 item duplicado?"},
            {L::RU, 1, "Удалить 1 повторяющийся элемент?"},
            {L::RU, 3, "Удалить 3 повторяющихся элемента?"},
            {L::RU, 11, "Удалить 11 повторяющихся элементов?"},
            {L::JA, 2, "2個の重複アイテムを削除しますか？"},
            {L::ZH_CN, 1, "删除 1 则重复项目吗？"},
        },
        [](std::uint32_t n) { return text(P::HeedmarkActionDuplicateItemDeleteAlert{n}); });
    // The Russian rows prove that the rule looks at the last digits and not at the size. 21 and
    // 1001 end in 1 and take "элемент", as 1 does; 22 ends in 2 and takes "элемента"; 12 also ends
    // in 2, but a remainder of 12 to 14 after division by 100 sends it to "элементов", where 0 and
    // 1000 land too. The pt-BR pair 1 and 2 and the fr row for 1 complete what the zero rows above
    // began.
    expect_counts(
        {
            {L::RU, 21, "Удалить 21 элемент"},
            {L::RU, 22, "Удалить 22 элемента"},
            {L::RU, 12, "Удалить 12 элементов"},
            {L::RU, 1000, "Удалить 1000 элементов"},
            {L::RU, 1001, "Удалить 1001 элемент"},
            {L::RU, 0, "Удалить 0 элементов"},
            {L::PT_BR, 1, "Excluir 1 item"},
            {L::PT_BR, 2, "Excluir 2 itens"},
            {L::FR, 1, "Supprimer 1 élément"},
            {L::JA, 2, "2個のアイテムを削除する"},
            {L::KO, 1, "항목 1개 삭제"},
            {L::ZH_TW, 5, "刪除 5 個項目"},
        },
        [](std::uint32_t n) { return text(P::HeedmarkActionDuplicateItemDeleteAlertButtonLabel{n}); });
    // In Russian the forms for 4 and 111 read the same here, so this table cannot tell those two
    // apart; the two tables above do that. It does show that 101 takes the singular and 111 does
    // not, since 111 leaves 11 after division by 100. English 21 stays plural although it ends in
    // 1, which would expose the Russian rule applied to English. German changes the whole sentence
    // with the number, not just the noun.
    expect_counts(
        {
            {L::EN_US, 1, "This item has 1 duplicate"},
            {L::EN_US, 0, "This item has 0 duplicates"},
            {L::EN_US, 21, "This item has 21 duplicates"},
            {L::EO, 1, "This item has 1 duplicate"},
            {L::DE, 0, "Diese Objekte besitzen 0 Duplikate"},
            {L::FR, 0, "Cet élément a 0 doublon"},
            {L::FR, 1, "Cet élément a 1 doublon"},
            {L::FR, 2, "Cet élément a 2 doublons"},
            {L::PT_BR, 0, "Este item contém 0 duplicidade"},
            {L::RU, 21, "В этом элементе есть 21 повторяющаяся информация"},
            {L::RU, 101, "В этом элементе есть 101 повторяющаяся информация"},
            {L::RU, 4, "В этом элементе есть 4 повторяющихся данных"},
            {L::RU, 111, "В этом элементе есть 111 повторяющихся данных"},
            {L::JA, 0, "このアイテムには0個の重複があります"},
            {L::KO, 1, "이 항목에 중복된 정보가 1개 있습니다."},
            {L::ZH_CN, 2, "此项目包含 2 条重复内容"},
            {L::ZH_TW, kMax, "此項目包含 4294967295 則重複內容"},
        },
        [](std::uint32_t n) { return text(P::HeedmarkDuplicateItemBannerTitle{n}); });
}

// Pairs of separate phrases are compared with each other, first those that must agree throughout,
// then those that agree only in certain locales. Comparison alone would not notice both sides
// changing together, so a few exact texts follow at the end.
TEST(ViewSecurityReportFirstShared, PhrasesThatShareTheirTexts) {
    // The pairs are given as types, and a translation changed in one of them has to be changed in
    // the other as well. The German "Ansicht" checked below for the standalone label therefore
    // holds for View too.
    expect_same_texts<P::View, P::ViewStandaloneLabel>("ViewStandaloneLabel");
    expect_same_texts<P::HeedmarkCompromisedWebsites, P::CompromisedWebsitesEmptyStateTitle>("CompromisedWebsites");
    expect_same_texts<P::HeedmarkExpiring, P::ExpiringItemsEmptyStateTitle>("ExpiringItems");
    // Together with the Japanese comparison in the loop this ties three phrases to one text: the
    // exact row below fixes the empty-state title, this line carries it to the plural heading, and
    // the loop carries it on to the singular one.
    expect_same_texts<P::HeedmarkPasskeysAvailable, P::PasskeyAvailableEmptyStateTitle>("PasskeysAvailable");
    // These two buttons belong to different features and have only their wording in common, so an
    // edit made for one feature can fail here because of the other.
    expect_same_texts<P::HeedmarkRecoveryCodesButtonLabel, P::AutofillForChromeUpdateNotificationSetupButton>("SetUp");
    expect_same_texts<P::HeedmarkReusedPasswords, P::ReusedPasswordsEmptyStateTitle>("ReusedPasswords");

    // Phrases of their own that give one text only in some locales.
    for (L locale : kAllLocales) {
        // text() takes no locale, so the choice has to be made before the first comparison of each
        // round; without it the loop would compare the same locale again and again under different
        // names.
        use(locale);
        // Both sides are truth values, so the check fails in two directions: when a pair drifts
        // apart in a locale that should share the text, and when it becomes equal in a listed one.
        // For German the texts are "Ansicht" and "Anzeigen", the left side is false, and the
        // negated list lookup is false as well.
        EXPECT_EQ(text(P::ViewRelatedItemActionLabel{}) == text(P::View{}), !listed({L::DE, L::IT, L::PT_BR}, locale))
            << name(locale);
        // The four locales whose wording does not change between one and several here. The value
        // is used for three pairs below, so adding or removing a locale changes the expectation
        // for all three at once.
        const bool asian = listed({L::JA, L::KO, L::ZH_CN, L::ZH_TW}, locale);
        EXPECT_EQ(text(P::HeedmarkPasskeyAvailable{}) == text(P::HeedmarkPasskeysAvailable{}), asian) << name(locale);
        EXPECT_EQ(text(P::HeedmarkRecoveryCodesTitleSingleAccount{}) ==
                      text(P::HeedmarkRecoveryCodesTitleMultipleAccount{}),
                  asian)
            << name(locale);
        EXPECT_EQ(text(P::HeedmarkRecoveryCodesDescriptionSingleAccount{}) ==
                      text(P::HeedmarkRecoveryCodesDescriptionMultipleAccount{}),
                  asian)
            << name(locale);
        // Russian joins the four Asian locales for this button. The two labels are separate
        // phrases without a count, so no plural rule picks between them; the caller has to choose.
        EXPECT_EQ(text(P::HeedmarkDuplicateItemBannerButton{}) == text(P::HeedmarkDuplicateItemBannerButtonPlural{}),
                  listed({L::JA, L::KO, L::RU, L::ZH_CN, L::ZH_TW}, locale))
            << name(locale);
        // Only the two Chinese locales use one description for both places. An edit to either
        // phrase there needs the same edit in the other, while elsewhere the two must stay
        // different.
        EXPECT_EQ(text(P::HeedmarkDuplicateItemBannerDescription{}) == text(P::HeedmarkDuplicateItemDescription{}),
                  listed({L::ZH_CN, L::ZH_TW}, locale))
            << name(locale);
    }
    // Exact texts that anchor the comparisons above. The de, it and pt-BR rows show the wordings
    // that set the related-item action apart from View, and the Chinese recovery text also covers
    // the version for several accounts, because the loop has proved the two equal.
    expect_cases({
        {L::DE, [] { return text(P::ViewStandaloneLabel{}); }, "Ansicht"},
        {L::DE, [] { return text(P::ViewRelatedItemActionLabel{}); }, "Anzeigen"},
        {L::PT_BR, [] { return text(P::ViewRelatedItemActionLabel{}); }, "Consultar"},
        {L::IT, [] { return text(P::ViewRelatedItemActionLabel{}); }, "Visualizza"},
        {L::RU, [] { return text(P::ExpiringItemsEmptyStateTitle{}); }, "Элементы с истекающим сроком действия"},
        {L::JA, [] { return text(P::PasskeyAvailableEmptyStateTitle{}); }, "パスキーが利用できます"},
        {L::ZH_CN, [] { return text(P::HeedmarkRecoveryCodesDescriptionSingleAccount{}); },
         "设置你的帐户恢复代码，以便在忘记密码或丢失 Corvith 时再次登录。"},
    });
}

// Translating a phrase that still shows English in eo makes this test fail until its list is
// changed from eo to none. The reverse holds too: a locale that falls back to English without
// being listed fails.
TEST(ViewSecurityReportFirstEnglish, OnlyTheListedLocalesShowTheEnglishText) {
    // en-US shows the English text by definition yet appears in neither list, so the lists name
    // only the other locales. The arrays behind both lists live as long as these two variables,
    // which covers the calls below; a list kept beyond the test would dangle.
    const std::initializer_list<L> eo = {L::EO};
    const std::initializer_list<L> none = {};
    expect_english_only_in([] { return text(P::View{}); }, eo, "View");
    expect_english_only_in([] { return text(P::ViewInQuorvel{}); }, none, "ViewInQuorvel");
    expect_english_only_in([] { return text(P::ViewItemError{}); }, none, "ViewItemError");
    expect_english_only_in([] { return text(P::ViewItemUsageReport{}); }, eo, "ViewItemUsageReport");
    expect_english_only_in([] { return text(P::VulnerablePasswordsEmptyStateDescriptionLine2{}); }, eo, "Line2");
    // A count of 2 compares plural forms. For eo this agrees with the tables above, where its
    // texts are the English ones at 0 and at 1.
    expect_english_only_in([] { return text(P::HeedmarkActionDuplicateItemDeleteAlert{2}); }, eo, "DeleteAlert");
    // The arguments are the same in each locale, so a difference from English can only come from
    // the fixed pieces around them. The same holds for the English words "card" and "1 May" passed
    // further down.
    expect_english_only_in([] { return text(P::HeedmarkBannerLabel{3, "x"}); }, none, "BannerLabel");
    expect_english_only_in([] { return text(P::HeedmarkCompromisedWebsites{}); }, none, "CompromisedWebsites");
    expect_english_only_in([] { return text(P::HeedmarkCopyToClipboardMyScoreLabel{}); }, eo, "CopyLabel");
    // The two opt-in descriptions differ in eo: this one is translated, the next one still shows
    // English. Related phrases cannot be assumed to share a list; the LastPass title and its
    // description are split in the same way.
    expect_english_only_in([] { return text(P::HeedmarkDeveloperCredentialPostOptInDescription{}); }, none, "PostOptIn");
    expect_english_only_in([] { return text(P::HeedmarkDeveloperCredentialPreOptInDescription{}); }, eo, "PreOptIn");
    expect_english_only_in([] { return text(P::HeedmarkDuplicateItemBannerTitle{2}); }, eo, "BannerTitle");
    expect_english_only_in([] { return text(P::HeedmarkDuplicatePassword{}); }, none, "DuplicatePassword");
    expect_english_only_in([] { return text(P::HeedmarkExpiredDescription{"card", "1 May"}); }, none, "Expired");
    expect_english_only_in([] { return text(P::HeedmarkLastpassImported{}); }, none, "LastpassImported");
    expect_english_only_in([] { return text(P::HeedmarkLastpassImportedDescription{}); }, eo, "LastpassDescription");
    expect_english_only_in([] { return text(P::HeedmarkPasskeyAvailable{}); }, none, "PasskeyAvailable");
    expect_english_only_in([] { return text(P::HeedmarkRecoveryCodesTitleSingleAccount{}); }, eo, "RecoveryTitle");
    expect_english_only_in([] { return text(P::HeedmarkRemoveFromIgnoreListDescription{}); }, eo, "IgnoreList");
    // The clipboard phrases take the score as text, whereas the score label two lines down takes
    // it as a number.
    expect_english_only_in([] { return text(P::HeedmarkScoreClipboardTextGood{"87"}); }, none, "ClipboardGood");
    expect_english_only_in([] { return text(P::HeedmarkScoreGood{}); }, none, "ScoreGood");
    expect_english_only_in([] { return text(P::HeedmarkSecurityScoreLabel{87, "Good"}); }, none, "ScoreLabel");
}

// Exact comparison of whole strings, because a lost or swapped character here is hard to see on
// screen. Correcting a shipped slip in the catalogue means changing the row that records it as
// well.
TEST(ViewSecurityReportFirstTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // Curly quotes and a no-break space before "settings.", kept by eo, which shows English.
        {L::EO, [] { return text(P::VulnerablePasswordsEmptyStateDescriptionLine2{}); },
         "Make sure \u201cCheck for vulnerable passwords\u201d is enabled in your Privacy\u00a0settings."},
        // Each locale's own quotation marks and no-break spaces; fr keeps its typewriter
        // apostrophe and its slip "activées".
        {L::FR, [] { return text(P::VulnerablePasswordsEmptyStateDescriptionLine2{}); },
         "Assurez-vous que l'option \u00ab\u00a0Rechercher des mots de passe vulnérables\u00a0\u00bb est activées "
         "dans vos réglages\u00a0Confidentialité."},
        {L::RU, [] { return text(P::VulnerablePasswordsEmptyStateDescriptionLine2{}); },
         "Убедитесь, что в настройках\u00a0политики\u00a0конфиденциальности включена опция \u00abПроверка слабых "
         "паролей\u00bb."},
        {L::IT, [] { return text(P::VulnerablePasswordsEmptyStateDescriptionLine2{}); },
         "Assicurati che l\u2019opzione \u201cControlla le password vulnerabili\u201d sia attivata nelle "
         "impostazioni\u00a0della privacy."},
        {L::DE, [] { return text(P::VulnerablePasswordsEmptyStateDescriptionLine2{}); },
         "Achten Sie darauf, dass in Ihren Datenschutzeinstellungen die Option \u201eAuf unsichere Passwörter "
         "prüfen\u201c aktiviert ist."},
        {L::NL, [] { return text(P::VulnerablePasswordsEmptyStateDescriptionLine2{}); },
         "Controleer of 'Controleer op kwetsbare wachtwoorden' is ingeschakeld via je privacy-instellingen."},
        {L::KO, [] { return text(P::VulnerablePasswordsEmptyStateDescriptionLine2{}); },
         "'개인 정보 보호' 설정에서 \u201c취약한 비밀번호 확인\u201d이 활성화되어 있는지 확인하세요."},
        {L::ZH_TW, [] { return text(P::VulnerablePasswordsEmptyStateDescriptionLine2{}); },
         "確保您的隱私設定已啟用\u300c檢查易受攻擊的密碼\u300d。"},
        // The eo item-view error keeps its accusative after "de".
        {L::EO, [] { return text(P::ViewItemError{}); }, "Eraro okazis dum ŝarĝo de ĉi tiun eron"},
        {L::JA, [] { return text(P::ViewInQuorvel{}); }, "Quorvelで表示する"},
        {L::ZH_CN, [] { return text(P::ViewInQuorvel{}); }, "在 Quorvel 中查看"},
        // The count and the text joined by one blank, which stays when the text is empty.
        {L::EN_US, [] { return text(P::HeedmarkBannerLabel{3, ""}); }, "You have: 3 "},
        {L::FR, [] { return text(P::HeedmarkBannerLabel{3, ""}); }, "Votre score est de\u00a0: 3 "},
        {L::JA, [] { return text(P::HeedmarkBannerLabel{3, "x"}); }, "あなたは所有しています\uff1a3 x"},
        // Apostrophes of the English texts, typewriter and typographic.
        {L::EN_US, [] { return text(P::HeedmarkEmptyStateDescription{}); },
         "There's no data to work with. Try adding a new item first."},
        {L::EN_US, [] { return text(P::HeedmarkReusedPasswordsDescription{}); },
         "Don\u2019t use the same password on multiple websites. Generate unique passwords to improve your security."},
        {L::EN_US, [] { return text(P::HeedmarkPasskeyAvailableDescription{}); },
         "You can now use a passkey for this item. It's easier and more secure than a password."},
        {L::FR, [] { return text(P::HeedmarkLastpassImportedDescription{}); },
         "Éléments importés de LastPass, ayant fait l'objet d'une violation de données. Changez vos mots de passe "
         "pour préserver la sécurité de vos comptes."},
        // Exclamation marks: no-break space in fr, full width in ja and zh.
        {L::FR, [] { return text(P::HeedmarkEmptyStateHeading{}); }, "Terminé\u00a0!"},
        {L::ZH_TW, [] { return text(P::HeedmarkEmptyStateHeading{}); }, "一切正常\uff01"},
        {L::JA, [] { return text(P::HeedmarkEmptyStateMessage{}); },
         "Heedmarkは今すぐ注意が必要なアイテムを検出しませんでした。"},
        // Empty arguments leave the fixed pieces as they are; braces in an argument stay text.
        {L::EN_US, [] { return text(P::HeedmarkExpiredDescription{"", ""}); },
         "This  expired on . If you\u2019ve renewed it, enter your updated information."},
        {L::IT, [] { return text(P::HeedmarkExpiredDescription{"", "{2}"}); },
         " è scaduto il {2}. Se hai effettuato il rinnovo, inserisci le informazioni aggiornate."},
        {L::RU, [] { return text(P::HeedmarkExpiredDescription{"карты", "1 мая"}); },
         "Срок действия карты истек 1 мая. Если аккаунт был обновлен, введите новую информацию."},
        {L::DE, [] { return text(P::HeedmarkExpiringSoonDescription{"Karte", "1. Mai"}); },
         "Karte verfällt am 1. Mai. Wenn Sie sie erneuert haben, geben Sie Ihre aktualisierten Informationen ein."},
        {L::ZH_TW, [] { return text(P::HeedmarkExpiringSoonDescription{"A", "B"}); },
         "此 A 將在 B 過期。如果你已更新，請輸入您的更新資料。"},
        // The clipboard texts: blanks, variation selectors and two closing line feeds as shipped.
        {L::EN_US, [] { return text(P::HeedmarkScoreClipboardTextFantastic{"87"}); },
         "My Heedmark security score in @Quorvel is 87 (Fantastic) \U0001F929 \U0001F3D6\uFE0F \u2705  \n\n"},
        {L::EN_US, [] { return text(P::HeedmarkScoreClipboardTextFantastic{""}); },
         "My Heedmark security score in @Quorvel is  (Fantastic) \U0001F929 \U0001F3D6\uFE0F \u2705  \n\n"},
        {L::DE, [] { return text(P::HeedmarkScoreClipboardTextFantastic{"87"}); },
         "Mein Heedmark-Sicherheitsscore in @Quorvel ist 87 (fantastisch) \U0001F929 \U0001F3D6\uFE0F \u2705\n\n"},
        {L::EN_US, [] { return text(P::HeedmarkScoreClipboardTextGood{"87"}); },
         "My Heedmark security score in @Quorvel is 87 (Good)  \U0001F62C \U0001F9F9\U0001F578\n\n"},
        {L::ES_ES, [] { return text(P::HeedmarkScoreClipboardTextVeryGood{"87"}); },
         "Mi puntuación de seguridad de Heedmark en @Quorvel es 87, (muy buena) \U0001F60C \U0001F6E0\uFE0F "
         "\U0001F90F\n\n"},
        {L::JA, [] { return text(P::HeedmarkScoreClipboardTextVeryWeak{"87"}); },
         "@QuorvelのHeedmarkセキュリティスコアは87 です\uff08とても弱い\uff09\U0001F915 \U0001F692 \U0001F6A8\n\n"},
        {L::PT_BR, [] { return text(P::HeedmarkScoreClipboardTextWeak{"87"}); },
         "Minha pontuação de segurança do Heedmark no Quorvel é 87 (fraca) \U0001F92A \U0001F6A7 \U0001F69C\n\n"},
        {L::KO, [] { return text(P::HeedmarkScoreClipboardTextGood{"87"}); },
         "@Quorvel에서 내 Heedmark 보안 점수는 87(높음)입니다  \U0001F62C \U0001F9F9\U0001F578\n\n"},
        {L::ZH_TW, [] { return text(P::HeedmarkScoreClipboardTextFantastic{"87"}); },
         "我在 Quorvel 的 Heedmark 安全分數是 87\uff08太棒了\uff09\U0001F929 \U0001F3D6\uFE0F \u2705  \n\n"},
        // The score label: fr no-break space, full-width colon and brackets, ASCII brackets in ko.
        {L::FR, [] { return text(P::HeedmarkSecurityScoreLabel{87, "bon"}); }, "Score Heedmark\u00a0: 87, ce qui est bon"},
        {L::DE, [] { return text(P::HeedmarkSecurityScoreLabel{1234, "gut"}); }, "Heedmark-Score: 1234, was gut ist"},
        {L::KO, [] { return text(P::HeedmarkSecurityScoreLabel{87, "높음"}); }, "Heedmark 점수: 87 (높음)"},
        {L::ZH_CN, [] { return text(P::HeedmarkSecurityScoreLabel{kMax, "好"}); }, "Heedmark 分数\uff1a4294967295\uff08好\uff09"},
        {L::EN_US, [] { return text(P::HeedmarkSecurityScoreLabel{0, "Good"}); }, "Heedmark score: 0 which is Good"},
        // The handle keeps its at sign in the tweet, also in pt-BR and zh-TW.
        {L::FR, [] { return text(P::HeedmarkScoreTweetText{}); },
         "Pouvez-vous faire mieux que mon score de sécurité avec @Quorvel\u00a0?"},
        {L::ZH_TW, [] { return text(P::HeedmarkScoreTweetText{}); }, "你能擊敗我的 @Quorvel 安全分數嗎\uff1f"},
        // Rating words that do not follow the English structure.
        {L::IT, [] { return text(P::HeedmarkScoreFantastic{}); }, "Eccezionale"},
        {L::JA, [] { return text(P::HeedmarkScoreFantastic{}); }, "高安全性"},
        {L::ZH_TW, [] { return text(P::HeedmarkScoreFantastic{}); }, "非常強"},
        {L::ES_ES, [] { return text(P::HeedmarkScoreVeryGood{}); }, "Excelente"},
        {L::FR, [] { return text(P::HeedmarkScoreVeryGood{}); }, "Excellent"},
    });
    // Lengths are bytes of UTF-8, not characters. The English sentence has 79 characters; its two
    // curly quotes take three bytes each and the no-break space two, which gives 84, and an
    // ordinary blank in its place would give 83. The flag selects the doubled form, two copies
    // with one byte between them: 2 * 84 + 1 = 169 and 2 * 115 + 1 = 231. The two Chinese
    // characters of the last row make 6.
    expect_lengths({
        // Line feed at the end of the ja description, in both copies of its doubled form.
        {L::JA, false, [] { return text(P::HeedmarkDuplicateItemDescription{}); }, 115},
        {L::JA, true, [] { return text(P::HeedmarkDuplicateItemDescription{}); }, 231},
        {L::EN_US, false, [] { return text(P::VulnerablePasswordsEmptyStateDescriptionLine2{}); }, 84},
        {L::EN_US, true, [] { return text(P::VulnerablePasswordsEmptyStateDescriptionLine2{}); }, 169},
        {L::EN_US, false, [] { return text(P::HeedmarkSecurityScoreCalculatingLabel{}); }, 14},
        {L::JA, false, [] { return text(P::HeedmarkSecurityScoreCalculatingLabel{}); }, 24},
        {L::JA, false, [] { return text(P::HeedmarkPasskeyAvailable{}); }, 33},
        {L::ZH_CN, false, [] { return text(P::HeedmarkScoreFantastic{}); }, 6},
    });
    // This check calls text() directly and not through a table row, so it has to choose the locale
    // itself.
    use(L::JA);
    // The length of 115 would also fit a text that ends in some other single byte; this shows that
    // the last byte is the line feed and that the full-width stop comes right before it.
    EXPECT_TRUE(text(P::HeedmarkDuplicateItemDescription{}).ends_with("\u3002\n"));
    // Names and ellipses that every locale keeps.
    for (L locale : kAllLocales) {
        // Replaces the Japanese choice made above. The last locale of the loop stays chosen
        // afterwards, so a direct check added below the loop needs its own call.
        use(locale);
        // The ellipsis must be the single character U+2026 and the very last one; three separate
        // dots or a blank after it fail.
        EXPECT_TRUE(text(P::HeedmarkGeneratingReport{}).ends_with("\u2026")) << name(locale);
        EXPECT_TRUE(text(P::HeedmarkSecurityScoreCalculatingLabel{}).ends_with("\u2026")) << name(locale);
        EXPECT_TRUE(contains(text(P::HeedmarkGeneratingReport{}), "Heedmark")) << name(locale);
        EXPECT_TRUE(contains(text(P::HeedmarkEmptyStateMessage{}), "Heedmark")) << name(locale);
        EXPECT_TRUE(contains(text(P::HeedmarkLastpassImportedLink{}), "2022")) << name(locale);
        EXPECT_TRUE(contains(text(P::HeedmarkScoreTweetText{}), "@Quorvel")) << name(locale);
        // The empty score makes sure that a match comes from the fixed text. pt-BR and zh-TW name
        // Quorvel without the at sign in the clipboard text, and the comparison also fails if the
        // sign appears there, although the tweet checked just before has it in both.
        EXPECT_EQ(contains(text(P::HeedmarkScoreClipboardTextWeak{""}), "@Quorvel"),
                  !listed({L::PT_BR, L::ZH_TW}, locale))
            << name(locale);
        // The braced list keeps the three results alive until the loop ends, so the reference
        // stays valid in the body.
        for (const std::string& s : {text(P::ViewDocumentDecryptDescription{}), text(P::ViewItemErrorDescription{}),
                                     text(P::HeedmarkDeveloperCredentialPreOptInDescription{})}) {
            // The three phrases share this one check, so the message carries the text itself; the
            // locale alone would not tell which of them lost the name.
            EXPECT_TRUE(contains(s, "Quorvel")) << name(locale) << ": " << s;
        }
    }
}

}  // namespace
