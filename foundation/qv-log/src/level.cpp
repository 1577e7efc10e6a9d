/*
 * Converts log levels to and from their names. One table serves both directions: its index is the
 * numeric value of LevelFilter, and Level shares the numbers 1 to 5, which is why plain casts
 * suffice.
 */
#include <qv_log/level.hpp>

#include <array>
#include <string>

namespace qv_log {
namespace {

// The order is part of the contract: moving a name changes what the casts below produce.
constexpr std::array<std::string_view, 6> kNames = {"OFF", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};

// Folds just the first argument, so the second must already be upper case. Blanks are not trimmed:
// "Warn" equals "WARN", but " warn" does not.
bool equals_ascii_ci(std::string_view text, std::string_view upper) noexcept {
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

}  // namespace

std::string_view level_name(Level level) noexcept {
    auto i = static_cast<std::size_t>(level);
    return i >= 1 && i <= 5 ? kNames[i] : std::string_view();
}

std::optional<LevelFilter> parse_level_filter(std::string_view text) noexcept {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (equals_ascii_ci(text, kNames[i])) return static_cast<LevelFilter>(i);
    return std::nullopt;
}

// "off" is a valid filter but not a level a record can have, so it gives nullopt like an unknown
// name.
std::optional<Level> parse_level(std::string_view text) noexcept {
    auto filter = parse_level_filter(text);
    if (!filter || *filter == LevelFilter::Off) return std::nullopt;
    return static_cast<Level>(*filter);
}

qv_base::json::ReadResult<Level> LevelJson::read(const qv_base::json::Value& value) {
    if (!value.is_string()) return qv_base::Err{qv_base::json::invalid_type(value, expecting)};
    const auto& name = value.get_ref<const std::string&>();
    if (auto level = parse_level(name)) return *level;
    return qv_base::Err{qv_base::json::unknown_variant(name, "`ERROR`, `WARN`, `INFO`, `DEBUG`, `TRACE`")};
}

}  // namespace qv_log
