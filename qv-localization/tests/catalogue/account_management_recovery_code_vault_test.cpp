// Behaviour of the remaining account-management, recovery-code and vault phrases: texts whose
// characters are easy to lose, byte lengths, where each locale puts its argument, the locales that
// show English, plural choice where each rule turns, the phrases that share their texts, arguments
// inserted byte for byte, doubled text, more_actions and equality. Every phrase of the area is
// already walked in every locale by the catalogue walk; these tables hold what the texts single out.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// Largest 32-bit count, 4294967295. The count tables use it to show that the number is printed
// unsigned and with its ten digits: read as a signed 32-bit value, the same bits would come out as
// -1.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// ---------------------------------------------------------------------------------------------
// Texts

TEST(AccountManagementRecoveryCodeVaultTexts, QuotedTextsKeepTheirBytes) {
    expect_cases({
        // The cancel-set-up button ends in a no-break space; the title has one before "?".
        {L::FR, [] { return text(P::ManageAccountRecoveryCancelSetupButtonLabel{}); }, "Annuler la configuration\u00a0"},
        {L::EN_US, [] { return text(P::ManageAccountRecoveryCantActivateCodeCalloutMessage{}); },
         "Recovery code could not be activated.  Please check your internet connection and try again."},
        {L::JA, [] { return text(P::ManageAccountRecoveryCancelSetupAlertSecondaryLabelExistingCode{"D"}); },
         "Dに作成された既存のコードはまだ有効です。"},
        {L::RU, [] { return text(P::ManageAccountRecoveryCodeActionMenuAccessibilityLabel{"D"}); },
         "Управление действиями, связанными с кодом восстановления (создан D)"},
        {L::JA, [] { return text(P::ManageAccountRecoveryCodeUpdatedDateLabel{"D"}); }, "Dに更新されました"},
        {L::KO, [] { return text(P::ManageAccountRecoveryCodeUpdatedDateLabel{"D"}); }, "D 업데이트됨"},
        {L::EN_US, [] { return text(P::ManageAccountRecoveryCodeUpdatedDateLabel{"D"}); }, "Updated D"},
        {L::JA, [] { return text(P::ManageAccountRecoveryExistingCodeAlertMessage{"D"}); },
         "Dに作成された既存の復元コードを置き換え、無効にします。続行しますか\uff1f"},
        {L::ZH_CN, [] { return text(P::ManageAccountRecoveryExistingCodeAlertMessage{"D"}); },
         "您将替换 D 创建的现有恢复代码并使之失效。确定要继续吗\uff1f"},
        {L::JA, [] { return text(P::ManageAccountRecoveryRecoveryCodeLabel{}); }, "復元コード"},
        {L::JA, [] { return text(P::ManageAccountRecoveryRecoveryCodesLabel{}); }, "復元コード"},
        {L::DE, [] { return text(P::ManageAccountRecoveryUseSavedFile{}); }, "Gespeicherte Datei verwenden"},
        {L::RU, [] { return text(P::ManageAccountRecoveryUnableToDeleteCodeAlertTitle{"D"}); },
         "Не удалось удалить код восстановления (создан D)"},
        {L::JA, [] { return text(P::ManageAccountRecoveryUnableToDeleteCodeAlertTitle{"D"}); }, "Dに作成された復元コードを削除できません"},
        {L::ZH_CN, [] { return text(P::ManageAccountRecoveryUnableToDeleteCodeAlertTitle{"D"}); }, "未能删除于 D 创建的恢复代码"},
        {L::JA, [] { return text(P::ManageAccountResendInviteToast{"R"}); }, "Rに招待が再送信されました"},
        {L::KO, [] { return text(P::ManageAccountResendInviteToast{"R"}); }, "R(으)로 초대장이 다시 전송되었습니다"},
        {L::EN_US, [] { return text(P::ManageAccountResendInviteToast{"R"}); }, "Invitation resent to R"},
        {L::JA, [] { return text(P::ManageAccountUserActionsFor_{"Ann"}); }, "Annのユーザーアカウント"},
        {L::DE, [] { return text(P::ManageAccountUserActionConfirm{}); }, "Bestätigen"},
        {L::JA, [] { return text(P::ManageAccountUserVaultsTitle{2}); }, "保管庫\uff082\uff09"},
        {L::JA, [] { return text(P::ManageAccountVaultItemsLabel{2}); }, "2個のアイテム"},
        {L::EO, [] { return text(P::ManageVaultMenuTitle{}); }, "Administri Atingon\u2026"},
        {L::DE, [] { return text(P::ManagedAppQuorvelSso{}); }, "Quorvel-SSO"},
        {L::NL, [] { return text(P::ManagedAppQuorvelSso{}); }, "SSO voor Quorvel"},
        {L::RU, [] { return text(P::ManagedAppQuorvelSso{}); }, "Технология единого входа (SSO) для Quorvel"},
        {L::EO, [] { return text(P::March{}); }, "marto"},
        {L::JA, [] { return text(P::March{}); }, "3月"},
        {L::ZH_CN, [] { return text(P::March{}); }, "3月"},
        {L::ZH_TW, [] { return text(P::March{}); }, "三月"},
        {L::ES_ES, [] { return text(P::March{}); }, "Marzo"},
        {L::IT, [] { return text(P::March{}); }, "Marzo"},
        // Apostrophes: U+2019 and U+0027 where each belongs; the ellipsis is one character.
        {L::EN_US, [] { return text(P::ManageAccountRecoveryRecoveryCodeCalloutDescription{}); },
         "If you lose access to your account, a recovery code can get you back in. You\u2019ll need to verify it\u2019s you via "
         "email."},
        {L::EN_US, [] { return text(P::ManageAccountRecoverySaveCodeViewDescription{}); },
         "Keep a copy of this code somewhere safe. You'll be asked to re-enter it in the next screen."},
        {L::EN_US, [] { return text(P::ManageAccountRecoverySetUpViewFirstBullet{}); },
         "You're responsible for your own account recovery. Quorvel cannot reset your password or help with recovery."},
        {L::EN_US, [] { return text(P::ManageAccountRecoveryDeleteCodeAlertMessage{}); },
         "Deleting a code means you won't be able to use it in case you need to regain access to your account."},
        {L::EN_US, [] { return text(P::ManageAccountRecoveryCodeUnavailableAlertMessage{}); },
         "Unable to generate recovery code, this should be a temporary issue or you\u2019re offline."},
        {L::EN_US, [] { return text(P::ManageVaultAccessErrorPermissionDeniedTitle{}); },
         "You don\u2019t have permission to manage this vault"},
        {L::EN_US, [] { return text(P::ManageAccountSendInvitationsError{2}); }, "We weren\u2019t able to send 2 of your invitations to: "},
        {L::EN_US, [] { return text(P::ManageAccountUserActionViewDetails{}); }, "View Details\u2026"},
        {L::EN_US, [] { return text(P::ManageAccountsLabel{}); }, "Manage Accounts\u2026"},
        {L::EN_US, [] { return text(P::ManageCollections{}); }, "Manage Collections\u2026"},
        {L::EN_US, [] { return text(P::ManageAccountSectionSignInAndRecovery{}); }, "Sign-in & Recovery"},
        // Three paragraphs with real line feeds between them.
        {L::EN_US, [] { return text(P::ManualUninstallMessage{}); },
         "Quorvel couldn\u2019t finish uninstalling.\n\nWeb browsers or security software may be preventing Quorvel from "
         "uninstalling.\n\nDo you want to remove the folder manually?"},
    });
}

// Lengths are UTF-8 bytes, not characters. The French label has 24 ASCII characters plus a
// no-break space of two bytes, which makes 26. "View Details" has 12 and its ellipsis takes three,
// which makes 15. A look-alike character of another width changes these sums even where the text
// looks the same on screen.
TEST(AccountManagementRecoveryCodeVaultTexts, LengthsCountBytes) {
    // The flag in each row asks for the doubled text, which is two copies with one blank between
    // them, so its length is 2 * n + 1. The activation message gives 2 * 91 + 1 = 183 and the
    // uninstall message 2 * 163 + 1 = 327. When a text is edited, both of its rows have to move
    // together.
    expect_lengths({
        {L::FR, false, [] { return text(P::ManageAccountRecoveryCancelSetupButtonLabel{}); }, 26},
        {L::EN_US, false, [] { return text(P::ManageAccountRecoveryCantActivateCodeCalloutMessage{}); }, 91},
        {L::EN_US, true, [] { return text(P::ManageAccountRecoveryCantActivateCodeCalloutMessage{}); }, 183},
        {L::EN_US, false, [] { return text(P::ManageAccountUserActionViewDetails{}); }, 15},
        {L::EN_US, false, [] { return text(P::ManageVaultMenuTitle{}); }, 16},
        // The text is shown on several lines: each line break is one byte.
        {L::EN_US, false, [] { return text(P::ManualUninstallMessage{}); }, 163},
        {L::EN_US, true, [] { return text(P::ManualUninstallMessage{}); }, 327},
    });
}

// Checks properties that hold across locales instead of quoting each translation. A translator may
// reword a text freely as long as its blanks, line feeds, product names, closing marks and
// parentheses keep the shape tested here.
TEST(AccountManagementRecoveryCodeVaultTexts, ShapeOfEachLocalesText) {
    // text() receives just the phrase and takes the locale from shared state, so use() has to come
    // first in each pass. A text made before that call would still be in the language of the
    // previous pass.
    for (L locale : kAllLocales) {
        use(locale);
        // Blanks between the two sentences of the activation failure.
        const std::string activation = text(P::ManageAccountRecoveryCantActivateCodeCalloutMessage{});
        // Three groups. The listed locales keep the two blanks between the sentences, and exactly
        // one such pair may occur. Japanese and Chinese may hold no ASCII blank at all. The rest,
        // Korean among them, put a single blank after the full stop, so the last branch checks
        // both that no pair occurs and that ". " does.
        if (listed({L::EN_US, L::EO, L::DE, L::FR}, locale)) {
            EXPECT_EQ(occurrences(activation, "  "), 1u) << name(locale);
        } else if (listed({L::JA, L::ZH_CN, L::ZH_TW}, locale)) {
            EXPECT_FALSE(contains(activation, " ")) << name(locale);
        } else {
            EXPECT_FALSE(contains(activation, "  ")) << name(locale);
            EXPECT_TRUE(contains(activation, ". ")) << name(locale);
        }

        // Names that every locale keeps.
        EXPECT_TRUE(contains(text(P::ManageAccountRecoveryOfflineBannerMessage{}), "Quorvel")) << name(locale);
        EXPECT_TRUE(contains(text(P::ManageAccountRecoverySetUpViewFirstBullet{}), "Quorvel")) << name(locale);
        // Comparing two bools tests both directions at once: the name must be found in each locale
        // other than pt-BR, and must be absent in pt-BR. If the pt-BR text gains the name, this
        // line fails and the exception has to go.
        EXPECT_EQ(contains(text(P::ManageAccountRecoveryDeleteOnlyCodeAlertMessage{}), "Corvith"), locale != L::PT_BR)
            << name(locale);
        const std::string uninstall = text(P::ManualUninstallMessage{});
        EXPECT_EQ(occurrences(uninstall, "Quorvel"), 2u) << name(locale);
        EXPECT_EQ(occurrences(uninstall, "\n\n"), 2u) << name(locale);
        // The two paragraph gaps found above already use up four line feeds. A further break
        // inside a paragraph would raise this count to 5 while the number of gaps stayed at 2.
        EXPECT_EQ(occurrences(uninstall, "\n"), 4u) << name(locale);
        EXPECT_TRUE(text(P::ManageVaultMenuTitle{}).ends_with("\u2026")) << name(locale);
        EXPECT_FALSE(text(P::ManageVaultMenuTitle{}).ends_with("...")) << name(locale);

        // One code and several read the same only in ja, ko and zh.
        EXPECT_EQ(text(P::ManageAccountRecoveryRecoveryCodeLabel{}) == text(P::ManageAccountRecoveryRecoveryCodesLabel{}),
                  listed({L::JA, L::KO, L::ZH_CN, L::ZH_TW}, locale))
            << name(locale);

        // The invitation error ends in a colon and a blank; full-width colon last in ja and zh.
        for (std::uint32_t n : {0u, 1u, 2u, 5u}) {
            // The counts 0, 1, 2 and 5 reach the singular, the plural and the three Russian forms.
            // Each plural form is a text of its own, so the ending could be lost in one form and
            // kept in the others.
            const std::string error = text(P::ManageAccountSendInvitationsError{n});
            // The caller is expected to append the addresses or names right after this text, which
            // is why the closing blank matters. A full-width colon already carries its own
            // spacing, so ja and zh end on the colon itself.
            if (listed({L::JA, L::ZH_CN, L::ZH_TW}, locale)) {
                EXPECT_TRUE(error.ends_with("\uff1a")) << name(locale) << n;
            } else if (locale == L::FR) {
                // French is tested apart because its text also satisfies the looser ": " check
                // below. Without this branch, the loss of the no-break space before the colon
                // would go unnoticed.
                EXPECT_TRUE(error.ends_with("\u00a0: ")) << name(locale) << n;
            } else {
                EXPECT_TRUE(error.ends_with(": ")) << name(locale) << n;
            }
        }

        // The counts stand in parentheses: full-width without a blank in ja and zh, ASCII after a
        // blank elsewhere; ja goes on after the closing one.
        const bool full_width = listed({L::JA, L::ZH_CN, L::ZH_TW}, locale);
        const std::string linked = text(P::ManageAccountTrustedDevicesTitle{7});
        const std::string vaults = text(P::ManageAccountUserVaultsTitle{7});
        for (const std::string& t : {linked, vaults}) {
            // The full-width pattern reads as U+FF08, the digit 7 and U+FF09, since the escape
            // ends after four hex digits. The ASCII pattern starts with a blank, so a title such
            // as "Vaults(7)" would fail.
            EXPECT_TRUE(contains(t, full_width ? "\uff087\uff09" : " (7)")) << name(locale) << ": " << t;
            // Catches a mixed style, with an ASCII blank in front of a full-width parenthesis. The
            // check above would accept that text, because it looks only for the parentheses and
            // the digit.
            EXPECT_FALSE(contains(t, " \uff08")) << name(locale) << ": " << t;
        }
        // Only the linked-app title is tested for its end, and Japanese is the one locale in which
        // words follow the closing parenthesis. As the two sides are bools, a Japanese title that
        // stopped at the parenthesis would fail as well.
        EXPECT_EQ(linked.ends_with(full_width ? "\uff09" : ")"), locale != L::JA) << name(locale) << ": " << linked;
        // The count leads in each locale, as in "7個のアイテム" or "7 items". Code that relies on the
        // digits standing first would notice a translation that moved them.
        EXPECT_TRUE(text(P::ManageAccountVaultItemsLabel{7}).starts_with("7")) << name(locale);
    }
    // The loop leaves its last locale in force, so French has to be chosen again here.
    use(L::FR);
    EXPECT_TRUE(text(P::ManageAccountRecoveryCancelSetupAlertTitle{}).ends_with("\u00a0?"));
    // The no-break space is encoded as the bytes C2 A0 and holds no 0x20, so this search finds
    // nothing but a real ASCII blank before the question mark. Together with the line above, it
    // rules out a text that carries both kinds.
    EXPECT_FALSE(contains(text(P::ManageAccountRecoveryCancelSetupAlertTitle{}), " ?"));
}

// Where each locale writes the argument: first, last or inside the text.
TEST(AccountManagementRecoveryCodeVaultTexts, ArgumentPlaceByLocale) {
    // The three places exclude one another. An argument counts as inside as soon as a single
    // character follows it, as in the Russian "(создан @)", where the closing parenthesis stands
    // after it.
    enum Place { kFirst, kLast, kInside };
    // Looks a locale up in the vectors that the rows carry. An empty vector simply gives false,
    // which is how a row says that no locale puts the argument in that place.
    const auto in = [](const std::vector<L>& locales, L locale) {
        for (L l : locales) {
            if (l == locale) return true;
        }
        return false;
    };
    // One phrase and the locales that place its argument first or last. A locale in neither list
    // is expected to have it inside, so leaving one out of both is a claim that gets tested, not a
    // gap. A locale must not stand in both lists, as the first one would win.
    struct Row {
        const char* what;
        // A plain function pointer is enough, because the lambdas below capture nothing. It also
        // gives the rows one common type, although each lambda has a type of its own.
        std::string (*make)();
        std::vector<L> first;
        std::vector<L> last;
    };
    // "@" stands in for dates and names because it does not otherwise occur in these texts. The
    // invitation error takes a number, so it uses the single digit 9 as its marker. German is the
    // one locale whose text begins with that count: "9 Ihrer Einladungen ...".
    const std::vector<Row> rows = {
        {"SecondaryLabelExistingCode",
         [] { return text(P::ManageAccountRecoveryCancelSetupAlertSecondaryLabelExistingCode{"@"}); }, {L::JA, L::KO}, {}},
        {"ActionMenuAccessibilityLabel", [] { return text(P::ManageAccountRecoveryCodeActionMenuAccessibilityLabel{"@"}); },
         {L::JA, L::KO}, {L::EN_US, L::EO, L::DE, L::ES_ES, L::FR, L::IT, L::PT_BR}},
        {"UpdatedDateLabel", [] { return text(P::ManageAccountRecoveryCodeUpdatedDateLabel{"@"}); }, {L::JA, L::KO},
         {L::EN_US, L::EO, L::DE, L::ES_ES, L::FR, L::IT, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW}},
        {"ExistingCodeAlertMessage", [] { return text(P::ManageAccountRecoveryExistingCodeAlertMessage{"@"}); },
         {L::JA, L::KO}, {}},
        {"UnableToDeleteCodeAlertTitle", [] { return text(P::ManageAccountRecoveryUnableToDeleteCodeAlertTitle{"@"}); },
         {L::JA, L::KO}, {L::EN_US, L::EO, L::ES_ES, L::FR, L::IT, L::PT_BR}},
        {"ResendInviteToast", [] { return text(P::ManageAccountResendInviteToast{"@"}); }, {L::JA, L::KO},
         {L::EN_US, L::EO, L::DE, L::ES_ES, L::FR, L::IT, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW}},
        {"SendInvitationsError", [] { return text(P::ManageAccountSendInvitationsError{9}); }, {L::DE}, {}},
        {"UserActionsFor_", [] { return text(P::ManageAccountUserActionsFor_{"@"}); }, {L::JA, L::KO, L::ZH_CN, L::ZH_TW},
         {L::EN_US, L::EO, L::DE, L::ES_ES, L::FR, L::IT, L::NL, L::PT_BR, L::RU}},
        {"PrivateVaultSubtitle", [] { return text(P::ManageAccountUserPrivateVaultSubtitle{"@"}); }, {L::JA, L::KO}, {}},
    };
    for (const Row& row : rows) {
        for (L locale : kAllLocales) {
            use(locale);
            // The text is made after use(), once for each pair of row and locale, and the checks
            // below all look at this one string.
            std::string t = row.make();
            // Picks the marker by looking at the text, so the rows need no column for it. If a
            // phrase dropped its "@", the marker would fall back to "9", and the count on the next
            // line would be 0 instead of 1. A lost argument therefore fails and is not mistaken
            // for one standing inside.
            const std::string arg = contains(t, "@") ? "@" : "9";
            // Exactly one occurrence is also what gives the place a meaning. With two of them, one
            // could stand first and the other last, and the comparison below would report just the
            // first.
            EXPECT_EQ(occurrences(t, arg), 1u) << row.what << " in " << name(locale);
            // Turns the two lists into one expected place, with inside as the default. For the
            // updated-date label this gives first in Japanese ("@に更新されました") and last in English
            // ("Updated @").
            const Place want = in(row.first, locale) ? kFirst : in(row.last, locale) ? kLast : kInside;
            // Measures the place in the same order as the expectation above, first before last.
            // Keep the two orders alike: a text made of nothing but its argument both starts and
            // ends with it, and would count as first.
            const Place got = t.starts_with(arg) ? kFirst : t.ends_with(arg) ? kLast : kInside;
            EXPECT_EQ(got, want) << row.what << " in " << name(locale) << ": " << t;
        }
    }
    // No blank after the date in ja and ko, one blank on each side of it in zh; the name is
    // followed by a blank in zh and comes after one or two words elsewhere.
    for (L locale : {L::JA, L::KO}) {
        use(locale);
        // The particle or word that goes with the date follows it directly in these two locales.
        // The place check above cannot see this, since "@" followed by a blank would still count
        // as first.
        EXPECT_FALSE(text(P::ManageAccountRecoveryUnableToDeleteCodeAlertTitle{"@"}).starts_with("@ ")) << name(locale);
    }
    for (L locale : {L::ZH_CN, L::ZH_TW}) {
        use(locale);
        // The pattern with a blank on both sides also proves that the date stands inside the text,
        // as in "您将替换 D 创建的现有恢复代码". The blanks belong to the translation, not to the argument, so
        // callers pass the date without any.
        EXPECT_TRUE(contains(text(P::ManageAccountRecoveryExistingCodeAlertMessage{"@"}), " @ ")) << name(locale);
        EXPECT_TRUE(contains(text(P::ManageAccountRecoveryUnableToDeleteCodeAlertTitle{"@"}), " @ ")) << name(locale);
        // The name leads here, so there is a blank on one side of it only.
        EXPECT_TRUE(text(P::ManageAccountUserActionsFor_{"@"}).starts_with("@ ")) << name(locale);
    }
    for (L locale : kAllLocales) {
        // Japanese and Korean begin with the name, so nothing stands before it and there is no
        // prefix to measure.
        if (listed({L::JA, L::KO}, locale)) continue;
        use(locale);
        const std::string t = text(P::ManageAccountUserPrivateVaultSubtitle{"@"});
        // Cuts the text off in front of the marker. For English that leaves "Only ", with one
        // blank. If the marker were missing, find() would return npos and substr() would yield the
        // whole text, which the place test above has already ruled out by requiring one
        // occurrence.
        const std::string before = t.substr(0, t.find('@'));
        // Each word in front of the name brings one blank along, so this counts words: two in
        // Russian and one in the other locales tested. The next line makes sure that the last of
        // those blanks touches the name.
        EXPECT_EQ(occurrences(before, " "), locale == L::RU ? 2u : 1u) << name(locale) << ": " << t;
        EXPECT_TRUE(before.ends_with(" ")) << name(locale) << ": " << t;
    }
}

// ---------------------------------------------------------------------------------------------
// Locales

TEST(AccountManagementRecoveryCodeVaultLocales, EnglishOnlyInTheListedLocales) {
    // Named once because most lists below consist of Esperanto alone. The array behind an
    // initializer_list that is set up from braces lives as long as the variable itself, so eo can
    // be passed on until the test ends.
    const std::initializer_list<L> eo = {L::EO};
    // The recovery-code screens: eo everywhere, pt-BR for the save warning as well.
    expect_english_only_in([] { return text(P::ManageAccountRecoveryCancelSetupAlertTitle{}); }, eo, "AlertTitle");
    // Phrases with an argument are compared using a fixed one, so any difference between two
    // locales comes from their own words. The lists in this test leave out en-US, which is the
    // text the others are measured against.
    expect_english_only_in([] { return text(P::ManageAccountRecoveryCodeActionMenuAccessibilityLabel{"D"}); }, eo,
                           "ActionMenu");
    expect_english_only_in([] { return text(P::ManageAccountRecoveryFailedToActivateCodeErrorMessage{}); }, eo, "Failed");
    expect_english_only_in([] { return text(P::ManageAccountRecoveryDeleteOnlyCodeAlertMessage{}); }, eo, "OnlyCode");
    expect_english_only_in([] { return text(P::ManageAccountRecoveryExistingCodeAlertMessage{"D"}); }, eo, "Existing");
    // The one recovery-code phrase here whose list has a second entry. When the pt-BR text of this
    // warning is translated, that entry has to be removed in the same change.
    expect_english_only_in([] { return text(P::ManageAccountRecoverySaveCodeWarning{}); }, {L::EO, L::PT_BR}, "Warning");
    expect_english_only_in([] { return text(P::ManageAccountRecoveryUseSavedFile{}); }, eo, "UseSavedFile");
    // The account overview: seven eo texts of their own, Saferoll everywhere.
    expect_english_only_in([] { return text(P::ManageAccountSectionSaferoll{}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW},
                           "Saferoll");
    // The unary plus turns each captureless lambda into an ordinary function pointer. Without it,
    // every lambda would have a type of its own, no common element type could be deduced for the
    // braced list, and the loop would not compile.
    for (auto make : {+[] { return text(P::ManageAccountSectionSignInAndRecovery{}); },
                      +[] { return text(P::ManageAccountSectionTelemetry{}); },
                      +[] { return text(P::ManageAccountSectionTrustedDevices{}); },
                      +[] { return text(P::ManageAccountSendInvitationsError{3}); },
                      +[] { return text(P::ManageAccountTrustedDevicesListEmpty{}); },
                      +[] { return text(P::ManageAccountTrustedDevicesTitle{3}); },
                      +[] { return text(P::ManageAccountViewPricingDetailsLabel{}); },
                      +[] { return text(P::ManageVaultAccessErrorPermissionDeniedTitle{}); },
                      +[] { return text(P::ManagedAppItemDetailsHeader{}); }, +[] { return text(P::ManagedByAdmin{}); },
                      +[] { return text(P::ManualUninstallMessage{}); }, +[] { return text(P::MapModeDefault{}); },
                      +[] { return text(P::MapModeMenuAccessibilityLabel{}); }, +[] { return text(P::MapModeSatellite{}); },
                      +[] { return text(P::MapsLimitedByPolicy{}); }}) {
        expect_english_only_in(make, eo, "eo-English phrase");
    }
    // The counterpart of the loop above: with an empty list, no other locale may show the English
    // text, Esperanto included. March, for one, reads "marto" there. The vaults title uses 3
    // because English has a separate sentence for 0, and comparing with that would say nothing
    // about the usual form.
    for (auto make : {+[] { return text(P::ManageAccountPeopleListTitlePeopleNoCount{}); },
                      +[] { return text(P::ManageAccountResendInviteToast{"R"}); },
                      +[] { return text(P::ManageAccountSearchPeoplePlaceholder{}); },
                      +[] { return text(P::ManageAccountSectionAccountOverview{}); },
                      +[] { return text(P::ManageAccountSectionSubscription{}); },
                      +[] { return text(P::ManageAccountSectionYourDetails{}); },
                      +[] { return text(P::ManageAccountUserActionReject{}); },
                      +[] { return text(P::ManageAccountUserActionsFor_{"Ann"}); },
                      +[] { return text(P::ManageAccountUserPrivateVaultSubtitle{"Ann"}); },
                      +[] { return text(P::ManageAccountUserStatusPendingProvisioning{}); },
                      +[] { return text(P::ManageAccountUserTypeGuest{}); },
                      +[] { return text(P::ManageAccountUserVaultsTitle{3}); },
                      +[] { return text(P::ManageAccountViewManageButtonLabel{}); },
                      +[] { return text(P::ManageVaultAccessErrorPermissionDeniedSubtitle{}); },
                      +[] { return text(P::ManageVaultMenuTitle{}); }, +[] { return text(P::ManagedAppDisclaimer{}); },
                      +[] { return text(P::March{}); }}) {
        // The braces are an empty list of locales, not a missing argument. To record that a locale
        // has fallen back to English, move the phrase to a call that names that locale.
        expect_english_only_in(make, {}, "phrase with an eo text");
    }
    // German, Dutch and Russian are the three left out, and they are the ones quoted among the
    // texts above: "Quorvel-SSO", "SSO voor Quorvel" and the longer Russian wording.
    expect_english_only_in([] { return text(P::ManagedAppQuorvelSso{}); },
                           {L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::PT_BR, L::ZH_CN, L::ZH_TW}, "QuorvelSso");
    // pt-BR's own singular happens to read "1 item" as well, so the plural tells the locales apart.
    expect_english_only_in([] { return text(P::ManageAccountVaultItemsLabel{2}); }, {L::NL}, "VaultItemsLabel");
    // Dutch borrows the English words here but still has to choose between singular and plural, so
    // both forms are pinned: 1 gives "1 item" and 2 gives "2 items".
    use(L::NL);
    EXPECT_EQ(text(P::ManageAccountVaultItemsLabel{1}), "1 item");
    EXPECT_EQ(text(P::ManageAccountVaultItemsLabel{2}), "2 items");
    // Falling back to English does not skip the argument. The Esperanto text is the English
    // sentence with the count put in, and 0 is written as a digit like any other number.
    use(L::EO);
    EXPECT_EQ(text(P::ManageAccountSendInvitationsError{0}), "We weren\u2019t able to send 0 of your invitations to: ");
}

// ---------------------------------------------------------------------------------------------
// Plural choice

TEST(AccountManagementRecoveryCodeVaultCounts, FormChosenWhereEachRuleTurns) {
    // The invitation error: one English text for every count; de and ru change their words.
    expect_counts(
        {
            {L::EN_US, 0, "We weren\u2019t able to send 0 of your invitations to: "},
            {L::EN_US, 1, "We weren\u2019t able to send 1 of your invitations to: "},
            {L::EN_US, kMax, "We weren\u2019t able to send 4294967295 of your invitations to: "},
            {L::DE, 1, "1 Ihrer Einladungen konnte nicht gesendet werden an: "},
            {L::DE, 0, "0 Ihrer Einladungen konnten nicht gesendet werden an: "},
            {L::DE, 2, "2 Ihrer Einladungen konnten nicht gesendet werden an: "},
        },
        [](std::uint32_t n) { return text(P::ManageAccountSendInvitationsError{n}); });
    // The linked-app title: fr and ru forms as quoted.
    expect_counts(
        {
            {L::EN_US, 0, "Linked to Your Account (0)"},
            {L::EN_US, 1, "Linked to Your Account (1)"},
            {L::EN_US, kMax, "Linked to Your Account (4294967295)"},
            {L::FR, 0, "Lié à votre compte (0)"},
            {L::FR, 1, "Lié à votre compte (1)"},
            {L::FR, 2, "Liés à votre compte (2)"},
            {L::RU, 1, "Присоединено к вашему аккаунту (1)"},
            {L::RU, 21, "Присоединено к вашему аккаунту (21)"},
            {L::RU, 101, "Присоединено к вашему аккаунту (101)"},
            {L::RU, 0, "Присоединены к вашему аккаунту (0)"},
            {L::RU, 2, "Присоединены к вашему аккаунту (2)"},
            {L::RU, 5, "Присоединены к вашему аккаунту (5)"},
            {L::RU, 11, "Присоединены к вашему аккаунту (11)"},
            {L::RU, 111, "Присоединены к вашему аккаунту (111)"},
        },
        [](std::uint32_t n) { return text(P::ManageAccountTrustedDevicesTitle{n}); });
    // The vaults title: an English text of its own for 0 only.
    expect_counts(
        {
            {L::EN_US, 0, "This person does not have access to any vaults."},
            {L::EN_US, 1, "Vaults (1)"},
            {L::EN_US, 2, "Vaults (2)"},
            {L::EN_US, 1000, "Vaults (1000)"},
            {L::EN_US, kMax, "Vaults (4294967295)"},
            {L::DE, 0, "Tresore (0)"},
            {L::DE, 1, "Tresor (1)"},
            {L::DE, 2, "Tresore (2)"},
            {L::RU, 21, "Сейф (21)"},
            {L::RU, 0, "Сейфы (0)"},
            {L::RU, 2, "Сейфы (2)"},
            {L::RU, 5, "Сейфы (5)"},
            {L::RU, 11, "Сейфы (11)"},
            {L::JA, 0, "保管庫\uff080\uff09"},
        },
        [](std::uint32_t n) { return text(P::ManageAccountUserVaultsTitle{n}); });
    // The item count: English forms; the three Russian forms as quoted.
    expect_counts(
        {
            {L::EN_US, 0, "0 items"},
            {L::EN_US, 1, "1 item"},
            {L::EN_US, 2, "2 items"},
            {L::EN_US, kMax, "4294967295 items"},
            {L::JA, 1, "1個のアイテム"},
        },
        [](std::uint32_t n) { return text(P::ManageAccountVaultItemsLabel{n}); });
    // Russian takes the first form when the count ends in 1 but not in 11. 21 % 10 is 1 and 21 %
    // 100 is 21, so it belongs here; 1001 % 100 is 1, so it does too. Testing for n == 1 alone
    // would pass on the first value and fail on the other three.
    for (std::uint32_t n : {1u, 21u, 101u, 1001u}) {
        use(L::RU);
        EXPECT_EQ(text(P::ManageAccountVaultItemsLabel{n}), std::to_string(n) + " элемент") << n;
    }
    // The second form is for counts that end in 2, 3 or 4, unless they end in 12, 13 or 14. 102
    // ends in 02 and so takes it, while 112 in the next loop does not.
    for (std::uint32_t n : {2u, 3u, 4u, 22u, 102u}) {
        use(L::RU);
        EXPECT_EQ(text(P::ManageAccountVaultItemsLabel{n}), std::to_string(n) + " элемента") << n;
    }
    // The third form takes what is left: 0, endings from 5 to 9, and the whole range from 11 to
    // 14. 111 and 112 show that the exception looks at the last two digits, since their last digit
    // alone would put them in the loops above.
    for (std::uint32_t n : {0u, 5u, 11u, 12u, 13u, 14u, 20u, 25u, 100u, 111u, 112u}) {
        use(L::RU);
        EXPECT_EQ(text(P::ManageAccountVaultItemsLabel{n}), std::to_string(n) + " элементов") << n;
    }

    // Where each rule turns in the other locales' forms: 0 takes the form of 1 in fr
    // and pt-BR, of 2 in de, es-ES, it and nl; ru picks by the ending; ja, ko and zh change only
    // the digits.
    auto same_form = [](auto make, std::uint32_t a, std::uint32_t b) {
        // Replaces the digits in both texts by "#" and compares the rest. In German "Tresore (0)"
        // and "Tresore (2)" both become "Tresore (#)", while "Tresor (1)" becomes "Tresor (#)".
        // Both texts must contain their number: otherwise find() gives npos and replace() throws
        // std::out_of_range. The English vaults title for 0 has no digit, so it cannot be compared
        // this way.
        std::string x = make(a), y = make(b);
        const std::string da = std::to_string(a), db = std::to_string(b);
        x.replace(x.find(da), da.size(), "#");
        y.replace(y.find(db), db.size(), "#");
        return x == y;
    };
    // These four wrap a count into its phrase. They hold no locale and localize each time they are
    // called, so one set of them serves all the loops below, provided that use() comes before the
    // comparison.
    const auto invitations = [](std::uint32_t n) { return text(P::ManageAccountSendInvitationsError{n}); };
    const auto linked = [](std::uint32_t n) { return text(P::ManageAccountTrustedDevicesTitle{n}); };
    const auto vaults = [](std::uint32_t n) { return text(P::ManageAccountUserVaultsTitle{n}); };
    const auto items = [](std::uint32_t n) { return text(P::ManageAccountVaultItemsLabel{n}); };
    // French and Brazilian Portuguese treat 0 as singular. Having 0 equal to 1, and 1 different
    // from 2, also settles that 0 differs from 2, so two comparisons cover all three counts.
    for (L locale : {L::FR, L::PT_BR}) {
        use(locale);
        // The invitation error keeps its words for every count compared here. It shows that the
        // rule may turn without a visible change when the translation uses one wording for both
        // forms.
        EXPECT_TRUE(same_form(invitations, 0, 1) && same_form(invitations, 1, 2)) << name(locale);
        EXPECT_TRUE(same_form(vaults, 0, 1) && !same_form(vaults, 1, 2)) << name(locale);
        EXPECT_TRUE(same_form(items, 0, 1) && !same_form(items, 1, 2)) << name(locale);
    }
    // Here 0 goes with the plural, so it is compared with 2 and not with 1. The vaults title is
    // missing from this loop because its words do not change in these two locales; it is checked
    // further down.
    for (L locale : {L::ES_ES, L::IT}) {
        use(locale);
        EXPECT_TRUE(same_form(linked, 0, 2) && !same_form(linked, 1, 2)) << name(locale);
        EXPECT_TRUE(same_form(items, 0, 2) && !same_form(items, 1, 2)) << name(locale);
    }
    // The same rule as for Spanish and Italian, but other phrases show it: the vaults title
    // changes with the count, as in "Tresor (1)" and "Tresore (2)", while the linked-app title
    // stays as it is.
    for (L locale : {L::DE, L::NL}) {
        use(locale);
        EXPECT_TRUE(same_form(vaults, 0, 2) && !same_form(vaults, 1, 2)) << name(locale);
        EXPECT_TRUE(same_form(linked, 0, 1) && same_form(linked, 1, 2)) << name(locale);
    }
    use(L::RU);
    // Three groups that must each agree within themselves: 1 with 21, 2 with 22, and 0 with 5, 11
    // and 111. The last comparisons form a chain, so equality carries over from 0 to 111.
    EXPECT_TRUE(same_form(invitations, 1, 21) && same_form(invitations, 2, 22) && same_form(invitations, 0, 5) &&
                same_form(invitations, 5, 11) && same_form(invitations, 11, 111));
    // The three groups must also differ from one another, hence the three pairs. This phrase can
    // show it because its words change between 2 and 5; the linked-app and vaults titles quoted
    // above read alike for those two counts.
    EXPECT_FALSE(same_form(invitations, 1, 2) || same_form(invitations, 2, 5) || same_form(invitations, 1, 5));
    // In these locales the vaults title has one wording whatever the count. For Esperanto, Spanish
    // and Italian that is a property of this text and not of the plural rule, so a new translation
    // may rightly change it.
    for (L locale : {L::EO, L::ES_ES, L::IT, L::JA, L::KO, L::ZH_CN, L::ZH_TW}) {
        use(locale);
        EXPECT_TRUE(same_form(vaults, 0, 1) && same_form(vaults, 1, 2)) << name(locale);
    }
    // No plural forms at all in these four, so the other three phrases must stay the same too. The
    // vaults title was covered by the loop before.
    for (L locale : {L::JA, L::KO, L::ZH_CN, L::ZH_TW}) {
        use(locale);
        EXPECT_TRUE(same_form(invitations, 0, 1) && same_form(invitations, 1, 2)) << name(locale);
        EXPECT_TRUE(same_form(linked, 0, 1) && same_form(linked, 1, 2)) << name(locale);
        EXPECT_TRUE(same_form(items, 0, 1) && same_form(items, 1, 2)) << name(locale);
    }
}

// ---------------------------------------------------------------------------------------------
// Shared texts and arguments

TEST(AccountManagementRecoveryCodeVaultShared, PairsShareEveryText) {
    // Two separate phrase types that must carry the same text in each locale. An edit to one of
    // them needs the same edit to the other, or the pair drifts apart and this test fails. The
    // pairs below work the same way.
    expect_same_texts<P::ManageAccountRecoveryCantActivateCodeCalloutMessage,
                      P::ManageAccountRecoveryFailedToActivateCodeErrorMessage>("activation failure");
    expect_same_texts<P::ManageAccountRecoveryCodeDeleteMenuItem, P::ManageAccountRecoveryUnableToDeleteCodeAlertPrimaryButtonLabel>(
        "delete recovery code");
    expect_same_texts<P::ManageAccountRecoveryCodeReplaceMenuItem, P::ManageAccountRecoveryExistingCodeAlertPrimaryButtonLabel>(
        "replace recovery code");
    expect_same_texts<P::ManageAccountPeopleListTitlePeopleNoCount, P::ManageAccountSectionPeople>("people");
    expect_same_texts<P::ManageAccountViewManageButtonLabel, P::ManageStandaloneLabel>("manage");
    // Agreement between two phrases would also hold if both were wrong, so the English text of one
    // from each pair is pinned here. The locale is set explicitly instead of relying on what the
    // calls above left in force.
    use(L::EN_US);
    expect_equality(P::ManageAccountSectionPeople{}, "People", true, "SectionPeople");
    expect_equality(P::ManageStandaloneLabel{}, "Manage", true, "StandaloneLabel");
}

TEST(AccountManagementRecoveryCodeVaultShared, ArgumentsInsertedByteForByte) {
    // The argument is copied in as it is: no trimming, no closing up of blanks and no second look
    // for placeholders. With an empty date, "created " and " is still valid." meet and leave two
    // blanks. An argument of "{1}" comes out as "{1}"; if the finished text were scanned again, it
    // would be replaced a second time.
    expect_cases({
        // An empty argument joins the text on either side of it.
        {L::EN_US, [] { return text(P::ManageAccountRecoveryCancelSetupAlertSecondaryLabelExistingCode{""}); },
         "The existing code created  is still valid."},
        {L::EN_US, [] { return text(P::ManageAccountRecoveryCodeActionMenuAccessibilityLabel{""}); },
         "Manage actions for recovery code created "},
        {L::EN_US, [] { return text(P::ManageAccountRecoveryCodeUpdatedDateLabel{""}); }, "Updated "},
        {L::JA, [] { return text(P::ManageAccountRecoveryCodeUpdatedDateLabel{""}); }, "に更新されました"},
        {L::EN_US, [] { return text(P::ManageAccountRecoveryExistingCodeAlertMessage{""}); },
         "You'll replace and invalidate the existing recovery code created on . Do you wish to continue?"},
        {L::EN_US, [] { return text(P::ManageAccountRecoveryUnableToDeleteCodeAlertTitle{""}); },
         "Unable to delete recovery code created on "},
        {L::JA, [] { return text(P::ManageAccountRecoveryUnableToDeleteCodeAlertTitle{""}); }, "に作成された復元コードを削除できません"},
        {L::EN_US, [] { return text(P::ManageAccountResendInviteToast{""}); }, "Invitation resent to "},
        {L::JA, [] { return text(P::ManageAccountResendInviteToast{""}); }, "に招待が再送信されました"},
        {L::EN_US, [] { return text(P::ManageAccountUserActionsFor_{""}); }, "User actions for "},
        {L::JA, [] { return text(P::ManageAccountUserActionsFor_{""}); }, "のユーザーアカウント"},
        // Braces and line breaks stay literal.
        {L::EN_US, [] { return text(P::ManageAccountRecoveryCodeActionMenuAccessibilityLabel{"{1}\n{2}"}); },
         "Manage actions for recovery code created {1}\n{2}"},
        {L::RU, [] { return text(P::ManageAccountRecoveryUnableToDeleteCodeAlertTitle{"{1}"}); },
         "Не удалось удалить код восстановления (создан {1})"},
        {L::EN_US, [] { return text(P::ManageAccountUserPrivateVaultSubtitle{"{1} %s"}); },
         "Only {1} %s can view and edit items in this vault."},
        {L::JA, [] { return text(P::ManageAccountRecoveryExistingCodeAlertMessage{"{0}"}); },
         "{0}に作成された既存の復元コードを置き換え、無効にします。続行しますか\uff1f"},
    });
}

// ---------------------------------------------------------------------------------------------
// Doubled text and more_actions

TEST(AccountManagementRecoveryCodeVaultDoubled, CopiesJoinWithOneBlank) {
    // Keeps its own two blanks between the sentences. The doubled form joins two copies with one
    // blank, so that pair occurs twice in the result and the seam between the copies is narrower
    // than the gap inside each.
    const std::string activation =
        "Recovery code could not be activated.  Please check your internet connection and try again.";
    // The closing true asks for doubled text in all rows. The seam is always one ASCII blank, even
    // when a text ends in a blank already: "Updated " becomes "Updated  Updated ", and the French
    // label has its no-break space followed by the seam. more_actions() doubles the phrase and the
    // action words separately and puts ". " between them, so the result is not a doubled copy of
    // the joined sentence.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::ManageAccountRecoveryCantActivateCodeCalloutMessage{}); }, twice(activation)},
            {L::EN_US, [] { return text(P::ManageAccountRecoveryContinueSetupButtonLabel{}); }, "Continue setup Continue setup"},
            {L::EN_US, [] { return text(P::ManageAccountRecoverySetUpViewTitle{}); },
             "Set up a recovery code Set up a recovery code"},
            {L::EN_US, [] { return text(P::ManageAccountRecoveryCodeActionMenuAccessibilityLabel{"D"}); },
             "Manage actions for recovery code created D Manage actions for recovery code created D"},
            {L::EN_US, [] { return text(P::ManageAccountRecoveryCodeUpdatedDateLabel{""}); }, "Updated  Updated "},
            {L::JA, [] { return text(P::ManageAccountRecoveryExistingCodeAlertMessage{"D"}); },
             twice("Dに作成された既存の復元コードを置き換え、無効にします。続行しますか\uff1f")},
            {L::EN_US, [] { return text(P::ManageAccountRecoveryUnableToDeleteCodeAlertTitle{"{1}"}); },
             twice("Unable to delete recovery code created on {1}")},
            {L::FR, [] { return text(P::ManageAccountRecoveryCancelSetupButtonLabel{}); },
             "Annuler la configuration\u00a0 Annuler la configuration\u00a0"},
            {L::EN_US, [] { return text(P::ManageAccountResendInviteToast{"R"}); },
             "Invitation resent to R Invitation resent to R"},
            {L::EN_US, [] { return text(P::ManageAccountSendInvitationsError{3}); },
             "We weren\u2019t able to send 3 of your invitations to:  We weren\u2019t able to send 3 of your invitations to: "},
            {L::EN_US, [] { return text(P::ManageAccountTrustedDevicesTitle{3}); },
             "Linked to Your Account (3) Linked to Your Account (3)"},
            {L::EN_US, [] { return text(P::ManageAccountUserVaultsTitle{0}); },
             twice("This person does not have access to any vaults.")},
            {L::EN_US, [] { return text(P::ManageAccountUserVaultsTitle{3}); }, "Vaults (3) Vaults (3)"},
            {L::EN_US, [] { return text(P::ManageAccountVaultItemsLabel{5}); }, "5 items 5 items"},
            {L::EN_US, [] { return text(P::ManageAccountPeopleListTitlePeopleNoCount{}); }, "People People"},
            {L::EN_US, [] { return text(P::ManageAccountSectionPeople{}); }, "People People"},
            {L::EN_US, [] { return text(P::ManageAccountUserTypeGuest{}); }, "Guest Guest"},
            {L::EN_US, [] { return text(P::March{}); }, "March March"},
            {L::EN_US, [] { return text(P::ManualUninstallMessage{}); },
             twice("Quorvel couldn\u2019t finish uninstalling.\n\nWeb browsers or security software may be preventing Quorvel "
                   "from uninstalling.\n\nDo you want to remove the folder manually?")},
            {L::EN_US, [] { return P::ManageAccountUserStatusSuspended{}.more_actions(); },
             "Suspended Suspended. More Actions More Actions"},
            {L::EN_US, [] { return P::ManageAccountRecoveryCodeUpdatedDateLabel{"D"}.more_actions(); },
             "Updated D Updated D. More Actions More Actions"},
        },
        true);
    for (L locale : kAllLocales) {
        // The second argument switches doubling on, and it is passed in each pass together with
        // the new locale.
        use(locale, true);
        EXPECT_EQ(text(P::ManageAccountSectionSaferoll{}), "Saferoll Saferoll") << name(locale);
        // Asking for a string_view must give the same doubled bytes as text(). The view does not
        // own its characters, so it is compared in the very expression that creates it and is not
        // kept.
        EXPECT_EQ(P::ManageAccountRecoveryUseSavedFile{}.localize<std::string_view>(), text(P::ManageAccountRecoveryUseSavedFile{}))
            << name(locale);
    }
}

// more_actions() appends ". " and the action words whatever the text ends in. A text with a full
// stop therefore shows two, a question gives "?.", and the invitation error, which ends in a colon
// and a blank, gives ": . More Actions". The expected strings hold these endings exactly, so a
// change that trims or merges punctuation shows up here. The German row shows that the action
// words follow the locale too.
TEST(AccountManagementRecoveryCodeVaultDoubled, MoreActionsKeepsTheTextsOwnEnding) {
    expect_cases({
        {L::EN_US, [] { return P::ManageAccountRecoveryCodeDamaged{}.more_actions(); },
         "This recovery code is no longer valid and must be replaced.. More Actions"},
        {L::EN_US, [] { return P::ManageAccountRecoveryCancelSetupAlertTitle{}.more_actions(); }, "Cancel setup?. More Actions"},
        {L::EN_US, [] { return P::ManageAccountRecoveryDeleteCodeAlertTitle{}.more_actions(); },
         "Delete recovery code?. More Actions"},
        {L::EN_US, [] { return P::ManageAccountRecoveryCodeUnavailableAlertMessage{}.more_actions(); },
         "Unable to generate recovery code, this should be a temporary issue or you\u2019re offline.. More Actions"},
        {L::EN_US, [] { return P::ManageAccountRecoveryExistingCodeAlertMessage{"D"}.more_actions(); },
         "You'll replace and invalidate the existing recovery code created on D. Do you wish to continue?. More Actions"},
        {L::EN_US, [] { return P::ManageAccountRecoveryUnableToDeleteCodeAlertTitle{"D"}.more_actions(); },
         "Unable to delete recovery code created on D. More Actions"},
        {L::EN_US, [] { return P::ManageAccountSendInvitationsError{2}.more_actions(); },
         "We weren\u2019t able to send 2 of your invitations to: . More Actions"},
        {L::EN_US, [] { return P::ManageAccountTrustedDevicesListEmpty{}.more_actions(); },
         "This person does not have any linked apps or browsers.. More Actions"},
        {L::EN_US, [] { return P::ManageAccountTrustedDevicesTitle{3}.more_actions(); }, "Linked to Your Account (3). More Actions"},
        {L::EN_US, [] { return P::ManageAccountUserActionViewDetails{}.more_actions(); }, "View Details\u2026. More Actions"},
        {L::EN_US, [] { return P::ManageAccountUserStatusSuspended{}.more_actions(); }, "Suspended. More Actions"},
        {L::EN_US, [] { return P::ManageAccountUserVaultsTitle{0}.more_actions(); },
         "This person does not have access to any vaults.. More Actions"},
        {L::EN_US, [] { return P::ManageVaultAccessErrorPermissionDeniedSubtitle{}.more_actions(); },
         "You can try contacting an Account Owner or Administrator to change your permissions.. More Actions"},
        {L::EN_US, [] { return P::MapModeMenuAccessibilityLabel{}.more_actions(); }, "Select map mode. More Actions"},
        {L::DE, [] { return P::ManageAccountUserActionConfirm{}.more_actions(); }, "Bestätigen. Mehr Aktionen"},
    });
}

// ---------------------------------------------------------------------------------------------
// Equality and display

TEST(AccountManagementRecoveryCodeVaultDisplay, EqualityFollowsTheCurrentText) {
    // A phrase compares equal to a string when its text under the current settings has the same
    // bytes. The same phrase and literal can thus be equal in one locale and unequal in the next,
    // and each group below begins by choosing the settings it depends on.
    use(L::EN_US);
    // The title and the button differ by the question mark alone. Each is given the other's text
    // and must refuse it, which shows that equality does not stop at a common beginning.
    expect_equality(P::ManageAccountRecoveryCancelSetupAlertTitle{}, "Cancel setup", false, "AlertTitle");
    expect_equality(P::ManageAccountRecoveryCancelSetupButtonLabel{}, "Cancel setup?", false, "ButtonLabel");
    expect_equality(P::ManageAccountRecoveryCancelSetupButtonLabel{}, "Cancel setup", true, "ButtonLabel");
    expect_equality(P::ManageAccountRecoveryCodeReplaceMenuItem{}, "Replace recovery code", true, "Replace");
    // The phrase uses U+2019 in both contractions and the literal uses the ASCII apostrophe, so
    // they must differ. The next case turns this round: there the phrase has the ASCII one and the
    // literal has U+2019.
    expect_equality(P::ManageAccountRecoveryRecoveryCodeCalloutDescription{},
                    "If you lose access to your account, a recovery code can get you back in. You'll need to verify it's you "
                    "via email.",
                    false, "CalloutDescription");
    expect_equality(P::ManageAccountRecoveryDeleteCodeAlertMessage{},
                    "Deleting a code means you won\u2019t be able to use it in case you need to regain access to your account.",
                    false, "DeleteCodeAlertMessage");
    expect_equality(P::ManageAccountRecoveryConfirmCodeIncorrect{},
                    "The recovery code doesn't match the one generated in the previous screen. Try again or go back to double "
                    "check.",
                    false, "ConfirmCodeIncorrect");
    expect_equality(P::ManageAccountRecoveryUseSavedFile{}, "Use saved file", true, "UseSavedFile");
    expect_equality(P::MapModeSatellite{}, "Satellite map", true, "Satellite");
    for (L locale : kAllLocales) {
        use(locale);
        std::string dots = text(P::ManageVaultMenuTitle{});
        // The ellipsis is one character of three bytes, so replacing the last three bytes by three
        // dots leaves the length unchanged; the English title has 16 bytes either way. A
        // comparison of lengths could not tell them apart. The step needs a title that ends in
        // U+2026, which the shape test above establishes for the same locales.
        dots.replace(dots.size() - 3, 3, "...");
        expect_equality(P::ManageVaultMenuTitle{}, dots, false, name(locale));
    }

    // Esperanto has no text of its own for these phrases, so the English literals must compare
    // equal although the locale is not English.
    use(L::EO);
    expect_equality(P::ManageAccountRecoveryUseSavedFile{}, "Use saved file", true, "UseSavedFile");
    expect_equality(P::MapModeDefault{}, "Default map", true, "MapModeDefault");
    expect_equality(P::ManagedAppItemDetailsHeader{}, "Only admins can move or delete this item.", true, "ItemDetailsHeader");

    // The literal that matched under Esperanto now has to fail, because German has its own text.
    // Each phrase is tried with both the English and the German wording, so the first result
    // cannot come from an equality that always says no.
    use(L::DE);
    expect_equality(P::ManageAccountRecoveryUseSavedFile{}, "Use saved file", false, "UseSavedFile");
    expect_equality(P::ManageAccountRecoveryUseSavedFile{}, "Gespeicherte Datei verwenden", true, "UseSavedFile");
    expect_equality(P::ManageAccountUserActionConfirm{}, "Confirm", false, "Confirm");
    expect_equality(P::ManageAccountUserActionConfirm{}, "Bestätigen", true, "Confirm");

    use(L::FR);
    // Three candidates that look nearly the same: no blank at the end, an ASCII blank, and the
    // no-break space. Only the last has the bytes of the label, so equality neither trims the end
    // nor treats the two blanks as one.
    expect_equality(P::ManageAccountRecoveryCancelSetupButtonLabel{}, "Annuler la configuration", false, "ButtonLabel");
    expect_equality(P::ManageAccountRecoveryCancelSetupButtonLabel{}, "Annuler la configuration ", false, "ButtonLabel");
    expect_equality(P::ManageAccountRecoveryCancelSetupButtonLabel{}, "Annuler la configuration\u00a0", true, "ButtonLabel");

    // With doubling on, the single text is no longer equal and the doubled one is. Code that
    // compares a phrase with a fixed literal will therefore change its result in this mode.
    use(L::EN_US, true);
    expect_equality(P::ManageAccountRecoveryCodeReplaceMenuItem{}, "Replace recovery code", false, "Replace");
    expect_equality(P::ManageAccountRecoveryCodeReplaceMenuItem{}, "Replace recovery code Replace recovery code", true, "Replace");
    expect_equality(P::ManageAccountRecoveryConfirmCodeViewTitle{}, "Confirm your recovery code", false, "ConfirmTitle");
    expect_equality(P::ManageAccountRecoveryUseSavedFile{}, "Use saved file Use saved file", true, "UseSavedFile");
    expect_equality(P::MapModeSatellite{}, "Satellite map", false, "Satellite");
    expect_equality(P::MapModeSatellite{}, "Satellite map Satellite map", true, "Satellite");
    expect_equality(P::ManageAccountUserTypeGuest{}, "Guest", false, "Guest");
    // Both settings at once: the locale falls back to English and the doubling is applied to that
    // fallback text.
    use(L::EO, true);
    expect_equality(P::ManageAccountRecoveryUseSavedFile{}, "Use saved file Use saved file", true, "UseSavedFile");
}

// Streaming localizes at the moment << runs, so a phrase needs no explicit conversion and follows
// the settings then in force. The test before this one ends with doubling on, which is why the
// settings are chosen anew at the start.
TEST(AccountManagementRecoveryCodeVaultDisplay, DisplayWritesTheCurrentText) {
    use(L::EN_US);
    std::ostringstream plain;
    plain << P::ManageAccountUserActionViewDetails{};
    EXPECT_EQ(plain.str(), "View Details\u2026");
    use(L::EN_US, true);
    // A second stream, since str() returns all that has been written so far and the first text
    // would otherwise stand in front of this one.
    std::ostringstream doubled;
    doubled << P::ManageStandaloneLabel{};
    EXPECT_EQ(doubled.str(), "Manage Manage");
}

}  // namespace
