#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include <qv_base/result.hpp>
#include <qv_config/export.hpp>

// The one strict JSON reading of every serialized value of the system. A document read whole
// refuses a duplicate key, trailing data (also behind a NUL byte), invalid UTF-8 and nesting
// deeper than 128 levels; a value that must be one string is read from the event stream, so
// outside input never builds a tree. Readers of typed values build on it and report what they
// expected in the words of the type's expectation text ("invalid type: string \"x\", expected
// enum Level"). An error quotes at most 64 characters of an offending value, then "…" and the
// value's length: "invalid type: string \"abc…\" (10485760 bytes), expected enum Level".
namespace qv_base::json {

using Value = nlohmann::json;

// Why a serialized value could not be read. Reading is all or nothing: an error means no value.
struct QV_API Error {
    std::string message;

    friend bool operator==(const Error&, const Error&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Error& e) { return os << e.message; }
};

template <class T>
using ReadResult = Result<T, Error>;

[[nodiscard]] QV_API ReadResult<Value> parse_strict(std::string_view text);

// What a value is, in the words of the error texts: "string \"x\"", "integer `3`", "map"…
[[nodiscard]] QV_API std::string describe(const Value& found);
[[nodiscard]] QV_API Error invalid_type(const Value& found, std::string_view expected);
[[nodiscard]] QV_API Error invalid_value(const Value& found, std::string_view expected);
// "invalid value: string \"<text>\", expected <expected>"
[[nodiscard]] QV_API Error invalid_string(std::string_view text, std::string_view expected);
[[nodiscard]] QV_API Error unknown_variant(std::string_view name, std::string_view expected_names);
[[nodiscard]] QV_API Error unknown_field(std::string_view name, std::string_view expected_names);
[[nodiscard]] QV_API Error missing_field(std::string_view name);

// The string that `value` holds, or the invalid-type error.
[[nodiscard]] QV_API ReadResult<std::string> string_of(const Value& value, std::string_view expected);
// JSON text that must consist of exactly one string (surrounding white space aside).
[[nodiscard]] QV_API ReadResult<std::string> string_of_text(std::string_view json_text,
                                                            std::string_view expected);

// Parses the text and hands the value to a reader of one type: all or nothing.
template <class T, class Reader>
ReadResult<T> read(std::string_view text, Reader&& reader) {
    auto value = parse_strict(text);
    if (!value) return Err{std::move(value).error()};
    return reader(*value);
}

// A string-encoded value: `parse(text)` gives std::optional<T>; a string that does not parse
// gives the invalid-value error.
template <class T, class Parse>
ReadResult<T> read_parsed(ReadResult<std::string> text, std::string_view expected, Parse parse) {
    if (!text) return Err{std::move(text).error()};
    std::optional<T> parsed = parse(std::string_view(*text));
    if (!parsed) return Err{invalid_string(*text, expected)};
    return std::move(*parsed);
}

}  // namespace qv_base::json
