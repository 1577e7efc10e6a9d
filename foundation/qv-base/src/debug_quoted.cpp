#include <qv_base/debug_quoted.hpp>

#include <cstdio>

#include <qv_base/control_characters.hpp>
#include <qv_base/utf8.hpp>

namespace qv_base {

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Sequence seq = next_utf8_sequence(text.substr(i));
        if (!seq.valid) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%x", static_cast<unsigned char>(text[i]));
            out += buf;
            ++i;
            continue;
        }
        if (const ControlCharacter control = control_character_at(text.substr(i)); control.length != 0) {
            append_control_escape(out, control.code_point);
        } else if (text[i] == '"' || text[i] == '\\') {
            out += '\\';
            out += text[i];
        } else {
            out.append(text, i, seq.length);
        }
        i += seq.length;
    }
    out += '"';
    return out;
}

}  // namespace qv_base
