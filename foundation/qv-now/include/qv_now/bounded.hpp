#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include <qv_config/export.hpp>
#include <qv_now/result.hpp>

namespace qv_now {

// The failure of a conversion into U53 or I54. It carries nothing.
struct QV_API TryFromIntError {
    static constexpr std::string_view text = "Integer type conversion fail";
    std::string_view to_string() const noexcept { return text; }
    friend bool operator==(TryFromIntError, TryFromIntError) noexcept { return true; }
};
QV_API std::ostream& operator<<(std::ostream& out, TryFromIntError error);

// How the debug form writes a number.
enum class DebugRadix : std::uint8_t { Decimal, LowerHex, UpperHex };

// An unsigned integer that a double holds exactly: at most 2^53 - 1.
class QV_API U53 {
public:
    static constexpr std::uint64_t MAX = (std::uint64_t{1} << 53) - 1;

    constexpr U53() noexcept = default;
    static Result<U53, TryFromIntError> try_from(std::uint64_t value) noexcept;

    constexpr std::uint64_t get() const noexcept { return value_; }
    // Decimal.
    std::string to_string() const;
    // Decimal, or the 64-bit pattern in hexadecimal when asked.
    std::string debug(DebugRadix radix = DebugRadix::Decimal) const;

    friend constexpr bool operator==(U53, U53) noexcept = default;
    friend constexpr auto operator<=>(U53, U53) noexcept = default;

private:
    explicit constexpr U53(std::uint64_t value) noexcept : value_(value) {}
    std::uint64_t value_ = 0;
};

// A signed integer that a double holds exactly, symmetric around zero: |v| <= 2^53 - 1.
class QV_API I54 {
public:
    static constexpr std::int64_t MAX = (std::int64_t{1} << 53) - 1;
    static constexpr std::int64_t MIN = -MAX;

    constexpr I54() noexcept = default;
    static Result<I54, TryFromIntError> try_from(std::int64_t value) noexcept;

    constexpr std::int64_t get() const noexcept { return value_; }
    std::string to_string() const;
    std::string debug(DebugRadix radix = DebugRadix::Decimal) const;

    friend constexpr bool operator==(I54, I54) noexcept = default;
    friend constexpr auto operator<=>(I54, I54) noexcept = default;

private:
    explicit constexpr I54(std::int64_t value) noexcept : value_(value) {}
    std::int64_t value_ = 0;
};

QV_API std::ostream& operator<<(std::ostream& out, U53 value);
QV_API std::ostream& operator<<(std::ostream& out, I54 value);

}  // namespace qv_now
