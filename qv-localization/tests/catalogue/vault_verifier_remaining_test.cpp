// What the data of the remaining vault and verifier phrases decides: characters that are easy to
// lose (quotation marks around the vault's name, apostrophes, line feeds, trailing blanks,
// full-width marks), slips that belong to the texts, the counts of the two count phrases, the
// texts that two phrases share, and the locales that show English. The catalogue walk runs every
// phrase in every locale; the core tests hold what every phrase shares.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

TEST(VaultVerifierRemainingTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // The vault's name between each locale's own marks: no-break spaces inside the French
        // guillemets, ASCII marks in eo and nl, corner brackets in ja and zh-TW.
        {L::EN_US, [] { return text(P::VaultShareFlowTitleWithVaultName{""}); }, "Share \u201c\u201d"},
        {L::DE, [] { return text(P::VaultShareFlowTitleWithVaultName{"Family"}); }, "\u201eFamily\u201c teilen"},
        {L::FR, [] { return text(P::VaultShareFlowTitleWithVaultName{"Family"}); },
         "Partager \u00ab\u00a0Family\u00a0\u00bb"},
        {L::EO, [] { return text(P::VaultShareFlowTitleWithVaultName{"Family"}); }, "Kunhavigi \"Family\""},
        {L::NL, [] { return text(P::VaultShareFlowTitleWithVaultName{"Family"}); }, "'Family' delen"},
        {L::JA, [] { return text(P::VaultShareFlowTitleWithVaultName{"Family"}); }, "\u300cFamily\u300dを共有"},
        {L::ZH_TW, [] { return text(P::VaultShareFlowTitleWithVaultName{"Family"}); }, "共用\u300cFamily\u300d"},
        {L::ZH_CN, [] { return text(P::VaultShareFlowTitleWithVaultName{"Family"}); }, "共享\u201cFamily\u201d"},
        // Typographic apostrophes in the vault texts, straight ones in the verifier texts; it
        // writes the typographic one where fr writes the straight one.
        {L::EN_US, [] { return text(P::VaultPermissionErrorTitle{}); }, "Couldn\u2019t update permissions"},
        {L::EO, [] { return text(P::VaultWithNoCreatePermissionSubtitle{}); }, "You can\u2019t add items to this vault"},
        {L::EO, [] { return text(P::VerifierConfirmationButtonLabel{}); }, "Confirm it's me"},
        {L::FR, [] { return text(P::VerifierSecureSignInSecondaryLabel{"A"}); },
         "A s'est connecté(e) en toute sécurité à son compte Quorvel."},
        {L::IT, [] { return text(P::VerifierSecureSignInSecondaryLabel{"A"}); },
         "A ha effettuato l\u2019accesso in modo sicuro al suo account Quorvel."},
        // No blank between the argument and what follows in ja; blanks kept at either end.
        {L::JA, [] { return text(P::VerifierSecureSignInSecondaryLabel{"A"}); }, "AQuorvelアカウントに安全にログインしました。"},
        {L::JA, [] { return text(P::VaultUpdated{"Family"}); }, "Familyが更新されました"},
        {L::KO, [] { return text(P::VaultUpdated{"Family"}); }, "Family 업데이트 완료"},
        {L::JA, [] { return text(P::VaultPermissionsUpdatedLabelWithName{""}); }, "の権限が更新されました"},
        {L::ZH_CN, [] { return text(P::VaultPermissionsUpdatedLabelWithName{""}); }, " 权限已更新"},
        {L::EN_US, [] { return text(P::VerifierExpiredChallengeSentHeadline{""}); }, " missed your verification request"},
        {L::FR, [] { return text(P::VerifierRejectionSentHeadline{""}); }, "Vous avez rejeté la demande de vérification de "},
        {L::RU, [] { return text(P::VerifierPendingChallengeReceivedHeadline{"A"}); },
         "A отправил(-а) вам запрос на подтверждение "},
        // Ampersands in three locales, conjunctions elsewhere.
        {L::DE, [] { return text(P::VaultPermissionViewAndEdit{}); }, "Anzeigen & Bearbeiten"},
        {L::JA, [] { return text(P::VaultPermissionViewAndManage{}); }, "表示&管理"},
        // Full-width marks and colons; the ellipses of the device wait.
        {L::JA, [] { return text(P::VaultWaitingRoomHeaderLabel{2}); }, "追加\uff082\uff09"},
        {L::KO, [] { return text(P::VaultWaitingRoomHeaderLabel{2}); }, "추가 중 (2)"},
        {L::ZH_CN, [] { return text(P::VerifierRequestedBySectionLabel{}); }, "请求人\uff1a"},
        {L::KO, [] { return text(P::VerifierSentToSectionLabel{}); }, "보낸 곳:"},
        {L::EN_US, [] { return text(P::VerifyingDevice{}); }, "One moment while we verify your device..."},
        {L::DE, [] { return text(P::VerifyingDevice{}); },
         "Bitte warten Sie einen Moment, während wir Ihr Gerät verifizieren \u2026"},
        {L::JA, [] { return text(P::VerifyingDevice{}); }, "デバイスを確認しますので、少しお待ちください\u2026\u2026"},
        {L::DE, [] { return text(P::VerifierRejectionButtonLabel{}); }, "Das war ich nicht."},
        // Slips that belong to the texts.
        {L::ES_ES, [] { return text(P::VerifierAAL2TrustLevelLabel{}); }, "Cerfidicado AAL2"},
        {L::IT, [] { return text(P::VerifierRejectionSentHeadline{"A"}); }, "Hai rfiutato la richiesta di verifica di A"},
        {L::RU, [] { return text(P::VerifierRejectionReceivedHeadline{"A"}); },
         "A отклонил(-а) ваш запрос на подтверждение от пользователя "},
        {L::EO, [] { return text(P::VaultPermissionsUpdatedLabelWithName{"A"}); }, "Permesoj ĝisdatigis por A"},
        {L::EO, [] { return text(P::VaultSelectorGuestAccountInformation{}); }, "Ĉi tiu estas gasta konto"},
    });
}

TEST(VaultVerifierRemainingTexts, LineFeedsAndLengthsInBytes) {
    expect_lengths({
        {L::EN_US, false, [] { return text(P::VerifierExpiredChallengeSentDescription{}); }, 125},
        {L::EN_US, true, [] { return text(P::VerifierExpiredChallengeSentDescription{}); }, 251},
        {L::RU, false, [] { return text(P::VerifierExpiredChallengeSentDescription{}); }, 252},
        {L::ZH_TW, false, [] { return text(P::VerifierExpiredChallengeSentDescription{}); }, 110},
        {L::EN_US, false, [] { return text(P::VerifierRejectionReceivedCalloutDescription{""}); }, 164},
        {L::EN_US, true, [] { return text(P::VerifierRejectionReceivedCalloutDescription{""}); }, 329},
        {L::RU, false, [] { return text(P::VerifierRejectionReceivedCalloutDescription{""}); }, 377},
        {L::JA, false, [] { return text(P::VerifierRejectionReceivedCalloutDescription{""}); }, 239},
        {L::DE, true, [] { return text(P::VerifierExpiredChallengeReceivedCalloutLabel{}); }, 57},
        {L::JA, false, [] { return text(P::VerifierNotificationPermissionMissingCalloutTitle{}); }, 52},
        {L::JA, true, [] { return text(P::VerifierSendChallengeButtonCallout{}); }, 83},
    });
    // Two paragraphs joined by exactly two line feeds in every locale, no carriage return.
    for (L locale : kAllLocales) {
        use(locale);
        for (const std::string& t :
             {text(P::VerifierExpiredChallengeSentDescription{}), text(P::VerifierRejectionReceivedCalloutDescription{"A"})}) {
            EXPECT_EQ(occurrences(t, "\n"), 2u) << name(locale);
            EXPECT_EQ(occurrences(t, "\n\n"), 1u) << name(locale);
            EXPECT_FALSE(contains(t, "\r")) << name(locale);
        }
    }
    use(L::EN_US, true);
    EXPECT_TRUE(contains(text(P::VerifierExpiredChallengeSentDescription{}), "later They"));
    EXPECT_TRUE(contains(text(P::VerifierRejectionReceivedCalloutDescription{""}), "review. Someone"));
}

TEST(VaultVerifierRemainingCounts, EachCountPhraseChoosesAsItsTextsSay) {
    // The characters-left note picks by count 1 against every other count, in every locale alike.
    for (L locale : kAllLocales) {
        expect_counts({{locale, 1, "1 character remaining"},
                       {locale, 0, "0 characters remaining"},
                       {locale, 21, "21 characters remaining"},
                       {locale, kMax, "4294967295 characters remaining"}},
                      [](std::uint32_t n) { return text(P::VerifierComposeChallengeNoteCharactersLeft{n}); });
    }
    // The waiting-room header never looks at its count.
    expect_counts({{L::EN_US, 0, "ADDING (0)"},
                   {L::EN_US, 1, "ADDING (1)"},
                   {L::EN_US, kMax, "ADDING (4294967295)"},
                   {L::EO, 1, "Aldoni (1)"},
                   {L::RU, 21, "ДОБАВЛЯЕТСЯ (21)"},
                   {L::FR, 0, "AJOUTER (0)"},
                   {L::ZH_TW, 5, "加上\uff085\uff09"}},
                  [](std::uint32_t n) { return text(P::VaultWaitingRoomHeaderLabel{n}); });
}

TEST(VaultVerifierRemainingShared, TextsThatTwoPhrasesShare) {
    expect_same_texts<P::VaultShareErrorTitle, P::VaultSharingErrorTitle>("ShareErrorTitle");
    use(L::DE);
    EXPECT_EQ(text(P::VaultSharingErrorTitle{}), "Tresor konnte nicht geteilt werden");

    // Coinciding translations of two distinct phrases, only in the locales the texts name.
    struct Pair {
        std::function<std::string()> a, b;
        std::initializer_list<L> same;
        const char* what;
    };
    const Pair pairs[] = {
        {[] { return text(P::VaultSelectorFrozenAccountInformation{}); },
         [] { return text(P::VaultSelectorLockedAccountInformation{}); }, {L::RU}, "frozen/locked"},
        {[] { return text(P::VaultSelectorDeletedAccountInformation{}); },
         [] { return text(P::VaultSelectorPurgedAccountInformation{}); }, {L::FR}, "deleted/purged"},
        {[] { return text(P::VerifierConfirmationReceivedCardLabel{}); },
         [] { return text(P::VerifierConfirmationSentCardLabel{}); }, {L::JA}, "confirmation cards"},
        {[] { return text(P::VerifierRejectionReceivedCardLabel{}); },
         [] { return text(P::VerifierRejectionSentCardLabel{}); }, {L::JA}, "rejection cards"},
    };
    for (const Pair& pair : pairs) {
        for (L locale : kAllLocales) {
            use(locale);
            EXPECT_EQ(pair.a() == pair.b(), listed(pair.same, locale)) << pair.what << " in " << name(locale);
        }
    }
    use(L::RU);
    EXPECT_EQ(text(P::VaultSelectorLockedAccountInformation{}), "Этот аккаунт заблокирован");
    use(L::FR);
    EXPECT_EQ(text(P::VaultSelectorPurgedAccountInformation{}), "Ce compte a été supprimé");
    use(L::JA);
    EXPECT_EQ(text(P::VerifierRejectionSentCardLabel{}), "リクエストを拒否しました");
    EXPECT_EQ(text(P::VerifierConfirmationSentCardLabel{}), "リクエストを確認しました");
    // es-ES and pt-BR name the custom level alike.
    for (L locale : {L::ES_ES, L::PT_BR}) {
        use(locale);
        EXPECT_EQ(text(P::VaultPermissionCustom{}), "Personalizado") << name(locale);
    }
}

TEST(VaultVerifierRemainingEnglish, LocalesThatShowEnglish) {
    struct Row {
        const char* what;
        std::function<std::string()> make;
        std::initializer_list<L> english;
    };
    const std::initializer_list<L> all = {L::DE, L::EO, L::ES_ES, L::FR,    L::IT,    L::JA,
                                          L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW};
    const Row rows[] = {
        // Vault permissions: every locale has its own text, eo included.
        {"PermissionCustom", [] { return text(P::VaultPermissionCustom{}); }, {}},
        {"PermissionText", [] { return text(P::VaultPermissionText{}); }, {}},
        {"PermissionsUpdatedWithName", [] { return text(P::VaultPermissionsUpdatedLabelWithName{"A"}); }, {}},
        // Vault selector and sharing: eo English except the guest account and the templates.
        {"FrozenAccount", [] { return text(P::VaultSelectorFrozenAccountInformation{}); }, {L::EO}},
        {"GuestAccount", [] { return text(P::VaultSelectorGuestAccountInformation{}); }, {}},
        {"ShareAddButton", [] { return text(P::VaultShareAddButton{}); }, {L::EO}},
        {"ShareFlowTitle", [] { return text(P::VaultShareFlowTitleWithVaultName{"A"}); }, {}},
        {"VaultUpdated", [] { return text(P::VaultUpdated{"A"}); }, {}},
        {"WaitingRoom", [] { return text(P::VaultWaitingRoomHeaderLabel{3}); }, {}},
        // Verifier: eo English for every phrase that has translations.
        {"AAL2", [] { return text(P::VerifierAAL2TrustLevelLabel{}); }, {L::EO}},
        {"ConfirmationSentHeadline", [] { return text(P::VerifierConfirmationSentHeadline{"A"}); }, {L::EO}},
        {"ExpiredReceivedHeadline", [] { return text(P::VerifierExpiredChallengeReceivedHeadline{"A"}); }, {L::EO}},
        {"PendingSentCardLabel", [] { return text(P::VerifierPendingChallengeSentCardLabel{}); }, {L::EO}},
        {"RequestedBy", [] { return text(P::VerifierRequestedBySectionLabel{}); }, {L::EO}},
        {"TrustedDevice", [] { return text(P::VerifierTrustedDeviceLabel{}); }, {L::EO}},
        {"VerifiedRequestSecondary", [] { return text(P::VerifierVerifiedRequestSecondaryLabel{"A"}); }, {L::EO}},
        {"VerifyingDevice", [] { return text(P::VerifyingDevice{}); }, {L::EO}},
        {"VersionInfoCopied", [] { return text(P::VersionInfoCopied{}); }, {L::EO}},
        // One English text or template for every locale.
        {"Title", [] { return text(P::VerifierTitle{}); }, all},
        {"DetailTitle", [] { return text(P::VerifierDetailTitle{}); }, all},
        {"NotePlaceholder", [] { return text(P::VerifierChallengeNoteTextFieldPlaceholder{""}); }, all},
        {"SendingRequest", [] { return text(P::VerifierSendingRequestHeadline{"A"}); }, all},
        {"SentConfirmation", [] { return text(P::VerifierSentConfirmationResponseDescription{"A"}); }, all},
        {"OpenSettings", [] { return text(P::VerifierNotificationPermissionMissingButtonLabel{}); }, all},
        {"SendButton", [] { return text(P::VerifierSendChallengeButtonLabel{}); }, all},
    };
    for (const Row& row : rows) expect_english_only_in(row.make, row.english, row.what);

    // The single-text templates, as their English words give them.
    expect_cases({
        {L::JA, [] { return text(P::VerifierSendingRequestHeadline{"A"}); }, "Sending request to A"},
        {L::DE, [] { return text(P::VerifierSendingResponseHeadline{"{}"}); }, "Sending response to {}"},
        {L::RU, [] { return text(P::VerifierChallengeNoteTextFieldPlaceholder{""}); },
         "Let  know why you're sending them a verification request"},
        {L::EO, [] { return text(P::VerifierVerifiedRequestSecondaryLabel{"A"}); },
         "A personally sent this verification request."},
    });
}

}  // namespace
