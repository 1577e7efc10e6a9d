// The JSON readers of the logging front end: client log messages, breadcrumb records, sensitive
// file names and dates. Reading is all or nothing and never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <qv_log/breadcrumb.hpp>
#include <qv_log/ffi.hpp>
#include <qv_log/wrappers.hpp>
#include <qv_now/date_time.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = qv_base::json::parse_strict(text);
    if (!value) return 0;
    if (auto m = qv_log::ClientLogMessage::read(*value)) {
        if (m->kind() != qv_log::ClientLogMessage::Kind::Custom && m->text().empty()) std::abort();
    }
    (void)qv_log::SentryLog::read(*value);
    (void)qv_log::SensitiveFilename::read(*value);
    if (auto t = qv_now::DateTimeVisitor::read(*value)) (void)qv_now::rfc3339_utc_millis(*t);
    return 0;
}
