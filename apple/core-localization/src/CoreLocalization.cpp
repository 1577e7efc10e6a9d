#include <QuorvelCoreLocalization/CoreLocalization.hpp>

#include <cstring>

#include <qv_base/utf8.hpp>

std::string CoreLocalization::localized(LocalizablePhrase phrase) {
    char* text = core_localized_string(phrase);
    if (text == nullptr) return {};
    // The copy is made before the C string goes back to the library that allocated it.
    std::string bytes(text, std::strlen(text));
    free_cstring(text);
    if (!qv_base::is_valid_utf8(bytes)) return {};
    return bytes;
}
