#pragma once
#include <mutex>
#include <string>

#include <qv_config/export.hpp>
#include <qv_log/ring_buffer.hpp>
#include <qv_log/writer.hpp>
#include <qv_base/json.hpp>

namespace qv_log {

// One record kept for crash reports.
struct QV_API SentryLog {
    std::string timestamp;  // as the log line shows it
    std::string level;      // "error", "warning", "info", "debug", "trace"
    std::string message;

    friend bool operator==(const SentryLog&, const SentryLog&) = default;

    // JSON form: {"timestamp": …, "level": …, "message": …}.
    static constexpr std::string_view expecting = "struct SentryLog";
    static qv_base::json::ReadResult<SentryLog> read(const qv_base::json::Value& value);
};

// The last 50 records, for a crash reporter; readers take `mutex`.
struct SentryLogTail {
    std::mutex mutex;
    RingBuffer<SentryLog> ring{50};
};
extern QV_API SentryLogTail SENTRY_LOG_TAIL;

// Keeps every record it is handed in SENTRY_LOG_TAIL, whatever its level.
class QV_API BreadcrumbLogWriter final : public LogWriter {
public:
    bool write(DeferredNow& now, const Record& record) override;
    bool flush() override { return true; }
    LevelFilter max_log_level() const override { return LevelFilter::Error; }
};

}  // namespace qv_log
