#pragma once
// Which of the thirteen locales the phrases speak, and the doubled-text switch: what a program
// that shows phrases needs. The locale model around them (system locale, canonical locales, the
// configuration snapshot) is in locale.hpp.

#include <string>

#include <qv_config/export.hpp>
#include <qv_localization/supported_locale_values.hpp>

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

// Overrides QV_DOUBLE_TEXT from the next phrase call on.
QV_API void set_doubled(bool doubled) noexcept;
// QV_DOUBLE_TEXT is present, valid UTF-8 and not empty ("0" and "false" count as set).
QV_API bool is_doubled_env_var_set() noexcept;

}  // namespace qv_localization
