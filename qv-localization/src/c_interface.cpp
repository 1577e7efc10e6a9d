// The C interface. No exception crosses it: the functions are noexcept, so running out of
// memory ends the process, as everywhere in the library.

#include <cstring>
#include <string_view>

#include <qv_localization/core_localization.h>
#include <qv_localization/locale.hpp>
#include <qv_localization/phrase_base.hpp>

#include "catalogue_data.hpp"

extern "C" {

const double QuorvelCoreLocalizationVersionNumber = 1.0;
const unsigned char QuorvelCoreLocalizationVersionString[] =
    "@(#)PROGRAM:QuorvelCoreLocalization  PROJECT:QuorvelFrameworks-1\n";

void core_localization_init(void) noexcept { (void)qv_localization::get_locale(); }

char* core_localized_string(LocalizablePhrase phrase) noexcept {
    const auto number = static_cast<std::uint32_t>(phrase);
    if (number >= qv_localization::detail::kCCodeCount) return nullptr;
    const std::int32_t id = qv_localization::detail::kCCodes[number];
    if (id < 0) return nullptr;
    const std::string_view text = qv_localization::detail::plain_text(static_cast<std::uint32_t>(id));
    if (text.find('\0') != std::string_view::npos) return nullptr;
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

void free_cstring(char* text) noexcept { delete[] text; }

}  // extern "C"
