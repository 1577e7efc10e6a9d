// What only the secure-copy, device set-up and first settings texts decide: the locales that show
// English, the phrases that share their texts (in every locale or in all but one), where each
// template puts its arguments, and the characters that are easy to lose (no-break spaces, the
// trailing blanks, full-width colons, three full stops against "…", the bracketed link text).
// Every phrase is already walked in every locale by the catalogue walk.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

TEST(SecureCopySetupSettingsEnglish, OnlyTheListedLocalesShowTheEnglishText) {
    // Neighbouring address labels do not share their state of translation: eo shows English for
    // the city and has its own text for the country. Each label therefore has its own list, and
    // one can't be inferred from the other.
    expect_english_only_in([] { return text(P::SecureCopyCityActionLabel{}); }, {L::EO}, "CopyCity");
    expect_english_only_in([] { return text(P::SecureCopyCountryActionLabel{}); }, {}, "CopyCountry");
    // The argument is the same in each locale, so a difference from English must come from the
    // words around it. The same holds for the other templates in this test.
    expect_english_only_in([] { return text(P::SecureCopyActionAccessibilityLabel{"x"}); }, {}, "CopyToClipboard");
    expect_english_only_in([] { return text(P::SecuritySettingsProfileErrorAlertTitle{}); }, {L::EO}, "ErrorTitle");
    expect_english_only_in([] { return text(P::SecuritySetup{}); }, {}, "SecuritySetup");
    expect_english_only_in([] { return text(P::SelectLanguage{}); }, {}, "SelectLanguage");
    expect_english_only_in([] { return text(P::SelectMfaTypeSubtitleExistingAccount{"x"}); }, {L::EO}, "Mfa");
    // de and nl spell the month as English does, which makes them count as showing English
    // although nothing is left untranslated. The lists record equal texts, not the reason for
    // them.
    expect_english_only_in([] { return text(P::September{}); }, {L::DE, L::NL}, "September");
    expect_english_only_in([] { return text(P::ServicesMenuTitle{}); }, {L::EO, L::FR}, "ServicesMenuTitle");
    expect_english_only_in([] { return text(P::SetUpAnotherDeviceTitle{}); }, {}, "SetUpAnotherDeviceTitle");
    expect_english_only_in([] { return text(P::SetUpAccountRecoveryCodeHeader{}); }, {L::EO}, "RecoveryHeader");
    // The comparison is sensitive to case. The shared text is "corvith" in lower case, as the nl
    // check at the end of the file confirms, so de with its capital "Corvith" is rightly absent
    // from the list.
    expect_english_only_in([] { return text(P::SetUpAnotherDeviceCopyCorvithLabel{}); }, {L::IT, L::NL, L::PT_BR},
                           "CorvithLabel");
    // de shows "Setup Code" unchanged, while nl joins the words to "Setupcode" and so stays out of
    // the list. The last lines of the file compare both locales with the same literal.
    expect_english_only_in([] { return text(P::SetUpAnotherDeviceScanTitle{}); }, {L::DE, L::EO}, "ScanTitle");
    // The template has no words, just two arguments and a dash, so most locales agree with
    // English. eo is the one left out: it sets a hyphen, "ABC - xyz", where the others have an en
    // dash.
    expect_english_only_in([] { return text(P::SetUpAnotherDeviceLargeTypeTitle{"ABC", "xyz"}); },
                           {L::DE, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW},
                           "LargeTypeTitle");
    expect_english_only_in([] { return text(P::SetUpBrowserExtensionTitle{}); }, {L::EO}, "BrowserExtension");
    expect_english_only_in([] { return text(P::SetUpSshAgentDialogTitleUnix{}); }, {}, "SshAgentTitleUnix");
    expect_english_only_in([] { return text(P::SettingManagedBy{}); }, {}, "SettingManagedBy");
    expect_english_only_in([] { return text(P::SettingsAboutCheckingUpdateLabel{}); }, {}, "CheckingUpdate");
    expect_english_only_in([] { return text(P::SettingsAboutPrivacyPolicyLabel{}); }, {L::EO}, "PrivacyPolicy");
    expect_english_only_in([] { return text(P::SettingsAboutCopyrightLabel{"2026"}); }, {L::EO, L::JA}, "Copyright");
    expect_english_only_in([] { return text(P::SettingsAddBrowserUnsupportedTitle{}); }, {}, "UnsupportedTitle");
    // The one-text phrases show their English text whatever the locale.
    expect_english_only_in([] { return text(P::SecuritySettingsPresetStrictTitle{}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN,
                            L::ZH_TW},
                           "StrictTitle");
}

TEST(SecureCopySetupSettingsShared, AliasesAndNearTwinsKeepTheirTexts) {
    expect_same_texts<P::SelectAll, P::SelectAllMenuTitle>("SelectAllMenuTitle");
    expect_same_texts<P::SecureCopyStateActionDefaultLabel, P::SecureCopyStateProvinceActionLabel>("StateProvince");
    // Aliases from different screens are tied to one phrase, here and in the two device checks
    // below. Rewording the text for one screen alone fails the check, which makes the shared
    // wording a deliberate decision to keep or to end.
    expect_same_texts<P::SetUpAccountRecoveryCodeButton, P::ManageAccountRecoverySetUpRecoveryCodeButtonLabel>(
        "RecoveryCodeButton");
    expect_same_texts<P::SetUpAnotherDeviceTitle, P::AccountManagementSetupAnotherDeviceLabel>("AnotherDeviceLabel");
    expect_same_texts<P::SetUpAnotherDeviceTitle, P::ManageAccountSectionSetUpAnotherDevice>("AnotherDeviceSection");
    for (L locale : kAllLocales) {
        // These two phrases need an argument, so they are built here with the same word instead of
        // going through the type-only helper. Both modes are tried, since the doubled text has to
        // agree as well as the single one.
        for (bool doubled : {false, true}) {
            use(locale, doubled);
            EXPECT_EQ(text(P::SecureCopySecretReferenceActionAccessibilityLabel{"street"}),
                      text(P::SecureCopyActionAccessibilityLabel{"street"}))
                << name(locale);
        }
    }

    // Twins that part in one locale: the postcode label in en-US, the suburb label in it, and the
    // plain copy action against the Edit menu's "Copy" in ru.
    struct Pair {
        std::function<std::string()> a, b;
        // One locale is enough because these pairs agree everywhere else. A pair that parted in a
        // second locale would need a list, as in the sibling test of the restore texts.
        L differs_in;
        const char* what;
    };
    const std::vector<Pair> pairs = {
        {[] { return text(P::SecureCopyPostalCodeActionLabel{}); }, [] { return text(P::SecureCopyPostcodeActionLabel{}); },
         L::EN_US, "Postcode"},
        {[] { return text(P::SecureCopyStateActionLabel{}); }, [] { return text(P::SecureCopySuburbActionLabel{}); },
         L::IT, "Suburb"},
        {[] { return text(P::SecureCopyActionLabel{}); }, [] { return text(P::EditCopyMenuTitle{}); }, L::RU,
         "EditCopy"},
    };
    for (const Pair& pair : pairs) {
        for (L locale : kAllLocales) {
            use(locale);
            // Both sides are truth values, so the check works in two directions. For the suburb
            // pair, it must give true == true, and en-US false == false. A translation that makes
            // the it texts equal fails just like one that separates them elsewhere.
            EXPECT_EQ(pair.a() != pair.b(), locale == pair.differs_in) << pair.what << " in " << name(locale);
        }
    }
    // The loop proves that the it labels differ but not which is which, so both are spelled out.
    // The en-US row fixes the suburb label as "Copy state", and through the loop the state label
    // has that text too.
    expect_cases({
        {L::IT, [] { return text(P::SecureCopySuburbActionLabel{}); }, "Copia Stato"},
        {L::IT, [] { return text(P::SecureCopyStateActionLabel{}); }, "Copia lo stato"},
        {L::EN_US, [] { return text(P::SecureCopySuburbActionLabel{}); }, "Copy state"},
    });
}

TEST(SecureCopySetupSettingsTemplates, ArgumentsStandWhereEachLocalePutsThem) {
    // Empty arguments show the blanks that belong to the template: en-US gives "Copy  to
    // clipboard" with two in a row, and de starts with one because its argument comes first.
    // more_actions() adds a full stop, a blank and the locale's own words to the finished text, so
    // the argument "city" is filled in before the suffix follows.
    expect_cases({
        {L::EN_US, [] { return text(P::SecureCopyActionAccessibilityLabel{"street"}); }, "Copy street to clipboard"},
        {L::DE, [] { return text(P::SecureCopyActionAccessibilityLabel{"street"}); }, "street in Zwischenablage kopieren"},
        {L::ZH_CN, [] { return text(P::SecureCopyActionAccessibilityLabel{"street"}); }, "复制 street 到剪贴板"},
        {L::EN_US, [] { return text(P::SecureCopyActionAccessibilityLabel{""}); }, "Copy  to clipboard"},
        {L::DE, [] { return text(P::SecureCopyActionAccessibilityLabel{""}); }, " in Zwischenablage kopieren"},
        {L::DE, [] { return P::SecureCopyActionAccessibilityLabel{"city"}.more_actions(); },
         "city in Zwischenablage kopieren. Mehr Aktionen"},
        {L::EN_US, [] { return text(P::SelectMfaTypeSubtitleExistingAccount{"Work account"}); },
         "Choose a second factor to authenticate Work account"},
        {L::DE, [] { return text(P::SelectMfaTypeSubtitleExistingAccount{"Work account"}); },
         "Wählen Sie einen zweiten Faktor, um Work account zu authentifizieren"},
        {L::JA, [] { return text(P::SelectMfaTypeSubtitleExistingAccount{"Work account"}); },
         "Work accountの認証に使用する2つめの要素を選択してください"},
        {L::EN_US, [] { return text(P::SelectMfaTypeSubtitleExistingAccount{""}); },
         "Choose a second factor to authenticate "},
        {L::EN_US, [] { return text(P::SetUpAnotherDeviceLargeTypeTitle{"ABC", "xyz"}); }, "ABC \u2013 xyz"},
        {L::JA, [] { return text(P::SetUpAnotherDeviceLargeTypeTitle{"ABC", "xyz"}); }, "ABC \u2013 xyz"},
        {L::EO, [] { return text(P::SetUpAnotherDeviceLargeTypeTitle{"ABC", "xyz"}); }, "ABC - xyz"},
        {L::EN_US, [] { return text(P::SettingsAboutBuildNumberLabel{"8.1", "beta"}); }, "8.1, on beta channel"},
        {L::DE, [] { return text(P::SettingsAboutBuildNumberLabel{"8.1", "beta"}); }, "8.1, im Kanal \u201ebeta\u201c"},
        {L::ZH_TW, [] { return text(P::SettingsAboutBuildNumberLabel{"8.1", "beta"}); }, "8.1\uff0c位於 beta 管道"},
        {L::EN_US, [] { return text(P::SettingsAddBrowserPromptTitle{"Safari"}); },
         "Authorize the browser Safari to access Quorvel"},
        {L::JA, [] { return text(P::SettingsAddBrowserPromptTitle{"Safari"}); }, "ブラウザSafariにQuorvelへのアクセスを許可する"},
        {L::KO, [] { return text(P::SettingsAddBrowserPromptTitle{"Safari"}); }, "Safari 브라우저가 Quorvel에 액세스하도록 승인"},
    });
    // "8.1, on beta channel" has 20 bytes with both arguments in place. Doubled, that is 20 + 1 +
    // 20 = 41, which shows that the arguments are filled into both copies.
    expect_lengths({
        {L::EN_US, true, [] { return text(P::SettingsAboutBuildNumberLabel{"8.1", "beta"}); }, 41},
    });
    // The copyright notice: ja as en-US; no blank after the sign in ru; no trailing blank in Chinese.
    use(L::EN_US);
    // Kept as a string before the locale changes, so that the ja text is compared with the en-US
    // one and not with itself.
    const std::string notice = text(P::SettingsAboutCopyrightLabel{"2026"});
    use(L::JA);
    EXPECT_EQ(text(P::SettingsAboutCopyrightLabel{"2026"}), notice);
    for (L locale : kAllLocales) {
        use(locale);
        const std::string t = text(P::SettingsAboutCopyrightLabel{"2026"});
        // The two Chinese notices end in the ideographic full stop with nothing after it; the
        // others end in a full stop and a blank. Each ending is checked as present on one side and
        // absent on the other, so ja, which has the en-US text, would fail if it took the
        // ideographic stop.
        const bool chinese = locale == L::ZH_CN || locale == L::ZH_TW;
        EXPECT_EQ(t.ends_with(". "), !chinese) << name(locale);
        EXPECT_EQ(t.ends_with("\u3002"), chinese) << name(locale);
        EXPECT_EQ(contains(t, "\u00a92026"), locale == L::RU) << name(locale);
    }
}

TEST(SecureCopySetupSettingsTexts, CharactersThatAreEasyToLose) {
    // The desktop and mobile language labels differ by their colon: fr and ja have it on the first
    // and not on the second, so the two phrases can't be merged. The suffix of more_actions() does
    // not look at how the text ends, which is why "Read more…" is followed by a full stop of its
    // own.
    expect_cases({
        {L::FR, [] { return text(P::SelectLanguage{}); }, "Langue :"},
        {L::FR, [] { return text(P::SelectLanguageMobile{}); }, "Langue"},
        {L::JA, [] { return text(P::SelectLanguage{}); }, "言語\uff1a"},
        {L::JA, [] { return text(P::SelectLanguageMobile{}); }, "言語"},
        {L::EO, [] { return text(P::September{}); }, "septembro"},
        {L::JA, [] { return text(P::September{}); }, "9月"},
        {L::EO, [] { return text(P::SecuritySetup{}); }, "Sekureca revuo"},
        {L::DE, [] { return text(P::SecuritySetup{}); }, "Sicherheitsüberprüfung"},
        {L::EO, [] { return text(P::SetUpAnotherDeviceTitle{}); }, "Agordi Alian Aparaton"},
        {L::NL, [] { return text(P::SetUpAnotherDeviceScanTitle{}); }, "Setupcode"},
        {L::DE, [] { return text(P::SetUpAnotherDeviceCopyCorvithLabel{}); }, "Corvith"},
        {L::ZH_CN, [] { return text(P::SetUpSshAgentDialogTitleUnix{}); }, "设置 SSH Agent"},
        {L::KO, [] { return text(P::SettingManagedBy{}); }, "이 설정을 관리하는 계정:"},
        {L::EN_US, [] { return text(P::SettingManagedBy{}); }, "This setting is managed by"},
        {L::EN_US, [] { return text(P::SettingsAboutLastCheckedForUpdateLabel{}); }, "Last checked for updates on "},
        {L::EN_US, [] { return P::SecureNoteReadMore{}.more_actions(); }, "Read more\u2026. More Actions"},
        {L::DE, [] { return P::Selected{}.more_actions(); }, "Ausgewählt. Mehr Aktionen"},
        {L::DE, [] { return P::SecuritySettingsPresetStrictTitle{}.more_actions(); }, "Strict. Mehr Aktionen"},
        // The straight apostrophe of one English text against the typographic one of another.
        {L::EN_US, [] { return text(P::SettingsAboutUpdateIsCurrentLabel{}); }, "You're up to date!"},
        {L::EN_US, [] { return text(P::SettingsAddBrowserUnsupportedTitle{}); }, "That application didn\u2019t work"},
    });
    // A doubled length is twice the single one plus the byte between the copies. "This setting is
    // managed by" has 26 bytes, hence 53; 23 and 19 stand for single texts of 11 and 9 bytes. The
    // odd totals follow from that one byte.
    expect_lengths({
        {L::EN_US, false, [] { return text(P::SetUpEmailForDiagnostics{}); }, 88},
        // 130 bytes ending in a blank, so two blanks stand between the copies.
        {L::EN_US, true, [] { return text(P::SetUpAnotherDeviceLinkDescription{}); }, 261},
        {L::EN_US, true, [] { return text(P::SettingManagedBy{}); }, 53},
        {L::EN_US, true, [] { return text(P::ServicesMenuTitle{}); }, 23},
        {L::EN_US, true, [] { return text(P::SetUpAnotherDeviceSendLinkButtonLabel{}); }, 19},
    });

    // No-break spaces of the French question, colon, exclamation and guillemets.
    use(L::FR);
    // Checking the end of the text together with the letters before it shows that the no-break
    // space stands directly before the mark. With an ordinary blank there the bytes differ and the
    // check fails, though the text would look the same on screen.
    EXPECT_TRUE(text(P::SetUpSshAgentDialogTitleWindows{}).ends_with("OpenSSH\u00a0?"));
    EXPECT_TRUE(text(P::SetUpSshAgentDialogIntroUnix{}).ends_with("\u00a0:"));
    EXPECT_TRUE(text(P::SettingsAboutUpdateIsCurrentLabel{}).ends_with("\u00a0!"));
    EXPECT_TRUE(contains(text(P::SetUpSshConfigDialogDescription{}), "\u00ab\u00a0Modifier automatiquement\u00a0\u00bb"));

    // The label in the configuration description keeps each locale's quotation marks.
    const std::vector<std::pair<L, std::pair<const char*, const char*>>> marks = {
        {L::EN_US, {"\u201c", "\u201d"}}, {L::DE, {"\u201e", "\u201c"}}, {L::EO, {"\"", "\""}},
        {L::RU, {"\u00ab", "\u00bb"}},    {L::JA, {"\u300c", "\u300d"}}, {L::ZH_TW, {"\u300c", "\u300d"}},
        {L::ZH_CN, {"\u201c", "\u201d"}}, {L::KO, {"\u201c", "\u201d"}},
    };
    for (const auto& [locale, pair] : marks) {
        use(locale);
        const std::string t = text(P::SetUpSshConfigDialogDescription{});
        const auto open = t.find(pair.first);
        // This has to stop the test, not just record a failure. With no opening mark, open is
        // npos, and open + 1 wraps round to 0, so the next search would run from the start of the
        // text and might report a closing mark that belongs to nothing.
        ASSERT_NE(open, std::string::npos) << name(locale);
        // The search starts one byte further on because eo opens and closes with the same straight
        // quote; starting at open would find the opening mark again. For marks of several UTF-8
        // bytes this position lies inside the opening mark, where no other mark can begin, so
        // nothing is matched by mistake.
        EXPECT_NE(t.find(pair.second, open + 1), std::string::npos) << name(locale);
    }
    use(L::NL);
    // nl names the label without quotation marks and is therefore missing from the table above.
    // These four forms are the ones ruled out, and a failure prints the mark that was found.
    for (const char* mark : {"\"", "'", "\u201c", "\u201e"}) {
        EXPECT_FALSE(contains(text(P::SetUpSshConfigDialogDescription{}), mark)) << mark;
    }

    for (L locale : kAllLocales) {
        use(locale);
        // A trailing blank everywhere but zh-CN.
        EXPECT_EQ(text(P::SetUpAnotherDeviceLinkDescription{}).ends_with(' '), locale != L::ZH_CN) << name(locale);
        // Three full stops end the zh-TW title alone; the menu entry ends in "…" everywhere.
        EXPECT_EQ(text(P::SetUpAnotherDeviceTitle{}).ends_with("..."), locale == L::ZH_TW) << name(locale);
        // The menu entry and the title for setting up another device are separate texts: the title
        // has three full stops in zh-TW, but the entry must end in the single ellipsis character
        // there too. Replacing one form by the other across the catalogue would fail one of the
        // two checks.
        EXPECT_TRUE(text(P::SetUpAnotherDeviceUserMenuEntry{}).ends_with("\u2026")) << name(locale);
        EXPECT_TRUE(text(P::SettingsAboutDownloadingUpdateLabel{}).ends_with("\u2026")) << name(locale);
        // The date follows the lead-in: after a blank, but after the full-width colon in ja and
        // directly in zh-TW.
        const std::string last = text(P::SettingsAboutLastCheckedForUpdateLabel{});
        // it, ko and ru end in a colon and a blank, so they meet this check and the next one. ja
        // and zh-TW must fail both, since neither may end in a blank.
        EXPECT_EQ(last.ends_with(' '), locale != L::JA && locale != L::ZH_TW) << name(locale);
        EXPECT_EQ(last.ends_with(": "), locale == L::IT || locale == L::KO || locale == L::RU) << name(locale);
        // Unlike the lead-in for the last update check, this one stops at its last visible
        // character, such as "by" in en-US or the colon in ko. Code that appends a name has to
        // bring its own separator.
        EXPECT_FALSE(text(P::SettingManagedBy{}).ends_with(' ')) << name(locale);
        // One bracketed link text with the product's name, and no target after it.
        const std::string reset = text(P::SecureSettingsWasReset{});
        EXPECT_EQ(occurrences(reset, "["), 1u) << name(locale);
        EXPECT_EQ(occurrences(reset, "]"), 1u) << name(locale);
        EXPECT_FALSE(contains(reset, "]("));
        // The search starts at the opening bracket, so a mention of the product earlier in the
        // sentence does not satisfy it. Together with the two counts and the missing "](", this
        // keeps the link text marked while the address has to come from elsewhere.
        EXPECT_TRUE(contains(reset.substr(reset.find('[')), "Quorvel")) << name(locale);
        EXPECT_EQ(occurrences(text(P::SettingBrowserIncompatibleSandbox{}), "Quorvel"), 2u) << name(locale);
    }
    use(L::JA);
    EXPECT_TRUE(text(P::SettingsAboutLastCheckedForUpdateLabel{}).ends_with("\uff1a"));
    use(L::EN_US, true);
    // One bracket in each copy makes two, so the doubled text repeats the link mark along with the
    // words. Code that looks for a single link will meet two in this mode.
    EXPECT_EQ(occurrences(text(P::SecureSettingsWasReset{}), "["), 2u);
    // One text in both Chinese scripts.
    use(L::ZH_CN);
    const std::string current = text(P::SettingsAboutUpdateIsCurrentLabel{});
    // Both zh-CN texts are read before the switch to zh-TW, since a phrase gives the text of the
    // locale in force at the time it is asked.
    const std::string unavailable = text(P::SettingsAddBrowserUnavailableTitle{});
    use(L::ZH_TW);
    EXPECT_EQ(text(P::SettingsAboutUpdateIsCurrentLabel{}), current);
    EXPECT_EQ(text(P::SettingsAddBrowserUnavailableTitle{}), unavailable);

    // Comparisons are exact: case and locale decide.
    use(L::NL);
    // The locale is set first because the phrase object carries none; the same expression gives
    // true in nl and false in de. There the text is "Corvith", and the capital letter alone is
    // enough to make the two unequal.
    expect_equality(P::SetUpAnotherDeviceCopyCorvithLabel{}, "corvith", true, "CorvithLabel");
    use(L::DE);
    expect_equality(P::SetUpAnotherDeviceCopyCorvithLabel{}, "corvith", false, "CorvithLabel");
    expect_equality(P::September{}, "September", true, "September");
    // The French-looking spelling has the same nine letters with the last two exchanged, so a
    // comparison by length or by the first letters would accept it. Only a comparison through to
    // the end gives false.
    expect_equality(P::September{}, "Septembre", false, "September");
    expect_equality(P::SetUpAnotherDeviceScanTitle{}, "Setup Code", true, "ScanTitle");
    use(L::NL);
    expect_equality(P::SetUpAnotherDeviceScanTitle{}, "Setup Code", false, "ScanTitle");
}

}  // namespace
