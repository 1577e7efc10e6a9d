/*
 * Turns operating system error numbers, standard error codes and hand-made failures into one
 * IoError value, and writes that value to the log. Each factory pairs an IoErrorKind with one
 * alternative of a variant. The variant records where the error came from, and the formatter at
 * the end visits it to pick the output shape. The kind is settled when the error is built, so
 * formatting just looks up its name, while the system's message text is fetched at the moment of
 * formatting.
 */
#include <qv_log/io_error.hpp>

#include <cerrno>
#include <cstring>

#include "overloaded.hpp"

namespace qv_log {
namespace {

// The text is copied into a std::string before returning, because the pointer may refer to the
// local buffer, which dies with this call.
std::string os_message(int code) {
    char buffer[256];
    // GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return text ? std::string(text) : std::string();
}

}  // namespace

// Has no default label, so a compiler with switch warnings on can point out a kind that was added
// without a name here. A value outside the enumeration falls through to "Other".
std::string_view io_error_kind_name(IoErrorKind kind) noexcept {
    switch (kind) {
        case IoErrorKind::NotFound: return "NotFound";
        case IoErrorKind::PermissionDenied: return "PermissionDenied";
        case IoErrorKind::ConnectionRefused: return "ConnectionRefused";
        case IoErrorKind::ConnectionReset: return "ConnectionReset";
        case IoErrorKind::ConnectionAborted: return "ConnectionAborted";
        case IoErrorKind::NotConnected: return "NotConnected";
        case IoErrorKind::AddrInUse: return "AddrInUse";
        case IoErrorKind::AddrNotAvailable: return "AddrNotAvailable";
        case IoErrorKind::BrokenPipe: return "BrokenPipe";
        case IoErrorKind::AlreadyExists: return "AlreadyExists";
        case IoErrorKind::WouldBlock: return "WouldBlock";
        case IoErrorKind::NotADirectory: return "NotADirectory";
        case IoErrorKind::IsADirectory: return "IsADirectory";
        case IoErrorKind::DirectoryNotEmpty: return "DirectoryNotEmpty";
        case IoErrorKind::ReadOnlyFilesystem: return "ReadOnlyFilesystem";
        case IoErrorKind::InvalidInput: return "InvalidInput";
        case IoErrorKind::InvalidData: return "InvalidData";
        case IoErrorKind::TimedOut: return "TimedOut";
        case IoErrorKind::WriteZero: return "WriteZero";
        case IoErrorKind::StorageFull: return "StorageFull";
        case IoErrorKind::FileTooLarge: return "FileTooLarge";
        case IoErrorKind::ResourceBusy: return "ResourceBusy";
        case IoErrorKind::Deadlock: return "Deadlock";
        case IoErrorKind::InvalidFilename: return "InvalidFilename";
        case IoErrorKind::ArgumentListTooLong: return "ArgumentListTooLong";
        case IoErrorKind::Interrupted: return "Interrupted";
        case IoErrorKind::Unsupported: return "Unsupported";
        case IoErrorKind::UnexpectedEof: return "UnexpectedEof";
        case IoErrorKind::OutOfMemory: return "OutOfMemory";
        case IoErrorKind::Other: return "Other";
    }
    return "Other";
}

// Several errno values can share a kind, so the mapping can't be reversed: EACCES and EPERM both
// give PermissionDenied. InvalidData, WriteZero and UnexpectedEof have no errno here and have to
// be given explicitly through the other factories. A number not listed, 0 included, becomes Other.
IoErrorKind io_error_kind_from_errno(int code) noexcept {
    switch (code) {
        case ENOENT: return IoErrorKind::NotFound;
        case EACCES:
        case EPERM: return IoErrorKind::PermissionDenied;
        case ECONNREFUSED: return IoErrorKind::ConnectionRefused;
        case ECONNRESET: return IoErrorKind::ConnectionReset;
        case ECONNABORTED: return IoErrorKind::ConnectionAborted;
        case ENOTCONN: return IoErrorKind::NotConnected;
        case EADDRINUSE: return IoErrorKind::AddrInUse;
        case EADDRNOTAVAIL: return IoErrorKind::AddrNotAvailable;
        case EPIPE: return IoErrorKind::BrokenPipe;
        case EEXIST: return IoErrorKind::AlreadyExists;
        case EAGAIN: return IoErrorKind::WouldBlock;
        case ENOTDIR: return IoErrorKind::NotADirectory;
        case EISDIR: return IoErrorKind::IsADirectory;
        case ENOTEMPTY: return IoErrorKind::DirectoryNotEmpty;
        case EROFS: return IoErrorKind::ReadOnlyFilesystem;
        case EINVAL: return IoErrorKind::InvalidInput;
        case ETIMEDOUT: return IoErrorKind::TimedOut;
        case ENOSPC: return IoErrorKind::StorageFull;
        case EFBIG: return IoErrorKind::FileTooLarge;
        case EBUSY: return IoErrorKind::ResourceBusy;
        case EDEADLK: return IoErrorKind::Deadlock;
        case ENAMETOOLONG: return IoErrorKind::InvalidFilename;
        case E2BIG: return IoErrorKind::ArgumentListTooLong;
        case EINTR: return IoErrorKind::Interrupted;
        case ENOSYS:
        case EOPNOTSUPP: return IoErrorKind::Unsupported;
        case ENOMEM: return IoErrorKind::OutOfMemory;
        default: return IoErrorKind::Other;
    }
}

// Keeps the raw number next to the derived kind, so an errno that maps to Other can still be told
// apart by os_code and in the log.
IoError IoError::from_os(int code) { return IoError(io_error_kind_from_errno(code), Os{code}); }

// Codes of the two standard categories carry errno values, so they take the same route as from_os
// and get a precise kind. In another category the same number means something else, so the whole
// code is kept as payload under Other and its own category later supplies the message.
IoError IoError::from_error_code(std::error_code code) {
    if (code.category() == std::system_category() || code.category() == std::generic_category())
        return from_os(code.value());
    return custom(IoErrorKind::Other, code);
}

IoError IoError::from_kind(IoErrorKind kind) { return IoError(kind, Simple{}); }

// The formatter prints this message without the redaction given to a custom string payload, so it
// should not carry user content.
IoError IoError::with_message(IoErrorKind kind, std::string_view static_message) {
    return IoError(kind, SimpleMessage{static_message});
}

IoError IoError::custom(IoErrorKind kind, std::string payload) { return IoError(kind, std::move(payload)); }

IoError IoError::custom(IoErrorKind kind, std::error_code payload) { return IoError(kind, payload); }

// Gives 0 for an error that did not come from a system number, including one built from a kind
// that has an errno of its own, such as from_kind(NotFound).
int IoError::os_code() const noexcept {
    if (const auto* os = std::get_if<Os>(&repr_)) return os->code;
    return 0;
}

// True for the two alternatives made by custom; a message from with_message does not count as a
// payload.
bool IoError::has_custom_payload() const noexcept {
    return std::holds_alternative<std::string>(repr_) || std::holds_alternative<std::error_code>(repr_);
}

bool Loggable<IoErrorKind>::format(Formatter& out, IoErrorKind kind) { return out.write(io_error_kind_name(kind)); }

// Picks the output by the variant's alternative. For example from_os(ENOENT) gives Os { code: 2,
// kind: NotFound, message: "No such file or directory" } on Linux, while from_kind(NotFound) gives
// Kind(NotFound). The && chains stop at the first write that fails and return false, which can
// leave part of the text already written.
bool Loggable<IoError>::format(Formatter& out, const IoError& error) {
    auto kind = io_error_kind_name(error.kind());
    return std::visit(
        detail::Overloaded{
            [&](const std::string& payload) {
                // The payload may hold user content: shown only when unredacted for io.
                std::string_view inner = unredact_logs_for(UnredactKind::Io) ? std::string_view(payload) : kRedacted;
                // The redaction marker goes through the same quoting as a real payload, so the
                // line keeps its shape either way.
                return out.write("Io { kind: ") && out.write(kind) && out.write(", inner: ") &&
                       write_debug_string(out, inner) && out.write(" }");
            },
            [&](const std::error_code& payload) {
                return out.write("Custom { kind: ") && out.write(kind) && out.write(", error: ") &&
                       write_debug_string(out, payload.message()) && out.write(" }");
            },
            [&](const IoError::Os& os) {
                return out.write("Os { code: ") && out.write_decimal(os.code) && out.write(", kind: ") &&
                       out.write(kind) && out.write(", message: ") && write_debug_string(out, os_message(os.code)) &&
                       out.write(" }");
            },
            [&](const IoError::Simple&) { return out.write("Kind(") && out.write(kind) && out.write(")"); },
            [&](const IoError::SimpleMessage& m) {
                return out.write("Error { kind: ") && out.write(kind) && out.write(", message: ") &&
                       write_debug_string(out, m.message) && out.write(" }");
            },
        },
        error.repr());
}

}  // namespace qv_log
