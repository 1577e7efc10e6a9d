// End-to-end runs of the installer program: a loopback HTTPS server with a certificate
// authority made for the run serves the archive, and the installer installs into a sandbox.
// After every run no temporary folder is left, and a user who had the application still has
// the old or the new one.

#include "https_test_server.hpp"
#include "installer_sandbox.hpp"

#include <qv_platform_testing/terminal_model.hpp>

#include <qv_platform/distributed_notifications.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qv_e2e::AppOptions;
using qv_e2e::InstallerSandbox;
using qv_e2e::RunOptions;
using qv_e2e::RunResult;
using qv_e2e::TerminalOptions;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// The window's texts, byte for byte.
constexpr const char* kDownloading = "Downloading Quorvel…";
constexpr const char* kInstalling = "Installing Quorvel…";
constexpr const char* kCannotMove =
    "We weren’t able to move Quorvel into your Applications folder. Try again or contact support.";
constexpr const char* kCannotUnzip = "We weren’t able to unzip the downloaded file. Try again or contact support.";
constexpr const char* kCannotValidate =
    "We weren’t able to validate the downloaded file. Try again or contact support.";
constexpr const char* kCannotOpen = "We weren’t able to open the Quorvel app. Try again or contact support.";
constexpr const char* kUnavailable = "We weren’t able to download Quorvel. Try again or contact support.";
constexpr const char* kCannotFinish =
    "We weren’t able to finish downloading Quorvel. Try again or contact support.";
constexpr const char* kAlertTitle = "Something Went Wrong Installing Quorvel";

class InstallerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(sandbox_.root().empty());
        ASSERT_TRUE(fs::exists(sandbox_.installerBundle() / "Contents/_CodeSignature"));
        server_ = std::make_unique<qv_test::HttpsTestServer>(sandbox_.root() / "server");
        setenv("QV_NOTIFICATIONS_DIR", sandbox_.notifications().c_str(), 1);
    }

    void TearDown() override {
        if (ran_) {
            EXPECT_THAT(sandbox_.leftovers(), ::testing::IsEmpty());
            if (oldMarker_) {
                EXPECT_THAT(sandbox_.installedMarker(), ::testing::AnyOf(oldMarker_, "v2"));
            }
        }
        if (HasFailure()) std::cerr << "--- installer output ---\n" << result_.output << "---\n";
        unsetenv("QV_NOTIFICATIONS_DIR");
    }

    void serve(std::string archive) { server_->route(InstallerSandbox::archivePath(), qv_test::Reply(200, std::move(archive))); }
    void placeOldVersion() {
        sandbox_.placeApp(sandbox_.installedApp(), "v1");
        oldMarker_ = "v1";
    }
    const RunResult& install(const RunOptions& options = {}) {
        ran_ = true;
        result_ = sandbox_.runInstaller(server_->host(), server_->caFile(), options);
        EXPECT_EQ(result_.exitStatus, 0);
        return result_;
    }
    bool installerTrashed() const {
        return !fs::exists(sandbox_.installerBundle()) &&
               ::testing::Value(sandbox_.trashedNames(), Contains("Quorvel Installer.app"));
    }
    // The run ended with the alert that carries this text, and left the installer in place.
    void expectFailureAlert(const std::string& text) {
        EXPECT_THAT(result_.output, HasSubstr(kAlertTitle));
        EXPECT_THAT(result_.output, HasSubstr(text));
        EXPECT_TRUE(fs::exists(sandbox_.installerBundle()));
    }

    InstallerSandbox sandbox_;
    std::unique_ptr<qv_test::HttpsTestServer> server_;
    RunResult result_;
    bool ran_ = false;
    std::optional<std::string> oldMarker_;
};

TEST_F(InstallerEndToEnd, FirstInstallation) {
    serve(sandbox_.archive({}));
    auto observer = qv_platform::DistributedNotificationObserver::make();
    ASSERT_TRUE(observer);

    install();

    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    EXPECT_TRUE(sandbox_.waitForEvent("launched v2", 30s));
    EXPECT_TRUE(installerTrashed());
    EXPECT_THAT(result_.output, HasSubstr(kDownloading));
    EXPECT_THAT(result_.output, HasSubstr(kInstalling));
    EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
    EXPECT_THAT(server_->requests(), ::testing::ElementsAre(InstallerSandbox::archivePath()));
    std::vector<std::string> posted;
    while (auto name = observer->next(500ms)) posted.push_back(*name);
    EXPECT_EQ(posted.size(), 10u);
    EXPECT_EQ(posted.front(), "com.morvane.quorvel.QuitAppForUpdate");
    EXPECT_EQ(posted.back(), "com.morvane.QuitNativeMessageHostApp");
}

TEST_F(InstallerEndToEnd, SpeaksTheChosenLanguage) {
    serve(sandbox_.archive({}));
    RunOptions options;
    options.environment["QV_LOCALE"] = "de";

    install(options);

    EXPECT_THAT(result_.output, HasSubstr("Quorvel wird heruntergeladen…"));
    EXPECT_THAT(result_.output, HasSubstr("Quorvel wird installiert…"));
    EXPECT_EQ(sandbox_.installedMarker(), "v2");
}

TEST_F(InstallerEndToEnd, UpdateOverARunningCopyQuitsReplacesAndLaunches) {
    placeOldVersion();
    const pid_t old = sandbox_.startApp(sandbox_.installedApp());
    ASSERT_GT(old, 0);
    serve(sandbox_.archive({}));

    install();

    EXPECT_THAT(sandbox_.events(), Contains("quit v1"));
    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    EXPECT_TRUE(sandbox_.waitForEvent("launched v2", 30s));
    EXPECT_TRUE(installerTrashed());
}

TEST_F(InstallerEndToEnd, PreviousMajorVersionIsArchivedAndTrashed) {
    const auto seven = sandbox_.applications() / "Quorvel 7.app";
    sandbox_.placeApp(seven, "seven", "com.quorvel.quorvel7");
    serve(sandbox_.archive({}));

    install();

    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    EXPECT_FALSE(fs::exists(seven));
    EXPECT_TRUE(fs::exists(sandbox_.applications() / "Quorvel 7.app.zip"));
    EXPECT_THAT(sandbox_.trashedNames(), Contains("Quorvel 7.app"));
    EXPECT_THAT(result_.output, Not(HasSubstr("Remove Quorvel 7")));
}

TEST_F(InstallerEndToEnd, FiveArchivesOfThePreviousMajorVersionGiveTheWarningAndTheInstallCompletes) {
    const auto seven = sandbox_.applications() / "Quorvel 7.app";
    sandbox_.placeApp(seven, "seven", "com.quorvel.quorvel7");
    std::ofstream(sandbox_.applications() / "Quorvel 7.app.zip") << "old";
    for (int k = 2; k <= 5; ++k)
        std::ofstream(sandbox_.applications() / ("Quorvel 7.app." + std::to_string(k) + ".zip")) << "old";
    serve(sandbox_.archive({}));

    install();

    EXPECT_TRUE(fs::exists(seven));
    EXPECT_THAT(result_.output, HasSubstr("Remove Quorvel 7"));
    EXPECT_THAT(result_.output, HasSubstr("Installation succeeded but the previous version could not be removed."));
    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    EXPECT_TRUE(sandbox_.waitForEvent("launched v2", 30s));
    EXPECT_TRUE(installerTrashed());
}

struct FailureCase {
    const char* name;
    const char* alert;
    bool unpacks;  // the body reached the unpacking step
};

class InstallerFailure : public InstallerEndToEnd, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InstallerFailure, EndsWithItsAlertAndKeepsTheOldApplication) {
    const std::string name = GetParam().name;
    placeOldVersion();
    const std::string good = sandbox_.archive({});
    if (name == "NotFound") {
        server_->setFallback([](const std::string&) { return qv_test::Reply(404, "<html>not found</html>"); });
    } else if (name == "ErrorAnswerWithAnArchiveBody") {
        // Even a valid archive in an error answer is not installed.
        server_->route(InstallerSandbox::archivePath(), qv_test::Reply(500, good));
    } else if (name == "ConnectionCutMidDownload") {
        server_->route(InstallerSandbox::archivePath(), qv_test::Reply::cut(good, good.size() / 2));
    } else if (name == "TruncatedArchive") {
        serve(good.substr(0, good.size() / 2));
    } else {
        AppOptions options;
        if (name == "NoQuorvelAppAtTheTop") options.topName = "Other.app";
        if (name == "AnotherTeam") options.team = "OTHERTEAM1";
        if (name == "NewApplicationFailsToLaunch") options.launchable = false;
        if (name == "ChangedFile")
            options.afterSigning = [](const fs::path& bundle) {
                std::ofstream(bundle / "Contents/Resources/marker", std::ios::app) << "!";
            };
        serve(sandbox_.archive(options));
    }

    install();

    expectFailureAlert(GetParam().alert);
    EXPECT_FALSE(sandbox_.waitForEvent("launched", 0s));
    if (name == "NewApplicationFailsToLaunch") {
        EXPECT_EQ(sandbox_.installedMarker(), "v2");  // installed, only the launch failed
    } else {
        EXPECT_EQ(sandbox_.installedMarker(), "v1");
    }
    EXPECT_EQ(result_.output.find(kInstalling) != std::string::npos, GetParam().unpacks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerFailure,
    ::testing::Values(FailureCase{"NotFound", kUnavailable, false},
                      FailureCase{"ErrorAnswerWithAnArchiveBody", kUnavailable, false},
                      FailureCase{"ConnectionCutMidDownload", kCannotFinish, false},
                      FailureCase{"TruncatedArchive", kCannotUnzip, true},
                      FailureCase{"NoQuorvelAppAtTheTop", kCannotValidate, true},
                      FailureCase{"ChangedFile", kCannotValidate, true},
                      FailureCase{"AnotherTeam", kCannotValidate, true},
                      FailureCase{"NewApplicationFailsToLaunch", kCannotOpen, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A read-only Applications folder: the move takes the privileged way. Running as the superuser
// with the real user "nobody" lets the writability tests see a folder the user may not write
// while the privileged command still runs without a password prompt.
class ReadOnlyApplicationsFolder : public InstallerEndToEnd {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to stand in for the administrator";
        InstallerEndToEnd::SetUp();
        if (!sandbox_.prepareForUnprivilegedRun()) GTEST_SKIP() << "patchelf is needed to run the installer as another user";
        placeOldVersion();
        serve(sandbox_.archive({}));
        chmod(sandbox_.applications().c_str(), 0555);
    }
};

TEST_F(ReadOnlyApplicationsFolder, PrivilegedMoveReplacesTheApplication) {
    RunOptions options;
    options.asUnprivilegedUser = true;
    install(options);
    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    EXPECT_TRUE(sandbox_.waitForEvent("launched v2", 30s));
    EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
}

TEST_F(ReadOnlyApplicationsFolder, RefusedAuthorizationKeepsTheOldApplication) {
    RunOptions options;
    options.asUnprivilegedUser = true;
    options.environment["QV_AUTHORIZATION_REFUSE"] = "1";
    install(options);
    expectFailureAlert(kCannotMove);
    EXPECT_EQ(sandbox_.installedMarker(), "v1");
}

// What a user sees who starts the installer from a shell: the run on a pseudo-terminal, and
// the screen it leaves behind. The window keeps the top rows (title once, status, bar); what
// else appears is the alert beneath it, and log records only when asked for.
class InstallerOnTerminal : public InstallerEndToEnd {
protected:
    std::vector<std::string> runOnTerminal(const TerminalOptions& terminal, const RunOptions& options = {}) {
        ran_ = true;
        result_ = sandbox_.runInstallerOnTerminal(server_->host(), server_->caFile(), terminal, options);
        EXPECT_EQ(result_.exitStatus, 0);
        qv_platform_testing::TerminalModel model(terminal.columns, terminal.rows);
        model.feed(result_.output);
        return model.rows();
    }
    void answerNotFound() {
        server_->setFallback([](const std::string&) { return qv_test::Reply(404, "<html>not found</html>"); });
    }
    std::string logFile() const { return qv_e2e::readFile(sandbox_.logs() / "QuorvelInstaller.log"); }

    static constexpr const char* kTitle = "Quorvel Installer";
    static constexpr const char* kButtons = "  [1] Quit  [2] Contact Support";
};

bool isBarLine(const std::string& row) { return row.starts_with("[") && row.find(']') != std::string::npos; }

TEST_F(InstallerOnTerminal, SuccessfulRunInAWindowNarrowerThanTheBar) {
    serve(sandbox_.archive({}));
    const auto rows = runOnTerminal({40, 24, {}});

    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows[0], kTitle);
    EXPECT_EQ(rows[1], kInstalling);
    EXPECT_TRUE(isBarLine(rows[2])) << rows[2];
    EXPECT_LT(rows[2].size(), 40u);
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 3, rows.end()), std::vector<std::string>(21));
    EXPECT_THAT(logFile(), HasSubstr("Starting download"));  // the records went to the log file
}

TEST_F(InstallerOnTerminal, FailedRunShowsTheAlertBeneathTheWindowAndAsksAgainAfterAWrongAnswer) {
    answerNotFound();
    const auto rows = runOnTerminal({100, 30, {"9\n", "1\n"}});

    ASSERT_EQ(rows.size(), 30u);
    EXPECT_TRUE(rows[2].empty() || isBarLine(rows[2])) << rows[2];
    std::vector<std::string> expected = {kTitle, kDownloading, rows[2], "",
                                         std::string("(!) ") + kAlertTitle, kUnavailable,
                                         kButtons, "> 9", kButtons, "> 1"};
    expected.resize(30);
    EXPECT_EQ(rows, expected);
    EXPECT_THAT(logFile(), HasSubstr("404"));
    EXPECT_TRUE(fs::exists(sandbox_.installerBundle()));
}

TEST_F(InstallerOnTerminal, LogRecordsAskedForOnTheTerminalScrollBeneathTheWindow) {
    answerNotFound();
    RunOptions options;
    options.environment["QV_LOG_TO_STDERR"] = "1";
    // Few rows: the records and the alert scroll past, the window stays.
    const auto rows = runOnTerminal({100, 12, {"1\n"}}, options);

    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0], kTitle);
    EXPECT_EQ(rows[1], kDownloading);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), kTitle), 1);
    EXPECT_THAT(rows, Contains(HasSubstr("ERROR")));
    EXPECT_THAT(std::vector<std::string>(rows.end() - 4, rows.end()),
                ::testing::ElementsAre(kUnavailable, kButtons, "> 1", ""));
}

}  // namespace
