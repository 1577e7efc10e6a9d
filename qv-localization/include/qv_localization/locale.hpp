#pragma once
// Locale control: which of the thirteen locales the phrases speak, and the doubled-text switch.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include <qv_config/export.hpp>
#include <qv_i18n/locale.hpp>
#include <qv_localization/supported_locales.hpp>
#include <qv_localization/switches.hpp>

namespace qv_localization {

// The current locale, detected on first use (QV_LOCALE, else the system's first preferred
// language, else en-US) and cached until set_locale or unset_locale.
QV_API SupportedLocales get_locale();
QV_API void set_locale(SupportedLocales locale) noexcept;
// The next get_locale detects again.
QV_API void unset_locale() noexcept;

// The default value of SupportedLocales is the current locale.
inline SupportedLocales default_supported_locale() { return get_locale(); }

// The locale's name in its own language: the language-name phrase, with " (US)", " (ES)" or
// " (BR)" for the three locales named by their region.
QV_API std::string human_readable(SupportedLocales locale);

// The fixed Locale that stands for each supported locale.
QV_API qv_i18n::Locale canonical_locale(SupportedLocales locale) noexcept;

// The system's first preferred language as a full tag, when it has one that parses.
QV_API std::optional<qv_i18n::SysLocale> try_get_sys_locale();
// As try_get_sys_locale, or en-US.
QV_API qv_i18n::SysLocale get_sys_locale();
// The locale that the first detection of the process found, or null before any detection.
QV_API const qv_i18n::Locale* app_default_locale_for_telemetry() noexcept;

// Overrides QV_DOUBLE_TEXT from the next phrase call on.
QV_API void set_doubled(bool doubled) noexcept;
// QV_DOUBLE_TEXT is present, valid UTF-8 and not empty ("0" and "false" count as set).
QV_API bool is_doubled_env_var_set() noexcept;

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
