// Reads arbitrary bytes as a property list. Whatever reads holds only valid UTF-8 texts without
// NUL characters, nests no deeper than the limit, and gives the same texts to the bundle layer
// and to the reading of one top-level value.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "qv_platform/bundle.hpp"
#include "qv_platform/property_list.hpp"

namespace {

using namespace qv_platform;

bool isCleanText(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return false;
    // Well-formed UTF-8: decode and re-check each sequence's length and range.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
        if (length == 0 || text.size() - i < length) return false;
        std::uint32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

void check(const PlistValue& value, int depth) {
    if (depth > kMaxPropertyListDepth) std::abort();
    if (const auto* text = std::get_if<std::string>(&value.value); text && !isCleanText(*text)) std::abort();
    if (const auto* array = std::get_if<PlistArray>(&value.value))
        for (const auto& item : *array) check(item, depth + 1);
    if (const auto* dict = std::get_if<PlistDict>(&value.value))
        for (const auto& [key, item] : *dict) {
            if (!isCleanText(key)) std::abort();
            check(item, depth + 1);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto value = parsePropertyList(bytes);
    if (value) check(*value, 0);
    const auto strings = Bundle::parseInfoStrings(bytes);
    const auto* dict = value ? std::get_if<PlistDict>(&value->value) : nullptr;
    if (static_cast<bool>(strings) != (dict != nullptr)) std::abort();
    if (strings)
        for (const auto& [key, text] : *strings)
            if (std::get<std::string>(dict->at(key).value) != text) std::abort();
    // Reading one value agrees with the whole reading wherever that succeeds (it may succeed
    // alone, as shared values cost it less), and gives only clean texts.
    if (dict)
        for (const auto& [key, item] : *dict) {
            const auto* text = std::get_if<std::string>(&item.value);
            if (topLevelString(bytes, key) != (text ? std::optional<std::string>(*text) : std::nullopt)) std::abort();
        }
    if (const auto one = topLevelString(bytes, "CFBundleIdentifier"); one && !isCleanText(*one)) std::abort();
    return 0;
}
