#include <qv_base/control_characters.hpp>

#include <cstdio>

#include <qv_base/utf8.hpp>

namespace qv_base {

TextCharacter character_at(std::string_view text) noexcept {
    const auto b = static_cast<unsigned char>(text[0]);
    if (b < 0x20 || b == 0x7F) return {TextCharacter::Kind::Control, b, 1};
    const Utf8Sequence seq = next_utf8_sequence(text);
    if (!seq.valid) return {TextCharacter::Kind::IllFormedByte, b, 1};
    // 0xC2 is never a continuation byte, so this pair is always U+0080 to U+009F.
    if (b == 0xC2) {
        const auto next = static_cast<unsigned char>(text[1]);
        if (next < 0xA0) return {TextCharacter::Kind::Control, next, 2};
    }
    return {TextCharacter::Kind::Plain, 0, seq.length};
}

void append_escape(std::string& out, TextCharacter character) {
    char buf[16];
    if (character.kind == TextCharacter::Kind::IllFormedByte) {
        std::snprintf(buf, sizeof buf, "\\x%02x", character.value);
        out += buf;
        return;
    }
    switch (character.value) {
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\0': out += "\\0"; return;
        default:
            std::snprintf(buf, sizeof buf, "\\u{%x}", character.value);
            out += buf;
    }
}

std::string escape_control_characters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const TextCharacter character = character_at(text.substr(i));
        if (character.kind == TextCharacter::Kind::Plain) out.append(text, i, character.length);
        else append_escape(out, character);
        i += character.length;
    }
    return out;
}

}  // namespace qv_base
