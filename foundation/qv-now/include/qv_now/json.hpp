#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include <qv_config/export.hpp>
#include <qv_now/result.hpp>

// One strict JSON reading for every serialized value of the system: a duplicate key, trailing
// data, invalid UTF-8 or nesting deeper than 128 levels refuses the whole text. Readers of
// typed values build on it and report what they expected with the type's expectation text.
namespace qv_now::json {

using Value = nlohmann::json;

struct QV_API Error {
    std::string message;
};

template <class T>
using ReadResult = Result<T, Error>;

QV_API ReadResult<Value> parse_strict(std::string_view text);

// "invalid type: string \"x\", expected enum Level" and its relatives.
QV_API std::string describe(const Value& found);
QV_API Error invalid_type(const Value& found, std::string_view expected);
QV_API Error invalid_value(const Value& found, std::string_view expected);
QV_API Error unknown_variant(std::string_view name, std::string_view expected_names);
QV_API Error unknown_field(std::string_view name, std::string_view expected_names);
QV_API Error missing_field(std::string_view name);

// Parses the text and hands the value to a reader of one type: all or nothing.
template <class T, class Reader>
ReadResult<T> read(std::string_view text, Reader&& reader) {
    auto value = parse_strict(text);
    if (!value) return Err{std::move(value).error()};
    return reader(*value);
}

}  // namespace qv_now::json
