#pragma once
// The values of the thirteen user-interface locales alone, for headers that only name them (the
// phrase switches, locale control); the operations on them are in supported_locales.hpp.

#include <cstddef>
#include <cstdint>

namespace qv_localization {

// The thirteen user-interface locales. The numbers are shared with every generated
// phrase and with the locale cache (0 there means "unset", never a locale). The operations
// in supported_locales.hpp treat a value outside 1..13 (SupportedLocales{} is 0) as en-US.
enum class SupportedLocales : std::uint8_t {
    EN_US = 1,
    DE = 2,
    EO = 3,
    ES_ES = 4,
    FR = 5,
    IT = 6,
    JA = 7,
    KO = 8,
    NL = 9,
    PT_BR = 10,
    RU = 11,
    ZH_CN = 12,
    ZH_TW = 13,
};

// How many there are: numbered from 1 without a gap, the count is the last value. Tables sized
// by it check their length against it at compile time.
inline constexpr std::size_t kSupportedLocaleCount = static_cast<std::size_t>(SupportedLocales::ZH_TW);

}  // namespace qv_localization
