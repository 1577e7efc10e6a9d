#pragma once
#include <cstddef>
#include <string_view>

#include <qv_config/export.hpp>

// The one reading of UTF-8 that every part of the system shares: well formed means shortest
// form, no surrogates, nothing above U+10FFFF.
namespace qv_base {

// The sequence at the start of a text that is not empty: whether it is well formed and how many
// bytes it takes. An ill-formed one takes its maximal well-started prefix (at least one byte), so
// that a lossy reading puts one replacement character for each.
struct Utf8Sequence {
    bool valid;
    std::size_t length;
};
[[nodiscard]] QV_API Utf8Sequence next_utf8_sequence(std::string_view text) noexcept;

[[nodiscard]] QV_API bool is_valid_utf8(std::string_view bytes) noexcept;

}  // namespace qv_base
