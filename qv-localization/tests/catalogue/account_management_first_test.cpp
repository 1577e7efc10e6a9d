// Behaviour of the first account-management phrases: texts with characters that are easy to lose,
// byte lengths, the locales that show English, plural choice, the phrases that share their texts,
// arguments inserted byte for byte and in each locale's order, doubled text, more_actions and
// equality.
//
// Every test case runs in its own process, but each one still sets the locale and the doubled
// switch itself so that no case depends on the environment it was started from.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ql = qv_localization;
namespace P = qv_localization::Phrase;
using L = ql::SupportedLocales;
using namespace catalogue_test;

// ---------------------------------------------------------------------------------------------
// Texts

TEST(AccountManagementFirstTexts, QuotedTextsKeepTheirBytes) {
    const std::vector<Case> cases = {
        // No-break spaces in French before "?" and ":" and after the three numbers.
        {L::FR, [] { return text(P::ManageAccountDeauthorizeDeviceConfirmation{"Mac"}); },
         "Voulez-vous vraiment dissocier Mac\u00a0?"},
        {L::FR, [] { return text(P::ManageAccountDeleteUserPhraseNone{"Ann"}); },
         "Supprimer définitivement le compte de Ann\u00a0?"},
        {L::FR, [] { return text(P::ManageAccountDeleteUserPhraseOneBoldPersonalItems{2}); },
         "2 éléments personnels\u00a0?"},
        {L::FR, [] { return text(P::ManageAccountInviteViewModifyInviteTitle{}); }, "Inviter en tant que\u00a0:"},
        {L::FR, [] { return text(P::ManageAccountInvitationLimitErrorMessage{"10", "7", "3"}); },
         "Il semble que vous ayez atteint la limite de 10\u00a0invitations, qui comprend 7\u00a0membres de famille et "
         "3\u00a0invités, pour votre compte familial. Si vous avez besoin de plus d'espace, contactez notre service "
         "client."},
        // Full-width question mark, colon and parentheses.
        {L::JA, [] { return text(P::ManageAccountDeauthorizeDeviceConfirmation{"Mac"}); }, "Macをリンク解除しますか\uff1f"},
        {L::ZH_CN, [] { return text(P::ManageAccountInvitationExpiringCountDown{}); }, "邀请过期\uff1a"},
        {L::ZH_TW, [] { return text(P::ManageAccountInvitationExpiringCountDown{}); }, "邀請過期\uff1a"},
        {L::JA, [] { return text(P::ManageAccountInviteViewModifyInviteTitle{}); }, "招待する\uff1a"},
        {L::ZH_CN, [] { return text(P::ManageAccountInviteViewModifyInviteTitle{}); }, "邀请成为\uff1a"},
        {L::ZH_TW, [] { return text(P::ManageAccountInviteViewModifyInviteTitle{}); }, "邀請成為\uff1a"},
        {L::DE, [] { return text(P::ManageAccountInviteViewModifyInviteTitle{}); }, "Einladen als:"},
        {L::KO, [] { return text(P::ManageAccountInviteViewModifyInviteTitle{}); }, "다음으로 초대:"},
        // Trailing blanks where the caller appends a date, and where it does not.
        {L::EN_US, [] { return text(P::ManageAccountInvitationExpiredDate{}); }, "Invitation expired "},
        {L::ZH_CN, [] { return text(P::ManageAccountInvitationExpiredDate{}); }, "邀请过期 "},
        {L::ZH_TW, [] { return text(P::ManageAccountInvitationExpiredDate{}); }, "邀請過期"},
        {L::IT, [] { return text(P::ManageAccountInvitationExpiringCountDown{}); }, "L'invito scade il "},
        {L::PT_BR, [] { return text(P::ManageAccountInvitationExpiringCountDown{}); }, "O convite expira em "},
        {L::ZH_TW, [] { return text(P::ManageAccountMenuBusinessHeader{}); }, "Quorvel Business "},
        // Two blanks between sentences in en-US and ru.
        {L::EN_US, [] { return text(P::ManageAccountInvitationRateLimitErrorMessage{}); },
         "You've reached the limit on how many invitations you can send in an hour.  Try again later."},
        {L::RU, [] { return text(P::ManageAccountInvitationRateLimitErrorMessage{}); },
         "Вы достигли максимального количества приглашений для отправки в час.  Попробуйте еще раз позже."},
        // Apostrophes: U+2019 and U+0027 where each belongs.
        {L::IT, [] { return text(P::ManageAccountInvitationActionCancel{}); }, "Annulla l\u2019invito"},
        {L::EN_US, [] { return text(P::ManageAccountDeleteUserPhraseNone{"Ann"}); }, "Permanently delete Ann\u2019s account?"},
        {L::EN_US, [] { return text(P::ManageAccountDeauthorizeDeviceWarning{}); },
         "To continue using Quorvel on that device, you'll need to sign in again."},
        {L::EN_US, [] { return text(P::ManageAccountExistingGuestInvitationError{}); },
         "They're already being used by existing guests"},
        {L::FR, [] { return text(P::ManageAccountPeoplePermissionDeniedTitle{}); },
         "Vous n'avez pas l'autorisation de visualiser ceci"},
        {L::IT, [] { return text(P::ManageAccountPeoplePermissionDeniedTitle{}); },
         "Non disponi dell\u2019autorizzazione necessaria per la visualizzazione"},
        // One no-break space in the usage-data link, in five locales.
        {L::EN_US, [] { return text(P::ManageAccountLabelTelemetryOptOutInfoLink{}); },
         "Learn\u00a0more about sharing your usage data."},
        {L::EO, [] { return text(P::ManageAccountLabelTelemetryOptOutInfoLink{}); },
         "Learn\u00a0more about sharing your usage data."},
        {L::ES_ES, [] { return text(P::ManageAccountLabelTelemetryOptOutInfoLink{}); },
         "Más\u00a0información sobre compartir datos de uso."},
        {L::IT, [] { return text(P::ManageAccountLabelTelemetryOptOutInfoLink{}); },
         "Ulteriori\u00a0informazioni sulla condivisione dei dati sull'utilizzo."},
        {L::RU, [] { return text(P::ManageAccountLabelTelemetryOptOutInfoLink{}); },
         "Узнайте,\u00a0как поделиться данными об использовании приложения."},
        // Where the name stands.
        {L::DE, [] { return text(P::ManageAccountDeauthorizeDeviceSuccessToast{"Mac"}); }, "Verknüpfung mit Mac aufgehoben"},
        {L::RU, [] { return text(P::ManageAccountDeauthorizeDeviceSuccessToast{"Mac"}); }, "Устройство Mac было отсоединено"},
        {L::PT_BR, [] { return text(P::ManageAccountInviteTileSubtitleFamily{"Ann"}); },
         "Convide até quatro membros da família para usar o Quorvel com a família de Ann."},
        {L::JA, [] { return text(P::ManageAccountInviteTileSubtitleFamily{"Ann"}); },
         "QuorvelでAnnのファミリーに最大4人の家族を招待することができます。"},
        {L::KO, [] { return text(P::ManageAccountInviteTileSubtitleFamily{"Ann"}); },
         "Quorvel에서 Ann님의 가족에 최대 4명의 가족 구성원을 초대하세요."},
        {L::EO, [] { return text(P::ManageAccountInviteTileSubtitleFamily{"Ann"}); },
         "Inviti ĝis 4 familiajn membrojn, aliĝi Ann-an Familion sur Quorvel."},
        {L::RU, [] { return text(P::ManageAccountInviteViewAccountAvailableMembersContactSupport{"5"}); },
         "Вы достигли лимита (5 пользователя(ей)) для этого аккаунта. В таком случае вы можете пригласить гостей или "
         "обратиться в службу поддержки, чтобы повысить уровень своего аккаунта."},
        {L::RU, [] { return text(P::ManageAccountInviteViewAvailableMemberCountWithOneInvite{3, 1}); },
         "Ваш план (Quorvel Families) включает доступ для 5 членов семьи. В настоящее время в семье есть 3 активных "
         "члена семьи. Вы можете дополнительно пригласить еще 1 членов семьи."},
        // Words that must stand inside longer texts are checked below.
        {L::DE, [] { return text(P::ManageAccountDeauthorizeDeviceButtonLabel{}); }, "Verknüpfung aufheben"},
        {L::DE, [] { return text(P::ManageAccountInvitationActionResend{}); }, "Erneut senden"},
        {L::DE, [] { return text(P::ManageAccountMenuIndividualHeader{}); }, "Ihr Konto"},
        {L::JA, [] { return text(P::ManageAccountMenuIndividualHeader{}); }, "あなたのアカウント"},
        {L::EO, [] { return text(P::ManageAccountInviteTileTitleFamily{}); }, "Inviti vian familion"},
        {L::EO, [] { return text(P::ManageAccountLabelUserTypeFamilyMember{}); }, "Familia Membro"},
        {L::EO, [] { return text(P::ManageAccountLabelUserTypeTeamAdmin{}); }, "Teama Administranto"},
        {L::EO, [] { return text(P::ManageAccountLabelUserTypeTeamOwner{}); }, "Teama Posedanto"},
    };
    // Without a second argument the rows run with the doubled switch off. The doubled test further
    // down passes true for the same kind of table.
    expect_cases(cases);
}

// The question is shown in two pieces so that the second can be set in bold. The first piece must
// therefore carry its own separator: in this table every locale but ja ends in a blank. The ja
// text closes with a full-width question mark and nothing after it, while ko has both a question
// mark and a blank. Trimming these texts would glue the two pieces together.
TEST(AccountManagementFirstTexts, FirstPartOfTheDeletionQuestionInEveryLocale) {
    // The same argument is used in every row, so the rows differ only in wording and in where the
    // name stands. In eo the name takes an ending directly, "Ann" becoming "Annan", which shows
    // that no blank is put around an inserted argument.
    const std::vector<Case> cases = {
        {L::EN_US, [] { return text(P::ManageAccountDeleteUserPhraseOne{"Ann"}); }, "Permanently delete Ann\u2019s account, including "},
        {L::DE, [] { return text(P::ManageAccountDeleteUserPhraseOne{"Ann"}); }, "Konto von Ann dauerhaft löschen, einschließlich "},
        {L::EO, [] { return text(P::ManageAccountDeleteUserPhraseOne{"Ann"}); }, "Peramente forstreku Annan konton, inkluzive "},
        {L::ES_ES, [] { return text(P::ManageAccountDeleteUserPhraseOne{"Ann"}); }, "¿Eliminar permanentemente la cuenta de Ann y "},
        {L::FR, [] { return text(P::ManageAccountDeleteUserPhraseOne{"Ann"}); }, "Supprimer définitivement le compte de Ann, dont "},
        {L::IT, [] { return text(P::ManageAccountDeleteUserPhraseOne{"Ann"}); },
         "Desideri eliminare definitivamente l'account di Ann, con "},
        {L::JA, [] { return text(P::ManageAccountDeleteUserPhraseOne{"Ann"}); }, "以下を含むAnnのアカウントを永久に削除しますか\uff1f"},
        {L::KO, [] { return text(P::ManageAccountDeleteUserPhraseOne{"Ann"}); }, "Ann님의 계정을 영구적으로 삭제하시겠습니까? "},
        {L::NL, [] { return text(P::ManageAccountDeleteUserPhraseOne{"Ann"}); }, "Het account van Ann definitief verwijderen, inclusief "},
        {L::PT_BR, [] { return text(P::ManageAccountDeleteUserPhraseOne{"Ann"}); }, "Excluir definitivamente a conta de Ann, incluindo "},
        {L::RU, [] { return text(P::ManageAccountDeleteUserPhraseOne{"Ann"}); }, "Навсегда удалить аккаунт пользователя Ann, включая "},
        {L::ZH_CN, [] { return text(P::ManageAccountDeleteUserPhraseOne{"Ann"}); }, "永久删除 Ann 的帐户，包括 "},
        {L::ZH_TW, [] { return text(P::ManageAccountDeleteUserPhraseOne{"Ann"}); }, "永久刪除 Ann 的帳號嗎，包含 "},
    };
    expect_cases(cases);

    // Placed directly after it, the bold part completes the question.
    use(L::EN_US);
    // The two pieces are joined with nothing between them, as a caller would do it. "…account,
    // including " ends in a blank and the bold part starts with the number, so the result reads
    // "including 3 personal items?" with one blank and a single question mark, which comes from
    // the second piece.
    EXPECT_EQ(text(P::ManageAccountDeleteUserPhraseOne{"Ann"}) + text(P::ManageAccountDeleteUserPhraseOneBoldPersonalItems{3}),
              "Permanently delete Ann\u2019s account, including 3 personal items?");
    use(L::KO);
    // In ko the first piece has already asked the question, so the bold part is a statement and
    // ends without a question mark. Whoever changes one of the two pieces has to look at the
    // other.
    EXPECT_EQ(text(P::ManageAccountDeleteUserPhraseOneBoldPersonalItems{3}), "3개의 개인 항목도 포함됩니다");
}

// These phrases are long, so only the parts that are easy to damage are checked, by substring or
// by prefix. A change elsewhere in the sentence does not fail here. Where the text is streamed
// after the check, it appears in the failure message, since a failed contains would otherwise
// report no more than false.
TEST(AccountManagementFirstTexts, SingledOutCharactersInsideLongerTexts) {
    use(L::FR);
    // Two blanks before "1 membre" and a no-break space after the plan's 5.
    const std::string one_active = text(P::ManageAccountInviteViewAccountOneActiveMemberWithOneInvite{});
    // The two blanks are part of the search string, so a text with the usual single blank does not
    // match. The equality test near the end of the file builds that single-blank variant and
    // expects it to be unequal.
    EXPECT_TRUE(contains(one_active, "vous disposez de  1 membre de famille actif")) << one_active;
    EXPECT_TRUE(contains(one_active, "5\u00a0membres")) << one_active;
    // Here the 5 keeps an ordinary blank, the price a no-break space, and the seats have no number.
    const std::string full = text(P::ManageAccountInviteViewAccountAvailableMemberCountFull{});
    // In UTF-8 an ordinary blank is one byte and U+00A0 is two, so this search cannot match the
    // spelling with a no-break space that the previous phrase uses. Making the two French texts
    // uniform would break one of the two checks.
    EXPECT_TRUE(contains(full, "5 membres")) << full;
    EXPECT_TRUE(contains(full, "Il ne reste actuellement plus de place.")) << full;
    EXPECT_TRUE(contains(full, "1\u00a0$ par mois")) << full;
    // The 5 belongs to the phrase and is not an argument. The values 1, 2 and 3 only fill the
    // count fields, and none of them is 5, so the match can come only from the fixed number. The
    // strings are temporaries in a braced list, which lives until the loop ends, so binding them
    // by reference is valid.
    for (const std::string& s : {text(P::ManageAccountInviteViewAvailableMemberCountWithManyInvites{1, 2, 3}),
                                 text(P::ManageAccountInviteViewAvailableMemberCountWithOneInvite{1, 2}),
                                 text(P::ManageAccountInviteViewAccountWithManyMembers{1, 2})}) {
        EXPECT_TRUE(contains(s, "5\u00a0membres")) << s;
    }

    use(L::DE);
    // Here the single pending invitation is spelled out as a word, although the counts passed are
    // 3 and 1. A search for the digit before "ausstehende" would find nothing.
    EXPECT_TRUE(contains(text(P::ManageAccountInviteViewAvailableMemberCountWithOneInvite{3, 1}), "eine ausstehende Einladung"));
    EXPECT_TRUE(contains(text(P::ManageAccountInviteViewAccountAvailableMemberCountFull{}), "1 USD pro Monat"));
    use(L::NL);
    EXPECT_TRUE(contains(text(P::ManageAccountInviteViewAccountOneActiveMemberWithOneInvite{}), "1 gezinsled actief"));
    EXPECT_TRUE(contains(text(P::ManageAccountInviteViewAccountOneActiveMemberWithManyInvites{2, 1}), "1 gezinsled actief"));
    EXPECT_TRUE(contains(text(P::ManageAccountInviteViewAccountWithOneMember{}), "1 gezinslid actief"));
    use(L::RU);
    // The phrase takes no arguments, so the 1 is fixed text and no plural rule takes part in
    // choosing the noun after it.
    EXPECT_TRUE(contains(text(P::ManageAccountInviteViewAccountWithOneMember{}), "1 человек"));

    // The plan's name in parentheses: full-width in ja and zh, joined in ko, blanks elsewhere.
    use(L::JA);
    // Calling rfind with position 0 can match only at the very start and gives npos otherwise, so
    // comparing with 0 is a test for a prefix. It avoids scanning the rest of the text. The
    // full-width parentheses stand without blanks on either side.
    EXPECT_EQ(text(P::ManageAccountInviteViewAccountWithOneMember{}).rfind("ご利用のプラン\uff08Quorvel Families\uff09には", 0), 0u);
    use(L::ZH_CN);
    EXPECT_EQ(text(P::ManageAccountInviteViewAccountWithOneMember{}).rfind("你的方案\uff08Quorvel Families\uff09包含", 0), 0u);
    use(L::KO);
    // The ko text uses ASCII parentheses but joins them to the words on both sides, so it fits
    // neither the full-width checks above nor the loop below, which asks for a blank before and
    // after.
    EXPECT_EQ(text(P::ManageAccountInviteViewAccountWithOneMember{}).rfind("회원님의 요금제(Quorvel Families)는", 0), 0u);
    // The blanks at both ends of the search string are the point of this loop: they fail a locale
    // that drops the blank before the opening parenthesis or after the closing one. The locale's
    // name is streamed because the same line runs for eight locales.
    for (L locale : {L::EN_US, L::DE, L::ES_ES, L::FR, L::IT, L::NL, L::PT_BR, L::RU}) {
        use(locale);
        EXPECT_TRUE(contains(text(P::ManageAccountInviteViewAvailableMemberCountWithOneInvite{1, 2}), " (Quorvel Families) "))
            << name(locale);
    }
}

// Lengths catch what the eye misses in a text comparison, such as a lost trailing blank or a
// changed apostrophe. They count UTF-8 bytes, not characters: the four characters of the zh-TW
// expiry text take three bytes each and give 12, and the full-width colon brings the zh-CN
// countdown from 12 to 15.
TEST(AccountManagementFirstTexts, ByteLengths) {
    // The flag in the second column is the doubled switch. Doubling joins two copies with one
    // blank, so a text of n bytes becomes 2n + 1: 19 gives 39, 15 gives 31, 88 gives 177 and 89
    // gives 179. In the single texts each U+2019 counts 3 bytes and each no-break space 2, so the
    // en-US usage-data link has 41 characters but 42 bytes. The en-US rate-limit text reaches 91
    // only with both blanks between its sentences.
    expect_lengths({
        {L::EN_US, false, [] { return text(P::ManageAccountInvitationExpiredDate{}); }, 19},
        {L::EN_US, true, [] { return text(P::ManageAccountInvitationExpiredDate{}); }, 39},
        {L::ZH_TW, false, [] { return text(P::ManageAccountInvitationExpiredDate{}); }, 12},
        {L::ZH_CN, false, [] { return text(P::ManageAccountInvitationExpiringCountDown{}); }, 15},
        {L::ZH_CN, true, [] { return text(P::ManageAccountInvitationExpiringCountDown{}); }, 31},
        {L::EN_US, false, [] { return text(P::ManageAccountInvitationRateLimitErrorMessage{}); }, 91},
        {L::RU, false, [] { return text(P::ManageAccountInvitationRateLimitErrorMessage{}); }, 175},
        {L::EN_US, false, [] { return text(P::ManageAccountInviteViewAccountAvailableGuestCountFull{}); }, 39},
        {L::EN_US, false, [] { return text(P::ManageAccountInviteTileTitleFamily{}); }, 18},
        {L::EN_US, true, [] { return text(P::ManageAccountInviteTileTitleFamily{}); }, 37},
        {L::EN_US, false, [] { return text(P::ManageAccountInviteViewModifyInviteGuestForFamilyAccountDescription{}); }, 88},
        {L::EN_US, false, [] { return text(P::ManageAccountInviteViewModifyInviteGuestForTeamAccountDescription{}); }, 89},
        {L::EN_US, true, [] { return text(P::ManageAccountInviteViewModifyInviteGuestForFamilyAccountDescription{}); }, 177},
        {L::EN_US, true, [] { return text(P::ManageAccountInviteViewModifyInviteGuestForTeamAccountDescription{}); }, 179},
        {L::EN_US, false, [] { return text(P::ManageAccountPeoplePermissionDeniedTitle{}); }, 40},
        {L::EN_US, false, [] { return text(P::ManageAccountLabelTelemetryOptOutInfoLink{}); }, 42},
    });
}

// The braced list names the locales besides en-US in which the English text is expected; en-US
// itself is not listed, not even where all the others are. An empty list says that every other
// locale has wording of its own. The check works in both directions, so adding a translation means
// removing that locale from its list here.
TEST(AccountManagementFirstTexts, EnglishShowsExactlyWhereTheTablesSaySo) {
    expect_english_only_in([] { return text(P::ManageAccountActionError{}); }, {}, "ActionError");
    expect_english_only_in([] { return text(P::ManageAccountDeauthorizeDeviceButtonLabel{}); }, {L::EO},
                           "DeauthorizeDeviceButtonLabel");
    // The same argument is inserted in all locales, so only the wording around it decides whether
    // a text counts as English. This also holds for the phrases below that take a name or a count.
    expect_english_only_in([] { return text(P::ManageAccountDeauthorizeDeviceConfirmation{"Mac"}); }, {L::EO},
                           "DeauthorizeDeviceConfirmation");
    expect_english_only_in([] { return text(P::ManageAccountDeauthorizeDeviceWarning{}); }, {},
                           "DeauthorizeDeviceWarning");
    expect_english_only_in([] { return text(P::ManageAccountDeauthorizeDeviceWarningCombinedLabel{"Mac"}); }, {L::EO},
                           "DeauthorizeDeviceWarningCombinedLabel");
    expect_english_only_in([] { return text(P::ManageAccountDeleteUserButtonLabel{}); }, {}, "DeleteUserButtonLabel");
    // The count must be the same for both texts being compared. With 2 the English side is "2
    // personal items?", and no other locale may produce exactly that.
    expect_english_only_in([] { return text(P::ManageAccountDeleteUserPhraseOneBoldPersonalItems{2}); }, {},
                           "DeleteUserPhraseOneBoldPersonalItems");
    expect_english_only_in([] { return text(P::ManageAccountEmailPrefixPlaceholder{}); }, {L::EO},
                           "EmailPrefixPlaceholder");
    expect_english_only_in([] { return text(P::ManageAccountExistingMemberInvitationError{"Acme"}); }, {L::EO},
                           "ExistingMemberInvitationError");
    expect_english_only_in([] { return text(P::ManageAccountInvitationActionCancel{}); }, {}, "InvitationActionCancel");
    expect_english_only_in([] { return text(P::ManageAccountInvitationLimitErrorMessage{"10", "7", "3"}); }, {L::EO},
                           "InvitationLimitErrorMessage");
    expect_english_only_in([] { return text(P::ManageAccountInvitationRateLimitErrorMessage{}); }, {},
                           "InvitationRateLimitErrorMessage");
    expect_english_only_in([] { return text(P::ManageAccountInvitationStateSent{}); }, {L::EO}, "InvitationStateSent");
    expect_english_only_in([] { return text(P::ManageAccountInvitationStateWaiting{}); }, {}, "InvitationStateWaiting");
    expect_english_only_in([] { return text(P::ManageAccountInviteTileSubtitleFamily{"Ann"}); }, {},
                           "InviteTileSubtitleFamily");
    expect_english_only_in([] { return text(P::ManageAccountInviteViewAccountAvailableGuestCount{2}); }, {L::EO},
                           "InviteViewAccountAvailableGuestCount");
    expect_english_only_in([] { return text(P::ManageAccountInviteViewAccountWithManyMembers{2, 3}); }, {L::EO},
                           "InviteViewAccountWithManyMembers");
    expect_english_only_in([] { return text(P::ManageAccountInviteViewAvailableMemberCountWithManyInvites{1, 2, 3}); },
                           {L::EO},
                           "InviteViewAvailableMemberCountWithManyInvites");
    expect_english_only_in([] { return text(P::ManageAccountInviteViewInvitingCount{2}); }, {L::EO},
                           "InviteViewInvitingCount");
    expect_english_only_in([] { return text(P::ManageAccountInviteButtonLabel{}); }, {}, "InviteButtonLabel");
    expect_english_only_in([] { return text(P::ManageAccountInviteViewModifyInviteMemberForTeamAccountDescription{}); },
                           {L::EO},
                           "InviteViewModifyInviteMemberForTeamAccountDescription");
    expect_english_only_in([] { return text(P::ManageAccountInviteViewRemoveRowLabel{}); }, {},
                           "InviteViewRemoveRowLabel");
    expect_english_only_in([] { return text(P::ManageAccountInviteViewSendFailedUnknownReasonMessage{}); }, {L::EO},
                           "InviteViewSendFailedUnknownReasonMessage");
    expect_english_only_in([] { return text(P::ManageAccountLabelAgeMonths{2}); }, {}, "LabelAgeMonths");
    expect_english_only_in([] { return text(P::ManageAccountLabelTelemetryOptOutSublabel{}); }, {L::EO},
                           "LabelTelemetryOptOutSublabel");
    expect_english_only_in([] { return text(P::ManageAccountLabelUserTypeFamilyOrganizer{}); }, {},
                           "LabelUserTypeFamilyOrganizer");
    expect_english_only_in([] { return text(P::ManageAccountMenuIndividualHeader{}); }, {}, "MenuIndividualHeader");
    // The header reads the same in all locales, so all twelve others are listed. The equality test
    // at the end relies on this too when it compares the header with one literal in every locale.
    expect_english_only_in([] { return text(P::ManageAccountMenuTeamsHeader{}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW},
                           "MenuTeamsHeader");
    // zh-TW is missing from this list although it shows the same two words: its text ends in a
    // blank and the English one does not. One extra byte is enough to count as a text of its own,
    // so trimming that blank would fail here as well as in the text and equality tests.
    expect_english_only_in([] { return text(P::ManageAccountMenuBusinessHeader{}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN},
                           "MenuBusinessHeader");
    expect_english_only_in([] { return text(P::InAppPurchaseFamilylAccountSubscribeTitle{}); },
                           {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO, L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW},
                           "InAppPurchaseFamilylAccountSubscribeTitle");
    expect_english_only_in([] { return text(P::ManageAccountPeopleListTitlePeople{"12"}); }, {},
                           "PeopleListTitlePeople");
    // French is listed because its own word happens to be spelled like the English one: both give
    // "Invitations (12)". The comparison sees only the final text, not which table entry it came
    // from. The title without a count, checked next, behaves the same way.
    expect_english_only_in([] { return text(P::ManageAccountPeopleListTitleInvitations{"12"}); }, {L::FR},
                           "PeopleListTitleInvitations");
    expect_english_only_in([] { return text(P::ManageAccountPeopleListTitleInvitationsNoCount{}); }, {L::FR},
                           "PeopleListTitleInvitationsNoCount");
    expect_english_only_in([] { return text(P::ManageAccountPeoplePermissionDeniedTitle{}); }, {L::EO},
                           "PeoplePermissionDeniedTitle");
}

// The two titles are tied to each other instead of to literals, so a translator may change the
// word in a locale as long as both phrases change together. This covers the locales for which no
// literal title is given elsewhere in the file.
TEST(AccountManagementFirstTexts, InvitationTitlesWithAndWithoutTheirCount) {
    // The count-less title is the counted one without its parenthesised part and the blank before it.
    for (L locale : kAllLocales) {
        // The locale has to be set before either text is taken, as both calls read the current
        // one. If it changed between them, titles of two different locales would be compared.
        use(locale);
        const std::string counted = text(P::ManageAccountPeopleListTitleInvitations{"X"});
        const std::string bare = text(P::ManageAccountPeopleListTitleInvitationsNoCount{});
        // ja, zh-CN and zh-TW use full-width parentheses, which bring their own spacing, so no
        // blank precedes them. With X as the argument, ja gives its title word followed directly
        // by the full-width "(X)", and en-US gives "Invitations (X)".
        const bool full_width = listed({L::JA, L::ZH_CN, L::ZH_TW}, locale);
        EXPECT_EQ(counted, bare + (full_width ? "\uff08X\uff09" : " (X)")) << name(locale);
    }
}

// ---------------------------------------------------------------------------------------------
// Plural choice

TEST(AccountManagementFirstPlural, PersonalItemsTurnWhereEachRuleTurns) {
    // A row gives locale, count and expected text, and the lambda at the end builds the phrase for
    // each row's count. For Russian 101 and 111 are the telling pair: both end in 1, but 111 ends
    // in 11 and takes the form used for 5. The value 4294967295 is the largest std::uint32_t,
    // which a signed 32-bit conversion would print as a negative number. 1000 shows that no
    // thousands separator is added.
    expect_counts(
        {
            {L::EN_US, 1, "1 personal item?"},
            {L::EN_US, 0, "0 personal items?"},
            {L::EN_US, 2, "2 personal items?"},
            {L::EN_US, 11, "11 personal items?"},
            {L::EN_US, 21, "21 personal items?"},
            {L::EN_US, 1000, "1000 personal items?"},
            {L::EN_US, 4294967295u, "4294967295 personal items?"},
            {L::DE, 0, "0 persönlichen Objekten?"},
            {L::EO, 1, "1 persona ero?"},
            {L::FR, 0, "0 élément personnel\u00a0?"},
            {L::FR, 1, "1 élément personnel\u00a0?"},
            {L::FR, 2, "2 éléments personnels\u00a0?"},
            {L::FR, 21, "21 éléments personnels\u00a0?"},
            {L::PT_BR, 0, "0 item pessoal?"},
            {L::PT_BR, 2, "2 itens pessoais?"},
            {L::RU, 1, "1 личный элемент?"},
            {L::RU, 21, "21 личный элемент?"},
            {L::RU, 101, "101 личный элемент?"},
            {L::RU, 2, "2 личных элемента?"},
            {L::RU, 22, "22 личных элемента?"},
            {L::RU, 0, "0 личных элементов?"},
            {L::RU, 5, "5 личных элементов?"},
            {L::RU, 11, "11 личных элементов?"},
            {L::RU, 12, "12 личных элементов?"},
            {L::RU, 111, "111 личных элементов?"},
            {L::JA, 1, "1個の個人アイテム\uff1f"},
            {L::JA, 5, "5個の個人アイテム\uff1f"},
            {L::ZH_CN, 1, "1 则个人项目吗\uff1f"},
            {L::ZH_TW, 7, "7 則個人項目嗎\uff1f"},
        },
        [](std::uint32_t n) { return text(P::ManageAccountDeleteUserPhraseOneBoldPersonalItems{n}); });
}

// The whole sentence is compared, since the form chosen for the noun must not alter the rest of
// it. German is the exception that the rows spell out: the text for 1 has a line break with a
// blank on each side before its last words, and the one for 0 and 2 does not.
TEST(AccountManagementFirstPlural, GuestCount) {
    // The count comes in as std::string because the first addition would otherwise join two
    // character pointers, which does not compile. The helper keeps each row down to the number and
    // the noun. The eo rows use it too, as eo shows the English sentence and follows the same
    // split between 1 and the rest.
    const auto en = [](const std::string& n, const char* guests) {
        return "You can invite " + n + " " + guests + " at no extra charge. After that, you\u2019ll be charged for each additional guest.";
    };
    // Two nouns are enough for Russian in this sentence, because the forms for 2 and for 5 are
    // spelled alike here. So 1, 21 and 101 take one noun, and 0, 2, 11, 12 and 111 take the other.
    const auto ru = [](const std::string& n, const char* guests) {
        return "Вы можете бесплатно пригласить " + n + " " + guests +
               ". После этого будет взиматься плата за каждого дополнительного гостя.";
    };
    // 4294967295 ends in 95, so Russian puts it with 5 and not with 1. In the ja sentence only the
    // first number is the count: the 1 in its second half is fixed and stays when 3 guests are
    // passed. French and pt-BR give the singular for 0, unlike German, which gives the plural.
    expect_counts(
        {
            {L::EN_US, 1, en("1", "guest")},
            {L::EN_US, 0, en("0", "guests")},
            {L::EN_US, 2, en("2", "guests")},
            {L::EN_US, 21, en("21", "guests")},
            {L::EN_US, 4294967295u, en("4294967295", "guests")},
            {L::EO, 1, en("1", "guest")},
            {L::EO, 11, en("11", "guests")},
            {L::DE, 1,
             "Sie können 1 Gast ohne zusätzliche Kosten hinzufügen. Danach wird Ihnen jeder weitere Gast \n in Rechnung gestellt."},
            {L::DE, 0, "Sie können 0 Gäste ohne zusätzliche Kosten hinzufügen. Danach wird Ihnen jeder weitere Gast in Rechnung gestellt."},
            {L::DE, 2, "Sie können 2 Gäste ohne zusätzliche Kosten hinzufügen. Danach wird Ihnen jeder weitere Gast in Rechnung gestellt."},
            {L::FR, 0, "Vous pouvez inviter 0 invité sans frais supplémentaires. Ensuite, vous serez facturé pour chaque invité supplémentaire."},
            {L::FR, 2, "Vous pouvez inviter 2 invités sans frais supplémentaires. Ensuite, vous serez facturé pour chaque invité supplémentaire."},
            {L::FR, 4294967295u,
             "Vous pouvez inviter 4294967295 invités sans frais supplémentaires. Ensuite, vous serez facturé pour chaque invité "
             "supplémentaire."},
            {L::PT_BR, 0, "Você pode convidar 0 convidado sem custo extra. Acima disso, você pagará por cada convidado adicional."},
            {L::PT_BR, 2, "Você pode convidar 2 convidados sem custo extra. Acima disso, você pagará por cada convidado adicional."},
            {L::RU, 1, ru("1", "гостя")},
            {L::RU, 21, ru("21", "гостя")},
            {L::RU, 101, ru("101", "гостя")},
            {L::RU, 0, ru("0", "гостей")},
            {L::RU, 2, ru("2", "гостей")},
            {L::RU, 11, ru("11", "гостей")},
            {L::RU, 12, ru("12", "гостей")},
            {L::RU, 111, ru("111", "гостей")},
            {L::RU, 4294967295u, ru("4294967295", "гостей")},
            {L::JA, 3, "追加料金なしで3人のゲストを招待することができます。それ以降は、ゲストが1人増えるごとに課金されます。"},
            {L::ZH_CN, 1, "你可以邀请 1 名访客，无需额外付费。超出限额后的访客将产生额外费用。"},
        },
        [](std::uint32_t n) { return text(P::ManageAccountInviteViewAccountAvailableGuestCount{n}); });
}

// The count stands in parentheses after the word, and the plural rule still picks the word: German
// changes at 1, French after 1, and Russian gives 21 the form of 1 but 11 the form of 2. English
// and pt-BR show the same word for every count listed, so their rows would not reveal a wrong
// choice.
TEST(AccountManagementFirstPlural, InvitingCount) {
    expect_counts(
        {
            {L::EN_US, 0, "Inviting (0)"},
            {L::EN_US, 1, "Inviting (1)"},
            {L::EN_US, 2, "Inviting (2)"},
            {L::EO, 1, "Inviting (1)"},
            {L::PT_BR, 0, "Convidando (0)"},
            {L::PT_BR, 2, "Convidando (2)"},
            {L::DE, 1, "Einladung ausstehend (1)"},
            {L::DE, 0, "Einladungen ausstehend (0)"},
            {L::DE, 21, "Einladungen ausstehend (21)"},
            {L::FR, 0, "Invitation (0)"},
            {L::FR, 1, "Invitation (1)"},
            {L::FR, 2, "Invitations (2)"},
            {L::FR, 11, "Invitations (11)"},
            {L::RU, 1, "Приглашается (1)"},
            {L::RU, 21, "Приглашается (21)"},
            {L::RU, 0, "Приглашаются (0)"},
            {L::RU, 2, "Приглашаются (2)"},
            {L::RU, 11, "Приглашаются (11)"},
            {L::IT, 3, "Invito a 3"},
            {L::JA, 3, "招待中\uff083\uff09"},
            {L::ZH_CN, 3, "邀请\uff083 人\uff09"},
            {L::ZH_TW, 3, "邀請\uff083 人\uff09"},
            {L::KO, 4294967295u, "초대 중 (4294967295)"},
        },
        [](std::uint32_t n) { return text(P::ManageAccountInviteViewInvitingCount{n}); });
}

// Months and years are separate phrases with separate forms, so both need their own table. Where a
// language does not change the noun, the rows show equal words on purpose: French has "mois" for 1
// and 2, and Dutch has "jaar" for 1 and 2, although its word for month does change.
TEST(AccountManagementFirstPlural, AccountAge) {
    // Russian needs all three forms here. 112 ends in 2 but also in 12, so it goes with 11 and 0
    // and not with 2 and 22. The largest count ends in 5 and lands in that same group. For 0,
    // German takes the plural and pt-BR the singular.
    expect_counts(
        {
            {L::EN_US, 1, "1 month using Quorvel"},
            {L::EN_US, 0, "0 months using Quorvel"},
            {L::EN_US, 2, "2 months using Quorvel"},
            {L::DE, 0, "Verwendet seit 0 Monaten Quorvel"},
            {L::EO, 0, "0 monatoj uzi Quorvel"},
            {L::FR, 1, "1 mois d'utilisation de Quorvel"},
            {L::FR, 2, "2 mois d'utilisation de Quorvel"},
            {L::NL, 1, "1 maand gebruiker van Quorvel"},
            {L::NL, 2, "2 maanden gebruiker van Quorvel"},
            {L::PT_BR, 0, "0 mês utilizando o Quorvel"},
            {L::RU, 1, "1 месяц с Quorvel"},
            {L::RU, 21, "21 месяц с Quorvel"},
            {L::RU, 2, "2 месяца с Quorvel"},
            {L::RU, 22, "22 месяца с Quorvel"},
            {L::RU, 0, "0 месяцев с Quorvel"},
            {L::RU, 11, "11 месяцев с Quorvel"},
            {L::RU, 112, "112 месяцев с Quorvel"},
            {L::RU, 4294967295u, "4294967295 месяцев с Quorvel"},
            {L::JA, 3, "3ヶ月Quorvelを使用しています"},
            {L::KO, 3, "3개월간 Quorvel 사용"},
            {L::ZH_CN, 3, "使用 Quorvel 3 个月"},
            {L::ZH_TW, 3, "使用 Quorvel 3 個月"},
        },
        [](std::uint32_t n) { return text(P::ManageAccountLabelAgeMonths{n}); });
    // The Russian words for year differ more than by an ending: 1 and 21 give one word, 3 a form
    // of it, and 11 a different word altogether. Building these texts from a stem and an ending
    // would therefore not work.
    expect_counts(
        {
            {L::EN_US, 1, "1 year using Quorvel"},
            {L::EN_US, 5, "5 years using Quorvel"},
            {L::EN_US, 4294967295u, "4294967295 years using Quorvel"},
            {L::FR, 0, "0 an d'utilisation de Quorvel"},
            {L::FR, 1, "1 an d'utilisation de Quorvel"},
            {L::FR, 2, "2 ans d'utilisation de Quorvel"},
            {L::NL, 1, "1 jaar gebruiker van Quorvel"},
            {L::NL, 2, "2 jaar gebruiker van Quorvel"},
            {L::RU, 1, "1 год с Quorvel"},
            {L::RU, 21, "21 год с Quorvel"},
            {L::RU, 3, "3 года с Quorvel"},
            {L::RU, 11, "11 лет с Quorvel"},
            {L::JA, 2, "2年Quorvelを使用しています"},
            {L::KO, 2, "2년간 Quorvel 사용"},
            {L::ZH_CN, 2, "使用 Quorvel 2 年"},
            {L::ZH_TW, 2, "使用 Quorvel 2 年"},
        },
        [](std::uint32_t n) { return text(P::ManageAccountLabelAgeYears{n}); });
}

// ---------------------------------------------------------------------------------------------
// Phrases that share their texts

TEST(AccountManagementFirstAliases, PartnersGiveEqualTextsEverywhere) {
    expect_same_texts<P::ManageAccountActionError, P::SporewickGenericAuthErrorBody>("SporewickGenericAuthErrorBody");
    expect_same_texts<P::ManageAccountInviteButtonLabel, P::ManageAccountInviteViewTitle>("ManageAccountInviteViewTitle");
    expect_same_texts<P::ManageAccountMenuFamiliesHeader, P::InAppPurchaseFamilylAccountSubscribeTitle>(
        "InAppPurchaseFamilylAccountSubscribeTitle");
    use(L::EN_US, true);
    // Comparing two phrases with each other would still pass if both changed in the same way. This
    // literal pins the actual words, and with the doubled switch on it also shows that a partner
    // is doubled once, giving two copies and not four.
    EXPECT_EQ(text(P::InAppPurchaseFamilylAccountSubscribeTitle{}), "Quorvel Families Quorvel Families");
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(AccountManagementFirstArguments, InsertedByteForByte) {
    // The rows with braces guard against replacing placeholders one after the other in the same
    // string. With {2}, {3} and {1} passed as the three arguments, a second pass would find the
    // inserted {2} and fill it again, whereas the expected text keeps them exactly as passed. The
    // counts are not checked against the plan's fixed 5 either: 7 active members go in as they
    // are. In the ru title the word stays the same for "1" and "5", since a count passed as a
    // string takes part in no plural choice.
    const std::vector<Case> cases = {
        // Empty arguments: nothing is trimmed on either side.
        {L::EN_US, [] { return text(P::ManageAccountDeauthorizeDeviceSuccessToast{""}); }, " unlinked"},
        {L::EN_US, [] { return text(P::ManageAccountDeleteUserPhraseNone{""}); }, "Permanently delete \u2019s account?"},
        {L::EN_US, [] { return text(P::ManageAccountInviteTileSubtitleFamily{""}); },
         "Invite up to 4 family members to join \u2019s Family on Quorvel."},
        {L::EN_US, [] { return text(P::ManageAccountPeopleListTitlePeople{""}); }, "People ()"},
        {L::JA, [] { return text(P::ManageAccountPeopleListTitlePeople{""}); }, "人\uff08\uff09"},
        {L::EN_US, [] { return text(P::ManageAccountInvitationLimitErrorMessage{"", "", ""}); },
         "Looks like you've reached the limit of  invitations, which includes  family members and  guest invites, for your "
         "family account. If you need more space, contact our customer support team."},
        // Braces, placeholders and percent signs inside an argument are text.
        {L::EN_US, [] { return text(P::ManageAccountDeauthorizeDeviceConfirmation{"{1} %s {x}"}); },
         "Are you sure you want to unlink {1} %s {x}?"},
        {L::EN_US, [] { return text(P::ManageAccountInviteTileSubtitleFamily{"{1}"}); },
         "Invite up to 4 family members to join {1}\u2019s Family on Quorvel."},
        {L::EN_US, [] { return text(P::ManageAccountInvitationLimitErrorMessage{"{2}", "{3}", "{1}"}); },
         "Looks like you've reached the limit of {2} invitations, which includes {3} family members and {1} guest invites, for "
         "your family account. If you need more space, contact our customer support team."},
        {L::EN_US, [] { return text(P::ManageAccountPeopleListTitleInvitations{"{1}"}); }, "Invitations ({1})"},
        {L::EN_US, [] { return text(P::ManageAccountInviteTileSubtitleFamily{"A"}); },
         "Invite up to 4 family members to join A\u2019s Family on Quorvel."},
        // The Japanese message inserts {2}, {3}, then {1}.
        {L::JA, [] { return text(P::ManageAccountInvitationLimitErrorMessage{"10", "7", "3"}); },
         "ファミリーアカウントで7人のファミリーメンバーと3人のゲスト招待を含む10人の招待の上限に達したようです。"
         "さらにスペースが必要な場合は、カスタマーサポートまでお問い合わせください。"},
        {L::EN_US, [] { return text(P::ManageAccountInvitationLimitErrorMessage{"10", "7", "3"}); },
         "Looks like you've reached the limit of 10 invitations, which includes 7 family members and 3 guest invites, for "
         "your family account. If you need more space, contact our customer support team."},
        // Counts are only inserted: no word follows them, nothing ties them to the fixed numbers.
        {L::EN_US, [] { return text(P::ManageAccountInviteViewAccountWithManyMembers{1, 4}); },
         "Your plan (Quorvel Families) includes 5 family members. There are currently 1 family members. You can invite 4 "
         "more at no extra charge."},
        {L::EN_US, [] { return text(P::ManageAccountInviteViewAccountNoRemainingMembersWithManyInvites{7, 0}); },
         "Your plan (Quorvel Families) includes 5 family members. There are currently 7 active family members and 0 pending "
         "invites. To invite another member, confirm or cancel one of the pending invites."},
        {L::EN_US, [] { return text(P::ManageAccountInviteViewAvailableMemberCountWithManyInvites{7, 1, 0}); },
         "Your plan (Quorvel Families) includes 5 family members. There are currently 7 active family members and 1 pending "
         "invites. You can invite 0 more at no extra charge."},
        {L::EN_US, [] { return text(P::ManageAccountInviteViewAccountOneActiveMemberWithManyInvites{4294967295u, 1000}); },
         "Your plan (Quorvel Families) includes 5 family members. There is currently 1 active family member and 4294967295 "
         "pending invites. You can invite 1000 more at no extra charge."},
        {L::EN_US, [] { return text(P::ManageAccountInviteViewAccountAvailableMembersContactSupport{"5"}); },
         "You\u2019ve hit your limit of 5 members on this account. You can invite people as guests instead or contact "
         "support to upgrade your account."},
        // Where the count stands in the people title.
        {L::EN_US, [] { return text(P::ManageAccountPeopleListTitlePeople{"12"}); }, "People (12)"},
        {L::KO, [] { return text(P::ManageAccountPeopleListTitleInvitations{"12"}); }, "초대 (12)"},
        {L::JA, [] { return text(P::ManageAccountPeopleListTitlePeople{"12"}); }, "人\uff0812\uff09"},
        {L::JA, [] { return text(P::ManageAccountPeopleListTitleInvitations{"12"}); }, "招待\uff0812\uff09"},
        {L::RU, [] { return text(P::ManageAccountPeopleListTitlePeople{"1"}); }, "1 пользователя(ей)"},
        {L::RU, [] { return text(P::ManageAccountPeopleListTitlePeople{"5"}); }, "5 пользователя(ей)"},
        {L::RU, [] { return text(P::ManageAccountPeopleListTitleInvitations{"12"}); }, "Приглашения (12)"},
        {L::FR, [] { return text(P::ManageAccountPeopleListTitleInvitations{"12"}); }, "Invitations (12)"},
    };
    expect_cases(cases);

    // ja and ko begin the confirmation, the combined label and the name-only question with the name;
    // es-ES, fr, it, pt-BR and ru end the member error with it.
    for (L locale : {L::JA, L::KO}) {
        // The three prefix checks run under one locale setting and use the rfind form from above,
        // so a blank or a quotation mark in front of the name would fail them.
        use(locale);
        EXPECT_EQ(text(P::ManageAccountDeauthorizeDeviceConfirmation{"Mac"}).rfind("Mac", 0), 0u) << name(locale);
        EXPECT_EQ(text(P::ManageAccountDeauthorizeDeviceWarningCombinedLabel{"Mac"}).rfind("Mac", 0), 0u) << name(locale);
        EXPECT_EQ(text(P::ManageAccountDeleteUserPhraseNone{"Ann"}).rfind("Ann", 0), 0u) << name(locale);
    }
    for (L locale : {L::ES_ES, L::FR, L::IT, L::PT_BR, L::RU}) {
        use(locale);
        const std::string s = text(P::ManageAccountExistingMemberInvitationError{"Acme"});
        // "Acme" is four bytes, so the last four bytes must be the name, which also rules out a
        // full stop after it. The subtraction needs a text of at least four bytes: with a shorter
        // one it would wrap round and substr would throw std::out_of_range.
        EXPECT_EQ(s.substr(s.size() - 4), "Acme") << name(locale);
    }
    use(L::ZH_CN);
    // The prefix contains the 10, so in zh-CN the limit comes before the two other numbers. ja
    // names them in the order 7, 3, 10, which is why arguments have to be matched by number and
    // not by their position in the sentence.
    EXPECT_EQ(text(P::ManageAccountInvitationLimitErrorMessage{"10", "7", "3"}).rfind("似乎你已达到家庭帐户的最大 10 个邀请数限制", 0), 0u);
    use(L::RU);
    // The first argument is the number of pending invites and the second is how many more can be
    // invited. The words after the 1 are fixed and do not follow the count.
    EXPECT_TRUE(contains(text(P::ManageAccountInviteViewAccountOneActiveMemberWithManyInvites{1, 3}), "1 непринятых приглашения"));
    use(L::FR);
    // Only the end of the question inside this longer text is checked: the name, a no-break space
    // and the question mark. The shorter confirmation phrase has the same ending in French.
    EXPECT_TRUE(contains(text(P::ManageAccountDeauthorizeDeviceWarningCombinedLabel{"Mac"}), "Mac\u00a0?"));
}

// ---------------------------------------------------------------------------------------------
// Doubled text and more_actions

TEST(AccountManagementFirstDoubled, CopiesJoinWithOneBlankAndMoreActionsFollows) {
    // The joining blank is added even if the text already ends in one, so "including " yields two
    // blanks between the copies and one at the very end. In more_actions the phrase and the suffix
    // are doubled separately and then joined once by a full stop and a blank: "Unlink Unlink" and
    // "More Actions More Actions". Doubling the joined text would give "Unlink. More Actions
    // Unlink. More Actions" instead.
    const std::vector<Case> cases = {
        {L::EN_US, [] { return text(P::ManageAccountDeauthorizeDeviceButtonLabel{}); }, "Unlink Unlink"},
        {L::EN_US, [] { return text(P::ManageAccountInviteViewModifyInviteTitle{}); }, "Invite as a: Invite as a:"},
        {L::EN_US, [] { return text(P::ManageAccountDeleteUserPhraseOne{"Ann"}); },
         "Permanently delete Ann\u2019s account, including  Permanently delete Ann\u2019s account, including "},
        {L::ZH_TW, [] { return text(P::ManageAccountMenuBusinessHeader{}); }, "Quorvel Business  Quorvel Business "},
        {L::EN_US, [] { return text(P::ManageAccountLabelAgeMonths{1}); }, "1 month using Quorvel 1 month using Quorvel"},
        {L::EN_US, [] { return text(P::ManageAccountInviteViewAccountAvailableGuestCount{1}); },
         twice("You can invite 1 guest at no extra charge. After that, you\u2019ll be charged for each additional guest.")},
        {L::FR, [] { return text(P::ManageAccountDeauthorizeDeviceConfirmation{"Mac"}); },
         "Voulez-vous vraiment dissocier Mac\u00a0? Voulez-vous vraiment dissocier Mac\u00a0?"},
        {L::EN_US, [] { return text(P::ManageAccountPeopleListTitlePeople{"{1}"}); }, "People ({1}) People ({1})"},
        {L::EN_US, [] { return P::ManageAccountDeauthorizeDeviceButtonLabel{}.more_actions(); },
         "Unlink Unlink. More Actions More Actions"},
        {L::EN_US, [] { return P::ManageAccountInviteViewRemoveRowLabel{}.more_actions(); },
         "Remove Row Remove Row. More Actions More Actions"},
        {L::EN_US, [] { return P::ManageAccountInviteViewInvitingCount{2}.more_actions(); },
         "Inviting (2) Inviting (2). More Actions More Actions"},
        {L::EN_US, [] { return P::ManageAccountLabelAgeMonths{1}.more_actions(); },
         "1 month using Quorvel 1 month using Quorvel. More Actions More Actions"},
        {L::EN_US, [] { return P::ManageAccountPeopleListTitleInvitations{"3"}.more_actions(); },
         "Invitations (3) Invitations (3). More Actions More Actions"},
    };
    // The second argument turns the doubled switch on for all rows. Without it each text would
    // come out once and every row would fail.
    expect_cases(cases, true);

    use(L::DE, true);
    // The German text for 1 guest holds one line break, so two copies hold 2. The count has to be
    // 1, as the form for other counts has no line break and would give 0.
    EXPECT_EQ(occurrences(text(P::ManageAccountInviteViewAccountAvailableGuestCount{1}), "\n"), 2u);
    use(L::EN_US, true);
    // The leading blank in the search string makes sure that the 7 stands alone and is not the
    // last digit of a larger number. Finding it twice shows that the argument was filled in both
    // copies.
    EXPECT_EQ(occurrences(text(P::ManageAccountInvitationLimitErrorMessage{"10", "7", "3"}), " 7 family members"), 2u);
}

// The suffix is a full stop, a blank and the words for more actions, added without looking at how
// the text ends. A sentence with its own full stop therefore gets two, a question gets "?.", and a
// trailing blank stays in front of the added stop. Callers and readers of these texts have to
// expect these endings.
TEST(AccountManagementFirstDoubled, MoreActionsKeepsTheTextsOwnEnding) {
    // The last row shows that the suffix is translated along with the phrase: in German it is
    // "Mehr Aktionen". Arguments and counts are filled in before the suffix is added, as the rows
    // with "Mac", "Ann" and 2 show.
    const std::vector<Case> cases = {
        {L::EN_US, [] { return P::ManageAccountActionError{}.more_actions(); },
         "Something went wrong. Try again or contact support.. More Actions"},
        {L::EN_US, [] { return P::ManageAccountDeauthorizeDeviceConfirmation{"Mac"}.more_actions(); },
         "Are you sure you want to unlink Mac?. More Actions"},
        {L::EN_US, [] { return P::ManageAccountDeleteUserPhraseOne{"Ann"}.more_actions(); },
         "Permanently delete Ann\u2019s account, including . More Actions"},
        {L::EN_US, [] { return P::ManageAccountDeleteUserCallout{}.more_actions(); },
         "Deleted accounts cannot be restored.. More Actions"},
        {L::EN_US, [] { return P::ManageAccountInvitationExpiredDate{}.more_actions(); }, "Invitation expired . More Actions"},
        {L::EN_US, [] { return P::ManageAccountInvitationRateLimitErrorMessage{}.more_actions(); },
         "You've reached the limit on how many invitations you can send in an hour.  Try again later.. More Actions"},
        {L::EN_US, [] { return P::ManageAccountInviteTileTitleFamily{}.more_actions(); }, "Invite your family. More Actions"},
        {L::EN_US, [] { return P::ManageAccountInviteViewAccountAvailableGuestCountFull{}.more_actions(); },
         "You\u2019ll be charged for each new guest.. More Actions"},
        {L::EN_US, [] { return P::ManageAccountInviteViewAccountAvailableGuestCount{2}.more_actions(); },
         "You can invite 2 guests at no extra charge. After that, you\u2019ll be charged for each additional guest.. More Actions"},
        {L::EN_US, [] { return P::ManageAccountInviteViewGuestSupportLinkText{}.more_actions(); },
         "Learn more about guests.. More Actions"},
        {L::EN_US, [] { return P::ManageAccountLabelTelemetryOptOutInfoLink{}.more_actions(); },
         "Learn\u00a0more about sharing your usage data.. More Actions"},
        {L::EN_US, [] { return P::ManageAccountInviteViewRemoveRowLabel{}.more_actions(); }, "Remove Row. More Actions"},
        {L::DE, [] { return P::ManageAccountInviteViewInviteButtonLabel{}.more_actions(); }, "Einladen. Mehr Aktionen"},
    };
    expect_cases(cases);
    use(L::EN_US);
    // Only the end of this long sentence is checked, as the full en-US text is already compared in
    // the argument test.
    EXPECT_TRUE(contains(P::ManageAccountInvitationLimitErrorMessage{"10", "7", "3"}.more_actions(),
                         "customer support team.. More Actions"));
}

// ---------------------------------------------------------------------------------------------
// Equality and display

TEST(AccountManagementFirstDisplay, EqualityFollowsTheCurrentText) {
    use(L::EN_US);
    expect_equality(P::ManageAccountDeauthorizeDeviceButtonLabel{}, "Unlink", true, "ButtonLabel");
    expect_equality(P::ManageAccountEmailPrefixPlaceholder{}, "name", true, "EmailPrefixPlaceholder");
    // The comparison respects case. German shows the same word with a capital, so there the two
    // results are reversed.
    expect_equality(P::ManageAccountEmailPrefixPlaceholder{}, "Name", false, "EmailPrefixPlaceholder");
    expect_equality(P::ManageAccountInvitationActionResend{}, "Resend", true, "ActionResend");
    expect_equality(P::ManageAccountInviteViewInviteButtonLabel{}, "Invite", true, "InviteButtonLabel");
    expect_equality(P::ManageAccountInviteViewRemoveRowLabel{}, "Remove Row", true, "RemoveRowLabel");
    expect_equality(P::ManageAccountLabelUserTypeTeamOwner{}, "Team Owner", true, "TeamOwner");
    expect_equality(P::ManageAccountMenuIndividualHeader{}, "Your Account", true, "IndividualHeader");
    expect_equality(P::ManageAccountInviteTileTitleFamily{}, "Invite your family", true, "TileTitleFamily");
    expect_equality(P::ManageAccountInviteViewAccountAvailableGuestCountFull{}, "You\u2019ll be charged for each new guest.", true,
                    "GuestCountFull");
    // This literal differs from the one before only in its apostrophe, U+0027 in place of U+2019.
    // They look nearly alike on screen but are different bytes, so the phrase must not equal it.
    expect_equality(P::ManageAccountInviteViewAccountAvailableGuestCountFull{}, "You'll be charged for each new guest.", false,
                    "GuestCountFull");
    // The literal has an ordinary blank after "Learn" where the phrase has a no-break space. Code
    // that compares against typed text must use the exact character.
    expect_equality(P::ManageAccountLabelTelemetryOptOutInfoLink{}, "Learn more about sharing your usage data.", false,
                    "InfoLink");
    expect_equality(P::ManageAccountMenuBusinessHeader{}, "Quorvel Business", true, "BusinessHeader");
    // Here the right side is the text of another phrase, taken under the same locale, so the row
    // holds for the shared pair without repeating the word.
    expect_equality(P::ManageAccountInviteViewTitle{}, text(P::ManageAccountInviteButtonLabel{}), true, "InviteViewTitle");

    use(L::EO);
    // eo has both kinds of phrases: this one shows the English text and so equals the en-US
    // literal, while the family tile title has a translation and must no longer equal its English
    // text. The rows in this block cover both cases.
    expect_equality(P::ManageAccountDeauthorizeDeviceButtonLabel{}, "Unlink", true, "ButtonLabel");
    expect_equality(P::ManageAccountEmailPrefixPlaceholder{}, "name", true, "EmailPrefixPlaceholder");
    expect_equality(P::ManageAccountInvitationStateSent{}, "Invitation sent", true, "StateSent");
    expect_equality(P::ManageAccountInviteViewInviteButtonLabel{}, "Invite", true, "InviteButtonLabel");
    expect_equality(P::ManageAccountInviteTileTitleFamily{}, "Invite your family", false, "TileTitleFamily");
    expect_equality(P::ManageAccountInviteTileTitleFamily{}, "Inviti vian familion", true, "TileTitleFamily");
    expect_equality(P::ManageAccountLabelUserTypeTeamOwner{}, "Team Owner", false, "TeamOwner");
    expect_equality(P::ManageAccountLabelTelemetryOptOut{}, "Share information about your usage", true, "TelemetryOptOut");
    expect_equality(P::ManageAccountPeoplePermissionDeniedTitle{}, "You don\u2019t have permission to view this", true,
                    "PermissionDenied");

    use(L::DE);
    // The English literal must fail here, which would not happen if a phrase kept the text it had
    // in the en-US block above.
    expect_equality(P::ManageAccountDeauthorizeDeviceButtonLabel{}, "Unlink", false, "ButtonLabel");
    expect_equality(P::ManageAccountDeauthorizeDeviceButtonLabel{}, "Verknüpfung aufheben", true, "ButtonLabel");
    expect_equality(P::ManageAccountEmailPrefixPlaceholder{}, "Name", true, "EmailPrefixPlaceholder");
    expect_equality(P::ManageAccountEmailPrefixPlaceholder{}, "name", false, "EmailPrefixPlaceholder");
    expect_equality(P::ManageAccountInvitationActionResend{}, "Resend", false, "ActionResend");
    expect_equality(P::ManageAccountInviteViewInviteButtonLabel{}, "Einladen", true, "InviteButtonLabel");
    expect_equality(P::ManageAccountInviteViewRemoveRowLabel{}, "Remove Row", false, "RemoveRowLabel");
    expect_equality(P::ManageAccountMenuIndividualHeader{}, "Your Account", false, "IndividualHeader");

    use(L::FR);
    // The literal has an ordinary blank before the colon, so it must be unequal. The next row has
    // the no-break space and must be equal.
    expect_equality(P::ManageAccountInviteViewModifyInviteTitle{}, "Inviter en tant que :", false, "ModifyInviteTitle");
    expect_equality(P::ManageAccountInviteViewModifyInviteTitle{}, "Inviter en tant que\u00a0:", true, "ModifyInviteTitle");
    // The French text is written with U+0027 apostrophes, so this literal with U+2019 must not
    // match it. For the en-US guest text above it is the other way round, so apostrophes cannot be
    // made uniform across the catalogue.
    expect_equality(P::ManageAccountPeoplePermissionDeniedTitle{}, "Vous n\u2019avez pas l\u2019autorisation de visualiser ceci",
                    false, "PermissionDenied");
    const std::string one_active = text(P::ManageAccountInviteViewAccountOneActiveMemberWithOneInvite{});
    std::string single_blank = one_active;
    // The variant is made from the real text so that it differs in one blank and nothing else. "de
    // 1" is 5 bytes long and is replaced by the 4 bytes of "de 1". If the text no longer had the
    // two blanks, find would return npos and replace would throw std::out_of_range, so the test
    // would fail here instead of comparing an unchanged copy.
    single_blank.replace(single_blank.find("de  1"), 5, "de 1");
    expect_equality(P::ManageAccountInviteViewAccountOneActiveMemberWithOneInvite{}, single_blank, false, "OneActiveWithOneInvite");

    use(L::ZH_TW);
    // In zh-TW the text ends in a blank, so the literal that matches in en-US is unequal here, and
    // only the one with the trailing blank is equal.
    expect_equality(P::ManageAccountMenuBusinessHeader{}, "Quorvel Business", false, "BusinessHeader");
    expect_equality(P::ManageAccountMenuBusinessHeader{}, "Quorvel Business ", true, "BusinessHeader");

    // The header reads the same in every locale, so one literal serves the whole loop. The
    // locale's name is passed as the label to show which one failed.
    for (L locale : kAllLocales) {
        use(locale);
        expect_equality(P::ManageAccountMenuTeamsHeader{}, "Quorvel Teams", true, name(locale));
        // With the switch on, the text becomes two copies and no longer equals the single one. The
        // call at the top of the loop leaves out the second argument and so turns the switch off
        // again for the next locale. Without that reset the first check would fail from the second
        // locale on.
        use(locale, true);
        expect_equality(P::ManageAccountMenuTeamsHeader{}, "Quorvel Teams", false, name(locale));
    }

    use(L::EN_US, true);
    // The single text must be unequal while doubling is on, so anything that compares a phrase
    // with a plain literal behaves differently under this switch.
    expect_equality(P::ManageAccountDeauthorizeDeviceButtonLabel{}, "Unlink", false, "ButtonLabel");
    expect_equality(P::ManageAccountDeauthorizeDeviceButtonLabel{}, "Unlink Unlink", true, "ButtonLabel");
    expect_equality(P::ManageAccountEmailPrefixPlaceholder{}, "name name", true, "EmailPrefixPlaceholder");
    expect_equality(P::ManageAccountInvitationActionResend{}, "Resend Resend", true, "ActionResend");
    expect_equality(P::ManageAccountInviteViewInviteButtonLabel{}, "Invite Invite", true, "InviteButtonLabel");
    expect_equality(P::ManageAccountInviteTileTitleFamily{}, "Invite your family Invite your family", true, "TileTitleFamily");
    expect_equality(P::ManageAccountLabelUserTypeTeamOwner{}, "Team Owner Team Owner", true, "TeamOwner");
    expect_equality(P::ManageAccountInviteViewRemoveRowLabel{}, "Remove Row", false, "RemoveRowLabel");
}

// Streaming a phrase writes the same text that the other tests get from text(), including the
// doubling. The text is looked up at the moment of output, so the locale must be set before the <<
// and not merely before the result is read.
TEST(AccountManagementFirstDisplay, DisplayWritesTheCurrentText) {
    use(L::EN_US);
    std::ostringstream en;
    en << P::ManageAccountDevicesListCurrentDeviceLabel{};
    EXPECT_EQ(en.str(), "Current device");
    use(L::EN_US, true);
    // A second stream is needed because an ostringstream keeps what was written to it. Reusing the
    // first would leave "Current device" in front of the doubled text.
    std::ostringstream doubled;
    doubled << P::ManageAccountInvitationStateWaiting{};
    EXPECT_EQ(doubled.str(), "Waiting to be confirmed Waiting to be confirmed");
}

}  // namespace
