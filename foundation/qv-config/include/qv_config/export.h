/* Marks a declaration as part of the shared library's public interface. Everything else is
 * built with hidden visibility, so only what carries this mark is exported. Plain C, so the
 * library's C header can use it too. */
#ifndef QV_CONFIG_EXPORT_H
#define QV_CONFIG_EXPORT_H

#if defined(__GNUC__) || defined(__clang__)
#define QV_API __attribute__((visibility("default")))
#else
#define QV_API
#endif

#endif
