#pragma once
// Helpers shared by the catalogue behaviour tests of every area.

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace catalogue_test {

namespace ql = qv_localization;
using L = ql::SupportedLocales;

inline constexpr std::array kAllLocales = {L::EN_US, L::DE, L::EO, L::ES_ES, L::FR,    L::IT,   L::JA,
                                           L::KO,    L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW};

inline const char* name(L locale) {
    constexpr std::array<const char*, 14> names = {"?",  "en-US", "de", "eo",    "es-ES", "fr",    "it",
                                                   "ja", "ko",    "nl", "pt-BR", "ru",    "zh-CN", "zh-TW"};
    return names[static_cast<std::size_t>(locale)];
}

inline void use(L locale, bool doubled = false) {
    ql::set_locale(locale);
    ql::set_doubled(doubled);
}

inline std::string twice(const std::string& s) { return s + " " + s; }

inline std::string text(const auto& phrase) { return phrase.template localize<std::string>(); }

inline bool listed(std::initializer_list<L> locales, L locale) {
    for (L l : locales) {
        if (l == locale) return true;
    }
    return false;
}

inline bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

inline std::size_t occurrences(std::string_view haystack, std::string_view needle) {
    std::size_t n = 0;
    for (auto at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// A phrase (or a phrase with fixed arguments) shows the English bytes exactly in the listed
// locales and a text of its own everywhere else.
inline void expect_english_only_in(const std::function<std::string()>& make, std::initializer_list<L> english,
                                   const char* what) {
    use(L::EN_US);
    const std::string en = make();
    for (L locale : kAllLocales) {
        if (locale == L::EN_US) continue;
        use(locale);
        const std::string got = make();
        EXPECT_FALSE(got.empty()) << what << " in " << name(locale);
        EXPECT_EQ(got == en, listed(english, locale)) << what << " in " << name(locale) << ": " << got;
    }
}

struct Case {
    L locale;
    std::function<std::string()> make;
    std::string expected;
};

inline void expect_cases(const std::vector<Case>& cases, bool doubled = false) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        use(cases[i].locale, doubled);
        EXPECT_EQ(cases[i].make(), cases[i].expected) << "case " << i << " in " << name(cases[i].locale);
    }
}

// A text's length in bytes, in the given locale and doubled state.
struct LengthCase {
    L locale;
    bool doubled;
    std::function<std::string()> make;
    std::size_t bytes;
};

inline void expect_lengths(const std::vector<LengthCase>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        use(cases[i].locale, cases[i].doubled);
        EXPECT_EQ(cases[i].make().size(), cases[i].bytes) << "case " << i << " in " << name(cases[i].locale);
    }
}

// A count phrase's text for each count, in the given locale.
struct CountCase {
    L locale;
    std::uint32_t count;
    std::string expected;
};

template <class Make>
void expect_counts(const std::vector<CountCase>& cases, Make make) {
    for (const CountCase& c : cases) {
        use(c.locale);
        EXPECT_EQ(make(c.count), c.expected) << name(c.locale) << " count " << c.count;
    }
}

// The four equality forms must agree with each other; `expected` says what they all give.
template <class Phrase>
void expect_equality(const Phrase& phrase, const std::string& s, bool expected, const char* what) {
    const std::string_view sv = s;
    EXPECT_EQ(phrase == sv, expected) << what << " == \"" << s << '"';
    EXPECT_EQ(phrase == s, expected) << what << " == std::string \"" << s << '"';
    EXPECT_EQ(sv == phrase, expected) << "\"" << s << "\" == " << what;
    EXPECT_EQ(s == phrase, expected) << "std::string \"" << s << "\" == " << what;
}

// Two phrase types that share their texts give the same bytes in every locale and doubled state,
// through every operation, and stay types of their own.
template <class A, class B>
void expect_same_texts(const char* what) {
    static_assert(!std::is_same_v<A, B>, "a phrase that shares texts stays a type of its own");
    for (L locale : kAllLocales) {
        for (bool doubled : {false, true}) {
            use(locale, doubled);
            const std::string a = text(A{});
            EXPECT_EQ(text(B{}), a) << what << " in " << name(locale) << (doubled ? " doubled" : "");
            EXPECT_EQ(B{}.template localize<std::string_view>(), A{}.template localize<std::string_view>()) << what;
            EXPECT_TRUE(B{} == a) << what << " in " << name(locale);
            EXPECT_TRUE(a == B{}) << what << " in " << name(locale);
            EXPECT_EQ(B{}.more_actions(), A{}.more_actions()) << what << " in " << name(locale);
        }
    }
}

}  // namespace catalogue_test
