#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include <qv_config/export.hpp>
#include <qv_i18n/json.hpp>
#include <qv_i18n/locale.hpp>

// Locales in serialized form: a JSON string holding a language tag ("en-US").
namespace qv_i18n {

inline constexpr std::string_view kLocaleExpectation = R"(a locale name, like "en-US")";

[[nodiscard]] QV_API Result<Locale, DeError> locale_from_json(const nlohmann::json& value);
[[nodiscard]] QV_API Result<Locale, DeError> locale_from_json_text(std::string_view json_text);
[[nodiscard]] QV_API Result<SysLocale, DeError> sys_locale_from_json(const nlohmann::json& value);
[[nodiscard]] QV_API Result<SysLocale, DeError> sys_locale_from_json_text(std::string_view json_text);

}  // namespace qv_i18n
