// Archive, authentication, auto-fill and auto-type phrases: the texts whose characters are easy
// to lose, where each plural rule turns, the aliases, arguments inserted byte for byte, and the
// locales that show English.
//
// Every test case runs in its own process, but each one still sets the locale and the doubled
// switch itself so that no case depends on the environment it was started from.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace ql = qv_localization;
namespace P = qv_localization::Phrase;
using L = ql::SupportedLocales;
using namespace catalogue_test;

// ---------------------------------------------------------------------------------------------
// Texts

TEST(ArchiveAuthenticationAutofillTexts, LookAlikeCharactersSurviveInTheirLocale) {
    // The text sits in a lambda because a phrase is read in whatever locale is active at that
    // moment: building the strings along with the table would read them all in one locale.
    // Characters that look alike in an editor are mostly written as escapes, so a changed one
    // shows up in the source. Similar phrases must not be evened out: French puts a no-break space
    // after the count in "Archiver 2 éléments" but an ordinary one in "2 éléments archivés".
    expect_cases({
        // Typographic apostrophes in English where the texts have them, ASCII ones where not.
        {L::EN_US, [] { return text(P::ArchiveItemAndSetSettings{}); }, "Archive and Don\u2019t Ask Again"},
        {L::EN_US, [] { return text(P::AuthenticationSsoErrorWithEmail{"a@b.c"}); },
         "Unable to sign in. Check that you're signing in as a@b.c and try again. For more help, contact your "
         "administrator."},
        // No-break spaces in French: inside guillemets, before "?" and ":", after a count.
        {L::FR, [] { return text(P::ArchiveItemSuccess{"Doc"}); }, "\u00ab\u00a0Doc\u00a0\u00bb archiv\u00e9"},
        {L::FR, [] { return text(P::ArchiveItemWarningOneItem{"Doc"}); },
         "Voulez-vous vraiment archiver \u00ab\u00a0Doc\u00a0\u00bb\u00a0?"},
        {L::FR, [] { return text(P::AreYouSureYouWantToDeleteThisTag{}); },
         "Voulez-vous vraiment supprimer ce tag\u00a0?"},
        {L::FR, [] { return text(P::AuthPromptDetailsPath{"/Apps"}); }, "Chemin\u00a0: /Apps"},
        {L::FR, [] { return text(P::AutoFillNoSearchResults{"abc"}); },
         "Aucun r\u00e9sultat pour \u00ab\u00a0abc\u00a0\u00bb."},
        {L::FR, [] { return text(P::AutoFillTotpNotificationMessage{"123456"}); },
         "Code copi\u00e9 dans le presse-papiers\u00a0: 123456"},
        {L::FR, [] { return text(P::ArchiveItemWarningMultipleItems{2}); }, "Archiver 2\u00a0\u00e9l\u00e9ments\u00a0?"},
        {L::FR, [] { return text(P::ArchiveItems{2}); }, "Archiver 2\u00a0\u00e9l\u00e9ments"},
        {L::FR, [] { return text(P::ArchivedMultipleItemsSuccess{2}); }, "2 \u00e9l\u00e9ments archiv\u00e9s"},
        // Quotation marks that belong to the template: ASCII apostrophes in nl, none at all in the
        // nl question, ASCII double quotes in pt-BR and in eo.
        {L::NL, [] { return text(P::ArchiveItemSuccess{"Doc"}); }, "'Doc' gearchiveerd"},
        {L::NL, [] { return text(P::ArchiveItemWarningOneItem{"Doc"}); }, "Weet u zeker dat u Doc wilt archiveren?"},
        {L::PT_BR, [] { return text(P::ArchiveItemWarningOneItem{"Doc"}); }, "Deseja mesmo arquivar \"Doc\"?"},
        {L::EO, [] { return text(P::AutoFillNoSearchResults{"abc"}); }, "Neniuj rezultoj por \"abc\"."},
        {L::DE, [] { return text(P::AutoFillManualOverrideWarning{"Safari", "Bank"}); },
         "Quorvel kann nicht verifizieren, dass \u201eSafari\u201c Zugriff auf Ihr Log-in \u201eBank\u201c haben sollte."},
        // Full-width punctuation, joined to the argument.
        {L::JA, [] { return text(P::AreYouSureYouWantToDeleteThisTag{}); }, "このタグを削除しますか\uff1f"},
        {L::JA, [] { return text(P::AuthPromptDetailsPath{"/Apps"}); }, "パス\uff1a/Apps"},
        {L::ZH_CN, [] { return text(P::AutoFillTotpNotificationMessage{"123456"}); }, "代码已复制到剪贴板\uff1a123456"},
        {L::ZH_CN, [] { return text(P::AuthorizeWith{}); }, "授权方式\uff1a"},
        {L::KO, [] { return text(P::AuthorizeWith{}); }, "인증 방식:"},
        // Three full stops in zh-CN where every other locale has the ellipsis character.
        {L::ZH_CN, [] { return text(P::AutoFillLoadingLabel{}); }, "正在加载..."},
        {L::ZH_TW, [] { return text(P::AutoFillLoadingLabel{}); }, "正在載入\u2026"},
        // A character choice that belongs to the text.
        {L::ZH_TW, [] { return text(P::AutoFillTotpNotificationMessage{"1"}); }, "代碼已復製到剪貼簿\uff1a1"},
        // Lower-case Esperanto month, the only German full stop after the sign-in line.
        {L::EO, [] { return text(P::August{}); }, "a\u016dgusto"},
        {L::DE, [] { return text(P::AuthPromptSsoDescription{"Okta"}); }, "Sie müssen sich mit Okta anmelden."},
        {L::EN_US, [] { return text(P::AuthPromptSsoDescription{"Okta"}); }, "You will need to sign in with Okta"},
    });

    // The English text with an ASCII apostrophe is another text.
    use(L::EN_US);
    // The third argument is the expected outcome of the comparison, so false means the phrase must
    // differ from this string. The related phrase that takes an email, in the table above, does
    // use the ASCII apostrophe in "you're", so punctuation can't be carried over from one of the
    // two to the other.
    expect_equality(P::AuthenticationSsoError{},
                    "Unable to sign in. Check that you're using your work account and try again. For more help, "
                    "contact your administrator.",
                    false, "AuthenticationSsoError");

    // Stated by the words, not by the whole text: the French question ends in a no-break space
    // and "?", the ja and Chinese ones in U+FF1F, the Spanish one opens with "¿".
    use(L::FR);
    // ends_with compares bytes, so an ordinary space before the question mark fails here although
    // it looks the same on screen.
    EXPECT_TRUE(text(P::AutoFillManualOverrideFillAnyway{}).ends_with("\u00a0?"));
    // ko is not in this list: its question in the plural table ends in an ASCII question mark,
    // which would fail the U+FF1F check.
    for (L locale : {L::JA, L::ZH_CN, L::ZH_TW}) {
        use(locale);
        EXPECT_TRUE(text(P::AutoFillManualOverrideFillAnyway{}).ends_with("\uff1f")) << name(locale);
    }
    use(L::ES_ES);
    EXPECT_TRUE(text(P::AutoFillManualOverrideFillAnyway{}).starts_with("¿"));

    // The same support address in every locale, ending the sentence in nl and ru.
    for (L locale : kAllLocales) {
        use(locale);
        // Kept in a variable because the count and the ending below have to be checked on the same
        // string.
        const std::string trailer = text(P::AuthenticationSsoUnavailableErrorTrailer{});
        // Counting instead of searching also catches a translation that repeats the address, which
        // a plain contains check would let through.
        EXPECT_EQ(occurrences(trailer, "support@quorvel.com"), 1u) << name(locale);
        // Only these two locales have their ending pinned. For the others nothing is said about
        // what follows the address, so a full stop there would pass as well.
        if (locale == L::NL || locale == L::RU) {
            EXPECT_TRUE(trailer.ends_with("support@quorvel.com.")) << name(locale);
        }
        // The name must appear in exactly these Latin letters, even in locales with another
        // script; a transliterated name fails. The rest of the title is left open.
        EXPECT_TRUE(contains(text(P::AuthPromptTitle{}), "Quorvel")) << name(locale);
    }
}

// Checks how hints relate to each other before it checks their wording. There are two actions,
// navigate and show-all, each with a general and a macOS hint, and the question per locale is
// whether both actions use the same sentence on the same platform. A few fixed texts then pin the
// wording, since the comparison alone would pass if both hints were wrong in the same way.
TEST(ArchiveAuthenticationAutofillTexts, HintsShareTheirWordsWhereTheLocaleDoes) {
    for (L locale : kAllLocales) {
        use(locale);
        const std::string enter = text(P::AttributedQuickFindNavigateToItemShortcutKey{});
        const std::string ret = text(P::AttributedQuickFindNavigateToItemShortcutKeyMacos{});
        // False for the three locales whose two actions must read differently. In eo that is
        // because the navigate hint has its own text while the show-all hint falls back to
        // English; in fr the two hints use different verbs.
        const bool shared = !listed({L::EN_US, L::EO, L::FR}, locale);
        // Two bools are compared, so the check works in both directions: a locale outside the list
        // must have equal hints, and a listed one must have different hints. A translation that
        // makes the French pair equal therefore fails here until the list is changed too.
        EXPECT_EQ(text(P::AttributedQuickFindShowAllMatchingShortcutKey{}) == enter, shared) << name(locale);
        EXPECT_EQ(text(P::AttributedQuickFindShowAllMatchingShortcutKeyMacos{}) == ret, shared) << name(locale);
    }
    // The eo rows differ in the verb as well as the key: "klaku" with Enter, "alklaku" with
    // Return. The two it rows, together with the equalities from the loop, show that all four
    // Italian hints are one sentence: navigate equals show-all on each platform, and one hint from
    // each platform is pinned to the same "premi Invio" text.
    expect_cases({
        {L::EO, [] { return text(P::AttributedQuickFindNavigateToItemShortcutKey{}); },
         "Por elekti \u0109i tiun opcion, klaku Enter"},
        {L::EO, [] { return text(P::AttributedQuickFindNavigateToItemShortcutKeyMacos{}); },
         "Por elekti \u0109i tiun opcion, alklaku Return"},
        {L::IT, [] { return text(P::AttributedQuickFindShowAllMatchingShortcutKeyMacos{}); },
         "Per selezionare questa opzione, premi Invio"},
        {L::IT, [] { return text(P::AttributedQuickFindNavigateToItemShortcutKey{}); },
         "Per selezionare questa opzione, premi Invio"},
    });
    // Only the verb that tells the two French hints apart is pinned, so the rest of either
    // sentence may be reworded without touching this test.
    use(L::FR);
    EXPECT_TRUE(contains(text(P::AttributedQuickFindNavigateToItemShortcutKeyMacos{}), "pressez"));
    EXPECT_TRUE(contains(text(P::AttributedQuickFindShowAllMatchingShortcutKeyMacos{}), "appuyez sur"));
    use(L::EN_US);
    expect_equality(P::AttributedQuickFindShowAllMatchingShortcutKey{}, "To select this option, press Enter", false,
                    "show-all hint");
    // ja has one description for both asset-link failures; English has two.
    use(L::JA);
    // The two phrases are compared with each other and not with a literal, so rewording the
    // Japanese text passes as long as both descriptions change together.
    EXPECT_EQ(text(P::AssetLinkVerificationForAuthFailedDescription{}),
              text(P::AssetLinkVerificationForSaveFailedDescription{}));
}

// ---------------------------------------------------------------------------------------------
// Plural choice where each rule turns

TEST(ArchiveAuthenticationAutofillCounts, EachRuleTurnsWhereItsLocaleSays) {
    // One row gives a locale and a count with the expected sentence of two phrases, because both
    // must pick the same plural form for the same count. The count is unsigned and 32 bits wide so
    // that the table can hold 4294967295, which would print as -1 if it were turned into a signed
    // 32-bit value on the way.
    struct Turn {
        L locale;
        std::uint32_t count;
        std::string notice;    // ArchivedMultipleItemsSuccess
        std::string question;  // ArchiveItemWarningMultipleItems
    };
    // The counts sit on both sides of each turn. In Russian the last digit decides, unless the
    // last two digits are 11 to 14: 21 and 101 end in 1 and take One, 22 and 104 take Few, while
    // 11, 12, 14, 111 and 112 take Many despite their last digit. 4294967295 ends in 95, so it is
    // Many too. The eo rows expect English words, and with them the English split between 1 and
    // everything else.
    const std::vector<Turn> turns = {
        {L::EN_US, 1, "1 item archived", "Archive 1 item?"},
        {L::EN_US, 0, "0 items archived", "Archive 0 items?"},
        {L::EN_US, 21, "21 items archived", "Archive 21 items?"},
        {L::EO, 1, "1 item archived", "Archive 1 item?"},
        {L::EO, 2, "2 items archived", "Archive 2 items?"},
        {L::DE, 0, "0 Objekte archiviert", "0 Objekte archivieren?"},
        {L::ES_ES, 1, "1 elemento archivado", "¿Archivar 1 elemento?"},
        {L::IT, 5, "5 elementi archiviati", "Archiviare 5 elementi?"},
        {L::NL, 1, "1 item gearchiveerd", "1 item archiveren?"},
        // fr and pt-BR take the first form for 0 as well.
        {L::FR, 0, "0 élément archivé", "Archiver 0\u00a0élément\u00a0?"},
        {L::FR, 1, "1 élément archivé", "Archiver 1\u00a0élément\u00a0?"},
        {L::FR, 2, "2 éléments archivés", "Archiver 2\u00a0éléments\u00a0?"},
        {L::PT_BR, 0, "0 item arquivado", "Arquivar 0 item?"},
        {L::PT_BR, 2, "2 itens arquivados", "Arquivar 2 itens?"},
        // Russian: One, Few and Many by the last digits.
        {L::RU, 1, "1 элемент помещен в архив", "Переместить 1 элемент в архив?"},
        {L::RU, 21, "21 элемент помещен в архив", "Переместить 21 элемент в архив?"},
        {L::RU, 101, "101 элемент помещен в архив", "Переместить 101 элемент в архив?"},
        {L::RU, 2, "2 элемента помещены в архив", "Переместить 2 элемента в архив?"},
        {L::RU, 4, "4 элемента помещены в архив", "Переместить 4 элемента в архив?"},
        {L::RU, 22, "22 элемента помещены в архив", "Переместить 22 элемента в архив?"},
        {L::RU, 104, "104 элемента помещены в архив", "Переместить 104 элемента в архив?"},
        {L::RU, 0, "0 элементов помещены в архив", "Переместить 0 элементов в архив?"},
        {L::RU, 5, "5 элементов помещены в архив", "Переместить 5 элементов в архив?"},
        {L::RU, 11, "11 элементов помещены в архив", "Переместить 11 элементов в архив?"},
        {L::RU, 12, "12 элементов помещены в архив", "Переместить 12 элементов в архив?"},
        {L::RU, 14, "14 элементов помещены в архив", "Переместить 14 элементов в архив?"},
        {L::RU, 111, "111 элементов помещены в архив", "Переместить 111 элементов в архив?"},
        {L::RU, 112, "112 элементов помещены в архив", "Переместить 112 элементов в архив?"},
        {L::RU, 4294967295u, "4294967295 элементов помещены в архив", "Переместить 4294967295 элементов в архив?"},
        // One template for every count.
        {L::JA, 0, "0個のアイテムがアーカイブされました", "0個のアイテムをアーカイブしますか？"},
        {L::KO, 1, "1개의 항목 아카이브 완료", "1개의 항목을 아카이브할까요?"},
        {L::ZH_CN, 1, "1 个项目已存档", "存档 1 个项目吗？"},
        {L::ZH_TW, 4294967295u, "4294967295 個項目已封存", "封存 4294967295 個項目嗎？"},
    };
    for (const Turn& t : turns) {
        use(t.locale);
        // In Russian the verb changes along with the noun here: "помещен" for One, "помещены" for
        // Few and Many. The whole sentence is therefore chosen by count, not just the noun.
        EXPECT_EQ(text(P::ArchivedMultipleItemsSuccess{t.count}), t.notice) << name(t.locale) << " " << t.count;
        // In the Russian question only the noun changes: "элемент", "элемента", "элементов".
        // Printing the locale and the count matters because the loop goes on after a failed row,
        // and the line number is the same for all of them.
        EXPECT_EQ(text(P::ArchiveItemWarningMultipleItems{t.count}), t.question) << name(t.locale) << " " << t.count;
    }
    // A third phrase with the same rules but its own templates, so it needs its own samples on
    // both sides of the English turn. For ru, 3 falls in Few and gives "элемента".
    expect_cases({
        {L::EN_US, [] { return text(P::ArchiveItems{1}); }, "Archive 1 Item"},
        {L::EN_US, [] { return text(P::ArchiveItems{0}); }, "Archive 0 Items"},
        {L::RU, [] { return text(P::ArchiveItems{3}); }, "Переместить 3 элемента в архив"},
        {L::IT, [] { return text(P::ArchiveItems{1}); }, "Archivia 1 elemento"},
    });
    // The second argument turns doubling on. The calls that leave it out expect single texts.
    use(L::EN_US, true);
    // The count appears in both copies, so the plural form is chosen and the number filled in
    // before the text is repeated.
    EXPECT_EQ(text(P::ArchivedMultipleItemsSuccess{7}), "7 items archived 7 items archived");
}

// ---------------------------------------------------------------------------------------------
// Aliases

TEST(ArchiveAuthenticationAutofillAliases, SameTextsInEveryLocaleAndState) {
    // Both states are covered because an alias with a text of its own could match its target in
    // the plain state and still miss the doubling, or the other way round.
    for (bool doubled : {false, true}) {
        for (L locale : kAllLocales) {
            use(locale, doubled);
            // An alias must follow its target in each locale, so a translation changed for one of
            // the two names alone fails here.
            EXPECT_EQ(text(P::KeyboardShortcutsArchiveItemLabel{}), text(P::ArchiveItem{})) << name(locale);
            EXPECT_EQ(text(P::SettingsGeneralSectionCellularDataDownloadLimitAlwaysAllow{}),
                      text(P::AutoFillManualOverrideAlwaysAllow{}))
                << name(locale);
            // Goes through the phrase's own comparison operator instead of text(). In the doubled
            // round the right-hand side is already the repeated string, so the operator has to
            // honour the switch as well.
            EXPECT_TRUE(P::KeyboardShortcutsArchiveItemLabel{} == text(P::ArchiveItem{})) << name(locale);
        }
    }
    // The loop would pass if alias and target were wrong together, so a few literal texts anchor
    // it. It also ends with doubling on, while these rows expect single texts: the state has to be
    // set afresh here, not inherited from the loop.
    expect_cases({
        {L::DE, [] { return text(P::SettingsGeneralSectionCellularDataDownloadLimitAlwaysAllow{}); }, "Immer erlauben"},
        {L::EO, [] { return text(P::SettingsGeneralSectionCellularDataDownloadLimitAlwaysAllow{}); }, "\u0108iam Permesu"},
        {L::EN_US, [] { return text(P::KeyboardShortcutsArchiveItemLabel{}); }, "Archive Item"},
    });
    // One English word, two sets of translations.
    expect_cases({
        {L::EO, [] { return text(P::Archive{}); }, "Arkivigi"},
        {L::EO, [] { return text(P::ArchiveEmptyStateTitle{}); }, "Arkivo"},
        {L::FR, [] { return text(P::Archive{}); }, "Archiver"},
        {L::FR, [] { return text(P::ArchiveEmptyStateTitle{}); }, "Archive"},
    });
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(ArchiveAuthenticationAutofillArguments, InsertedByteForByte) {
    // Nothing is trimmed or repaired around an argument: with an empty name the German sentence
    // keeps both blanks, as in "mit  anmelden.". Inserted text is not scanned again either, so a
    // name of "{1}" comes out as "{1}" and is not taken for a placeholder. The Korean text writes
    // its particle as "(으)로", which covers both forms, so the template need not look at how the
    // argument ends.
    expect_cases({
        // Empty arguments leave the template's own text, blanks included.
        {L::EN_US, [] { return text(P::ArchiveItemSuccess{""}); }, "Archived \u201c\u201d"},
        {L::EN_US, [] { return text(P::ArchiveItemWarningOneItem{""}); }, "Are you sure you want to archive \u201c\u201d?"},
        {L::EN_US, [] { return text(P::AuthPromptDetailsPath{""}); }, "Path: "},
        {L::JA, [] { return text(P::AuthPromptDetailsPath{""}); }, "パス\uff1a"},
        {L::EN_US, [] { return text(P::AuthPromptSsoDescription{""}); }, "You will need to sign in with "},
        {L::DE, [] { return text(P::AuthPromptSsoDescription{""}); }, "Sie müssen sich mit  anmelden."},
        {L::EN_US, [] { return text(P::AuthenticationErrorAlreadySignedIn{""}); }, "You are already signed in to "},
        {L::EN_US, [] { return text(P::AutoFillSuggestionHeader{""}); }, "SUGGESTIONS FOR "},
        {L::JA, [] { return text(P::AutoFillSuggestionHeader{""}); }, "に対する提案"},
        {L::EN_US, [] { return text(P::AutoFillNoSearchResults{""}); }, "No results for \u201c\u201d."},
        {L::EN_US, [] { return text(P::AutoFillManualOverrideGenericWarning{""}); },
         "Quorvel can\u2019t verify the app or website should have access to your  login."},
        {L::EN_US, [] { return text(P::AuthenticationSsoErrorWithEmail{""}); },
         "Unable to sign in. Check that you're signing in as  and try again. For more help, contact your "
         "administrator."},
        // Placeholders and braces inside an argument stay as they are.
        {L::EN_US, [] { return text(P::AuthPromptDetailsPath{"{1}"}); }, "Path: {1}"},
        {L::EN_US, [] { return text(P::AuthenticationErrorAlreadySignedIn{"{2}}"}); }, "You are already signed in to {2}}"},
        {L::FR, [] { return text(P::ArchiveItemSuccess{"{1}"}); }, "\u00ab\u00a0{1}\u00a0\u00bb archiv\u00e9"},
        {L::JA, [] { return text(P::AuthenticationErrorAlreadySignedIn{"Work"}); }, "すでにWorkにサインインしています"},
        {L::KO, [] { return text(P::AuthenticationErrorAlreadySignedIn{"Work"}); }, "이미 Work(으)로 로그인하였습니다"},
        {L::NL, [] { return text(P::AuthenticationErrorDeviceDeleted{"Work"}); },
         "Je Work-account is verwijderd omdat dit apparaat niet langer gemachtigd is."},
        {L::ZH_TW, [] { return text(P::AutoFillSuggestionHeader{"abc"}); }, "對 abc 的建議"},
    });

    // The first account stands twice around the single second one, and two-argument templates
    // keep {1} before {2}, in every locale.
    for (L locale : kAllLocales) {
        use(locale);
        // The markers are distinct and unlikely to occur in a translation, so their positions show
        // where each argument landed without pinning the sentence in any locale.
        const std::string sso = text(P::AuthenticationErrorSsoAccountExists{"<A>", "<B>"});
        const auto first = sso.find("<A>");
        const auto second = sso.find("<B>");
        // The order check below depends on this count. If the second "<A>" were missing, find
        // would return npos, which is greater than any position, and the order would look right.
        EXPECT_EQ(occurrences(sso, "<A>"), 2u) << name(locale);
        EXPECT_EQ(occurrences(sso, "<B>"), 1u) << name(locale);
        // Searching again from first + 1 skips the first marker. With "<A>" at 0 and 20 and "<B>"
        // at 10, the test is 0 < 10 and 20 > 10. A template with both "<A>" before "<B>" fails on
        // the second half.
        EXPECT_TRUE(first < second && sso.find("<A>", first + 1) > second) << name(locale) << ": " << sso;
        // The braced list keeps both strings alive for the whole loop, so binding them by
        // reference is fine.
        for (const std::string& s : {text(P::AuthenticationErrorMembershipExists{"<A>", "<B>"}),
                                     text(P::AutoFillManualOverrideWarning{"<A>", "<B>"})}) {
            // A missing "<A>" fails here, as npos is less than nothing. A missing "<B>" would
            // pass, which is why the next check counts it. "<A>" itself may occur more than once.
            EXPECT_LT(s.find("<A>"), s.find("<B>")) << name(locale) << ": " << s;
            EXPECT_EQ(occurrences(s, "<B>"), 1u) << name(locale);
        }
        // The code must come last with nothing after it, not even a full stop, in each locale.
        EXPECT_TRUE(text(P::AutoFillTotpNotificationMessage{"<C>"}).ends_with("<C>")) << name(locale);
    }

    // Doubled: the filled template twice, one blank between.
    use(L::EN_US, true);
    // The template ends in a blank of its own, so the empty argument leaves two blanks in the
    // middle, one from the template and one from the join, and one at the end.
    EXPECT_EQ(text(P::AutoFillSuggestionHeader{""}), "SUGGESTIONS FOR  SUGGESTIONS FOR ");
    EXPECT_EQ(text(P::AutoFillNoSearchResults{"abc"}), "No results for \u201cabc\u201d. No results for \u201cabc\u201d.");
    // The two parts are doubled separately and then joined by a full stop and a blank. Doubling
    // the finished sentence would give "Path: /x. More Actions Path: /x. More Actions" instead.
    EXPECT_EQ(P::AuthPromptDetailsPath{"/x"}.more_actions(), "Path: /x Path: /x. More Actions More Actions");
}

// ---------------------------------------------------------------------------------------------
// Locales that show English

TEST(ArchiveAuthenticationAutofillLocales, EnglishOnlyWhereThePhraseHasNoTextOfItsOwn) {
    // The list names the locales in which the phrase is expected to read as it does in English; an
    // empty list means that none does. en-US is not listed itself. A new translation for a listed
    // locale makes its row fail, so the list has to change with the catalogue.
    expect_english_only_in([] { return text(P::Archive{}); }, {}, "Archive");
    // fr is listed although it is no gap: the French noun is also "Archive", as the alias test
    // pins. The list is about equal texts, not about missing ones.
    expect_english_only_in([] { return text(P::ArchiveEmptyStateTitle{}); }, {L::FR}, "ArchiveEmptyStateTitle");
    expect_english_only_in([] { return text(P::ArchiveEmptyStateDescription2{}); }, {}, "ArchiveEmptyStateDescription2");
    expect_english_only_in([] { return text(P::ArchiveItemUndone{}); }, {L::EO}, "ArchiveItemUndone");
    // A count other than 1 compares the plural forms; the same number is used for all locales.
    expect_english_only_in([] { return text(P::ArchiveItems{3}); }, {L::EO}, "ArchiveItems");
    expect_english_only_in([] { return text(P::ArchiveMultipleItemsUndone{}); }, {L::EO}, "ArchiveMultipleItemsUndone");
    expect_english_only_in([] { return text(P::AreYouSureYouWantToDeleteThisTag{}); }, {L::EO}, "DeleteThisTag");
    // eo has its own navigate hint but shows English for the show-all hint in the next check,
    // which is what makes eo one of the unequal locales in the hints test.
    expect_english_only_in([] { return text(P::AttributedQuickFindNavigateToItemShortcutKey{}); }, {}, "navigate hint");
    expect_english_only_in([] { return text(P::AttributedQuickFindShowAllMatchingShortcutKeyMacos{}); }, {L::EO},
                           "show-all hint");
    // German spells the month as English does, while eo has its own "aŭgusto", so here the usual
    // roles of the two are swapped.
    expect_english_only_in([] { return text(P::August{}); }, {L::DE}, "August");
    expect_english_only_in([] { return text(P::AuthPromptDetailsPath{"/x"}); }, {L::EO}, "AuthPromptDetailsPath");
    expect_english_only_in([] { return text(P::AuthPromptSsoDescription{"Okta"}); }, {}, "AuthPromptSsoDescription");
    expect_english_only_in([] { return text(P::AuthenticateLater{}); }, {L::EO}, "AuthenticateLater");
    expect_english_only_in([] { return text(P::AuthenticationCategoryLabel{}); }, {L::EO}, "AuthenticationCategoryLabel");
    expect_english_only_in([] { return text(P::AuthenticationError{}); }, {}, "AuthenticationError");
    expect_english_only_in([] { return text(P::AuthenticationErrorSsoAccountExists{"A", "B"}); }, {L::EO},
                           "AuthenticationErrorSsoAccountExists");
    // eo has its own text here although the neighbouring account phrase falls back to English. The
    // fallback is decided phrase by phrase, not for a whole group.
    expect_english_only_in([] { return text(P::AuthenticationErrorMembershipExists{"A", "B"}); }, {},
                           "AuthenticationErrorMembershipExists");
    expect_english_only_in([] { return text(P::AuthenticationSsoUnavailablePhoneError{}); }, {L::EO},
                           "AuthenticationSsoUnavailablePhoneError");
    expect_english_only_in([] { return text(P::AuthorizeWith{}); }, {}, "AuthorizeWith");
    expect_english_only_in([] { return text(P::AutoFillLoadingLabel{}); }, {L::EO}, "AutoFillLoadingLabel");
    expect_english_only_in([] { return text(P::AutoFillManualOverrideAlwaysAllow{}); }, {}, "AlwaysAllow");
    expect_english_only_in([] { return text(P::AutoFillManualOverrideWarning{"A", "B"}); }, {L::EO},
                           "AutoFillManualOverrideWarning");
    expect_english_only_in([] { return text(P::AutoFillNewIdentity{}); }, {}, "AutoFillNewIdentity");
    expect_english_only_in([] { return text(P::AutoFillNoSearchResults{"abc"}); }, {}, "AutoFillNoSearchResults");
    expect_english_only_in([] { return text(P::AutoFillOtherItemsHeader{}); }, {}, "AutoFillOtherItemsHeader");
    expect_english_only_in([] { return text(P::AutoFillSuggestionHeader{"abc"}); }, {L::EO}, "AutoFillSuggestionHeader");
    // nl keeps the English term, which the equality check below confirms with the literal
    // "Auto-Type".
    expect_english_only_in([] { return text(P::AutoType{}); }, {L::EO, L::NL}, "AutoType");
    expect_english_only_in([] { return text(P::AutoTypeSettingsToggle{}); }, {L::EO}, "AutoTypeSettingsToggle");

    // Equality follows the locale: the English text is no longer the phrase once it has its own.
    use(L::NL);
    // The nl and de blocks mirror each other: "Auto-Type" matches in nl and not in de, "August"
    // matches in de and not in nl. A comparison that ignored the locale and always used English
    // would fail in both.
    expect_equality(P::AutoType{}, "Auto-Type", true, "nl AutoType");
    expect_equality(P::August{}, "August", false, "nl August");
    use(L::DE);
    expect_equality(P::AutoType{}, "Auto-Type", false, "de AutoType");
    expect_equality(P::August{}, "August", true, "de August");
    expect_equality(P::AutoFillNewLogin{}, "Neues Log-in", true, "de AutoFillNewLogin");
    expect_equality(P::ArchiveMultipleItemsUndone{}, "Archivierte Objekte wiederhergestellt.", true, "de undone");
    expect_equality(P::AuthPromptAuthorizeButton{}, "Autorisieren", true, "de Authorize");
    use(L::EN_US);
    // The literal that matched under de must stop matching once the locale changes: a phrase
    // equals only the text of the current locale, not just any of its translations.
    expect_equality(P::AutoFillNewLogin{}, "Neues Log-in", false, "en AutoFillNewLogin");
}

}  // namespace
