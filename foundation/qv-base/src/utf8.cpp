/*
 * Splits bytes into UTF-8 sequences by lead byte and the range allowed at each position;
 * is_valid_utf8 walks a text with next_utf8_sequence and stops at the first ill-formed one.
 */
#include <qv_base/utf8.hpp>

namespace qv_base {

Utf8Sequence next_utf8_sequence(std::string_view s) noexcept {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // The first byte is read without a size check, so s must not be empty; is_valid_utf8 tests
    // that before each call.
    const unsigned char c = b(0);
    if (c < 0x80) return {true, 1};
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;  // no overlong forms
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;  // no overlong forms
        if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return {false, 1};
    }
    for (std::size_t i = 1; i < n; ++i) {
        // Both failures return the number of bytes accepted so far: E2 80 then "x" gives 2,
        // leaving "x" to be read afresh.
        if (i >= s.size()) return {false, i};
        const unsigned char min = i == 1 ? lo : 0x80, max = i == 1 ? hi : 0xBF;
        if (b(i) < min || b(i) > max) return {false, i};
    }
    return {true, n};
}

bool is_valid_utf8(std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const Utf8Sequence seq = next_utf8_sequence(bytes);
        if (!seq.valid) return false;
        bytes.remove_prefix(seq.length);
    }
    return true;
}

}  // namespace qv_base
