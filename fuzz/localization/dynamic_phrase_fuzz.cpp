// Arbitrary bytes read as a serialized phrase value (and as a styled one): reading is all or
// nothing and never crashes, and whatever reads gives its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <qv_localization/dynamic.hpp>
#include <qv_localization/locale.hpp>

namespace dyn = qv_localization::dynamic;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool settled = [] {
        qv_localization::set_locale(qv_localization::SupportedLocales::FR);
        qv_localization::set_doubled(false);
        return true;
    }();
    (void)settled;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto phrase = dyn::phrase_from_json_text(text)) {
        if (phrase->variant() >= dyn::kPhraseVariantCount) std::abort();
        if (phrase->name().empty()) std::abort();
        (void)dyn::localize_dynamic(*phrase);
    } else if (phrase.error().message.empty()) {
        std::abort();
    }
    if (auto styled = dyn::styled_phrase_from_json_text(text)) {
        if (styled->variant() >= dyn::kStyledPhraseVariantCount) std::abort();
        if (dyn::localize_styled_dynamic(*styled).empty()) std::abort();
    }
    return 0;
}
