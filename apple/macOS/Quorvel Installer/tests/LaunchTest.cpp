#include "InstallerTestSupport.hpp"
#include "NSWorkspace+Launch.hpp"
#include "test_bundle.hpp"

#include <qv_platform/window.hpp>

using namespace qv_test;
using qv_platform::LaunchOption;

TEST(LaunchApp, OptionsAndConfigurationFollowTheFlagAndWhatIsGiven) {
    RecordingWorkspace ws;
    EXPECT_FALSE(launchApp(ws, "/Applications/Quorvel.app", false, std::nullopt, std::nullopt, std::nullopt));
    const std::map<std::string, std::string> env{{"A", "1"}};
    const std::vector<std::string> args{"--x"};
    EXPECT_FALSE(launchApp(ws, "/Applications/Quorvel.app", true, env, args, 65534));
    ASSERT_EQ(ws.launches.size(), 2u);
    EXPECT_EQ(ws.launches[0].options, static_cast<unsigned>(LaunchOption::Async));
    EXPECT_FALSE(ws.launches[0].configuration.environment);
    EXPECT_FALSE(ws.launches[0].configuration.arguments);
    EXPECT_FALSE(ws.launches[0].configuration.account);
    EXPECT_EQ(ws.launches[1].options, LaunchOption::Async | LaunchOption::WithoutAddingToRecents |
                                          LaunchOption::WithoutActivation);
    EXPECT_EQ(ws.launches[1].configuration.environment, env);
    EXPECT_EQ(ws.launches[1].configuration.arguments, args);
    EXPECT_EQ(ws.launches[1].configuration.account, 65534u);
}

TEST(LaunchApp, APlatformFailureIsCarried) {
    RecordingWorkspace ws;
    ws.launchFailure = qv_platform::PlatformError{"NSPOSIXErrorDomain", 2, "gone"};
    const auto failure = launchApp(ws, "/nowhere/Quorvel.app", false, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), LaunchError::Kind::launchError);
    EXPECT_EQ(failure->error().code, 2);
}

namespace {

// An Applications folder, an installer bundle and a Trash in a sandbox, with the real
// workspace and file manager.
class CleanUpAndQuitTest : public ::testing::Test {
protected:
    void SetUp() override {
        qv_platform::Application::shared().resetForTesting();
        std::filesystem::create_directories(box_ / "Applications");
        makeScriptBundle(installer_, "Quorvel Installer", "exit 0");
    }
    void TearDown() override { qv_platform::Application::shared().resetForTesting(); }

    std::shared_ptr<QVAppDownloadController> controller(
        std::shared_ptr<RecordingDelegate> delegate) {
        QVAppDownloadController::Services services;
        services.mainBundle = qv_platform::Bundle::at(installer_);
        return std::make_shared<QVAppDownloadController>(delegate, services);
    }

    Sandbox box_;
    std::filesystem::path installer_ = box_ / "Quorvel Installer.app";
    ScopedEnv trash_{"QV_TRASH_DIR", (box_ / "Trash").string()};
};

}  // namespace

TEST_F(CleanUpAndQuitTest, ASuccessfulLaunchPutsTheInstallerInTheTrashAndEndsTheRun) {
    const auto marker = box_ / "launched.txt";
    makeScriptBundle(box_ / "Applications" / "Quorvel.app", "Quorvel",
                     "echo started > '" + marker.string() + "'");
    auto delegate = std::make_shared<RecordingDelegate>();
    controller(delegate)->cleanUpAndQuit(box_ / "Applications");

    EXPECT_TRUE(waitForFile(marker));
    EXPECT_FALSE(std::filesystem::exists(installer_));
    EXPECT_TRUE(std::filesystem::exists(box_ / "Trash" / "files" / "Quorvel Installer.app" /
                                        "Contents" / "Info.plist"));
    EXPECT_TRUE(qv_platform::Application::shared().isTerminating());
    EXPECT_TRUE(delegate->errors.empty());
}

TEST_F(CleanUpAndQuitTest, AProgramOutsideABundleLeavesItsFolderInPlace) {
    makeScriptBundle(box_ / "Applications" / "Quorvel.app", "Quorvel", "exit 0");
    const auto folder = box_ / "bin";
    std::filesystem::create_directories(folder);
    QVAppDownloadController::Services services;
    services.mainBundle = qv_platform::Bundle::at(folder);
    QVAppDownloadController(std::make_shared<RecordingDelegate>(), services)
        .cleanUpAndQuit(box_ / "Applications");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(qv_platform::Application::shared().isTerminating());
}

TEST_F(CleanUpAndQuitTest, AFailedLaunchLeavesTheInstallerInPlaceAndShowsPhrase7) {
    // No Quorvel.app, and one that names no executable.
    for (const bool present : {false, true}) {
        if (present) writeInfoPlist(box_ / "Applications" / "Quorvel.app", "");
        auto delegate = std::make_shared<RecordingDelegate>();
        controller(delegate)->cleanUpAndQuit(box_ / "Applications");
        EXPECT_EQ(delegate->errors,
                  std::vector<std::string>{phrase(LocalizablePhrase::InstallerErrorCannotOpen)});
        EXPECT_TRUE(std::filesystem::exists(installer_ / "Contents" / "Info.plist"));
        EXPECT_FALSE(std::filesystem::exists(box_ / "Trash" / "files"));
        EXPECT_FALSE(qv_platform::Application::shared().isTerminating());
    }
}
