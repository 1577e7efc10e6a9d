// What only the developer and general settings phrases (SSH agent, command-line tool, desktop,
// shortcuts, start-up, default vault, help) decide: the locales that show English, the shared
// link text, the menu labels whose trailing separators a caller joins to, the characters of the
// shipped texts that are easy to lose, and the slips that belong to the texts. Every phrase is
// already walked in every locale by the catalogue walk.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// Each check hands over a callable instead of a finished string, because text() answers in the
// locale in force at the moment it runs. The braces name the locales whose text equals the English
// one. A translation that arrives for a listed locale, or one that is lost elsewhere, means its
// list has to change too.
TEST(SettingsThirdEnglish, OnlyTheListedLocalesShowTheEnglishText) {
    // Eight locales keep the developer area's name; eo translates nothing but the link text.
    expect_english_only_in([] { return text(P::SettingsDeveloperSectionDeveloperExperienceTitle{}); },
                           {L::DE, L::EO, L::ES_ES, L::IT, L::JA, L::KO, L::ZH_CN, L::ZH_TW}, "DeveloperExperienceTitle");
    // An empty list says that no other locale falls back to English, eo included.
    expect_english_only_in([] { return text(P::SettingsDeveloperDocsPortalLink{}); }, {}, "DocsPortalLink");
    expect_english_only_in([] { return text(P::SettingsDeveloperIncompatibleSandbox{}); }, {L::EO}, "Sandbox");
    // fr alone is listed, so eo has a text of its own here, unlike the sandbox text above.
    expect_english_only_in([] { return text(P::SettingsDeveloperSshAgentAuthorizationModelApp{}); }, {L::FR}, "ModelApp");
    expect_english_only_in([] { return text(P::SettingsDeveloperSshAgentError{}); }, {L::ES_ES}, "SshAgentError");
    expect_english_only_in([] { return text(P::SettingsDeveloperSshAgentSetUpButton{}); }, {L::EO}, "SetUpButton");
    // The argument is a filler that the phrase needs to be built. It goes into the English and the
    // translated text alike, so only the wording around it can make them differ.
    expect_english_only_in([] { return text(P::SettingsDeveloperSshAgentConfigDeserializationError{"f"}); }, {},
                           "ConfigDeserializationError");
    expect_english_only_in([] { return text(P::SettingsDevelopersSshStoreTitlesDialogIntroductionPreBold{}); }, {},
                           "IntroductionPreBold");
    expect_english_only_in([] { return text(P::SettingsGeneralMenuBarIconAction{}); }, {}, "IconAction");
    expect_english_only_in([] { return text(P::SettingsGeneralMenuBarIconActivation{}); }, {L::EO}, "IconActivation");
    expect_english_only_in([] { return text(P::SettingsGeneralFormatUsingMarkdown{}); }, {L::EO}, "FormatUsingMarkdown");
    expect_english_only_in([] { return text(P::SettingsGeneralFormatSecureNotesUsingMarkdown{}); }, {}, "SecureNotesMd");
    expect_english_only_in([] { return text(P::SettingsGeneralKeepQuorvelInTheSystemTray{}); }, {}, "SystemTray");
    expect_english_only_in([] { return text(P::SettingsGeneralSectionCellularDataDownloadLimitAskIfOver_{"5"}); }, {},
                           "AskIfOver");
    expect_english_only_in([] { return text(P::SettingsGeneralSectionSpotlightSearchLabel{}); }, {L::EO}, "Spotlight");
    expect_english_only_in([] { return text(P::SettingsGeneralSectionCellularDataTitle{}); }, {}, "CellularDataTitle");
    expect_english_only_in([] { return text(P::SettingsGeneralSectionVaultForSavingAccountLocked{"a"}); }, {L::EO},
                           "AccountLocked");
    expect_english_only_in([] { return text(P::SettingsGeneralSectionVaultForSavingMenuLabel{}); }, {}, "MenuLabel");
    expect_english_only_in([] { return text(P::SettingsHelpGettingStartedButtonText{"Mac"}); }, {L::EO}, "GettingStarted");
    // Two locales share the English text here, so a new translation in one of them must take out
    // that entry and leave the other.
    expect_english_only_in([] { return text(P::SettingsImportBannerPreferencesButton{}); }, {L::EO, L::IT},
                           "ImportBanner");
}

// Phrases with equal English words may still be separate entries. The first check ties two phrases
// together in their texts, and the cases after it pin wording that must not be merged with a
// similar phrase.
TEST(SettingsThirdShared, LinkTextsAgreeAndLookAlikesKeepTheirOwn) {
    expect_same_texts<P::SettingsDeveloperDocsPortalLink, P::SettingsDeveloperUnableToConnectLearnMore>(
        "UnableToConnectLearnMore");
    // The same English words as the keyboard-shortcut phrases, but wording of its own.
    expect_cases({
        {L::IT, [] { return text(P::SettingsGeneralMenuBarIconActionShowQuickAccess{}); }, "Mostrare accesso rapido"},
        {L::PT_BR, [] { return text(P::SettingsGeneralMenuBarIconActionShowQuickAccess{}); }, "Exibir o acesso rápido"},
    });
    // The reset explanation names one web address, the same in every locale.
    use(L::EN_US);
    // This copy is taken while en-US is in force. The loop below switches the locale on every
    // pass, so asking for the text again after it would give the last locale's wording.
    const std::string en = text(P::SettingsHelpResetQuorvelText{});
    for (L locale : kAllLocales) {
        use(locale);
        // The count has to be exactly one: a translation that drops the address gives 0 and one
        // that repeats it gives 2, and both fail. The locale name in the message tells which pass
        // it was.
        EXPECT_EQ(occurrences(text(P::SettingsHelpResetQuorvelText{}), "quorvel.com"), 1u) << name(locale);
    }
    // This reads the copy from before the loop, so the locale the loop ended in does not matter.
    // The blank in front of "or" and the full stop are part of the match.
    EXPECT_TRUE(contains(en, " or quorvel.com will still be visible.")) << en;
}

// The end of a label is hard to see in a failure message or an editor, so it is held twice: by
// byte length for many locales and by full text for a few. Callers that append a value must not
// assume one common ending, as some labels close with a blank after the colon and others with the
// colon itself.
TEST(SettingsThirdTexts, MenuLabelsEndInTheSeparatorOfTheirLocale) {
    // Byte lengths of the remembered-approval label; only fr has ordinary blanks around its colon.
    const auto menu = [] { return text(P::SettingsDeveloperSshAgentSessionLengthMenu{}); };
    // Lengths count UTF-8 bytes, not characters. The ja label has 17 characters of three bytes
    // each, which makes 51 and leaves no room for a closing blank. The fr label has 41 characters,
    // but its "é" takes two bytes, which makes 42. en-US appears twice because the flag selects a
    // longer text, 47 bytes against 23.
    expect_lengths({{L::EN_US, false, menu, 23}, {L::EN_US, true, menu, 47}, {L::DE, false, menu, 24},
                    {L::EO, false, menu, 26},    {L::ES_ES, false, menu, 37}, {L::FR, false, menu, 42},
                    {L::IT, false, menu, 39},    {L::JA, false, menu, 51},   {L::KO, false, menu, 25},
                    {L::NL, false, menu, 35},    {L::PT_BR, false, menu, 32}, {L::RU, false, menu, 58},
                    {L::ZH_CN, false, menu, 21}, {L::ZH_TW, false, menu, 21}});
    expect_cases({
        {L::FR, menu, "Se souvenir de l'approbation de la clé : "},
        {L::JA, menu, "重要な承認を覚えておいてください："},
        {L::FR, [] { return text(P::SettingsDeveloperSshAgentAuthorizationModelMenu{}); },
         "Demandez l'approbation pour chaque nouvelle\u00a0: "},
        {L::ZH_CN, [] { return text(P::SettingsDeveloperSshAgentAuthorizationModelMenu{}); }, "在新环境中询问批准："},
        {L::FR, [] { return text(P::SettingsDeveloperSshAgentTerminalLabel{}); }, "Ouvrir les URL SSH avec\u00a0:"},
        {L::FR, [] { return text(P::SettingsGeneralMenuBarIconAction{}); }, "Cliquez sur l'icône pour\u00a0:"},
        {L::FR, [] { return text(P::SettingsGeneralSectionKeyboardShortcutsLockQuorvelLabel{}); },
         "Verrouiller Quorvel\u00a0:"},
        {L::ZH_TW, [] { return text(P::SettingsGeneralSectionVaultForSavingMenuLabel{}); }, "儲存新項目至："},
        {L::FR, [] { return text(P::SettingsGeneralSectionVaultForSavingMenuLabel{}); },
         "Enregistrer les nouveaux éléments dans\u00a0:"},
    });
}

// The sentence is cut in three so that its middle can be shown in bold. A caller sets the pieces
// side by side, so any blank between them has to be inside a fragment.
TEST(SettingsThirdTexts, IntroductionFragmentsJoinIntoOneSentence) {
    // All three pieces are fetched within one call, and so in one locale. Nothing is put between
    // them: a blank lost from a fragment would run two words together in the result.
    const auto joined = [] {
        return text(P::SettingsDevelopersSshStoreTitlesDialogIntroductionPreBold{}) +
               text(P::SettingsDevelopersSshStoreTitlesDialogIntroductionBold{}) +
               text(P::SettingsDevelopersSshStoreTitlesDialogIntroductionPostBold{});
    };
    // Korean and Chinese order the sentence differently from English, so the joined text is
    // compared as a whole and not piece by piece. The it case looks at the bold piece alone, for
    // its U+2019 apostrophe.
    expect_cases({
        {L::EN_US, joined,
         "To display the name of your SSH key when authorizing an SSH connection, we have to store an unencrypted "
         "copy of the item title on your hard drive."},
        {L::KO, joined, "SSH 연결을 승인할 때 SSH키의 이름을 표시하려면 하드 드라이브에 항목 제목의 암호화되지 않은 사본을 저장해야 합니다."},
        {L::ZH_CN, joined, "要在授权 SSH 连接时显示您的 SSH 密钥的名称，我们必须在磁盘上存储项目标题的未加密副本。"},
        {L::IT, [] { return text(P::SettingsDevelopersSshStoreTitlesDialogIntroductionBold{}); },
         "titolo dell\u2019elemento"},
    });
    // Sets the locale again so that the comparison below does not depend on what the cases left in
    // force.
    use(L::EN_US);
    // Here the phrase itself is compared with a string, without text() in between, which exercises
    // its equality operator. The result has to be false: the last fragment is not just these bare
    // words, and the joined sentence above shows a blank in front of "on".
    EXPECT_FALSE(P::SettingsDevelopersSshStoreTitlesDialogIntroductionPostBold{} == std::string("on your hard drive."));
}

TEST(SettingsThirdTexts, CharactersThatAreEasyToLose) {
    // Arguments are put in as they come. "1,000.5" keeps its English separators inside the fr
    // text, and an empty argument leaves the surrounding text as it is: ja then starts directly
    // with "MB", and de shows its two quotation marks with nothing between them.
    expect_cases({
        // Typographic against typewriter apostrophes.
        {L::EN_US, [] { return text(P::SettingsGeneralOpenAppOnStartupSubtitle{}); },
         "If you've already configured startup behaviour for Quorvel through Windows, this setting will be ignored."},
        {L::IT, [] { return text(P::SettingsGeneralMenuBarIconActivation{}); }, "Attiva l\u2019icona per:"},
        {L::IT, [] { return text(P::SettingsGeneralMenuBarIconAction{}); }, "Clicca sull'icona per:"},
        {L::IT, [] { return text(P::SettingsDeveloperSshAgentSetUpButton{}); }, "Configura l\u2019agente SSH"},
        // Question marks: no-break space in fr, ASCII in zh-TW, full width in zh-CN.
        {L::FR, [] { return text(P::SettingsDevelopersSshStoreTitlesDialogTitle{}); },
         "Autoriser Quorvel à enregistrer les noms des clés SSH sur le disque\u00a0?"},
        {L::ZH_TW, [] { return text(P::SettingsDevelopersSshStoreTitlesDialogTitle{}); }, "允許 Quorvel 將 SSH 金鑰儲存到磁碟?"},
        {L::ZH_CN, [] { return text(P::SettingsDevelopersSshStoreTitlesDialogTitle{}); }, "允许 Quorvel 将 SSH 密钥保存到磁盘？"},
        {L::FR, [] { return text(P::SettingsHelpResetQuorvelTitle{}); }, "Réinitialiser Quorvel\u00a0?"},
        // Dashes of the Spotlight description.
        {L::DE, [] { return text(P::SettingsGeneralSectionSpotlightSearchDescription{}); },
         "Suchen Sie nach Objekten in Spotlight \u2013 auch wenn Quorvel gesperrt ist."},
        {L::ZH_TW, [] { return text(P::SettingsGeneralSectionSpotlightSearchDescription{}); },
         "在 Spotlight 中搜尋項目\uff0d即使 Quorvel 上鎖時也可以。"},
        // Blank before the ellipsis in de only.
        {L::DE, [] { return text(P::SettingsDeveloperSshAgentConfiguration{}); }, "SSH-Konfiguration ändern \u2026"},
        {L::EN_US, [] { return text(P::SettingsDeveloperSshAgentConfiguration{}); }, "Change SSH Config\u2026"},
        // Units and quotation marks around the arguments.
        {L::FR, [] { return text(P::SettingsGeneralSectionCellularDataDownloadLimitAskIfOver_{"1,000.5"}); },
         "Demander si plus de 1,000.5\u00a0Mo"},
        {L::JA, [] { return text(P::SettingsGeneralSectionCellularDataDownloadLimitAskIfOver_{""}); }, "MB以上の場合は確認する"},
        {L::RU, [] { return text(P::SettingsGeneralSectionCellularDataDownloadLimitAskIfOver_{"5"}); },
         "Спросить, если больше 5 Мб"},
        {L::DE, [] { return text(P::SettingsKeyCannotBeUsedForShortcut{""}); },
         "Die Taste \u201e\u201c kann nicht für Tastaturkürzel verwendet werden."},
        {L::JA, [] { return text(P::SettingsGeneralSectionVaultForSavingAccountLocked{"A"}); }, "A（ロックされています）"},
        {L::KO, [] { return text(P::SettingsGeneralSectionVaultForSavingAccountLocked{"A"}); }, "A (잠김)"},
        {L::JA, [] { return text(P::SettingsDeveloperSshAgentConfigDeserializationError{"f"}); },
         "SSHエージェント設定fの解析にエラーが発生しました。ファイルが正しい形式であることを確認してください。"},
        // ru words each duration by itself.
        {L::RU, [] { return text(P::SettingsDeveloperSshAgentSessionLength4Hours{}); }, "на 4 часа"},
        {L::RU, [] { return text(P::SettingsDeveloperSshAgentSessionLength12Hours{}); }, "на 12 часов"},
        {L::RU, [] { return text(P::SettingsDeveloperSshAgentSessionLength24Hours{}); }, "на 24 часа"},
        // Slips that belong to the shipped texts.
        {L::ZH_TW, [] { return text(P::SettingsDeveloperSshSnippetCopied{}); }, "文字片段已復制。"},
        {L::RU, [] { return text(P::SettingsDeveloperSshBookmarksConfiguredCorrectly{}); },
         "SSH agent сконфигурирован правильно."},
    });
    use(L::NL);
    // Only this fragment of a longer text is pinned, in the spelling the nl text has, so the rest
    // may be reworded without touching the test.
    EXPECT_TRUE(contains(text(P::SettingsDeveloperIncompatibleSandbox{}), "Flatback-versie"));
    use(L::JA);
    // One copy serves both bracket checks and the failure message, so they speak of the same text.
    const std::string sandbox = text(P::SettingsDeveloperIncompatibleSandbox{});
    EXPECT_FALSE(contains(sandbox, "[") || contains(sandbox, "]")) << sandbox;
    // One blank, U+263A and U+FE0F close the English request; ja has U+1F642 alone.
    use(L::EN_US, true);
    // The size is in bytes and belongs to the English text chosen by the flag. U+FE0F has no shape
    // of its own, so its loss would not show on reading, but it takes three bytes and the size
    // would drop to 274.
    EXPECT_EQ(text(P::SettingsHelpReviewQuorvelButtonText{}).size(), 277u);
    // Leaves the flagged variant again, so that the next checks read the plain en-US text.
    use(L::EN_US);
    EXPECT_TRUE(text(P::SettingsHelpReviewQuorvelButtonText{}).ends_with("in advance \u263a\ufe0f"));
    // This English text has the typographic apostrophe, while the start-up subtitle above has the
    // ASCII one in "you've", so the two must not be made uniform.
    EXPECT_TRUE(contains(text(P::SettingsDeveloperIncompatibleSandbox{}), "don\u2019t work"));
    use(L::DE);
    EXPECT_TRUE(text(P::SettingsHelpReviewQuorvelButtonText{}).ends_with("im Voraus \u263a\ufe0f"));
    use(L::JA);
    // The emoji follows the last word without a blank, and ending in it also rules out a U+FE0F
    // behind it.
    EXPECT_TRUE(text(P::SettingsHelpReviewQuorvelButtonText{}).ends_with("いたします\U0001f642"));
}

}  // namespace
