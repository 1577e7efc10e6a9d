#pragma once
// Names for the cases of a table of texts, so that a failing case names itself: the text with
// every character that a test name may not hold (all but ASCII letters, digits and '_') written
// as '_', behind the case's place in the table, which keeps apart texts that differ only there
// ("en-US" and "en_US").

#include <cstddef>
#include <string>
#include <string_view>

namespace qv_i18n {

inline std::string caseName(std::size_t index, std::string_view text) {
    std::string name = std::to_string(index) + "_";
    for (const char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        name += kept ? c : '_';
    }
    return name;
}

}  // namespace qv_i18n
