// Behaviour of the activation hub, add, allow and app phrases: the texts whose characters are
// easy to lose, the locales that show English, doubled text, more_actions, equality and display,
// the phrases that share their texts, and the insertion of text and count arguments.
//
// Every test case runs in its own process, but each one still sets the locale and the doubled
// switch itself so that no case depends on the environment it was started from.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iomanip>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

namespace ql = qv_localization;
namespace P = qv_localization::Phrase;
using L = ql::SupportedLocales;
using namespace catalogue_test;
using namespace std::string_literals;
using namespace std::string_view_literals;


// Every phrase of this area without arguments, aliases included.
#define ACTIVATION_ADD_ALLOW_APP_PLAIN_PHRASES(X)                \
    X(ActivationHubAccessThePasswordsEverywhereDescription)      \
    X(ActivationHubAccessThePasswordsEverywhereTitle)            \
    X(ActivationHubAddDevicesDescription)                        \
    X(ActivationHubAddDevicesErrorBody)                          \
    X(ActivationHubAddDevicesErrorTitle)                         \
    X(ActivationHubAddFamilyMemberPageAddAnotherButtonLabel)     \
    X(ActivationHubAddFamilyMemberPageCompletedInviteMoreButtonLabel) \
    X(ActivationHubAddFamilyMemberPageDescription)               \
    X(ActivationHubAddFamilyMemberPageDescriptionLink)           \
    X(ActivationHubAddFamilyMemberPageEmailPlaceholder)          \
    X(ActivationHubAddFamilyMemberPageEmailTitle)                \
    X(ActivationHubAddFamilyMemberPageRoleTitle)                 \
    X(ActivationHubAddFamilyMemberPageSendInviteButtonLabel)     \
    X(ActivationHubAddFamilyMemberPageSendInvitesCompletedDescription) \
    X(ActivationHubAddFamilyMemberPageSendInvitesCompletedHeader) \
    X(ActivationHubAddFamilyMemberPageSendInvitesFailedHeader)   \
    X(ActivationHubAddFamilyMemberPageSendInvitesFailedMessage)  \
    X(ActivationHubAddFamilyMemberPageTitle)                     \
    X(ActivationHubAddFamilyMembersDescription)                  \
    X(ActivationHubAddFamilyMembersTitle)                        \
    X(ActivationHubDownloadExtensionButtonLabel)                 \
    X(ActivationHubDownloadExtensionDescription)                 \
    X(ActivationHubDownloadExtensionTitle)                       \
    X(ActivationHubLoadingInProgressLabel)                       \
    X(ActivationHubMigrateDataDescription)                       \
    X(ActivationHubMigrateDataTitle)                             \
    X(ActivationHubNetworkErrorBody)                             \
    X(ActivationHubNetworkErrorTitle)                            \
    X(ActivationHubPracticeBasicsButtonLabel)                    \
    X(ActivationHubPracticeBasicsDescriptionDesktopAndWeb)       \
    X(ActivationHubPracticeBasicsDescriptionIosAndAndroid)       \
    X(ActivationHubPracticeBasicsTitle)                          \
    X(ActivationHubSetUpAutofillButtonLabel)                     \
    X(ActivationHubSetUpAutofillDescription)                     \
    X(ActivationHubSetUpAutofillTitle)                           \
    X(ActivationHubStepsAllDone)                                 \
    X(ActivationHubStepsInProgress)                              \
    X(ActivationHubToolTip)                                      \
    X(AddACollection)                                            \
    X(AddAFamilyAccountButtonText)                               \
    X(AddAccountAgainLaterForAndroidPlatform)                    \
    X(AddAccountAgainLaterForAndroidPlatformTrustedDevice)       \
    X(AddAccountAgainLaterForApplePlatform)                      \
    X(AddAccountAgainLaterForApplePlatformTrustedDevice)         \
    X(AddAccountAgainLaterForGenericPlatform)                    \
    X(AddAccountAgainLaterForGenericPlatformTrustedDevice)       \
    X(AddAnotherWebsite)                                         \
    X(AddDeviceBrowserExtension)                                 \
    X(AddDeviceBrowserExtensionStep1)                            \
    X(AddDeviceBrowserExtensionSubtitle)                         \
    X(AddDeviceDesktopApp)                                       \
    X(AddDeviceDesktopAppNoticeTitle)                            \
    X(AddDeviceDesktopAppStep1)                                  \
    X(AddDeviceDesktopAppSubtitle)                               \
    X(AddDeviceMobileApp)                                        \
    X(AddDeviceMobileAppNoticeTitle)                             \
    X(AddDeviceMobileAppStep1)                                   \
    X(AddDeviceMobileAppSubtitle)                                \
    X(AddDeviceNoticeBody)                                       \
    X(AddDeviceStep2)                                            \
    X(AddDevices)                                                \
    X(AddPasskeyButtonLabel)                                     \
    X(AddToAppleWatch)                                           \
    X(AddToFavorites)                                            \
    X(AddToFavoritesMenuTitle)                                   \
    X(AddWebsite)                                                \
    X(Adding)                                                    \
    X(AdminDashboard)                                            \
    X(AfterAuthorizationYoullBeTakenToUnlock)                    \
    X(AllAccountsTopLevelControlSearchPlaceholder)               \
    X(AllItemsEmptyStateDescription)                             \
    X(Allow)                                                     \
    X(AllowAccess)                                               \
    X(AllowCameraAccessDescription)                              \
    X(AllowNewDeviceTitle)                                       \
    X(AlphaReachingEndOfLifeTimeToday)                           \
    X(AndroidAutosave)                                           \
    X(AndroidAutosaveDescription)                                \
    X(AppCouldntUpdate)                                          \
    X(AppDataUnkownSchema)                                       \
    X(AppDetectedCorruptDb)                                      \
    X(AppFailedToStart)                                          \
    X(AppFailedToStartDb)                                        \
    X(AppFailedToStartTitle)                                     \
    X(AppThemeDark)                                              \
    X(AppThemeLabel)                                             \
    X(AppThemeLight)                                             \
    X(AppThemeMatchSystem)                                       \
    X(AppearanceMode)                                            \
    X(AppearanceModeDark)                                        \
    X(AppearanceModeLight)                                       \
    X(AppearanceModeSystem)                                      \
    X(ApproveExport)                                             \
    X(April)                                                     \
    X(CliAllow)                                                  \
    X(GuidedExperienceAccountDetailsEmailInputLabel)             \
    X(SettingsDarkAppIcon)                                       \
    X(SettingsLightAppIcon)                                      \
    X(SshAuthPromptAllow)

// Calls f once for each phrase in the macro list, in list order, with a freshly built phrase
// object and its name as a string. Each phrase is a type of its own, so f has to be a generic
// callable, such as a lambda with an auto parameter. It is called many times and therefore used as
// an lvalue, not forwarded.
template <class F>
void for_each_plain_phrase(F&& f) {
// The list entry is used twice, once as a type and once as a string: Allow becomes f(P::Allow{},
// "Allow"). The macro is local to this function and undefined right after its use, so another
// expansion of the list can define its own.
#define ACTIVATION_ADD_ALLOW_APP_CALL(N) f(P::N{}, #N);
    ACTIVATION_ADD_ALLOW_APP_PLAIN_PHRASES(ACTIVATION_ADD_ALLOW_APP_CALL)
#undef ACTIVATION_ADD_ALLOW_APP_CALL
}

// ---------------------------------------------------------------------------------------------
// Every plain phrase: the stored normal and doubled texts and the operations built on them

TEST(ActivationAddAllowAppPlain, EveryOperationSeesTheSameTextInEveryLocaleAndState) {
    // Counts how many phrases the list delivers. Without the check at the end, an entry dropped
    // from the list would simply go untested and the case would still pass.
    std::size_t phrases = 0;
    for_each_plain_phrase([&phrases](const auto& phrase, const char* what) {
        // The phrase object is built once, before any locale is set, and then read under every
        // locale and in both states. The expectations below therefore also require that a phrase
        // looks up its text when it is read and keeps nothing from the time of its construction.
        ++phrases;
        for (L locale : kAllLocales) {
            use(locale);
            // The normal text is kept as an own string because the checks after the switch to
            // doubled text still compare with it. It has to be read before that switch, otherwise
            // the doubled expectation would itself be built from a doubled text.
            const std::string normal = text(phrase);
            // The tail of more_actions is a phrase with translations too, so it is read again for
            // each locale. German Allow, for example, gives "Erlauben. Mehr Aktionen".
            const std::string more = text(P::MoreActions{});
            // A fatal assertion inside a lambda returns from the lambda alone. An empty text thus
            // skips the remaining locales of this phrase, while the other phrases still run and
            // the count still adds up, because the counter was raised first.
            ASSERT_FALSE(normal.empty()) << what << " in " << name(locale);
            // The phrase has a dependent type in this generic lambda, so the word template is
            // needed before localize for the angle brackets to be read as a template argument. The
            // view form has to show the same bytes as the owned string.
            EXPECT_EQ(phrase.template localize<std::string_view>(), normal) << what << " in " << name(locale);
            expect_equality(phrase, normal, true, what);
            EXPECT_EQ(phrase.more_actions(), normal + ". " + more) << what << " in " << name(locale);
            std::ostringstream shown;
            shown << phrase;
            EXPECT_EQ(shown.str(), normal) << what << " in " << name(locale);

            use(locale, true);
            const std::string doubled = twice(normal);
            EXPECT_EQ(phrase.template localize<std::string_view>(), doubled) << what << " in " << name(locale);
            EXPECT_EQ(text(phrase), doubled) << what << " in " << name(locale);
            expect_equality(phrase, doubled, true, what);
            // In the doubled state the single text must no longer compare equal. This catches a
            // comparison that still looks at the normal text while the display already shows the
            // doubled one.
            expect_equality(phrase, normal, false, what);
            // The two parts are doubled separately and then joined by one full stop and blank:
            // "Approve export Approve export. More Actions More Actions". Doubling the finished
            // sentence would give a different string and fail here.
            EXPECT_EQ(phrase.more_actions(), doubled + ". " + twice(more)) << what << " in " << name(locale);

            // The switch goes back as well as forth.
            use(locale, false);
            EXPECT_EQ(phrase.template localize<std::string_view>(), normal) << what << " in " << name(locale);
        }
    });
    // The number has to match the length of the macro list. Whoever adds or removes an entry there
    // changes it here as well.
    EXPECT_EQ(phrases, 99u);
}

// ---------------------------------------------------------------------------------------------
// Locales that show the English text


TEST(ActivationAddAllowAppLocales, EnglishOnlyWhereTheTextHasNoneOfItsOwn) {
    // The list in braces names the locales whose text equals the English one, and an empty list
    // says that there are none, Esperanto included. The phrase is built inside a lambda so that it
    // can be read again under one locale after another. EN_US is the locale compared with and does
    // not appear in the lists.
    expect_english_only_in([] { return text(P::ActivationHubAddDevicesErrorTitle{}); }, {L::EO},
                           "ActivationHubAddDevicesErrorTitle");
    expect_english_only_in([] { return text(P::ActivationHubAddFamilyMemberPageSendInviteButtonLabel{}); }, {L::EO},
                           "ActivationHubAddFamilyMemberPageSendInviteButtonLabel");
    expect_english_only_in([] { return text(P::ActivationHubAddFamilyMemberPageSendInvitesFailedHeader{}); }, {},
                           "ActivationHubAddFamilyMemberPageSendInvitesFailedHeader");
    expect_english_only_in([] { return text(P::ActivationHubNetworkErrorTitle{}); }, {L::EO},
                           "ActivationHubNetworkErrorTitle");
    expect_english_only_in([] { return text(P::AddAccountAgainLaterForGenericPlatform{}); }, {L::EO},
                           "AddAccountAgainLaterForGenericPlatform");
    expect_english_only_in([] { return text(P::AddACollection{}); }, {}, "AddACollection");
    expect_english_only_in([] { return text(P::AddDeviceMobileAppSubtitle{}); }, {L::EO}, "AddDeviceMobileAppSubtitle");
    expect_english_only_in([] { return text(P::AddToFavoritesMenuTitle{}); }, {}, "AddToFavoritesMenuTitle");
    expect_english_only_in([] { return text(P::Adding{}); }, {L::EO}, "Adding");
    expect_english_only_in([] { return text(P::SshAuthPromptAllow{}); }, {}, "SshAuthPromptAllow");
    expect_english_only_in([] { return text(P::AllowNewDeviceTitle{}); }, {L::EO}, "AllowNewDeviceTitle");
    expect_english_only_in([] { return text(P::AndroidAutosaveDescription{}); }, {}, "AndroidAutosaveDescription");
    expect_english_only_in([] { return text(P::AppCouldntUpdate{}); }, {L::EO}, "AppCouldntUpdate");
    expect_english_only_in([] { return text(P::AppFailedToStartTitle{}); }, {}, "AppFailedToStartTitle");
    // A locale can also be listed because its own word happens to be the English one. French shows
    // "Mode" here, German shows "System" for the next phrase, and German and Dutch both write
    // "April". For April Esperanto is missing from the list, so its text has to differ.
    expect_english_only_in([] { return text(P::AppearanceMode{}); }, {L::EO, L::FR}, "AppearanceMode");
    expect_english_only_in([] { return text(P::AppearanceModeSystem{}); }, {L::DE, L::EO}, "AppearanceModeSystem");
    expect_english_only_in([] { return text(P::April{}); }, {L::DE, L::NL}, "April");
    // Phrases with arguments get the same argument values in every locale, so any difference
    // between two locales comes from the template around them and not from the inserted text.
    expect_english_only_in([] { return text(P::AddDeviceExtensionNoticeTitle{"Safari"}); }, {L::EO},
                           "AddDeviceExtensionNoticeTitle");
    expect_english_only_in([] { return text(P::AllowCliAccessFor_{"Work", "Terminal"}); }, {L::EO},
                           "AllowCliAccessFor_");
    expect_english_only_in([] { return text(P::AllowSshAccessForFingerprint_{"git", "SHA256:abc"}); }, {L::EO},
                           "AllowSshAccessForFingerprint_");
    expect_english_only_in([] { return text(P::AlphaReachingEndOfLifeTimeSoon{3}); }, {L::EO},
                           "AlphaReachingEndOfLifeTimeSoon");
}

TEST(ActivationAddAllowAppLocales, EsperantoAndGermanTextsOfTheirOwn) {
    // The last entries pin the words that coincide with English, "System", "Mode" and "April", to
    // their exact text. The lists of the case above say that they are equal to the English text,
    // and these entries say what that text is.
    expect_cases({
        {L::EO, [] { return text(P::AddACollection{}); }, "Kreu Kolekton\u2026"},
        {L::EO, [] { return text(P::AddAFamilyAccountButtonText{}); }, "Kiel aldoni konton de familio"},
        {L::EO, [] { return text(P::AddAnotherWebsite{}); }, "aldonu alian retejon"},
        {L::EO, [] { return text(P::AddWebsite{}); }, "aldonu retejon"},
        {L::EO, [] { return text(P::AddToFavorites{}); }, "Aldoni eron al Preferatoj"},
        {L::EO, [] { return text(P::Allow{}); }, "Permesu"},
        {L::EO, [] { return text(P::AndroidAutosave{}); }, "Proponi konservi ensalutojn"},
        {L::DE, [] { return text(P::AddAnotherWebsite{}); }, "eine weitere Website hinzufügen"},
        {L::DE, [] { return text(P::AdminDashboard{}); }, "Admin-Dashboard"},
        {L::DE, [] { return text(P::Allow{}); }, "Erlauben"},
        {L::DE, [] { return text(P::AppearanceModeSystem{}); }, "System"},
        {L::FR, [] { return text(P::AppearanceMode{}); }, "Mode"},
        {L::NL, [] { return text(P::April{}); }, "April"},
    });
}

// ---------------------------------------------------------------------------------------------
// Texts whose characters are easy to lose

TEST(ActivationAddAllowAppTexts, EnglishQuirksAreKept) {
    // The expected strings are the catalogue's own characters and are not to be tidied. Replacing
    // a typographic apostrophe by an ASCII one, three full stops by U+2026, or two blanks by one
    // makes the entry fail. The two family descriptions stand next to each other because in
    // English a single blank before "passwords" is their whole difference.
    expect_cases({
        // Three full stops, not the ellipsis; the ellipsis where it is one.
        {L::EN_US, [] { return text(P::ActivationHubLoadingInProgressLabel{}); }, "Organizing your to-do list..."},
        {L::EN_US, [] { return text(P::ActivationHubStepsInProgress{}); }, "Counting steps..."},
        {L::EN_US, [] { return text(P::AddACollection{}); }, "Create a Collection\u2026"},
        // Typographic and ASCII apostrophes side by side.
        {L::EN_US, [] { return text(P::ActivationHubDownloadExtensionDescription{}); },
         "You\u2019ll need the extension to autofill your secure info as you browse the web."},
        {L::EN_US, [] { return text(P::ActivationHubMigrateDataDescription{}); },
         "Tell us where you store your passwords and we'll bring them over for you."},
        {L::EN_US, [] { return text(P::ActivationHubAddFamilyMemberPageSendInvitesFailedHeader{}); },
         "Invite email couldn\u2019t be sent"},
        // Doubled word, double blank, missing apostrophe, "can't to".
        {L::EN_US, [] { return text(P::ActivationHubPracticeBasicsDescriptionDesktopAndWeb{}); },
         "Learn to save and and fill logins while you use the internet."},
        {L::EN_US, [] { return text(P::ActivationHubAddFamilyMemberPageDescription{}); },
         "Add family members to your account and securely share  passwords, financial accounts, credit cards, and more."},
        {L::EN_US, [] { return text(P::ActivationHubAddFamilyMembersDescription{}); },
         "Add family members to your account and securely share passwords, financial accounts, credit cards, and more."},
        {L::EN_US, [] { return text(P::ActivationHubAddFamilyMemberPageEmailPlaceholder{}); },
         "Enter family members email"},
        {L::EN_US, [] { return text(P::AddAnotherWebsite{}); }, "add another website"},
        {L::EO, [] { return text(P::AppCouldntUpdate{}); }, "Quorvel couldn\u2019t complete its update"},
    });
    // Just the beginning is compared, since the text continues after "however" with further
    // sentences, among them the support address that has a case of its own.
    use(L::EN_US);
    EXPECT_TRUE(text(P::AppFailedToStartDb{}).starts_with("Quorvel can\u2019t to open your saved data, however"));
}

TEST(ActivationAddAllowAppTexts, FrenchImportTitleEndsInANoBreakSpace) {
    use(L::FR);
    const std::string title = text(P::ActivationHubMigrateDataTitle{});
    ASSERT_TRUE(title.ends_with("Quorvel\u00a0")) << title;
    // The two bytes are the UTF-8 form of the no-break space, C2 A0. Cutting one byte would leave
    // half a character and the next expectation would fail. The fatal check before this line
    // guarantees that there is something to cut.
    const std::string without = title.substr(0, title.size() - 2);  // U+00A0 is two bytes
    EXPECT_TRUE(without.ends_with("Quorvel"));
    // Equality goes by bytes: neither the title without its last character nor the title with an
    // ordinary blank in that place may count as equal. A comparison that trimmed or normalised
    // white space would accept one of the two.
    expect_equality(P::ActivationHubMigrateDataTitle{}, without, false, "fr ActivationHubMigrateDataTitle");
    expect_equality(P::ActivationHubMigrateDataTitle{}, without + " ", false, "fr ActivationHubMigrateDataTitle");

    use(L::FR, true);
    const std::string doubled = text(P::ActivationHubMigrateDataTitle{});
    EXPECT_EQ(doubled, title + " " + title);
    EXPECT_TRUE(doubled.ends_with("\u00a0"));
    // Doubling does not trim the text before it adds its separator. In the middle of the doubled
    // title the no-break space is followed by the ordinary blank, and the second copy ends in a
    // no-break space again.
    EXPECT_TRUE(contains(doubled, "Quorvel\u00a0 "));
}

TEST(ActivationAddAllowAppTexts, RussianLineFeedAndZeroWidthSpacesSurvive) {
    use(L::RU);
    const std::string page = text(P::ActivationHubAddFamilyMemberPageDescription{});
    const std::string hub = text(P::ActivationHubAddFamilyMembersDescription{});
    for (const std::string& s : {page, hub}) {
        EXPECT_EQ(occurrences(s, "\n"), 1u) << s;
        // The first count says that there is a single line feed, and this one says that it is the
        // one behind a comma and a blank. Together they fix its place without repeating the whole
        // Russian text.
        EXPECT_EQ(occurrences(s, ", \n"), 1u) << s;
    }
    // Only the page's description keeps the double blank before the word for passwords.
    EXPECT_TRUE(contains(page, "  паролями")) << page;
    EXPECT_FALSE(contains(hub, "  ")) << hub;

    const std::string body = text(P::ActivationHubNetworkErrorBody{});
    EXPECT_EQ(occurrences(body, "\u200b"), 2u);
    // The start of the last sentence serves as the lower bound of the search below. With the total
    // of two zero-width spaces checked above, finding the pair there proves that both stand side
    // by side after a comma in that sentence and that no other part of the text has one.
    const auto last_sentence = body.rfind(". ");
    ASSERT_NE(last_sentence, std::string::npos);
    EXPECT_NE(body.find(",\u200b\u200b", last_sentence), std::string::npos) << body;

    use(L::RU, true);
    // Doubling copies invisible characters like any others, so each count is twice the one found
    // above: one line feed becomes two, and two zero-width spaces become four.
    EXPECT_EQ(occurrences(text(P::ActivationHubAddFamilyMemberPageDescription{}), "\n"), 2u);
    EXPECT_EQ(occurrences(text(P::ActivationHubNetworkErrorBody{}), "\u200b"), 4u);
}

TEST(ActivationAddAllowAppTexts, FamilyDescriptionsDifferOnlyWhereTheBlanksDo) {
    for (L locale : kAllLocales) {
        use(locale);
        const bool same = text(P::ActivationHubAddFamilyMemberPageDescription{}) ==
                          text(P::ActivationHubAddFamilyMembersDescription{});
        // The comparison of two truth values works in both directions: the three listed locales
        // must show different texts and all others must show the same one. In EN_US the page has
        // two blanks before "passwords" and the hub has one, so same is false, and so is the
        // right-hand side.
        EXPECT_EQ(same, !listed({L::EN_US, L::EO, L::RU}, locale)) << name(locale);
    }
}

TEST(ActivationAddAllowAppTexts, RemovalNoticesStayDistinct) {
    // The functions are stored instead of the texts because every entry is read again in each
    // locale. The order matters, since the loop below picks entries by index. The size is written
    // out: with fewer initialisers than nine the rest would be empty functions, and calling one
    // throws.
    const std::array<std::function<std::string()>, 9> group = {
        [] { return text(P::AddACollection{}); },
        [] { return text(P::AddAFamilyAccountButtonText{}); },
        [] { return text(P::AddAccountAgainLaterForAndroidPlatform{}); },
        [] { return text(P::AddAccountAgainLaterForAndroidPlatformTrustedDevice{}); },
        [] { return text(P::AddAccountAgainLaterForApplePlatform{}); },
        [] { return text(P::AddAccountAgainLaterForApplePlatformTrustedDevice{}); },
        [] { return text(P::AddAccountAgainLaterForGenericPlatform{}); },
        [] { return text(P::AddAccountAgainLaterForGenericPlatformTrustedDevice{}); },
        [] { return text(P::AddAnotherWebsite{}); },
    };
    for (L locale : kAllLocales) {
        use(locale);
        std::set<std::string> texts;
        for (const auto& make : group) texts.insert(make());
        // A set drops duplicates, so it reaches the size of the group only if all nine texts
        // differ. If two notices shared one text in some locale, the set would hold eight entries.
        EXPECT_EQ(texts.size(), group.size()) << name(locale);
        // The Corvith keeps its name in the Corvith notices, except in Brazilian Portuguese.
        for (const std::string& notice : {group[2](), group[4](), group[6]()}) {
            // Indices 2, 4 and 6 are the Android, Apple and generic notices without a trusted
            // device, and 3, 5 and 7 are their trusted-device forms. An entry inserted in front of
            // them shifts these numbers. The expectation is two-sided: the name must appear in
            // every locale but PT_BR, and must be absent there.
            EXPECT_EQ(contains(notice, "Corvith"), locale != L::PT_BR) << name(locale) << ": " << notice;
        }
    }
    // Only the Dutch Apple trusted-device notice closes with a clause about a backup.
    use(L::NL);
    // The Apple notice is checked against the full closing clause, the other two against a short
    // piece of it. The short piece also catches a clause of this kind with slightly different
    // words around it, which a search for the full sentence would miss.
    const std::string clause = "of dat je een veilige back-up hebt van alle inloggegevens.";
    EXPECT_TRUE(text(P::AddAccountAgainLaterForApplePlatformTrustedDevice{}).ends_with(clause));
    EXPECT_FALSE(contains(text(P::AddAccountAgainLaterForAndroidPlatformTrustedDevice{}), "back-up hebt"));
    EXPECT_FALSE(contains(text(P::AddAccountAgainLaterForGenericPlatformTrustedDevice{}), "back-up hebt"));
    use(L::EN_US);
    EXPECT_FALSE(contains(text(P::AddAccountAgainLaterForApplePlatformTrustedDevice{}), "backup of"));
}

// The address as the characters around the one "@" of the text.
std::string support_address(std::string_view s) {
    const auto at = s.find('@');
    if (at == std::string_view::npos || s.find('@', at + 1) != std::string_view::npos) return {};
    // The test is done byte by byte. Every byte of a non-ASCII UTF-8 character falls outside these
    // ranges, whether char is signed or not, so Japanese or Cyrillic letters that touch the
    // address end it just as a blank does.
    const auto is_local = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '+' || c == '-';
    };
    std::size_t begin = at;
    while (begin > 0 && is_local(s[begin - 1])) --begin;
    // The full stop counts as part of an address, so this end can run one character too far at the
    // close of a sentence. For "(ab@cd.)" the sign is at 3, begin goes back to 1 and end runs to
    // 7. The last step takes the full stop off again, end becomes 6, and substr(1, 5) gives
    // "ab@cd".
    std::size_t end = at + 1;
    while (end < s.size() && is_local(s[end])) ++end;
    while (end > at + 1 && s[end - 1] == '.') --end;  // a closing full stop is not part of it
    return std::string(s.substr(begin, end - begin));
}

TEST(ActivationAddAllowAppTexts, OneSupportAddressInEveryLocale) {
    const std::array<std::function<std::string()>, 4> texts = {
        [] { return text(P::AppDataUnkownSchema{}); },
        [] { return text(P::AppDetectedCorruptDb{}); },
        [] { return text(P::AppFailedToStart{}); },
        [] { return text(P::AppFailedToStartDb{}); },
    };
    // One set collects the addresses of all four texts in all locales, so its final size says
    // whether they agree everywhere. An empty result is inserted as well, so a text without an
    // address shows up in the size too, unless every text lacks one.
    std::set<std::string> addresses;
    for (L locale : kAllLocales) {
        for (const auto& make : texts) {
            // The locale is set inside the inner loop because each round ends in the doubled
            // state. Were it set once per locale, the second text would be read doubled, contain
            // two addresses, and give an empty result.
            use(locale);
            const std::string s = make();
            const std::string address = support_address(s);
            EXPECT_FALSE(address.empty()) << name(locale) << ": " << s;
            addresses.insert(address);
            use(locale, true);
            EXPECT_EQ(occurrences(make(), address), 2u) << name(locale);
        }
    }
    EXPECT_EQ(addresses.size(), 1u);
    use(L::EN_US);
    // The address found by the loop is put into the expected ending, so the sentence around it is
    // checked without the address being spelled out. The full stop added here is the one that
    // support_address strips.
    EXPECT_TRUE(text(P::AppDetectedCorruptDb{}).ends_with("please contact " + *addresses.begin() + "."));
}

TEST(ActivationAddAllowAppTexts, ProductNameStaysInEveryLocale) {
    // The stored functions carry no name, so a failure prints the position in this list, counted
    // from zero, and the locale. "named 2", for instance, is ActivationHubMigrateDataTitle.
    const std::vector<std::function<std::string()>> named = {
        [] { return text(P::ActivationHubAccessThePasswordsEverywhereDescription{}); },
        [] { return text(P::ActivationHubAddDevicesDescription{}); },
        [] { return text(P::ActivationHubMigrateDataTitle{}); },
        [] { return text(P::AddDeviceBrowserExtension{}); },
        [] { return text(P::AddDeviceBrowserExtensionStep1{}); },
        [] { return text(P::AddDeviceDesktopApp{}); },
        [] { return text(P::AddDeviceDesktopAppStep1{}); },
        [] { return text(P::AddDeviceMobileApp{}); },
        [] { return text(P::AddDeviceMobileAppStep1{}); },
        [] { return text(P::AddDeviceMobileAppSubtitle{}); },
        [] { return text(P::AndroidAutosaveDescription{}); },
        [] { return text(P::AppCouldntUpdate{}); },
        [] { return text(P::AppDataUnkownSchema{}); },
        [] { return text(P::AppDetectedCorruptDb{}); },
        [] { return text(P::AppFailedToStart{}); },
        [] { return text(P::AppFailedToStartDb{}); },
    };
    // The hub's other device, extension and import cards never name it.
    const std::vector<std::function<std::string()>> unnamed = {
        [] { return text(P::ActivationHubAccessThePasswordsEverywhereTitle{}); },
        [] { return text(P::ActivationHubAddDevicesErrorBody{}); },
        [] { return text(P::ActivationHubAddDevicesErrorTitle{}); },
        [] { return text(P::ActivationHubDownloadExtensionButtonLabel{}); },
        [] { return text(P::ActivationHubDownloadExtensionDescription{}); },
        [] { return text(P::ActivationHubDownloadExtensionTitle{}); },
        [] { return text(P::ActivationHubLoadingInProgressLabel{}); },
        [] { return text(P::ActivationHubMigrateDataDescription{}); },
    };
    for (L locale : kAllLocales) {
        use(locale);
        for (std::size_t i = 0; i < named.size(); ++i) {
            // The product name has to appear unchanged in every locale, also in those with another
            // script. A translation that transliterated it would fail here.
            EXPECT_TRUE(contains(named[i](), "Quorvel")) << "named " << i << " in " << name(locale);
        }
        for (std::size_t i = 0; i < unnamed.size(); ++i) {
            EXPECT_FALSE(contains(unnamed[i](), "Quorvel")) << "unnamed " << i << " in " << name(locale);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Phrases that share their texts

TEST(ActivationAddAllowAppAliases, SameTextsInEveryLocaleAndState) {
    // Each pair consists of two separate phrase types that must agree in every locale, normal and
    // doubled. Where three or four names share a text, the pairs have one phrase in common, such
    // as Allow for CliAllow and SshAuthPromptAllow, so agreement with it also ties the others
    // together.
    expect_same_texts<P::ActivationHubAddFamilyMemberPageEmailTitle, P::GuidedExperienceAccountDetailsEmailInputLabel>(
        "email label");
    expect_same_texts<P::ActivationHubSetUpAutofillButtonLabel, P::ActivationHubSetUpAutofillTitle>("autofill");
    expect_same_texts<P::AddToFavorites, P::AddToFavoritesMenuTitle>("favorites");
    expect_same_texts<P::Allow, P::CliAllow>("CliAllow");
    expect_same_texts<P::Allow, P::SshAuthPromptAllow>("SshAuthPromptAllow");
    expect_same_texts<P::AppThemeDark, P::AppearanceModeDark>("AppearanceModeDark");
    expect_same_texts<P::AppThemeDark, P::SettingsDarkAppIcon>("SettingsDarkAppIcon");
    expect_same_texts<P::AppThemeLight, P::AppearanceModeLight>("AppearanceModeLight");
    expect_same_texts<P::AppThemeLight, P::SettingsLightAppIcon>("SettingsLightAppIcon");

    // The pairs above would also pass if both sides showed the same wrong text. These entries tie
    // at least one name of each checked group to a concrete string.
    expect_cases({
        {L::EN_US, [] { return text(P::GuidedExperienceAccountDetailsEmailInputLabel{}); }, "Email address"},
        {L::EO, [] { return text(P::GuidedExperienceAccountDetailsEmailInputLabel{}); }, "Email address"},
        {L::EN_US, [] { return text(P::ActivationHubSetUpAutofillTitle{}); }, "Set up autofill"},
        {L::EN_US, [] { return text(P::SettingsDarkAppIcon{}); }, "Dark"},
        {L::EN_US, [] { return text(P::AppearanceModeLight{}); }, "Light"},
        {L::DE, [] { return text(P::CliAllow{}); }, "Erlauben"},
    });
    use(L::DE);
    expect_equality(P::SshAuthPromptAllow{}, "Allow", false, "de SshAuthPromptAllow");
    use(L::EN_US);
    expect_equality(P::CliAllow{}, "Allow", true, "en-US CliAllow");

    // Zh-CN and zh-TW share the one text of Adding without it being an alias of anything.
    use(L::ZH_CN);
    // The text is kept as an own string before the locale changes, so that the comparison two
    // lines below sets the simplified Chinese text against the traditional one instead of reading
    // the same locale twice.
    const std::string adding = text(P::Adding{});
    use(L::ZH_TW);
    EXPECT_EQ(text(P::Adding{}), adding);
}

TEST(ActivationAddAllowAppAliases, DarkAndLightNeverMeet) {
    for (L locale : kAllLocales) {
        use(locale);
        EXPECT_NE(text(P::AppThemeDark{}), text(P::AppThemeLight{})) << name(locale);
        // This line compares through the phrase's own operator and uses the other names for dark
        // and light. A mix-up between the two groups is thus noticed even if the pair in the line
        // above is right.
        EXPECT_FALSE(P::AppearanceModeDark{} == text(P::SettingsLightAppIcon{})) << name(locale);
    }
}

// ---------------------------------------------------------------------------------------------
// Doubled text, more_actions, equality and display

TEST(ActivationAddAllowAppDoubled, TextBlankText) {
    // Reads the phrase through both forms, checks that they agree and hands back the owned text
    // for the comparison in the table. The check has to be a non-fatal one: this lambda returns a
    // string, and a fatal assertion compiles only in a function that returns void.
    const auto both = [](const auto& phrase) {
        const std::string owned = text(phrase);
        EXPECT_EQ(phrase.template localize<std::string_view>(), owned);
        return owned;
    };
    // The closing argument true runs the whole table with doubled text. The entries capture by
    // reference because they call the helper above, which is a local variable and outlives the
    // table.
    expect_cases(
        {
            {L::EN_US, [&] { return both(P::ActivationHubDownloadExtensionButtonLabel{}); },
             "Add to browser Add to browser"},
            {L::EO, [&] { return both(P::ActivationHubDownloadExtensionButtonLabel{}); }, "Add to browser Add to browser"},
            {L::EN_US, [&] { return both(P::ActivationHubAddFamilyMemberPageRoleTitle{}); }, "Role Role"},
            {L::EN_US, [&] { return both(P::ActivationHubStepsAllDone{}); }, "All done All done"},
            {L::EN_US, [&] { return both(P::AddWebsite{}); }, "add website add website"},
            {L::EN_US, [&] { return both(P::AddACollection{}); }, "Create a Collection\u2026 Create a Collection\u2026"},
            {L::EN_US, [&] { return both(P::AddDevices{}); }, "Add devices Add devices"},
            {L::EN_US, [&] { return both(P::AllowAccess{}); }, "Allow Access Allow Access"},
            {L::EN_US, [&] { return both(P::AppThemeMatchSystem{}); }, "Match system Match system"},
            {L::EN_US, [&] { return both(P::AppFailedToStartTitle{}); }, "Error Launching App Error Launching App"},
            {L::EO, [&] { return both(P::AdminDashboard{}); }, "Admin Dashboard Admin Dashboard"},
            {L::EO, [&] { return both(P::AddToFavorites{}); }, "Aldoni eron al Preferatoj Aldoni eron al Preferatoj"},
        },
        true);
}

TEST(ActivationAddAllowAppMoreActions, PhraseFullStopBlankAndMoreActions) {
    // The joint is added whatever the text ends in. "Add an item to get started." therefore gives
    // two full stops before the blank, and code that looked for an existing one would fail. The
    // entry with ql::more_actions holds the free function to the same rule as the member.
    expect_cases({
        {L::EN_US, [] { return P::ActivationHubDownloadExtensionTitle{}.more_actions(); },
         "Add the Browser Extension. More Actions"},
        {L::EN_US, [] { return P::ActivationHubAddFamilyMemberPageSendInviteButtonLabel{}.more_actions(); },
         "Send invite. More Actions"},
        // A text's own full stop is not swallowed.
        {L::EN_US, [] { return P::AllItemsEmptyStateDescription{}.more_actions(); },
         "Add an item to get started.. More Actions"},
        {L::EN_US, [] { return ql::more_actions(P::AlphaReachingEndOfLifeTimeToday{}); },
         "This alpha is reaching the end of its lifetime and will stop working today. Please get the newer version "
         "of this application.. More Actions"},
        {L::EN_US, [] { return P::AddDeviceExtensionNoticeTitle{"Safari"}.more_actions(); },
         "You already have the extension in Safari.. More Actions"},
        {L::DE, [] { return P::Allow{}.more_actions(); }, "Erlauben. Mehr Aktionen"},
        {L::FR, [] { return P::AppearanceMode{}.more_actions(); }, "Mode. Plus d\u2019actions"},
    });
    // With doubled text the joint still appears once. In the Safari entry the first copy ends in
    // its own full stop, and only the second is followed by the added one, which gives "Safari.
    // You already" in the middle and "Safari.. More" at the end.
    expect_cases(
        {
            {L::EN_US, [] { return P::ActivationHubDownloadExtensionTitle{}.more_actions(); },
             "Add the Browser Extension Add the Browser Extension. More Actions More Actions"},
            {L::EN_US, [] { return P::ApproveExport{}.more_actions(); },
             "Approve export Approve export. More Actions More Actions"},
            {L::EN_US, [] { return P::AddAFamilyAccountButtonText{}.more_actions(); },
             "How to add a family account How to add a family account. More Actions More Actions"},
            {L::EN_US, [] { return P::AddDeviceExtensionNoticeTitle{"Safari"}.more_actions(); },
             "You already have the extension in Safari. You already have the extension in Safari.. More Actions More "
             "Actions"},
        },
        true);
}

TEST(ActivationAddAllowAppEquality, FollowsLocaleAndDoubledState) {
    // Each text is compared once with itself and once with a close neighbour: an ellipsis for
    // three full stops, a capital letter, a trailing blank, an ASCII apostrophe. Equality has to
    // tell all of them apart.
    use(L::EN_US);
    expect_equality(P::ActivationHubLoadingInProgressLabel{}, "Organizing your to-do list...", true, "loading");
    expect_equality(P::ActivationHubLoadingInProgressLabel{}, "Organizing your to-do list\u2026", false, "loading");
    expect_equality(P::AddAnotherWebsite{}, "add another website", true, "AddAnotherWebsite");
    expect_equality(P::AddAnotherWebsite{}, "Add another website", false, "AddAnotherWebsite");
    expect_equality(P::AddAnotherWebsite{}, "add another website ", false, "AddAnotherWebsite");
    expect_equality(P::AfterAuthorizationYoullBeTakenToUnlock{}, "You\u2019ll need to unlock Quorvel after you allow access.",
                    true, "AfterAuthorizationYoullBeTakenToUnlock");
    expect_equality(P::AfterAuthorizationYoullBeTakenToUnlock{}, "You'll need to unlock Quorvel after you allow access.",
                    false, "AfterAuthorizationYoullBeTakenToUnlock");
    expect_equality(P::AdminDashboard{}, "Admin Dashboard", true, "AdminDashboard");
    expect_equality(P::AppFailedToStartTitle{}, "Error Launching App", true, "AppFailedToStartTitle");

    use(L::EO);
    expect_equality(P::ActivationHubLoadingInProgressLabel{}, "Organizing your to-do list...", true, "eo loading");
    expect_equality(P::AdminDashboard{}, "Admin Dashboard", true, "eo AdminDashboard");
    expect_equality(P::ActivationHubStepsAllDone{}, "All done", true, "eo AllDone");

    // The same phrases are asked again after the locale changed. What was equal in English must
    // now be unequal, down to the hyphen in "Admin-Dashboard", so a result remembered from the
    // previous locale would be noticed.
    use(L::DE);
    expect_equality(P::ActivationHubLoadingInProgressLabel{}, "Organizing your to-do list...", false, "de loading");
    expect_equality(P::AdminDashboard{}, "Admin Dashboard", false, "de AdminDashboard");
    expect_equality(P::AdminDashboard{}, "Admin-Dashboard", true, "de AdminDashboard");
    expect_equality(P::AddDevices{}, "Add devices", false, "de AddDevices");
    expect_equality(P::AppFailedToStartTitle{}, "Error Launching App", false, "de AppFailedToStartTitle");

    use(L::EN_US, true);
    expect_equality(P::AdminDashboard{}, "Admin Dashboard", false, "doubled AdminDashboard");
    expect_equality(P::AdminDashboard{}, "Admin Dashboard Admin Dashboard", true, "doubled AdminDashboard");
    expect_equality(P::ActivationHubAddFamilyMemberPageSendInviteButtonLabel{}, "Send invite", false, "doubled invite");
    expect_equality(P::AppFailedToStartTitle{}, "Error Launching App", false, "doubled AppFailedToStartTitle");
}

TEST(ActivationAddAllowAppEquality, DisplayHonoursWidthAndFill) {
    use(L::EN_US);
    std::ostringstream left;
    // The width has to apply to the phrase as a whole: Allow has 5 characters, so a width of 8
    // adds 3 fill characters. A stream width holds for one formatted output, so the bar right
    // behind the padding also shows that the phrase used it up.
    left << std::left << std::setfill('*') << std::setw(8) << P::Allow{} << '|';
    EXPECT_EQ(left.str(), "Allow***|");
    std::ostringstream right;
    // A new stream starts with right alignment and a blank as fill, so the same five letters now
    // get three blanks in front.
    right << std::setw(8) << P::CliAllow{} << '|';
    EXPECT_EQ(right.str(), "   Allow|");

    use(L::EN_US, true);
    std::ostringstream doubled;
    doubled << P::SshAuthPromptAllow{};
    EXPECT_EQ(doubled.str(), "Allow Allow");
}

// ---------------------------------------------------------------------------------------------
// Text arguments

TEST(ActivationAddAllowAppArguments, BrowserNameStandsWhereTheLocalePutsIt) {
    // Braces in the argument are text, not a placeholder.
    const std::string browser = "Br{1}wser";
    for (L locale : kAllLocales) {
        use(locale);
        const std::string s = text(P::AddDeviceExtensionNoticeTitle{browser});
        // Exactly one occurrence of the whole argument, braces included, shows that the inserted
        // text was not searched for placeholders again. Filling it a second time would replace the
        // {1} inside it and leave no intact copy.
        EXPECT_EQ(occurrences(s, browser), 1u) << name(locale) << ": " << s;
        // The position is checked by language group: first word in Japanese and Korean, between
        // two blanks in Chinese, and last before the full stop everywhere else. A new locale falls
        // into the last branch unless it gets one of its own.
        if (locale == L::JA || locale == L::KO) {
            EXPECT_TRUE(s.starts_with(browser)) << name(locale) << ": " << s;
        } else if (locale == L::ZH_CN || locale == L::ZH_TW) {
            EXPECT_TRUE(contains(s, " " + browser + " ")) << name(locale) << ": " << s;
        } else {
            EXPECT_TRUE(s.ends_with(browser + ".")) << name(locale) << ": " << s;
        }
    }
    // An empty name is accepted as it is. The blank before it and the full stop after it stay,
    // which gives "in ." in English, and the Japanese text then starts directly with the words
    // that follow the name.
    expect_cases({
        {L::EN_US, [] { return text(P::AddDeviceExtensionNoticeTitle{""}); }, "You already have the extension in ."},
        {L::IT, [] { return text(P::AddDeviceExtensionNoticeTitle{"Firefox"}); }, "L\u2019estensione è già presente in Firefox."},
        {L::FR, [] { return text(P::AddDeviceExtensionNoticeTitle{"Firefox"}); }, "Vous avez déjà l'extension dans Firefox."},
        {L::RU, [] { return text(P::AddDeviceExtensionNoticeTitle{"Edge"}); }, "У вас уже есть расширение в браузере Edge."},
        {L::ZH_TW, [] { return text(P::AddDeviceExtensionNoticeTitle{"Edge"}); }, "你在 Edge 已經擁有擴充元件。"},
    });
    use(L::JA);
    EXPECT_TRUE(text(P::AddDeviceExtensionNoticeTitle{""}).starts_with("にはすでに"));
    use(L::JA, true);
    EXPECT_EQ(text(P::AddDeviceExtensionNoticeTitle{"Arc"}),
              "Arcにはすでに拡張機能が入っています。 Arcにはすでに拡張機能が入っています。");
}

TEST(ActivationAddAllowAppArguments, TwoTextsInEachLocalesOrder) {
    // The arguments are passed in the same order everywhere, and the template of the locale
    // decides where each one goes. In the Japanese entry the second argument, Terminal, stands
    // before the first, Work, so filling by order of appearance would swap the two.
    expect_cases({
        {L::EN_US, [] { return text(P::AllowCliAccessFor_{"Work", "Terminal"}); },
         "authorize CLI access to your account \u201cWork\u201d in \u201cTerminal\u201d"},
        {L::JA, [] { return text(P::AllowCliAccessFor_{"Work", "Terminal"}); },
         "「Terminal」でCLIによるアカウント「Work」へのアクセスを許可する"},
        {L::ZH_CN, [] { return text(P::AllowCliAccessFor_{"Work", "Terminal"}); },
         "授权 CLI 访问你在\u201cTerminal\u201d中的帐户\u201cWork\u201d"},
        {L::FR, [] { return text(P::AllowCliAccessFor_{"Work", "Terminal"}); },
         "autoriser l'accès CLI à votre compte «\u00a0Work\u00a0» dans «\u00a0Terminal\u00a0»"},
        {L::DE, [] { return text(P::AllowSshAccessFor_{"git", "Deploy"}); },
         "„git“ die Verwendung des Keys „Deploy“ für SSH zu erlauben"},
        {L::JA, [] { return text(P::AllowSshAccessFor_{"git", "Deploy"}); },
         "「git」がSSH用にキー「Deploy」を使用することを許可する"},
        // The Italian quotes close with U+201C, and the Dutch fingerprint text says "steutel".
        {L::IT, [] { return text(P::AllowSshAccessFor_{"git", "Deploy"}); },
         "consentire a \u201cgit\u201c di usare la chiave \u201cDeploy\u201c per SSH"},
        {L::NL, [] { return text(P::AllowSshAccessForFingerprint_{"git", "SHA256:x"}); },
         "toe te staan dat 'git' de steutel met vingerafdruk 'SHA256:x' gebruikt voor SSH"},
        {L::RU, [] { return text(P::AllowSshAccessForFingerprint_{"git", "SHA256:x"}); },
         "разрешить приложению git использовать ключ с отпечатком пальцев SHA256:x для SSH"},
    });
    // Italian has one text for both SSH requests: the fingerprint is named like a key.
    use(L::IT);
    EXPECT_EQ(text(P::AllowSshAccessForFingerprint_{"git", "SHA256:x"}), text(P::AllowSshAccessFor_{"git", "SHA256:x"}));
    use(L::EN_US);
    EXPECT_NE(text(P::AllowSshAccessForFingerprint_{"git", "SHA256:x"}), text(P::AllowSshAccessFor_{"git", "SHA256:x"}));
}

TEST(ActivationAddAllowAppArguments, InsertedByteForByte) {
    use(L::EN_US);
    // A placeholder inside an argument is never expanded, whichever argument it names.
    EXPECT_EQ(text(P::AllowSshAccessFor_{"{2}", "{1}"}), "allow \u201c{2}\u201d to use the key \u201c{1}\u201d for SSH");
    // Doubled or unpaired braces have no special meaning in an argument. An escape rule that read
    // "{{" as one brace would shorten the first argument and fail.
    EXPECT_EQ(text(P::AllowCliAccessFor_{"{{1}}", "}{"}),
              "authorize CLI access to your account \u201c{{1}}\u201d in \u201c}{\u201d");
    // Empty arguments leave the marks around them touching.
    EXPECT_EQ(text(P::AllowSshAccessFor_{"", ""}), "allow \u201c\u201d to use the key \u201c\u201d for SSH");
    use(L::FR);
    // The no-break spaces belong to the French template and not to the argument, so two of them
    // stand next to each other when the argument is empty.
    EXPECT_EQ(text(P::AllowSshAccessFor_{"", ""}), "autoriser «\u00a0\u00a0» à utiliser la clé «\u00a0\u00a0» pour SSH");
    // Bytes that are not text of any locale: an embedded NUL, a stray byte, a line feed.
    use(L::EN_US);
    // The length is given because construction from a plain C string would stop at the NUL and
    // keep just the "a". The six bytes are a, NUL, b, FF, line feed and c.
    const std::string odd("a\0b\xff\nc", 6);
    // The view carries the length of the string with it, so the bytes behind the NUL reach the
    // phrase. Passing odd.c_str() would lose the length again.
    const std::string s = text(P::AllowSshAccessFor_{std::string_view(odd), "k"});
    EXPECT_EQ(s, "allow \u201c" + odd + "\u201d to use the key \u201ck\u201d for SSH");
    // The expected size is that of the template with both arguments empty apart from the k, plus
    // the six bytes of the first argument. It states directly that the insertion neither drops nor
    // adds a byte.
    EXPECT_EQ(s.size(), odd.size() + std::string_view("allow \u201c\u201d to use the key \u201ck\u201d for SSH").size());
}

TEST(ActivationAddAllowAppArguments, DoubledFillsThenDoubles) {
    use(L::EN_US);
    // The normal text is taken first and doubled by the helper. The phrase's doubled text must
    // equal it, so the arguments appear in both copies; doubling the bare template and filling one
    // copy would fail.
    const std::string once = text(P::AllowSshAccessFor_{"git", "Deploy"});
    use(L::EN_US, true);
    EXPECT_EQ(text(P::AllowSshAccessFor_{"git", "Deploy"}), twice(once));
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping.
    // Without them the comma between the two arguments would split the expression into further
    // macro arguments. In the line above, the parentheses of text() do this job.
    EXPECT_EQ((P::AllowSshAccessFor_{"git", "Deploy"}.more_actions()), twice(once) + ". More Actions More Actions");

    use(L::KO);
    const std::string ko = text(P::AllowCliAccessFor_{"Work", "Terminal"});
    EXPECT_TRUE(ko.starts_with("\u201cTerminal\u201d"));
    use(L::KO, true);
    const std::string ko_doubled = text(P::AllowCliAccessFor_{"Work", "Terminal"});
    EXPECT_EQ(ko_doubled, twice(ko));
    EXPECT_EQ(occurrences(ko_doubled, "Work"), 2u);
}

// ---------------------------------------------------------------------------------------------
// The count of days: one template for every count, in every locale

TEST(ActivationAddAllowAppCount, EveryCountTakesTheOneTemplate) {
    // The probe is a number that can be found again in the text. Each locale's template is learned
    // from its own probe text, so the loop needs no expected strings per language.
    constexpr std::uint32_t kProbe = 4242;
    constexpr std::array<std::uint32_t, 10> kCounts = {0, 1, 2, 3, 5, 11, 21, 101, 1000000, 4294967295u};
    for (L locale : kAllLocales) {
        use(locale);
        const std::string probe = text(P::AlphaReachingEndOfLifeTimeSoon{kProbe});
        // This has to be fatal: without a match the position would be npos, and the substr calls
        // below would throw instead of reporting the locale. More than one match would make the
        // place of the count ambiguous.
        ASSERT_EQ(occurrences(probe, "4242"), 1u) << name(locale);
        const auto at = probe.find("4242");
        for (std::uint32_t count : kCounts) {
            // Cuts out the 4 digits of the probe and puts the plain decimal count in their place.
            // "in 4242 days" becomes "in 1 days" for a count of 1, with no singular form, and
            // 1000000 appears without a separator between groups of digits. The last count is the
            // largest 32-bit unsigned value, which a signed conversion would print as -1.
            const std::string expected = probe.substr(0, at) + std::to_string(count) + probe.substr(at + 4);
            EXPECT_EQ(text(P::AlphaReachingEndOfLifeTimeSoon{count}), expected) << name(locale) << " count " << count;
        }
    }
    expect_cases({
        {L::EN_US, [] { return text(P::AlphaReachingEndOfLifeTimeSoon{1}); },
         "This alpha is reaching the end of its lifetime and will stop working in 1 days. Please get the newer "
         "version of this application."},
        {L::EN_US, [] { return text(P::AlphaReachingEndOfLifeTimeSoon{0}); },
         "This alpha is reaching the end of its lifetime and will stop working in 0 days. Please get the newer "
         "version of this application."},
        {L::FR, [] { return text(P::AlphaReachingEndOfLifeTimeSoon{1}); },
         "Ce mode alpha va devenir obselète et cesser de fonctionner dans 1 jours. Veuillez obtenir la version la "
         "plus récente de cette application."},
        {L::JA, [] { return text(P::AlphaReachingEndOfLifeTimeSoon{4294967295u}); },
         "このアルファ版は寿命が近づいており、あと4294967295日で動かなくなります。このアプリケーションの新しいバージョンを入手してください。"},
        {L::ZH_CN, [] { return text(P::AlphaReachingEndOfLifeTimeSoon{21}); }, "此 Alpha 版本即将于 21 天后终止服务。请获得新版本应用。"},
    });
    // Russian usually picks a different noun form after 1, 2 and 5, and 11 and 21 follow different
    // rules again. One bracketed wording has to serve all of them here, so these five counts are
    // the ones that would expose a plural choice.
    for (std::uint32_t count : {1u, 2u, 5u, 11u, 21u}) {
        use(L::RU);
        EXPECT_TRUE(contains(text(P::AlphaReachingEndOfLifeTimeSoon{count}),
                             "через " + std::to_string(count) + " дня(ей)."))
            << count;
    }
    use(L::DE, true);
    const std::string doubled = text(P::AlphaReachingEndOfLifeTimeSoon{7});
    EXPECT_EQ(occurrences(doubled, "in 7 Tagen"), 2u);
    // Calling use with the locale alone switches doubled text off again, so the next line compares
    // the doubled text with two copies of a normal one.
    use(L::DE);
    EXPECT_EQ(doubled, twice(text(P::AlphaReachingEndOfLifeTimeSoon{7})));
}

}  // namespace
