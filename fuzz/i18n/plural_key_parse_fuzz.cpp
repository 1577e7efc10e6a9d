// A parsed plural key displays as text that parses back to the same key; the serialized forms
// never accept what the text form refuses.
#include <qv_plural_rules/json.hpp>

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv_plural_rules;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto key = PluralKey::parse(text)) {
        auto again = PluralKey::parse(key->to_string());
        if (!again || *again != *key) std::abort();
    }
    if (auto key = plural_key_from_json_text(text)) {
        if (PluralKey::parse(key->to_string()) != *key) std::abort();
    }
    (void)family_from_json_text<PluralFamily7>(text);
    (void)family_from_json_text<PluralFamily12>(text);
    return 0;
}
