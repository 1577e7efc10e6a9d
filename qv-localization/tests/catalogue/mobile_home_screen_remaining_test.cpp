// What the remaining mobile home-screen texts single out: characters that are easy to lose (no-break
// spaces before units, curly quotes, line feeds, a trailing blank, a missing blank), where each
// locale puts the distance and the count, one template for every count, the locales that show
// English, the Esperanto texts of their own and the phrases that share their texts. Every phrase is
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

// This largest 32-bit count is printed below as 4294967295, so the count passes through unsigned
// and without digit grouping.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

TEST(MobileHomeRemainingTexts, CharactersThatAreEasyToLose) {
    // Each row is a locale, a call and the expected text. The call sits in a lambda because text()
    // depends on the locale in force when it runs; a string built while the list is being made
    // would not follow the row's locale.
    expect_cases({
        // No-break space before the unit: fr everywhere, es-ES before "ft" of the distance only.
        {L::FR, [] { return text(P::MobileHomeScreenNearbyItemsFeetFromHere{"250"}); }, "250\u00a0ft"},
        {L::ES_ES, [] { return text(P::MobileHomeScreenNearbyItemsFeetFromHere{"250"}); }, "250\u00a0ft"},
        {L::DE, [] { return text(P::MobileHomeScreenNearbyItemsFeetFromHere{"250"}); }, "250 ft"},
        {L::EN_US, [] { return text(P::MobileHomeScreenNearbyItemsFeetFromHere{"250"}); }, "250ft"},
        {L::ES_ES, [] { return text(P::MobileHomeScreenNearbyItemsMoreThan_Within_Feet{3, "100"}); },
         "Más de 3 a 100 ft"},
        {L::FR, [] { return text(P::MobileHomeScreenNearbyItemsZeroWithin_Meters{"50"}); },
         "Rien dans un rayon de 50\u00a0m"},
        {L::FR, [] { return text(P::MobileHomeScreenNearbyItemsMoreThan_Within_Feet{3, "100"}); },
         "Plus de 3 dans un rayon de 100\u00a0ft"},
        // pt-BR: no blank on either side of the feet count's distance, none before "pés" in the
        // summary, one in the distance phrase.
        {L::PT_BR, [] { return text(P::MobileHomeScreenNearbyItems_Within_Feet{3, "500"}); }, "3 dentro de500pés"},
        {L::PT_BR, [] { return text(P::MobileHomeScreenNearbyItems_Within_Kilometers{3, "2"}); }, "3 dentro de 2km"},
        {L::PT_BR, [] { return text(P::MobileHomeScreenNearbyItemsMoreThan_Within_Feet{3, "100"}); },
         "Mais de 3 dentro de 100pés"},
        {L::PT_BR, [] { return text(P::MobileHomeScreenNearbyItemsFeetFromHere{"250"}); }, "250 pés"},
        // Curly quotation marks around the tile's name in it; straight apostrophes in fr.
        {L::IT, [] { return text(P::MobileHomeScreenEditHomeA11yTileDragHandle{"Note"}); },
         "Riordina il posizionamento di \u201cNote\u201d"},
        {L::FR, [] { return text(P::MobileHomeScreenCustomizeHome{}); }, "Personnaliser l'accueil"},
        {L::FR, [] { return text(P::MobileHomeScreenNearbyItemsAllowLocation{}); },
         "Autoriser l'accès à la localisation"},
        // The it Vaults text keeps its trailing blank, also before ". ".
        {L::IT, [] { return text(P::MobileHomeScreenVaults{}); }, "Casseforti "},
        {L::IT, [] { return P::ManageAccountSectionVaults{}.more_actions(); }, "Casseforti . Altre azioni"},
        {L::EN_US, [] { return text(P::MobileHomeScreenInterstitialAppleWatchHeadline{}); },
         "Set up Quorvel for Apple\u00a0Watch"},
        {L::EN_US, [] { return text(P::MobileHomeScreenInterstitialAppleWatchDescription{}); },
         "1. Use the Watch app to install Quorvel on your Apple Watch.\n\n"
         "2. In Quorvel on your iPhone, choose an item to add to your Apple Watch.\n\n"
         "3. Tap the \u2022\u2022\u2022 menu and choose \u201cAdd to Apple Watch\u201d."},
    });

    // With true as second argument a text comes out twice, joined by one blank. "Casseforti "
    // keeps its own trailing blank as well, so two blanks meet in the middle and one stays at the
    // end.
    use(L::IT, true);
    EXPECT_EQ(text(P::ItemFilterVaultSuggestionName{}), "Casseforti  Casseforti ");
    // Back to the single text before the comparison below. A doubled text would differ from
    // "Casseforti" anyway, and the check would then say nothing about the trailing blank.
    use(L::IT);
    // The false is the expected outcome: the phrase must not equal its text without the trailing
    // blank.
    expect_equality(P::MobileHomeScreenVaults{}, "Casseforti", false, "Vaults");

    for (L locale : kAllLocales) {
        use(locale);
        // The no-break space between Apple and Watch stands in every locale; an ordinary blank
        // in its place is another text.
        std::string headline = text(P::MobileHomeScreenInterstitialAppleWatchHeadline{});
        // ASSERT, not EXPECT, because the next statement needs a match: without one, find()
        // returns npos and replace() throws std::out_of_range. A failure here ends the whole test,
        // so later locales are not visited.
        ASSERT_TRUE(contains(headline, "Apple\u00a0Watch")) << name(locale);
        // U+00A0 takes two bytes in UTF-8 (C2 A0), hence the length 2; replacing one byte would
        // leave a stray A0 and an invalid string. Only the first no-break space is changed, which
        // is enough to make the text differ.
        headline.replace(headline.find("\u00a0"), 2, " ");
        expect_equality(P::MobileHomeScreenInterstitialAppleWatchHeadline{}, headline, false, "AppleWatchHeadline");

        // Three numbered steps joined by two line feeds each, the menu sign in the third; two
        // paragraphs for pinned fields.
        const std::string steps = text(P::MobileHomeScreenInterstitialAppleWatchDescription{});
        // Three steps have two gaps of two line feeds each, which makes 4.
        EXPECT_EQ(occurrences(steps, "\n"), 4u) << name(locale);
        // The first step has no line feeds before it, so it is looked for at the very start
        // instead of with the other two.
        EXPECT_TRUE(steps.starts_with("1. ")) << name(locale);
        // Together with the count of 4 this accounts for each line feed: two stand before "2. "
        // and two before "3. ", which leaves none inside a step or at the end.
        EXPECT_TRUE(contains(steps, "\n\n2. ") && contains(steps, "\n\n3. ")) << name(locale);
        // The search covers only the part from step 3 onwards, so a menu sign in an earlier step
        // does not satisfy it.
        EXPECT_TRUE(contains(steps.substr(steps.find("\n\n3. ")), "\u2022\u2022\u2022")) << name(locale);
        const std::string pinned = text(P::MobileHomeScreenInterstitialPinnedFieldsDescription{});
        // Exactly two line feeds, which the next check finds side by side, mean one gap and so two
        // paragraphs. Either check alone would let other layouts pass, such as two single line
        // breaks.
        EXPECT_EQ(occurrences(pinned, "\n"), 2u) << name(locale);
        EXPECT_TRUE(contains(pinned, "\n\n")) << name(locale);
        // The product name stays untranslated and must stand exactly once in each locale's body,
        // so a translation that drops or repeats it fails here.
        EXPECT_EQ(occurrences(text(P::MobileHomeScreenNearbyItemsLocationRequiredBody{}), "Quorvel"), 1u)
            << name(locale);
    }
    // The loop leaves its last locale in force, so the locale has to be chosen again for the
    // French text.
    use(L::FR);
    const std::string fr = text(P::MobileHomeScreenInterstitialAppleWatchDescription{});
    // French puts the menu entry in guillemets with a no-break space on the inner side of each,
    // where en-US uses curly quotes without blanks.
    EXPECT_TRUE(contains(fr, "\u00ab\u00a0") && contains(fr, "\u00a0\u00bb")) << fr;
    use(L::EN_US, true);
    // The doubled text has 2 × 4 = 8 line feeds; the joining blank adds none.
    EXPECT_EQ(occurrences(text(P::MobileHomeScreenInterstitialAppleWatchDescription{}), "\n"), 8u);
    // This is the seam of the doubled text: the end of step 3, one blank, then step 1 again.
    EXPECT_TRUE(contains(text(P::MobileHomeScreenInterstitialAppleWatchDescription{}), "\u201d. 1. Use"));
}

// The count is passed first and the distance second in each locale, whatever order the text shows
// them in: {20, "1.5"} becomes "1.5km以内に20以上があります" in ja. The distance is a string and is shown as
// given.
TEST(MobileHomeRemainingTexts, ArgumentOrderAndOneTemplateForEveryCount) {
    // Russian counted nouns take different forms after 1, 3 and 5, so these three rows would show
    // a plural choice by count; "футов" follows the distance 10 and stays the same. Rows with an
    // empty name lay bare the fixed parts of a template: nothing is trimmed, so nl keeps two
    // blanks in "Tegel  verwijderen" and ko its leading one.
    expect_cases({
        // ja, ko and the Chinese texts put the distance before the count; the Chinese ones end
        // with the count.
        {L::JA, [] { return text(P::MobileHomeScreenNearbyItemsMoreThan_Within_Kilometers{20, "1.5"}); },
         "1.5km以内に20以上があります"},
        {L::ZH_TW, [] { return text(P::MobileHomeScreenNearbyItemsMoreThan_Within_Kilometers{20, "1.5"}); },
         "附近 1.5km 內有超過 20"},
        {L::JA, [] { return text(P::MobileHomeScreenNearbyItems_Within_Kilometers{3, "2"}); }, "2km以内に3があります"},
        {L::ZH_CN, [] { return text(P::MobileHomeScreenNearbyItems_Within_Kilometers{3, "2"}); }, "附近 2km 内有 3"},
        {L::KO, [] { return text(P::MobileHomeScreenNearbyItems_Within_Feet{3, "500"}); }, "500피트 이내에 3개"},
        {L::JA, [] { return text(P::MobileHomeScreenNearbyItemsZeroWithin_Feet{"500"}); }, "500ft以内には何もありません"},
        // The same template for 0, 1 and the largest count; digits only.
        {L::EN_US, [] { return text(P::MobileHomeScreenNearbyItemsMoreThan_Within_Miles{0, "5"}); },
         "More than 0 within 5mi"},
        {L::EN_US, [] { return text(P::MobileHomeScreenNearbyItems_Within_Miles{0, "5"}); }, "0 within 5mi"},
        {L::EN_US, [] { return text(P::MobileHomeScreenNearbyItems_Within_Kilometers{1, "2"}); }, "1 within 2km"},
        {L::EN_US, [] { return text(P::MobileHomeScreenNearbyItems_Within_Kilometers{kMax, "1.5"}); },
         "4294967295 within 1.5km"},
        {L::RU, [] { return text(P::MobileHomeScreenNearbyItems_Within_Feet{1, "10"}); }, "1 в пределах 10 футов"},
        {L::RU, [] { return text(P::MobileHomeScreenNearbyItems_Within_Feet{3, "10"}); }, "3 в пределах 10 футов"},
        {L::RU, [] { return text(P::MobileHomeScreenNearbyItems_Within_Feet{5, "10"}); }, "5 в пределах 10 футов"},
        // Where the name stands: first in de (hyphen-joined), ja and ko; inside in nl and zh.
        {L::DE, [] { return text(P::MobileHomeScreenIncludeTileLabel{"Favoriten"}); }, "Favoriten-Kachel einschließen"},
        {L::KO, [] { return text(P::MobileHomeScreenIncludeTileLabel{""}); }, " 타일 포함"},
        {L::JA, [] { return text(P::MobileHomeScreenIncludeTileLabel{""}); }, "タイルを含む"},
        {L::DE, [] { return text(P::MobileHomeScreenRemoveTileLabel{""}); }, "-Kachel entfernen"},
        {L::NL, [] { return text(P::MobileHomeScreenRemoveTileLabel{""}); }, "Tegel  verwijderen"},
        {L::ZH_CN, [] { return text(P::MobileHomeScreenMoreActionsForFieldLabel{""}); }, " 的更多操作"},
        {L::KO, [] { return text(P::MobileHomeScreenNearbySetDistanceAccessibilityLabel_Kilometers{"5"}); },
         "5km로 거리 설정"},
        {L::ZH_CN, [] { return text(P::MobileHomeScreenNearbySetDistanceAccessibilityLabel_Feet{"5"}); },
         "设置距离为 5ft"},
        {L::IT, [] { return text(P::MobileHomeScreenNearbySetDistanceAccessibilityLabel_Feet{"5"}); },
         "Imposta la distanza su 5 piedi"},
        {L::RU, [] { return text(P::MobileHomeScreenEditAddTileNameAccessibilityLabel{"A"}); },
         "Добавьте A, чтобы включить значки"},
    });
}

// The lists are meant to be exact: a locale that starts or stops showing the English text needs
// its list changed too. en-US appears in none of them.
TEST(MobileHomeRemainingTexts, EnglishShowsExactlyWhereTheTablesSaySo) {
    // With "= {...}" auto deduces std::initializer_list<L>, whose array lives as long as this
    // variable, so it can be passed to several calls below.
    const auto eo = {L::EO};
    expect_english_only_in([] { return text(P::MobileHomeScreenNearbyImperialUnits{}); },
                           {L::DE, L::EO, L::ES_ES, L::PT_BR}, "ImperialUnits");
    // A difference in blanks alone counts as a text of its own. English is "250ft"; de has "250
    // ft" and es-ES and fr have a no-break space, so none of them is listed.
    expect_english_only_in([] { return text(P::MobileHomeScreenNearbyItemsFeetFromHere{"250"}); },
                           {L::EO, L::JA, L::ZH_CN, L::ZH_TW}, "FeetFromHere");
    expect_english_only_in([] { return text(P::MobileHomeScreenNearbyItemsMilesFromHere{"3"}); },
                           {L::EO, L::JA, L::ZH_CN, L::ZH_TW}, "MilesFromHere");
    // The unit matters, not just the locale: ko has its own word for feet but shares "km" with
    // English, so it is listed here and not for feet.
    expect_english_only_in([] { return text(P::MobileHomeScreenNearbyItemsKilometersFromHere{"3"}); },
                           {L::EO, L::IT, L::JA, L::KO, L::ZH_CN, L::ZH_TW}, "KilometersFromHere");
    // pt-BR joins the list for metres although it is absent from the one for kilometres, so the
    // lists cannot be merged.
    expect_english_only_in([] { return text(P::MobileHomeScreenNearbyItemsMetersFromHere{"3"}); },
                           {L::EO, L::IT, L::JA, L::KO, L::PT_BR, L::ZH_CN, L::ZH_TW}, "MetersFromHere");
    expect_english_only_in([] { return text(P::SettingsAppearanceShowInSidebarTags{}); }, {L::DE, L::FR, L::NL},
                           "Tags");
    // Each lambda has a type of its own, which a braced list in a range-for cannot deduce to one
    // element type. The unary plus turns them all into the same plain function pointer.
    for (const auto& make : {+[] { return text(P::MobileHomeScreenCustomize{}); },
                             +[] { return text(P::MobileHomeScreenBillboardCustomizeHome{}); },
                             +[] { return text(P::MobileHomeScreenCustomizeItems{}); },
                             +[] { return text(P::MobileHomeScreenFrequentlyUsed{}); },
                             +[] { return text(P::MobileHomeScreenBillboardCustomizeHomeHeadline{}); },
                             +[] { return text(P::MobileHomeScreenRecentlyCreated{}); },
                             +[] { return text(P::MobileHomeScreenRecentlyModified{}); },
                             +[] { return text(P::MobileHomeScreenUnsupportedFieldType{}); }}) {
        // The empty list says that no locale falls back to English for these phrases, eo included.
        // The label is the same for all of them, so it does not tell which phrase failed.
        expect_english_only_in(make, {}, "eo text of its own");
    }
    expect_english_only_in([] { return text(P::MobileHomeScreenDefaultAction{}); }, eo, "DefaultAction");
    // eo shows English here although RecentlyCreated and RecentlyModified have eo texts, so the
    // neighbouring phrases do not follow one rule.
    expect_english_only_in([] { return text(P::MobileHomeScreenRecentlyUsed{}); }, eo, "RecentlyUsed");
    expect_english_only_in([] { return text(P::MobileHomeScreenNearbyItemsAirplaneMode{}); }, eo, "AirplaneMode");
    expect_english_only_in([] { return text(P::MobileHomeScreenNearbyItems_Within_Meters{2, "10"}); }, eo,
                           "Within_Meters");
    expect_english_only_in([] { return text(P::MobileHomeScreenPinnedFieldsWiFiQrCode{}); }, eo, "WiFiQrCode");

    // The checks above only compare with English; these rows fix the words themselves. The last
    // one goes the other way and pins an English text shown in eo.
    expect_cases({
        {L::EO, [] { return text(P::MobileHomeScreenCustomize{}); }, "Adapti"},
        {L::EO, [] { return text(P::MobileHomeScreenCustomizeHome{}); }, "Adapti Hejmon"},
        {L::EO, [] { return text(P::MobileHomeScreenCustomizeItems{}); }, "Akomidi Erojn"},
        {L::EO, [] { return text(P::MobileHomeScreenFrequentlyUsed{}); }, "Ofte Uzitaj"},
        {L::EO, [] { return text(P::MobileHomeScreenInterstitialEmptyHomeTitle{}); }, "Agordi vian Hejman ekranon"},
        {L::EO, [] { return text(P::MobileHomeScreenRecentlyCreated{}); }, "Lastatempe Kreitaj"},
        {L::EO, [] { return text(P::ItemFilterTagSuggestionName{}); }, "Etikedoj"},
        {L::ES_ES, [] { return text(P::MobileHomeScreenTags{}); }, "Etiquetas"},
        {L::DE, [] { return text(P::MobileHomeScreenNearbyImperialUnitsAccessibility{}); }, "Imperiale Einheiten"},
        {L::NL, [] { return text(P::MobileHomeScreenNearbyImperialUnits{}); }, "Imperiaal"},
        {L::DE, [] { return text(P::MobileHomeScreenNearbyMetricUnits{}); }, "Metrisch"},
        {L::DE, [] { return text(P::MobileHomeScreenPinnedFieldsWiFiQrCode{}); }, "WLAN-QR-Code"},
        {L::DE, [] { return text(P::MobileHomeScreenNearbyItemsOpenSettingsAccessibility{}); },
         "Einstellungen öffnen, um Ortung zu erlauben"},
        {L::EO, [] { return text(P::MobileHomeScreenNearbyItemsOpenSettings{}); }, "Open settings"},
    });
}

// Each pair names two phrase types whose texts must agree, so a changed translation of one has to
// be made in its partner as well.
TEST(MobileHomeRemainingTexts, SharedTextsStayTypesOfTheirOwn) {
    expect_same_texts<P::MobileHomeScreenCustomizeHome, P::MobileHomeScreenBillboardCustomizeHome>("CustomizeHome");
    expect_same_texts<P::MobileHomeScreenInterstitialEmptyHomeTitle, P::MobileHomeScreenBillboardCustomizeHomeHeadline>(
        "SetUpHome");
    // Favorites is compared with three partners in turn, which ties all four phrases to the same
    // texts without comparing the partners with each other.
    expect_same_texts<P::MobileHomeScreenFavorites, P::ItemFilterFavoriteSuggestionName>("FilterFavorites");
    expect_same_texts<P::MobileHomeScreenFavorites, P::ItemListRouteTypeFavoritesTitle>("RouteFavorites");
    expect_same_texts<P::MobileHomeScreenFavorites, P::SidebarElementFeaturedFavoritesTitle>("SidebarFavorites");
    expect_same_texts<P::MobileHomeScreenNearby, P::NearbyInformationSheetTitle>("Nearby");
    expect_same_texts<P::MobileHomeScreenPinnedFields, P::MobileHomeScreenInterstitialPinnedFieldsTitle>("Pinned");
    expect_same_texts<P::MobileHomeScreenTags, P::ItemFilterTagSuggestionName>("FilterTags");
    // Through this pair the English-only list checked for the sidebar's "Tags" holds for the home
    // screen's phrase as well.
    expect_same_texts<P::MobileHomeScreenTags, P::SettingsAppearanceShowInSidebarTags>("SidebarTags");
    // The shared text includes the Italian trailing blank, so trimming it in only one of the
    // Vaults phrases breaks the agreement.
    expect_same_texts<P::MobileHomeScreenVaults, P::ItemFilterVaultSuggestionName>("FilterVaults");
    expect_same_texts<P::MobileHomeScreenVaults, P::ManageAccountSectionVaults>("AccountVaults");

    // The rows read the text through the second type of a pair, so the partner is pinned to real
    // words and not just to agreement.
    expect_cases({
        {L::DE, [] { return text(P::MobileHomeScreenBillboardCustomizeHome{}); }, "Startseite anpassen"},
        {L::ZH_TW, [] { return text(P::SidebarElementFeaturedFavoritesTitle{}); }, "我的最愛"},
        {L::JA, [] { return text(P::NearbyInformationSheetTitle{}); }, "近く"},
        {L::DE, [] { return text(P::MobileHomeScreenInterstitialPinnedFieldsTitle{}); }, "Angepinnte Felder"},
    });
    // Nearby-like texts that are not shared.
    use(L::EN_US);
    // Both comparisons expect false: a phrase must not be taken for a longer text that resembles
    // it.
    expect_equality(P::MobileHomeScreenNearbyMetricUnits{}, "Metric units", false, "MetricUnits");
    expect_equality(P::MobileHomeScreenCustomize{}, "Customize Home", false, "Customize");
}

TEST(MobileHomeRemainingTexts, LengthsCountBytes) {
    // The flag in each row selects the doubled text, whose length is 2n + 1 because of the joining
    // blank: 227 gives 455, 78 gives 157. The Italian 11 is ten letters plus the trailing blank,
    // and 2 × 11 + 1 = 23.
    expect_lengths({
        {L::RU, false, [] { return text(P::MobileHomeScreenNearbyItemsAirplaneMode{}); }, 227},
        {L::RU, true, [] { return text(P::MobileHomeScreenNearbyItemsAirplaneMode{}); }, 455},
        {L::EN_US, false, [] { return text(P::MobileHomeScreenNearbyItemsAirplaneMode{}); }, 78},
        {L::EN_US, true, [] { return text(P::MobileHomeScreenNearbyItemsAirplaneMode{}); }, 157},
        {L::IT, false, [] { return text(P::MobileHomeScreenVaults{}); }, 11},
        {L::IT, true, [] { return text(P::MobileHomeScreenVaults{}); }, 23},
        {L::EN_US, true, [] { return text(P::MobileHomeScreenMarkAllBillboardsAsUnread{}); }, 37},
        {L::EN_US, true, [] { return text(P::MobileHomeScreenNearbyItemsLocationRequiredHeader{}); }, 57},
    });
    // Sets the plain Russian text again, since the rows above also use other locales and the
    // doubled form.
    use(L::RU);
    const std::string ru = text(P::MobileHomeScreenNearbyItemsAirplaneMode{});
    std::size_t characters = 0;
    // Counts code points by skipping UTF-8 continuation bytes, which have the bit pattern
    // 10xxxxxx. "р" is D1 80: D1 & C0 is C0 and counts, 80 & C0 is 80 and does not.
    for (unsigned char c : ru) characters += (c & 0xC0) != 0x80;
    // The 227 bytes expected above hold 124 characters, the other 103 being continuation bytes, so
    // a length that counted characters would not pass as one in bytes.
    EXPECT_EQ(characters, 124u);
}

}  // namespace
