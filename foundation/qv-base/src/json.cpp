#include <qv_base/json.hpp>

#include <charconv>
#include <vector>

#include <qv_base/debug_quoted.hpp>

namespace qv_base::json {
namespace {

constexpr std::size_t kMaxDepth = 128;

template <class N>
std::string number_text(N n) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, res.ptr);
}

// A floating-point number keeps a decimal point, so 1.0 is not taken for an integer.
std::string float_text(double n) {
    std::string text = number_text(n);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

std::string float_described(double n) { return "floating point `" + float_text(n) + "`"; }
std::string integer_described(std::string digits) { return "integer `" + digits + "`"; }

std::string invalid_type_text(std::string_view what, std::string_view expected) {
    std::string out = "invalid type: ";
    out += what;
    out += ", expected ";
    out += expected;
    return out;
}

// The JSON library's error text, with the token it stopped in quoted like any offending value:
// the library quotes the token whole ("last read: '<token>'", "number overflow parsing
// '<token>'"), and a token can be the whole rest of the input.
std::string library_message(const nlohmann::detail::exception& ex, const std::string& token) {
    std::string message = ex.what();
    for (const std::string_view lead : {"last read: '", "parsing '"}) {
        // The library's own words come first: the first lead is the one before the token.
        const auto at = message.find(lead);
        if (at == std::string::npos) continue;
        const auto open = at + lead.size() - 1;
        const auto close = open + 1 + token.size();
        if (close >= message.size() || message[close] != '\'' || message.compare(open + 1, token.size(), token) != 0)
            continue;
        message.replace(open, close + 1 - open, quoted_bounded(token, '\''));
        break;
    }
    return message;
}

// Builds the document while refusing what the DOM parser would silently accept: a key that
// repeats within one object (the DOM keeps the last one) and runaway nesting.
class StrictBuilder final : public nlohmann::json_sax<Value> {
public:
    explicit StrictBuilder(Value& root) : root_(root) {}

    bool null() override { return put(Value(nullptr)); }
    bool boolean(bool v) override { return put(Value(v)); }
    bool number_integer(number_integer_t v) override { return put(Value(v)); }
    bool number_unsigned(number_unsigned_t v) override { return put(Value(v)); }
    bool number_float(number_float_t v, const string_t&) override { return put(Value(v)); }
    bool string(string_t& v) override { return put(Value(std::move(v))); }
    bool binary(binary_t&) override { return fail("binary values are not JSON"); }

    bool start_object(std::size_t) override { return open(Value::object()); }
    bool key(string_t& k) override {
        Value& object = *stack_.back();
        if (object.contains(k)) return fail("duplicate key " + quoted_bounded(k, '`'));
        pending_key_ = std::move(k);
        return true;
    }
    bool end_object() override { stack_.pop_back(); return true; }
    bool start_array(std::size_t) override { return open(Value::array()); }
    bool end_array() override { stack_.pop_back(); return true; }

    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& ex) override {
        return fail(library_message(ex, token));
    }

    const std::string& error() const { return error_; }

private:
    bool fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return false;
    }
    Value* place(Value&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Value& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        return &(parent[pending_key_] = std::move(v));
    }
    bool put(Value&& v) {
        place(std::move(v));
        return true;
    }
    bool open(Value&& container) {
        if (stack_.size() >= kMaxDepth) return fail("nesting deeper than 128 levels");
        stack_.push_back(place(std::move(container)));
        return true;
    }

    Value& root_;
    std::vector<Value*> stack_;
    std::string pending_key_;
    std::string error_;
};

// Reads exactly one JSON value and keeps it only when it is a string. Containers stop the
// reading at their first event, so deeply nested outside input costs nothing.
class StringOnly final : public nlohmann::json_sax<Value> {
public:
    explicit StringOnly(std::string_view expected) : expected_(expected) {}

    bool null() override { return refuse("null"); }
    bool boolean(bool v) override { return refuse(v ? "boolean `true`" : "boolean `false`"); }
    bool number_integer(number_integer_t v) override { return refuse(integer_described(number_text(v))); }
    bool number_unsigned(number_unsigned_t v) override { return refuse(integer_described(number_text(v))); }
    bool number_float(number_float_t v, const string_t&) override { return refuse(float_described(v)); }
    bool string(string_t& v) override {
        text_ = std::move(v);
        return true;
    }
    bool binary(binary_t&) override { return refuse("byte array"); }
    bool start_object(std::size_t) override { return refuse("map"); }
    bool key(string_t&) override { return false; }
    bool end_object() override { return false; }
    bool start_array(std::size_t) override { return refuse("sequence"); }
    bool end_array() override { return false; }
    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& ex) override {
        if (!error_) error_ = Error{"invalid JSON: " + library_message(ex, token)};
        return false;
    }

    ReadResult<std::string> take() && {
        if (error_) return Err{std::move(*error_)};
        return std::move(text_);
    }

private:
    bool refuse(const std::string& what) {
        error_ = Error{invalid_type_text(what, expected_)};
        return false;
    }

    std::string_view expected_;
    std::string text_;
    std::optional<Error> error_;
};

// The underlying lexer takes a NUL byte for the end of the text, so whatever follows one would
// go unread. No JSON text holds a raw NUL (inside a string it must be escaped), so one anywhere
// makes the whole text invalid.
std::optional<Error> nul_byte_error(std::string_view text) {
    const auto at = text.find('\0');
    if (at == std::string_view::npos) return std::nullopt;
    return Error{"invalid JSON: NUL byte at offset " + number_text(at)};
}

}  // namespace

ReadResult<Value> parse_strict(std::string_view text) {
    if (auto nul = nul_byte_error(text)) return Err{std::move(*nul)};
    Value root;
    StrictBuilder builder(root);
    // strict: trailing data after the value is an error.
    bool ok = Value::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true);
    if (!ok) return Err{Error{builder.error().empty() ? std::string("invalid JSON") : builder.error()}};
    return root;
}

std::string describe(const Value& found) {
    switch (found.type()) {
        case Value::value_t::null: return "null";
        case Value::value_t::boolean: return found.get<bool>() ? "boolean `true`" : "boolean `false`";
        case Value::value_t::number_integer: return integer_described(number_text(found.get<std::int64_t>()));
        case Value::value_t::number_unsigned: return integer_described(number_text(found.get<std::uint64_t>()));
        case Value::value_t::number_float: return float_described(found.get<double>());
        case Value::value_t::string: return "string " + debug_quoted_bounded(found.get_ref<const std::string&>());
        case Value::value_t::binary: return "byte array";
        case Value::value_t::array: return "sequence";
        case Value::value_t::object: return "map";
        case Value::value_t::discarded: return "discarded value";
    }
    return "value";
}

Error invalid_type(const Value& found, std::string_view expected) {
    return Error{invalid_type_text(describe(found), expected)};
}

Error invalid_value(const Value& found, std::string_view expected) {
    return Error{"invalid value: " + describe(found) + ", expected " + std::string(expected)};
}

Error invalid_string(std::string_view text, std::string_view expected) {
    return Error{"invalid value: string " + debug_quoted_bounded(text) + ", expected " + std::string(expected)};
}

Error unknown_variant(std::string_view name, std::string_view expected_names) {
    return Error{"unknown variant " + debug_quoted_bounded(name) + ", expected one of " + std::string(expected_names)};
}

Error unknown_field(std::string_view name, std::string_view expected_names) {
    return Error{"unknown field " + debug_quoted_bounded(name) + ", expected one of " + std::string(expected_names)};
}

Error missing_field(std::string_view name) { return Error{"missing field `" + std::string(name) + "`"}; }

ReadResult<std::string> string_of(const Value& value, std::string_view expected) {
    if (!value.is_string()) return Err{invalid_type(value, expected)};
    return value.get<std::string>();
}

ReadResult<std::string> string_of_text(std::string_view json_text, std::string_view expected) {
    if (auto nul = nul_byte_error(json_text)) return Err{std::move(*nul)};
    StringOnly reader(expected);
    // Strict: trailing data after the value is an error.
    nlohmann::json::sax_parse(json_text, &reader, nlohmann::json::input_format_t::json, true);
    return std::move(reader).take();
}

}  // namespace qv_base::json
