// What the data of the last settings phrases decides: characters that are easy to lose (no-break
// spaces, full-width marks, apostrophes, quotation marks around the caller's setting, the blank
// that ends the preset prefix), slips that belong to the texts, and the locales that show English.
// The catalogue walk runs every phrase in every locale; the core tests hold what every phrase shares.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// Each case fixes one phrase in one locale to its full expected string, so a lost blank, an
// exchanged quotation mark or an added full stop fails here even if the sentence still reads well.
// That goes for the slips near the end too: whoever adds the full stop that the Dutch passcode
// warning lacks has to change the expected string in the same step.
TEST(SettingsLastTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // No-break spaces: French before a colon or question mark and inside the guillemets; before
        // the last word of the passcode warning; one that ends a French label.
        {L::FR, [] { return text(P::SettingsSecurityLabelDeviceBasedUnlockAskInterval{}); },
         "Demander à nouveau le déverrouillage\u00a0:"},
        {L::FR, [] { return text(P::SettingsUpdateChannelLabel{}); }, "Version stable\u00a0:"},
        {L::FR, [] { return text(P::SettingsWhatsNewLabel{}); }, "Nouveautés\u00a0?"},
        {L::FR, [] { return text(P::SettingsSecurityRequireAccountPasswordAfterWithProfilesMobileLabel{}); },
         "Exiger le mot de passe du compte\u00a0"},
        {L::EN_US, [] { return text(P::SettingsSecurityPrePasscodePromptHeader{}); },
         "Passcode unlock makes Quorvel less\u00a0secure"},
        {L::EN_US, [] { return text(P::SettingsSecurityPrePasscodePromptBody1st{}); },
         "Anyone with your iPhone\u2019s passcode will be able to unlock your Quorvel\u00a0app."},
        {L::KO, [] { return text(P::SettingsSecurityPrePasscodePromptBody1st{}); },
         "회원님의 iPhone 암호가 있는 사람은 누구나 Quorvel\u00a0앱을 잠금 해제할 수 있게 됩니다."},
        {L::RU, [] { return text(P::SettingsSecurityPrePasscodePromptBody2nd{}); },
         "Защитите свой пароль от своего устройства при вводе и делитесь им только с теми, кому действительно"
         "\u00a0доверяете."},
        // The preset prefix: colon and blank, a no-break space in French, full-width colon with a
        // blank in ja, without in zh-CN, and no blank at all in pt-BR.
        {L::EN_US, [] { return text(P::SettingsSecuritySetupLabelPrefix{}); }, "App unlock preset: "},
        {L::FR, [] { return text(P::SettingsSecuritySetupLabelPrefix{}); },
         "Préréglage de déverrouillage de l'application\u00a0: "},
        {L::JA, [] { return text(P::SettingsSecuritySetupLabelPrefix{}); }, "アプリのロック解除プリセット\uff1a "},
        {L::ZH_CN, [] { return text(P::SettingsSecuritySetupLabelPrefix{}); }, "应用解锁预设\uff1a"},
        {L::PT_BR, [] { return text(P::SettingsSecuritySetupLabelPrefix{}); }, "Predefinição de desbloqueio de aplicativo:"},
        // Full-width marks, and a blank before a Latin name exactly where the texts have one.
        {L::JA, [] { return text(P::SettingsSecurityHoldToggleRevealPC{}); },
         "Ctrl\uff0bAltを押しながら、公開されたフィールドを切り替えます"},
        {L::ZH_TW, [] { return text(P::SettingsUpdateChannelLabel{}); }, "發佈管道\uff1a"},
        {L::ZH_CN, [] { return text(P::SettingsWhatsNewLabel{}); }, "有何新功能\uff1f"},
        {L::ZH_TW, [] { return text(P::SettingsSecuritySetupProfileNameCustom{}); }, "\uff08自訂\uff09"},
        {L::KO, [] { return text(P::SettingsSecuritySetupProfileNameCustom{}); }, "(사용자 지정)"},
        {L::ZH_CN, [] { return text(P::SettingsSecurityLabelFaceId{}); }, "面容 ID"},
        {L::ZH_CN, [] { return text(P::SettingsSecurityLabelTouchId{}); }, "触控ID"},
        {L::ZH_CN, [] { return text(P::SettingsSecuritySetUpBiometricUnlockPromptTitle{}); },
         "通过\u201c设置\u201d应用来设置生物识别解锁"},
        {L::ZH_TW, [] { return text(P::SettingsSecuritySetUpDeviceUnlockPromptTitle{}); },
         "透過\u300c設定\u300d應用程式來設定裝置解鎖"},
        {L::KO, [] { return text(P::SettingsSecuritySetUpDeviceUnlockPromptTitle{}); }, "'설정' 앱을 통하여 장치 잠금 해제 설정"},
        // Apostrophes: U+2019 in it and in one fr label, ASCII elsewhere in fr and in one it text.
        {L::FR, [] { return text(P::SettingsSecurityLabelDevicePIN{}); }, "Code d\u2019accès"},
        {L::IT, [] { return text(P::SettingsSecurityUnlockLearnMoreSystemAuthenticationServiceInstructions{}); },
         "Scopri di più sull'autenticazione di sistema."},
        {L::IT, [] { return text(P::SettingsSecurityUnlockLearnPasscode{}); },
         "Se vuoi usare il codice di accesso, disattiva il Face ID per Quorvel nell\u2019app Impostazioni."},
        {L::EN_US, [] { return text(P::SettingsWhatsNewLabel{}); }, "What\u2019s New?"},
        {L::NL, [] { return text(P::SettingsSecurityLabelPasscodeConfirmation{}); }, "Ik begrijp de risico's"},
        // The caller's setting between each locale's own quotation marks, inserted unchanged.
        {L::EN_US, [] { return text(P::SettingsUnavailableDueToAnotherSettingText{""}); },
         "Unavailable because \u201c\u201d is enabled."},
        {L::DE, [] { return text(P::SettingsUnavailableDueToAnotherSettingText{"A"}); },
         "Nicht verfügbar, da \u201eA\u201c aktiviert ist."},
        {L::FR, [] { return text(P::SettingsUnavailableDueToAnotherSettingText{""}); },
         "Indisponible car \u00ab\u00a0\u00a0\u00bb est activé."},
        {L::JA, [] { return text(P::SettingsUnavailableDueToAnotherSettingText{"A"}); },
         "\u300cA\u300dが有効になっているため使用できません。"},
        {L::NL, [] { return text(P::SettingsUnavailableDueToAnotherSettingText{"\"A\""}); },
         "Niet beschikbaar omdat \"\"A\"\" is ingeschakeld."},
        // Where the unlock method stands, with the blanks of the template.
        {L::EN_US, [] { return text(P::SettingsSecurityLabelUnlockUsing{""}); }, "Unlock using "},
        {L::JA, [] { return text(P::SettingsSecurityLabelUnlockUsing{"Face ID"}); }, "Face IDを使用してロック解除する"},
        {L::KO, [] { return text(P::SettingsSecurityLabelUnlockUsing{"Face ID"}); }, "Face ID을(를) 사용하여 잠금 해제"},
        {L::ZH_TW, [] { return text(P::SettingsSecurityLabelUnlockUsing{"Face ID"}); }, "使用 Face ID 解鎖"},
        {L::DE, [] { return text(P::SettingsSecurityLabelUnlockUsing{"X"}); }, "Mit X entsperren"},
        // Slips that belong to the texts.
        {L::NL, [] { return text(P::SettingsSecurityPrePasscodePromptBody1st{}); },
         "Iedereen met het wachtwoord van je iPhone kan dan je Quorvel-app ontgrendelen"},
        {L::JA, [] { return text(P::SettingsSecurityUnlockLearnMoreTouchIdAndAppleWatchInstructions{}); },
         "Touch IDとApple Watch のセキュリティについて詳しく知る"},
        {L::KO, [] { return text(P::SettingsTrustedBrowsersSectionDescription{}); },
         "Quorvel는 확장 프로그램을 통하여 Chrome, Edge, Firefox, Safari, Brave 또는 Arc 를 지원합니다. 다른 "
         "브라우저에서 Quorvel를 사용하려면 Quorvel에 명시적인 권한을 부여하여 해당 브라우저에 연결할 수 있습니다."},
        {L::PT_BR, [] { return text(P::SettingsSecurityUnlockAfterRestartInstructions{}); },
         "Você ainda terá que digitar a senha da sua conta a cada duas semanas."},
        {L::PT_BR, [] { return text(P::SettingsWhatsNewLabel{}); }, "Novidades"},
        {L::ZH_TW, [] { return text(P::SettingsSecurityUnlockSetUpWindowsHelloInstructionsLink{}); }, "取得\u8aac明。"},
        {L::RU, [] { return text(P::SettingsSecurityLabelUnlockDevicePasscodeMobile{}); },
         "Разблокировать с помощью passcode от устройства"},
        {L::DE, [] { return text(P::SettingsSecurityUnlockBiometricsLabel{}); }, "Biometrie"},
        {L::ES_ES, [] { return text(P::SettingsSecurityUnlockBiometricsLabel{}); }, "datos biométricos"},
    });
}

// Complements the exact strings above. There zh-CN has its own text for the Face ID label, and
// here zh-CN is the one locale that the FaceId row leaves out of the twelve in all. When a locale
// gains a translation of a phrase in this table, its entry has to leave that row's list, and the
// exact cases need a change only if they name the same phrase and locale.
TEST(SettingsLastEnglish, LocalesThatShowEnglish) {
    // Local to this test, so the Row of another test can have different members without a clash.
    // It has to stay an aggregate: brace initialisation then extends the life of a list written
    // inside a row to that of the row itself, which a constructor taking the list would not do.
    struct Row {
        // Travels with the row into the helper, since neither the lambda nor the locale list can
        // say which phrase it belongs to.
        const char* what;
        // A maker and not a finished string, because text() depends on the locale in force when it
        // is called; a string built with the table would be stuck in whichever locale was set at
        // that moment. std::function gives the lambdas, each of which has a type of its own, one
        // common type.
        std::function<std::string()> make;
        // Locales expected to show the English text. An initializer_list only refers to its
        // elements, so copying a Row into something that outlives the table would leave this
        // member pointing at a dead array.
        std::initializer_list<L> english;
    };
    // The twelve locales other than en-US, which no row lists because English is its own text.
    // This has to be a named variable declared before the table: rows that use it copy only the
    // reference to its array, so the array must live at least as long as they do. A new locale
    // that shows English for these phrases has to be added here and also to the FaceId and TouchId
    // rows, which spell out their eleven.
    const std::initializer_list<L> all = {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW};
    // An empty list is a claim too: it says that none of the other locales falls back to English,
    // as with WhatsNew, where pt-BR has "Novidades". Phrases with an argument get a fixed sample,
    // so the English to compare with contains it as well; UnlockUsing, for example, is compared
    // with "Unlock using Face ID", and the Japanese "Face IDを使用してロック解除する" differs from it.
    const Row rows[] = {
        {"AppleWatch", [] { return text(P::SettingsSecurityLabelAppleWatch{}); }, all},
        {"WindowsHelloTitle", [] { return text(P::SettingsSecuritySectionWindowsHelloTitle{}); }, all},
        {"FaceId", [] { return text(P::SettingsSecurityLabelFaceId{}); },
         {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_TW}},
        {"TouchId", [] { return text(P::SettingsSecurityLabelTouchId{}); },
         {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_TW}},
        {"DevicePIN", [] { return text(P::SettingsSecurityLabelDevicePIN{}); }, {L::DE}},
        {"BetaLabel", [] { return text(P::SettingsUpdateChannelBetaLabel{}); },
         {L::DE, L::EO, L::ES_ES, L::PT_BR, L::ZH_CN, L::ZH_TW}},
        {"NightlyLabel", [] { return text(P::SettingsUpdateChannelNightlyLabel{}); }, {L::FR, L::NL, L::ZH_CN, L::ZH_TW}},
        {"ProductionLabel", [] { return text(P::SettingsUpdateChannelProductionLabel{}); }, {L::FR, L::ZH_CN, L::ZH_TW}},
        {"UnlockUsing", [] { return text(P::SettingsSecurityLabelUnlockUsing{"Face ID"}); }, {}},
        {"Unavailable", [] { return text(P::SettingsUnavailableDueToAnotherSettingText{"Beta"}); }, {L::EO}},
        {"BiometricUnlock", [] { return text(P::SettingsSecurityLabelBiometricUnlock{}); }, {}},
        {"PasscodeConfirmation", [] { return text(P::SettingsSecurityLabelPasscodeConfirmation{}); }, {}},
        {"DeviceBasedUnlock", [] { return text(P::SettingsSecurityLabelDeviceBasedUnlock{}); }, {L::EO}},
        {"PrePasscodePromptTitle", [] { return text(P::SettingsSecurityPrePasscodePromptTitle{}); }, {}},
        {"ClipboardTitle", [] { return text(P::SettingsSecuritySectionClipboardTitle{}); }, {L::EO}},
        {"SetupProfileNameCustom", [] { return text(P::SettingsSecuritySetupProfileNameCustom{}); }, {}},
        {"SetupLabelPrefix", [] { return text(P::SettingsSecuritySetupLabelPrefix{}); }, {L::EO}},
        {"UnlockAfterRestart", [] { return text(P::SettingsSecurityUnlockAfterRestartInstructions{}); }, {}},
        {"LearnMoreFaceId", [] { return text(P::SettingsSecurityUnlockLearnMoreFaceIdInstructions{}); }, {L::EO}},
        {"LearnMoreTouchIdAndAppleWatch",
         [] { return text(P::SettingsSecurityUnlockLearnMoreTouchIdAndAppleWatchInstructions{}); }, {}},
        {"WindowsHelloLink", [] { return text(P::SettingsSecurityUnlockSetUpWindowsHelloInstructionsLink{}); }, {}},
        {"Title", [] { return text(P::SettingsTitle{}); }, {}},
        {"TrustedBrowsersTitle", [] { return text(P::SettingsTrustedBrowsersSectionTitle{}); }, {L::EO}},
        {"SubtitleText", [] { return text(P::SettingsUpdateChannelSubtitleText{}); }, {}},
        {"WhatsNew", [] { return text(P::SettingsWhatsNewLabel{}); }, {}},
    };
    // Rows are taken by reference, which avoids copying the std::function in each. The helper
    // receives the maker itself and not its result, so the phrase can be made anew after a change
    // of locale.
    for (const Row& row : rows) expect_english_only_in(row.make, row.english, row.what);
}

}  // namespace
