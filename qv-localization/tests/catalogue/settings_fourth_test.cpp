// What only the fourth part of the settings texts decides: the locales that show English, the
// phrases that share their texts, where each count rule turns (the locales that keep one form for
// every count included), where the re-authorisation template puts its argument, and the characters
// of the shipped texts that are easy to lose (no-break and zero-width spaces, trailing blanks,
// line feeds, full-width colons, the ellipsis) along with the slips that belong to the texts.
// Every phrase is already walked in every locale by the catalogue walk.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// The largest count a phrase can be given here, 4294967295. Carried through a signed 32-bit
// integer it would come out as -1, so the rows that use it also hold that the number stays
// unsigned up to the last digit.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// The getters are lambdas because a phrase's text depends on the locale in force when text() runs;
// a string built beforehand would be fixed to one locale. The list names the locales whose text
// equals the en-US one, so a new translation means taking its locale out of the list, and a lost
// one shows up as a locale that the list lacks.
TEST(SettingsFourthEnglish, OnlyTheListedLocalesShowTheEnglishText) {
    // Seven locales keep the English word. The remaining ones have their own, such as "Ateliers"
    // in fr and "實驗室" in zh-TW, both pinned in the texts test below.
    expect_english_only_in([] { return text(P::SettingsLabs{}); },
                           {L::DE, L::EO, L::ES_ES, L::IT, L::NL, L::PT_BR, L::RU}, "SettingsLabs");
    // An empty list is the strictest case: no locale besides en-US may show the English text, eo
    // included.
    expect_english_only_in([] { return text(P::SettingsLabsPrimary{}); }, {}, "LabsPrimary");
    // Phrases with a count are compared at one fixed number. At 3, eo gives the English plural
    // sentence, in line with its row for 5 in the plural test.
    expect_english_only_in([] { return text(P::SettingsManagedMessage{3}); }, {L::EO}, "ManagedMessage");
    expect_english_only_in([] { return text(P::SettingsNotificationsSubtitle{}); }, {L::EO}, "NotificationsSubtitle");
    expect_english_only_in([] { return text(P::SettingsPrivacyCheckForPasskeysLabel{}); }, {}, "PasskeysLabel");
    expect_english_only_in([] { return text(P::SettingsPrivacyCheckForTwoFactorAuthenticationLabel{}); }, {L::EO},
                           "TwoFactorLabel");
    expect_english_only_in([] { return text(P::SettingsPrivacyCheckForTwoFactorAuthenticationText{}); }, {},
                           "TwoFactorText");
    expect_english_only_in([] { return text(P::SettingsPrivacyCheckForVulnerablePasswordsText{}); }, {L::EO},
                           "VulnerablePasswordsText");
    expect_english_only_in([] { return text(P::SettingsPrivacyLocationPermissionSuccessLabel{}); }, {},
                           "LocationPermission");
    expect_english_only_in([] { return text(P::SettingsPromptCancelButtonLabel{}); }, {}, "PromptCancel");
    expect_english_only_in([] { return text(P::SettingsPromptDisableButtonLabel{}); }, {L::EO}, "PromptDisable");
    expect_english_only_in([] { return text(P::SettingsPromptQuitNowButtonLabel{}); }, {}, "PromptQuitNow");
    // The argument is the same "5 min" for each locale, so a difference can come only from the
    // words of the template around it.
    expect_english_only_in([] { return text(P::SettingsSafariExtensionRequireAuthorizationAfterDescription{"5 min"}); },
                           {L::EO}, "SafariDescription");
    // The steps of one list can differ in language: eo has its own text for step 1 ("1. Malfermu
    // la Agordajn aplikaĵon") but shows English for step 4, hence the different lists on these two
    // lines.
    expect_english_only_in([] { return text(P::SettingsSecurityAlertPromptPINFaceIdSteps1{}); }, {}, "Steps1");
    expect_english_only_in([] { return text(P::SettingsSecurityAlertPromptPINFaceIdSteps4{}); }, {L::EO}, "Steps4");
    expect_english_only_in([] { return text(P::SettingsSecurityAutoLockAfterMenuLinuxAndWindowsDesktopLabel{}); }, {},
                           "LinuxAndWindowsLabel");
    expect_english_only_in([] { return text(P::SettingsSecurityAutoLockAfterMenuDeviceLabel{}); }, {L::EO},
                           "DeviceLabel");
    // fr's one template reads like the English plural, so a count of 1 tells them apart.
    expect_english_only_in([] { return text(P::SettingsSecurityAutoLockAfter_MinuteMenuEntry{1}); }, {}, "Minutes");
    expect_english_only_in([] { return text(P::SettingsSecurityAutoLockMacLabelWithProfiles{}); }, {}, "WithProfiles");
    expect_english_only_in([] { return text(P::SettingsSecurityBlockSleepEnabledMacos{}); }, {L::EO}, "BlockSleepMacos");
    expect_english_only_in([] { return text(P::SettingsSecurityClearClipboardLabel{}); }, {}, "ClearClipboard");
    // eo splits the two clipboard phrases. The desktop one reads as in English, while the mobile
    // one is translated ("Forigi ion, ke vi kopias..."), so the desktop list holds eo and the
    // mobile list is empty.
    expect_english_only_in([] { return text(P::SettingsSecurityClearClipboardContentsAfter_SecondsDesktopLabel{5}); },
                           {L::EO}, "SecondsDesktop");
    expect_english_only_in([] { return text(P::SettingsSecurityClearClipboardContentsAfter_SecondsMobileLabel{5}); }, {},
                           "SecondsMobile");
    expect_english_only_in([] { return text(P::SettingsSecurityConfirmAccountPasswordAfterDaysLabel{5}); }, {L::EO},
                           "ConfirmDays");
    expect_english_only_in([] { return text(P::SettingsSecurityDeviceBasedUnlockAskAgainInterval_HourMenuEntry{5}); },
                           {L::EO}, "UnlockHours");
    expect_english_only_in([] { return text(P::SettingsSecurityDisabledLabelFaceId{}); }, {L::EO}, "LabelFaceId");
    expect_english_only_in([] { return text(P::SettingsSecurityDisabledTouchIDTitle{}); }, {}, "TouchIDTitle");
}

// These pairs are separate phrase types with the same wording. A translation changed in one of
// them has to be changed in its partner too, or this test fails.
TEST(SettingsFourthShared, PhrasesThatShareTheirTexts) {
    // Both texts therefore end in the ellipsis character, and the rows below can pin the entry in
    // en-US and de and the title in ja without repeating each for the other.
    expect_same_texts<P::SettingsMenuEntry, P::SettingsMenuTitle>("MenuTitle");
    // Since the two are equal, the eo entry for the macOS phrase in the English test above holds
    // for the mobile phrase as well.
    expect_same_texts<P::SettingsSecurityBlockSleepEnabledMacos, P::SettingsSecurityBlockSleepEnabledMobile>(
        "BlockSleepMobile");
    // The auto-lock "never" entry is the common side of this comparison and the next, so three
    // phrases are tied together: if both pass, the confirmation and device-unlock texts also equal
    // each other.
    expect_same_texts<P::SettingsSecurityAutoLockNeverMenuEntry, P::SettingsSecurityConfirmAccountPasswordAfterNeverLabel>(
        "ConfirmNever");
    expect_same_texts<P::SettingsSecurityAutoLockNeverMenuEntry,
                      P::SettingsSecurityDeviceBasedUnlockAskAgainInterval_NeverMenuEntry>("UnlockNever");
    // ja names the device and the Linux and Windows idle time alike.
    use(L::JA);
    // Both calls read the locale set just before. The equality is stated for ja alone and says
    // nothing about the other locales.
    EXPECT_EQ(text(P::SettingsSecurityAutoLockAfterMenuDeviceLabel{}),
              text(P::SettingsSecurityAutoLockAfterMenuLinuxAndWindowsDesktopLabel{}));
}

// Each row gives a locale, a count and the whole expected text, so it checks the chosen form and
// the place of the number together. The counts sit at the turning points: 0 and 1, where fr and
// pt-BR part from the English rule, and for ru numbers whose last digit and last two digits point
// to different forms.
TEST(SettingsFourthPlural, EachRuleTurnsWhereItsLocaleSays) {
    // Russian looks at the last two digits first. 21 ends in 1 and not in 11, so it takes the
    // singular "параметр"; 22 takes the few form "параметра"; 111 ends in 11 and takes the many
    // form "параметров" despite its last digit. The ja text has no blank after the asterisk,
    // unlike the other rows.
    expect_counts({{L::EN_US, 1, "* 1 setting on this page is controlled by your administrator."},
                   {L::EN_US, 0, "* 0 settings on this page are controlled by your administrator."},
                   {L::EO, 5, "* 5 settings on this page are controlled by your administrator."},
                   {L::DE, 0, "* 0 Einstellungen auf dieser Seite werden von Ihrem Administrator verwaltet."},
                   {L::FR, 0, "* 0 paramètre de cette page est géré par votre administrateur."},
                   {L::FR, 2, "* 2 paramètres de cette page sont gérés par votre administrateur."},
                   {L::PT_BR, 0, "* 0 configuração desta página é controlada pelo seu administrador."},
                   {L::PT_BR, 2, "* 2 configurações desta página são controladas pelo seu administrador."},
                   // The es-ES plural keeps its shipped "están controlado".
                   {L::ES_ES, 2, "* 2 ajustes de esta página están controlado por tu administrador."},
                   {L::RU, 21, "* 21 параметр настроек на этой странице управляется вашим администратором."},
                   {L::RU, 22, "* 22 параметра настроек на этой странице управляются вашим администратором."},
                   {L::RU, 111, "* 111 параметров настроек на этой странице управляются вашим администратором."},
                   {L::JA, 1, "*このページの1つの設定は、管理者によってコントロールされています。"},
                   {L::KO, 0, "* 이 페이지에서 0개의 설정은 귀하의 관리자가 관리하고 있습니다."},
                   {L::ZH_CN, kMax, "* 此页面中的 4294967295 项设置由您的管理员控制。"}},
                  [](std::uint32_t n) { return text(P::SettingsManagedMessage{n}); });
    // The count rule and the template are separate matters: fr treats 0 and 1 as singular
    // elsewhere, yet this phrase has one fr text, so 1 gives "1 minutes". eo is translated here
    // and turns as English does, with "minuto" for 1 and "minutoj" for 0. ja sets a blank before
    // its unit and ko does not.
    expect_counts({{L::EN_US, 1, "1 minute"},
                   {L::EN_US, 0, "0 minutes"},
                   {L::EN_US, kMax, "4294967295 minutes"},
                   {L::EO, 1, "1 minuto"},
                   {L::EO, 0, "0 minutoj"},
                   {L::FR, 1, "1 minutes"},
                   {L::FR, 0, "0 minutes"},
                   {L::PT_BR, 0, "0 minuto"},
                   {L::PT_BR, 2, "2 minutos"},
                   {L::NL, 0, "0 minuten"},
                   {L::RU, 21, "21 минута"},
                   {L::RU, 22, "22 минуты"},
                   {L::RU, 11, "11 минут"},
                   {L::KO, 1, "1분"},
                   {L::JA, 1, "1 分"},
                   {L::ZH_TW, 0, "0 分鐘"}},
                  [](std::uint32_t n) { return text(P::SettingsSecurityAutoLockAfter_MinuteMenuEntry{n}); });
    // ru abbreviates the unit to "сек.", so 1 and 5, which fall under different forms, differ here
    // in the number alone. The mobile phrase below spells the word out and does show the forms.
    expect_counts({{L::EN_US, 1, "Remove copied information and one-time passwords after 1 second"},
                   {L::EO, 0, "Remove copied information and one-time passwords after 0 seconds"},
                   // fr: a no-break space between the count and the word.
                   {L::FR, 0, "Supprimer les informations copiées et les mots de passe à usage unique après 0\u00a0seconde"},
                   {L::FR, 2, "Supprimer les informations copiées et les mots de passe à usage unique après 2\u00a0secondes"},
                   {L::PT_BR, 30, "Remova informações copiadas e senhas de uso único após 30 segundo"},
                   {L::RU, 1, "Удалить скопированную информацию и одноразовые пароли через 1 сек."},
                   {L::RU, 5, "Удалить скопированную информацию и одноразовые пароли через 5 сек."}},
                  [](std::uint32_t n) {
                      return text(P::SettingsSecurityClearClipboardContentsAfter_SecondsDesktopLabel{n});
                  });
    // The ru rows again depend on two digits: 101 ends in 01 and gives "секунду", 4 gives
    // "секунды", and 14 gives "секунд" because 12 to 14 are taken out of the few form although
    // they end in 2 to 4.
    expect_counts({{L::EN_US, 5, "Remove anything you copy after approximately 5 seconds."},
                   {L::EO, 1, "Forigi ion, ke vi kopias, post kiam proksimume 1 sekundo."},
                   {L::EO, 2, "Forigi ion, ke vi kopias, post kiam proksimume 2 sekundoj."},
                   {L::FR, 1, "Supprimez tout ce que vous avez copié après environ 1 seconde."},
                   {L::PT_BR, 1, "Remova qualquer coisa que você copiar após aproximadamente 1 segundos."},
                   {L::RU, 101, "Удалить все копируемое примерно через 101 секунду."},
                   {L::RU, 4, "Удалить все копируемое примерно через 4 секунды."},
                   {L::RU, 14, "Удалить все копируемое примерно через 14 секунд."}},
                  [](std::uint32_t n) {
                      return text(P::SettingsSecurityClearClipboardContentsAfter_SecondsMobileLabel{n});
                  });
    // 12 is the telling ru row: its last digit alone would give "дня" as for 3, but the teens take
    // "дней". In zh-CN the number opens the text and the word for "after" closes it, so the phrase
    // can't be built from a fixed prefix.
    expect_counts({{L::EN_US, 1, "After 1 day"},
                   {L::EO, 0, "After 0 days"},
                   {L::DE, 0, "Nach 0 Tagen"},
                   {L::FR, 0, "Après 0 jour"},
                   {L::PT_BR, 0, "Após 0 dia"},
                   {L::PT_BR, 2, "Após 2 dias"},
                   {L::RU, 101, "Через 101 день"},
                   {L::RU, 3, "Через 3 дня"},
                   {L::RU, 12, "Через 12 дней"},
                   {L::ZH_CN, 1, "1 天后"}},
                  [](std::uint32_t n) { return text(P::SettingsSecurityConfirmAccountPasswordAfterDaysLabel{n}); });
    // The device-unlock day entry differs from the confirmation one in pt-BR's singular only.
    expect_counts({{L::EN_US, 1000, "After 1000 days"},
                   {L::PT_BR, 0, "Depois de 0 dia"},
                   {L::PT_BR, 2, "Após 2 dias"},
                   {L::NL, 1, "Na 1 dag"},
                   {L::NL, 5, "Na 5 dagen"},
                   {L::IT, 0, "Dopo 0 giorni"},
                   {L::KO, 1, "1일 후"}},
                  [](std::uint32_t n) {
                      // The count goes in as bare digits: 1000 must read "After 1000 days", so a
                      // formatter that groups thousands would break the en-US row.
                      return text(P::SettingsSecurityDeviceBasedUnlockAskAgainInterval_DayMenuEntry{n});
                  });
    // nl uses "uur" for 1 and for 5, although its day entry does change from "dag" to "dagen"; the
    // two nl rows keep the hour from being given a plural by analogy. The zh-TW row puts the
    // largest count at the very start of the text.
    expect_counts({{L::EN_US, 1, "After 1 hour"},
                   {L::EO, 2, "After 2 hours"},
                   {L::NL, 1, "Na 1 uur"},
                   {L::NL, 5, "Na 5 uur"},
                   {L::FR, 0, "Après 0 heure"},
                   {L::PT_BR, 1, "Depois de 1 hora"},
                   {L::PT_BR, 2, "Após 2 horas"},
                   {L::RU, 21, "Через 21 час"},
                   {L::RU, 3, "Через 3 часа"},
                   {L::RU, 12, "Через 12 часов"},
                   {L::ZH_TW, kMax, "4294967295 小時後"}},
                  [](std::uint32_t n) {
                      return text(P::SettingsSecurityDeviceBasedUnlockAskAgainInterval_HourMenuEntry{n});
                  });
}

// The delay arrives as a finished string and is inserted as it is, so this phrase has no plural
// choice of its own. The caller supplies a delay already worded for the locale, as the zh-CN row
// does with "5 分钟".
TEST(SettingsFourthTemplates, TheDelayStandsWhereEachLocalePutsIt) {
    // An empty argument lays bare the fixed text around the slot. en-US keeps both blanks ("After
    // of"), ko starts with the blank that follows the slot, and ja starts directly with its next
    // word. Trimming the result or collapsing double blanks would break these rows.
    expect_cases({
        {L::EN_US, [] { return text(P::SettingsSafariExtensionRequireAuthorizationAfterDescription{""}); },
         "After  of inactivity, you will be prompted to unlock Quorvel for Safari."},
        {L::JA, [] { return text(P::SettingsSafariExtensionRequireAuthorizationAfterDescription{""}); },
         "時間操作しないと、Quorvel for Safariのロックを解除するよう促されます。"},
        {L::KO, [] { return text(P::SettingsSafariExtensionRequireAuthorizationAfterDescription{""}); },
         " 동안 비활성화 상태이면, Safari용 Quorvel를 잠금 해제하도록 메시지가 표시됩니다."},
        // fr: a typographic apostrophe; it: a straight one; nl keeps its shipped "wordt je".
        {L::FR, [] { return text(P::SettingsSafariExtensionRequireAuthorizationAfterDescription{"5 min"}); },
         "Après 5 min d\u2019inactivité, il vous sera demandé de déverrouiller Quorvel pour Safari."},
        {L::IT, [] { return text(P::SettingsSafariExtensionRequireAuthorizationAfterDescription{"5 min"}); },
         "Dopo 5 min d'inattività, ti sarà richiesto di sbloccare Quorvel per Safari."},
        {L::NL, [] { return text(P::SettingsSafariExtensionRequireAuthorizationAfterDescription{"5 min"}); },
         "Na 5 min inactiviteit wordt je gevraagd Quorvel voor Safari te ontgrendelen."},
        {L::ZH_CN, [] { return text(P::SettingsSafariExtensionRequireAuthorizationAfterDescription{"5 分钟"}); },
         "当超过 5 分钟 不活跃后，将提示您为 Safari 浏览器解锁 Quorvel。"},
    });
}

// The test works in three steps: whole texts for chosen locales, then properties checked across
// the locales by counting and by looking at the ends, and last near-identical strings that must
// not count as equal.
TEST(SettingsFourthTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // No-break spaces.
        {L::EN_US, [] { return text(P::SettingsSecurityAlertPromptDevicePINMessageFaceId{}); },
         "Turn off Face ID for\u00a0Quorvel"},
        {L::EN_US, [] { return text(P::SettingsSecurityAppLockDescription{}); },
         "Biometrics will be paused until you enter your account\u00a0password."},
        {L::FR, [] { return text(P::SettingsNotificationsMobileSubtitle{}); }, "M'avertir de\u00a0:"},
        {L::FR, [] { return text(P::SettingsNotificationsSubtitle{}); }, "M'avertir quand\u00a0:"},
        {L::FR, [] { return text(P::SettingsSecurityConfirmAccountPasswordAfterLabel{}); },
         "Confirmez le mot de passe de mon compte\u00a0:"},
        // Trailing blanks, the ellipsis and full-width colons.
        {L::EN_US, [] { return text(P::SettingsNotificationOneTimePasswordsLabel{}); }, "One-Time Passwords "},
        {L::DE, [] { return text(P::SettingsNotificationOneTimePasswordsLabel{}); }, "Einmalpasswörter "},
        {L::EN_US, [] { return text(P::SettingsMenuEntry{}); }, "Settings\u2026"},
        {L::DE, [] { return text(P::SettingsMenuEntry{}); }, "Einstellungen\u2026"},
        {L::JA, [] { return text(P::SettingsMenuTitle{}); }, "設定\u2026"},
        {L::KO, [] { return text(P::SettingsSafariExtensionRequireAuthorizationAfterMenuMobileLabel{}); },
         "다음 이후 다시 승인:"},
        {L::ZH_CN, [] { return text(P::SettingsSafariExtensionRequireAuthorizationAfterMenuMobileLabel{}); },
         "再次授权有效期\uff1a"},
        {L::ZH_TW, [] { return text(P::SettingsSafariExtensionRequireAuthorizationAfterMenuMobileLabel{}); },
         "再次授權有效期\uff1a"},
        // Texts the settings quote as the product ships them, the eo slip included.
        {L::FR, [] { return text(P::SettingsLabs{}); }, "Ateliers"},
        {L::ZH_TW, [] { return text(P::SettingsLabs{}); }, "實驗室"},
        {L::EO, [] { return text(P::SettingsSecurityAlertPromptPINFaceIdSteps1{}); }, "1. Malfermu la Agordajn aplikaĵon"},
        {L::DE, [] { return text(P::SettingsSecurityAllowPasscodeUnlockAsFallBack{}); }, "Entsperren mit Passcode zulassen"},
        {L::DE, [] { return text(P::SettingsSecurityAutoLockNeverMenuEntry{}); }, "Niemals"},
        {L::DE, [] { return text(P::SettingsSecurityDisabledTouchIDTitle{}); }, "Touch ID in den Einstellungen aktivieren"},
        // Straight quotes in the English subtitles and typographic apostrophes in the recovery one.
        {L::EN_US, [] { return text(P::SettingsSecurityAutoLockDurationSubtitle{}); },
         "Use a short auto-lock duration and enable \"Lock on sleep\" to reduce the risk of unauthorized access."},
        {L::EO, [] { return text(P::SettingsSecurityConfirmAccountPasswordAfterNeverWithRecoveryCodeSubtitle{}); },
         "Quorvel doesn\u2019t reset passwords. To avoid forgetting your password, opt to re-enter it regularly. "
         "This isn\u2019t needed if an admin can recover you or if you set up a recovery code."},
    });

    // The no-break space before the product's name stands only in the locales that the text names.
    for (L locale : kAllLocales) {
        // The locale has to be set before any text is fetched in this pass, since the calls below
        // take no locale themselves.
        use(locale);
        const bool nbsp = listed({L::EN_US, L::DE, L::ES_ES, L::IT, L::PT_BR, L::RU}, locale);
        // Comparing with the flag checks both directions: a listed locale that loses the no-break
        // space fails, and so does an unlisted one that gains it. The product's name is part of
        // the pattern, so a no-break space elsewhere in the text doesn't count.
        EXPECT_EQ(contains(text(P::SettingsSecurityAlertPromptDevicePINMessageFaceId{}), "\u00a0Quorvel"), nbsp)
            << name(locale);
        // Every locale's label keeps exactly one trailing blank.
        const std::string label = text(P::SettingsNotificationOneTimePasswordsLabel{});
        // Two conditions are needed for "exactly one": the first fails when the blank has been
        // trimmed, the second when there are two.
        EXPECT_TRUE(label.ends_with(" ") && !label.ends_with("  ")) << name(locale);
        // The Face ID steps: four lines, an empty one, then the note, in every locale.
        const std::string steps = text(P::SettingsSecurityDisabledLabelFaceId{});
        // Three breaks part the four steps and two more make the empty line before the note: 3 + 2
        // = 5. A step added or dropped in one translation changes this count.
        EXPECT_EQ(occurrences(steps, "\n"), 5u) << name(locale);
        // The total alone would also fit six lines with no empty one among them; this holds that
        // the gap exists and occurs once.
        EXPECT_EQ(occurrences(steps, "\n\n"), 1u) << name(locale);
        EXPECT_FALSE(steps.ends_with("\n")) << name(locale);
        // The service's domain, and the closing blank everywhere but in Chinese.
        const std::string check = text(P::SettingsPrivacyCheckForVulnerablePasswordsText{});
        EXPECT_TRUE(contains(check, "haveibeenpwned.com")) << name(locale);
        // The Chinese texts close with the ideographic full stop and no blank after it. For the
        // others the blank is part of the text, so trimming a translation fails here.
        EXPECT_TRUE(check.ends_with(listed({L::ZH_CN, L::ZH_TW}, locale) ? "\u3002" : " ")) << name(locale);
    }
    use(L::JA);
    // The locale is set anew because the loop leaves the last one it visited in force. In ja the
    // domain opens the sentence, which the loop's search for it anywhere in the text doesn't show.
    EXPECT_TRUE(text(P::SettingsPrivacyCheckForVulnerablePasswordsText{}).starts_with("haveibeenpwned.com"));
    use(L::FR);
    const std::string fallback = text(P::SettingsSecurityAlertPromptPINFaceIdSteps4{});
    // The fr step names Face ID twice, once with a no-break space and once with an ordinary one.
    // The two patterns never match the same place, so making the spelling uniform would turn the
    // counts into 0 and 2 and fail both lines.
    EXPECT_EQ(occurrences(fallback, "Face\u00a0ID"), 1u);
    EXPECT_EQ(occurrences(fallback, "Face ID"), 1u);
    const std::string fr_steps = text(P::SettingsSecurityDisabledLabelFaceId{});
    // Two quoted names, each with a no-break space inside both marks. The patterns include the
    // mark itself, so the opening side, the closing side and the colon below are counted apart.
    EXPECT_EQ(occurrences(fr_steps, "\u00ab\u00a0"), 2u);
    EXPECT_EQ(occurrences(fr_steps, "\u00a0\u00bb"), 2u);
    EXPECT_EQ(occurrences(fr_steps, "\u00a0:"), 1u);
    use(L::RU);
    // Zero-width spaces leave no trace when the text is displayed or printed in a failure message,
    // so they are counted here. Copying the sentence through a tool that strips them would give 0.
    EXPECT_EQ(occurrences(text(P::SettingsSecurityAppLockDescription{}), "\u200b"), 2u);
    EXPECT_EQ(occurrences(text(P::SettingsSecurityDeviceUnlockWarningPromptHeader{}), "\u00a0"), 1u);
    use(L::KO);
    EXPECT_EQ(occurrences(text(P::SettingsSecurityDeviceUnlockWarningPromptBody1st{}), "\u00a0"), 1u);
    // The zero is deliberate in effect: the first ko paragraph has one no-break space and the
    // second none, so carrying the character over to the second for uniformity fails.
    EXPECT_EQ(occurrences(text(P::SettingsSecurityDeviceUnlockWarningPromptBody2nd{}), "\u00a0"), 0u);

    // An ordinary blank or three full stops in place of the shipped characters is another text.
    use(L::EN_US);
    // Here the phrase itself is passed, not its text, and false is the expected outcome of the
    // comparison. The string differs from the one pinned above in a single character, the blank
    // before the product's name.
    expect_equality(P::SettingsSecurityAlertPromptDevicePINMessageFaceId{}, "Turn off Face ID for Quorvel", false,
                    "FaceIdMessage");
    // The shipped text ends in the one character U+2026, while this string ends in three separate
    // full stops.
    expect_equality(P::SettingsMenuEntry{}, "Settings...", false, "MenuEntry");
    // This string lacks just the trailing blank, so a comparison that trims its operands would
    // wrongly find the two equal.
    expect_equality(P::SettingsNotificationOneTimePasswordsLabel{}, "One-Time Passwords", false, "OtpLabel");
    use(L::FR);
    // In fr the difference is the blank before the colon: U+00A0 in the shipped text, an ordinary
    // one here.
    expect_equality(P::SettingsNotificationsSubtitle{}, "M'avertir quand :", false, "NotificationsSubtitle");
}

}  // namespace
