// Locale selection and cache. Detection reads the environment, fills DETECTED_LOCALE once per
// process and logs through the one logger of the process; every test starts from a fresh state
// (FreshState) and reads only the lines logged since, so the tests also run in one process.

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <qv_localization/locale_configuration_json.hpp>
#include <qv_localization/qv_localization.hpp>
#include <qv_log/facade.hpp>

#include "fresh_state.hpp"

namespace {

using namespace qv_localization;
using L = SupportedLocales;

// Holds its own copies of the texts, so a line can still be read after the log call that produced
// it has returned.
struct Line {
    qv_log::Level level;
    std::string target;
    std::string message;
};

// Keeps what is logged in memory so that tests can compare it. The members that touch lines_ take
// the mutex first, and a new member that reads or changes the list has to do the same.
class Capture final : public qv_log::Logger {
public:
    // Accepts every level, which leaves the filtering to the maximum level set in capture().
    bool enabled(qv_log::Level, std::string_view) const override { return true; }
    void log(const qv_log::Record& r) override {
        std::string text;
        qv_log::StringFormatter out(text);
        // The message is rendered before the lock is taken, so the lock covers only the append,
        // and a message that logged while being rendered would not wait for a mutex its own thread
        // holds.
        r.message.write(out);
        const std::lock_guard lock(mutex_);
        lines_.push_back({r.level, std::string(r.target), text});
    }
    // Nothing to do, as a line is in the list as soon as log() returns.
    void flush() override {}
    void clear() {
        const std::lock_guard lock(mutex_);
        lines_.clear();
    }
    // Returns a copy made under the lock, so a caller can walk it while further lines arrive or
    // the list is cleared.
    std::vector<Line> lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    // Mutable because lines() is const and still has to lock it.
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

// One logger for the process, installed once; each test reads only its own lines.
Capture& capture() {
    // The initializer of a local static runs once, on the first call. The static pointer keeps the
    // logger alive for the rest of the process, so the returned reference stays valid.
    static std::shared_ptr<Capture> c = [] {
        auto logger = std::make_shared<Capture>();
        qv_log::set_logger(logger);
        // Trace has to pass because the timer logs at that level, and FromQvLocaleWithRegion
        // counts its lines.
        qv_log::set_max_level(qv_log::LevelFilter::Trace);
        return logger;
    }();
    return *c;
}

class Detection : public qv_localization_test::FreshState {
protected:
    void SetUp() override {
        FreshState::SetUp();
        // Comes after the base class, so the test starts with an empty list. The first call also
        // installs the logger, before the test can start a detection.
        capture().clear();
    }
};
using Configuration = qv_localization_test::FreshState;
using HumanReadable = qv_localization_test::FreshState;

// Environment as detection sees it: QV_LOCALE (null: absent) and the system's variables.
void environment(const char* qv_locale, const char* language = nullptr, const char* lc_all = nullptr,
                 const char* lang = nullptr, const char* lc_messages = nullptr) {
    // Null removes the variable, while "" sets it to an empty value; the tests use both, as
    // detection has to treat them alike.
    const auto put = [](const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    };
    // All five variables are written on each call, so a row of a table never inherits a value from
    // the row before. Mind the parameter order: lang comes before lc_messages, although
    // LC_MESSAGES is looked up before LANG.
    put("QV_LOCALE", qv_locale);
    put("LANGUAGE", language);
    put("LC_ALL", lc_all);
    put("LC_MESSAGES", lc_messages);
    put("LANG", lang);
    // Empties the cache so that the next get_locale() detects again. The locale remembered from
    // the first detection is not reset by this.
    unset_locale();
}

// The messages of the detection lines, without the timer's (A and G).
std::vector<std::string> messages() {
    std::vector<std::string> out;
    // Walks a copy of the list, which lives until the loop ends. Each entry becomes the target, a
    // blank and the message.
    for (const Line& l : capture().lines()) {
        if (l.level != qv_log::Level::Trace) out.push_back(l.target + " " + l.message);
    }
    return out;
}

using Messages = std::vector<std::string>;

TEST_F(Detection, FromQvLocaleWithRegion) {
    // Both sources are set, so the German result also shows that QV_LOCALE wins over LANGUAGE.
    environment("de-CH", "fr");
    EXPECT_EQ(get_locale(), L::DE);
    EXPECT_EQ(messages(), (Messages{
                              "XQ:qv-localization/src/lib:226 detected locale from QV_LOCALE: 'de-CH'",
                              "XQ:qv-localization/src/lib:265 selected translations for DE based on detected locale de-CH",
                          }));
    ASSERT_NE(app_default_locale_for_telemetry(), nullptr);
    // The canonical name of the chosen translation, not the detected tag de-CH.
    EXPECT_EQ(app_default_locale_for_telemetry()->to_string(), "de");
    // The timer writes its two trace lines around the detection.
    const auto lines = capture().lines();
    // Two lines from the timer and the two compared above. An ASSERT, as front() and back() need a
    // list that is not empty.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.front().target, "XQ:qv-localization/src/lib:220");
    EXPECT_EQ(lines.front().message, ">detecting locale for localization");
    EXPECT_EQ(lines.back().target, "XQ:qv-localization/src/lib:220");
    // Compares the beginning only; what follows the parenthesis is left open.
    EXPECT_EQ(lines.back().message.rfind("<detecting locale for localization (", 0), 0u);
}

// Set and empty is unset, as for the system's variables: LANG then decides.
TEST_F(Detection, EmptyQvLocaleIsTakenAsUnset) {
    // The value of LANG is turned into a tag on the way: the codeset is dropped and the underscore
    // becomes a hyphen, so de_DE.UTF-8 is logged as de-DE.
    environment("", nullptr, nullptr, "de_DE.UTF-8");
    EXPECT_EQ(get_locale(), L::DE);
    EXPECT_EQ(messages(), (Messages{
                              "XQ:qv-localization/src/lib:239 system locale detected as 'de-DE'",
                              "XQ:qv-localization/src/lib:265 selected translations for DE based on detected locale de-DE",
                          }));
}

// QV_LOCALE takes the POSIX form that LANG takes, as well as a language tag; it still wins.
TEST_F(Detection, QvLocaleInThePosixForm) {
    // QV_LOCALE, result
    const std::tuple<const char*, L> cases[] = {
        {"de_DE.UTF-8", L::DE}, {"pt_BR", L::PT_BR}, {"zh_TW.UTF-8", L::ZH_TW}, {"nl_BE@euro", L::NL},
    };
    for (const auto& [qv_locale, expected] : cases) {
        // LANGUAGE and LANG name French and Italian, which no row expects, so a value of QV_LOCALE
        // that was passed over would show at once.
        environment(qv_locale, "fr", nullptr, "it_IT.UTF-8");
        // Without this, front() below would still be the line of the first row.
        capture().clear();
        EXPECT_EQ(get_locale(), expected) << qv_locale;
        ASSERT_FALSE(messages().empty());
        // The log shows the variable as it was written, with underscore and codeset, not the tag
        // made from it.
        EXPECT_EQ(messages().front(),
                  std::string("XQ:qv-localization/src/lib:226 detected locale from QV_LOCALE: '") + qv_locale + "'");
    }
}

// A modifier without a codeset (de_DE@euro) is dropped as a codeset is, in QV_LOCALE as in LANG:
// German with its region, which a tag that kept "@euro" would lose, and the system's locale de-DE.
TEST_F(Detection, AModifierWithoutACodesetIsDropped) {
    for (const bool inQvLocale : {true, false}) {
        SCOPED_TRACE(inQvLocale ? "QV_LOCALE" : "LANG");
        if (inQvLocale) environment("de_DE@euro", nullptr, nullptr, "it_IT.UTF-8");
        else environment(nullptr, nullptr, nullptr, "de_DE@euro");
        capture().clear();
        EXPECT_EQ(get_locale(), L::DE);
        ASSERT_FALSE(messages().empty());
        // The supported locale is DE with or without a region, so only this line, which names
        // de-DE, shows that the region was kept.
        EXPECT_EQ(messages().back(),
                  "XQ:qv-localization/src/lib:265 selected translations for DE based on detected locale de-DE");
    }
    // Relies on the loop ending with the LANG case: its environment is still in place here, with
    // de_DE@euro as the system's locale.
    ASSERT_TRUE(try_get_sys_locale().has_value());
    EXPECT_EQ(try_get_sys_locale()->to_string(), "de-DE");
}

TEST_F(Detection, UnparsableQvLocaleFallsBack) {
    // In QV_LOCALE, "C" is taken as a wish that cannot be met, so it is logged and then replaced
    // by en-US. In LANG it counts as no locale at all, as NoSystemLanguage shows.
    environment("C");
    EXPECT_EQ(get_locale(), L::EN_US);
    EXPECT_EQ(messages(), (Messages{
                              "XQ:qv-localization/src/lib:226 detected locale from QV_LOCALE: 'C'",
                              "XQ:qv-localization/src/lib:254 C isn't directly supported; falling back to en-US",
                              "XQ:qv-localization/src/lib:265 selected translations for EN_US based on detected locale en-US",
                          }));
}

TEST_F(Detection, InvalidUtf8QvLocaleIsIgnored) {
    // The byte 0xFF never occurs in UTF-8. The first message is then the one about the system
    // locale, so the variable is not even reported as detected.
    environment("\xff", "ja_JP.UTF-8");
    EXPECT_EQ(get_locale(), L::JA);
    EXPECT_EQ(messages().front(), "XQ:qv-localization/src/lib:239 system locale detected as 'ja-JP'");
}

TEST_F(Detection, SystemLanguageMapsToSupportedLocale) {
    // LANGUAGE, result
    const std::tuple<const char*, L> cases[] = {
        {"zh-Hant-HK", L::ZH_TW}, {"zh-Hans-CN", L::ZH_CN}, {"zh_TW", L::ZH_TW}, {"zh", L::ZH_CN},
        {"pt-PT", L::PT_BR},      {"es-419", L::ES_ES},     {"en-GB", L::EN_US}, {"sv-SE", L::EN_US},
        {"de-AT:fr", L::DE},      {"nl_BE.UTF-8", L::NL},   {"ru_RU@euro", L::RU}, {"eo", L::EO},
    };
    // The rows show how a tag is narrowed down. The script decides for Chinese, so zh-Hant-HK
    // gives ZH_TW, while plain zh gives ZH_CN. A region without its own translation falls to the
    // one for its language, so pt-PT gives PT_BR. A language without any, like sv-SE, gives EN_US.
    // In de-AT:fr the first entry is used.
    for (const auto& [language, expected] : cases) {
        environment(nullptr, language);
        EXPECT_EQ(get_locale(), expected) << language;
    }
    // The lines are not cleared between rows, so the first message belongs to the first row.
    // Reordering the table would change this check and the one on the remembered locale below.
    EXPECT_EQ(messages().front(), "XQ:qv-localization/src/lib:239 system locale detected as 'zh-Hant-HK'");
    // DETECTED_LOCALE keeps the first detection's locale.
    EXPECT_EQ(app_default_locale_for_telemetry()->to_string(), "zh-TW");
}

TEST_F(Detection, SystemVariablesInOrder) {
    // LANGUAGE, LC_ALL, LC_MESSAGES, LANG, result
    const std::tuple<const char*, const char*, const char*, const char*, L> cases[] = {
        {nullptr, "fr_FR.UTF-8", nullptr, "de_DE.UTF-8", L::FR},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", L::DE},
        {"", "", nullptr, "it_IT", L::IT},
        {":ko", nullptr, nullptr, "it_IT", L::IT},
        {nullptr, "C.UTF-8", nullptr, "de_DE.UTF-8", L::EN_US},
        {"POSIX", nullptr, nullptr, "de_DE.UTF-8", L::EN_US},
        // LC_MESSAGES comes after LC_ALL and before LANG.
        {nullptr, nullptr, "nl_NL.UTF-8", "de_DE.UTF-8", L::NL},
        {nullptr, "fr_FR.UTF-8", "nl_NL.UTF-8", "de_DE.UTF-8", L::FR},
        {"ja", nullptr, "nl_NL.UTF-8", nullptr, L::JA},
        {nullptr, nullptr, "", "de_DE.UTF-8", L::DE},
    };
    // An empty variable is passed over, and so is ":ko" as a whole, because its first entry is
    // empty: LANG decides and the result is Italian, not Korean. "C.UTF-8" and "POSIX" are not
    // passed over: they end the search with EN_US even though LANG names German.
    for (const auto& [language, lc_all, lc_messages, lang, expected] : cases) {
        environment(nullptr, language, lc_all, lang, lc_messages);
        EXPECT_EQ(get_locale(), expected) << (lc_messages ? lc_messages : "") << " " << (lang ? lang : "");
    }
}

TEST_F(Detection, NoSystemLanguage) {
    environment(nullptr, nullptr, nullptr, "C");
    EXPECT_EQ(get_locale(), L::EN_US);
    EXPECT_EQ(messages(), (Messages{
                              "XQ:qv-localization/src/lib:237 no system locale detected; defaulting to en-US",
                              "XQ:qv-localization/src/lib:265 selected translations for EN_US based on detected locale en-US",
                          }));
    // The two functions differ only in how they report this case: one returns nothing, the other
    // puts en-US in its place.
    EXPECT_FALSE(try_get_sys_locale().has_value());
    EXPECT_EQ(get_sys_locale().to_string(), "en-US");
}

TEST_F(Detection, SetLocaleFirstNeverDetects) {
    environment("de");
    // QV_LOCALE names German, but with a locale already set the variable is never consulted:
    // nothing is logged, and no detected locale is remembered.
    set_locale(L::FR);
    EXPECT_EQ(get_locale(), L::FR);
    EXPECT_EQ(default_supported_locale(), L::FR);
    EXPECT_TRUE(capture().lines().empty());
    EXPECT_EQ(app_default_locale_for_telemetry(), nullptr);
}

TEST_F(Detection, UnsetDetectsAgainButKeepsTheFirstDetected) {
    environment("de");
    EXPECT_EQ(get_locale(), L::DE);
    ::setenv("QV_LOCALE", "ko", 1);
    // The variable was changed with setenv directly, since environment() would also empty the
    // cache and hide what is tested here.
    EXPECT_EQ(get_locale(), L::DE) << "cached";
    unset_locale();
    EXPECT_EQ(LOCALE.load(), 0u);
    EXPECT_EQ(get_locale(), L::KO);
    // A later detection changes the locale in use but not the remembered one, which stays at the
    // first result.
    EXPECT_EQ(app_default_locale_for_telemetry()->to_string(), "de");
}

TEST_F(Detection, OutOfRangeCacheCountsAsUnset) {
    environment("nl");
    // Valid values run from 1 to 13, so 14 is the first one past the end.
    LOCALE.store(14);
    EXPECT_EQ(get_locale(), L::NL);
    // Detection replaced the invalid 14 with 9, the number of NL, so the cache is usable again.
    EXPECT_EQ(LOCALE.load(), 9u);
    // A value-initialised enum is 0, the same number that marks an empty cache.
    set_locale(SupportedLocales{});
    EXPECT_EQ(LOCALE.load(), 0u);
    EXPECT_EQ(get_locale(), L::NL) << "a value-initialised locale unsets the cache";
}

// What the detection's lines show, for any caller that logs these values.
TEST(LogForms, LocalesByDisplayFormSupportedLocalesByVariantName) {
    // A locale is logged the same way with or without the wrapper, by its tag, while the enum is
    // logged by the name of its enumerator: zh-TW against ZH_TW.
    EXPECT_EQ(qv_log::to_log_string(LoggableLocale{canonical_locale(L::ZH_TW)}), "zh-TW");
    EXPECT_EQ(qv_log::to_log_string(canonical_locale(L::DE)), "de");
    EXPECT_EQ(qv_log::to_log_string(L::ZH_TW), "ZH_TW");
    // A value outside the table stands for en-US, like the phrases' default branch.
    EXPECT_EQ(qv_log::to_log_string(LoggableLocale{canonical_locale(SupportedLocales{})}), "en-US");
}

TEST_F(Configuration, SnapshotsBothLocales) {
    environment(nullptr, "de-CH-1996", nullptr, nullptr);
    const LocaleConfiguration c;
    EXPECT_EQ(LOCALE.load(), 2u) << "constructing it detected the locale";
    // The two locales keep different amounts of detail. The one for the interface is the canonical
    // name of the chosen translation, while the one for times keeps the region and variant of the
    // system's tag.
    EXPECT_EQ(c.ui_locale.to_string(), "de");
    EXPECT_EQ(c.get_time_locale(), get_sys_locale());
    EXPECT_EQ(c.get_time_locale().to_string(), "de-CH-1996");

    // With no system language and the interface set by hand, the two are seen to be independent:
    // the time locale falls back to en-US and does not follow pt-BR.
    environment(nullptr, nullptr, nullptr, nullptr);
    set_locale(L::PT_BR);
    const LocaleConfiguration d;
    EXPECT_EQ(d.ui_locale.to_string(), "pt-BR");
    EXPECT_EQ(d.get_time_locale().to_string(), "en-US");
}

TEST_F(Configuration, ReadsFromItsSerializedForm) {
    using nlohmann::json;
    const auto ok = locale_configuration_from_json(json::parse(R"({"system_locale": "de-CH-1996", "ui_locale": "de"})"));
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->get_time_locale().to_string(), "de-CH-1996");
    EXPECT_EQ(ok->ui_locale.to_string(), "de");
    // The form without field names, a list of both values, is accepted as well.
    EXPECT_TRUE(locale_configuration_from_json(json::parse(R"(["en-US", "fr"])")).has_value());
    // input, error
    const std::tuple<const char*, const char*> bad[] = {
        {"42", "invalid type: integer `42`, expected struct LocaleConfiguration"},
        {R"("de")", "invalid type: string \"de\", expected struct LocaleConfiguration"},
        {R"({"ui_locale": "de"})", "missing field `system_locale`"},
        {R"({"system_locale": "de", "ui_locale": "de", "x": 1})", "unknown field `x`, expected `system_locale` or `ui_locale`"},
        {R"({"system_locale": "de", "ui_locale": 3})", "invalid type: integer `3`, expected a locale name, like \"en-US\""},
    };
    for (const auto& [input, error] : bad) {
        // The inputs are well-formed JSON, since json::parse would throw otherwise; what is
        // refused is their shape.
        const auto r = locale_configuration_from_json(json::parse(input));
        ASSERT_FALSE(r.has_value()) << input;
        EXPECT_EQ(r.error().message, error) << input;
    }
}

TEST_F(HumanReadable, NamesInTheirOwnLanguage) {
    environment(nullptr);
    // Japanese is current throughout, so a name that depended on the current locale would not come
    // out as "Deutsch" or "Español (ES)".
    set_locale(L::JA);
    set_doubled(false);
    // value, name
    const std::tuple<L, const char*> cases[] = {
        {L::EN_US, "English (US)"}, {L::PT_BR, "Português (BR)"}, {L::ES_ES, "Español (ES)"},
        {L::ZH_TW, "繁體中文"},     {L::DE, "Deutsch"},
    };
    for (const auto& [locale, name] : cases) EXPECT_EQ(human_readable(locale), name);
    EXPECT_EQ(human_readable(SupportedLocales{}), "English (US)");
    set_doubled(true);
    // Only the language name is a doubled text; the region in parentheses is added once, after it.
    EXPECT_EQ(human_readable(L::EN_US), "English English (US)");
}

}  // namespace
