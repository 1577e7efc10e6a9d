/*
 * Decodes a locale configuration from JSON in either of two shapes, a two-element array or an
 * object with named fields. Both shapes end up as two pointers into the caller's JSON, which one
 * shared step then decodes, system locale first. The first problem met is returned as the error,
 * and no partial configuration results.
 */
#include <qv_localization/locale_configuration_json.hpp>

#include <nlohmann/json.hpp>
#include <qv_i18n/locale_json.hpp>

namespace qv_localization {

namespace {

using qv_i18n::DeError;
using Read = qv_i18n::Result<LocaleConfiguration, DeError>;

Read from_fields(const nlohmann::json* system, const nlohmann::json* ui) {
    if (system == nullptr) return DeError{"missing field `system_locale`"};
    if (ui == nullptr) return DeError{"missing field `ui_locale`"};
    auto sys = qv_i18n::sys_locale_from_json(*system);
    if (!sys) return std::move(sys).error();
    auto loc = qv_i18n::locale_from_json(*ui);
    if (!loc) return std::move(loc).error();
    return LocaleConfiguration(std::move(sys).value(), loc.value());
}

}  // namespace

Read locale_configuration_from_json(const nlohmann::json& value) {
    if (value.is_array()) {
        if (value.size() != 2) {
            return DeError{"invalid length " + std::to_string(value.size()) + ", expected " +
                           std::string(kLocaleConfigurationExpectation) + " with 2 elements"};
        }
        return from_fields(&value[0], &value[1]);
    }
    if (!value.is_object()) return qv_base::json::invalid_type(value, kLocaleConfigurationExpectation);
    const nlohmann::json* system = nullptr;
    const nlohmann::json* ui = nullptr;
    // An unknown key is reported here, before either missing field, so `{"x": 1}` gives the
    // unknown-field error.
    for (const auto& [key, field] : value.items()) {
        if (key == "system_locale") system = &field;
        else if (key == "ui_locale") ui = &field;
        else return DeError{"unknown field `" + key + "`, expected `system_locale` or `ui_locale`"};
    }
    return from_fields(system, ui);
}

}  // namespace qv_localization
