// A phrase's display through {fmt}: precision and width count characters, whatever the script.
// Width, fill and alignment without precision are the stream display's and tested there.

#include <qv_localization/qv_localization.hpp>
#ifdef FMT_VERSION
#error "the main header must not pull in {fmt}"
#endif
#include <qv_localization/fmt.hpp>

#include <string>

#include <gtest/gtest.h>

namespace {

using namespace qv_localization;
using L = SupportedLocales;
namespace P = Phrase;

TEST(PhraseFormat, PrecisionCutsWholeCharactersAndWidthCountsThem) {
    const struct {
        L locale;
        bool doubled;
        std::string (*format)();
        std::string expected;
    } cases[] = {
        {L::EN_US, false, [] { return fmt::format("{:*^8.4}", P::DetailsWindow{}); }, "**View**"},
        {L::EN_US, false, [] { return fmt::format("{:.4}", P::Archive{}); }, "Arch"},
        {L::EN_US, false, [] { return fmt::format("{:.6}", P::AssetLinkVerificationForAuthFailedTitle{}); }, "Unable"},
        {L::EN_US, false, [] { return fmt::format("{:.7}", P::AutoFillLoadingLabel{}); }, "Loading"},
        {L::EN_US, false, [] { return fmt::format("{:.6}", P::CopyCountyTaiwanLabel{}); }, "county"},
        // Precision never splits a character: three letters are six bytes.
        {L::RU, false, [] { return fmt::format("{:.3}", P::August{}); }, "Авг"},
        {L::RU, false, [] { return fmt::format("{:.4}", P::CrashReportAlertSendButton{}); }, "Отпр"},
        {L::ZH_CN, false, [] { return fmt::format("{:.2}", P::Created{}); }, "创建"},
        // Characters, not display columns: seven characters in a width of 10 take three fills.
        {L::JA, false, [] { return fmt::format("{:.4}", P::CopyURL{}); }, "URLを"},
        {L::JA, false, [] { return fmt::format("{:10}|", P::CopyURL{}); }, "URLをコピー   |"},
        {L::JA, false, [] { return fmt::format("{:*<4}", P::CopyDistrictLabel{}); }, "地区**"},
        // Width pads what precision kept; centring puts the smaller half first.
        {L::EN_US, false, [] { return fmt::format("{:*^6.3}", P::Decline{}); }, "*Dec**"},
        {L::EN_US, false, [] { return fmt::format("{:>6.3}", P::Decline{}); }, "   Dec"},
        {L::EN_US, false, [] { return fmt::format("{:·>6.4}", P::DetailsWindow{}); }, "··View"},
        {L::EN_US, false, [] { return fmt::format("{:{}.{}}|", P::Decline{}, 5, 2); }, "De   |"},
        {L::EN_US, false, [] { return fmt::format("{0:.{1}}", P::Decline{}, 1); }, "D"},
        // No cut at all, and a cut to nothing.
        {L::EN_US, false, [] { return fmt::format("{:.50}", P::Decline{}); }, "Decline"},
        {L::EN_US, false, [] { return fmt::format("{:*<3.0}", P::Decline{}); }, "***"},
        // The doubled text is the text that is cut.
        {L::EN_US, true, [] { return fmt::format("{:.9}", P::Decline{}); }, "Decline D"},
        {L::RU, true, [] { return fmt::format("{:.11}", P::Decline{}); }, "Отклонить О"},
    };
    for (const auto& c : cases) {
        set_locale(c.locale);
        set_doubled(c.doubled);
        EXPECT_EQ(c.format(), c.expected);
    }
    set_doubled(false);
    // A phrase is a text: numeric options are refused as for any text.
    EXPECT_THROW((void)fmt::format(fmt::runtime("{:08}"), P::Decline{}), fmt::format_error);
    EXPECT_THROW((void)fmt::format(fmt::runtime("{:+}"), P::Decline{}), fmt::format_error);
    EXPECT_THROW((void)fmt::format(fmt::runtime("{:{}}"), P::Decline{}, "wide"), fmt::format_error);
    // A width or precision from an argument is bounded as a written one is, never wrapped to an
    // int: 2^32 + 2 would be a width of 2, and 3,000,000,000 no precision at all.
    EXPECT_THROW((void)fmt::format("{:.{}}", P::Decline{}, 3000000000u), fmt::format_error);
    EXPECT_THROW((void)fmt::format("{:{}}", P::Decline{}, 4294967298ull), fmt::format_error);
}

}  // namespace
