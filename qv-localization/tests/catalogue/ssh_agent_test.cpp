// What only the SSH agent phrases decide: the locales that show English, the private-key picker
// title that is the export modal's title, the order in which each locale places the arguments,
// and the characters of the shipped texts that are easy to lose (no-break spaces, typographic
// marks, ellipses, a trailing blank) together with the slips that belong to them. Every phrase is
// already walked in every locale by the catalogue walk.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

TEST(SshAgentEnglish, OnlyTheListedLocalesShowTheEnglishText) {
    // Two different arguments are used, so a locale that swaps their places cannot pass as
    // English. Japanese, for one, puts the second argument first.
    expect_english_only_in([] { return text(P::SpotlightItemDescription{"a", "b"}); }, {L::EO}, "Spotlight");
    expect_english_only_in([] { return text(P::SshAgentConfigMergeError{}); }, {L::EO}, "ConfigMergeError");
    expect_english_only_in([] { return text(P::SshAgentPromoModalAction{}); }, {}, "PromoModalAction");
    expect_english_only_in([] { return text(P::SshConfigUpdateNotificationLocked{}); }, {}, "NotificationLocked");
    // The process number is passed as text and is the same in each locale, so only the label
    // around it decides whether a locale counts as English.
    expect_english_only_in([] { return text(P::SshAuthPromptDetailsPid{"42"}); }, {}, "Pid");
    // Both Chinese locales show the English words here, and eo does not, the reverse of most lists
    // in this test, where eo is the only entry.
    expect_english_only_in([] { return text(P::SshAuthPromptSshKey{}); }, {L::ZH_CN, L::ZH_TW}, "SshKey");
    expect_english_only_in([] { return text(P::SshAuthPromptToUse{}); }, {}, "ToUse");
    expect_english_only_in([] { return text(P::SshRequestWaiting{}); }, {L::EO}, "RequestWaiting");
    expect_english_only_in([] { return text(P::SshGeneratorLearnMore{}); }, {}, "GeneratorLearnMore");
    expect_english_only_in([] { return text(P::SshKeyDecryptionFileErrorTitle{}); }, {L::EO}, "FileErrorTitle");
    // The closing argument is only a label for the check, while the "x" inside the closure stands
    // for the rejected key and is the same in each locale.
    expect_english_only_in([] { return text(P::SshKeyDecryptionInvalidKeyErrorDescription{"x"}); }, {L::EO},
                           "InvalidKeyErrorDescription");
    expect_english_only_in([] { return text(P::SshKeyDecryptionPassphrasePromptPassphrasePlaceholder{}); }, {L::EO},
                           "PassphrasePlaceholder");
    expect_english_only_in([] { return text(P::SshKeyGeneratedOnLabel{}); }, {L::EO}, "GeneratedOnLabel");
    expect_english_only_in([] { return text(P::SshKeyEnableBannerHeader{}); }, {}, "EnableBannerHeader");
    expect_english_only_in([] { return text(P::SshKeyWarningBannerHeader{"V"}); }, {}, "WarningBannerHeader");
    expect_english_only_in([] { return text(P::SshKeyExportPassphrasePromptError{}); }, {L::EO}, "ExportError");
    // The private-key title is English in eo, but the public-key title further down has an empty
    // list and so a text of its own there. The two lists have to be read together with the check
    // that these titles differ in each locale.
    expect_english_only_in([] { return text(P::SshKeyExportPrivateKeyFilePickerTitle{}); }, {L::EO},
                           "PrivateKeyPickerTitle");
    expect_english_only_in([] { return text(P::SshKeyExportPrivateKeyFilePickerMessage{}); }, {},
                           "PrivateKeyPickerMessage");
    expect_english_only_in([] { return text(P::SshKeyExportPublicKeyFilePickerTitle{}); }, {}, "PublicKeyPickerTitle");
}

TEST(SshAgentShared, PrivateKeyPickerTitleIsTheExportModalTitle) {
    // The picker opened from the export modal repeats that modal's title, so a new translation for
    // one of the two phrases must be given to the other as well.
    expect_same_texts<P::SshKeyExportPassphrasePromptTitle, P::SshKeyExportPrivateKeyFilePickerTitle>(
        "PrivateKeyFilePickerTitle");
    for (L locale : kAllLocales) {
        use(locale);
        // The two pickers ask for different files, so their titles must never become the same
        // text, not even in eo, where one of them is English and the other is translated.
        EXPECT_NE(text(P::SshKeyExportPublicKeyFilePickerTitle{}), text(P::SshKeyExportPrivateKeyFilePickerTitle{}))
            << name(locale);
        // The agent's three words "to use" are one in ja, zh-CN and zh-TW.
        EXPECT_EQ(text(P::SshAuthPromptToUse{}) == "使用", listed({L::JA, L::ZH_CN, L::ZH_TW}, locale)) << name(locale);
    }
}

TEST(SshAgentTexts, ArgumentsStandWhereEachLocalePutsThem) {
    // Short, distinct arguments make the places easy to read off: with "Item" and "Vault" English
    // gives "Item from Vault" and Japanese turns them round. Empty arguments leave just the
    // template, so the Korean row shows one blank on either side of its word and the English
    // banner shows two in a row. The Dutch row passes "{2}" as the first argument; it has to
    // appear unchanged, because text coming in as an argument must not be read as a placeholder.
    expect_cases({
        {L::EN_US, [] { return text(P::SpotlightItemDescription{"Item", "Vault"}); }, "Item from Vault"},
        {L::JA, [] { return text(P::SpotlightItemDescription{"Item", "Vault"}); }, "VaultのItem"},
        {L::KO, [] { return text(P::SpotlightItemDescription{"", ""}); }, " 금고의 "},
        {L::ZH_TW, [] { return text(P::SpotlightItemDescription{"Item", "Vault"}); }, "Vault 中的 Item"},
        {L::EN_US, [] { return text(P::SshAuthPromptDetailsScopeContent{"App", "k", "S"}); },
         "Allow App to use the SSH key \"k\" S. The private key won't be shared and never leaves the local Quorvel "
         "process."},
        {L::KO, [] { return text(P::SshAuthPromptDetailsScopeContent{"App", "k", "S"}); },
         "App이(가) S SSH 키 \"k\"을(를) 사용하도록 허용하세요. 개인 키는 공유되지 않으며 로컬 Quorvel 프로세스를 절대로 "
         "이탈하지 않습니다."},
        {L::NL, [] { return text(P::SshAuthPromptDetailsScopeContent{"{2}", "k", "S"}); },
         "Sta {2} toe om de SSH-sleutel \"k\" te gebruiken (S). De privésleutel wordt niet gedeeld en zal nooit het "
         "Quorvel-proces verlaten."},
        {L::JA, [] { return text(P::SshAuthPromptDetailsScopeTerminalSessionIn{""}); }, "のターミナルセッション"},
        {L::NL, [] { return text(P::SshKeyWarningBannerHeader{"Werk"}); },
         "Verplaats naar je Werk-kluis om te gebruiken met de SSH Agent"},
        {L::EN_US, [] { return text(P::SshKeyWarningBannerHeader{""}); },
         "Move to your  vault to use with the SSH agent"},
        {L::DE, [] { return text(P::SshKeyWarningBannerHeader{""}); },
         "Verschieben Sie diesen Key in Ihren Tresor \u201e\u201c, um ihn mit dem SSH-Agenten zu verwenden"},
    });
}

TEST(SshAgentTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // No-break space before the French colons and inside the guillemets; the blank after a
        // colon is ordinary.
        {L::FR, [] { return text(P::SshAuthPromptDetailsPid{"42"}); }, "ID du processus\u00a0: 42"},
        {L::FR, [] { return text(P::SshAuthPromptDetailsScopeContent{"A", "k", "S"}); },
         "Autoriser A à utiliser la clé SSH «\u00a0k\u00a0» S. La clé privée ne sera pas partagée et ne quittera "
         "jamais le processus local de Quorvel."},
        {L::FR, [] { return text(P::SshKeyDecryptionInvalidKeyErrorDescription{""}); },
         "La clé que vous avez choisie n'est pas une clé SSH prise en charge\u00a0: ."},
        // Full-width colon and ideographic full stop around the argument.
        {L::JA, [] { return text(P::SshAuthPromptDetailsAccount{""}); }, "アカウント名\uff1a"},
        {L::ZH_CN, [] { return text(P::SshKeyDecryptionInvalidKeyErrorDescription{"x"}); },
         "你选择的密钥不是支持的 SSH 密钥\uff1ax\u3002"},
        // Quotation marks around the key's name: „“ de, “” it, 「」 zh-TW.
        {L::DE, [] { return text(P::SshAuthPromptDetailsScopeContent{"A", "k", "S"}); },
         "Erlauben Sie A, den SSH-Schlüssel \u201ek\u201c S zu verwenden. Der private Schlüssel wird nicht "
         "weitergegeben und verlässt nie den lokalen Quorvel-Prozess."},
        {L::IT, [] { return text(P::SshAuthPromptDetailsScopeContent{"A", "k", "S"}); },
         "Consenti a A di utilizzare la chiave SSH \u201ck\u201d S. La chiave privata non sarà condivisa e non "
         "lascerà mai il processo locale di Quorvel."},
        {L::ZH_TW, [] { return text(P::SshAuthPromptDetailsScopeContent{"A", "k", "S"}); },
         "允許 A 使用 SSH 金鑰\u300ck\u300dS。私密金鑰不會與他人共用，也不會離開本機 Quorvel 處理程序。"},
        // Typographic against typewriter apostrophes.
        {L::IT, [] { return text(P::SshAuthPromptDetailsAccount{"me"}); }, "Nome dell'account: me"},
        {L::IT, [] { return text(P::SshKeyDecryptionPassphrasePromptPassphrasePlaceholder{}); }, "frase d\u2019accesso"},
        {L::EN_US, [] { return text(P::SshKeyWarningBannerDescription{"Work"}); },
         "To use this key with the SSH agent, you\u2019ll need to move it to your Work vault."},
        {L::EO, [] { return text(P::SshKeyEnableBannerDescription{}); },
         "Se vi volas uzi ĉi tiun ŝlosilon kun la Sekurŝela Agento, vi povas inkluzivi ĝin en la agordan dosieron "
         "de la Sekurŝela Agento."},
        // One ellipsis character; de alone sets a blank before it.
        {L::DE, [] { return text(P::SshGeneratorLearnMore{}); }, "Mehr erfahren \u2026"},
        {L::EO, [] { return text(P::SshGeneratorLearnMore{}); }, "Lernu pli\u2026"},
        // The promotion body keeps its trailing blank, except in ja, zh-CN and zh-TW.
        {L::ES_ES, [] { return text(P::SshAgentPromoModalContent{}); },
         "Crea y guarda claves SSH en Quorvel, y activa el agente SSH para usarlas en tus flujos de trabajo de SSH "
         "y Git. "},
        {L::ZH_CN, [] { return text(P::SshAgentPromoModalContent{}); },
         "在 Quorvel 中创建并保存 SSH 密钥\uff0c然后打开 SSH Agent 以在 SSH 和 Git 工作流程中使用\u3002"},
        // Slips that belong to the shipped texts.
        {L::JA, [] { return text(P::SshAuthPromptDetailsScopeContent{"A", "k", "S"}); },
         "AにSSH鍵キー「k」Sの使用を許可します。秘密鍵は共有されず、ローカルのQuorvelプロセスから離れることはありません。"},
        {L::EO, [] { return text(P::SshKeyWarningBannerDescription{"V"}); },
         "Por uzi la Sekurŝelan agenton per ĉi tiu ŝlosilo, vi devas movu la ŝlosilon al via V sekurkofro."},
        {L::ES_ES, [] { return text(P::SshKeyWarningBannerHeader{"V"}); }, "Mover tu bóveda V para usar con el agente SSH"},
    });
    // Lengths are counted in UTF-8 bytes, not in characters. The French process line has 15 bytes
    // of words, 2 for the no-break space and 4 for ": 42", which makes 21, though it shows only 20
    // characters. The rows marked true get the doubled text: 22 bytes for eo become 22 + 1 + 22 =
    // 45, the extra one being the blank between the copies, and 233 is likewise 116 + 1 + 116.
    expect_lengths({
        {L::EN_US, false, [] { return text(P::SshAgentPromoModalAction{}); }, 17},
        {L::EO, false, [] { return text(P::SshRequestWaiting{}); }, 22},
        {L::EO, true, [] { return text(P::SshRequestWaiting{}); }, 45},
        {L::FR, false, [] { return text(P::SshAuthPromptDetailsPid{"42"}); }, 21},
        {L::EN_US, true, [] { return text(P::SshKeyExportPassphrasePromptDescription{}); }, 233},
    });
    // Every locale's text names one and the same support address, and the product where it asks
    // the user to unlock it.
    for (L locale : kAllLocales) {
        // Set once per round; the four checks below all read their texts in this locale.
        use(locale);
        // Counting to exactly one catches both a translation that drops the address and one that
        // repeats it.
        EXPECT_EQ(occurrences(text(P::SshAgentConfigMergeError{}), "support@quorvel.com"), 1u) << name(locale);
        // Here the product name must stand exactly once, so a translation that adds a second
        // mention fails even though it still names the product.
        EXPECT_EQ(occurrences(text(P::SshKeyDecryptionPassphrasePromptDocsLink{}), "Quorvel"), 1u) << name(locale);
        // Looser than the line above: the name has to appear, but how often is left to each
        // translation.
        EXPECT_TRUE(contains(text(P::SshConfigUpdateNotificationLocked{}), "Quorvel")) << name(locale);
        // The ending must be the single ellipsis character. Three full stops look much the same on
        // screen but are other bytes and fail.
        EXPECT_TRUE(text(P::SshAgentPromoModalAction{}).ends_with("\u2026")) << name(locale);
    }
}

}  // namespace
