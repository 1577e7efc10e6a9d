// The C interface over the real catalogue.

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <qv_localization/core_localization.h>
#include <qv_localization/qv_localization.hpp>

namespace {

using namespace qv_localization;

std::string text_of(std::uint32_t number) {
    char* s = core_localized_string(static_cast<LocalizablePhrase>(number));
    if (s == nullptr) return "<null>";
    std::string copy(s);
    free_cstring(s);
    return copy;
}

template <class P>
std::string phrase_text() {
    return P{}.template localize<std::string>();
}

// The phrase types under the constants' names; 26 names no phrase type of its own.
namespace named {
using namespace qv_localization::Phrase;
using InstallerErrorContactSupportButtonTitle = InstallerButtonTitleContactSupport;
}  // namespace named

// Expands the phrase list to one case per constant, so the expected text comes from the C++ type
// of the same name and not from a second table that would need upkeep.
std::string expected_text(std::uint32_t number) {
    switch (number) {
#define QV_CASE(name, value) \
    case value: return phrase_text<named::name>();
        QV_LOCALIZABLE_PHRASES(QV_CASE)
#undef QV_CASE
        default: return "<none>";
    }
}

TEST(CInterface, EveryNumberGivesItsPhraseInEveryLocaleAndDoubledState) {
    for (bool doubled : {false, true}) {
        set_doubled(doubled);
        for (std::uint8_t l = 1; l <= 13; ++l) {
            set_locale(static_cast<SupportedLocales>(l));
            for (std::uint32_t n = 0; n <= 48; ++n) EXPECT_EQ(text_of(n), expected_text(n)) << n;
            // These three checks do not go through expected_text, so a mistake in the list that
            // both sides share would still show.
            EXPECT_EQ(text_of(14), text_of(26));
            EXPECT_EQ(text_of(4), phrase_text<Phrase::InstallAppProgress>());
            EXPECT_EQ(text_of(13), phrase_text<Phrase::ExitMenuTitle>());
        }
    }
}

TEST(CInterface, DoubledQuitAndLocaleChanges) {
    set_locale(SupportedLocales::EN_US);
    set_doubled(true);
    EXPECT_EQ(text_of(13), "Quit Quit");
    set_doubled(false);
    set_locale(SupportedLocales::DE);
    EXPECT_EQ(text_of(6),
              "Die Download-Datei konnte nicht validiert werden. Versuchen Sie es erneut oder kontaktieren Sie "
              "unseren Support.");
    set_locale(SupportedLocales::FR);
    EXPECT_EQ(text_of(6),
              "Nous n'avons pas été en mesure de valider le fichier téléchargé. Essayez à nouveau ou contactez "
              "l'assistance.");
}

TEST(CInterface, NumbersOutsideTheTableGiveNull) {
    // 49 is the first number after the last valid one, 48; 0xFFFFFFFF is the largest that 32 bits
    // hold.
    for (std::uint32_t n : {49u, 50u, 1000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(core_localized_string(static_cast<LocalizablePhrase>(n)), nullptr) << n;
    }
    // Freeing null has to be harmless, because null is what the lookup hands out for such a
    // number.
    free_cstring(nullptr);
}

TEST(CInterface, EachCallReturnsAFreshBuffer) {
    set_locale(SupportedLocales::EN_US);
    char* a = core_localized_string(LocalizablePhrase::InstallerButtonTitleQuit);
    char* b = core_localized_string(LocalizablePhrase::InstallerButtonTitleQuit);
    // Both buffers are still allocated here, so equal addresses could only mean a shared buffer.
    // Freeing `a` earlier would let the allocator reuse its address.
    EXPECT_NE(a, b);
    EXPECT_STREQ(a, b);
    free_cstring(a);
    free_cstring(b);
}

TEST(CInterface, FirstCallDetectsTheLocale) {
    ::setenv("QV_LOCALE", "ru", 1);
    // Emptying the cache makes the next lookup detect the locale again; 11 is the value of RU.
    unset_locale();
    set_doubled(false);
    EXPECT_EQ(text_of(13), "Выход");
    EXPECT_EQ(LOCALE.load(), 11u);
}

TEST(CInterface, InitFillsTheCacheAndChangesNoAnswer) {
    ::setenv("QV_LOCALE", "ko", 1);
    unset_locale();
    set_doubled(false);
    core_localization_init();
    EXPECT_EQ(LOCALE.load(), 8u);
    EXPECT_EQ(text_of(13), "종료");
    // With IT stored and QV_LOCALE still `ko`, an init that detected again would leave 8 here
    // instead of 6.
    set_locale(SupportedLocales::IT);
    core_localization_init();
    EXPECT_EQ(LOCALE.load(), 6u) << "an already cached locale stays";
}

TEST(CInterface, VersionSymbols) {
    EXPECT_EQ(QuorvelCoreLocalizationVersionNumber, 1.0);
    EXPECT_STREQ(reinterpret_cast<const char*>(QuorvelCoreLocalizationVersionString),
                 "@(#)PROGRAM:QuorvelCoreLocalization  PROJECT:QuorvelFrameworks-1\n");
}

}  // namespace
