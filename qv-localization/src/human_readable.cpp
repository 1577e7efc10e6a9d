// Human-readable names of the supported locales, built from the language-name phrases.

#include <string>

#include <qv_localization/qv_localization.hpp>

namespace qv_localization {

namespace {

// Takes the name by value and appends to that copy, so "Spanish" with "ES" gives "Spanish (ES)".
std::string with_region(std::string name, std::string_view region) {
    name.append(" (").append(region).append(")");
    return name;
}

}  // namespace

// The locale given here only selects which language-name phrase is used. It is not passed on to
// localize, so it does not by itself decide the language the name is written in.
std::string human_readable(SupportedLocales locale) {
    using namespace Phrase;
    switch (locale) {
        case SupportedLocales::DE: return German{}.localize<std::string>();
        case SupportedLocales::EO: return Esperanto{}.localize<std::string>();
        case SupportedLocales::ES_ES: return with_region(Spanish{}.localize<std::string>(), "ES");
        case SupportedLocales::FR: return French{}.localize<std::string>();
        case SupportedLocales::IT: return Italian{}.localize<std::string>();
        case SupportedLocales::JA: return Japanese{}.localize<std::string>();
        case SupportedLocales::KO: return Korean{}.localize<std::string>();
        case SupportedLocales::NL: return Dutch{}.localize<std::string>();
        case SupportedLocales::PT_BR: return with_region(Portuguese{}.localize<std::string>(), "BR");
        case SupportedLocales::RU: return Russian{}.localize<std::string>();
        // The two Chinese locales have a phrase each, which tells them apart without a region.
        case SupportedLocales::ZH_CN: return ChineseSimplified{}.localize<std::string>();
        case SupportedLocales::ZH_TW: return ChineseTraditional{}.localize<std::string>();
        // Serves EN_US, which has no case of its own, and also any value outside the listed ones,
        // so every input gives a name.
        default: return with_region(English{}.localize<std::string>(), "US");
    }
}

}  // namespace qv_localization
