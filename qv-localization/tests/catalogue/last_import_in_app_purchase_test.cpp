// Behaviour of the last import and in-app purchase phrases: texts whose characters are easy to
// lose, the relations between the permission-failure texts, the Safari steps' markup, the counted
// periods' and billed-every prices' plural choice where each locale's rule turns, the saving's
// number, arguments inserted byte for byte, the locales that show English, the phrases that share
// their texts, doubled text, more_actions and equality. Every phrase of the area is already walked
// in every locale by the catalogue walk; these tables hold what the texts single out.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// ---------------------------------------------------------------------------------------------
// Texts, normal and doubled

TEST(LastImportInAppPurchaseTexts, CharactersThatAreEasyToLose) {
    // A row holds a function and not a finished string, because text() answers for the locale in
    // effect when it runs; a string made while the table is built would be read before the row's
    // locale applies. The en rows single out the curly apostrophe U+2019, the plain quotation
    // marks round the item's name, the plain apostrophes round the mapping format, the three full
    // stops, and "Two Factor" written without a hyphen.
    expect_cases({
        {L::EN_US, [] { return text(P::ImportSkippedFoldersDueToPolicy{}); },
         "Shared folders haven\u2019t been imported. Only your Quorvel account owner can import them to this "
         "account."},
        {L::EN_US, [] { return text(P::ImportPermissionPartialFailureBannerMessage{}); },
         "You lacked permission to manage the matching Quorvel vaults. Check the item named \"Shared folder "
         "permission import failures\" for a list of failures."},
        {L::EN_US, [] { return text(P::ImportUserMappingBanner{}); },
         "Include one mapping per line, formatted as 'old_email,new_email'"},
        {L::EN_US, [] { return text(P::ImportProgressExporting{}); }, "Processing exported accounts..."},
        {L::EN_US, [] { return text(P::ImportRequestMfaTitle{}); }, "Two Factor Authentication"},
        {L::EN_US, [] { return text(P::ImportRequestMfaYubiKeyDescription{}); },
         "Your security key will paste your code automatically"},
        {L::DE, [] { return text(P::ImportStandaloneVaultFinishedTitle{}); }, "Migration abgeschlossen"},
        {L::DE, [] { return text(P::ImportTitle{}); }, "Importieren"},
        {L::DE, [] { return text(P::InAppPurchaseIndividualAccountTitle{}); }, "Einzelperson"},
        {L::JA, [] { return text(P::InAppPurchaseIndividualAccountTitle{}); }, "個人"},
        {L::ZH_TW, [] { return text(P::InAppPurchaseIndividualAccountTitle{}); }, "個人"},
        {L::DE, [] { return text(P::InAppPurchaseYear{}); }, "Jahr"},
        {L::NL, [] { return text(P::InAppPurchaseWeek{}); }, "week"},
        {L::FR, [] { return text(P::Inaccessible{}); }, "Inaccessible"},
    });
    // The table above ends on an fr row, so the locale is set again before the phrases are
    // compared with English text.
    use(L::EN_US);
    // The text compared here differs from the phrase only in its apostrophe: ASCII ' where the
    // catalogue has U+2019. The comparison has to fail, which shows that the phrase's == does no
    // folding of look-alike characters.
    EXPECT_FALSE(P::ImportSkippedFoldersDueToPolicy{} ==
                 std::string_view("Shared folders haven't been imported. Only your Quorvel account owner can import "
                                  "them to this account."));
    // One hyphen is enough to make the comparison false, as the catalogue writes the title with a
    // blank.
    expect_equality(P::ImportRequestMfaTitle{}, "Two-Factor Authentication", false, "ImportRequestMfaTitle");

    // The progress texts' own endings: three full stops, a blank and an ellipsis in de, two
    // ellipses in ja.
    for (L locale : {L::DE, L::JA}) {
        // The locale has to be set before the inner loop's list is built, because both texts are
        // made at that moment and then stay fixed.
        use(locale);
        // The lengths below count UTF-8 bytes. The ellipsis U+2026 takes three, so the de ending
        // is 1 + 3 = 4 bytes and the ja ending 3 + 3 = 6.
        const std::string_view ending = locale == L::DE ? " \u2026" : "\u2026\u2026";
        for (const std::string& t : {text(P::ImportProgressExporting{}), text(P::ImportProgressSaving{})}) {
            // Keeps the subtraction on the next line from wrapping round. Were the text shorter
            // than the ending, size() - size() would become a huge unsigned number and substr
            // would throw instead of reporting a failed check.
            ASSERT_GE(t.size(), ending.size()) << t;
            EXPECT_EQ(std::string_view(t).substr(t.size() - ending.size()), ending) << name(locale) << ": " << t;
            // The ending alone would not rule out three ASCII full stops elsewhere in the text, so
            // the whole text is searched for them.
            EXPECT_FALSE(contains(t, "...")) << t;
        }
    }
}

// Doubling writes the text, one blank and the text again, so a text of n bytes has a doubled
// length of 2n + 1. The pairs in the table follow this: 31 gives 63, 59 gives 119, 26 gives 53, 12
// gives 25, 20 gives 41, 76 gives 153 and 18 gives 37. When an English text changes, both of its
// rows have to change together.
TEST(LastImportInAppPurchaseTexts, ByteLengthsNormalAndDoubled) {
    // Rows with only a doubled length can be checked back to the single text: 55 is 2 * 27 + 1 for
    // the second Safari step, 13 is 2 * 6 + 1 for "Import", 129 is 2 * 64 + 1 for the mapping
    // banner and 19 is 2 * 9 + 1 for "Subscribe".
    expect_lengths({
        {L::EN_US, false, [] { return text(P::ImportProgressExporting{}); }, 31},
        {L::EN_US, true, [] { return text(P::ImportProgressExporting{}); }, 63},
        {L::EN_US, true, [] { return text(P::ImportSafariStepTwo{}); }, 55},
        {L::EN_US, true, [] { return text(P::ImportTitle{}); }, 13},
        {L::EN_US, true, [] { return text(P::ImportUserMappingBanner{}); }, 129},
        {L::EN_US, true,
         [] { return std::string(P::ImportFailedFrozenAccountSubscribeButtonLabel{}.localize<std::string_view>()); },
         19},
        {L::EN_US, false, [] { return text(P::InWrongAccountEmptyStateDescription{}); }, 59},
        {L::EN_US, false, [] { return text(P::InWrongAccountEmptyStateTitle{}); }, 26},
        {L::EN_US, false, [] { return text(P::Inaccessible{}); }, 12},
        {L::EN_US, false, [] { return text(P::InaccessibleAccount{}); }, 20},
        {L::EN_US, false, [] { return text(P::Inactive2faEmptyStateDescription{}); }, 76},
        {L::EN_US, false, [] { return text(P::IncludeNewVaults{}); }, 18},
        {L::EN_US, true, [] { return text(P::InWrongAccountEmptyStateDescription{}); }, 119},
        {L::EN_US, true, [] { return text(P::InWrongAccountEmptyStateTitle{}); }, 53},
        {L::EN_US, true, [] { return text(P::Inaccessible{}); }, 25},
        {L::EN_US, true, [] { return text(P::InaccessibleAccount{}); }, 41},
        {L::EN_US, true, [] { return text(P::Inactive2faEmptyStateDescription{}); }, 153},
        {L::EN_US, true, [] { return text(P::IncludeNewVaults{}); }, 37},
    });
}

// Doubling has to act on text() and on equality alike, so the phrases are first read as text and
// then compared, with the doubled state turned on for both. The later blocks turn it off again and
// compare the single texts, moving from English to fr and de.
TEST(LastImportInAppPurchaseTexts, DoubledTextAndEquality) {
    // The final true asks for the doubled state for the whole table. Markup is repeated along with
    // the words: the second Safari step then holds two strong spans, where its normal form holds
    // one.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::ImportSafariStepTwo{}); },
             "Click **Export Passwords**. Click **Export Passwords**."},
            {L::EN_US, [] { return text(P::ImportPermissionFailureNoteItemTitle{}); },
             "Shared folder permission import failures Shared folder permission import failures"},
            {L::DE, [] { return text(P::ImportTitle{}); }, "Importieren Importieren"},
            {L::EN_US, [] { return std::string(P::Inaccessible{}.localize<std::string_view>()); },
             "Inaccessible Inaccessible"},
            {L::EN_US, [] { return text(P::IncludeNewVaults{}); }, "Include New Vaults Include New Vaults"},
            {L::EN_US, [] { return text(P::InAppPurchaseDay{}); }, "day day"},
        },
        true);

    // From here until the next use() the doubled state stays on, so a phrase equals only its
    // doubled text. "Import" is refused and "Import Import" accepted for the same ImportTitle,
    // which shows that == looks at the text as displayed and not at the catalogue's single entry.
    use(L::EN_US, true);
    expect_equality(P::ImportTitle{}, "Import", false, "doubled ImportTitle");
    expect_equality(P::ImportTitle{}, "Import Import", true, "doubled ImportTitle");
    expect_equality(P::ImportFailedFrozenAccountSubscribeButtonLabel{}, "Subscribe", false, "doubled Subscribe");
    expect_equality(P::ImportPermissionFailureNoteItemTitle{}, "Shared folder permission import failures", false,
                    "doubled NoteItemTitle");
    expect_equality(P::ImportRequestMfaTitle{}, "Two Factor Authentication Two Factor Authentication", true,
                    "doubled ImportRequestMfaTitle");
    expect_equality(P::Inaccessible{}, "Inaccessible", false, "doubled Inaccessible");
    expect_equality(P::InAppPurchaseYear{}, "year year", true, "doubled InAppPurchaseYear");
    expect_equality(P::ImportStandaloneVaultFinishedTitle{}, "Migration Complete", false, "doubled Migration");

    // use() with the locale alone brings back the normal state, so the single texts that were
    // refused above are now equal. eo stands beside en because it shows English for these two
    // phrases.
    for (L locale : {L::EN_US, L::EO}) {
        use(locale);
        expect_equality(P::ImportTitle{}, "Import", true, "ImportTitle");
        expect_equality(P::ImportStandaloneVaultFinishedTitle{}, "Migration Complete", true, "Migration");
    }
    use(L::EN_US);
    // Letter case counts in a comparison: "import", "Year" and "Include new vaults" differ from
    // the catalogue in nothing but case and are refused.
    expect_equality(P::ImportTitle{}, "import", false, "ImportTitle");
    expect_equality(P::InAppPurchaseYear{}, "year", true, "InAppPurchaseYear");
    expect_equality(P::InAppPurchaseYear{}, "Year", false, "InAppPurchaseYear");
    expect_equality(P::IncludeNewVaults{}, "Include new vaults", false, "IncludeNewVaults");
    // "Inaccessible" is the beginning of the longer account text, 12 of its 20 bytes. The check
    // fails an equality that stops at the end of the shorter string.
    expect_equality(P::InaccessibleAccount{}, "Inaccessible", false, "InaccessibleAccount");
    // Equality follows the current locale. The fr word happens to be spelled like the English one,
    // so it compares equal, while the longer account text has its own fr wording and does not.
    use(L::FR);
    expect_equality(P::Inaccessible{}, "Inaccessible", true, "fr Inaccessible");
    expect_equality(P::InaccessibleAccount{}, "Inaccessible account", false, "fr InaccessibleAccount");
    // In de the English texts no longer match, even for "Inaccessible", which fr accepts just
    // above. The last line then gives the de text itself, so the false results cannot come from an
    // equality that refuses everything in this locale.
    use(L::DE);
    expect_equality(P::ImportTitle{}, "Import", false, "de ImportTitle");
    expect_equality(P::ImportStandaloneVaultFinishedTitle{}, "Migration Complete", false, "de Migration");
    expect_equality(P::Inaccessible{}, "Inaccessible", false, "de Inaccessible");
    expect_equality(P::InaccessibleAccount{}, "Inaccessible account", false, "de InaccessibleAccount");
    expect_equality(P::InAppPurchaseYear{}, "Jahr", true, "de InAppPurchaseYear");
}

// ---------------------------------------------------------------------------------------------
// The permission-failure texts and the Safari steps

TEST(LastImportInAppPurchaseTexts, PartialFailureMessageQuotesTheNoteItem) {
    // A row tells how a locale's partial-failure message quotes the name of the note item. The
    // marks are kept apart from the name so that the name can come from the catalogue at run time
    // and be put between them.
    struct Quote {
        L locale;
        // The marks include any blank that belongs to them: fr has a no-break space U+00A0 inside
        // its guillemets, after the opening and before the closing one, while ru uses guillemets
        // with none.
        const char* open;
        const char* close;
        const char* quoted;  // nullptr: the locale's note-item title
    };
    // Only de, ja and ru spell out the quoted name, because their message words it differently
    // from the item's title. In de, for example, the message says "gemeinsame Ordner" and the
    // title "freigegebene Ordner". The other rows follow the title, so a retranslated title must
    // be matched by its message.
    const std::vector<Quote> quotes = {
        {L::EN_US, "\"", "\"", nullptr},
        {L::EO, "\"", "\"", nullptr},
        {L::DE, "\"", "\"", "Fehler beim Importieren von Berechtigungen f\u00fcr gemeinsame Ordner"},
        {L::ES_ES, "\"", "\"", nullptr},
        {L::FR, "\u00ab\u00a0", "\u00a0\u00bb", nullptr},
        {L::IT, "\u201c", "\u201d", nullptr},
        {L::JA, "\u300c", "\u300d", "共有フォルダ権限のインポートの失敗"},
        {L::KO, "\"", "\"", nullptr},
        {L::NL, "'", "'", nullptr},
        {L::PT_BR, "\"", "\"", nullptr},
        {L::RU, "\u00ab", "\u00bb", "Ошибки импорта разрешений в общей папке"},
        {L::ZH_CN, "\u201c", "\u201d", nullptr},
        {L::ZH_TW, "\u300c", "\u300d", nullptr},
    };
    for (const Quote& q : quotes) {
        use(q.locale);
        const std::string full = text(P::ImportPermissionFailureBannerMessage{});
        const std::string partial = text(P::ImportPermissionPartialFailureBannerMessage{});
        const std::string title = text(P::ImportPermissionFailureNoteItemTitle{});
        // ja and the Chinese locales write the next sentence directly after the ideographic full
        // stop; the other locales put one blank between the sentences.
        const bool joined = listed({L::JA, L::ZH_CN, L::ZH_TW}, q.locale);
        // The partial message is expected to be the full-failure message followed by a sentence
        // about the note item, so the full message, with the blank where the locale has one, is
        // the beginning to look for.
        const std::string head = joined ? full : full + " ";
        // rfind with position 0 can match only at the very start, so the result is 0 exactly when
        // the text begins with head. The check is an ASSERT because the lines below index and cut
        // at head.size(), which means nothing without that beginning; a failure also ends the loop
        // over the remaining locales.
        ASSERT_EQ(partial.rfind(head, 0), 0u) << name(q.locale) << ": " << partial;
        if (!joined) {
            // head already ends in the separating blank, so another blank at this place would mean
            // a double space between the sentences.
            EXPECT_NE(partial[head.size()], ' ') << name(q.locale);
        }
        // This copy is made before searching, so a row with nullptr uses the title read under the
        // same locale a few lines above.
        const std::string named = q.quoted ? q.quoted : title;
        // Only the part after head is searched. The name has to stand in the added sentence, with
        // its marks directly round it; the same words in the shared first part would not count.
        EXPECT_TRUE(contains(partial.substr(head.size()), std::string(q.open) + named + q.close))
            << name(q.locale) << ": " << partial;
        // Works in both directions. Where the row has no wording of its own, the title must appear
        // as it is; in de, ja and ru it must be absent. If one of those three is later brought
        // into line with its title, this fails and the row has to go back to nullptr.
        EXPECT_EQ(contains(partial, title), q.quoted == nullptr) << name(q.locale);
    }
    // Pins the titles of the three locales that differ, so that the two wordings can be compared
    // here with the quoted names in the table above.
    expect_cases({
        {L::DE, [] { return text(P::ImportPermissionFailureNoteItemTitle{}); },
         "Fehler beim Importieren von Berechtigungen f\u00fcr freigegebene Ordner"},
        {L::JA, [] { return text(P::ImportPermissionFailureNoteItemTitle{}); }, "共有フォルダ権限インポート失敗"},
        {L::RU, [] { return text(P::ImportPermissionFailureNoteItemTitle{}); },
         "Неудавшиеся попытки импортировать разрешения для общего доступа к папкам"},
    });
}

// A full and a partial failure normally have different titles. ja and nl use one text for both,
// and the loop holds that fact for the whole list of locales, so a new coincidence fails as well
// as a lost one.
TEST(LastImportInAppPurchaseTexts, BannerTitlesShareTheirTextOnlyInJaAndNl) {
    expect_cases({
        {L::JA, [] { return text(P::ImportPermissionFailureBannerTitle{}); },
         "フォルダ共有権限のインポートに失敗しました。"},
        {L::NL, [] { return text(P::ImportPermissionPartialFailureBannerTitle{}); },
         "Sommige toestemmingen voor mappen delen zijn niet ge\u00efmporteerd."},
    });
    for (L locale : kAllLocales) {
        use(locale);
        const bool shared = listed({L::JA, L::NL}, locale);
        const std::string full = text(P::ImportPermissionFailureBannerTitle{});
        const std::string partial = text(P::ImportPermissionPartialFailureBannerTitle{});
        // The phrase of one title is compared with the text of the other, and the next line does
        // it the other way round, so the equality operators of both types are used. In nl both
        // give true, in en both false.
        EXPECT_EQ(P::ImportPermissionFailureBannerTitle{} == partial, shared) << name(locale);
        EXPECT_EQ(P::ImportPermissionPartialFailureBannerTitle{} == full, shared) << name(locale);
    }
}

// The steps carry their emphasis as asterisks inside the text, so a translation can break the
// markup without any compile error. The counts and the span's contents are checked in each locale,
// and three full texts or spans are then pinned in en, de and ja.
TEST(LastImportInAppPurchaseTexts, SafariStepsKeepOneStrongSpanAndTheFileName) {
    for (L locale : kAllLocales) {
        use(locale);
        const std::string one = text(P::ImportSafariStepOne{});
        const std::string two = text(P::ImportSafariStepTwo{});
        const std::string three = text(P::ImportSafariStepThree{});
        for (const std::string& step : {one, two, three}) {
            // The two counts belong together. Four asterisks with two "**" pairs leave room for
            // one opening and one closing marker and no stray asterisk. A text such as "*a **b*"
            // also has four asterisks, but only one pair, and fails on the next line.
            EXPECT_EQ(occurrences(step, "*"), 4u) << name(locale) << ": " << step;
            EXPECT_EQ(occurrences(step, "**"), 2u) << name(locale) << ": " << step;
        }
        EXPECT_TRUE(contains(three, "**Passwords.csv**")) << name(locale) << ": " << three;
        // The menu path: three levels joined by " > ", all inside the span.
        const auto open = one.find("**");
        // The search starts two bytes after open to step over the opening marker; from open itself
        // it would find the same marker again.
        const auto close = one.find("**", open + 2);
        // Has to hold before the span is cut out below, since npos - open would be a huge length
        // and substr would take the rest of the sentence, separators outside the span included.
        ASSERT_NE(close, std::string::npos) << one;
        // The piece cut out begins with the opening marker and ends before the closing one. For en
        // it is "**File > Export > Passwords", which has two separators.
        EXPECT_EQ(occurrences(one.substr(open, close - open), " > "), 2u) << name(locale) << ": " << one;
    }
    use(L::EN_US);
    EXPECT_EQ(text(P::ImportSafariStepOne{}),
              "Open Safari and choose **File > Export > Passwords** from the menu bar.");
    use(L::DE);
    EXPECT_TRUE(contains(text(P::ImportSafariStepOne{}), "**Datei > Exportieren > Passw\u00f6rter**"));
    use(L::JA);
    EXPECT_TRUE(contains(text(P::ImportSafariStepOne{}), "**ファイル > エクスポート > パスワード**"));
}

// The number is part of the translated sentence and not an argument, so each locale has to carry
// it itself. It is expected in ASCII digits; a number written out as a word fails.
TEST(LastImportInAppPurchaseTexts, TeamStarterPackNamesTenPeopleEverywhere) {
    for (L locale : kAllLocales) {
        use(locale);
        EXPECT_TRUE(contains(text(P::InAppPurchaseTeamStarterPackAccountDetails{}), "10")) << name(locale);
    }
}

// ---------------------------------------------------------------------------------------------
// Templates with text arguments

TEST(LastImportInAppPurchaseArguments, VaultTemplatesInEveryLocale) {
    // Both templates take the same argument, "Work", so one row can hold a locale's two results
    // side by side.
    struct Row {
        L locale;
        const char* created;
        const char* named;
    };
    // The rows show what a translation may change round the name: the kind of quotation marks, and
    // whether the name comes first or last. eo has its own text for the created vault but shows
    // the English one for the vault's name.
    const std::vector<Row> rows = {
        {L::EN_US, "\u201cWork\u201d vault created", "Imported Work"},
        {L::DE, "Tresor \u201eWork\u201c erstellt", "Work importiert"},
        {L::EO, "kreis \"Work\" sekurkofron", "Imported Work"},
        {L::ES_ES, "B\u00f3veda \u201cWork\u201d creada", "Work importada"},
        {L::FR, "Coffre \u00ab\u00a0Work\u00a0\u00bb cr\u00e9\u00e9", "Work import\u00e9"},
        {L::IT, "Cassaforte \u201cWork\u201d creata", "Work importato"},
        {L::JA, "「Work」保管庫が作成されました", "インポートされたWork"},
        {L::KO, "\u201cWork\u201d 금고가 생성됨", "가져온 Work"},
        {L::NL, "'Work'-kluis aangemaakt", "Ge\u00efmporteerde Work"},
        {L::PT_BR, "cofre \u201cWork\u201d criado", "Work importado"},
        {L::RU, "Сейф \u00abWork\u00bb был создан", "Импортирован Work"},
        {L::ZH_CN, "\u201cWork\u201d保险库已创建", "已导入 Work"},
        {L::ZH_TW, "「Work」保險庫已建立", "已匯入 Work"},
    };
    for (const Row& r : rows) {
        use(r.locale);
        EXPECT_EQ(text(P::ImportVaultCreated{"Work"}), r.created) << name(r.locale);
        EXPECT_EQ(text(P::ImportVaultName{"Work"}), r.named) << name(r.locale);
    }
}

// The argument is the user's or caller's text and must come out as it went in. The rows use
// arguments that would show a trim, an escape or a second reading of the finished text: empty
// strings, braces with digits, nested quotation marks and asterisks.
TEST(LastImportInAppPurchaseArguments, InsertedByteForByte) {
    // With an empty argument the template's blanks stay, so en ends in a blank, de begins with
    // one, and the login message has two in a row. An argument such as "{1} {0}" is copied as it
    // stands, which it would not be if placeholders were looked for again after insertion.
    expect_cases({
        // Empty arguments leave the template's own characters, blanks included.
        {L::EN_US, [] { return text(P::ImportVaultName{""}); }, "Imported "},
        {L::DE, [] { return text(P::ImportVaultName{""}); }, " importiert"},
        {L::EN_US, [] { return text(P::ImportVaultCreated{""}); }, "\u201c\u201d vault created"},
        {L::EN_US, [] { return text(P::ImportRequestMfaOobMessage{""}); }, "Approve this login in your  to continue."},
        {L::EN_US, [] { return text(P::ImportStandaloneVaultFinishedWarningBannerWithError{""}); },
         "We were unable to decrypt some of the data, because of access permissions or technical interruptions. "
         "Items tagged ."},
        {L::EN_US, [] { return text(P::InAppPurchasePrice_Monthly{""}); }, " Monthly"},
        // Braces, quotation marks, asterisks and blanks are not read.
        {L::EN_US, [] { return text(P::ImportVaultName{"{1}"}); }, "Imported {1}"},
        {L::EN_US, [] { return text(P::ImportVaultCreated{"\"{2}\" \u201cx\u201d"}); },
         "\u201c\"{2}\" \u201cx\u201d\u201d vault created"},
        {L::EN_US, [] { return text(P::ImportRequestMfaOobRejected{"{1} {0}"}); },
         "Your login was rejected. Sign in again and accept the login in your {1} {0} to continue."},
        {L::EN_US,
         [] { return text(P::ImportStandaloneVaultFinishedWarningBannerWithErrorBusinessAccounts{"**{a} b**"}); },
         "We were unable to decrypt some of the data, because of account policy or technical interruptions. Items "
         "tagged **{a} b**."},
        {L::EN_US, [] { return text(P::InAppPurchaseIntroductoryFreeTrialTryFreeFor_{"{1}"}); }, "Try free for {1}"},
        // Where the tag stands: ja after the first sentence with no final stop, ko inside the
        // sentence, zh after a blank before the ideographic full stop.
        {L::JA, [] { return text(P::ImportStandaloneVaultFinishedWarningBannerWithError{"T"}); },
         "アクセス許可や技術的な中断のため、データの一部を復号できませんでした。Tの付いたアイテム"},
        {L::KO, [] { return text(P::ImportStandaloneVaultFinishedWarningBannerWithError{"T"}); },
         "액세스 권한 또는 기술적인 장애로 인하여 일부 데이터를 복호화하지 못했습니다. 항목에 T 태그가 지정됨."},
    });

    // Both banners share their second sentence in every locale, and the tag ends the text
    // directly before the full stop in the locales that keep the English shape.
    for (L locale : kAllLocales) {
        // "@T@" stands in for the tag because it is not a natural part of a sentence in any
        // language, so counting it and looking for it at the end finds the argument and not a
        // letter of the translation.
        use(locale);
        const std::string access = text(P::ImportStandaloneVaultFinishedWarningBannerWithError{"@T@"});
        const std::string policy = text(P::ImportStandaloneVaultFinishedWarningBannerWithErrorBusinessAccounts{"@T@"});
        EXPECT_EQ(occurrences(access, "@T@"), 1u) << name(locale);
        // The two banners give different reasons in their first sentence. Without this check, one
        // text used by mistake for both would still pass the comparison of the second sentences.
        EXPECT_NE(access, policy) << name(locale);
        // Finds the end of the first sentence. The blank belongs to the pattern outside ja and
        // Chinese, so a full stop at the very end of the text, with nothing after it, is not taken
        // for a sentence boundary.
        const std::string_view stop = listed({L::JA, L::ZH_CN, L::ZH_TW}, locale) ? "\u3002" : ". ";
        const auto a = access.find(stop);
        const auto b = policy.find(stop);
        // Both positions are checked first because substr(npos) throws, which would hide the text
        // that lacks the boundary.
        ASSERT_NE(a, std::string::npos) << access;
        ASSERT_NE(b, std::string::npos) << policy;
        // Compares everything from the first sentence's end onwards, stop included. In en both
        // remainders are ". Items tagged @T@.", although what comes before has different words and
        // a different length.
        EXPECT_EQ(access.substr(a), policy.substr(b)) << name(locale);
        // ja and ko are left out of both branches: ja goes on after the tag and ends without a
        // stop, and ko has the tag in the middle of its sentence. Their exact texts are in the
        // table above.
        if (listed({L::ZH_CN, L::ZH_TW}, locale)) {
            EXPECT_TRUE(access.ends_with(" @T@\u3002")) << access;
        } else if (!listed({L::JA, L::KO}, locale)) {
            EXPECT_TRUE(access.ends_with("@T@.")) << name(locale) << ": " << access;
        }
    }
}

// The arguments are passed in one fixed order, while the translations put them where their grammar
// needs them. One-letter arguments make the order readable: en gives P, U, D, but ja, ko and zh-TW
// give D, U, P, and zh-CN gives D, P, U.
TEST(LastImportInAppPurchaseArguments, IntroductoryOffersPlaceTheirArguments) {
    expect_cases({
        {L::EN_US,
         [] {
             return text(P::InAppPurchaseIntroductoryPayAsYouGo_Per_ForTheFirst_{"P", "U", "D"});
         },
         "P per U for the first D"},
        {L::JA,
         [] {
             return text(P::InAppPurchaseIntroductoryPayAsYouGo_Per_ForTheFirst_{"P", "U", "D"});
         },
         "最初のDはUごとにP"},
        {L::KO,
         [] {
             return text(P::InAppPurchaseIntroductoryPayAsYouGo_Per_ForTheFirst_{"P", "U", "D"});
         },
         "첫 D 동안 매U P"},
        {L::ZH_CN,
         [] {
             return text(P::InAppPurchaseIntroductoryPayAsYouGo_Per_ForTheFirst_{"P", "U", "D"});
         },
         "前 D 仅需 P 每 U"},
        {L::ZH_TW,
         [] {
             return text(P::InAppPurchaseIntroductoryPayAsYouGo_Per_ForTheFirst_{"P", "U", "D"});
         },
         "前 D 每個 U 只需要 P"},
        {L::EN_US,
         [] {
             // With two arguments the order can only be kept or turned round. en keeps P before D;
             // ja, ko and both Chinese locales put D first.
             return text(P::InAppPurchaseIntroductoryPayUpFront_UpfrontForTheFirst_{"P", "D"});
         },
         "P upfront for the first D"},
        {L::JA,
         [] {
             return text(P::InAppPurchaseIntroductoryPayUpFront_UpfrontForTheFirst_{"P", "D"});
         },
         "最初のDは前払いでP"},
        {L::KO,
         [] {
             return text(P::InAppPurchaseIntroductoryPayUpFront_UpfrontForTheFirst_{"P", "D"});
         },
         "첫 D 동안 P 선불"},
        {L::ZH_CN,
         [] {
             return text(P::InAppPurchaseIntroductoryPayUpFront_UpfrontForTheFirst_{"P", "D"});
         },
         "前 D 仅需预付 P"},
        {L::ZH_TW,
         [] {
             return text(P::InAppPurchaseIntroductoryPayUpFront_UpfrontForTheFirst_{"P", "D"});
         },
         "前 D 只需要預付 P"},
    });
    // The other locales keep the English order of the arguments.
    for (L locale : {L::DE, L::ES_ES, L::FR, L::IT, L::NL, L::PT_BR, L::RU}) {
        // These locales are checked for order only, not for their full wording. The arguments are
        // "@1" to "@3" here because single letters such as D or P can also occur in the words of
        // the template, where find would hit them first.
        use(locale);
        const std::string go = text(P::InAppPurchaseIntroductoryPayAsYouGo_Per_ForTheFirst_{"@1", "@2", "@3"});
        EXPECT_LT(go.find("@1"), go.find("@2")) << go;
        EXPECT_LT(go.find("@2"), go.find("@3")) << go;
        const std::string front = text(P::InAppPurchaseIntroductoryPayUpFront_UpfrontForTheFirst_{"@1", "@2"});
        EXPECT_LT(front.find("@1"), front.find("@2")) << front;
    }
}

// The argument goes into the template before the text is doubled, so it appears once in each half.
// This holds for text, for the number of the saving and for a count, where both halves also show
// the same plural form.
TEST(LastImportInAppPurchaseArguments, DoubledFormHoldsTheArgumentTwice) {
    // In more_actions the two parts are doubled separately and then joined: "Import Import", then
    // ". ", then "More Actions More Actions". Doubling the joined text instead would give "Import.
    // More Actions Import. More Actions", which these rows refuse.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::ImportVaultCreated{"A b"}); },
             "\u201cA b\u201d vault created \u201cA b\u201d vault created"},
            {L::EN_US, [] { return text(P::ImportRequestMfaOobMessage{"{1}"}); },
             "Approve this login in your {1} to continue. Approve this login in your {1} to continue."},
            {L::EN_US, [] { return text(P::ImportStandaloneVaultFinishedWarningBannerWithError{"T"}); },
             "We were unable to decrypt some of the data, because of access permissions or technical interruptions. "
             "Items tagged T. We were unable to decrypt some of the data, because of access permissions or technical "
             "interruptions. Items tagged T."},
            {L::EN_US, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.0}); }, "Save 16% Save 16%"},
            {L::EN_US, [] { return text(P::InAppPurchase_Days{2}); }, "2 days 2 days"},
            {L::EN_US, [] { return P::InAppPurchase_Days{2}.more_actions(); },
             "2 days 2 days. More Actions More Actions"},
            {L::EN_US, [] { return P::ImportTitle{}.more_actions(); }, "Import Import. More Actions More Actions"},
            {L::EN_US, [] { return P::InAppPurchaseYearlySavingsLabel{16.0}.more_actions(); },
             "Save 16% Save 16%. More Actions More Actions"},
        },
        true);
}

// more_actions adds ". More Actions" without looking at how the text ends. A text with its own
// full stop therefore shows two, and the one ending in three shows four. Rows without a final
// stop, such as the title and the saving, show the plain form. Arguments are filled in before the
// ending is added.
TEST(LastImportInAppPurchaseArguments, MoreActionsKeepsTheTextsOwnPunctuation) {
    expect_cases({
        {L::EN_US, [] { return P::ImportPermissionFailureBannerTitle{}.more_actions(); },
         "Folder sharing permissions failed to import.. More Actions"},
        {L::EN_US, [] { return P::ImportProgressExporting{}.more_actions(); },
         "Processing exported accounts.... More Actions"},
        {L::EN_US, [] { return P::ImportRequestMfaOobMessageSuccess{}.more_actions(); },
         "Your login was approved.. More Actions"},
        {L::EN_US, [] { return P::ImportRequestMfaOobMessage{"app"}.more_actions(); },
         "Approve this login in your app to continue.. More Actions"},
        {L::EN_US, [] { return P::ImportRequestMfaOobRejected{"app"}.more_actions(); },
         "Your login was rejected. Sign in again and accept the login in your app to continue.. More Actions"},
        {L::EN_US, [] { return P::ImportRequestMfaTitle{}.more_actions(); }, "Two Factor Authentication. More Actions"},
        {L::EN_US, [] { return P::IncludeNewVaults{}.more_actions(); }, "Include New Vaults. More Actions"},
        {L::EN_US, [] { return P::InWrongAccountEmptyStateDescription{}.more_actions(); },
         "Items that may not belong in this account will appear here.. More Actions"},
        {L::EN_US, [] { return P::Inactive2faEmptyStateDescription{}.more_actions(); },
         "Get notified when a login has two-factor authentication available for setup.. More Actions"},
        {L::EN_US, [] { return P::InAppPurchaseYearlySavingsLabel{16.0}.more_actions(); }, "Save 16%. More Actions"},
    });
}

// ---------------------------------------------------------------------------------------------
// The yearly saving's number

TEST(LastImportInAppPurchaseSavings, NumberWrittenAsGivenInEveryTemplate) {
    // The number is a double and is already a percentage: 0.16 gives "0.16%" and not 16%. Whole
    // values lose their fraction, 16.0 becoming "16"; small ones are written out without an
    // exponent; 100.0 / 3 keeps the digits needed to tell it from its neighbours. The decimal mark
    // stays a full stop even in de. What the locales do choose is the place of the number and the
    // blank before the percent sign, a no-break one in fr.
    expect_cases({
        {L::EN_US, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.0}); }, "Save 16%"},
        {L::EN_US, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.5}); }, "Save 16.5%"},
        {L::EN_US, [] { return text(P::InAppPurchaseYearlySavingsLabel{0.25}); }, "Save 0.25%"},
        {L::EN_US, [] { return text(P::InAppPurchaseYearlySavingsLabel{0.0000001}); }, "Save 0.0000001%"},
        {L::EN_US, [] { return text(P::InAppPurchaseYearlySavingsLabel{100.0 / 3}); }, "Save 33.333333333333336%"},
        {L::EN_US, [] { return text(P::InAppPurchaseYearlySavingsLabel{0.16}); }, "Save 0.16%"},
        {L::EO, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.0}); }, "Save 16%"},
        {L::DE, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.5}); }, "Sparen Sie 16.5 %"},
        {L::ES_ES, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.0}); }, "Guardar 16%"},
        {L::FR, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.0}); }, "\u00c9conomisez 16\u00a0%"},
        {L::IT, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.0}); }, "Risparmia 16%"},
        {L::JA, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.0}); }, "16%お得"},
        {L::KO, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.0}); }, "16% 절약"},
        {L::NL, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.0}); }, "Bespaar 16%"},
        {L::PT_BR, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.0}); }, "Economize 16%"},
        {L::RU, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.0}); }, "Сэкономьте 16%"},
        {L::ZH_CN, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.5}); }, "节省 16.5%"},
        {L::ZH_TW, [] { return text(P::InAppPurchaseYearlySavingsLabel{16.0}); }, "節省 16%"},
    });
}

// ---------------------------------------------------------------------------------------------
// Counted periods and billed-every prices

TEST(LastImportInAppPurchasePlurals, CountedPeriodsTurnWhereEachRuleTurns) {
    // The counts sit on both sides of each turn. In ru a number ending in 1 takes the first form,
    // one ending in 2 to 4 the second and the rest the third, but 11 to 14 always take the third:
    // 21 and 121 give "день", while 111 gives "дней". 4294967295, the largest std::uint32_t, ends
    // in 95 and so takes the third; it also shows that the count is neither read as negative nor
    // grouped. fr and pt-BR use the singular for 0 as well.
    expect_counts({{L::EN_US, 1, "1 day"},
                   {L::EN_US, 0, "0 days"},
                   {L::EN_US, 2, "2 days"},
                   {L::EO, 1, "1 day"},
                   {L::EO, 2, "2 days"},
                   {L::FR, 0, "0 jour"},
                   {L::FR, 1, "1 jour"},
                   {L::PT_BR, 0, "0 dia"},
                   {L::PT_BR, 1, "1 dia"},
                   {L::RU, 0, "0 дней"},
                   {L::RU, 1, "1 день"},
                   {L::RU, 21, "21 день"},
                   {L::RU, 101, "101 день"},
                   {L::RU, 121, "121 день"},
                   {L::RU, 2, "2 дня"},
                   {L::RU, 24, "24 дня"},
                   {L::RU, 102, "102 дня"},
                   {L::RU, 5, "5 дней"},
                   {L::RU, 11, "11 дней"},
                   {L::RU, 14, "14 дней"},
                   {L::RU, 20, "20 дней"},
                   {L::RU, 25, "25 дней"},
                   {L::RU, 111, "111 дней"},
                   {L::RU, 112, "112 дней"},
                   {L::RU, 4294967295u, "4294967295 дней"},
                   {L::JA, 0, "0日"},
                   {L::JA, 1, "1日"},
                   {L::KO, 1, "1일"},
                   {L::ZH_CN, 0, "0 天"},
                   {L::ZH_TW, 1, "1 天"}},
                  [](std::uint32_t n) { return text(P::InAppPurchase_Days{n}); });
    // The ru rows repeat the turns with another noun: 3 and 22 take the second form, 12 the third
    // in spite of its final 2. The nl singular is spelled like the English one, so only 0 and 2
    // show that the nl text is in use.
    expect_counts({{L::NL, 1, "1 week"},
                   {L::NL, 0, "0 weken"},
                   {L::NL, 2, "2 weken"},
                   {L::RU, 1, "1 неделя"},
                   {L::RU, 3, "3 недели"},
                   {L::RU, 22, "22 недели"},
                   {L::RU, 12, "12 недель"},
                   {L::JA, 2, "2週"},
                   {L::KO, 2, "2주"},
                   {L::ZH_CN, 2, "2 星期"},
                   {L::ZH_TW, 2, "2 星期"}},
                  [](std::uint32_t n) { return text(P::InAppPurchase_Weeks{n}); });
    // fr writes "mois" for singular and plural, so its three rows differ in the number alone. The
    // ru rows expect one word for 2 and 5, where the day and week rows have two.
    expect_counts({{L::FR, 0, "0 mois"},
                   {L::FR, 1, "1 mois"},
                   {L::FR, 2, "2 mois"},
                   {L::RU, 1, "1 месяц"},
                   {L::RU, 2, "2 месяцев"},
                   {L::RU, 5, "5 месяцев"},
                   {L::JA, 3, "3ヶ月"},
                   {L::KO, 3, "3개월"},
                   {L::ZH_CN, 3, "3 个月"},
                   {L::ZH_TW, 3, "3 個月"}},
                  [](std::uint32_t n) { return text(P::InAppPurchase_Months{n}); });
    // Years repeat the largest count in en, where it has to take the plural. In ru the rows expect
    // the same word after 4, 104 and 13.
    expect_counts({{L::EN_US, 4294967295u, "4294967295 years"},
                   {L::EN_US, 1, "1 year"},
                   {L::RU, 1, "1 год"},
                   {L::RU, 4, "4 лет"},
                   {L::RU, 104, "104 лет"},
                   {L::RU, 13, "13 лет"},
                   {L::JA, 1, "1年"},
                   {L::KO, 1, "1년"},
                   {L::ZH_CN, 1, "1 年"},
                   {L::ZH_TW, 1, "1 年"}},
                  [](std::uint32_t n) { return text(P::InAppPurchase_Years{n}); });
}

// Here the count sits inside a sentence with a price, so the plural rule chooses a whole template.
// In ru the word before the number changes too: 21 gives "каждый 21 день", 2 gives "каждые 2 дня"
// and 11 gives "каждые 11 дней". A form put together from the price and a separately counted noun
// would miss this.
TEST(LastImportInAppPurchasePlurals, BilledEveryPricesTurnWhereEachRuleTurns) {
    expect_counts({{L::EN_US, 1, "$1 billed every 1 day"},
                   {L::EN_US, 0, "$1 billed every 0 days"},
                   {L::EN_US, 4294967295u, "$1 billed every 4294967295 days"},
                   {L::EO, 1, "$1 billed every 1 day"},
                   {L::EO, 2, "$1 billed every 2 days"},
                   {L::RU, 1, "$1 взимается каждый 1 день"},
                   {L::RU, 21, "$1 взимается каждый 21 день"},
                   {L::RU, 101, "$1 взимается каждый 101 день"},
                   {L::RU, 2, "$1 взимается каждые 2 дня"},
                   {L::RU, 104, "$1 взимается каждые 104 дня"},
                   {L::RU, 0, "$1 взимается каждые 0 дней"},
                   {L::RU, 11, "$1 взимается каждые 11 дней"},
                   {L::RU, 19, "$1 взимается каждые 19 дней"},
                   {L::RU, 112, "$1 взимается каждые 112 дней"},
                   {L::RU, 4294967295u, "$1 взимается каждые 4294967295 дней"},
                   {L::KO, 0, "0일마다 $1 청구"},
                   {L::KO, 1, "1일마다 $1 청구"}},
                  [](std::uint32_t n) {
                      // The price is passed first and the count second, whatever the template's
                      // order; ko writes the count before the price.
                      return text(P::InAppPurchasePrice_Every_Days{"$1", n});
                  });
    // Weeks, months and years need fewer rows: ko shows the changed order of price and count for
    // each unit, and en shows that the right noun and form go with it, with 1 for the singular and
    // 0 and 2 for the plural.
    expect_counts({{L::KO, 2, "2주마다 $1 청구"}, {L::EN_US, 2, "$1 billed every 2 weeks"}}, [](std::uint32_t n) {
        return text(P::InAppPurchasePrice_Every_Weeks{"$1", n});
    });
    expect_counts({{L::KO, 2, "2개월마다 $1 청구"}, {L::EN_US, 1, "$1 billed every 1 month"}}, [](std::uint32_t n) {
        return text(P::InAppPurchasePrice_Every_Months{"$1", n});
    });
    expect_counts({{L::KO, 2, "2년마다 $1 청구"}, {L::EN_US, 0, "$1 billed every 0 years"}}, [](std::uint32_t n) {
        return text(P::InAppPurchasePrice_Every_Years{"$1", n});
    });

    // Where the singular form is chosen: 1 in the English-rule locales, 0 and 1 in fr and pt-BR;
    // ja, ko and the Chinese locales have one form; ru the One form only for 1 here.
    for (L locale : kAllLocales) {
        // The argument "P" holds no digit, so the first digit found in these texts is the count,
        // which the helper below depends on.
        use(locale);
        const std::string zero = text(P::InAppPurchasePrice_Every_Days{"P", 0});
        const std::string one = text(P::InAppPurchasePrice_Every_Days{"P", 1});
        const std::string two = text(P::InAppPurchasePrice_Every_Days{"P", 2});
        // Takes the count's single digit out so that two texts can be compared by wording alone.
        // en gives "P billed every  days" for 0 and "P billed every  day" for 1, which differ; in
        // ja both leave the same text. The string is taken by value, so the originals stay as they
        // are for the second comparison.
        const auto form = [](std::string s, char digit) {
            s.erase(s.find(digit), 1);
            return s;
        };
        const bool one_form = listed({L::JA, L::KO, L::ZH_CN, L::ZH_TW}, locale);
        const bool zero_is_one = listed({L::FR, L::PT_BR}, locale);
        // 0 and 1 share their wording for one of two reasons: the locale has a single form, or its
        // rule counts 0 as singular. In ru, 0 takes the third form and 1 the first, so false is
        // expected.
        EXPECT_EQ(form(zero, '0') == form(one, '1'), one_form || zero_is_one) << name(locale);
        // Two never shares the singular's wording unless the locale has only one form, so fr and
        // pt-BR expect true on the line above and false here.
        EXPECT_EQ(form(two, '2') == form(one, '1'), one_form) << name(locale);
    }
}

// ---------------------------------------------------------------------------------------------
// Aliases

TEST(LastImportInAppPurchaseAliases, SameTextsInEveryLocaleAndState) {
    // Aliases are types of their own with the same texts, used in different places of the product.
    // These pairs take no arguments and can be given as types, with the English text as the fixed
    // point. Changing one of a pair without the other breaks the match.
    expect_same_texts<P::ImportTitle, P::ImportActionLabel>("Import");
    expect_same_texts<P::ImportTitle, P::DeveloperExperienceEnvironmentsVariablesImportDialogButtonLabel>("Import");
    expect_same_texts<P::ImportantInformation, P::ManageAccountRecoverySetUpViewHeader>("Important Information");
    expect_same_texts<P::InAppPurchaseIndividualAccountSubscribeTitle,
                      P::ImportFailedFrozenAccountSubscribeButtonLabel>("Subscribe");
    expect_same_texts<P::InAppPurchaseIndividualAccountTitle, P::IndividualAccountType>("Individual");

    // The counted aliases need a number to be built, so they are compared in a loop of their own,
    // in both the normal and the doubled state.
    for (L locale : kAllLocales) {
        for (bool doubled : {false, true}) {
            use(locale, doubled);
            // These counts reach the three ru forms: 1 and 21 the first, 2 the second, 0 and 5 the
            // third. 0 also reaches the fr and pt-BR singular for zero, so an alias with a
            // different plural rule would show up.
            for (std::uint32_t n : {0u, 1u, 2u, 5u, 21u}) {
                const std::string days = text(P::InAppPurchase_Days{n});
                EXPECT_EQ(text(P::SettingsSecurityAutoLockAfter_DayMenuEntry{n}), days) << name(locale) << n;
                EXPECT_EQ(text(P::ShareItemLinkExpirationOption_Days{n}), days) << name(locale) << n;
                // The link-expiration alias is also compared through more_actions, so its extended
                // text cannot part from the original's while the plain text still agrees.
                EXPECT_EQ(P::ShareItemLinkExpirationOption_Days{n}.more_actions(),
                          P::InAppPurchase_Days{n}.more_actions());
                EXPECT_EQ(text(P::SettingsSecurityAutoLockAfter_WeekMenuEntry{n}), text(P::InAppPurchase_Weeks{n}))
                    << name(locale) << n;
            }
        }
    }

    // Agreement between two aliases does not say what they show, so one side is pinned by its
    // words. es and pt-BR spell the account type as English does; de, ja and zh-TW differ.
    expect_cases({
        {L::EN_US, [] { return text(P::IndividualAccountType{}); }, "Individual"},
        {L::EO, [] { return text(P::IndividualAccountType{}); }, "Individual"},
        {L::ES_ES, [] { return text(P::IndividualAccountType{}); }, "Individual"},
        {L::PT_BR, [] { return text(P::IndividualAccountType{}); }, "Individual"},
        {L::DE, [] { return text(P::IndividualAccountType{}); }, "Einzelperson"},
        {L::JA, [] { return text(P::IndividualAccountType{}); }, "個人"},
        {L::ZH_TW, [] { return text(P::IndividualAccountType{}); }, "個人"},
        {L::DE, [] { return text(P::ImportFailedFrozenAccountSubscribeButtonLabel{}); }, "Abonnieren"},
        {L::DE, [] { return text(P::DeveloperExperienceEnvironmentsVariablesImportDialogButtonLabel{}); },
         "Importieren"},
    });
}

// ---------------------------------------------------------------------------------------------
// Locales that show English

TEST(LastImportInAppPurchaseEnglish, OnlyTheListedLocalesShowEnglish) {
    // Both lists are named and stay alive for the whole test. An initializer_list only refers to
    // its elements, so one that is returned or kept beyond the array behind it would point at
    // nothing.
    const std::initializer_list<L> eo = {L::EO};
    const std::initializer_list<L> none = {};

    // Across the area: eo shows English, except where a phrase has an Esperanto text of its own.
    expect_english_only_in([] { return text(P::ImportPasswordResetRequestedMessagePara1{}); }, eo, "Para1");
    // The phrase is passed as a function because its text has to be made again after the locale
    // changes. The list names the locales besides en whose text matches the English one; the label
    // at the end tells the calls apart when one fails.
    expect_english_only_in([] { return text(P::ImportPermissionPartialFailureBannerMessage{}); }, eo, "Partial");
    expect_english_only_in([] { return text(P::ImportPermissionFailureNoteItemTitle{}); }, eo, "NoteItemTitle");
    expect_english_only_in([] { return text(P::ImportRedirectInternalError{}); }, eo, "InternalError");
    expect_english_only_in([] { return text(P::ImportRequestMfaOobMessage{"app"}); }, eo, "OobMessage");
    expect_english_only_in([] { return text(P::ImportRequestMfaOobMessageSuccess{}); }, eo, "OobSuccess");
    expect_english_only_in([] { return text(P::ImportRequestMfaOobRejected{"app"}); }, eo, "OobRejected");
    expect_english_only_in([] { return text(P::ImportSafariStepThree{}); }, eo, "SafariStepThree");
    expect_english_only_in([] { return text(P::ImportSkippedFoldersDueToPolicy{}); }, eo, "SkippedFolders");
    expect_english_only_in([] { return text(P::ImportStandaloneVaultFinishedWarningBannerWithError{"T"}); }, eo,
                           "WithError");
    expect_english_only_in([] { return text(P::ImportStandaloneVaultPasswordFailedlWarningTitle{}); }, eo,
                           "PasswordFailedl");
    expect_english_only_in([] { return text(P::ImportUserMappingBanner{}); }, eo, "UserMapping");
    expect_english_only_in([] { return text(P::ImportVaultName{"Work"}); }, eo, "VaultName");
    expect_english_only_in([] { return text(P::ImportWarningCancelTitle{}); }, eo, "CancelTitle");
    expect_english_only_in([] { return text(P::InAppPurchaseMostPopularLabel{}); }, eo, "MostPopular");
    expect_english_only_in([] { return text(P::InAppPurchaseYearlySavingsLabel{16.0}); }, eo, "YearlySavings");
    // Counted phrases are tried with 1 here and 2 on the next line, so that both the singular and
    // the plural of eo are seen to be English.
    expect_english_only_in([] { return text(P::InAppPurchase_Days{1}); }, eo, "Days 1");
    expect_english_only_in([] { return text(P::InAppPurchasePrice_Every_Years{"P", 2}); }, eo, "Every_Years");
    expect_english_only_in(
        [] {
            return text(P::InAppPurchaseIntroductoryPayAsYouGo_Per_ForTheFirst_{"P", "U", "D"});
        },
        eo, "PayAsYouGo");
    expect_english_only_in([] { return text(P::InWrongAccountEmptyStateTitle{}); }, eo, "WrongAccountTitle");
    // This lambda asks for the std::string_view result directly and copies it into a std::string,
    // the type the neighbouring functions return.
    expect_english_only_in(
        [] { return std::string(P::InWrongAccountEmptyStateDescription{}.localize<std::string_view>()); }, eo,
        "WrongAccountDescription");

    // Esperanto texts of their own.
    for (auto make : std::initializer_list<std::string (*)()>{
             [] { return text(P::ImportProgressExporting{}); },
             [] { return text(P::ImportProgressSaving{}); },
             [] { return text(P::ImportRequestMfaMessage{}); },
             [] { return text(P::ImportRequestMfaTitle{}); },
             [] { return text(P::ImportRequestMfaYubiKeyDescription{}); },
             [] { return text(P::ImportRequestMfaYubiKeyMessage{}); },
             [] { return text(P::ImportSsoAuthenticationFailedBody{}); },
             [] { return text(P::ImportVaultCreated{"Work"}); },
             [] { return text(P::InaccessibleAccount{}); },
             [] { return text(P::Inactive2faEmptyStateDescription{}); },
             [] { return text(P::IncludeNewVaults{}); },
         }) {
        // With an empty list the English text may not appear in eo either. The functions come
        // through a list of std::string (*)() because lambdas each have a type of their own;
        // having no captures, they convert to that one pointer type and can share the loop.
        expect_english_only_in(make, none, "own eo text");
    }

    // Single locales besides eo.
    expect_english_only_in([] { return text(P::InAppPurchaseIndividualAccountTitle{}); }, {L::EO, L::ES_ES, L::PT_BR},
                           "IndividualAccountTitle");
    // The nl word for week is spelled like the English one, and fr does the same with
    // "Inaccessible" on the next line. These are real translations that coincide, so the locales
    // have to be listed or the check would report them as untranslated.
    expect_english_only_in([] { return text(P::InAppPurchaseWeek{}); }, {L::EO, L::NL}, "InAppPurchaseWeek");
    expect_english_only_in([] { return text(P::Inaccessible{}); }, {L::FR}, "Inaccessible");
    // Gives the eo texts in full: one of its own and three in English. The checks above only tell
    // whether a text equals the English one, and would accept a wrong eo text as long as it
    // differs.
    expect_cases({
        {L::EO, [] { return text(P::ImportVaultCreated{"Work"}); }, "kreis \"Work\" sekurkofron"},
        {L::EO, [] { return text(P::InAppPurchaseMostPopularLabel{}); }, "Most popular"},
        {L::EO, [] { return std::string(P::InWrongAccountEmptyStateTitle{}.localize<std::string_view>()); },
         "Items in the wrong account"},
        {L::EO, [] { return text(P::ImportRedirectInternalError{}); },
         "An internal error occurred. Please contact the Quorvel support team."},
    });
}

}  // namespace
