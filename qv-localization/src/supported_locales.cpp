#include <qv_localization/supported_locales.hpp>

#include <iterator>

#include <qv_i18n/locale.hpp>

namespace qv_localization {
namespace {

struct Entry {
    std::string_view code;
    std::string_view variant;
};

// Indexed by value - 1. A SupportedLocales can still hold a value outside 1..13 (a
// value-initialised one is 0); such a value reads the en-US entry, the default branch of every
// phrase, instead of memory beside the table.
constexpr Entry kEntries[] = {
    {"en-US", "EN_US"},
    {"de", "DE"},
    {"eo", "EO"},
    {"es-ES", "ES_ES"},
    {"fr", "FR"},
    {"it", "IT"},
    {"ja", "JA"},
    {"ko", "KO"},
    {"nl", "NL"},
    {"pt-BR", "PT_BR"},
    {"ru", "RU"},
    {"zh-CN", "ZH_CN"},
    {"zh-TW", "ZH_TW"},
};
// Sized by its rows, so a missing row is a build error rather than an empty entry.
static_assert(std::size(kEntries) == kSupportedLocaleCount);

constexpr const Entry& entry(SupportedLocales l) noexcept {
    const auto value = static_cast<std::size_t>(l);
    return value >= 1 && value <= std::size(kEntries) ? kEntries[value - 1] : kEntries[0];
}

}  // namespace

std::string_view code(SupportedLocales l) noexcept { return entry(l).code; }

std::string_view variant_name(SupportedLocales l) noexcept { return entry(l).variant; }

qv_i18n::Result<SupportedLocales, std::string> supported_locale_from_code(std::string_view text) {
    for (std::size_t i = 0; i < std::size(kEntries); ++i)
        if (kEntries[i].code == text) return static_cast<SupportedLocales>(i + 1);
    return std::string("Error unsupported language tag");
}

bool restricted(SupportedLocales l) noexcept {
    using qv_i18n::Region;
    switch (l) {
        case SupportedLocales::EO: return true;
        case SupportedLocales::EN_US: return qv_i18n::restricted(Region::US);
        case SupportedLocales::ES_ES: return qv_i18n::restricted(Region::ES);
        case SupportedLocales::PT_BR: return qv_i18n::restricted(Region::BR);
        case SupportedLocales::ZH_CN: return qv_i18n::restricted(Region::CN);
        case SupportedLocales::ZH_TW: return qv_i18n::restricted(Region::TW);
        default: return false;
    }
}

std::ostream& operator<<(std::ostream& os, SupportedLocales l) {
    const std::string_view c = code(l);
    os.write(c.data(), static_cast<std::streamsize>(c.size()));
    os.width(0);
    return os;
}

}  // namespace qv_localization
