/*
 * Escaping runs as a loop that classifies the character at the front of the remaining text, copies
 * it or appends its escape, and moves on by the length the classifier reported. Classification
 * tests single ASCII bytes first and decodes a code point only once the shared UTF-8 reader has
 * accepted the sequence. No state is kept between calls.
 */
#include <qv_base/control_characters.hpp>

#include <cstdio>

#include <qv_base/utf8.hpp>

namespace qv_base {

namespace {

// The code point of a well-formed sequence of two bytes or more.
unsigned code_point(std::string_view text, std::size_t length) noexcept {
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. E2 80 AE gives 0x2, then 0x80, then 0x202E.
    unsigned value = static_cast<unsigned char>(text[0]) & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) value = value << 6 | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    return value;
}

bool shown_by_code_point(unsigned value) noexcept {
    return (value >= 0x80 && value <= 0x9F)         // C1
           || value == 0x061C                       // ALM
           || value == 0x200E || value == 0x200F    // LRM, RLM
           || value == 0x2028 || value == 0x2029    // line and paragraph separators
           || (value >= 0x202A && value <= 0x202E)  // LRE, RLE, PDF, LRO, RLO
           || (value >= 0x2066 && value <= 0x2069)  // LRI, RLI, FSI, PDI
           || value == 0x200B || value == 0x2060 || value == 0xFEFF  // zero-width space, word joiner, BOM
           || (value >= 0x2061 && value <= 0x2064)   // invisible operators
           || (value >= 0xE0000 && value <= 0xE007F);  // tag characters
}

}  // namespace

TextCharacter character_at(std::string_view text) noexcept {
    // Unsigned, because a negative char from a byte of 0x80 or more would pass the < 0x20 test as
    // a control.
    const auto b = static_cast<unsigned char>(text[0]);
    if (b < 0x20 || b == 0x7F) return {TextCharacter::Kind::Control, b, 1};
    if (b == '\\') return {TextCharacter::Kind::Backslash, b, 1};
    const Utf8Sequence seq = next_utf8_sequence(text);
    // One byte, not seq.length, so the next call looks at the following byte afresh: E2 80 before
    // "a" becomes \xe2\x80a.
    if (!seq.valid) return {TextCharacter::Kind::IllFormedByte, b, 1};
    if (seq.length > 1) {
        const unsigned value = code_point(text, seq.length);
        if (shown_by_code_point(value)) return {TextCharacter::Kind::Control, value, seq.length};
    }
    return {TextCharacter::Kind::Plain, 0, seq.length};
}

void append_escape(std::string& out, TextCharacter character) {
    char buf[16];
    if (character.kind == TextCharacter::Kind::Backslash) {
        out += "\\\\";
        return;
    }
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
    // A lower bound, as no escape is shorter than the bytes it replaces.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const TextCharacter character = character_at(text.substr(i));
        if (character.kind == TextCharacter::Kind::Plain) out.append(text, i, character.length);
        else append_escape(out, character);
        // The length is at least 1, so the loop ends.
        i += character.length;
    }
    return out;
}

}  // namespace qv_base
