#pragma once
#include <qv_config/export.hpp>
#include <qv_log/format.hpp>

namespace qv_log {

// A destination of the logger other than its files and standard error.
class QV_API LogWriter {
public:
    virtual ~LogWriter();
    virtual bool write(DeferredNow& now, const Record& record) = 0;
    virtual bool flush() = 0;
    // The most verbose level the writer declares interest in.
    virtual LevelFilter max_log_level() const = 0;
    // Receives the logger's line format before the first record.
    virtual void format(FormatFunction) {}
    virtual void shutdown() {}
};

}  // namespace qv_log
