// What only the open, passkey and first password texts decide: the locales that show English, the
// phrases that share their texts, where each template puts its arguments, and the characters of
// the shipped texts that are easy to lose (no-break spaces, trailing blanks, both ellipsis forms,
// apostrophes, full-width marks, the "%v" token) along with the slips that belong to the texts.
// Every phrase is already walked in every locale by the catalogue walk.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// The note under the generated security answers.
using UniqueAnswersNote = P::PasswordGeneratorGeneratingUniqueAnswersIncreasesYourPrivacyAndSecurity;

TEST(OpenPasskeyPasswordFirstEnglish, OnlyTheListedLocalesShowTheEnglishText) {
    expect_english_only_in([] { return text(P::OpenCalendarTooltip{}); }, {L::EO}, "OpenCalendarTooltip");
    expect_english_only_in([] { return text(P::OpenAndAutoFillUrlActionLabel{}); }, {L::EO}, "OpenAndAutoFill");
    expect_english_only_in([] { return text(P::OpenAndFillMenuTitle{}); }, {}, "OpenAndFillMenuTitle");
    expect_english_only_in([] { return text(P::OpenInBrowser{}); }, {}, "OpenInBrowser");
    expect_english_only_in([] { return text(P::OpenMapGoogleActionLabel{}); }, {L::NL}, "OpenMapGoogle");
    expect_english_only_in([] { return text(P::OpenSystemSettings{}); }, {L::EO}, "OpenSystemSettings");
    expect_english_only_in([] { return text(P::OtherCategoryLabel{}); }, {L::EO}, "OtherCategoryLabel");
    expect_english_only_in([] { return text(P::OrStandaloneLabel{}); }, {}, "OrStandaloneLabel");
    expect_english_only_in([] { return text(P::PageControllerButtonDescription{2, 10}); }, {L::EO}, "PageController");
    expect_english_only_in([] { return text(P::PasskeyCreateNewItem{"x"}); }, {}, "PasskeyCreateNewItem");
    expect_english_only_in([] { return text(P::PasskeyErrorNetworkUnavailable{}); }, {L::DE, L::EO}, "Network");
    expect_english_only_in([] { return text(P::PasskeyFor{"x"}); }, {L::EO}, "PasskeyFor");
    expect_english_only_in([] { return text(P::PasskeyNoItems{}); }, {}, "PasskeyNoItems");
    expect_english_only_in([] { return text(P::PasskeysLabel{}); }, {L::DE, L::EO, L::NL, L::RU}, "PasskeysLabel");
    expect_english_only_in([] { return text(P::PasskeySignInTitle{}); }, {L::EO}, "PasskeySignInTitle");
    expect_english_only_in([] { return text(P::PasskeySignInTitleWin{}); }, {}, "PasskeySignInTitleWin");
    expect_english_only_in([] { return text(P::PasswordFieldAccessibilityLabel{"x"}); }, {L::EO}, "FieldLabel");
    expect_english_only_in([] { return text(P::PasswordGeneratorMenuType{}); }, {L::FR, L::NL}, "MenuType");
    expect_english_only_in([] { return text(P::PasswordGeneratorCreateANewAnswer{}); }, {L::EO}, "NewAnswer");
    expect_english_only_in([] { return text(P::PasswordGeneratorCreateANewPassword{}); }, {}, "NewPassword");
    expect_english_only_in([] { return text(P::PasswordGeneratorSeparatorTypeCommas{}); }, {L::EO}, "Commas");
    expect_english_only_in([] { return text(P::PasswordGeneratorSeparatorTypeNumbers{}); }, {}, "SeparatorNumbers");
    expect_english_only_in([] { return text(P::PasswordGeneratorToggleNumbers{}); }, {}, "ToggleNumbers");
    expect_english_only_in([] { return text(P::PasswordSaveErrorTitle{}); }, {L::EO}, "PasswordSaveErrorTitle");
}

TEST(OpenPasskeyPasswordFirstShared, AliasesKeepTheTextsOfTheirPhrase) {
    expect_same_texts<P::EditItemExpiryDateFormatLabel, P::OpenDateFormatOptionsTooltip>("DateFormat");
    expect_same_texts<P::AutofillTutorialKeyboardPasswordsButtonLabelAndroid, P::OpenInQuorvel>("OpenInQuorvel");
    expect_same_texts<P::SettingsPromptGoToSettingsButtonLabel, P::OpenSystemSettingsIos>("GoToSettings");
    expect_same_texts<P::SettingsSecurityUnlockLearnPasscodeOpenSettings, P::OpenSystemSettingsIos>("Passcode");
    expect_same_texts<P::SignInWithPasskey, P::PasskeyLogin>("SignInWithPasskey");
    expect_same_texts<P::AssetLinkVerificationForSaveFailedTitle, P::PasskeySaveErrorTitle>("AssetLink");
}

TEST(OpenPasskeyPasswordFirstShared, PhrasesWithOneEnglishTextPartInSomeLocales) {
    // Equal where the texts agree, different exactly where each phrase has its own translation.
    struct Pair {
        std::function<std::string()> a, b;
        std::vector<L> differ;
        const char* what;
    };
    const std::vector<Pair> pairs = {
        {[] { return text(P::OpenInNewWindow{}); }, [] { return text(P::OpenInNewWindowMenuTitle{}); },
         {L::ES_ES, L::NL, L::PT_BR}, "OpenInNewWindow"},
        {[] { return text(P::OpenDetailsWindow{}); }, [] { return text(P::OpenItemInNewWindow{}); }, {L::PT_BR},
         "OpenItemInNewWindow"},
        {[] { return text(P::PasswordGeneratorSeparatorTypeNumbers{}); },
         [] { return text(P::PasswordGeneratorSliderNumbers{}); }, {L::KO}, "SliderNumbers"},
        {[] { return text(P::PasswordGeneratorSeparatorTypeNumbers{}); },
         [] { return text(P::PasswordGeneratorToggleNumbers{}); }, {L::DE}, "ToggleNumbers"},
    };
    for (const Pair& pair : pairs) {
        for (L locale : kAllLocales) {
            use(locale);
            const bool differs = std::find(pair.differ.begin(), pair.differ.end(), locale) != pair.differ.end();
            EXPECT_EQ(pair.a() != pair.b(), differs) << pair.what << " in " << name(locale);
        }
    }
}

TEST(OpenPasskeyPasswordFirstTemplates, ArgumentsStandWhereEachLocalePutsThem) {
    expect_cases({
        {L::EN_US, [] { return text(P::PageControllerButtonDescription{2, 10}); }, "Page 2 of 10"},
        {L::EO, [] { return text(P::PageControllerButtonDescription{2, 10}); }, "Page 2 of 10"},
        {L::DE, [] { return text(P::PageControllerButtonDescription{2, 10}); }, "Seite 2 von 10"},
        {L::JA, [] { return text(P::PageControllerButtonDescription{2, 10}); }, "10ページ中2ページ"},
        {L::KO, [] { return text(P::PageControllerButtonDescription{2, 10}); }, "2 / 10 페이지"},
        {L::ZH_CN, [] { return text(P::PageControllerButtonDescription{2, 10}); }, "第 2 页\uff0c共 10 页"},
        {L::EN_US, [] { return text(P::PageControllerButtonDescription{0, 0}); }, "Page 0 of 0"},
        {L::EN_US, [] { return text(P::PageControllerButtonDescription{12, 3}); }, "Page 12 of 3"},
        {L::EN_US, [] { return text(P::PageControllerButtonDescription{1234, kMax}); }, "Page 1234 of 4294967295"},
        {L::DE, [] { return text(P::PageControllerButtonDescription{1234, 5000}); }, "Seite 1234 von 5000"},
        {L::EN_US, [] { return text(P::PasskeyCreateNewItem{"my bank"}); }, "CREATE NEW ITEM FOR my bank"},
        {L::DE, [] { return text(P::PasskeyCreateNewItem{"my bank"}); }, "NEUES OBJEKT FÜR my bank ERSTELLEN"},
        {L::JA, [] { return text(P::PasskeyCreateNewItem{"my bank"}); }, "my bankの新規アイテムを作成する"},
        {L::ZH_TW, [] { return text(P::PasskeyCreateNewItem{"my bank"}); }, "為 my bank 新建項目"},
        {L::ZH_CN, [] { return text(P::PasskeyCreateNewItem{""}); }, "为  创建新项目"},
        {L::EN_US, [] { return text(P::PasskeyFor{""}); }, "PASSKEYS FOR "},
        {L::ZH_CN, [] { return text(P::PasskeyFor{""}); }, " 的通行密钥"},
        {L::JA, [] { return text(P::PasskeyFor{""}); }, "のパスキー"},
        {L::EN_US, [] { return text(P::PasskeyErrorOSVersionNotSupported{""}); }, "Update to  or later to use a passkey."},
        {L::EN_US, [] { return text(P::PasswordFieldAccessibilityLabel{"Work"}); }, "Enter your password for Work"},
        {L::DE, [] { return text(P::PasswordFieldAccessibilityLabel{"Work"}); }, "Geben Sie ein Passwort für Work ein"},
        {L::JA, [] { return text(P::PasswordFieldAccessibilityLabel{"Work"}); }, "Workのパスワードを入力"},
        {L::ZH_TW, [] { return text(P::PasswordFieldAccessibilityLabel{"Work"}); }, "輸入 Work 的密碼"},
        {L::ZH_CN, [] { return text(P::PasswordFieldAccessibilityLabel{""}); }, "输入  的密码"},
        {L::KO, [] { return text(P::PasswordFieldAccessibilityLabel{""}); }, "의 비밀번호를 입력하세요"},
    });
}

TEST(OpenPasskeyPasswordFirstTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // Three full stops against U+2026, with and without a blank before it.
        {L::EN_US, [] { return text(P::OpenAgentConfigFileLabel{}); }, "Configure for SSH Agent..."},
        {L::DE, [] { return text(P::OpenAgentConfigFileLabel{}); }, "Für SSH-Agent konfigurieren \u2026"},
        {L::JA, [] { return text(P::OpenAgentConfigFileLabel{}); }, "SSHエージェントの設定\u2026"},
        {L::EO, [] { return text(P::OpenAgentConfigFileLabel{}); }, "Agordi por Sekureŝela Agento..."},
        {L::EN_US, [] { return text(P::OpenSshAgentConfig{}); }, "Open SSH Agent Config File\u2026"},
        {L::DE, [] { return text(P::OpenSshAgentConfig{}); }, "SSH-Agent-Konfigurationsdatei öffnen \u2026"},
        {L::NL, [] { return text(P::OpenSshAgentConfig{}); }, "Configuratiebestand SSH-agent openen\u2026"},
        // Typographic and straight apostrophes.
        {L::EN_US, [] { return text(P::PasskeyErrorVerificationFailed{}); },
         "Unable to sign in. Check you\u2019re using the right passkey, and try again."},
        {L::EN_US, [] { return text(P::PasskeyDialogNoPermissions{}); }, "You don't have permission to save any items."},
        {L::IT, [] { return text(P::PasskeyDialogNoPermissions{}); }, "Non hai l\u2019autorizzazione per salvare alcun elemento."},
        {L::IT, [] { return text(P::OpenAgentConfigFileLabel{}); }, "Configura per l'agente SSH..."},
        {L::EN_US, [] { return text(P::PasswordGeneratorSecurityQuestionWhatIsYourMothersMaidenName{}); },
         "What is your mother's maiden name?"},
        {L::NL, [] { return text(P::PasswordGeneratorSeparatorTypeCommas{}); }, "Komma's"},
        // No-break space before the French question mark; full-width marks.
        {L::FR, [] { return text(P::PasswordGeneratorSecurityQuestionWhatWasTheNameOfYourFirstPet{}); },
         "Quel était le nom de votre premier animal de compagnie\u00a0?"},
        {L::JA, [] { return text(P::PasswordGeneratorSecurityQuestionWhatWasTheNameOfYourFirstPet{}); },
         "初めて飼ったペットの名前は何ですか\uff1f"},
        {L::ZH_TW, [] { return text(P::PasswordFieldPlaceholder{}); }, "輸入您的密碼\uff1a"},
        {L::ZH_CN, [] { return text(P::PasswordFieldPlaceholder{}); }, "输入你的密码"},
        {L::KO, [] { return text(P::PasswordDialogHeaderLabel{}); }, "비밀번호 저장:"},
        {L::JA, [] { return text(P::PasskeyCreateErrorTitle{}); }, "パスキーを作成できません\u3002"},
        // A trailing blank everywhere but zh-CN, after the ideographic full stop in ja and zh-TW.
        {L::EN_US, [] { return text(UniqueAnswersNote{}); },
         "Generating unique answers increases your privacy and security. "},
        {L::JA, [] { return text(UniqueAnswersNote{}); },
         "ユニークな回答を生成すると、プライバシーとセキュリティが向上します\u3002 "},
        {L::ZH_CN, [] { return text(UniqueAnswersNote{}); },
         "生成独特的答案可以增加你的隐私和安全\u3002"},
        // The "%v" token, which no operation fills in.
        {L::RU, [] { return text(P::PasswordGeneratorSliderNumberCharacters{}); }, "Количество символов: %v"},
        {L::RU, [] { return text(P::PasswordGeneratorSliderPlaceholderNumbers{}); }, "%v цифр(ы)"},
        {L::KO, [] { return text(P::PasswordGeneratorSliderNumberCharacters{}); }, "%v자"},
        {L::KO, [] { return text(P::PasswordGeneratorSliderNumberWords{}); }, "%v 단어"},
        {L::ZH_TW, [] { return text(P::PasswordGeneratorSliderNumberWords{}); }, "%v 個字"},
        // The ampersand, stored as it is.
        {L::EO, [] { return text(P::OpenAndFillButton{}); }, "Malfermu & Plenigu"},
        // Slips and odd renderings that belong to the shipped texts.
        {L::NL, [] { return text(P::OpenInNewWindow{}); }, "In nieuwe venster openen"},
        {L::NL, [] { return text(P::OpenInBrowser{}); }, "Open in browser"},
        {L::FR, [] { return text(P::PasswordGeneratorButtonRegenerate{}); }, "Regénérer le mot de passe"},
        {L::EO, [] { return text(P::PasskeyLogin{}); }, "Ensaluti per pasŝlosilon"},
        {L::PT_BR, [] { return text(P::OpenCalendarTooltip{}); }, "Calendário aberto"},
        {L::PT_BR, [] { return text(P::PasskeySaveErrorTitle{}); }, "Não foi possível salvar a senha"},
        {L::JA, [] { return text(P::OpenStore{}); }, "オープンストア"},
        {L::DE, [] { return text(P::PasskeyErrorAccountUsesCorvith{}); },
         "Dieses Konto verwendet ein Passwort und einen Corvith zur Anmeldung."},
        {L::DE, [] { return text(P::PasswordGeneratorSecurityQuestionWhatIsTheNameOfYourFavoriteTeacher{}); },
         "Wie hieß Ihr/e Lieblingslehrer/in?"},
        {L::ZH_CN, [] { return text(P::PasskeySaveErrorDescription{}); }, "出错了，Quorvel 无法保存此密钥。"},
    });
    expect_lengths({
        {L::EN_US, false, [] { return text(UniqueAnswersNote{}); }, 63},
        {L::EN_US, true, [] { return text(UniqueAnswersNote{}); }, 127},
        {L::DE, true, [] { return text(P::OpenAgentConfigFileLabel{}); }, 65},
        {L::DE, true, [] { return text(P::OpenSshAgentConfig{}); }, 83},
        {L::RU, false, [] { return text(P::PasswordGeneratorSliderNumberCharacters{}); }, 41},
        {L::KO, true, [] { return text(P::PasswordGeneratorSliderNumbers{}); }, 21},
        {L::EN_US, true, [] { return text(P::PasswordFieldAccessibilityLabel{""}); }, 49},
        {L::EN_US, true, [] { return text(P::PasskeyCreateNewItem{""}); }, 41},
    });
    // Every text of these phrases ends in a blank, the zh-CN one alone excepted.
    for (L locale : kAllLocales) {
        use(locale);
        const std::string note = text(UniqueAnswersNote{});
        EXPECT_EQ(note.ends_with(' '), locale != L::ZH_CN) << name(locale);
        EXPECT_EQ(occurrences(text(P::PasswordGeneratorSliderNumberWords{}), "%v"), 1u) << name(locale);
    }
}

}  // namespace
