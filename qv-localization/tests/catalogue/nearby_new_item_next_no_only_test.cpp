// What the data of the nearby, new-item, next, no and only phrases decides: characters that are
// easy to lose, the trial countdown's plural choice, the phrases that share another's texts and
// the locales that show English. The catalogue walk runs every phrase in every locale; the core
// tests hold what every phrase shares.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// The last bytes of a text, where the characters to check stand.
std::string ending(const std::string& s, std::size_t bytes) { return s.substr(s.size() - bytes); }

TEST(NearbyNewItemNextTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // Slips that belong to the texts.
        {L::EN_US, [] { return text(P::NearbyFailedToAddLocationToItemError{}); }, "Unable to add add location to item."},
        {L::IT, [] { return text(P::NearbyFailedToRetrieveUserLocationError{}); },
         "Impossibile trovare la tua posizione attuale. Assisucrati che i servizi di localizzazione siano attivati e "
         "riprova."},
        // Apostrophes: U+2019 in it, ASCII in fr, both in one fr text; the English ones differ too.
        {L::IT, [] { return text(P::NearbyFindAnItemFlowApplyLocationToItem{}); }, "Applica la posizione all\u2019elemento"},
        {L::FR, [] { return text(P::NearbyFindAnItemFlowApplyLocationToItem{}); }, "Appliquer le lieu à l'élément"},
        {L::FR, [] { return text(P::QvbItemFailedToSave{}); }, "Impossible d'enregistrer l\u2019élément"},
        {L::EN_US, [] { return text(P::NoEditVaultPermission{}); }, "You can't edit this vault"},
        {L::EN_US, [] { return text(P::NoItemViewPermission{}); }, "You don\u2019t have access to view this item"},
        {L::EO, [] { return text(P::QvbRedesigned{}); }, "You\u2019re in the newly redesigned experience."},
        {L::FR, [] { return text(P::Only_DaysLeftOnYour_Trial{"Pro", 2}); },
         "Seulement 2 jours restants avant la fin de votre période d\u2019essai de Pro."},
        // No-break spaces in French: before "?", between noun and "pour", inside the guillemets.
        {L::FR, [] { return text(P::NeedHelp{}); }, "Besoin d'aide\u00a0?"},
        {L::FR, [] { return ending(text(P::NewItemWrongAccountCalloutBannerTitle{}), 3); }, "\u00a0?"},
        {L::FR, [] { return text(P::NextGenAutoFillHeaderWithNoSuggestions{"x"}); }, "Aucune suggestion\u00a0pour x"},
        {L::FR, [] { return text(P::NextGenAutoFillHeaderWithSuggestions{""}); }, "Suggestions\u00a0pour "},
        {L::FR, [] { return ending(text(P::NextGenAutoFillSearchWithResultsHeader{""}), 8); },
         "\u00ab\u00a0\u00a0\u00bb"},
        // Quotation marks around a name or the search text.
        {L::DE, [] { return text(P::NearbyFindAnItemFlowFindFieldPlaceholder{}); }, "In \u201eAlle Objekte\u201c suchen"},
        {L::DE, [] { return text(P::NextGenAutoFillSearchWithNoResultsHeader{"a\"b"}); },
         "Keine Objekte für \u201ea\"b\u201c gefunden"},
        {L::EN_US, [] { return text(P::NextGenAutoFillSearchWithNoResultsHeader{""}); }, "No items found for \"\""},
        {L::ZH_CN, [] { return text(P::NextGenAutoFillSearchWithResultsHeader{"k"}); }, "\u201ck\u201d的搜索结果"},
        {L::JA, [] { return text(P::NextGenAutoFillSearchWithNoResultsHeader{"k"}); },
         "\u300ck\u300dに該当するアイテムは見つかりませんでした。"},
        // Trailing blanks, present or not; full-width question marks.
        {L::EN_US, [] { return text(P::NearbyInformationSheetDescription{}); },
         "This tile shows a list of nearby items in your home screen. "},
        {L::PT_BR, [] { return text(P::NearbyInformationSheetDescription{}); },
         "Este bloco mostra uma lista de itens próximos na sua tela inicial."},
        {L::ZH_TW, [] { return ending(text(P::NeedHelp{}), 3); }, "\uff1f"},
        {L::EN_US, [] { return text(P::NewItemToolTip{""}); }, "Create a new item "},
        {L::JA, [] { return text(P::NewItemToolTip{"X"}); }, "新規アイテムを作成X"},
        {L::KO, [] { return text(P::NewItemIn{}); }, "새 항목:"},
        // Letters that look alike and blanks that are easy to drop.
        {L::RU, [] { return text(P::Ok{}); }, "\u041e\u041a"},
        {L::KO, [] { return text(P::November{}); }, "11 월"},
        {L::KO, [] { return text(P::October{}); }, "10월"},
        {L::EN_US, [] { return text(P::QuorvelExportInstruction{}); },
         "Export your passwords as a **Quorvel Unencrypted Export (XQUX).**"},
        {L::KO, [] { return text(P::QuorvelExportInstruction{}); },
         "**Quorvel Unencrypted Export (XQUX)**로 비밀번호를 내보냅니다."},
    });
}

TEST(NearbyNewItemNextPlural, TrialChoiceWhereEachRuleTurns) {
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    expect_counts(
        {
            {L::EN_US, 0, "No days left on your Pro trial."},
            {L::EN_US, 1, "Only 1 day left on your Pro trial."},
            {L::EN_US, 2, "Only 2 days left on your Pro trial."},
            {L::EN_US, kMax, "Only 4294967295 days left on your Pro trial."},
            {L::DE, 0, "Nur 0 Tage verbleiben in Ihrer Pro-Probephase."},
            {L::DE, 1, "Nur 1 Tag verbleibt in Ihrer Pro-Testphase."},
            {L::NL, 0, "Nog maar 0 dagen totdat je proefperiode van Pro verloopt."},
            {L::FR, 0, "Seulement 0 jour restant avant la fin de votre période d\u2019essai de Pro."},
            {L::FR, 1, "Seulement 1 jour restant avant la fin de votre période d\u2019essai de Pro."},
            {L::PT_BR, 0, "Resta somente 0 dia da avaliação gratuita de Pro."},
            {L::PT_BR, 2, "Restam somente 2 dias da avaliação gratuita de Pro."},
            {L::RU, 1, "Остался только 1 день пробного периода Pro."},
            {L::JA, 1, "Proトライアルの利用期間は、残り1日です。"},
            {L::ZH_CN, 0, "您的 Pro 试用期还剩 0 天。"},
        },
        [](std::uint32_t n) { return text(P::Only_DaysLeftOnYour_Trial{"Pro", n}); });
    // The Russian rule: one, few and many where the last digits turn it.
    use(L::RU);
    const auto ru = [](std::uint32_t n) { return text(P::Only_DaysLeftOnYour_Trial{"", n}); };
    for (std::uint32_t n : {1u, 21u, 101u}) EXPECT_TRUE(contains(ru(n), " день ")) << n;
    for (std::uint32_t n : {2u, 22u, 104u}) EXPECT_TRUE(contains(ru(n), " дня ")) << n;
    for (std::uint32_t n : {0u, 5u, 11u, 12u, 14u, 111u, kMax}) EXPECT_TRUE(contains(ru(n), " дней ")) << n;
}

TEST(NearbyNewItemNextAliases, ShareEveryText) {
    expect_same_texts<P::NearbyFindAnItemFlowNoItemsFound, P::LinkItemModalNoItemsFoundDescription>("NoItemsFound");
    expect_same_texts<P::New, P::NewPillLabel>("NewPillLabel");
    expect_same_texts<P::New, P::EditItemAddMoreNewBadgeLabel>("NewBadgeLabel");
    expect_same_texts<P::NewItem, P::NewItemToolbarTitle>("NewItemToolbarTitle");
    expect_same_texts<P::NewItem, P::ItemSuggestionsCatalogNewItemHeaderTitle>("NewItemHeaderTitle");
    expect_same_texts<P::NewDeviceRequestingAccess, P::NewDeviceRequestingAccessTitle>("RequestingAccessTitle");
    expect_same_texts<P::NotNowButtonText, P::QuickAccessAutofillOnboardingNotNowButtonText>("NotNow");
    expect_same_texts<P::Open, P::OpenButton>("OpenButton");
    expect_same_texts<P::Open, P::OpenUrlActionLabel>("OpenUrlActionLabel");
    // Texts that coincide in some locales only stay apart elsewhere.
    use(L::NL);
    EXPECT_EQ(text(P::NoMatchesLabel{}), text(P::NoResults{}));
    EXPECT_EQ(text(P::OnlyYouWillHaveAccess{}), text(P::OnlyYouHaveAccess{}));
    use(L::DE);
    EXPECT_NE(text(P::NoMatchesLabel{}), text(P::NoResults{}));
    EXPECT_NE(text(P::OnlyYouWillHaveAccess{}), text(P::OnlyYouHaveAccess{}));
    // One "Abrir" in es-ES and pt-BR, where the action that opens the product differs.
    use(L::ES_ES);
    EXPECT_EQ(text(P::OpenUrlActionLabel{}), "Abrir");
    EXPECT_EQ(text(P::OpenQuorvel{}), "Abrir Quorvel");
    use(L::PT_BR);
    EXPECT_EQ(text(P::OpenUrlActionLabel{}), "Abrir");
    EXPECT_EQ(text(P::OpenQuorvel{}), "Abrir o Quorvel");
}

TEST(NearbyNewItemNextEnglish, LocalesThatShowEnglish) {
    struct Row {
        const char* what;
        std::function<std::string()> make;
        std::initializer_list<L> english;
    };
    const Row rows[] = {
        {"NearbyFindAnItemFlowApplyLocation", [] { return text(P::NearbyFindAnItemFlowApplyLocation{}); }, {}},
        {"NearbyCantEditItemError", [] { return text(P::NearbyCantEditItemError{}); }, {L::EO}},
        {"NearbyExtractedLocationHint", [] { return text(P::NearbyExtractedLocationHint{"Location"}); }, {}},
        {"NearbyMapViewDisabled", [] { return text(P::NearbyMapViewDisabled{}); }, {L::EO}},
        {"NeedHelp", [] { return text(P::NeedHelp{}); }, {}},
        {"New", [] { return text(P::New{}); }, {L::EO, L::JA}},
        {"NewItem", [] { return text(P::NewItem{}); }, {}},
        {"NewItemButtonDisabledToolTip", [] { return text(P::NewItemButtonDisabledToolTip{}); }, {L::EO}},
        {"NewDeviceRequestingAccessWithLocation",
         [] { return text(P::NewDeviceRequestingAccessWithLocation{"Phone", "Oslo"}); }, {}},
        {"NewVaultLabel", [] { return text(P::NewVaultLabel{}); }, {}},
        {"NextGenAutoFillHeaderWithSuggestions", [] { return text(P::NextGenAutoFillHeaderWithSuggestions{"x"}); }, {L::EO}},
        {"No", [] { return text(P::No{}); }, {L::EO, L::ES_ES, L::IT}},
        {"NoEditPermission", [] { return text(P::NoEditPermission{}); }, {}},
        {"NoPasskeys", [] { return text(P::NoPasskeys{"x"}); }, {}},
        {"NoResults", [] { return text(P::NoResults{}); }, {L::EO}},
        {"November", [] { return text(P::November{}); }, {L::DE, L::NL}},
        {"October", [] { return text(P::October{}); }, {}},
        {"Ok", [] { return text(P::Ok{}); }, {L::DE, L::FR, L::IT, L::JA, L::NL, L::PT_BR}},
        {"OfflineWithName", [] { return text(P::OfflineWithName{"W"}); }, {L::EO}},
        {"OnlyYouVaultSelectorSubtitle", [] { return text(P::OnlyYouVaultSelectorSubtitle{}); }, {}},
        {"Only_DaysLeftOnYour_Trial", [] { return text(P::Only_DaysLeftOnYour_Trial{"Pro", 3}); }, {}},
        {"QuorvelSetup", [] { return text(P::QuorvelSetup{}); }, {L::EO}},
        {"OpenQuorvel", [] { return text(P::OpenQuorvel{}); }, {L::EO}},
        {"QvbQuickFindVaultItem", [] { return text(P::QvbQuickFindVaultItem{}); }, {L::EO}},
    };
    for (const Row& row : rows) expect_english_only_in(row.make, row.english, row.what);
}

}  // namespace
