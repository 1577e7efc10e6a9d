// What the data of the update, user and first vault phrases decides: characters that are easy to
// lose (line feeds, no-break spaces, typographic and straight apostrophes and quotes), where each
// locale puts the caller's text and which marks surround it, the locales that show English, and
// the phrases that share their texts. The catalogue walk runs every phrase in every locale; the
// core tests hold what every phrase shares.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// Pins down the wording of the update, feedback and vault phrases, mostly by rendering them in one
// locale at a time and comparing exact text. Tables of literals cover single characters and the
// place of the caller's text, while loops over the locales check looser properties such as a
// prefix or a colon before the argument. Two further tests record which locales show the English
// text and which phrase types read alike. Rendering depends on the current locale, so the tables
// hold makers instead of finished strings, and the loops call use() before text().
TEST(UpdateUserVaultFirstTexts, CharactersThatAreEasyToLose) {
    // Empty arguments expose the fixed part of a template: "Version  is available." keeps two
    // blanks, " is required." starts with one, and the French guillemets keep two no-break spaces
    // side by side. The argument "{1}" looks like a placeholder but must come out unchanged, which
    // shows that the caller's text is not expanded again. Korean puts the version first and
    // Italian puts it last, so code that builds such sentences can't assume a fixed position.
    expect_cases({
        // Two headings one empty line apart, no line feed around them.
        {L::EN_US, [] { return text(P::UserFeedbackIssueDetailsPlaceholder{}); },
         "Current Behavior:\n\nDesired Behavior:"},
        {L::EO, [] { return text(P::UserFeedbackIssueDetailsPlaceholder{}); }, "Current Behavior:\n\nDesired Behavior:"},
        // Straight apostrophes and quotes in the feedback form, typographic ones in the vault texts.
        {L::EN_US, [] { return text(P::UserFeedbackReportSeverityBlockerLabel{}); }, "I'm blocked and need help now"},
        {L::EN_US, [] { return text(P::UserFeedbackReportTitleFieldPlaceholder{}); },
         "i.e. \"App crashed when creating new item\""},
        {L::EN_US, [] { return text(P::VaultEditionErrorHeader{}); }, "We weren\u2019t able to edit your vault"},
        {L::EO, [] { return text(P::VaultIsNotShared{}); }, "This vault isn\u2019t shared with anyone else"},
        {L::EO, [] { return text(P::VaultAccessCannotBeChanged{}); }, "You can\u2019t change permissions for this vault."},
        // The blocked update: the message, a blank line, the error label and the caller's text.
        {L::EN_US, [] { return text(P::UpdatePreventedByApps{""}); },
         "Web browsers or security software may be preventing Quorvel from updating. Close your web browsers, add "
         "Quorvel to the whitelist in any security software, and then try again.\n\nError: "},
        {L::EO, [] { return text(P::UpdatePreventedByApps{"{1}"}); },
         "Web browsers or security software may be preventing Quorvel from updating. Close your web browsers, add "
         "Quorvel to the whitelist in any security software, and then try again.\n\nError: {1}"},
        // Where the caller's text stands.
        {L::EN_US, [] { return text(P::UpdateAvailableSettings{""}); }, "Version  is available."},
        {L::KO, [] { return text(P::UpdateAvailableSettings{"8.1"}); }, "8.1 버전을 사용할 수 있습니다."},
        {L::IT, [] { return text(P::UpdateAvailableSettings{"8.1"}); }, "È disponibile la versione 8.1."},
        {L::EN_US, [] { return text(P::UserFeedbackReportRequiredFieldHelperMessage{""}); }, " is required."},
        {L::FR, [] { return text(P::UserFeedbackReportRequiredFieldHelperMessage{"Titre"}); },
         "Le champ Titre est obligatoire."},
        {L::RU, [] { return text(P::UserFeedbackReportRequiredFieldHelperMessage{"X"}); }, "Требуется поле: X."},
        {L::EN_US, [] { return text(P::VaultAccessFailedToUpdateError{""}); },
         "Something went wrong when we tried to update the permissions for . Try again or contact support."},
        {L::JA, [] { return text(P::VaultAccessFailedToUpdateError{""}); },
         "の権限を更新しようとしたときに、問題が発生しました。再度お試しいただくか、サポートまでご連絡ください。"},
        {L::RU, [] { return text(P::VaultAccessFailedToUpdateError{"A"}); },
         "Что-то пошло не так, когда мы попытались обновить разрешения для пользователя A. Повторите попытку или "
         "обратитесь в службу поддержки."},
        {L::EN_US, [] { return text(P::VaultCreated{""}); }, " created"},
        {L::ES_ES, [] { return text(P::VaultCreated{"Casa"}); }, "Casa creada"},
        {L::FR, [] { return text(P::VaultCreated{"Maison"}); }, "Maison créé"},
        // Each locale's own marks around the vault name; an empty name leaves them side by side.
        {L::EN_US, [] { return text(P::VaultManageAccessTitleWithVaultName{""}); }, "Manage \u201c\u201d Access"},
        {L::DE, [] { return text(P::VaultManageAccessTitleWithVaultName{"A"}); },
         "Zugriff auf \u201eA\u201c verwalten"},
        {L::FR, [] { return text(P::VaultManageAccessTitleWithVaultName{""}); },
         "G\u00e9rer l'acc\u00e8s \u00e0 \u00ab\u00a0\u00a0\u00bb"},
        {L::JA, [] { return text(P::VaultManageAccessTitleWithVaultName{"A"}); }, "\u300cA\u300dアクセスを管理"},
        {L::NL, [] { return text(P::VaultManageAccessTitleWithVaultName{"A"}); }, "Toegang tot 'A' beheren"},
        {L::EO, [] { return text(P::VaultManageAccessTitleWithVaultName{"A"}); }, "Administri \"A\"-Atingon"},
        {L::ZH_TW, [] { return text(P::VaultManageAccessTitleWithVaultName{"A"}); }, "管理\u300cA\u300d的存取權限"},
    });
}

TEST(UpdateUserVaultFirstTexts, SharedTemplatesAndMarks) {
    // zh-CN and zh-TW read the required-field message alike; ja and ko attach their text to the
    // field name without a blank.
    use(L::ZH_CN);
    // The text is rendered and kept as a string before the locale changes, because the same phrase
    // rendered after the next use() would already be the zh-TW one.
    const std::string zh_cn = text(P::UserFeedbackReportRequiredFieldHelperMessage{"X"});
    use(L::ZH_TW);
    EXPECT_EQ(text(P::UserFeedbackReportRequiredFieldHelperMessage{"X"}), zh_cn);
    for (L locale : {L::JA, L::KO}) {
        use(locale);
        const std::string got = text(P::UserFeedbackReportRequiredFieldHelperMessage{"X"});
        // rfind with position 0 can match only at the very start, so this is a prefix test: it
        // gives 0 when the text begins with X and npos otherwise.
        EXPECT_EQ(got.rfind("X", 0), 0u) << name(locale);
        // X takes one byte, so index 1 is the first byte of the locale's own text. With a longer
        // field name the index would have to move.
        EXPECT_NE(got[1], ' ') << name(locale);
    }
    // The error label ends in a colon in every locale, the caller's text right after it.
    for (L locale : kAllLocales) {
        use(locale);
        // A one-letter argument makes the end of the text easy to take apart: the last byte must
        // be E, and what comes before it is the template alone.
        const std::string got = text(P::UpdatePreventedByApps{"E"});
        // Dropping one byte is right only because "E" is a single byte. In English this leaves a
        // head that ends in "Error: ".
        const std::string head = got.substr(0, got.size() - 1);
        EXPECT_EQ(got.back(), 'E') << name(locale);
        // The blank line is looked for in the head, so line feeds in the caller's text could not
        // satisfy the check.
        EXPECT_TRUE(contains(head, "\n\n")) << name(locale);
        // Three endings are accepted: a bare colon, a colon with a blank, and the full-width
        // colon. The last takes three bytes in UTF-8, so it has to be compared as a string and not
        // as a single char.
        EXPECT_TRUE(head.ends_with(":") || head.ends_with(": ") || head.ends_with("\uff1a")) << name(locale);
    }
    // The created and deleted vault's name opens every text; only ja follows it without a blank.
    for (L locale : kAllLocales) {
        use(locale);
        // Both texts are rendered when the inner loop starts, after use() has set the locale, and
        // the temporary list keeps them alive until that loop ends.
        for (const std::string& got : {text(P::VaultCreated{"V"}), text(P::VaultDeleted{"V"})}) {
            EXPECT_EQ(got[0], 'V') << name(locale);
            // Comparing two booleans checks both directions at once. "V created" has a blank at
            // index 1 and the locale is not ja, so true meets true; in ja both sides must be
            // false. A ja text that gained a blank fails just as another locale that lost one.
            EXPECT_EQ(got[1] == ' ', locale != L::JA) << name(locale) << ": " << got;
        }
    }
}

TEST(UpdateUserVaultFirstEnglish, LocalesThatShowEnglish) {
    // One phrase with the locales expected to show its English text. Being listed means only that
    // the two texts are equal; it does not tell a borrowed word from one left untranslated.
    struct Row {
        const char* what;
        // A callable is stored because the phrase has to be rendered anew under each locale; a
        // finished string would be fixed to the locale in force when the table was built.
        // std::function also gives the lambdas, each of its own type, one common member type.
        std::function<std::string()> make;
        // An initializer_list does not own its elements. The arrays behind these lists live as
        // long as rows because each Row is brace-initialised in place, so a Row copied out of this
        // test would be left with a dangling list.
        std::initializer_list<L> english;
    };
    // An empty list expects a text of its own in every other locale, Esperanto included. Arguments
    // such as "8" and "x" are the same whatever the locale, so only the template around them
    // decides the result. When a phrase gains a translation, its locale has to leave the list:
    // UpdatePreventedByApps names eo, and the table of literals above expects the English sentence
    // there, so both places change together.
    const Row rows[] = {
        {"Update", [] { return text(P::Update{}); }, {L::DE}},
        {"UpdateAvailableSettings", [] { return text(P::UpdateAvailableSettings{"8"}); }, {}},
        {"UpdatePreventedByApps", [] { return text(P::UpdatePreventedByApps{"x"}); }, {L::EO}},
        {"UpdateTagPermissionDenied", [] { return text(P::UpdateTagPermissionDenied{}); }, {L::EO}},
        {"StartOverSignIn", [] { return text(P::StartOverSignIn{}); }, {}},
        {"UseHttpsButton", [] { return text(P::UseHttpsButton{}); }, {}},
        {"UseQrCode", [] { return text(P::UseQrCode{}); }, {L::EO}},
        {"UseQrCodeInstead", [] { return text(P::UseQrCodeInstead{}); }, {L::EO}},
        {"RelatedFeatureLabel", [] { return text(P::UserFeedbackRelatedFeatureLabel{}); }, {L::EO}},
        {"DisabledMessage", [] { return text(P::UserFeedbackReportDisabledMessage{}); }, {}},
        {"Dogfooding", [] { return text(P::UserFeedbackReportPurposeDogfoodingLabel{}); },
         {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::PT_BR, L::RU}},
        {"RequiredField", [] { return text(P::UserFeedbackReportRequiredFieldHelperMessage{"x"}); }, {L::EO}},
        {"SeverityLabel", [] { return text(P::UserFeedbackReportSeverityLabel{}); }, {}},
        {"TypeBug", [] { return text(P::UserFeedbackReportTypeBugLabel{}); }, {L::DE, L::EO, L::FR, L::IT}},
        {"TypeFeedback", [] { return text(P::UserFeedbackReportTypeFeedbackLabel{}); },
         {L::DE, L::EO, L::IT, L::NL, L::PT_BR}},
        {"ScreenTitle", [] { return text(P::UserFeedbackScreenTitle{}); }, {L::EO}},
        {"UserMenuTooltip", [] { return text(P::UserMenuTooltip{}); }, {L::EO}},
        {"ImportBannerTitle", [] { return text(P::UserPreferencesImportBannerTitle{}); }, {L::EO, L::IT}},
        {"TelemetryTitle", [] { return text(P::UserPreferencesTelemetryTitle{}); }, {L::EO, L::IT}},
        {"UsernameTitleCase", [] { return text(P::UsernameTitleCase{}); }, {}},
        {"VaultAccess", [] { return text(P::VaultAccess{}); }, {}},
        {"VaultAccessFetchErrorHeader", [] { return text(P::VaultAccessFetchErrorHeader{}); }, {}},
        {"VaultAccessFailedToUpdateError", [] { return text(P::VaultAccessFailedToUpdateError{"x"}); }, {L::EO}},
        {"VaultAccessNoPeopleToShareWith", [] { return text(P::VaultAccessNoPeopleToShareWith{}); }, {L::EO}},
        {"VaultActionNetworkErrorHeader", [] { return text(P::VaultActionNetworkErrorHeader{}); }, {L::EO}},
        {"VaultCollections", [] { return text(P::VaultCollections{}); }, {L::FR}},
        {"VaultCreated", [] { return text(P::VaultCreated{"x"}); }, {}},
        {"VaultDeleted", [] { return text(P::VaultDeleted{"x"}); }, {}},
        {"VaultDescriptionAriaLabel", [] { return text(P::VaultDescriptionAriaLabel{}); }, {L::EO}},
        {"VaultDescriptionPlaceholderMobile", [] { return text(P::VaultDescriptionPlaceholderMobile{}); }, {}},
        {"VaultIconContentDescription", [] { return text(P::VaultIconContentDescription{}); }, {L::EO}},
        {"VaultIsSharedWithEveryone", [] { return text(P::VaultIsSharedWithEveryone{}); }, {L::EO}},
        {"VaultIsSharedWithOthers", [] { return text(P::VaultIsSharedWithOthers{}); }, {}},
        {"VaultManageAccessTitle", [] { return text(P::VaultManageAccessTitleWithVaultName{"x"}); }, {}},
        {"VaultNamePlaceholder", [] { return text(P::VaultNamePlaceholder{}); }, {L::EO}},
        {"VaultOptions", [] { return text(P::VaultOptionsAccessibilityLabel{}); }, {}},
    };
    // The label goes along with each check because the rows share this one call, and the line
    // number alone would not tell them apart.
    for (const Row& row : rows) expect_english_only_in(row.make, row.english, row.what);
}

// Each line ties two phrase types to the same wording, so giving one of them a text of its own
// means removing its line here.
TEST(UpdateUserVaultFirstAliases, SharedTexts) {
    // StartOverSignIn also has a row in the table of English texts, as do UsernameTitleCase and
    // VaultCollections. What that table establishes for them holds for their partners here too, as
    // long as the pairs agree.
    expect_same_texts<P::StartOverSignIn, P::UpdateDetails>("UpdateDetails");
    expect_same_texts<P::UsernameTitleCase, P::AutofillTutorialPretendWebsiteUsernameInputFieldTitle>(
        "AutofillTutorialPretendWebsiteUsernameInputFieldTitle");
    expect_same_texts<P::VaultCollections, P::SettingsCategoryTitleCollections>("SettingsCategoryTitleCollections");
    // Neither phrase of this pair, nor of the next, has a row in the table of English texts, so
    // that table says nothing about where they show English.
    expect_same_texts<P::ManageVaultButtonLabel, P::VaultManageAccess>("VaultManageAccess");
    expect_same_texts<P::CreateNewCollection, P::VaultNewCollection>("VaultNewCollection");
}

}  // namespace
