#pragma once
#include <cstdint>

namespace qv_localization {

// The thirteen user-interface locales. The numbers are shared with every generated
// phrase and with the locale cache (0 there means "unset", never a locale).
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

}  // namespace qv_localization
