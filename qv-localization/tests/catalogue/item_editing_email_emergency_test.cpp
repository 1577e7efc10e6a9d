// Remaining item-editing, e-mail and Saferoll phrases: the texts whose characters are easy to
// lose, the phrases that share their texts, arguments inserted byte for byte wherever each
// locale puts them, the separator of more_actions after a text's own punctuation, and the
// locales that show English.
//
// Every test case runs in its own process, but each one still sets the locale and the doubled
// switch itself so that no case depends on the environment it was started from.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// ---------------------------------------------------------------------------------------------
// Texts

TEST(ItemEditingEmailTexts, LookAlikeCharactersSurviveInTheirLocale) {
    expect_cases({
        // The full-width solidus in ja, the ASCII one in ko and the Chinese locales.
        {L::JA, [] { return text(P::EditItemAddMoreMonthYearDateMenuLabel{}); }, "月\uff0f年"},
        {L::KO, [] { return text(P::EditItemAddMoreMonthYearDateMenuLabel{}); }, "월/년"},
        {L::ZH_TW, [] { return text(P::EditItemAddMoreMonthYearDateMenuLabel{}); }, "月/年"},
        // The Russian sign-in entry ends in the Latin letter c (U+0063).
        {L::RU, [] { return text(P::EditItemAddMoreSsoLoginMenuLabel{}); }, "Войти в аккаунт c"},
        {L::RU, [] { return text(P::EditItemAddMoreEmailMenuLabel{}); }, "Эл. почта"},
        {L::ZH_CN, [] { return text(P::EditItemAddMoreMenuSectionLabel{}); }, "组"},
        {L::ZH_TW, [] { return text(P::EditItemAddMoreMenuSectionLabel{}); }, "區塊"},
        // No-break spaces: fr before "?" and ":", de inside "z. B.".
        {L::FR, [] { return text(P::EditItemCellularLargeFileSizeAlertTitle{}); },
         "Télécharger ce fichier en utilisant les données mobiles\u00a0?"},
        {L::FR, [] { return text(P::EditItemSshErrorInvalidPrivateKeyLabel{}); }, "Erreur\u00a0: clé privée non valide"},
        {L::FR, [] { return text(P::SaferollMayBeSavedStart{}); }, "Vous l'avez peut-être enregistré dans\u00a0:"},
        {L::DE, [] { return text(P::EditItemEmptySsoLoginDescription{}); },
         "Fügen Sie ein Login hinzu, mit dem Sie sich anmelden können, z.\u00a0B. Ihr Google- oder Facebook-Konto."},
        // Opening and full-width question marks and colons.
        {L::ES_ES, [] { return text(P::EditItemCellularLargeFileSizeAlertTitle{}); },
         "\u00bfSubir este archivo usando datos móviles?"},
        {L::JA, [] { return text(P::EditItemCellularLargeFileSizeAlertTitle{}); },
         "モバイルデータを使用してこのファイルをアップロードしますか\uff1f"},
        {L::JA, [] { return text(P::EditItemSshErrorInvalidPrivateKeyLabel{}); }, "エラー\uff1a無効な秘密鍵"},
        {L::ZH_CN, [] { return text(P::SaferollMayBeSavedStart{}); }, "你可能将其保存到了\uff1a"},
        {L::ZH_CN, [] { return text(P::EditItemCountryAccessibility{}); }, "按下选择推荐国家/地区\uff0c或输入信息。"},
        // The ideographic full stop in zh-CN, an ASCII one in zh-TW.
        {L::ZH_CN, [] { return text(P::EditItemCustomIconErrorPermissionDeniedTitle{}); }, "您没有使用该文件的权限。"},
        {L::ZH_TW, [] { return text(P::EditItemCustomIconErrorPermissionDeniedTitle{}); }, "您沒有使用該檔案的權限."},
        // The ellipsis character against three full stops.
        {L::DE, [] { return text(P::EditItemChooseNewIcon{}); }, "Neues Icon auswählen\u2026"},
        {L::JA, [] { return text(P::EditItemChooseNewIcon{}); }, "新しいアイコンを選択\u2026"},
        {L::EN_US, [] { return text(P::EditItemExpiryShowAlertSpecificDate{}); }, "On date..."},
        {L::DE, [] { return text(P::EditItemExpiryShowAlertSpecificDate{}); }, "An Datum \u2026"},
        {L::JA, [] { return text(P::EditItemExpiryShowAlertSpecificDate{}); }, "日付で\u2026\u2026"},
        {L::ZH_TW, [] { return text(P::EditItemExpiryShowAlertSpecificDate{}); }, "在特定日期..."},
        {L::EN_US, [] { return text(P::EditVaultMenuTitle{}); }, "Edit Vault\u2026"},
        {L::DE, [] { return text(P::EditVaultMenuTitle{}); }, "Tresor bearbeiten\u2026"},
        {L::RU, [] { return text(P::EditVaultMenuTitle{}); }, "Редактировать сейф..."},
        // Apostrophes: typographic and ASCII side by side in English, per group of texts in fr and it.
        {L::EN_US, [] { return text(P::SaferollErrorDialogTitle{}); }, "We aren't able to use that file."},
        {L::EO, [] { return text(P::SaferollMayBeSavedSafePlace{}); },
         "The safe place where you store your passports, living will, or other important documents. It\u2019s "
         "possible you printed it out when you signed up."},
        {L::FR, [] { return text(P::EditItemTitleIconContentDescription{}); }, "Icône de l'élément"},
        {L::IT, [] { return text(P::EditItemTitleIconContentDescription{}); }, "Icona dell\u2019elemento"},
        {L::IT, [] { return text(P::EditItemSecurityQuestionAddMore{}); }, "aggiungi un'altra domanda"},
        {L::IT, [] { return text(P::EditItemCustomIconErrorUnsupportedSubtitle{}); },
         "Non è possibile usare questo tipo di file come icona. Scegli un\u2019immagine in formato PNG, GIF o JPEG e "
         "riprova."},
        {L::FR, [] { return text(P::SaferollImport{}); }, "Importer l'Saferoll"},
        // The size written four ways.
        {L::DE, [] { return text(P::EditItemCustomIconErrorInvalidImageDimensionsSubtitle{}); },
         "Vergrößern Sie Ihr Bild auf mehr als 180 \u00d7 180 oder prüfen Sie, ob die Datei beschädigt ist."},
        // Markup and quotation marks around the Saferoll's file name.
        {L::EN_US, [] { return text(P::SaferollMayBeSavedDownloads{}); },
         "The Downloads folder on your computer in a PDF file named *Quorvel Saferoll.*"},
        {L::DE, [] { return text(P::SaferollMayBeSavedDownloads{}); },
         "Im Ordner \u201eDownloads\u201c Ihres Computers in einer PDF-Datei namens *Quorvel Saferoll.*"},
        {L::FR, [] { return text(P::SaferollMayBeSavedDownloads{}); },
         "Le dossier Téléchargements de votre ordinateur dans un fichier PDF intitulé *Quorvel Saferoll*."},
        {L::KO, [] { return text(P::SaferollMayBeSavedDownloads{}); }, "컴퓨터의 다운로드 폴더 안, *Quorvel Saferoll*라는 PDF 파일."},
        {L::ZH_CN, [] { return text(P::SaferollMayBeSavedDownloads{}); },
         "在电脑的下载文件夹中，名为\u201cQuorvel Saferoll\u201d的 PDF 文件。"},
        {L::ZH_TW, [] { return text(P::SaferollMayBeSavedDownloads{}); },
         "在電腦的下載資料夾中，名為\u300cQuorvel Saferoll\u300d的 PDF 檔案。"},
        // Words that belong to the text as they stand.
        {L::DE, [] { return text(P::EmailAliasFastmailIconDescription{}); }, "FastMail maskierte E-Mail"},
        {L::RU, [] { return text(P::EmployeeVaultName{}); }, "Сотрудник(-ца)"},
        {L::ZH_TW, [] { return text(P::EditItemExpiryText{}); }, "有限期限"},
        {L::NL, [] { return text(P::EditItemSecurityQuestionValuePlaceholder{}); }, "antwoorden"},
        {L::DE, [] { return text(P::EditItemTagAccessibility{}); },
         "Drücken Sie nach unten, um einen vorgeschlagenen Tag auszuwählen, oder geben Sie einen Tag-Namen ein."},
        {L::DE, [] { return text(P::EditItemUserNameAccessibility{}); },
         "drücken Sie nach unten, um einen vorgeschlagenen Benutzernamen auszuwählen oder tippen Sie einen "
         "Benutzernamen ein."},
        {L::DE, [] { return text(P::EditItemCreateBannerDescriptionShareWithFamily{}); },
         "Teilen Sie dieses Log-in mit Ihrer Familie, in dem Sie es Ihrem geteilten Tresor hinzufügen."},
    });

    // Byte lengths the texts are known by.
    use(L::FR);
    // size() counts UTF-8 bytes, not characters. The title has 57 characters; the three é and the
    // no-break space take two bytes each, which gives 57 + 4 = 61. An ordinary blank before the
    // question mark would give 60.
    EXPECT_EQ(text(P::EditItemCellularLargeFileSizeAlertTitle{}).size(), 61u);
    use(L::RU);
    // Fourteen Cyrillic letters take 28 - 2 + 2 = 28 bytes, and two of the three blanks add to
    // them; what matters is the last letter.
    EXPECT_EQ(text(P::EditItemAddMoreSsoLoginMenuLabel{}).size(), 30u);
    // Seventeen Cyrillic letters take 34 bytes, the blank one and the three full stops three, so
    // 38. U+2026 is also three bytes in UTF-8, so this length stays the same if the dots are
    // swapped for the ellipsis character; only a comparison of the contents tells the two apart.
    EXPECT_EQ(text(P::EditVaultMenuTitle{}).size(), 38u);
    use(L::EN_US);
    // Fifteen ASCII characters plus the three bytes of U+2026. Three full stops would also give
    // 18, which is why the comparison with "Choose new icon..." further down is needed as well.
    EXPECT_EQ(text(P::EditItemChooseNewIcon{}).size(), 18u);
    EXPECT_EQ(text(P::EditVaultMenuTitle{}).size(), 13u);

    // Look-alikes compare unequal in every equality form.
    use(L::RU);
    // expect_equality is given no locale, so it works on the one set by the last use(); moving a
    // line past a use() changes what it checks. The third argument is the expected result. This
    // string differs from the real text only in its last letter, U+0441 in place of U+0063.
    expect_equality(P::EditItemAddMoreSsoLoginMenuLabel{}, "Войти в аккаунт \u0441", false, "Cyrillic es");
    // This is the check that separates the two endings in ru, since both spellings have the same
    // byte length.
    expect_equality(P::EditVaultMenuTitle{}, "Редактировать сейф\u2026", false, "ru ellipsis");
    use(L::FR);
    // The literal has an ordinary blank before the question mark where the text has U+00A0. On
    // screen the two can look identical, so an editor that normalises blanks could change the
    // catalogue unnoticed without this line.
    expect_equality(P::EditItemCellularLargeFileSizeAlertTitle{},
                    "Télécharger ce fichier en utilisant les données mobiles ?", false, "fr ordinary blank");
    expect_equality(P::SaferollMayBeSavedStart{}, "Vous l'avez peut-être enregistré dans :", false, "fr colon");
    use(L::EN_US);
    expect_equality(P::EditItemChooseNewIcon{}, "Choose new icon...", false, "three full stops");
    // The menu entry carries an ellipsis that the window title lacks, so the shorter string is a
    // true prefix of the text. A comparison that stopped at the end of the shorter string would
    // wrongly report a match.
    expect_equality(P::EditVaultMenuTitle{}, "Edit Vault", false, "menu against window");
    // This line and the next form a pair: the same sentence must be refused with the ASCII
    // apostrophe and accepted with U+2019. The accepted case shows that the refusal comes from the
    // apostrophe and not from some other difference in the wording.
    expect_equality(P::EditItemCustomIconErrorUnsupportedTitle{}, "We weren't able to add that image.", false,
                    "ASCII apostrophe");
    expect_equality(P::EditItemCustomIconErrorUnsupportedTitle{}, "We weren\u2019t able to add that image.", true,
                    "typographic apostrophe");
    expect_equality(P::EmailAddressTitleCase{}, "Email address", false, "lower-case a");
    expect_equality(P::EditItemExpiryText{}, "Expiry", false, "capital E");
    // In English the section title and the field type have different words, although the two
    // coincide in some locales, as the ko check in the alias tests shows. The two phrases
    // therefore cannot be merged.
    expect_equality(P::EditItemLinkAppsSectionTitle{}, "linked app", false, "field type's text");
    // Here the literal is one blank longer than the text, the reverse of the prefix case above, so
    // neither side may be trimmed or cut before comparing.
    expect_equality(P::EmailAliasDeleted{}, "Email deleted ", false, "trailing blank");
    expect_equality(P::EditItemAddMoreEmailMenuLabel{}, "email", false, "lower-case email");
    // An empty string is the extreme prefix case: a comparison over the shorter length would look
    // at zero bytes and succeed.
    expect_equality(P::EditItemAddMoreEmailMenuLabel{}, "", false, "empty");

    // Every locale ends the icon chooser in U+2026; the Saferoll's name stays in Latin letters.
    for (L locale : kAllLocales) {
        // The locale has to be switched before the texts below are read, because each text() call
        // looks at the current setting. The locale's name is streamed into each message, as
        // otherwise a failure in this loop would not say which pass it came from.
        use(locale);
        EXPECT_TRUE(text(P::EditItemChooseNewIcon{}).ends_with("\u2026")) << name(locale);
        // An exact count is used so that a translation which drops one mention, repeats the name
        // or writes one of them in another script fails; a plain contains() would accept a single
        // remaining mention.
        EXPECT_EQ(occurrences(text(P::SaferollErrorDialogMessage{}), "Saferoll"), 2u) << name(locale);
        EXPECT_TRUE(contains(text(P::SaferollMayBeSavedDownloads{}), "Quorvel Saferoll")) << name(locale);
        EXPECT_EQ(occurrences(text(P::EditOnBrex{}), "brex.com"), 1u) << name(locale);
        // Comparing two booleans tests both directions at once: de must contain this spelling, and
        // every other locale must not. Unifying the spelling in either direction makes the test
        // fail.
        EXPECT_EQ(contains(text(P::EmailAliasFastmailIconDescription{}), "FastMail"), locale == L::DE) << name(locale);
    }
}

// Streaming must give the same words as text(), including the locale and the doubled switch in
// force at the moment of the <<. Each part uses a fresh stream, since a shared one would still
// hold the output of the previous locale.
TEST(ItemEditingEmailTexts, DisplayWritesTheCurrentText) {
    use(L::FR);
    std::ostringstream fr;
    fr << P::EmailAddressTitleCase{};
    EXPECT_EQ(fr.str(), "Adresse e-mail");
    use(L::JA);
    std::ostringstream ja;
    ja << P::EmailAliasBlockEmails{};
    EXPECT_EQ(ja.str(), "受信メールをブロック");
    // The second argument turns doubling on, and twice() builds the expected form: the text, one
    // blank, the text again.
    use(L::EN_US, true);
    std::ostringstream doubled;
    doubled << P::EditItemTagAccessibility{};
    EXPECT_EQ(doubled.str(), twice("press down to choose a suggested tag, or type a tag name."));
}

// ---------------------------------------------------------------------------------------------
// Phrases that share texts, and phrases that only look alike

TEST(ItemEditingEmailAliases, SameTextsInEveryLocaleAndState) {
    // The phrases are passed as types, and the string only labels failures. The names in a pair
    // belong to different places in the interface, so a change to the wording of one has to be
    // made for both, or this test fails.
    expect_same_texts<P::EditItemAddMoreMonthYearDateMenuLabel, P::EditItemExpiryDateClassificationMonthYear>(
        "month/year");
    expect_same_texts<P::EditItemAddMoreMenuSecurityQuestionsLabel, P::EditItemSecurityQuestionsSectionTitle>(
        "security questions");
    expect_same_texts<P::EditItemMenuTitle, P::AccessibilityEditItemTitle>("Edit Item");
    expect_same_texts<P::EditItemCustomIconErrorInvalidImageDimensionsTitle,
                      P::EditItemCustomIconErrorUnsupportedTitle>("add-image title");
    // Two phrases that changed together would still be equal to each other, so comparing them does
    // not show what they say. These rows tie three of the pairs to literal words in one locale
    // each; the add-image title is tied down by the apostrophe checks in the first test.
    expect_cases({
        {L::RU, [] { return text(P::EditItemSecurityQuestionsSectionTitle{}); }, "Контрольные вопросы"},
        {L::EO, [] { return text(P::AccessibilityEditItemTitle{}); }, "Redakti Eron"},
        {L::ZH_CN, [] { return text(P::EditItemExpiryDateClassificationMonthYear{}); }, "月/年"},
    });
}

// Covers texts that agree in some locales and differ in others, where merging the phrases would
// lose a translation. In the menu entry check, the parentheses around the conditional are needed
// because + binds tighter than ?:. For en-US it works out as "Edit Vault" plus U+2026, for ru as
// the window title plus three full stops.
TEST(ItemEditingEmailAliases, TextsThatCoincideOnlyInSomeLocales) {
    // The Edit menu's title and "Editing" share their words in five locales only.
    for (L locale : kAllLocales) {
        use(locale);
        // The expected answer is computed per locale and compared with the actual one, so the list
        // is exact: a listed locale whose two texts drift apart fails, and so does an unlisted one
        // whose texts become equal. Whoever changes either translation must update the list along
        // with it.
        const bool same = listed({L::DE, L::EO, L::IT, L::ZH_CN, L::ZH_TW}, locale);
        EXPECT_EQ(text(P::Editing{}) == text(P::EditMenuTitle{}), same) << name(locale);
        // The family and team versions of the banner must stay distinct in every locale; this
        // catches a translation pasted into both.
        EXPECT_NE(text(P::EditItemCreateBannerDescriptionShareWithFamily{}),
                  text(P::EditItemCreateBannerDescriptionShareWithTeam{}))
            << name(locale);
        // The menu entry is the window title with the ellipsis attached (three full stops in ru).
        EXPECT_EQ(text(P::EditVaultMenuTitle{}),
                  text(P::EditVaultWindowTitle{}) + (locale == L::RU ? "..." : "\u2026"))
            << name(locale);
    }
    use(L::NL);
    // nl is not in the list above, so its Edit menu has a word of its own. Both lines are needed:
    // one accepts the right word, the other refuses a different Dutch word for the same action.
    expect_equality(P::EditMenuTitle{}, "Wijzig", true, "nl Edit menu");
    expect_equality(P::EditMenuTitle{}, "Bewerken", false, "nl Edit menu");
    use(L::KO);
    // The same two phrases agree in ko and differ in zh-CN, which shows that the coincidence
    // belongs to the locale and not to the phrases.
    EXPECT_EQ(text(P::EditItemLinkAppFieldType{}), text(P::EditItemLinkAppsSectionTitle{}));
    use(L::ZH_CN);
    EXPECT_NE(text(P::EditItemLinkAppFieldType{}), text(P::EditItemLinkAppsSectionTitle{}));
    EXPECT_EQ(text(P::EditRedoMenuTitle{}), "重做");
    use(L::ES_ES);
    // The es-ES text is kept in a string of its own because the next step switches the locale,
    // after which the phrase would give the pt-BR text. The two are then compared, and the saved
    // copy is checked against the literal so that they cannot both be wrong in the same way.
    const std::string es = text(P::SaferollImport{});
    use(L::PT_BR);
    EXPECT_EQ(text(P::SaferollImport{}), es);
    EXPECT_EQ(es, "Importar Saferoll");
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(ItemEditingEmailArguments, InsertedByteForByteWhereTheLocalePutsThem) {
    // The argument goes in unchanged, and the blanks around it belong to the template. With an
    // empty argument, zh-CN therefore keeps two blanks in a row where the name would stand, while
    // ja, which has none there, starts directly with its particle. An argument such as "{1}" comes
    // out as typed, so the filled text must not be scanned for placeholders again, and "100% {2}"
    // must not be read as a format string.
    expect_cases({
        // The file size before, inside or joined to the sentence.
        {L::EN_US, [] { return text(P::EditItemCellularLargeFileSizeAlertMessage{"25 MB"}); },
         "This file size is 25 MB. Using data over a cellular network may incur additional fees."},
        {L::EO, [] { return text(P::EditItemCellularLargeFileSizeAlertMessage{"25 MB"}); },
         "This file size is 25 MB. Using data over a cellular network may incur additional fees."},
        {L::JA, [] { return text(P::EditItemCellularLargeFileSizeAlertMessage{"25 MB"}); },
         "このファイルサイズは25 MBです。携帯電話ネットワークでデータを使用する場合、別途料金が発生する場合があります。"},
        {L::RU, [] { return text(P::EditItemCellularLargeFileSizeAlertMessage{"25 MB"}); },
         "Размер этого файла \u2014 25 MB. За использование данных через сеть мобильной связи может взиматься "
         "дополнительная плата."},
        {L::ZH_CN, [] { return text(P::EditItemCellularLargeFileSizeAlertMessage{"25 MB"}); },
         "文件大小为 25 MB。使用蜂窝网络数据可能会产生额外费用。"},
        // Tooltips: the target first, in the middle or last.
        {L::EN_US, [] { return text(P::EditItemDeleteFieldTooltip{"Website"}); }, "Delete Website"},
        {L::DE, [] { return text(P::EditItemDeleteFieldTooltip{"Website"}); }, "Website löschen"},
        {L::JA, [] { return text(P::EditItemDeleteFieldTooltip{"Website"}); }, "Websiteを削除"},
        {L::KO, [] { return text(P::EditItemDeleteFieldTooltip{"Website"}); }, "Website 삭제"},
        {L::DE, [] { return text(P::EditItemDeleteLinkTooltip{"Bank"}); }, "Link zu Bank löschen"},
        {L::RU, [] { return text(P::EditItemDeleteSectionTooltip{"A"}); }, "Удалить раздел A и его поля"},
        {L::ZH_TW, [] { return text(P::EditItemDeleteLinkTooltip{"Bank"}); }, "刪除到 Bank 的連結"},
        {L::EN_US, [] { return text(P::EditItemExpiryDropdownActionAlertScheduledLabel{"Friday"}); },
         "Alert is scheduled for Friday."},
        {L::DE, [] { return text(P::EditItemExpiryDropdownActionAlertScheduledLabel{"Friday"}); },
         "Alarm ist für Friday geplant."},
        {L::KO, [] { return text(P::EditItemExpiryDropdownActionAlertScheduledLabel{"Friday"}); },
         "Friday에 알림이 예약되었습니다."},
        {L::IT, [] { return text(P::EditItemExpiryDropdownActionAlertScheduledLabel{"1/2"}); },
         "L\u2019avviso è programmato per: 1/2."},
        {L::FR, [] { return text(P::EditItemExpiryDropdownActionAlertScheduledLabel{"1/2"}); },
         "L'alerte est prévue pour 1/2."},
        // Empty arguments leave the fixed words with all their blanks.
        {L::EN_US, [] { return text(P::EditItemCellularLargeFileSizeAlertMessage{""}); },
         "This file size is . Using data over a cellular network may incur additional fees."},
        {L::EN_US, [] { return text(P::EditItemDeleteLinkTooltip{""}); }, "Delete link to "},
        {L::JA, [] { return text(P::EditItemDeleteLinkTooltip{""}); }, "へのリンクを削除"},
        {L::ZH_CN, [] { return text(P::EditItemDeleteLinkTooltip{""}); }, "删除指向  的链接"},
        {L::EN_US, [] { return text(P::EditItemExpiryDropdownActionAlertScheduledLabel{""}); },
         "Alert is scheduled for ."},
        {L::ZH_CN, [] { return text(P::EditItemExpiryDropdownActionAlertScheduledLabel{""}); }, "警报已设置于 。"},
        // Braces and percent signs are ordinary characters.
        {L::EN_US, [] { return text(P::EditItemCellularLargeFileSizeAlertMessage{"{1}"}); },
         "This file size is {1}. Using data over a cellular network may incur additional fees."},
        {L::EN_US, [] { return text(P::EditItemExpiryDropdownActionAlertScheduledLabel{"{1}"}); },
         "Alert is scheduled for {1}."},
        {L::DE, [] { return text(P::EditItemDeleteSectionTooltip{"100% {2}"}); }, "100% {2} und dessen Felder löschen"},
    });

    // Doubled: the filled template twice, the argument in both copies.
    use(L::EN_US, true);
    // Doubling comes after filling, so "Website" appears in both halves. Doubling the template
    // first and filling only one placeholder would leave the second half without it.
    EXPECT_EQ(text(P::EditItemDeleteSectionTooltip{"Website"}), twice("Delete Website and its fields"));
    // With an empty argument the filled template is "Delete " with its trailing blank. Doubling
    // joins two of these with one more blank, so there are two blanks in the middle and one at the
    // end, 15 bytes in all. Trimming either half would break this.
    EXPECT_EQ(text(P::EditItemDeleteFieldTooltip{""}), "Delete  Delete ");
    EXPECT_EQ(text(P::EditItemCellularLargeFileSizeAlertMessage{"2 GB"}),
              twice("This file size is 2 GB. Using data over a cellular network may incur additional fees."));
    EXPECT_EQ(text(P::EditItemExpiryDropdownActionAlertScheduledLabel{"Friday"}),
              twice("Alert is scheduled for Friday."));
}

// ---------------------------------------------------------------------------------------------
// more_actions after the text's own punctuation

TEST(ItemEditingEmailMoreActions, SeparatorFollowsTheLastCharacter) {
    // The separator is ". " whatever the text ends in, and nothing is merged or dropped. A text
    // ending in a full stop gets two in a row, "On date..." gets four, and a question mark or
    // colon is followed directly by the full stop. The separator stays ASCII in zh-CN too; only
    // the words after it follow the locale. Phrases with arguments are filled first, as the
    // "Friday" row shows.
    expect_cases({
        {L::EN_US, [] { return P::EditItemChooseNewIcon{}.more_actions(); }, "Choose new icon\u2026. More Actions"},
        {L::EN_US, [] { return P::EditItemCreditCardNumberAccessibilityLabel{}.more_actions(); },
         "Type the credit card number.. More Actions"},
        {L::EN_US, [] { return P::EditItemCellularLargeFileSizeAlertTitle{}.more_actions(); },
         "Upload this file using mobile data?. More Actions"},
        {L::EN_US, [] { return P::EditItemExpiryShowAlertSpecificDate{}.more_actions(); }, "On date.... More Actions"},
        {L::EN_US, [] { return P::SaferollMayBeSavedStart{}.more_actions(); }, "You may have saved it in:. More Actions"},
        {L::EN_US, [] { return P::EditItemExpiryDropdownActionAlertScheduledLabel{"Friday"}.more_actions(); },
         "Alert is scheduled for Friday.. More Actions"},
        {L::DE, [] { return P::EditItemDeleteFieldTooltip{"Website"}.more_actions(); },
         "Website löschen. Mehr Aktionen"},
        {L::DE, [] { return P::EditItemCellularLargeFileSizeAlertMessage{"5 MB"}.more_actions(); },
         "Diese Datei hat eine Größe von 5 MB. Wenn Daten über ein Mobilfunknetz übertragen werden, können "
         "zusätzliche Gebühren anfallen.. Mehr Aktionen"},
        {L::ZH_CN, [] { return P::EditItemAddMoreAddressMenuLabel{}.more_actions(); }, "地址. 更多操作"},
        {L::FR, [] { return P::EditItemMenuTitle{}.more_actions(); }, "Modifier l'élément. Plus d\u2019actions"},
    });
    // The final true runs these rows with doubling on. The text and the added words are doubled
    // separately and the separator is written once: "Employee Employee", then ". ", then "More
    // Actions More Actions". Doubling the finished string instead would give "Employee. More
    // Actions Employee. More Actions".
    expect_cases(
        {
            {L::EN_US, [] { return P::EmployeeVaultName{}.more_actions(); },
             "Employee Employee. More Actions More Actions"},
            {L::EN_US, [] { return P::EditItemDeleteSectionTooltip{"A"}.more_actions(); },
             "Delete A and its fields Delete A and its fields. More Actions More Actions"},
            {L::DE, [] { return text(P::EmployeeVaultName{}); }, "Angestellte Angestellte"},
            {L::JA, [] { return text(P::EditItemAddMoreMonthYearDateMenuLabel{}); }, "月\uff0f年 月\uff0f年"},
        },
        true);
    // The locale and the switch are set again here because the checks below stand outside the
    // table and read whatever state is current.
    use(L::EN_US, true);
    // Eight letters, one blank and eight letters again: 8 + 1 + 8 = 17.
    EXPECT_EQ(text(P::EmployeeVaultName{}).size(), 17u);
    // Equality compares against the text as it would be shown, so with doubling on the doubled
    // string matches and the single one, which matches in plain en-US, no longer does.
    expect_equality(P::EmailAliasDeleted{}, "Email deleted Email deleted", true, "doubled");
    expect_equality(P::EmailAliasDeleted{}, "Email deleted", false, "doubled");
}

// ---------------------------------------------------------------------------------------------
// Locales that show English

TEST(ItemEditingEmailLocales, EnglishOnlyWhereThePhraseHasNoTextOfItsOwn) {
    // The braces name the locales, apart from en-US, whose text equals the English one; an empty
    // list means that every other locale must differ. A new translation for a listed locale, or a
    // lost one elsewhere, makes the check fail until the list is changed.
    expect_english_only_in([] { return text(P::EditItemAddMoreAddressMenuLabel{}); }, {}, "Address");
    // The check sees only the resulting string. A locale whose own word is spelled as in English
    // has to be listed just like one that has no word of its own.
    expect_english_only_in([] { return text(P::EditItemAddMoreDateMenuLabel{}); }, {L::FR}, "Date");
    expect_english_only_in([] { return text(P::EditItemAddMoreEmailMenuLabel{}); }, {L::IT, L::PT_BR}, "Email");
    expect_english_only_in([] { return text(P::EditItemAddMoreMenuSectionLabel{}); }, {L::FR}, "Section");
    expect_english_only_in([] { return text(P::EditItemAddMoreMenuSecurityQuestionsDetailsLabel{}); }, {L::EO},
                           "details");
    expect_english_only_in([] { return text(P::EditItemAddMoreTextMenuLabel{}); }, {L::DE}, "Text");
    // ru is absent from this long list, so it must show something other than "URL".
    expect_english_only_in([] { return text(P::EditItemAddMoreUrlMenuLabel{}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::ZH_CN, L::ZH_TW},
                           "URL");
    // The lambda supplies the same argument for each locale, so a difference can come only from
    // the surrounding words. That eo shows English here agrees with its row in the argument table.
    expect_english_only_in([] { return text(P::EditItemCellularLargeFileSizeAlertMessage{"1 MB"}); }, {L::EO},
                           "size message");
    expect_english_only_in([] { return text(P::EditItemCreateBannerActionAddToSharedVault{}); }, {}, "banner action");
    expect_english_only_in([] { return text(P::EditItemCreditCardNumberAccessibilityLabel{}); }, {L::EO},
                           "card number");
    // The title and subtitle of this error are decided separately: eo has its own title but shows
    // the English subtitle. English therefore stands in phrase by phrase, and one message can mix
    // both languages.
    expect_english_only_in([] { return text(P::EditItemCustomIconErrorFailedToOpenTitle{}); }, {}, "open title");
    expect_english_only_in([] { return text(P::EditItemCustomIconErrorFailedToOpenSubtitle{}); }, {L::EO},
                           "open subtitle");
    expect_english_only_in([] { return text(P::EditItemDeleteLinkTooltip{"x"}); }, {}, "link tooltip");
    expect_english_only_in([] { return text(P::EditItemExpiryDateFormatSettingsAccessibilityLabel{}); }, {},
                           "date format button");
    expect_english_only_in([] { return text(P::EditItemExpiryDropdownActionAlertScheduledLabel{"x"}); }, {},
                           "scheduled");
    expect_english_only_in([] { return text(P::EditItemExpiryShowAlertOneDayBefore{}); }, {L::EO}, "one day");
    expect_english_only_in([] { return text(P::EditItemExpiryText{}); }, {}, "expiry");
    // Another mixed pair: eo shows English for the first question and its own words for further
    // ones.
    expect_english_only_in([] { return text(P::EditItemSecurityQuestionAddFirst{}); }, {L::EO}, "add first");
    expect_english_only_in([] { return text(P::EditItemSecurityQuestionAddMore{}); }, {}, "add more");
    expect_english_only_in([] { return text(P::EditItemSecurityQuestionValuePlaceholder{}); }, {L::EO}, "answer");
    expect_english_only_in([] { return text(P::EditItemSshGenerateSshKeyLabel{}); }, {L::EO}, "generate key");
    expect_english_only_in([] { return text(P::EditItemSshReplacePrivateKeyButtonLabel{}); }, {}, "replace key");
    expect_english_only_in([] { return text(P::EditItemTitleIconContentDescription{}); }, {L::EO}, "item icon");
    expect_english_only_in([] { return text(P::EditPasteMenuTitle{}); }, {L::EO}, "Paste");
    expect_english_only_in([] { return text(P::EditOnBrex{}); }, {}, "EditOnBrex");
    expect_english_only_in([] { return text(P::EditVaultWindowTitle{}); }, {}, "Edit Vault");
    expect_english_only_in([] { return text(P::EmailAliasDeleted{}); }, {L::EO}, "alias deleted");
    expect_english_only_in([] { return text(P::SaferollMayBeSavedDownloads{}); }, {L::EO}, "downloads");

    expect_cases({
        {L::EO, [] { return text(P::EditItemCreateBannerActionAddToSharedVault{}); }, "Aldonu al Kunhava Sekurkofron"},
        {L::EO, [] { return text(P::EditItemCustomIconErrorFailedToOpenTitle{}); }, "Ni ne povas legi tiun dosieron."},
        {L::EO, [] { return text(P::EditItemExpiryText{}); }, "eksvalidi\u011do"},
        {L::EO, [] { return text(P::EditItemSecurityQuestionAddMore{}); }, "aldonu alian demandon"},
        {L::EO, [] { return text(P::EditItemSshReplacePrivateKeyButtonLabel{}); },
         "Anstata\u016digu Privatan \u015closilon"},
        {L::EO, [] { return text(P::EditOnBrex{}); }, "Redakti per brex.com"},
        {L::EO, [] { return text(P::EditVaultWindowTitle{}); }, "Redakti Sekurkofron"},
    });

    // Equality follows the locale: the English text stops matching once the locale has its own.
    use(L::DE);
    // Each German text is accepted and, for the expiry phrase, the English word is refused in the
    // same locale, so a lookup that matched any language would be caught.
    expect_equality(P::EditItemExpiryText{}, "gültig bis", true, "de expiry");
    expect_equality(P::EditItemExpiryText{}, "expiry", false, "de expiry");
    // Both phrases give "Bearbeiten", in line with de being one of the locales where they
    // coincide.
    expect_equality(P::Editing{}, "Bearbeiten", true, "de Editing");
    expect_equality(P::EditMenuTitle{}, "Bearbeiten", true, "de Edit");
    expect_equality(P::EmailAliasDeleted{}, "E-Mail gelöscht", true, "de alias deleted");
    // The English title is refused through one phrase and the German one accepted through the
    // phrase that shares its texts. Together with the alias test this covers both names.
    expect_equality(P::EditItemMenuTitle{}, "Edit Item", false, "de Edit Item");
    expect_equality(P::AccessibilityEditItemTitle{}, "Objekt bearbeiten", true, "de Edit Item");
    use(L::EN_US);
    // en-US is not among the locales where Editing and the Edit menu agree, so the shorter word, a
    // prefix of neither more nor less than the start of the text, must not be enough for a match.
    expect_equality(P::Editing{}, "Edit", false, "en Editing");
    // The same literal is refused when doubling is on, and with a trailing blank it is refused in
    // this state too; this is the plain case that both of those depart from.
    expect_equality(P::EmailAliasDeleted{}, "Email deleted", true, "en alias deleted");
}

}  // namespace
