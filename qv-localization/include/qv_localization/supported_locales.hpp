#pragma once
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include <qv_config/export.hpp>
#include <qv_i18n/result.hpp>
#include <qv_log/loggable.hpp>
#include <qv_localization/supported_locale_values.hpp>

namespace qv_localization {

// "en-US", "de", ... "zh-TW": the display form.
[[nodiscard]] QV_API std::string_view code(SupportedLocales l) noexcept;
// "EN_US", "DE", ... "ZH_TW": the debug and log form.
[[nodiscard]] QV_API std::string_view variant_name(SupportedLocales l) noexcept;

// The locale whose code is exactly `text` (case-sensitive: "en-us", "pt_BR" and "en" do not
// match); otherwise the error text "Error unsupported language tag".
[[nodiscard]] QV_API qv_i18n::Result<SupportedLocales, std::string> supported_locale_from_code(
    std::string_view text);

// Whether the locale's features are restricted; in effect only Esperanto is.
[[nodiscard]] QV_API bool restricted(SupportedLocales l) noexcept;

// Writes the code as it is: the stream's width, fill and alignment are not applied (and the
// width is reset, as any insertion does).
QV_API std::ostream& operator<<(std::ostream& os, SupportedLocales l);

}  // namespace qv_localization

// Logged by its variant name ("ZH_TW"), never redacted.
template <>
struct qv_log::Loggable<qv_localization::SupportedLocales> {
    static bool format(Formatter& out, qv_localization::SupportedLocales v) {
        return out.write(qv_localization::variant_name(v));
    }
};
