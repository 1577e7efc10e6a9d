// What only the sidebar, sign-in, snippet and sort phrases decide: the locales that show English,
// the phrases that share their texts (and the look-alikes that keep their own), the French plural
// of the heading label, and the characters of the shipped texts that are easy to lose. Every
// phrase is already walked in every locale by the catalogue walk.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// Each phrase is handed over as a closure, not as a finished string, because text() answers in
// whatever locale is active when it runs. The list names the locales besides en-US whose text
// equals the English one, so an empty list says that every other locale has wording of its own. A
// new translation that removes an English text from a locale therefore also means taking that
// locale off the list here.
TEST(SidebarSignInSnippetEnglish, OnlyTheListedLocalesShowTheEnglishText) {
    expect_english_only_in([] { return text(P::SidebarElementArchiveTitle{}); }, {L::FR}, "ArchiveTitle");
    expect_english_only_in([] { return text(P::SidebarElementCategoriesSectionTitle{}); }, {}, "Categories");
    // German, French and Dutch are listed because their text for this title is the same as the
    // English one. Being listed says only that the strings are equal, not that a translation is
    // absent.
    expect_english_only_in([] { return text(P::SidebarElementTagsSectionTitle{}); }, {L::DE, L::FR, L::NL}, "Tags");
    expect_english_only_in([] { return text(P::SidebarElementVaultsSectionTitle{}); }, {L::EO}, "Vaults");
    // The arguments are constants, so they are the same in each locale, and a difference from the
    // English text can come only from the template around them.
    expect_english_only_in([] { return text(P::SignInErrorMembershipExists{"A", "B"}); }, {L::EO}, "MembershipExists");
    expect_english_only_in([] { return text(P::SignInMethodSwitched{"X"}); }, {}, "MethodSwitched");
    expect_english_only_in([] { return text(P::SignInMethodSwitchedToWebAuthn{}); }, {}, "ToWebAuthn");
    expect_english_only_in([] { return text(P::SignInRequired{}); }, {}, "SignInRequired");
    expect_english_only_in([] { return text(P::SignInWithProvider{"X"}); }, {}, "WithProvider");
    expect_english_only_in([] { return text(P::SignsInWith{"X"}); }, {L::EO}, "SignsInWith");
    expect_english_only_in([] { return text(P::SmartSearchSuggestions{}); }, {L::EO, L::FR}, "Suggestions");
    expect_english_only_in([] { return text(P::SmartSearchOtherSuggestions{}); }, {L::EO}, "OtherSuggestions");
    // The longest list of this test: five locales show the English word for the plain paragraph
    // style, so a new text for any of them has to be matched by a change here.
    expect_english_only_in([] { return text(P::SnippetToolbarParagraphSelectorNormal{}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::PT_BR}, "ParagraphNormal");
    // The phrase needs a count, and 2 is enough to tell the locales apart: eo gives "Heading 2"
    // like en-US, while fr gives "Titres 2" and so stays off the list.
    expect_english_only_in([] { return text(P::SnippetToolbarParagraphSelectorHeading{2}); }, {L::EO}, "Heading");
    expect_english_only_in([] { return text(P::SortByDateCreated{}); }, {}, "DateCreated");
    expect_english_only_in([] { return text(P::SortByMostRelevant{}); }, {L::EO}, "MostRelevant");
    expect_english_only_in([] { return text(P::SortHeaderOftenUsed{}); }, {L::EO, L::JA}, "OftenUsed");
    expect_english_only_in([] { return text(P::SortHeaderNeverUsed{}); }, {L::EO}, "NeverUsed");
    // The list is empty although eo is listed for many neighbours, since eo has a text of its own
    // here, "Plej Fortaj Unue", which the character test below spells out.
    expect_english_only_in([] { return text(P::SortOrderStrongestFirst{}); }, {}, "StrongestFirst");
    expect_english_only_in([] { return text(P::SortOrderWeakestFirst{}); }, {}, "WeakestFirst");
    expect_english_only_in([] { return text(P::SpeechMenuTitle{}); }, {L::EO}, "Speech");
}

// Two opposite rules are held here: some phrases must go on sharing their texts, and others that
// look the same in English must stay apart. Merging a look-alike into its neighbour would pass in
// en-US and show up only in the locales named below.
TEST(SidebarSignInSnippetShared, AliasesAgreeAndLookAlikesKeepTheirOwn) {
    expect_same_texts<P::SignIn, P::GuidedExperienceSignInHeader>("GuidedExperienceSignInHeader");
    expect_same_texts<P::SignInButton, P::ItemEditManagedAppFieldTitleLabel>("ItemEditManagedAppFieldTitleLabel");
    expect_same_texts<P::SignInErrorSsoAccountGracePeriodExpiredAlertMessage,
                      P::SignInErrorSsoAccountGracePeriodExpiredMessage>("GracePeriodExpiredMessage");
    expect_same_texts<P::SignInWithSso, P::ImportSignInWithSso>("ImportSignInWithSso");
    // This line and the next tie two more phrases to the same one, so all three have to change
    // together. Editing the text of just one of them breaks at least one of the two checks.
    expect_same_texts<P::SmartSearchSuggestions, P::ShareItemEmailEditorSuggestionsLabel>("EmailEditorSuggestions");
    expect_same_texts<P::SmartSearchSuggestions, P::NextGenAutoFillNoIdHeaderWithSuggestions>("NoIdSuggestions");
    expect_same_texts<P::SortByTitle, P::TitleStandaloneLabel>("TitleStandaloneLabel");

    // Same English words as phrases elsewhere, texts of their own.
    expect_cases({
        {L::JA, [] { return text(P::SidebarElementRecentlyDeletedTitle{}); }, "最近削除されたもの"},
        {L::PT_BR, [] { return text(P::SidebarElementRecentlyDeletedTitle{}); }, "Excluído recentemente"},
        {L::EO, [] { return text(P::SidebarElementArchiveTitle{}); }, "Arkivigi"},
        {L::RU, [] { return text(P::SidebarElementArchiveTitle{}); }, "Архив"},
        {L::FR, [] { return text(P::SingleAccountUnlockLabel{}); }, "Déverouiller"},
    });
    // These are the two locales whose own titles are written out just above. Comparing them with
    // the empty-state title shows that the two phrases really differ there, which the literal
    // texts alone would not prove.
    for (L locale : {L::JA, L::PT_BR}) {
        use(locale);
        EXPECT_NE(text(P::SidebarElementRecentlyDeletedTitle{}), text(P::RecentlyDeletedEmptyStateTitle{}))
            << name(locale);
    }

    // The failure and the grace-period title share five locales' texts and differ elsewhere.
    for (L locale : kAllLocales) {
        // The locale has to be set before either text is fetched, so that both sides of the
        // comparison come from the same language.
        use(locale);
        const bool shared = listed({L::DE, L::ES_ES, L::FR, L::IT, L::NL}, locale);
        // Comparing two booleans checks both directions at once. In de the texts must be equal,
        // and in ja, which is not listed, they must differ, so a translation that happens to make
        // them equal fails just as a lost match does.
        EXPECT_EQ(text(P::SignInError{}) == text(P::SignInErrorSsoAccountGracePeriodExpiredAlertTitle{}), shared)
            << name(locale);
    }

    // With the method "Passkeys" the template reads like the fixed notice in en-US, not in de.
    use(L::EN_US);
    // Filling the template with "Passkeys" gives exactly the fixed English notice, so from en-US
    // alone the second phrase looks redundant.
    EXPECT_EQ(text(P::SignInMethodSwitched{"Passkeys"}), text(P::SignInMethodSwitchedToWebAuthn{}));
    use(L::DE);
    // German is the counterexample: the filled template and the fixed notice are different
    // sentences, so the notice cannot be replaced by the template with an argument.
    EXPECT_NE(text(P::SignInMethodSwitched{"Passkeys"}), text(P::SignInMethodSwitchedToWebAuthn{}));
}

TEST(SidebarSignInSnippetPlural, OnlyFrenchTellsOneHeadingFromSeveral) {
    // The largest value of a 32-bit unsigned count. It must come out as 4294967295; passed through
    // a signed 32-bit number on the way, it would print as -1.
    constexpr std::uint32_t kMax = 4294967295u;
    // The closure sets no locale itself. It reads the active one, so whoever calls it has to
    // choose the locale first.
    const auto heading = [](std::uint32_t n) { return text(P::SnippetToolbarParagraphSelectorHeading{n}); };
    // French counts 0 as singular, so 0 and 1 both give "Titre" and the plural begins at 2. The ja
    // row shows a template with no blank before the number, and the eo row shows the English text.
    expect_counts({{L::FR, 0, "Titre 0"}, {L::FR, 1, "Titre 1"}, {L::FR, 2, "Titres 2"},
                   {L::FR, kMax, "Titres 4294967295"}, {L::JA, 3, "見出し3"}, {L::EO, 1, "Heading 1"}},
                  heading);
    // Each word carries its own trailing blank, so the expected text is simply the word followed
    // by the digits.
    const struct {
        L locale;
        const char* word;
    } one_template[] = {{L::EN_US, "Heading "}, {L::DE, "Überschrift "}, {L::ES_ES, "Encabezado "},
                        {L::IT, "Intestazione "}, {L::NL, "Koptekst "}, {L::PT_BR, "Título "},
                        {L::RU, "Заголовок "}};
    for (const auto& [locale, word] : one_template) {
        // The counts are picked to hit the places where plural rules usually switch. In Russian 1
        // and 21 take one form, 2 and 22 another, and 0, 5 and 11 a third, so a plural form
        // slipped into the Russian text would be caught by this set, though not by 1 and 2 in
        // every language.
        for (std::uint32_t n : {0u, 1u, 2u, 5u, 11u, 21u, 22u}) {
            use(locale);
            // For ru and 21 the expected text is "Заголовок " plus "21", the same word as for 1 or
            // 5. The message names locale and count, since many combinations share this one line.
            EXPECT_EQ(heading(n), word + std::to_string(n)) << name(locale) << " count " << n;
        }
    }
}

TEST(SidebarSignInSnippetTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // The content-type label ends differently per locale.
        {L::EN_US, [] { return text(P::SnippetContentTypeSelector{}); }, "Content Type: "},
        {L::FR, [] { return text(P::SnippetContentTypeSelector{}); }, "Type de contenu\u00a0: "},
        {L::PT_BR, [] { return text(P::SnippetContentTypeSelector{}); }, "Tipo de conteúdo:"},
        {L::JA, [] { return text(P::SnippetContentTypeSelector{}); }, "クライアントタイプ\uff1a"},
        {L::ZH_TW, [] { return text(P::SnippetContentTypeSelector{}); }, "內容類型\uff1a"},
        // Straight apostrophe in one sign-in error, typographic in the other.
        {L::EN_US, [] { return text(P::SignInError{}); }, "Couldn't sign in"},
        {L::EO, [] { return text(P::SignInErrorRecoveryMode{}); },
         "You can\u2019t sign in until your family organizer or team administrator completes your account "
         "recovery."},
        // Quotation marks around the provider's button name.
        {L::EN_US, [] { return text(P::SignInWithProviderDescription{"Okta"}); },
         "Select \"Sign in with Okta\" to continue setting up."},
        {L::FR, [] { return text(P::SignInWithProviderDescription{"Okta"}); },
         "Sélectionnez \u00ab\u00a0Se connecter avec Okta\u00a0\u00bb pour poursuivre la configuration."},
        {L::DE, [] { return text(P::SignInWithProviderDescription{"Okta"}); },
         "Wählen Sie \u201eAnmelden mit Okta\u201c, um die Einrichtung fortzusetzen."},
        {L::KO, [] { return text(P::SignInWithProviderDescription{"Okta"}); },
         "\"Okta(으)로 로그인\"을 선택하고 설정을 계속하세요."},
        {L::NL, [] { return text(P::SignInWithProviderDescription{"Okta"}); },
         "Kies 'Inloggen met Okta' om door te gaan met instellen."},
        // ru: a Latin "c" before the provider in two templates, a Cyrillic one in the description.
        {L::RU, [] { return text(P::SignInWithProvider{"X"}); }, "Войти в систему \x63 X"},
        {L::RU, [] { return text(P::SignsInWith{"X"}); }, "Входит в систему \x63 X"},
        {L::RU, [] { return text(P::SignInWithProviderDescription{"X"}); },
         "Выберите «Войти \u0441 X», чтобы продолжить настройку."},
        // Blanks around the argument that the templates fix.
        {L::JA, [] { return text(P::SignInWithProvider{"X"}); }, "Xでサインイン"},
        {L::JA, [] { return text(P::SignsInWith{"X"}); }, "X でサインイン"},
        {L::JA, [] { return text(P::SignInErrorMembershipExists{"A", "B"}); },
         "一度に1つのA アカウントしかサインインできません。Bからサインアウトし、再度お試しください。"},
        {L::ZH_CN, [] { return text(P::SignInFieldActionMenuAccessibilityLabel{""}); }, " 的操作"},
        // Menu titles end in the ellipsis character in every locale shown here.
        {L::EN_US, [] { return text(P::SignInToAnotherAcountMenuTitle{}); }, "Sign In to Another Account\u2026"},
        {L::DE, [] { return text(P::SignInToAnotherAcountSaferollMenuTitle{}); }, "Konto aus Saferoll hinzufügen\u2026"},
        {L::JA, [] { return text(P::SignInToAnotherAcountSaferollMenuTitle{}); }, "Saferollからアカウントを追加\u2026"},
        // The one apostrophe of the sort orders is the French straight one.
        {L::FR, [] { return text(P::SortOrderReverseAlphabetic{}); }, "Dans l'ordre alphabétique inverse"},
        {L::EO, [] { return text(P::SortOrderStrongestFirst{}); }, "Plej Fortaj Unue"},
        {L::NL, [] { return text(P::SortOrderStrongestFirst{}); }, "Sterkste wachtwoorden bovenaan"},
        // Slips and quirks that belong to the shipped texts.
        {L::IT, [] { return text(P::SignInWithSaferoll{}); }, "Accedi con l'Saferoll"},
        {L::EO, [] { return text(P::SignInMethodSwitched{"X"}); }, "Kia konto ŝanĝis al X por ensaluti."},
        {L::EO, [] { return text(P::SignInMethodSwitchedToWebAuthn{}); },
         "Via konto ŝanĝis al pasŝlosilojn por ensaluti."},
        {L::JA, [] { return text(P::SignInMethodSwitched{"X"}); },
         "お客さまのアカウントは、ログインにXを使用するように変更されました"},
        {L::PT_BR, [] { return text(P::SnippetToolbarBold{}); }, "Audacioso"},
        {L::RU, [] { return text(P::SignInAutomatically{}); }, "Автоматический вход в аккаунт"},
    });
    // Only the ending is compared, so the wording may change freely as long as the ideographic
    // full stop stays. An ASCII full stop in its place fails.
    for (L locale : {L::JA, L::ZH_CN, L::ZH_TW}) {
        use(locale);
        EXPECT_TRUE(text(P::SnippetPlaceholderText{}).ends_with("\u3002")) << name(locale);
    }
    // The French no-break space matters: an ordinary blank in its place is another text.
    use(L::FR);
    // The third argument, false, says that phrase and string must not be equal. The string here
    // differs from the shipped French text in a single character, the blank before the colon.
    expect_equality(P::SnippetContentTypeSelector{}, "Type de contenu : ", false, "ContentTypeSelector");
    use(L::EN_US);
    // The shipped English label is "Content Type: " with a trailing blank. Without that blank the
    // string is one character shorter and has to count as different.
    expect_equality(P::SnippetContentTypeSelector{}, "Content Type:", false, "ContentTypeSelector");
    expect_equality(P::SignInErrorRecoveryMode{},
                    "You can't sign in until your family organizer or team administrator completes your account "
                    "recovery.",
                    false, "RecoveryMode");
    // With the second argument set, a text comes out twice with a blank between the copies. The
    // label has 14 characters including its trailing blank, so the result has 14 + 1 + 14 = 29,
    // and two blanks meet in the middle: the label's own and the joining one.
    use(L::EN_US, true);
    EXPECT_EQ(text(P::SnippetContentTypeSelector{}), "Content Type:  Content Type: ");
}

TEST(SidebarSignInSnippetTexts, SortOrdersInChineseShareCharactersWhereTheyCan) {
    // Takes any phrase and compares its two Chinese texts. Both locales are set on each call, so
    // the checks below do not depend on their order, but zh-TW is left active afterwards.
    const auto same = [](const auto& phrase) {
        use(L::ZH_CN);
        // The first text is kept as a string of its own before the locale changes, so that it can
        // still be compared after the switch.
        const std::string cn = text(phrase);
        use(L::ZH_TW);
        return cn == text(phrase);
    };
    // A true result means the two texts agree in every byte, so an edit to one Chinese table
    // alone, even of a single character, fails here.
    EXPECT_TRUE(same(P::SortOrderLeastRecent{}));
    EXPECT_TRUE(same(P::SortOrderLeastUsed{}));
    EXPECT_TRUE(same(P::SortOrderMostRecent{}));
    EXPECT_TRUE(same(P::SortOrderMostUsed{}));
    EXPECT_TRUE(same(P::SortOrderNewestFirst{}));
    EXPECT_TRUE(same(P::SortOrderOldestFirst{}));
    EXPECT_TRUE(same(P::SortOrderReverseAlphabetic{}));
    EXPECT_TRUE(same(P::SortOrderWeakestFirst{}));
    // These three must differ between the two scripts. Copying one Chinese table's text into the
    // other would make them equal and is caught here.
    EXPECT_FALSE(same(P::SortOrderAlphabetic{}));
    EXPECT_FALSE(same(P::SortOrderStrongestFirst{}));
    EXPECT_FALSE(same(P::SpeechMenuTitle{}));
    EXPECT_TRUE(same(P::SortByDateModified{}));
    EXPECT_TRUE(same(P::SnippetToolbarClearFormatting{}));
    EXPECT_TRUE(same(P::SnippetToolbarQuote{}));
}

}  // namespace
