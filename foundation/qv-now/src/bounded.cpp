/*
 * Range-checks integers into U53 and I54 and writes them as decimal or hexadecimal text; both
 * types share the two formatting helpers, and the stream operators go through to_string().
 */
#include <qv_now/bounded.hpp>

#include <charconv>
#include <ostream>

namespace qv_now {
namespace {

template <class Int>
std::string decimal(Int value) {
    // The longest 64-bit values, signed or unsigned, take 20 characters. to_chars writes no
    // terminator, so the string is cut at the returned end.
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// Hexadecimal debug output shows the two's-complement bit pattern, so -1 is sixteen f's.
std::string debug_form(std::uint64_t bits, std::string decimal_form, DebugRadix radix) {
    if (radix == DebugRadix::Decimal) return decimal_form;
    // 64 bits need at most 16 hex digits. There is no prefix or padding: 255 gives ff.
    char buffer[17];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, bits, 16).ptr;
    std::string out(buffer, end);
    if (radix == DebugRadix::UpperHex)
        for (char& c : out)
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, TryFromIntError error) { return out << error.to_string(); }

Result<U53, TryFromIntError> U53::try_from(std::uint64_t value) noexcept {
    // None of the 11 highest bits may be set.
    if ((value >> 53) != 0) return Err{TryFromIntError{}};
    return U53(value);
}

std::string U53::to_string() const { return decimal(value_); }

std::string U53::debug(DebugRadix radix) const { return debug_form(value_, to_string(), radix); }

Result<I54, TryFromIntError> I54::try_from(std::int64_t value) noexcept {
    // MIN is -MAX, so -2^53 is refused just like 2^53.
    if (value < MIN || value > MAX) return Err{TryFromIntError{}};
    return I54(value);
}

std::string I54::to_string() const { return decimal(value_); }

std::string I54::debug(DebugRadix radix) const {
    // The cast wraps modulo 2^64, so MIN shows as ffe0000000000001.
    return debug_form(static_cast<std::uint64_t>(value_), to_string(), radix);
}

std::ostream& operator<<(std::ostream& out, U53 value) { return out << value.to_string(); }
std::ostream& operator<<(std::ostream& out, I54 value) { return out << value.to_string(); }

}  // namespace qv_now
