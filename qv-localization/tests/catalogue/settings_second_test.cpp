// What the data of the second settings phrases decides: characters that are easy to lose, byte
// lengths that show them, where each locale puts the biometry warning's argument, the phrases
// that share another's texts (or only some of them) and the locales that show English. The
// catalogue walk runs every phrase in every locale; the core tests hold what every phrase shares.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// Pins whole strings, so that differences between locales survive as well as the characters
// themselves: the Chrome update text ends with a blank in en-US but not in pt-BR or eo, and the
// browser connection label ends with one in zh-CN but not in zh-TW. Making the locales uniform
// would break these cases.
TEST(SettingsSecondTexts, CharactersThatAreEasyToLose) {
    // Each case brings its own locale, so new ones can go wherever their group is. Blanks at the
    // end of an expected string are part of the expectation, and an editor or formatter that trims
    // inside literals would change what is tested. The line feed of the zh-TW text is likewise
    // data, not layout.
    expect_cases({
        // Typographic apostrophes and the en dash of the English texts, also shown in eo.
        {L::EN_US, [] { return text(P::SettingsAdvancedAppNeedsRestartText{}); },
         "You\u2019ll need to quit and restart Quorvel for this to take effect."},
        {L::EO, [] { return text(P::SettingsAdvancedUseEnhancedHelloUnlockModernizationLabel{}); },
         "Use your device\u2019s Trusted Platform Module to unlock"},
        {L::EO, [] { return text(P::SettingsBrowserSharedLockStateUnableToConnect{}); },
         "We weren\u2019t able to connect to the Quorvel extension in your browser."},
        {L::EN_US, [] { return text(P::SettingsAdvancedShowWindowHelloPromptUnlockModernizationText{}); },
         "Turn this off if your fingerprint sensor or camera is often unavailable \u2013 for example, when your laptop "
         "is docked."},
        // No-break spaces in French: before the question marks and the percent sign, and at the end.
        {L::FR, [] { return text(P::SettingsAdvancedEnhancedHelloConfirmationTitle{}); },
         "Utiliser le Trusted Platform Module avec Windows Hello\u00a0?"},
        {L::FR, [] { return text(P::SettingsAppearanceZoomResetAccessibilityLabel{}); },
         "Réinitialiser le zoom à 100\u00a0%"},
        {L::FR, [] { return text(P::SettingsAutoFillDisableSystemAutoFillPromptTitle{}); },
         "Désactiver le remplissage automatique\u00a0?"},
        {L::FR, [] { return text(P::SettingsAutoFillPasskeyShowFillingSuggestionsLabel{}); },
         "Afficher les suggestions de clés d'accès\u00a0"},
        {L::FR, [] { return text(P::SettingsCategoryTitleAppearance{}); }, "Apparence\u00a0"},
        // German quotation marks and a full stop the English label lacks; a ko label as a sentence.
        {L::DE, [] { return text(P::SettingsAdvancedUseEnhancedHelloUnlockModernizationLabel{}); },
         "Verwenden Sie zum Entsperren das \u201eTrusted Platform Module\u201c Ihres Geräts."},
        {L::DE, [] { return text(P::SettingsAdvancedEnhancedHelloConfirmationTitle{}); },
         "Das Trusted Platform Module (TPM) mit Windows Hello verwenden?"},
        {L::KO, [] { return text(P::SettingsAdvancedAllowScreenshotsLabel{}); }, "스크린샷을 허용합니다."},
        // A line feed that ends the zh-TW text, none in zh-CN.
        {L::ZH_TW, [] { return text(P::SettingsAdvancedShowWindowHelloPromptUnlockModernizationText{}); },
         "如果您的指紋感應器或相機經常無法使用（例如：筆記型電腦處於擴充模式），可以關閉此功能。\n"},
        // Trailing blanks where the texts have them, and their absence where they do not.
        {L::EN_US, [] { return text(P::SettingsAutoFillSystemAutoFillTextForChromeUpdate{}); },
         "Sign in to websites faster, Fill credit cards and Identities & Generate unique passwords. "},
        {L::PT_BR, [] { return text(P::SettingsAutoFillSystemAutoFillTextForChromeUpdate{}); },
         "Entre em sites mais rapidamente, preencha cartões de crédito e identidades e gere senhas exclusivas."},
        {L::EO, [] { return text(P::SettingsAutoFillSystemAutoFillTextForChromeUpdate{}); },
         "Pli rapide ensaluti retejojn, Plenigi kreditkartojn kaj identecojn kaj Krei unikajn Pasvortojn."},
        {L::ZH_CN, [] { return text(P::SettingsBrowserConnectWithQuorvelInTheBrowserLabel{}); }, "在浏览器中连接 Quorvel "},
        {L::ZH_TW, [] { return text(P::SettingsBrowserConnectWithQuorvelInTheBrowserLabel{}); }, "在瀏覽器中連接 Quorvel"},
        // An ellipsis the English title lacks; the capital F of the iOS texts against "Autofill".
        {L::IT, [] { return text(P::SettingsCategoryTitleAboutQuorvel{}); }, "Informazioni su\u2026"},
        {L::EN_US, [] { return text(P::SettingsAutoFillEnableSystemAutoFillPromptTextIos{}); },
         "Turn on Quorvel AutoFill in Settings app > Passwords > AutoFill Passwords"},
        {L::EN_US, [] { return text(P::SettingsAutoFillSystemAutoFillLabelGeneral{}); }, "Autofill"},
        {L::DE, [] { return text(P::SettingsAutoFillSystemAutoFillTitleForChromeUpdate{}); }, "Autofill in Chrome"},
        // The ja paths: full-width signs without blanks, and the doubled syllable of the texts.
        {L::JA, [] { return text(P::SettingsAutoFillDisableSystemAutoFillPromptTextIos{}); },
         "アプリの設定＞パパスワード＞パスワードを自動入力で、Quorvelによる自動入力をオフにします"},
        {L::JA, [] { return text(P::SettingsAutoFillEnableSystemAutoFillPromptTextIos{}); },
         "アプリの設定＞パパスワード＞パスワードを自動入力で、Quorvelによる自動入力をオンにします"},
        // A colon in ko, no word for "from" in ja.
        {L::KO, [] { return text(P::SettingsAutoFillShowFillingSuggestionsFromLabel{}); }, "다음에서 자동 입력 제안 표시:"},
        {L::JA, [] { return text(P::SettingsAutoFillShowFillingSuggestionsFromLabel{}); }, "入力候補を表示"},
    });
}

// Repeats some of the phrases above as plain numbers. A no-break space takes two bytes in UTF-8
// and an ordinary blank one, so a swap that the eye misses, in the data or in an expected string,
// still shifts the count.
TEST(SettingsSecondTexts, ByteLengthsThatShowTheMarks) {
    // Counts are bytes, not characters. "Apparence" has 9 and its no-break space 2, which makes
    // 11; an ordinary blank would give 10. The zh-TW text is 43 characters of three bytes plus the
    // line feed, so 43 * 3 + 1 = 130. Where a phrase has both a false and a true row, the second
    // length is twice the first plus one: 2 * 130 + 1 = 261, 2 * 32 + 1 = 65. Changing such a text
    // means updating both rows.
    expect_lengths({
        {L::ZH_TW, false, [] { return text(P::SettingsAdvancedShowWindowHelloPromptUnlockModernizationText{}); }, 130},
        {L::ZH_TW, true, [] { return text(P::SettingsAdvancedShowWindowHelloPromptUnlockModernizationText{}); }, 261},
        {L::ZH_CN, false, [] { return text(P::SettingsAdvancedShowWindowHelloPromptUnlockModernizationText{}); }, 129},
        {L::FR, false, [] { return text(P::SettingsAppearanceZoomResetAccessibilityLabel{}); }, 32},
        {L::FR, true, [] { return text(P::SettingsAppearanceZoomResetAccessibilityLabel{}); }, 65},
        {L::FR, false, [] { return text(P::SettingsAutoFillDisableSystemAutoFillPromptTitle{}); }, 41},
        {L::FR, true, [] { return text(P::SettingsAutoFillDisableSystemAutoFillPromptTitle{}); }, 83},
        {L::FR, false, [] { return text(P::SettingsAutoFillPasskeyShowFillingSuggestionsLabel{}); }, 44},
        {L::FR, true, [] { return text(P::SettingsAutoFillPasskeyShowFillingSuggestionsLabel{}); }, 89},
        {L::FR, false, [] { return text(P::SettingsCategoryTitleAppearance{}); }, 11},
        {L::EN_US, false, [] { return text(P::SettingsAutoFillSystemAutoFillTextForChromeUpdate{}); }, 90},
        {L::EN_US, true, [] { return text(P::SettingsAutoFillSystemAutoFillTextForChromeUpdate{}); }, 181},
    });
    // The trailing blank of the browser description: present in English, absent in ja.
    use(L::EN_US);
    // Only the end of the long description is compared, so its wording may change freely as long
    // as it still closes with this word, the full stop and the blank.
    EXPECT_TRUE(text(P::SettingsBrowserDescriptionText{}).ends_with("passwords. "));
    // text() follows the locale set last, so the switch has to come before the Japanese phrase is
    // made; without it the next check would read the English text again and fail.
    use(L::JA);
    // The ideographic full stop must be the very last character: a blank after it, as in English,
    // would make ends_with false.
    EXPECT_TRUE(text(P::SettingsBrowserDescriptionText{}).ends_with("\u3002"));
}

// The argument stands at the end of the English sentence but before a particle or verb in others,
// so the sentence cannot be built by appending the setting's name. The cases show this for nine
// locales; the English table below covers the rest only as far as not being English.
TEST(SettingsSecondTexts, BiometryWarningPlacesItsArgumentPerLocale) {
    // One maker serves nearly all the cases, because the locale is not captured but read when the
    // lambda runs. The single letter T makes it easy to see what belongs to the template: zh-TW
    // has a blank before it, zh-CN has none, and in ja and ko the particle follows it directly.
    const auto warning = [] { return text(P::SettingsBiometryDisabledWarning{"T"}); };
    // The eo case equals the English one, in line with the BiometryDisabledWarning row further
    // down. The last case passes an empty argument: nothing around it is trimmed, so "turn on "
    // keeps its blank and the full stop follows, giving "turn on .".
    expect_cases({
        {L::EN_US, warning, "To keep the Safari Extension unlocked, go to Settings, choose Security, then turn on T."},
        {L::EO, warning, "To keep the Safari Extension unlocked, go to Settings, choose Security, then turn on T."},
        {L::DE, warning,
         "Um die Safari-Erweiterung dauerhaft zu entsperren, rufen Sie in den Einstellungen \u201eSicherheit\u201c auf "
         "und aktivieren Sie T."},
        {L::NL, warning,
         "Om de extensie voor Safari ontgrendeld te houden ga je naar instellingen > beveiliging en schakel je T in."},
        {L::JA, warning, "Safari拡張機能のロックを解除しておくには、「設定」から「セキュリティ」を選び、Tをオンにしてください。"},
        {L::KO, warning, "Safari 확장을 잠금 해제된 상태로 유지하려면 '설정'으로 이동하여 '보안'을 선택한 다음, T를 켭니다."},
        {L::RU, warning,
         "Чтобы расширение Safari оставалось разблокированным, перейдите в раздел «Настройки», затем в раздел "
         "«Безопасность» и включите функцию T."},
        {L::ZH_CN, warning, "要保持 Safari 浏览器扩展为解锁状态，请前往\u201c设置\u201d，选择\u201c安全\u201d，然后开启T。"},
        {L::ZH_TW, warning, "要保持 Safari 延伸功能為解鎖狀態，請前往「設定」，選擇「安全」，然後開啟 T。"},
        {L::EN_US, [] { return text(P::SettingsBiometryDisabledWarning{""}); },
         "To keep the Safari Extension unlocked, go to Settings, choose Security, then turn on ."},
    });
}

// Pairs of phrases that must read the same throughout. They are passed as types, not as strings,
// so that both can be made again in another locale. Translating one phrase of a pair differently
// breaks the pair, so a change of text has to reach both.
TEST(SettingsSecondAliases, ShareEveryText) {
    expect_same_texts<P::SettingsCategoryTitleAdvanced, P::SettingsSshSecurityDisclosureTitle>("Advanced");
    expect_same_texts<P::SettingsCategoryTitleAutoFillGeneral, P::SettingsGeneralDesktopSectionAutofillTitle>("Autofill");
    expect_same_texts<P::SettingsCategoryTitleDevelopers, P::SidebarElementFeaturedDeveloperTitle>("Developer");
    // Ties in with the SafariExtension row of the English table: that row lists eo and nl for the
    // settings title, so the billboard phrase has to show English in the same two.
    expect_same_texts<P::MobileHomeScreenBillboardSafariExtension, P::SettingsCategoryTitleSafariExtension>("Safari");
    // The CategoryTitleSecurity row below has an empty list, so through this pair the section
    // title of the one-time password has to differ from English in the other locales as well.
    expect_same_texts<P::ItemEditOneTimePasswordSectionTitleLabel, P::SettingsCategoryTitleSecurity>("Security");
}

// For phrases that look like aliases but are not. Merging such a pair into one text would lose the
// locales in which they differ, and the checks here fail when that happens.
TEST(SettingsSecondAliases, TextsSharedInSomeLocalesOnly) {
    // Two makers for the phrases compared and the locales in which their texts agree. Both are
    // called again for each locale, so neither may hold a string made in advance.
    struct Row {
        const char* what;
        std::function<std::string()> a;
        std::function<std::string()> b;
        std::initializer_list<L> shared;
    };
    // A locale missing from a list is stated to differ. For SendDiagnostics that includes pt-BR
    // and eo, for OneTimePasswordText among others de and nl.
    const Row rows[] = {
        {"SendDiagnostics", [] { return text(P::SettingsAdvancedSendDiagnosticsAndroidButtonLabel{}); },
         [] { return text(P::SettingsAdvancedSendDiagnosticsButtonLabel{}); },
         {L::DE, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::RU, L::ZH_CN, L::ZH_TW}},
        {"OneTimePasswordText", [] { return text(P::SettingsAutoFillAutoCopyOneTimePasswordTextAndroid{}); },
         [] { return text(P::SettingsAutoFillAutoCopyOneTimePasswordTextIos{}); },
         {L::FR, L::JA, L::KO, L::PT_BR, L::RU, L::ZH_CN}},
    };
    for (const Row& row : rows) {
        for (L locale : kAllLocales) {
            // Has to precede both calls in the comparison, so that the two texts come from the
            // same locale.
            use(locale);
            // Compares two truth values, so it fails both ways: when listed texts differ and when
            // unlisted ones agree. If the two one-time password texts became equal in de, the left
            // side would be true and the right false. The failure output then shows only true and
            // false, which is why the row's label and the locale are added.
            EXPECT_EQ(row.a() == row.b(), listed(row.shared, locale)) << row.what << " in " << name(locale);
        }
    }
    // The Android diagnostics label reads alike in es-ES and pt-BR.
    use(L::ES_ES);
    // Kept as a string of its own before the locale changes. Made after the switch, it would be
    // the Portuguese text compared with itself, and the check could not fail.
    const std::string es = text(P::SettingsAdvancedSendDiagnosticsAndroidButtonLabel{});
    use(L::PT_BR);
    EXPECT_EQ(text(P::SettingsAdvancedSendDiagnosticsAndroidButtonLabel{}), es);
    // The system autofill label reads "Autofill" like the product's own label, and in de as the
    // quoted "Automatisches Ausfüllen", yet the two do not share every text.
    bool differs = false;
    // Looks for at least one locale in which the two labels differ, which is why the result is
    // collected here and checked only after the loop; a check inside would demand a difference in
    // each locale. Once one is found, || skips the remaining comparisons.
    for (L locale : kAllLocales) {
        use(locale);
        differs = differs || text(P::SettingsAutoFillSystemAutoFillLabelGeneral{}) != text(P::Autofill{});
    }
    // Fails if the two labels come to agree in all the locales; they would then be a pair for the
    // alias test above.
    EXPECT_TRUE(differs);
    // The screenshot prompt's title is the quit title, but pt-BR says "Sair" here.
    expect_cases({
        {L::EN_US, [] { return text(P::SettingsAdvancedAllowScreenshotsPromptTitle{}); }, "Quit Quorvel"},
        {L::DE, [] { return text(P::SettingsAdvancedAllowScreenshotsPromptTitle{}); }, "Quorvel beenden"},
        {L::PT_BR, [] { return text(P::SettingsAdvancedAllowScreenshotsPromptTitle{}); }, "Sair do Quorvel"},
    });
}

// Guards against both a lost translation and an outdated list: a locale that starts to show
// English has to be entered in the phrase's row, and one that gets its own text has to be taken
// out.
TEST(SettingsSecondEnglish, LocalesThatShowEnglish) {
    struct Row {
        const char* what;
        std::function<std::string()> make;
        std::initializer_list<L> english;
    };
    // A listed locale need not lack a translation. CategoryTitleGeneral names es-ES because the
    // Spanish word is also "General", and the comparison sees only equal texts. Eo, listed in many
    // rows, is absent from that one since it has "Ĝeneralaj Preferoj". The lists are written
    // inside the rows and live as long as the table does.
    const Row rows[] = {
        {"AllowScreenshotsLabel", [] { return text(P::SettingsAdvancedAllowScreenshotsLabel{}); }, {}},
        {"AutoUpdateLabel", [] { return text(P::SettingsAdvancedAutoUpdateLabel{}); }, {}},
        {"ItemDetailWindowsOnTop", [] { return text(P::SettingsAdvancedItemDetailWindowsOnTop{}); }, {L::EO}},
        {"SendDiagnosticsButtonLabel", [] { return text(P::SettingsAdvancedSendDiagnosticsButtonLabel{}); }, {}},
        {"UseHardwareAccelerationLabel", [] { return text(P::SettingsAdvancedUseHardwareAccelerationLabel{}); }, {L::EO}},
        {"UseHardwareAccelerationText", [] { return text(P::SettingsAdvancedUseHardwareAccelerationText{}); }, {}},
        {"SectionAppIconTitle", [] { return text(P::SettingsAppearanceSectionAppIconTitle{}); }, {L::EO}},
        {"SectionInterfaceDensityTitle", [] { return text(P::SettingsAppearanceSectionInterfaceDensityTitle{}); }, {}},
        {"DisableSystemAutoFillPromptTitle", [] { return text(P::SettingsAutoFillDisableSystemAutoFillPromptTitle{}); },
         {L::EO}},
        {"PasskeyDisablePrompTitle", [] { return text(P::SettingsAutoFillPasskeyDisablePrompTitle{}); }, {L::EO}},
        {"SystemAutoFillLabelGeneral", [] { return text(P::SettingsAutoFillSystemAutoFillLabelGeneral{}); }, {L::EO}},
        {"TitleForChromeUpdate", [] { return text(P::SettingsAutoFillSystemAutoFillTitleForChromeUpdate{}); }, {}},
        {"BiometryDisabledWarning", [] { return text(P::SettingsBiometryDisabledWarning{"T"}); }, {L::EO}},
        {"BrowserLearnMoreText", [] { return text(P::SettingsBrowserLearnMoreText{}); }, {L::EO}},
        {"SafariExtension", [] { return text(P::SettingsCategoryTitleSafariExtension{}); }, {L::EO, L::NL}},
        {"CategoryTitleAppearance", [] { return text(P::SettingsCategoryTitleAppearance{}); }, {}},
        {"CategoryTitleBrowser", [] { return text(P::SettingsCategoryTitleBrowser{}); }, {L::DE, L::EO, L::IT, L::NL}},
        {"CategoryTitleGeneral", [] { return text(P::SettingsCategoryTitleGeneral{}); }, {L::ES_ES}},
        {"CategoryTitleNotifications", [] { return text(P::SettingsCategoryTitleNotifications{}); }, {L::EO, L::FR}},
        {"CategoryTitlePrivacy", [] { return text(P::SettingsCategoryTitlePrivacy{}); }, {L::EO, L::IT, L::NL}},
        {"CategoryTitleSecurity", [] { return text(P::SettingsCategoryTitleSecurity{}); }, {}},
        {"CategoryTitleUserPreferences", [] { return text(P::SettingsCategoryTitleUserPreferences{}); }, {L::EO, L::IT}},
        {"CloseButtonMobile", [] { return text(P::SettingsCloseButtonMobile{}); }, {}},
        {"CompactInterfaceDensity", [] { return text(P::SettingsCompactInterfaceDensity{}); }, {L::EO, L::FR, L::NL}},
    };
    // The table only says where a text equals the English one, not what it says otherwise; the
    // exact strings after it fill that in for a few locales whose entry, or lack of one, could be
    // taken for a mistake.
    for (const Row& row : rows) expect_english_only_in(row.make, row.english, row.what);
    // Texts of their own where most of their neighbours show English in eo.
    expect_cases({
        {L::EO, [] { return text(P::SettingsAppearanceSectionInterfaceDensityTitle{}); }, "Denseco"},
        {L::EO, [] { return text(P::SettingsAutoFillSystemAutoFillTitleForChromeUpdate{}); }, "Aŭtomate plenigi sur Chrome"},
        {L::EO, [] { return text(P::SettingsCategoryTitleGeneral{}); }, "Ĝeneralaj Preferoj"},
        {L::ES_ES, [] { return text(P::SettingsCategoryTitleGeneral{}); }, "General"},
    });
}

}  // namespace
