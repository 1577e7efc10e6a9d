#pragma once
// The two process-wide switches that every phrase reads, with their fast paths inline so a
// text lookup costs two loads and a table index.

#include <atomic>
#include <cstdint>

#include <qv_config/export.hpp>
#include <qv_localization/supported_locale_values.hpp>

namespace qv_localization {

// The cached user-interface locale: 0 (or anything outside 1..13) unset, else a SupportedLocales value.
extern QV_API std::atomic<std::uint64_t> LOCALE;
// The doubled-text switch: 0 off, 1 on, anything else undecided (3 at start).
extern QV_API std::atomic<std::uint8_t> DOUBLED;

namespace detail {

// Detection when LOCALE held `seen`, a value outside 1..13.
QV_API SupportedLocales detect_locale(std::uint64_t seen);
// Decides DOUBLED from the environment when it held `seen`, a value other than 0 and 1.
QV_API bool decide_doubled(std::uint8_t seen) noexcept;

inline SupportedLocales current_locale() {
    const std::uint64_t e = LOCALE.load();
    if (e >= 1 && e <= kSupportedLocaleCount) return static_cast<SupportedLocales>(e);
    return detect_locale(e);
}

inline bool current_doubled() noexcept {
    const std::uint8_t b = DOUBLED.load();
    if (b == 0 || b == 1) return b == 1;
    return decide_doubled(b);
}

}  // namespace detail
}  // namespace qv_localization
