#pragma once
#include <string>

#include <qv_config/export.hpp>
#include <qv_log/loggable.hpp>
#include <qv_base/json.hpp>

namespace qv_log {

// The captured output of a finished child process. Only its standard error is ever logged, and
// that only when unredacted for "stderr".
struct StderrLogger {
    int exit_status = 0;
    std::string stdout_bytes;
    std::string stderr_bytes;
};

template <>
struct QV_API Loggable<StderrLogger> {
    static bool format(Formatter& out, const StderrLogger& output);
};

// A file name that may reveal user content. JSON form: the name as a string, or a one-element
// array holding it.
struct QV_API SensitiveFilename {
    std::string name;

    static constexpr std::string_view expecting = "tuple struct SensitiveFilename";
    static qv_base::json::ReadResult<SensitiveFilename> read(const qv_base::json::Value& value);
};

}  // namespace qv_log
