// Phrase lookup and formatting, side by side with glibc dgettext on a .mo of the same texts
// (built with msgfmt when the benchmark starts) and ICU MessageFormat on the same template.

#include <libintl.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <benchmark/benchmark.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

#include <qv_localization/core_localization.h>
#include <qv_localization/phrase_list.hpp>
#include <qv_localization/qv_localization.hpp>
#include <qv_localization/supported_locales.hpp>

namespace {

using namespace qv_localization;
namespace fs = std::filesystem;

constexpr SupportedLocales kLocale = SupportedLocales::DE;
constexpr const char* kDomain = "qvbench";

void settle() {
    set_locale(kLocale);
    set_doubled(false);
}

// ----- a .mo of the catalogue's plain texts: English msgid, German msgstr ----------------------

// msgfmt refuses an entry whose msgid and msgstr differ in beginning or ending with a line feed,
// which a translation may well do. So a line feed at either end of any text is written as the
// two visible characters "\n" (one byte more) and every text gets into the .mo, in every entry
// alike; line feeds inside a text are kept.
std::string po_quoted(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\n') {
            out += (i == 0 || i + 1 == s.size()) ? "\\\\n" : "\\n";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Every phrase is taken as the base its operations come from, so this is compiled once, not
// once per phrase.
void add_entry(std::ofstream& po, std::set<std::string>& seen, SupportedLocales locale,
               const detail::PlainPhrase& phrase) {
    set_locale(SupportedLocales::EN_US);
    const std::string english = phrase.localize<std::string>();
    set_locale(locale);
    // msgfmt refuses a msgid twice; the first phrase with an English text keeps it.
    if (!seen.insert(english).second) return;
    po << "msgid " << po_quoted(english) << "\nmsgstr " << po_quoted(phrase.localize<std::string>()) << "\n\n";
}

const detail::PlainPhrase kPlainPhrases[] = {
#define QV_PHRASE(Name) Phrase::Name{},
    QV_PLAIN_PHRASES(QV_PHRASE)
#undef QV_PHRASE
};

// A .mo per locale other than en-US, as gettext would ship the catalogue; lookups use de.
struct MoCatalogue {
    fs::path dir;
    std::uintmax_t de_size = 0;
    std::uintmax_t all_size = 0;
    MoCatalogue() {
        set_doubled(false);
        std::string made = (fs::temp_directory_path() / "qv-bench-mo-XXXXXX").string();
        if (!::mkdtemp(made.data())) std::abort();
        dir = made;
        for (std::uint8_t l = 2; l <= 13; ++l) {
            const auto locale = static_cast<SupportedLocales>(l);
            const fs::path messages = dir / std::string(code(locale)) / "LC_MESSAGES";
            fs::create_directories(messages);
            const fs::path po_path = dir / (std::string(code(locale)) + ".po");
            {
                std::ofstream po(po_path);
                po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
                std::set<std::string> seen;
                for (const detail::PlainPhrase& phrase : kPlainPhrases) add_entry(po, seen, locale, phrase);
            }
            const fs::path mo_path = messages / (std::string(kDomain) + ".mo");
            const std::string cmd = std::string(QV_MSGFMT) + " -o " + mo_path.string() + " " + po_path.string();
            if (std::system(cmd.c_str()) != 0) std::abort();
            all_size += fs::file_size(mo_path);
            if (locale == kLocale) de_size = fs::file_size(mo_path);
        }
        // gettext consults LANGUAGE only outside the C locale.
        ::setenv("LANGUAGE", "de", 1);
        std::setlocale(LC_ALL, "C.UTF-8");
        bindtextdomain(kDomain, dir.c_str());
        bind_textdomain_codeset(kDomain, "UTF-8");
        settle();
    }
    ~MoCatalogue() { fs::remove_all(dir); }
};

const MoCatalogue& mo() {
    static const MoCatalogue m;
    return m;
}

// ----- lookups ---------------------------------------------------------------------------------

void BM_BorrowedLocalize(benchmark::State& state) {
    settle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Phrase::InstallerErrorCannotUnzipDownload{}.localize<std::string_view>());
    }
}
BENCHMARK(BM_BorrowedLocalize);

void BM_Dgettext(benchmark::State& state) {
    const MoCatalogue& catalogue = mo();
    set_locale(SupportedLocales::EN_US);
    const std::string english = Phrase::InstallerErrorCannotUnzipDownload{}.localize<std::string>();
    settle();
    const std::string german = Phrase::InstallerErrorCannotUnzipDownload{}.localize<std::string>();
    if (german != dgettext(kDomain, english.c_str())) {
        state.SkipWithError("dgettext did not find the German text");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(dgettext(kDomain, english.c_str()));
    state.counters["de_mo_bytes"] = static_cast<double>(catalogue.de_size);
    state.counters["all_mo_bytes"] = static_cast<double>(catalogue.all_size);
}
BENCHMARK(BM_Dgettext);

void BM_OwnedLocalize(benchmark::State& state) {
    settle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Phrase::InstallerErrorCannotUnzipDownload{}.localize<std::string>());
    }
}
BENCHMARK(BM_OwnedLocalize);

void BM_CoreLocalizedString(benchmark::State& state) {
    settle();
    for (auto _ : state) {
        char* s = core_localized_string(LocalizablePhrase::InstallerErrorCannotUnzipDownload);
        benchmark::DoNotOptimize(s);
        free_cstring(s);
    }
}
BENCHMARK(BM_CoreLocalizedString);

// ----- a two-argument template -----------------------------------------------------------------

const std::string kFirst = "Name";
const std::string kSecond = "Ascending";

void BM_TwoArgumentTemplate(benchmark::State& state) {
    settle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Phrase::AccessibilityItemListSortOptionsButton{kFirst, kSecond}.localize<std::string>());
    }
}
BENCHMARK(BM_TwoArgumentTemplate);

void BM_IcuMessageFormat(benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::MessageFormat format(icu::UnicodeString::fromUTF8("Sortieroptionen. {0}, {1}"), icu::Locale("de"),
                                    status);
    const icu::Formattable args[] = {icu::UnicodeString::fromUTF8(kFirst), icu::UnicodeString::fromUTF8(kSecond)};
    for (auto _ : state) {
        icu::UnicodeString out;
        icu::FieldPosition pos;
        format.format(args, 2, out, pos, status);
        std::string utf8;
        benchmark::DoNotOptimize(out.toUTF8String(utf8));
    }
    if (U_FAILURE(status)) state.SkipWithError("ICU MessageFormat failed");
}
BENCHMARK(BM_IcuMessageFormat);

}  // namespace

BENCHMARK_MAIN();
