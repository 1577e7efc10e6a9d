#include <qv_base/control_characters.hpp>

#include <cstdio>

namespace qv_base {

ControlCharacter control_character_at(std::string_view text) noexcept {
    if (text.empty()) return {0, 0};
    const auto b = static_cast<unsigned char>(text[0]);
    if (b < 0x20 || b == 0x7F) return {b, 1};
    // 0xC2 is never a continuation byte, so this pair is always U+0080 to U+009F.
    if (b == 0xC2 && text.size() > 1) {
        const auto next = static_cast<unsigned char>(text[1]);
        if (next >= 0x80 && next < 0xA0) return {next, 2};
    }
    return {0, 0};
}

void append_control_escape(std::string& out, unsigned code_point) {
    switch (code_point) {
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\0': out += "\\0"; return;
        default: {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\u{%x}", code_point);
            out += buf;
        }
    }
}

std::string escape_control_characters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const ControlCharacter control = control_character_at(text.substr(i));
        if (control.length == 0) {
            out += text[i++];
            continue;
        }
        append_control_escape(out, control.code_point);
        i += control.length;
    }
    return out;
}

}  // namespace qv_base
