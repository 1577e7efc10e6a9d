// Behaviour of the further import phrases: texts whose characters are easy to lose, blanks at the
// edges of a text, names and markup each locale keeps, the locales that show English, shared texts,
// arguments inserted byte for byte, plural choice where each rule turns, doubled text, more_actions
// and equality. Every phrase of the area is already walked in every locale by the catalogue walk;
// these tables hold what the texts single out.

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

// This is 2^32 - 1, or 4294967295, the largest count a phrase can take here. It shows that the
// digits come out unsigned and at full length. It also works as a plural case: its last two digits
// are 95, so Russian reads it as Many, and English takes its plural.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// ---------------------------------------------------------------------------------------------
// Texts

TEST(FurtherImportTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // Typographic apostrophes and quotation marks of the English texts.
        {L::EN_US, [] { return text(P::ImportFinishedCouldNotOpenFileError{}); },
         "Try choosing the file again. If that still doesn\u2019t work, contact support."},
        {L::EN_US, [] { return text(P::ImportInvalidMfaCode{}); },
         "That code did not work. Make sure it\u2019s the code for your LastPass account and it hasn\u2019t expired."},
        {L::EN_US, [] { return text(P::ImportFinisheWarningBannerPara1{}); },
         "We\u2019ve added reminders to the items you imported from LastPass, since they could be compromised."},
        {L::EN_US, [] { return text(P::ImportNudgeCheckboxLabel{}); }, "Don't ask about migration next time"},
        // No-break spaces of the French texts.
        {L::FR, [] { return text(P::ImportFromStanAloneVaultCredentialTitle{}); },
         "Mot de passe utilisé pour déverrouiller Quorvel\u00a07"},
        {L::FR, [] { return text(P::ImportFromStanAloneVaultTitle{}); }, "Migrer depuis Quorvel\u00a07"},
        {L::FR, [] { return text(P::ImportNudgeHeader{}); }, "Que souhaitez-vous faire\u00a0?"},
        // Fullwidth question marks, each followed by an ideographic space.
        {L::JA, [] { return text(P::ImportNudgeBannerBannerText{}); },
         "ブラウザのパスワード？\u3000LastPassや他のマネージャーのパスワード？\u3000"
         "すべてをQuorvelに移行する最も簡単な方法を見つけましょう。"},
        // Ellipsis character against three full stops.
        {L::EN_US, [] { return text(P::ImportMenuLabel{}); }, "Import\u2026"},
        {L::DE, [] { return text(P::ImportMenuLabel{}); }, "Importieren\u2026"},
        {L::ES_ES, [] { return text(P::ImportMenuLabel{}); }, "Importar\u2026"},
        {L::PT_BR, [] { return text(P::ImportMenuLabel{}); }, "Importar\u2026"},
        {L::EN_US, [] { return text(P::ImportFromStanAloneVaultMenuLabel{}); }, "Import Items From Standalone Vault\u2026"},
        {L::EN_US, [] { return text(P::ImportFromStanAloneVaultProgressViewTitle{}); }, "Importing Items..."},
        {L::ZH_CN, [] { return text(P::ImportFromStanAloneVaultProgressViewTitle{}); }, "正在导入项目\u2026..."},
        {L::EN_US, [] { return text(P::ImportInProgressTitle{}); }, "Importing Items\u2026"},
        {L::EN_US, [] { return text(P::ImportLastPassSavingPrivateItemsPhase{}); },
         "Importing private items to Quorvel..."},
        {L::ES_ES, [] { return text(P::ImportLastPassSavingPrivateItemsPhase{}); },
         "Importando elementos privados a Quorvel\u2026"},
        {L::DE, [] { return text(P::ImportLastPassSavingPrivateItemsPhase{}); },
         "Private Objekte werden in Quorvel importiert \u2026"},
        {L::JA, [] { return text(P::ImportLastPassSavingPrivateItemsPhase{}); },
         "プライベートアイテムをQuorvelにインポートしています\u2026\u2026"},
        // The iCloud menu named by three full stops, quoted per locale.
        {L::EN_US, [] { return text(P::ImportICloudStepTwo{}); },
         "Open the \"...\" menu and select **Export All Passwords...**"},
        {L::DE, [] { return text(P::ImportICloudStepTwo{}); },
         "Öffnen Sie das Menü \u201e\u2026\u201c und wählen Sie **Alle Passwörter exportieren...**"},
        {L::EN_US, [] { return text(P::ImportICloudStepOne{}); }, "Open Settings and choose **Passwords** in the sidebar"},
        {L::EN_US, [] { return text(P::ImportICloudStepThree{}); },
         "Select the **Export Passwords** and save the **Passwords.csv** file to your computer."},
        // Quoted texts of other locales.
        {L::DE, [] { return text(P::ImportFinisheViewTaggedItemButtonLabel{}); }, "Markierte Objekte anzeigen"},
        {L::EO, [] { return text(P::ImportFinisheViewTaggedItemButtonLabel{}); }, "Rigardu etikeditajn erojn"},
        {L::DE, [] { return text(P::ImportFinisheWarningBannerWithErrorPara1{}); },
         "Einige der Daten konnten nicht entschlüsselt werden."},
        {L::DE, [] { return text(P::ImportFinishedTitle{}); }, "Import abgeschlossen"},
        {L::PT_BR, [] { return text(P::ImportFinishedMissingFilePasswordError{}); },
         "O Quorvel não conseguiu importar os dados. A senha pode estar incorreta."},
        {L::ZH_CN, [] { return text(P::ImportFinishedUnexpectedErrorContactSupport{}); }, "请联系支持人员并提供诊断报告。"},
        {L::DE, [] { return text(P::ImportFromStanAloneVaultButtonLabel{}); }, "Migrieren"},
        {L::ES_ES, [] { return text(P::ImportFromStanAloneVaultButtonLabel{}); }, "Migrar"},
        {L::PT_BR, [] { return text(P::ImportFromStanAloneVaultButtonLabel{}); }, "Migrar"},
        {L::KO, [] { return text(P::ImportFromStanAloneVaultButtonLabel{}); }, "마이그레이션"},
        {L::EO, [] { return text(P::ImportLastPassSharedFolders{}); }, "kunhavigitaj dosieroj"},
        {L::EO, [] { return text(P::ImportLastPassSharedItems{}); }, "kunhavigitaj eroj"},
        {L::FR, [] { return text(P::ImportLastPassSharedFolders{}); }, "des dossiers partagés"},
        {L::FR, [] { return text(P::ImportLastPassSharedItems{}); }, "des éléments partagés"},
        {L::EO, [] { return text(P::ImportLastPassTabPasswordFailedCredentialWarningTitle{}); },
         "Ne povas konekti al LastPass"},
        {L::RU, [] { return text(P::ImportLastPassTabPasswordFailedCredentialWarningTitle{}); },
         "Не удалось подключиться к LastPass"},
        {L::RU, [] { return text(P::ImportLastPassTabPasswordFailedCredentialWarning{}); },
         "Проверьте свои данные для входа в аккаунт и попробуйте снова."},
        {L::DE, [] { return text(P::ImportLastPassTabNotificationErrorTitle{}); },
         "Ihre Passwörter konnten nicht importiert werden"},
        {L::EO, [] { return text(P::ImportLastPassTabPasswordPlaceHolder{}); }, "Ĉefa Pasvorto de LastPass"},
        {L::EO, [] { return text(P::ImportLastPassTabUsernamePlaceHolder{}); }, "Retpoŝta Adreso de LastPass"},
        {L::EO, [] { return text(P::ImportMobileCSVVaultSelection{}); }, "Elektu sekurkofron por importa celloko."},
        {L::DE, [] { return text(P::ImportMigrateDataFromQvSevenWarning{}); }, "Wir können Ihr Konto auf Quorvel 8 migrieren."},
        {L::JA, [] { return text(P::ImportMigrateDataFromQvSevenWarning{}); },
         "お客さまのアカウントをQuorvel 8に移行することができます。"},
        {L::DE, [] { return text(P::ImportLastPassTabUnsupportedIdpWarning{}); },
         "Der direkte Import aus LastPass unterstützt derzeit nur Okta für Single Sign-On (SSO). Sie können "
         "[unseren Web CSV-Importer ausprobieren] oder [unseren Support kontaktieren], um andere "
         "SSO-Identitätsanbieter anzufragen."},
        {L::JA, [] { return text(P::ImportLastPassTabUnsupportedIdpWarning{}); },
         "LastPassからのダイレクトインポートは、現在、シングルサインオン\uff08SSO\uff09用のOktaのみをサポートしています。"
         "他のSSO IDプロバイダをご希望の場合は、[Web CSVインポーターを試す]か[サポートに連絡]してください。"},
        {L::RU, [] { return text(P::ImportLinuxDisabledBody{}); },
         "В целях безопасности отслеживание процесса должно быть ограничено импортом данных в системе Linux. "
         "Узнайте, как [обновить свои настройки для импорта данных.]"},
        {L::JA, [] { return text(P::ImportLinuxDisabledBody{}); },
         "セキュリティ上の理由から、プロセストレース\uff08ptrace\uff09はLinux上でデータのインポートを制限する必要が"
         "あります。\uff3bデータインポートの設定を更新する\uff3d方法について見る。"},
        {L::ES_ES, [] { return text(P::ImportLinuxDisabledBody{}); },
         "Por motivos de seguridad, process trace (ptrace) debe restringirse para importar datos en Linux. Descubre "
         "cómo [actualizar tus ajustes de importación de datos.]"},
        {L::EN_US, [] { return text(P::ImportLinuxDisabledBody{}); },
         "For security reasons, process trace (ptrace) must be restricted to import data on Linux. Learn how to "
         "[update your settings for data import.]"},
        {L::DE, [] { return text(P::ImportNudgeTitle{}); }, "Objekte hinzufügen"},
        {L::DE, [] { return text(P::ImportNudgeBannerTitle{}); }, "Daten in Quorvel migrieren"},
        {L::JA, [] { return text(P::ImportLastPassTabCredentialTitle{}); }, "あなたのLastPassログイン詳細"},
        {L::ZH_CN, [] { return text(P::ImportLastPassTabCredentialTitle{}); }, "你的 LastPass 登录详细信息"},
        {L::ZH_TW, [] { return text(P::ImportLastPassTabCredentialTitle{}); }, "你的 LastPass 登入詳細資訊"},
    });
}

// The sizes are in bytes of UTF-8, not in characters. The menu label has six letters and one
// ellipsis of three bytes, 6 + 3 = 9. The error about opening a file has 73 characters, one of
// them a three-byte apostrophe, so it counts 75.
TEST(FurtherImportTexts, LengthsCountBytes) {
    // The second field of a row turns doubling on. A doubled text holds two copies and one blank
    // between them, so its size is 2 * n + 1: 9 becomes 19, 42 becomes 85, 73 becomes 147 and 28
    // becomes 57. When an English text changes, both its plain and its doubled row have to change
    // with it.
    expect_lengths({
        {L::EN_US, false, [] { return text(P::ImportMenuLabel{}); }, 9},
        {L::EN_US, true, [] { return text(P::ImportMenuLabel{}); }, 19},
        {L::EN_US, false, [] { return text(P::ImportFinishedCouldNotOpenFileError{}); }, 75},
        {L::EN_US, false, [] { return text(P::ImportFinisheWarningBannerWithErrorOneSharedFoldersPara1{}); }, 42},
        {L::EN_US, true, [] { return text(P::ImportFinisheWarningBannerWithErrorOneSharedFoldersPara1{}); }, 85},
        {L::EN_US, false, [] { return text(P::ImportFinisheWarningBannerPara2{}); }, 73},
        {L::EN_US, true, [] { return text(P::ImportFinisheWarningBannerPara2{}); }, 147},
        {L::EN_US, false, [] { return text(P::ImportFromStanAloneVaultMenuLabel{}); }, 37},
        {L::EN_US, false, [] { return text(P::ImportFromStanAloneVaultProgressViewTitle{}); }, 18},
        {L::EN_US, true, [] { return text(P::ImportFromStanAloneVaultButtonLabel{}); }, 15},
        {L::EN_US, false, [] { return text(P::ImportLastPassTabCredentialTitle{}); }, 28},
        {L::EN_US, true, [] { return text(P::ImportLastPassTabCredentialTitle{}); }, 57},
        {L::EN_US, false, [] { return text(P::ImportLastPassTabCheckEmailWarning{}); }, 129},
    });
    // The locale is set anew here because the lines below read the current state and not a row.
    // Calling use() without its second argument leaves doubling off; with doubling on, the size
    // below would be 2 * 129 + 1 = 259.
    use(L::EN_US);
    // The borrowed view must report the same 129 bytes as the last row of the table, so localize
    // and text() agree on the length of this phrase.
    EXPECT_EQ(P::ImportLastPassTabCheckEmailWarning{}.localize<std::string_view>().size(), 129u);
    std::ostringstream shown;
    // Streaming a phrase is a third way to get its text. It goes through a string stream so that
    // the result can be compared byte for byte with what text() gives under the same locale.
    shown << P::ImportLastPassTabCheckEmailWarning{};
    EXPECT_EQ(shown.str(), text(P::ImportLastPassTabCheckEmailWarning{}));
}

// A blank at the edge of a text matters where the text is set next to another one, and it is
// easily lost when a translation is edited. This test fixes, per locale, which of three texts
// begin or end with a blank.
TEST(FurtherImportTexts, BlanksAtTheEdgesByLocale) {
    // The expectations inside the loop do not stop the test, so one run reports every locale that
    // differs. The locale's name is streamed into each message because the line of the failure
    // alone would not tell which pass of the loop it came from.
    for (L locale : kAllLocales) {
        use(locale);
        // Korean is not in this list even though the variable is called cjk: it keeps the final
        // blank just as the European locales do. Adding it would turn the two checks on final
        // blanks around for ko and make them fail.
        const bool cjk = listed({L::JA, L::ZH_CN, L::ZH_TW}, locale);
        const std::string para2 = text(P::ImportFinisheWarningBannerPara2{});
        // Comparing two booleans checks both directions at once. A locale outside the list must
        // end in a blank, and ja, zh-CN and zh-TW must not. The call to back() needs a text that
        // is not empty.
        EXPECT_EQ(para2.back() == ' ', !cjk) << name(locale) << ": " << para2;
        const std::string title = text(P::ImportLastPassTabCredentialTitle{});
        EXPECT_EQ(title.back() == ' ', !cjk) << name(locale) << ": " << title;
        const std::string support = text(P::ImportFinishedUnexpectedErrorContactSupport{});
        // The leading blank follows a different list than the final ones: Japanese has it here,
        // and only the two Chinese locales go without. That is why cjk is not used again.
        EXPECT_EQ(support.front() == ' ', !listed({L::ZH_CN, L::ZH_TW}, locale)) << name(locale) << ": " << support;
        // One blank at an edge is meant, two are not, whichever group the locale is in. The second
        // check needs texts of at least two bytes: with a shorter one, size() - 2 wraps round to a
        // huge position and substr throws std::out_of_range.
        for (const std::string& t : {para2, title, support}) {
            EXPECT_NE(t.substr(0, 2), "  ") << name(locale);
            EXPECT_NE(t.substr(t.size() - 2), "  ") << name(locale);
        }
    }
    // Doubled: the copies are joined by one more blank, so two stand between them.
    use(L::EN_US, true);
    // The text is 73 bytes long with its final blank. The two blanks in the middle are that final
    // blank of the first copy and the joining one, and the blank at the very end belongs to the
    // second copy: 73 + 1 + 73 = 147, the size the length table gives.
    EXPECT_EQ(text(P::ImportFinisheWarningBannerPara2{}),
              "To keep your accounts secure, change your passwords as soon as possible.  "
              "To keep your accounts secure, change your passwords as soon as possible. ");
    EXPECT_EQ(text(P::ImportLastPassTabCredentialTitle{}), "Your LastPass login details  Your LastPass login details ");
    // Here the blank stands in front, so the order in the middle is the reverse: first the joining
    // blank, then the leading blank of the second copy. The result begins with a blank and ends
    // with the full stop.
    EXPECT_EQ(text(P::ImportFinishedUnexpectedErrorContactSupport{}),
              " Please contact support with a diagnostic report.  Please contact support with a diagnostic report.");
}

// Names and link marks have to survive translation. Most checks compare a boolean with a condition
// on the locale, so an exception is held as firmly as the rule: a locale that starts or stops
// following it fails, and the condition then has to be changed together with the text.
TEST(FurtherImportTexts, NamesAndMarkupEachLocaleKeeps) {
    for (L locale : kAllLocales) {
        use(locale);
        const std::string linux_body = text(P::ImportLinuxDisabledBody{});
        EXPECT_TRUE(contains(linux_body, "Linux")) << name(locale);
        // The Russian text describes process tracing in words and leaves out the short name that
        // other locales give in brackets. If the name is added to the Russian text, this line
        // fails for ru.
        EXPECT_EQ(contains(linux_body, "ptrace"), locale != L::RU) << name(locale);
        // The Japanese body sets its link in the fullwidth brackets U+FF3B and U+FF3D, which are
        // other bytes than the ASCII ones. For ja the line demands that neither ASCII bracket
        // appears; elsewhere at least one of them must, and the endings below then hold the
        // closing bracket in its place.
        EXPECT_EQ(contains(linux_body, "[") || contains(linux_body, "]"), locale != L::JA) << name(locale);
        // The closing full stop stands after the link in fr, nl, zh-CN and zh-TW, inside it elsewhere.
        if (listed({L::FR, L::NL}, locale)) {
            // In these two locales the bracket closes first and the sentence ends after it, so the
            // full stop is not part of the link text.
            EXPECT_TRUE(linux_body.ends_with("].")) << name(locale) << ": " << linux_body;
        } else if (listed({L::ZH_CN, L::ZH_TW}, locale)) {
            // The Chinese texts have the same order as fr and nl but end in the ideographic full
            // stop U+3002, so the check for an ASCII full stop could not cover them.
            EXPECT_TRUE(linux_body.ends_with("]\u3002")) << name(locale) << ": " << linux_body;
        } else if (locale != L::JA) {
            // Japanese is left out of the chain because its link stands in the middle of the
            // sentence and the text does not end at a bracket at all. For the rest the full stop
            // belongs to the link, as in the English "data import.]".
            EXPECT_TRUE(linux_body.ends_with(".]")) << name(locale) << ": " << linux_body;
        }

        const std::string idp = text(P::ImportLastPassTabUnsupportedIdpWarning{});
        // These names and abbreviations stay in Latin letters in ja, ru and the other locales, so
        // one list serves the whole loop. The name of the phrase is not in the message; the word
        // that was looked for is printed after the locale.
        for (const char* kept : {"LastPass", "Okta", "SSO", "CSV"}) {
            EXPECT_TRUE(contains(idp, kept)) << name(locale) << " " << kept;
        }
        // The text offers two links, so two opening and two closing brackets are expected.
        // Japanese is no exception here: this text uses ASCII brackets, while its Linux text uses
        // fullwidth ones. Counting finds a lost or doubled bracket but says nothing about their
        // order.
        EXPECT_EQ(occurrences(idp, "["), 2u) << name(locale);
        EXPECT_EQ(occurrences(idp, "]"), 2u) << name(locale);

        const std::string web = text(P::ImportFinishedWebImporterPrompt{});
        EXPECT_TRUE(contains(web, "quorvel.com")) << name(locale);
        // Japanese shows the site address without an ASCII opening bracket, while each other
        // locale has at least one. The check looks at the bracket alone and leaves open where in
        // the text it stands.
        EXPECT_EQ(contains(web, "["), locale != L::JA) << name(locale);
        // In ko, zh-CN and zh-TW the bracket stands directly before the address, so the link text
        // begins with it. Nothing is said here about where the link begins in the remaining
        // locales.
        if (listed({L::KO, L::ZH_CN, L::ZH_TW}, locale)) {
            EXPECT_TRUE(contains(web, "[quorvel.com")) << name(locale);
        }

        const std::string menu = text(P::ImportMenuLabel{});
        // The ellipsis must follow the word directly. The second half is needed because a text
        // ending in blank and ellipsis also ends in the ellipsis and would pass the first half.
        // German does set such a blank in its progress texts, so it could easily slip into the
        // menu label as well.
        EXPECT_TRUE(menu.ends_with("\u2026") && !menu.ends_with(" \u2026")) << name(locale) << ": " << menu;

        // The blank before the 8 is an ordinary one in this text. The French titles for the older
        // version write a no-break space before their 7, so the two names cannot be searched for
        // in the same way.
        EXPECT_TRUE(contains(text(P::ImportMigrateDataFromQvSevenWarning{}), "Quorvel 8")) << name(locale);
        EXPECT_TRUE(contains(text(P::ImportLastPassTabPasswordPlaceHolder{}), "LastPass")) << name(locale);
        EXPECT_TRUE(contains(text(P::ImportLastPassTabUsernamePlaceHolder{}), "LastPass")) << name(locale);
        EXPECT_TRUE(contains(text(P::ImportLastPassTabCheckEmailWarning{}), "LastPass")) << name(locale);
        // Russian asks for the account's login data without naming the service, as the table of
        // texts above shows. In the other locales the name must be present.
        EXPECT_EQ(contains(text(P::ImportLastPassTabPasswordFailedCredentialWarning{}), "LastPass"), locale != L::RU)
            << name(locale);
        EXPECT_TRUE(contains(text(P::ImportLastPassSavingPrivateItemsPhase{}), "Quorvel")) << name(locale);
        EXPECT_TRUE(contains(text(P::ImportLastPassTabCheckboxTooltip{}), "Quorvel")) << name(locale);
        EXPECT_TRUE(contains(text(P::ImportNudgeBannerBannerText{}), "LastPass")) << name(locale);
        EXPECT_TRUE(contains(text(P::ImportOnlySomePermissionInfoBanner{}), "Quorvel")) << name(locale);
        EXPECT_TRUE(text(P::ImportFinishedInvalidFileTypeError{}).starts_with("Quorvel")) << name(locale);
        // Brazilian Portuguese puts the article "O" in front of the product name, so the text
        // contains the name but does not start with it. The phrase about the file type, one line
        // up, starts with the name in pt-BR too.
        EXPECT_EQ(text(P::ImportFinishedMissingFilePasswordError{}).starts_with("Quorvel"), locale != L::PT_BR)
            << name(locale);
        // German and Italian do not contain the English file name, so a search for it must fail
        // there. In all other locales the name is kept as it is, because it names the file the
        // user is to save.
        EXPECT_EQ(contains(text(P::ImportICloudStepThree{}), "Passwords.csv"), !listed({L::DE, L::IT}, locale))
            << name(locale);
        // Bold markup around the argument in every locale and form.
        EXPECT_TRUE(contains(text(P::ImportFinisheWarningBannerWithErrorPara2{"T"}), "**T**")) << name(locale);
        // Three counts are enough to reach the forms with different wording. In Russian 1 takes
        // One, 2 takes Few and 5 takes Many; in English 1 takes the singular and the other two the
        // plural. A translation that dropped the asterisks in just one of its forms would be
        // found.
        for (std::uint32_t n : {1u, 2u, 5u}) {
            // The asterisks are part of the search, so a bare number does not pass. For 5 the text
            // must contain **5**, with no blank between the marks and the digit.
            const std::string digits = "**" + std::to_string(n) + "**";
            EXPECT_TRUE(contains(text(P::ImportFinishedFileBlockedLabel{n}), digits)) << name(locale) << n;
            EXPECT_TRUE(contains(text(P::ImportFinishedFileErrorLabel{n}), digits)) << name(locale) << n;
            EXPECT_TRUE(contains(text(P::ImportFinishedItemBlockedLabel{n}), digits)) << name(locale) << n;
            EXPECT_TRUE(contains(text(P::ImportFinishedItemErrorLabel{n}), digits)) << name(locale) << n;
            EXPECT_TRUE(contains(text(P::ImportItemCountText{n}), digits)) << name(locale) << n;
            // This title is the counterpart to the labels above: its number stands without markup,
            // as in "1 imported item is missing data". A pair of asterisks in it would be a
            // leftover from one of the labels.
            EXPECT_FALSE(contains(text(P::ImportFinisheWarningBannerWithErrorTitle{n}), "**")) << name(locale) << n;
        }
    }
    use(L::FR);
    // French sets a no-break space before a question mark. The two lines belong together: this one
    // rules out an ordinary blank in that place, and the next one makes sure that both question
    // marks are there with the no-break space, which the first would not notice if they were
    // missing.
    EXPECT_EQ(text(P::ImportNudgeBannerBannerText{}).find(" ?"), std::string::npos);
    EXPECT_EQ(occurrences(text(P::ImportNudgeBannerBannerText{}), "\u00a0?"), 2u);
}

// ---------------------------------------------------------------------------------------------
// Locales

TEST(FurtherImportLocales, EnglishWhereThePartsSaySo) {
    // The list names the locales that show the English text in place of one of their own. An empty
    // list says that each other locale has its own text; {L::EO} says that eo alone falls in with
    // English. When a translation for eo is added, its entry has to leave the list.
    expect_english_only_in([] { return text(P::ImportFinisheViewTaggedItemButtonLabel{}); }, {}, "ViewTaggedItem");
    expect_english_only_in([] { return text(P::ImportFinisheWarningBannerNoVaultPermission{}); }, {L::EO},
                           "NoVaultPermission");
    // Phrases with arguments are compared after formatting. The argument is the same in every
    // locale, so it cannot cause a difference; what is compared is the wording around it.
    expect_english_only_in([] { return text(P::ImportFinisheWarningBannerForLinkedAccountSkippedPara1{"F"}); }, {},
                           "LinkedAccountSkippedPara1");
    expect_english_only_in([] { return text(P::ImportFinisheWarningBannerWithErrorItemsOneFoldersTitle{1, 1}); },
                           {L::EO}, "WithErrorItemsOneFoldersTitle");
    expect_english_only_in([] { return text(P::ImportFinishedFileBlockedLabel{1}); }, {}, "FileBlockedLabel");
    expect_english_only_in([] { return text(P::ImportFinishedFileErrorLabel{2}); }, {L::EO}, "FileErrorLabel");
    expect_english_only_in([] { return text(P::ImportFinishedItemBlockedLabel{2}); }, {}, "ItemBlockedLabel");
    expect_english_only_in([] { return text(P::ImportFinishedMissingFilePasswordError{}); }, {},
                           "MissingFilePasswordError");
    expect_english_only_in([] { return text(P::ImportFinishedWebImporterPrompt{}); }, {}, "WebImporterPrompt");
    expect_english_only_in([] { return text(P::ImportFinishedUnexpectedErrorContactSupport{}); }, {L::EO},
                           "UnexpectedErrorContactSupport");
    // The table of arguments holds the same fact from the other side: its eo row expects exactly
    // the English wording for this phrase.
    expect_english_only_in([] { return text(P::ImportFromProvider{"X"}); }, {L::EO}, "ImportFromProvider");
    expect_english_only_in([] { return text(P::ImportFromStanAloneVaultDefaultName{}); }, {L::EO}, "DefaultName");
    expect_english_only_in([] { return text(P::ImportInProgressText{}); }, {L::EO}, "InProgressText");
    expect_english_only_in([] { return text(P::ImportLastPassSavingDataPhase{}); }, {}, "SavingDataPhase");
    expect_english_only_in([] { return text(P::ImportLastPassPhase{"x"}); }, {}, "LastPassPhase");
    expect_english_only_in([] { return text(P::ImportLastPassSavingFolderPhase{1, 2}); }, {L::EO}, "SavingFolderPhase");
    expect_english_only_in([] { return text(P::ImportLastPassTabCredentialTitle{}); }, {}, "CredentialTitle");
    expect_english_only_in([] { return text(P::ImportLastPassTabNotificationErrorTitle{}); }, {L::EO},
                           "NotificationErrorTitle");
    expect_english_only_in([] { return text(P::ImportMobileCSVAccountSelection{}); }, {L::EO}, "CSVAccountSelection");
    expect_english_only_in([] { return text(P::ImportMobileCSVVaultSelection{}); }, {}, "CSVVaultSelection");
    expect_english_only_in([] { return text(P::ImportMobileNoPermissionText{"X"}); }, {L::EO}, "MobileNoPermission");
    expect_english_only_in([] { return text(P::ImportNudgeTitle{}); }, {L::EO}, "NudgeTitle");
}

TEST(FurtherImportLocales, SharedTextsInEveryLocale) {
    // Two phrase types must give one text in every locale. The equality test at the end relies on
    // the same pair, with "Migrate data into" in English and "Daten in" at the start of the German
    // text. A change to one of the two texts alone makes this line fail.
    expect_same_texts<P::ImportNudgeBannerTitle, P::ItemCatalogImportButtonLabel>("migration banner title");

    // The two missing-data titles: nl speaks of folders in the plural in both, and ja, ko, zh-CN
    // and zh-TW have one text for both; elsewhere the folders keep each phrase's own number.
    for (L locale : kAllLocales) {
        use(locale);
        // The counts 0, 1 and 2 give Many, One and Few in Russian, and singular and plural
        // elsewhere, so the comparison runs through each form of the item count. The folder count
        // stays at 1 in both phrases, which leaves the wording as the only possible difference.
        for (std::uint32_t n : {0u, 1u, 2u}) {
            const bool same = listed({L::NL, L::JA, L::KO, L::ZH_CN, L::ZH_TW}, locale);
            // Both directions count. In English with n = 2 the texts are "2 imported items and 1
            // shared folder are missing data" and "2 imported items and 1 shared folders are
            // missing data", so they must differ; in nl both say "gedeelde mappen" and must be
            // equal.
            EXPECT_EQ(text(P::ImportFinisheWarningBannerWithErrorItemsOneFoldersTitle{n, 1}) ==
                          text(P::ImportFinisheWarningBannerWithErrorItemsMultipleFoldersTitle{n, 1}),
                      same)
                << name(locale) << " " << n;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Arguments

TEST(FurtherImportArguments, InsertedByteForByteWhereTheTemplatePutsThem) {
    // The argument looks like a template itself: two placeholders, the bold mark and an opening
    // quotation mark. It must come out unchanged. If the finished text were searched for
    // placeholders once more, the inserted {1} would be filled a second time.
    const std::string tricky = "{1} {2} ** \u201c";
    // Empty arguments show what the template itself contributes: quotation marks with nothing
    // between them, four asterisks in a row, or two blanks in Dutch where the name would stand.
    // Nothing around the gap is closed up. The folder phase is given 3, 7 and then 7, 3, so an
    // exchange of the two numbers would show in the text. The row with tricky captures by
    // reference, which holds because the table is used up while the string is still in scope.
    expect_cases({
        // The folder name between the quotation marks of each locale, or none in nl.
        {L::EN_US, [] { return text(P::ImportFinisheWarningBannerForLinkedAccountSkippedPara1{""}); },
         "We couldn't import the \u201c\u201d folder as it seems to belong to another LastPass account."},
        {L::NL, [] { return text(P::ImportFinisheWarningBannerForLinkedAccountSkippedPara1{""}); },
         "We konden de map  niet importeren omdat het bij een ander LastPass-account lijkt te horen."},
        {L::DE, [] { return text(P::ImportFinisheWarningBannerForLinkedAccountSkippedPara1{"Team"}); },
         "Wir konnten den Ordner \u201eTeam\u201c nicht importieren, da er anscheinend einem anderen LastPass-Konto "
         "zugeordnet ist."},
        {L::FR, [] { return text(P::ImportFinisheWarningBannerForLinkedAccountSkippedPara1{"Team"}); },
         "Nous n'avons pas pu importer le dossier \u00ab\u00a0Team\u00a0\u00bb car il semble appartenir à un autre "
         "compte LastPass."},
        {L::RU, [] { return text(P::ImportFinisheWarningBannerForLinkedAccountSkippedPara1{"Team"}); },
         "Нам не удалось импортировать папку «Team», так как она принадлежит другому аккаунту LastPass."},
        {L::KO, [] { return text(P::ImportFinisheWarningBannerForLinkedAccountSkippedPara1{"Team"}); },
         "\u201cTeam\u201d 폴더를 가져오지 못했습니다. 다른 LastPass 계정에 속해 있는 것 같습니다."},
        {L::JA, [] { return text(P::ImportFinisheWarningBannerForLinkedAccountSkippedPara1{"Team"}); },
         "別のLastPassアカウントのものと思われるため、\u300cTeam\u300dフォルダーをインポートすることができませんでした。"},
        {L::EN_US, [&] { return text(P::ImportFinisheWarningBannerForLinkedAccountSkippedPara1{tricky}); },
         "We couldn't import the \u201c" + tricky + "\u201d folder as it seems to belong to another LastPass account."},
        // The tag's name inside the bold markup, asterisks and all.
        {L::EN_US, [] { return text(P::ImportFinisheWarningBannerWithErrorPara2{""}); },
         "After importing, check items tagged with **** to make sure they're correct."},
        {L::EN_US, [] { return text(P::ImportFinisheWarningBannerWithErrorPara2{"a*b"}); },
         "After importing, check items tagged with **a*b** to make sure they're correct."},
        {L::JA, [] { return text(P::ImportFinisheWarningBannerWithErrorPara2{"T"}); },
         "インポート後、**T**でタグ付けされたアイテムが正しいかどうか確認してください。"},
        // The provider's name, unquoted, where each template puts it.
        {L::EN_US, [] { return text(P::ImportFromProvider{"LastPass"}); }, "Import directly from LastPass"},
        {L::EO, [] { return text(P::ImportFromProvider{"LastPass"}); }, "Import directly from LastPass"},
        {L::DE, [] { return text(P::ImportFromProvider{"LastPass"}); }, "Direkt von LastPass importieren"},
        {L::JA, [] { return text(P::ImportFromProvider{"LastPass"}); }, "LastPassから直接インポート"},
        {L::KO, [] { return text(P::ImportFromProvider{"LastPass"}); }, "LastPass에서 직접 가져오기"},
        {L::ZH_CN, [] { return text(P::ImportFromProvider{"LastPass"}); }, "直接从 LastPass 导入"},
        {L::ZH_TW, [] { return text(P::ImportFromProvider{"LastPass"}); }, "直接從 LastPass 匯入"},
        {L::EN_US, [] { return text(P::ImportFromProvider{""}); }, "Import directly from "},
        {L::JA, [] { return text(P::ImportFromProvider{""}); }, "から直接インポート"},
        {L::ZH_CN, [] { return text(P::ImportFromProvider{""}); }, "直接从  导入"},
        // The phase's subject; de, ja, ko and nl open with it.
        {L::EN_US, [] { return text(P::ImportLastPassPhase{""}); }, "Checking ..."},
        {L::EN_US, [] { return text(P::ImportLastPassPhase{"attachments"}); }, "Checking attachments..."},
        {L::EN_US, [] { return text(P::ImportLastPassPhase{"{2} **"}); }, "Checking {2} **..."},
        {L::DE, [] { return text(P::ImportLastPassPhase{"X"}); }, "X überprüfen \u2026"},
        {L::JA, [] { return text(P::ImportLastPassPhase{"X"}); }, "Xを確認しています\u2026"},
        {L::KO, [] { return text(P::ImportLastPassPhase{"X"}); }, "X 확인 중..."},
        {L::NL, [] { return text(P::ImportLastPassPhase{"X"}); }, "X aan het controleren..."},
        // Two counts that are never compared or swapped.
        {L::EN_US, [] { return text(P::ImportLastPassSavingFolderPhase{3, 7}); }, "Importing folder 3/7 to Quorvel..."},
        {L::EN_US, [] { return text(P::ImportLastPassSavingFolderPhase{7, 3}); }, "Importing folder 7/3 to Quorvel..."},
        {L::EN_US, [] { return text(P::ImportLastPassSavingFolderPhase{0, 0}); }, "Importing folder 0/0 to Quorvel..."},
        {L::KO, [] { return text(P::ImportLastPassSavingFolderPhase{7, 3}); }, "7/3 폴더를 Quorvel로 가져오는 중..."},
        {L::EN_US, [] { return text(P::ImportLastPassSavingFolderPhase{kMax, kMax}); },
         "Importing folder 4294967295/4294967295 to Quorvel..."},
        // The source of the data, with the blanks each locale sets around it.
        {L::EN_US, [] { return text(P::ImportMobileNoPermissionText{"LastPass"}); },
         "Import data from LastPass using our web app."},
        {L::EN_US, [] { return text(P::ImportMobileNoPermissionText{""}); }, "Import data from  using our web app."},
        {L::EN_US, [] { return text(P::ImportMobileNoPermissionText{"{1}"}); }, "Import data from {1} using our web app."},
        {L::JA, [] { return text(P::ImportMobileNoPermissionText{"LastPass"}); },
         "ウェブアプリを使用してLastPassからデータをインポートします。"},
        {L::KO, [] { return text(P::ImportMobileNoPermissionText{"LastPass"}); },
         "당사의 웹 앱을 사용하여 LastPass에서 데이터를 가져옵니다."},
        {L::ZH_CN, [] { return text(P::ImportMobileNoPermissionText{"LastPass"}); }, "使用我们的网页应用从 LastPass 导入数据。"},
    });
    // eo has a text of its own for the folder banner, with the name between straight quotes.
    use(L::EO);
    // Just the part with the name is compared here, since the quotation marks are what sets eo
    // apart. They are the ASCII ones, where English has U+201C and U+201D.
    EXPECT_TRUE(contains(text(P::ImportFinisheWarningBannerForLinkedAccountSkippedPara1{"Team"}), "\"Team\""));
    // These four locales use the same pair of quotation marks as English and Korean, so a search
    // for the quoted name does for them what full rows do for the others.
    for (L locale : {L::ES_ES, L::IT, L::PT_BR, L::ZH_CN}) {
        use(locale);
        EXPECT_TRUE(contains(text(P::ImportFinisheWarningBannerForLinkedAccountSkippedPara1{"Team"}),
                             "\u201cTeam\u201d"))
            << name(locale);
    }
    use(L::ZH_TW);
    // Traditional Chinese uses the corner brackets U+300C and U+300D as Japanese does, while
    // Simplified Chinese belongs to the group above.
    EXPECT_TRUE(contains(text(P::ImportFinisheWarningBannerForLinkedAccountSkippedPara1{"Team"}), "\u300cTeam\u300d"));
    // Where {1} stands in the mobile text: a blank on each side, ko before it only, ja none.
    for (L locale : kAllLocales) {
        use(locale);
        // The sign stands in for the argument because it makes the place of insertion easy to
        // find. Exactly one must be counted: none would mean that the argument was lost, two that
        // it was inserted twice or that the template has such a sign of its own.
        const std::string t = text(P::ImportMobileNoPermissionText{"@"});
        EXPECT_EQ(occurrences(t, "@"), 1u) << name(locale);
        // In English the text reads "from @ using", so both this check and the next find a blank.
        // In Korean a particle follows the name directly, which leaves the blank before it; in
        // Japanese neither side has one.
        EXPECT_EQ(contains(t, " @"), locale != L::JA) << name(locale) << ": " << t;
        EXPECT_EQ(contains(t, "@ "), !listed({L::JA, L::KO}, locale)) << name(locale) << ": " << t;
    }
}

TEST(FurtherImportArguments, PluralChoiceTurnsWhereEachRuleSays) {
    // The caller picks the phrase with the plural or the singular "folder"; the phrase does not
    // switch by the number of folders. Both helpers pass any pair of counts through, so that the
    // table can also ask for mixtures such as one folder in the plural phrase.
    const auto many_folders = [](std::uint32_t n, std::uint32_t folders) {
        return text(P::ImportFinisheWarningBannerWithErrorItemsMultipleFoldersTitle{n, folders});
    };
    const auto one_folder = [](std::uint32_t n, std::uint32_t folders) {
        return text(P::ImportFinisheWarningBannerWithErrorItemsOneFoldersTitle{n, folders});
    };
    // Zero is where the rules part: English says "0 imported items", while French and Brazilian
    // Portuguese use the singular, "0 élément importé" and "0 item importado". Japanese has one
    // wording for 1 and 5. The odd pairs show that the first number alone decides: one_folder(2,
    // 5) gives "2 imported items and 5 shared folder", with the folder word fixed by the phrase.
    expect_cases({
        {L::EN_US, [&] { return many_folders(1, 3); }, "1 imported item and 3 shared folders are missing data"},
        {L::EN_US, [&] { return many_folders(0, 2); }, "0 imported items and 2 shared folders are missing data"},
        // {2} never changes the wording.
        {L::EN_US, [&] { return many_folders(2, 1); }, "2 imported items and 1 shared folders are missing data"},
        {L::EN_US, [&] { return one_folder(2, 5); }, "2 imported items and 5 shared folder are missing data"},
        {L::EN_US, [&] { return many_folders(kMax, 0); },
         "4294967295 imported items and 0 shared folders are missing data"},
        {L::FR, [&] { return many_folders(0, 4); }, "0 élément importé et 4 dossiers partagés manquent de données"},
        {L::FR, [&] { return many_folders(2, 4); }, "2 éléments importés et 4 dossiers partagés manquent de données"},
        {L::PT_BR, [&] { return many_folders(0, 4); }, "0 item importado e 4 pastas compartilhadas não contêm dados"},
        {L::NL, [&] { return one_folder(1, 1); }, "1 geïmporteerd item en 1 gedeelde mappen hebben ontbrekende gegevens"},
        {L::NL, [&] { return one_folder(0, 1); }, "0 geïmporteerde items en 1 gedeelde mappen hebben ontbrekende gegevens"},
        {L::JA, [&] { return one_folder(1, 1); }, "1つのインポートされたアイテムと1つの共有フォルダはデータが不足しています"},
        {L::JA, [&] { return many_folders(1, 1); }, "1つのインポートされたアイテムと1つの共有フォルダはデータが不足しています"},

        {L::EN_US, [] { return text(P::ImportFinisheWarningBannerWithErrorTitle{1}); }, "1 imported item is missing data"},
        {L::EN_US, [] { return text(P::ImportFinisheWarningBannerWithErrorTitle{kMax}); },
         "4294967295 imported items are missing data"},
        {L::JA, [] { return text(P::ImportFinisheWarningBannerWithErrorTitle{1}); },
         "1つのインポートされたアイテムはデータが不足しています"},
        {L::JA, [] { return text(P::ImportFinisheWarningBannerWithErrorTitle{5}); },
         "5つのインポートされたアイテムはデータが不足しています"},
        {L::EN_US, [] { return text(P::ImportFinisheWarningBannerWithSharedFoldersErrorTitle{0}); },
         "0 shared folders were not imported"},
        {L::FR, [] { return text(P::ImportFinisheWarningBannerWithSharedFoldersErrorTitle{0}); },
         "0 dossier partagé n'a pas été importé"},
        {L::FR, [] { return text(P::ImportFinisheWarningBannerWithSharedFoldersErrorTitle{2}); },
         "2 dossiers partagés n'ont pas été importés"},

        // The plural of the blocked files changes "or" to "and"; that of the skipped ones keeps "or".
        {L::EN_US, [] { return text(P::ImportFinishedFileBlockedLabel{1}); },
         "**1** document or attachment blocked by your administrator"},
        {L::EN_US, [] { return text(P::ImportFinishedFileBlockedLabel{0}); },
         "**0** documents and attachments blocked by your administrator"},
        {L::EO, [] { return text(P::ImportFinishedFileBlockedLabel{1}); }, "Via administranto baris **1** dosieron aŭ kunsendaĵon"},
        {L::EO, [] { return text(P::ImportFinishedFileBlockedLabel{2}); },
         "Via administranto baris **2** dosierojn aŭ kunsendaĵojn"},
        {L::EN_US, [] { return text(P::ImportFinishedFileErrorLabel{1}); }, "**1** document or attachment skipped"},
        {L::EN_US, [] { return text(P::ImportFinishedFileErrorLabel{2}); }, "**2** documents or attachments skipped"},
        {L::ZH_CN, [] { return text(P::ImportFinishedFileErrorLabel{2}); }, "跳过了 **2** 个文档或附件"},
        {L::ZH_TW, [] { return text(P::ImportFinishedFileErrorLabel{2}); }, "略過了 **2** 個文件或附件"},

        {L::EN_US, [] { return text(P::ImportFinishedItemErrorLabel{1}); }, "**1** item couldn't be imported"},
        {L::EN_US, [] { return text(P::ImportFinishedItemErrorLabel{21}); }, "**21** items couldn't be imported"},
        {L::EO, [] { return text(P::ImportFinishedItemErrorLabel{2}); }, "**2** items couldn't be imported"},
        {L::FR, [] { return text(P::ImportFinishedItemErrorLabel{0}); }, "**0** élément n'a pas pu être importé"},
        {L::FR, [] { return text(P::ImportFinishedItemErrorLabel{2}); }, "**2** éléments n'ont pas pu être importés"},
        {L::IT, [] { return text(P::ImportFinishedItemErrorLabel{1}); }, "Impossibile importare **1** elemento"},
        {L::IT, [] { return text(P::ImportFinishedItemErrorLabel{0}); }, "Impossibile importare **0** elementi"},
        {L::ZH_CN, [] { return text(P::ImportFinishedItemErrorLabel{3}); }, "无法导入 **3** 个项目"},
        {L::JA, [] { return text(P::ImportFinishedItemErrorLabel{1}); }, "**1**個のアイテムをインポートできませんでした"},
        {L::EN_US, [] { return text(P::ImportFinishedItemBlockedLabel{1}); },
         "**1** item blocked by your administrator because it contains a document or attachment"},
        {L::EN_US, [] { return text(P::ImportFinishedItemBlockedLabel{0}); },
         "**0** items blocked by your administrator because they contain a document or attachment"},
        {L::PT_BR, [] { return text(P::ImportFinishedItemBlockedLabel{0}); },
         "**0** item bloqueado por seu administrador porque contém um documento ou anexo"},

        {L::EN_US, [] { return text(P::ImportItemCountText{1}); }, "**1** item imported"},
        {L::EN_US, [] { return text(P::ImportItemCountText{11}); }, "**11** items imported"},
        {L::EN_US, [] { return text(P::ImportItemCountText{kMax}); }, "**4294967295** items imported"},
        {L::FR, [] { return text(P::ImportItemCountText{0}); }, "**0** élément importé"},
        {L::FR, [] { return text(P::ImportItemCountText{2}); }, "**2** éléments importés"},
        {L::PT_BR, [] { return text(P::ImportItemCountText{1}); }, "**1** item importado"},
        {L::PT_BR, [] { return text(P::ImportItemCountText{2}); }, "**2** itens importados"},
    });

    // ru: One, Few and Many by the last two digits; some phrases give Few and Many one text.
    struct RuForms {
        // The three patterns hold {1} where the count belongs. They point to string literals,
        // which live as long as the program, so nothing has to be copied or freed. Where few and
        // many read the same, both are still written out, and the loops below need no special
        // case.
        const char* one;
        const char* few;
        const char* many;
    };
    // This fills the expected pattern without using the library's own formatting, so the two sides
    // are made independently. With n = 21 the pattern "**{1}** элемент импортирован" becomes
    // "**21** элемент импортирован". The 3 is the length of {1}. Just the first placeholder is
    // replaced, and a pattern without one makes replace throw, since find then gives npos.
    const auto ru = [](std::uint32_t n, const char* pattern) {
        std::string s = pattern;
        s.replace(s.find("{1}"), 3, std::to_string(n));
        return s;
    };
    // Each lambda has a type of its own, so std::function is needed to hold them in one array.
    // Where a phrase takes two counts, the second is fixed at 9 and written into the patterns as a
    // digit, which leaves {1} as the only open place.
    const std::pair<std::function<std::string(std::uint32_t)>, RuForms> phrases[] = {
        {[](std::uint32_t n) { return text(P::ImportFinisheWarningBannerWithSharedFoldersErrorTitle{n}); },
         {"{1} общая папка не была импортирована", "{1} общие папки не были импортированы",
          "{1} общих папок не были импортированы"}},
        {[](std::uint32_t n) { return text(P::ImportFinisheWarningBannerWithErrorTitle{n}); },
         {"Для {1} импортированного элемента отсутствуют данные", "Для {1} импортированных элементов отсутствуют данные",
          "Для {1} импортированных элементов отсутствуют данные"}},
        {[](std::uint32_t n) { return text(P::ImportFinisheWarningBannerWithErrorItemsMultipleFoldersTitle{n, 9}); },
         {"Для {1} импортированного элемента и 9 общих папок отсутствуют данные",
          "Для {1} импортированных элементов и 9 общих папок отсутствуют данные",
          "Для {1} импортированных элементов и 9 общих папок отсутствуют данные"}},
        {[](std::uint32_t n) { return text(P::ImportFinishedItemErrorLabel{n}); },
         {"**{1}** элемент не был импортирован", "**{1}** элемента не было импортировано",
          "**{1}** элементов не было импортировано"}},
        {[](std::uint32_t n) { return text(P::ImportItemCountText{n}); },
         {"**{1}** элемент импортирован", "**{1}** элемента импортированы", "**{1}** элементов импортированы"}},
    };
    // The table before this switches locales, so Russian has to be set after it. It then holds for
    // the whole loop, since neither the lambdas nor ru() change it.
    use(L::RU);
    for (const auto& [make, forms] : phrases) {
        // One applies when the count ends in 1 but not in 11. 21, 101 and 1001 therefore read like
        // 1, and a rule that tested for n == 1 would fail here.
        for (std::uint32_t n : {1u, 21u, 101u, 1001u}) EXPECT_EQ(make(n), ru(n, forms.one)) << n;
        // Few applies when the last digit is 2, 3 or 4 and the last two digits are not 12, 13 or
        // 14. 22 and 24 show that the last digit counts, 102 and 104 that the hundreds do not.
        for (std::uint32_t n : {2u, 3u, 4u, 22u, 24u, 102u, 104u}) EXPECT_EQ(make(n), ru(n, forms.few)) << n;
        // Many takes the rest. 11, 12 and 14 end in 1, 2 and 4 but are exceptions by their last
        // two digits, and 111, 112 and 114 show that the exception is found by the remainder of
        // 100 and not by the number itself: 112 % 100 = 12. 0, 5 and 25 fall here by their last
        // digit.
        for (std::uint32_t n : {0u, 5u, 11u, 12u, 14u, 25u, 111u, 112u, 114u, kMax}) {
            EXPECT_EQ(make(n), ru(n, forms.many)) << n;
        }
    }
    // One form for every count: only the digits differ.
    for (L locale : {L::JA, L::KO, L::ZH_CN, L::ZH_TW}) {
        use(locale);
        std::string one = text(P::ImportItemCountText{1});
        // The number is masked so that the remaining words can be compared across counts. **1** is
        // five bytes long, two asterisks on each side and one digit. If the text did not contain
        // it, find would give npos and replace would throw.
        one.replace(one.find("**1**"), 5, "**#**");
        for (std::uint32_t n : {0u, 2u}) {
            std::string other = text(P::ImportItemCountText{n});
            // ru() serves as a plain number formatter here, although the locale is not Russian:
            // ru(2, "**{1}**") gives "**2**". The length 5 fits because 0 and 2 have one digit
            // each; a count such as 10 would need 6.
            other.replace(other.find(ru(n, "**{1}**")), 5, "**#**");
            EXPECT_EQ(other, one) << name(locale) << " " << n;
        }
    }
}

TEST(FurtherImportArguments, DoubledTextsRepeatTheFormattedResult) {
    // The final argument true turns doubling on for the whole table. Both copies carry the
    // inserted number or name, so a count of 3 appears twice. twice() builds the expected value
    // where the text is too long to write out two times.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::ImportInProgressTitle{}); }, "Importing Items\u2026 Importing Items\u2026"},
            {L::EN_US, [] { return text(P::ImportFinishedTitle{}); }, "Import Finished Import Finished"},
            {L::EN_US, [] { return text(P::ImportFromStanAloneVaultButtonLabel{}); }, "Migrate Migrate"},
            {L::KO, [] { return text(P::ImportFromStanAloneVaultButtonLabel{}); }, "마이그레이션 마이그레이션"},
            {L::EN_US, [] { return text(P::ImportLastPassSharedItems{}); }, "shared items shared items"},
            {L::EN_US, [] { return text(P::ImportNudgeTitle{}); }, "Add items Add items"},
            {L::EN_US, [] { return text(P::ImportItemCountText{1}); }, "**1** item imported **1** item imported"},
            {L::EN_US, [] { return text(P::ImportFinishedItemErrorLabel{3}); },
             "**3** items couldn't be imported **3** items couldn't be imported"},
            {L::EN_US, [] { return text(P::ImportFinisheWarningBannerWithErrorTitle{3}); },
             "3 imported items are missing data 3 imported items are missing data"},
            {L::EN_US, [] { return text(P::ImportFromProvider{"LastPass"}); },
             "Import directly from LastPass Import directly from LastPass"},
            {L::EN_US, [] { return text(P::ImportFinisheWarningBannerForLinkedAccountSkippedPara1{"F"}); },
             twice("We couldn't import the \u201cF\u201d folder as it seems to belong to another LastPass account.")},
            {L::EN_US, [] { return text(P::ImportMobileNoPermissionText{"LastPass"}); },
             twice("Import data from LastPass using our web app.")},
        },
        true);
    // The borrowed text is the same static text, doubled or not, in every locale.
    for (L locale : kAllLocales) {
        for (bool doubled : {false, true}) {
            use(locale, doubled);
            // The phrase is a temporary and is gone at the end of this statement, yet the view is
            // read in the lines below. That works only if the bytes live outside the phrase
            // object.
            const std::string_view a = P::ImportMenuLabel{}.localize<std::string_view>();
            // The addresses are compared, not the contents: a second phrase object must lead to
            // the same bytes in memory. A text put together anew for each call would have equal
            // contents and still fail here.
            EXPECT_EQ(a.data(), P::ImportMenuLabel{}.localize<std::string_view>().data()) << name(locale);
            EXPECT_EQ(text(P::ImportMenuLabel{}), a) << name(locale);
            // The check is repeated on a long text with markup. When the loops end, the last
            // locale and doubling are still set, so code that reads a text afterwards has to call
            // use() first.
            EXPECT_EQ(text(P::ImportLinuxDisabledBody{}), P::ImportLinuxDisabledBody{}.localize<std::string_view>())
                << name(locale);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// more_actions and equality

TEST(FurtherImportMoreActions, TextThenSeparatorThenMoreActions) {
    // The result is the text, then a full stop and a blank, then the locale's words for more
    // actions. A text ending in a full stop therefore shows two, as in "8.. More Actions", and one
    // ending in a full stop and a blank gives "possible. . More Actions". The last rows show that
    // counts and names are inserted before the ending is added.
    expect_cases({
        {L::EN_US, [] { return P::ImportFinisheViewTaggedItemButtonLabel{}.more_actions(); },
         "View tagged items. More Actions"},
        {L::DE, [] { return P::ImportFinisheViewTaggedItemButtonLabel{}.more_actions(); },
         "Markierte Objekte anzeigen. Mehr Aktionen"},
        // Nothing is trimmed: a final blank or full stop stays before the separator.
        {L::EN_US, [] { return P::ImportFinisheWarningBannerPara2{}.more_actions(); },
         "To keep your accounts secure, change your passwords as soon as possible. . More Actions"},
        {L::EN_US, [] { return P::ImportMigrateDataFromQvSevenWarning{}.more_actions(); },
         "We can migrate your account to Quorvel 8.. More Actions"},
        {L::EN_US, [] { return P::ImportFinisheWarningBannerWithErrorPara1{}.more_actions(); },
         "We were unable to decrypt some of the data.. More Actions"},
        {L::EN_US, [] { return P::ImportFinishedUnexpectedError{}.more_actions(); },
         "We couldn't finish importing your data due to an unknown error.. More Actions"},
        {L::EN_US, [] { return P::ImportOnlyPermissionInfoBanner{}.more_actions(); },
         "Folder sharing permissions have been imported from LastPass and applied to matching vaults in Quorvel.. "
         "More Actions"},
        {L::EN_US, [] { return P::ImportICloudStepThree{}.more_actions(); },
         "Select the **Export Passwords** and save the **Passwords.csv** file to your computer.. More Actions"},
        {L::EN_US, [] { return P::ImportFinishedTitle{}.more_actions(); }, "Import Finished. More Actions"},
        {L::EN_US, [] { return P::ImportInProgressTitle{}.more_actions(); }, "Importing Items\u2026. More Actions"},
        {L::DE, [] { return P::ImportFromStanAloneVaultButtonLabel{}.more_actions(); }, "Migrieren. Mehr Aktionen"},
        {L::DE, [] { return P::ImportNudgeTitle{}.more_actions(); }, "Objekte hinzufügen. Mehr Aktionen"},
        {L::EN_US, [] { return P::ImportLastPassTabNotificationErrorTitle{}.more_actions(); },
         "Unable to import your passwords. More Actions"},
        {L::EN_US, [] { return P::ImportFinishedItemErrorLabel{1}.more_actions(); },
         "**1** item couldn't be imported. More Actions"},
        {L::EN_US, [] { return P::ImportFromProvider{"LastPass"}.more_actions(); },
         "Import directly from LastPass. More Actions"},
        {L::EN_US, [] { return P::ImportMobileNoPermissionText{"LastPass"}.more_actions(); },
         "Import data from LastPass using our web app.. More Actions"},
    });
    use(L::DE);
    // The expected value is built from the phrase's own text, so the line holds the German ending
    // without spelling out the German plural. It would also pass if the number were missing on
    // both sides, which is why the next line asks for **3**.
    EXPECT_EQ(P::ImportFinishedFileErrorLabel{3}.more_actions(), text(P::ImportFinishedFileErrorLabel{3}) + ". Mehr Aktionen");
    EXPECT_TRUE(contains(text(P::ImportFinishedFileErrorLabel{3}), "**3**"));

    // Doubled: each part is doubled by itself, the whole is not doubled again.
    expect_cases(
        {
            {L::EN_US, [] { return P::ImportFinisheViewTaggedItemButtonLabel{}.more_actions(); },
             "View tagged items View tagged items. More Actions More Actions"},
            {L::EN_US, [] { return P::ImportMenuLabel{}.more_actions(); },
             "Import\u2026 Import\u2026. More Actions More Actions"},
            {L::EN_US, [] { return P::ImportFinishedTitle{}.more_actions(); },
             "Import Finished Import Finished. More Actions More Actions"},
            {L::EN_US, [] { return P::ImportFinisheWarningBannerWithErrorPara1{}.more_actions(); },
             "We were unable to decrypt some of the data. We were unable to decrypt some of the data.. "
             "More Actions More Actions"},
            {L::EN_US, [] { return P::ImportLastPassTabNotificationErrorTitle{}.more_actions(); },
             "Unable to import your passwords Unable to import your passwords. More Actions More Actions"},
            {L::EN_US, [] { return P::ImportFromProvider{"X"}.more_actions(); },
             "Import directly from X Import directly from X. More Actions More Actions"},
        },
        true);
}

// expect_equality takes the phrase, a text, whether the two should be equal, and a label. The
// phrase has no fixed value to compare with: the outcome depends on the last call of use(), so the
// same pair can be equal in one block and different in the next.
TEST(FurtherImportEquality, ComparesBytesOfTheCurrentText) {
    use(L::EN_US);
    expect_equality(P::ImportMenuLabel{}, "Import\u2026", true, "ImportMenuLabel");
    // The ellipsis character and three full stops both take three bytes, so the two strings are
    // nine bytes long each. A comparison of lengths could not tell them apart; the bytes must.
    expect_equality(P::ImportMenuLabel{}, "Import...", false, "ImportMenuLabel");
    expect_equality(P::ImportFinisheViewTaggedItemButtonLabel{}, "View tagged items", true, "ViewTagged");
    expect_equality(P::ImportFinishedTitle{}, "Import Finished", true, "ImportFinishedTitle");
    expect_equality(P::ImportInProgressTitle{}, "Importing Items...", false, "ImportInProgressTitle");
    // The text given here has a straight apostrophe of one byte where the phrase has the
    // typographic one of three, so they differ although they look nearly the same on screen.
    expect_equality(P::ImportFinishedCouldNotOpenFileError{},
                    "Try choosing the file again. If that still doesn't work, contact support.", false,
                    "CouldNotOpenFileError");
    // The two lines differ in the final blank alone: the phrase has 28 bytes and this text 27.
    // Equality does not trim, so a caller has to include the blank.
    expect_equality(P::ImportLastPassTabCredentialTitle{}, "Your LastPass login details", false, "CredentialTitle");
    expect_equality(P::ImportLastPassTabCredentialTitle{}, "Your LastPass login details ", true, "CredentialTitle");
    // Letters are not folded: a small m against the capital M is enough to make the comparison
    // fail.
    expect_equality(P::ImportFromStanAloneVaultButtonLabel{}, "migrate", false, "ButtonLabel");
    expect_equality(P::ImportNudgeBannerTitle{}, "Migrate data into Quorvel", true, "NudgeBannerTitle");
    expect_equality(P::ItemCatalogImportButtonLabel{}, "Migrate data into Quorvel", true, "ItemCatalogImport");

    use(L::EO);
    // eo has no text of its own for the phrases in this block and shows the English one, so
    // English strings compare equal here. A later translation into Esperanto would turn these
    // lines around.
    expect_equality(P::ImportFinishedTitle{}, "Import Finished", true, "ImportFinishedTitle");
    expect_equality(P::ImportFromStanAloneVaultButtonLabel{}, "Migrate", true, "ButtonLabel");
    expect_equality(P::ImportInProgressTitle{}, "Importing Items\u2026", true, "ImportInProgressTitle");
    expect_equality(P::ImportFinisheWarningBannerWithErrorPara1{}, "We were unable to decrypt some of the data.", true,
                    "WithErrorPara1");

    use(L::DE);
    // The first lines of this block give English texts that were equal under en-US and must not be
    // equal now, which shows that the comparison follows the locale. The German texts that follow
    // prove that the phrases still match something.
    expect_equality(P::ImportMenuLabel{}, "Import\u2026", false, "ImportMenuLabel");
    expect_equality(P::ImportFinisheViewTaggedItemButtonLabel{}, "View tagged items", false, "ViewTagged");
    expect_equality(P::ImportFinishedTitle{}, "Import Finished", false, "ImportFinishedTitle");
    expect_equality(P::ImportFromStanAloneVaultButtonLabel{}, "Migrieren", true, "ButtonLabel");
    expect_equality(P::ImportNudgeTitle{}, "Objekte hinzufügen", true, "NudgeTitle");
    expect_equality(P::ImportNudgeTitle{}, "Add items", false, "NudgeTitle");
    expect_equality(P::ImportLastPassTabNotificationErrorTitle{}, "Unable to import your passwords", false,
                    "NotificationErrorTitle");
    expect_equality(P::ImportLastPassTabNotificationErrorTitle{}, "Ihre Passwörter konnten nicht importiert werden",
                    true, "NotificationErrorTitle");
    expect_equality(P::ItemCatalogImportButtonLabel{}, "Daten in Quorvel migrieren", true, "ItemCatalogImport");

    use(L::FR);
    // The given text has an ordinary blank before the 7 and the phrase a no-break space, one byte
    // against two in UTF-8. The next line writes the no-break space and is equal.
    expect_equality(P::ImportFromStanAloneVaultTitle{}, "Migrer depuis Quorvel 7", false, "StandaloneVaultTitle");
    expect_equality(P::ImportFromStanAloneVaultTitle{}, "Migrer depuis Quorvel\u00a07", true, "StandaloneVaultTitle");

    use(L::EN_US, true);
    // With doubling on, the current text is the doubled one. The single text that was equal at the
    // start of the test no longer is, and the one with two copies and a blank between them takes
    // its place.
    expect_equality(P::ImportMenuLabel{}, "Import\u2026", false, "ImportMenuLabel");
    expect_equality(P::ImportMenuLabel{}, "Import\u2026 Import\u2026", true, "ImportMenuLabel");
    expect_equality(P::ImportFinisheViewTaggedItemButtonLabel{}, "View tagged items View tagged items", true,
                    "ViewTagged");
    expect_equality(P::ImportFinisheViewTaggedItemButtonLabel{}, "View tagged items", false, "ViewTagged");
    expect_equality(P::ImportFromStanAloneVaultButtonLabel{}, "Migrate", false, "ButtonLabel");
    expect_equality(P::ImportNudgeTitle{}, "Add items Add items", true, "NudgeTitle");
}

}  // namespace
