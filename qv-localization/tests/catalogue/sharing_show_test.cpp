// What the data of the sharing and show phrases decides: the plural choice of the share counts and
// view limits where each locale's rule turns, the phrases that share another's texts, the locales
// that show English, and characters that are easy to lose. The catalogue walk runs every phrase in
// every locale; the core tests hold what every phrase shares.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// Largest count a phrase can take, 4294967295. It shows that the number is printed in full and
// without grouping: passed through a signed 32-bit type it would come out as -1.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// Each case pins the whole text of one phrase in one locale, so a changed blank, mark or
// apostrophe fails even where both versions look alike on screen. Characters that are hard to tell
// apart are mostly written as escapes.
TEST(SharingShowTexts, CharactersThatAreEasyToLose) {
    // The cases with an empty argument show that nothing is trimmed or closed up around it.
    // English keeps both blanks in "this  credential", a leading one in " can’t be shared" and the
    // one before the comma in "a ,", while the fr text ends in the blank that stood before the
    // name. A caller with no name to give has to choose another phrase or accept these gaps.
    expect_cases({
        // No-break spaces of the French texts: before "?" and ":", and closing "Copié".
        {L::FR, [] { return text(P::ShareItemNeedHelp{}); }, "Besoin d'aide\u00a0? Veuillez contacter l'assistance."},
        {L::FR, [] { return text(P::ShareItemCopied{}); }, "Copié\u00a0"},
        {L::FR, [] { return text(P::ShareItemConfirmationMessage{}); }, "Voulez-vous vraiment partager cet élément\u00a0?"},
        {L::FR, [] { return text(P::ShareItemEmailEditorDescription{}); },
         "Adresses e-mail des personnes avec qui partager ceci\u00a0:"},
        {L::FR, [] { return text(P::ShellPluginsContributionBannerTitle{}); },
         "Vous souhaitez utiliser cet identifiant dans le terminal\u00a0?"},
        {L::FR, [] { return text(P::ShellPluginsSpecificBannerTitle{"x"}); },
         "Vous souhaitez utiliser l'identifiant de x dans le terminal\u00a0?"},
        // Full-width and ASCII marks after CJK text, with or without a blank.
        {L::ZH_CN, [] { return text(P::ShareItemConfirmationMessage{}); }, "您确定要分享此项目吗 ？"},
        {L::JA, [] { return text(P::ShareItemConfirmationMessage{}); }, "このアイテムを共有してもよろしいですか？"},
        {L::JA, [] { return text(P::ShareItemNeedHelp{}); }, "ヘルプが必要ですか? サポートまでご連絡ください。"},
        {L::ZH_TW, [] { return text(P::ShareItemNeedHelp{}); }, "需要幫助嗎？聯絡支援。"},
        {L::JA, [] { return text(P::ShareItemConfirmationCancel{}); }, "いいえ、戻ります"},
        {L::ZH_CN, [] { return text(P::ShareItemConfirmationCancel{}); }, "不，返回"},
        {L::ZH_CN, [] { return text(P::ShareItemSharedBy{}); }, "共享人："},
        {L::KO, [] { return text(P::ShareItemSharedBy{}); }, "공유한 사람:"},
        {L::KO, [] { return text(P::ShareItemWith{}); }, "대상:"},
        {L::JA, [] { return text(P::ShellPluginsSpecificBannerTitle{"x"}); }, "このxの認証情報を端末で使用しますか？"},
        {L::KO, [] { return text(P::ShareItemShareDisabledTeam{}); }, "팀 관리자가 공유를 비활성화했습니다"},
        {L::KO, [] { return text(P::ShareItemShareDisabledFamily{}); }, "가족 관리자가 공유를 비활성화했습니다."},
        // Ellipsis character against three full stops.
        {L::EN_US, [] { return text(P::Share{}); }, "Share\u2026"},
        {L::EN_US, [] { return text(P::ShareItemSuggestionsQueryTooShort{}); }, "Keep typing..."},
        {L::DE, [] { return text(P::ShareItemSuggestionsQueryTooShort{}); }, "Tippen Sie weiter \u2026"},
        {L::JA, [] { return text(P::ShareItemSuggestionsQueryTooShort{}); }, "入力を続けてください\u2026\u2026"},
        // Apostrophes: U+2019 where the texts have it, ASCII elsewhere.
        {L::EN_US, [] { return text(P::ShareItemCouldntShareThisItem{}); }, "Couldn\u2019t share item"},
        {L::FR, [] { return text(P::ShareItemCouldntShareThisItem{}); }, "Impossible de partager l\u2019élément"},
        {L::IT, [] { return text(P::ShareItemCouldntShareThisItem{}); }, "Impossibile condividere l'elemento"},
        {L::EN_US, [] { return text(P::ShareNoUserToAdd{}); }, "There's no one to add yet."},
        {L::IT, [] { return text(P::ShellPluginsSpecificBannerDescription{"x"}); },
         "Dai un\u2019occhiata al plugin della shell x."},
        // Arguments: where they stand, and the text around an empty one.
        {L::EN_US, [] { return text(P::ShareItemToShareA_YoullNeedToUseASharedVault{""}); },
         "To share a , you\u2019ll need to use a shared vault."},
        {L::JA, [] { return text(P::ShareItemToShareA_YoullNeedToUseASharedVault{""}); },
         "を共有するには、共有保管庫を使用する必要があります。"},
        {L::RU, [] { return text(P::ShareItemToShareA_YoullNeedToUseASharedVault{"x"}); },
         "Чтобы поделиться элементом типа «x», вам нужно будет использовать общий сейф."},
        {L::ZH_CN, [] { return text(P::ShareItemToShareA_YoullNeedToUseASharedVault{"x"}); }, "要共享 x，请使用共享保险库。"},
        {L::EN_US, [] { return text(P::ShareItem_CantBeShared{""}); }, " can\u2019t be shared"},
        {L::FR, [] { return text(P::ShareItem_CantBeShared{""}); }, "Impossible de partager "},
        {L::EN_US, [] { return text(P::Shared_VaultSelectorSubtitle{"x"}); }, "Shared \u00b7 x"},
        {L::EN_US, [] { return text(P::ShellPluginsSpecificBannerTitle{""}); },
         "Want to use this  credential in the terminal?"},
        {L::ZH_CN, [] { return text(P::ShellPluginsSpecificBannerDescription{"x"}); }, "了解 x 外壳插件。"},
        // Slips that belong to the texts.
        {L::EN_US, [] { return text(P::ShareItemSuggestionsAccessibilityLabel{}); }, "Double tap do add a recipient"},
        {L::ES_ES, [] { return text(P::ShareItemCanBeViewedOnly_TimesPerPerson{1}); }, "Solo se puede ver 1 ver por persona"},
        {L::NL, [] { return text(P::ShareItemCheckYourInternetConnection{}); }, "Controleer je internterverbinding"},
        {L::EO, [] { return text(P::ShareItemConfirmationCancel{}); }, "Ne, iru antaŭen"},
        {L::EO, [] { return text(P::ShellPluginsSpecificBannerTitle{"x"}); },
         "Ĉu vi volas uzi ĉi tiun x arkreditaĵon en la terminalo?"},
        {L::EO, [] { return text(P::SharedVaults{}); }, "Kunhavigitaj Sekurkofrojn"},
        {L::ZH_TW, [] { return text(P::ShareItemCopiedLink{}); }, "連結已復製到剪貼簿"},
        // Texts the locales keep where they could be taken for others.
        {L::EN_US, [] { return text(P::SharedVaults{}); }, "SHARED VAULTS"},
        {L::DE, [] { return text(P::SharedVaults{}); }, "GETEILTE TRESORE"},
        {L::ZH_TW, [] { return text(P::ShareItemUnknown{}); }, "未知"},
        {L::EO, [] { return text(P::ShowSidebar{}); }, "Malkaŝi la Flankpanelon"},
        {L::EO, [] { return text(P::ShareStatusAll{}); }, "Ĉiu"},
        {L::DE, [] { return text(P::ShowInExplorerActionLabel{}); }, "Im Explorer anzeigen"},
        {L::NL, [] { return text(P::ShowInExplorerActionLabel{}); }, "Toon in Verkenner"},
        {L::NL, [] { return text(P::ShowInFinderActionLabel{}); }, "Toon in Finder"},
        {L::ES_ES, [] { return text(P::ShowInFinderActionLabel{}); }, "Mostrar en Buscador"},
        {L::ZH_CN, [] { return text(P::ShowInExplorerActionLabel{}); }, "在 Explorer 中显示"},
        {L::ZH_CN, [] { return text(P::ShowInFinderActionLabel{}); }, "在访达中显示"},
    });
    use(L::ES_ES);
    // Only the number and its noun are checked, since the no-break space between them is what
    // keeps the two on one line. An ordinary blank in its place would make this search fail.
    EXPECT_TRUE(contains(text(P::ShellPluginsContributionBannerDescription{}), "+50\u00a0credenciales"));
    // The Typo and domain notices put a no-break space before each "?" and ":" in French.
    use(L::FR);
    // The three texts are built once, when the loop starts, and so in fr, which has to be set
    // before this line. The list of strings lives until the loop ends, so the reference stays
    // valid in the body.
    for (const std::string& s : {text(P::ShareItemTypoTheseEntriesWereRemovedBecauseTheyreNotFormattedCorrectly{}),
                                 text(P::ShareItemTypoThisEntryWasRemovedBecauseItIsntFormattedCorrectly{}),
                                 text(P::ShareItemWeArentAbleToShareThisItemWithPeopleAtTheseDomains{})}) {
        // Looks for ordinary blanks only. The no-break space is the bytes C2 A0 in UTF-8 and
        // contains no 20, so a correctly set mark adds nothing to either count.
        EXPECT_EQ(occurrences(s, " ?") + occurrences(s, " :"), 0u) << s;
        // Three bytes are cut off the end because the no-break space takes two and the colon one.
        // The text must have at least three bytes: for a shorter one the subtraction wraps around
        // and substr throws std::out_of_range.
        EXPECT_EQ(s.substr(s.size() - 3), "\u00a0:") << s;
    }
}

// The counts sit on both sides of the points where a locale changes its word form, since a wrong
// rule can still be right for 1 and 5. Russian needs the most of them, as its choice depends on
// the last digit and on the last two.
TEST(SharingShowPlural, ChoiceWhereEachRuleTurns) {
    // Russian takes the singular for counts that end in 1 but not in 11: 1, 21 and 101 give
    // "просмотра", 11 gives "просмотров". The counts 2 and 22 read like 0 and 11 here, because
    // this sentence has the same word for both groups. French and Brazilian Portuguese count 0 as
    // singular, and Japanese has one form for everything.
    expect_counts(
        {
            {L::EN_US, 0, "After 0 views"},
            {L::EN_US, 1, "After 1 view"},
            {L::EO, 1, "After 1 view"},
            {L::DE, 0, "Nach 0 Ansichten"},
            {L::FR, 0, "Après 0 vue"},
            {L::FR, 1, "Après 1 vue"},
            {L::FR, 2, "Après 2 vues"},
            {L::PT_BR, 0, "Após 0 consulta"},
            {L::RU, 1, "После 1 просмотра"},
            {L::RU, 21, "После 21 просмотра"},
            {L::RU, 101, "После 101 просмотра"},
            {L::RU, 0, "После 0 просмотров"},
            {L::RU, 2, "После 2 просмотров"},
            {L::RU, 11, "После 11 просмотров"},
            {L::RU, 22, "После 22 просмотров"},
            {L::JA, 1, "1回表示後"},
        },
        [](std::uint32_t n) { return text(P::ShareItemAfter_Views{n}); });
    // In ru the text for 1 has no word for "each", while the one for 3 ends in "каждого". The
    // forms of a phrase can thus differ in more than the noun, and one cannot be derived from
    // another.
    expect_counts({{L::FR, 0, "Après 0 vue chaque"}, {L::RU, 1, "После 1 просмотра"}, {L::RU, 3, "После 3 просмотров каждого"}},
                  [](std::uint32_t n) { return text(P::ShareItemAfter_ViewsEach{n}); });
    // The largest count ends in 95, so the Russian rule goes by its last digit 5 and takes the
    // form for many, "других".
    expect_counts({{L::EN_US, kMax, "and 4294967295 others"}, {L::RU, kMax, "и 4294967295 других"}},
                  [](std::uint32_t n) { return text(P::ShareItemAnd_Others{n}); });
    use(L::RU);
    // In ru "раз" serves both the counts ending in 1 and the form for many, so 1 and 21 read like
    // 5 and 25. 11 and 12 belong here too, because 11 to 14 go to the form for many whatever their
    // last digit.
    for (std::uint32_t n : {0u, 1u, 5u, 11u, 12u, 21u, 25u}) {
        EXPECT_EQ(text(P::ShareItemCanBeViewedOnly_Times{n}), "Можно просмотреть только " + std::to_string(n) + " раз");
    }
    // These counts end in 2, 3 or 4 and lie outside 12 to 14, which gives "раза". 104 is judged by
    // its last two digits, 04, and so goes with 4. The phrase is the per-person one, so its
    // closing words are checked along with the form.
    for (std::uint32_t n : {2u, 3u, 4u, 22u, 104u}) {
        EXPECT_EQ(text(P::ShareItemCanBeViewedOnly_TimesPerPerson{n}),
                  "Можно просмотреть только " + std::to_string(n) + " раза каждому человеку");
    }
    use(L::JA);
    // The 1 at the start belongs to the Japanese wording, "per person", and only the 5 is the
    // argument. A test with the count 1 could not tell the two apart.
    EXPECT_EQ(text(P::ShareItemCanBeViewedOnly_TimesPerPerson{5}), "1人につき5回のみ閲覧できます");

    // Only the English viewing count has a zero form, and eo takes it too.
    expect_counts(
        {
            {L::EN_US, 0, "Not viewed"},
            {L::EO, 0, "Not viewed"},
            {L::EN_US, 1, "1 time"},
            {L::EN_US, 2, "2 times"},
            {L::EN_US, kMax, "4294967295 times"},
            {L::DE, 0, "0 Male"},
            {L::DE, 1, "1 Mal"},
            {L::FR, 2, "2 fois"},
            {L::NL, 0, "0 keer"},
            {L::PT_BR, 1, "1 vez"},
            {L::PT_BR, 2, "2 vezes"},
            {L::RU, 5, "5 раз"},
            {L::RU, 11, "11 раз"},
            {L::RU, 22, "22 раза"},
        },
        [](std::uint32_t n) { return text(P::ShareItem_Times{n}); });
    // This noun has three different Russian words, so every group can be seen: 21 gives "домен", 3
    // gives "домена", 0 gives "доменов". 111 ends in 1, but its last two digits are 11, so it
    // joins the last group.
    expect_counts({{L::EN_US, 0, "0 domains"}, {L::FR, 1, "1 domaine"}, {L::FR, 2, "2 domaines"}, {L::RU, 21, "21 домен"},
                   {L::RU, 3, "3 домена"}, {L::RU, 0, "0 доменов"}, {L::RU, 111, "111 доменов"}},
                  [](std::uint32_t n) { return text(P::ShareItem_Domains{n}); });
    // The Russian form for many is written "человек(а)", which sets it apart from the "человек" of
    // 1 and 101. That makes 14 and 111 telling counts: going by the last digit alone, they would
    // come out as "14 человека" and "111 человек".
    expect_counts({{L::EN_US, 0, "0 people"}, {L::FR, 0, "0 personne"}, {L::RU, 1, "1 человек"}, {L::RU, 101, "101 человек"},
                   {L::RU, 4, "4 человека"}, {L::RU, 22, "22 человека"}, {L::RU, 0, "0 человек(а)"},
                   {L::RU, 14, "14 человек(а)"}, {L::RU, 111, "111 человек(а)"}},
                  [](std::uint32_t n) { return text(P::ShareItem_People{n}); });
}

// Some phrases exist under several names for different places in the interface and have to read
// the same. Each pair is compared by its texts, so a change to one name's wording has to reach the
// other as well.
TEST(SharingShowAliases, ShareEveryText) {
    // The agreement covers invisible characters too: the no-break space that closes the fr "Copié"
    // belongs to both phrases.
    expect_same_texts<P::ShareItemCopied, P::MobileItemFieldCopied>("MobileItemFieldCopied");
    expect_same_texts<P::ShareItemCopyLink, P::SetUpAnotherDeviceCopyLinkButtonLabel>("CopyLinkButtonLabel");
    expect_same_texts<P::Remove, P::ShareItemEmailEditorLabelRemoveEmail>("RemoveEmail");
    // Starts from the right-hand phrase of the check above, so the three are linked in a chain and
    // all have to agree with Remove.
    expect_same_texts<P::ShareItemEmailEditorLabelRemoveEmail, P::ManageAccountInviteViewRemoveButtonLabel>(
        "InviteViewRemove");
    // This phrase and the one below are both held against ShareStandalone, which makes them equal
    // to each other as well.
    expect_same_texts<P::ShareStandalone, P::ShareNoTrailing>("ShareNoTrailing");
    expect_same_texts<P::ShareStandalone, P::ItemDetailsHeaderShareLabel>("ItemDetailsHeaderShareLabel");
    expect_same_texts<P::Shared, P::SharedVaultName>("SharedVaultName");
    expect_same_texts<P::ShowQuickAccess, P::KeyboardShortcutsShowQuickAccessLabel>("ShowQuickAccessLabel");
    use(L::ZH_CN);
    // Pairs would still agree if all their texts changed together, so one actual wording is pinned
    // for the chain of "remove" phrases. The de check below does the same for the "share" group.
    EXPECT_EQ(text(P::ShareItemEmailEditorLabelRemoveEmail{}), "移除");
    use(L::DE);
    EXPECT_EQ(text(P::ItemDetailsHeaderShareLabel{}), "Teilen");
    // The subtitle's word is not always the text of Shared.
    for (L locale : {L::KO, L::RU, L::ZH_CN, L::ZH_TW}) {
        use(locale);
        // Searching backwards from position 0 can match at the very start only, so the result is 0
        // exactly when the subtitle begins with the text of Shared and a dot. In zh-TW the
        // subtitle begins with "已共用" and Shared reads "已分享", so nothing is found and the check
        // holds. Building the subtitle from Shared would therefore change the wording in these
        // four locales.
        EXPECT_NE(text(P::Shared_VaultSelectorSubtitle{""}).rfind(text(P::Shared{}) + " \u00b7", 0), 0u) << name(locale);
    }
    use(L::ZH_TW);
    // SharedVaultName stands in for Shared here, as the two were found equal above, and the next
    // line shows the different word of the subtitle in the same locale.
    EXPECT_EQ(text(P::SharedVaultName{}), "已分享");
    EXPECT_EQ(text(P::Shared_VaultSelectorSubtitle{"x"}), "已共用 \u00b7 x");
    // es-ES and pt-BR share "Mostrar menos".
    use(L::ES_ES);
    // Kept as a copy because the next line switches the locale, and the comparison needs both
    // texts at once.
    const std::string es = text(P::ShowLess{});
    use(L::PT_BR);
    EXPECT_EQ(text(P::ShowLess{}), es);
    // Without this fixed wording the comparison above would also pass if both locales changed in
    // the same way.
    EXPECT_EQ(es, "Mostrar menos");
}

TEST(SharingShowEnglish, LocalesThatShowEnglish) {
    // One row for each phrase under test, so that a further phrase needs a line in the table and
    // no new check.
    struct Row {
        const char* what;
        // A callable and not a string, since the text has to be made anew in each locale.
        // std::function gives the lambdas, which all have types of their own, one common type.
        std::function<std::string()> make;
        // The list refers to an array that it does not own. For rows written directly into the
        // table below, that array lives as long as the table. A Row copied out of it, or built
        // first and stored elsewhere, would be left with a list that points to nothing once the
        // original is gone.
        std::initializer_list<L> english;
    };
    // Arguments are arbitrary except where they choose a form. ShareItem_Times is made with 0, so
    // the English side is the special "Not viewed", and eo is listed because it takes that text
    // over. An empty list means that the phrase differs from English in every other locale, as
    // with SharedVaults, where eo has "Kunhavigitaj Sekurkofrojn".
    const Row rows[] = {
        {"Share", [] { return text(P::Share{}); }, {}},
        {"ShareItemAfter_Views", [] { return text(P::ShareItemAfter_Views{3}); }, {L::EO}},
        {"ShareItemAnyone", [] { return text(P::ShareItemAnyone{}); }, {L::EO}},
        {"ShareItemConfirmationCancel", [] { return text(P::ShareItemConfirmationCancel{}); }, {}},
        {"ShareItemCreatingLink", [] { return text(P::ShareItemCreatingLink{}); }, {L::EO, L::PT_BR}},
        {"ShareItemDeleteLink", [] { return text(P::ShareItemDeleteLink{}); }, {L::EO}},
        {"ShareItemEmailEditorDescription", [] { return text(P::ShareItemEmailEditorDescription{}); }, {}},
        {"ShareItemExpired", [] { return text(P::ShareItemExpired{}); }, {}},
        {"ShareItemShareButtonLabel", [] { return text(P::ShareItemShareButtonLabel{}); }, {}},
        {"ShareItemSharedBy", [] { return text(P::ShareItemSharedBy{}); }, {L::EO}},
        {"ShareItemToShareA", [] { return text(P::ShareItemToShareA_YoullNeedToUseASharedVault{"x"}); }, {L::EO}},
        {"ShareItemViewed", [] { return text(P::ShareItemViewed{}); }, {L::EO}},
        {"ShareItem_Times", [] { return text(P::ShareItem_Times{0}); }, {L::EO}},
        {"ShareItem_CantBeShared", [] { return text(P::ShareItem_CantBeShared{"x"}); }, {L::EO}},
        {"ShareStatusAll", [] { return text(P::ShareStatusAll{}); }, {}},
        {"SharedVaults", [] { return text(P::SharedVaults{}); }, {}},
        {"Shared_VaultSelectorSubtitle", [] { return text(P::Shared_VaultSelectorSubtitle{"x"}); }, {}},
        {"SharingVault", [] { return text(P::SharingVault{}); }, {L::EO}},
        {"ShellPluginsContributionBannerDescription", [] { return text(P::ShellPluginsContributionBannerDescription{}); }, {}},
        {"ShellPluginsSpecificBannerTitle", [] { return text(P::ShellPluginsSpecificBannerTitle{"x"}); }, {}},
        {"ShowAllMenuTitle", [] { return text(P::ShowAllMenuTitle{}); }, {}},
        {"ShowInFileBrowserActionLabel", [] { return text(P::ShowInFileBrowserActionLabel{}); }, {L::EO}},
        {"ShowMore", [] { return text(P::ShowMore{}); }, {L::EO}},
        {"ShowSidebar", [] { return text(P::ShowSidebar{}); }, {}},
        {"ShowHeedmarkIgnored", [] { return text(P::ShowHeedmarkIgnored{}); }, {}},
    };
    // All rows run through this one call, so its position in the source cannot tell them apart in
    // a failure, and the row's name is handed along for that.
    for (const Row& row : rows) expect_english_only_in(row.make, row.english, row.what);
}

}  // namespace
