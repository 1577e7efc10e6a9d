/* The framework's C interface: a phrase number in, a newly allocated NUL-terminated UTF-8 copy
 * of that phrase's text in the current locale out. Usable from C and from C++.
 *
 * A string returned by core_localized_string belongs to the caller until it is handed to
 * free_cstring, exactly once; never to the C library's free. */
#ifndef QV_LOCALIZATION_CORE_LOCALIZATION_H
#define QV_LOCALIZATION_CORE_LOCALIZATION_H

#include <stdint.h>

#include <qv_config/export.h>

#ifdef __cplusplus
#define QV_C_NOEXCEPT noexcept
#else
#define QV_C_NOEXCEPT
#endif

/* X(constant name, number). 26 selects the same phrase as 14 under a name of its own. */
#define QV_LOCALIZABLE_PHRASES(X)                                   \
    X(InstallerErrorCannotFetch, 0)                                 \
    X(InstallerErrorNoDownloadName, 1)                              \
    X(InstallerErrorCannotAccessAppsFolder, 2)                      \
    X(InstallerErrorCannotInstallIntoApps, 3)                       \
    X(InstallerStatusInstalling, 4)                                 \
    X(InstallerErrorCannotUnzipDownload, 5)                         \
    X(InstallerErrorCannotValidateDownload, 6)                      \
    X(InstallerErrorCannotOpen, 7)                                  \
    X(InstallerErrorAppUnavailableToDownload, 8)                    \
    X(InstallerStatusDownloading, 9)                                \
    X(InstallerErrorStartingDownlaod, 10)                           \
    X(InstallerAppInstallFailed, 11)                                \
    X(InstallerAppInstallCanceled, 12)                              \
    X(InstallerButtonTitleQuit, 13)                                 \
    X(InstallerButtonTitleContactSupport, 14)                       \
    X(InstallerErrorCannotFinishDownload, 15)                       \
    X(InstallerErrorStepOne, 16)                                    \
    X(InstallerErrorStepTwo, 17)                                    \
    X(InstallerErrorStepThree, 18)                                  \
    X(InstallerErrorStepFour, 19)                                   \
    X(InstallerErrorStepFive, 20)                                   \
    X(InstallerErrorTitle, 21)                                      \
    X(InstallerErrorCalloutTitle, 22)                               \
    X(InstallerErrorCalloutMessageText, 23)                         \
    X(InstallerErrorStepsHeaderText, 24)                            \
    X(InstallerErrorAcknowledgmentMessageText, 25)                  \
    X(InstallerErrorContactSupportButtonTitle, 26)                  \
    X(InstallerErrorVisitSupportButtonTitle, 27)                    \
    X(InstallerErrorContinueInstallationButtonTitle, 28)            \
    X(InstallerErrorTryLaterButtonTitle, 29)                        \
    X(InternetAccessPolicyApplicationDescription, 30)               \
    X(InternetAccessPolicyRichIconsPurpose, 31)                     \
    X(InternetAccessPolicyRichIconsDenyConsequences, 32)            \
    X(InternetAccessPolicyUpdateCheckPurpose, 33)                   \
    X(InternetAccessPolicyUpdateCheckDenyConsequences, 34)          \
    X(InternetAccessPolicyQuorvelAccountPurpose, 35)                \
    X(InternetAccessPolicyQuorvelAccountDenyConsequences, 36)       \
    X(InternetAccessPolicyQuorvelAccountNotificationPurpose, 37)    \
    X(InternetAccessPolicyQuorvelAccountNotificationDenyConsequences, 38) \
    X(InternetAccessPolicyHeedmarkDownloadPurpose, 39)              \
    X(InternetAccessPolicyHeedmarkDownloadDenyConsequences, 40)     \
    X(InternetAccessPolicyTelemetryPurpose, 41)                     \
    X(InternetAccessPolicyTelemetryDenyConsequences, 42)            \
    X(InternetAccessPolicyHaveIBeenPwnedPurpose, 43)                \
    X(InternetAccessPolicyHaveIBeenPwnedDenyConsequences, 44)       \
    X(InternetAccessPolicyQVFileUserContentPurpose, 45)             \
    X(InternetAccessPolicyQVFileUserContentDeniedConsequences, 46)  \
    X(InternetAccessPolicyQVAvatarUserContentPurpose, 47)           \
    X(InternetAccessPolicyQVAvatarUserContentDeniedConsequences, 48)

#ifdef __cplusplus
#include <cstdint>
/* LocalizablePhrase::InstallerErrorCannotFetch and so on; the same 32-bit value as in C. */
enum class LocalizablePhrase : std::uint32_t {
#define QV_LOCALIZABLE_PHRASE_CONSTANT(name, value) name = value,
    QV_LOCALIZABLE_PHRASES(QV_LOCALIZABLE_PHRASE_CONSTANT)
#undef QV_LOCALIZABLE_PHRASE_CONSTANT
};
extern "C" {
#else
/* LocalizablePhrase_InstallerErrorCannotFetch and so on. */
typedef uint32_t LocalizablePhrase;
enum {
#define QV_LOCALIZABLE_PHRASE_CONSTANT(name, value) LocalizablePhrase_##name = value,
    QV_LOCALIZABLE_PHRASES(QV_LOCALIZABLE_PHRASE_CONSTANT)
#undef QV_LOCALIZABLE_PHRASE_CONSTANT
};
#endif

/* Detects and caches the user-interface locale now rather than at the first text. */
QV_API void core_localization_init(void) QV_C_NOEXCEPT;

/* The phrase's text in the current locale (doubled when doubled text is on), as a new
 * NUL-terminated string; null for a number outside 0 to 48. Release it with free_cstring. */
QV_API char* core_localized_string(LocalizablePhrase phrase) QV_C_NOEXCEPT;

/* Releases a string from core_localized_string; does nothing for null. */
QV_API void free_cstring(char* text) QV_C_NOEXCEPT;

QV_API extern const double QuorvelCoreLocalizationVersionNumber;
QV_API extern const unsigned char QuorvelCoreLocalizationVersionString[];

#ifdef __cplusplus
}
#endif

#endif
