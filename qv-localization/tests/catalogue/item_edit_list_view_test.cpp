// Behaviour of the item edit, list and view phrases: texts whose characters are easy to lose,
// the item count's plural choice where each locale's rule turns, arguments inserted byte for
// byte, the locales that show English, the phrases that share their texts, doubled text,
// more_actions, equality and display. Every phrase of the area is already walked in every
// locale by the catalogue walk; these tables hold what the texts single out.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// ---------------------------------------------------------------------------------------------
// Texts, normal and doubled

TEST(ItemEditListViewTexts, CharactersThatAreEasyToLose) {
    // A row holds a lambda, not a ready string, because text() reads the locale that is current
    // when it is called. Strings built while the table is set up would all come from whichever
    // locale happened to be active then.
    expect_cases({
        // No-break spaces before French question marks and colons, between number and unit, and
        // between the product's name and its version numbers.
        {L::FR, [] { return text(P::ItemEditAddFileMenuMessage{}); },
         "Quel type de document souhaitez-vous cr\u00e9er\u00a0?"},
        {L::FR, [] { return text(P::ItemListImportBannerDesktopSubtitle{}); },
         "Des mots de passe dans un carnet\u00a0? Dans le cloud\u00a0?"},
        {L::FR, [] { return text(P::ItemListImportBannerTitleFew{}); }, "Vous en avez plus \u00e0 ajouter\u00a0?"},
        {L::FR, [] { return text(P::ItemListMigrateDataBannerText{}); },
         "Transf\u00e9rez vos donn\u00e9es de Quorvel\u00a07 vers Quorvel\u00a08 "},
        {L::DE, [] { return text(P::ItemEditLargeFileAlertMessage{}); },
         "Eine Datei, die Sie hinzuf\u00fcgen m\u00f6chten, ist gr\u00f6\u00dfer als 2\u00a0GB."},
        {L::FR, [] { return text(P::ItemEditLargeFileAlertMessage{}); },
         "Un fichier que vous essayez d'ajouter d\u00e9passe les 2\u00a0Go."},
        {L::ES_ES, [] { return text(P::ItemEditLargeFileAlertMessage{}); },
         "Un archivo que est\u00e1s intentando a\u00f1adir supera los 2 GB."},
        {L::IT, [] { return text(P::ItemEditLargeFileAlertMessage{}); },
         "Un file che stai cercando di aggiungere \u00e8 pi\u00f9 grande di 2GB."},
        // Apostrophes: plain in one English text, typographic in its neighbours; fr and it differ.
        {L::EN_US, [] { return text(P::ItemEditFileNotAvailable{}); },
         "A file you're trying to add could not be accessed for encryption."},
        {L::EO, [] { return text(P::ItemEditLargeFileAlertMessage{}); },
         "A file you\u2019re trying to add is larger than 2GB."},
        {L::EN_US, [] { return text(P::ItemHistoryNotSelectedMessage{}); },
         "Choose a version to view this item\u2019s history"},
        {L::IT, [] { return text(P::ItemHistory{}); }, "Cronologia dell\u2019elemento"},
        {L::FR, [] { return text(P::ItemHistory{}); }, "Historique de l'\u00e9l\u00e9ment"},
        {L::FR, [] { return text(P::ItemFilterPasskeySuggestionName{}); }, "Cl\u00e9 d'acc\u00e8s"},
        {L::IT, [] { return text(P::ItemLocationParseExpandAccessibility{}); }, "Estendi l\u2019URL breve"},
        // A Latin c where a Cyrillic one would be expected, and a Latin word kept in ru.
        {L::RU, [] { return text(P::ItemEditSsoLoginFieldTitleLabel{}); },
         "\u0432\u043e\u0439\u0442\u0438 \u0432 \u0430\u043a\u043a\u0430\u0443\u043d\u0442 c"},
        {L::RU, [] { return text(P::ItemFilterPasskeySuggestionSubtitle{}); },
         "\u041f\u043e\u0438\u0441\u043a \u044d\u043b\u0435\u043c\u0435\u043d\u0442\u043e\u0432 \u0441 passkey"},
        // Full-width and inverted marks, the ASCII ampersand, a colon that ends a label.
        {L::JA, [] { return text(P::ItemEditAddFileMenuMessage{}); },
         "\u3069\u306e\u3088\u3046\u306a\u7a2e\u985e\u306e\u6587\u66f8\u3092\u4f5c\u6210\u3057\u307e\u3059\u304b"
         "\uff1f"},
        {L::ES_ES, [] { return text(P::ItemEditAddFileMenuMessage{}); },
         "\u00bfQu\u00e9 tipo de documento deseas crear?"},
        {L::JA, [] { return text(P::ItemEditDragAndDropAFileHereLabel{}); }, "ここにファイルをドラッグ&ドロップ"},
        {L::KO, [] { return text(P::ItemLocatedIn{}); }, "위치:"},
        {L::ZH_CN, [] { return text(P::ItemFilterLocationSuggestionSubtitle{}); }, "搜索已定义位置的项目。"},
        // Sample coordinates: decimal commas only in pt-BR.
        {L::PT_BR, [] { return text(P::ItemLocationParseError{}); },
         "N\u00e3o \u00e9 poss\u00edvel encontrar a latitude e a longitude. Informe as coordenadas (por exemplo, "
         "42,801, -81,160) ou o URL n\u00e3o encurtado de um mapa."},
        {L::ZH_TW, [] { return text(P::ItemLocationParseError{}); },
         "未能找到緯度、經度。請輸入座標（例如：42.801, -81.160）或未縮短的地圖 URL。"},
        // A trailing blank in most locales, none in pt-BR and zh.
        {L::EN_US, [] { return text(P::ItemListMigrateDataBannerText{}); },
         "Let's get your data moved from Quorvel 7 to Quorvel 8 "},
        {L::PT_BR, [] { return text(P::ItemListMigrateDataBannerText{}); },
         "Vamos mover seus dados do Quorvel 7 para o Quorvel 8"},
        {L::ZH_TW, [] { return text(P::ItemListMigrateDataBannerText{}); },
         "讓我們將你的資料從 Quorvel 7 移至 Quorvel 8"},
        // Texts of their own that must stay exactly as they are.
        {L::EO, [] { return text(P::ItemEditAddMoreLabel{}); }, "aldonu pli"},
        {L::EO, [] { return text(P::ItemEditEnterNumber{}); }, "nombro"},
        {L::EO, [] { return text(P::ItemEditEnterUsername{}); }, "uzantnomo"},
        {L::EO, [] { return text(P::ItemEditInsufficientPermissionsAlertTitle{}); },
         "Vi ne havas rajton por redakti \u0109i tiun eron."},
        {L::EO, [] { return text(P::ItemFilterPasskeySuggestionSubtitle{}); },
         "Trovi erojn, kiuj enhavas pass\u015dlosilojn"},
        {L::EO, [] { return text(P::ItemListRouteTypeAllItemsTitle{}); }, "\u0108iuj Eroj"},
        {L::DE, [] { return text(P::ItemEditGenderLabel{}); }, "Geschlecht"},
        {L::DE, [] { return text(P::ItemFilterPasskey{}); }, "Passkey"},
        {L::DE, [] { return text(P::ItemFilterPasskeySuggestionName{}); }, "Passkey"},
        {L::IT, [] { return text(P::ItemShortcut{}); }, "scelta rapida"},
        {L::ES_ES, [] { return text(P::ItemEditEnterNumber{}); }, "N\u00famero"},
        {L::KO, [] { return text(P::ItemEditInvalidFileAlertMessage{}); },
         "Quorvel가 처리할 수 없는 폴더나 파일 유형으로 드래그했을 가능성이 있습니다."},
        {L::RU, [] { return text(P::ItemEditPhoneFieldTitleLabel{}); }, "\u0442\u0435\u043b\u0435\u0444\u043e\u043d"},
        {L::RU, [] { return text(P::ItemEditAddFileScanDocument{}); },
         "\u0421\u043a\u0430\u043d\u0438\u0440\u043e\u0432\u0430\u0442\u044c \u0434\u043e\u043a\u0443\u043c\u0435"
         "\u043d\u0442"},
        {L::RU, [] { return text(P::ItemLocationRemoveAccessibilityLabel{}); },
         "\u0443\u0434\u0430\u043b\u0438\u0442\u044c \u043c\u0435\u0441\u0442\u043e\u043f\u043e\u043b\u043e\u0436"
         "\u0435\u043d\u0438\u0435"},
        {L::ZH_CN, [] { return text(P::ItemEditAddFileCapturePhoto{}); }, "拍照"},
        {L::ZH_TW, [] { return text(P::ItemEditAddFileCapturePhoto{}); }, "拍照"},
    });
}

// The address itself is not spelled out here. The en-US text is checked for shape and then serves
// as the reference for the other locales, so changing the placeholder means changing it alike in
// all of them.
TEST(ItemEditListViewTexts, UrlPlaceholderIsOneWebAddressInEveryLocale) {
    use(L::EN_US);
    const std::string url = text(P::ItemEditEnterUrl{});
    // rfind with position 0 can match only at the start, so this is a prefix test. It has to be an
    // ASSERT: substr(8) below throws std::out_of_range when the text is shorter than eight
    // characters, so the test must stop here first.
    ASSERT_EQ(url.rfind("https://", 0), 0u) << url;
    const std::string host = url.substr(8);
    EXPECT_FALSE(host.empty());
    EXPECT_EQ(host.find('/'), std::string::npos) << url;
    for (L locale : kAllLocales) {
        // The locale has to be switched before text() is called. Without this line the loop would
        // compare the en-US text with itself on each pass and prove nothing.
        use(locale);
        EXPECT_EQ(text(P::ItemEditEnterUrl{}), url) << name(locale);
    }
}

// Doubling is checked through text() and through localize<std::string_view>(), since both have to
// deliver the doubled form. In the second case the view is copied into a std::string, so the
// comparison works on a value the row owns.
TEST(ItemEditListViewTexts, DoubledTextJoinsTwoCopiesWithOneBlank) {
    // The closing argument true runs the whole table with doubling switched on. Exactly one ASCII
    // blank joins the copies, also between Chinese and Korean texts, and nothing is trimmed: a
    // text that ends in a blank therefore shows two blanks in the middle and one at the end.
    expect_cases(
        {
            {L::DE, [] { return text(P::ItemEditAddTagLabel{}); }, "Tag hinzuf\u00fcgen Tag hinzuf\u00fcgen"},
            {L::DE, [] { return std::string(P::ItemEditAddTagLabel{}.localize<std::string_view>()); },
             "Tag hinzuf\u00fcgen Tag hinzuf\u00fcgen"},
            {L::DE, [] { return text(P::ItemEditRemoveTagLabel{}); }, "Tag entfernen Tag entfernen"},
            {L::DE, [] { return std::string(P::ItemFilterVault{}.localize<std::string_view>()); }, "Tresor Tresor"},
            {L::FR, [] { return text(P::ItemEditEnterUsername{}); }, "nom d'utilisateur nom d'utilisateur"},
            {L::KO, [] { return text(P::ItemViewUsernameLabel{}); }, "사용자 이름 사용자 이름"},
            {L::KO, [] { return text(P::ItemLocatedIn{}); }, "위치: 위치:"},
            {L::ZH_TW, [] { return text(P::HeedmarkPasskeyAvailableLearnMore{}); }, "通行密鑰 通行密鑰"},
            {L::ZH_CN, [] { return text(P::ItemFilterLocationSuggestionSubtitle{}); },
             "搜索已定义位置的项目。 搜索已定义位置的项目。"},
            {L::NL, [] { return text(P::ItemEditEnterLabel{}); }, "label label"},
            // A text's own trailing blank and the joining blank stand together.
            {L::EN_US, [] { return text(P::ItemListMigrateDataBannerText{}); },
             "Let's get your data moved from Quorvel 7 to Quorvel 8  Let's get your data moved from Quorvel 7 to "
             "Quorvel 8 "},
        },
        true);

    // The sizes below are in bytes and follow from the joining rule: a text of n bytes becomes 2n
    // + 1 when doubled.
    use(L::DE, true);
    // Nine bytes means a text of four: 4 + 1 + 4.
    EXPECT_EQ(text(P::ItemEditCountryLabel{}).size(), 9u);
    // Thirty-one bytes is 15 + 1 + 15, which matches the single length checked after doubling is
    // switched off.
    EXPECT_EQ(text(P::ItemShortcut{}).size(), 31u);
    // With one argument, use() must also clear the doubled switch set above. If it changed the
    // locale alone, the next size would still be 31 and not 15.
    use(L::DE);
    EXPECT_EQ(text(P::ItemShortcut{}).size(), 15u);
}

// ---------------------------------------------------------------------------------------------
// Counts

TEST(ItemEditListViewPlurals, ItemCountFollowsEachLocalesRule) {
    // The rows sit where the plural choice turns. French and Brazilian Portuguese count 0 as
    // singular ("0 item", "2 itens"), while English and German use the plural for it. Japanese,
    // Korean and Chinese have one form for the counts tried. The last English row is the largest
    // 32-bit unsigned value; formatted as a signed 32-bit number it would come out as -1. The
    // vector is not const because the Russian rows are appended below.
    std::vector<CountCase> cases = {
        {L::EN_US, 0, "0 Items"},
        {L::EN_US, 1, "1 Item"},
        {L::EN_US, 2, "2 Items"},
        {L::EN_US, 1000, "1000 Items"},
        {L::EO, 1, "1 Item"},
        {L::NL, 3, "3 Items"},
        {L::DE, 1, "1 Objekt"},
        {L::DE, 0, "0 Objekte"},
        {L::ES_ES, 1, "1 elemento"},
        {L::IT, 2, "2 Elementi"},
        {L::FR, 0, "0\u00a0\u00e9l\u00e9ment"},
        {L::FR, 1, "1\u00a0\u00e9l\u00e9ment"},
        {L::FR, 2, "2\u00a0\u00e9l\u00e9ments"},
        {L::PT_BR, 0, "0 item"},
        {L::PT_BR, 1, "1 item"},
        {L::PT_BR, 2, "2 itens"},
        {L::JA, 1, "1個のアイテム"},
        {L::KO, 1, "1개 항목"},
        {L::ZH_CN, 5, "5 个项目"},
        {L::ZH_TW, 5, "5 個項目"},
        {L::EN_US, 4294967295u, "4294967295 Items"},
    };
    // Russian needs many counts for three noun forms, so the rows are generated: 21 with the
    // singular noun becomes the number, a blank and that noun. The lambda appends to cases by
    // reference, so its calls must come before cases is handed to expect_counts.
    const auto ru = [&cases](std::initializer_list<std::uint32_t> counts, const char* noun) {
        for (std::uint32_t n : counts) cases.push_back({L::RU, n, std::to_string(n) + " " + noun});
    };
    // The singular form goes with numbers ending in 1 but not in 11, which is why 21 and 101
    // belong here while 11 and 111 do not.
    ru({1, 21, 101}, "\u044d\u043b\u0435\u043c\u0435\u043d\u0442");
    // The second form goes with numbers ending in 2, 3 or 4, except those ending in 12, 13 or 14.
    // So 22 is here and 12 is in the next group.
    ru({2, 4, 22}, "\u044d\u043b\u0435\u043c\u0435\u043d\u0442\u0430");
    // The third form takes the rest: 0, endings from 5 to 9, and the teens. The counts 11, 12 and
    // 111 catch a rule that looks at the last digit alone, as it would give them one of the two
    // forms above.
    ru({0, 5, 11, 12, 111}, "\u044d\u043b\u0435\u043c\u0435\u043d\u0442\u043e\u0432");
    // The count reaches the phrase as a constructor argument, and the plural form is chosen for
    // the locale in force when the text is read.
    expect_counts(cases, [](std::uint32_t n) { return text(P::ItemListItemCountFooterText{n}); });

    // With doubling on, the finished text is repeated, count included, so both copies carry the
    // number and the same plural form.
    use(L::DE, true);
    EXPECT_EQ(text(P::ItemListItemCountFooterText{3}), "3 Objekte 3 Objekte");
}

// The number is inserted here but does not pick a wording, unlike in the item count above. Count 1
// therefore reads "up to 1 days" in English and "1 jours" in French. Giving this phrase a plural
// choice would change these expected texts.
TEST(ItemEditListViewPlurals, DeletedFooterNeverLooksAtTheCount) {
    // Count 1 is the telling case, since it is where a plural rule would switch to the singular.
    // The rows with 30 and 7 show the usual wording around the number.
    expect_counts(
        {
            {L::EN_US, 30, "You can recover these items up to 30 days after you deleted them."},
            {L::EN_US, 1, "You can recover these items up to 1 days after you deleted them."},
            {L::EO, 1, "You can recover these items up to 1 days after you deleted them."},
            {L::FR, 1, "Vous pouvez r\u00e9cup\u00e9rer ces \u00e9l\u00e9ments jusqu'\u00e0 1\u00a0jours apr\u00e8s les "
                       "avoir supprim\u00e9s."},
            {L::RU, 1, "\u0412\u044b \u043c\u043e\u0436\u0435\u0442\u0435 \u0432\u043e\u0441\u0441\u0442\u0430\u043d"
                       "\u043e\u0432\u0438\u0442\u044c \u044d\u0442\u0438 \u044d\u043b\u0435\u043c\u0435\u043d\u0442"
                       "\u044b \u0432 \u0442\u0435\u0447\u0435\u043d\u0438\u0435 1 \u0434\u043d\u044f(\u0435\u0439) "
                       "\u043f\u043e\u0441\u043b\u0435 \u0438\u0445 \u0443\u0434\u0430\u043b\u0435\u043d\u0438\u044f."},
            {L::JA, 7, "これらのアイテムは、削除してから7日以内であれば復元できます。"},
        },
        [](std::uint32_t n) { return text(P::ItemListDeletedFooterText{n}); });
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(ItemEditListViewArguments, InsertedByteForByteWhereTheTemplatePutsThem) {
    // An argument goes in as it is, with no trimming, escaping or tidying of the blanks around it.
    // An empty one leaves the template's own blanks in place, as in "from  was" with two blanks.
    // Braces inside an argument must survive: if the filled text were scanned again, "{1}" or
    // "{2}" could be taken for a place to fill. The last row puts both into the second argument
    // while the first is empty, so a second pass would swallow part of it.
    expect_cases({
        {L::EN_US, [] { return text(P::ItemEditAlertMessage{""}); }, " Try again or contact Quorvel Support for help."},
        {L::JA, [] { return text(P::ItemEditAlertMessage{""}); },
         "もう一度お試しいただくか、Quorvelサポートまでお問い合わせください。"},
        {L::EN_US, [] { return text(P::ItemEditAlertMessage{"{1}"}); },
         "{1} Try again or contact Quorvel Support for help."},
        {L::EO, [] { return text(P::ItemEditAlertMessage{"a"}); }, "a Try again or contact Quorvel Support for help."},
        {L::EN_US, [] { return text(P::ItemEditInvalidFileAlertTitle{""}); }, "We weren\u2019t able to save your ."},
        {L::JA, [] { return text(P::ItemEditInvalidFileAlertTitle{""}); }, "を保存できませんでした。"},
        {L::JA, [] { return text(P::ItemEditInvalidFileAlertTitle{"a"}); }, "aを保存できませんでした。"},
        {L::ZH_CN, [] { return text(P::ItemEditInvalidFileAlertTitle{"a"}); }, "未能保存你的 a。"},
        {L::NL, [] { return text(P::ItemEditInvalidFileAlertTitle{"a"}); }, "Je a kan niet worden opgeslagen."},
        {L::DE, [] { return text(P::ItemEditInvalidFileAlertTitle{"{2}"}); }, "Wir konnten Ihr {2} nicht speichern."},
        {L::EN_US, [] { return text(P::ItemFieldCopySuccess{""}); }, "Copied "},
        {L::DE, [] { return text(P::ItemFieldCopySuccess{""}); }, " kopiert"},
        {L::RU, [] { return text(P::ItemFieldCopySuccess{"a"}); },
         "\u0421\u043a\u043e\u043f\u0438\u0440\u043e\u0432\u0430\u043d\u043e: a"},
        {L::JA, [] { return text(P::ItemFieldSecretReferenceCopySuccess{"a"}); }, "aの秘密参照をコピーしました"},
        {L::ZH_CN, [] { return text(P::ItemFieldSecretReferenceCopySuccess{"a"}); }, "已复制 a 的密码引用"},
        {L::EN_US, [] { return text(P::ItemHistoryRestoredItemFailed{"12/03/2024"}); },
         "The item version from 12/03/2024 was not restored. The latest version is unchanged."},
        {L::ZH_CN, [] { return text(P::ItemHistoryRestoredItemFailed{"12/03/2024"}); },
         "未恢复 12/03/2024 的项目版本。最新版本并未更改。"},
        {L::EO, [] { return text(P::ItemHistoryRestoredItemFailed{"x"}); },
         "The item version from x was not restored. The latest version is unchanged."},
        {L::EN_US, [] { return text(P::ItemHistoryRestoredItemFailed{""}); },
         "The item version from  was not restored. The latest version is unchanged."},
        {L::JA, [] { return text(P::ItemHistoryRestoredItemSuccess{"2024/03/12"}); },
         "2024/03/12からバージョンを復元しました。それ以前の最新バージョンは履歴に残っています。"},
        {L::KO, [] { return text(P::ItemHistoryRestoredItemSuccess{"2024/03/12"}); },
         "2024/03/12 버전을 복원하셨습니다. 이전의 최신 버전이 아직 기록에 있습니다."},
        // The account's name comes first in every locale; the label ends with the vault's name in de.
        {L::DE, [] { return text(P::ItemLocationBarAccessibilityLabel{"Privat", "Familie"}); },
         "Befindet sich in: Konto Privat, Tresor Familie"},
        {L::FR, [] { return text(P::ItemLocationBarAccessibilityLabel{"A", "B"}); },
         "Situ\u00e9 dans\u00a0: compte A, coffre B"},
        {L::JA, [] { return text(P::ItemLocationBarAccessibilityLabel{"A", "B"}); }, "場所：Aアカウント、B保管庫"},
        {L::EO, [] { return text(P::ItemLocationBarAccessibilityLabel{"A", "B"}); }, "Located in: A account, B vault"},
        {L::EN_US, [] { return text(P::ItemLocationBarAccessibilityLabel{"", "{1}{2}"}); },
         "Located in:  account, {1}{2} vault"},
    });

    // Arguments are filled in before the text is repeated, so both copies contain them: "Copied a"
    // becomes "Copied a Copied a". The helper twice() spells out the same joining with one blank
    // for the longer sentences.
    expect_cases(
        {
            {L::ZH_CN, [] { return text(P::ItemEditAlertMessage{"a"}); },
             twice("a请重试或与 Quorvel 支持团队联络以获得帮助。")},
            {L::DE, [] { return text(P::ItemEditInvalidFileAlertTitle{"a"}); },
             twice("Wir konnten Ihr a nicht speichern.")},
            {L::EN_US, [] { return text(P::ItemFieldCopySuccess{"a"}); }, "Copied a Copied a"},
            {L::EN_US, [] { return text(P::ItemHistoryRestoredItemSuccess{"May 2"}); },
             twice("You\u2019ve restored the version from May 2. The latest version before this is still in the "
                   "history.")},
            {L::EN_US, [] { return text(P::ItemLocationBarAccessibilityLabel{"A", "B"}); },
             twice("Located in: A account, B vault")},
        },
        true);
}

// ---------------------------------------------------------------------------------------------
// Locales that show English, and the phrases that share their texts

TEST(ItemEditListViewLocales, EnglishExactlyWhereTheTextHasNoneOfItsOwn) {
    // These locales use the same lower-case Latin word as en-US for the passkey filter. German is
    // absent because its text is "Passkey", and equality counts letter case. A named
    // initializer_list keeps its backing array alive as long as itself, here to the end of the
    // test; returning it from a function would leave it dangling.
    const std::initializer_list<L> latin_passkey = {L::EO, L::FR, L::NL, L::PT_BR, L::RU};
    // The braces name the locales whose text equals the en-US one. A locale may be listed because
    // it has no wording of its own or because its own word is spelled the same, as with "label" in
    // Dutch. Adding a translation for a listed locale means removing it from the list.
    expect_english_only_in([] { return text(P::ItemEditAddFieldLabel{}); }, {L::EO}, "ItemEditAddFieldLabel");
    // An empty list says that no other locale reads like English. Even eo, which shows English for
    // many phrases of this area, has its own text here, "aldonu pli".
    expect_english_only_in([] { return text(P::ItemEditAddMoreLabel{}); }, {}, "ItemEditAddMoreLabel");
    // The argument is the same in all locales, so a difference between two results can come only
    // from the template around it.
    expect_english_only_in([] { return text(P::ItemEditAlertMessage{"a"}); }, {L::EO}, "ItemEditAlertMessage");
    expect_english_only_in([] { return text(P::ItemEditCreditCardTypeLabel{}); }, {L::FR},
                           "ItemEditCreditCardTypeLabel");
    expect_english_only_in([] { return text(P::ItemEditEnterLabel{}); }, {L::EO, L::NL}, "ItemEditEnterLabel");
    expect_english_only_in([] { return text(P::ItemEditEnterNumber{}); }, {}, "ItemEditEnterNumber");
    expect_english_only_in([] { return text(P::ItemEditEnterOneTimePassword{}); }, {},
                           "ItemEditEnterOneTimePassword");
    expect_english_only_in([] { return text(P::ItemEditEnterPassword{}); }, {L::IT}, "ItemEditEnterPassword");
    expect_english_only_in([] { return text(P::ItemEditEnterSectionTitle{}); }, {L::EO, L::FR},
                           "ItemEditEnterSectionTitle");
    expect_english_only_in([] { return text(P::ItemEditGenderLabel{}); }, {L::EO, L::NL}, "ItemEditGenderLabel");
    expect_english_only_in([] { return text(P::ItemEditInsufficientPermissionsAlertTitle{}); }, {},
                           "ItemEditInsufficientPermissionsAlertTitle");
    expect_english_only_in([] { return text(P::ItemEditInvalidFileAlertTitle{"a"}); }, {L::EO},
                           "ItemEditInvalidFileAlertTitle");
    expect_english_only_in([] { return text(P::ImportReplaceFileButtonLabel{}); }, {}, "ImportReplaceFileButtonLabel");
    expect_english_only_in([] { return text(P::ItemEditTagsLabel{}); }, {L::FR, L::NL}, "ItemEditTagsLabel");
    expect_english_only_in([] { return text(P::ItemEditUrlLabel{}); }, {L::EO, L::ES_ES, L::FR, L::IT, L::PT_BR},
                           "ItemEditUrlLabel");
    // Dutch shares the word "website" with English, and the equality test below relies on the same
    // fact. German must differ, and there the comparison with "website" is expected to fail.
    expect_english_only_in([] { return text(P::ItemEditWebsiteLabel{}); }, {L::NL}, "ItemEditWebsiteLabel");
    expect_english_only_in([] { return text(P::ItemFieldCopySuccess{"a"}); }, {}, "ItemFieldCopySuccess");
    expect_english_only_in([] { return text(P::ItemFieldSecretReferenceCopySuccess{"a"}); }, {},
                           "ItemFieldSecretReferenceCopySuccess");
    expect_english_only_in([] { return text(P::ItemFilterPasskey{}); }, latin_passkey, "ItemFilterPasskey");
    // The suggestion name needs a list of its own, different from that of the plain filter word.
    // German "Passkey" equals the capitalised English name here but not the lower-case word above,
    // while French reads "Clé d'accès" here and shows the English word there.
    expect_english_only_in([] { return text(P::ItemFilterPasskeySuggestionName{}); }, {L::DE, L::NL, L::RU},
                           "ItemFilterPasskeySuggestionName");
    // Russian keeps the Latin word "passkey" inside its sentence, but the sentence around it is
    // Russian, so the whole text still differs from English.
    expect_english_only_in([] { return text(P::ItemFilterPasskeySuggestionSubtitle{}); }, {},
                           "ItemFilterPasskeySuggestionSubtitle");
    expect_english_only_in([] { return text(P::ItemFilterTag{}); }, {L::EO, L::FR, L::NL}, "ItemFilterTag");
    expect_english_only_in([] { return text(P::ItemHistoryRestoredItemSuccess{"d"}); }, {L::EO},
                           "ItemHistoryRestoredItemSuccess");
    // With 2 the compared texts are plural forms, such as "2 Items" in en-US against "2 itens" in
    // pt-BR. The texts are compared with their number, so one count has to serve for all locales.
    expect_english_only_in([] { return text(P::ItemListItemCountFooterText{2}); }, {L::EO, L::NL},
                           "ItemListItemCountFooterText");
    expect_english_only_in([] { return text(P::ItemListRouteTypeAllItemsTitle{}); }, {},
                           "ItemListRouteTypeAllItemsTitle");
    expect_english_only_in([] { return text(P::ItemLocationBarAccessibilityLabel{"A", "B"}); }, {L::EO},
                           "ItemLocationBarAccessibilityLabel");
    expect_english_only_in([] { return text(P::ItemSnippet{}); }, {L::EO, L::IT}, "ItemSnippet");
}

// Sharing is checked per locale between two phrase types. Where a text pinned elsewhere in these
// tests belongs to one of a pair, its partner is covered too, and changing a translation for only
// one of them breaks this test.
TEST(ItemEditListViewLocales, SharedTextsInEveryLocale) {
    // This line and the next have the same first phrase, which ties three phrases together: the
    // prompt, the edit label and the view label.
    expect_same_texts<P::ItemEditEnterPassword, P::ItemEditPasswordLabel>("password label");
    expect_same_texts<P::ItemEditEnterPassword, P::ItemViewPasswordLabel>("item view password");
    expect_same_texts<P::ItemEditEnterText, P::ItemEditTextFieldTitleLabel>("text");
    expect_same_texts<P::ImportReplaceFileButtonLabel, P::ItemEditReplaceFileLabel>("replace file");
    expect_same_texts<P::ItemEditTagsLabel, P::ItemViewTagsLabel>("tags");
    expect_same_texts<P::ItemEditUrlLabel, P::ItemViewUrlLabel>("url");
    expect_same_texts<P::ItemEditUsernameLabel, P::ItemViewUsernameLabel>("username");
    expect_same_texts<P::ItemEditWebsiteLabel, P::ItemViewWebsiteLabel>("website");
    // The filter word anchors this pair and the next, so the view label and the "learn more"
    // phrase must also agree with each other in each locale.
    expect_same_texts<P::ItemFilterPasskey, P::ItemViewPasskeyLabel>("item view passkey");
    expect_same_texts<P::ItemFilterPasskey, P::HeedmarkPasskeyAvailableLearnMore>("monitor passkey");
    expect_same_texts<P::ItemFilterLocation, P::ItemLocation>("location");
    // The eo text "Ĉiuj Eroj", pinned for the list title above, thereby holds for the sidebar
    // title as well.
    expect_same_texts<P::ItemListRouteTypeAllItemsTitle, P::SidebarElementFeaturedAllItemsTitle>("all items");
    expect_same_texts<P::CopyAddressLabel, P::ItemEditAddressFieldTitleLabel>("address");
    expect_same_texts<P::CopyPhoneLabel, P::ItemEditPhoneFieldTitleLabel>("phone");

    // The untagged filter word and suggestion name read alike only where there is no letter case;
    // the badge "Latest" is one word for ja and both zh locales.
    for (L locale : kAllLocales) {
        use(locale);
        // Japanese, Korean and Chinese scripts have no upper and lower case, so a lower-case
        // filter word and a capitalised name cannot differ by case there.
        const bool caseless = locale == L::JA || locale == L::KO || locale == L::ZH_CN || locale == L::ZH_TW;
        // Comparing two bools checks both directions: the texts must be equal in the four caseless
        // locales and must differ in the others. Checking equality alone would miss a locale that
        // lost its capital letter.
        EXPECT_EQ(text(P::ItemFilterUntagged{}) == text(P::ItemFilterUntaggedSuggestionName{}), caseless)
            << name(locale);
        // Only pt-BR is expected to tell the prompt from the label. If the two became equal there,
        // this would fail just as it would if they drifted apart elsewhere.
        EXPECT_EQ(text(P::ItemEditEnterUsername{}) == text(P::ItemEditUsernameLabel{}), locale != L::PT_BR)
            << name(locale);
    }
    for (L locale : {L::JA, L::ZH_CN, L::ZH_TW}) {
        use(locale);
        EXPECT_EQ(text(P::ItemHistoryLatestVersionBadge{}), "最新") << name(locale);
    }
    // The loop in expect_same_texts proves that the two location phrases agree, not what they say.
    // These lines pin the words themselves, one through each phrase, for nl and ja.
    use(L::NL);
    EXPECT_EQ(text(P::ItemLocation{}), "locatie");
    use(L::JA);
    EXPECT_EQ(text(P::ItemFilterLocation{}), "位置情報");
}

// ---------------------------------------------------------------------------------------------
// Equality, display and more_actions follow the current locale and the doubled switch

TEST(ItemEditListViewEquality, ByteForByte) {
    // Equality compares with the text of the current locale, so the use() lines divide this test
    // into blocks. Moving a check across one of them changes what it is compared with.
    use(L::EN_US);
    expect_equality(P::ItemEditAddressFieldTitleLabel{}, "address", true, "address");
    expect_equality(P::ItemEditEnterNumber{}, "number", true, "number");
    expect_equality(P::ItemEditEnterNumber{}, "Number", false, "number capitalised");
    // The en-US text has a plain apostrophe, one byte, while the compared string has U+2019, three
    // bytes in UTF-8. They look nearly alike but must not be equal.
    expect_equality(P::ItemEditFileNotAvailable{},
                    "A file you\u2019re trying to add could not be accessed for encryption.", false,
                    "typographic apostrophe");
    // This is the reverse case: here the text has the typographic apostrophe and the compared
    // string the plain one.
    expect_equality(P::ItemEditLargeFileAlertMessage{}, "A file you're trying to add is larger than 2GB.", false,
                    "plain apostrophe");
    expect_equality(P::ItemLocatedIn{}, "Located In", true, "Located In");
    expect_equality(P::ItemLocatedIn{}, "Located in", false, "Located in");
    expect_equality(P::ItemLink{}, "Item link", false, "Item link");
    // The en-US filter word is lower case, so the capitalised form fails here, yet the same string
    // is expected to match in German further down.
    expect_equality(P::ItemFilterPasskey{}, "Passkey", false, "en-US passkey");
    expect_equality(P::ItemListImportBannerTitleFew{}, "Have more to add?", true, "Have more to add?");
    // Comparison does not trim, so one extra blank at the end is enough to make the texts differ.
    expect_equality(P::ItemListImportBannerTitleFew{}, "Have more to add? ", false, "with a trailing blank");
    expect_equality(P::ItemEditWebsiteLabel{}, "website", true, "en-US website");
    use(L::NL);
    expect_equality(P::ItemEditWebsiteLabel{}, "website", true, "nl website");
    expect_equality(P::ItemFilterTag{}, "tag", true, "nl tag");
    expect_equality(P::ItemFilterTag{}, "Tag", false, "nl Tag");
    expect_equality(P::ItemFilterTag{}, "tag ", false, "nl tag with a blank");
    use(L::DE);
    expect_equality(P::ItemEditWebsiteLabel{}, "website", false, "de website");
    expect_equality(P::ItemFilterPasskey{}, "Passkey", true, "de Passkey");
    expect_equality(P::ItemFilterPasskey{}, "passkey", false, "de passkey");
    use(L::FR);
    // The French text has a no-break space, U+00A0, before the question mark. The string here has
    // an ordinary blank at that place, so the two differ although they print alike.
    expect_equality(P::ItemEditAddFileMenuMessage{}, "Quel type de document souhaitez-vous cr\u00e9er ?", false,
                    "fr ordinary blank");
    use(L::RU);
    // The compared string ends in the Cyrillic letter U+0441, the text in a Latin c. The glyphs
    // look the same, but the bytes differ, and correcting the letter in the catalogue would make
    // this check fail.
    expect_equality(P::ItemEditSsoLoginFieldTitleLabel{},
                    "\u0432\u043e\u0439\u0442\u0438 \u0432 \u0430\u043a\u043a\u0430\u0443\u043d\u0442 \u0441", false,
                    "ru Cyrillic es");
    use(L::ES_ES);
    expect_equality(P::ItemEditEnterNumber{}, "N\u00famero", true, "es-ES N\u00famero");

    // The doubled switch changes equality as well: the single word no longer matches and the
    // joined pair does. Code that compares a phrase with a fixed string therefore gives another
    // answer while doubling is on.
    use(L::EN_US, true);
    expect_equality(P::ItemEditAddressFieldTitleLabel{}, "address", false, "doubled address");
    expect_equality(P::ItemEditAddressFieldTitleLabel{}, "address address", true, "doubled address");
    expect_equality(P::ItemLocatedIn{}, "Located In Located In", true, "doubled Located In");
    expect_equality(P::ItemLink{}, "item link item link", true, "doubled item link");
    expect_equality(P::ItemListImportBannerTitleFew{}, "Have more to add? Have more to add?", true, "doubled Have");
    expect_equality(P::ItemEditWebsiteLabel{}, "website website", true, "doubled website");
    use(L::DE, true);
    expect_equality(P::ItemEditRemoveTagLabel{}, "Tag entfernen", false, "doubled de remove tag");
    use(L::NL, true);
    expect_equality(P::ItemEditEnterLabel{}, "label label", true, "doubled nl label");
    expect_equality(P::ItemEditEnterLabel{}, "label", false, "doubled nl label");
}

// Streaming follows the locale and the doubled switch at the moment of the insertion, so use() has
// to come before the phrase is written.
TEST(ItemEditListViewEquality, DisplayWritesTheCurrentText) {
    use(L::EN_US);
    std::ostringstream padded;
    // The field width must apply to the phrase as a whole: "notes" has five characters and gets
    // three blanks up to width 8. The width is used up by that one insertion, so the bar follows
    // without padding and marks where the field ends.
    padded << std::left << std::setw(8) << P::ItemEditNotesLabel{} << '|';
    EXPECT_EQ(padded.str(), "notes   |");
    use(L::RU);
    std::ostringstream ru;
    ru << P::ItemEditPhoneFieldTitleLabel{};
    EXPECT_EQ(ru.str(), "\u0442\u0435\u043b\u0435\u0444\u043e\u043d");
    use(L::EN_US, true);
    std::ostringstream doubled;
    doubled << P::ItemFilterFavorite{};
    EXPECT_EQ(doubled.str(), "favorite favorite");
}

// The result is the phrase's text, then a full stop with a blank, then the current locale's words
// for more actions. Arguments and plural choice are applied as in the plain text, so a count of 5
// gives "5 Items. More Actions".
TEST(ItemEditListViewMoreActions, TextThenSeparatorThenMoreActions) {
    expect_cases({
        {L::EN_US, [] { return P::ItemEditAddFileChooseFile{}.more_actions(); }, "Choose a file. More Actions"},
        {L::EN_US, [] { return P::ItemEditNotesLabel{}.more_actions(); }, "notes. More Actions"},
        {L::EN_US, [] { return P::ItemLocationAddLocation{}.more_actions(); }, "add a location. More Actions"},
        {L::EN_US, [] { return P::ItemListImportBannerTitleEmpty{}.more_actions(); },
         "Add your first items. More Actions"},
        {L::EN_US, [] { return P::ItemListItemCountFooterText{5}.more_actions(); }, "5 Items. More Actions"},
        {L::DE, [] { return P::ItemEditEnterTitle{}.more_actions(); }, "Titel. Mehr Aktionen"},
        {L::DE, [] { return P::ItemFilterCategory{}.more_actions(); }, "Kategorie. Mehr Aktionen"},
        {L::DE, [] { return P::ItemHasBeenArchived{}.more_actions(); }, "Objekt wurde archiviert. Mehr Aktionen"},
    });
    // Doubling works on the two parts separately and not on the joined result: "title" gives
    // "title title. More Actions More Actions", with the separator once. The separator is added
    // whatever the text ends in, so a sentence with its own full stop yields two in a row, as in
    // the last row.
    expect_cases(
        {
            {L::EN_US, [] { return P::ItemEditAddFileChooseFile{}.more_actions(); },
             "Choose a file Choose a file. More Actions More Actions"},
            {L::EN_US, [] { return P::ItemEditEnterTitle{}.more_actions(); }, "title title. More Actions More Actions"},
            {L::EN_US, [] { return P::ItemListItemCountFooterText{5}.more_actions(); },
             "5 Items 5 Items. More Actions More Actions"},
            {L::EN_US, [] { return P::ItemFieldSecretReferenceCopyFailure{}.more_actions(); },
             "Failed to copy secret reference Failed to copy secret reference. More Actions More Actions"},
            {L::DE, [] { return P::ItemFilterCategory{}.more_actions(); },
             "Kategorie Kategorie. Mehr Aktionen Mehr Aktionen"},
            {L::DE, [] { return P::ItemHasBeenArchived{}.more_actions(); },
             "Objekt wurde archiviert Objekt wurde archiviert. Mehr Aktionen Mehr Aktionen"},
            {L::DE, [] { return P::ItemEditInvalidFileAlertTitle{"a"}.more_actions(); },
             "Wir konnten Ihr a nicht speichern. Wir konnten Ihr a nicht speichern.. Mehr Aktionen Mehr Aktionen"},
        },
        true);

    // For zh-CN only the beginning and the number of inserted arguments are pinned; the words
    // after the separator are left open.
    use(L::ZH_CN, true);
    const std::string zh = P::ItemEditAlertMessage{"a"}.more_actions();
    // The search at position 0 makes this a prefix check: the doubled sentence, already ending in
    // its own Chinese full stop, is still followed by the ASCII separator.
    EXPECT_EQ(zh.rfind(twice("a请重试或与 Quorvel 支持团队联络以获得帮助。") + ". ", 0), 0u) << zh;
    // The letter "a" does not occur in the sentence's own wording, the Latin word "Quorvel"
    // included. Two hits therefore mean one argument in each copy and none in the part after the
    // separator.
    EXPECT_EQ(occurrences(zh, "a"), 2u);
}

}  // namespace
