#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <qv_config/export.hpp>
#include <qv_log/io_error.hpp>
#include <qv_log/loggable.hpp>

// Log forms of the small error values that log messages show.
namespace qv_log {

// The wall clock stood before a time it was compared with, by this much.
struct SystemTimeError {
    std::chrono::nanoseconds difference;
};
// Bytes that are not UTF-8; no details are logged.
struct Utf8Error {
    static constexpr std::string_view text = "Utf8Error";
};
enum class IntErrorKind : std::uint8_t { Empty, InvalidDigit, PosOverflow, NegOverflow, Zero };
// An integer did not fit the type it was converted to.
struct IntConversionError {
    static constexpr std::string_view text = "out of range integral type conversion attempted";
};
// A slice of the wrong length for a fixed-size array.
struct SliceLengthError {
    static constexpr std::string_view text = "could not convert slice to array";
};

// Log forms of errors that are a fixed text, or their own message.
template <class T>
struct FixedTextLoggable {
    static bool format(Formatter& out, const T&) { return out.write(T::text); }
};
template <class T>
struct MessageLoggable {
    static bool format(Formatter& out, const T& e) { return out.write(e.message); }
};

// "1.5s", "250ms", "3µs", "12ns".
QV_API bool write_duration(Formatter& out, std::chrono::nanoseconds duration);

template <>
struct QV_API Loggable<SystemTimeError> {
    static bool format(Formatter& out, const SystemTimeError& e);
};
template <>
struct Loggable<Utf8Error> : FixedTextLoggable<Utf8Error> {};
template <>
struct QV_API Loggable<IntErrorKind> {
    static bool format(Formatter& out, IntErrorKind kind);
};
template <>
struct Loggable<IntConversionError> : FixedTextLoggable<IntConversionError> {};
template <>
struct Loggable<SliceLengthError> : FixedTextLoggable<SliceLengthError> {};

// Errors of date and time handling. The ones with a message carry the handling code's own text.
namespace time_error {
struct ConversionRange {
    static constexpr std::string_view text = "ConversionRange";
};
struct IndeterminateOffset {
    static constexpr std::string_view text = "IndeterminateOffset";
};
struct DifferentVariant {
    static constexpr std::string_view text = "DifferentVariant";
};
struct InvalidVariant {
    static constexpr std::string_view text = "InvalidVariant";
};
struct ComponentRange { std::string message; };
struct ParseFromDescription { std::string message; };
struct InvalidFormatDescription { std::string message; };

// A formatting failure: too little type information, an invalid component (its name is kept
// but never logged), or a failed write.
struct InsufficientTypeInformation {};
struct InvalidComponent { std::string component; };
using Format = std::variant<InsufficientTypeInformation, InvalidComponent, IoError>;

// Parsed parts that do not make a value.
struct InsufficientInformation {};
using TryFromParsed = std::variant<InsufficientInformation, ComponentRange>;

struct Other {
    static constexpr std::string_view text = "Other";
};

using Error = std::variant<ConversionRange, ComponentRange, IndeterminateOffset, Format, ParseFromDescription,
                           TryFromParsed, InvalidFormatDescription, DifferentVariant, InvalidVariant, Other>;
}  // namespace time_error

// Logged on their own: the message alone, or the name of an error without details.
template <>
struct Loggable<time_error::ConversionRange> : FixedTextLoggable<time_error::ConversionRange> {};
template <>
struct Loggable<time_error::IndeterminateOffset> : FixedTextLoggable<time_error::IndeterminateOffset> {};
template <>
struct Loggable<time_error::DifferentVariant> : FixedTextLoggable<time_error::DifferentVariant> {};
template <>
struct Loggable<time_error::InvalidVariant> : FixedTextLoggable<time_error::InvalidVariant> {};
template <>
struct Loggable<time_error::ComponentRange> : MessageLoggable<time_error::ComponentRange> {};
template <>
struct Loggable<time_error::ParseFromDescription> : MessageLoggable<time_error::ParseFromDescription> {};
template <>
struct Loggable<time_error::InvalidFormatDescription> : MessageLoggable<time_error::InvalidFormatDescription> {};
template <>
struct QV_API Loggable<time_error::Format> {
    static bool format(Formatter& out, const time_error::Format& e);
};
template <>
struct QV_API Loggable<time_error::TryFromParsed> {
    static bool format(Formatter& out, const time_error::TryFromParsed& e);
};
template <>
struct QV_API Loggable<time_error::Error> {
    static bool format(Formatter& out, const time_error::Error& e);
};

}  // namespace qv_log
