/*
 * Turns log records into breadcrumbs held in memory, and reads single breadcrumbs from JSON. The
 * writer copies each record into three owned strings and pushes them into the shared ring under
 * its mutex; the reader is strict about field names and types.
 */
#include <qv_log/breadcrumb.hpp>

#include <qv_log/formatter.hpp>

namespace qv_log {
namespace {

std::string_view sentry_level(Level level) {
    switch (level) {
        case Level::Error: return "error";
        case Level::Warn: return "warning";
        case Level::Info: return "info";
        case Level::Debug: return "debug";
        case Level::Trace: return "trace";
    }
    // Reached only by a value outside the five enumerators, such as one cast from an integer.
    return "error";
}

constexpr std::string_view kFieldNames = "`timestamp`, `level`, `message`";

}  // namespace

SentryLogTail SENTRY_LOG_TAIL;

LogWriter::~LogWriter() = default;

bool BreadcrumbLogWriter::write(DeferredNow& now, const Record& record) {
    SentryLog entry;
    StringFormatter message(entry.message);
    record.message.write(message);
    entry.timestamp = std::string(now.rfc3339());
    entry.level = std::string(sentry_level(record.level));
    std::optional<SentryLog> removed;
    {
        // Formatting is finished by now, so the mutex is held only while the entry moves into the
        // ring.
        std::lock_guard lock(SENTRY_LOG_TAIL.mutex);
        removed = SENTRY_LOG_TAIL.ring.push(std::move(entry));
    }
    // `removed` is freed here, outside the lock.
    return true;
}

qv_base::json::ReadResult<SentryLog> SentryLog::read(const qv_base::json::Value& value) {
    namespace json = qv_base::json;
    if (!value.is_object()) return qv_base::Err{json::invalid_type(value, expecting)};
    SentryLog log;
    std::string* fields[] = {&log.timestamp, &log.level, &log.message};
    // Index i links `fields`, `names` and `seen`, so their orders must match.
    constexpr std::string_view names[] = {"timestamp", "level", "message"};
    bool seen[3] = {false, false, false};
    for (const auto& [key, field] : value.items()) {
        std::size_t i = 0;
        while (i < 3 && names[i] != key) ++i;
        if (i == 3) return qv_base::Err{json::unknown_field(key, kFieldNames)};
        // Null fails here too, but the level's text is not checked: "loud" is accepted.
        if (!field.is_string()) return qv_base::Err{json::invalid_type(field, "a string")};
        *fields[i] = field.get<std::string>();
        seen[i] = true;
    }
    // The first gap in `names` order is reported: {"level": "info"} fails on "timestamp", not
    // "message".
    for (std::size_t i = 0; i < 3; ++i)
        if (!seen[i]) return qv_base::Err{json::missing_field(names[i])};
    return log;
}

}  // namespace qv_log
