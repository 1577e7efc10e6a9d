#pragma once
// The locale model around the phrases: locale control (locale_control.hpp), the system locale,
// the canonical locale of each supported one and the configuration snapshot.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include <qv_config/export.hpp>
#include <qv_i18n/locale.hpp>
#include <qv_localization/locale_control.hpp>
#include <qv_localization/supported_locales.hpp>
#include <qv_localization/switches.hpp>

namespace qv_localization {

// The fixed Locale that stands for each supported locale.
QV_API qv_i18n::Locale canonical_locale(SupportedLocales locale) noexcept;

// The system's first preferred language as a full tag, when it has one that parses.
QV_API std::optional<qv_i18n::SysLocale> try_get_sys_locale();
// As try_get_sys_locale, or en-US.
QV_API qv_i18n::SysLocale get_sys_locale();
// The locale that the first detection of the process found, or null before any detection.
QV_API const qv_i18n::Locale* app_default_locale_for_telemetry() noexcept;

// A locale to be shown in a log line: its display form (de-CH), never redacted.
struct LoggableLocale {
    qv_i18n::Locale locale;
};

// A snapshot of the system locale and the user-interface locale.
struct QV_API LocaleConfiguration {
    qv_i18n::SysLocale system_locale;
    qv_i18n::Locale ui_locale;

    // Runs get_locale first (which may detect), then asks the system.
    LocaleConfiguration();
    LocaleConfiguration(qv_i18n::SysLocale system, qv_i18n::Locale ui) noexcept
        : system_locale(std::move(system)), ui_locale(ui) {}

    // An independent copy of the whole system tag.
    [[nodiscard]] qv_i18n::SysLocale get_time_locale() const { return system_locale; }

    friend bool operator==(const LocaleConfiguration&, const LocaleConfiguration&) = default;
};

}  // namespace qv_localization

template <>
struct qv_log::Loggable<qv_localization::LoggableLocale> {
    static bool format(Formatter& out, const qv_localization::LoggableLocale& v) {
        return Loggable<qv_i18n::Locale>::format(out, v.locale);
    }
};
