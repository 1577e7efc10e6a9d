#include <qv_i18n/json.hpp>
#include <qv_i18n/locale_json.hpp>

#include <charconv>
#include <nlohmann/json.hpp>

namespace qv_i18n {
namespace json_detail {
namespace {

template <class N>
std::string number_text(N n) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, res.ptr);
}

std::string invalid_type_text(std::string_view what, std::string_view expected) {
    std::string out = "invalid type: ";
    out += what;
    out += ", expected ";
    out += expected;
    return out;
}

// Reads exactly one JSON value and keeps it only when it is a string. Containers stop the
// reading at their first event, so deeply nested outside input costs nothing.
class StringOnly final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit StringOnly(std::string_view expected) : expected_(expected) {}

    bool null() override { return refuse("null"); }
    bool boolean(bool v) override { return refuse(v ? "boolean `true`" : "boolean `false`"); }
    bool number_integer(number_integer_t v) override { return refuse("integer `" + number_text(v) + "`"); }
    bool number_unsigned(number_unsigned_t v) override { return refuse("integer `" + number_text(v) + "`"); }
    bool number_float(number_float_t v, const string_t&) override {
        return refuse("floating point `" + number_text(v) + "`");
    }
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
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        if (!error_) error_ = DeError{std::string("invalid JSON: ") + ex.what()};
        return false;
    }

    Result<std::string, DeError> take() && {
        if (error_) return std::move(*error_);
        return std::move(text_);
    }

private:
    bool refuse(const std::string& what) {
        error_ = DeError{invalid_type_text(what, expected_)};
        return false;
    }

    std::string_view expected_;
    std::string text_;
    std::optional<DeError> error_;
};

}  // namespace

DeError invalid_type(const nlohmann::json& value, std::string_view expected) {
    std::string what;
    switch (value.type()) {
        case nlohmann::json::value_t::null: what = "null"; break;
        case nlohmann::json::value_t::boolean: what = value.get<bool>() ? "boolean `true`" : "boolean `false`"; break;
        case nlohmann::json::value_t::number_integer:
            what = "integer `" + number_text(value.get<std::int64_t>()) + "`";
            break;
        case nlohmann::json::value_t::number_unsigned:
            what = "integer `" + number_text(value.get<std::uint64_t>()) + "`";
            break;
        case nlohmann::json::value_t::number_float:
            what = "floating point `" + number_text(value.get<double>()) + "`";
            break;
        case nlohmann::json::value_t::string: what = "string " + debug_quoted(value.get_ref<const std::string&>()); break;
        case nlohmann::json::value_t::binary: what = "byte array"; break;
        case nlohmann::json::value_t::object: what = "map"; break;
        case nlohmann::json::value_t::array: what = "sequence"; break;
        case nlohmann::json::value_t::discarded: what = "discarded value"; break;
    }
    return DeError{invalid_type_text(what, expected)};
}

DeError invalid_string(std::string_view text, std::string_view expected) {
    std::string out = "invalid value: string " + debug_quoted(text);
    out += ", expected ";
    out += expected;
    return DeError{std::move(out)};
}

Result<std::string, DeError> string_of(const nlohmann::json& value, std::string_view expected) {
    if (!value.is_string()) return invalid_type(value, expected);
    return value.get<std::string>();
}

Result<std::string, DeError> string_of_text(std::string_view json_text, std::string_view expected) {
    StringOnly reader(expected);
    // Strict: trailing data after the value is an error.
    nlohmann::json::sax_parse(json_text, &reader, nlohmann::json::input_format_t::json, true);
    return std::move(reader).take();
}

}  // namespace json_detail

namespace {

std::optional<Locale> locale_of(std::string_view text) {
    Result<Locale, ParseLocaleError> l = Locale::parse(text);
    if (!l) return std::nullopt;
    return *l;
}
std::optional<SysLocale> sys_locale_of(std::string_view text) {
    Result<SysLocale, ParseLocaleError> l = SysLocale::parse(text);
    if (!l) return std::nullopt;
    return std::move(l).value();
}

}  // namespace

Result<Locale, DeError> locale_from_json(const nlohmann::json& value) {
    return json_detail::read_parsed<Locale>(json_detail::string_of(value, kLocaleExpectation),
                                            kLocaleExpectation, locale_of);
}
Result<Locale, DeError> locale_from_json_text(std::string_view json_text) {
    return json_detail::read_parsed<Locale>(json_detail::string_of_text(json_text, kLocaleExpectation),
                                            kLocaleExpectation, locale_of);
}
Result<SysLocale, DeError> sys_locale_from_json(const nlohmann::json& value) {
    return json_detail::read_parsed<SysLocale>(json_detail::string_of(value, kLocaleExpectation),
                                               kLocaleExpectation, sys_locale_of);
}
Result<SysLocale, DeError> sys_locale_from_json_text(std::string_view json_text) {
    return json_detail::read_parsed<SysLocale>(
        json_detail::string_of_text(json_text, kLocaleExpectation), kLocaleExpectation, sys_locale_of);
}

}  // namespace qv_i18n
