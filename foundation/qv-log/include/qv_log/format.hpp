#pragma once
#include <optional>
#include <string_view>

#include <qv_config/export.hpp>
#include <qv_log/facade.hpp>
#include <qv_now/date_time.hpp>

namespace qv_log {

// The time of one record: the clock is read when a format first asks, so every destination of
// the record shows the same time stamp.
class QV_API DeferredNow {
public:
    DeferredNow() = default;
    explicit DeferredNow(qv_now::WallTime fixed) : time_(fixed) {}
    qv_now::WallTime now();
    // RFC 3339, UTC, milliseconds: 2025-03-04T05:06:07.089+00:00.
    std::string_view rfc3339();

private:
    std::optional<qv_now::WallTime> time_;
    std::optional<qv_now::Rfc3339Text> text_;
};

// Writes one record as one line, without the line ending.
using FormatFunction = bool (*)(Formatter& out, DeferredNow& now, const Record& record);

// "INFO  2025-03-04T05:06:07.089+00:00 ThreadId(1) [target] message"
QV_API bool default_format(Formatter& out, DeferredNow& now, const Record& record);
// The same layout, with the level name, time stamp and message in the level's colour.
QV_API bool colored_format(Formatter& out, DeferredNow& now, const Record& record);

}  // namespace qv_log
