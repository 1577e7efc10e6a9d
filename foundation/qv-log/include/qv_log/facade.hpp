#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>

#include <qv_config/export.hpp>
#include <qv_log/level.hpp>
#include <qv_log/loggable.hpp>

namespace qv_log {

// ----- the process-wide maximum level -------------------------------------------------------
// Off until a logger starts. Read without a lock at every log call site.
extern QV_API std::atomic<std::uint8_t> MAX_LEVEL;

inline bool level_passes(Level level) noexcept {
    return static_cast<std::uint8_t>(level) <= MAX_LEVEL.load(std::memory_order_relaxed);
}
inline LevelFilter max_level() noexcept { return static_cast<LevelFilter>(MAX_LEVEL.load(std::memory_order_relaxed)); }
QV_API void set_max_level(LevelFilter filter) noexcept;

// ----- prepared messages --------------------------------------------------------------------
// A message not yet formatted: constant pieces of text and values to show, kept by reference
// until the logger writes them straight into its output.
class Arguments {
public:
    using WriteFn = bool (*)(const void* pieces, Formatter& out);
    constexpr Arguments(const void* pieces, WriteFn write) noexcept : pieces_(pieces), write_(write) {}
    bool write(Formatter& out) const { return write_(pieces_, out); }

private:
    const void* pieces_;
    WriteFn write_;
};

// The message of a record; its display form is the prepared message, unchanged.
class LoggableArguments {
public:
    explicit constexpr LoggableArguments(Arguments args) noexcept : args_(args) {}
    bool write(Formatter& out) const { return args_.write(out); }

private:
    Arguments args_;
};

template <>
struct Loggable<LoggableArguments> {
    static bool format(Formatter& out, const LoggableArguments& v) { return v.write(out); }
};

namespace detail {

template <class T>
struct is_log_display : std::false_type {};
template <class T>
struct is_log_display<LogDisplay<T>> : std::true_type {};

// What may stand in a message: constant text, values wrapped in LogDisplay, the timer's owned
// operation name and plain integers. A bare value of another type is refused at compile time so
// nothing bypasses its log form.
template <class P>
bool write_piece(Formatter& out, const P& piece) {
    if constexpr (std::is_array_v<P>) {
        static_assert(std::is_same_v<std::remove_extent_t<P>, char>, "only character arrays are constant text");
        constexpr std::size_t n = std::extent_v<P>;
        // A literal's length is known; only a filled buffer without its terminator needs a scan.
        if (n > 0 && piece[n - 1] == '\0' && (n == 1 || piece[n - 2] != '\0')) return out.write(std::string_view(piece, n - 1));
        return out.write(std::string_view(piece));
    } else if constexpr (std::is_same_v<P, std::string_view>) {
        return out.write(piece);
    } else if constexpr (is_log_display<P>::value) {
        return piece.format(out);
    } else if constexpr (std::is_same_v<P, LoggableString> || std::is_same_v<P, LoggableArguments>) {
        return Loggable<P>::format(out, piece);
    } else if constexpr (std::is_integral_v<P> && !std::is_same_v<P, bool> && !std::is_same_v<P, char>) {
        return out.write_decimal(piece);
    } else {
        static_assert(sizeof(P) == 0, "wrap a value shown in a log message in qv_log::LogDisplay");
        return false;
    }
}

template <class... P>
struct Pieces {
    std::tuple<const P&...> parts;

    static bool write_all(const void* self, Formatter& out) {
        const auto& pieces = static_cast<const Pieces*>(self)->parts;
        return std::apply([&](const P&... p) { return (write_piece(out, p) && ...); }, pieces);
    }
    operator Arguments() const noexcept { return Arguments(this, &write_all); }  // NOLINT
};

}  // namespace detail

// Prepares a message without formatting anything.
template <class... P>
detail::Pieces<P...> format_args(const P&... pieces) noexcept {
    return detail::Pieces<P...>{std::tuple<const P&...>(pieces...)};
}

// ----- records and the installed logger ---------------------------------------------------
struct Record {
    LoggableArguments message;
    Level level;
    std::string_view target;
    std::string_view module_path;
    std::string_view file;
    std::uint32_t line;
};

class QV_API Logger {
public:
    virtual ~Logger();
    virtual bool enabled(Level level, std::string_view target) const = 0;
    virtual void log(const Record& record) = 0;
    virtual void flush() = 0;
};

// Installs the process's one logger. Refuses (false) when a logger is already installed.
QV_API bool set_logger(std::shared_ptr<Logger> logger);
// The installed logger, or null.
QV_API Logger* logger() noexcept;

// Writes one record through the installed logger, module "qv_log::private".
QV_API void __private_api_log(std::string_view target, Level level, const Arguments& message);

namespace detail {
// The same for the library's own modules (the timer writes as "qv_log::performance").
QV_API void log_record(std::string_view target, Level level, const Arguments& message, std::string_view module_path,
                       std::uint32_t line);
}  // namespace detail

}  // namespace qv_log

// Log call sites. The level is compared with the maximum level before any argument is
// evaluated, so a call whose level is off costs one load and one comparison.
#define QV_LOG(level, target, ...)                                                            \
    do {                                                                                      \
        const ::qv_log::Level qv_log_level_ = (level);                                        \
        if (::qv_log::level_passes(qv_log_level_)) {                                          \
            ::qv_log::__private_api_log((target), qv_log_level_, ::qv_log::format_args(__VA_ARGS__)); \
        }                                                                                     \
    } while (false)

#define QV_ERROR(target, ...) QV_LOG(::qv_log::Level::Error, target, __VA_ARGS__)
#define QV_WARN(target, ...) QV_LOG(::qv_log::Level::Warn, target, __VA_ARGS__)
#define QV_INFO(target, ...) QV_LOG(::qv_log::Level::Info, target, __VA_ARGS__)
#define QV_DEBUG(target, ...) QV_LOG(::qv_log::Level::Debug, target, __VA_ARGS__)
#define QV_TRACE(target, ...) QV_LOG(::qv_log::Level::Trace, target, __VA_ARGS__)
