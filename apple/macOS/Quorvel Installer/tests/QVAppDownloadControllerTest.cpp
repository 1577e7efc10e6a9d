/*
 * Tests the download controller from its processor query and bundle version to the address it
 * builds and the reports its delegate gets, and then the check of the path settings. The first
 * tests script the query through Services and need no server. The fixture further down serves
 * replies over loopback HTTPS, starts the controller and waits until the session has let go of it.
 * Host, certificate file and folders are passed through environment variables, so they are set
 * before the code that reads them runs.
 */
#include "InstallerTestSupport.hpp"
#include "QVInstallerSettings.hpp"
#include "https_test_server.hpp"
#include "test_bundle.hpp"

using namespace qv_test;
using Services = QVAppDownloadController::Services;

namespace {

// The result is the status that the scripted query returns and cpuType the value it delivers, so
// -1 with a known type still stands for a failed query. A caller that passes a counter keeps its
// own reference and can read it after the services have gone into a controller.
Services servicesWithCpu(int result, std::int32_t cpuType,
                         std::shared_ptr<std::atomic<int>> calls = {}) {
    Services s;
    s.sysctlbyname = cpuTypeAnswer(result, cpuType, std::move(calls));
    // No bundle stands at this path, so the program that runs the tests cannot decide the channel.
    // Tests about the channel or the address put in a bundle of their own.
    s.mainBundle = qv_platform::Bundle::at("/nonexistent/Quorvel Installer.app");
    return s;
}

}  // namespace

// Only value & 0xFF counts. 0x02000107 has a bit set just above the low byte and still gives 7,
// hence x86_64, while 0x01000012 gives 0x12, which is 18 and unknown. A failed query wins over the
// value: -1 with 7 is cannotFetchArchitecture, not x86_64.
TEST(QVAppDownloadController, ProcessorTypeComesFromTheLowEightBitsOnly) {
    using R = std::variant<QVProcessorKind, QVArchitectureError>;
    const struct {
        int result;
        std::int32_t cpuType;
        R expected;
    } cases[] = {
        {0, 0x01000007, QVProcessorKind::x86_64},
        {0, 7, QVProcessorKind::x86_64},
        {0, 0x0100000C, QVProcessorKind::arm64},
        {0, 12, QVProcessorKind::arm64},
        {0, 0x02000107, QVProcessorKind::x86_64},
        {0, 18, QVArchitectureError::unknown},
        {0, 0x01000012, QVArchitectureError::unknown},
        {0, 0, QVArchitectureError::unknown},
        {-1, 7, QVArchitectureError::cannotFetchArchitecture},
    };
    for (const auto& c : cases) {
        QVAppDownloadController controller({}, servicesWithCpu(c.result, c.cpuType));
        EXPECT_EQ(controller.currentCPUArchitecture(), c.expected) << std::hex << c.cpuType;
    }
}

// The channel word may stand anywhere in the version, in upper or lower case, so 8.10.44-bEtA is
// beta. Beta goes before nightly: nightly-beta holds both words and gives beta. An empty or
// missing version falls back to stable.
TEST(QVAppDownloadController, ReleaseChannelFromTheBundleVersion) {
    const struct {
        std::optional<std::string> version;
        QVReleaseChannel channel;
    } cases[] = {
        {"8.10.44", QVReleaseChannel::stable},    {"8.10.44-BETA.2", QVReleaseChannel::beta},
        {"8.10.44-bEtA", QVReleaseChannel::beta}, {"8.10.44-NIGHTLY", QVReleaseChannel::nightly},
        {"nightly-beta", QVReleaseChannel::beta}, {"", QVReleaseChannel::stable},
        {std::nullopt, QVReleaseChannel::stable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVAppDownloadController::releaseChannel(c.version), c.channel)
            << c.version.value_or("(none)");

    // Read from the bundle's Info.plist: a value that is not a text counts as missing.
    Sandbox box;
    const auto bundle = box / "Quorvel Installer.app";
    const struct {
        std::string entry;
        QVReleaseChannel channel;
    } bundles[] = {
        {"<key>QVBundleVersionFull</key><string>8.1-Nightly</string>", QVReleaseChannel::nightly},
        {"<key>QVBundleVersionFull</key><integer>5</integer>", QVReleaseChannel::stable},
        {"", QVReleaseChannel::stable},
    };
    for (const auto& b : bundles) {
        // All rows use the same folder, so the property list is rewritten first and the bundle
        // opened after it; the other way round a row could see the entry of the row before.
        writeInfoPlist(bundle, b.entry);
        Services s = servicesWithCpu(0, 7);
        s.mainBundle = qv_platform::Bundle::at(bundle);
        EXPECT_EQ(QVAppDownloadController({}, s).releaseChannel(), b.channel) << b.entry;
    }
}

// The name is built from two independent parts. For 8.0-beta the channel adds .BETA after latest,
// and 0x0100000C, whose low byte is 12, adds -aarch64, which gives
// Quorvel-latest.BETA-aarch64.zip. A stable version adds no channel part.
TEST(QVAppDownloadController, DownloadURLNamesTheArchiveOfChannelAndProcessorOnce) {
    ScopedEnv host("QV_DOWNLOAD_HOST", "127.0.0.1:8443");
    Sandbox box;
    const auto bundle = box / "Quorvel Installer.app";
    const struct {
        const char* version;
        std::int32_t cpuType;
        const char* path;
    } cases[] = {
        {"8.0", 0x01000007, "/mac/Quorvel-latest-x86_64.zip"},
        {"8.0", 0x0100000C, "/mac/Quorvel-latest-aarch64.zip"},
        {"8.0-beta", 0x01000007, "/mac/Quorvel-latest.BETA-x86_64.zip"},
        {"8.0-beta", 0x0100000C, "/mac/Quorvel-latest.BETA-aarch64.zip"},
        {"8.0-nightly", 0x01000007, "/mac/Quorvel-latest.NIGHTLY-x86_64.zip"},
        {"8.0-nightly", 0x0100000C, "/mac/Quorvel-latest.NIGHTLY-aarch64.zip"},
    };
    for (const auto& c : cases) {
        writeInfoPlist(bundle, std::string("<key>QVBundleVersionFull</key><string>") + c.version +
                                   "</string>");
        auto calls = std::make_shared<std::atomic<int>>(0);
        Services s = servicesWithCpu(0, c.cpuType, calls);
        s.mainBundle = qv_platform::Bundle::at(bundle);
        QVAppDownloadController controller({}, s);
        EXPECT_EQ(controller.downloadURL(), std::string("https://127.0.0.1:8443") + c.path);
        // The second call must give the same address while the count stays at 1, which shows that
        // the controller has kept the answer of its first query.
        EXPECT_EQ(controller.downloadURL(), std::string("https://127.0.0.1:8443") + c.path);
        EXPECT_EQ(*calls, 1);
    }
}

TEST(QVAppDownloadController, AnUnknownProcessorGivesNoAddressThePhrase0AlertAndNoSession) {
    // With 0 the query succeeds but delivers 18, a type that is not known; with -1 the query
    // itself fails. Both have to end in the same single error.
    for (const int result : {0, -1}) {
        auto delegate = std::make_shared<RecordingDelegate>();
        auto calls = std::make_shared<std::atomic<int>>(0);
        auto controller =
            std::make_shared<QVAppDownloadController>(delegate, servicesWithCpu(result, 18, calls));
        controller->start();
        // Read without waiting, so start has to tell the delegate before it returns when no
        // address can be built.
        EXPECT_EQ(delegate->errors,
                  std::vector<std::string>{phrase(LocalizablePhrase::InstallerErrorCannotFetch)});
        EXPECT_FALSE(controller->session());
        EXPECT_FALSE(controller->downloadURL());
        EXPECT_EQ(*calls, 1);  // the failed query is kept, not asked again
    }
}

// The reported position is min(written, expected), and the total is expected as it came. With 300
// written of 200 expected the delegate gets 200 of 200; with expected -1 the minimum is -1 as
// well. The size of the last chunk plays no part: 100 with 50 written reports 50.
TEST(QVAppDownloadController, ProgressReportsTheSmallerOfWrittenAndExpected) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto controller = std::make_shared<QVAppDownloadController>(delegate, servicesWithCpu(0, 7));
    auto session =
        qv_platform::URLSession::make(qv_platform::URLSessionConfiguration{}, controller);
    auto task = session->downloadTask("https://127.0.0.1:1/never-started");
    const struct {
        std::int64_t chunk, written, expected, current, total;
    } cases[] = {
        {5000, 5000, -1, -1, -1},  // no length sent: -1 as both
        {100, 50, 200, 50, 200},
        {10, 300, 200, 200, 200},
    };
    for (const auto& c : cases)
        controller->urlSession(*session, *task, c.chunk, c.written, c.expected);
    // This must stop the test when it fails, since the loop below indexes three entries.
    ASSERT_EQ(delegate->progress.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(delegate->progress[i].current, cases[i].current) << i;
        EXPECT_EQ(delegate->progress[i].total, cases[i].total) << i;
    }
}

namespace {

// Gives each test its own server and points the controller at it through the environment. Members
// are destroyed in reverse order of declaration, so the settings go first, then the server, and
// the folder it works in last.
class ControllerDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<HttpsTestServer>(box_.path() / "server");
        host_.emplace("QV_DOWNLOAD_HOST", server_->host());
        ca_.emplace("QV_TLS_CA_FILE", server_->caFile().string());
    }

    // Runs one download to the end of its task and returns what the delegate saw.
    RecordingDelegate::Seen run(std::int32_t cpuType = 0x01000007) {
        auto delegate = std::make_shared<RecordingDelegate>();
        auto controller =
            std::make_shared<QVAppDownloadController>(delegate, servicesWithCpu(0, cpuType));
        // Taken before the test gives up its own reference, because afterwards it is the only way
        // to see when the last owner has let go.
        std::weak_ptr<QVAppDownloadController> weak = controller;
        controller->start();
        EXPECT_TRUE(controller->session());
        // The download goes on after start has returned, so the outcome is polled. A finished
        // download ends this wait too, although the installation may still report an error after
        // it; the second wait covers that.
        EXPECT_TRUE(waitUntil([&] {
            const auto seen = delegate->seen();
            return !seen.errors.empty() || seen.finished > 0;
        }));
        // Without this the test itself would keep the controller alive, and the wait below could
        // not succeed.
        controller.reset();
        // The session holds its delegate while a task runs: once the controller is gone, the
        // task's last report has been made.
        EXPECT_TRUE(waitUntil([&] { return weak.expired(); }));
        return delegate->seen();
    }

    Sandbox box_;
    std::unique_ptr<HttpsTestServer> server_;
    std::optional<ScopedEnv> host_, ca_;
};

}  // namespace

TEST_F(ControllerDownloadTest, A200AnswerReportsProgressToTheFullSizeAndHandsTheFileOver) {
    const std::string body(300000, 'z');
    server_->route("/mac/Quorvel-latest-aarch64.zip", Reply(200, body));
    const auto d = run(0x0100000C);
    EXPECT_EQ(server_->requests(), std::vector<std::string>{"/mac/Quorvel-latest-aarch64.zip"});
    ASSERT_FALSE(d.progress.empty());
    EXPECT_EQ(d.progress.back().current, 300000);
    EXPECT_EQ(d.progress.back().total, 300000);
    // The file reached the installation, which reports its own outcome once (this body is no
    // archive): never one of the download's failures.
    ASSERT_EQ(d.errors.size(), 1u);
    for (const auto& e : d.errors) {
        EXPECT_NE(e, phrase(LocalizablePhrase::InstallerErrorAppUnavailableToDownload));
        EXPECT_NE(e, phrase(LocalizablePhrase::InstallerErrorCannotFinishDownload));
    }
}

// Two kinds of failure are told apart. An answer of 404 or 500, with or without a body, means that
// the application is unavailable; a transfer that breaks off, here a body of 100000 bytes cut at
// 40000, means that the download could not be finished.
TEST_F(ControllerDownloadTest, FailedDownloadsEndInTheirPhrase) {
    const struct {
        Reply reply;
        LocalizablePhrase phrase;
    } cases[] = {
        {Reply(404, "<html>not here</html>"),
         LocalizablePhrase::InstallerErrorAppUnavailableToDownload},
        {Reply(500, ""), LocalizablePhrase::InstallerErrorAppUnavailableToDownload},
        {Reply::cut(std::string(100000, 'c'), 40000),
         LocalizablePhrase::InstallerErrorCannotFinishDownload},
    };
    for (const auto& c : cases) {
        server_->route("/mac/Quorvel-latest-x86_64.zip", c.reply);
        const auto d = run();
        EXPECT_EQ(d.errors, std::vector<std::string>{phrase(c.phrase)}) << c.reply.status;
        EXPECT_EQ(d.finished, 0);  // nothing reached the installation
    }
}

// A path setting that is not absolute, or that puts the Trash inside the application or the
// Applications folder inside the Trash, gives way to its default; the others take their lexical
// normal form. One row per run of the check; a setting without value is unset for the row.
TEST(QVInstallerSettings, PathSettingsAreCheckedOnceAndNormalised) {
    using Kept = std::optional<std::string>;
    const Kept removed, unset;
    // The overlap is judged on the folders as they stand: an installed copy, links of the user's
    // into it, beside it, into a Trash and into an Applications folder without the application.
    Sandbox box;
    const std::string root = box.path().string(), apps = root + "/Applications", app = apps + "/Quorvel.app";
    // The links lead to places that the check must recognise behind another name. /to-app/Trash,
    // for example, is really Quorvel.app/Contents/Trash and so inside the application, while
    // /to-lookalike leads to Quorvel.application, which is a different folder.
    for (const auto& [folder, link] : {std::pair{app + "/Contents", "/to-app"},
                                       {apps + "/Quorvel.application", "/to-lookalike"},
                                       {root + "/Trash/files", "/to-trash"},
                                       {root + "/new", "/to-new"}}) {
        std::filesystem::create_directories(folder);
        std::filesystem::create_directory_symlink(folder, root + link);
    }
    // Three settings are set together because they can be judged against each other. Paths are
    // compared by whole components, so /sbx/Trash2 does not lie inside /sbx/Trash. The normal form
    // is worked out on the text: /rt/sbx/../logs/. becomes /rt/logs, and // becomes /.
    const struct Setting {
        const char* name;
        Kept value;
        Kept after;
    } cases[][3] = {
        {{"QV_APPLICATIONS_DIR", "--target-directory=/elsewhere", removed},
         {"QV_TRASH_DIR", "Trash", removed},
         {"QV_HOME", "/home//sandbox/", "/home/sandbox"}},
        {{"QV_APPLICATIONS_DIR", "/rt//./sbx/Applications//", "/rt/sbx/Applications"},
         {"QV_LOG_DIR", "/rt/sbx/../logs/.", "/rt/logs"},
         {"TMPDIR", "//", "/"}},
        {{"QV_APPLICATIONS_DIR", "/sbx/Applications", "/sbx/Applications"},
         {"QV_TRASH_DIR", "/sbx/Applications//Quorvel.app/Contents/Trash", removed},
         {"TMPDIR", "./tmp", removed}},
        {{"QV_APPLICATIONS_DIR", "/sbx/Applications/", "/sbx/Applications"},
         {"QV_TRASH_DIR", "/sbx/Applications/Quorvel.app", removed},
         {"QV_HOME", unset, removed}},
        {{"QV_APPLICATIONS_DIR", "/sbx/Trash/./files", removed},
         {"QV_TRASH_DIR", "/sbx/Trash", "/sbx/Trash"},
         {"QV_HOME", unset, removed}},
        // The default Trash counts as a set one does.
        {{"QV_APPLICATIONS_DIR", "/sbx/home/.local/share/Trash", removed},
         {"QV_TRASH_DIR", unset, removed},
         {"QV_HOME", "/sbx/home", "/sbx/home"}},
        // Beside each other, or named only alike: both stay.
        {{"QV_APPLICATIONS_DIR", "/sbx/Applications", "/sbx/Applications"},
         {"QV_TRASH_DIR", "/sbx/Applications/Quorvel.application/Trash", "/sbx/Applications/Quorvel.application/Trash"},
         {"TMPDIR", "/tmp/./", "/tmp"}},
        {{"QV_APPLICATIONS_DIR", "/sbx/Trash2", "/sbx/Trash2"},
         {"QV_TRASH_DIR", "/sbx/Trash", "/sbx/Trash"},
         {"QV_LOG_DIR", "/sbx//logs", "/sbx/logs"}},
        // The base directories that the places come from, by the same rules.
        {{"XDG_DATA_HOME", "xdg-rel", removed}, {"XDG_STATE_HOME", "./state", removed}, {"XDG_RUNTIME_DIR", "run/", removed}},
        {{"XDG_DATA_HOME", "/sbx//data/", "/sbx/data"},
         {"XDG_STATE_HOME", "/sbx/state/.", "/sbx/state"},
         {"XDG_RUNTIME_DIR", "/run/user/../user/65534/", "/run/user/65534"}},
        // A default Trash inside the application: the setting it came from goes, and the next
        // source is judged in turn.
        {{"QV_APPLICATIONS_DIR", apps, apps},
         {"XDG_DATA_HOME", app + "/Contents/Resources", removed},
         {"QV_HOME", root + "/home", root + "/home"}},
        {{"QV_APPLICATIONS_DIR", apps, apps},
         {"QV_HOME", app, removed},
         {"HOME", root + "/home", root + "/home"}},
        {{"QV_APPLICATIONS_DIR", apps, apps},
         {"XDG_DATA_HOME", app, removed},
         {"HOME", app + "/Contents", removed}},
        // Through the user's links: into the application, or only to a name alike.
        {{"QV_APPLICATIONS_DIR", apps, apps},
         {"QV_TRASH_DIR", root + "/to-app/Trash", removed},
         {"QV_HOME", root + "/home", root + "/home"}},
        {{"QV_APPLICATIONS_DIR", apps, apps},
         {"QV_TRASH_DIR", root + "/to-lookalike/Trash", root + "/to-lookalike/Trash"},
         {"QV_HOME", root + "/home", root + "/home"}},
        // Neither the application nor its Applications folder exists yet.
        {{"QV_APPLICATIONS_DIR", root + "/to-new/Applications", root + "/to-new/Applications"},
         {"QV_TRASH_DIR", root + "/new/Applications/Quorvel.app/Contents/Trash", removed},
         {"QV_HOME", root + "/home", root + "/home"}},
        {{"QV_APPLICATIONS_DIR", root + "/to-trash/Applications", removed},
         {"QV_TRASH_DIR", root + "/Trash", root + "/Trash"},
         {"QV_HOME", root + "/home", root + "/home"}},
        // The default Applications folder that then applies is judged as well.
        {{"QV_APPLICATIONS_DIR", "/Applications/Quorvel.app/Trash/Applications", removed},
         {"QV_TRASH_DIR", "/Applications/Quorvel.app/Trash", removed},
         {"QV_HOME", root + "/home", root + "/home"}},
    };
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* name :
         {"QV_APPLICATIONS_DIR", "QV_TRASH_DIR", "QV_HOME", "QV_LOG_DIR", "TMPDIR", "XDG_DATA_HOME", "XDG_STATE_HOME",
          "XDG_RUNTIME_DIR", "HOME"}) {
        // The text is copied at once, since the pointer from getenv may no longer be valid after
        // the setenv and unsetenv calls that follow.
        const char* old = std::getenv(name);
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    for (const auto& row : cases) {
        // Every saved name is cleared first, HOME included, so that neither the surroundings nor
        // the row before can supply a default.
        for (const auto& [name, _] : saved) unsetenv(name.c_str());
        for (const auto& s : row)
            if (s.value) setenv(s.name, s.value->c_str(), 1);
        qv_installer::checkPathSettings();
        for (const auto& s : row) {
            const char* now = std::getenv(s.name);
            // A failed expectation does not leave the function, so the loop that puts the
            // environment back is still reached.
            EXPECT_EQ(now ? Kept(now) : removed, s.after) << s.name << "=" << s.value.value_or("(unset)");
        }
    }
    for (const auto& [name, value] : saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}
