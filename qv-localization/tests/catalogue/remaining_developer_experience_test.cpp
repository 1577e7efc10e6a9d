// Behaviour of the remaining developer-experience phrases: texts whose characters are easy to
// lose, the locales that show English, the phrase that shares its texts, arguments inserted byte
// for byte, plural choice where each rule turns, doubled text, more_actions and equality. Every
// phrase of the area is already walked in every locale by the catalogue walk; these tables hold
// what the texts single out.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// ---------------------------------------------------------------------------------------------
// Texts, normal and doubled

TEST(RemainingDeveloperExperienceTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // ja and zh-TW share one text, zh-CN has its own.
        {L::JA, [] { return text(P::DeveloperExperienceEnvironmentsTitle{}); }, "環境"},
        {L::ZH_TW, [] { return text(P::DeveloperExperienceEnvironmentsTitle{}); }, "環境"},
        {L::ZH_CN, [] { return text(P::DeveloperExperienceEnvironmentsTitle{}); }, "环境"},
        // Typographic against straight apostrophes, by locale and even within one text.
        {L::IT, [] { return text(P::DeveloperExperienceEnvironmentsTableRevealAccountLabel{}); }, "Rivela l\u2019account"},
        {L::IT, [] { return text(P::DeveloperExperienceEnvironmentsTableLockedDescription{}); },
         "Account bloccato. Sblocca l\u2019account per visualizzare i tuoi ambienti."},
        {L::FR, [] { return text(P::DeveloperExperienceEnvironmentsGenericError{}); }, "Une erreur s'est produite."},
        {L::FR, [] { return text(P::DeveloperExperienceEnvironmentsManageAccessLabel{}); }, "Gérer l'accès"},
        {L::FR, [] { return text(P::DeveloperExperienceEnvironmentsManagePermissionDescription{}); },
         "Peut accorder et révoquer l\u2019accès à cet environnement."},
        {L::IT, [] { return text(P::DeveloperExperienceEnvironmentsManagePermissionDescription{}); },
         "Può concedere e revocare l'accesso a questo ambiente."},
        {L::IT, [] { return text(P::DeveloperExperienceEnvironmentsRemovePermissionButtonLabel{}); },
         "Rimuovi dall\u2019ambiente"},
        {L::IT, [] { return text(P::DeveloperExperienceEnvironmentsVariableValueAccessibilityLabel{}); },
         "Valore della variabile dell\u2019ambiente"},
        {L::IT, [] { return text(P::DeveloperExperienceEnvironmentsVariablesImportErrorInvalidName{}); },
         "Nome del segreto dell\u2019ambiente non valido"},
        {L::FR, [] { return text(P::DeveloperExperienceEnvironmentsVariablesImportErrorMalformedFile{}); },
         "Impossible d'analyser le fichier"},
        {L::IT, [] { return text(P::DeveloperExperienceViewSSHAgent{}); }, "Visualizza l\u2019agente SSH"},
        {L::FR, [] { return text(P::DeveloperExperienceViewSSHAgent{}); }, "Afficher l'agent SSH"},
        // Full stops that the English text does not have, and one that it has but ja drops.
        {L::DE, [] { return text(P::DeveloperExperienceEnvironmentsNameConfirmationError{}); },
         "Bitte bestätigen Sie den Namen der Umgebung."},
        {L::DE, [] { return text(P::DeveloperExperienceEnvironmentsNameMissingError{}); },
         "Der Name der Umgebung muss angegeben werden."},
        {L::FR, [] { return text(P::DeveloperExperienceSSHKeyNameUnavailableTooltip{}); },
         "Les noms des clés ne sont pas disponibles pour les comptes verrouillés."},
        {L::JA, [] { return text(P::DeveloperExperienceHeedmarkLearnMoreLabel{}); }, "Developer Heedmarkについて詳しく見る"},
        // No-break space before the colon, fullwidth colon and ideographic comma.
        {L::FR, [] { return text(P::DeveloperExperienceEnvironmentsNameInputPlaceholder{}); },
         "Par exemple\u00a0: environnement de préproduction, environnement de production"},
        {L::JA, [] { return text(P::DeveloperExperienceEnvironmentsNameInputPlaceholder{}); },
         "例\uff1aMy App Staging\u3001My App Production"},
        {L::NL, [] { return text(P::DeveloperExperienceEnvironmentsNameInputPlaceholder{}); },
         "bijv. My App Staging, My App Production"},
        // A line feed that ends the zh-CN text only.
        {L::ZH_CN, [] { return text(P::DeveloperExperienceEnvironmentsVariableNameValidationError{}); },
         "格式无效。键名必须以字母或下划线开头，后接字母、数字或下划线。\n"},
        {L::ZH_TW, [] { return text(P::DeveloperExperienceEnvironmentsVariableNameValidationError{}); },
         "格式無效。鍵名必須以字母或底線開頭，後接字母、數字或底線。"},
        // A blank and two zero-width spaces after "variáveis".
        {L::PT_BR, [] { return text(P::DeveloperExperienceEnvironmentsVariablesCalloutNoPermissionsDescription{}); },
         "Você não tem permissão para criar novas variáveis \u200b\u200bpara este ambiente."},
        // The blank inside the ja file name, the grave accents of the de text, the en dash.
        {L::JA, [] { return text(P::DeveloperExperienceEnvironmentsVariablesImportButtonLabel{}); },
         ". envファイルをインポート"},
        {L::DE, [] { return text(P::DeveloperExperienceSSHBookmarksTableEmptyStateDescription{}); },
         "SSH-Hosts aus dem Aktivitätsprotokoll speichern oder `ssh://`-URL-Felder zu Ihren "
         "SSH-Schlüsselelementen hinzufügen."},
        {L::EO, [] { return text(P::DeveloperExperienceSSHDescription{}); },
         "SSH without the headache. Securely store, sync, and access SSH keys with the built-in SSH agent. "
         "Authorize SSH connections with biometrics \u2013 and even sign your Git commits."},
        // Slips that belong to the texts.
        {L::NL, [] { return text(P::DeveloperExperienceViewSSHAgent{}); }, "SHH Agent bekijken"},
        {L::JA, [] { return text(P::DeveloperExperienceHeedmarkSshKeysTitle{}); }, "ディスク上で見つかったSSKキー"},
        {L::FR, [] { return text(P::DeveloperExperienceViewSSHKeyLabel{}); }, "View SSH key"},
        {L::RU, [] { return text(P::DeveloperExperienceViewEnvironmentLabel{}); }, "View enviroment"},
        // Brand and product names stay in Latin letters, in the order of each locale.
        {L::PT_BR, [] { return text(P::DeveloperExperienceViewDeveloperHeedmark{}); }, "Ver no Heedmark"},
        {L::JA, [] { return text(P::DeveloperExperienceViewDeveloperHeedmark{}); }, "Heedmarkを表示"},
        {L::RU, [] { return text(P::DeveloperExperienceViewSSHAgent{}); }, "Смотреть SSH Agent"},
        {L::ZH_TW, [] { return text(P::DeveloperExperienceViewSSHAgent{}); }, "檢視 SSH Agent"},
        {L::FR, [] { return text(P::DeveloperExperienceViewCLI{}); }, "Afficher le CLI"},
        {L::DE, [] { return text(P::DeveloperExperienceHeedmarkProceedButtonLabel{}); },
         "Anmeldedaten auf der Festplatte anzeigen"},
    });

    // Where the Heedmark description names the feature, and the path it keeps.
    const std::pair<L, const char*> openings[] = {
        {L::DE, "Quorvel-Entwickler-Heedmark kann"},  {L::ES_ES, "La Heedmark de desarrolladores de Quorvel"},
        {L::JA, "Quorvel Developer Heedmark"},        {L::PT_BR, "O Quorvel Developer Heedmark"},
        {L::KO, "Quorvel 개발자 Heedmark"},            {L::RU, "Quorvel Heedmark для разработчиков"},
    };
    // Only the start of the description is pinned, so the rest of the sentence can be reworded
    // without touching this table. The path is searched for separately because it stands at no
    // fixed position.
    for (const auto& [locale, opening] : openings) {
        // The locale has to be current before the lookup on the next line, since text() takes no
        // locale of its own.
        use(locale);
        const std::string description = text(P::DeveloperExperienceHeedmarkDescription{});
        // rfind with position 0 can match at index 0 and nowhere else, so the result is 0 for a
        // prefix and npos otherwise. The whole description goes into the message because a failed
        // comparison would otherwise print just two positions.
        EXPECT_EQ(description.rfind(opening, 0), 0u) << name(locale) << ": " << description;
        EXPECT_TRUE(contains(description, "~/.ssh")) << name(locale);
    }
    // These checks run over the full locale list, so a locale added to kAllLocales is held to them
    // without an edit here.
    for (L locale : kAllLocales) {
        use(locale);
        EXPECT_TRUE(contains(text(P::DeveloperExperienceHeedmarkSshKeysDescription{}), "~/.ssh")) << name(locale);
        EXPECT_TRUE(contains(text(P::DeveloperExperienceHeedmarkTagline{}), "Quorvel")) << name(locale);
        // An equality of two booleans tests both directions: the other locales must contain
        // ".env", and ja must not. The ja text begins with ". env", where the blank breaks the
        // match. Closing that gap in the catalogue makes this line fail along with the ja row in
        // the table above, so both have to change together.
        EXPECT_EQ(contains(text(P::DeveloperExperienceEnvironmentsVariablesImportButtonLabel{}), ".env"),
                  locale != L::JA)
            << name(locale);
    }
}

// size() counts UTF-8 bytes, not characters. The numbers catch an invisible or multi-byte
// character that was lost or swapped even when the text looks the same on screen.
TEST(RemainingDeveloperExperienceTexts, LengthsCountBytes) {
    use(L::RU);
    EXPECT_EQ(text(P::DeveloperExperienceEnvironmentsManageLabel{}).size(), 31u);
    EXPECT_EQ(text(P::DeveloperExperienceEnvironmentsVariablesTitle{}).size(), 20u);
    EXPECT_EQ(text(P::DeveloperExperienceSSHBookmarksTableHostColumnTitle{}), "Хост");
    // Four Cyrillic letters of two bytes each give 8.
    EXPECT_EQ(text(P::DeveloperExperienceSSHBookmarksTableHostColumnTitle{}).size(), 8u);
    use(L::FR);
    // The 73 visible and blank characters include two that need two bytes, the no-break space
    // before the colon and the é in "préproduction", which makes 75.
    EXPECT_EQ(text(P::DeveloperExperienceEnvironmentsNameInputPlaceholder{}).size(), 75u);
    use(L::ZH_CN);
    // 31 characters of three bytes, punctuation included, make 93, and the closing line feed adds
    // 1 for 94. Without the line feed the size would be 93.
    EXPECT_EQ(text(P::DeveloperExperienceEnvironmentsVariableNameValidationError{}).size(), 94u);
    use(L::PT_BR);
    // The two zero-width spaces take three bytes each, so 6 of the 79 bytes cannot be seen. The
    // accented letters take two bytes each.
    EXPECT_EQ(text(P::DeveloperExperienceEnvironmentsVariablesCalloutNoPermissionsDescription{}).size(), 79u);

    // With the second argument true, a text of n bytes becomes two copies and one blank, 2n + 1
    // bytes. The three ru sizes above therefore turn from 31, 20 and 8 into 63, 41 and 17.
    use(L::RU, true);
    EXPECT_EQ(text(P::DeveloperExperienceEnvironmentsManageLabel{}).size(), 63u);
    EXPECT_EQ(text(P::DeveloperExperienceEnvironmentsVariablesTitle{}).size(), 41u);
    EXPECT_EQ(text(P::DeveloperExperienceSSHBookmarksTableHostColumnTitle{}).size(), 17u);
    use(L::ZH_CN, true);
    // 94 + 1 + 94: the line feed is kept in both copies and is not trimmed at the join.
    EXPECT_EQ(text(P::DeveloperExperienceEnvironmentsVariableNameValidationError{}).size(), 189u);
    use(L::EN_US, true);
    // Doubled sizes are odd by construction. 29 stands for a text of 14 bytes and 25, below, for
    // one of 12.
    EXPECT_EQ(text(P::DeveloperExperienceUnlockAccountLabel{}).size(), 29u);
    EXPECT_EQ(text(P::DeveloperExperienceHeedmarkSshKeysFileDetails{}).size(), 25u);
}

TEST(RemainingDeveloperExperienceTexts, DoubledTextJoinsTwoCopiesWithOneBlank) {
    // The final argument true applies to the whole table, so each expected text is the doubled
    // one. Short rows spell both copies out, which pins the joining blank without relying on
    // twice(). One row reads through localize<std::string_view>() and copies the view into a
    // std::string within the same expression, while the temporary phrase still exists.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::DeveloperExperienceEnvironmentsTitle{}); }, "Environments Environments"},
            {L::DE, [] { return text(P::DeveloperExperienceEnvironmentsManageAccessLabel{}); },
             "Zugriff verwalten Zugriff verwalten"},
            {L::DE, [] { return std::string(P::DeveloperExperienceEnvironmentsManageAccessLabel{}
                                                 .localize<std::string_view>()); },
             "Zugriff verwalten Zugriff verwalten"},
            // The blank opens the second line.
            {L::ZH_CN, [] { return text(P::DeveloperExperienceEnvironmentsVariableNameValidationError{}); },
             "格式无效。键名必须以字母或下划线开头，后接字母、数字或下划线。\n "
             "格式无效。键名必须以字母或下划线开头，后接字母、数字或下划线。\n"},
            {L::DE, [] { return text(P::DeveloperExperienceSSHBookmarksTableEmptyStateDescription{}); },
             twice("SSH-Hosts aus dem Aktivitätsprotokoll speichern oder `ssh://`-URL-Felder zu Ihren "
                   "SSH-Schlüsselelementen hinzufügen.")},
            {L::ES_ES, [] { return text(P::DeveloperExperienceSSHBookmarksTableHostColumnTitle{}); }, "Host Host"},
            {L::KO, [] { return text(P::DeveloperExperienceViewSSHKeyLabel{}); }, "View SSH key View SSH key"},
            {L::EN_US, [] { return text(P::DeveloperExperienceSSHCreateNewButtonLabel{}); }, "New SSH key New SSH key"},
        },
        true);
}

// A single-text phrase answers without the locale; only more_actions asks for it.
TEST(RemainingDeveloperExperienceTexts, SingleTextPhrasesLeaveTheLocaleUndetected) {
    // The locale and the doubled switch are state shared by the whole process, and another test
    // may have left either one set. Both are put back first, because the zero checked further down
    // proves something only if it was zero at the start.
    qv_localization::unset_locale();
    qv_localization::set_doubled(false);
    // Streaming, localize() and comparison are three separate ways to read a phrase. Each is
    // exercised once before the locale is looked at, so detection triggered by any of them would
    // be noticed.
    std::ostringstream shown;
    shown << P::DeveloperExperienceViewEnvironmentLabel{};
    EXPECT_EQ(shown.str(), "View enviroment");
    EXPECT_EQ(P::DeveloperExperienceViewSSHKeyLabel{}.localize<std::string_view>(), "View SSH key");
    expect_equality(P::DeveloperExperienceSSHTagline{},
                    "Manage your SSH keys, sign Git commits, and authorize SSH connections.", true, "SSHTagline");
    // Zero is the state with no locale chosen. This check has to come after the three reads and
    // before use(), which sets a locale and would hide a detection.
    EXPECT_EQ(qv_localization::LOCALE.load(), 0u);
    // A locale is chosen explicitly here because the suffix depends on it. Leaving it unset would
    // let the expected text vary with the machine that runs the test.
    use(L::DE);
    // The phrase keeps its one English text under de while the suffix is German, so the two parts
    // are looked up independently.
    EXPECT_EQ(P::DeveloperExperienceViewSSHKeyLabel{}.more_actions(), "View SSH key. Mehr Aktionen");
}

// ---------------------------------------------------------------------------------------------
// Equality follows the current locale and the doubled switch, byte for byte

TEST(RemainingDeveloperExperienceTexts, EqualityTellsLookAlikesApart) {
    // en-US and eo share these four expectations, because eo shows the English text for the
    // phrases used here. The boolean is the expected outcome of the comparison and the last string
    // labels a failure.
    for (L locale : {L::EN_US, L::EO}) {
        use(locale);
        expect_equality(P::DeveloperExperienceEnvironmentsTitle{}, "Environments", true, "EnvironmentsTitle");
        // Near misses matter as much as matches: a comparison that ignored case would wrongly
        // accept this one, and one that trimmed blanks would accept the next.
        expect_equality(P::DeveloperExperienceEnvironmentsTitle{}, "environments", false, "EnvironmentsTitle");
        expect_equality(P::DeveloperExperienceSSHBookmarksTitle{}, "Bookmarks ", false, "SSHBookmarksTitle");
        expect_equality(P::DeveloperExperienceEnvironmentsVariablesImportErrorPermissionDenied{},
                        "File permission denied", true, "ImportErrorPermissionDenied");
    }
    use(L::EN_US);
    // Differs from the stored text in upper and lower case, the kind of difference that a tolerant
    // comparison lets through.
    expect_equality(P::DeveloperExperienceEnvironmentsVariableValueCopied{}, "copied variable value", false,
                    "VariableValueCopied");
    // The spelling and the plural both differ from the text the phrase holds, "View enviroment",
    // so the correctly spelled label does not compare equal.
    expect_equality(P::DeveloperExperienceViewEnvironmentLabel{}, "View Environments", false,
                    "ViewEnvironmentLabel");
    use(L::DE);
    // The same phrase equalled "Environments" a few lines up. Comparison looks the text up again
    // under the locale now in force, so the answer changes with use() although the phrase type is
    // the same.
    expect_equality(P::DeveloperExperienceEnvironmentsTitle{}, "Umgebungen", true, "de EnvironmentsTitle");
    expect_equality(P::DeveloperExperienceSSHBookmarksTitle{}, "Lesezeichen", true, "de SSHBookmarksTitle");
    expect_equality(P::DeveloperExperienceEnvironmentsVariablesImportErrorPermissionDenied{},
                    "Dateiberechtigung verweigert", true, "de ImportErrorPermissionDenied");
    // de happens to use the same word as English, so "Name" matches here and fails for fr just
    // below. The pair shows that the match comes from the German text and not from a fallback to
    // English that would apply to fr too.
    expect_equality(P::DeveloperExperienceTableNameColumnTitle{}, "Name", true, "de TableNameColumnTitle");
    use(L::FR);
    expect_equality(P::DeveloperExperienceTableNameColumnTitle{}, "Name", false, "fr TableNameColumnTitle");
    // The stored text has U+00A0 before the colon, two bytes in UTF-8, where this literal has an
    // ordinary one-byte blank. That makes 74 bytes against 75, although both look alike in most
    // fonts.
    expect_equality(P::DeveloperExperienceEnvironmentsNameInputPlaceholder{},
                    "Par exemple : environnement de préproduction, environnement de production", false,
                    "fr NameInputPlaceholder with a plain blank");
    use(L::ZH_CN);
    // 93 bytes against 94. Code that compares against this text must carry the trailing line feed
    // as well.
    expect_equality(P::DeveloperExperienceEnvironmentsVariableNameValidationError{},
                    "格式无效。键名必须以字母或下划线开头，后接字母、数字或下划线。", false,
                    "zh-CN VariableNameValidationError without its line feed");
    use(L::IT);
    // The stored apostrophe is U+2019, three bytes, and the literal has the single byte 0x27. No
    // folding of quotation marks takes place.
    expect_equality(P::DeveloperExperienceEnvironmentsVariableValueAccessibilityLabel{},
                    "Valore della variabile dell'ambiente", false, "it ValueAccessibilityLabel with ASCII apostrophe");
    use(L::PT_BR);
    // Dropping the two zero-width spaces shortens the text from 79 to 73 bytes while it looks
    // unchanged on screen.
    expect_equality(P::DeveloperExperienceEnvironmentsVariablesCalloutNoPermissionsDescription{},
                    "Você não tem permissão para criar novas variáveis para este ambiente.", false,
                    "pt-BR NoPermissionsDescription without zero-width spaces");
    use(L::JA);
    expect_equality(P::DeveloperExperienceEnvironmentsVariablesImportButtonLabel{}, ".envファイルをインポート", false,
                    "ja ImportButtonLabel without the blank");

    // Doubling has to reach comparison too, not just the text that is shown, so the loop repeats
    // the check with the switch on in each locale.
    for (L locale : kAllLocales) {
        use(locale, true);
        expect_equality(P::DeveloperExperienceEnvironmentsManageAccessLabel{}, "Manage access", false,
                        "doubled ManageAccessLabel");
        // Under de and eo the single text is "Name" itself, so there it is the doubling alone that
        // makes this false: the phrase now reads "Name Name".
        expect_equality(P::DeveloperExperienceTableNameColumnTitle{}, "Name", false, "doubled TableNameColumnTitle");
        // One literal serves all locales because this phrase has the same text everywhere. It is
        // the positive half of the loop; without it, a comparison that always answered false under
        // doubling would pass.
        expect_equality(P::DeveloperExperienceViewEnvironmentLabel{}, "View enviroment View enviroment", true,
                        "doubled ViewEnvironmentLabel");
    }
}

// ---------------------------------------------------------------------------------------------
// Locales that show English, and the phrase that shares its texts

TEST(RemainingDeveloperExperienceLocales, EnglishExactlyWhereTheTextHasNoneOfItsOwn) {
    // The list names the locales whose text is identical to the English one, and the remaining
    // locales must differ from it. A new translation, or one that goes missing, therefore fails
    // until the list is corrected.
    expect_english_only_in([] { return text(P::DeveloperExperienceEnvironmentsRenameLabel{}); }, {L::EO},
                           "EnvironmentsRenameLabel");
    // The argument is the same fixed value in each locale, so a difference can come from the
    // template alone.
    expect_english_only_in([] { return text(P::DeveloperExperienceEnvironmentsTableAccessibilityDescription{"Ann"}); },
                           {L::EO}, "EnvironmentsTableAccessibilityDescription");
    // A count of 1 compares the singular form of each locale that has one with the English
    // singular.
    expect_english_only_in([] { return text(P::DeveloperExperienceEnvironmentsVariablesImportDuplicates{1}); },
                           {L::EO}, "ImportDuplicates");
    // Being listed does not mean that a translation is missing. The check compares texts, so a
    // locale whose own word is spelled as in English belongs in the list as well.
    expect_english_only_in([] { return text(P::DeveloperExperienceEnvironmentsVariablesTitle{}); },
                           {L::EO, L::ES_ES, L::FR}, "VariablesTitle");
    expect_english_only_in([] { return text(P::DeveloperExperienceTableActionsColumnTitle{}); }, {L::EO, L::FR},
                           "TableActionsColumnTitle");
    expect_english_only_in([] { return text(P::DeveloperExperienceTableNameColumnTitle{}); }, {L::DE, L::EO},
                           "TableNameColumnTitle");
    expect_english_only_in([] { return text(P::DeveloperExperienceTableValueColumnTitle{}); }, {L::EO},
                           "TableValueColumnTitle");
    expect_english_only_in([] { return text(P::DeveloperExperienceSSHRunning{}); }, {L::EO}, "SSHRunning");
    // An empty list claims that no other locale repeats the English text, eo included, although eo
    // shows English for many other phrases of this area.
    expect_english_only_in([] { return text(P::DeveloperExperienceSSHActivityLogTableEmptyStateDescription{}); }, {},
                           "SSHActivityLogTableEmptyStateDescription");
    expect_english_only_in([] { return text(P::DeveloperExperienceSSHSixKeyLimitBannerTitle{}); }, {},
                           "SSHSixKeyLimitBannerTitle");
    expect_english_only_in([] { return text(P::DeveloperExperienceSSHSixKeyLimitBannerDescription{"E"}); }, {},
                           "SSHSixKeyLimitBannerDescription");
    // The usual picture is turned round here: eo has a text of its own, while ru, zh-CN and zh-TW
    // keep the English one.
    expect_english_only_in([] { return text(P::DeveloperExperienceSSHTitle{}); }, {L::RU, L::ZH_CN, L::ZH_TW},
                           "SSHTitle");
    expect_english_only_in([] { return text(P::DeveloperExperienceSSHKeyTableTitle{}); }, {L::EO}, "SSHKeyTableTitle");
    expect_english_only_in([] { return text(P::DeveloperExperienceSSHBookmarksTableDeleteBookmarkActionLabel{}); }, {},
                           "SSHBookmarksTableDeleteBookmarkActionLabel");
    // Five locales write "Host" as English does. ru is not among them, since its column title is
    // "Хост".
    expect_english_only_in([] { return text(P::DeveloperExperienceSSHBookmarksTableHostColumnTitle{}); },
                           {L::DE, L::EO, L::ES_ES, L::IT, L::NL}, "SSHBookmarksTableHostColumnTitle");
    expect_english_only_in([] { return text(P::DeveloperExperienceSSHKeyHostBookmarkedToast{"a", "b"}); }, {},
                           "SSHKeyHostBookmarkedToast");
    expect_english_only_in([] { return text(P::DeveloperExperienceViewCLI{}); }, {L::EO}, "ViewCLI");
    expect_english_only_in([] { return text(P::DeveloperExperienceHeedmarkSshKeysFileDetails{}); }, {L::EO},
                           "HeedmarkSshKeysFileDetails");

    // These two phrases hold one text for all locales, so a literal is compared instead of the
    // English lookup. That also catches a change to the shared text itself, which a comparison
    // between locales would miss because both sides would move together.
    const std::string tagline = "Manage your SSH keys, sign Git commits, and authorize SSH connections.";
    for (L locale : kAllLocales) {
        use(locale);
        EXPECT_EQ(text(P::DeveloperExperienceSSHTagline{}), tagline) << name(locale);
        EXPECT_EQ(text(P::DeveloperExperienceViewEnvironmentLabel{}), "View enviroment") << name(locale);
    }
}

TEST(RemainingDeveloperExperienceLocales, SharedTextsInEveryLocale) {
    // The two phrases are separate types from different areas of the catalogue. Editing the text
    // of one of them alone, in any locale, makes this fail, so a change to either title has to be
    // made to both.
    expect_same_texts<P::DeveloperExperienceSSHTitle, P::SettingsDeveloperSectionSshAgentTitle>("SSH agent title");
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(RemainingDeveloperExperienceArguments, InsertedByteForByteWhereTheTemplatePutsThem) {
    const std::string tricky = "{1} \"x\" {2}\n";
    // Rows with an empty argument show that the template keeps its own blanks, as in "Added  to "
    // with two blanks in the middle and one at the end. The row with "{2}" and "{1}" shows that
    // both fields are filled in one pass: replacing them one after the other would first give
    // "Added {2} to {2}" and then "Added {1} to {1}". Lambdas that use tricky capture it by
    // reference, which holds because the string outlives the call.
    expect_cases({
        {L::EO, [] { return text(P::DeveloperExperienceEnvironmentsTableAccessibilityDescription{"Ann"}); },
         "Developer Environments belonging to Ann"},
        {L::NL, [] { return text(P::DeveloperExperienceEnvironmentsTableAccessibilityDescription{"Ann"}); },
         "Ontwikkelaaraccounts van Ann"},
        {L::KO, [] { return text(P::DeveloperExperienceEnvironmentsTableAccessibilityDescription{"Ann"}); },
         "Ann 님에게 속한 개발자 환경"},
        {L::EN_US, [] { return text(P::DeveloperExperienceEnvironmentsTableAccessibilityDescription{""}); },
         "Developer Environments belonging to "},
        {L::JA, [] { return text(P::DeveloperExperienceEnvironmentsTableAccessibilityDescription{""}); },
         "に属するデベロッパー環境"},
        // The limit is a text: no regrouping, and braces stay literal.
        {L::EN_US, [] { return text(P::DeveloperExperienceEnvironmentsVariablesCalloutLimitExceededTitle{""}); },
         "You cannot have more than  variables in an environment"},
        {L::DE, [] { return text(P::DeveloperExperienceEnvironmentsVariablesCalloutLimitExceededTitle{"1000"}); },
         "Sie können nicht mehr als 1000 Variablen in einer Umgebung haben."},
        {L::ES_ES, [] { return text(P::DeveloperExperienceEnvironmentsVariablesCalloutLimitExceededTitle{"50"}); },
         "No pueden tener más de 50 variables en un entorno"},
        {L::FR, [] { return text(P::DeveloperExperienceEnvironmentsVariablesCalloutLimitExceededTitle{"50"}); },
         "Vous ne pouvez pas avoir plus de 50\u00a0variables dans un environnement"},
        {L::PT_BR, [] { return text(P::DeveloperExperienceEnvironmentsVariablesCalloutLimitExceededTitle{"50"}); },
         "Você não pode ter mais de 50 variáveis \u200b\u200bem um ambiente"},
        {L::JA, [] { return text(P::DeveloperExperienceEnvironmentsVariablesCalloutLimitExceededTitle{"50"}); },
         "環境に50個以上の変数を設定することはできません"},
        {L::ZH_TW, [] { return text(P::DeveloperExperienceEnvironmentsVariablesCalloutLimitExceededTitle{"50"}); },
         "一個環境中不能擁有超過 50 個變數。"},
        {L::FR, [] { return text(P::DeveloperExperienceEnvironmentsVariablesCalloutLimitExceededDescription{"50"}); },
         "Vos modifications n'ont pas été enregistrées, car vous ne pouvez pas avoir plus de 50\u00a0variables dans "
         "un environnement"},
        {L::NL, [] { return text(P::DeveloperExperienceEnvironmentsVariablesCalloutLimitExceededDescription{"50"}); },
         "Je wijzigingen zijn niet opgeslagen omdat je meer dan 50 variabelen in een omgeving hebt"},
        {L::EN_US, [&tricky] { return text(P::DeveloperExperienceEnvironmentsVariablesCalloutLimitExceededTitle{tricky}); },
         "You cannot have more than {1} \"x\" {2}\n variables in an environment"},
        // The quotation marks around the error belong to the template.
        {L::EN_US, [] { return text(P::DeveloperExperienceSSHSixKeyLimitBannerDescription{""}); },
         "Once you have more than 6 SSH keys enabled in the agent, you could run into the \"\" error. You can solve "
         "this with SSH Bookmarks."},
        {L::NL, [] { return text(P::DeveloperExperienceSSHSixKeyLimitBannerDescription{""}); },
         "Zodra je meer dan 6 SSH-sleutels hebt ingeschakeld in de agent kun je tegen de fout  aanlopen. Je kunt dit "
         "oplossen met SSH-bladwijzers."},
        {L::DE, [] { return text(P::DeveloperExperienceSSHSixKeyLimitBannerDescription{"E"}); },
         "Sobald Sie mehr als 6 SSH-Schlüssel im Agent aktiviert haben, kann es zur Fehlermeldung \u201eE\u201c "
         "kommen. Sie können dieses Problem mit SSH-Lesezeichen lösen."},
        {L::FR, [] { return text(P::DeveloperExperienceSSHSixKeyLimitBannerDescription{"E"}); },
         "Lorsque plus de 6 clés SSH sont activées dans l'agent, vous pouvez rencontrer l'erreur \u00ab\u00a0E\u00a0"
         "\u00bb. Ce problème peut être résolu à l'aide des signets SSH."},
        {L::IT, [] { return text(P::DeveloperExperienceSSHSixKeyLimitBannerDescription{"E"}); },
         "Se hai più di 6 chiavi SSH abilitate nell'agente, potresti incorrere nell\u2019errore \u201cE\u201d. Puoi "
         "risolvere questo problema con i Segnalibri SSH."},
        {L::JA, [] { return text(P::DeveloperExperienceSSHSixKeyLimitBannerDescription{"E"}); },
         "エージェントで6つ以上のSSHキーを有効にすると、\u300cE\u300d エラーに遭遇する可能性があります。"
         "これは、SSHブックマークで解決できます。"},
        {L::RU, [] { return text(P::DeveloperExperienceSSHSixKeyLimitBannerDescription{"E"}); },
         "Если в Agent активировано более 6 SSH-ключей, может возникнуть ошибка «E». Вы можете решить эту проблему "
         "с помощью SSH-закладок."},
        {L::EO, [] { return text(P::DeveloperExperienceSSHSixKeyLimitBannerDescription{"E"}); },
         "Se vi havas pli ol 6 SSH ŝlosilojn ebligitaj en la agento, vi povas vidi la \"E\" eraron. Vi povas solvi "
         "ĉi tiun per SSH Legosignojn."},
        {L::EN_US, [&tricky] { return text(P::DeveloperExperienceSSHSixKeyLimitBannerDescription{tricky}); },
         "Once you have more than 6 SSH keys enabled in the agent, you could run into the \"{1} \"x\" {2}\n\" error. "
         "You can solve this with SSH Bookmarks."},
        // Two fields; ko names the second first.
        {L::EN_US, [] { return text(P::DeveloperExperienceSSHKeyHostBookmarkedToast{"host", "key"}); },
         "Added host to key"},
        {L::KO, [] { return text(P::DeveloperExperienceSSHKeyHostBookmarkedToast{"host", "key"}); }, "key에 host 추가 완료"},
        {L::KO, [] { return text(P::DeveloperExperienceSSHKeyHostBookmarkedToast{"key", "host"}); }, "host에 key 추가 완료"},
        {L::EO, [] { return text(P::DeveloperExperienceSSHKeyHostBookmarkedToast{"host", "key"}); }, "Aldonis host al key"},
        {L::JA, [] { return text(P::DeveloperExperienceSSHKeyHostBookmarkedToast{"host", "key"}); }, "hostをkeyに追加しました"},
        {L::EN_US, [] { return text(P::DeveloperExperienceSSHKeyHostBookmarkedToast{"", ""}); }, "Added  to "},
        {L::EN_US, [] { return text(P::DeveloperExperienceSSHKeyHostBookmarkedToast{"{2}", "{1}"}); }, "Added {2} to {1}"},
    });
}

// Each locale decides for itself which counts share a form, so the counts tested are the ones on
// either side of a change: 0, 1 and 2 in general, and the numbers around 10, 20 and 100 for ru.
TEST(RemainingDeveloperExperienceArguments, PluralChoiceTurnsWhereEachRuleSays) {
    // Both helpers build the phrase and look it up at the moment of the call, so one helper serves
    // all locales as long as use() has run first.
    const auto imported = [](std::uint32_t n) { return text(P::DeveloperExperienceEnvironmentsVariablesImport{n}); };
    const auto duplicates = [](std::uint32_t n) {
        return text(P::DeveloperExperienceEnvironmentsVariablesImportDuplicates{n});
    };
    // The largest 32-bit count would print as -1 if it passed through a signed 32-bit type. For ru
    // the same number ends in 95, which selects the Many form, and 1000000 ends in 00, which does
    // so too. Counts are written as plain digits without grouping. The sign for zero differs by
    // locale: en-US, eo and de treat 0 as plural.
    expect_cases({
        {L::EN_US, [&] { return imported(0); }, "Imported 0 variables"},
        {L::EN_US, [&] { return imported(1); }, "Imported 1 variable"},
        {L::EN_US, [&] { return imported(std::numeric_limits<std::uint32_t>::max()); }, "Imported 4294967295 variables"},
        {L::EO, [&] { return duplicates(1); }, "(1 duplicate)"},
        {L::EO, [&] { return duplicates(0); }, "(0 duplicates)"},
        {L::DE, [&] { return imported(0); }, "0 Variablen importiert"},
        {L::NL, [&] { return imported(1); }, "1 variabele geïmporteerd"},
        // fr and pt-BR take the singular for 0 as well.
        {L::FR, [&] { return imported(0); }, "0 variable importée"},
        {L::FR, [&] { return imported(2); }, "2 variables importées"},
        {L::FR, [&] { return duplicates(0); }, "(0 doublon)"},
        {L::PT_BR, [&] { return imported(0); }, "Variável 0 importada"},
        {L::PT_BR, [&] { return imported(2); }, "Variáveis \u200b\u200b2 importadas"},
        {L::PT_BR, [&] { return duplicates(2); }, "(2 duplicatas)"},
        {L::RU, [&] { return imported(4294967295u); }, "Импортировано 4294967295 переменных"},
        {L::RU, [&] { return imported(1000000); }, "Импортировано 1000000 переменных"},
        {L::JA, [&] { return duplicates(3); }, "\uff083個の重複\uff09"},
        {L::ZH_CN, [&] { return duplicates(3); }, "\uff083 个重复\uff09"},
        {L::KO, [&] { return duplicates(3); }, "(3개가 중복됨)"},
    });
    // The table above has moved the locale from row to row, so it is set again before a direct
    // lookup.
    use(L::PT_BR);
    // 10 bytes for "Variáveis", 1 for the blank, 6 for the two zero-width spaces, 1 for the digit,
    // 1 for the next blank and 10 for "importadas" make 29.
    EXPECT_EQ(imported(2).size(), 29u);
    use(L::JA);
    // The two fullwidth brackets take 3 bytes each, the digit 1 and the four characters between
    // them 12, which makes 19.
    EXPECT_EQ(duplicates(3).size(), 19u);

    // Russian: One, Few and Many by the last two digits.
    use(L::RU);
    // One needs a last digit of 1 without the last two digits being 11. 21 and 101 qualify
    // although they are far from 1, so a rule that tested n == 1 would fail here.
    for (std::uint32_t n : {1u, 21u, 101u}) {
        EXPECT_EQ(imported(n), "Импортирована " + std::to_string(n) + " переменная") << n;
        EXPECT_EQ(duplicates(n), "(" + std::to_string(n) + " дубликат)") << n;
    }
    // Few covers last digits 2 to 4 outside 12 to 14. 22 belongs here while 12 is in the next
    // list, which is the case that tells the two tests apart.
    for (std::uint32_t n : {2u, 3u, 4u, 22u}) {
        EXPECT_EQ(imported(n), "Импортированы " + std::to_string(n) + " переменные") << n;
        EXPECT_EQ(duplicates(n), "(" + std::to_string(n) + " дубликата)") << n;
    }
    // Many takes what is left: 0, 5 and the teens. 111 and 112 are included because a rule that
    // compared n itself with 11 to 14, instead of n % 100, would put 111 under One and 112 under
    // Few.
    for (std::uint32_t n : {0u, 5u, 11u, 12u, 13u, 14u, 111u, 112u}) {
        // Verb, number and noun ending change together between the three forms, so a form is a
        // complete template and not a noun swapped into a common sentence.
        EXPECT_EQ(imported(n), "Импортировано " + std::to_string(n) + " переменных") << n;
        EXPECT_EQ(duplicates(n), "(" + std::to_string(n) + " дубликатов)") << n;
    }
    // One template for every count.
    const std::pair<L, const char*> single_forms[] = {{L::JA, "個の変数をインポートしました"},
                                                      {L::KO, "변수 "},
                                                      {L::ZH_CN, "已导入 "},
                                                      {L::ZH_TW, "已匯入 "}};
    // The piece is a part of the sentence without the number, since the number is what differs
    // between the counts. For ja it follows the number, for the other three it comes before it.
    for (const auto& [locale, piece] : single_forms) {
        use(locale);
        // 0, 1, 2 and 5 fall into different forms in ru, so a plural rule applied to these locales
        // by mistake would be likely to show at one of them.
        for (std::uint32_t n : {0u, 1u, 2u, 5u}) {
            EXPECT_TRUE(contains(imported(n), piece)) << name(locale) << " " << n;
        }
    }
}

TEST(RemainingDeveloperExperienceArguments, DoubledTemplatesCarryTheFieldInBothHalves) {
    // The argument has to reach both copies. If just the first occurrence of a field were filled,
    // the second half would still show its marker. The count phrase also needs the same plural
    // form on both sides, and the last row repeats two fields in each half.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::DeveloperExperienceEnvironmentsVariablesImport{3}); },
             "Imported 3 variables Imported 3 variables"},
            {L::DE, [] { return text(P::DeveloperExperienceEnvironmentsVariablesCalloutLimitExceededTitle{"7"}); },
             twice("Sie können nicht mehr als 7 Variablen in einer Umgebung haben.")},
            {L::JA, [] { return text(P::DeveloperExperienceEnvironmentsTableAccessibilityDescription{"Ann"}); },
             "Annに属するデベロッパー環境 Annに属するデベロッパー環境"},
            {L::NL, [] { return text(P::DeveloperExperienceSSHSixKeyLimitBannerDescription{"E"}); },
             twice("Zodra je meer dan 6 SSH-sleutels hebt ingeschakeld in de agent kun je tegen de fout E aanlopen. "
                   "Je kunt dit oplossen met SSH-bladwijzers.")},
            {L::ZH_CN, [] { return text(P::DeveloperExperienceSSHKeyHostBookmarkedToast{"h", "k"}); },
             "已将 h 添加到 k 已将 h 添加到 k"},
        },
        true);
}

// ---------------------------------------------------------------------------------------------
// more_actions

TEST(RemainingDeveloperExperienceMoreActions, TextThenSeparatorThenMoreActions) {
    // The separator is added without looking at how the text ends, so a text that closes with a
    // full stop gets two in a row, as in "occurred.. More Actions". Arguments and plural form are
    // settled before the suffix is attached: a count of 5 gives "(5 duplicates)" first. In the fr
    // row the phrase has just an English text, yet the suffix is French.
    expect_cases({
        {L::EN_US, [] { return P::DeveloperExperienceEnvironmentsGenericError{}.more_actions(); },
         "An error has occurred.. More Actions"},
        {L::EN_US, [] { return P::DeveloperExperienceEnvironmentsManageLabel{}.more_actions(); },
         "Manage environment. More Actions"},
        {L::DE, [] { return P::DeveloperExperienceTableValueColumnTitle{}.more_actions(); }, "Wert. Mehr Aktionen"},
        {L::JA, [] { return P::DeveloperExperienceHeedmarkSshKeysTitle{}.more_actions(); },
         "ディスク上で見つかったSSKキー. その他のアクション"},
        {L::EN_US, [] { return P::DeveloperExperienceEnvironmentsVariablesImportDuplicates{5}.more_actions(); },
         "(5 duplicates). More Actions"},
        {L::FR, [] { return P::DeveloperExperienceSSHTagline{}.more_actions(); },
         "Manage your SSH keys, sign Git commits, and authorize SSH connections.. Plus d\u2019actions"},
    });
    // Doubling is applied to the text and to the suffix separately, and the separator between them
    // appears once. The result has the shape "A A. B B" and not "A. B A. B", so doubling the
    // finished string would fail these rows.
    expect_cases(
        {
            {L::EN_US, [] { return P::DeveloperExperienceEnvironmentsManageLabel{}.more_actions(); },
             "Manage environment Manage environment. More Actions More Actions"},
            {L::EN_US, [] { return P::DeveloperExperienceSSHKeyHostBookmarkedToast{"h", "k"}.more_actions(); },
             "Added h to k Added h to k. More Actions More Actions"},
            {L::DE, [] { return P::DeveloperExperienceViewSSHKeyLabel{}.more_actions(); },
             "View SSH key View SSH key. Mehr Aktionen Mehr Aktionen"},
        },
        true);
}

}  // namespace
