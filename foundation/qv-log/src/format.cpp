#include <qv_log/format.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include <qv_log/thread.hpp>

// The line layout is our own: level padded to five columns, RFC 3339 UTC time with milliseconds,
// the thread, the target in brackets and the message. No logging library writes exactly this.
namespace qv_log {
namespace {

constexpr std::string_view kPaddedNames[] = {"", "ERROR", "WARN ", "INFO ", "DEBUG", "TRACE"};

// ECMA-48 start sequences of the default palette; info has no style.
constexpr std::string_view kStyles[] = {"", "\x1b[38;5;196m", "\x1b[38;5;208m", "", "\x1b[38;5;27m", "\x1b[38;5;8m"};
constexpr std::string_view kReset = "\x1b[0m";

std::size_t index_of(Level level) { return static_cast<std::size_t>(level); }

// "ThreadId(7) " or "worker(ThreadId(7)) ", kept per thread and made again when the name changes.
bool write_thread(Formatter& out) {
    thread_local std::string t_text;
    thread_local std::string t_for_name;
    std::string_view name = current_thread_name();
    if (t_text.empty() || name != t_for_name) {
        t_for_name = std::string(name);
        t_text.clear();
        StringFormatter text(t_text);
        if (!name.empty()) {
            text.write(name);
            text.write("(");
        }
        Loggable<ThreadId>::format(text, current_thread_id());
        text.write(name.empty() ? " " : ") ");
    }
    return out.write(t_text);
}

bool write_styled(Formatter& out, std::string_view style, std::string_view text) {
    if (style.empty()) return out.write(text);
    return out.write(style) && out.write(text) && out.write(kReset);
}

}  // namespace

qv_now::WallTime DeferredNow::now() {
    if (!time_) time_ = qv_now::now();
    return *time_;
}

std::string_view DeferredNow::rfc3339() {
    if (!text_) {
        // Records come in bursts within one second: reuse that second's text and only write the
        // milliseconds anew.
        thread_local std::int64_t t_second = std::numeric_limits<std::int64_t>::min();
        thread_local qv_now::Rfc3339Text t_text;
        using namespace std::chrono;
        const std::int64_t ms = floor<milliseconds>(now()).time_since_epoch().count();
        const std::int64_t second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
        if (second != t_second) {
            t_text = qv_now::rfc3339_utc_millis(*time_);
            t_second = second;
        } else {
            const auto millis = static_cast<unsigned>(ms - second * 1000);
            t_text[20] = static_cast<char>('0' + millis / 100);
            t_text[21] = static_cast<char>('0' + millis / 10 % 10);
            t_text[22] = static_cast<char>('0' + millis % 10);
        }
        text_ = t_text;
    }
    return std::string_view(text_->data(), text_->size());
}

bool default_format(Formatter& out, DeferredNow& now, const Record& record) {
    // Level, time stamp and their blanks in one write.
    char head[5 + 1 + qv_now::kRfc3339Length + 1];
    std::string_view name = kPaddedNames[index_of(record.level)];
    std::string_view stamp = now.rfc3339();
    std::copy(name.begin(), name.end(), head);
    head[5] = ' ';
    std::copy(stamp.begin(), stamp.end(), head + 6);
    head[sizeof head - 1] = ' ';
    return out.write(std::string_view(head, sizeof head)) && write_thread(out) && out.write("[") &&
           out.write(record.target) && out.write("] ") && record.message.write(out);
}

bool colored_format(Formatter& out, DeferredNow& now, const Record& record) {
    std::string_view style = kStyles[index_of(record.level)];
    std::string_view name = level_name(record.level);
    if (!write_styled(out, style, name) || (name.size() == 4 && !out.write(" ")) || !out.write(" ") ||
        !write_styled(out, style, now.rfc3339()) || !out.write(" ") || !write_thread(out) || !out.write("[") ||
        !out.write(record.target) || !out.write("] "))
        return false;
    if (style.empty()) return record.message.write(out);
    return out.write(style) && record.message.write(out) && out.write(kReset);
}

}  // namespace qv_log
