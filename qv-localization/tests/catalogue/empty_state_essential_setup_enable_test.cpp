// Empty-state, essential-setup and enable phrases: the texts whose characters are easy to lose,
// where each plural rule turns, the phrases that share texts, arguments inserted byte for byte,
// and the locales that show English.
//
// Every test case runs in its own process, but each one still sets the locale and the doubled
// switch itself so that no case depends on the environment it was started from.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace ql = qv_localization;
namespace P = qv_localization::Phrase;
using L = ql::SupportedLocales;
using namespace catalogue_test;

// ---------------------------------------------------------------------------------------------
// Texts

TEST(EmptyStateEssentialSetupEnableTexts, LookAlikeCharactersSurviveInTheirLocale) {
    expect_cases({
        // Typographic against straight apostrophes in English.
        {L::EN_US, [] { return text(P::EmptyItemListAllItemsText{}); },
         "Once you add an item, you\u2019ll see it here."},
        {L::EN_US, [] { return text(P::EmptyItemListMobileArchivedText{}); },
         "This is where you'll see archived items."},
        {L::EN_US, [] { return text(P::EmptyItemListHeedmarkPasskeyAvailableText{}); },
         "Heedmark didn't find any login items with passkeys available."},
        {L::EN_US, [] { return text(P::EnableAppleMapsSearchAlertDescription{}); },
         "Your search terms will be sent to Apple's mapping service to find matching locations nearby."},
        {L::IT, [] { return text(P::EmptySearchTextResultMobile{}); },
         "Nessun risultato trovato. Prova a cercare qualcos\u2019altro."},
        {L::FR, [] { return text(P::EnableMfa{}); }, "Activer l\u2019authentification \u00e0 deux facteurs\u2026"},
        {L::IT, [] { return text(P::EnableSnippetsTray{}); }, "Abilita l\u2019espansione dello snippet"},
        {L::FR, [] { return text(P::EnableSnippetsTray{}); }, "Activer l'expansion des extraits"},
        // Ellipses: one character, two dots in ja, a blank before it in de, two in ja.
        {L::JA, [] { return text(P::EnableMfa{}); }, "2要素認証をオンにする\u2025"},
        {L::DE, [] { return text(P::EnableMfa{}); }, "Zwei-Faktor-Authentifizierung aktivieren \u2026"},
        {L::JA, [] { return text(P::EnterAccountPasswordBiometricsFallbackWithDevicePinUnlock{}); },
         "Macのパスワードを使う\u2026\u2026"},
        {L::DE, [] { return text(P::EnterAccountPasswordBiometricsFallbackWithDevicePinUnlock{}); },
         "Mac-Passwort verwenden \u2026"},
        {L::DE, [] { return text(P::EnterAccountPasswordBiometricsFallback{}); }, "Kontopasswort benutzen\u2026"},
        // Two look-alike characters in zh-TW: 没 (U+6CA1) against 沒 (U+6C92).
        {L::ZH_TW, [] { return text(P::EmptyItemListVaultText{}); }, "此保險庫中\u6ca1有項目"},
        {L::ZH_TW, [] { return text(P::EmptyItemListTagsText{}); }, "你在這個標籤中\u6c92有項目"},
        // The full stop alone tells these two apart in it and ko; only ja ends the tag text.
        {L::IT, [] { return text(P::EmptyItemListCategoriesText{}); }, "Non ci sono elementi in questa categoria."},
        {L::IT, [] { return text(P::EmptyItemListSelectedCategoryText{}); },
         "Non ci sono elementi in questa categoria"},
        {L::KO, [] { return text(P::EmptyItemListCategoriesText{}); }, "이 카테고리에 항목이 없습니다."},
        {L::KO, [] { return text(P::EmptyItemListSelectedCategoryText{}); }, "이 카테고리에 항목이 없습니다"},
        {L::JA, [] { return text(P::EmptyItemListTagsText{}); }, "このタグに該当するアイテムはありません\u3002"},
        // Markup kept as stored, balanced or not.
        {L::ES_ES, [] { return text(P::EssentialSetupAutoFillGoogleSdk35InstructionsStep1{}); },
         "Abre los ajustes de Android y pulsa **Cambiar* en **Servicio preferido**"},
        {L::FR, [] { return text(P::EssentialSetupAutoFillSamsungSdk34InstructionsStep1{}); },
         "Ouvrez les param\u00e8tres Android et saisissez**Modifier le service pr\u00e9f\u00e9r\u00e9**"},
        {L::RU, [] { return text(P::EssentialSetupAutoFilliOS18InstructionsStep1{}); },
         "Нажмите \u00abВключить автозаполнение\u00bb ниже"},
        {L::KO, [] { return text(P::EssentialSetupAutoFillGoogleSdk34InstructionsStep3{}); },
         "**확인**을 탭하여 확인합니다"},
        {L::ZH_CN, [] { return text(P::EssentialSetupAutoFillGoogleBelowSdk33InstructionsStep2{}); },
         "轻按**好**以确认\u3002"},
        {L::NL, [] { return text(P::EssentialSetupAutoFillGoogleSdk34InstructionsStep4{}); },
         "Kies 'terug' om terug te keren naar **Quorvel**"},
        {L::DE, [] { return text(P::EssentialSetupAutoFilliOS17InstructionsStep1{}); },
         "Aktivieren Sie in der App \u201eEinstellungen\u201c **Passw\u00f6rter und Passkeys automatisch "
         "ausf\u00fcllen**."},
        // Two paragraphs; fr puts a no-break space before the colon, zh-CN a full-width colon.
        {L::FR, [] { return text(P::EssentialSetupAutofillSubtitleDisabledIos{}); },
         "Quorvel fonctionne mieux lorsque vous lui permettez de remplir automatiquement vos informations "
         "enregistr\u00e9es dans les applications et sur le web.\n\nPour le configurer sur votre appareil\u00a0:"},
        {L::ZH_CN, [] { return text(P::EssentialSetupAutofillSubtitleDisabledIos{}); },
         "让 Quorvel 自动填充您在应用程序和网络上存储的信息，使用效果最佳。\n\n要在你的设备上设置\uff1a"},
        // The ja typing error and the ko straight quotes belong to the texts.
        {L::JA, [] { return text(P::EssentialSetupAutoFillDisabledAlertTitle{}); }, "自動入力はオンになっていなません"},
        {L::KO, [] { return text(P::EssentialSetupAutofillSuccessMessage{}); },
         "'자동으로 채우기'를 성공적으로 설정했습니다."},
        // Each locale quotes the place of the choice in its own way, with no-break spaces.
        {L::EN_US, [] { return text(P::EssentialSetupTelemetryBullet4{}); },
         "You can always change your decision in \u201cManage\u00a0Accounts\u201d."},
        {L::EO, [] { return text(P::EssentialSetupTelemetryBullet4{}); },
         "Vi \u0109iam povas \u015dan\u011di vian elekton en \"Administri\u00a0Kontojn\"."},
        {L::FR, [] { return text(P::EssentialSetupTelemetryBullet4{}); },
         "Vous pouvez \u00e0 tout moment modifier votre d\u00e9cision depuis \u00ab\u00a0G\u00e9rer les "
         "comptes\u00a0\u00bb."},
        {L::RU, [] { return text(P::EssentialSetupTelemetryBullet4{}); },
         "Вы всегда можете изменить свое решение в разделе \u00abУправление\u00a0аккаунтами\u00bb."},
        {L::NL, [] { return text(P::EssentialSetupTelemetryBullet4{}); },
         "Je kunt je keuze altijd wijzigen onder je accounbeheer."},
        {L::FR, [] { return text(P::EssentialSetupTelemetrySettingsTitle{}); }, "Voulez-vous participer\u00a0?"},
        {L::ES_ES, [] { return text(P::EssentialSetupTelemetrySettingsTitle{}); },
         "\u00bfTe gustar\u00eda participar?"},
        {L::JA, [] { return text(P::EssentialSetupTelemetrySettingsTitle{}); }, "参加したいですか\uff1f"},
        {L::IT, [] { return text(P::EssentialSetupTelemetryLearnMore{}); },
         "Ulteriori informazioni sulla condivisione dei dati\u00a0sull\u2019utilizzo"},
        // A middle dot between blanks, not a full-width dot, in ja and zh.
        {L::JA, [] { return text(P::Everyone_VaultSelectorSubtitle{"T"}); }, "全員 \u00b7 T"},
        {L::DE, [] { return text(P::Everyone_VaultSelectorSubtitle{"T"}); }, "Alle \u00b7 T"},
        // Quoted texts that look wrong but are data.
        {L::DE, [] { return text(P::EssentialSetupMigrateDataFromQvSevenPageTitle{}); },
         "Quorvel 7-Konto gel\u00f6scht"},
        {L::PT_BR, [] { return text(P::EssentialSetupMigrateDataFromQvSevenPageTitle{}); },
         "Conta do Quorvel detectada"},
        {L::ZH_CN, [] { return text(P::EssentialSetupIosTouchIdFooterCallout{}); }, "了解关于触控 ID 安全的更多信息。"},
        {L::ZH_TW, [] { return text(P::EssentialSetupIosTouchIdFooterCallout{}); }, "進一步瞭解 Touch ID 安全。"},
        {L::ZH_CN, [] { return text(P::EnableDeveloperActivityLogSubtitle{}); }, "禁用将删除任何现有的活动日志数据"},
    });

    // Byte lengths the English texts are known by.
    use(L::EN_US);
    // size() counts UTF-8 bytes, not characters. This text has 41 characters, one of them the
    // typographic apostrophe that takes three bytes, hence 43. A straight apostrophe would give
    // 41.
    EXPECT_EQ(P::EmptyItemListAllItemsText{}.localize<std::string_view>().size(), 43u);
    // Pure ASCII, so bytes and characters agree at 40. Changing the straight apostrophe to the
    // typographic one would make it 42.
    EXPECT_EQ(P::EmptyItemListMobileArchivedText{}.localize<std::string_view>().size(), 40u);
    // 33 ASCII characters and the one-character ellipsis, which takes three bytes: 33 + 3 = 36.
    EXPECT_EQ(P::EnableMfa{}.localize<std::string_view>().size(), 36u);
    // 35 characters, of which the no-break space before "data" takes two bytes: 34 + 2 = 36. With
    // an ordinary blank the length would drop to 35.
    EXPECT_EQ(P::EssentialSetupTelemetryLearnMore{}.localize<std::string_view>().size(), 36u);

    // Equality is bytewise: the other apostrophe, the missing no-break space, three dots and
    // stripped markup are other texts.
    expect_equality(P::EmptyItemListHeedmarkPasskeyAvailableText{},
                    "Heedmark didn\u2019t find any login items with passkeys available.", false, "passkey text");
    // The straight apostrophe that the passkey text is stored with is refused here, so the two
    // Heedmark texts cannot be brought to one spelling without failing a check.
    expect_equality(P::EmptyItemListHeedmarkReusedPasswordText{}, "Heedmark didn't find any reused passwords.", false,
                    "reused text");
    // A false result is met by nearly every string, so it says little alone. It gains its meaning
    // from the checks that fix the real text, here the length of 36 and the doubled text in the
    // last test, which leave the no-break space as the one difference.
    expect_equality(P::EssentialSetupTelemetryLearnMore{}, "Learn about sharing your usage data", false,
                    "learn more with a blank");
    // Three dots take three bytes, just as the single ellipsis character does in UTF-8, so a
    // length check could not tell the two apart and the contents have to be compared.
    expect_equality(P::EnterAccountPasswordBiometricsFallback{}, "Use Account Password...", false, "three dots");
    // The asterisks are part of the stored bytes and reach the caller; neither the text nor the
    // comparison strips them.
    expect_equality(P::EssentialSetupAutoFillGoogleSdk34InstructionsStep3{}, "Tap OK to confirm", false,
                    "without markup");
    // en-US is one of the locales in which the alert's action and the page's button differ, see
    // the loop over kAllLocales in the alias test. Here the button is compared with the other
    // label's spelling.
    expect_equality(P::EssentialSetupAutoFillEnableAutoFillButton{}, "Enable Autofill", false, "the alert's spelling");
    use(L::FR);
    // The comparison follows the current locale, so use() has to come first. The table above fixes
    // this French title with a no-break space before the question mark; an ordinary blank in its
    // place makes another text.
    expect_equality(P::EssentialSetupTelemetrySettingsTitle{}, "Voulez-vous participer ?", false, "ordinary blank");
    use(L::KO);
    expect_equality(P::EssentialSetupMigrateDataFromQvSevenPageSubtitle{},
                    "회원님의 계정을 Quorvel 8으로 마이그레이션해야 합니다. 도구 모음에서 언제든지 "
                    "\u2018마이그레이션\u2019 기능으로 돌아올 수 있습니다.",
                    false, "typographic quotes");
}

// Covers the stream operator, which the tables do not use: they read phrases through text(),
// more_actions() or localize().
TEST(EmptyStateEssentialSetupEnableTexts, DisplayWritesTheCurrentText) {
    // Each locale gets a stream of its own because an ostringstream appends; with a shared one the
    // second comparison would also see the Korean text.
    std::ostringstream ko;
    use(L::KO);
    ko << P::Everyone{};
    EXPECT_EQ(ko.str(), "모든 사람");
    std::ostringstream ja;
    // The locale has to change before the insertion. The text is chosen when the phrase is
    // written, not when the stream is created.
    use(L::JA);
    ja << P::EssentialSetupTelemetryBullet4{};
    EXPECT_EQ(ja.str(), "「アカウントの管理」でいつでも選択内容を変更できます。");
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(EmptyStateEssentialSetupEnableArguments, InsertedByteForByte) {
    // An argument is neither parsed nor escaped: "{1}" is not taken for a placeholder and the star
    // in "a*b" stays a bare star. An empty argument removes nothing around its place, so "Everyone
    // in your " and " has access" meet with two blanks, and the search text ends in "or .". Quotes
    // around the argument, as in the German vault text, come from the locale's text and not from
    // the caller. In the more_actions() row the argument is filled in before the label is
    // appended.
    expect_cases({
        {L::EN_US, [] { return text(P::EmptyItemListAddNewItemsHint{""}); }, "Use ** to add new items"},
        {L::EN_US, [] { return text(P::EmptyItemListAddNewItemsHint{"{1}"}); }, "Use *{1}* to add new items"},
        {L::EN_US, [] { return text(P::EmptyItemListAddNewItemsHint{"a*b"}); }, "Use *a*b* to add new items"},
        {L::JA, [] { return text(P::EmptyItemListAddNewItemsHint{"⌘N"}); }, "*⌘N*を使用して新しいアイテムを追加"},
        {L::DE, [] { return text(P::EmptyItemListFasterSearchHint{""}); }, "Schneller suchen mit **"},
        {L::EN_US, [] { return text(P::EmptyItemListSearchText{""}); }, "Try searching for something else or ."},
        {L::EN_US, [] { return text(P::EmptyItemListSearchText{"show all items"}); },
         "Try searching for something else or show all items."},
        {L::JA, [] { return text(P::EmptyItemListSearchText{"X"}); }, "他を検索するか、Xにアクセスしてください。"},
        {L::KO, [] { return text(P::EmptyItemListSearchText{"X"}); }, "다른 항목을 검색해 보거나 X을(를) 사용하세요."},
        {L::EN_US, [] { return text(P::EveryoneIn_HasAccess{""}); }, "Everyone in your  has access to this item"},
        {L::ZH_CN, [] { return text(P::EveryoneIn_HasAccess{""}); }, "您  中的所有人都可以访问此项目"},
        {L::EN_US, [] { return text(P::Everyone_VaultSelectorSubtitle{""}); }, "Everyone \u00b7 "},
        {L::EN_US, [] { return text(P::EveryoneIn_HasAccess{"{x}"}); }, "Everyone in your {x} has access to this item"},
        {L::DE, [] { return text(P::EveryoneIn_HasVaultAccess{"Team"}); },
         "Jeder in Ihrer \u201eTeam\u201c hat auf diesen Tresor Zugriff"},
        {L::RU, [] { return text(P::EveryoneIn_HasAccess{"Dev"}); },
         "Все в вашей группе Dev имеют доступ к этому элементу"},
        {L::DE, [] { return P::EveryoneIn_HasVaultAccess{"Team"}.more_actions(); },
         "Jeder in Ihrer \u201eTeam\u201c hat auf diesen Tresor Zugriff. Mehr Aktionen"},
    });
    // ja makes no difference of tense.
    use(L::JA);
    // Comparing two phrases shows that they agree, not that either is right; the literal on the
    // next line fixes the wording for both.
    EXPECT_EQ(text(P::EveryoneIn_WillHaveAccess{"G"}), text(P::EveryoneIn_HasAccess{"G"}));
    EXPECT_EQ(text(P::EveryoneIn_HasAccess{"G"}), "Gの全員がこのアイテムにアクセスできます");
    // This pair is compared with itself alone, so a change made to both Japanese texts in the same
    // way would not show here.
    EXPECT_EQ(text(P::EveryoneIn_WillHaveAccessMultipleItems{"G"}), text(P::EveryoneIn_HasAccessMultipleItems{"G"}));

    // Doubled: the filled text twice, the argument once in each copy.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::Everyone_VaultSelectorSubtitle{""}); }, "Everyone \u00b7  Everyone \u00b7 "},
            {L::ZH_CN, [] { return text(P::EmptyItemListAddNewItemsHint{"K"}); },
             "使用 *K* 来添加项目 使用 *K* 来添加项目"},
            {L::EN_US, [] { return P::EmptyItemListAddNewItemsHint{"K"}.more_actions(); },
             "Use *K* to add new items Use *K* to add new items. More Actions More Actions"},
        },
        true);
}

// ---------------------------------------------------------------------------------------------
// Plural choice where each rule turns

TEST(EmptyStateEssentialSetupEnableCounts, ArchivedItemsTurnWhereTheLocaleSays) {
    // Returns a callable for one count, so that rows and loops can share it. The inner lambda must
    // capture n by value: it outlives the call that made it, and a reference to the parameter
    // would dangle. Since it captures something, it is no plain function pointer, and the row type
    // has to accept closures as well. The text is built when the closure is called, under the
    // locale set by then.
    const auto archived = [](std::uint32_t n) {
        return [n] { return text(P::EmptyItemListVaultWithArchivedItemsText{n}); };
    };
    // Zero is the telling count: fr and pt-BR put it with the singular ("0 item arquivado"), while
    // en-US, de and it use the plural. eo shows the English text and turns as English does. nl
    // takes the plural for 21, where ru returns to the singular. ja, ko and zh-TW appear with one
    // count each. 4294967295 is the largest uint32_t; passed through a signed 32-bit type it would
    // typically come out as -1. In fr a no-break space stands between number and noun.
    expect_cases({
        {L::EN_US, archived(0), "You have 0 archived items in this vault."},
        {L::EN_US, archived(1), "You have 1 archived item in this vault."},
        {L::EN_US, archived(2), "You have 2 archived items in this vault."},
        {L::EN_US, archived(4294967295u), "You have 4294967295 archived items in this vault."},
        {L::EO, archived(1), "You have 1 archived item in this vault."},
        {L::EO, archived(0), "You have 0 archived items in this vault."},
        {L::DE, archived(0), "Sie haben 0 archivierte Objekte in diesem Tresor."},
        {L::ES_ES, archived(1), "Tienes 1 elemento archivado en este bóveda."},
        {L::IT, archived(1), "È presente 1 elemento archiviato in questa cassaforte."},
        {L::IT, archived(0), "Sono presenti 0 elementi archiviati in questa cassaforte."},
        {L::NL, archived(21), "Je hebt 21 gearchiveerde items in deze kluis."},
        {L::FR, archived(0), "Vous avez 0\u00a0élément archivé dans ce coffre."},
        {L::FR, archived(1), "Vous avez 1\u00a0élément archivé dans ce coffre."},
        {L::FR, archived(2), "Vous avez 2\u00a0éléments archivés dans ce coffre."},
        {L::PT_BR, archived(0), "Você tem 0 item arquivado neste cofre."},
        {L::PT_BR, archived(2), "Você tem 2 itens arquivados neste cofre."},
        {L::JA, archived(0), "この保管庫には0個のアーカイブされたアイテムがあります。"},
        {L::KO, archived(5), "이 금고에 5개의 아카이브된 항목이 있습니다."},
        {L::ZH_TW, archived(1), "你在此保險庫中有 1 個已封存項目。"},
    });
    // Russian singular: the last digit is 1 but the last two are not 11. So 21 and 101 belong
    // here, and so does 4294967291, which ends in 91.
    for (std::uint32_t n : {1u, 21u, 101u, 4294967291u}) {
        use(L::RU);
        // The first call makes the closure and the second runs it, after use() has set the locale.
        // std::to_string writes bare digits, so a text with grouped digits would fail for the
        // large counts. The streamed n names the count that failed.
        EXPECT_EQ(archived(n)(), "В этом сейфе у вас есть " + std::to_string(n) + " архивированный элемент.") << n;
    }
    // Last digit 2 to 4, unless the last two digits are 12 to 14: 22 ends in 22 and 104 in 04, so
    // both take this form.
    for (std::uint32_t n : {2u, 3u, 4u, 22u, 104u}) {
        use(L::RU);
        EXPECT_EQ(archived(n)(), "В этом сейфе у вас есть " + std::to_string(n) + " архивированных элемента.") << n;
    }
    // The remaining counts: last digit 0 or 5 to 9, and any number ending in 11 to 14. Here 11,
    // 12, 14, 111 and 112 guard the exception; a rule that looked at the last digit alone would
    // send 11 and 111 to the singular and 12, 14 and 112 to the form above.
    for (std::uint32_t n : {0u, 5u, 11u, 12u, 14u, 25u, 111u, 112u, 4294967295u}) {
        use(L::RU);
        EXPECT_EQ(archived(n)(), "В этом сейфе у вас есть " + std::to_string(n) + " архивированных элементов.") << n;
    }
    // The second argument turns doubling on. The plural is chosen and the number filled in before
    // the text is doubled, so both copies read "2 archived items".
    use(L::EN_US, true);
    EXPECT_EQ(archived(2)(), twice("You have 2 archived items in this vault."));
}

// ---------------------------------------------------------------------------------------------
// Shared texts

TEST(EmptyStateEssentialSetupEnableAliases, SharedTextsStayTypesOfTheirOwn) {
    // Four phrases are compared with the same first one, so they are also shown equal to each
    // other without a check for every pair. Each remains a separate type, and giving one platform
    // its own wording means removing its line here on purpose.
    expect_same_texts<P::EssentialSetupAutoFillAndroidInstructionsStep2,
                      P::EssentialSetupAutoFillGoogleSdk34InstructionsStep2>("select");
    expect_same_texts<P::EssentialSetupAutoFillAndroidInstructionsStep2,
                      P::EssentialSetupAutoFillGoogleSdk35InstructionsStep2>("select");
    expect_same_texts<P::EssentialSetupAutoFillAndroidInstructionsStep2,
                      P::EssentialSetupAutoFillSamsungSdk34InstructionsStep2>("select");
    // The iOS 17 step belongs to this group but the iOS 18 step 2 does not: in eo the group reads
    // "Elektu **Quorvel**", while the iOS 18 step names **Ŝalti**.
    expect_same_texts<P::EssentialSetupAutoFillAndroidInstructionsStep2,
                      P::EssentialSetupAutoFilliOS17InstructionsStep2>("select");
    expect_same_texts<P::EssentialSetupAutoFillGoogleBelowSdk33InstructionsStep1,
                      P::EssentialSetupAutoFillSamsungBelowSdk33InstructionsStep1>("below 33");
    // The shared wording is step 2 below SDK 33 and step 3 for SDK 34, so the step number in a
    // name does not tell which texts match. The zh-CN and ko literals in the first test each fix
    // one member of this group, and through these checks the others in that locale.
    expect_same_texts<P::EssentialSetupAutoFillGoogleBelowSdk33InstructionsStep2,
                      P::EssentialSetupAutoFillGoogleSdk34InstructionsStep3>("ok");
    expect_same_texts<P::EssentialSetupAutoFillGoogleBelowSdk33InstructionsStep2,
                      P::EssentialSetupAutoFillSamsungBelowSdk33InstructionsStep2>("ok");
    expect_same_texts<P::EssentialSetupAutoFillGoogleBelowSdk33InstructionsStep2,
                      P::EssentialSetupAutoFillSamsungSdk34InstructionsStep3>("ok");
    // The Dutch text for the SDK 34 step is fixed in the first test; these two checks carry it
    // over to the SDK 35 and Samsung steps.
    expect_same_texts<P::EssentialSetupAutoFillGoogleSdk34InstructionsStep4,
                      P::EssentialSetupAutoFillGoogleSdk35InstructionsStep4>("back");
    expect_same_texts<P::EssentialSetupAutoFillGoogleSdk34InstructionsStep4,
                      P::EssentialSetupAutoFillSamsungSdk34InstructionsStep4>("back");
    // From here on each phrase is paired with one from another area of the catalogue. Rewording
    // one side alone breaks the pair, so an edit to these texts has to take in the other area too.
    expect_same_texts<P::EssentialSetupAndroidBiometricFooterCallout,
                      P::SettingsSecurityUnlockLearnMoreAndroidBiometricUnlockInstructions>("biometric callout");
    expect_same_texts<P::Enable, P::MfaEnableButton>("enable");
    expect_same_texts<P::Enabled, P::DeveloperExperienceHeedmarkEnabled>("enabled");
    expect_same_texts<P::EnableAppleMapsSearchButtonLabel, P::SettingsPrivacyShowMapsSearchLabelApple>("maps label");
    expect_same_texts<P::EnableDevActivityLogLabel, P::DeveloperExperienceActivityLogDisabledTitle>("activity log");
    expect_same_texts<P::EnterAccountDetails, P::GuidedExperienceSignInAccountDetailsTitle>("account details");

    // The alert's action and the page's button share their words only where the locale does.
    for (L locale : kAllLocales) {
        // Both labels must be read under the same locale, so it is set once per round, before
        // either call.
        use(locale);
        // True where the two labels are expected to match, that is, outside the four listed
        // locales. A new locale in kAllLocales is therefore expected to share the words until it
        // is added to this list.
        const bool shared = !listed({L::EN_US, L::EO, L::ES_ES, L::PT_BR}, locale);
        // Compares two truth values, so it fails in both directions: when labels that should match
        // drift apart, and when the labels of a listed locale become equal.
        EXPECT_EQ(text(P::EssentialSetupAutoFillDisabledAlertActionLabel{}) ==
                      text(P::EssentialSetupAutoFillEnableAutoFillButton{}),
                  shared)
            << name(locale);
    }
    // In ja the verb and the state are one word.
    use(L::JA);
    // The four strings are built once, when the list is made, so the locale has to be set before
    // the loop. Enable and Enabled belong to different pairs above; that they coincide in ja is no
    // reason to merge the phrases.
    for (const std::string& s : {text(P::Enable{}), text(P::MfaEnableButton{}), text(P::Enabled{}),
                                 text(P::DeveloperExperienceHeedmarkEnabled{})}) {
        EXPECT_EQ(s, "有効化");
    }
    use(L::DE);
    // Together with the account details pair above, this literal also fixes the German text of
    // EnterAccountDetails.
    EXPECT_EQ(text(P::GuidedExperienceSignInAccountDetailsTitle{}), "Kontodaten eingeben");
    // de is outside the four listed locales, so the loop has already shown the button equal to
    // this label, and one literal covers both.
    EXPECT_EQ(text(P::EssentialSetupAutoFillDisabledAlertActionLabel{}), "Automatisches Ausfüllen aktivieren");
}

// ---------------------------------------------------------------------------------------------
// Locales that show English

TEST(EmptyStateEssentialSetupEnableEnglish, EsperantoShowsEnglishWhereTheTablesSay) {
    // The braces list the locales expected to show the English text. Giving eo a text of its own
    // makes the check fail, and the list must then change along with the table.
    expect_english_only_in([] { return text(P::EmptyItemListVaultText{}); }, {L::EO}, "vault text");
    // The same argument is used whatever the locale, so a difference between two results comes
    // from the locale's text and not from what was filled in.
    expect_english_only_in([] { return text(P::EmptyItemListSearchText{"x"}); }, {L::EO}, "search text");
    expect_english_only_in([] { return text(P::EmptyItemListVaultWithArchivedItemsText{3}); }, {L::EO}, "archived");
    // The subtitle stays English in eo although the phrase Everyone has the text "Ĉiu" there. It
    // carries the word inside its own text and does not borrow it from the other phrase.
    expect_english_only_in([] { return text(P::Everyone_VaultSelectorSubtitle{"x"}); }, {L::EO}, "subtitle");
    expect_english_only_in([] { return text(P::EssentialSetupAutoFillGoogleSdk35InstructionsStep3{}); }, {L::EO},
                           "confirm step");
    expect_english_only_in([] { return text(P::EssentialSetupAutoFillDisabledAlertTitle{}); }, {L::EO}, "alert title");
    expect_english_only_in([] { return text(P::EssentialSetupLinuxBiometricsPageActionLabel{}); }, {L::EO},
                           "linux action");
    expect_english_only_in([] { return text(P::EssentialSetupMigrateDataFromQvSevenPageTitle{}); }, {L::EO},
                           "migration title");
    // The choice of English is made phrase by phrase, not for a whole page: this bullet is English
    // in eo, while bullet 4 and the telemetry title have Esperanto texts.
    expect_english_only_in([] { return text(P::EssentialSetupTelemetryBullet1{}); }, {L::EO}, "bullet 1");
    expect_english_only_in([] { return text(P::Enable{}); }, {L::EO}, "enable");
    expect_english_only_in([] { return text(P::ErrorDisplayingFormattedTextVersionIncompatible{}); }, {L::EO},
                           "display error");
    // Phrases with an Esperanto text of their own show no English anywhere.
    expect_english_only_in([] { return text(P::EveryoneIn_HasAccess{"x"}); }, {}, "has access");
    // An empty list means that no locale may show the English text. Whole texts are compared, so
    // "Ebligi Apple Maps Search" counts as Esperanto although most of its words are the same as in
    // English.
    expect_english_only_in([] { return text(P::EnableAppleMapsSearchAlertTitle{}); }, {}, "maps title");
    expect_english_only_in([] { return text(P::EssentialSetupTelemetryTitle{}); }, {}, "telemetry title");

    // The checks above tell whether eo matches English, not what it says, so these rows fix the
    // wording. Two of them, the vault subtitle and telemetry bullet 1, are English on purpose and
    // show that the typographic apostrophe and the no-break space survive in eo as well.
    expect_cases({
        {L::EO, [] { return text(P::Everyone{}); }, "\u0108iu"},
        {L::EO, [] { return text(P::EveryoneIn_HasAccess{"G"}); },
         "\u0108iuj en via G havas atingon al \u0109i tiu ero"},
        {L::EO, [] { return text(P::Everyone_VaultSelectorSubtitle{"G"}); }, "Everyone \u00b7 G"},
        {L::EO, [] { return text(P::EmptyItemListSearchLinkText{}); }, "malka\u015di \u0109iujn erojn"},
        {L::EO, [] { return text(P::EmptyItemListHeedmarkPasswordStrengthText{}); }, "Neniujn pasvortojn trovis"},
        {L::EO, [] { return text(P::EssentialSetupAutoFilliOS18InstructionsStep2{}); }, "Elektu **\u015calti**"},
        {L::EO, [] { return text(P::EssentialSetupAutoFillSamsungSdk34InstructionsStep2{}); }, "Elektu **Quorvel**"},
        {L::EO, [] { return text(P::EssentialSetupAutoFillEnableAutoFillButton{}); }, "Ebligi A\u016dteplenigon"},
        {L::EO, [] { return text(P::EssentialSetupAutoFillGoToAutoFillSettings{}); }, "Iru AutePlenigajn Agordojn"},
        {L::EO, [] { return text(P::EssentialSetupGenericBiometricsPageTitle{}); }, "Pli facile mal\u015dlosi"},
        {L::EO, [] { return text(P::EssentialSetupTelemetryTitle{}); }, "Ni kune plibonigu Quorvel"},
        {L::EO, [] { return text(P::EnableAppleMapsSearchAlertTitle{}); }, "Ebligi Apple Maps Search"},
        {L::EO, [] { return text(P::EssentialSetupTelemetryBullet1{}); },
         "We won\u2019t collect or see encrypted data from vaults or items, like\u00a0passwords."},
    });
}

// ---------------------------------------------------------------------------------------------
// Doubled text and more_actions

TEST(EmptyStateEssentialSetupEnableDoubled, BothCopiesAndTheirPunctuation) {
    // The copies are joined by one ordinary blank, even where the text holds a line break or a
    // no-break space. In more_actions() the text and the label are doubled separately and joined
    // once: "Unlock more easily Unlock more easily" + ". " + "More Actions More Actions". Doubling
    // the finished string would instead repeat the full stop and alternate text and label.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::EssentialSetupAutoFillAndroidInstructionsStep2{}); },
             "Select **Quorvel** Select **Quorvel**"},
            {L::JA, [] { return text(P::Enabled{}); }, "有効化 有効化"},
            {L::EN_US, [] { return text(P::EssentialSetupAutofillSubtitleDisabledIos{}); },
             twice("Quorvel works best when you let it automatically fill your stored info in apps and on the "
                   "web.\n\nTo set it up on your device:")},
            {L::EN_US, [] { return text(P::EssentialSetupTelemetryLearnMore{}); },
             "Learn about sharing your usage\u00a0data Learn about sharing your usage\u00a0data"},
            {L::EN_US, [] { return P::EssentialSetupGenericBiometricsPageTitle{}.more_actions(); },
             "Unlock more easily Unlock more easily. More Actions More Actions"},
            {L::EN_US,
             [] {
                 // Reads the phrase through localize() directly, so doubling is also checked for
                 // the string_view result. std::string has no implicit conversion from a
                 // string_view, which is why the copy is spelled out.
                 return std::string(
                     P::EssentialSetupMigrateDataFromQvSevenPageButtonLabel{}.localize<std::string_view>());
             },
             "Start Migration Start Migration"},
        },
        true);
    // Equality is tested outside the table, so the switch has to be set here explicitly.
    use(L::EN_US, true);
    // Comparison uses the text as shown, doubling included. A comparison with the plain "Enable"
    // thus changes its answer with the switch, which the next line confirms.
    expect_equality(P::Enable{}, "Enable Enable", true, "doubled Enable");
    expect_equality(P::Enable{}, "Enable", false, "doubled Enable");

    // The switch was last left on, yet these texts are single: the rows rely on expect_cases
    // turning doubling off when its second argument is omitted. more_actions() appends ". " and
    // the label without looking at how the text ends, so a text with its own full stop gives
    // "AutoFill.. More Actions", a question gives "participate?. More Actions", and a text without
    // end punctuation gets the single stop.
    expect_cases({
        {L::EN_US, [] { return P::EssentialSetupAutofillSuccessMessage{}.more_actions(); },
         "You have successfully set up AutoFill.. More Actions"},
        {L::DE, [] { return P::EssentialSetupAutoFilliOS18InstructionsStep1{}.more_actions(); },
         "Tippen Sie unten auf **Automatisches Ausf\u00fcllen aktivieren**.. Mehr Aktionen"},
        {L::EN_US, [] { return P::EnableMfa{}.more_actions(); },
         "Turn on two-factor authentication\u2026. More Actions"},
        {L::EN_US, [] { return P::EssentialSetupTelemetrySettingsTitle{}.more_actions(); },
         "Would you like to participate?. More Actions"},
        {L::DE, [] { return P::EmptyItemListVaultText{}.more_actions(); },
         "Es befinden sich keine Objekte in diesem Tresor. Mehr Aktionen"},
        {L::EN_US, [] { return P::EmptyItemListHeedmarkPasswordStrengthText{}.more_actions(); },
         "No passwords found. More Actions"},
    });
}

}  // namespace
