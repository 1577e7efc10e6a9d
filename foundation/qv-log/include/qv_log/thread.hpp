#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <qv_config/export.hpp>
#include <qv_log/loggable.hpp>

namespace qv_log {

// A thread's number, handed out in the order threads first ask for it, from 1.
struct ThreadId {
    std::uint64_t number;
    friend bool operator==(ThreadId, ThreadId) = default;
};

QV_API ThreadId current_thread_id() noexcept;
// The name log lines show for the calling thread; empty while it has none.
QV_API std::string_view current_thread_name() noexcept;
QV_API void set_current_thread_name(std::string name);

// "ThreadId(7)".
template <>
struct Loggable<ThreadId> {
    static bool format(Formatter& out, ThreadId id) {
        return out.write("ThreadId(") && out.write_decimal(id.number) && out.write(")");
    }
};

}  // namespace qv_log
