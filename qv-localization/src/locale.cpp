// Locale selection and cache. The log targets name the places of the original library source,
// which log readers and filters rely on; they are constants, not this file's lines.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <qv_base/utf8.hpp>
#include <qv_log/facade.hpp>
#include <qv_log/loggable.hpp>
#include <qv_log/performance.hpp>
#include <qv_localization/locale.hpp>
#include <qv_localization/seams.hpp>


namespace qv_localization {

Switch<std::uint64_t> LOCALE{0};

namespace {

using qv_i18n::Language;
using qv_i18n::Locale;
using qv_i18n::Region;

constexpr std::string_view kTargetTimer = "XQ:qv-localization/src/lib:220";
constexpr std::string_view kTargetEnv = "XQ:qv-localization/src/lib:226";
constexpr std::string_view kTargetNoSystem = "XQ:qv-localization/src/lib:237";
constexpr std::string_view kTargetSystem = "XQ:qv-localization/src/lib:239";
constexpr std::string_view kTargetFallback = "XQ:qv-localization/src/lib:254";
constexpr std::string_view kTargetSelected = "XQ:qv-localization/src/lib:265";

SupportedLocales supported_for(const Locale& l) noexcept {
    switch (l.language()) {
        case Language::De: return SupportedLocales::DE;
        case Language::Eo: return SupportedLocales::EO;
        case Language::Es: return SupportedLocales::ES_ES;
        case Language::Fr: return SupportedLocales::FR;
        case Language::It: return SupportedLocales::IT;
        case Language::Ja: return SupportedLocales::JA;
        case Language::Ko: return SupportedLocales::KO;
        case Language::Nl: return SupportedLocales::NL;
        case Language::Pt: return SupportedLocales::PT_BR;
        case Language::Ru: return SupportedLocales::RU;
        case Language::Zh: {
            const auto r = l.region();
            return r == Region::HK || r == Region::TW ? SupportedLocales::ZH_TW : SupportedLocales::ZH_CN;
        }
        default: return SupportedLocales::EN_US;
    }
}

// An environment variable's value when it is set and valid UTF-8.
std::optional<std::string> env_text(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || !qv_base::is_valid_utf8(v)) return std::nullopt;
    return std::string(v);
}

// A locale in the POSIX form as a language tag: the codeset and modifier (".UTF-8", "@euro") are
// dropped and "_" becomes "-", so de_CH.UTF-8 reads as de-CH; a tag stays as it was.
std::string language_tag(std::string text) {
    text.resize(std::min(text.size(), text.find_first_of(".@")));
    std::replace(text.begin(), text.end(), '_', '-');
    return text;
}

// The user's first preferred language: LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG,
// the first one set and not empty, as a language tag. C and POSIX state no preference.
std::optional<std::string> system_language() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::optional<std::string> value = env_text(name);
        if (!value) continue;
        std::string text = std::move(*value);
        if (std::string_view(name) == "LANGUAGE") text.resize(std::min(text.size(), text.find(':')));
        if (text.empty()) continue;
        text = language_tag(std::move(text));
        if (text.empty() || text == "C" || text == "POSIX") return std::nullopt;
        return text;
    }
    return std::nullopt;
}

// DETECTED_LOCALE: filled once, by the first detection's offer, under its own guard. Readers
// take no lock: once `detected` points at the slot, the slot never changes (only the test seam
// empties the cell again).
std::mutex detected_guard;
std::optional<Locale> detected_slot;
std::atomic<const Locale*> detected{nullptr};

void offer_detected(const Locale& l) {
    if (detected.load(std::memory_order_acquire) != nullptr) return;
    const std::lock_guard lock(detected_guard);
    if (detected.load(std::memory_order_relaxed) != nullptr) return;
    detected_slot = l;
    detected.store(&*detected_slot, std::memory_order_release);
}

}  // namespace

Locale canonical_locale(SupportedLocales locale) noexcept {
    switch (locale) {
        case SupportedLocales::DE: return Locale(Language::De);
        case SupportedLocales::EO: return Locale(Language::Eo);
        case SupportedLocales::ES_ES: return *Locale::create(Language::Es, Region::ES);
        case SupportedLocales::FR: return Locale(Language::Fr);
        case SupportedLocales::IT: return Locale(Language::It);
        case SupportedLocales::JA: return Locale(Language::Ja);
        case SupportedLocales::KO: return Locale(Language::Ko);
        case SupportedLocales::NL: return Locale(Language::Nl);
        case SupportedLocales::PT_BR: return *Locale::create(Language::Pt, Region::BR);
        case SupportedLocales::RU: return Locale(Language::Ru);
        case SupportedLocales::ZH_CN: return *Locale::create(Language::Zh, Region::CN);
        case SupportedLocales::ZH_TW: return *Locale::create(Language::Zh, Region::TW);
        default: return *Locale::create(Language::En, Region::US);
    }
}

SupportedLocales get_locale() { return detail::current_locale(); }

void set_locale(SupportedLocales locale) noexcept { LOCALE.store(static_cast<std::uint64_t>(locale)); }

void unset_locale() noexcept { LOCALE.store(0); }

std::optional<qv_i18n::SysLocale> try_get_sys_locale() {
    const std::optional<std::string> text = system_language();
    if (!text) return std::nullopt;
    auto parsed = qv_i18n::SysLocale::parse(*text);
    if (!parsed) return std::nullopt;
    return std::move(parsed).value();
}

qv_i18n::SysLocale get_sys_locale() {
    if (auto sys = try_get_sys_locale()) return std::move(*sys);
    return qv_i18n::SysLocale();
}

const Locale* app_default_locale_for_telemetry() noexcept { return detected.load(std::memory_order_acquire); }

void seams::forget_detected_locale() noexcept {
    const std::lock_guard lock(detected_guard);
    detected.store(nullptr, std::memory_order_release);
}

LocaleConfiguration::LocaleConfiguration() : system_locale(), ui_locale(canonical_locale(get_locale())) {
    if (auto sys = try_get_sys_locale()) system_locale = std::move(*sys);
}

namespace detail {

SupportedLocales detect_locale(std::uint64_t seen) {
    qv_log::Performance timer(kTargetTimer, "detecting locale for localization");

    // An empty QV_LOCALE is taken as unset, as the system's variables are. It takes a language tag
    // or the POSIX form that LANG takes.
    std::string s;
    if (std::optional<std::string> env = env_text("QV_LOCALE"); env && !env->empty()) {
        QV_INFO(kTargetEnv, "detected locale from QV_LOCALE: '", std::string_view(*env), "'");
        s = language_tag(std::move(*env));
    } else if (std::optional<std::string> sys = system_language(); sys && !sys->empty()) {
        s = std::move(*sys);
        QV_INFO(kTargetSystem, "system locale detected as '", std::string_view(s), "'");
    } else {
        QV_WARN(kTargetNoSystem, "no system locale detected; defaulting to en-US");
    }

    auto parsed = Locale::parse(s);
    const Locale l = parsed ? parsed.value() : parsed.error().next_best_locale();
    const LoggableLocale shown{l};
    if (!parsed && !s.empty()) {
        QV_INFO(kTargetFallback, std::string_view(s), " isn't directly supported; falling back to ",
                qv_log::LogDisplay(shown));
    }

    const SupportedLocales k = supported_for(l);
    QV_INFO(kTargetSelected, "selected translations for ", qv_log::LogDisplay(k), " based on detected locale ",
            qv_log::LogDisplay(shown));

    offer_detected(canonical_locale(k));

    // A value stored meanwhile by another detecting thread or by set_locale wins.
    std::uint64_t e = seen;
    const auto wanted = static_cast<std::uint64_t>(k);
    for (;;) {
        if (LOCALE.compare_exchange_strong(e, wanted)) return k;
        if (e >= 1 && e <= kSupportedLocaleCount) return static_cast<SupportedLocales>(e);
    }
}

}  // namespace detail
}  // namespace qv_localization
