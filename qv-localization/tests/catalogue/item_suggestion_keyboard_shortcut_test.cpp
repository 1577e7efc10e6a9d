// Behaviour of the item-suggestion, item-view, month-name and keyboard-shortcut phrases: texts whose
// characters are easy to lose, the locales that show English, the phrases that share their texts,
// arguments inserted byte for byte, the RSA key size's plural choice, doubled text, more_actions,
// equality and the three-paragraph keychain comment. Every phrase of the area is already walked in
// every locale by the catalogue walk; these tables hold what the texts single out.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// Reads localized phrases back under a chosen locale and compares them with literal UTF-8 text. A
// call to use selects the locale and, optionally, the doubled state, and that choice holds for the
// statements after it, so the order of calls matters. Phrases are built on the spot and read
// through text, equality, more_actions or stream output, all of which follow the current choice.
// Tables pair a locale with a lambda, so the phrase is read when the row is checked and not while
// the table is built. The constant below is the one copy of the address that the keychain checks
// search for and count.
const std::string kArticle = "https://support.quorvel.com/touch-id-apple-watch-security-mac/";

// ---------------------------------------------------------------------------------------------
// Texts

TEST(ItemSuggestionKeyboardShortcutTexts, CharactersThatAreEasyToLose) {
    // A row holds the locale, a lambda that reads the phrase and the expected text. The lambda
    // matters: a plain text(...) in the row would be evaluated while the list is being built,
    // under whatever locale was set before. Expected texts are compared as bytes, so a lost
    // accent, a swapped full stop or a changed blank fails its row.
    expect_cases({
        // The catalogue's title has its own ru and zh-CN texts.
        {L::RU, [] { return text(P::ItemSuggestionsCatalogModalTitle{}); }, "Новые элемент"},
        {L::ZH_CN, [] { return text(P::ItemSuggestionsCatalogModalTitle{}); }, "新建项目"},
        {L::ZH_CN, [] { return text(P::ItemSuggestionsCatalogNewItemHeaderTitle{}); }, "新的项目"},
        {L::EO, [] { return text(P::ItemSuggestionsCatalogShowAllCategories{}); }, "Malkaŝi ĉiujn kategoriojn"},
        // Three full stops in zh-CN, the ellipsis character elsewhere.
        {L::ZH_CN, [] { return text(P::ItemViewFileUploading{}); }, "上传中..."},
        {L::ZH_TW, [] { return text(P::ItemViewFileUploading{}); }, "正在上傳\u2026"},
        {L::EN_US, [] { return text(P::ItemViewFileIsUploadingLabel{}); }, "Uploading\u2026"},
        {L::DE, [] { return text(P::ItemViewEmailAliasLabel{}); }, "E-Mail"},
        {L::FR, [] { return text(P::ItemViewEmailAliasLabel{}); }, "e-mail"},
        // Ideographic comma and full-width parentheses around the count, no blanks.
        {L::JA, [] { return text(P::ItemViewSshKeyTypeRsa_Bits{2048}); }, "RSA\u30012048ビット"},
        {L::ZH_CN, [] { return text(P::ItemViewSshKeyTypeRsa_Bits{2048}); }, "RSA\uff082048-位\uff09"},
        {L::ZH_TW, [] { return text(P::ItemViewSshKeyTypeRsa_Bits{2048}); }, "RSA\uff082048-位元\uff09"},
        // Month names: eo in lower case, ASCII digits in ja and zh-CN, a numeral in zh-TW.
        {L::EO, [] { return text(P::January{}); }, "januaro"},
        {L::ES_ES, [] { return text(P::January{}); }, "Enero"},
        {L::JA, [] { return text(P::July{}); }, "7月"},
        {L::ZH_CN, [] { return text(P::July{}); }, "7月"},
        {L::KO, [] { return text(P::July{}); }, "7월"},
        {L::ZH_TW, [] { return text(P::July{}); }, "七月"},
        {L::NL, [] { return text(P::January{}); }, "Januari"},
        // The notice's markup belongs to each text: single asterisks in ja, a plain apostrophe in en-US.
        {L::EN_US, [] { return text(P::ItemsCannotBeImportedWhileTravelModeIsOn{}); },
         "Items can't be imported while **Travel Mode** is on."},
        {L::JA, [] { return text(P::ItemsCannotBeImportedWhileTravelModeIsOn{}); },
         "*トラベルモード*がオンの間は、アイテムをインポートできません。"},
        {L::ZH_CN, [] { return text(P::ItemsCannotBeImportedWhileTravelModeIsOn{}); },
         "**旅行模式**开启时\uff0c无法导入项目\u3002"},
        {L::RU, [] { return text(P::ItemsCannotBeImportedWhileTravelModeIsOn{}); },
         "Элементы нельзя импортировать, пока включен **Режим поездок**."},
        {L::FR, [] { return text(P::ItemsCannotBeImportedWhileTravelModeIsOn{}); },
         "Les éléments ne peuvent pas être importés tant que le **mode Voyage** est activé."},
        // Key names: abbreviation periods, capitals, joins and the plain plus sign.
        {L::FR, [] { return text(P::KeyboardShortcutCapslock{}); }, "Verr Maj."},
        {L::FR, [] { return text(P::KeyboardShortcutNumlock{}); }, "Verr. num"},
        {L::FR, [] { return text(P::KeyboardShortcutScrolllock{}); }, "Arrêt défil."},
        {L::FR, [] { return text(P::KeyboardShortcutShift{}); }, "Maj"},
        {L::ES_ES, [] { return text(P::KeyboardShortcutCapslock{}); }, "Bloq Mayús"},
        {L::JA, [] { return text(P::KeyboardShortcutCapslock{}); }, "CapsLock"},
        {L::KO, [] { return text(P::KeyboardShortcutScrolllock{}); }, "Scroll Lock"},
        {L::EN_US, [] { return text(P::KeyboardShortcutScrolllock{}); }, "Scrolllock"},
        {L::FR, [] { return text(P::KeyboardShortcutBackspace{}); }, "RetourArr"},
        {L::FR, [] { return text(P::KeyboardShortcutPrintScreen{}); }, "Impr. écran"},
        {L::IT, [] { return text(P::KeyboardShortcutPageUp{}); }, "Pag Su"},
        {L::IT, [] { return text(P::KeyboardShortcutPageDown{}); }, "Pag giù"},
        {L::ZH_TW, [] { return text(P::KeyboardShortcutReturn{}); }, "Return/Enter"},
        {L::PT_BR, [] { return text(P::KeyboardShortcutReturn{}); }, "Enter"},
        {L::RU, [] { return text(P::KeyboardShortcutPageDown{}); }, "Клавиша Page Down"},
        {L::JA, [] { return text(P::KeyboardShortcutPlus{}); }, "+"},
        {L::EN_US, [] { return text(P::KeyboardShortcutNumpadDivide{}); }, "Numpad \\"},
        {L::JA, [] { return text(P::KeyboardShortcutNumpadDivide{}); }, "テンキー \\"},
        {L::JA, [] { return text(P::KeyboardShortcutNumpadDecimal{}); }, "Numpad"},
        {L::PT_BR, [] { return text(P::KeyboardShortcutNumpadDecimal{}); }, "Teclado numérico."},
        {L::ES_ES, [] { return text(P::KeyboardShortcutNumpadDecimal{}); }, "Teclado numérico ."},
        {L::ZH_CN, [] { return text(P::KeyboardShortcutNumpadMultiply{}); }, "数字键盘星号"},
        {L::NL, [] { return text(P::KeyboardShortcutNumpadEqual{}); }, "= via numpad"},
        {L::ES_ES, [] { return text(P::KeyboardShortcutPlayPause{}); }, "Reproducir/Pausar"},
        {L::FR, [] { return text(P::KeyboardShortcutPlayPause{}); }, "Lecture / Pause"},
        {L::PT_BR, [] { return text(P::KeyboardShortcutVolumeDown{}); }, "Volume -"},
        // Shortcut labels: one accent in the fr delete label, ASCII "1" and "Web" in ja, the middle dot.
        {L::FR, [] { return text(P::KeyboardShortcutsDeleteItemLabel{}); }, "Supprimer l'élement"},
        {L::FR, [] { return text(P::KeyboardShortcutsEditItemLabel{}); }, "Modifier l'élément"},
        {L::JA, [] { return text(P::KeyboardShortcutsCopyPrimaryFieldLabel{}); }, "1次フィールドをコピー"},
        {L::JA, [] { return text(P::KeyboardShortcutsGoAndFillInWebBrowserLabel{}); }, "Webブラウザで開いて入力"},
        {L::DE, [] { return text(P::KeyboardShortcutsGoAndFillInWebBrowserLabel{}); },
         "In Webbrowser öffnen & ausfüllen"},
        {L::JA, [] { return text(P::KeyboardShortcutsShowSidebarLabel{}); }, "サイドバーを表示\u30fb非表示"},
        {L::PT_BR, [] { return text(P::KeyboardShortcutsAllAccountsLabel{}); }, "Passar para Todas as contas"},
        {L::JA, [] { return text(P::KeyboardShortcutsLockQuorvelLabel{}); }, "Quorvelをロック"},
        {L::ZH_CN, [] { return text(P::KeyboardShortcutsQXSearchInAppLabel{}); }, "在 Quorvel 应用中搜索"},
        {L::NL, [] { return text(P::KeyboardShortcutsQXSearchInAppLabel{}); }, "Zoeken in Quorvel-app"},
        {L::NL, [] { return text(P::KeyboardShortcutsQXActionsMenuLabel{}); }, "Menu Acties"},
        {L::IT, [] { return text(P::KeyboardShortcutsWindowTitleQX{}); }, "Scorciatoie di Accesso Rapido"},
        {L::FR, [] { return text(P::KeyboardShortcutsQXOpenInMainAppLabel{}); },
         "Ouvrir l'élément dans l'application Quorvel"},
        {L::ZH_CN, [] { return text(P::KeyboardShortcutsBasicsSectionTitle{}); }, "基础"},
        {L::ZH_TW, [] { return text(P::KeyboardShortcutsBasicsSectionTitle{}); }, "基本"},
    });

    // From here the checks call use themselves, and the locale stays in force until the next use.
    // Statements moved across such a call would be checked against another locale's text.
    use(L::ZH_CN);
    // Three Han characters of three bytes each and three ASCII full stops make 9 + 3 = 12 bytes.
    // The ellipsis character also takes three bytes, so the size would be 12 with it too; the
    // equality check that follows is what tells the two endings apart.
    EXPECT_EQ(text(P::ItemViewFileUploading{}).size(), 12u);
    expect_equality(P::ItemViewFileUploading{}, "上传中\u2026", false, "zh-CN uploading with an ellipsis");
    use(L::JA);
    // One byte means the ASCII plus sign. The fullwidth plus U+FF0B takes three bytes in UTF-8,
    // and the next check makes sure it does not compare equal either.
    EXPECT_EQ(text(P::KeyboardShortcutPlus{}).size(), 1u);
    expect_equality(P::KeyboardShortcutPlus{}, "\uff0b", false, "ja plus, fullwidth");
    // The ja text marks the mode's name with single asterisks, so the same sentence with double
    // asterisks has two more bytes and must compare unequal.
    expect_equality(P::ItemsCannotBeImportedWhileTravelModeIsOn{},
                    "**トラベルモード**がオンの間は、アイテムをインポートできません。", false, "ja notice, strong");
    use(L::EN_US);
    // The en-US notice uses the ASCII apostrophe. The keychain comment in the same locale uses
    // U+2019, so the apostrophe style is a property of the single text and cannot be unified for
    // the locale without failing one of the two tests.
    expect_equality(P::ItemsCannotBeImportedWhileTravelModeIsOn{},
                    "Items can\u2019t be imported while **Travel Mode** is on.", false, "notice, typographic");
    // In the table above, the literal with two backslashes stands for a single backslash
    // character. This check makes sure that a forward slash in its place is not accepted.
    expect_equality(P::KeyboardShortcutNumpadDivide{}, "Numpad /", false, "divide with a slash");
    // Composed letters only: a base letter and a combining mark compare unequal.
    use(L::FR);
    // The escapes spell out the composed letters, so the expectation does not depend on how an
    // editor saves accented characters. U+00C9 is two bytes, C3 89.
    expect_equality(P::KeyboardShortcutsSelectedItemSectionTitle{}, "\u00c9l\u00e9ment s\u00e9lectionn\u00e9", true,
                    "fr selected item");
    // Looks the same on screen but holds other bytes: E followed by U+0301 takes three bytes where
    // the composed letter takes two. Comparison does no Unicode normalization, so this form must
    // be unequal.
    expect_equality(P::KeyboardShortcutsSelectedItemSectionTitle{}, "E\u0301le\u0301ment se\u0301lectionne\u0301",
                    false, "fr selected item, decomposed");
    expect_equality(P::KeyboardShortcutsDeleteItemLabel{}, "Supprimer l'élément", false, "fr delete, two accents");
    use(L::NL);
    // The same pair of checks for a diaeresis: U+00EB is the composed letter, while the next line
    // writes e followed by U+0308.
    expect_equality(P::KeyboardShortcutsCopyPasswordLabel{}, "Wachtwoord kopi\u00ebren", true, "nl copy");
    expect_equality(P::KeyboardShortcutsCopyPasswordLabel{}, "Wachtwoord kopie\u0308ren", false, "nl copy, decomposed");
    use(L::ES_ES);
    // The words match the es-ES title but the capitals do not, so the comparison must fail; case
    // is never folded.
    expect_equality(P::KeyboardShortcuts{}, "Atajos Del Teclado", false, "es-ES title, capitals");
}

// The en-US comment is checked in full first and then kept as the reference for the rest of the
// test: the other locales are compared with it, altered copies of it must be unequal, and the
// doubled and more_actions texts are built from it. An edit to the English wording therefore needs
// only the first expectation changed, plus the doubled fragment if the title or the last sentence
// changes.
TEST(ItemSuggestionKeyboardShortcutTexts, KeychainCommentHasThreeParagraphsAndOneAddress) {
    use(L::EN_US);
    // Held in its own string because later steps switch the locale and still need the English
    // bytes.
    const std::string english = text(P::KeychainComment{});
    EXPECT_EQ(english,
              "Quorvel Touch ID and Apple Watch Unlock Key\n\nYour account key is encrypted by the Secure Enclave and "
              "then saved in this item. Learn more about the security of using Touch ID or Apple Watch to unlock "
              "Quorvel: " +
                  kArticle +
                  "\n\nThis key is stored in a format that Keychain Access doesn\u2019t understand, so you won\u2019t "
                  "be able to reveal its password.");

    // What stands right before and after the address in each locale.
    const std::vector<std::pair<L, std::pair<std::string, std::string>>> around = {
        {L::EN_US, {"unlock Quorvel: ", "\n\n"}},
        {L::FR, {"pour déverrouiller Quorvel\u00a0: ", "\n\n"}},
        {L::ZH_CN, {"的内容\uff1a", "\n\n"}},
        {L::ZH_TW, {"的內容\uff1a", "\n\n"}},
        {L::JA, {"詳細については\u3001", "をご覧ください\u3002\n\n"}},
        {L::KO, {"자세히 알아보기: ", "\n\n"}},
    };
    // The text before the address, the address and the text after it are joined into one search
    // string, so a blank too many, a missing one or a changed colon next to the address fails. In
    // ja the sentence goes on after the address and the paragraph break comes only after its full
    // stop; in the other listed locales the break follows the address directly.
    for (const auto& [locale, edges] : around) {
        use(locale);
        EXPECT_TRUE(contains(text(P::KeychainComment{}), edges.first + kArticle + edges.second)) << name(locale);
    }

    for (L locale : kAllLocales) {
        use(locale);
        const std::string comment = text(P::KeychainComment{});
        // Exactly one occurrence shows that the address is neither dropped, translated nor
        // repeated in any locale.
        EXPECT_EQ(occurrences(comment, kArticle), 1u) << name(locale);
        EXPECT_EQ(occurrences(comment, "\n\n"), 2u) << name(locale);
        // Two paragraph breaks account for 2 x 2 = 4 line feeds. A fifth one, such as a wrapped
        // line inside a paragraph, would leave the count of breaks at two but raise this one.
        EXPECT_EQ(occurrences(comment, "\n"), 4u) << name(locale);
        // A stray carriage return could sit in the text without changing either line feed count,
        // so it is ruled out on its own.
        EXPECT_FALSE(contains(comment, "\r")) << name(locale);
        // The counts alone would also accept a text that starts with a blank line and has only one
        // break inside. Together with the check of the last character this makes both breaks
        // separate paragraphs.
        EXPECT_NE(comment.front(), '\n') << name(locale);
        EXPECT_NE(comment.back(), '\n') << name(locale);
        // Works in both directions: eo must show the English comment byte for byte, and a
        // translated locale fails if it falls back to English.
        EXPECT_EQ(comment == english, locale == L::EN_US || locale == L::EO) << name(locale);
    }

    use(L::FR);
    const std::string french = text(P::KeychainComment{});
    // The fr comment mixes both apostrophes: the ASCII one here and U+2019 in the phrase checked
    // next. Replacing one kind by the other throughout the text would break one of these two
    // lines.
    EXPECT_TRUE(contains(french, "de l'utilisation")) << french;
    EXPECT_TRUE(contains(french, "trousseaux d\u2019accès")) << french;
    std::string plain_space = french;
    // The no-break space U+00A0 is two bytes in UTF-8, so replacing two bytes swaps the blank
    // alone and leaves the colon in place. The sequence has to be present, because replace throws
    // std::out_of_range when find returns npos; the fr row of the table above checks for it.
    plain_space.replace(plain_space.find("\u00a0:"), 2, " ");
    expect_equality(P::KeychainComment{}, plain_space, false, "fr comment with a plain space");
    use(L::IT);
    // With a start position of 0, rfind can match only at the beginning of the string, so a result
    // of 0 means that the text starts with this title and the paragraph break, and npos that it
    // does not.
    EXPECT_EQ(
        text(P::KeychainComment{}).rfind("Sblocco della chiave Quorvel con Touch ID/Face ID e Apple Watch\n\n", 0), 0u);

    use(L::EN_US);
    std::string single_feeds = english;
    // Erasing at the found position leaves the second line feed of the pair there, and the search
    // goes on one byte later. The two pairs in the English text become two single line feeds, and
    // the loop ends because no pair is left.
    for (auto at = single_feeds.find("\n\n"); at != std::string::npos; at = single_feeds.find("\n\n", at + 1)) {
        single_feeds.erase(at, 1);
    }
    expect_equality(P::KeychainComment{}, single_feeds, false, "comment with single line feeds");
    // U+2019 is three bytes in UTF-8, which is why the loop replaces three bytes by one. The loop
    // ends because the replacement does not contain the character searched for. The English text
    // has two of them, so this copy ends up four bytes shorter than the original.
    std::string straight = english;
    while (straight.find("\u2019") != std::string::npos) straight.replace(straight.find("\u2019"), 3, "'");
    expect_equality(P::KeychainComment{}, straight, false, "comment with plain apostrophes");

    // Doubled: the last paragraph of the first copy and the first of the second share one line.
    use(L::EN_US, true);
    // Read after doubling was switched on, while the reference was read with it off, so
    // twice(english) is built independently of the doubled state.
    const std::string doubled = text(P::KeychainComment{});
    EXPECT_EQ(doubled, twice(english));
    EXPECT_TRUE(contains(doubled, "reveal its password. Quorvel Touch ID and Apple Watch Unlock Key\n\n"));
    // Each copy brings its two breaks, 2 + 2 = 4. The copies are joined by a blank and not by a
    // new paragraph, so there is no fifth break.
    EXPECT_EQ(occurrences(doubled, "\n\n"), 4u);
    EXPECT_EQ(occurrences(doubled, kArticle), 2u);

    // Calling use without the second argument switches doubling off again; the more_actions text
    // expected next holds a single copy.
    use(L::EN_US);
    // The comment already ends in a full stop and more_actions still adds its own, so the result
    // contains "password.. More Actions".
    EXPECT_EQ(P::KeychainComment{}.more_actions(), english + ". More Actions");
    use(L::ZH_CN);
    const std::string more = P::KeychainComment{}.more_actions();
    // Compares only the tail. The suffix length is taken from the literal in bytes: 3 for the
    // ideographic full stop, 2 for the ASCII full stop and blank, and 12 for the four Han
    // characters, 17 together. Counting characters instead would cut the string in the middle of a
    // character.
    EXPECT_EQ(more.substr(more.size() - std::string("\u3002. 更多操作").size()), "\u3002. 更多操作");
}

// ---------------------------------------------------------------------------------------------
// Locales that show English, and texts that coincide

TEST(ItemSuggestionKeyboardShortcutLocales, EnglishExactlyWhereThePartsSaySo) {
    // The list names the locales besides en-US whose text equals the English one, and the check is
    // exact: a translation added to a listed locale fails just like a fallback in one that is not
    // listed. An empty list means that the phrase has its own text in all other locales. When a
    // translation changes, the list for that phrase has to change with it.
    expect_english_only_in([] { return text(P::ItemSuggestionsCatalogSearchPlaceholder{}); }, {L::EO},
                           "ItemSuggestionsCatalogSearchPlaceholder");
    expect_english_only_in([] { return text(P::ItemSuggestionsCatalogModalTitle{}); }, {},
                           "ItemSuggestionsCatalogModalTitle");
    expect_english_only_in([] { return text(P::ItemViewEmailAliasLabel{}); }, {L::EO, L::IT, L::PT_BR},
                           "ItemViewEmailAliasLabel");
    expect_english_only_in([] { return text(P::ItemViewFileAttachmentLabel{}); }, {}, "ItemViewFileAttachmentLabel");
    expect_english_only_in([] { return text(P::ItemViewNotesLabel{}); }, {L::EO}, "ItemViewNotesLabel");
    expect_english_only_in([] { return text(P::ItemViewSshKeyTypeLabel{}); }, {}, "ItemViewSshKeyTypeLabel");
    expect_english_only_in([] { return text(P::ItemViewTotpLabel{}); }, {}, "ItemViewTotpLabel");
    expect_english_only_in([] { return text(P::ItemViewSshFingerprintLabel{}); }, {L::EO},
                           "ItemViewSshFingerprintLabel");
    expect_english_only_in([] { return text(P::ItemViewWebFormDetailsSectionName{}); }, {L::EO},
                           "ItemViewWebFormDetailsSectionName");
    // The same argument is used for all locales, so a difference can only come from the template
    // around it.
    expect_english_only_in([] { return text(P::ItemViewPasskeyValue{"2024"}); }, {L::EO}, "ItemViewPasskeyValue");
    expect_english_only_in([] { return text(P::January{}); }, {}, "January");
    expect_english_only_in([] { return text(P::ItemsCannotBeImportedWhileTravelModeIsOn{}); }, {},
                           "ItemsCannotBeImportedWhileTravelModeIsOn");
    expect_english_only_in([] { return text(P::KeyCommandTitleCancelSearch{}); }, {}, "KeyCommandTitleCancelSearch");
    expect_english_only_in([] { return text(P::KeyboardShortcuts{}); }, {}, "KeyboardShortcuts");
    expect_english_only_in([] { return text(P::KeyboardShortcutsNavigationSectionTitle{}); }, {L::DE, L::EO, L::FR},
                           "KeyboardShortcutsNavigationSectionTitle");
    expect_english_only_in([] { return text(P::KeyboardShortcutsViewSectionTitle{}); }, {L::EO},
                           "KeyboardShortcutsViewSectionTitle");
    // A long list is normal for key names, which many locales leave as they are. The locale
    // missing here is de, whose key is "Strg", as the equality test further down confirms.
    expect_english_only_in([] { return text(P::KeyboardShortcutControl{}); },
                           {L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW},
                           "KeyboardShortcutControl");
    expect_english_only_in([] { return text(P::KeyboardShortcutMeta{}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW},
                           "KeyboardShortcutMeta");
    // Differs from the Meta list above by one entry: de shows the English name for Meta but has
    // its own for Super.
    expect_english_only_in([] { return text(P::KeyboardShortcutSuper{}); },
                           {L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW},
                           "KeyboardShortcutSuper");
    expect_english_only_in([] { return text(P::KeyboardShortcutShift{}); },
                           {L::EO, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW}, "KeyboardShortcutShift");
    expect_english_only_in([] { return text(P::KeyboardShortcutNumlock{}); },
                           {L::DE, L::EO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW}, "KeyboardShortcutNumlock");
    // ja and ko are left out although their key names are in Latin letters: they show "CapsLock"
    // and "Caps Lock". Another capital or a blank is enough to count as a text of its own.
    expect_english_only_in([] { return text(P::KeyboardShortcutCapslock{}); },
                           {L::EO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW}, "KeyboardShortcutCapslock");
    expect_english_only_in([] { return text(P::KeyboardShortcutDelete{}); }, {L::KO, L::ZH_CN, L::ZH_TW},
                           "KeyboardShortcutDelete");
    expect_english_only_in([] { return text(P::KeyboardShortcutBackspace{}); },
                           {L::EO, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::ZH_TW}, "KeyboardShortcutBackspace");
    expect_english_only_in([] { return text(P::KeyboardShortcutHome{}); },
                           {L::EO, L::IT, L::JA, L::KO, L::PT_BR, L::ZH_CN, L::ZH_TW}, "KeyboardShortcutHome");
    // Only the locales that spell the name out in full are listed. The shortened forms "Esc",
    // "ESC" and "Echap" are checked one by one at the end of this test.
    expect_english_only_in([] { return text(P::KeyboardShortcutEscape{}); },
                           {L::DE, L::EO, L::ES_ES, L::JA, L::KO, L::RU}, "KeyboardShortcutEscape");
    expect_english_only_in([] { return text(P::KeyboardShortcutPlus{}); }, {L::DE, L::EO, L::FR, L::NL},
                           "KeyboardShortcutPlus");
    expect_english_only_in([] { return text(P::KeyboardShortcutUp{}); }, {L::EO, L::JA}, "KeyboardShortcutUp");
    expect_english_only_in([] { return text(P::KeyboardShortcutSpace{}); }, {L::EO, L::KO}, "KeyboardShortcutSpace");
    expect_english_only_in([] { return text(P::KeyboardShortcutEnd{}); },
                           {L::EO, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW}, "KeyboardShortcutEnd");
    expect_english_only_in([] { return text(P::KeyboardShortcutTab{}); },
                           {L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW},
                           "KeyboardShortcutTab");
    expect_english_only_in([] { return text(P::KeyboardShortcutNumpadAdd{}); }, {L::EO, L::JA, L::RU},
                           "KeyboardShortcutNumpadAdd");
    // eo is missing here although it shows English for Add, Subtract, Digit and Equal on the same
    // keypad. Lists must be read phrase by phrase and cannot be copied from a neighbouring key.
    expect_english_only_in([] { return text(P::KeyboardShortcutNumpadEnter{}); }, {L::ZH_TW},
                           "KeyboardShortcutNumpadEnter");
    expect_english_only_in([] { return text(P::KeyboardShortcutNumpadSubtract{}); }, {L::EO, L::NL, L::RU},
                           "KeyboardShortcutNumpadSubtract");
    // Agrees with the argument table further down, where en-US, eo, nl, ru and zh-TW all give
    // "Numpad 7" for the argument 7.
    expect_english_only_in([] { return text(P::KeyboardShortcutNumpadDigit{"5"}); }, {L::EO, L::NL, L::RU, L::ZH_TW},
                           "KeyboardShortcutNumpadDigit");
    expect_english_only_in([] { return text(P::KeyboardShortcutNumpadEqual{}); }, {L::EO, L::ZH_TW},
                           "KeyboardShortcutNumpadEqual");
    expect_english_only_in([] { return text(P::KeyboardShortcutStop{}); },
                           {L::EO, L::IT, L::JA, L::NL, L::ZH_CN, L::ZH_TW}, "KeyboardShortcutStop");
    expect_english_only_in([] { return text(P::KeyboardShortcutMute{}); }, {L::EO, L::JA}, "KeyboardShortcutMute");
    expect_english_only_in([] { return text(P::KeyboardShortcutsEditItemLabel{}); }, {},
                           "KeyboardShortcutsEditItemLabel");
    expect_english_only_in([] { return text(P::KeyboardShortcutsDeleteItemLabel{}); }, {L::EO},
                           "KeyboardShortcutsDeleteItemLabel");
    expect_english_only_in([] { return text(P::KeyboardShortcutsLockQuorvelLabel{}); }, {},
                           "KeyboardShortcutsLockQuorvelLabel");
    expect_english_only_in([] { return text(P::KeyboardShortcutsFindLabel{}); }, {L::EO}, "KeyboardShortcutsFindLabel");
    expect_english_only_in([] { return text(P::KeyboardShortcutsQXSearchInAppLabel{}); }, {},
                           "KeyboardShortcutsQXSearchInAppLabel");
    expect_english_only_in([] { return text(P::KeyboardShortcutsWindowTitleQX{}); }, {L::EO},
                           "KeyboardShortcutsWindowTitleQX");
    expect_english_only_in([] { return text(P::KeychainComment{}); }, {L::EO}, "KeychainComment");

    // These names are the same in all locales, so they are checked directly against one literal
    // instead of through a list that would have to name every locale.
    for (L locale : kAllLocales) {
        use(locale);
        EXPECT_EQ(text(P::KeyboardShortcutAlt{}), "Alt") << name(locale);
        EXPECT_EQ(text(P::KeyboardShortcutAltGraph{}), "AltGr") << name(locale);
        EXPECT_EQ(text(P::KeyboardShortcutWindows{}), "Windows") << name(locale);
        EXPECT_EQ(text(P::ItemViewSshKeyTypeEd25519{}), "Ed25519") << name(locale);
        // The keypad's digit template ends in its argument everywhere.
        const std::string digit = text(P::KeyboardShortcutNumpadDigit{"7"});
        EXPECT_EQ(digit.back(), '7') << name(locale);
        // ru alone gives Backspace the Space key's text.
        EXPECT_EQ(text(P::KeyboardShortcutBackspace{}) == text(P::KeyboardShortcutSpace{}), locale == L::RU)
            << name(locale);
    }
    use(L::RU);
    EXPECT_EQ(text(P::KeyboardShortcutBackspace{}), "Пробел");
    // es-ES and pt-BR share a text that is not the English one. The checks above compare with
    // English only, so this coincidence is stated separately.
    use(L::ES_ES);
    EXPECT_EQ(text(P::KeyboardShortcutsViewSectionTitle{}), "Ver");
    use(L::PT_BR);
    EXPECT_EQ(text(P::KeyboardShortcutsViewSectionTitle{}), "Ver");
    // The de names for June and July differ in one letter, so a mix-up of the two is easy to
    // overlook. Both texts are stated, and June must not compare equal to "Juli".
    use(L::DE);
    EXPECT_EQ(text(P::June{}), "Juni");
    EXPECT_EQ(text(P::July{}), "Juli");
    expect_equality(P::June{}, "Juli", false, "de June");

    // Escape: the text each locale compares equal to.
    const std::vector<std::pair<L, std::string>> escape = {
        {L::ZH_CN, "ESC"}, {L::ZH_TW, "ESC"},    {L::IT, "Esc"},    {L::NL, "Esc"},    {L::PT_BR, "Esc"},
        {L::FR, "Echap"},  {L::EN_US, "Escape"}, {L::DE, "Escape"}, {L::KO, "Escape"}, {L::RU, "Escape"},
    };
    // Goes through the equality operator instead of text, with the locale's name as the label for
    // a failure. The comparison is byte exact, so "ESC" and "Esc" are different answers; the two
    // checks after the loop make sure that a locale does not accept another one's form.
    for (const auto& [locale, expected] : escape) {
        use(locale);
        expect_equality(P::KeyboardShortcutEscape{}, expected, true, name(locale));
    }
    use(L::EN_US);
    expect_equality(P::KeyboardShortcutEscape{}, "Esc", false, "en-US Esc");
    use(L::IT);
    expect_equality(P::KeyboardShortcutEscape{}, "ESC", false, "it ESC");
}

TEST(ItemSuggestionKeyboardShortcutLocales, SharedTextsInEveryLocaleAndState) {
    // Both phrase types are given as template arguments, so the pairs are compared phrase against
    // phrase and no literal has to be kept in step when a translation changes. If one text of a
    // pair is edited alone, this test fails.
    expect_same_texts<P::ItemViewFileIsUploadingLabel, P::ItemViewFileUploading>("uploading");
    expect_same_texts<P::ItemViewTotpLabel, P::ItemEditOneTimePasswordFieldTitleLabel>("one-time password");
    expect_same_texts<P::KeyboardShortcuts, P::FeedbackMenuElementKeyboardShortcuts>("feedback menu");
    expect_same_texts<P::KeyboardShortcuts, P::SettingsGeneralSectionKeyboardShortcutsTitle>("settings");
    expect_same_texts<P::KeyboardShortcuts, P::KeyboardShortcutsWindowTitle>("window title");

    // These two phrases take a date, so they are compared by hand for each combination of locale,
    // doubling and date. The empty date shows the bare template, and "{1}" looks like a
    // placeholder itself, so a second round of substitution in only one of the phrases would show
    // up.
    for (L locale : kAllLocales) {
        for (bool doubled : {false, true}) {
            use(locale, doubled);
            for (const char* date : {"", "3 May", "{1}"}) {
                EXPECT_EQ(text(P::ManageAccountRecoveryCodeCreatedDateLabel{date}), text(P::ItemViewPasskeyValue{date}))
                    << name(locale) << " \"" << date << '"';
            }
            // Run in both states, so the shared suffix and its doubling are covered as well as the
            // text.
            EXPECT_EQ(P::ManageAccountRecoveryCodeCreatedDateLabel{"x"}.more_actions(),
                      P::ItemViewPasskeyValue{"x"}.more_actions())
                << name(locale);
        }
    }

    use(L::DE);
    expect_equality(P::FeedbackMenuElementKeyboardShortcuts{}, "Tastaturkürzel", true, "de feedback menu");
    // Doubling applies to phrases that share a text just as to others. Equality follows it too:
    // the single word that compared equal two statements earlier no longer does.
    use(L::DE, true);
    EXPECT_EQ(text(P::KeyboardShortcutsWindowTitle{}), "Tastaturkürzel Tastaturkürzel");
    expect_equality(P::SettingsGeneralSectionKeyboardShortcutsTitle{}, "Tastaturkürzel", false, "de doubled");
    // eo is a mixed locale: the title has its own text while the section title falls back to
    // English. This call also ends the doubled state set before, so single copies are expected.
    use(L::EO);
    EXPECT_EQ(text(P::KeyboardShortcuts{}), "Fulmoklavoj");
    EXPECT_EQ(text(P::KeyboardShortcutsBasicsSectionTitle{}), "Basics");
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(ItemSuggestionKeyboardShortcutArguments, RsaKeySizeTakesEachLocalesForm) {
    // Turns a count into the text for the table below. The parameter is an unsigned 32-bit number,
    // so 4294967295 is a valid size and the largest one.
    const auto rsa = [](std::uint32_t bits) { return text(P::ItemViewSshKeyTypeRsa_Bits{bits}); };
    // A row holds locale, count and text. The number is written in plain digits without grouping,
    // and the largest count must not turn negative. The unit follows the locale's own rule: es-ES
    // uses "bit" for 1 and "bits" for 0 and 2; pt-BR uses "bit" for both 0 and 1 and "bits" from
    // 2; fr shows "bits" even for 1. That is why 0, 1 and 2 are tested separately; a rule borrowed
    // from English would fail for 0 in pt-BR.
    expect_counts(
        {
            {L::EN_US, 0, "RSA, 0-bit"},
            {L::EN_US, 1, "RSA, 1-bit"},
            {L::EN_US, 4294967295u, "RSA, 4294967295-bit"},
            {L::DE, 2048, "RSA, 2048-Bit"},
            {L::EO, 2, "RSA, 2-bit"},
            {L::ES_ES, 1, "RSA, 1 bit"},
            {L::ES_ES, 0, "RSA, 0 bits"},
            {L::ES_ES, 2, "RSA, 2 bits"},
            {L::FR, 0, "RSA, 0 bits"},
            {L::FR, 1, "RSA, 1 bits"},
            {L::PT_BR, 0, "RSA, 0-bit"},
            {L::PT_BR, 1, "RSA, 1-bit"},
            {L::PT_BR, 2, "RSA, 2-bits"},
            {L::PT_BR, 4096, "RSA, 4096-bits"},
            {L::IT, 1024, "RSA, 1024-bit"},
            {L::NL, 1, "RSA, 1-bit"},
            {L::KO, 3072, "RSA, 3072비트"},
            {L::JA, 1, "RSA\u30011ビット"},
            // One, few, many: every category has the same form.
            {L::RU, 1, "RSA, 1-бит"},
            {L::RU, 2, "RSA, 2-бит"},
            {L::RU, 5, "RSA, 5-бит"},
            {L::RU, 11, "RSA, 11-бит"},
            {L::RU, 21, "RSA, 21-бит"},
            {L::ZH_TW, 0, "RSA\uff080-位元\uff09"},
        },
        rsa);
}

TEST(ItemSuggestionKeyboardShortcutArguments, InsertedByteForByteWhereTheTemplatePutsThem) {
    // Holds what a formatter might treat specially: a placeholder, double quotes and a line feed.
    // The expected text is the template followed by these same bytes, so nothing is escaped,
    // trimmed or substituted a second time.
    const std::string tricky = "{1} \"x\"\n";
    // The argument's place belongs to the template: it comes last in en-US and first in ja and ko,
    // so a caller cannot build the text by putting a label in front of a value. An empty argument
    // leaves the template's own blank, as in "created ". The digit is a string and not a number,
    // so "12" and even "{1}{2}" pass through unchanged.
    expect_cases({
        {L::EN_US, [] { return text(P::ItemViewPasskeyValue{""}); }, "created "},
        {L::EN_US, [] { return text(P::ItemViewPasskeyValue{"Jan 3, 2024"}); }, "created Jan 3, 2024"},
        {L::EO, [] { return text(P::ItemViewPasskeyValue{"x"}); }, "created x"},
        {L::JA, [] { return text(P::ManageAccountRecoveryCodeCreatedDateLabel{"2024/1/3"}); }, "2024/1/3に作成"},
        {L::KO, [] { return text(P::ItemViewPasskeyValue{"2024. 1. 3."}); }, "2024. 1. 3. 생성"},
        {L::IT, [] { return text(P::ItemViewPasskeyValue{"3/1/2024"}); }, "data creazione: 3/1/2024"},
        {L::ZH_TW, [] { return text(P::ManageAccountRecoveryCodeCreatedDateLabel{"2024"}); }, "建立日期 2024"},
        {L::EN_US, [&tricky] { return text(P::ItemViewPasskeyValue{tricky}); }, "created " + tricky},
        {L::EN_US, [] { return text(P::KeyboardShortcutNumpadDigit{"7"}); }, "Numpad 7"},
        {L::EO, [] { return text(P::KeyboardShortcutNumpadDigit{"7"}); }, "Numpad 7"},
        {L::NL, [] { return text(P::KeyboardShortcutNumpadDigit{"7"}); }, "Numpad 7"},
        {L::RU, [] { return text(P::KeyboardShortcutNumpadDigit{"7"}); }, "Numpad 7"},
        {L::ZH_TW, [] { return text(P::KeyboardShortcutNumpadDigit{"7"}); }, "Numpad 7"},
        {L::JA, [] { return text(P::KeyboardShortcutNumpadDigit{"7"}); }, "テンキー7"},
        {L::DE, [] { return text(P::KeyboardShortcutNumpadDigit{"7"}); }, "Ziffernblock 7"},
        {L::ZH_CN, [] { return text(P::KeyboardShortcutNumpadDigit{"7"}); }, "数字键盘 7"},
        {L::EN_US, [] { return text(P::KeyboardShortcutNumpadDigit{""}); }, "Numpad "},
        {L::EN_US, [] { return text(P::KeyboardShortcutNumpadDigit{"{1}{2}"}); }, "Numpad {1}{2}"},
        {L::EN_US, [] { return text(P::KeyboardShortcutNumpadDigit{"12"}); }, "Numpad 12"},
    });
    // The closing true runs the rows in the doubled state. The argument is filled into both
    // copies. With an empty argument the template's trailing blank meets the joining blank, so
    // "created " becomes "created  created " with two blanks in the middle and one at the end.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::ItemViewPasskeyValue{""}); }, "created  created "},
            {L::EN_US, [] { return text(P::KeyboardShortcutNumpadDigit{""}); }, "Numpad  Numpad "},
            {L::EN_US, [] { return text(P::KeyboardShortcutNumpadDigit{"7"}); }, "Numpad 7 Numpad 7"},
            {L::EN_US, [] { return text(P::ItemViewSshKeyTypeRsa_Bits{2048}); }, "RSA, 2048-bit RSA, 2048-bit"},
            {L::JA, [] { return text(P::ManageAccountRecoveryCodeCreatedDateLabel{"D"}); }, "Dに作成 Dに作成"},
        },
        true);
}

// ---------------------------------------------------------------------------------------------
// Doubled text, more_actions, equality and display

TEST(ItemSuggestionKeyboardShortcutOperations, DoubledTextJoinsTwoCopiesWithOneBlank) {
    // The joining blank is the same ASCII blank in all the locales listed, also in ja and zh-CN,
    // whose texts here have no blanks of their own. Final punctuation stays in both copies, so
    // "Verr Maj." gives "Verr Maj. Verr Maj.", and a text with blanks inside, such as "Play /
    // Pause", is repeated as a whole.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::ItemSuggestionsCatalogModalTitle{}); }, "New Item New Item"},
            {L::ZH_CN, [] { return text(P::ItemSuggestionsCatalogSearchResponseTitle{}); }, "添加 添加"},
            {L::ZH_TW, [] { return text(P::ItemSuggestionsCatalogSearchResponseTitle{}); }, "添加 添加"},
            {L::ZH_CN, [] { return text(P::ItemViewFileIsUploadingLabel{}); }, "上传中... 上传中..."},
            {L::EN_US, [] { return text(P::ItemViewFileUploading{}); }, "Uploading\u2026 Uploading\u2026"},
            {L::KO, [] { return text(P::ItemViewSshKeyTypeEd25519{}); }, "Ed25519 Ed25519"},
            {L::JA, [] { return text(P::July{}); }, "7月 7月"},
            {L::EN_US, [] { return text(P::ItemsCannotBeImportedWhileTravelModeIsOn{}); },
             "Items can't be imported while **Travel Mode** is on. Items can't be imported while **Travel Mode** is "
             "on."},
            {L::FR, [] { return text(P::KeyboardShortcutsNavigationSectionTitle{}); }, "Navigation Navigation"},
            {L::PT_BR, [] { return text(P::KeyboardShortcutsViewSectionTitle{}); }, "Ver Ver"},
            {L::FR, [] { return text(P::KeyboardShortcutCapslock{}); }, "Verr Maj. Verr Maj."},
            {L::ES_ES, [] { return text(P::KeyboardShortcutCapslock{}); }, "Bloq Mayús Bloq Mayús"},
            {L::DE, [] { return text(P::KeyboardShortcutTab{}); }, "Tabulator Tabulator"},
            {L::EN_US, [] { return text(P::KeyboardShortcutPageDown{}); }, "Page Down Page Down"},
            {L::EN_US, [] { return text(P::KeyboardShortcutNumpadDivide{}); }, "Numpad \\ Numpad \\"},
            {L::JA, [] { return text(P::KeyboardShortcutNumpadDecimal{}); }, "Numpad Numpad"},
            {L::EO, [] { return text(P::KeyboardShortcutPlayPause{}); }, "Play / Pause Play / Pause"},
            {L::DE, [] { return text(P::KeyboardShortcutStop{}); }, "Stopp Stopp"},
            {L::JA, [] { return text(P::KeyboardShortcutsCopyPasswordLabel{}); },
             "パスワードをコピー パスワードをコピー"},
            {L::DE, [] { return text(P::KeyboardShortcutsLockQuorvelLabel{}); }, "Quorvel sperren Quorvel sperren"},
            {L::DE, [] { return text(P::KeyboardShortcutsQXSearchInAppLabel{}); },
             "Quorvel-App durchsuchen Quorvel-App durchsuchen"},
        },
        true);
}

TEST(ItemSuggestionKeyboardShortcutOperations, MoreActionsKeepsTheTextsOwnPunctuation) {
    // The result is the phrase's text, then ". ", then the locale's words for more actions.
    // Nothing is merged when the text already ends in punctuation: the three full stops of the
    // zh-CN upload text become four, and "Verr Maj." becomes "Verr Maj..". The fr rows also keep
    // two apostrophes apart, the ASCII one from the phrase and U+2019 from the suffix.
    expect_cases({
        {L::DE, [] { return P::ItemSuggestionsCatalogShowAllCategories{}.more_actions(); },
         "Alle Kategorien anzeigen. Mehr Aktionen"},
        {L::EN_US, [] { return P::ItemViewFileUploading{}.more_actions(); }, "Uploading\u2026. More Actions"},
        {L::ZH_CN, [] { return P::ItemViewFileUploading{}.more_actions(); }, "上传中.... 更多操作"},
        {L::EN_US, [] { return P::ItemViewSshKeyTypeRsa_Bits{4096}.more_actions(); }, "RSA, 4096-bit. More Actions"},
        {L::EN_US, [] { return P::ItemsCannotBeImportedWhileTravelModeIsOn{}.more_actions(); },
         "Items can't be imported while **Travel Mode** is on.. More Actions"},
        {L::JA, [] { return P::ItemsCannotBeImportedWhileTravelModeIsOn{}.more_actions(); },
         "*トラベルモード*がオンの間は、アイテムをインポートできません。. その他のアクション"},
        {L::RU, [] { return P::KeyboardShortcutsWindowTitle{}.more_actions(); },
         "Сочетания клавиш. Дополнительные действия"},
        {L::FR, [] { return P::KeyboardShortcutCapslock{}.more_actions(); }, "Verr Maj.. Plus d\u2019actions"},
        {L::JA, [] { return P::KeyboardShortcutPlus{}.more_actions(); }, "+. その他のアクション"},
        {L::FR, [] { return P::KeyboardShortcutsQXOpenInMainAppLabel{}.more_actions(); },
         "Ouvrir l'élément dans l'application Quorvel. Plus d\u2019actions"},
        {L::DE, [] { return P::KeyboardShortcutNumpadDigit{"0"}.more_actions(); }, "Ziffernblock 0. Mehr Aktionen"},
    });
    // When doubled, the phrase and the suffix are each doubled before they are joined, so the ". "
    // appears once. Doubling the finished string would instead give "Keep Editing. More Actions
    // Keep Editing. More Actions".
    expect_cases(
        {
            {L::EN_US, [] { return P::KeepEditingButton{}.more_actions(); },
             "Keep Editing Keep Editing. More Actions More Actions"},
            {L::EN_US, [] { return P::ItemViewRecoveryCodeLabel{}.more_actions(); },
             "recovery code recovery code. More Actions More Actions"},
            {L::EN_US, [] { return P::KeyboardShortcutNumpadEnter{}.more_actions(); },
             "Numpad Enter Numpad Enter. More Actions More Actions"},
            {L::EN_US, [] { return P::ItemViewPasskeyValue{"x"}.more_actions(); },
             "created x created x. More Actions More Actions"},
        },
        true);
}

TEST(ItemSuggestionKeyboardShortcutOperations, EqualityIsByteExactAndFollowsLocaleAndDoubling) {
    use(L::EN_US);
    expect_equality(P::ItemSuggestionsCatalogModalTitle{}, "New Item", true, "title");
    // Near misses for one title: another case, a trailing blank, and the doubled form, which is
    // wrong as long as doubling is off and becomes the right one at the end of this test.
    for (const char* other : {"new item", "New Item ", "New Item New Item"}) {
        expect_equality(P::ItemSuggestionsCatalogModalTitle{}, other, false, "title");
    }
    expect_equality(P::ItemViewNotesLabel{}, "Notes", false, "notes");
    // This phrase's own text is "More options". The next line keeps it apart from "More Actions",
    // the words that more_actions appends in this locale.
    expect_equality(P::ItemViewItemActionsLabel{}, "More options", true, "item actions");
    expect_equality(P::ItemViewItemActionsLabel{}, "More Actions", false, "item actions");
    expect_equality(P::ItemViewTotpLabel{}, "One-time password", false, "totp");
    expect_equality(P::KeyboardShortcutControl{}, "Control", false, "control");
    expect_equality(P::KeyboardShortcutControl{}, "ctrl", false, "control");
    expect_equality(P::KeyboardShortcutCapslock{}, "CapsLock", false, "capslock");
    expect_equality(P::KeyboardShortcutStop{}, "stop", false, "stop");
    expect_equality(P::KeyboardShortcutsFindLabel{}, " Find", false, "find");
    expect_equality(P::KeyboardShortcutsCopyPasswordLabel{}, "Copy password", false, "copy");
    // Also the starting point for the locale changes below, where the same two literals must stop
    // comparing equal.
    expect_equality(P::KeyboardShortcutShift{}, "Shift", true, "shift");
    expect_equality(P::KeyboardShortcutHome{}, "Home", true, "home");

    // The next call follows a change of locale.
    use(L::IT);
    EXPECT_EQ(text(P::KeyboardShortcutShift{}), "Maiusc");
    expect_equality(P::KeyboardShortcutShift{}, "Shift", false, "it shift");
    use(L::DE);
    EXPECT_EQ(text(P::KeyboardShortcutHome{}), "Pos1");
    expect_equality(P::KeyboardShortcutHome{}, "Home", false, "de home");
    expect_equality(P::KeyboardShortcutControl{}, "Strg", true, "de control");
    use(L::KO);
    expect_equality(P::KeyboardShortcutCapslock{}, "Caps Lock", true, "ko capslock");
    use(L::NL);
    // The blank after the equals sign belongs to the text, and the next line shows that leaving it
    // out is a mismatch.
    expect_equality(P::KeyboardShortcutNumpadEqual{}, "= via numpad", true, "nl equal");
    expect_equality(P::KeyboardShortcutNumpadEqual{}, "=via numpad", false, "nl equal");
    use(L::ES_ES);
    // The es-ES text has no blanks around the slash, unlike fr "Lecture / Pause", so the spaced
    // form must not match.
    expect_equality(P::KeyboardShortcutPlayPause{}, "Reproducir / Pausar", false, "es-ES play");

    // The two title checks are the reverse of those made with doubling off: the doubled string is
    // now equal and the single one is not.
    use(L::EN_US, true);
    expect_equality(P::ItemSuggestionsCatalogModalTitle{}, "New Item New Item", true, "doubled title");
    expect_equality(P::ItemSuggestionsCatalogModalTitle{}, "New Item", false, "doubled title");
    expect_equality(P::ItemViewTotpLabel{}, "one-time password one-time password", true, "doubled totp");
    expect_equality(P::KeyboardShortcutStop{}, "Stop", false, "doubled stop");

    use(L::EN_US);
    std::ostringstream right;
    // A width of 8 applied to the four letters of "Stop" gives four blanks in front, so the phrase
    // takes the width as one string. The bar after it shows that nothing is padded on the right
    // and that the width is used up by the phrase.
    right << std::setw(8) << P::KeyboardShortcutStop{} << '|';
    EXPECT_EQ(right.str(), "    Stop|");
    use(L::ZH_CN, true);
    std::ostringstream shown;
    // Stream output follows locale and doubling as text does, here with the three full stops of
    // zh-CN in both copies.
    shown << P::ItemViewFileUploading{};
    EXPECT_EQ(shown.str(), "上传中... 上传中...");
}

}  // namespace
