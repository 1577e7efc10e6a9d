// Arbitrary bytes read as a serialized phrase value (and as a styled one): reading is all or
// nothing and never crashes, and whatever reads gives its text. The plain form is read straight
// from the text: the strict reading of the whole document must agree, value for value and error
// for error.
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
    const auto phrase = dyn::phrase_from_json_text(text);
    const auto strict = qv_base::json::read<dyn::Phrase>(text, dyn::phrase_from_json);
    if (phrase.has_value() != strict.has_value()) std::abort();
    if (phrase ? !(*phrase == *strict) : phrase.error() != strict.error()) std::abort();
    if (phrase) {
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
