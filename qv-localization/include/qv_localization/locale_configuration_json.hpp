#pragma once
// LocaleConfiguration in serialized form: a JSON object with the keys "system_locale" and
// "ui_locale", each a locale name ("de-CH"); as a record also the array of the two in that order.

#include <nlohmann/json_fwd.hpp>

#include <qv_config/export.hpp>
#include <qv_i18n/json.hpp>
#include <qv_localization/locale.hpp>

namespace qv_localization {

inline constexpr std::string_view kLocaleConfigurationExpectation = "struct LocaleConfiguration";

[[nodiscard]] QV_API qv_i18n::Result<LocaleConfiguration, qv_i18n::DeError> locale_configuration_from_json(
    const nlohmann::json& value);

}  // namespace qv_localization
