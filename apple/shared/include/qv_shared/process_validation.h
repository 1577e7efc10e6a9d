/* C entry points of the peer-process and web-app signature checks, for callers in other
 * languages. Texts are UTF-8 bytes with a signed byte count; a negative count fails, a null
 * pointer is the empty text. The optional team identifier is used only when its pointer is not
 * null, its count not negative and its bytes valid UTF-8. String results belong to the caller,
 * who gives them back with releaseObject. */
#ifndef QV_SHARED_PROCESS_VALIDATION_H
#define QV_SHARED_PROCESS_VALIDATION_H

#include <stdbool.h>
#include <stdint.h>

#include "qv_shared/bridging.h"

#ifdef __cplusplus
extern "C" {
#endif

QV_SHARED_EXPORT bool validateProcessCodeSignatureHasMatchingTeamId(int32_t pid);
QV_SHARED_EXPORT bool validateRunningApp(const uint8_t* idPtr, intptr_t idLength, const uint8_t* teamIdPtr,
                                         intptr_t teamIdLen);
QV_SHARED_EXPORT bool validateSafariWebApp(const uint8_t* idPtr, intptr_t idLength, const uint8_t* teamIdPtr,
                                           intptr_t teamIdLen);
QV_SHARED_EXPORT bool isSafariWebAppIdentifier(const uint8_t* idPtr, intptr_t idLength);
QV_SHARED_EXPORT QvString* getTeamIdForBundle(const uint8_t* bundleIdPtr, intptr_t bundleIdLen);
QV_SHARED_EXPORT QvString* getRequirementForBundle(const uint8_t* pathPtr, intptr_t pathLen);
QV_SHARED_EXPORT QvString* getSigningIdentifierForBundle(const uint8_t* pathPtr, intptr_t pathLen);
QV_SHARED_EXPORT QvString* getSafariWebAppManifestURLs(int32_t pid);

#ifdef __cplusplus
}
#endif

#endif
