#pragma once
#include <array>
#include <string_view>

#include <qv_base/json.hpp>
#include <qv_config/export.hpp>
#include <qv_now/clock.hpp>
#include <qv_now/result.hpp>

namespace qv_now {

namespace json = qv_base::json;

// RFC 3339 in UTC with milliseconds cut (not rounded) and the offset written +00:00, never Z:
// 2025-03-04T05:06:07.089+00:00, always 29 characters for the years 0 to 9999.
inline constexpr std::size_t kRfc3339Length = 29;
using Rfc3339Text = std::array<char, kRfc3339Length>;
QV_API Rfc3339Text rfc3339_utc_millis(WallTime time) noexcept;

// Reads an RFC 3339 date and time ("2025-03-04T05:06:07Z", "...07.5+02:00"); nothing else.
QV_API Result<WallTime, json::Error> parse_rfc3339(std::string_view text);

// The JSON reader of a date and time: a JSON string in the form above.
struct QV_API DateTimeVisitor {
    static constexpr std::string_view expecting = "date and time in ISO 8601";
    static json::ReadResult<WallTime> read(const json::Value& value);
};

}  // namespace qv_now
