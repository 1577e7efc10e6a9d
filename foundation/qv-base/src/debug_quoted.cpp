/*
 * Quotes text for messages: the bounded forms take a prefix from quoted_part, quote it, and let
 * marked_as_cut add the ellipsis and full byte length only when that prefix is shorter than the
 * text.
 */
#include <qv_base/debug_quoted.hpp>

#include <string>

#include <qv_base/control_characters.hpp>

namespace qv_base {
namespace {

// Marks a quoted part as cut: "…" before its closing quote, the whole text's length after it.
std::string marked_as_cut(std::string quoted, std::size_t whole_bytes) {
    // The insert position relies on the closing quote being a single byte at the very end; a
    // multi-byte quote would be split here.
    quoted.insert(quoted.size() - 1, "…");
    quoted += " (";
    quoted += std::to_string(whole_bytes);
    quoted += " bytes)";
    return quoted;
}

}  // namespace

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const TextCharacter character = character_at(text.substr(i));
        if (character.kind != TextCharacter::Kind::Plain) {
            append_escape(out, character);
        } else if (text[i] == '"') {
            out += "\\\"";
        } else {
            out.append(text, i, character.length);
        }
        i += character.length;
    }
    out += '"';
    return out;
}

// Counts characters but cuts at a byte offset, so no character is split: with a limit of 64, 63
// letters followed by "€x" (67 bytes) give the first 66 bytes.
std::string_view quoted_part(std::string_view text) noexcept {
    std::size_t end = 0;
    for (std::size_t n = 0; n < kQuotedCharacters && end < text.size(); ++n) {
        // As debug_quoted reads: an ill-formed sequence is shown one byte at a time.
        end += character_at(text.substr(end)).length;
    }
    return text.substr(0, end);
}

std::string debug_quoted_bounded(std::string_view text) {
    const std::string_view part = quoted_part(text);
    std::string quoted = debug_quoted(part);
    return part.size() == text.size() ? quoted : marked_as_cut(std::move(quoted), text.size());
}

std::string quoted_bounded(std::string_view text, char quote) {
    const std::string_view part = quoted_part(text);
    std::string quoted;
    quoted.reserve(part.size() + 2);
    quoted += quote;
    // The bytes go in unescaped here, unlike in debug_quoted_bounded.
    quoted += part;
    quoted += quote;
    return part.size() == text.size() ? quoted : marked_as_cut(std::move(quoted), text.size());
}

}  // namespace qv_base
