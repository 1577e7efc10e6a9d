#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include <qv_config/export.hpp>
#include <qv_base/json.hpp>

namespace qv_log {

// The five severities; a lower number is more severe.
enum class Level : std::uint8_t { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// A maximum level: Off lets nothing through, every other value lets its level and every more
// severe one through.
enum class LevelFilter : std::uint8_t { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

constexpr LevelFilter to_filter(Level level) noexcept { return static_cast<LevelFilter>(level); }
constexpr bool passes(Level level, LevelFilter filter) noexcept {
    return static_cast<std::uint8_t>(level) <= static_cast<std::uint8_t>(filter);
}

// "ERROR", "WARN", "INFO", "DEBUG", "TRACE".
QV_API std::string_view level_name(Level level) noexcept;

// The five names in any ASCII letter case; "off", "warning", blanks and the empty text are not levels.
QV_API std::optional<Level> parse_level(std::string_view text) noexcept;
// The same names plus "off" (any letter case), for log specifications.
QV_API std::optional<LevelFilter> parse_level_filter(std::string_view text) noexcept;

// JSON form: the level's name as a string.
struct QV_API LevelJson {
    static constexpr std::string_view expecting = "enum Level";
    static qv_base::json::ReadResult<Level> read(const qv_base::json::Value& value);
};

}  // namespace qv_log
