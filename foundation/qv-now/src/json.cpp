/*
 * Parses JSON strictly and words the errors that typed readers report. parse_strict() feeds the
 * library's SAX parser into a StrictBuilder, which assembles the document and stops at the first
 * refusal. The Error helpers share describe() and json_quoted(), so values and names read alike
 * across messages.
 */
#include <qv_now/json.hpp>

#include <vector>

namespace qv_now::json {
namespace {

constexpr std::size_t kMaxDepth = 128;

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
        // A member is inserted as soon as its value starts, so an earlier use of the key is
        // already visible here. The same key in a nested object is a separate matter.
        if (object.contains(k)) return fail("duplicate key `" + k + "`");
        pending_key_ = std::move(k);
        return true;
    }
    bool end_object() override { stack_.pop_back(); return true; }
    bool start_array(std::size_t) override { return open(Value::array()); }
    bool end_array() override { stack_.pop_back(); return true; }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        return fail(ex.what());
    }

    const std::string& error() const { return error_; }

private:
    bool fail(std::string message) {
        // The first message is kept, and returning false makes the parser stop.
        if (error_.empty()) error_ = std::move(message);
        return false;
    }
    // Stores a value as the root, as the next array element or under the pending key, and returns
    // where it now lives so that open() can descend into it.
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
        // The limit counts open containers, not scalars: 128 nested arrays pass and the 129th is
        // refused before it is stored.
        if (stack_.size() >= kMaxDepth) return fail("nesting deeper than 128 levels");
        stack_.push_back(place(std::move(container)));
        return true;
    }

    Value& root_;
    // The chain of open containers, innermost last. Only the last one receives values, so an array
    // that reallocates while growing never holds an element that is still on the stack.
    std::vector<Value*> stack_;
    // One key is enough: a nested container is placed under it before any inner key overwrites it.
    std::string pending_key_;
    std::string error_;
};

std::string json_quoted(std::string_view s) {
    // The replace handler substitutes invalid UTF-8; the default handler would throw while an
    // error message is being built.
    return Value(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

ReadResult<Value> parse_strict(std::string_view text) {
    Value root;
    StrictBuilder builder(root);
    // strict: trailing data after the value is an error.
    bool ok = Value::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true);
    // On failure the partly built root is dropped and only the message is returned.
    if (!ok) return Err{Error{builder.error().empty() ? std::string("invalid JSON") : builder.error()}};
    return root;
}

std::string describe(const Value& found) {
    switch (found.type()) {
        case Value::value_t::null: return "null";
        case Value::value_t::boolean: return found.get<bool>() ? "boolean `true`" : "boolean `false`";
        case Value::value_t::number_integer:
        // Signed and unsigned are separate types inside the library, but a reader of the message
        // sees both as integers.
        case Value::value_t::number_unsigned: return "integer `" + found.dump() + "`";
        case Value::value_t::number_float: return "floating point `" + found.dump() + "`";
        case Value::value_t::string: return "string " + json_quoted(found.get_ref<const std::string&>());
        case Value::value_t::array: return "sequence";
        case Value::value_t::object: return "map";
        // Covers the library's remaining kinds, binary and discarded, which have no JSON form.
        default: return "value";
    }
}

Error invalid_type(const Value& found, std::string_view expected) {
    return Error{"invalid type: " + describe(found) + ", expected " + std::string(expected)};
}

Error invalid_value(const Value& found, std::string_view expected) {
    return Error{"invalid value: " + describe(found) + ", expected " + std::string(expected)};
}

// The offending name is quoted and escaped as JSON, while the expected names are inserted exactly
// as the caller wrote them.
Error unknown_variant(std::string_view name, std::string_view expected_names) {
    return Error{"unknown variant " + json_quoted(name) + ", expected one of " + std::string(expected_names)};
}

Error unknown_field(std::string_view name, std::string_view expected_names) {
    return Error{"unknown field " + json_quoted(name) + ", expected one of " + std::string(expected_names)};
}

Error missing_field(std::string_view name) { return Error{"missing field `" + std::string(name) + "`"}; }

}  // namespace qv_now::json
