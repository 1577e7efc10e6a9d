/* The C side of the bridging functions: platform string objects, autorelease pools, fixed
 * samples and the callback sum. Texts cross as UTF-8 bytes with a signed byte count. */
#ifndef QV_SHARED_BRIDGING_H
#define QV_SHARED_BRIDGING_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QV_SHARED_EXPORT __attribute__((visibility("default")))

/* A reference-counted, immutable UTF-8 string. A function that returns one hands the caller one
 * reference, which it gives back with releaseObject. */
typedef struct QvString QvString;

/* A borrowed text: data pointer first, byte count second. */
typedef struct QvSlice {
    const uint8_t* data;
    intptr_t length;
} QvSlice;

/* The NUL-terminated UTF-8 bytes of a string object and the byte count of its whole text
 * (embedded NUL characters included, the terminator not). */
typedef struct QvUtf8Buffer {
    const char* data;
    intptr_t length;
} QvUtf8Buffer;

QV_SHARED_EXPORT void releaseObject(QvString* object);

/* Takes one more reference on the string and autoreleases it: the buffer stays valid until the
 * calling thread's innermost autorelease pool drains (without a pool: until the thread ends). */
QV_SHARED_EXPORT QvUtf8Buffer utf8Buffer(QvString* string);

/* Autorelease pools, innermost last, per thread. */
QV_SHARED_EXPORT void* autoreleasePoolPush(void);
QV_SHARED_EXPORT void autoreleasePoolPop(void* pool);

QV_SHARED_EXPORT QvString* sampleNullText(void);
QV_SHARED_EXPORT const char* sampleEmptyCString(void);
QV_SHARED_EXPORT QvString* sampleEmptyString(void);
QV_SHARED_EXPORT QvString* sampleEmbeddedNulString(void);

/* Sums the items that getNextItem hands out (each a pointer to a pointer-sized signed integer)
 * until it returns null. A sum or item beyond the signed 32-bit range saturates at its bounds. */
QV_SHARED_EXPORT int32_t sumInt32(const void* (*getNextItem)(void* state), void* state);

#ifdef __cplusplus
}
#endif

#endif
