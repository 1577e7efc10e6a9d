#pragma once
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <qv_config/export.hpp>
#include <qv_log/formatter.hpp>
#include <qv_now/bounded.hpp>

namespace qv_log {

// How a value is written into a log line. A type becomes loggable by specialising this template
// with one function:
//
//     template <> struct qv_log::Loggable<MyType> {
//         static bool format(qv_log::Formatter& out, const MyType& value);
//     };
//
// returning false only when `out` fails. The log form decides what of the value may reach a log
// file, so a type that can carry user content writes a placeholder unless unredaction is on for
// its kind (see `unredact_logs_for`). No primary definition: a type without a form cannot be logged.
template <class T>
struct Loggable;

template <class T>
concept IsLoggable = requires(Formatter& out, const T& value) {
    { Loggable<T>::format(out, value) } -> std::same_as<bool>;
};

// Shows a value through its log form. Holds a reference: it lives only as long as the log call.
template <class T>
class LogDisplay {
public:
    static_assert(IsLoggable<T>, "the value has no qv_log::Loggable form");
    explicit constexpr LogDisplay(const T& value) noexcept : value_(value) {}
    bool format(Formatter& out) const { return Loggable<T>::format(out, value_); }

private:
    const T& value_;
};

// An owned text shown unchanged.
class LoggableString {
public:
    explicit LoggableString(std::string text) : text_(std::move(text)) {}
    const std::string& text() const noexcept { return text_; }

private:
    std::string text_;
};

// ----- texts and numbers: shown unchanged --------------------------------------------------
template <>
struct Loggable<std::string_view> {
    static bool format(Formatter& out, std::string_view v) { return out.write(v); }
};
template <>
struct Loggable<std::string> {
    static bool format(Formatter& out, const std::string& v) { return out.write(v); }
};
template <>
struct Loggable<const char*> {
    static bool format(Formatter& out, const char* v) { return out.write(v ? std::string_view(v) : std::string_view()); }
};
template <std::size_t N>
struct Loggable<char[N]> {
    static bool format(Formatter& out, const char (&v)[N]) { return out.write(std::string_view(v)); }
};
template <>
struct Loggable<LoggableString> {
    static bool format(Formatter& out, const LoggableString& v) { return out.write(v.text()); }
};
template <class Int>
    requires std::integral<Int> && (!std::same_as<Int, bool>) && (!std::same_as<Int, char>)
struct Loggable<Int> {
    static bool format(Formatter& out, Int v) { return out.write_decimal(v); }
};
template <>
struct Loggable<qv_now::U53> {
    static bool format(Formatter& out, qv_now::U53 v) { return out.write_decimal(v.get()); }
};
// Paths are never redacted; bytes that are not UTF-8 become U+FFFD.
template <>
struct QV_API Loggable<std::filesystem::path> {
    static bool format(Formatter& out, const std::filesystem::path& v);
};

// ----- redaction ------------------------------------------------------------------------------
enum class UnredactKind : std::uint8_t { Json = 0, Toml = 1, Clipboard = 2, Passkey = 3, Io = 4, Stderr = 5, Url = 6 };

inline constexpr std::string_view kRedacted = "<redacted>";
inline constexpr std::string_view kRedactedStderr = "<redacted stderr>";

// "json", "toml", "clipboard", "passkey", "io", "stderr", "url".
QV_API std::string_view unredact_kind_name(UnredactKind kind) noexcept;

// Whether content of this kind may be written in the clear. Decided from QV_UNREDACT_LOGS, read
// once per process: true when the value contains the kind's name or "all", or is exactly "1".
QV_API bool unredact_logs_for(UnredactKind kind);

// ----- helpers shared by log forms ------------------------------------------------------------
// Writes bytes as text, replacing every ill-formed UTF-8 sequence by U+FFFD.
QV_API bool write_lossy_utf8(Formatter& out, std::string_view bytes);
// Writes text as a quoted, escaped debug string: "a\"b\n".
QV_API bool write_debug_string(Formatter& out, std::string_view text);

// Writes a value's log form into a new string.
template <IsLoggable T>
std::string to_log_string(const T& value) {
    std::string text;
    StringFormatter out(text);
    Loggable<T>::format(out, value);
    return text;
}

}  // namespace qv_log
