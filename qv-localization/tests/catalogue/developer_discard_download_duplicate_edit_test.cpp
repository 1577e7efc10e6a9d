// Behaviour of the developer-tool, discard, download, duplicate and item-editing phrases: texts
// whose characters are easy to lose, byte lengths, where the duplicate count's plural rule turns,
// the phrases that share their texts, names inserted byte for byte into the drag announcements,
// doubled text, more_actions, equality, display and the locales that show English. Every phrase
// of the area is already walked in every locale by the catalogue walk; these tables hold what
// the texts single out.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iomanip>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace P = qv_localization::Phrase;
using namespace catalogue_test;

// ---------------------------------------------------------------------------------------------
// Texts, normal and doubled

TEST(DeveloperDiscardDownloadTexts, CharactersThatAreEasyToLose) {
    expect_cases({
        // Apostrophes: typographic in "Don’t Save", straight in the sign-in option, typographic
        // again in its Italian text.
        {L::EN_US, [] { return text(P::DontSave{}); }, "Don\u2019t Save"},
        {L::EN_US, [] { return text(P::DontSignInAutomatically{}); }, "Don't sign in automatically"},
        {L::IT, [] { return text(P::DontSignInAutomatically{}); }, "Non eseguire l\u2019accesso automatico"},
        {L::EN_US, [] { return text(P::DocumentEncryptionError{}); }, "There\u2019s a problem with the file\u2019s encryption."},
        {L::FR, [] { return text(P::DocumentEditIoError{}); }, "Nous n'avons pas pu accéder au fichier."},
        {L::FR, [] { return text(P::DismissImportNudgeNetworkErrorText{}); },
         "Vous devez être en ligne pour l'ignorer. Réessayez après vous être reconnecté à Internet."},
        {L::FR, [] { return text(P::DuoTimeout{}); }, "Échec d\u2019authentification"},
        {L::FR, [] { return text(P::DuoConfirmationBrowserTip{}); },
         "Utilisez votre navigateur pour terminer l'authentification."},
        {L::FR, [] { return text(P::DuplicateItem{}); }, "Dupliquer l'élément"},
        // The ellipsis character, with a blank before it only in German.
        {L::EN_US, [] { return text(P::DisableMfa{}); }, "Turn off two-factor authentication\u2026"},
        {L::DE, [] { return text(P::DisableMfa{}); }, "Zwei-Faktor-Authentifizierung deaktivieren \u2026"},
        {L::EN_US, [] { return text(P::Duplicate{}); }, "Duplicate\u2026"},
        // No-break spaces in French: before "?" and ":", and ending a text.
        {L::FR, [] { return text(P::DisableMfaAlertTitle{}); },
         "Voulez-vous vraiment désactiver l'authentification à deux facteurs\u00a0?"},
        {L::FR, [] { return text(P::DiscardChanges{}); }, "Abandonner les modifications\u00a0"},
        {L::FR, [] { return text(P::DiscardYourChangesTitle{}); }, "Abandonner vos modifications\u00a0?"},
        {L::FR, [] { return text(P::DuplicateItemToVaultText{}); }, "Enregistrer une copie de cet élément dans\u00a0:"},
        {L::FR, [] { return text(P::DuplicateItemsToVaultText{}); }, "Enregistrer une copie de ces éléments dans\u00a0:"},
        // A leading blank in zh-CN only; one Chinese word for "Disable" in both scripts.
        {L::ZH_CN, [] { return text(P::Disabled{}); }, " 已禁用"},
        {L::ZH_TW, [] { return text(P::Disabled{}); }, "已禁用"},
        {L::ZH_CN, [] { return text(P::Disable{}); }, "禁用"},
        {L::ZH_TW, [] { return text(P::Disable{}); }, "禁用"},
        {L::DE, [] { return text(P::Disabled{}); }, "Deaktiviert"},
        // ja: the one locale where the two discard subtitles differ, and a blank after "。".
        {L::JA, [] { return text(P::DiscardYourChangesSubtitle{}); },
         "このアイテムへの変更内容は失われます。編集を続けると、戻って保存することができます。"},
        {L::JA, [] { return text(P::DiscardYourNewItemSubtitle{}); },
         "このアイテムの変更内容は失われます。編集を続けると、戻って保存することができます。"},
        {L::JA, [] { return text(P::DismissImportNudgeNetworkErrorText{}); },
         "却下するには、オンラインである必要があります。 インターネットに再接続してから、もう一度試してみてください。"},
        {L::JA, [] { return text(P::DropViewUploadFile{}); }, "ファイルをドラッグ&ドロップしてアップロード"},
        {L::DE, [] { return text(P::Dismiss{}); }, "OK"},
        {L::DE, [] { return text(P::Done{}); }, "Fertig"},
        {L::NL, [] { return text(P::Download{}); }, "Downloaden"},
        {L::NL, [] { return text(P::DownloadingNotificationTitle{}); }, "Downloaden"},
        // Duo keeps its name; nl differs from English by one lower-case letter.
        {L::NL, [] { return text(P::DuoConfirmationOk{}); }, "Open Duo in browser"},
        {L::JA, [] { return text(P::DuoConfirmationOk{}); }, "ブラウザでDuoを開く"},
        // Ed25519: a closing blank in ten locales, "。" in three; it says "most secure".
        {L::EN_US, [] { return text(P::Ed25519Description{}); }, "Ed25519 is the fastest and most modern standard. "},
        {L::EO, [] { return text(P::Ed25519Description{}); }, "Ed25519 estas la plej rapida kaj plej moderna normo. "},
        {L::DE, [] { return text(P::Ed25519Description{}); }, "Ed25519 ist der schnellste und modernste Standard. "},
        {L::IT, [] { return text(P::Ed25519Description{}); }, "Ed25519 è lo standard di sicurezza più sicuro e moderno. "},
        {L::JA, [] { return text(P::Ed25519Description{}); }, "Ed25519は、最速かつ最新の規格です。"},
        {L::ZH_CN, [] { return text(P::Ed25519Description{}); }, "Ed25519 是速度最快且符合最新标准的加密方式。"},
        {L::ZH_TW, [] { return text(P::Ed25519Description{}); }, "Ed25519 是速度最快且符合最新標準的加密方式。"},
        // The Edit group: texts that differ from same-worded phrases of other areas.
        {L::ES_ES, [] { return text(P::EditCopyPasswordMenuTitle{}); }, "Copiar Contraseña"},
        {L::DE, [] { return text(P::EditButtonDisabledTooltip{}); },
         "Sie sind nicht berechtigt, dieses Objekt zu bearbeiten."},
        {L::RU, [] { return text(P::EditCopyMenuTitle{}); }, "Копировать"},
        {L::NL, [] { return text(P::EditButton{}); }, "Bewerken"},
        {L::EO, [] { return text(P::EditButton{}); }, "Redakti"},
        {L::DE, [] { return text(P::EditCutMenuTitle{}); }, "Ausschneiden"},
        {L::EN_US, [] { return text(P::EditButtonDisabledTooltip{}); }, "You don\u2019t have permission to edit this item."},
        // Drag announcements: Esperanto of its own, the ru trailing blank, the fr hyphen.
        {L::EO, [] { return text(P::EditItemA11yFieldDragCancelled{}); }, "Nuligis ŝovadon"},
        {L::EO, [] { return text(P::EditItemA11yFieldDragEnded{}); }, "Finigis ŝovadon"},
        {L::DE, [] { return text(P::EditItemA11yFieldDragEnded{}); }, "Verschieben beendet"},
        {L::EO, [] { return text(P::EditItemA11ySectionDragAboveUnnamed{}); }, "super sennoma sekcio"},
        {L::EO, [] { return text(P::EditItemA11ySectionDragPickedUpUnnamed{}); }, "Kolektis sennoman sekcion"},
        {L::RU, [] { return text(P::EditItemA11ySectionDragAboveUnnamed{}); }, "над безымянным разделом "},
        {L::RU, [] { return text(P::EditItemA11ySectionDragBelowUnnamed{}); }, "под безымянным разделом"},
        {L::FR, [] { return text(P::EditItemA11ySectionDragAboveUnnamed{}); }, "au-dessus d'une section sans nom"},
        {L::FR, [] { return text(P::EditItemA11ySectionDragBelowUnnamed{}); }, "sous une section sans nom"},
    });
}

// Checks properties in place of whole sentences: a translation may be reworded and still pass,
// provided it keeps the address, the quoted names and the closing character. Most conditions are
// compared with a locale list by EXPECT_EQ, which works both ways: a locale that gains the
// property without being listed fails just like a listed one that loses it.
TEST(DeveloperDiscardDownloadTexts, WhatTheWordsSayOfEveryLocale) {
    const std::string address = "support@quorvel.com";
    for (L locale : kAllLocales) {
        // Has to come first in the body, since every text() call below reads the locale selected
        // here. The selection outlives the iteration, which is why the checks after the loop
        // select their own locale again.
        use(locale);
        const std::string help = text(P::DiagnosticReportHelp{});
        // Counts occurrences where a plain search would do for presence, so a text that repeats
        // the address fails too. Doubled text would give 2 here, so the check also relies on the
        // undoubled state.
        EXPECT_EQ(occurrences(help, address), 1u) << name(locale);
        // Nine of the thirteen locales end the sentence with the address and a full stop. The four
        // listed here put further characters after the address or close with another stop, so the
        // suffix test would fail for them; ja and zh-CN get their own checks after the loop.
        if (!listed({L::JA, L::KO, L::ZH_CN, L::ZH_TW}, locale)) {
            EXPECT_TRUE(help.ends_with(address + ".")) << name(locale);
        }
        // A title carries no closing stop. Only the ASCII full stop is tested, so an ideographic
        // one would pass unnoticed.
        EXPECT_FALSE(text(P::DiagnosticReportPopupTitle{}).ends_with(".")) << name(locale);
        EXPECT_TRUE(contains(text(P::DisableMfaAlertSubtitle{}), "Quorvel")) << name(locale);
        // Compares with the single character U+2026, three bytes in UTF-8, so three typed dots
        // would fail. Only the end of the text is examined, so a blank before the ellipsis, as
        // German has in DisableMfa, would not matter here.
        EXPECT_TRUE(text(P::Duplicate{}).ends_with("\u2026")) << name(locale);
        // The command name stays as it is in eleven locales, while de and nl describe the action
        // without it. eo belongs to the eleven because it shows the English text for this phrase,
        // as the eo_only table further down states.
        EXPECT_EQ(contains(text(P::DeveloperHeedmarkToastCopySSHEncryptionCommand{}), "ssh-keygen"),
                  !listed({L::DE, L::NL}, locale))
            << name(locale);
        EXPECT_TRUE(contains(text(P::DuoConfirmationOk{}), "Duo")) << name(locale);
        // Shared by the three checks that follow. ko is left out on purpose: its Ed25519 text ends
        // with a blank and its vault texts do not end with the fullwidth colon, so in both
        // respects it goes with the Latin and Cyrillic locales.
        const bool ideographic = listed({L::JA, L::ZH_CN, L::ZH_TW}, locale);
        // Expects true for ten locales and false for three. The closing blank is part of the text,
        // so trimming the catalogue entries would break this line as well as the byte lengths and
        // the more_actions results below.
        EXPECT_EQ(text(P::Ed25519Description{}).ends_with(" "), !ideographic) << name(locale);
        // U+FF1A is the fullwidth colon, a different character from the ASCII one. For the other
        // ten locales this proves only that they do not end with the fullwidth form; which ending
        // they do have is left open here, and the French one is quoted in the first table.
        EXPECT_EQ(text(P::DuplicateItemToVaultText{}).ends_with("\uff1a"), ideographic) << name(locale);
        EXPECT_EQ(text(P::DuplicateItemsToVaultText{}).ends_with("\uff1a"), ideographic) << name(locale);
        // Only de and ja close the keyboard instructions with a full stop.
        const std::string instructions = text(P::EditItemA11yDragInstructionsDesktop{});
        // Both stops must be tried: ja closes with U+3002, which does not match the ASCII full
        // stop, so with the first test alone ja would count as having no stop and fail against the
        // list below.
        const bool stop = instructions.ends_with(".") || instructions.ends_with("\u3002");
        EXPECT_EQ(stop, listed({L::DE, L::JA}, locale)) << name(locale);
    }
    // The address sits inside the sentence in ja, ko and Chinese.
    use(L::JA);
    // In Japanese the address is followed by the particle and the verb, so the whole remainder of
    // the sentence is quoted. This is the reason ja is exempt from the suffix check in the loop.
    EXPECT_TRUE(text(P::DiagnosticReportHelp{}).ends_with(address + "に送信してください。"));
    use(L::ZH_CN);
    // Chinese does end with the address, but closes with the ideographic stop, so the ASCII suffix
    // used in the loop would not match.
    EXPECT_TRUE(text(P::DiagnosticReportHelp{}).ends_with(address + "。"));
    use(L::DE);
    // One full sentence is compared as a whole, because the loop looks only at the address and the
    // ending and would accept any wording in front of them.
    EXPECT_EQ(text(P::DiagnosticReportHelp{}),
              "Hängen Sie den Bericht an eine E-Mail an und senden Sie ihn an " + address + ".");
}

// Lengths count bytes and not characters, so they catch a lost or exchanged character that looks
// right on screen. The flag in each row asks for the doubled text, which measures twice the single
// length plus one for the joining blank: 63 gives 127, 72 gives 145 and 140 gives 281.
TEST(DeveloperDiscardDownloadTexts, ByteLengthsTheTextsState) {
    // Worked from the texts: "Duplicate" is 9 bytes and the ellipsis 3, so 12 single and 12 + 1 +
    // 12 = 25 doubled. The Ed25519 sentence is 48 bytes plus its closing blank, so 49 single and
    // 99 doubled. The French singular is 9 for the verb, 1 blank, 1 digit, 2 for a no-break space,
    // 9 for the noun with its two accented letters, and 2 for the last no-break space, 24 in all.
    // A count with more digits would lengthen it.
    expect_lengths({
        {L::EN_US, false, [] { return text(P::DeveloperHeedmarkToastCopySSHEncryptionCommand{}); }, 63},
        {L::EN_US, true, [] { return text(P::DeveloperHeedmarkToastCopySSHEncryptionCommand{}); }, 127},
        {L::EN_US, true, [] { return text(P::DiscardYourChangesSubtitle{}); }, 149},
        {L::EN_US, false, [] { return text(P::DuoConfirmationSubtitle{}); }, 72},
        {L::EN_US, true, [] { return text(P::DuoConfirmationSubtitle{}); }, 145},
        {L::EN_US, true, [] { return text(P::Duplicate{}); }, 25},
        {L::EN_US, true, [] { return text(P::Ed25519Description{}); }, 99},
        {L::EN_US, false, [] { return text(P::EditItemA11yDragInstructionsDesktop{}); }, 140},
        {L::EN_US, true, [] { return text(P::EditItemA11yDragInstructionsDesktop{}); }, 281},
        // Two no-break spaces of two bytes each in the French singular.
        {L::FR, false, [] { return text(P::DuplicateItems{0}); }, 24},
        {L::FR, false, [] { return text(P::DuplicateItems{1}); }, 24},
    });
    // Selects the undoubled English state explicitly, because the rows above switch both locale
    // and doubling.
    use(L::EN_US);
    // States what the length 140 cannot: the instructions end with a letter, with neither a full
    // stop nor a blank after it. This agrees with the loop above, where only de and ja end in a
    // stop.
    EXPECT_TRUE(text(P::EditItemA11yDragInstructionsDesktop{}).ends_with("space"));
}

TEST(DeveloperDiscardDownloadTexts, DoubledTextJoinsTwoCopiesWithOneBlank) {
    // The trailing true asks for the doubled state for the whole table. Each copy is taken over
    // untrimmed, so blanks add up: the zh-CN text begins with a blank, which gives two blanks in
    // the middle and one in front, and the English Ed25519 text ends with one, which gives two in
    // the middle and one at the end. The eo rows show that a text taken from English is doubled in
    // the same way as a locale's own.
    expect_cases(
        {
            {L::EO, [] { return text(P::DeviceApproved{}); }, "Device approved Device approved"},
            {L::EO, [] { return text(P::DialogErrorBrowserTitle{}); }, "No Browser Detected No Browser Detected"},
            {L::ZH_CN, [] { return text(P::Disabled{}); }, " 已禁用  已禁用"},
            {L::EN_US, [] { return text(P::Discard{}); }, "Discard Discard"},
            {L::FR, [] { return text(P::DiscardChanges{}); },
             "Abandonner les modifications\u00a0 Abandonner les modifications\u00a0"},
            {L::EO, [] { return text(P::Done{}); }, "Done Done"},
            {L::EN_US, [] { return text(P::DoubleText{}); }, "Double Text Double Text"},
            {L::EO, [] { return text(P::DuoTimeout{}); }, "Authentication Failed Authentication Failed"},
            {L::EN_US, [] { return text(P::Duplicate{}); }, "Duplicate\u2026 Duplicate\u2026"},
            {L::EN_US, [] { return text(P::Ed25519Description{}); },
             "Ed25519 is the fastest and most modern standard.  Ed25519 is the fastest and most modern standard. "},
            {L::JA, [] { return text(P::Ed25519Description{}); },
             "Ed25519は、最速かつ最新の規格です。 Ed25519は、最速かつ最新の規格です。"},
            {L::EN_US, [] { return text(P::EditButton{}); }, "Edit Edit"},
            {L::DE, [] { return text(P::EditButton{}); }, "Bearbeiten Bearbeiten"},
            {L::EN_US, [] { return text(P::EditButtonDisabledTooltip{}); },
             "You don\u2019t have permission to edit this item. You don\u2019t have permission to edit this item."},
            {L::EO, [] { return text(P::EditCutMenuTitle{}); }, "Cut Cut"},
            {L::RU, [] { return text(P::EditItemA11ySectionDragAboveUnnamed{}); },
             "над безымянным разделом  над безымянным разделом "},
            {L::RU, [] { return text(P::EditItemA11ySectionDragBelowUnnamed{}); },
             "под безымянным разделом под безымянным разделом"},
        },
        true);
}

// ---------------------------------------------------------------------------------------------
// Locales that show English

TEST(DeveloperDiscardDownloadLocales, EnglishExactlyWhereTheTextHasNoneOfItsOwn) {
    using Make = std::pair<const char*, std::function<std::string()>>;
    // Phrases for which eo alone shows the English text. Giving eo a text of its own means moving
    // the phrase to the second table. Each entry wraps its call in a function because the same
    // phrase has to be asked again under different locales. DuplicateItems appears with 1 and with
    // 2 so that the singular and the plural template are both covered, and the label carries the
    // count so a failure tells which of them broke.
    const std::vector<Make> eo_only = {
        {"DeveloperHeedmarkActionCopyFilePath", [] { return text(P::DeveloperHeedmarkActionCopyFilePath{}); }},
        {"DeveloperHeedmarkToastCopySSHEncryptionCommand",
         [] { return text(P::DeveloperHeedmarkToastCopySSHEncryptionCommand{}); }},
        {"DevelopmentCategoryLabel", [] { return text(P::DevelopmentCategoryLabel{}); }},
        {"DeviceApproved", [] { return text(P::DeviceApproved{}); }},
        {"DiagnosticReportHelp", [] { return text(P::DiagnosticReportHelp{}); }},
        {"Disable", [] { return text(P::Disable{}); }},
        {"DisableMfaConfirm", [] { return text(P::DisableMfaConfirm{}); }},
        {"Disabled", [] { return text(P::Disabled{}); }},
        {"DiscardChanges", [] { return text(P::DiscardChanges{}); }},
        {"DiscardYourChangesTitle", [] { return text(P::DiscardYourChangesTitle{}); }},
        {"Dismiss", [] { return text(P::Dismiss{}); }},
        {"Done", [] { return text(P::Done{}); }},
        {"DontSignInAutomatically", [] { return text(P::DontSignInAutomatically{}); }},
        {"DownloadFileComplete", [] { return text(P::DownloadFileComplete{"report.pdf"}); }},
        {"DownloadingNotificationTitle", [] { return text(P::DownloadingNotificationTitle{}); }},
        {"DropViewAddDocument", [] { return text(P::DropViewAddDocument{}); }},
        {"DropViewUploadFile", [] { return text(P::DropViewUploadFile{}); }},
        {"DuoConfirmationOk", [] { return text(P::DuoConfirmationOk{}); }},
        {"DuoTimeoutMsg", [] { return text(P::DuoTimeoutMsg{}); }},
        {"Duplicate", [] { return text(P::Duplicate{}); }},
        {"DuplicateItem", [] { return text(P::DuplicateItem{}); }},
        {"DuplicateItems 1", [] { return text(P::DuplicateItems{1}); }},
        {"DuplicateItems 2", [] { return text(P::DuplicateItems{2}); }},
        {"EditCutMenuTitle", [] { return text(P::EditCutMenuTitle{}); }},
    };
    // The list names the locales expected to match English, and the remaining ones must differ
    // from it. Differing is a matter of bytes: nl DuoConfirmationOk reads "Open Duo in browser"
    // against the English "Open Duo in Browser", and that one letter is enough to count as a text
    // of its own.
    for (const auto& [what, make] : eo_only) expect_english_only_in(make, {L::EO}, what);

    // Phrases with a text of their own in every locale other than en-US, eo included. For those
    // that take a name, the same argument is used in each locale, so whatever difference is found
    // comes from the template around it.
    const std::vector<Make> none = {
        {"Discard", [] { return text(P::Discard{}); }},
        {"DismissImportNudgeNetworkErrorText", [] { return text(P::DismissImportNudgeNetworkErrorText{}); }},
        {"DismissLargeMapAccessibilityLabel", [] { return text(P::DismissLargeMapAccessibilityLabel{}); }},
        {"DocumentEditIoError", [] { return text(P::DocumentEditIoError{}); }},
        {"DocumentEncryptionError", [] { return text(P::DocumentEncryptionError{}); }},
        {"DoneEditListButton", [] { return text(P::DoneEditListButton{}); }},
        {"DontSave", [] { return text(P::DontSave{}); }},
        {"DoubleText", [] { return text(P::DoubleText{}); }},
        {"Download", [] { return text(P::Download{}); }},
        {"Ed25519Description", [] { return text(P::Ed25519Description{}); }},
        {"EditButton", [] { return text(P::EditButton{}); }},
        {"EditButtonDisabledTooltip", [] { return text(P::EditButtonDisabledTooltip{}); }},
        {"EditCopyMenuTitle", [] { return text(P::EditCopyMenuTitle{}); }},
        {"EditCopyOneTimePasswordMenuTitle", [] { return text(P::EditCopyOneTimePasswordMenuTitle{}); }},
        {"EditCopyPasswordMenuTitle", [] { return text(P::EditCopyPasswordMenuTitle{}); }},
        {"EditInLargeView", [] { return text(P::EditInLargeView{}); }},
        {"EditItemA11yDragInstructionsDesktop", [] { return text(P::EditItemA11yDragInstructionsDesktop{}); }},
        {"EditItemA11yFieldDragAboveMe", [] { return text(P::EditItemA11yFieldDragAboveMe{"Name"}); }},
        {"EditItemA11yFieldDragAtTheBottomOfUnnamedSection",
         [] { return text(P::EditItemA11yFieldDragAtTheBottomOfUnnamedSection{}); }},
        {"EditItemA11yFieldDragCancelled", [] { return text(P::EditItemA11yFieldDragCancelled{}); }},
        {"EditItemA11yFieldDragHandleWithFieldType",
         [] { return text(P::EditItemA11yFieldDragHandleWithFieldType{"Name"}); }},
        {"EditItemA11ySectionDragAbove", [] { return text(P::EditItemA11ySectionDragAbove{"Notes"}); }},
        {"EditItemA11ySectionDragHandleUnnamedSection",
         [] { return text(P::EditItemA11ySectionDragHandleUnnamedSection{}); }},
        {"EditItemA11ySectionDragPickedUpUnnamed", [] { return text(P::EditItemA11ySectionDragPickedUpUnnamed{}); }},
    };
    // The empty list means that no other locale may fall back to English. A translation that
    // happens to be spelled exactly like the English one would fail here and would have to be
    // listed.
    for (const auto& [what, make] : none) expect_english_only_in(make, {}, what);

    // One text in all thirteen locales, still asked by locale.
    expect_english_only_in([] { return text(P::DuoSelector{}); }, {L::DE, L::EO, L::ES_ES, L::FR, L::IT, L::JA, L::KO,
                                                                   L::NL, L::PT_BR, L::RU, L::ZH_CN, L::ZH_TW},
                           "DuoSelector");
    // An identical text everywhere cannot show whether a locale was consulted, but it can show
    // that doubling is applied in each one. Passing true turns doubling on, and it is still on
    // when the loop ends, so code that follows must select its own state.
    for (L locale : kAllLocales) {
        use(locale, true);
        EXPECT_EQ(text(P::DuoSelector{}), "Duo Duo") << name(locale);
    }
}

// ---------------------------------------------------------------------------------------------
// Phrases that share their texts, and pairs that share them only in some locales

TEST(DeveloperDiscardDownloadAliases, SameTextsInEveryLocaleAndState) {
    // The two phrase types are given as template arguments, and the label names the second one so
    // a failure points to the pair. Changing the text of one phrase in any locale means changing
    // its partner as well, or the pair has to move to the look-alikes test below.
    expect_same_texts<P::DiscardChanges, P::DiscardItem>("DiscardItem");
    expect_same_texts<P::DiscardYourChangesTitle, P::DiscardYourNewItemTitle>("DiscardYourNewItemTitle");
    // Together with the next check this ties three phrases to one text, since both partners are
    // compared with Download. The nl text "Downloaden" quoted in the first table therefore holds
    // for all three.
    expect_same_texts<P::Download, P::DownloadFileActionLabel>("DownloadFileActionLabel");
    expect_same_texts<P::Download, P::ItemDetailCellularDownloadWarningOkButtonTitle>(
        "ItemDetailCellularDownloadWarningOkButtonTitle");
    // A second group of three: both partners are compared with EditButton, so "Bewerken" in nl and
    // "Redakti" in eo are expected of the standalone label and of the e-mail editor label too.
    expect_same_texts<P::EditButton, P::EditStandaloneLabel>("EditStandaloneLabel");
    expect_same_texts<P::EditButton, P::ShareItemEmailEditorLabelEditEmail>("ShareItemEmailEditorLabelEditEmail");
    // These pairs join the edit menu with the password generator and the keyboard shortcuts. A
    // rewording meant for one menu alone shows up here as a broken pair.
    expect_same_texts<P::EditCopyMenuTitle, P::PasswordGeneratorButtonCopy>("PasswordGeneratorButtonCopy");
    expect_same_texts<P::EditCopyOneTimePasswordMenuTitle, P::KeyboardShortcutsCopyOneTimePasswordLabel>(
        "KeyboardShortcutsCopyOneTimePasswordLabel");
    // Only the cancelled and ended announcements are paired with the home screen, which are the
    // two that take no name. The quoted eo texts "Nuligis ŝovadon" and "Finigis ŝovadon" apply to
    // both areas.
    expect_same_texts<P::EditItemA11yFieldDragCancelled, P::HomeScreenA11yFieldDragCancelled>(
        "HomeScreenA11yFieldDragCancelled");
    expect_same_texts<P::EditItemA11yFieldDragEnded, P::HomeScreenA11yFieldDragEnded>("HomeScreenA11yFieldDragEnded");
}

// Each line compares two phrases within one locale and then compares the outcome with a locale
// list. A pair that becomes equal where it should differ fails just like one that drifts apart, so
// merging two look-alikes into one entry is caught.
TEST(DeveloperDiscardDownloadAliases, LookAlikesDifferExactlyWhereTheyShould) {
    // The same name goes into both phrases of a pair, so only their templates can make the results
    // differ.
    const std::string n = "Name";
    for (L locale : kAllLocales) {
        use(locale);
        // Japanese separates the two by a single character: the text for changes has "への" where
        // the text for a new item has "の". The first table quotes both sentences in full.
        EXPECT_EQ(text(P::DiscardYourChangesSubtitle{}) == text(P::DiscardYourNewItemSubtitle{}), locale != L::JA)
            << name(locale);
        // Six locales use one word for both. eo is not among them although it shows English for
        // both phrases, because the English texts themselves differ: the confirmation reads "Turn
        // Off". The quoted table below gives "Deaktivieren" for both phrases in de.
        EXPECT_EQ(text(P::Disable{}) == text(P::DisableMfaConfirm{}),
                  listed({L::DE, L::ES_ES, L::FR, L::KO, L::NL, L::PT_BR}, locale))
            << name(locale);
        // Dutch alone distinguishes them, with "boven het veld PIN" for a field's name and "boven
        // veldtype PIN" for its type.
        EXPECT_EQ(text(P::EditItemA11yFieldDragAboveMe{n}) == text(P::EditItemA11yFieldDragAboveMeWithFieldType{n}),
                  locale != L::NL)
            << name(locale);
        // German joins Dutch here although its "above" texts are equal: "unter dem Feld PIN"
        // stands against "unter dem Feld des Typs PIN". The lists for above and below therefore
        // must not be merged.
        EXPECT_EQ(text(P::EditItemA11yFieldDragBelowMe{n}) == text(P::EditItemA11yFieldDragBelowMeWithFieldType{n}),
                  !listed({L::DE, L::NL}, locale))
            << name(locale);
        // Here the relation is reversed: the two handles differ everywhere except in ru, where one
        // wording serves both a named field and a field known by its type.
        EXPECT_EQ(text(P::EditItemA11yFieldDragHandle{n}) == text(P::EditItemA11yFieldDragHandleWithFieldType{n}),
                  locale == L::RU)
            << name(locale);
        // Equal in ja only, whose picked-up text does not say that the field has no name. The
        // Japanese handle text does say so, which is why ja is not in the list of the check before
        // this one.
        EXPECT_EQ(
            text(P::EditItemA11yFieldDragPickedUp{n}) == text(P::EditItemA11yFieldDragPickedUpWithFieldType{n}),
            locale == L::JA)
            << name(locale);
    }
    // The quoted texts behind those differences.
    expect_cases({
        {L::DE, [] { return text(P::Disable{}); }, "Deaktivieren"},
        {L::DE, [] { return text(P::DisableMfaConfirm{}); }, "Deaktivieren"},
        {L::NL, [] { return text(P::DisableMfaConfirm{}); }, "Uitschakelen"},
        {L::EN_US, [] { return text(P::DisableMfaConfirm{}); }, "Turn Off"},
        {L::RU, [] { return text(P::EditItemA11yFieldDragHandleWithFieldType{"X"}); },
         "Изменить порядок варианта для перетаскивания для поля X"},
        {L::JA, [] { return text(P::EditItemA11yFieldDragPickedUpWithFieldType{"X"}); }, "Xフィールドをピックアップ"},
    });
}

// ---------------------------------------------------------------------------------------------
// Plural choice of the duplicate count

TEST(DeveloperDiscardDownloadCounts, EachRuleTurnsWhereItsLocaleSays) {
    // The count is kept as a field of its own, and not hidden in a lambda as in the other tables,
    // so the loop can name it next to the locale when a row fails.
    struct Turn {
        L locale;
        std::uint32_t count;
        std::string expected;
    };
    // Rows sit on both sides of each turning point. In Russian the last digit decides unless the
    // last two digits are 11 to 14: 21 ends in 1 and takes the first form, but 111 ends in 11 and
    // takes the third; 22 takes the second form, but 112 ends in 12 and takes the third.
    // 4294967295 is the largest 32-bit unsigned value and must print whole, without turning
    // negative. In French only the singular ends with a no-break space.
    const std::vector<Turn> turns = {
        {L::EN_US, 0, "Duplicate 0 Items"},
        {L::EN_US, 1, "Duplicate 1 Item"},
        {L::EN_US, 2, "Duplicate 2 Items"},
        {L::EN_US, 4294967295u, "Duplicate 4294967295 Items"},
        {L::EO, 1, "Duplicate 1 Item"},
        {L::EO, 0, "Duplicate 0 Items"},
        {L::DE, 0, "0 Objekte duplizieren"},
        {L::DE, 1, "1 Objekt duplizieren"},
        {L::ES_ES, 1, "Duplicar 1 elemento"},
        {L::ES_ES, 3, "Duplicar 3 elementos"},
        {L::IT, 0, "Duplica 0 elementi"},
        {L::NL, 1, "1 item dupliceren"},
        {L::NL, 7, "7 items dupliceren"},
        // fr and pt-BR take the first form for 0 as well.
        {L::FR, 0, "Dupliquer 0\u00a0élément\u00a0"},
        {L::FR, 1, "Dupliquer 1\u00a0élément\u00a0"},
        {L::FR, 2, "Dupliquer 2\u00a0éléments"},
        {L::PT_BR, 0, "Duplicar 0 item"},
        {L::PT_BR, 2, "Duplicar 2 itens"},
        // Russian: One, Few and Many by the last digits.
        {L::RU, 1, "Дублировать 1 элемент"},
        {L::RU, 21, "Дублировать 21 элемент"},
        {L::RU, 101, "Дублировать 101 элемент"},
        {L::RU, 2, "Дублировать 2 элемента"},
        {L::RU, 3, "Дублировать 3 элемента"},
        {L::RU, 4, "Дублировать 4 элемента"},
        {L::RU, 22, "Дублировать 22 элемента"},
        {L::RU, 0, "Дублировать 0 элементов"},
        {L::RU, 5, "Дублировать 5 элементов"},
        {L::RU, 11, "Дублировать 11 элементов"},
        {L::RU, 12, "Дублировать 12 элементов"},
        {L::RU, 14, "Дублировать 14 элементов"},
        {L::RU, 25, "Дублировать 25 элементов"},
        {L::RU, 111, "Дублировать 111 элементов"},
        {L::RU, 112, "Дублировать 112 элементов"},
        // One template for every count, the count joined or set between blanks.
        {L::JA, 1, "1個のアイテムを複製"},
        {L::JA, 5, "5個のアイテムを複製"},
        {L::KO, 1, "1개의 항목 복제"},
        {L::ZH_CN, 5, "复制 5 个项目"},
        {L::ZH_TW, 1, "複製 1 個項目"},
    };
    // The locale has to be selected before the phrase is turned into text, as both the template
    // and the plural rule depend on it: 0 takes the singular in fr and the plural in de.
    for (const Turn& t : turns) {
        use(t.locale);
        EXPECT_EQ(text(P::DuplicateItems{t.count}), t.expected) << name(t.locale) << " " << t.count;
    }
    // The count is chosen and inserted before the joining blank is added, so both halves carry the
    // number and the same plural form. In the French singular the no-break space that ends each
    // copy stays, which puts it directly before the ordinary joining blank.
    expect_cases(
        {
            {L::EN_US, [] { return text(P::DuplicateItems{2}); }, "Duplicate 2 Items Duplicate 2 Items"},
            {L::FR, [] { return text(P::DuplicateItems{1}); },
             "Dupliquer 1\u00a0élément\u00a0 Dupliquer 1\u00a0élément\u00a0"},
        },
        true);
}

// ---------------------------------------------------------------------------------------------
// Names inserted byte for byte

TEST(DeveloperDiscardDownloadArguments, InsertedByteForByte) {
    // Names are put in without being read as templates: "{1}", "{}" and "{1}}" come out as typed,
    // which a second formatting pass over the finished text would spoil. An empty name is accepted
    // and the text around it stays, so "above  field" keeps two blanks. Each locale places the
    // name itself, at the front in ja and ko and at the end in ru, so callers must not build such
    // texts from pieces. French writes "au dessus" here but "au-dessus" for the unnamed section.
    expect_cases({
        {L::EN_US, [] { return text(P::DownloadFileComplete{"a.pdf"}); }, "a.pdf downloaded"},
        {L::DE, [] { return text(P::DownloadFileComplete{"a.pdf"}); }, "\u201ea.pdf\u201c heruntergeladen"},
        {L::RU, [] { return text(P::DownloadFileComplete{"a.pdf"}); }, "Скачано: a.pdf"},
        {L::JA, [] { return text(P::DownloadFileComplete{"a.pdf"}); }, "a.pdfがダウンロードされました"},
        {L::EN_US, [] { return text(P::DownloadFileComplete{""}); }, " downloaded"},
        {L::DE, [] { return text(P::DownloadFileComplete{""}); }, "\u201e\u201c heruntergeladen"},
        {L::EN_US, [] { return text(P::DownloadFileComplete{"{1}"}); }, "{1} downloaded"},
        {L::EN_US, [] { return text(P::DownloadFileComplete{"{}"}); }, "{} downloaded"},
        // Field drag announcements.
        {L::EN_US, [] { return text(P::EditItemA11yFieldDragPickedUp{"PIN"}); }, "Picked up PIN field"},
        {L::EN_US, [] { return text(P::EditItemA11yFieldDragAboveMe{""}); }, "above  field"},
        {L::EN_US, [] { return text(P::EditItemA11yFieldDragAboveMe{"{1}"}); }, "above {1} field"},
        {L::JA, [] { return text(P::EditItemA11yFieldDragAboveMe{"PIN"}); }, "PINフィールドの上"},
        {L::IT, [] { return text(P::EditItemA11yFieldDragAboveMe{"PIN"}); }, "sopra il campo \u201cPIN\u201d"},
        {L::IT, [] { return text(P::EditItemA11yFieldDragBelowMe{"PIN"}); }, "sotto il campo \u201dPIN\u201d"},
        {L::NL, [] { return text(P::EditItemA11yFieldDragAboveMe{"PIN"}); }, "boven het veld PIN"},
        {L::NL, [] { return text(P::EditItemA11yFieldDragAboveMeWithFieldType{"PIN"}); }, "boven veldtype PIN"},
        {L::EN_US, [] { return text(P::EditItemA11yFieldDragAboveMeWithFieldType{"PIN"}); }, "above PIN field"},
        {L::DE, [] { return text(P::EditItemA11yFieldDragAboveMe{"PIN"}); }, "über dem Feld PIN"},
        {L::DE, [] { return text(P::EditItemA11yFieldDragAboveMeWithFieldType{"PIN"}); }, "über dem Feld PIN"},
        {L::DE, [] { return text(P::EditItemA11yFieldDragBelowMe{"PIN"}); }, "unter dem Feld PIN"},
        {L::DE, [] { return text(P::EditItemA11yFieldDragBelowMeWithFieldType{"PIN"}); }, "unter dem Feld des Typs PIN"},
        {L::RU, [] { return text(P::EditItemA11yFieldDragAboveMe{"PIN"}); }, "над полем PIN"},
        {L::KO, [] { return text(P::EditItemA11yFieldDragAboveMe{"PIN"}); }, "PIN 필드 위"},
        {L::ZH_CN, [] { return text(P::EditItemA11yFieldDragAboveMe{"PIN"}); }, "在 PIN 字段上方"},
        {L::ZH_TW, [] { return text(P::EditItemA11yFieldDragAboveMe{"PIN"}); }, "在 PIN 欄位上方"},
        {L::DE, [] { return text(P::EditItemA11yFieldDragAtTheBottomOfSection{"Notes"}); },
         "Aktives Objekt befindet sich im unteren Teil des Abschnitts Notes."},
        {L::KO, [] { return text(P::EditItemA11yFieldDragAtTheBottomOfSection{"Notes"}); },
         "Notes 섹션 아래에 활성 항목이 있습니다"},
        {L::JA, [] { return text(P::EditItemA11yFieldDragAtTheBottomOfSection{"Notes"}); },
         "アクティブなアイテムはNotesセクションの下にあります"},
        {L::FR, [] { return text(P::EditItemA11yFieldDragAtTheBottomOfSection{"Notes"}); },
         "L'élément actif se trouve au bas de la section Notes"},
        {L::IT, [] { return text(P::EditItemA11yFieldDragAtTheBottomOfSection{"Notes"}); },
         "L\u2019elemento attivo è in fondo alla sezione \u201cNotes\u201d"},
        {L::DE, [] { return text(P::EditItemA11yFieldDragDragAboveButton{"Save"}); },
         "Aktives Objekt befindet sich über der Schaltfläche Save."},
        {L::JA, [] { return text(P::EditItemA11yFieldDragHandleWithFieldType{"PIN"}); },
         "無名PINフィールドのドラッグハンドルの並び替え"},
        {L::NL, [] { return text(P::EditItemA11yFieldDragHandleWithFieldType{"PIN"}); },
         "Wijzig de volgorde van te verslepen items voor naamloos veld (type PIN)"},
        {L::NL, [] { return text(P::EditItemA11yFieldDragPickedUpWithFieldType{"PIN"}); },
         "Naamloos veld (type PIN) versleept"},
        {L::IT, [] { return text(P::EditItemA11yFieldDragHandleWithFieldType{"PIN"}); },
         "Riordina il posizionamento di un campo \u201cPIN\u201d senza nome"},
        // Section drag announcements.
        {L::EN_US, [] { return text(P::EditItemA11ySectionDragAbove{"Notes"}); }, "above the Notes section"},
        {L::EN_US, [] { return text(P::EditItemA11ySectionDragAbove{""}); }, "above the  section"},
        {L::EN_US, [] { return text(P::EditItemA11ySectionDragBelow{"{1}}"}); }, "below the {1}} section"},
        {L::IT, [] { return text(P::EditItemA11ySectionDragAbove{"Notes"}); }, "sopra la sezione \u201cNotes\u201d"},
        {L::JA, [] { return text(P::EditItemA11ySectionDragAbove{"Notes"}); }, "Notesセクションの上"},
        {L::KO, [] { return text(P::EditItemA11ySectionDragAbove{"Notes"}); }, "Notes 섹션 위"},
        {L::ZH_CN, [] { return text(P::EditItemA11ySectionDragAbove{"Notes"}); }, "Notes 信息块的上方"},
        {L::ZH_TW, [] { return text(P::EditItemA11ySectionDragAbove{"Notes"}); }, "Notes 區塊的上方"},
        {L::EO, [] { return text(P::EditItemA11ySectionDragAbove{"Notes"}); }, "super la Notes sekcio"},
        {L::DE, [] { return text(P::EditItemA11ySectionDragAbove{"Notes"}); }, "über dem Abschnitt Notes"},
        {L::RU, [] { return text(P::EditItemA11ySectionDragAbove{"Notes"}); }, "над разделом Notes"},
        {L::FR, [] { return text(P::EditItemA11ySectionDragAbove{"Notes"}); }, "au dessus de la section Notes"},
        {L::FR, [] { return text(P::EditItemA11ySectionDragBelow{"Notes"}); }, "en dessous de la section Notes"},
        {L::IT, [] { return text(P::EditItemA11ySectionDragBelow{"Notes"}); }, "sotto la sezione \u201cNotes\u201d"},
        {L::JA, [] { return text(P::EditItemA11ySectionDragHandle{"Notes"}); },
         "Notesセクションのドラッグハンドルの並び替え"},
        {L::KO, [] { return text(P::EditItemA11ySectionDragHandle{"Notes"}); },
         "Notes 섹션에 대한 드래그 핸들 순서 변경"},
        {L::ZH_CN, [] { return text(P::EditItemA11ySectionDragHandle{"Notes"}); }, "重新排序 Notes 信息块的拖动手柄"},
        {L::ZH_TW, [] { return text(P::EditItemA11ySectionDragHandle{"Notes"}); }, "重新排序 Notes 區塊的拖曳控點"},
        {L::IT, [] { return text(P::EditItemA11ySectionDragHandle{"Notes"}); },
         "Riordina il posizionamento della sezione \u201cNotes\u201d"},
        {L::JA, [] { return text(P::EditItemA11ySectionDragPickedUp{"Notes"}); }, "Notesセクションをピックアップ"},
        {L::DE, [] { return text(P::EditItemA11ySectionDragPickedUp{"Notes"}); }, "Abschnitt Notes gegriffen"},
        {L::NL, [] { return text(P::EditItemA11ySectionDragPickedUp{"Notes"}); }, "Sectie Notes wordt versleept"},
        {L::EO, [] { return text(P::EditItemA11ySectionDragPickedUp{"Notes"}); }, "Kolektis la Notes sekcion"},
        {L::ZH_CN, [] { return text(P::EditItemA11ySectionDragPickedUp{"Notes"}); }, "已拾起 Notes 信息块"},
        {L::ZH_TW, [] { return text(P::EditItemA11ySectionDragPickedUp{"Notes"}); }, "已拾起 Notes 區塊"},
        {L::IT, [] { return text(P::EditItemA11ySectionDragPickedUp{"Notes"}); },
         "È stata selezionata la sezione \u201cNotes\u201d"},
    });
}

// Doubling applies to the text with the name already in it. A name inserted into only one of the
// two copies, or one that left a placeholder standing in the second, would fail here.
TEST(DeveloperDiscardDownloadArguments, DoubledTemplatesCarryTheNameInBothHalves) {
    expect_cases(
        {
            {L::EN_US, [] { return text(P::DownloadFileComplete{"a.pdf"}); }, "a.pdf downloaded a.pdf downloaded"},
            {L::EN_US, [] { return text(P::EditItemA11yFieldDragPickedUp{"PIN"}); },
             "Picked up PIN field Picked up PIN field"},
            {L::IT, [] { return text(P::EditItemA11ySectionDragAbove{"Notes"}); },
             "sopra la sezione \u201cNotes\u201d sopra la sezione \u201cNotes\u201d"},
        },
        true);
}

// ---------------------------------------------------------------------------------------------
// more_actions, equality and display

TEST(DeveloperDiscardDownloadMoreActions, TextThenSeparatorThenMoreActions) {
    // The result is the phrase's text, then a full stop and a blank, then the locale's own "More
    // Actions" label. Nothing is trimmed or merged: the timeout message already ends with a stop
    // and gets a second one, and the Ed25519 text ends with stop and blank, giving "standard. .
    // More Actions". In eo the label is English too. These lambdas need no text() because
    // more_actions() already returns the finished string.
    expect_cases({
        {L::EN_US, [] { return P::DeviceApproved{}.more_actions(); }, "Device approved. More Actions"},
        {L::DE, [] { return P::Disable{}.more_actions(); }, "Deaktivieren. Mehr Aktionen"},
        {L::EN_US, [] { return P::Dismiss{}.more_actions(); }, "Dismiss. More Actions"},
        {L::DE, [] { return P::Dismiss{}.more_actions(); }, "OK. Mehr Aktionen"},
        {L::DE, [] { return P::DropViewAddDocument{}.more_actions(); }, "Dokument hinzufügen. Mehr Aktionen"},
        {L::DE, [] { return P::DuoSelector{}.more_actions(); }, "Duo. Mehr Aktionen"},
        {L::EN_US, [] { return P::DuoTimeoutMsg{}.more_actions(); },
         "Your authentication process has timed out. Please try again.. More Actions"},
        {L::EN_US, [] { return P::Ed25519Description{}.more_actions(); },
         "Ed25519 is the fastest and most modern standard. . More Actions"},
        {L::EN_US, [] { return P::EditCutMenuTitle{}.more_actions(); }, "Cut. More Actions"},
        {L::EO, [] { return P::EditCutMenuTitle{}.more_actions(); }, "Cut. More Actions"},
        {L::DE, [] { return P::EditCutMenuTitle{}.more_actions(); }, "Ausschneiden. Mehr Aktionen"},
        {L::EN_US, [] { return P::EditItemA11yFieldDragCancelled{}.more_actions(); }, "Cancelled drag. More Actions"},
        {L::DE, [] { return P::EditItemA11yFieldDragCancelled{}.more_actions(); },
         "Verschieben abgebrochen. Mehr Aktionen"},
        {L::EN_US, [] { return P::EditItemA11ySectionDragHandleUnnamedSection{}.more_actions(); },
         "Reorder drag handle for unnamed section. More Actions"},
        // Phrases with a count or a name.
        {L::EN_US, [] { return P::DuplicateItems{3}.more_actions(); }, "Duplicate 3 Items. More Actions"},
        {L::DE, [] { return P::DuplicateItems{1}.more_actions(); }, "1 Objekt duplizieren. Mehr Aktionen"},
        {L::EN_US, [] { return P::DownloadFileComplete{"a.pdf"}.more_actions(); }, "a.pdf downloaded. More Actions"},
        {L::EN_US, [] { return P::EditItemA11yFieldDragPickedUp{"PIN"}.more_actions(); },
         "Picked up PIN field. More Actions"},
        {L::EN_US, [] { return P::EditItemA11ySectionDragHandle{"Notes"}.more_actions(); },
         "Reorder drag handle for Notes section. More Actions"},
    });
    // Both parts are doubled separately and the separator is written once, giving "Discard
    // Discard. More Actions More Actions". Doubling the joined string would give "Discard. More
    // Actions Discard. More Actions" and fail.
    expect_cases(
        {
            {L::EN_US, [] { return P::DeviceApproved{}.more_actions(); },
             "Device approved Device approved. More Actions More Actions"},
            {L::DE, [] { return P::Disable{}.more_actions(); },
             "Deaktivieren Deaktivieren. Mehr Aktionen Mehr Aktionen"},
            {L::EN_US, [] { return P::Discard{}.more_actions(); }, "Discard Discard. More Actions More Actions"},
            {L::EN_US, [] { return P::DuoTimeout{}.more_actions(); },
             "Authentication Failed Authentication Failed. More Actions More Actions"},
            {L::EN_US, [] { return P::EditCutMenuTitle{}.more_actions(); }, "Cut Cut. More Actions More Actions"},
            {L::EN_US, [] { return P::EditItemA11yFieldDragCancelled{}.more_actions(); },
             "Cancelled drag Cancelled drag. More Actions More Actions"},
            {L::EN_US, [] { return P::DuplicateItems{3}.more_actions(); },
             "Duplicate 3 Items Duplicate 3 Items. More Actions More Actions"},
            {L::EN_US, [] { return P::DownloadFileComplete{"a.pdf"}.more_actions(); },
             "a.pdf downloaded a.pdf downloaded. More Actions More Actions"},
            {L::EN_US, [] { return P::EditItemA11ySectionDragHandle{"Notes"}.more_actions(); },
             "Reorder drag handle for Notes section Reorder drag handle for Notes section. More Actions More Actions"},
        },
        true);
}

// A phrase compared with a string stands for whatever it would show at that moment, so the same
// pair can be equal under one use() and unequal under the next. Every use() below governs the
// checks up to the following one, and moving a check across such a line changes its meaning.
TEST(DeveloperDiscardDownloadEquality, FollowsLocaleAndSwitchByteForByte) {
    use(L::EN_US);
    expect_equality(P::DevelopmentCategoryLabel{}, "Development", true, "DevelopmentCategoryLabel");
    // This and the next two checks each change one thing, the case of a letter, a blank at the end
    // and a stop at the end, to show that the comparison neither folds case nor ignores a tail.
    expect_equality(P::DevelopmentCategoryLabel{}, "development", false, "DevelopmentCategoryLabel");
    expect_equality(P::DevelopmentCategoryLabel{}, "Development ", false, "DevelopmentCategoryLabel");
    expect_equality(P::DevelopmentCategoryLabel{}, "Development.", false, "DevelopmentCategoryLabel");
    expect_equality(P::Dismiss{}, "Dismiss", true, "Dismiss");
    expect_equality(P::Dismiss{}, "Dismiss ", false, "Dismiss");
    expect_equality(P::Disabled{}, "disabled", false, "Disabled");
    // The shown text has U+2019, so the straight apostrophe must not match. The next two checks do
    // the same for the ellipsis character against three typed dots.
    expect_equality(P::DontSave{}, "Don't Save", false, "DontSave");
    expect_equality(P::DisableMfa{}, "Turn off two-factor authentication...", false, "DisableMfa");
    expect_equality(P::Duplicate{}, "Duplicate...", false, "Duplicate");
    // Here the roles are reversed: the phrase has the straight apostrophe and the string the
    // typographic one. The length table agrees, as the sentence is 72 bytes with a one-byte
    // apostrophe and would be 74 with the three-byte character.
    expect_equality(P::DuoConfirmationSubtitle{},
                    "Your changes won\u2019t be available on other devices until you authenticate.", false,
                    "DuoConfirmationSubtitle");
    // Only the closing blank is missing, and that already makes the two unequal.
    expect_equality(P::Ed25519Description{}, "Ed25519 is the fastest and most modern standard.", false,
                    "Ed25519Description");
    expect_equality(P::EditButton{}, "Edit", true, "EditButton");
    expect_equality(P::EditItemA11yFieldDragEnded{}, "Ended drag", true, "EditItemA11yFieldDragEnded");
    expect_equality(P::EditItemA11yFieldDragEnded{}, "ended drag", false, "EditItemA11yFieldDragEnded");
    expect_equality(P::EditItemA11ySectionDragPickedUpUnnamed{}, "Picked up an unnamed section", true,
                    "EditItemA11ySectionDragPickedUpUnnamed");
    // eo shows the English text for both phrases, so the English strings must match here although
    // the locale is another one.
    use(L::EO);
    expect_equality(P::DevelopmentCategoryLabel{}, "Development", true, "eo DevelopmentCategoryLabel");
    expect_equality(P::Dismiss{}, "Dismiss", true, "eo Dismiss");
    // One letter's case separates the Dutch text from the English one, so the pair of checks
    // proves that nl uses its own entry and does not fall back.
    use(L::NL);
    expect_equality(P::DuoConfirmationOk{}, "Open Duo in Browser", false, "nl DuoConfirmationOk");
    expect_equality(P::DuoConfirmationOk{}, "Open Duo in browser", true, "nl DuoConfirmationOk");
    // The English words that matched at the start must now be refused. For Dismiss this holds
    // because the German text is "OK".
    use(L::DE);
    expect_equality(P::DevelopmentCategoryLabel{}, "Development", false, "de DevelopmentCategoryLabel");
    expect_equality(P::Dismiss{}, "Dismiss", false, "de Dismiss");
    expect_equality(P::Done{}, "Fertig", true, "de Done");
    expect_equality(P::Done{}, "Done", false, "de Done");
    expect_equality(P::EditButton{}, "Edit", false, "de EditButton");
    expect_equality(P::EditItemA11yFieldDragEnded{}, "Verschieben beendet", true, "de EditItemA11yFieldDragEnded");
    // Both strings have an ordinary blank before the punctuation mark where the French text has a
    // no-break space. They look the same on screen but differ in bytes, so they must not be equal.
    use(L::FR);
    expect_equality(P::DisableMfaAlertTitle{}, "Voulez-vous vraiment désactiver l'authentification à deux facteurs ?",
                    false, "fr DisableMfaAlertTitle");
    expect_equality(P::DuplicateItemToVaultText{}, "Enregistrer une copie de cet élément dans :", false,
                    "fr DuplicateItemToVaultText");
    // The doubled text has a no-break space at the end of each copy. The first string replaces the
    // one in the first copy, the second string the one in the last copy, so a comparison that
    // looked at one half only would wrongly accept one of them.
    use(L::FR, true);
    expect_equality(P::DiscardChanges{}, "Abandonner les modifications  Abandonner les modifications\u00a0", false,
                    "fr doubled DiscardChanges");
    expect_equality(P::DiscardChanges{}, "Abandonner les modifications\u00a0 Abandonner les modifications ", false,
                    "fr doubled DiscardChanges");

    // With doubling on, the single text is no longer equal, so "Development" and "Done", which
    // matched or would match undoubled, are now refused and only the two copies with their joining
    // blank are accepted.
    use(L::EN_US, true);
    expect_equality(P::DevelopmentCategoryLabel{}, "Development Development", true, "doubled DevelopmentCategoryLabel");
    expect_equality(P::DevelopmentCategoryLabel{}, "Development", false, "doubled DevelopmentCategoryLabel");
    expect_equality(P::Dismiss{}, "Dismiss Dismiss", true, "doubled Dismiss");
    expect_equality(P::Done{}, "Done Done", true, "doubled Done");
    expect_equality(P::Done{}, "Done", false, "doubled Done");
    expect_equality(P::Disabled{}, "Disabled Disabled", true, "doubled Disabled");
    expect_equality(P::EditButton{}, "Edit", false, "doubled EditButton");
    expect_equality(P::DuoConfirmationOk{}, "Open Duo in Browser Open Duo in Browser", true,
                    "doubled DuoConfirmationOk");
    expect_equality(P::EditItemA11yFieldDragEnded{}, "Ended drag Ended drag", true,
                    "doubled EditItemA11yFieldDragEnded");
    expect_equality(P::EditItemA11ySectionDragPickedUpUnnamed{},
                    "Picked up an unnamed section Picked up an unnamed section", true,
                    "doubled EditItemA11ySectionDragPickedUpUnnamed");
    expect_equality(P::EditItemA11ySectionDragPickedUpUnnamed{}, "Picked up an unnamed section", false,
                    "doubled EditItemA11ySectionDragPickedUpUnnamed");
}

TEST(DeveloperDiscardDownloadEquality, DisplayHonoursWidth) {
    // Needed because the preceding test ends with doubling on. Doubled, the first text would be 15
    // characters, more than the width of 10, and no padding would appear.
    use(L::EN_US);
    std::ostringstream discard;
    // The width applies to the phrase as one unit: "Discard" has 7 characters, so 3 blanks go in
    // front of it, as streams align to the right by default. Writing the text in several pieces
    // would pad only the first. The bar shows that the width was used up, since otherwise it would
    // be padded too, and it would also reveal blanks added behind the text.
    discard << std::setw(10) << P::Discard{} << '|';
    EXPECT_EQ(discard.str(), "   Discard|");
    std::ostringstream item;
    // 14 characters in a width of 16 leave 2 blanks. The blank inside the text does not split it
    // into two separately padded words. Stream width counts bytes for narrow strings, so these
    // examples use plain ASCII texts, where bytes and visible characters agree.
    item << std::setw(16) << P::DuplicateItem{} << '|';
    EXPECT_EQ(item.str(), "  Duplicate Item|");
}

}  // namespace
