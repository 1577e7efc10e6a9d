// The native wrapper, through the shared library as an application links it.

#include <string>

#include <gtest/gtest.h>

#include <QuorvelCoreLocalization/CoreLocalization.hpp>
#include <qv_localization/qv_localization.hpp>

namespace {

using namespace qv_localization;

TEST(Wrapper, GivesTheTextOfTheCInterface) {
    set_locale(SupportedLocales::EN_US);
    set_doubled(true);
    EXPECT_EQ(CoreLocalization::localized(LocalizablePhrase::InstallerButtonTitleQuit), "Quit Quit");
    set_doubled(false);
    set_locale(SupportedLocales::ZH_TW);
    EXPECT_EQ(CoreLocalization::localized(LocalizablePhrase::InstallerButtonTitleQuit), "結束");
    EXPECT_EQ(CoreLocalization::localized(LocalizablePhrase::InstallerErrorCannotValidateDownload),
              Phrase::InstallerErrorCannotValidateDownload{}.localize<std::string>());
}

TEST(Wrapper, NullGivesTheEmptyString) {
    EXPECT_EQ(CoreLocalization::localized(static_cast<LocalizablePhrase>(49)), "");
}

// The C++ library interface reached through the shared library: phrase types, more_actions,
// equality, display and plural choice all resolve to its exported functions.
TEST(SharedLibrary, CppInterface) {
    set_locale(SupportedLocales::DE);
    set_doubled(false);
    EXPECT_EQ(Phrase::ExitMenuTitle{}.more_actions(), "Beenden. Mehr Aktionen");
    EXPECT_TRUE(Phrase::ExitMenuTitle{} == "Beenden");
    EXPECT_EQ(human_readable(SupportedLocales::PT_BR), "Português (BR)");
    EXPECT_EQ(Phrase::InstallExtensionModalWarningMessage{2}.localize<std::string>(),
              "Quorvel will be blocked on this device in 2 days if you don’t install the extension.");
}

}  // namespace
