/*
 * Tests what the user sees: the error alert, the announced status text and the progress bar, first
 * by calling the view controller directly and then with a window that downloads from a loopback
 * server. Reports made to the view controller are queued, so a test runs MainQueue before it looks
 * at their effect; startDownload and setStatusText also act at once. The queue, the application,
 * the screen, the workspace and the alert and announcement hooks are shared by the whole process,
 * so the fixture resets them before and after each test.
 */
#include "InstallerTestSupport.hpp"
#include "QVDownloadViewController.hpp"
#include "https_test_server.hpp"
#include <qv_platform_testing/log_capture.hpp>

#include <qv_platform/main_queue.hpp>
#include <qv_platform/window.hpp>

using namespace qv_test;
using qv_platform::Application;
using qv_platform::MainQueue;

namespace {

struct SilentScreen : qv_platform::Screen {
    void draw(const std::vector<std::string>&) override {}
};

// The window's surroundings: a scripted alert, a recording workspace and announcement hook, no
// terminal output.
class ViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainQueue::reset();
        Application::shared().resetForTesting();
        qv_platform::setScreen(std::make_shared<SilentScreen>());
        qv_platform::Workspace::setShared(workspace_);
        // Answers the alert at once instead of waiting for a button. response_ is read when the
        // alert comes up, so a test may change it until then.
        qv_platform::Alert::setPresenter([this](const qv_platform::AlertContent& alert) {
            alerts_.push_back(alert);
            return response_;
        });
        qv_platform::setAnnouncementHook(
            [this](const qv_platform::Announcement& a) { announcements_.push_back(a); });
    }
    void TearDown() override {
        // The presenter and the announcement hook hold a pointer to this fixture, so they have to
        // be removed before it is destroyed.
        qv_platform::Alert::setPresenter(nullptr);
        qv_platform::setAnnouncementHook(nullptr);
        qv_platform::Workspace::setShared(nullptr);
        qv_platform::setScreen(nullptr);
        Application::shared().resetForTesting();
        MainQueue::reset();
    }

    // A loaded view controller whose controller knows the given processor type.
    std::shared_ptr<QVDownloadViewController> makeController(std::int32_t cpuType = 0x01000007) {
        QVAppDownloadController::Services services;
        services.sysctlbyname = cpuTypeAnswer(0, cpuType);
        auto vc = std::make_shared<QVDownloadViewController>("QVDownloadViewController", services);
        vc->loadViewIfNeeded();
        return vc;
    }

    std::shared_ptr<RecordingWorkspace> workspace_ = std::make_shared<RecordingWorkspace>();
    std::vector<qv_platform::AlertContent> alerts_;
    std::vector<qv_platform::Announcement> announcements_;
    qv_platform::ModalResponse response_ = qv_platform::kAlertFirstButtonReturn;
};

}  // namespace

TEST_F(ViewControllerTest, TheLoadedViewHasAHiddenEmptyBarAndTheController) {
    auto vc = makeController();
    EXPECT_TRUE(vc->downloadController);
    EXPECT_TRUE(vc->progressIndicator->isHidden());
    EXPECT_EQ(vc->progressIndicator->doubleValue(), 0.0);
    EXPECT_EQ(vc->contactSupportURLString,
              "https://support.quorvel.com/contact/?t=other,migrating");
}

// A support page that no browser opens is recorded; the run ends as it does when one opens it.
TEST_F(ViewControllerTest, TheAlertsTwoButtonsQuitOrOpenTheSupportPageAndQuit) {
    const std::string page = "https://support.quorvel.com/contact/?t=other,migrating";
    // 1000 is the first button, which quits, and 1001 the second, which opens the page and then
    // quits. When no browser starts, the page is still listed as asked for, one error is recorded
    // and the application terminates all the same.
    const struct {
        qv_platform::ModalResponse response;
        bool browserStarts;
        std::vector<std::string> opened;
        std::size_t records;
    } cases[] = {
        {1000, true, {}, 0},
        {1001, true, {page}, 0},
        {1001, false, {page}, 1},
    };
    for (const auto& c : cases) {
        // The queue, the terminating state and the lists outlive a row, so without these resets
        // the checks below could pass or fail on what an earlier row left.
        MainQueue::reset();
        Application::shared().resetForTesting();
        workspace_->openedURLs.clear();
        workspace_->opensURLs = c.browserStarts;
        alerts_.clear();
        response_ = c.response;
        auto vc = makeController();
        qv_platform_testing::LogCapture logs;
        vc->showError("the reason");
        EXPECT_TRUE(alerts_.empty());  // shown from the main queue, not from the caller
        MainQueue::runUntilIdle();
        ASSERT_EQ(alerts_.size(), 1u);
        EXPECT_EQ(alerts_[0].style, qv_platform::AlertStyle::Critical);
        EXPECT_EQ(alerts_[0].messageText, phrase(LocalizablePhrase::InstallerAppInstallFailed));
        EXPECT_EQ(alerts_[0].informativeText, "the reason");
        EXPECT_EQ(alerts_[0].buttons,
                  (std::vector<std::string>{
                      phrase(LocalizablePhrase::InstallerButtonTitleQuit),
                      phrase(LocalizablePhrase::InstallerButtonTitleContactSupport)}));
        EXPECT_EQ(workspace_->openedURLs, c.opened);
        EXPECT_EQ(logs.count("ERROR", "Cannot open the support page " + page + " in a browser (xdg-open)"),
                  c.records);
        EXPECT_TRUE(Application::shared().isTerminating());
    }
}

TEST_F(ViewControllerTest, TheErrorAlertIsShownEvenWhenTheViewControllerWasLetGo) {
    auto vc = makeController();
    vc->showError("late");
    // The queued alert has to carry what it needs itself, unlike status and progress reports,
    // which do nothing once the view controller has gone.
    vc.reset();
    MainQueue::runUntilIdle();
    EXPECT_EQ(alerts_.size(), 1u);
}

TEST_F(ViewControllerTest, StatusTextIsAnnouncedOnlyWithAScreenReader) {
    auto vc = makeController();
    vc->updateStatus("one");
    MainQueue::runUntilIdle();
    EXPECT_EQ(vc->statusLabel->stringValue(), "one");
    EXPECT_TRUE(announcements_.empty());

    // The screen reader is asked about at each update, so switching it on takes effect for the
    // next text on the same view controller.
    workspace_->voiceOver = true;
    vc->updateStatus("two");  // no main window: announced for no element
    MainQueue::runUntilIdle();
    ASSERT_EQ(announcements_.size(), 1u);
    EXPECT_EQ(announcements_[0].element, nullptr);
    EXPECT_EQ(announcements_[0].text, "two");
    EXPECT_EQ(announcements_[0].priority, 90);

    qv_platform::Window window("Quorvel Installer");
    window.makeKeyAndOrderFront(nullptr);
    vc->setStatusText("three");
    ASSERT_EQ(announcements_.size(), 2u);
    EXPECT_EQ(announcements_[1].element, &window);
}

TEST_F(ViewControllerTest, ProgressShowsTheBarFollowsTheTotalAndEndsIndeterminate) {
    auto vc = makeController();
    auto& bar = *vc->progressIndicator;
    vc->updateProgress(-1, -1);  // a server that sent no length
    MainQueue::runUntilIdle();
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.maxValue(), -1.0);
    EXPECT_EQ(bar.doubleValue(), -1.0);

    // Both reports wait in the queue and run in order, so the bar ends at the later one, 250 of
    // 400.
    vc->updateProgress(10, 400);
    vc->updateProgress(250, 400);
    MainQueue::runUntilIdle();
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.maxValue(), 400.0);
    EXPECT_EQ(bar.doubleValue(), 250.0);

    // The bar is filled to its maximum, 400 rather than the 250 last reported, and also turned
    // into an animated one that shows no measure.
    vc->downloadDidFinish();
    MainQueue::runUntilIdle();
    EXPECT_EQ(bar.doubleValue(), 400.0);
    EXPECT_TRUE(bar.isIndeterminate());
    EXPECT_TRUE(bar.isAnimating());

    // Reports for a view controller that has gone do nothing.
    vc->updateProgress(1, 2);
    vc->downloadDidFinish();
    vc->updateStatus("gone");
    vc.reset();
    // The 3 shows that all three reports were still queued and ran after the release; doing
    // nothing is their own decision, not the queue's.
    EXPECT_EQ(MainQueue::runUntilIdle(), 3u);
}

TEST_F(ViewControllerTest, WithoutADownloadControllerTheStartEndsInPhrase10) {
    auto vc = makeController();
    // With no controller to start, the status is still set at once, and the failure follows as an
    // alert from the main queue.
    vc->downloadController.reset();
    vc->startDownload();
    EXPECT_EQ(vc->statusLabel->stringValue(),
              phrase(LocalizablePhrase::InstallerStatusDownloading));
    MainQueue::runUntilIdle();
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0].informativeText,
              phrase(LocalizablePhrase::InstallerErrorStartingDownlaod));
}

namespace {

// The window with the view controller, downloading from a loopback server.
class WindowDownloadTest : public ViewControllerTest {
protected:
    void SetUp() override {
        ViewControllerTest::SetUp();
        server_ = std::make_unique<HttpsTestServer>(box_.path());
        host_.emplace("QV_DOWNLOAD_HOST", server_->host());
        ca_.emplace("QV_TLS_CA_FILE", server_->caFile().string());
    }
    void TearDown() override {
        // The window is the first to go, and with it its hold on the view controller, while the
        // server and the hooks of the base fixture are still in place.
        window_.reset();
        server_.reset();
        ViewControllerTest::TearDown();
    }
    // Shows the window and runs the main queue until the alert has been answered.
    template <class Controller = QVDownloadViewController>
    std::shared_ptr<QVDownloadViewController> runUntilAlert() {
        QVAppDownloadController::Services services;
        services.sysctlbyname = cpuTypeAnswer(0, 0x01000007);
        auto vc = std::make_shared<Controller>("QVDownloadViewController", services);
        window_ = std::make_unique<qv_platform::Window>("Quorvel Installer");
        window_->makeKeyAndOrderFront(nullptr);
        // Showing the view controller in the window is what starts the download; no call to
        // startDownload is made here.
        window_->setContentViewController(vc);
        // The alert is presented from the main queue on this thread, so alerts_ needs no lock, and
        // the limit of 30 seconds keeps a lost alert from hanging the test.
        EXPECT_TRUE(
            MainQueue::runUntil([&] { return !alerts_.empty(); }, std::chrono::seconds(30)));
        return vc;
    }

    Sandbox box_;
    std::unique_ptr<HttpsTestServer> server_;
    std::optional<ScopedEnv> host_, ca_;
    std::unique_ptr<qv_platform::Window> window_;
};

// A window whose report of a failure returns a moment after its alert is queued, as the report
// that hands the received file over returns on the session's thread.
class SlowToReturnFromAFailure : public QVDownloadViewController {
public:
    using QVDownloadViewController::QVDownloadViewController;
    void showError(const std::string& message) override {
        // The alert is queued first and the delay comes after it, so the main thread can answer
        // the alert while this call has not yet returned. Sleeping first would merely delay the
        // alert.
        QVDownloadViewController::showError(message);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
};

}  // namespace

TEST_F(WindowDownloadTest, EachFailedDownloadReachesTheAlertWithItsText) {
    const struct {
        Reply reply;
        LocalizablePhrase phrase;
        bool barShown;
    } cases[] = {
        {Reply(404, "<html>gone</html>"), LocalizablePhrase::InstallerErrorAppUnavailableToDownload,
         true},
        {Reply::cut(std::string(500000, 'q'), 200000),
         LocalizablePhrase::InstallerErrorCannotFinishDownload, true},
    };
    for (const auto& c : cases) {
        MainQueue::reset();
        Application::shared().resetForTesting();
        alerts_.clear();
        server_->route("/mac/Quorvel-latest-x86_64.zip", c.reply);
        auto vc = runUntilAlert();
        ASSERT_EQ(alerts_.size(), 1u);
        EXPECT_EQ(alerts_[0].informativeText, phrase(c.phrase));
        EXPECT_EQ(vc->statusLabel->stringValue(),
                  phrase(LocalizablePhrase::InstallerStatusDownloading));
        EXPECT_EQ(!vc->progressIndicator->isHidden(), c.barShown);
        EXPECT_TRUE(Application::shared().isTerminating());
    }
}

TEST_F(WindowDownloadTest, ASecondStartWhileTheDownloadRunsStartsNothing) {
    server_->route("/mac/Quorvel-latest-x86_64.zip", Reply(404, "no"));
    auto vc = runUntilAlert();
    // The first download has already failed and its alert been answered by now, so no transfer is
    // under way. The two further starts must still leave this same task in place.
    const auto task = vc->downloadController->downloadTask();
    vc->viewDidAppear();
    vc->startDownload();
    EXPECT_EQ(vc->downloadController->downloadTask(), task);
    // A request that should not come cannot be waited for, so this gives one time to reach the
    // server before the count is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server_->requests().size(), 1u);
    EXPECT_EQ(alerts_.size(), 1u);
}

// The alert of a failure in the report that hands the received file over is answered before that
// report has returned: the run ends only once the task has ended, the received file that the
// installation did not take removed by then.
TEST_F(WindowDownloadTest, AnAnsweredAlertEndsTheRunOnlyOnceTheReceivedFileIsGone) {
    const auto temporary = box_ / "tmp";
    std::filesystem::create_directories(temporary);
    ScopedEnv tmpdir("TMPDIR", temporary.string());
    ScopedEnv noApplications("QV_APPLICATIONS_DIR", "");  // the installation fails before it takes the file
    server_->route("/mac/Quorvel-latest-x86_64.zip", Reply(200, std::string(100000, 'z')));
    runUntilAlert<SlowToReturnFromAFailure>();
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0].informativeText, phrase(LocalizablePhrase::InstallerErrorCannotAccessAppsFolder));
    EXPECT_TRUE(Application::shared().isTerminating());
    // Checked with no further wait. The failing report still sleeps for 300 ms after queuing its
    // alert, so a run that ended as soon as the alert was answered would find the file still here.
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}
