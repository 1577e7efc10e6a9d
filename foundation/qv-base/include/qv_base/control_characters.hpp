#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Control characters in text from outside (file names, tool output) must never reach a terminal
// or a log record as they are: ESC, and its one-character form U+009B, start sequences that a
// terminal obeys. The C1 controls U+0080 to U+009F count as UTF-8 code points (bytes C2 80 to
// C2 9F), as a UTF-8 terminal reads them. A byte that is not part of well-formed UTF-8 is escaped
// too: a terminal reading 8-bit controls takes a lone 0x9B for that same CSI. Every bidirectional
// control is shown as a control as well (U+061C, U+200E, U+200F, the embeddings and overrides
// U+202A to U+202E, the isolates U+2066 to U+2069): they reorder what follows them, so
// "x<U+202E>gpj.exe" would read as "xexe.jpg". So are the line and paragraph separators U+2028
// and U+2029, on which some log viewers start a new line, and the characters that show nothing at
// all (U+200B, U+2060 to U+2064, U+FEFF and the tags U+E0000 to U+E007F): two names that differ
// only by them would look the same. The joiners U+200C and U+200D stay, as scripts and emoji need
// them inside words. A backslash of the text is shown as \\, so that an escape on the screen
// stands for one text only: the text "\u{1b}" is shown as "\\u{1b}", never as the escape of an
// ESC.
namespace qv_base {

// The character at the start of a text that is not empty, as an escaping reader takes it: a plain
// character (a well-formed UTF-8 sequence) is kept whole, a control character (bidirectional ones,
// the separators and the invisible ones included) is escaped by its code point, a backslash is
// doubled, and an ill-formed sequence is escaped one byte at a time, so that every byte of it is
// escaped.
struct TextCharacter {
    enum class Kind { Plain, Control, Backslash, IllFormedByte };
    Kind kind;
    unsigned value;  // the code point of a control character or a backslash, the byte of an ill-formed one
    std::size_t length;
};
[[nodiscard]] TextCharacter character_at(std::string_view text) noexcept;

// Appends the escape of a character that is not plain: \n, \r, \t and \0, else \u{<hex>} for a
// control character; \\ for a backslash; \x<hex> for a byte that is not UTF-8.
void append_escape(std::string& out, TextCharacter character);

// The text with every control character, every bidirectional control, both separators, every
// invisible character, every backslash and every byte that is not UTF-8 escaped; everything else
// stays as it is.
[[nodiscard]] std::string escape_control_characters(std::string_view text);

}  // namespace qv_base
