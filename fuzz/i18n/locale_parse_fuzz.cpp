// Every Locale that comes out of parsing keeps its invariant and reads back from its own text;
// every failure is UnrecognizedLanguage holding the whole input.
#include <qv_i18n/locale.hpp>
#include <qv_i18n/locale_json.hpp>

#include <cstdlib>
#include <string_view>
#include <variant>

namespace {

void check(const qv_i18n::Locale& l) {
    if (auto r = l.region(); r && !qv_i18n::allows_region(l.language(), *r)) std::abort();
    auto again = qv_i18n::Locale::parse(l.to_string());
    if (!again || *again != l) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = qv_i18n::Locale::parse(text);
    if (parsed) {
        check(*parsed);
    } else {
        const auto* e = std::get_if<qv_i18n::ParseLocaleError::UnrecognizedLanguage>(&parsed.error().kind());
        if (e == nullptr || e->text != text) std::abort();
        (void)parsed.error().to_string();
        (void)parsed.error().debug_string();
    }
    check(qv_i18n::parse_locale_with_fallback(text));
    if (auto s = qv_i18n::Locale::from_settings(text)) check(*s);
    if (auto j = qv_i18n::locale_from_json_text(text)) check(*j);
    return 0;
}
