/*
 * Reads locales from JSON by pairing two kinds of input, an already parsed value or raw JSON text,
 * with two string parsers, one per locale type. Each entry point first obtains the string, then
 * hands it with the matching parser to read_parsed, and it passes kLocaleExpectation to both
 * steps.
 */
#include <qv_i18n/json.hpp>
#include <qv_i18n/locale_json.hpp>

namespace qv_i18n {

namespace json = qv_base::json;

namespace {

// The ParseLocaleError is dropped here, because the parser handed to read_parsed signals failure
// with an empty optional.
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
    return json::read_parsed<Locale>(json::string_of(value, kLocaleExpectation),
                                     kLocaleExpectation, locale_of);
}
Result<Locale, DeError> locale_from_json_text(std::string_view json_text) {
    return json::read_parsed<Locale>(json::string_of_text(json_text, kLocaleExpectation),
                                     kLocaleExpectation, locale_of);
}
Result<SysLocale, DeError> sys_locale_from_json(const nlohmann::json& value) {
    return json::read_parsed<SysLocale>(json::string_of(value, kLocaleExpectation),
                                        kLocaleExpectation, sys_locale_of);
}
Result<SysLocale, DeError> sys_locale_from_json_text(std::string_view json_text) {
    return json::read_parsed<SysLocale>(
        json::string_of_text(json_text, kLocaleExpectation), kLocaleExpectation, sys_locale_of);
}

}  // namespace qv_i18n
