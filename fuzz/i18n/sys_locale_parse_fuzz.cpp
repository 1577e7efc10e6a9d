// A parsed system locale's canonical text reads back to the same tag, and converting it always
// gives a Locale that keeps its invariant.
#include <qv_i18n/locale.hpp>
#include <qv_i18n/locale_json.hpp>

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto sys = qv_i18n::SysLocale::parse(text);
    if (!sys) return 0;
    const std::string canonical = sys->to_string();
    auto again = qv_i18n::SysLocale::parse(canonical);
    if (!again || *again != *sys || again->to_string() != canonical) std::abort();
    (void)sys->to_data_locale();
    const qv_i18n::Locale l = qv_i18n::Locale::from_sys_locale(std::move(*sys));
    if (auto r = l.region(); r && !qv_i18n::allows_region(l.language(), *r)) std::abort();
    (void)qv_i18n::sys_locale_from_json_text(text);
    return 0;
}
