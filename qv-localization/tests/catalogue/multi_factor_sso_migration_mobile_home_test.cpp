// Behaviour of the multi-factor, single-sign-on migration and first mobile home-screen phrases:
// characters that are easy to lose, arguments inserted byte for byte and in each locale's order,
// the one count template, the locales that show English, shared texts, doubled text,
// more_actions, equality and display. The catalogue walk already runs every phrase in every
// locale; these tables hold what the texts single out.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// The largest count, 4294967295, shows that the number is printed as unsigned and in full. Read as
// a signed 32-bit value it would come out as -1.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// ---------------------------------------------------------------------------------------------
// Texts and templates

TEST(MultiFactorSsoMobileHomeTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // Apostrophes: ASCII where the English has it, U+2019 elsewhere.
        {L::EN_US, [] { return text(P::MaybeTheresATypo{}); },
         "Maybe there's a typo? Check your sign-in details and try again."},
        {L::EN_US, [] { return text(P::MfaSyncMessage{}); },
         "Your changes won\u2019t be available on other devices until you verify your two-factor authentication code."},
        {L::EN_US, [] { return text(P::MfaTotpIncorrectMessage{}); },
         "That code did not work. Make sure it\u2019s for this account and it hasn\u2019t expired."},
        {L::EN_US, [] { return text(P::MobileHomeScreenBillboardAutoFillHeadline{}); },
         "We can\u2019t fill your passwords yet"},
        {L::EN_US, [] { return text(P::MigrationToSsoImageDescriptionStage2Part1{"Okta"}); },
         "Your \"quorvel\" is now your Okta password. You won't need your account password and corvith anymore."},
        {L::FR, [] { return text(P::MobileCustomizeHomeScreenAccessibilityLabel{}); },
         "Personnaliser l'ordre de l'\u00e9cran d'accueil"},
        {L::IT, [] { return text(P::MobileCustomizeHomeScreenAccessibilityLabel{}); },
         "Personalizza l\u2019ordine della schermata iniziale"},
        // No-break spaces: between Apple and Watch, and in French before a colon or inside guillemets.
        {L::EN_US, [] { return text(P::MobileHomeScreenBillboardAppleWatchHeadline{}); }, "Your items on Apple\u00a0Watch"},
        {L::EN_US, [] { return text(P::MobileHomeScreenBillboardAppleWatchDescription{}); },
         "Get your most important items in Quorvel for Apple\u00a0Watch."},
        {L::EN_US, [] { return text(P::MobileHomeScreenBillboardAppleWatchTitle{}); }, "Apple Watch App"},
        {L::FR, [] { return text(P::MobileHomeScreenCoachmarkNearbyTitle{}); },
         "Nouveau\u00a0: Trouver des \u00e9l\u00e9ments \u00e0 proximit\u00e9"},
        {L::FR, [] { return text(P::MigrationToSsoSetUpDeviceOrBrowserDescriptionPart3{"Alpha"}); },
         "S\u00e9lectionnez \u00ab\u00a0Se connecter avec Alpha\u00a0\u00bb."},
        {L::FR, [] { return text(P::MigrationToSsoAccountManagementSignOutButtonLabel{"Beta"}); },
         "Se d\u00e9connecter de Beta\u00a0"},
        // German quotation marks U+201E and U+201C.
        {L::DE, [] { return text(P::MobileHomeScreenCoachmarkNearbyDescription{}); },
         "F\u00fcgen Sie die Kachel \u201eObjekte in der N\u00e4he\u201c Ihrem Startbildschirm hinzu."},
        {L::DE, [] { return text(P::MigrationToSsoSetUpDeviceOrBrowserDescriptionPart3{"Alpha"}); },
         "W\u00e4hlen Sie \u201eMit Alpha anmelden\u201c aus."},
        // ru: the Latin c (U+0063) before the argument of the buttons and step labels, the
        // Cyrillic one (U+0441) in the set-up step.
        {L::RU, [] { return text(P::MigrationToSsoSignInButton{"Alpha"}); }, "Войти в систему \x63 Alpha"},
        {L::RU, [] { return text(P::MigrationToSsoAccessibilityLabelStep1{"Alpha"}); }, "Войти в систему \x63 Alpha стр. 1"},
        {L::RU, [] { return text(P::MigrationToSsoAccessibilityLabelStep2{"Alpha"}); }, "Войти в систему \x63 Alpha стр. 2"},
        {L::RU, [] { return text(P::MigrationToSsoAccessibilityLabelStep3{"Alpha"}); },
         "Вход в систему \x63 Alpha завершено"},
        {L::RU, [] { return text(P::MigrationToSsoSetUpDeviceOrBrowserDescriptionPart3{"Alpha"}); },
         "Выберите «Войти в систему \u0441 Alpha»."},
        // The one text of its group with a full stop, the ideographic one.
        {L::JA, [] { return text(P::MissingItem{}); }, "このアイテムは移動または削除されました\u3002"},
        {L::EN_US, [] { return text(P::MissingItem{}); }, "This item has been moved or deleted"},
    });
}

// Each argument of a phrase gets its own value, so two swapped arguments can't go unnoticed. With
// 3 and 7, English gives "3 of 7", while Japanese puts the total first and ends with a blank.
TEST(MultiFactorSsoMobileHomeTexts, ArgumentsInEachLocalesOrder) {
    // In the sentence about remaining sign-ins the arguments are Alpha, 3 and Beta. English keeps
    // that order, but German, Korean and Chinese name Beta before the 3, so callers pass arguments
    // by meaning and not by where they appear. The row with {2} as the first argument and 7 as the
    // second must give "{2} of 7"; if inserted text were searched for placeholders again, the 7
    // could land there too.
    expect_cases({
        {L::EN_US, [] { return text(P::MatchIndexOfTotalMatches{"3", "7"}); }, "3 of 7"},
        {L::EO, [] { return text(P::MatchIndexOfTotalMatches{"3", "7"}); }, "3 of 7"},
        {L::JA, [] { return text(P::MatchIndexOfTotalMatches{"3", "7"}); }, "7の内の3 "},
        {L::EN_US, [] { return text(P::MetadataModifiedBy{"admin"}); }, "by admin"},
        {L::JA, [] { return text(P::MetadataModifiedBy{"admin"}); }, "admin"},
        {L::EN_US, [] { return text(P::MetadataModifiedBy{""}); }, "by "},
        {L::JA, [] { return text(P::MetadataModifiedBy{""}); }, ""},
        {L::EN_US, [] { return text(P::MigrationToSsoImageDescriptionStage1RemainingUnlocks{"Alpha", "3", "Beta"}); },
         "Sign in with Alpha to continue using your Quorvel account. You can only sign in 3 more times as per "
         "Beta\u2019s policy."},
        {L::DE, [] { return text(P::MigrationToSsoImageDescriptionStage1RemainingUnlocks{"Alpha", "3", "Beta"}); },
         "Melden Sie sich mit Alpha an, um Ihr Quorvel-Konto weiterhin zu verwenden. Gem\u00e4\u00df der Richtlinie "
         "von Beta k\u00f6nnen Sie sich nur noch 3 weitere Male wie bisher anmelden."},
        {L::KO, [] { return text(P::MigrationToSsoImageDescriptionStage1RemainingUnlocks{"Alpha", "3", "Beta"}); },
         "Quorvel 계정을 계속 사용하려면 Alpha을(를) 통해 로그인하세요. Beta의 정책에 따라 앞으로 3번만 더 "
         "로그인할 수 있습니다."},
        {L::ZH_TW, [] { return text(P::MigrationToSsoImageDescriptionStage1RemainingUnlocks{"Alpha", "3", "Beta"}); },
         "透過 Alpha 登入，方可繼續使用 Quorvel 帳號。根據 Beta 的政策，你仍可透過當前方式登入 3 次。"},
        // No link text in zh; ja keeps a blank after the link.
        {L::ZH_CN, [] { return text(P::MigrationToSsoImageDescriptionStage1Deadline{"Alpha", "Beta"}); },
         "你的 Alpha 的管理员要求你通过 Beta 登录工作帐户。"},
        {L::JA, [] { return text(P::MigrationToSsoImageDescriptionStage1Deadline{"Alpha", "Beta"}); },
         "あなたのAlpha管理者が、Betaで仕事用のアカウントにサインインするよう要求しています。([その理由]) "},
        {L::EN_US, [] { return text(P::MigrationToSsoNotAvailableHeader{"Alpha", "Beta"}); },
         "You\u2019re currently signed in with Alpha to the Beta account."},
        {L::RU, [] { return text(P::MigrationToSsoNotAvailableHeader{"Alpha", "Beta"}); },
         "Вы вошли в аккаунт Beta с помощью Alpha."},
        {L::DE, [] { return text(P::MigrationToSsoRemindMeLaterAlertDescriptionDeadline{"Alpha", "Beta"}); },
         "Melden Sie sich bis zum Beta mit Alpha an, um Ihr Arbeitskonto weiterhin zu verwenden. Bei Ihrer "
         "n\u00e4chsten Anmeldung erhalten Sie eine Erinnerung daran."},
        {L::JA, [] { return text(P::MigrationToSsoRemindMeLaterAlertDescriptionDeadline{"Alpha", "Beta"}); },
         "仕事用のアカウントを引き続き使用する場合は、BetaまでにAlphaでにサインインしてください。"
         "次回のサインイン時にリマインダーが表示されます。"},
        {L::NL, [] { return text(P::MigrationToSsoRemindMeLaterAlertDescriptionDeadline{"Alpha", "Beta"}); },
         "Log uiterlijk Beta in met Alpha om je werkaccount te blijven gebruiken. We helpen je hieraan herinneren "
         "als je de volgende keer inlogt."},
        {L::ZH_CN, [] { return text(P::MigrationToSsoRemindMeLaterAlertDescriptionDeadline{"Alpha", "Beta"}); },
         "在 Beta 之前通过 Alpha 登录以继续使用工作帐户。在下次登录时你将收到提醒。"},
        // A number written out by the caller chooses no form.
        {L::EN_US, [] { return text(P::MigrationToSsoRemindMeLaterAlertDescriptionRemainingUnlocks{"Alpha", "1"}); },
         "Sign in with Alpha to continue using your work account. You can sign in 1 more times before losing access "
         "to your items. You'll get a reminder the next time you sign in."},
        // An argument is never read as a template, and an empty one leaves nothing in its place.
        {L::EN_US, [] { return text(P::MatchIndexOfTotalMatches{"{2}", "7"}); }, "{2} of 7"},
        {L::EN_US, [] { return text(P::MigrationToSsoAccessibilityLabelStep1{"{2}"}); }, "Sign in with {2} page 1"},
        {L::EN_US, [] { return text(P::MigrationToSsoNotAvailableHeader{"{2}", "Beta"}); },
         "You\u2019re currently signed in with {2} to the Beta account."},
        {L::EN_US, [] { return text(P::MigrationToSsoSignInButtonAccessibilityLabel{"{1}"}); }, "Sign in with {1}"},
        {L::EN_US, [] { return text(P::MigrationToSsoAccountManagementSignOutButtonLabel{""}); }, "Sign out of "},
        {L::EN_US, [] { return text(P::MigrationToSsoNotAvailableTitle{""}); }, "Sign out of ?"},
        {L::EN_US, [] { return text(P::MigrationToSsoTitle{""}); }, "Sign in with "},
    });
}

// This phrase takes a number but doesn't bend its noun: 1 gives "1 digits" in English and "1
// chiffres" in French. The rows fix that for chosen locales, and the loop then checks it for the
// whole set without needing the texts themselves.
TEST(MultiFactorSsoMobileHomeTexts, CodeLengthHasOneTemplateForEveryCount) {
    // The lambda is used twice, by the table and by the loop below, so both look at the same
    // phrase.
    const auto make = [](std::uint32_t n) { return text(P::MfaTotpCodeBadLength{n}); };
    expect_counts(
        {
            {L::EN_US, 6, "Typo? The code should be 6 digits long."},
            {L::EN_US, 1, "Typo? The code should be 1 digits long."},
            {L::EN_US, 0, "Typo? The code should be 0 digits long."},
            {L::EN_US, kMax, "Typo? The code should be 4294967295 digits long."},
            {L::EO, 6, "Typo? The code should be 6 digits long."},
            {L::JA, 6, "タイプミスはありませんか？コードは6桁の長さである必要があります。"},
            {L::ZH_CN, 6, "输入错误？代码长度应为 6 位。"},
            // An ordinary blank before the question mark, unlike the other French questions.
            {L::FR, 6, "Une faute de frappe ? Le code doit comporter 6 chiffres."},
            {L::FR, 1, "Une faute de frappe ? Le code doit comporter 1 chiffres."},
        },
        make);
    // Every locale keeps one template: only the digits change, wherever the count stands.
    for (L locale : kAllLocales) {
        // Both renderings have to come from the same locale, so it is set once before either is
        // made.
        use(locale);
        // The copies are not const because the digits are cut out of them in place.
        std::string one = make(1);
        std::string other = make(21);
        // The count is replaced by a mark, so "should be 1 digits" becomes "should be # digits".
        // The first 1 in the text has to be the count, as an earlier one would be replaced
        // instead. If there is no 1, find returns npos and replace throws std::out_of_range, so
        // the test fails without reaching the comparison.
        one.replace(one.find('1'), 1, "#");
        // Two characters give way to one mark here, which makes up for the longer number. After
        // that "should be 21 digits" has the same length and text as the line made from 1.
        other.replace(other.find("21"), 2, "#");
        // What remains on both sides is the template with its count marked, so a separate singular
        // form would show up as a difference.
        EXPECT_EQ(one, other) << name(locale);
    }
    use(L::ZH_TW);
    // The number has a blank on both sides in this locale. The text is streamed into the message
    // so that a failure shows what was rendered.
    EXPECT_TRUE(contains(make(6), " 6 ")) << make(6);
}

// ---------------------------------------------------------------------------------------------
// English in other locales, and shared texts

TEST(MultiFactorSsoMobileHomeTexts, EnglishShowsExactlyWhereTheTablesSaySo) {
    // The comparison is on finished strings, so phrases with arguments get the same values in
    // every locale and differ only through their templates. For "admin", English gives "by admin"
    // and Japanese just "admin", which is enough to count as its own text.
    expect_english_only_in([] { return text(P::May{}); }, {}, "May");
    expect_english_only_in([] { return text(P::MetadataModifiedBy{"admin"}); }, {}, "MetadataModifiedBy");
    expect_english_only_in([] { return text(P::MarkAllAsComplete{}); }, {L::EO}, "MarkAllAsComplete");
    // Three locales are expected to match the English here, so the list depends on the phrase and
    // can't be derived from the locale.
    expect_english_only_in([] { return text(P::MfaAccountTitleAccessibilityLabel{"Personal"}); }, {L::EO, L::IT, L::NL},
                           "MfaAccountTitleAccessibilityLabel");
    expect_english_only_in([] { return text(P::MfaTotpCodeBadLength{6}); }, {L::EO}, "MfaTotpCodeBadLength");
    // Steps of one series are listed one by one, since Esperanto has its own text for step 1 but
    // shows English for step 3.
    expect_english_only_in([] { return text(P::MigrationToSsoAccessibilityLabelStep1{"Alpha"}); }, {}, "Step1");
    expect_english_only_in([] { return text(P::MigrationToSsoAccessibilityLabelStep3{"Alpha"}); }, {L::EO}, "Step3");
    expect_english_only_in([] { return text(P::MigrationToSsoImageDescriptionStage1RemainingUnlocks{"A", "3", "B"}); }, {},
                           "Stage1RemainingUnlocks");
    expect_english_only_in([] { return text(P::MigrationToSsoRemindMeLater{}); }, {L::EO}, "RemindMeLater");
    expect_english_only_in([] { return text(P::MigrationToSsoRemindMeLaterAlertDescriptionDeadline{"A", "B"}); }, {L::EO},
                           "AlertDescriptionDeadline");
    expect_english_only_in([] { return text(P::MigrationToSsoNotAvailableTitle{"Beta"}); }, {}, "NotAvailableTitle");
    expect_english_only_in([] { return text(P::MigrationToSsoNotAvailableSubdescription{}); }, {}, "NotAvailableSub");
    // The parts of the set-up description differ in the same way: part 1 shows English in
    // Esperanto, while parts 3 and 4 do so nowhere.
    expect_english_only_in([] { return text(P::MigrationToSsoSetUpDeviceOrBrowserDescriptionPart1{}); }, {L::EO}, "Part1");
    expect_english_only_in([] { return text(P::MigrationToSsoSetUpDeviceOrBrowserDescriptionPart3{"Alpha"}); }, {},
                           "Part3");
    expect_english_only_in([] { return text(P::MigrationToSsoSetUpDeviceOrBrowserDescriptionPart4{}); }, {}, "Part4");
    expect_english_only_in([] { return text(P::MigrationToSsoSignInButton{"Alpha"}); }, {L::EO}, "SignInButton");
    expect_english_only_in([] { return text(P::MissingUrl{}); }, {L::EO}, "MissingUrl");
    expect_english_only_in([] { return text(P::MobileHomeScreenAccountNotFound{}); }, {L::EO}, "AccountNotFound");
    expect_english_only_in([] { return text(P::MobileHomeScreenBillboardProfileDescription{}); }, {}, "ProfileDescription");
    // German stands in this list because its text is "Setup" as well. The more_actions table
    // further down shows the same word followed by a German ending.
    expect_english_only_in([] { return text(P::MobileHomeScreenBillboardSetupTitle{}); }, {L::DE, L::EO}, "SetupTitle");
    expect_english_only_in([] { return text(P::MobileHomeScreenBillboards{}); }, {L::EO, L::NL}, "Billboards");
    expect_english_only_in([] { return text(P::MobileHomeScreenCategories{}); }, {}, "Categories");

    // Product and brand names stay in Latin letters, and the two Apple Watch texts keep their
    // no-break space in every locale.
    for (L locale : kAllLocales) {
        // The locale has to be set before the inner loop, because its two strings are rendered
        // when the list is built.
        use(locale);
        EXPECT_TRUE(contains(text(P::MenuCategoryTitleAboutQuorvel{}), "Quorvel")) << name(locale);
        EXPECT_TRUE(contains(text(P::MigrationToSsoSetUpDeviceOrBrowserDescriptionPart2{}), "Quorvel")) << name(locale);
        // These two are checked together because they share the rule. The Apple Watch title isn't
        // among them, as its English has an ordinary blank.
        for (const std::string& s : {text(P::MobileHomeScreenBillboardAppleWatchDescription{}),
                                     text(P::MobileHomeScreenBillboardAppleWatchHeadline{})}) {
            // One check alone isn't enough. A text that names the product twice, once with each
            // kind of blank, would pass this line and is caught by the next.
            EXPECT_TRUE(contains(s, "Apple\u00a0Watch")) << name(locale) << ": " << s;
            EXPECT_FALSE(contains(s, "Apple Watch")) << name(locale) << ": " << s;
        }
    }
}

// Phrases without arguments can be compared by type alone. Those that take a name can't be built
// that way, so they are compared by hand in the loop below.
TEST(MultiFactorSsoMobileHomeTexts, SharedTexts) {
    expect_same_texts<P::MfaCodePlaceholder, P::ImportRequestMfaPlaceholder>("code placeholders");
    expect_same_texts<P::MfaTitle, P::DuoConfirmationTitle>("two-factor titles");
    expect_same_texts<P::MigrationToSsoCompletedImageHeader, P::SsoDeviceRegisteredSuccessfullyTitle>("linked app");
    // The title is the common side of this pair and the next, so the button and the title's
    // accessibility label are held equal to each other too.
    expect_same_texts<P::MigrationToSsoSetUpDeviceOrBrowserTitle, P::MigrationToSsoSetUpAnotherDeviceOrBrowserButton>(
        "set-up button");
    expect_same_texts<P::MigrationToSsoSetUpDeviceOrBrowserTitle,
                      P::MigrationToSsoSetUpDeviceOrBrowserTitleAccessibilityLabel>("set-up title label");
    // The double S in the second name is part of the identifier. Its English text is checked at
    // the end of this test.
    expect_same_texts<P::MigrationToSsoStartSignInButtonAccessibilityLabel,
                      P::MigrationToSsoSSetUpAnotherDeviceOrBrowserButtonAccessibilityLabel>("set-up button label");
    expect_same_texts<P::MobileHomeScreenBillboardAppleWatchTitle, P::MobileHomeScreenInterstitialAppleWatchTitle>(
        "Apple Watch titles");
    // MobileHomeScreenCategories is compared with three phrases from other parts of the catalogue.
    // Rewording it in any locale means rewording those three as well.
    expect_same_texts<P::MobileHomeScreenCategories, P::ItemFilterCategorySuggestionName>("filter categories");
    expect_same_texts<P::MobileHomeScreenCategories, P::ItemSuggestionsCatalogItemCategoriesContainerLabel>(
        "catalogue categories");
    expect_same_texts<P::MobileHomeScreenCategories, P::SettingsAppearanceShowInSidebarCategories>("sidebar categories");

    for (L locale : kAllLocales) {
        // Doubling is run as a second pass because it changes the result. Phrases that agree as
        // plain text also have to agree once repeated.
        for (bool doubled : {false, true}) {
            // The second argument of use switches doubled text on or off; where it is left out, as
            // in most calls here, text comes out once.
            use(locale, doubled);
            // The button's text is the yardstick for the label and the title, so the three phrases
            // end up equal. In Russian this includes the Latin c before the name: a Cyrillic one
            // in just one of them would look the same and fail.
            const std::string button = text(P::MigrationToSsoSignInButton{"Alpha"});
            EXPECT_EQ(text(P::MigrationToSsoSignInButtonAccessibilityLabel{"Alpha"}), button) << name(locale);
            EXPECT_EQ(text(P::MigrationToSsoTitle{"Alpha"}), button) << name(locale);
        }
        // The start-sign-in button and its label part only where their English does, and in nl.
        use(locale);
        // In English the two differ by a hyphen, "Start New Sign-In" against "Start New Sign In".
        const bool apart = locale == L::EN_US || locale == L::EO || locale == L::NL;
        // The result of the inequality is compared with the expected flag, so both directions are
        // covered. The three named locales must differ, and the others must be equal.
        EXPECT_EQ(text(P::MigrationToSsoStartSignInButton{}) != text(P::MigrationToSsoStartSignInButtonAccessibilityLabel{}),
                  apart)
            << name(locale);
    }
    // The loop leaves its last locale in force, so English has to be chosen again before its text
    // is checked.
    use(L::EN_US);
    EXPECT_EQ(text(P::MigrationToSsoSSetUpAnotherDeviceOrBrowserButtonAccessibilityLabel{}), "Start New Sign In");
}

// ---------------------------------------------------------------------------------------------
// Doubled text, more_actions, equality and display

TEST(MultiFactorSsoMobileHomeOperations, DoubledTextRepeatsTheFilledText) {
    // The arguments are filled in first, then the finished text is repeated with one blank
    // between. Nothing is trimmed: the Japanese match text ends in a blank, so two blanks meet in
    // the middle. The row that asks for a std::string_view copies it into a std::string, so that
    // it returns the same type as the other rows and shows that this way of reading a phrase is
    // doubled too. The final true turns doubling on for the whole table.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::MatchIndexOfTotalMatches{"3", "7"}); }, "3 of 7 3 of 7"},
            {L::JA, [] { return text(P::MatchIndexOfTotalMatches{"3", "7"}); }, "7の内の3  7の内の3 "},
            {L::JA, [] { return text(P::MetadataModifiedBy{""}); }, " "},
            {L::EN_US, [] { return text(P::MfaTotpCodeBadLength{6}); },
             "Typo? The code should be 6 digits long. Typo? The code should be 6 digits long."},
            {L::EN_US, [] { return text(P::MfaSubmitButton{}); }, "Verify Code Verify Code"},
            {L::FR, [] { return text(P::MigrationToSsoAccountManagementSignOutButtonLabel{"Beta"}); },
             "Se d\u00e9connecter de Beta\u00a0 Se d\u00e9connecter de Beta\u00a0"},
            {L::EN_US, [] { return text(P::MigrationToSsoNotAvailableTitle{"Beta"}); }, "Sign out of Beta? Sign out of Beta?"},
            {L::EN_US, [] { return text(P::MigrationToSsoSignInButton{"Alpha"}); }, "Sign in with Alpha Sign in with Alpha"},
            {L::EO, [] { return text(P::MobileHomeScreenAccessibilityExpanded{}); }, "Expanded Expanded"},
            {L::EN_US, [] { return text(P::MobileHomeScreenBillboards{}); }, "Tips Tips"},
            {L::EN_US, [] { return std::string(P::MobileHomeScreenBillboards{}.localize<std::string_view>()); },
             "Tips Tips"},
        },
        true);
}

TEST(MultiFactorSsoMobileHomeOperations, MoreActionsFollowsTheTextsOwnPunctuation) {
    // The ending is a full stop, a blank and the localized words for more actions, added without
    // regard to how the text ends. A text ending in "long." therefore gives "long.. More Actions"
    // and one ending in a question mark gives "?. More Actions". Both are the expected results, so
    // joining the parts differently would fail here.
    expect_cases({
        {L::EN_US, [] { return P::MarkAllAsComplete{}.more_actions(); }, "Mark all as complete. More Actions"},
        {L::EN_US, [] { return P::MatchIndexOfTotalMatches{"3", "7"}.more_actions(); }, "3 of 7. More Actions"},
        {L::EN_US, [] { return P::MfaTotpCodeBadLength{6}.more_actions(); },
         "Typo? The code should be 6 digits long.. More Actions"},
        {L::EN_US, [] { return P::MigrationToSsoNotAvailableTitle{"Beta"}.more_actions(); }, "Sign out of Beta?. More Actions"},
        {L::EN_US, [] { return P::MigrationToSsoImageDescriptionStage1Deadline{"Alpha", "Beta"}.more_actions(); },
         "Your Alpha administrator is requiring you to sign in to your work account with Beta. ([Why?]). More Actions"},
        {L::EN_US, [] { return P::MigrationToSsoSetUpDeviceOrBrowserDescriptionPart3{"Alpha"}.more_actions(); },
         "Select Sign in with Alpha.. More Actions"},
        {L::DE, [] { return P::MobileHomeScreenBillboardSetupTitle{}.more_actions(); }, "Setup. Mehr Aktionen"},
    });
    // With doubling on, the text and the ending are each repeated before they are joined. "Signed
    // In" gives "Signed In Signed In", then the full stop, then "More Actions More Actions"; the
    // joined line isn't repeated as a whole.
    expect_cases(
        {
            {L::EN_US, [] { return P::MigrationToSsoCompletedTitle{}.more_actions(); },
             "Signed In Signed In. More Actions More Actions"},
            {L::EN_US, [] { return P::MissingTag{}.more_actions(); }, "Missing tag Missing tag. More Actions More Actions"},
            {L::EN_US, [] { return P::MobileHomeScreenCoachmarkNearbyTitle{}.more_actions(); },
             "New: Find items near you New: Find items near you. More Actions More Actions"},
            {L::EN_US, [] { return P::MinimizeMenuTitle{}.more_actions(); }, "Minimize Minimize. More Actions More Actions"},
        },
        true);
}

// A phrase is compared with a plain string, and the flag says whether they should be equal. The
// near misses differ in a single detail, such as letter case, a closing blank, the kind of blank
// or the kind of apostrophe, so a comparison that folds or trims anything would fail.
TEST(MultiFactorSsoMobileHomeOperations, EqualityIsByteForByte) {
    use(L::EN_US);
    expect_equality(P::MfaCodePlaceholder{}, "Enter Code", true, "MfaCodePlaceholder");
    expect_equality(P::MfaCodePlaceholder{}, "Enter code", false, "MfaCodePlaceholder");
    expect_equality(P::MfaCodePlaceholder{}, "Enter Code ", false, "MfaCodePlaceholder");
    expect_equality(P::MissingUrl{}, "Missing url", false, "MissingUrl");
    expect_equality(P::MissingUrl{}, "", false, "MissingUrl");
    expect_equality(P::MobileHomeScreenCategories{}, "categories", false, "Categories");
    // The phrase has a no-break space between Apple and Watch and the string an ordinary one, so
    // they look alike but are not equal.
    expect_equality(P::MobileHomeScreenBillboardAppleWatchHeadline{}, "Your items on Apple Watch", false, "Headline");
    expect_equality(P::MobileHomeScreenBillboardAutoFillHeadline{}, "We can't fill your passwords yet", false,
                    "AutoFillHeadline");
    expect_equality(P::MigrationToSsoSetUpDeviceOrBrowserDescriptionPart1{},
                    "Keep this device nearby. You\u2019ll need it in a moment.", false, "Part1");
    // The button and its label are tried against both spellings. Each has to accept its own and
    // reject the other's, which keeps the hyphen from being lost on either side.
    expect_equality(P::MigrationToSsoStartSignInButton{}, "Start New Sign-In", true, "StartSignInButton");
    expect_equality(P::MigrationToSsoStartSignInButton{}, "Start New Sign In", false, "StartSignInButton");
    expect_equality(P::MigrationToSsoStartSignInButtonAccessibilityLabel{}, "Start New Sign In", true, "StartSignInLabel");
    expect_equality(P::MigrationToSsoStartSignInButtonAccessibilityLabel{}, "Start New Sign-In", false, "StartSignInLabel");
    // These two phrases show English in Esperanto, so the English strings have to match there as
    // well.
    use(L::EO);
    expect_equality(P::MfaSubmitButton{}, "Verify Code", true, "MfaSubmitButton");
    expect_equality(P::MigrationToSsoRemindMeLater{}, "Remind Me Later", true, "RemindMeLater");
    use(L::FR);
    // The string has an ordinary blank before the colon where the French text has a no-break
    // space.
    expect_equality(P::MobileHomeScreenCoachmarkNearbyTitle{}, "Nouveau : Trouver des \u00e9l\u00e9ments \u00e0 proximit\u00e9",
                    false, "CoachmarkNearbyTitle");
    // Equality looks at the text of the current locale. In these three the phrases are translated,
    // so their English wording must not match.
    for (L locale : {L::DE, L::RU, L::ZH_TW}) {
        use(locale);
        expect_equality(P::MigrationToSsoCompletedTitle{}, "Signed In", false, "CompletedTitle");
        expect_equality(P::MigrationToSsoRemindMeLater{}, "Remind Me Later", false, "RemindMeLater");
    }
    // Doubling reaches equality too: the repeated text matches, and the single one, which matched
    // earlier in this test, no longer does.
    use(L::EN_US, true);
    expect_equality(P::MfaCodePlaceholder{}, "Enter Code Enter Code", true, "MfaCodePlaceholder");
    expect_equality(P::MfaCodePlaceholder{}, "Enter Code", false, "MfaCodePlaceholder");
    expect_equality(P::MissingTag{}, "Missing tag Missing tag", true, "MissingTag");
    expect_equality(P::MissingTag{}, "Missing tag", false, "MissingTag");
    expect_equality(P::MigrationToSsoRemindMeLater{}, "Remind Me Later Remind Me Later", true, "RemindMeLater");
}

TEST(MultiFactorSsoMobileHomeOperations, DisplayPadsToTheWidth) {
    // The test before this one ends with doubled text switched on, and calling use without its
    // second argument goes back to single text. Without it the result here could depend on which
    // tests ran before.
    use(L::EN_US);
    std::ostringstream padded;
    // "Verify Code" has 11 characters, so a width of 15 adds 4 blanks, placed behind the text by
    // std::left. The width applies to the next item written and is then reset, so the bar isn't
    // padded and marks where the padding ends. This works only if the phrase is written as one
    // item.
    padded << std::left << std::setw(15) << P::MfaSubmitButton{} << '|';
    EXPECT_EQ(padded.str(), "Verify Code    |");
    // A new stream starts with no width and default alignment, so nothing from the padded case
    // carries over.
    std::ostringstream plain;
    plain << P::MissingItemTitle{};
    EXPECT_EQ(plain.str(), "Missing Item");
    use(L::EO);
    std::ostringstream eo;
    // Streaming follows the current locale as well, and for this phrase Esperanto shows the
    // English text.
    eo << P::MissingItemTitle{};
    EXPECT_EQ(eo.str(), "Missing Item");
}

}  // namespace
