// Behaviour of the labs, link, local-file-mount and lock phrases: characters that are easy to
// lose, byte lengths, names each locale keeps, the locales that show English, shared texts, the
// one-text local-file-mount phrases, arguments inserted byte for byte, the idle-lock plural,
// doubled text, more_actions, equality and display. Every phrase of the area is already walked in
// every locale by the catalogue walk; these tables hold what the texts single out.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;
using namespace std::string_view_literals;

// The tests pin the exact bytes of a group of localized phrases. Each check follows one path:
// use() sets the current locale and, if asked, doubled text; a phrase is built and read through
// text(), localize, more_actions(), operator== or the stream operator; the result is held against
// a literal or another phrase. That locale and doubled state is shared by all the tests and
// outlives a statement, so use() must run before a phrase is read, and a string needed after a
// switch has to be kept as a std::string first.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// Goes through the phrase's stream operator rather than text(), so comparing the two results
// checks that display and conversion give the same bytes.
template <class Phrase>
std::string shown(const Phrase& phrase) {
    std::ostringstream out;
    out << phrase;
    return out.str();
}

// A lower-case first letter, in Latin or Cyrillic script.
bool starts_lower(std::string_view s) {
    // The view must not be empty, because s[0] is read without a length test. The cast to unsigned
    // char matters where char is signed: the byte 0xD0 would be negative there, would pass as
    // below 0x80 and would never match the Cyrillic branch.
    const auto b0 = static_cast<unsigned char>(s[0]);
    // A byte below 0x80 is a whole ASCII character in UTF-8, so the answer is known here and a
    // text of one letter never reaches the read of a second byte.
    if (b0 < 0x80) return b0 >= 'a' && b0 <= 'z';
    // In well-formed UTF-8 a character that starts at 0x80 or above has at least two bytes, so
    // s[1] exists for every text that gets this far.
    const auto b1 = static_cast<unsigned char>(s[1]);
    // Lower-case Russian letters lie in two runs: U+0430 to U+043F is encoded D0 B0 to D0 BF, and
    // U+0440 to U+044F is encoded D1 80 to D1 8F. So "п" (D0 BF) passes and "П" (D0 9F) does not.
    // Letters outside the runs, such as "ё" (D1 91) or an accented Latin "é" (C3 A9), count as not
    // lower case, which matters if a text comes to start with one.
    return (b0 == 0xD0 && b1 >= 0xB0) || (b0 == 0xD1 && b1 <= 0x8F);
}

// ---------------------------------------------------------------------------------------------
// Texts

TEST(LabsLinkLockTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // Typographic apostrophes of the English texts, kept by eo, which shows them.
        {L::EN_US, [] { return text(P::LockScreenErrorBiometryEnrollmentChanged{}); },
         "Your system\u2019s security settings have changed. Enter your password to unlock."},
        {L::EO, [] { return text(P::LockScreenSorryTryAgain{}); }, "That didn\u2019t work. Please try again."},
        // No-break spaces of the French questions and day counts; two blanks between sentences.
        {L::FR, [] { return text(P::LabsAutoTypeFeedbackTitle{}); }, "Trouvez-vous la saisie automatique utile\u00a0?"},
        {L::FR, [] { return text(P::LabsCustomBrowsersFeedbackTitle{}); },
         "Les navigateurs personnalisés vous sont-ils utiles\u00a0?"},
        {L::FR, [] { return text(P::LabsCustomBrowsersExperimentTitle{}); },
         "Activer la prise en charge de navigateurs personnalisés"},
        // ASCII apostrophes in French and Italian where the texts elide.
        {L::FR, [] { return text(P::LinkItemModalNoOtherItemsDescription{}); }, "Essayez d'abord d'ajouter un autre élément"},
        {L::FR, [] { return text(P::LinkItemModalNoOtherItemsTitle{}); }, "Vous n'avez aucun autre élément"},
        {L::FR, [] { return text(P::LockScreenBiometricUnlockSystemAuth{}); },
         "Déverrouiller avec l'authentification du système"},
        {L::FR, [] { return text(P::LockScreenDeviceUnlock{}); }, "Déverrouiller avec le verrouillage de l'appareil"},
        {L::IT, [] { return text(P::LockScreenBiometricUnlockAppleWatch{}); }, "Sblocca usando l'Apple Watch"},
        {L::IT, [] { return text(P::LockScreenBiometricUnlockSystemAuth{}); },
         "Sblocca utilizzando l'autenticazione di sistema"},
        // German quotation marks around the interval.
        {L::DE, [] { return text(P::LockScreenErrorBiometryExpiredOneDay{}); },
         "Die Passwortbestätigung ist auf \u201etäglich\u201c eingestellt."},
        // Full stops: ASCII after Japanese and Traditional Chinese here, ideographic in zh-CN.
        {L::JA, [] { return text(P::LearnMoreAboutUsingMarkdown{}); }, "Markdown の使い方を詳しく知る."},
        {L::ZH_TW, [] { return text(P::LearnMoreAboutUsingMarkdown{}); }, "進一步瞭解如何使用 Markdown."},
        {L::ZH_CN, [] { return text(P::LearnMoreAboutUsingMarkdown{}); }, "了解关于使用 Markdown 的更多内容。"},
        // Slips that belong to the texts.
        {L::KO, [] { return text(P::LabsFeatureFlagsResetOverridesButtonDescription{}); }, "기능 플래그 재샐정"},
        {L::KO, [] { return text(P::LabsFeatureFlagsResetOverridesButtonLabel{}); }, "재설정"},
        {L::NL, [] { return text(P::LockReasonEnableAndroidDeviceUnlock{}); },
         "Je moet het wachtwoord van je account invoeren om met je appaaat te kunnen ontgrendelen."},
        {L::EO, [] { return text(P::LockScreenUnlockUsingDevicePIN{}); }, "Malŝlosi per Paskodon"},
        {L::JA, [] { return text(P::LargeMapActionLabel{}); }, "大きな地図でを表示"},
        {L::PT_BR, [] { return text(P::LabsPrivacyModeFeedbackTitle{}); }, "Você acha o Modo Anti-Peek útil?"},
        {L::RU, [] { return text(P::LockReasonEnableAppleDevicePin{}); },
         "Перед использованием пароля вам необходимо ввести пароль от своего устройства."},
        {L::ZH_CN, [] { return text(P::LockReasonOnlyLockedAccountsRemain{}); }, "在移除帐户前锁定 Quorvel。"},
        {L::ZH_TW, [] { return text(P::LockReasonOnlyLockedAccountsRemain{}); }, "在移除帳號前鎖定 Quorvel。"},
        // Other quoted texts.
        {L::JA, [] { return text(P::LabsCustomBrowsersExperimentSubtitle{}); },
         "Quorvelが明示的に審査していないブラウザに接続する。"},
        {L::KO, [] { return text(P::LabsCustomBrowsersExperimentSubtitle{}); },
         "Quorvel가 명시적으로 지원하지 않는 브라우저에 연결합니다."},
        {L::ZH_CN, [] { return text(P::LabsCustomBrowsersExperimentSubtitle{}); }, "连接到未经 Quorvel 明确审查的浏览器。"},
        {L::ZH_TW, [] { return text(P::LabsCustomBrowsersExperimentSubtitle{}); }, "連接到未經 Quorvel 明確審查的瀏覽器。"},
        {L::EO, [] { return text(P::LabsAutoTypeExperimentTitle{}); }, "Aŭta-tajpo"},
        {L::DE, [] { return text(P::LastPassSharedItemSectionTitle{}); }, "Freigabe-Metadaten"},
        {L::FR, [] { return text(P::LastPassSharedItemSectionTitle{}); }, "partage des métadonnées"},
        {L::NL, [] { return text(P::LastPassSharedItemSectionTitle{}); }, "metadata delen"},
        {L::DE, [] { return text(P::LinkItemAddMoreLabel{}); }, "Weiteres Objekt hinzufügen"},
        {L::PT_BR, [] { return text(P::LockMenuTitle{}); }, "Bloquear o Quorvel"},
        {L::JA, [] { return text(P::LockMenuTitle{}); }, "Quorvelをロックする"},
        {L::ZH_CN, [] { return text(P::LockScreenBiometricUnlockAppleFaceId{}); }, "使用面容 ID 解锁"},
        {L::ZH_CN, [] { return text(P::LockScreenBiometricUnlockAppleTouchId{}); }, "使用触控 ID 解锁"},
        {L::ZH_TW, [] { return text(P::LockScreenBiometricUnlockAppleFaceId{}); }, "使用 Face ID 解鎖"},
        {L::ZH_TW, [] { return text(P::LockScreenBiometricUnlockAppleTouchId{}); }, "使用 Touch ID 解鎖"},
        {L::RU, [] { return text(P::MakeAFreshStart{}); }, "Начать заново с пустого аккаунта"},
        {L::ZH_CN, [] { return text(P::MakeAFreshStart{}); }, "以空帐户开始"},
        {L::ZH_TW, [] { return text(P::MakeAFreshStart{}); }, "以空帳號開始"},
        {L::IT, [] { return text(P::MakeAFreshStart{}); }, "Installazione pulita"},
        {L::DE, [] { return text(P::MakeLowerCase{}); }, "In Kleinbuchstaben ändern"},
        {L::EO, [] { return text(P::LockScreenBiometricUnlock{}); }, "Malŝlosi per biometrioj"},
        {L::EO, [] { return text(P::LockScreenBiometricUnlockSystemAuth{}); }, "Malŝlosi per sistema aŭtentigo"},
        {L::EO, [] { return text(P::LoadingStandaloneLabel{}); }, "Ŝargante"},
        {L::JA, [] { return text(P::LoadingStandaloneLabel{}); }, "読み込み中"},
        {L::EO, [] { return text(P::LinkItemModalTitle{}); }, "Elektu eron"},
        {L::EO, [] { return text(P::LockedAccount{}); }, "Ŝlosita konto"},
        {L::EO, [] { return text(P::LockMenuTitle{}); }, "Ŝlosu Quorvel"},
        {L::EO, [] { return text(P::LabsFeatureFlagsResetOverridesButtonLabel{}); }, "Restarigi"},
    });
}

// Zero-width spaces, no-break spaces, double blanks and closing line feeds can vanish in an edit
// without a visible trace. Each is therefore both counted or located and, for some phrases, shown
// to matter to operator==.
TEST(LabsLinkLockTexts, InvisibleCharactersAndLineFeeds) {
    use(L::RU);
    const std::string ru = text(P::LabsPrivacyModeDescription{});
    // The count and the next check work together: two zero-width spaces in the whole text, and two
    // side by side after one word, leave no room for a third elsewhere.
    EXPECT_EQ(occurrences(ru, "\u200b"), 2u);
    EXPECT_TRUE(contains(ru, "такую \u200b\u200bкак"));

    use(L::PT_BR);
    const std::string pt = text(P::LabsSnippetsExperimentDescription{});
    EXPECT_EQ(occurrences(pt, "\u200b"), 2u);
    EXPECT_TRUE(contains(pt, "reutilizáveis \u200b\u200be "));
    std::string pt_plain = pt;
    // U+200B takes three bytes in UTF-8 (E2 80 8B). find gives the first one and the check above
    // has shown that the second follows at once, so erasing six bytes removes both and nothing
    // else.
    pt_plain.erase(pt_plain.find("\u200b"), 6);
    // Both strings look alike on screen, yet the comparison must fail: equality works on bytes and
    // ignores no invisible character.
    EXPECT_FALSE(P::LabsSnippetsExperimentDescription{} == pt_plain);

    // The zh-CN description ends in two line feeds, in both copies of its doubled form too.
    use(L::ZH_CN);
    // Kept as an owned string because it is the yardstick for the doubled form, which is read
    // after the state has changed.
    const std::string zh = text(P::LabsPrivacyModeDescription{});
    // U+3002 is the ideographic full stop. Including it in the suffix shows that exactly two line
    // feeds follow the last sentence, since a third would push the stop out of place.
    EXPECT_TRUE(zh.ends_with("\u3002\n\n"));
    EXPECT_EQ(shown(P::LabsPrivacyModeDescription{}), zh);
    // A line feed is one byte, so size() - 2 cuts off just the two at the end: 131 bytes become
    // 129. The shortened text must not compare equal.
    EXPECT_FALSE(P::LabsPrivacyModeDescription{} == zh.substr(0, zh.size() - 2));
    use(L::ZH_CN, true);
    // The joint is a single blank even though the first copy ends in line feeds; nothing is
    // trimmed. In bytes this is 131 + 1 + 131 = 263, the doubled length that LengthsCountBytes
    // expects.
    EXPECT_EQ(text(P::LabsPrivacyModeDescription{}), zh + " " + zh);
    // Looks at the joint itself: the closing line feeds of the first copy, the blank, then U+542F,
    // the character that starts the second copy.
    EXPECT_TRUE(contains(text(P::LabsPrivacyModeDescription{}), "\n\n \u542f"));
    for (L locale : kAllLocales) {
        if (locale == L::ZH_CN) continue;
        use(locale);
        // Line feeds belong to one locale's text alone, so a line feed found in another locale
        // means that its entry has been altered or mixed up with the zh-CN one.
        EXPECT_FALSE(contains(text(P::LabsPrivacyModeDescription{}), "\n")) << name(locale);
    }

    // French: five no-break spaces in the long description, between "sites" and "Web" and around
    // each "+" of the keys; none elsewhere in it.
    use(L::FR);
    // use() was called with the locale alone, and that has to leave doubling off even though the
    // state was switched on earlier in this test. With doubled text the count below would be ten,
    // not five.
    const std::string fr = text(P::LabsAutoTypeExperimentLongDescription{});
    EXPECT_EQ(occurrences(fr, "\u00a0"), 5u);
    EXPECT_TRUE(contains(fr, "sites\u00a0Web"));
    // The borrowed form is copied into a std::string before the comparison, so both sides are
    // owned strings and a mismatch is a difference in bytes, not in type.
    EXPECT_EQ(fr, std::string(P::LabsAutoTypeExperimentLongDescription{}.localize<std::string_view>()));
    // The two blanks between the sentences are part of the text.
    // FollowsTheCurrentLocaleAndDoubledState removes one of them and expects the comparison to
    // fail.
    EXPECT_TRUE(contains(text(P::LockScreenErrorBiometryLockedOutBySystemSso{}), "système.  Vous"));
    EXPECT_TRUE(text(P::LabsSnippetsFeedbackTitle{}).ends_with("\u00a0?"));
    // The three strings are made when the loop starts, while French is current, and they live as
    // long as the loop does, so binding them by reference is sound.
    for (const std::string& interval : {text(P::LockScreenErrorBiometryExpiredOneWeek{}),
                                        text(P::LockScreenErrorBiometryExpiredTwoWeeks{}),
                                        text(P::LockScreenErrorBiometryExpiredThirtyDays{})}) {
        EXPECT_TRUE(contains(interval, "\u00a0jours")) << interval;
    }
    // The counterpart of the loop above: the one-day phrase has to stay free of no-break spaces,
    // unlike the three intervals counted in "jours".
    EXPECT_FALSE(contains(text(P::LockScreenErrorBiometryExpiredOneDay{}), "\u00a0"));
}

// std::string::size() counts bytes, not characters, so a changed accent, dash or apostrophe shows
// up here even where the text looks the same.
TEST(LabsLinkLockTexts, LengthsCountBytes) {
    // The second column is the doubled state. A doubled text of n bytes has 2n + 1, as in 23 and
    // 47 or 105 and 211. A character outside ASCII weighs more than one: the try-again text has 35
    // characters but 37 bytes, as its curly apostrophe takes three. With more_actions the
    // separator counts two: the German label "Feedback geben" gives 14 + 2 + 13 = 29.
    expect_lengths({
        {L::FR, false, [] { return text(P::LabsPrivacyModeFeedbackTitle{}); }, 50},
        {L::ZH_CN, false, [] { return text(P::LabsPrivacyModeDescription{}); }, 131},
        {L::ZH_CN, true, [] { return text(P::LabsPrivacyModeDescription{}); }, 263},
        {L::PT_BR, false, [] { return text(P::LabsSnippetsExperimentDescription{}); }, 152},
        {L::EN_US, false, [] { return text(P::LabsSnippetsExperimentDescription{}); }, 105},
        {L::EN_US, true, [] { return text(P::LabsSnippetsExperimentDescription{}); }, 211},
        {L::FR, false, [] { return text(P::LockScreenErrorBiometryLockedOutBySystemSso{}); }, 124},
        {L::EN_US, false, [] { return text(P::LockScreenErrorBiometryEnrollmentChanged{}); }, 78},
        {L::EN_US, false, [] { return text(P::LockScreenSorryTryAgain{}); }, 37},
        {L::EN_US, false, [] { return text(P::LabsSnippetsToggle{}); }, 23},
        {L::EN_US, true, [] { return text(P::LabsSnippetsToggle{}); }, 47},
        {L::EN_US, true, [] { return text(P::LabsEnded{}); }, 11},
        {L::EN_US, true, [] { return text(P::SettingsPrivacyMode{}); }, 29},
        {L::EN_US, true, [] { return text(P::Lock{}); }, 9},
        {L::EN_US, true, [] { return text(P::LockScreenUnlock{}); }, 13},
        {L::EN_US, true, [] { return text(P::LockScreenErrorBiometryExpiredNever{}); }, 53},
        {L::EN_US, false, [] { return P::LabsSurveyButtonLabel{}.more_actions(); }, 27},
        {L::DE, false, [] { return P::LabsSurveyButtonLabel{}.more_actions(); }, 29},
        {L::EN_US, true, [] { return P::LabsSurveyButtonLabel{}.more_actions(); }, 54},
    });
}

// Most checks here use EXPECT_EQ between a found/not found result and a condition on the locale.
// That tests both directions at once: the term must be there in the named locales and must be
// absent in the others.
TEST(LabsLinkLockTexts, NamesAndTermsEachLocaleKeeps) {
    // The key combination that opens Quick Access, in each locale's words.
    const std::vector<std::pair<L, std::string_view>> keys = {
        {L::EN_US, "(Ctrl+Shift+Space)"},
        {L::EO, "malfermu Quick Access (Ctrl+Shift+Space)"},
        {L::KO, "빠른 액세스를 열고(Ctrl+Shift+Space)"},
        {L::DE, "(Strg+Umschalt+Leertaste)"},
        {L::ES_ES, "(Ctrl+Shift+Espacio)"},
        {L::FR, "(Ctrl\u00a0+\u00a0Maj\u00a0+\u00a0Espace)"},
        {L::IT, "l\u2019Accesso rapido (Ctrl+Shift+Spazio)"},
        {L::JA, "\uff08Ctrl+Shift+Space\uff09"},
        {L::NL, "(Ctrl+Shift+spatiebalk)"},
        {L::PT_BR, "(Ctrl+Shift+Espaço)"},
        {L::RU, "(Ctrl + Shift + Пробел)"},
        {L::ZH_CN, "\uff08Ctrl+Shift+空格\uff09"},
        {L::ZH_TW, "\uff08Ctrl+Shift+空白鍵\uff09"},
    };
    // The combination is matched with its brackets and separators, not just its key names. French
    // would fail with ordinary blanks around the plus signs, and Japanese and Chinese would fail
    // with ASCII brackets in place of the full-width U+FF08 and U+FF09.
    for (const auto& [locale, combination] : keys) {
        use(locale);
        EXPECT_TRUE(contains(text(P::LabsAutoTypeExperimentLongDescription{}), combination)) << name(locale);
    }

    // All phrases in the body are built after use(locale), so every check in one round sees the
    // same locale. The name streamed after each check tells which round failed.
    for (L locale : kAllLocales) {
        use(locale);
        // Held once because it serves as the expected value below, plain for the zh-CN wording and
        // negated for the Latin names.
        const bool zh_cn = locale == L::ZH_CN;
        // The list is built anew in each round, after the switch of locale. Taking it out of the
        // loop would test the texts of a single locale over and over.
        for (const std::string& t :
             {text(P::LabsAutoTypeExperimentLongDescription{}), text(P::LabsCustomBrowsersExperimentSubtitle{}),
              text(P::LabsCustomBrowsersToggle{}), text(P::LabsFeedbackDescription{}), text(P::LockMenuTitle{}),
              text(P::LockReasonIdle{3}), text(P::LockReasonManual{}), text(P::LockReasonOnlyLockedAccountsRemain{})}) {
            EXPECT_TRUE(contains(t, "Quorvel")) << name(locale) << ": " << t;
        }
        // The Brazilian sentence begins with the article "O" before the product name. The equality
        // also makes sure that no other locale picks up that opening.
        EXPECT_EQ(text(P::LockReasonIdle{1}).starts_with("O Quorvel"), locale == L::PT_BR) << name(locale);
        // The arguments are single letters, so they can't supply the name that is searched for; it
        // must come from the template.
        EXPECT_TRUE(contains(text(P::LastPassSharedItemFieldContent{"A"}), "LastPass")) << name(locale);
        EXPECT_TRUE(contains(text(P::LastPassSentSharedItemFieldContent{"A", "B"}), "LastPass")) << name(locale);
        EXPECT_TRUE(contains(text(P::LearnMoreAboutUsingMarkdown{}), "Markdown")) << name(locale);
        EXPECT_TRUE(contains(text(P::LockScreenErrorBiometryExpiredSso{}), "SSO")) << name(locale);
        EXPECT_TRUE(contains(text(P::LockReasonEnableAppleWatch{}), "Apple Watch")) << name(locale);
        EXPECT_TRUE(contains(text(P::LockReasonEnableWindowsHello{}), "Windows Hello")) << name(locale);
        EXPECT_TRUE(contains(text(P::LockReasonErrorEnhancedWindowsHelloReset{}), "Windows Hello")) << name(locale);
        EXPECT_TRUE(contains(text(P::LockScreenBiometricUnlockAppleWatch{}), "Apple Watch")) << name(locale);
        EXPECT_TRUE(contains(text(P::LockScreenBiometricUnlockWindowsHello{}), "Windows Hello")) << name(locale);
        // Face ID and Touch ID everywhere but zh-CN, which has its own names.
        EXPECT_EQ(contains(text(P::LockReasonEnableFaceId{}), "Face ID"), !zh_cn) << name(locale);
        EXPECT_EQ(contains(text(P::LockReasonEnableTouchId{}), "Touch ID"), !zh_cn) << name(locale);
        EXPECT_EQ(contains(text(P::LockScreenBiometricUnlockAppleFaceId{}), "Face ID"), !zh_cn) << name(locale);
        EXPECT_EQ(contains(text(P::LockScreenBiometricUnlockAppleTouchId{}), "Touch ID"), !zh_cn) << name(locale);
        EXPECT_EQ(contains(text(P::LockReasonEnableFaceId{}), "面容 ID"), zh_cn) << name(locale);
        EXPECT_EQ(contains(text(P::LockReasonEnableTouchId{}), "触控 ID"), zh_cn) << name(locale);

        // Corvith and SSO as names, except in English (and eo, which shows it) and pt-BR.
        const std::string both = text(P::LockScreenErrorBiometryLockedOutBySystemSsoAndCrv{});
        // Three locales write these names without capitals in this phrase. The flag then decides
        // which spelling has to be found and which has to be absent.
        const bool lower = listed({L::EN_US, L::EO, L::PT_BR}, locale);
        EXPECT_EQ(contains(both, "Corvith"), !lower) << name(locale);
        EXPECT_EQ(contains(both, "SSO"), !lower) << name(locale);
        EXPECT_TRUE(contains(both, lower ? "sso" : "SSO")) << name(locale);
        // Separates pt-BR from the other two in the set. It has a lower-case "sso", but the name
        // is absent both with a capital (checked above) and without one, while en-US and eo do
        // contain the lower-case form.
        EXPECT_EQ(contains(both, "corvith"), listed({L::EN_US, L::EO}, locale)) << name(locale);

        // Lower-case initials in Latin and Cyrillic script, de excepted.
        const bool cased = !listed({L::JA, L::KO, L::ZH_CN, L::ZH_TW}, locale);
        // Japanese, Korean and Chinese have no letter case, and starts_lower returns false for
        // them because their first byte is neither ASCII nor 0xD0 or 0xD1. German begins with a
        // capital, as in "Weiteres Objekt hinzufügen", while the French section title "partage des
        // métadonnées" begins with a small letter.
        EXPECT_EQ(starts_lower(text(P::LinkItemAddMoreLabel{})), cased && locale != L::DE) << name(locale);
        EXPECT_EQ(starts_lower(text(P::LastPassSharedItemSectionTitle{})), cased && locale != L::DE) << name(locale);
        // The menu path keeps its ASCII sign between single blanks.
        EXPECT_EQ(occurrences(text(P::LabsSnippetsExperimentLongDescription{}), " > "), 1u) << name(locale);
    }
    use(L::PT_BR);
    // Within pt-BR the mode goes by two names: this description says "Anti-Espiada", while the
    // feedback title in the first table says "Anti-Peek". Each phrase is checked against its own
    // wording, so making one match the other breaks a test.
    EXPECT_TRUE(contains(text(P::LabsPrivacyModeDescription{}), "Modo Anti-Espiada"));
    use(L::IT);
    EXPECT_TRUE(contains(text(P::LabsPrivacyModeDescription{}), "\u201cshoulder surfing\u201d"));
    // This Italian phrase elides with the curly U+2019, while the Italian unlock texts in the
    // first table use the ASCII apostrophe. The choice is made per phrase, not per locale.
    EXPECT_TRUE(contains(text(P::LockScreenErrorBiometryExpiredSso{}), "l\u2019SSO"));
    use(L::RU);
    EXPECT_TRUE(contains(text(P::LockScreenErrorBiometryExpiredSso{}), "(SSO)"));
    use(L::ES_ES);
    // Spanish questions open with the inverted mark U+00BF, which is easily dropped when only the
    // end of a sentence is looked at.
    EXPECT_TRUE(text(P::LabsAutoTypeFeedbackTitle{}).starts_with("\u00bf"));
    EXPECT_TRUE(text(P::LabsCustomBrowsersFeedbackTitle{}).starts_with("\u00bf"));
    for (L locale : {L::JA, L::ZH_CN, L::ZH_TW}) {
        use(locale);
        // U+FF1F is the full-width question mark; an ASCII "?" at the end would fail here.
        EXPECT_TRUE(text(P::LabsAutoTypeFeedbackTitle{}).ends_with("\uff1f")) << name(locale);
        EXPECT_TRUE(text(P::LabsCustomBrowsersFeedbackTitle{}).ends_with("\uff1f")) << name(locale);
    }
    // Intervals quoted in it and ko as well.
    use(L::IT);
    // The opening and closing marks are different characters, so each gets its own check; a text
    // with the same mark twice would fail one of them.
    EXPECT_TRUE(contains(text(P::LockScreenErrorBiometryExpiredOneWeek{}), "\u201c"));
    EXPECT_TRUE(contains(text(P::LockScreenErrorBiometryExpiredOneWeek{}), "\u201d"));
    use(L::KO);
    // The ASCII apostrophe serves as both opening and closing mark in Korean, hence a count of two
    // instead of two separate searches.
    EXPECT_EQ(occurrences(text(P::LockScreenErrorBiometryExpiredThirtyDays{}), "'"), 2u);
}

// ---------------------------------------------------------------------------------------------
// Locales

TEST(LabsLinkLockLocales, EnglishWhereThePartsSaySo) {
    // The list names the locales besides en-US whose text is the same as the English one. An empty
    // list therefore demands a text that differs from English in every other locale, and
    // translating a phrase for a listed locale means taking it off the list. The last argument
    // only labels a failure.
    expect_english_only_in([] { return text(P::LabsActive{}); }, {}, "LabsActive");
    expect_english_only_in([] { return text(P::LabsAutoTypeExperimentLongDescription{}); }, {}, "LongDescription");
    expect_english_only_in([] { return text(P::LabsCustomBrowsersShortTitle{}); }, {}, "CustomBrowsersShortTitle");
    expect_english_only_in([] { return text(P::LabsFeatureFlagsResetOverridesButtonLabel{}); }, {}, "ResetLabel");
    expect_english_only_in([] { return text(P::LabsFeedbackButtonLabel{}); }, {}, "FeedbackButtonLabel");
    // Here eo still shows the English text, although it has its own for the phrases with an empty
    // list above. Whether eo is translated is decided phrase by phrase, so neighbours in one
    // feature can differ.
    expect_english_only_in([] { return text(P::LabsEnded{}); }, {L::EO}, "LabsEnded");
    expect_english_only_in([] { return text(P::LabsPrivacyModeDescription{}); }, {L::EO}, "PrivacyModeDescription");
    expect_english_only_in([] { return text(P::LabsPrivacyModeFeedbackTitle{}); }, {L::EO}, "PrivacyModeFeedback");
    expect_english_only_in([] { return text(P::GiveFeedbackButtonLabel{}); }, {}, "GiveFeedbackButtonLabel");
    expect_english_only_in([] { return text(P::LabsSnippetsExperimentShortTitle{}); }, {L::EO}, "SnippetsShortTitle");
    expect_english_only_in([] { return text(P::LabsSnippetsToggle{}); }, {L::EO}, "SnippetsToggle");
    // The argument is the same in every locale, so any difference found comes from the template
    // around it.
    expect_english_only_in([] { return text(P::LargeMapActionAccessibilityLabel{"X"}); }, {L::EO}, "LargeMapA11y");
    expect_english_only_in([] { return text(P::LargeTypeActionAccessibilityLabel{"X"}); }, {}, "LargeTypeA11y");
    expect_english_only_in([] { return text(P::LargeTypeRevealButton{}); }, {L::EO}, "LargeTypeRevealButton");
    expect_english_only_in([] { return text(P::LastPassSentSharedItemFieldContent{"A", "B"}); }, {}, "SentShared");
    expect_english_only_in([] { return text(P::LastPassSharedItemSectionTitle{}); }, {}, "SharedSectionTitle");
    // Dutch is listed because its own word, "Later", is spelled like the English one. eo is not,
    // since it has "Poste".
    expect_english_only_in([] { return text(P::Later{}); }, {L::NL}, "Later");
    expect_english_only_in([] { return text(P::LatestReleases{}); }, {L::EO}, "LatestReleases");
    expect_english_only_in([] { return text(P::LearnMore{}); }, {}, "LearnMore");
    // Three locales share the English word for this category, the longest list in this test.
    expect_english_only_in([] { return text(P::LifestyleCategoryLabel{}); }, {L::DE, L::EO, L::NL}, "Lifestyle");
    expect_english_only_in([] { return text(P::LinkItemModalTitle{}); }, {}, "LinkItemModalTitle");
    expect_english_only_in([] { return text(P::LoadingStandaloneLabel{}); }, {}, "LoadingStandaloneLabel");
    expect_english_only_in([] { return text(P::Lock{}); }, {}, "Lock");
    expect_english_only_in([] { return text(P::LockIconContentDescription{}); }, {L::EO}, "LockIcon");
    expect_english_only_in([] { return text(P::LockMenuTitle{}); }, {}, "LockMenuTitle");
    // eo has its own text for this reason, yet shows English for the device-unlock reason just
    // below, so a change to one must not be carried over to the other unthinkingly.
    expect_english_only_in([] { return text(P::LockReasonEnableAppleWatch{}); }, {}, "EnableAppleWatch");
    expect_english_only_in([] { return text(P::LockReasonEnableDeviceUnlock{}); }, {L::EO}, "EnableDeviceUnlock");
    expect_english_only_in([] { return text(P::LockReasonManual{}); }, {L::EO}, "LockReasonManual");
    // The counts cover both English forms: 1 takes "minute", 0 and 2 take "minutes". No other
    // locale may show the English sentence for any of them. The lambda takes n by value, so it
    // keeps this round's count.
    for (std::uint32_t n : {0u, 1u, 2u}) {
        expect_english_only_in([n] { return text(P::LockReasonIdle{n}); }, {}, "LockReasonIdle");
    }
    // The general biometric text is translated in eo ("Malŝlosi per biometrioj"), while the face
    // variant below still shows English there.
    expect_english_only_in([] { return text(P::LockScreenBiometricUnlock{}); }, {}, "BiometricUnlock");
    expect_english_only_in([] { return text(P::LockScreenBiometricUnlockAppleFaceId{}); }, {L::EO}, "FaceIdUnlock");
    expect_english_only_in([] { return text(P::LockScreenDeviceUnlock{}); }, {L::EO}, "DeviceUnlock");
    expect_english_only_in([] { return text(P::LockScreenErrorBiometryExpiredNever{}); }, {}, "ExpiredNever");
    expect_english_only_in([] { return text(P::LockScreenErrorBiometryExpiredSso{}); }, {L::EO}, "ExpiredSso");
    expect_english_only_in([] { return text(P::LockScreenSorryTryAgain{}); }, {L::EO}, "SorryTryAgain");
    expect_english_only_in([] { return text(P::LockScreenUnlock{}); }, {}, "LockScreenUnlock");
    expect_english_only_in([] { return text(P::LockScreenUnlockUsingDevicePIN{}); }, {}, "UnlockUsingDevicePIN");
    expect_english_only_in([] { return text(P::LockedAccount{}); }, {}, "LockedAccount");
    expect_english_only_in([] { return text(P::LockedWithName{"W"}); }, {L::EO}, "LockedWithName");
    expect_english_only_in([] { return text(P::MakeLowerCase{}); }, {L::EO}, "MakeLowerCase");
    expect_english_only_in([] { return text(P::MacLoginPassword{}); }, {L::EO}, "MacLoginPassword");
}

// These phrases have a single text for all locales, so the inner body repeats the same
// expectations for each locale and doubled state; only the doubling may change the result.
TEST(LabsLinkLockLocales, LocalFileMountPhrasesHaveOneEnglishTextEverywhere) {
    for (L locale : kAllLocales) {
        for (bool doubled : {false, true}) {
            use(locale, doubled);
            // Turns the plain text into what the current state should give: "Path: /tmp/x" stays
            // as it is, or becomes "Path: /tmp/x Path: /tmp/x" when doubled. It must be given the
            // same flag as use(), which is why it is made inside the loop.
            const auto expect = [doubled](std::string_view s) { return doubled ? twice(std::string(s)) : std::string(s); };
            // This line and the two below read three phrases by three routes: the borrowed view,
            // the owned string and the stream. All have to agree on the single text.
            EXPECT_EQ(P::LocalFileMountAllow{}.localize<std::string_view>(), expect("Populate file")) << name(locale);
            EXPECT_EQ(text(P::LocalFileMountToGetEnvironmentAccess{}), expect("with environment")) << name(locale);
            EXPECT_EQ(shown(P::LocalFileMountAdditionalInfoTitle{}), expect("Authorization Details")) << name(locale);
            expect_equality(P::LocalFileMountAdditionalInfoTitle{}, expect("Authorization Details"), true, "Title");
            // The doubled text is spelled out here instead of being made by twice(), so the check
            // doesn't lean on the helper. It must be equal when doubling is on and unequal when it
            // is off.
            expect_equality(P::LocalFileMountAdditionalInfoTitle{}, "Authorization Details Authorization Details",
                            doubled, "Title");
            // The argument is filled in before the text is doubled, so the value appears in both
            // copies: "Account name: me Account name: me".
            EXPECT_EQ(text(P::LocalFileMountAuthPromptDetailsAccount{"me"}), expect("Account name: me")) << name(locale);
            EXPECT_EQ(text(P::LocalFileMountAuthPromptDetailsPath{"/tmp/x"}), expect("Path: /tmp/x")) << name(locale);
        }
    }
    // The like-worded phrases of the SSH and command-line prompts are translated; these are not.
    use(L::DE);
    // use() without a flag turns doubling off again after the loop, which ended with it on.
    // Otherwise the single form expected from more_actions below could not come out.
    EXPECT_NE(text(P::CliAdditionalInfoTitle{}), text(P::LocalFileMountAdditionalInfoTitle{}));
    // Both phrases get the same path, so the difference can only lie in the words around it.
    EXPECT_NE(text(P::AuthPromptDetailsPath{"/x"}), text(P::LocalFileMountAuthPromptDetailsPath{"/x"}));
    // more_actions follows the locale in its suffix only.
    EXPECT_EQ(P::LocalFileMountAllow{}.more_actions(), "Populate file. Mehr Aktionen");
    use(L::DE, true);
    // The two parts are doubled separately and then joined by one separator. Doubling the finished
    // string instead would give "Populate file. Mehr Aktionen Populate file. Mehr Aktionen", which
    // this check rules out.
    EXPECT_EQ(P::LocalFileMountAllow{}.more_actions(), "Populate file Populate file. Mehr Aktionen Mehr Aktionen");
}

// The phrases in each pair must show the same text in every locale, so an edit to one has to be
// made to its partner as well. Several pairs overlap: the auto-type title is tied to both its
// short title and its settings title.
TEST(LabsLinkLockLocales, SharedTextsInEveryLocale) {
    expect_same_texts<P::LabsAutoTypeExperimentTitle, P::LabsAutoTypeExperimentShortTitle>("auto-type title");
    expect_same_texts<P::LabsAutoTypeExperimentTitle, P::SettingsGeneralDesktopSectionAutoTypeTitle>("auto-type");
    expect_same_texts<P::LabsCustomBrowsersExperimentTitle, P::LabsCustomBrowsersPrimary>("custom browsers title");
    expect_same_texts<P::LabsCustomBrowsersExperimentSubtitle, P::LabsCustomBrowsersToggle>("custom browsers toggle");
    expect_same_texts<P::LabsPrivacyMode, P::LabsPrivacyModeCheckboxLabel>("mode checkbox");
    expect_same_texts<P::LabsPrivacyMode, P::LabsPrivacyModeExperimentTitle>("mode experiment");
    expect_same_texts<P::LabsPrivacyMode, P::SettingsPrivacyMode>("mode settings");
    expect_same_texts<P::GiveFeedbackButtonLabel, P::LabsSurveyButtonLabel>("give feedback");
    expect_same_texts<P::Later, P::RemindMeLater>("remind me later");
    expect_same_texts<P::Later, P::SettingsPromptLaterButtonLabel>("prompt later");
    expect_same_texts<P::Locked, P::AccountManagementAccountLocked>("locked");

    // The pairs above are only compared with each other, so both could change together unnoticed.
    // These rows fix the actual text through the second phrase of the pairs, in selected locales.
    expect_cases({
        {L::DE, [] { return text(P::SettingsGeneralDesktopSectionAutoTypeTitle{}); }, "Auto-Eingabe"},
        {L::RU, [] { return text(P::LabsAutoTypeExperimentShortTitle{}); }, "Автонабор"},
        {L::FR, [] { return text(P::LabsCustomBrowsersPrimary{}); },
         "Activer la prise en charge de navigateurs personnalisés"},
        {L::EN_US, [] { return text(P::LabsPrivacyModeCheckboxLabel{}); }, "Anti-Peek Mode"},
        {L::EO, [] { return text(P::SettingsPrivacyMode{}); }, "Anti-Peek Mode"},
        {L::FR, [] { return text(P::LabsPrivacyModeExperimentTitle{}); }, "Mode confidentialité"},
        {L::NL, [] { return text(P::SettingsPrivacyMode{}); }, "Maskeerstand"},
        {L::DE, [] { return text(P::LabsSurveyButtonLabel{}); }, "Feedback geben"},
        {L::EO, [] { return text(P::LabsSurveyButtonLabel{}); }, "Aldoni sugestojn"},
        {L::JA, [] { return text(P::LabsSurveyButtonLabel{}); }, "フィードバックを送信する"},
        {L::RU, [] { return text(P::LabsSurveyButtonLabel{}); }, "Оставить отзыв"},
        {L::EN_US, [] { return text(P::RemindMeLater{}); }, "Later"},
        {L::NL, [] { return text(P::SettingsPromptLaterButtonLabel{}); }, "Later"},
        {L::EO, [] { return text(P::RemindMeLater{}); }, "Poste"},
        {L::DE, [] { return text(P::AccountManagementAccountLocked{}); }, "Gesperrt"},
        {L::EO, [] { return text(P::AccountManagementAccountLocked{}); }, "Ŝlosite"},
    });

    // Texts that two locales share, or that one phrase shares with another in all but one locale.
    for (L locale : {L::ES_ES, L::PT_BR}) {
        // Both locales are held to the same literal, so a change meant for only one of them fails
        // here with its name.
        use(locale);
        EXPECT_EQ(text(P::LabsCustomBrowsersShortTitle{}), "Navegadores personalizados") << name(locale);
        EXPECT_EQ(text(P::Lock{}), "Bloquear") << name(locale);
    }
    for (L locale : kAllLocales) {
        use(locale);
        // The result of comparing the two phrases is itself compared with a condition: they must
        // be equal in every locale but Japanese, and must differ there.
        EXPECT_EQ(text(P::LockMenuTitle{}) == text(P::KeyboardShortcutsLockQuorvelLabel{}), locale != L::JA)
            << name(locale);
    }
    // Builds the same phrase under both Chinese locales and reports whether the texts match. The
    // first result is stored before the switch; comparing two calls directly would read both under
    // one locale. It leaves zh-TW as the current locale.
    const auto zh = [](const std::function<std::string()>& make) {
        use(L::ZH_CN);
        const std::string cn = make();
        use(L::ZH_TW);
        return cn == make();
    };
    // These three phrases are written with the same characters in Simplified and Traditional
    // Chinese, so equal texts are expected here and not a sign that one locale has taken the
    // other's entry.
    EXPECT_TRUE(zh([] { return text(P::LabsFeedbackButtonLabel{}); }));
    EXPECT_TRUE(zh([] { return text(P::LabsSnippetsExperimentLink{}); }));
    EXPECT_TRUE(zh([] { return text(P::LabsSnippetsExperimentShortTitle{}); }));
    // For this phrase and the ones below the two scripts differ, so equal texts would mean that
    // one of them has the wrong entry.
    EXPECT_FALSE(zh([] { return text(P::LabsSnippetsExperimentDescription{}); }));
    EXPECT_FALSE(zh([] { return text(P::LabsSnippetsExperimentLongDescription{}); }));
    EXPECT_FALSE(zh([] { return text(P::LabsSnippetsExperimentTitle{}); }));
    EXPECT_FALSE(zh([] { return text(P::LabsSnippetsFeedbackTitle{}); }));
    EXPECT_FALSE(zh([] { return text(P::LabsSnippetsToggle{}); }));
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(LabsLinkLockArguments, InsertedByteForByteWhereTheTemplatePutsThem) {
    // Arguments go in as they are and are never read as templates. With "{2}" and "{1}" as values
    // the English result is "Shared with {2} on LastPass on {1}."; a second pass over the finished
    // text would swap or lose them. An empty argument doesn't tidy up its surroundings either:
    // "Show  in Large Map" keeps both blanks and "-Konto gesperrt" keeps its hyphen.
    expect_cases({
        {L::DE, [] { return text(P::LastPassSentSharedItemFieldContent{"Ann", "1.5."}); },
         "Mit Ann am 1.5. über LastPass geteilt."},
        {L::JA, [] { return text(P::LastPassSentSharedItemFieldContent{"Ann", "5/1"}); },
         "5/1にLastPassでAnnを使って共有されました。"},
        {L::KO, [] { return text(P::LastPassSentSharedItemFieldContent{"Ann", "5/1"}); },
         "5/1에 LastPass에서 Ann과(와) 공유되었습니다."},
        {L::RU, [] { return text(P::LastPassSentSharedItemFieldContent{"Ann", "1.5"}); },
         "Был отправлен 1.5 в LastPass пользователем Ann."},
        {L::ZH_CN, [] { return text(P::LastPassSentSharedItemFieldContent{"Ann", "5/1"}); },
         "于 5/1 在 LastPass 上与 Ann 共享。"},
        {L::ZH_TW, [] { return text(P::LastPassSentSharedItemFieldContent{"Ann", "5/1"}); },
         "於 5/1 在 LastPass 上與 Ann 共用。"},
        {L::EN_US, [] { return text(P::LastPassSentSharedItemFieldContent{"{2}", "{1}"}); },
         "Shared with {2} on LastPass on {1}."},
        // At the start, at the very end, and empty.
        {L::DE, [] { return text(P::LargeMapActionAccessibilityLabel{"Büro"}); }, "Büro in großer Karte anzeigen"},
        {L::JA, [] { return text(P::LargeMapActionAccessibilityLabel{"X"}); }, "大きな地図でXを表示"},
        {L::ZH_CN, [] { return text(P::LargeMapActionAccessibilityLabel{"X"}); }, "在大地图上显示 X"},
        {L::EN_US, [] { return text(P::LargeMapActionAccessibilityLabel{""}); }, "Show  in Large Map"},
        {L::ZH_CN, [] { return text(P::LargeMapActionAccessibilityLabel{""}); }, "在大地图上显示 "},
        // The account name: first with a blank after it in en-US, eo, ko and Chinese.
        {L::EN_US, [] { return text(P::LockedWithName{"Work"}); }, "Work account locked"},
        {L::DE, [] { return text(P::LockedWithName{"Work"}); }, "Work-Konto gesperrt"},
        {L::JA, [] { return text(P::LockedWithName{"Work"}); }, "Workアカウントがロックされています"},
        {L::ES_ES, [] { return text(P::LockedWithName{"Work"}); }, "Cuenta Work bloqueada"},
        {L::FR, [] { return text(P::LockedWithName{"Work"}); }, "Compte Work verrouillé"},
        {L::IT, [] { return text(P::LockedWithName{"Work"}); }, "Account Work bloccato"},
        {L::NL, [] { return text(P::LockedWithName{"Work"}); }, "Account Work is vergrendeld"},
        {L::PT_BR, [] { return text(P::LockedWithName{"Work"}); }, "Conta Work bloqueada"},
        {L::RU, [] { return text(P::LockedWithName{"Work"}); }, "Аккаунт Work заблокирован"},
        {L::EN_US, [] { return text(P::LockedWithName{""}); }, " account locked"},
        {L::EO, [] { return text(P::LockedWithName{""}); }, " account locked"},
        {L::DE, [] { return text(P::LockedWithName{""}); }, "-Konto gesperrt"},
        {L::JA, [] { return text(P::LockedWithName{""}); }, "アカウントがロックされています"},
        {L::ES_ES, [] { return text(P::LockedWithName{""}); }, "Cuenta  bloqueada"},
        {L::EN_US, [] { return text(P::LockedWithName{"{1} account locked"}); }, "{1} account locked account locked"},
        // The local file mount: typographic quotation marks of the template only.
        {L::EN_US, [] { return text(P::LocalFileMountAdditionalInfoDescription{"a.env", "B"}); },
         "Allow any process on your system with read permissions to the file \u201ca.env\u201d to read the contents "
         "of \u201cB\u201d until Quorvel locks."},
        {L::JA, [] { return text(P::LocalFileMountAdditionalInfoDescription{"", ""}); },
         "Allow any process on your system with read permissions to the file \u201c\u201d to read the contents "
         "of \u201c\u201d until Quorvel locks."},
        {L::EN_US, [] { return text(P::LocalFileMountAdditionalInfoDescription{"{2}\u201d{", "x"}); },
         "Allow any process on your system with read permissions to the file \u201c{2}\u201d{\u201d to read the "
         "contents of \u201cx\u201d until Quorvel locks."},
        {L::EN_US, [] { return text(P::LocalFileMountAuthPromptDetailsPath{""}); }, "Path: "},
    });
    // The order of the two values per locale.
    for (L locale : kAllLocales) {
        // The table above fixes whole sentences for some locales; this loop checks only the
        // position of the values, and does so for every locale.
        use(locale);
        // The markers "@who" and "#when" differ from each other and from ordinary wording, so a
        // hit can be put down to the argument and not to the template.
        const std::string t = text(P::LastPassSentSharedItemFieldContent{"@who", "#when"});
        const bool date_first = listed({L::JA, L::KO, L::RU, L::ZH_CN, L::ZH_TW}, locale);
        // find returns npos, the largest value of its type, for a missing marker, which could
        // still satisfy the order test. The count on the next line is there to back it up.
        EXPECT_EQ(t.find("#when") < t.find("@who"), date_first) << name(locale) << ": " << t;
        EXPECT_EQ(occurrences(t, "@who") + occurrences(t, "#when"), 2u) << name(locale);
        const std::string named = text(P::LockedWithName{"@"});
        const bool first = listed({L::EN_US, L::EO, L::KO, L::ZH_CN, L::ZH_TW}, locale);
        // The blank is part of the test. German gives "@-Konto gesperrt" and Japanese puts its
        // text straight after the name, so both start with the name and still have to yield false.
        EXPECT_EQ(named.starts_with("@ "), first) << name(locale) << ": " << named;
    }
}

TEST(LabsLinkLockArguments, SingleTextPhrasesCompareWithTheFormattedText) {
    use(L::EN_US);
    // A single phrase object is kept through the locale and doubled changes below. It holds its
    // argument, while the text it is compared with is worked out anew at each comparison.
    const P::LocalFileMountAuthPromptDetailsAccount account{"me@example.com"};
    EXPECT_TRUE(account == "Account name: me@example.com"sv);
    // A blank at the end, a small first letter or an empty string is enough to make the comparison
    // fail; there is no trimming and no case folding.
    EXPECT_FALSE(account == "Account name: me@example.com "sv);
    EXPECT_FALSE(account == "account name: me@example.com"sv);
    EXPECT_FALSE(account == ""sv);
    use(L::FR);
    // The switch to French changes nothing, since this phrase has one text for every locale.
    EXPECT_TRUE(account == "Account name: me@example.com"sv);
    use(L::EN_US, true);
    // The same object and literal compared equal before doubling was switched on. Now only the
    // doubled text matches.
    EXPECT_FALSE(account == "Account name: me@example.com"sv);
    EXPECT_TRUE(account == "Account name: me@example.com Account name: me@example.com"sv);
    // The template ends in a blank, so an empty path gives "Path: ". Doubling adds its own blank,
    // which makes two in the middle and leaves one at the end.
    EXPECT_TRUE(P::LocalFileMountAuthPromptDetailsPath{""} == "Path:  Path: "sv);
    const std::string description = twice(
        "Allow any process on your system with read permissions to the file \u201cf\u201d to read the contents of "
        "\u201cg\u201d until Quorvel locks.");
    // The outer parentheses are needed: the preprocessor doesn't treat braces as grouping, so the
    // comma between "f" and "g" would otherwise split this into two macro arguments.
    EXPECT_TRUE((P::LocalFileMountAdditionalInfoDescription{"f", "g"} == std::string_view(description)));
}

TEST(LabsLinkLockArguments, IdleLockPluralTurnsWhereEachRuleSays) {
    // Reads whatever locale is current when it is called. That lets it serve both expect_counts,
    // which takes the locale from each row, and the loops further down, which call use()
    // themselves.
    const auto idle = [](std::uint32_t n) { return text(P::LockReasonIdle{n}); };
    // The rows sit on both sides of each turning point. Zero shows the difference best: English
    // takes the plural ("0 minutes"), French and Brazilian Portuguese the singular ("0 minute", "0
    // minuto"). English 21 stays plural, unlike Russian 21 below. kMax shows that the largest
    // 32-bit count is printed in full, unsigned and without grouping marks.
    expect_counts(
        {
            {L::EN_US, 1, "Quorvel locked after 1 minute of inactivity."},
            {L::EN_US, 0, "Quorvel locked after 0 minutes of inactivity."},
            {L::EN_US, 2, "Quorvel locked after 2 minutes of inactivity."},
            {L::EN_US, 21, "Quorvel locked after 21 minutes of inactivity."},
            {L::EN_US, kMax, "Quorvel locked after 4294967295 minutes of inactivity."},
            {L::FR, 0, "Quorvel verrouillé après 0 minute d'inactivité."},
            {L::FR, 1, "Quorvel verrouillé après 1 minute d'inactivité."},
            {L::FR, 2, "Quorvel verrouillé après 2 minutes d'inactivité."},
            {L::PT_BR, 0, "O Quorvel bloqueou após 0 minuto de inatividade."},
            {L::PT_BR, 1, "O Quorvel bloqueou após 1 minuto de inatividade."},
            {L::PT_BR, 2, "O Quorvel bloqueou após 2 minutos de inatividade."},
            {L::JA, 1, "アイドル状態が1分続いたため、Quorvelがロックされました。"},
            {L::JA, 2, "アイドル状態が2分続いたため、Quorvelがロックされました。"},
            {L::KO, 1, "1분 동안 활동이 없어서 Quorvel가 잠겼습니다."},
            {L::KO, 25, "25분 동안 활동이 없어서 Quorvel가 잠겼습니다."},
            {L::ZH_CN, 1, "在不活跃 1 分钟后锁定 Quorvel。"},
            {L::ZH_CN, 2, "在不活跃 2 分钟后锁定 Quorvel。"},
        },
        idle);

    // Puts the expected Russian sentence together from the count and the noun, so that the loops
    // below differ only in the noun form.
    const auto ru = [](std::uint32_t n, const char* noun) {
        return "Quorvel заблокирован после " + std::to_string(n) + " " + noun + " отсутствия активности.";
    };
    use(L::RU);
    // Russian uses this form for counts that end in 1 but not in 11, so 21, 101 and 1001 go with
    // 1.
    for (std::uint32_t n : {1u, 21u, 101u, 1001u}) EXPECT_EQ(idle(n), ru(n, "минуты")) << n;
    // The rest share "минут": 11 and 111 although they end in 1, and also 2, 4 and 22, because
    // after "после" the forms for few and many are the same. kMax ends in 95 and so belongs here
    // too.
    for (std::uint32_t n : {0u, 2u, 4u, 5u, 11u, 12u, 14u, 22u, 25u, 111u, 112u, kMax}) {
        EXPECT_EQ(idle(n), ru(n, "минут")) << n;
    }

    // de, eo, es-ES, it and nl turn where English does; eo with "minuto" and "minutoj".
    const auto with_digits_hidden = [](std::string s, std::uint32_t n) {
        // Replaces the count with "#" so that two sentences can be compared by their wording
        // alone. The count has to be in the text: if find returned npos, replace would throw
        // std::out_of_range. The string is taken by value, so the caller's text is not changed.
        const std::string digits = std::to_string(n);
        s.replace(s.find(digits), digits.size(), "#");
        return s;
    };
    for (L locale : {L::DE, L::EO, L::ES_ES, L::IT, L::NL}) {
        use(locale);
        // With the digits masked, a difference between 1 and 2 can only come from the noun or the
        // words that agree with it.
        EXPECT_NE(with_digits_hidden(idle(1), 1), with_digits_hidden(idle(2), 2)) << name(locale);
        for (std::uint32_t n : {0u, 11u, 21u, kMax}) {
            // 0, 11, 21 and the largest count must all use the wording of 2. The value 21 makes
            // sure that the Russian rule isn't applied to these locales.
            EXPECT_EQ(with_digits_hidden(idle(n), n), with_digits_hidden(idle(2), 2)) << name(locale) << " " << n;
        }
    }
    use(L::EO);
    // The blank after the noun matters: without it "minuto" would also be found inside "minutoj",
    // and the singular would not be told from the plural.
    EXPECT_TRUE(contains(idle(1), " 1 minuto "));
    EXPECT_TRUE(contains(idle(0), " 0 minutoj "));
    // One form for every count; the count between blanks in the Chinese texts.
    use(L::ZH_TW);
    // Traditional Chinese has one form, so the masked sentences for 1 and 2 must be equal, the
    // opposite of what the loop above expects.
    EXPECT_EQ(with_digits_hidden(idle(1), 1), with_digits_hidden(idle(2), 2));
    EXPECT_TRUE(contains(idle(7), " 7 "));
}

// ---------------------------------------------------------------------------------------------
// Doubled text, more_actions, equality and display

TEST(LabsLinkLockDoubled, TheTextOneBlankAndTheTextAgain) {
    // The flag after the table switches on doubled text for all of its rows. Arguments and counts
    // are filled in first, so they appear in both copies, and punctuation at the end of the first
    // copy stays before the joining blank.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::LabsActive{}); }, "Active Active"},
            {L::JA, [] { return text(P::LabsCustomBrowsersShortTitle{}); }, "カスタムブラウザ カスタムブラウザ"},
            {L::EN_US, [] { return text(P::LargeTypeRevealButton{}); }, "Reveal all characters Reveal all characters"},
            {L::DE, [] { return text(P::Later{}); }, "Später Später"},
            {L::EN_US, [] { return text(P::LockMenuTitle{}); }, "Lock Quorvel Lock Quorvel"},
            {L::DE, [] { return text(P::LockScreen{}); }, "Sperrbildschirm Sperrbildschirm"},
            {L::ZH_CN, [] { return text(P::LockScreenUnlock{}); }, "解锁 解锁"},
            {L::EN_US, [] { return text(P::LoadingStandaloneLabel{}); }, "Loading Loading"},
            {L::EN_US, [] { return text(P::LastPassSharedItemFieldContent{"Ann"}); },
             "Shared with you on LastPass by Ann. Shared with you on LastPass by Ann."},
            {L::RU, [] { return text(P::LastPassSentSharedItemFieldContent{"Ann", "1.5"}); },
             twice("Был отправлен 1.5 в LastPass пользователем Ann.")},
            {L::EN_US, [] { return text(P::LockReasonIdle{5}); },
             "Quorvel locked after 5 minutes of inactivity. Quorvel locked after 5 minutes of inactivity."},
            {L::EN_US, [] { return text(P::LockedWithName{"W"}); }, "W account locked W account locked"},
            {L::EN_US, [] { return text(P::LocalFileMountAuthPromptDetailsAccount{"me"}); },
             "Account name: me Account name: me"},
        },
        true);
    // Owned and borrowed forms give the same bytes in every locale and state.
    for (L locale : kAllLocales) {
        // Both states are needed for each locale, as the doubled text is a different string and
        // has to be the same through the borrowed view as through the owned one.
        for (bool doubled : {false, true}) {
            use(locale, doubled);
            EXPECT_EQ(text(P::LabsAutoTypeExperimentLongDescription{}),
                      P::LabsAutoTypeExperimentLongDescription{}.localize<std::string_view>());
            EXPECT_EQ(text(P::LockScreenUnlock{}), P::LockScreenUnlock{}.localize<std::string_view>());
            EXPECT_EQ(text(P::LabsPrivacyModeDescription{}), P::LabsPrivacyModeDescription{}.localize<std::string_view>());
        }
    }
}

TEST(LabsLinkLockMoreActions, TextThenSeparatorThenMoreActions) {
    // The separator is a full stop and a blank, added whatever the text ends with. A sentence with
    // its own stop therefore gives two (".."), and a question gives "?.". The suffix is translated
    // along with the text, as in "Sperren. Mehr Aktionen".
    expect_cases({
        {L::EN_US, [] { return P::LabsAutoTypeToggle{}.more_actions(); },
         "Use auto-type to fill logins into focused windows.. More Actions"},
        {L::EN_US, [] { return P::LabsAutoTypeFeedbackTitle{}.more_actions(); }, "Do you find auto-type useful?. More Actions"},
        {L::DE, [] { return P::LabsFeedbackButtonLabel{}.more_actions(); }, "Am Gespräch beteiligen. Mehr Aktionen"},
        {L::EN_US, [] { return P::LearnMore{}.more_actions(); }, "Learn More. More Actions"},
        {L::DE, [] { return P::Lock{}.more_actions(); }, "Sperren. Mehr Aktionen"},
        {L::DE, [] { return P::LockReasonManual{}.more_actions(); }, "Quorvel wurde manuell gesperrt.. Mehr Aktionen"},
        {L::DE, [] { return P::LockScreenDeviceUnlock{}.more_actions(); }, "Mit Gerätesperre entsperren. Mehr Aktionen"},
        {L::DE, [] { return P::LockScreenUnlock{}.more_actions(); }, "Entsperren. Mehr Aktionen"},
        {L::EN_US, [] { return P::LockReasonIdle{1}.more_actions(); },
         "Quorvel locked after 1 minute of inactivity.. More Actions"},
        {L::EN_US, [] { return P::LargeTypeActionAccessibilityLabel{"PIN"}.more_actions(); },
         "Show PIN in Large Type. More Actions"},
    });
    // Text and suffix are each doubled, and the separator stands once between them. For the idle
    // lock this gives a single stop after the first copy and two after the second, the last of
    // them from the separator.
    expect_cases(
        {
            {L::EN_US, [] { return P::LabsActive{}.more_actions(); }, "Active Active. More Actions More Actions"},
            {L::EN_US, [] { return P::LabsFeedbackButtonLabel{}.more_actions(); },
             "Join the conversation Join the conversation. More Actions More Actions"},
            {L::EN_US, [] { return P::LockScreen{}.more_actions(); },
             "Lock Screen Lock Screen. More Actions More Actions"},
            {L::EN_US, [] { return P::LockReasonIdle{1}.more_actions(); },
             "Quorvel locked after 1 minute of inactivity. Quorvel locked after 1 minute of inactivity.. "
             "More Actions More Actions"},
            {L::EN_US, [] { return P::LockedWithName{"W"}.more_actions(); },
             "W account locked W account locked. More Actions More Actions"},
            {L::EN_US, [] { return P::LocalFileMountAuthPromptDetailsAccount{"me"}.more_actions(); },
             "Account name: me Account name: me. More Actions More Actions"},
        },
        true);
}

// Equality is tested as a sequence of state changes on one phrase object. A text remembered from
// an earlier locale or state would show up as a wrong answer in a later step.
TEST(LabsLinkLockEquality, FollowsTheCurrentLocaleAndDoubledState) {
    // One stage of such a sequence: the state to set, the string to compare with and the answer
    // expected. The order of the steps is part of the test, as each starts from the state the
    // previous one left.
    struct Step {
        L locale;
        bool doubled;
        std::string s;
        bool equal;
    };
    // The phrase is taken by reference once and reused for all steps, and use() runs before each
    // comparison. The parameter is generic because every phrase has a type of its own.
    const auto run = [](const auto& phrase, const std::vector<Step>& steps, const char* what) {
        for (const Step& step : steps) {
            use(step.locale, step.doubled);
            expect_equality(phrase, step.s, step.equal, what);
        }
    };
    run(P::LabsActive{}, {{L::EN_US, false, "Active", true}, {L::DE, false, "Aktiv", true},
                          {L::DE, false, "Active", false}, {L::EN_US, true, "Active Active", true},
                          {L::EN_US, true, "Active", false}},
        "LabsActive");
    // Goes from en-US to de and back, so "Reset" is equal, then unequal, then equal again. A text
    // fixed at the first comparison would fail at the second step or the third.
    run(P::LabsFeatureFlagsResetOverridesButtonLabel{},
        {{L::EN_US, false, "Reset", true}, {L::DE, false, "Reset", false}, {L::DE, false, "Zurücksetzen", true},
         {L::EN_US, false, "Reset", true}, {L::EN_US, true, "Reset Reset", true}, {L::EN_US, true, "Reset", false}},
        "ResetLabel");
    // eo shows the English text for this phrase, so the English string must be equal there without
    // doubling.
    run(P::LabsSnippetsExperimentShortTitle{},
        {{L::EO, false, "Secure snippets", true}, {L::DE, false, "Sichere Textausschnitte", true},
         {L::EN_US, true, "Secure snippets Secure snippets", true}},
        "SnippetsShortTitle");
    run(P::LearnMore{}, {{L::DE, false, "Erfahren Sie mehr", true}, {L::EN_US, true, "Learn More Learn More", true}},
        "LearnMore");
    run(P::LinkItemModalSearchLabel{},
        {{L::EN_US, false, "Search for an item", true}, {L::FR, false, "Search for an item", false},
         {L::FR, false, "Rechercher un élément", true}},
        "LinkItemModalSearchLabel");
    // Spanish and Brazilian Portuguese share one word, so the same string stays equal across that
    // switch.
    run(P::Lock{}, {{L::ES_ES, false, "Bloquear", true}, {L::PT_BR, false, "Bloquear", true},
                    {L::EO, false, "Ŝlosi", true}, {L::EN_US, true, "Lock Lock", true}},
        "Lock");
    run(P::LockScreenAccountPasswordTextFieldPlaceholder{},
        {{L::EN_US, false, "Enter your password", true}, {L::DE, false, "Geben Sie Ihr Passwort ein", true},
         {L::EN_US, true, "Enter your password Enter your password", true}},
        "PasswordPlaceholder");
    run(P::MakeLowerCase{}, {{L::EN_US, false, "Make Lower Case", true}, {L::EO, false, "Make Lower Case", true},
                             {L::DE, false, "Make Lower Case", false},
                             {L::EN_US, true, "Make Lower Case Make Lower Case", true}},
        "MakeLowerCase");
    // Near misses only: an ASCII apostrophe in place of the curly one, a blank in front and a
    // blank at the end. Each must be unequal, which shows that the comparison is on exact bytes.
    run(P::LockScreenSorryTryAgain{},
        {{L::EN_US, false, "That didn't work. Please try again.", false},
         {L::EN_US, false, " That didn\u2019t work. Please try again.", false},
         {L::EN_US, false, "That didn\u2019t work. Please try again. ", false}},
        "SorryTryAgain");
    use(L::FR);
    const std::string week = text(P::LockScreenErrorBiometryExpiredOneWeek{});
    std::string week_blank = week;
    // U+00A0 takes two bytes in UTF-8 (C2 A0), hence the length of 2; replacing only one would
    // leave a broken sequence. The phrase must contain one, since replace throws when given npos,
    // and the test for invisible characters checks that it does.
    week_blank.replace(week_blank.find("\u00a0"), 2, " ");
    expect_equality(P::LockScreenErrorBiometryExpiredOneWeek{}, week_blank, false, "OneWeek");
    const std::string sso = text(P::LockScreenErrorBiometryLockedOutBySystemSso{});
    std::string sso_one = sso;
    // Drops one of the two blanks between the French sentences. The result reads the same at a
    // glance but must not compare equal.
    sso_one.erase(sso_one.find("  "), 1);
    expect_equality(P::LockScreenErrorBiometryLockedOutBySystemSso{}, sso_one, false, "LockedOutBySso");
    std::string feedback = text(P::LabsPrivacyModeFeedbackTitle{});
    // Only the first no-break space is exchanged, and that single change is enough to make the
    // comparison fail.
    feedback.replace(feedback.find("\u00a0"), 2, " ");
    expect_equality(P::LabsPrivacyModeFeedbackTitle{}, feedback, false, "PrivacyModeFeedback");
    // An empty string equals none of them.
    for (L locale : kAllLocales) {
        // Doubled text is worth covering as well: even if a phrase were empty, doubling would
        // leave a blank, so the two states could fail in different ways.
        for (bool doubled : {false, true}) {
            use(locale, doubled);
            expect_equality(P::LabsActive{}, "", false, "LabsActive");
            expect_equality(P::LockScreenUnlock{}, "", false, "LockScreenUnlock");
            expect_equality(P::LocalFileMountAllow{}, "", false, "LocalFileMountAllow");
        }
    }
}

// The stream operator takes no locale or flag of its own. It has to write the text for the state
// that use() set last, as the changing expectations show.
TEST(LabsLinkLockDisplay, WritesTheCurrentText) {
    use(L::NL);
    EXPECT_EQ(shown(P::LabsCustomBrowsersShortTitle{}), "Aangepaste browsers");
    use(L::PT_BR);
    EXPECT_EQ(shown(P::LockReasonOnlyLockedAccountsRemain{}), "O Quorvel bloqueou porque uma conta foi removida.");
    use(L::EN_US);
    // The menu path has a ">" between blanks, and it must reach the stream as it is, without any
    // escaping.
    EXPECT_EQ(shown(P::LabsSnippetsExperimentLongDescription{}),
              "Create a snippet by choosing New Item > Snippet. Assign shortcuts to snippets to expand them.");
    EXPECT_EQ(shown(P::LastPassSharedItemSectionTitle{}), "sharing metadata");
    use(L::FR);
    // These two French texts contain a double blank and a no-break space. Comparing display with
    // text() shows that streaming keeps both, without repeating the characters here.
    EXPECT_EQ(shown(P::LockScreenErrorBiometryLockedOutBySystemSso{}), text(P::LockScreenErrorBiometryLockedOutBySystemSso{}));
    EXPECT_EQ(shown(P::LockScreenErrorBiometryExpiredOneWeek{}), text(P::LockScreenErrorBiometryExpiredOneWeek{}));
}

}  // namespace
