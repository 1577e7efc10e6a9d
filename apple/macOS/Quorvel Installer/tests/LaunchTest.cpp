#include "InstallerTestSupport.hpp"
#include "NSWorkspace+Launch.hpp"
#include "test_bundle.hpp"

#include <qv_platform/window.hpp>
#include <qv_platform_testing/log_capture.hpp>

#include <sys/stat.h>
#include <unistd.h>

using namespace qv_test;
using qv_platform::LaunchOption;

TEST(LaunchApp, OptionsAndConfigurationFollowTheFlagAndWhatIsGiven) {
    RecordingWorkspace ws;
    EXPECT_FALSE(launchApp(ws, "/Applications/Quorvel.app", false, std::nullopt, std::nullopt));
    const std::map<std::string, std::string> env{{"A", "1"}};
    const std::vector<std::string> args{"--x"};
    EXPECT_FALSE(launchApp(ws, "/Applications/Quorvel.app", true, env, args));
    ASSERT_EQ(ws.launches.size(), 2u);
    EXPECT_EQ(ws.launches[0].options, static_cast<unsigned>(LaunchOption::Async));
    EXPECT_FALSE(ws.launches[0].configuration.environment);
    EXPECT_FALSE(ws.launches[0].configuration.arguments);
    EXPECT_EQ(ws.launches[1].options, LaunchOption::Async | LaunchOption::WithoutAddingToRecents |
                                          LaunchOption::WithoutActivation);
    EXPECT_EQ(ws.launches[1].configuration.environment, env);
    EXPECT_EQ(ws.launches[1].configuration.arguments, args);
    for (const auto& launch : ws.launches)
        EXPECT_EQ(launch.configuration.startTimeOut, std::chrono::seconds(kLaunchTimeOutSeconds));
}

// A platform failure is carried; a start not confirmed within the time-out is the time-out.
TEST(LaunchApp, AFailureOrAStartNotConfirmedIsCarried) {
    const struct {
        const char* name;
        std::optional<qv_platform::PlatformError> failure;
        bool confirmed;
        LaunchError::Kind kind;
    } cases[] = {{"platform failure", qv_platform::PlatformError{"NSPOSIXErrorDomain", 2, "gone"}, true,
                  LaunchError::Kind::launchError},
                 {"start not confirmed", std::nullopt, false, LaunchError::Kind::timeOut}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWorkspace ws;
        ws.launchFailure = c.failure;
        ws.confirmsStart = c.confirmed;
        const auto failure = launchApp(ws, "/nowhere/Quorvel.app", false, std::nullopt, std::nullopt);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), c.kind);
        if (c.failure) {
            EXPECT_EQ(failure->error().code, 2);
        } else {
            EXPECT_EQ(failure->seconds(), kLaunchTimeOutSeconds);
        }
    }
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
    void TearDown() override {
        qv_platform::Workspace::setShared(nullptr);
        qv_platform::Application::shared().resetForTesting();
    }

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

// Each way the application is not launched, with the one record it leaves; the installed
// application stays.
TEST_F(CleanUpAndQuitTest, AFailedLaunchLeavesTheInstallerInPlaceAndShowsPhrase7) {
    const auto program = box_ / "Applications" / "Quorvel.app" / "Contents" / "MacOS" / "Quorvel";
    const auto unconfirmed = std::make_shared<RecordingWorkspace>();
    unconfirmed->confirmsStart = false;
    const struct {
        const char* name;
        bool namesNoExecutable;  // a Quorvel.app that names no executable, else none
        std::shared_ptr<RecordingWorkspace> workspace;  // none: the Linux one
        bool othersMayChangeTheProgram;
        std::string record;
        std::size_t launches;  // that the recording workspace saw
    } cases[] = {
        {"no application", false, nullptr, false, "Error in launching app: NSPOSIXErrorDomain 2", 0},
        {"no executable named", true, nullptr, false, "Error in launching app: NSPOSIXErrorDomain 8", 0},
        {"start not confirmed", false, unconfirmed, false, "Error in launching app: request timed out", 1},
        {"a program that others may change", false, std::make_shared<RecordingWorkspace>(), true,
         "Not launching the application: another account could change " + program.string(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.namesNoExecutable) writeInfoPlist(box_ / "Applications" / "Quorvel.app", "");
        if (c.othersMayChangeTheProgram) {
            makeScriptBundle(box_ / "Applications" / "Quorvel.app", "Quorvel", "exit 0");
            ASSERT_EQ(chmod(program.c_str(), 0777), 0);
        }
        qv_platform::Workspace::setShared(c.workspace);
        auto delegate = std::make_shared<RecordingDelegate>();
        qv_platform_testing::LogCapture logs;
        controller(delegate)->cleanUpAndQuit(box_ / "Applications");
        EXPECT_EQ(logs.count("ERROR", c.record), 1u);
        if (c.workspace) {
            EXPECT_EQ(c.workspace->launches.size(), c.launches);
        }
        EXPECT_EQ(delegate->errors,
                  std::vector<std::string>{phrase(LocalizablePhrase::InstallerErrorCannotOpen)});
        EXPECT_TRUE(std::filesystem::exists(installer_ / "Contents" / "Info.plist"));
        EXPECT_FALSE(std::filesystem::exists(box_ / "Trash" / "files"));
        EXPECT_FALSE(qv_platform::Application::shared().isTerminating());
    }
}
