// Behaviour of the copy, create and credential phrases: texts with characters that are easy to
// lose, the locales that show English, plural choice of the duplicated-items notice, aliases,
// arguments inserted byte for byte, doubled text and more_actions.
//
// Every test case runs in its own process, but each one still sets the locale and the doubled
// switch itself so that no case depends on the environment it was started from.

#include "catalogue_test_support.hpp"

#include <qv_localization/qv_localization.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace ql = qv_localization;
namespace P = qv_localization::Phrase;
using L = ql::SupportedLocales;
using namespace catalogue_test;
using namespace std::string_view_literals;

TEST(CopyCreateCredentialTexts, QuotedTextsKeepTheirBytes) {
    const std::vector<Case> cases = {
        // Look-alike letters and full-width punctuation.
        {L::RU, [] { return text(P::CopyAddressFieldStreetLabel{}); }, "y\u043b\u0438\u0446\u0430"},
        {L::ZH_CN, [] { return text(P::CopyCountyTaiwanLabel{}); }, "县/市\uff08台湾\uff09"},
        {L::ZH_TW, [] { return text(P::CopyCountyTaiwanLabel{}); }, "縣/市 台灣"},
        {L::ZH_TW, [] { return text(P::CopyDepartmentLabel{}); }, "省\uff08二級行政區\uff09"},
        {L::JA, [] { return text(P::CopyMonthYearFieldLabel{}); }, "月\uff0f年"},
        {L::ZH_CN, [] { return text(P::CopyMonthYearFieldLabel{}); }, "月/年"},
        {L::RU, [] { return text(P::CopyEmailLabel{}); }, "эл. почта"},
        {L::ZH_CN, [] { return text(P::CopyPinCodeLabel{}); }, "PIN 码"},
        {L::ZH_TW, [] { return text(P::CopyPinCodeLabel{}); }, "PIN"},
        // Apostrophes: ’ in the texts that have it, ASCII elsewhere.
        {L::EN_US, [] { return text(P::CrashReportAlertDontSendButton{}); }, "Don\u2019t Send"},
        {L::FR, [] { return text(P::CopyURL{}); }, "Copier l\u2019URL"},
        {L::FR, [] { return text(P::CopyVaultUuidActionLabel{}); }, "Copier l'UUID du coffre"},
        {L::IT, [] { return text(P::CopyVaultUuidActionLabel{}); }, "Copia l\u2019UUID della cassaforte"},
        {L::FR, [] { return text(P::CrashReportAlertMessage{}); },
         "Souhaitez-vous envoyer un rapport anonyme à l\u2019équipe d'assistance technique de Quorvel ?"},
        {L::ES_ES, [] { return text(P::CrashReportAlertMessage{}); },
         "\u00bfQuieres enviar un informe anónimo al soporte de Quorvel?"},
        {L::EN_US, [] { return text(P::CredentialsOnDiskEmptyStateTitle{}); }, "You're all done"},
        // Typing errors that belong to the text.
        {L::KO, [] { return text(P::CrashReportAlertAlwaysSendButton{}); }, "향상 보내기"},
        {L::PT_BR, [] { return text(P::CrashReportAlertMessage{}); },
         "Deseja enviar um relatório anônimo pasra o suporte do Quorvel?"},
        // One ellipsis character, never three full stops.
        {L::ZH_CN, [] { return text(P::CreateVaultLoadingTitle{}); }, "正在加载\u2026"},
        {L::DE, [] { return text(P::CreateVaultLoadingTitle{}); }, "Laden\u2026"},
        // Texts of other locales that must stay exactly as they are.
        {L::DE, [] { return text(P::CopyProvinceLabel{}); }, "provinz"},
        {L::DE, [] { return text(P::CopyReferenceLabel{}); }, "referenz"},
        {L::DE, [] { return text(P::CopyPrimaryField{}); }, "Primäres Feld kopieren"},
        {L::DE, [] { return text(P::CredentialsOnDiskSectionHeadingRecommendations{}); }, "Empfehlungen"},
        {L::DE, [] { return text(P::CurrentlyExpanded{}); }, "Derzeit ausgeklappt"},
        {L::DE, [] { return text(P::DefaultPhotoFileName{}); }, "Neues Foto"},
        {L::DE, [] { return text(P::CopySuburbLabel{}); }, "Bundesland/Kanton"},
        {L::DE, [] { return text(P::CopyStateProvinceLabel{}); }, "Bundesland/Kanton"},
        {L::RU, [] { return text(P::CopySuburbLabel{}); }, "регион"},
        {L::ZH_CN, [] { return text(P::CredentialsOnDiskSectionHeadingNeedsAttention{}); }, "需要注意"},
        {L::ZH_TW, [] { return text(P::CredentialsOnDiskSectionHeadingNeedsAttention{}); }, "需要注意"},
        {L::NL, [] { return text(P::CopyPostalCodeLabel{}); }, "postcode"},
        {L::ZH_TW, [] { return text(P::CopyPostalCodeLabel{}); }, "郵遞區號"},
        {L::ZH_TW, [] { return text(P::CopyPostcodeLabel{}); }, "郵政編碼"},
        {L::IT, [] { return text(P::CopyAddressFieldStreetLabel{}); }, "indirizzo"},
        {L::IT, [] { return text(P::CopyAddressLabel{}); }, "indirizzo"},
        // Esperanto: a text of its own only where one was written.
        {L::EO, [] { return text(P::CopyPrivateLink{}); }, "Kopii Privatan Ligilon"},
        {L::EO, [] { return text(P::CopyPrivateLinkSubLabelPrivateVault{}); }, "nur por vi"},
        {L::EO, [] { return text(P::Create{}); }, "Kreu"},
        {L::EO, [] { return text(P::CouldntFindItemInQuorvel{}); }, "Malsukcesis trovi eron en Quorvel"},
        {L::EO, [] { return text(P::CredentialsOnDiskEmptyStateRefreshActionLabel{}); }, "Reŝarĝi rezultojn"},
        {L::EO, [] { return text(P::CurrentVaultSubtitle{}); }, "Aktuala sekurkofro"},
        {L::EO, [] { return text(P::December{}); }, "decembro"},
        {L::EO, [] { return text(P::Decline{}); }, "Rifuzi"},
        {L::EO, [] { return text(P::CopyItemUuidActionLabel{}); }, "Kopiu eran UUID"},
        {L::EO, [] { return text(P::CopyPostalCodeLabel{}); }, "postal code"},
        {L::EO, [] { return text(P::CrashReportAlertSendButton{}); }, "Send"},
        {L::EO, [] { return text(P::CopySuburbLabel{}); }, "state"},
        {L::NL, [] { return text(P::December{}); }, "December"},
        {L::FR, [] { return text(P::CopyDistrictLabel{}); }, "district"},
        {L::FR, [] { return text(P::CopyMenuLabel{}); }, "menu"},
        {L::DE, [] { return text(P::CopyMenuLabel{}); }, "Menü"},
    };
    expect_cases(cases);

    // One notice for one duplicate and for several, in these three locales only.
    for (L locale : kAllLocales) {
        use(locale);
        const bool same = locale == L::JA || locale == L::ZH_CN || locale == L::ZH_TW;
        EXPECT_EQ(text(P::CopyMultipleItemsUndone{}) == text(P::CopyItemUndone{}), same) << name(locale);
    }

    // Byte lengths that the texts must keep.
    const std::vector<std::pair<Case, std::size_t>> lengths = {
        {{L::ZH_TW, [] { return text(P::CopyCountyTaiwanLabel{}); }, ""}, 14},
        {{L::RU, [] { return text(P::CopyAddressFieldStreetLabel{}); }, ""}, 9},
        {{L::RU, [] { return text(P::CopyEmailLabel{}); }, ""}, 16},
        {{L::ZH_TW, [] { return text(P::CopyDepartmentLabel{}); }, ""}, 24},
        {{L::RU, [] { return text(P::CopyVaultUuidActionLabel{}); }, ""}, 115},
        {{L::EN_US, [] { return text(P::CopySystemVaultJsonSubtitle{}); }, ""}, 89},
        {{L::JA, [] { return text(P::December{}); }, ""}, 5},
        {{L::RU, [] { return text(P::Decline{}); }, ""}, 18},
        {{L::JA, [] { return text(P::CopyURL{}); }, ""}, 15},
    };
    for (const auto& [c, bytes] : lengths) {
        use(c.locale);
        EXPECT_EQ(c.make().size(), bytes) << name(c.locale) << ": " << c.make();
    }
}

TEST(CopyCreateCredentialTexts, EnglishShowsExactlyWhereTheTablesSaySo) {
    expect_english_only_in([] { return text(P::CopyCreditCardNumberLabel{}); }, {}, "CopyCreditCardNumberLabel");
    expect_english_only_in([] { return text(P::CopyItemJsonLabel{}); }, {}, "CopyItemJsonLabel");
    expect_english_only_in([] { return text(P::CopyDayMonthYearFieldLabel{}); }, {L::FR}, "CopyDayMonthYearFieldLabel");
    expect_english_only_in([] { return text(P::CopyDistrictLabel{}); }, {L::EO, L::FR, L::NL}, "CopyDistrictLabel");
    expect_english_only_in([] { return text(P::ItemEditEmailFieldTitleLabel{}); }, {L::EO, L::IT, L::PT_BR},
                           "ItemEditEmailFieldTitleLabel");
    expect_english_only_in([] { return text(P::CopyMenuLabel{}); }, {L::FR, L::IT, L::NL, L::PT_BR}, "CopyMenuLabel");
    expect_english_only_in([] { return text(P::CopyPinCodeLabel{}); },
                           {L::DE, L::EO, L::ES_ES, L::IT, L::KO, L::PT_BR, L::ZH_TW}, "CopyPinCodeLabel");
    expect_english_only_in([] { return text(P::CopyPostcodeLabel{}); }, {L::EO, L::NL}, "CopyPostcodeLabel");
    expect_english_only_in([] { return text(P::CopyProvinceLabel{}); }, {L::EO, L::FR}, "CopyProvinceLabel");
    expect_english_only_in([] { return text(P::EditItemSshImportSshKeyFieldLabel{}); }, {}, "EditItemSshImportSshKeyFieldLabel");
    expect_english_only_in([] { return text(P::CopySsoLoginLabel{}); }, {}, "CopySsoLoginLabel");
    expect_english_only_in([] { return text(P::CredentialsOnDiskOptInCheckboxSubtitle{}); }, {},
                           "CredentialsOnDiskOptInCheckboxSubtitle");
    expect_english_only_in([] { return text(P::December{}); }, {L::NL}, "December");
    expect_english_only_in([] { return text(P::Decline{}); }, {}, "Decline");
    expect_english_only_in([] { return text(P::CopiedTertiaryField{}); }, {L::EO}, "CopiedTertiaryField");
    expect_english_only_in([] { return text(P::CopyUnsupportedLabel{}); }, {L::EO}, "CopyUnsupportedLabel");
    expect_english_only_in([] { return text(P::CopyItemSuccess_{"Work"}); }, {L::EO}, "CopyItemSuccess_");
    expect_english_only_in([] { return text(P::CopyMultipleItemsSuccess{2, "Work"}); }, {L::EO}, "CopyMultipleItemsSuccess");
    expect_english_only_in([] { return text(P::CreateNewItemAccessibility{"Work", "Private"}); }, {L::EO},
                           "CreateNewItemAccessibility");
}

TEST(CopyCreateCredentialTexts, AliasesYieldTheSameBytesEverywhere) {
    const std::vector<std::pair<std::function<std::string()>, std::function<std::string()>>> pairs = {
        {[] { return text(P::BrainItemAddressLabel{}); }, [] { return text(P::CopyAddressLabel{}); }},
        {[] { return text(P::ItemEditDayMonthYearFieldTitleLabel{}); }, [] { return text(P::CopyDayMonthYearFieldLabel{}); }},
        {[] { return text(P::ItemEditEmailFieldTitleLabel{}); }, [] { return text(P::CopyEmailLabel{}); }},
        {[] { return text(P::ItemEditMonthYearFieldTitleLabel{}); }, [] { return text(P::CopyMonthYearFieldLabel{}); }},
        {[] { return text(P::EditItemSshImportSshKeyFieldLabel{}); }, [] { return text(P::CopySshPrivateKey{}); }},
    };
    for (L locale : kAllLocales) {
        for (bool doubled : {false, true}) {
            use(locale, doubled);
            for (const auto& [alias, target] : pairs) EXPECT_EQ(alias(), target()) << name(locale);
        }
    }
    use(L::EN_US);
    EXPECT_EQ(text(P::EditItemSshImportSshKeyFieldLabel{}), "private key");
    EXPECT_EQ(P::ItemEditEmailFieldTitleLabel{}.more_actions(), "email. More Actions");
    use(L::DE);
    EXPECT_EQ(P::ItemEditEmailFieldTitleLabel{}.more_actions(), "E-Mail. Mehr Aktionen");
    // No alias: same English text, a Chinese text of its own.
    use(L::ZH_CN);
    EXPECT_NE(text(P::CreateVaultLoadingTitle{}), text(P::Created{}));
}

TEST(CopyCreateCredentialArguments, AreInsertedByteForByte) {
    const std::vector<Case> cases = {
        {L::EN_US, [] { return text(P::CopyItemSuccess_{"Work"}); }, "Item duplicated to \u201cWork.\u201d"},
        {L::EN_US, [] { return text(P::CopyItemSuccess_{""}); }, "Item duplicated to \u201c.\u201d"},
        {L::EN_US, [] { return text(P::CopyItemSuccess_{"{1}"}); }, "Item duplicated to \u201c{1}.\u201d"},
        {L::DE, [] { return text(P::CopyItemSuccess_{"Work"}); }, "Objekt in \u201eWork.\u201c dupliziert"},
        {L::FR, [] { return text(P::CopyItemSuccess_{"Work"}); }, "Élément dupliqué dans \u00ab\u00a0Work\u00a0\u00bb"},
        {L::IT, [] { return text(P::CopyItemSuccess_{"Work"}); }, "Elemento duplicato in \u201cWork\u201c"},
        {L::KO, [] { return text(P::CopyItemSuccess_{"Work"}); }, "항목이 \"Work\"(으)로 복제되었습니다."},
        {L::NL, [] { return text(P::CopyItemSuccess_{"Work"}); }, "Item gekopieerd naar 'Work'."},
        {L::RU, [] { return text(P::CopyItemSuccess_{"Work"}); }, "Дубликат элемента создан в \u00abWork.\u00bb"},
        {L::ZH_CN, [] { return text(P::CopyItemSuccess_{"Work"}); }, "项目已复制到\u201cWork\u201d\u3002"},
        {L::ZH_TW, [] { return text(P::CopyItemSuccess_{"Work"}); }, "項目已複製到\u300cWork\u300d"},
        {L::EN_US, [] { return text(P::CopyPrivateLinkSubLabel{"Team"}); }, "for anyone with access to Team"},
        {L::EO, [] { return text(P::CopyPrivateLinkSubLabel{"Team"}); }, "for anyone with access to Team"},
        {L::JA, [] { return text(P::CopyPrivateLinkSubLabel{"Team"}); }, "Teamにアクセスできるすべてのユーザー"},
        {L::ZH_CN, [] { return text(P::CopyPrivateLinkSubLabel{"Team"}); }, "为有权访问 Team 的人员"},
        {L::EN_US, [] { return text(P::CopyPrivateLinkSubLabel{""}); }, "for anyone with access to "},
        {L::JA, [] { return text(P::CopyPrivateLinkSubLabel{""}); }, "にアクセスできるすべてのユーザー"},
        {L::ZH_CN, [] { return text(P::CopyPrivateLinkSubLabel{""}); }, "为有权访问  的人员"},
        {L::EN_US, [] { return text(P::CopyPrivateLinkSubLabel{"{0}"}); }, "for anyone with access to {0}"},
        {L::EN_US, [] { return text(P::Copy_{"Name"}); }, "Copy Name"},
        {L::EN_US, [] { return text(P::Copy_{""}); }, "Copy "},
        {L::EN_US, [] { return text(P::Copy_{"{1}"}); }, "Copy {1}"},
        {L::DE, [] { return text(P::Copy_{"Name"}); }, "Name kopieren"},
        {L::JA, [] { return text(P::Copy_{"Name"}); }, "Nameをコピー"},
        {L::JA, [] { return text(P::Copy_{""}); }, "をコピー"},
        {L::ZH_CN, [] { return text(P::Copy_{"Name"}); }, "复制 Name"},
        {L::EN_US, [] { return text(P::CreateNewItemAccessibility{"Work", "Private"}); },
         "New item in account Work, vault Private "},
        {L::EN_US, [] { return text(P::CreateNewItemAccessibility{"", ""}); }, "New item in account , vault  "},
        {L::KO, [] { return text(P::CreateNewItemAccessibility{"Work", "Private"}); }, "Work 계정, Private 금고에 새 항목 생성 "},
        {L::JA, [] { return text(P::CreateNewItemAccessibility{"Work", "Private"}); },
         "アカウントWork\u3001保管庫Private内の新規アイテム "},
        {L::ZH_CN, [] { return text(P::CreateNewItemAccessibility{"Work", "Private"}); },
         "创建帐户 Work 保险库 Private 的新项目"},
    };
    expect_cases(cases);
}

TEST(CopyCreateCredentialArguments, DuplicatedItemsChooseTheirPluralForm) {
    expect_counts({
        {L::EN_US, 1, "1 Item duplicated to \u201cWork.\u201d"},
        {L::EN_US, 0, "0 items duplicated to \u201cWork.\u201d"},
        {L::EN_US, 2, "2 items duplicated to \u201cWork.\u201d"},
        {L::EN_US, 4294967295u, "4294967295 items duplicated to \u201cWork.\u201d"},
        {L::EO, 1, "1 Item duplicated to \u201cWork.\u201d"},
        {L::EO, 0, "0 items duplicated to \u201cWork.\u201d"},
        {L::DE, 1, "1 Objekt in \u201eWork.\u201c dupliziert"},
        {L::DE, 0, "0 Objekte in \u201eWork.\u201c dupliziert"},
        {L::FR, 0, "0 élément dupliqué dans \u00ab\u00a0Work\u00a0\u00bb"},
        {L::FR, 1, "1 élément dupliqué dans \u00ab\u00a0Work\u00a0\u00bb"},
        {L::FR, 2, "2 éléments dupliqués dans \u00ab\u00a0Work\u00a0\u00bb"},
        {L::PT_BR, 0, "0 item duplicado para \"Work\"."},
        {L::PT_BR, 1, "1 item duplicado para \"Work\"."},
        {L::PT_BR, 2, "2 itens duplicados para \"Work\"."},
        {L::RU, 1, "1 элемент дублирован в \u00abWork\u00bb"},
        {L::RU, 21, "21 элемент дублирован в \u00abWork\u00bb"},
        {L::RU, 101, "101 элемент дублирован в \u00abWork\u00bb"},
        {L::RU, 2, "2 элемента дублированы в \u00abWork\u00bb"},
        {L::RU, 4, "4 элемента дублированы в \u00abWork\u00bb"},
        {L::RU, 22, "22 элемента дублированы в \u00abWork\u00bb"},
        {L::RU, 0, "0 элементов дублированы в \u00abWork\u00bb"},
        {L::RU, 11, "11 элементов дублированы в \u00abWork\u00bb"},
        {L::RU, 12, "12 элементов дублированы в \u00abWork\u00bb"},
        {L::RU, 14, "14 элементов дублированы в \u00abWork\u00bb"},
        {L::RU, 25, "25 элементов дублированы в \u00abWork\u00bb"},
        {L::RU, 111, "111 элементов дублированы в \u00abWork\u00bb"},
        {L::RU, 4294967295u, "4294967295 элементов дублированы в \u00abWork\u00bb"},
        {L::JA, 3, "3個のアイテムを\u300cWork\u300dに複製しました"},
        {L::KO, 1, "1개의 항목이 \u201cWork\u201d(으)로 복제되었습니다."},
        {L::ZH_TW, 5, "5 個項目已復製到\u300cWork\u300d\u3002"},
    }, [](std::uint32_t n) { return text(P::CopyMultipleItemsSuccess{n, "Work"}); });
    use(L::EN_US, true);
    EXPECT_EQ(text(P::CopyMultipleItemsSuccess{2, "Work"}),
              "2 items duplicated to \u201cWork.\u201d 2 items duplicated to \u201cWork.\u201d");
}

TEST(CopyCreateCredentialDoubled, CopiesJoinWithOneBlankAndMoreActionsFollows) {
    const std::vector<Case> doubled = {
        {L::EN_US, [] { return text(P::CopiedPrimaryField{}); }, "Copied primary field Copied primary field"},
        {L::ZH_CN, [] { return text(P::CopyCountyTaiwanLabel{}); }, "县/市（台湾） 县/市（台湾）"},
        {L::ZH_CN, [] { return text(P::CopyDepartmentLabel{}); }, "省（二级行政区） 省（二级行政区）"},
        {L::DE, [] { return text(P::CreateVaultLoadingTitle{}); }, "Laden\u2026 Laden\u2026"},
        {L::JA, [] { return text(P::DateWarningLabel{}); }, "日付が表示できません 日付が表示できません"},
        {L::EO, [] { return text(P::CopyPhoneLabel{}); }, "phone phone"},
        {L::EN_US, [] { return text(P::Copy_{""}); }, "Copy  Copy "},
        {L::EN_US, [] { return text(P::Copy_{"{0}"}); }, "Copy {0} Copy {0}"},
        {L::EN_US, [] { return text(P::CreateNewItemAccessibility{"Work", "Private"}); },
         "New item in account Work, vault Private  New item in account Work, vault Private "},
        {L::ZH_CN, [] { return text(P::CreateNewItemAccessibility{"Work", "Private"}); },
         "创建帐户 Work 保险库 Private 的新项目 创建帐户 Work 保险库 Private 的新项目"},
        {L::EN_US, [] { return P::CopyAddressFieldStreetLabel{}.more_actions(); },
         "street street. More Actions More Actions"},
        {L::EN_US, [] { return P::CopyPrivateLinkSubLabel{"Team"}.more_actions(); },
         "for anyone with access to Team for anyone with access to Team. More Actions More Actions"},
    };
    expect_cases(doubled, /*doubled=*/true);
    use(L::DE, true);
    EXPECT_EQ(P::CreateVaultLoadingTitle{}.localize<std::string>().size(), 17u);
    use(L::RU, true);
    EXPECT_EQ(P::CopyVaultUuidActionLabel{}.localize<std::string>().size(), 231u);

    const std::vector<Case> plain = {
        {L::RU, [] { return P::CopyAddressFieldStreetLabel{}.more_actions(); }, "yлица. Дополнительные действия"},
        {L::EN_US, [] { return P::CopyItemSuccess_{"Work"}.more_actions(); },
         "Item duplicated to \u201cWork.\u201d. More Actions"},
        {L::DE, [] { return P::CrashReportAlertMessage{}.more_actions(); },
         "Möchten Sie einen anonymen Bericht an den Quorvel-Support senden?. Mehr Aktionen"},
        {L::EN_US, [] { return P::CreateNewItemAccessibility{"Work", "Private"}.more_actions(); },
         "New item in account Work, vault Private . More Actions"},
        {L::DE, [] { return P::CopyURL{}.more_actions(); }, "URL kopieren. Mehr Aktionen"},
    };
    expect_cases(plain);
}

TEST(CopyCreateCredentialDisplay, EqualityAndWidthFollowTheCurrentText) {
    use(L::FR);
    expect_equality(P::CopyProvinceLabel{}, "province", true, "CopyProvinceLabel");
    use(L::DE);
    expect_equality(P::CopyProvinceLabel{}, "province", false, "CopyProvinceLabel");
    expect_equality(P::CopyReferenceLabel{}, "referenz", true, "CopyReferenceLabel");
    use(L::EN_US);
    expect_equality(P::CopyItemJsonLabel{}, "item JSON", false, "CopyItemJsonLabel");
    expect_equality(P::CopyRegionLabel{}, "region ", false, "CopyRegionLabel");
    use(L::JA);
    expect_equality(P::ItemEditMonthYearFieldTitleLabel{}, "月/年", false, "ItemEditMonthYearFieldTitleLabel");

    // Width and precision count characters, not bytes.
    use(L::JA);
    std::ostringstream ja;
    ja << std::setw(4) << std::left << P::CopyDistrictLabel{};
    EXPECT_EQ(ja.str(), "地区  ");
    use(L::ZH_CN);
    std::ostringstream zh;
    zh << std::setw(6) << std::left << P::Created{};
    EXPECT_EQ(zh.str(), "创建时间  ");
    use(L::EN_US);
    std::ostringstream en;
    en << std::setw(10) << std::right << P::Decline{};
    EXPECT_EQ(en.str(), "   Decline");
}

}  // namespace
