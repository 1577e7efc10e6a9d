// Behaviour of the autofill, back, camera, cancel and item category phrases: the texts whose
// characters are easy to lose, the locales that show English, the tooltip's plural choice, the
// phrases and category pairs that share their texts, the insertion of text and number arguments,
// and more_actions, equality and doubling where these texts make them interesting.
//
// Every test case runs in its own process, but each one still sets the locale and the doubled
// switch itself so that no case depends on the environment it was started from.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace ql = qv_localization;
namespace P = qv_localization::Phrase;
using L = ql::SupportedLocales;
using namespace catalogue_test;

// Builds an expected text from a template by putting the value in place of the first {1}; with
// "{1} website field will be ignored when filling." and "1" it gives "1 website field will be
// ignored when filling.". The form is taken by value, so the caller's template stays whole and can
// be filled again with the next count.
std::string fill(std::string form, std::string_view value) {
    // The form must contain {1}. Without it find returns npos, and replace then throws
    // std::out_of_range, so a plain text passed here ends the test with an exception rather than a
    // comparison.
    const auto at = form.find("{1}");
    // The 3 is the length of "{1}". A later {1} in the same form would stay as it is, which suits
    // the plural templates because each of them names the count once.
    return form.replace(at, 3, value);
}

// ---------------------------------------------------------------------------------------------
// Texts

TEST(AutofillItemCategoryTexts, CharactersThatAreEasyToLose) {
    // Each row pairs a locale with a callable and the exact text expected from it. The texts are
    // wrapped in lambdas because a phrase reads the locale that is active when it is rendered; a
    // string built while this table is being initialised would be in whatever locale was set
    // before.
    expect_cases({
        // U+2019 in the English texts, next to the straight single quotes of the button's name.
        {L::EN_US, [] { return text(P::AutofillAccessibilityRequestBody{}); },
         "In the next step, you\u2019ll get a request for Accessibility access. Choose the button 'Open System "
         "Preferences', then:"},
        {L::EN_US, [] { return text(P::AutofillForChromeUpdateNotificationBannerText{}); },
         "To continue filling your saved items seamlessly, you\u2019ll need to update your Chrome settings."},
        {L::EN_US, [] { return text(P::CancelSubscriptionTemporarilyDescription{}); },
         "If you\u2019d like to pause your payments, you can [cancel your subscription temporarily]."},
        // Typographic double quotes, the emoji after a blank, numbered steps, ampersands, lower case.
        {L::EN_US, [] { return text(P::AutofillTutorialCoachMarkStepOneMessage{}); },
         "Select the \u201cUsername\u201d field"},
        {L::EN_US, [] { return text(P::AutofillTutorialCoachMarkStepFourMessage{}); },
         "Filled like magic \U0001F389"},
        {L::EN_US, [] { return text(P::AutofillAccessibilityRequestBodyStep1{}); },
         "1 - Click the lock icon to make changes."},
        {L::EN_US, [] { return text(P::CancelAndUseOffline{}); }, "Cancel & Use Offline"},
        {L::EN_US, [] { return text(P::BrainItemBillingAddressLabel{}); }, "billing address"},
        {L::EN_US, [] { return text(P::AutofillTutorialSuggestionText{}); }, "SUGGESTIONS FOR Quorvel TUTORIAL"},
        // The only Esperanto text of its own, and the two French back labels.
        {L::EO, [] { return text(P::Cancel{}); }, "Nuligu"},
        {L::FR, [] { return text(P::Back{}); }, "Retour"},
        {L::FR, [] { return text(P::BackMenuTitle{}); }, "Pr\u00e9c\u00e9dent"},
    });
    // The sizes are UTF-8 bytes, not characters. "Filled like magic " is 18 bytes and the emoji
    // takes 4, giving 22. The cancel sentence has 85 characters, one of them U+2019 with 3 bytes,
    // giving 87. A straight apostrophe or a dropped emoji therefore changes the number even where
    // the two texts look alike on screen.
    use(L::EN_US);
    EXPECT_EQ(text(P::AutofillTutorialCoachMarkStepFourMessage{}).size(), 22u);
    EXPECT_EQ(text(P::CancelSubscriptionTemporarilyDescription{}).size(), 87u);
    // The false asks for inequality. These strings differ from the real texts only in having the
    // ASCII apostrophe instead of U+2019, so equality has to compare exact bytes and may not fold
    // typographic quotes into straight ones.
    expect_equality(P::AutofillAccessibilityRequestBody{},
                    "In the next step, you'll get a request for Accessibility access. Choose the button 'Open System "
                    "Preferences', then:",
                    false, "straight apostrophe");
    expect_equality(P::CancelSubscriptionTemporarilyDescription{},
                    "If you'd like to pause your payments, you can [cancel your subscription temporarily].", false,
                    "straight apostrophe");

    // Full-width brackets around the link words in ja, ASCII ones everywhere else.
    for (L locale : kAllLocales) {
        use(locale);
        const std::string s = text(P::CancelSubscriptionTemporarilyDescription{});
        const bool ja = locale == L::JA;
        // Opening and closing brackets are added up so that a mixed pair fails. One full-width and
        // one ASCII bracket would give a sum of 1 here and 1 on the next line, which matches
        // neither the 2 nor the 0 expected.
        EXPECT_EQ(occurrences(s, "\uff3b") + occurrences(s, "\uff3d"), ja ? 2u : 0u) << name(locale) << ": " << s;
        EXPECT_EQ(occurrences(s, "[") + occurrences(s, "]"), ja ? 0u : 2u) << name(locale) << ": " << s;
    }
}

// The trailing line feeds belong to the translation and have to survive rendering, comparison and
// doubling. The test pins their number from three sides: the text ends in seven, the byte before
// them is something else, and the whole text contains no others.
TEST(AutofillItemCategoryTexts, PortugueseHeaderEndsInSevenLineFeeds) {
    use(L::PT_BR);
    const std::string header = text(P::AutofillAccessibilityRequestHeader{});
    const std::string feeds(7, '\n');
    ASSERT_TRUE(header.ends_with(feeds)) << header;
    // Index size() - 8 is the last byte before the seven line feeds. ends_with alone would also
    // accept eight or more, so this check sets the upper limit.
    EXPECT_NE(header[header.size() - 8], '\n');
    EXPECT_EQ(occurrences(header, "\n"), 7u);
    // Equality must not trim: the same header without its last seven bytes has to compare as
    // different.
    expect_equality(P::AutofillAccessibilityRequestHeader{}, header.substr(0, header.size() - 7), false, "pt-BR header");

    // The normal header was copied into a string before this switch, because from here on the same
    // phrase renders twice. The two copies are joined by one blank, so the first copy's line feeds
    // end up in the middle of the text, directly before that blank, and the second copy's close
    // it.
    use(L::PT_BR, true);
    const std::string doubled = text(P::AutofillAccessibilityRequestHeader{});
    EXPECT_EQ(doubled, header + " " + header);
    EXPECT_TRUE(contains(doubled, feeds + " ")) << doubled;
    EXPECT_TRUE(doubled.ends_with(feeds));
}

TEST(AutofillItemCategoryTexts, NoBreakSpacesWhereThePartsPutThem) {
    // Between the last two words of the host description in es-ES and ru and of the website
    // description in it; between "páginas" and "web" in es-ES; nowhere else in the three.
    const std::array<std::function<std::string()>, 3> descriptions = {
        [] { return text(P::AutofillBehaviorDescriptionExactHost{"example.com"}); },
        [] { return text(P::AutofillBehaviorDescriptionThisWebsite{"example.com"}); },
        [] { return text(P::AutofillBehaviorDescriptionNever{"example.com"}); },
    };
    // One expected no-break space. The description field is an index into the descriptions array
    // above: 0 exact host, 1 this website, 2 never. Reordering that array silently changes what
    // the rows below mean.
    struct Where {
        L locale;
        std::size_t description;
        std::string_view joined;  // empty: the last two words
    };
    // A combination of locale and description without a row here must contain no no-break space at
    // all. es-ES has two rows because its host and website descriptions carry the character in
    // different places; description 2 has no row, so it is expected to be free of it in every
    // locale.
    const std::vector<Where> with = {
        {L::ES_ES, 0, ""}, {L::RU, 0, ""}, {L::IT, 1, ""}, {L::ES_ES, 1, "p\u00e1ginas\u00a0web"}};
    for (L locale : kAllLocales) {
        use(locale);
        for (std::size_t d = 0; d < descriptions.size(); ++d) {
            const std::string s = descriptions[d]();
            // Points into the constant table above, so it stays valid for the whole loop. Null
            // means that this locale and description have no row, which is the common case and is
            // handled first.
            const Where* where = nullptr;
            for (const Where& w : with) {
                if (w.locale == locale && w.description == d) where = &w;
            }
            if (where == nullptr) {
                EXPECT_FALSE(contains(s, "\u00a0")) << name(locale) << ": " << s;
                continue;
            }
            // An assertion rather than an expectation, since the position check below starts from
            // the place where the character is found. Exactly one is required, so that "the"
            // no-break space is unambiguous.
            ASSERT_EQ(occurrences(s, "\u00a0"), 1u) << name(locale) << ": " << s;
            if (where->joined.empty()) {
                // No ordinary blank may follow the no-break space, which is how "between the last
                // two words" is tested without spelling out the words of each language. The search
                // may start at the character itself because neither of its two UTF-8 bytes, C2 A0,
                // is an ASCII blank.
                EXPECT_EQ(s.find(' ', s.find("\u00a0")), std::string::npos) << name(locale) << ": " << s;
            } else {
                EXPECT_TRUE(contains(s, where->joined)) << name(locale) << ": " << s;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Locales that show English

TEST(AutofillItemCategoryLocales, EnglishExactlyWhereThePartsSaySo) {
    // The list names the locales whose text is the same as the English one, whether untranslated
    // or merely spelled alike; an empty list expects a different text in each other locale. en-US
    // is not listed, although its text is of course the English one. Phrases with arguments get
    // the same arguments in each locale, so a difference can only come from the template.
    expect_english_only_in([] { return text(P::Autofill{}); }, {L::EO}, "Autofill");
    expect_english_only_in([] { return text(P::AutofillAccessibilityRequestBody{}); }, {},
                           "AutofillAccessibilityRequestBody");
    expect_english_only_in([] { return text(P::AutofillAccessibilityRequestButton{}); }, {},
                           "AutofillAccessibilityRequestButton");
    expect_english_only_in([] { return text(P::AutofillBehaviorDescriptionExactHost{"example.com"}); }, {L::EO},
                           "ExactHost");
    expect_english_only_in([] { return text(P::AutofillBehaviorDescriptionNeverTooltip{2}); }, {}, "NeverTooltip");
    expect_english_only_in([] { return text(P::AutofillBehaviorLearnMoreLink{}); }, {},
                           "AutofillBehaviorLearnMoreLink");
    expect_english_only_in([] { return text(P::AutofillButton{}); }, {L::EO}, "AutofillButton");
    expect_english_only_in([] { return text(P::AutofillManualOverrideMessage{"Safari", "Bank"}); }, {},
                           "ManualOverride");
    expect_english_only_in([] { return text(P::AutofillSystemPasswordManualOverrideMessage{"Bank", "Wi-Fi"}); },
                           {L::EO}, "SystemPasswordManualOverride");
    expect_english_only_in([] { return text(P::AutofillTutorialRootViewStepString{2, 5}); }, {L::EO},
                           "RootViewStepString");
    expect_english_only_in([] { return text(P::BackStandaloneLabel{}); }, {L::EO}, "BackStandaloneLabel");
    expect_english_only_in([] { return text(P::Cancel{}); }, {}, "Cancel");
    expect_english_only_in([] { return text(P::CancelSignInAccessibilityLabel{}); }, {},
                           "CancelSignInAccessibilityLabel");
    expect_english_only_in([] { return text(P::Capitalize{}); }, {L::EO}, "Capitalize");
    expect_english_only_in([] { return text(P::CategoryApiCredentials{}); }, {}, "CategoryApiCredentials");
    expect_english_only_in([] { return text(P::CategoryCryptoWallet{}); }, {L::EO}, "CategoryCryptoWallet");
    // The item name and its heading need separate lists. Italian reads "Database" for both, which
    // equals the English item name but not the English heading, so L::IT appears here and not on
    // the next line. The e-mail pair below splits the same way for Italian.
    expect_english_only_in([] { return text(P::CategoryDatabase{}); }, {L::EO, L::IT, L::NL}, "CategoryDatabase");
    expect_english_only_in([] { return text(P::CategoryDatabaseTitle{}); }, {L::EO, L::NL}, "CategoryDatabaseTitle");
    expect_english_only_in([] { return text(P::CategoryDocument{}); }, {L::EO, L::FR, L::NL}, "CategoryDocument");
    expect_english_only_in([] { return text(P::CategoryDocumentTitle{}); }, {L::EO, L::FR}, "CategoryDocumentTitle");
    expect_english_only_in([] { return text(P::CategoryEmail{}); }, {L::IT, L::PT_BR}, "CategoryEmail");
    expect_english_only_in([] { return text(P::CategoryEmailTitle{}); }, {L::EO, L::PT_BR}, "CategoryEmailTitle");
    expect_english_only_in([] { return text(P::CategoryLogin{}); }, {}, "CategoryLogin");
    expect_english_only_in([] { return text(P::CategoryLoginTitle{}); }, {L::DE}, "CategoryLoginTitle");
    expect_english_only_in([] { return text(P::CategoryOutdoorLicenseTitle{}); }, {L::EO},
                           "CategoryOutdoorLicenseTitle");
    expect_english_only_in([] { return text(P::CategoryPlaceholder{}); }, {L::EO, L::NL}, "CategoryPlaceholder");
    expect_english_only_in([] { return text(P::CategoryPlaceholderTitle{}); }, {L::EO}, "CategoryPlaceholderTitle");
    expect_english_only_in([] { return text(P::PasswordTitleCase{}); }, {L::IT}, "PasswordTitleCase");
    expect_english_only_in([] { return text(P::CategoryPasswordTitle{}); }, {}, "CategoryPasswordTitle");
    expect_english_only_in([] { return text(P::CategorySecureNote{}); }, {}, "CategorySecureNote");

    // Own texts that still read alike: the Italian heading is the item name, not "Passwords".
    expect_cases({
        {L::IT, [] { return text(P::CategoryPasswordTitle{}); }, "Password"},
        {L::IT, [] { return text(P::CategoryDatabaseTitle{}); }, "Database"},
        {L::IT, [] { return text(P::CategoryEmailTitle{}); }, "Email"},
        {L::DE, [] { return text(P::CategoryLoginTitle{}); }, "Logins"},
        {L::EO, [] { return text(P::CategoryOutdoorLicenseTitle{}); }, "Outdoor Licenses"},
        {L::EO, [] { return text(P::AutofillTutorialRootViewStepString{2, 5}); }, "Step 2 of 5"},
        {L::EO, [] { return text(P::BringAllToFrontScreenMenuTitle{}); }, "Bring All to Front"},
    });
}

// ---------------------------------------------------------------------------------------------
// The tooltip's plural choice

TEST(AutofillItemCategoryPlural, EachLocalesRuleTurnsWhereThePartsSay) {
    // The number of filled fields tells the loop which rule to apply. An empty second form marks a
    // locale with a single form for all counts, and the third is read for Russian alone, so a new
    // locale with three forms needs its own branch below as well as a row.
    struct Forms {
        L locale;
        std::string first;   // one (ru: One)
        std::string second;  // other (ru: Few)
        std::string third;   // ru: Many
    };
    // The spacing around {1} is part of each template: French has a no-break space after the
    // number, Japanese has nothing, and Korean puts the number in the middle of the sentence. An
    // ordinary blank in the French row would make that row fail.
    const std::vector<Forms> forms = {
        {L::EN_US, "{1} website field will be ignored when filling.", "{1} website fields will be ignored when filling.",
         ""},
        {L::DE, "{1} Website-Feld wird beim Ausf\u00fcllen ignoriert.",
         "{1} Website-Felder werden beim Ausf\u00fcllen ignoriert.", ""},
        {L::EO, "{1} reteja kampo estos ignorita kiam plenigi.", "{1} retejaj kampoj estos ignoritaj kiam plenigi.", ""},
        {L::ES_ES, "{1} campo de la p\u00e1gina web no se completar\u00e1.",
         "{1} campos de la p\u00e1gina web no se completar\u00e1n.", ""},
        {L::IT, "{1} campo del sito web sar\u00e0 ignorato durante la compilazione.",
         "{1} campi del sito web saranno ignorati durante la compilazione.", ""},
        {L::NL, "{1} websiteveld wordt genegeerd met invullen.", "{1} websitevelden worden genegeerd met invullen.", ""},
        {L::FR, "{1}\u00a0champ de site web sera ignor\u00e9 lors du remplissage.",
         "{1}\u00a0champs de site web seront ignor\u00e9s lors du remplissage.", ""},
        {L::PT_BR, "{1} campo do site ser\u00e1 ignorado quando preenchido.",
         "{1} campos do site ser\u00e3o ignorados quando preenchidos.", ""},
        {L::RU, "{1} поле на веб-сайте не будет заполнено.", "{1} поля на веб-сайте не будут заполнены.",
         "{1} полей на веб-сайте не будут заполнены."},
        {L::JA, "{1}つのウェブサイトフィールドは、入力時に無視されます。", "", ""},
        {L::KO, "자동 입력 시 {1}개의 웹 사이트 필드가 무시됩니다.", "", ""},
        {L::ZH_CN, "{1} 个网站字段将在填充时被忽略。", "", ""},
        {L::ZH_TW, "{1} 個網站欄位將在填入時被忽略。", "", ""},
    };
    for (const Forms& f : forms) {
        // Pairs each count with a pointer to the form it should select. The pointers refer to
        // strings in the constant table, which outlives this vector, so the templates are not
        // copied for each count.
        std::vector<std::pair<std::uint32_t, const std::string*>> expected;
        if (f.locale == L::RU) {
            // Russian looks at the last digit but sets the teens apart. 21 and 101 end in 1 and
            // take the first form, while 11 and 111 end in 11 and take the third. In the same way
            // 22 takes the second form, but 12 and 14 take the third. 0, 5, 25 and 100 fall
            // through to the third as well.
            for (std::uint32_t n : {1u, 21u, 101u}) expected.emplace_back(n, &f.first);
            for (std::uint32_t n : {2u, 3u, 4u, 22u}) expected.emplace_back(n, &f.second);
            for (std::uint32_t n : {0u, 5u, 11u, 12u, 14u, 25u, 100u, 111u}) expected.emplace_back(n, &f.third);
        } else if (f.second.empty()) {
            // Zero, one and several must all give the same sentence here, with only the number
            // changing.
            for (std::uint32_t n : {0u, 1u, 2u, 5u, 21u}) expected.emplace_back(n, &f.first);
        } else {
            // French and Brazilian Portuguese count zero as singular, so 0 gives "0 campo do site
            // será ignorado quando preenchido.". The other two-form locales use the plural for it,
            // as in "0 website fields will be ignored when filling.". From 2 upwards the plural
            // holds, and 21 shows that the last digit plays no part, unlike in Russian.
            const bool zero_is_one = f.locale == L::FR || f.locale == L::PT_BR;
            expected.emplace_back(0u, zero_is_one ? &f.first : &f.second);
            expected.emplace_back(1u, &f.first);
            for (std::uint32_t n : {2u, 5u, 21u}) expected.emplace_back(n, &f.second);
        }
        use(f.locale);
        for (const auto& [n, form] : expected) {
            EXPECT_EQ(text(P::AutofillBehaviorDescriptionNeverTooltip{n}), fill(*form, std::to_string(n)))
                << name(f.locale) << " count " << n;
        }
    }
    // The largest count must come out as plain digits with no grouping marks. Passing through a
    // signed 32-bit number would print -1 and could also choose another form.
    use(L::EN_US);
    EXPECT_EQ(text(P::AutofillBehaviorDescriptionNeverTooltip{std::numeric_limits<std::uint32_t>::max()}),
              "4294967295 website fields will be ignored when filling.");
    // Doubling repeats the finished sentence. The count still selects the singular, and both
    // copies carry the number 1.
    use(L::EN_US, true);
    EXPECT_EQ(text(P::AutofillBehaviorDescriptionNeverTooltip{1}),
              twice("1 website field will be ignored when filling."));
}

// ---------------------------------------------------------------------------------------------
// Phrases that share texts, and category pairs that read alike

TEST(AutofillItemCategoryAliases, SharedTextsInEveryLocaleAndState) {
    // Phrases that must render the same text as each other. The check compares them only among
    // themselves, so the expected wording does not appear here; the label serves to name the group
    // when a member differs.
    struct Group {
        std::vector<std::function<std::string()>> members;
        const char* what;
    };
    const std::vector<Group> groups = {
        {{[] { return text(P::Back{}); }, [] { return text(P::BackStandaloneLabel{}); },
          [] { return text(P::ItemSuggestionsCatalogModalBackButtonLabel{}); }},
         "Back"},
        {{[] { return text(P::BackMenuTitle{}); }, [] { return text(P::TopLevelControlBackNavigationTooltip{}); }},
         "BackMenuTitle"},
        {{[] { return text(P::BitwardenExportInstruction{}); },
          [] { return text(P::ExportFileInstructionBitwarden{}); }},
         "Bitwarden"},
        {{[] { return text(P::CategoryPassword{}); }, [] { return text(P::AutofillTutorialPasswordInputFieldTitle{}); },
          [] { return text(P::PasswordTitleCase{}); }, [] { return text(P::SettingsSecurityLabelPasswordUnlock{}); }},
         "Password"},
        {{[] { return text(P::CategoryPasswordTitle{}); },
          [] { return text(P::AutofillTutorialKeyboardPasswordsButtonLabel{}); }},
         "Passwords"},
        {{[] { return text(P::CategoryRewards{}); }, [] { return text(P::CategoryRewardsTitle{}); }}, "Rewards"},
    };
    // Sharing has to hold in the doubled state too, so each locale is visited twice. The first
    // member is rendered again after every call to use, because a string kept from an earlier
    // round would belong to another locale or state.
    for (bool doubled : {false, true}) {
        for (L locale : kAllLocales) {
            use(locale, doubled);
            for (const Group& g : groups) {
                const std::string first = g.members.front()();
                for (const auto& member : g.members) EXPECT_EQ(member(), first) << g.what << " in " << name(locale);
            }
        }
    }
    // The loops end in the doubled state, so the normal one has to be restored before comparing
    // with a single "Rewards". The comparison also ties one group to a known wording, which
    // agreement between members alone does not do.
    use(L::EN_US);
    expect_equality(P::CategoryRewardsTitle{}, "Rewards", true, "CategoryRewardsTitle");
}

TEST(AutofillItemCategoryAliases, PairsMeetOnlyWhereThePartsSay) {
    // Two phrases and the complete list of locales in which they read alike. The list works both
    // ways: a listed locale must match and an unlisted one must differ, so changing a translation
    // can require an edit here even if the new text is correct.
    struct Pair {
        std::function<std::string()> a, b;
        std::vector<L> same;
        const char* what;
    };
    // For these four locales an item name and its heading are often one text. It is not a rule for
    // every category: the medical record pair lists only three of them, so there the two zh-TW
    // texts must differ.
    const std::vector<L> cjk = {L::JA, L::KO, L::ZH_CN, L::ZH_TW};
    // French is the one locale left out of the Back row, since it reads "Retour" for the label and
    // "Précédent" for the menu title. An empty list, as in the camera and frozen/suspended rows,
    // demands that the two texts differ in every locale.
    const std::vector<Pair> pairs = {
        {[] { return text(P::Autofill{}); }, [] { return text(P::AutofillButton{}); },
         {L::EN_US, L::EO, L::ES_ES, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::ZH_CN, L::ZH_TW}, "Autofill/Button"},
        {[] { return text(P::Back{}); }, [] { return text(P::BackMenuTitle{}); },
         {L::EN_US, L::DE, L::EO, L::ES_ES, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW}, "Back"},
        {[] { return text(P::CategoryApiCredentials{}); }, [] { return text(P::CategoryApiCredentialsTitle{}); },
         {L::EN_US, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::ZH_CN, L::ZH_TW},
         "ApiCredentials"},
        {[] { return text(P::CategoryBankAccount{}); }, [] { return text(P::CategoryBankAccountTitle{}); }, cjk,
         "BankAccount"},
        {[] { return text(P::CategoryCryptoWallet{}); }, [] { return text(P::CategoryCryptoWalletTitle{}); },
         {L::IT, L::JA, L::KO, L::ZH_CN, L::ZH_TW}, "CryptoWallet"},
        {[] { return text(P::CategoryDatabase{}); }, [] { return text(P::CategoryDatabaseTitle{}); },
         {L::IT, L::JA, L::KO, L::ZH_CN, L::ZH_TW}, "Database"},
        {[] { return text(P::CategoryDriverLicense{}); }, [] { return text(P::CategoryDriverLicenseTitle{}); },
         {L::FR, L::JA, L::KO, L::RU, L::ZH_CN, L::ZH_TW}, "DriverLicense"},
        {[] { return text(P::CategoryEmail{}); }, [] { return text(P::CategoryEmailTitle{}); },
         {L::IT, L::JA, L::KO, L::ZH_CN, L::ZH_TW}, "Email"},
        {[] { return text(P::CategoryLogin{}); }, [] { return text(P::CategoryLoginTitle{}); },
         {L::JA, L::KO, L::NL, L::ZH_CN, L::ZH_TW}, "Login"},
        {[] { return text(P::CategoryMedicalRecord{}); }, [] { return text(P::CategoryMedicalRecordTitle{}); },
         {L::JA, L::KO, L::ZH_CN}, "MedicalRecord"},
        {[] { return text(P::CategoryPassword{}); }, [] { return text(P::CategoryPasswordTitle{}); },
         {L::IT, L::JA, L::KO, L::ZH_CN, L::ZH_TW}, "Password"},
        {[] { return text(P::CategoryPlaceholder{}); }, [] { return text(P::CategoryPlaceholderTitle{}); },
         {L::DE, L::JA, L::KO, L::ZH_CN, L::ZH_TW}, "Placeholder"},
        {[] { return text(P::CategoryRouter{}); }, [] { return text(P::CategoryRouterTitle{}); },
         {L::DE, L::IT, L::JA, L::KO, L::ZH_CN, L::ZH_TW}, "Router"},
        {[] { return text(P::CameraPermissionDescription{}); },
         [] { return text(P::CameraPermissionDescriptionIos{}); }, {}, "Camera"},
        {[] { return text(P::CantEditItemFrozenAccountError{}); },
         [] { return text(P::CantEditItemSuspendedAccountError{}); }, {}, "Frozen/Suspended"},
    };
    for (const Pair& p : pairs) {
        for (L locale : kAllLocales) {
            use(locale);
            // Compares two truth values, so it fails both when a pair unexpectedly meets and when
            // it unexpectedly parts. For the Database pair in Italian both sides are true; in
            // English the name and the heading differ and L::EN_US is not listed, so both are
            // false.
            EXPECT_EQ(p.a() == p.b(), std::ranges::find(p.same, locale) != p.same.end())
                << p.what << " in " << name(locale) << ": " << p.a();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(AutofillItemCategoryArguments, QuotedTemplatesFilledByteForByte) {
    // Argument order belongs to the phrase, not to the sentence: the override question takes the
    // requester and then the item, the system-login question the item and then the login. Korean
    // and Chinese show the second argument first. The rows with braces prove that inserted text is
    // not scanned again: with "{2}" and "{1}", replacing {1} and then {2} across the whole text
    // would turn both places into {1}. The step numbers are signed, so the smallest 32-bit value
    // must keep its minus sign and all its digits.
    expect_cases({
        {L::JA, [] { return text(P::AutofillBehaviorDescriptionNever{"example.com"}); },
         "**example.com** で入力する場合、Quorvelはこのウェブサイトのフィールドを無視します。"},
        {L::KO, [] { return text(P::AutofillBehaviorDescriptionNever{"example.com"}); },
         "**example.com**에서 자동 입력 시 Quorvel는 이 웹사이트 필드를 무시합니다."},
        {L::KO, [] { return text(P::AutofillManualOverrideMessage{"Safari", "Bank"}); },
         "Quorvel가 \"Bank\" 항목에 대한 Safari의 액세스 권한을 확인할 수 없습니다. 그래도 입력하시겠습니까?"},
        {L::ZH_CN, [] { return text(P::AutofillSystemPasswordManualOverrideMessage{"Bank", "Wi-Fi"}); },
         "你希望在 Wi-Fi 登录时使用 Quorvel 中的\u201cBank\u201d项目吗？"},
        {L::ZH_TW, [] { return text(P::AutofillSystemPasswordManualOverrideMessage{"Bank", "Wi-Fi"}); },
         "你希望在 Wi-Fi 登入時使用 Quorvel 中的「Bank」項目嗎？"},
        {L::DE, [] { return text(P::AutofillTutorialCoachMarkStepTwoMessage{"Passwort"}); },
         "Super, wählen Sie nun \u201ePasswort\u201c aus."},
        {L::FR, [] { return text(P::AutofillTutorialCoachMarkStepTwoMessage{"Mot de passe"}); },
         "Parfait\u00a0! Sélectionnez maintenant «\u00a0Mot de passe\u00a0»"},
        {L::JA, [] { return text(P::AutofillTutorialCoachMarkStepTwoMessage{"パスワード"}); },
         "すばらしい！では「パスワード」を選択してください"},
        {L::NL, [] { return text(P::AutofillTutorialCoachMarkStepTwoMessage{"Wachtwoord"}); },
         "Super! Kies nu 'Wachtwoord'"},
        {L::EN_US, [] { return text(P::AutofillTutorialCoachMarkStepTwoMessage{"Username"}); },
         "Great! Now select \u201cUsername\u201d"},
        {L::EN_US, [] { return text(P::AutofillTutorialCoachMarkStepTwoMessage{""}); },
         "Great! Now select \u201c\u201d"},
        // Step counters: ja names the number of steps first; nothing checks the two numbers.
        {L::JA, [] { return text(P::AutofillTutorialRootViewStepString{2, 5}); }, "ステップ5の内の2"},
        {L::ZH_CN, [] { return text(P::AutofillTutorialRootViewStepString{2, 5}); }, "第 2 步，共 5 步"},
        {L::ZH_TW, [] { return text(P::AutofillTutorialRootViewStepString{2, 5}); }, "第 2 步，共 5 步"},
        {L::DE, [] { return text(P::AutofillTutorialRootViewStepString{2, 5}); }, "Schritt 2 von 5"},
        {L::EN_US, [] { return text(P::AutofillTutorialRootViewStepString{0, 0}); }, "Step 0 of 0"},
        {L::EN_US, [] { return text(P::AutofillTutorialRootViewStepString{-1, 3}); }, "Step -1 of 3"},
        {L::EN_US, [] { return text(P::AutofillTutorialRootViewStepString{7, 3}); }, "Step 7 of 3"},
        {L::EN_US,
         [] { return text(P::AutofillTutorialRootViewStepString{std::numeric_limits<std::int32_t>::min(), 1}); },
         "Step -2147483648 of 1"},
        // Empty arguments leave the marks around them touching; markup and braces stay text.
        {L::EN_US, [] { return text(P::AutofillBehaviorDescriptionExactHost{""}); },
         "This item will fill only on ****, never on subdomains or parent domains."},
        {L::EN_US, [] { return text(P::AutofillBehaviorDescriptionThisWebsite{"*a*{1}"}); },
         "This item will fill on ***a*{1}** and some related websites."},
        {L::EN_US, [] { return text(P::AutofillManualOverrideMessage{"", ""}); },
         "Quorvel can't verify that  should have access to your \"\" item. Do you want to fill it anyway?"},
        {L::EN_US, [] { return text(P::AutofillManualOverrideMessage{"{2}", "{1}"}); },
         "Quorvel can't verify that {2} should have access to your \"{1}\" item. Do you want to fill it anyway?"},
    });
}

TEST(AutofillItemCategoryArguments, ItemNameMarkedAndOrderedPerLocale) {
    // The item's name carries the locale's marks, the other argument none; only ko (override)
    // and zh (system login) name {2} first. The marks are each locale's own; nl joins the
    // name to "-item", it and ru leave it unmarked in the override question.
    struct Marks {
        L locale;
        std::string_view open, close;          // around the item in the override question
        std::string_view sys_open, sys_close;  // around the item in the system-login question
    };
    // Only locales with a row are checked, and eo has none. A lone blank as the opening mark means
    // that the name simply follows a blank, and an empty closing string means that nothing in
    // particular is required after it. The French marks include their no-break spaces, so a
    // guillemet set directly against the name would not match.
    const std::vector<Marks> marks = {
        {L::EN_US, "\"", "\"", "\"", "\""},
        {L::ES_ES, "\"", "\"", "\"", "\""},
        {L::KO, "\"", "\"", "\"", "\""},
        {L::PT_BR, "\"", "\"", "\"", "\""},
        {L::DE, "\u201e", "\u201c", "\u201e", "\u201c"},
        {L::FR, "\u00ab\u00a0", "\u00a0\u00bb", "\u00ab\u00a0", "\u00a0\u00bb"},
        {L::IT, " ", "", "\u201c", "\u201d"},
        {L::JA, "\u300c", "\u300d", "\u300c", "\u300d"},
        {L::ZH_TW, "\u300c", "\u300d", "\u300c", "\u300d"},
        {L::ZH_CN, "\u201c", "\u201d", "\u201c", "\u201d"},
        {L::NL, " ", "-item", " ", "-item"},
        {L::RU, " ", "", " ", ""},
    };
    // True when none of these marks touches the argument on either side. The guillemets are listed
    // together with their no-break space, since that is the form in which French puts them next to
    // a name. An argument that does not occur in the text also gives true, so this goes together
    // with the searches below.
    const auto unmarked = [](const std::string& s, std::string_view arg) {
        for (std::string_view q :
             {"\"", "'", "\u201c", "\u201d", "\u201e", "\u00ab\u00a0", "\u00a0\u00bb", "\u300c", "\u300d"}) {
            // The views are copied into strings because operator+ for std::string and
            // std::string_view is not available before C++26.
            const std::string mark(q);
            if (contains(s, mark + std::string(arg)) || contains(s, std::string(arg) + mark)) return false;
        }
        return true;
    };
    for (const Marks& m : marks) {
        use(m.locale);
        // Upper-case ASCII words stand in for real names so that they can be found in any script
        // and told apart from the translated words around them.
        const std::string over = text(P::AutofillManualOverrideMessage{"REQ", "ITEM"});
        EXPECT_TRUE(contains(over, std::string(m.open) + "ITEM" + std::string(m.close)))
            << name(m.locale) << ": " << over;
        EXPECT_TRUE(unmarked(over, "REQ")) << name(m.locale) << ": " << over;
        // Compares the positions at which the two names first occur. The result must be true for
        // Korean and false for every other row, so the order is fixed in both directions. The
        // system-login check below does the same for the two Chinese locales.
        EXPECT_EQ(over.find("ITEM") < over.find("REQ"), m.locale == L::KO) << name(m.locale) << ": " << over;
        const std::string sys = text(P::AutofillSystemPasswordManualOverrideMessage{"ITEM", "LOGIN"});
        EXPECT_TRUE(contains(sys, std::string(m.sys_open) + "ITEM" + std::string(m.sys_close)))
            << name(m.locale) << ": " << sys;
        EXPECT_TRUE(unmarked(sys, "LOGIN")) << name(m.locale) << ": " << sys;
        EXPECT_EQ(sys.find("LOGIN") < sys.find("ITEM"), m.locale == L::ZH_CN || m.locale == L::ZH_TW)
            << name(m.locale) << ": " << sys;
        // With an empty closing string the containment check above only proves a blank before the
        // name. This adds that no quotation mark follows it, which matters for it and ru here. The
        // system-login check below applies to ru alone, because Italian does quote the name in
        // that question.
        if (m.close.empty()) {
            EXPECT_TRUE(unmarked(over, "ITEM")) << name(m.locale) << ": " << over;
        }
        if (m.sys_close.empty()) {
            EXPECT_TRUE(unmarked(sys, "ITEM")) << name(m.locale) << ": " << sys;
        }
    }
    // French sets a no-break space before the question mark. An ordinary blank would look the same
    // in a failure message but end in different bytes.
    use(L::FR);
    EXPECT_TRUE(text(P::AutofillSystemPasswordManualOverrideMessage{"ITEM", "LOGIN"}).ends_with("\u00a0?"));

    // Doubled: the filled text twice, so ja opens both copies with the bold argument.
    use(L::JA);
    // Rendered in the normal state first, because the phrase gives the doubled text as soon as the
    // switch below is set.
    const std::string once = text(P::AutofillBehaviorDescriptionNever{"a.example"});
    use(L::JA, true);
    const std::string doubled = text(P::AutofillBehaviorDescriptionNever{"a.example"});
    EXPECT_EQ(doubled, twice(once));
    EXPECT_TRUE(doubled.starts_with("**a.example**"));
    // Covers the seam between the copies: the full stop of the first, the single joining blank,
    // then the bold argument that opens the second.
    EXPECT_TRUE(contains(doubled, "。 **a.example**"));
    use(L::KO, true);
    // The argument must be filled into both copies; a placeholder left in the second would give a
    // count of 1.
    EXPECT_EQ(occurrences(text(P::AutofillManualOverrideMessage{"REQ", "ITEM"}), "REQ"), 2u);
}

// ---------------------------------------------------------------------------------------------
// more_actions, equality and doubling

TEST(AutofillItemCategoryOperations, MoreActionsKeepsTheTextsOwnPunctuation) {
    // The suffix ". More Actions" is added to the text as it stands, with no look at how that text
    // ends. A sentence therefore gets two full stops, a colon gives ":." and a question "?.".
    // These odd-looking results are the expected ones, so dropping the closing punctuation would
    // break these rows. The Esperanto row shows that the suffix is English there too.
    expect_cases({
        {L::EN_US, [] { return P::AutofillBehaviorDescriptionThisWebsite{"example.com"}.more_actions(); },
         "This item will fill on **example.com** and some related websites.. More Actions"},
        {L::EN_US, [] { return P::AutofillAccessibilityRequestButton{}.more_actions(); },
         "Request Accessibility Access. More Actions"},
        {L::EN_US, [] { return P::AutofillAccessibilityRequestBody{}.more_actions(); },
         "In the next step, you\u2019ll get a request for Accessibility access. Choose the button 'Open System "
         "Preferences', then:. More Actions"},
        {L::EN_US, [] { return P::ExportFileInstructionBitwarden{}.more_actions(); },
         "Export your data from Bitwarden.. More Actions"},
        {L::EN_US, [] { return P::CancelSubscriptionTemporarily{}.more_actions(); },
         "Pause your payments instead?. More Actions"},
        {L::EN_US, [] { return P::CantEditItemFrozenAccountError{}.more_actions(); },
         "You cannot edit this item because this Quorvel account is frozen.. More Actions"},
        {L::EN_US, [] { return P::CategoryMembership{}.more_actions(); }, "Membership. More Actions"},
        {L::EN_US, [] { return P::CategorySecureNote{}.more_actions(); }, "Secure Note. More Actions"},
        {L::EO, [] { return P::CategoryCryptoWallet{}.more_actions(); }, "Crypto Wallet. More Actions"},
    });
    // In the doubled state the text and the words "More Actions" are each doubled on their own,
    // with one ". " between them. Doubling the finished label instead would give "Back. More
    // Actions Back. More Actions", which these rows reject. The final true switches the doubled
    // state on for the whole table.
    expect_cases(
        {
            {L::EN_US, [] { return P::Autofill{}.more_actions(); }, "Autofill Autofill. More Actions More Actions"},
            {L::EN_US, [] { return P::Back{}.more_actions(); }, "Back Back. More Actions More Actions"},
            {L::EN_US, [] { return P::CategoryMembership{}.more_actions(); },
             "Membership Membership. More Actions More Actions"},
            {L::EN_US, [] { return P::AutofillTutorialNavigationRestartButtonLabel{}.more_actions(); },
             "Restart tutorial Restart tutorial. More Actions More Actions"},
            {L::EN_US, [] { return P::AutofillTutorialRootViewStepString{2, 5}.more_actions(); },
             "Step 2 of 5 Step 2 of 5. More Actions More Actions"},
        },
        true);
}

TEST(AutofillItemCategoryOperations, DoubledTextsAndEqualityFromEitherSide) {
    struct Doubled {
        L locale;
        std::function<std::string()> make;
        std::string normal;
        std::size_t doubled_bytes;
    };
    // The byte counts are written out by hand as 2n + 1: two copies and the joining blank.
    // "Autofill" has 8 bytes and gives 17, and the text with the emoji has 22 and gives 45. They
    // keep the test from relying on the twice helper alone.
    const std::vector<Doubled> cases = {
        {L::EN_US, [] { return text(P::Autofill{}); }, "Autofill", 17},
        {L::EN_US, [] { return text(P::AutofillBehaviorOptionDefaultPillLabel{}); }, "Default", 15},
        {L::EN_US, [] { return text(P::AutofillTutorialNavigationRestartButtonLabel{}); }, "Restart tutorial", 33},
        {L::EN_US, [] { return text(P::AutofillTutorialCoachMarkStepFourMessage{}); }, "Filled like magic \U0001F389",
         45},
        {L::EN_US, [] { return text(P::Back{}); }, "Back", 9},
        {L::EN_US, [] { return text(P::Cancel{}); }, "Cancel", 13},
        {L::EN_US, [] { return text(P::CategoryApiCredentials{}); }, "API Credentials", 31},
        {L::EN_US, [] { return text(P::CategoryMedicalRecord{}); }, "Medical Record", 29},
        {L::EN_US, [] { return text(P::CategoryPassport{}); }, "Passport", 17},
        {L::EN_US, [] { return text(P::CategoryRouter{}); }, "Wireless Router", 31},
        {L::EN_US, [] { return text(P::CategoryOutdoorLicenseTitle{}); }, "Outdoor Licenses", 33},
        {L::EO, [] { return text(P::CategoryOutdoorLicenseTitle{}); }, "Outdoor Licenses", 33},
        {L::EO, [] { return text(P::CategoryDatabase{}); }, "Database", 17},
        {L::IT, [] { return text(P::CategoryDatabase{}); }, "Database", 17},
        {L::NL, [] { return text(P::CategoryDatabase{}); }, "Database", 17},
    };
    for (const Doubled& c : cases) {
        use(c.locale, true);
        const std::string got = c.make();
        EXPECT_EQ(got, twice(c.normal)) << name(c.locale);
        EXPECT_EQ(got.size(), c.doubled_bytes) << name(c.locale) << ": " << got;
    }

    // Equality follows the switch as well: while doubling is on, a phrase equals its doubled text
    // and no longer its normal one.
    use(L::EN_US, true);
    expect_equality(P::Autofill{}, "Autofill Autofill", true, "doubled Autofill");
    expect_equality(P::Autofill{}, "Autofill", false, "doubled Autofill");
    expect_equality(P::CategoryPassport{}, "Passport", false, "doubled CategoryPassport");
    // Streaming a phrase must give the same doubled text as the other ways of reading it, so
    // operator<< may not bypass the switch.
    std::ostringstream shown;
    shown << P::CategoryOutdoorLicenseTitle{};
    EXPECT_EQ(shown.str(), "Outdoor Licenses Outdoor Licenses");

    // Back to normal texts. The near misses that follow differ by case, by one trailing blank or
    // by being the doubled form, so equality may not ignore case, trim or accept the text of the
    // other state.
    use(L::EN_US);
    expect_equality(P::AutofillAccessibilityRequestButton{}, "Request Accessibility Access", true, "button");
    for (const char* other : {"request accessibility access", "Request Accessibility Access ",
                              "Request Accessibility Access Request Accessibility Access"}) {
        expect_equality(P::AutofillAccessibilityRequestButton{}, other, false, "button");
    }
    expect_equality(P::CategoryLogin{}, "Login", true, "CategoryLogin");
    // "Logins" is the text of the heading phrase, so an item name must not match its own plural,
    // and the empty string must not match as a prefix would.
    for (const char* other : {"login", "Logins", "Login ", ""}) {
        expect_equality(P::CategoryLogin{}, other, false, "CategoryLogin");
    }
    expect_equality(P::CategoryPassword{}, "password", false, "CategoryPassword");
    expect_equality(P::CallActionLabel{}, "Call", true, "CallActionLabel");
    for (const char* other : {"call", "Call ", "Call Call"}) {
        expect_equality(P::CallActionLabel{}, other, false, "CallActionLabel");
    }
    expect_equality(P::Capitalize{}, "capitalize", false, "Capitalize");
    expect_equality(P::AutofillTutorialPretendLoginItemTitle{}, "Login Item", false, "LoginItem");
    expect_equality(P::CategoryBankAccount{}, "Bank Account", true, "BankAccount");
    expect_equality(P::CategoryBankAccount{}, "Bank Accounts", false, "BankAccount");

    // Equality uses the text of the current locale, so the English wording matches neither phrase
    // once German is active. The German name and heading also differ from each other, which is why
    // L::DE is not in the ApiCredentials list of the pairs test.
    use(L::DE);
    expect_equality(P::CategoryApiCredentials{}, "API Credentials", false, "de ApiCredentials");
    expect_equality(P::CategoryApiCredentialsTitle{}, "API Credentials", false, "de ApiCredentialsTitle");
}

}  // namespace
