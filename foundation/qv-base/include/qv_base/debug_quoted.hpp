#pragma once
#include <string>
#include <string_view>

#include <qv_config/export.hpp>

namespace qv_base {

// A text in debug string form, as error messages quote what they were given: in double quotes,
// with quotes, backslashes, control characters and bytes that are not UTF-8 escaped.
[[nodiscard]] QV_API std::string debug_quoted(std::string_view text);

}  // namespace qv_base
