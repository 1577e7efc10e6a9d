// What only the data of the remaining security-report, web, welcome and count phrases decides: the
// day counts' plural choice where each locale's rule turns, the phrases that carry another's
// texts, the locales that show English, where each locale puts the arguments, and the characters
// and slips of the shipped texts that are easy to lose. The catalogue walk runs every phrase in
// every locale; the core tests hold what every phrase shares.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

TEST(SecurityReportWebWelcomeCounts, DayCountsTurnWhereEachLocaleRuleTurns) {
    const auto lower = [](std::uint32_t n) { return text(P::_DaysLowercase{n}); };
    expect_counts(
        {
            // One form only for exactly 1 (eo follows the English rule), 0 included in the plural.
            {L::EN_US, 0, "0 days"},       {L::EN_US, 1, "1 day"},        {L::EN_US, 21, "21 days"},
            {L::EN_US, kMax, "4294967295 days"},
            {L::EO, 0, "0 days"},          {L::EO, 1, "1 day"},           {L::EO, 2, "2 days"},
            {L::DE, 1, "1 Tag"},           {L::DE, 0, "0 Tagen"},         {L::ES_ES, 11, "11 días"},
            {L::IT, 1, "1 giorno"},        {L::NL, 0, "0 dagen"},
            // 0 and 1 take the singular in fr and pt-BR.
            {L::FR, 0, "0 jour"},          {L::FR, 1, "1 jour"},          {L::FR, 2, "2 jours"},
            {L::PT_BR, 0, "0 dia"},        {L::PT_BR, 2, "2 dias"},
            // Russian one, few and many, by the last two digits.
            {L::RU, 0, "0 дней"},          {L::RU, 1, "1 день"},          {L::RU, 2, "2 дня"},
            {L::RU, 5, "5 дней"},          {L::RU, 11, "11 дней"},        {L::RU, 21, "21 день"},
            {L::RU, 22, "22 дня"},         {L::RU, 111, "111 дней"},      {L::RU, kMax, "4294967295 дней"},
            // One form for every count; no blank in ja and ko only.
            {L::JA, 1, "1日"},             {L::KO, 22, "22일"},           {L::ZH_CN, 1, "1 天"},
            {L::ZH_TW, 0, "0 天"},
        },
        lower);
    const auto title = [](std::uint32_t n) { return text(P::_DaysTitlecase{n}); };
    expect_counts({{L::EN_US, 1, "1 Day"},
                   {L::EN_US, 0, "0 Days"},
                   {L::EO, 5, "5 Days"},
                   {L::IT, 1, "1 Giorno"},
                   {L::IT, 2, "2 Giorni"},
                   {L::DE, 1, "1 Tag"},
                   {L::FR, 0, "0 jour"},
                   {L::RU, 3, "3 дня"}},
                  title);
}

TEST(SecurityReportWebWelcomeShared, PhrasesThatCarryAnothersTexts) {
    expect_same_texts<P::HeedmarkTitle, P::SettingsDeveloperSectionLocalDiskScanTitle>("LocalDiskScanTitle");
    expect_same_texts<P::HeedmarkTwoFactorAvailable, P::TwoFactorAuthenticationEmptyStateTitle>("TwoFactorTitle");
    expect_same_texts<P::HeedmarkUnsecuredWebsites, P::UnsecuredWebsitesEmptyStateTitle>("UnsecuredWebsitesTitle");
    expect_same_texts<P::HeedmarkWeakPasswords, P::WeakPasswordsEmptyStateTitle>("WeakPasswordsTitle");

    for (L locale : kAllLocales) {
        use(locale);
        const bool cjk = listed({L::JA, L::KO, L::ZH_CN, L::ZH_TW}, locale);
        // The singular and plural titles of a finding share one text in ja, ko, zh-CN and zh-TW only.
        EXPECT_EQ(text(P::HeedmarkWeakPassword{}) == text(P::HeedmarkWeakPasswords{}), cjk) << name(locale);
        EXPECT_EQ(text(P::HeedmarkUnsecuredWebsite{}) == text(P::HeedmarkUnsecuredWebsites{}), cjk) << name(locale);
        EXPECT_EQ(text(P::HeedmarkVulnerablePassword{}) == text(P::HeedmarkVulnerablePasswords{}), cjk)
            << name(locale);
        // The conflict button tells title case apart in en-US, eo and pt-BR alone.
        EXPECT_EQ(text(P::HeedmarkViewConflictsBannerButton{}) != text(P::HeedmarkViewConflictsBannerButtonCapitalized{}),
                  listed({L::EN_US, L::EO, L::PT_BR}, locale))
            << name(locale);
        // ja greets with one word in two phrases and gives both wrong-account titles one text.
        EXPECT_EQ(text(P::Welcome{}) == text(P::WelcomeSlide1Title{}), locale == L::JA) << name(locale);
        EXPECT_EQ(text(P::HeedmarkWrongAccountBannerTitle{}) == text(P::HeedmarkWrongAccountByPolicyBannerTitle{}),
                  locale == L::JA)
            << name(locale);
    }
}

TEST(SecurityReportWebWelcomeEnglish, OnlyTheListedLocalesShowTheEnglishText) {
    const auto all = {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW};
    expect_english_only_in([] { return text(P::HeedmarkTitle{}); }, all, "HeedmarkTitle");
    expect_english_only_in([] { return text(P::HeedmarkShareCardTitle{}); }, all, "ShareCardTitle");
    expect_english_only_in([] { return text(P::_Quorvel{}); }, all, "_Quorvel");
    expect_english_only_in([] { return text(P::HeedmarkTweetMyScoreLabel{}); }, {L::NL, L::RU}, "Tweet");
    expect_english_only_in([] { return text(P::ZoomMenuTitle{}); }, {L::EO, L::ES_ES, L::FR, L::IT}, "ZoomMenuTitle");
    expect_english_only_in([] { return text(P::HeedmarkShareCardImageAltText{87, "x"}); }, {}, "ImageAltText");
    expect_english_only_in([] { return text(P::HeedmarkShowItemsLabel{3, "x"}); }, {}, "ShowItemsLabel");
    expect_english_only_in([] { return text(P::HeedmarkSnippetConflictsDescription{}); }, {L::EO}, "SnippetConflicts");
    expect_english_only_in([] { return text(P::HeedmarkSubTitle{}); }, {}, "SubTitle");
    expect_english_only_in([] { return text(P::HeedmarkViewConflictsBannerButton{}); }, {L::EO}, "ViewConflicts");
    expect_english_only_in([] { return text(P::HeedmarkWeakPassword{}); }, {}, "WeakPassword");
    expect_english_only_in([] { return text(P::HeedmarkWrongAccount{}); }, {L::EO}, "WrongAccount");
    expect_english_only_in([] { return text(P::WeakPasswordEmptyStateDescription{}); }, {}, "WeakEmptyState");
    expect_english_only_in([] { return text(P::WebAuthnLockReasonEnableFaceId{}); }, {}, "LockReasonFaceId");
    expect_english_only_in([] { return text(P::WebAuthnLockReasonEnableDeviceUnlock{}); }, {L::EO}, "DeviceUnlock");
    expect_english_only_in([] { return text(P::WebAuthnSignInCodeDescription{}); }, {L::EO}, "SignInCode");
    expect_english_only_in([] { return text(P::WebauthnSelector{}); }, {L::EO}, "WebauthnSelector");
    expect_english_only_in([] { return text(P::Welcome{}); }, {}, "Welcome");
    expect_english_only_in([] { return text(P::WelcomeSlide1Title{}); }, {}, "Slide1Title");
    expect_english_only_in([] { return text(P::WelcomeSlide2Title{}); }, {L::EO}, "Slide2Title");
    expect_english_only_in([] { return text(P::WelcomeSlide5SubTitle{}); }, {L::EO}, "Slide5SubTitle");
    expect_english_only_in([] { return text(P::WelcomeSlide5Title{}); }, {}, "Slide5Title");
    expect_english_only_in([] { return text(P::WindowMenuTitle{}); }, {L::EO}, "WindowMenuTitle");
    expect_english_only_in([] { return text(P::WindowsHelloUserVerificationContext{}); }, {}, "WindowsHello");
    expect_english_only_in([] { return text(P::Yes{}); }, {L::EO}, "Yes");
    expect_english_only_in([] { return text(P::_QuorvelIsTryingToAllowSshAccessFor_{"a", "b"}); }, {L::EO}, "Ssh");
    expect_english_only_in([] { return text(P::_DaysLowercase{2}); }, {L::EO}, "_DaysLowercase");
}

TEST(SecurityReportWebWelcomeTexts, ArgumentsStandWhereEachLocalePutsThem) {
    expect_cases({
        // The count and the counted word: nl joins them, fr sets a no-break space before the colon.
        {L::EN_US, [] { return text(P::HeedmarkShowItemsLabel{3, "Logins"}); }, "3 Logins: Show Items"},
        {L::NL, [] { return text(P::HeedmarkShowItemsLabel{3, "Logins"}); }, "3Logins: Items tonen"},
        {L::FR, [] { return text(P::HeedmarkShowItemsLabel{3, "Logins"}); }, "3 Logins\u00a0: Afficher les éléments"},
        {L::EN_US, [] { return text(P::HeedmarkShowCredentialsLabel{2, ""}); }, "2 : Show Credentials"},
        {L::FR, [] { return text(P::HeedmarkShowCredentialsWithoutCountLabel{"x"}); }, "x\u00a0: Afficher les identifiants"},
        // ja: a blank before the full-width colon without a count, none after the counted word.
        {L::JA, [] { return text(P::HeedmarkShowCredentialsWithoutCountLabel{"x"}); }, "x \uff1a認証情報を表示"},
        {L::JA, [] { return text(P::HeedmarkShowCredentialsLabel{2, "x"}); }, "2 x\uff1a認証情報を表示"},
        // The score's rating in ASCII parentheses in ko, full-width ones that end the text in zh-CN.
        {L::KO, [] { return text(P::HeedmarkShareCardImageAltText{87, "Excellent"}); },
         "Quorvel에서 내 Heedmark 보안 점수는 87(Excellent)입니다"},
        {L::ZH_CN, [] { return text(P::HeedmarkShareCardImageAltText{87, "Excellent"}); },
         "我在 Quorvel 的 Heedmark 安全分数是 87\uff08Excellent\uff09"},
        {L::EN_US, [] { return text(P::HeedmarkShareCardImageAltText{0, "x"}); },
         "My Heedmark security score in Quorvel is 0 which is x"},
        // The command-line prompt names the place first in ja, ko, zh-CN and zh-TW.
        {L::EN_US, [] { return text(P::_QuorvelIsTryingToAllowCliAccessFor_{"Personal", "Terminal"}); },
         "Quorvel is trying to authorize CLI access to your account \u201cPersonal\u201d in \u201cTerminal\u201d"},
        {L::JA, [] { return text(P::_QuorvelIsTryingToAllowCliAccessFor_{"Personal", "Terminal"}); },
         "Quorvelは、\u300cTerminal\u300dでCLIによるアカウント\u300cPersonal\u300dへのアクセスを許可しようとしています"},
        {L::ZH_TW, [] { return text(P::_QuorvelIsTryingToAllowCliAccessFor_{"A", "B"}); },
         "Quorvel 正嘗試授權 CLI 存取你在\u300cB\u300d中的帳號\u300cA\u300d"},
        // Marks around each argument: „“ de, « » with no-break spaces fr, none in the ru SSH prompts.
        {L::DE, [] { return text(P::_QuorvelIsTryingToAllowCliAccessFor_{"A", "B"}); },
         "Quorvel versucht, CLI Zugriff auf Ihr Konto \u201eA\u201c in \u201eB\u201c zu erlauben"},
        {L::FR, [] { return text(P::_QuorvelIsTryingToAllowCliAccessFor_{"A", "B"}); },
         "Quorvel essaie d'autoriser l'accès CLI à votre compte «\u00a0A\u00a0» dans «\u00a0B\u00a0»"},
        {L::RU, [] { return text(P::_QuorvelIsTryingToAllowSshAccessFor_{"Terminal", "Work"}); },
         "Quorvel пытается разрешить приложению Terminal использовать ключ Work для SSH"},
        {L::RU, [] { return text(P::_QuorvelIsTryingToAllowSshAccessForFingerprint_{"A", "B"}); },
         "Quorvel пытается разрешить приложению A использовать ключ с отпечатком пальцев B для SSH"},
        {L::EN_US, [] { return text(P::_QuorvelIsTryingToAllowSshAccessFor_{"", "Work"}); },
         "Quorvel is trying to allow \u201c\u201d to use the key \u201cWork\u201d for SSH"},
        {L::EN_US, [] { return text(P::_QuorvelIsTryingToAllowSshAccessForFingerprint_{"A", "B"}); },
         "Quorvel is trying to allow \u201cA\u201d to use the key with fingerprint \u201cB\u201d for SSH"},
    });
    // The SSH prompts keep the key after the program in every locale.
    for (L locale : kAllLocales) {
        use(locale);
        for (const std::string& t : {text(P::_QuorvelIsTryingToAllowSshAccessFor_{"P1", "K2"}),
                                     text(P::_QuorvelIsTryingToAllowSshAccessForFingerprint_{"P1", "K2"})}) {
            EXPECT_LT(t.find("P1"), t.find("K2")) << name(locale) << ": " << t;
            EXPECT_TRUE(contains(t, "Quorvel")) << name(locale);
        }
    }
}

TEST(SecurityReportWebWelcomeTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // Typographic apostrophes where the English has them, typewriter ones elsewhere.
        {L::EN_US, [] { return text(P::HeedmarkUnsecureUrlDescription{}); },
         "Websites that use HTTP URLs aren\u2019t secure. Try changing the URL to use HTTPS to secure your connection to "
         "the site."},
        {L::EO, [] { return text(P::WebAuthnSignInCodeDescription{}); },
         "Look for a request on any app or browser where you\u2019ve already signed in to Quorvel with a passkey"},
        {L::EO, [] { return text(P::HeedmarkWrongAccountDescription{}); },
         "We found items that may not belong in this account. Double check that they're in the right spot."},
        {L::EN_US, [] { return text(P::WebauthnSyncMessage{}); },
         "Your changes won't be available on other devices until you verify with your security key."},
        {L::FR, [] { return text(P::WrongAppLocation{}); },
         "Quorvel n'est pas installé dans /Applications. Veuillez déplacer Quorvel et redémarrer l'application."},
        {L::EO, [] { return text(P::YouCantUndoThisAction{}); }, "You can't undo this action."},
        // Blanks after an ideographic full stop, and one that ends the text.
        {L::JA, [] { return text(P::HeedmarkWeakPasswordsDescription{}); },
         "脆弱なパスワードを推測するのは簡単です。 アカウントを安全に保つために強力なパスワードを生成してください。"},
        // Gender-neutral forms: the schwa (U+0259) in it, the slash in es-ES.
        {L::IT, [] { return text(P::Welcome{}); }, "Benvenut\u0259"},
        {L::IT, [] { return text(P::WelcomeToQuorvel{}); }, "Benvenut\u0259 in Quorvel"},
        {L::ES_ES, [] { return text(P::Welcome{}); }, "Bienvenido/a"},
        // Closing full stops: de alone in the Windows Hello context, de and ja in the sign-in hint.
        {L::DE, [] { return text(P::WindowsHelloUserVerificationContext{}); }, "Quorvel überprüft Ihre Identität."},
        {L::PT_BR, [] { return text(P::WindowsHelloUserVerificationContext{}); }, "O Quorvel está verificando sua identidade"},
        // zh-CN gives Face ID and Touch ID their own names; zh-TW keeps them.
        {L::ZH_CN, [] { return text(P::WebAuthnLockReasonEnableFaceId{}); }, "你需要先通过通行密钥登录才能使用面容 ID。"},
        {L::ZH_CN, [] { return text(P::WebAuthnLockReasonEnableTouchId{}); }, "你需要先通过通行密钥登录才能使用触控 ID。"},
        // pt-BR names a password where two texts mean the passkey.
        {L::PT_BR, [] { return text(P::WebAuthnLockReasonEnableDeviceUnlock{}); },
         "Você precisa fazer login com sua senha antes de desbloquear o dispositivo."},
        // The Applications folder as a path, a translated path or in words.
        {L::NL, [] { return text(P::WrongAppLocation{}); },
         "Quorvel is niet geïnstalleerd in de map /Applicaties. Verplaats Quorvel en start de app opnieuw op."},
        {L::ZH_TW, [] { return text(P::WrongAppLocation{}); },
         "Quorvel 並未安裝在 /Applications 中，請移動 Quorvel 後重新啟動應用程式。"},
        // Slips that belong to the shipped texts.
        {L::NL, [] { return text(P::HeedmarkSnippetConflicts{}); }, "Knipselsconflicten"},
        {L::NL, [] { return text(P::ZoomMenuTitle{}); }, "Vegroten/verkleinen"},
        {L::NL, [] { return text(P::HeedmarkShareCardImageAltText{87, "x"}); },
         "Mijn Heedmark-beveiligingsscore in @Quorvel is 87, dat x is"},
        {L::PT_BR, [] { return text(P::_QuorvelIsTryingToAllowCliAccessFor_{"A", "B"}); },
         "O Quorvel está tentando autorizar o acesso de CLI à sua conta \u201cA\u201d in \u201cB\u201d"},
        {L::DE, [] { return text(P::_DaysTitlecase{2}); }, "2 Tagen"},
        {L::RU, [] { return text(P::WrongAppLocation{}); },
         "Quorvel не устанавливается в папке Приложения. Пожалуйста, переместите Quorvel и перезапустите приложение."},
        {L::KO, [] { return text(P::WelcomeSlide1Title{}); }, "간편한 로그인 환경에"},
        {L::KO, [] { return text(P::WelcomeSlide2Title{}); }, "오신 걸 환영합니다"},
        {L::EO, [] { return text(P::HeedmarkShowItemsLabel{1, "x"}); }, "1 x: Malkaŝi Erojn"},
    });

    use(L::ZH_CN);
    const std::string apps = text(P::HeedmarkWrongAccountByPolicyBannerGetTheAppsDescription{});
    EXPECT_TRUE(apps.ends_with("\u3002 ")) << apps;
    use(L::ZH_TW);
    const std::string wrong = text(P::HeedmarkWrongAccountDescription{});
    EXPECT_EQ(wrong.find("\u3002"), wrong.find("\u3002 ")) << wrong;
    EXPECT_EQ(occurrences(wrong, " "), 1u) << wrong;

    // Every locale names the breach service's host once, in brackets in the description only, and
    // the two web schemes once each; the sign-in hint closes with a full stop in de and ja alone.
    for (L locale : kAllLocales) {
        use(locale);
        const std::string description = text(P::HeedmarkVulnerablePasswordsDescription{});
        const std::string learn_more = text(P::HeedmarkVulnerablePasswordLearnMore{});
        EXPECT_EQ(occurrences(description, "haveibeenpwned.com"), 1u) << name(locale);
        EXPECT_EQ(occurrences(description, "[haveibeenpwned.com]"), 1u) << name(locale);
        EXPECT_EQ(occurrences(learn_more, "haveibeenpwned.com"), 1u) << name(locale);
        EXPECT_FALSE(contains(learn_more, "[")) << name(locale);
        EXPECT_EQ(learn_more.starts_with("haveibeenpwned.com"), listed({L::JA, L::KO}, locale)) << name(locale);
        EXPECT_EQ(description.starts_with("["), locale == L::JA) << name(locale);
        const std::string website = text(P::HeedmarkUnsecuredWebsiteDescription{});
        EXPECT_EQ(occurrences(website, "http://"), 1u) << name(locale);
        EXPECT_EQ(occurrences(website, "https://"), 1u) << name(locale);
        const std::string hint = text(P::WebAuthnSignInCodeDescription{});
        EXPECT_EQ(hint.ends_with(".") || hint.ends_with("\u3002"), listed({L::DE, L::JA}, locale)) << name(locale);
        EXPECT_TRUE(contains(hint, "Quorvel")) << name(locale);
    }
}

}  // namespace
