#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <qv_config/export.hpp>

namespace qv_base {

// A text in debug string form, as error messages quote what they were given: in double quotes,
// with quotes, backslashes, control characters and bytes that are not UTF-8 escaped.
[[nodiscard]] QV_API std::string debug_quoted(std::string_view text);

// How many characters of an offending value an error text quotes. Outside input can be
// megabytes long, and callers log their errors.
inline constexpr std::size_t kQuotedCharacters = 64;

// The part of `text` that an error text quotes: all of it, or its first kQuotedCharacters
// characters (a byte that is not UTF-8 counts as one), never a character cut in two.
[[nodiscard]] QV_API std::string_view quoted_part(std::string_view text) noexcept;

// debug_quoted for an error text: a longer text shows its quoted part with "…" before the
// closing quote and its whole length after it, "abc…" (10485760 bytes).
[[nodiscard]] QV_API std::string debug_quoted_bounded(std::string_view text);
// The same cut for a text shown as it is between two `quote` characters: `abc…` (10485760 bytes).
[[nodiscard]] QV_API std::string quoted_bounded(std::string_view text, char quote);

}  // namespace qv_base
