#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include <qv_config/export.hpp>
#include <qv_log/loggable.hpp>

namespace qv_log {

enum class IoErrorKind : std::uint8_t {
    NotFound,
    PermissionDenied,
    ConnectionRefused,
    ConnectionReset,
    ConnectionAborted,
    NotConnected,
    AddrInUse,
    AddrNotAvailable,
    BrokenPipe,
    AlreadyExists,
    WouldBlock,
    NotADirectory,
    IsADirectory,
    DirectoryNotEmpty,
    ReadOnlyFilesystem,
    InvalidInput,
    InvalidData,
    TimedOut,
    WriteZero,
    StorageFull,
    FileTooLarge,
    ResourceBusy,
    Deadlock,
    InvalidFilename,
    ArgumentListTooLong,
    Interrupted,
    Unsupported,
    UnexpectedEof,
    OutOfMemory,
    Other,
};

QV_API std::string_view io_error_kind_name(IoErrorKind kind) noexcept;
QV_API IoErrorKind io_error_kind_from_errno(int code) noexcept;

// An I/O failure: an operating-system error number, a bare kind, a kind with a fixed message,
// or a kind with a custom payload. A text payload may carry user content and is redacted in
// logs; a payload that is itself an error code carries none and is written in full.
class QV_API IoError {
public:
    static IoError from_os(int code);
    static IoError from_error_code(std::error_code code);
    static IoError from_kind(IoErrorKind kind);
    static IoError with_message(IoErrorKind kind, std::string_view static_message);
    static IoError custom(IoErrorKind kind, std::string payload);
    static IoError custom(IoErrorKind kind, std::error_code payload);

    IoErrorKind kind() const noexcept { return kind_; }
    // The operating-system error number, 0 when the error does not come from the system.
    int os_code() const noexcept;
    bool has_custom_payload() const noexcept;

    struct Os { int code; };
    struct Simple {};
    struct SimpleMessage { std::string_view message; };
    using Repr = std::variant<Os, Simple, SimpleMessage, std::string, std::error_code>;
    const Repr& repr() const noexcept { return repr_; }

private:
    IoError(IoErrorKind kind, Repr repr) : kind_(kind), repr_(std::move(repr)) {}
    IoErrorKind kind_;
    Repr repr_;
};

// Io { kind: Other, inner: "<redacted>" } for a text payload (the payload shown only when
// unredacted for io); every other I/O error in full.
template <>
struct QV_API Loggable<IoError> {
    static bool format(Formatter& out, const IoError& error);
};
template <>
struct QV_API Loggable<IoErrorKind> {
    static bool format(Formatter& out, IoErrorKind kind);
};

}  // namespace qv_log
