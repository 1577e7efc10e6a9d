// Behaviour of the guided-experience, generic and help phrases: texts with characters that are
// easy to lose, where each locale puts the arguments and that they are inserted byte for byte,
// the locales that show English, the phrases that share their texts, doubled text, more_actions
// and equality.
//
// Every test case runs in its own process, but each one still sets the locale and the doubled
// switch itself so that no case depends on the environment it was started from.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace ql = qv_localization;
namespace P = qv_localization::Phrase;
using L = ql::SupportedLocales;
using namespace catalogue_test;

bool ends_with(std::string_view s, std::string_view tail) {
    // The size test has to stand first. The sizes are unsigned, so for "ab" against "abc" the
    // difference 2 - 3 would wrap to a huge position and substr would throw std::out_of_range; the
    // && stops before that and gives false.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Needs no size test, unlike ends_with: substr from position 0 cuts the count to what is there, so
// a text shorter than head yields a shorter piece that compares unequal. An empty head matches
// every text.
bool starts_with(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// ---------------------------------------------------------------------------------------------
// Texts

TEST(GuidedExperienceGenericHelpTexts, QuotedTextsKeepTheirBytes) {
    expect_cases({
        // Three full stops against the ellipsis character.
        {L::EN_US, [] { return text(P::GenericLoadingLabel{}); }, "Loading..."},
        {L::DE, [] { return text(P::GenericLoadingLabel{}); }, "Wird geladen \u2026"},
        {L::EN_US, [] { return text(P::GetSaferollMenuTitle{}); }, "Get Saferoll\u2026"},
        {L::DE, [] { return text(P::GetSaferollMenuTitle{}); }, "Saferoll abrufen\u2026"},
        {L::JA, [] { return text(P::GetSaferollMenuTitle{}); }, "Saferoll\u3092\u5165\u624b\u2026"},
        // Capitalisation of the two copy confirmations.
        {L::EN_US, [] { return text(P::GenericItemFieldCopySuccess{}); }, "Field Copied"},
        {L::EN_US, [] { return text(P::GenericItemFieldSecretReferenceCopySuccess{}); }, "Secret Reference copied"},
        // Typographic against straight apostrophes and quotation marks.
        {L::EN_US, [] { return text(P::GuidedExperienceAllowNewDeviceDenyMessage{}); },
         "If this isn\u2019t you, deny the request."},
        {L::EN_US, [] { return text(P::GuidedExperienceOpenQuorvelOnDeviceSigningIn{}); },
         "Open Quorvel on the device you're signing in to."},
        {L::EN_US, [] { return text(P::GuidedExperienceOpenQuorvelOnDeviceSignedIn{}); },
         "Open the Quorvel mobile app on a device where you\u2019re signed in."},
        {L::EN_US, [] { return text(P::GuidedExperienceChooseScanQr{}); }, "Choose \u201cScan QR Code.\u201d"},
        {L::EN_US, [] { return text(P::GuidedExperienceSelectAccountAvatar{}); }, "Select \u201dSign in.\u201d"},
        {L::EN_US, [] { return text(P::GuidedExperienceSelectSignIn{}); }, "Select \u201cSign in.\u201d"},
        {L::KO, [] { return text(P::GuidedExperienceSelectAccountAvatar{}); }, "\u201d로그인\u201d을 선택합니다."},
        {L::KO, [] { return text(P::GuidedExperienceSelectSignIn{}); }, "\u201c로그인\u201d을 선택합니다."},
        {L::EN_US, [] { return text(P::HelpMenuElementWhatsNew{}); }, "What\u2019s New"},
        {L::FR, [] { return text(P::HelpWithAccount{}); }, "Obtenir de l\u2019aide pour votre compte"},
        {L::FR, [] { return text(P::HelpMenuElementSupportCommunity{}); }, "Communauté d'aide"},
        {L::PT_BR, [] { return text(P::GuidedExperienceChooseScanQr{}); }, "Escolha \"Digitalizar Código QR\""},
        {L::JA, [] { return text(P::GuidedExperienceAccountDetailsSignInAddressLocationEmail{}); },
         "\u300cWelcome to Quorvel\u300dメールアドレスを確認してください。"},
        // No-break spaces of the French texts.
        {L::FR, [] { return text(P::GuidedExperienceSelectAccountAvatar{}); }, "Sélectionnez «\u00a0Se connecter\u00a0»."},
        {L::FR, [] { return text(P::GuidedExperienceSelectSignIn{}); }, "Sélectionnez «\u00a0Se connecter\u00a0»."},
        {L::FR, [] { return text(P::GuidedExperienceSelectScanQr{}); }, "Sélectionnez «\u00a0Scanner le code QR\u00a0»."},
        {L::FR, [] { return text(P::HavingTrouble{}); }, "Des problèmes\u00a0?"},
        // Final full stops: missing in ja, added in de and ja, a digit after it in zh-CN and zh-TW.
        {L::JA, [] { return text(P::GuidedExperienceChooseSetUpAnotherDevice{}); },
         "\u300c別のデバイスをセットアップ\u300dを選択します"},
        {L::JA, [] { return text(P::GuidedExperienceChooseScanQr{}); }, "\u300cQRコードを使用\u300dを選択します。"},
        {L::DE, [] { return text(P::GuidedSetupScanForAppStore{}); },
         "Scannen Sie den QR-Code, um zum App Store zu gelangen."},
        {L::JA, [] { return text(P::GuidedSetupVisitLinkBelow{}); }, "以下のリンクに進む。"},
        {L::ZH_CN, [] { return text(P::GuidedSignInExperienceScanQrCodeInstructions{}); },
         "在 Quorvel 移动应用中使用\u201c扫描二维码\u201d立即登录。1"},
        {L::ZH_TW, [] { return text(P::GuidedSignInExperienceScanQrCodeInstructions{}); },
         "在 Quorvel 行動應用程式中使用\u300c掃描 QR Code\u300d立即登入。1"},
        // Spelling that belongs to the text: "acount", "お" before Corvith, 説 (U+8AAC) beside 說 (U+8AAA).
        {L::NL, [] { return text(P::GuidedExperiencePasskeySignInText{}); },
         "Je acount is beveiligd met een passkey. Gebruik een ander apparaat waarop je al bent ingelogd om door te "
         "gaan met instellen."},
        {L::JA, [] { return text(P::GuidedExperienceGetLinkDialogBody{}); },
         "このリンクにはおCorvithが含まれています。CorvithはQuorvelアカウントのパスワードとともにアカウントを保護します。"},
        {L::ZH_TW, [] { return text(P::HelpMenuTitle{}); }, "\u8aac\u660e"},
        {L::ZH_TW, [] { return text(P::HelpWithAccount{}); }, "取得有關您帳號的\u8aaa\u660e"},
        {L::DE, [] { return text(P::GuidedExperienceAllowNewDeviceDenyMessage{}); },
         "Wenn das nicht Sie sind, lehnen Sie die Anfrage ab."},
        {L::EN_US, [] { return text(P::HardwareSoftwareCategoryLabel{}); }, "Hardware & Software"},
    });

    // Characters that a text must hold although nobody quotes the whole text.
    for (L locale : {L::DE, L::ES_ES, L::JA, L::NL}) {
        // The locale has to be set before text() runs, here and in the loops below, since the
        // phrase object itself names none. The one-argument form also leaves the text undoubled,
        // which ends_with and starts_with rely on.
        use(locale);
        // Only the end is checked, so the wording before it may change freely. Three full stops
        // would fail here: they are the bytes 2E 2E 2E, while U+2026 is E2 80 A6. The locale name
        // goes into the message because the failing expression alone does not tell which pass of
        // the loop it came from.
        EXPECT_TRUE(ends_with(text(P::GenericLoadingLabel{}), "\u2026")) << name(locale);
    }
    use(L::PT_BR);
    EXPECT_TRUE(contains(text(P::GuidedExperienceAccountDetailsSignInAddressLocationEmail{}), "\""));
    EXPECT_FALSE(contains(text(P::GuidedExperienceAccountDetailsSignInAddressLocationEmail{}), "\u201c"));
    use(L::NL);
    // Looks for the button name together with both of its marks, so a typographic mark on either
    // side fails, as does a changed button name.
    EXPECT_TRUE(contains(text(P::GuidedSignInExperienceScanQrCodeInstructions{}), "\"QR-code scannen\""));
    use(L::FR);
    // The spaces inside the guillemets are U+00A0. An ordinary space looks the same on screen but
    // is a different byte sequence, and it would let a line break separate the mark from its word.
    EXPECT_TRUE(contains(text(P::GuidedSignInExperienceScanQrCodeInstructions{}), "«\u00a0Scanner le code QR\u00a0»"));
    // Both texts are built once, while French is still the current locale, and the braced list
    // keeps them alive for the whole loop. A call to use() inside the body would therefore not
    // change what is checked.
    for (const std::string& t :
         {text(P::GuidedExperienceChooseScanQr{}), text(P::GuidedExperienceChooseSetUpAnotherDevice{})}) {
        // The opening and the closing side are tested separately because the words between them
        // differ from phrase to phrase. The text itself is the message, as it shows which of the
        // two phrases failed.
        EXPECT_TRUE(contains(t, "«\u00a0") && contains(t, "\u00a0»")) << t;
    }

    // Names that stay in Latin letters in every locale.
    for (L locale : kAllLocales) {
        use(locale);
        // These checks ask only that the name occurs, not where, because word order varies by
        // language: Japanese opens with it in "Saferollを入手…", English ends with it in "Get
        // Saferoll…". EXPECT_TRUE does not stop the test, so a single run reports all locales that
        // lost a name.
        EXPECT_TRUE(contains(text(P::GetSaferollMenuTitle{}), "Saferoll")) << name(locale);
        EXPECT_TRUE(contains(text(P::GuidedExperienceUseYourSroll{}), "Saferoll")) << name(locale);
        EXPECT_TRUE(contains(text(P::GuidedExperienceWheresMyCorvith{}), "Corvith")) << name(locale);
        EXPECT_TRUE(contains(text(P::HelpMenuElementNewsletter{}), "Quorvel")) << name(locale);
        EXPECT_TRUE(contains(text(P::HelpMenuElementReviewQuorvel{}), "Quorvel")) << name(locale);
        EXPECT_TRUE(contains(text(P::HideQuorvelMenuTitle{}), "Quorvel")) << name(locale);
        EXPECT_TRUE(contains(text(P::GuidedExperienceSignInQuorvelComTitle{}), "quorvel.com")) << name(locale);
        EXPECT_TRUE(contains(text(P::GuidedExperienceSignInQuorvelComAccessibilityLabel{}), "quorvel.com"))
            << name(locale);
    }
    for (L locale : {L::JA, L::KO}) {
        use(locale);
        // Stricter than the loop above for these two locales: the address must be the very first
        // thing in the title and in the accessibility label, with no quotation mark or blank
        // before it.
        EXPECT_TRUE(starts_with(text(P::GuidedExperienceSignInQuorvelComTitle{}), "quorvel.com")) << name(locale);
        EXPECT_TRUE(starts_with(text(P::GuidedExperienceSignInQuorvelComAccessibilityLabel{}), "quorvel.com"))
            << name(locale);
    }
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(GuidedExperienceGenericHelpArguments, EachLocalePutsThemInItsPlace) {
    // Empty arguments show which blanks belong to the template: "Allow  to sign in?" keeps the
    // blank on either side of the gap, and the German text then begins with a blank. The Russian
    // row with "{2}" and "{1}" guards against inserting one argument after the other. Filling {1}
    // first and then {2} would turn both places into {1}, the reverse order would turn both into
    // {2}; the expected text has {2} for the place and {1} for the account.
    expect_cases({
        {L::EN_US, [] { return text(P::GettingStartedWith{"Notes"}); }, "Getting Started with Notes"},
        {L::EO, [] { return text(P::GettingStartedWith{"Notes"}); }, "Getting Started with Notes"},
        {L::DE, [] { return text(P::GettingStartedWith{"Notes"}); }, "Erste Schritte mit Notes"},
        {L::JA, [] { return text(P::GettingStartedWith{"Notes"}); }, "Notesを使い始める"},
        {L::KO, [] { return text(P::GettingStartedWith{"Notes"}); }, "Notes에서 시작하기"},
        {L::EN_US, [] { return text(P::GettingStartedWith{""}); }, "Getting Started with "},
        {L::JA, [] { return text(P::GettingStartedWith{""}); }, "を使い始める"},

        {L::EO, [] { return text(P::GuidedExperienceAllowNewDeviceText1{"Laptop"}); }, "Allow Laptop to sign in?"},
        {L::RU, [] { return text(P::GuidedExperienceAllowNewDeviceText1{"Laptop"}); },
         "Разрешить устройству Laptop войти в аккаунт?"},
        {L::JA, [] { return text(P::GuidedExperienceAllowNewDeviceText1{"Laptop"}); },
         "Laptopのサインインを許可しますか\uff1f"},
        {L::FR, [] { return text(P::GuidedExperienceAllowNewDeviceText1{"Laptop"}); },
         "Autoriser Laptop à se connecter\u00a0?"},
        {L::EN_US, [] { return text(P::GuidedExperienceAllowNewDeviceText1{""}); }, "Allow  to sign in?"},
        {L::DE, [] { return text(P::GuidedExperienceAllowNewDeviceText1{""}); },
         " erlauben, eine Anmeldung vorzunehmen?"},

        {L::EN_US, [] { return text(P::GuidedExperienceAllowNewDeviceText2{"Berlin", "Work"}); },
         "A new device near Berlin is trying to sign in to your Work account."},
        {L::JA, [] { return text(P::GuidedExperienceAllowNewDeviceText2{"Berlin", "Work"}); },
         "Berlinの近くの新規デバイスがあなたのWorkアカウントにサインインしようとしています。"},
        {L::KO, [] { return text(P::GuidedExperienceAllowNewDeviceText2{"Berlin", "Work"}); },
         "Berlin 근처의 새로운 장치가 회원님의 Work 계정에 로그인하려고 합니다."},
        {L::RU, [] { return text(P::GuidedExperienceAllowNewDeviceText2{"Berlin", "Work"}); },
         "Новое устройство (около этого места: Berlin) пытается войти в ваш аккаунт Work."},

        {L::DE, [] { return text(P::GuidedExperienceAllowNewDeviceToAccount{"Work"}); },
         "Eine neue App oder ein neuer Browser fordert einen Verschlüsselungscode an, um auf Ihr Work-Konto "
         "zuzugreifen."},
        {L::NL, [] { return text(P::GuidedExperienceAllowNewDeviceToAccount{"Work"}); },
         "Een nieuwe app of browser vraagt om een encryptiesleutel voor toegang tot je Work-account."},

        {L::EO, [] { return text(P::GuidedExperienceRegionDropdownAccessibilityLabelRegionChanged{"Europe"}); },
         "Region has changed to Europe."},
        {L::DE, [] { return text(P::GuidedExperienceRegionDropdownAccessibilityLabelRegionChanged{"Europe"}); },
         "Die Region wurde in Europe geändert."},
        {L::JA, [] { return text(P::GuidedExperienceRegionDropdownAccessibilityLabelRegionChanged{"Europe"}); },
         "地域がEuropeに変更されました。"},
        {L::KO, [] { return text(P::GuidedExperienceRegionDropdownAccessibilityLabelRegionChanged{"Europe"}); },
         "지역이 Europe(으)로 변경되었습니다."},
        {L::EN_US, [] { return text(P::GuidedExperienceRegionDropdownAccessibilityLabelRegionChanged{""}); },
         "Region has changed to ."},

        {L::EO, [] { return text(P::GuidedExperienceSsoSignInText{"Okta"}); },
         "Your account is secured with a single sign-on provider. You will need to sign in with Okta to continue "
         "setting up."},
        {L::RU, [] { return text(P::GuidedExperienceSsoSignInText{"Okta"}); },
         "Ваш аккаунт защищен провайдером технологии единого входа (SSO). Чтобы продолжить настройку, вам нужно будет "
         "войти в систему с Okta."},
        {L::JA, [] { return text(P::GuidedExperienceSsoSignInText{"Okta"}); },
         "アカウントはシングルサインオンプロバイダで保護されています。設定を続けるにはOktaでサインインする必要があります。"},
        {L::EN_US, [] { return text(P::GuidedExperienceSsoSignInText{""}); },
         "Your account is secured with a single sign-on provider. You will need to sign in with  to continue setting "
         "up."},
        {L::JA, [] { return text(P::GuidedExperienceSsoSignInText{""}); },
         "アカウントはシングルサインオンプロバイダで保護されています。設定を続けるにはでサインインする必要があります。"},

        // An argument is written as it is, never read as a template.
        {L::EN_US, [] { return text(P::GuidedExperienceAllowNewDeviceText2{"{2}", "%s"}); },
         "A new device near {2} is trying to sign in to your %s account."},
        {L::RU, [] { return text(P::GuidedExperienceAllowNewDeviceText2{"{2}", "{1}"}); },
         "Новое устройство (около этого места: {2}) пытается войти в ваш аккаунт {1}."},
        {L::EN_US, [] { return text(P::GettingStartedWith{"{1}"}); }, "Getting Started with {1}"},
        {L::JA, [] { return text(P::GuidedExperienceSsoSignInText{"{1} %d"}); },
         "アカウントはシングルサインオンプロバイダで保護されています。設定を続けるには{1} %dでサインインする必要があります。"},
    });

    // Where an argument stands in the locales whose whole template is not fixed.
    for (L locale : kAllLocales) {
        use(locale);
        // Kept in a variable so that both position checks and their messages refer to the same
        // text.
        const std::string started = text(P::GettingStartedWith{"Notes"});
        const bool first = locale == L::JA || locale == L::KO;
        // Comparing two booleans checks both directions: Japanese or Korean fails if the argument
        // no longer comes first, and another locale fails if it suddenly does. A new locale that
        // opens with the argument has to be added to the condition above.
        EXPECT_EQ(starts_with(started, "Notes"), first) << name(locale) << ": " << started;
        if (!first) {
            // The blank in " Notes" matters: it demands a separate word at the very end, so a
            // missing blank, a full stop or a suffix after the name fails. "Erste Schritte mit
            // Notes" passes.
            EXPECT_TRUE(ends_with(started, " Notes")) << name(locale) << ": " << started;
        }

        const std::string allow = text(P::GuidedExperienceAllowNewDeviceText1{"Laptop"});
        // A different set from the one for GettingStartedWith: German and Dutch put the device
        // first here as well. With "Laptop" the German template gives "Laptop erlauben, eine
        // Anmeldung vorzunehmen?", while English starts with "Allow".
        const bool opens = locale == L::DE || locale == L::JA || locale == L::KO || locale == L::NL;
        EXPECT_EQ(starts_with(allow, "Laptop"), opens) << name(locale) << ": " << allow;

        const std::string near = text(P::GuidedExperienceAllowNewDeviceText2{"Berlin", "Work"});
        // The place comes before the account in every locale, so swapped arguments show up here
        // even where the full sentence is not spelled out. If "Berlin" is absent, find returns
        // npos, the largest size_t, which is less than nothing, and the check fails.
        EXPECT_LT(near.find("Berlin"), near.find("Work")) << name(locale) << ": " << near;

        const std::string region = text(P::GuidedExperienceRegionDropdownAccessibilityLabelRegionChanged{"Europe"});
        // In these three locales words follow the region, as in "Die Region wurde in Europe
        // geändert." or "地域がEuropeに変更されました。", so the text cannot end with the name and its full
        // stop.
        const bool inside = locale == L::DE || locale == L::JA || locale == L::KO;
        // Accepts the Latin full stop or the ideographic one, U+3002, so a locale may use its own
        // punctuation. As the result is compared with !inside, the three locales above must match
        // neither ending and the others must match one of them.
        EXPECT_EQ(ends_with(region, "Europe.") || ends_with(region, "Europe\u3002"), !inside)
            << name(locale) << ": " << region;

        const std::string sso = text(P::GuidedExperienceSsoSignInText{"Okta"});
        // Korean attaches its object particle directly to the name. Which form is right depends on
        // the last sound of the name, which a template cannot know, so both are written: 을(를). A
        // blank after "Okta" would therefore be wrong here, and the general check below does not
        // apply.
        if (locale == L::KO) {
            EXPECT_TRUE(contains(sso, " Okta을(를)")) << sso;
        } else if (locale != L::JA && locale != L::RU) {
            // Demands a blank on both sides of the name. Japanese is left out because it writes
            // the name without blanks, "にはOktaで", and Russian because its sentence ends with
            // "Okta."; the table above fixes both of those texts in full.
            EXPECT_TRUE(contains(sso, " Okta ")) << name(locale) << ": " << sso;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// English texts and shared texts

TEST(GuidedExperienceGenericHelpLocales, EnglishOnlyWhereListed) {
    // The braces list the locales whose text equals the English one; the string only labels a
    // failure. EN_US appears in none of the lists. Translating a phrase for a listed locale, or
    // dropping a translation elsewhere, means changing the list in the same step.
    expect_english_only_in([] { return text(P::GoBack{}); }, {L::EO}, "GoBack");
    // Traditional Chinese is listed for this label only. Its scan instructions above are
    // translated, though they too keep "QR Code" in Latin letters.
    expect_english_only_in([] { return text(P::GenericQrCodeLabel{}); }, {L::EO, L::ZH_TW}, "GenericQrCodeLabel");
    expect_english_only_in([] { return text(P::GuidedExperienceOtherSignInOptionsTitle{}); }, {L::EO, L::PT_BR},
                           "OtherSignInOptionsTitle");
    expect_english_only_in([] { return text(P::GuidedExperienceGetLink{}); }, {L::EO}, "GetLink");
    // Dutch is listed because its text equals the English "Help". The comparison sees only equal
    // bytes and cannot tell a word that two languages share from a text left in English, so a
    // listed locale is not necessarily untranslated.
    expect_english_only_in([] { return text(P::HelpMenuTitle{}); }, {L::EO, L::NL}, "HelpMenuTitle");
    // This list has to agree with the one for HelpMenuTitle, because SharedTexts requires both
    // phrases to have the same text in each locale. The same holds for the two SupportCommunity
    // phrases that follow.
    expect_english_only_in([] { return text(P::FeedbackMenuTooltip{}); }, {L::EO, L::NL}, "FeedbackMenuTooltip");
    expect_english_only_in([] { return text(P::HelpMenuElementSupportCommunity{}); }, {L::EO, L::NL},
                           "HelpSupportCommunity");
    expect_english_only_in([] { return text(P::FeedbackMenuElementSupportCommunity{}); }, {L::EO, L::NL},
                           "FeedbackSupportCommunity");
    expect_english_only_in([] { return text(P::HideSidebar{}); }, {L::EO}, "HideSidebar");
    expect_english_only_in([] { return text(P::HelpWithAccount{}); }, {L::EO}, "HelpWithAccount");
    expect_english_only_in([] { return text(P::HelpMenuElementNewsletter{}); }, {L::EO}, "Newsletter");
    expect_english_only_in([] { return text(P::HavingTrouble{}); }, {L::EO}, "HavingTrouble");
    expect_english_only_in([] { return text(P::GuidedSignInExperienceScanAgainTitle{}); }, {L::EO}, "ScanAgainTitle");
    expect_english_only_in([] { return text(P::GuidedSetupAutofillAndAccessMobile{}); }, {L::EO},
                           "AutofillAndAccessMobile");
    expect_english_only_in([] { return text(P::GuidedExperienceSigningIntoAnotherAccount{}); }, {L::EO},
                           "SigningIntoAnotherAccount");
    expect_english_only_in([] { return text(P::GuidedExperienceChannelTimedOut{}); }, {L::EO}, "ChannelTimedOut");
    // For phrases with arguments each locale gets the same value, so any difference between two
    // results comes from the templates.
    expect_english_only_in([] { return text(P::GettingStartedWith{"Notes"}); }, {L::EO}, "GettingStartedWith");
    expect_english_only_in([] { return text(P::GuidedExperienceAllowNewDeviceText1{"Laptop"}); }, {L::EO},
                           "AllowNewDeviceText1");
    expect_english_only_in([] { return text(P::GuidedExperienceSsoSignInText{"Okta"}); }, {L::EO}, "SsoSignInText");
    // Texts of their own in every locale, Esperanto included.
    expect_english_only_in([] { return text(P::Group{}); }, {}, "Group");
    // An empty list is the strictest form: a single locale that shows the English text makes it
    // fail.
    expect_english_only_in([] { return text(P::GenericErrorSomethingWentWrong{}); }, {}, "SomethingWentWrong");
    expect_english_only_in([] { return text(P::GenericItemFieldSecretReferenceCopySuccess{}); }, {},
                           "SecretReferenceCopySuccess");
    expect_english_only_in([] { return text(P::GuidedSetupAnotherDevice{}); }, {}, "SetupAnotherDevice");
    // The equality test relies on the same fact: with Esperanto set, this phrase must not equal
    // "Open the file to begin installation".
    expect_english_only_in([] { return text(P::GuidedSetupOpenFile{}); }, {}, "OpenFile");
    expect_english_only_in([] { return text(P::HelpMenuElementFileIssue{}); }, {}, "FileIssue");
    expect_english_only_in([] { return text(P::HelpMenuElementReviewQuorvel{}); }, {}, "ReviewQuorvel");
    expect_english_only_in([] { return text(P::HideQuorvelMenuTitle{}); }, {}, "HideQuorvel");
}

TEST(GuidedExperienceGenericHelpLocales, SharedTexts) {
    // The phrases are separate types that happen to hold the same texts, so a new wording for one
    // has to be made in the other too, in every locale. They are passed as types, which leaves no
    // place for an argument.
    expect_same_texts<P::GuidedExperienceUseThisCamera, P::GuidedSignInExperienceScannerStepTwo>("ScannerStepTwo");
    expect_same_texts<P::HelpMenuElementSupportCommunity, P::FeedbackMenuElementSupportCommunity>("SupportCommunity");
    expect_same_texts<P::HelpMenuTitle, P::FeedbackMenuTooltip>("FeedbackMenuTooltip");

    // The avatar step differs from the sign-in step only where it opens its quotation with ”.
    for (L locale : kAllLocales) {
        use(locale);
        const bool differs = locale == L::EN_US || locale == L::EO || locale == L::KO;
        EXPECT_EQ(text(P::GuidedExperienceSelectAccountAvatar{}) != text(P::GuidedExperienceSelectSignIn{}), differs)
            << name(locale);
    }
}

// ---------------------------------------------------------------------------------------------
// Doubled text, more_actions and equality

TEST(GuidedExperienceGenericHelpDoubled, TextBlankText) {
    // The closing true switches doubling on for the whole table. Arguments are inserted before the
    // text is doubled, so "Notes" appears twice. An empty argument keeps its two blanks within
    // each half, while a single blank joins the halves: "Allow  to sign in? Allow  to sign in?".
    // Short results are written out in full so that the expectation does not rest on twice()
    // alone.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::GoBack{}); }, "Go back Go back"},
            {L::EN_US, [] { return text(P::GetSaferollMenuTitle{}); }, "Get Saferoll\u2026 Get Saferoll\u2026"},
            {L::EN_US, [] { return text(P::GettingStartedWith{"Notes"}); },
             "Getting Started with Notes Getting Started with Notes"},
            {L::EN_US, [] { return text(P::GuidedExperienceAllowNewDeviceText1{""}); },
             "Allow  to sign in? Allow  to sign in?"},
            {L::EN_US, [] { return text(P::GuidedExperienceAllowNewDeviceText2{"Berlin", "Work"}); },
             twice("A new device near Berlin is trying to sign in to your Work account.")},
            {L::EN_US, [] { return text(P::GuidedExperienceRegionDropdownAccessibilityLabelRegionChanged{""}); },
             "Region has changed to . Region has changed to ."},
            {L::DE, [] { return text(P::GuidedExperienceRegionDropdownAccessibilityLabelRegionChanged{"Europe"}); },
             "Die Region wurde in Europe geändert. Die Region wurde in Europe geändert."},
            {L::EN_US, [] { return text(P::GuidedExperienceSsoSignInText{"Okta"}); },
             twice("Your account is secured with a single sign-on provider. You will need to sign in with Okta to "
                   "continue setting up.")},
            {L::PT_BR, [] { return text(P::GuidedExperienceChooseScanQr{}); },
             "Escolha \"Digitalizar Código QR\" Escolha \"Digitalizar Código QR\""},
            {L::ZH_CN, [] { return text(P::GuidedSignInExperienceScanQrCodeInstructions{}); },
             twice("在 Quorvel 移动应用中使用\u201c扫描二维码\u201d立即登录。1")},
            {L::EN_US, [] { return text(P::GuidedExperienceGetLinkDialogTitle{}); },
             "Don\u2019t share this link Don\u2019t share this link"},
            {L::EN_US, [] { return text(P::HideOthersMenuTitle{}); }, "Hide Others Hide Others"},
            {L::EN_US, [] { return text(P::HelpMenuTitle{}); }, "Help Help"},
        },
        true);

    // The borrowed and the owned text are the same bytes, doubled or not.
    for (bool doubled : {false, true}) {
        // Runs the same checks with the switch off and then on, setting it at the start of each
        // pass so that the second does not inherit the state of the first.
        use(L::EN_US, doubled);
        // Fixes the borrowed text against literals. Without it, the comparisons below would still
        // hold if the borrowed and the owned text were wrong in the same way. The view is compared
        // within the expression that creates the phrase and is not kept beyond it.
        EXPECT_EQ(P::GuidedExperienceAllowFullAccess{}.localize<std::string_view>(),
                  doubled ? "Transfer key Transfer key" : "Transfer key");
        EXPECT_EQ(text(P::GuidedExperienceAllowFullAccess{}), P::GuidedExperienceAllowFullAccess{}.localize<std::string_view>());
        EXPECT_EQ(text(P::GuidedSetupDownloadDesktopApp{}), P::GuidedSetupDownloadDesktopApp{}.localize<std::string_view>());
        EXPECT_EQ(text(P::GuidedExperienceSaferollText{}), P::GuidedExperienceSaferollText{}.localize<std::string_view>());
        // A new stream for each pass, since str() returns everything written so far and the second
        // pass would otherwise also see the undoubled text of the first.
        std::ostringstream shown;
        shown << P::GuidedSetupInstallExtension{};
        // Writing a phrase to a stream has to follow the doubled switch as localize does, with
        // nothing added before or after the text.
        EXPECT_EQ(shown.str(), doubled ? twice("Install the extension for your browser")
                                       : "Install the extension for your browser");
    }
}

TEST(GuidedExperienceGenericHelpMoreActions, TextThenSeparatorThenMoreActions) {
    // The result is the phrase, then ". ", then the words for more actions in the current locale:
    // "Having trouble?" becomes "Having trouble?. More Actions", and a text with its own full stop
    // shows two. German takes "Mehr Aktionen", Esperanto the English words. In the doubled table
    // "Go back" gives "Go back Go back" + ". " + "More Actions More Actions"; doubling the joined
    // text instead would give "Go back. More Actions Go back. More Actions".
    expect_cases({
        {L::EN_US, [] { return P::GoBack{}.more_actions(); }, "Go back. More Actions"},
        {L::EN_US, [] { return P::GettingStartedWith{"Notes"}.more_actions(); },
         "Getting Started with Notes. More Actions"},
        // Nothing is trimmed: the text's own full stop, quotation mark or question mark stays.
        {L::EN_US, [] { return P::GuidedExperienceChannelTimedOutDesc{}.more_actions(); },
         "The device-to-device secure communication channel expired. Please try again.. More Actions"},
        {L::EN_US, [] { return P::GuidedExperienceChooseScanQr{}.more_actions(); },
         "Choose \u201cScan QR Code.\u201d. More Actions"},
        {L::EN_US, [] { return P::HavingTrouble{}.more_actions(); }, "Having trouble?. More Actions"},
        {L::EN_US, [] { return P::GuidedSetupAnotherDevice{}.more_actions(); }, "Set up another device.. More Actions"},
        {L::EN_US, [] { return P::GuidedExperienceScanQrCodeSubtitle{}.more_actions(); },
         "From an Saferoll or another device. More Actions"},
        {L::EN_US, [] { return P::GuidedExperienceAllowNewDeviceToAccount{"Work"}.more_actions(); },
         "A new app or browser is requesting an encryption key to access your Work account.. More Actions"},
        {L::EN_US, [] { return P::GuidedExperienceRegionDropdownAccessibilityLabelRegionChanged{"Europe"}.more_actions(); },
         "Region has changed to Europe.. More Actions"},
        {L::EN_US, [] { return P::GuidedExperienceSsoSignInText{"Okta"}.more_actions(); },
         "Your account is secured with a single sign-on provider. You will need to sign in with Okta to continue "
         "setting up.. More Actions"},
        {L::EN_US, [] { return P::HelpMenuElementWhatsNew{}.more_actions(); }, "What\u2019s New. More Actions"},
        {L::EO, [] { return P::HelpMenuTitle{}.more_actions(); }, "Help. More Actions"},
        {L::DE, [] { return P::GuidedExperienceAllowNewDeviceDenyMessage{}.more_actions(); },
         "Wenn das nicht Sie sind, lehnen Sie die Anfrage ab.. Mehr Aktionen"},
    });

    // Doubled: each part is doubled by itself, the whole is not doubled again.
    expect_cases(
        {
            {L::EN_US, [] { return P::GoBack{}.more_actions(); }, "Go back Go back. More Actions More Actions"},
            {L::EN_US, [] { return P::GuidedExperienceGetLink{}.more_actions(); },
             "Get link Get link. More Actions More Actions"},
            {L::EN_US, [] { return P::GuidedExperienceWheresMyCorvith{}.more_actions(); },
             "Find your Corvith Find your Corvith. More Actions More Actions"},
            {L::EN_US, [] { return P::GuidedSetupInstallDesktopApp{}.more_actions(); },
             "Install the desktop app Install the desktop app. More Actions More Actions"},
            {L::EN_US, [] { return P::GettingStartedWith{"X"}.more_actions(); },
             "Getting Started with X Getting Started with X. More Actions More Actions"},
        },
        true);
}

TEST(GuidedExperienceGenericHelpEquality, ComparesBytesOfTheCurrentText) {
    // Holds for all comparisons up to the next use(). The same phrases return below under other
    // settings, so the expected booleans are only meaningful together with the use() call above
    // them.
    use(L::EN_US);
    expect_equality(P::GoBack{}, "Go back", true, "GoBack");
    expect_equality(P::GenericLoadingLabel{}, "Loading...", true, "Loading");
    // The ellipsis character takes three bytes in UTF-8, just like the three full stops, so both
    // texts have the same length and only their content tells them apart.
    expect_equality(P::GenericLoadingLabel{}, "Loading\u2026", false, "Loading");
    // Here the phrase holds the typographic apostrophe and the straight one is refused. The next
    // check is the reverse: SigningIn holds the straight one, so the typographic form must not
    // match.
    expect_equality(P::GuidedExperienceAllowNewDeviceDenyMessage{}, "If this isn't you, deny the request.", false,
                    "DenyMessage");
    expect_equality(P::GuidedExperienceOpenQuorvelOnDeviceSigningIn{},
                    "Open Quorvel on the device you\u2019re signing in to.", false, "SigningIn");
    expect_equality(P::GuidedExperienceSelectAccountAvatar{}, "Select \u201dSign in.\u201d", true, "AccountAvatar");
    expect_equality(P::GuidedExperienceSelectAccountAvatar{}, "Select \u201cSign in.\u201d", false, "AccountAvatar");
    expect_equality(P::GuidedExperienceSelectSignIn{}, "Select \u201cSign in.\u201d", true, "SelectSignIn");
    expect_equality(P::GuidedSetupDownloadQuorvel{}, "Download Quorvel", true, "DownloadQuorvel");
    // One letter short of the real text: equality has to cover the full length and not stop once
    // the shorter text has matched.
    expect_equality(P::GuidedSetupDownloadQuorvel{}, "Download Quorve", false, "DownloadQuorvel");
    expect_equality(P::HelpMenuElementGettingStarted{}, "Getting Started", true, "GettingStarted");

    // Esperanto equals the English text for phrases that list it in EnglishOnlyWhereListed, down
    // to the straight apostrophe in "you're". GuidedSetupOpenFile has a text of its own there, so
    // the English wording is refused.
    use(L::EO);
    expect_equality(P::GoBack{}, "Go back", true, "GoBack");
    expect_equality(P::HavingTrouble{}, "Having trouble?", true, "HavingTrouble");
    expect_equality(P::GuidedExperienceOpenQuorvelOnDeviceSigningIn{},
                    "Open Quorvel on the device you're signing in to.", true, "SigningIn");
    expect_equality(P::GuidedSetupOpenFile{}, "Open the file to begin installation", false, "OpenFile");

    // The same phrases that matched in English must now refuse those texts: equality follows the
    // current locale and does not fall back to English. The German deny message is checked both
    // ways, so a comparison that simply returned false would not pass.
    use(L::DE);
    expect_equality(P::GoBack{}, "Go back", false, "GoBack");
    expect_equality(P::HelpMenuElementGettingStarted{}, "Getting Started", false, "GettingStarted");
    expect_equality(P::GuidedSetupDownloadQuorvel{}, "Download Quorvel", false, "DownloadQuorvel");
    expect_equality(P::GuidedExperienceAllowNewDeviceDenyMessage{}, "If this isn\u2019t you, deny the request.", false,
                    "DenyMessage");
    expect_equality(P::GuidedExperienceAllowNewDeviceDenyMessage{},
                    "Wenn das nicht Sie sind, lehnen Sie die Anfrage ab.", true, "DenyMessage");

    // With doubling on, equality is measured against the doubled text, so "Go back Go back"
    // matches and the plain "Go back" no longer does. "Getting Started", which matched in the
    // first block, is refused for the same reason.
    use(L::EN_US, true);
    expect_equality(P::GoBack{}, "Go back Go back", true, "GoBack");
    expect_equality(P::GoBack{}, "Go back", false, "GoBack");
    expect_equality(P::HavingTrouble{}, "Having trouble? Having trouble?", true, "HavingTrouble");
    expect_equality(P::GuidedSetupDownloadQuorvel{}, "Download Quorvel Download Quorvel", true, "DownloadQuorvel");
    expect_equality(P::HelpMenuElementGettingStarted{}, "Getting Started", false, "GettingStarted");
    expect_equality(P::GuidedExperienceViewAccountDetails{}, "View account details View account details", true,
                    "ViewAccountDetails");
}

}  // namespace
