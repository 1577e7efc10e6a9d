#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include <qv_config/export.hpp>
#include <qv_i18n/json.hpp>
#include <qv_plural_rules/families.hpp>
#include <qv_plural_rules/plural_key.hpp>

// Plural keys and family forms in serialized form: each is one JSON string, a key's text ("1",
// "other") or a form's name ("Few").
namespace qv_plural_rules {

using qv_i18n::DeError;
using qv_i18n::Result;

inline constexpr std::string_view kPluralKeyExpectation = R"(a plural variant identifier, like "other" or "1")";
inline constexpr std::string_view kFormExpectation = "variant identifier";

[[nodiscard]] QV_API Result<PluralKey, DeError> plural_key_from_json(const nlohmann::json& value);
[[nodiscard]] QV_API Result<PluralKey, DeError> plural_key_from_json_text(std::string_view json_text);

namespace json_detail {

// "enum PluralFamily7"
template <PluralRule F>
std::string family_expectation() {
    return "enum " + std::string(F::kName);
}

template <PluralRule F>
Result<typename F::Value, DeError> form_of(Result<std::string, DeError> text) {
    if (!text) return std::move(text).error();
    for (std::size_t i = 0; i < F::kForms.size(); ++i)
        if (F::kForms[i] == *text) return static_cast<typename F::Value>(i);
    return qv_base::json::invalid_string(*text, kFormExpectation);
}

}  // namespace json_detail

// A form of family F from its name; any other kind of value is refused as not "enum
// PluralFamilyN", an unknown name as no "variant identifier".
template <PluralRule F>
Result<typename F::Value, DeError> family_from_json(const nlohmann::json& value) {
    return json_detail::form_of<F>(
        qv_base::json::string_of(value, json_detail::family_expectation<F>()));
}
template <PluralRule F>
Result<typename F::Value, DeError> family_from_json_text(std::string_view json_text) {
    return json_detail::form_of<F>(
        qv_base::json::string_of_text(json_text, json_detail::family_expectation<F>()));
}

}  // namespace qv_plural_rules
