#pragma once
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <qv_config/export.hpp>
#include <qv_i18n/result.hpp>

// Shared plumbing for reading the library's values from their serialized (JSON) form. Every such
// value is written as one JSON string; anything else is refused with an error that names what
// was expected, in the words the value's reader gives.
namespace qv_i18n {

// Why a serialized value could not be read. Reading is all or nothing: an error means no value.
struct QV_API DeError {
    std::string message;

    friend bool operator==(const DeError&, const DeError&) = default;
    friend std::ostream& operator<<(std::ostream& os, const DeError& e) { return os << e.message; }
};

namespace json_detail {

// "invalid type: <what the value is>, expected <expected>"
[[nodiscard]] QV_API DeError invalid_type(const nlohmann::json& value, std::string_view expected);
// "invalid value: string \"<text>\", expected <expected>"
[[nodiscard]] QV_API DeError invalid_string(std::string_view text, std::string_view expected);

// The string that `value` holds, or the invalid-type error.
[[nodiscard]] QV_API Result<std::string, DeError> string_of(const nlohmann::json& value,
                                                            std::string_view expected);

// Reads JSON text that must consist of exactly one string (surrounding white space aside).
// Works on the event stream rather than a document, so outside input never builds a tree.
[[nodiscard]] QV_API Result<std::string, DeError> string_of_text(std::string_view json_text,
                                                                 std::string_view expected);

// Reads a string-encoded value: `parse(text)` gives std::optional<T>; a string that does not
// parse gives the invalid-value error.
template <class T, class Parse>
Result<T, DeError> read_parsed(Result<std::string, DeError> text, std::string_view expected,
                               Parse parse) {
    if (!text) return std::move(text).error();
    std::optional<T> parsed = parse(std::string_view(*text));
    if (!parsed) return invalid_string(*text, expected);
    return std::move(*parsed);
}

}  // namespace json_detail
}  // namespace qv_i18n
