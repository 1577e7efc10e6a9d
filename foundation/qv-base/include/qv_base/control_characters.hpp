#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Control characters in text from outside (file names, tool output) must never reach a terminal
// or a log record as they are: ESC, and its one-character form U+009B, start sequences that a
// terminal obeys. The C1 controls U+0080 to U+009F count as UTF-8 code points (bytes C2 80 to
// C2 9F), as a UTF-8 terminal reads them.
namespace qv_base {

// The control character at the start of the text: its code point and byte length (1 for C0 and
// DEL, 2 for C1); length 0 when the text starts with anything else.
struct ControlCharacter {
    unsigned code_point;
    std::size_t length;
};
[[nodiscard]] ControlCharacter control_character_at(std::string_view text) noexcept;

// Appends the escape of a control character: \n, \r, \t and \0, else \u{<hex>}.
void append_control_escape(std::string& out, unsigned code_point);

// The text with every control character escaped; everything else stays as it is.
[[nodiscard]] std::string escape_control_characters(std::string_view text);

}  // namespace qv_base
