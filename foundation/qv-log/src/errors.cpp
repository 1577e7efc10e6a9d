/*
 * Writes time differences and the I/O, integer parsing and time errors as short text for log
 * lines. Each formatter sends its pieces to a Formatter and joins the writes with &&, so the first
 * write that returns false ends the output and is reported to the caller. Errors that hold another
 * error call the inner type's formatter between parentheses, which gives nested text such as
 * Format(StdIo(...)).
 */
#include <qv_log/errors.hpp>

#include <cstdint>

#include "overloaded.hpp"

namespace qv_log {
namespace {

// Writes integer.fraction with the fraction's trailing zeros dropped, then the unit.
bool write_decimal_unit(Formatter& out, std::uint64_t integer, std::uint64_t fraction, std::uint64_t scale,
                        std::string_view unit) {
    // For 1'500'000 ns the caller passes integer 1, fraction 500'000 and scale 1'000'000, and the
    // result is 1.5ms. The fraction must be below scale, and scale must be a power of ten.
    if (!out.write_decimal(integer)) return false;
    if (fraction != 0) {
        // The largest scale passed in is 1'000'000'000, which yields at most nine digits.
        char digits[10];
        std::size_t n = 0;
        // Starting at a tenth of scale keeps leading zeros. With 1'050 ns the fraction is 50 of
        // 1'000: div 100 gives 0, div 10 gives 5, the rest is 0 and the loop stops, so the text is
        // 1.05µs.
        for (std::uint64_t div = scale / 10; div > 0 && fraction != 0; div /= 10) {
            digits[n++] = static_cast<char>('0' + fraction / div);
            fraction %= div;
        }
        if (!out.write(".") || !out.write(std::string_view(digits, n))) return false;
    }
    return out.write(unit);
}

}  // namespace

bool write_duration(Formatter& out, std::chrono::nanoseconds duration) {
    // The sign is dropped: a difference of -1.5 s and one of 1.5 s both read 1.5s.
    auto ns = static_cast<std::uint64_t>(duration.count() < 0 ? -duration.count() : duration.count());
    if (ns >= 1'000'000'000) return write_decimal_unit(out, ns / 1'000'000'000, ns % 1'000'000'000, 1'000'000'000, "s");
    if (ns >= 1'000'000) return write_decimal_unit(out, ns / 1'000'000, ns % 1'000'000, 1'000'000, "ms");
    if (ns >= 1'000) return write_decimal_unit(out, ns / 1'000, ns % 1'000, 1'000, "\xC2\xB5s");
    // A zero fraction skips the decimal point, so a zero duration reads 0ns.
    return write_decimal_unit(out, ns, 0, 1, "ns");
}

bool Loggable<SystemTimeError>::format(Formatter& out, const SystemTimeError& e) {
    return out.write("SystemTimeError(") && write_duration(out, e.difference) && out.write(")");
}

bool Loggable<IntErrorKind>::format(Formatter& out, IntErrorKind kind) {
    switch (kind) {
        case IntErrorKind::Empty: return out.write("Empty");
        case IntErrorKind::InvalidDigit: return out.write("InvalidDigit");
        case IntErrorKind::PosOverflow: return out.write("PosOverflow");
        case IntErrorKind::NegOverflow: return out.write("NegOverflow");
        case IntErrorKind::Zero: return out.write("Zero");
    }
    // Reached only when the value matches none of the cases above.
    return out.write("Empty");
}

bool Loggable<time_error::Format>::format(Formatter& out, const time_error::Format& e) {
    return std::visit(detail::Overloaded{
                          [&](const time_error::InsufficientTypeInformation&) { return out.write("Other"); },
                          [&](const time_error::InvalidComponent&) { return out.write("InvalidComponent"); },
                          [&](const IoError& io) {
                              return out.write("StdIo(") && Loggable<IoError>::format(out, io) && out.write(")");
                          },
                      },
                      e);
}

bool Loggable<time_error::TryFromParsed>::format(Formatter& out, const time_error::TryFromParsed& e) {
    return std::visit(detail::Overloaded{
                          [&](const time_error::InsufficientInformation&) {
                              return out.write("InsufficientInformation");
                          },
                          [&](const time_error::ComponentRange& c) {
                              return out.write("ComponentRange(") && out.write(c.message) && out.write(")");
                          },
                      },
                      e);
}

bool Loggable<time_error::Error>::format(Formatter& out, const time_error::Error& e) {
    using namespace time_error;
    // Takes a callable rather than text, since the inner part may be a plain message or a whole
    // nested formatter. It runs only once the name and the opening parenthesis have been written.
    auto wrapped = [&](std::string_view name, auto write_inner) {
        return out.write(name) && out.write("(") && write_inner() && out.write(")");
    };
    return std::visit(
        [&](const auto& error) {
            using E = std::decay_t<decltype(error)>;
            if constexpr (std::is_same_v<E, ComponentRange>) {
                return wrapped("ComponentRange", [&] { return out.write(error.message); });
            } else if constexpr (std::is_same_v<E, ParseFromDescription>) {
                return wrapped("ParseFromDescription", [&] { return out.write(error.message); });
            } else if constexpr (std::is_same_v<E, InvalidFormatDescription>) {
                return wrapped("InvalidFormatDescription", [&] { return out.write(error.message); });
            } else if constexpr (std::is_same_v<E, Format>) {
                return wrapped("Format", [&] { return Loggable<Format>::format(out, error); });
            } else if constexpr (std::is_same_v<E, TryFromParsed>) {
                return wrapped("TryFromParsed", [&] { return Loggable<TryFromParsed>::format(out, error); });
            } else {
                // An alternative added to the variant without its own branch must have a text
                // member, or this does not compile.
                return out.write(E::text);  // the errors without details write their names
            }
        },
        e);
}

}  // namespace qv_log
