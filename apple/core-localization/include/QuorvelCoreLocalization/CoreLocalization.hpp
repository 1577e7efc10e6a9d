#pragma once
// The framework's native wrapper over its C interface, for applications such as the installer.

#include <string>

#include <qv_config/export.hpp>
#include <qv_localization/core_localization.h>

struct QV_API CoreLocalization {
    CoreLocalization() = delete;

    // The phrase's text in the current locale; the empty string when the C interface gives
    // nothing or bytes that are not UTF-8.
    static std::string localized(LocalizablePhrase phrase);
};
