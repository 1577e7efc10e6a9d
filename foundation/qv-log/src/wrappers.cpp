/*
 * Logs captured stderr bytes only when unredaction covers them, and reads a SensitiveFilename from
 * JSON.
 */
#include <qv_log/wrappers.hpp>

namespace qv_log {

bool Loggable<StderrLogger>::format(Formatter& out, const StderrLogger& output) {
    if (!unredact_logs_for(UnredactKind::Stderr)) return out.write(kRedactedStderr);
    return write_lossy_utf8(out, output.stderr_bytes);
}

// Accepts a bare string or an array holding one string, so "a.txt" and ["a.txt"] give the same
// result. An array of another length is reported before its element types are looked at.
qv_base::json::ReadResult<SensitiveFilename> SensitiveFilename::read(const qv_base::json::Value& value) {
    namespace json = qv_base::json;
    if (value.is_string()) return SensitiveFilename{value.get<std::string>()};
    if (!value.is_array()) return qv_base::Err{json::invalid_type(value, expecting)};
    if (value.size() != 1)
        return qv_base::Err{json::Error{"invalid length " + std::to_string(value.size()) + ", expected " +
                                       std::string(expecting) + " with 1 element"}};
    if (!value[0].is_string()) return qv_base::Err{json::invalid_type(value[0], "a string")};
    return SensitiveFilename{value[0].get<std::string>()};
}

}  // namespace qv_log
