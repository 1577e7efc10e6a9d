/* A C program using the framework through its C header only: prints the installer's texts in
 * the locale and doubled state that its environment (QV_LOCALE, QV_DOUBLE_TEXT) selects, and
 * checks what every caller of the C interface relies on. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qv_localization/core_localization.h>

static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

int main(void) {
    static const LocalizablePhrase installer[] = {
        LocalizablePhrase_InstallerErrorCannotFetch,
        LocalizablePhrase_InstallerErrorNoDownloadName,
        LocalizablePhrase_InstallerErrorCannotAccessAppsFolder,
        LocalizablePhrase_InstallerErrorCannotInstallIntoApps,
        LocalizablePhrase_InstallerStatusInstalling,
        LocalizablePhrase_InstallerErrorCannotUnzipDownload,
        LocalizablePhrase_InstallerErrorCannotValidateDownload,
        LocalizablePhrase_InstallerErrorCannotOpen,
        LocalizablePhrase_InstallerErrorAppUnavailableToDownload,
        LocalizablePhrase_InstallerStatusDownloading,
        LocalizablePhrase_InstallerErrorStartingDownlaod,
        LocalizablePhrase_InstallerAppInstallFailed,
        LocalizablePhrase_InstallerButtonTitleQuit,
        LocalizablePhrase_InstallerButtonTitleContactSupport,
        LocalizablePhrase_InstallerErrorCannotFinishDownload,
    };
    const int doubled = getenv("QV_DOUBLE_TEXT") != NULL && *getenv("QV_DOUBLE_TEXT") != '\0';
    size_t i;
    uint32_t n;
    char *a, *b;

    core_localization_init();
    for (i = 0; i < sizeof installer / sizeof installer[0]; ++i) {
        char* text = core_localized_string(installer[i]);
        check(text != NULL, "an installer number gives a text");
        if (text == NULL) continue;
        if (doubled) {
            size_t len = strlen(text), half = (len - 1) / 2;
            check(len % 2 == 1 && text[half] == ' ' && memcmp(text, text + half + 1, half) == 0,
                  "doubled text is the text, one blank and the text again");
        }
        printf("%u\t%s\n", (unsigned)installer[i], text);
        free_cstring(text);
    }

    for (n = 0; n <= 48; ++n) {
        char* text = core_localized_string(n);
        check(text != NULL && *text != '\0', "every number from 0 to 48 gives a text");
        free_cstring(text);
    }
    check(core_localized_string(49) == NULL, "49 gives null");
    free_cstring(NULL);

    a = core_localized_string(LocalizablePhrase_InstallerButtonTitleContactSupport);
    b = core_localized_string(LocalizablePhrase_InstallerErrorContactSupportButtonTitle);
    check(a != b && strcmp(a, b) == 0, "14 and 26 give equal texts in distinct buffers");
    free_cstring(a);
    free_cstring(b);

    check(QuorvelCoreLocalizationVersionNumber == 1.0, "version number");
    check(strcmp((const char*)QuorvelCoreLocalizationVersionString,
                 "@(#)PROGRAM:QuorvelCoreLocalization  PROJECT:QuorvelFrameworks-1\n") == 0,
          "version string");
    return failures == 0 ? 0 : 1;
}
