// Behaviour of the developer-experience environment phrases: the environment's access and deletion
// texts, the destination list, the AWS Secrets Manager destination and its set-up form, and the
// local file mount. Every phrase is already walked in every locale by the catalogue walk; these
// tables hold what the texts single out: characters that are easy to lose, the locales that show
// English, the count's plural choice, arguments in each locale's order, doubled text, more_actions,
// equality and byte lengths.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

using AccessCannotBeChanged = P::DeveloperExperienceEnvironmentsAccessCannotBeChanged;
using AccessMissingManage = P::DeveloperExperienceEnvironmentsAccessMissingManagePermission;
using DeleteConfirmationLabel = P::DeveloperExperienceEnvironmentsDeleteConfirmationLabel;
using DeleteWarningDescription = P::DeveloperExperienceEnvironmentsDeleteWarningDescription;
using EditPermissionDescription = P::DeveloperExperienceEnvironmentsEditPermissionDescription;
using DestinationsTitle = P::DeveloperExperienceEnvironmentsDestinationsTitle;
using AwsTitle = P::DeveloperExperienceEnvironmentsDestinationsAwsSecretsManagerTitle;
using AwsActionLabel = P::DeveloperExperienceEnvironmentsDestinationsAwsSecretsManagerActionLabel;
using NoPermissionsDescription = P::DeveloperExperienceEnvironmentsDestinationsCalloutNoPermissionsDescription;
using NewButtonLabel = P::DeveloperExperienceEnvironmentsDestinationsNewButtonLabel;
using AccountIdLabel = P::DeveloperExperienceEnvironmentsDestinationAwsSecretsManagerAccountIdLabel;
using DestinationDeleteLabel = P::DeveloperExperienceEnvironmentsDestinationAwsSecretsManagerDeleteLabel;
using DestinationDeleteTitle = P::DeveloperExperienceEnvironmentsDestinationAwsSecretsManagerDeleteTitle;
using DeleteVariablesWarning = P::DeveloperExperienceEnvironmentsDestinationAwsSecretsManagerDeleteVariablesWarning;
using DryRunFailTitle = P::DeveloperExperienceEnvironmentsDestinationAwsSecretsManagerDryRunFailTitle;
using GenericErrorTitle = P::DeveloperExperienceEnvironmentsDestinationAwsSecretsManagerGenericErrorTitle;
using RegionLabel = P::DeveloperExperienceEnvironmentsDestinationAwsSecretsManagerRegionLabel;
using StatusLabel = P::DeveloperExperienceEnvironmentsDestinationAwsSecretsManagerStatusLabel;
using StatusInSync = P::DeveloperExperienceEnvironmentsDestinationAwsSecretsManagerStatusInSyncLabel;
using ResolveErrors = P::DeveloperExperienceEnvironmentsDestinationAwsSecretsManagerResolveErrorsLabel;
using FormErrorTitle = P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerFormErrorTitle;
using FormSubmitLabel = P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerFormSubmitLabel;
using MaximumSizeError = P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerMaximumSizeError;
using CopySamlSubject = P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerCopySamlSubjectLabel;
using IamArnInputHint = P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerIamArnInputHint;
using IamArnInputLabel = P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerIamArnInputLabel;
using IamArnMismatch = P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerIamArnInputPatternMismatch;
using IamArnMissing = P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerIamArnInputValueMissing;
using SamlArnInputHint = P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerSamlArnInputHint;
using SamlSubjectDescription =
    P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerSamlSubjectDescriptionLabel;
using KmsKeyInputHint = P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerKmsKeyInputHint;
using KmsKeyInputLabel = P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerKmsKeyInputLabel;
using RegionInputLabel = P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerTargetRegionInputLabel;
using RegionMismatch =
    P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerTargetRegionInputPatternMismatch;
using RegionMissing = P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerTargetRegionInputValueMissing;
using SecretNameHint = P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerTargetSecretNameInputHint;
using SecretNameMissing =
    P::DeveloperExperienceEnvironmentsDestinationsNewAwsSecretsManagerTargetSecretNameInputValueMissing;
using MountPathLabel = P::DeveloperExperienceEnvironmentsDestinationLocalFileMountPathLabel;
using MountConfirmButton = P::DeveloperExperienceEnvironmentsDestinationsNewLocalFileMountConfirmButtonLabel;
using MountDescription = P::DeveloperExperienceEnvironmentsDestinationsNewLocalFileMountDescription;
using MountFileNameLabel = P::DeveloperExperienceEnvironmentsDestinationsNewLocalFileMountDialogFileNameLabel;
using MountDialogTitle = P::DeveloperExperienceEnvironmentsDestinationsNewLocalFileMountDialogTitle;
using MountEditButton = P::DeveloperExperienceEnvironmentsDestinationsNewLocalFileMountEditButtonLabel;
using MountLearnMore = P::DeveloperExperienceEnvironmentsDestinationsNewLocalFileMountLearnMoreLabel;
using MountTargetLabel = P::DeveloperExperienceEnvironmentsDestinationsNewLocalFileMountTargetLabel;

// The largest value a 32-bit unsigned count can hold, 2^32 - 1. Printed as a signed number it
// would read -1, so a row with this count also shows that the digits come from the unsigned value.
// It ends in 95, which puts it in the plural for English and in the third form for Russian.
constexpr std::uint32_t kMaxCount = 4294967295u;

// ---------------------------------------------------------------------------------------------
// Texts whose characters are easy to lose

TEST(DeveloperEnvironmentsTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // Typographic against straight apostrophes, in English and in the other locales.
        {L::EN_US, [] { return text(AccessCannotBeChanged{}); },
         "You can\u2019t change permissions for this environment."},
        {L::EN_US, [] { return text(AccessMissingManage{}); },
         "You can't manage people in this environment. Contact your administrator."},
        {L::EN_US, [] { return text(MountDescription{}); },
         "You\u2019ll need to select a path where the file should be mounted, and also specify the file name."},
        {L::IT, [] { return text(MountConfirmButton{}); }, "Monta l\u2019obiettivo"},
        {L::FR, [] { return text(MountPathLabel{}); }, "Chemin d'accès"},
        {L::FR, [] { return text(GenericErrorTitle{}); }, "Une erreur de synchronisation s'est produite"},
        // No-break spaces before French punctuation, full-width punctuation in ja, zh-CN and zh-TW.
        {L::FR, [] { return text(DestinationDeleteTitle{}); }, "Supprimer la destination\u00a0?"},
        {L::FR, [] { return text(MountTargetLabel{}); }, "Chemin d'accès et nom du fichier\u00a0:"},
        {L::ES_ES, [] { return text(DestinationDeleteTitle{}); }, "¿Eliminar destino?"},
        {L::JA, [] { return text(DestinationDeleteTitle{}); }, "保存先を削除しますか\uff1f"},
        {L::ZH_TW, [] { return text(MountTargetLabel{}); }, "路徑與檔案名\uff1a"},
        {L::ZH_CN, [] { return text(ResolveErrors{}); }, "了解如何解决错误\u3002"},
        // Two zero-width spaces after an ordinary blank, in every place the pt-BR text has them.
        {L::PT_BR, [] { return text(EditPermissionDescription{}); },
         "Pode criar, editar e excluir variáveis \u200b\u200bneste ambiente."},
        {L::PT_BR, [] { return text(DeleteVariablesWarning{}); },
         "Isso não exclui automaticamente as variáveis \u200b\u200bjá sincronizadas com o AWS Secrets Manager."},
        {L::PT_BR, [] { return text(MaximumSizeError{}); },
         "O ambiente excede o limite de 64 KB para a integração com o AWS Secrets Manager. Para resolver isso, você "
         "pode remover segredos não utilizados, usar nomes ou valores de variáveis \u200b\u200bmais curtos ou "
         "dividir as variáveis \u200b\u200bem um novo ambiente."},
        // Line breaks that belong to the text.
        {L::IT, [] { return text(MaximumSizeError{}); },
         "L\u2019ambiente supera il limite di 64 KB previsto per l\u2019integrazione con AWS Secrets Manager.\nPer "
         "risolvere il problema, puoi rimuovere i segreti non utilizzati, usare nomi o valori più brevi oppure "
         "suddividere le variabili in un nuovo ambiente."},
        {L::JA, [] { return text(MountFileNameLabel{}); }, "ファイル名\n"},
        // Texts that equal each other across locales, and the one translated product name.
        {L::ES_ES, [] { return text(MountEditButton{}); }, "Editar destino"},
        {L::PT_BR, [] { return text(MountEditButton{}); }, "Editar destino"},
        {L::ES_ES, [] { return text(DestinationsTitle{}); }, "Destinos"},
        {L::PT_BR, [] { return text(DestinationsTitle{}); }, "Destinos"},
        {L::PT_BR, [] { return text(AwsActionLabel{}); }, "Configurar destino"},
        {L::PT_BR, [] { return text(AwsTitle{}); }, "Gerenciador de segredos da AWS"},
        {L::FR, [] { return text(StatusLabel{}); }, "Statut"},
        // eo shows English throughout.
        {L::EO, [] { return text(DestinationsTitle{}); }, "Destinations"},
        {L::EO, [] { return text(DryRunFailTitle{}); }, "Test failed"},
        {L::EO, [] { return text(RegionMissing{}); }, "Target region is required"},
        {L::EO, [] { return text(MountDialogTitle{}); }, "Select .env file destination"},
        {L::EO, [] { return text(FormSubmitLabel{}); }, "Create integration"},
    });
}

TEST(DeveloperEnvironmentsTexts, ByteLengthsCountTheInvisibleCharacters) {
    // The flag in the second column switches doubling on, and a doubled text is two copies joined
    // by one blank, so a text of n bytes becomes 2n + 1. The Japanese file name label has five
    // characters of three bytes and a line break, 16 bytes, and 33 when doubled. Inserted fields
    // count too: the English KMS label is 18 bytes with an empty field, 19 with "A", and so 39
    // doubled. When a text changes, both its plain and its doubled number have to move together.
    expect_lengths({
        {L::FR, false, [] { return text(MaximumSizeError{}); }, 290},
        {L::PT_BR, false, [] { return text(MaximumSizeError{}); }, 253},
        {L::IT, false, [] { return text(MaximumSizeError{}); }, 246},
        {L::PT_BR, false, [] { return text(DeleteVariablesWarning{}); }, 97},
        {L::FR, false, [] { return text(DestinationDeleteTitle{}); }, 27},
        {L::RU, false, [] { return text(AccountIdLabel{}); }, 19},
        {L::RU, true, [] { return text(AccountIdLabel{}); }, 39},
        {L::RU, false, [] { return text(DestinationsTitle{}); }, 22},
        {L::RU, true, [] { return text(DestinationsTitle{}); }, 45},
        {L::KO, false, [] { return text(NewButtonLabel{}); }, 16},
        {L::RU, false, [] { return text(SecretNameMissing{}); }, 104},
        {L::RU, true, [] { return text(SecretNameMissing{}); }, 209},
        {L::JA, false, [] { return text(MountFileNameLabel{}); }, 16},
        {L::JA, true, [] { return text(MountFileNameLabel{}); }, 33},
        {L::FR, false, [] { return text(MountTargetLabel{}); }, 36},
        {L::FR, true, [] { return text(MountTargetLabel{}); }, 73},
        {L::RU, false, [] { return text(MountDescription{}); }, 151},
        {L::RU, true, [] { return text(MountDescription{}); }, 303},
        {L::EN_US, false, [] { return text(RegionInputLabel{}); }, 13},
        {L::EN_US, true, [] { return text(RegionInputLabel{}); }, 27},
        {L::EN_US, true, [] { return text(DryRunFailTitle{}); }, 23},
        {L::EN_US, true, [] { return text(StatusInSync{}); }, 15},
        {L::DE, true, [] { return text(DestinationsTitle{}); }, 11},
        {L::DE, true, [] { return text(MountPathLabel{}); }, 9},
        {L::ZH_CN, false, [] { return text(KmsKeyInputHint{"A", "B", "C"}); }, 74},
        {L::ZH_CN, true, [] { return text(KmsKeyInputHint{"A", "B", "C"}); }, 149},
        {L::FR, false, [] { return text(RegionMismatch{"A", "B"}); }, 79},
        {L::EN_US, false, [] { return text(KmsKeyInputLabel{""}); }, 18},
        {L::EN_US, true, [] { return text(KmsKeyInputLabel{"A"}); }, 39},
    });
    // Rows carry their own locale, but a bare assertion reads whichever locale is current, so
    // Russian is selected by hand first. The word has eleven Cyrillic letters of two bytes, which
    // is where the 22 and the doubled 45 in the table come from.
    use(L::RU);
    EXPECT_EQ(text(DestinationsTitle{}), "Направления");
}

// ---------------------------------------------------------------------------------------------
// Locales that show English

TEST(DeveloperEnvironmentsLocales, EnglishExactlyWhereTheTextHasNoneOfItsOwn) {
    // The list names the locales expected to show the English text, and leaves out en-US itself.
    // It has to match exactly: a translation added for one of these locales, or lost in another,
    // fails the check. Brazilian Portuguese is absent here because it translates the product name,
    // as the first table shows.
    expect_english_only_in([] { return text(AwsTitle{}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::RU, L::ZH_CN, L::ZH_TW},
                           "AWS Secrets Manager title");
    // French is listed although it is not short of a translation in general: its word for this
    // title is spelled exactly like the English one. The check compares texts, so it cannot tell a
    // shared spelling from a fallback.
    expect_english_only_in([] { return text(DestinationsTitle{}); }, {L::EO, L::FR}, "destinations title");
    // German spells the word "Region" just as English does, so it belongs in the list beside eo.
    expect_english_only_in([] { return text(RegionLabel{}); }, {L::DE, L::EO}, "region label");
    // "Status" is also the spelling in German, Dutch and Brazilian Portuguese. French is not
    // listed because its text is "Statut", one letter away.
    expect_english_only_in([] { return text(StatusLabel{}); }, {L::DE, L::EO, L::NL, L::PT_BR}, "status label");
    // Every other phrase has a text of its own in every locale but eo.
    expect_english_only_in([] { return text(DeleteConfirmationLabel{"Work"}); }, {L::EO}, "confirmation label");
    // With eo alone in the list, a locale that slipped back to English for this phrase would fail
    // here, even though the text it showed would still look sensible.
    expect_english_only_in([] { return text(NoPermissionsDescription{}); }, {L::EO}, "no-permission callout");
    expect_english_only_in([] { return text(DryRunFailTitle{}); }, {L::EO}, "test failed");
    // The count is part of the text, so the comparison needs one fixed value. With 1 the English
    // side is the singular, "1 item", and the other locales are compared against that form.
    expect_english_only_in([] { return text(FormErrorTitle{1}); }, {L::EO}, "form error title");
    // The same two fields go into every locale's text, so a difference from English can come only
    // from the wording or from the order around them, not from the arguments.
    expect_english_only_in([] { return text(IamArnMissing{"IAM", "ARN"}); }, {L::EO}, "IAM ARN missing");
    expect_english_only_in([] { return text(KmsKeyInputLabel{"KMS"}); }, {L::EO}, "KMS key label");
    expect_english_only_in([] { return text(MountDialogTitle{}); }, {L::EO}, "mount dialog title");
}

// ---------------------------------------------------------------------------------------------
// The count of items to correct: each locale's plural rule

TEST(DeveloperEnvironmentsCount, FormErrorTitleTurnsWhereEachRuleTurns) {
    // Shared by the en-US and eo rows, so the two cannot drift apart: eo has to give the English
    // singular for 1, digits and closing colon included.
    const std::string en_one = "You need to correct 1 item to continue:";
    // The part of the Russian text before the number. It ends in a blank, and the loops further
    // down add only the digits and the noun, so dropping that blank would fail all of them.
    const std::string ru = "Для продолжения вам нужно исправить ";
    // The counts sit on both sides of the point where a rule changes. English and German use the
    // plural for 0, so German gives "0 Elemente", while French gives "0 élément" and turns to
    // "éléments" only at 2. Testing 1 and 2 alone would not tell these rules apart; the rows for 0
    // do. For the languages with one form, the rows show that the number is still inserted.
    expect_cases({
        {L::EN_US, [] { return text(FormErrorTitle{0}); }, "You need to correct 0 items to continue:"},
        {L::EN_US, [] { return text(FormErrorTitle{1}); }, en_one},
        {L::EN_US, [] { return text(FormErrorTitle{2}); }, "You need to correct 2 items to continue:"},
        {L::EN_US, [] { return text(FormErrorTitle{kMaxCount}); },
         "You need to correct 4294967295 items to continue:"},
        {L::EO, [] { return text(FormErrorTitle{1}); }, en_one},
        {L::DE, [] { return text(FormErrorTitle{0}); }, "Sie müssen 0 Elemente korrigieren, um fortzufahren:"},
        {L::NL, [] { return text(FormErrorTitle{1}); }, "Je moet eerst 1 item verbeteren voor je verdergaat:"},
        // fr and pt-BR take the singular for 0 as well; the French no-break space stays.
        {L::FR, [] { return text(FormErrorTitle{0}); }, "Vous devez corriger 0 élément pour continuer\u00a0:"},
        {L::FR, [] { return text(FormErrorTitle{1}); }, "Vous devez corriger 1 élément pour continuer\u00a0:"},
        {L::FR, [] { return text(FormErrorTitle{2}); }, "Vous devez corriger 2 éléments pour continuer\u00a0:"},
        {L::PT_BR, [] { return text(FormErrorTitle{0}); }, "Você precisa corrigir 0 item para continuar:"},
        {L::PT_BR, [] { return text(FormErrorTitle{2}); }, "Você precisa corrigir 2 itens para continuar:"},
        // One text for every count, the digits set without blanks in ja.
        {L::JA, [] { return text(FormErrorTitle{1}); }, "続行するには1個のアイテムを修正する必要があります\uff1a"},
        {L::JA, [] { return text(FormErrorTitle{5}); }, "続行するには5個のアイテムを修正する必要があります\uff1a"},
        {L::KO, [] { return text(FormErrorTitle{5}); }, "계속하려면 5개 항목을 정정해야 합니다."},
        {L::ZH_TW, [] { return text(FormErrorTitle{1}); }, "您需要修正 1 項內容才能繼續\uff1a"},
        {L::ZH_CN, [] { return text(FormErrorTitle{5}); }, "您需要修正 5 项内容才能继续\uff1a"},
    });
    // The three loops below read the current locale directly, so Russian has to be selected before
    // the first of them. Russian picks its form from the last digit and the last two digits, which
    // is why small counts alone would not be enough.
    use(L::RU);
    // The singular goes with a last digit of 1 unless the last two digits are 11. So 21, 101 and
    // 1001 take the same noun as 1: 1001 leaves 1 when divided by 10 and 1 when divided by 100. A
    // rule that only compared the count with 1 would pass the first value and fail the rest.
    for (std::uint32_t count : {1u, 21u, 101u, 1001u}) {
        EXPECT_EQ(text(FormErrorTitle{count}), ru + std::to_string(count) + " элемент:") << count;
    }
    // The second form goes with a last digit of 2 to 4, unless the last two digits are 12 to 14.
    // For 22 the last digit is 2 and the last two are 22, so it qualifies; 102 does as well, since
    // its last two digits are 02.
    for (std::uint32_t count : {2u, 3u, 4u, 22u, 24u, 102u}) {
        EXPECT_EQ(text(FormErrorTitle{count}), ru + std::to_string(count) + " элемента:") << count;
    }
    // The third form takes what is left. 11, 12 and 14 end in 1, 2 and 4 but are exceptions, and
    // 111 and 112 show that the exception looks at the last two digits and not at the whole
    // number. 0, 5 and 25 get here by their last digit, as does kMaxCount, which ends in 5. The
    // streamed count names the failing value, as a loop has no row to point to.
    for (std::uint32_t count : {0u, 5u, 11u, 12u, 14u, 25u, 111u, 112u, kMaxCount}) {
        EXPECT_EQ(text(FormErrorTitle{count}), ru + std::to_string(count) + " элементов:") << count;
    }
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(DeveloperEnvironmentsArguments, EachLocalePutsTheFieldsInItsOwnOrder) {
    // One-letter fields make a swap visible: each letter stands for one argument position, so the
    // expected text shows where that argument lands. For KmsKeyInputHint with A, B and C, English
    // reads A, B, C while Japanese reads C, B, A. For SamlSubjectDescription Japanese reads A, C,
    // B and Korean C, B, A, so no single reordering fits all phrases. Real words would hide such a
    // mistake, since the sentence might still read well. Some zh-CN texts end in a line break and
    // one begins with a blank; these belong to the text and must stay in the expected value.
    expect_cases({
        // The locale's own quotation marks enclose the environment's name.
        {L::EN_US, [] { return text(DeleteConfirmationLabel{"Work"}); }, "To confirm, type \"Work\""},
        {L::DE, [] { return text(DeleteConfirmationLabel{"Work"}); }, "Zur Bestätigung geben Sie bitte „Work“ ein."},
        {L::FR, [] { return text(DeleteConfirmationLabel{"Work"}); }, "Pour confirmer, saisissez «\u00a0Work\u00a0»"},
        {L::ZH_CN, [] { return text(DeleteConfirmationLabel{"Work"}); }, "要确认\uff0c请输入 \u201cWork\u201d"},
        {L::JA, [] { return text(DeleteWarningDescription{"Work"}); },
         "「Work」は永久に削除されます。このアクションは元に戻すことはできません。"},
        {L::KO, [] { return text(DeleteWarningDescription{"Work"}); },
         "\"Work\" 개발자 환경이 영구적으로 삭제됩니다. 이 작업은 취소할 수 없습니다."},
        {L::ZH_CN, [] { return text(DeleteWarningDescription{"Work"}); }, "环境 \u201cWork\u201d 将被永久删除。此操作无法撤销。"},
        // Three fields, reordered in ja, ko, zh-CN and zh-TW.
        {L::EN_US, [] { return text(KmsKeyInputHint{"A", "B", "C"}); },
         "ID or A of a custom B key to use for encryption in C Secrets Manager."},
        {L::JA, [] { return text(KmsKeyInputHint{"A", "B", "C"}); }, "C Secrets Managerの暗号化に使用するIDまたはカスタムBキーのA"},
        {L::KO, [] { return text(KmsKeyInputHint{"A", "B", "C"}); },
         "C Secrets Manager에서 암호화를 위해 사용할 사용자 지정 B 키의 ID 또는 A."},
        {L::ZH_CN, [] { return text(KmsKeyInputHint{"A", "B", "C"}); },
         "用于在 C Secrets Manager 中加密的自定义 B 密钥的 ID 或 A\u3002\n"},
        {L::JA, [] { return text(IamArnInputHint{"A", "B", "C"}); },
         "C Secrets Managerに同期するために統合が使用できるアカウントのBロールのA"},
        {L::KO, [] { return text(IamArnInputHint{"A", "B", "C"}); },
         "귀하의 계정에 대한 B 역할의 A, 통합은 이를 사용하여 C Secrets Manager와 동기화함."},
        {L::DE, [] { return text(IamArnMismatch{"A", "B", "C"}); }, "Ungültiges B-Format der A-Rolle. Beispiel: C"},
        {L::DE, [] { return text(IamArnMissing{"A", "B"}); }, "B der A-Rolle ist erforderlich"},
        {L::ZH_CN, [] { return text(IamArnMismatch{"A", "B", "C"}); }, "无效的 A 角色 B 格式。示例\uff1aC\n"},
        {L::DE, [] { return text(SamlArnInputHint{"A", "B", "C"}); },
         "A des „Quorvel Secrets Sync B“-Anbieters in Ihrem C-Konto registriert."},
        {L::ZH_CN, [] { return text(SamlArnInputHint{"A", "B", "C"}); },
         "您在 C 帐户中注册的 Quorvel Secrets Sync B 服务商的 A\u3002\n"},
        {L::JA, [] { return text(SamlSubjectDescription{"A", "B", "C"}); },
         "Aサブジェクトで\u3001CアカウントのBロールと統合をリンクします\u3002"},
        {L::KO, [] { return text(SamlSubjectDescription{"A", "B", "C"}); },
         "귀하의 C 계정에 대한 B 역할과 통합을 연결하는 A 제목."},
        {L::ZH_CN, [] { return text(SamlSubjectDescription{"A", "B", "C"}); },
         " A 主题\uff0c用于将集成链接至您 C 帐户中的 B 角色\u3002\n"},
        {L::FR, [] { return text(RegionMismatch{"A", "B"}); },
         "Région A non valide. Veuillez fournir une valeur prise en charge. Exemple\u00a0: B"},
        {L::ZH_TW, [] { return text(RegionMismatch{"A", "B"}); }, "無效的 A 地區。請提供支援的數值。範例\uff1aB"},
    });
}

// Arguments go in unchanged: they are not escaped, trimmed or searched for placeholders. These
// rows use values that would come out differently if any of that happened.
TEST(DeveloperEnvironmentsArguments, InsertedByteForByte) {
    // Holds what a formatter might be tempted to touch: two pieces shaped like placeholders,
    // straight quotation marks like the ones the English text puts around the name, and a no-break
    // space. The lambdas capture it by reference, which is fine because it lives until the end of
    // the test.
    const std::string tricky = "{0} \"x\"\u00a0{1}";
    // An empty field leaves the blanks around it in place, so "Copy  subject" keeps two and the
    // KMS label starts with one. The last row guards against filling fields one after another: if
    // an inserted "{3}" were scanned again when the third field was filled, it would be replaced
    // in turn and the text would no longer begin with "Invalid {3} role".
    expect_cases({
        {L::EN_US, [] { return text(DeleteConfirmationLabel{""}); }, "To confirm, type \"\""},
        {L::EN_US, [] { return text(CopySamlSubject{""}); }, "Copy  subject"},
        {L::EN_US, [] { return text(KmsKeyInputLabel{""}); }, " key ID (optional)"},
        {L::EN_US, [] { return text(KmsKeyInputLabel{"{1}"}); }, "{1} key ID (optional)"},
        {L::EN_US, [&tricky] { return text(DeleteConfirmationLabel{tricky}); },
         "To confirm, type \"{0} \"x\"\u00a0{1}\""},
        {L::EN_US, [] { return text(IamArnInputLabel{"{2}", "a\nb"}); }, "{2} role a\nb"},
        {L::EN_US, [] { return text(IamArnMismatch{"{3}", "{1}", "{2}"}); },
         "Invalid {3} role {1} format. Example: {2}"},
    });
    // The closing true runs the table with doubling on. Both copies must carry the argument
    // untouched, so the placeholder-like pieces have to survive in the second copy as well as in
    // the first.
    expect_cases(
        {
            {L::EN_US, [&tricky] { return text(DeleteWarningDescription{tricky}); },
             twice("The \"{0} \"x\"\u00a0{1}\" environment will be permanently deleted. This action cannot be "
                   "undone.")},
        },
        true);
}

// ---------------------------------------------------------------------------------------------
// Doubled text and more_actions

TEST(DeveloperEnvironmentsDoubled, TextBlankText) {
    // Doubling works on the finished text, after plural choice and arguments: with a count of 2
    // both copies read "2 items". Nothing is trimmed where the copies meet, so the zh-CN text
    // shows a line break followed by two blanks, the first from the joining and the second from
    // the start of the text itself.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::DeveloperExperienceEnvironmentsDeleteLabel{}); },
             "Delete environment Delete environment"},
            {L::DE, [] { return text(P::DeveloperExperienceEnvironmentsDeleteLabel{}); },
             "Umgebung löschen Umgebung löschen"},
            {L::DE, [] { return text(DestinationsTitle{}); }, "Ziele Ziele"},
            {L::EN_US, [] { return text(MountPathLabel{}); }, "Path Path"},
            {L::DE, [] { return text(MountPathLabel{}); }, "Pfad Pfad"},
            {L::EN_US, [] { return text(StatusInSync{}); }, "In sync In sync"},
            {L::EN_US, [] { return text(FormSubmitLabel{}); }, "Create integration Create integration"},
            {L::EN_US, [] { return text(FormErrorTitle{2}); },
             "You need to correct 2 items to continue: You need to correct 2 items to continue:"},
            // The line break stays at the end of each copy; zh-CN's leading blank follows the joining one.
            {L::JA, [] { return text(MountFileNameLabel{}); }, "ファイル名\n ファイル名\n"},
            {L::ZH_CN, [] { return text(SamlSubjectDescription{"A", "B", "C"}); },
             " A 主题\uff0c用于将集成链接至您 C 帐户中的 B 角色\u3002\n  A 主题\uff0c用于将集成链接至您 C 帐户中的 B 角色\u3002\n"},
            {L::FR, [] { return text(MountTargetLabel{}); },
             "Chemin d'accès et nom du fichier\u00a0: Chemin d'accès et nom du fichier\u00a0:"},
        },
        true);
    // Doubling is a setting that stays on until the next call of use, so the order of the steps
    // matters here: the doubled text is stored first, and only then is the setting changed.
    use(L::DE, true);
    const std::string doubled = text(DeleteConfirmationLabel{"Work"});
    // Finding the name twice shows that the argument reached both copies. The comparison with
    // twice further down also covers the words around it.
    EXPECT_EQ(occurrences(doubled, "Work"), 2u);
    // Called without the second argument, use turns doubling off again. If it stayed on, the
    // expected side below would hold four copies instead of two.
    use(L::DE);
    EXPECT_EQ(doubled, twice(text(DeleteConfirmationLabel{"Work"})));
}

// The result is the phrase's text, then a full stop and a blank, then the translated suffix:
// "Target region" becomes "Target region. More Actions". The full stop is added without looking at
// how the text ends, so a text that already closes with one shows two in a row.
TEST(DeveloperEnvironmentsMoreActions, TextThenFullStopBlankAndSuffix) {
    // These rows call more_actions on the phrase itself, not through text, and the suffix follows
    // the same locale as the phrase: "Mehr Aktionen" in German. Plural choice and arguments are
    // settled before the suffix is added, as the rows with a count of 1 and with "AWS" show.
    expect_cases({
        // A text's own closing punctuation stays before the suffix's full stop.
        {L::EN_US, [] { return AccessCannotBeChanged{}.more_actions(); },
         "You can\u2019t change permissions for this environment.. More Actions"},
        {L::DE, [] { return P::DeveloperExperienceEnvironmentsDeleteWarningTitle{}.more_actions(); },
         "Ihre Integrationen werden nicht mehr funktionieren.. Mehr Aktionen"},
        {L::EN_US, [] { return NewButtonLabel{}.more_actions(); }, "Add a destination. More Actions"},
        {L::DE, [] { return NewButtonLabel{}.more_actions(); }, "Ziel hinzufügen. Mehr Aktionen"},
        {L::DE, [] { return DestinationDeleteLabel{}.more_actions(); }, "Ziel löschen. Mehr Aktionen"},
        {L::EN_US, [] { return ResolveErrors{}.more_actions(); }, "Learn how to resolve errors.. More Actions"},
        {L::EN_US, [] { return FormErrorTitle{1}.more_actions(); },
         "You need to correct 1 item to continue:. More Actions"},
        {L::EN_US, [] { return SecretNameHint{"AWS"}.more_actions(); },
         "The name of the secret that will be created in AWS Secrets Manager.. More Actions"},
        {L::EN_US, [] { return RegionInputLabel{}.more_actions(); }, "Target region. More Actions"},
        {L::EN_US, [] { return MountLearnMore{}.more_actions(); },
         "Learn more about local file mounting.. More Actions"},
    });
    // With doubling on, the phrase and the suffix are doubled separately and the full stop between
    // them appears once. Doubling the joined result instead would give "Delete destination. More
    // Actions Delete destination. More Actions", which this row rules out.
    expect_cases(
        {
            {L::EN_US, [] { return DestinationDeleteLabel{}.more_actions(); },
             "Delete destination Delete destination. More Actions More Actions"},
        },
        true);
    // After zh-CN's closing line break the suffix starts the new line.
    use(L::ZH_CN);
    // The text ends in "C" and a line break, so the added full stop and blank come after the break
    // and open the second line. The result is stored while zh-CN is current.
    const std::string zh_cn = IamArnMismatch{"A", "B", "C"}.more_actions();
    // The suffix is read from its own phrase and not spelled out, so this row is about the joining
    // and does not depend on the zh-CN wording of the suffix. It is read under the same locale as
    // the stored result, which the comparison needs.
    EXPECT_EQ(zh_cn, "无效的 A 角色 B 格式。示例\uff1aC\n. " + text(P::MoreActions{}));
}

// ---------------------------------------------------------------------------------------------
// Equality follows the current locale and the doubled switch, byte for byte

TEST(DeveloperEnvironmentsEquality, TellsLookAlikesApart) {
    // expect_equality takes a phrase, a string, whether the two should be equal, and a label for
    // the failure message. The locale has to be set first, because a phrase is compared through
    // its current text.
    use(L::EN_US);
    expect_equality(AccessMissingManage{}, "You can't manage people in this environment. Contact your administrator.",
                    true, "straight apostrophe");
    // The same sentence with the other apostrophe must not match. The straight one is a single
    // byte and the typographic one three, so a comparison that folded punctuation would be caught
    // here.
    expect_equality(AccessMissingManage{},
                    "You can\u2019t manage people in this environment. Contact your administrator.", false,
                    "straight apostrophe");
    // The reverse of the pair above: this phrase carries the typographic apostrophe, so the
    // straight form is the one that must fail. Having both directions shows that neither character
    // is treated as the normal form.
    expect_equality(AccessCannotBeChanged{}, "You can\u2019t change permissions for this environment.", true,
                    "typographic apostrophe");
    expect_equality(AccessCannotBeChanged{}, "You can't change permissions for this environment.", false,
                    "typographic apostrophe");
    expect_equality(DryRunFailTitle{}, "Test failed", true, "DryRunFailTitle");
    // A single trailing blank is enough to make the two unequal; the comparison does not trim.
    expect_equality(DryRunFailTitle{}, "Test failed ", false, "DryRunFailTitle");
    // Letter case counts too, at the start of a text here and inside it in the next check, where
    // "Target Region" must not match "Target region".
    expect_equality(DryRunFailTitle{}, "test failed", false, "DryRunFailTitle");
    expect_equality(RegionInputLabel{}, "Target Region", false, "RegionInputLabel");
    expect_equality(DestinationsTitle{}, "destinations", false, "DestinationsTitle");

    // Equality looks at the text and not at the locale behind it, so one literal matches in all
    // three: en-US has it as its own text, eo shows English, and French happens to use the same
    // word.
    for (L locale : {L::EN_US, L::EO, L::FR}) {
        use(locale);
        expect_equality(DestinationsTitle{}, "Destinations", true, name(locale));
    }
    for (L locale : kAllLocales) {
        use(locale);
        // The same set as in the English-only check for the status label, but with en-US added,
        // since here the question is simply whether the text is "Status". A locale that gains a
        // different text must be taken out of both lists.
        const bool english = listed({L::EN_US, L::DE, L::EO, L::NL, L::PT_BR}, locale);
        expect_equality(StatusLabel{}, "Status", english, name(locale));
    }
    use(L::DE);
    expect_equality(RegionLabel{}, "Region", true, "de RegionLabel");
    // A phrase equals its text in the current locale only. Under German the English wording no
    // longer matches, as the next check shows, so code that compares a phrase with an English
    // literal works only where that text is shown.
    expect_equality(FormSubmitLabel{}, "Integration erstellen", true, "de FormSubmitLabel");
    expect_equality(FormSubmitLabel{}, "Create integration", false, "de FormSubmitLabel");
    use(L::PT_BR);
    // This string looks the same on screen as the real text but lacks the two zero-width spaces
    // before "neste", which makes it six bytes shorter.
    expect_equality(EditPermissionDescription{}, "Pode criar, editar e excluir variáveis neste ambiente.", false,
                    "pt-BR without zero-width spaces");
    use(L::IT);
    expect_equality(NoPermissionsDescription{},
                    "Non hai l'autorizzazione per creare nuove destinazioni per questo ambiente.", false,
                    "it with a straight apostrophe");
    use(L::FR);
    // The title has a no-break space before the question mark, two bytes in UTF-8, where this
    // string has an ordinary one-byte blank. The next check does the same with the colon.
    expect_equality(DestinationDeleteTitle{}, "Supprimer la destination ?", false, "fr with a blank");
    expect_equality(MountTargetLabel{}, "Chemin d'accès et nom du fichier :", false, "fr with a blank");
    // The French error title is one of the texts with a straight apostrophe, so here the
    // typographic form is the one that must not match.
    expect_equality(GenericErrorTitle{}, "Une erreur de synchronisation s\u2019est produite", false,
                    "fr with a typographic apostrophe");
    use(L::JA);
    // The closing line break is part of the text, so the bare file name label is not equal to it.
    expect_equality(MountFileNameLabel{}, "ファイル名", false, "ja without its line break");

    // The doubling switch changes what a phrase is equal to: the doubled form matches and the
    // single one stops matching. A comparison against a stored single text would therefore fail
    // while the switch is on.
    use(L::EN_US, true);
    expect_equality(DestinationsTitle{}, "Destinations Destinations", true, "doubled DestinationsTitle");
    expect_equality(DestinationsTitle{}, "Destinations", false, "doubled DestinationsTitle");
    expect_equality(RegionInputLabel{}, "Target region Target region", true, "doubled RegionInputLabel");
    expect_equality(RegionInputLabel{}, "Target region", false, "doubled RegionInputLabel");
    expect_equality(StatusInSync{}, "In sync", false, "doubled StatusInSync");
}

TEST(DeveloperEnvironmentsEquality, DisplayWritesTheCurrentText) {
    // Streaming is checked with a field width because a width applies to one output item. "Pfad"
    // fills four of the eight places, so four blanks go in front of it, and the bar follows
    // directly because the width has been used up. An ASCII text is chosen so that bytes and
    // characters agree in the count.
    use(L::DE);
    std::ostringstream padded;
    padded << std::setw(8) << MountPathLabel{} << '|';
    EXPECT_EQ(padded.str(), "    Pfad|");
    // Streaming follows the doubling switch as well, and keeps the line break at the end of both
    // copies; nothing is trimmed on the way to the stream.
    use(L::JA, true);
    std::ostringstream doubled;
    doubled << MountFileNameLabel{};
    EXPECT_EQ(doubled.str(), "ファイル名\n ファイル名\n");
}

}  // namespace
