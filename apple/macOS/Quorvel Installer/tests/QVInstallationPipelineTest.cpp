// The installation pipeline on a real file system, with signed test bundles, the real unzip,
// file operations and quarantine tool; only quitting running copies and the sleeps are scripted.

#include "QVInstallationPipeline.hpp"
#include "QVInstallationLock.hpp"
#include "FileManager+Authorization/FileManager+Authorization.hpp"

#include <QuorvelCoreLocalization/CoreLocalization.hpp>
#include <QuorvelCoreLogging/CoreLogging.hpp>
#include <qv_codesign_testing/signed_bundles.hpp>
#include <qv_platform/distributed_notifications.hpp>
#include <qv_platform/file_manager.hpp>
#include <qv_platform/main_queue.hpp>
#include <qv_platform/running_application.hpp>
#include <qv_platform/user_unix_task.hpp>
#include <qv_platform/window.hpp>
#include <qv_platform_testing/acts_as_opened.hpp>
#include <qv_platform_testing/log_capture.hpp>
#include <qv_platform_testing/sandbox.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qv_platform_testing::ActsAsOpened;
using qv_platform_testing::Sandbox;
using qv_platform_testing::ScopedEnv;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr const char* kTeam = "TEAMAAAAAA";

std::string text(LocalizablePhrase phrase) { return CoreLocalization::localized(phrase); }

// The anchor key and the bundle that stands for the installer's own signature live as long as
// the process: the installer computes its own code object once. They are made before the first
// test, outside the sandbox of every test, which takes its temporary folder with it.
class SigningForTheProcess : public ::testing::Environment {
public:
    void SetUp() override {
        signing_.emplace();
        const fs::path installer = signing_->makeApp("Installer", "com.quorvel.installer");
        if (signing_->sign(installer, {"--team", kTeam, "--runtime"}) == 0)
            setenv("QV_CODESIGN_SELF_BUNDLE", installer.c_str(), 1);
    }
    void TearDown() override { signing_.reset(); }
    qv_codesign_testing::SigningSandbox& signing() { return *signing_; }

private:
    std::optional<qv_codesign_testing::SigningSandbox> signing_;
};

auto* const signingForTheProcess =
    static_cast<SigningForTheProcess*>(::testing::AddGlobalTestEnvironment(new SigningForTheProcess));

class RecordingDelegate : public QVAppDownloadControllerDelegate {
public:
    void showError(const std::string& message) override { record("showError: " + message); }
    void downloadDidFinish() override { record("downloadDidFinish"); }
    void updateStatus(const std::string& status) override {
        record("updateStatus: " + status);
        if (onStatus) onStatus();
    }
    void updateProgress(std::int64_t, std::int64_t) override {}
    // Runs as the installing status is told: once the download stands in the run's folder.
    std::function<void()> onStatus;
    std::vector<std::string> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    void record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(temporary());
        fs::create_directories(notifications());
        chmod(notifications().c_str(), 0700);
        ASSERT_NE(std::getenv("QV_CODESIGN_SELF_BUNDLE"), nullptr);
        qv_platform::MainQueue::reset();
        qv_platform::Alert::setPresenter([this](const qv_platform::AlertContent& alert) {
            alerts_.push_back(alert.messageText + " | " + alert.informativeText);
            return qv_platform::kAlertFirstButtonReturn;
        });
    }
    void TearDown() override {
        qv_platform::Alert::setPresenter({});
        qv_platform::MainQueue::reset();
    }

    fs::path temporary() const { return sandbox_.root() / "tmp"; }
    fs::path notifications() const { return sandbox_.root() / "notify"; }
    fs::path installed() const { return sandbox_.applications() / "Quorvel.app"; }

    // A signed application bundle named Quorvel.app, zipped; `change` runs before zipping.
    fs::path archive(const std::string& marker, std::initializer_list<std::string> signArgs,
                     const std::function<void(const fs::path&)>& change = {},
                     const std::string& topName = "Quorvel.app") {
        const fs::path app = signing_.makeApp("Quorvel", "com.quorvel.quorvel");
        Sandbox::write(app / "Contents/Resources/marker", marker);
        EXPECT_EQ(signing_.sign(app, signArgs), 0);
        if (change) change(app);
        const fs::path folder = sandbox_.root() / ("archive-" + marker);
        fs::create_directories(folder);
        fs::rename(app, folder / topName);
        const fs::path zip = sandbox_.root() / ("download-" + marker + ".zip");
        EXPECT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qr", zip.string(), topName}, folder), 0);
        return zip;
    }
    fs::path goodArchive(const std::string& marker = "v2") { return archive(marker, {"--team", kTeam, "--runtime"}); }

    void run(const fs::path& received, std::optional<qv_platform::HTTPURLResponse> response = {},
             std::optional<qv_platform::URLRequest> request =
                 qv_platform::URLRequest{"https://127.0.0.1:1/mac/Quorvel-latest-x86_64.zip"}) {
        QVInstallationPipeline::Services services;
        services.terminateMainApp = [this](std::string_view, std::string_view, std::int64_t, bool aggressively) {
            if (beforeTermination_) std::exchange(beforeTermination_, nullptr)();
            terminations_.push_back(aggressively);
            return true;
        };
        services.installationLockLimit = 300ms;
        services.sleep = [this](std::chrono::milliseconds duration) {
            // What stands installed while the pipeline pauses, so a test can tell where the pause falls.
            const fs::path marker = installed() / "Contents/Resources/marker";
            sleeps_.push_back({duration, fs::exists(marker) ? Sandbox::read(marker) : std::string()});
        };
        QVInstallationPipeline pipeline(
            delegate_, [this](const fs::path& applications) { handedOver_.push_back(applications); },
            services);
        pipeline.install(request, response, received, counted_.value_or(fs::file_size(received)));
        qv_platform::MainQueue::runUntilIdle();
    }

    // Folders the run made for itself and left behind.
    std::vector<fs::path> leftovers() const {
        std::vector<fs::path> found;
        for (const auto& folder : {temporary(), sandbox_.home(), sandbox_.applications()})
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename().string().starts_with(".qv-item-replacement")) found.push_back(entry);
        return found;
    }

    Sandbox sandbox_;
    qv_codesign_testing::SigningSandbox& signing_ = signingForTheProcess->signing();
    ScopedEnv tmpdir_{"TMPDIR", temporary().string()};
    ScopedEnv notify_{"QV_NOTIFICATIONS_DIR", notifications().string()};
    ScopedEnv xattr_{"QV_XATTR_TOOL", std::string(QV_XATTR_TOOL_PATH)};
    ScopedEnv launchctl_{"QV_LAUNCHCTL_TOOL", std::string(QV_LAUNCHCTL_TOOL_PATH)};
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::vector<bool> terminations_;
    // What happens once the new copy has been validated, as the first quit request is made.
    std::function<void()> beforeTermination_;
    // The bytes the session counted, when not the received file's size.
    std::optional<std::uintmax_t> counted_;
    std::vector<fs::path> handedOver_;
    std::vector<std::string> alerts_;
    struct Pause {
        std::chrono::milliseconds duration;
        std::string installedMarker;
        bool operator==(const Pause&) const = default;
    };
    std::vector<Pause> sleeps_;
};

TEST_F(PipelineTest, SuccessfulRunReplacesTheAppCleansUpOlderVersionsAndHandsOver) {
    Sandbox::makeApp(installed(), "com.quorvel.quorvel", "v1");
    Sandbox::makeApp(sandbox_.applications() / "Quorvel 7.app", "com.quorvel.quorvel7", "seven");
    const fs::path agentPlist = sandbox_.home() / "Library/LaunchAgents/ws.tessel.QuorvelAgent.plist";
    const fs::path agentFolder = sandbox_.home() / "Library/Application Support/Quorvel/Agent";
    Sandbox::write(agentPlist, "plist");
    Sandbox::write(agentFolder / "agent", "agent");
    auto observer = qv_platform::DistributedNotificationObserver::make();
    ASSERT_TRUE(observer);

    run(goodArchive());

    EXPECT_EQ(Sandbox::read(installed() / "Contents/Resources/marker"), "v2");
    EXPECT_THAT(terminations_, ElementsAre(false));
    EXPECT_THAT(delegate_->calls(),
                ElementsAre("downloadDidFinish", "updateStatus: " + text(LocalizablePhrase::InstallerStatusInstalling)));
    EXPECT_THAT(handedOver_, ElementsAre(sandbox_.applications()));
    // One pause of a full second, once the new application stands in place.
    EXPECT_THAT(sleeps_, ElementsAre(Pause{1000ms, "v2"}));
    EXPECT_TRUE(fs::exists(sandbox_.applications() / "Quorvel 7.app.zip"));
    EXPECT_FALSE(fs::exists(sandbox_.applications() / "Quorvel 7.app"));
    EXPECT_FALSE(fs::exists(agentPlist));
    EXPECT_FALSE(fs::exists(agentFolder));
    EXPECT_TRUE(alerts_.empty());
    // Every name was posted before the run returned: once as many as are asked for have come,
    // any further one would be there already.
    std::vector<std::string> posted;
    while (posted.size() < QVInstallationPipeline::quitNotificationNames().size()) {
        const auto name = observer->next(30s);
        if (!name) break;
        posted.push_back(*name);
    }
    while (auto name = observer->next(0ms)) posted.push_back(*name);
    EXPECT_THAT(posted, ElementsAreArray(QVInstallationPipeline::quitNotificationNames()));
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(PipelineTest, FirstInstallationAsksNothingToQuit) {
    run(goodArchive());
    EXPECT_TRUE(fs::exists(installed() / "Contents/_CodeSignature"));
    EXPECT_TRUE(terminations_.empty());
    EXPECT_EQ(handedOver_.size(), 1u);
}

TEST_F(PipelineTest, FiveArchivesOfThePreviousVersionGiveTheWarningAndTheInstallationCompletes) {
    const fs::path seven = sandbox_.applications() / "Quorvel 7.app";
    Sandbox::makeApp(seven, "com.quorvel.quorvel7", "seven");
    Sandbox::write(sandbox_.applications() / "Quorvel 7.app.zip", "old");
    for (int k = 2; k <= 5; ++k)
        Sandbox::write(sandbox_.applications() / ("Quorvel 7.app." + std::to_string(k) + ".zip"), "old");

    run(goodArchive());

    EXPECT_TRUE(fs::exists(seven));
    EXPECT_EQ(Sandbox::read(installed() / "Contents/Resources/marker"), "v2");
    EXPECT_THAT(alerts_, ElementsAre(::testing::StartsWith("Remove Quorvel 7 | Installation succeeded but")));
    EXPECT_EQ(handedOver_.size(), 1u);
}

// Another account that can open the lock file could hold it and keep this user's installations
// waiting, so a lock file that others may open is not used.
// A lock file that others may open is not held as it stands: whoever holds it could keep the
// user's installations waiting. It is replaced by a private one, and the installation goes on.
TEST_F(PipelineTest, ALockFileThatOthersMayOpenIsReplacedByAPrivateOne) {
    const fs::path lock = qv_installer::installationLockPath();
    Sandbox::write(lock, "");
    ASSERT_EQ(chmod(lock.c_str(), 0644), 0);
    struct stat before{};
    ASSERT_EQ(lstat(lock.c_str(), &before), 0);
    qv_platform_testing::LogCapture logs;

    run(goodArchive());

    const auto& lines = logs.productLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find(" INFO ") != std::string::npos &&
                                       line.find("Replaced the unusable installation lock") != std::string::npos;
                            }),
              1);
    struct stat after{};
    ASSERT_EQ(lstat(lock.c_str(), &after), 0);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(Sandbox::read(installed() / "Contents/Resources/marker"), "v2");
    EXPECT_EQ(handedOver_.size(), 1u);
}

// Only an answer of 200 is installed, even when another answer carries a valid archive.
class NonOkAnswerTest : public PipelineTest, public ::testing::WithParamInterface<int> {};

TEST_P(NonOkAnswerTest, IsNeitherUnpackedNorInstalled) {
    Sandbox::makeApp(installed(), "com.quorvel.quorvel", "v1");
    const fs::path received = goodArchive();

    run(received, qv_platform::HTTPURLResponse{"https://127.0.0.1:1/x", GetParam(), 10});

    EXPECT_TRUE(delegate_->calls().empty());
    EXPECT_TRUE(fs::exists(received));
    EXPECT_EQ(Sandbox::read(installed() / "Contents/Resources/marker"), "v1");
    EXPECT_TRUE(handedOver_.empty());
    EXPECT_TRUE(leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(Status, NonOkAnswerTest, ::testing::Values(206, 304, 404, 500),
                         [](const auto& info) { return "Http" + std::to_string(info.param); });

struct FailingCase {
    const char* name;
    LocalizablePhrase phrase;
    bool reachesTheDownloadDisplay;
};

class FailingStepTest : public PipelineTest, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(FailingStepTest, EndsWithItsPhraseAndLeavesTheOldAppAndNoTemporaryFolder) {
    Sandbox::makeApp(installed(), "com.quorvel.quorvel", "v1");
    const std::string name = GetParam().name;
    std::optional<qv_platform::URLRequest> request =
        qv_platform::URLRequest{"https://127.0.0.1:1/mac/Quorvel-latest-x86_64.zip"};
    std::optional<ScopedEnv> applications;
    std::unique_ptr<qv_installer::FileHold> held;
    fs::path received;
    if (name == "no request") {
        request.reset();
        received = goodArchive();
    } else if (name == "no file name") {
        request = qv_platform::URLRequest{"https://127.0.0.1:1/mac/.."};
        received = goodArchive();
    } else if (name == "no Applications folder") {
        applications.emplace("QV_APPLICATIONS_DIR", std::string());
        received = goodArchive();
    } else if (name == "not an archive") {
        received = sandbox_.root() / "garbage";
        Sandbox::write(received, "<html>not found</html>");
    } else if (name == "no Quorvel.app at the top") {
        received = archive("other", {"--team", kTeam, "--runtime"}, {}, "Other.app");
    } else if (name == "a changed file") {
        received = archive("changed", {"--team", kTeam, "--runtime"}, [](const fs::path& app) {
            qv_codesign_testing::flipByte(app / "Contents/Resources/strings.txt");
        });
    } else if (name == "another team") {
        received = archive("other-team", {"--team", "TEAMBBBBBB", "--runtime"});
    } else if (name == "another installation holds the lock too long") {
        held = qv_installer::FileHold::acquireInstallationLock(qv_installer::installationLockPath(), 0ms).hold;
        ASSERT_TRUE(held);
        received = goodArchive();
    } else if (name == "registration refused") {
        // The move itself has succeeded; a refused registration still fails the step.
        struct Refusing : qv_platform::LaunchServices {
            std::int32_t registerURL(const fs::path&, bool) override { return -10810; }
        };
        qv_platform::LaunchServices::setShared(std::make_shared<Refusing>());
        received = goodArchive();
    }

    qv_platform_testing::LogCapture logs;
    run(received, qv_platform::HTTPURLResponse{"https://127.0.0.1:1/x", 200, -1}, request);

    const auto calls = delegate_->calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "showError: " + text(GetParam().phrase));
    EXPECT_EQ(calls.front() == "downloadDidFinish", GetParam().reachesTheDownloadDisplay);
    EXPECT_TRUE(handedOver_.empty());
    qv_platform::LaunchServices::setShared(nullptr);
    if (name != "registration refused") {
        EXPECT_EQ(Sandbox::read(installed() / "Contents/Resources/marker"), "v1");
    }
    EXPECT_TRUE(leftovers().empty());
    if (held) {
        EXPECT_TRUE(fs::exists(received));  // not even taken from where it was received
        EXPECT_EQ(logs.count("ERROR", "Another installation held the installation lock for 300 ms; giving up"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStepTest,
    ::testing::Values(FailingCase{"no request", LocalizablePhrase::InstallerErrorNoDownloadName, false},
                      FailingCase{"no file name", LocalizablePhrase::InstallerErrorNoDownloadName, false},
                      FailingCase{"no Applications folder", LocalizablePhrase::InstallerErrorCannotAccessAppsFolder, false},
                      FailingCase{"another installation holds the lock too long",
                                  LocalizablePhrase::InstallerErrorCannotAccessAppsFolder, false},
                      FailingCase{"not an archive", LocalizablePhrase::InstallerErrorCannotUnzipDownload, true},
                      FailingCase{"no Quorvel.app at the top", LocalizablePhrase::InstallerErrorCannotValidateDownload, true},
                      FailingCase{"a changed file", LocalizablePhrase::InstallerErrorCannotValidateDownload, true},
                      FailingCase{"another team", LocalizablePhrase::InstallerErrorCannotValidateDownload, true},
                      FailingCase{"registration refused", LocalizablePhrase::InstallerErrorCannotInstallIntoApps, true}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// Her run into the superuser's own Applications folder, over the superuser's copy: the real user
// becomes nobody while the effective one stays the superuser, as an installer granted the rights
// would be, so that the run takes the privileged way. The run's folders stay the superuser's, as
// its effective account's own; the folder the download is moved into is opened to her, as hers
// would be, for the unpacking reads the download with her rights. The ids are put back when it
// goes (or once released).
class PrivilegedWay {
public:
    PrivilegedWay(const fs::path& sandbox, RecordingDelegate& delegate, std::initializer_list<fs::path> runFolders)
        : delegate_(delegate) {
        chmod(sandbox.c_str(), 0755);
        delegate.onStatus = [folders = std::vector<fs::path>(runFolders)] {
            for (const auto& folder : folders)
                for (const auto& entry : fs::directory_iterator(folder))
                    if (entry.path().filename().string().starts_with(".qv-item-replacement-"))
                        chmod(entry.path().c_str(), 0755);
        };
        taken_ = setregid(65534, 0) == 0 && setreuid(65534, 0) == 0;
    }
    ~PrivilegedWay() {
        release();
        delegate_.onStatus = nullptr;
    }
    bool taken() const { return taken_; }
    void release() {
        if (taken_) taken_ = !(setreuid(0, 0) == 0 && setregid(0, 0) == 0);
    }

private:
    RecordingDelegate& delegate_;
    bool taken_ = false;
};

// On the privileged way, each kind of failed unpacking is told as what it is: a tool that failed
// (no archive; the received file not the size the session counted) as the unzip that failed, a
// command that did not run to its end as the authorization it lacked.
TEST_F(PipelineTest, ThePrivilegedWayTellsWhyTheUnpackingFailed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    Sandbox::makeApp(installed(), "com.quorvel.quorvel", "v1");
    PrivilegedWay way(sandbox_.root(), *delegate_, {sandbox_.home(), temporary(), sandbox_.applications()});
    ASSERT_TRUE(way.taken());
    const fs::path garbage = sandbox_.root() / "garbage";
    Sandbox::write(garbage, "<html>not found</html>");
    const fs::path good = goodArchive();
    struct Row {
        const char* name;
        fs::path received;
        std::optional<std::uintmax_t> counted;
        bool refused;
        LocalizablePhrase phrase;
        const char* record;
    };
    const Row rows[] = {
        {"no archive", garbage, {}, false, LocalizablePhrase::InstallerErrorCannotUnzipDownload,
         "Cannot unzip downloaded app"},
        {"a byte more than the session counted", good, fs::file_size(good) - 1, false,
         LocalizablePhrase::InstallerErrorCannotUnzipDownload, "Cannot unzip downloaded app"},
        {"the authorization refused", good, {}, true, LocalizablePhrase::InstallerErrorCannotInstallIntoApps,
         "Cannot get authorization to unzip downloaded app"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path received = sandbox_.root() / "received";
        fs::copy_file(row.received, received, fs::copy_options::overwrite_existing);
        counted_ = row.counted;
        std::optional<ScopedEnv> refuse;
        if (row.refused) refuse.emplace("QV_AUTHORIZATION_REFUSE", "1");
        qv_platform_testing::LogCapture logs;

        run(received);

        EXPECT_EQ(delegate_->calls().back(), "showError: " + text(row.phrase));
        EXPECT_EQ(logs.count("ERROR", row.record), 1u);
        EXPECT_EQ(Sandbox::read(installed() / "Contents/Resources/marker"), "v1");
    }
}

// Authorization services that act once the unpacking command has ended, before the run goes on.
class ActsAsTheUnpackingEnds : public qv_platform::AuthorizationServices {
public:
    explicit ActsAsTheUnpackingEnds(std::function<void()> act) : act_(std::move(act)) {}
    qv_platform::OSStatus executeCommandAndWait(qv_platform::AuthorizationRef authorization, const char* tool,
                                                char* const* arguments, std::string_view name, int* status) override {
        unpacking_ = name == qv_installer::kUnpackCommand.name;
        return AuthorizationServices::executeCommandAndWait(authorization, tool, arguments, name, status);
    }
    qv_platform::OSStatus free(qv_platform::AuthorizationRef authorization, std::uint32_t flags) override {
        if (act_ && unpacking_) std::exchange(act_, nullptr)();
        return AuthorizationServices::free(authorization, flags);
    }

private:
    std::function<void()> act_;
    bool unpacking_ = false;
};

// On the privileged way, the superuser's staging folder is proven the one the unpacking made
// before anything in it is read, and its copy is validated through the run's hold on it: her
// folder with a genuine copy, or the superuser's staging folder of an earlier run with an older
// one, exchanged in at its name as the unpacking ends, is refused; her folder exchanged in once
// the run holds the staging folder changes nothing of what is validated, and the changed copy
// unpacked is refused. Nothing is installed, and whatever stands at the staging folder's name
// stays as it was.
TEST_F(PipelineTest, ThePrivilegedWayValidatesOnlyTheFolderTheUnpackingMade) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    // Her run's (PrivilegedWay).
    const fs::path staging = sandbox_.applications() / (std::string(qv_installer::kUnpackingFolderPrefix) + "-65534");
    const fs::path genuine = sandbox_.root() / "genuine" / "Quorvel.app";
    const fs::path signedApp = signing_.makeApp("Quorvel", "com.quorvel.quorvel");
    Sandbox::write(signedApp / "Contents/Resources/marker", "genuine");
    ASSERT_EQ(signing_.sign(signedApp, {"--team", kTeam, "--runtime"}), 0);
    fs::create_directories(genuine.parent_path());
    fs::copy(signedApp, genuine, fs::copy_options::recursive);
    fs::remove_all(signedApp);
    if (!ActsAsOpened(genuine / "Contents/Info.plist", {}).watching())
        GTEST_SKIP() << "this process may not watch openings";
    // The genuine bundle with one resource changed.
    const fs::path changed = archive("changed", {"--team", kTeam, "--runtime"}, [](const fs::path& app) {
        qv_codesign_testing::flipByte(app / "Contents/Resources/strings.txt");
    });
    enum class When { asTheUnpackingEnds, onceHeld };
    struct Row {
        const char* name;
        When when;
        bool earlierStagingFolder;
        LocalizablePhrase phrase;
        std::string record;
    };
    const std::string refusal = "Refusing the folder of the unzipped app " +
                                qv_core_logging::replaceUserDirectoryWithTilde(staging.string()) +
                                ": it is not the folder that the unpacking made";
    const Row rows[] = {
        {"her folder, as the unpacking ends", When::asTheUnpackingEnds, false,
         LocalizablePhrase::InstallerErrorCannotUnzipDownload, refusal},
        {"an earlier staging folder, as the unpacking ends", When::asTheUnpackingEnds, true,
         LocalizablePhrase::InstallerErrorCannotUnzipDownload, refusal},
        {"her folder, once the run holds the staging folder", When::onceHeld, false,
         LocalizablePhrase::InstallerErrorCannotValidateDownload, "Cannot validate unzipped application."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(sandbox_.applications());
        Sandbox::makeApp(installed(), "com.quorvel.quorvel", "v1");
        PrivilegedWay way(sandbox_.root(), *delegate_, {sandbox_.home(), temporary(), sandbox_.applications()});
        ASSERT_TRUE(way.taken());
        const fs::path other = sandbox_.applications() / "other";
        fs::create_directories(other / "Quorvel.app");
        fs::copy(genuine, other / "Quorvel.app", fs::copy_options::recursive);
        if (row.earlierStagingFolder) {
            // The superuser's, closed, with a proof of its own from another run.
            struct stat st{};
            ASSERT_EQ(stat(other.c_str(), &st), 0);
            Sandbox::write(other / qv_installer::kUnpackedProofName,
                           "0123456789abcdef0123456789abcdef\n" + std::to_string(st.st_dev) + ":" +
                               std::to_string(st.st_ino) + "\n");
        }
        const auto before = fs::last_write_time(other / "Quorvel.app/Contents/Resources/marker");
        const fs::path received = sandbox_.root() / "received.zip";
        fs::copy_file(changed, received, fs::copy_options::overwrite_existing);
        const auto exchange = [&] {
            return renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0;
        };
        // Once held, the run reads the folder's proof first: she exchanges the names as it opens it.
        std::optional<ActsAsOpened> onceHeld;
        qv_platform::AuthorizationServices::setShared(std::make_shared<ActsAsTheUnpackingEnds>([&] {
            if (row.when == When::asTheUnpackingEnds) {
                EXPECT_TRUE(exchange());
            } else {
                onceHeld.emplace(staging / qv_installer::kUnpackedProofName, [&] { EXPECT_TRUE(exchange()); });
                EXPECT_TRUE(onceHeld->watching());
            }
        }));
        // Put back as the move would start, so that the move would take the superuser's folder.
        beforeTermination_ = [&] {
            exchange();
            way.release();
        };
        qv_platform_testing::LogCapture logs;

        run(received);

        onceHeld.reset();
        qv_platform::AuthorizationServices::setShared(nullptr);
        beforeTermination_ = nullptr;
        EXPECT_EQ(delegate_->calls().back(), "showError: " + text(row.phrase));
        EXPECT_EQ(logs.count("ERROR", row.record), 1u);
        EXPECT_EQ(Sandbox::read(installed() / "Contents/Resources/marker"), "v1");
        EXPECT_EQ(Sandbox::read(staging / "Quorvel.app/Contents/Resources/marker"), "genuine");
        EXPECT_EQ(fs::last_write_time(staging / "Quorvel.app/Contents/Resources/marker"), before);
        EXPECT_TRUE(handedOver_.empty());
    }
}

// Quitting running copies: a polite call, then aggressive ones every 2 seconds while less than
// 8 seconds have passed since the start.
struct TerminationCase {
    const char* name;
    std::vector<bool> answers;       // what successive calls return
    std::chrono::seconds callTakes;  // how long each call blocks
    std::vector<bool> expectedCalls; // the aggressively flag of each call made
};

class TerminationTest : public ::testing::TestWithParam<TerminationCase> {};

TEST_P(TerminationTest, RetriesAggressivelyWithinEightSeconds) {
    const auto& c = GetParam();
    auto clock = std::chrono::steady_clock::time_point{};
    std::vector<bool> calls;
    QVInstallationPipeline::Services services;
    services.now = [&] { return clock; };
    services.sleep = [&](std::chrono::milliseconds d) { clock += d; };
    services.terminateMainApp = [&](std::string_view id, std::string_view label, std::int64_t timeOut, bool aggressively) {
        EXPECT_EQ(id, "com.quorvel.quorvel");
        EXPECT_EQ(label, QVInstallationPipeline::browserHelperLabel());
        EXPECT_EQ(timeOut, 8);
        clock += c.callTakes;
        calls.push_back(aggressively);
        return calls.size() <= c.answers.size() ? c.answers[calls.size() - 1] : false;
    };
    QVInstallationPipeline(std::weak_ptr<QVAppDownloadControllerDelegate>(), {}, services).quitRunningCopies();
    EXPECT_EQ(calls, c.expectedCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, TerminationTest,
    ::testing::Values(TerminationCase{"QuitAtOnce", {true}, 0s, {false}},
                      TerminationCase{"QuitOnTheSecondCall", {false, true}, 0s, {false, true}},
                      TerminationCase{"NeverQuits", {}, 0s, {false, true, true, true, true}},
                      TerminationCase{"FirstCallWaitsItsFullTimeOut", {}, 8s, {false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PipelineFileName, IsTheLastPathComponentOfTheRequest) {
    using P = QVInstallationPipeline;
    EXPECT_EQ(P::lastPathComponent("https://h/mac/Quorvel-latest-aarch64.zip"), "Quorvel-latest-aarch64.zip");
    EXPECT_EQ(P::lastPathComponent("https://h:8443/mac/a.zip?x=/y#z"), "a.zip");
    EXPECT_EQ(P::lastPathComponent("https://h/mac/dir/"), "dir");
    EXPECT_EQ(P::lastPathComponent("https://h/mac/..%2F..%2Fx"), "..%2F..%2Fx");
    for (const char* none : {"https://h", "https://h/", "https://h/mac/..", "https://h/."})
        EXPECT_EQ(P::lastPathComponent(none), std::nullopt) << none;
    EXPECT_EQ(P::lastPathComponent(std::string_view("https://h/mac/..\0.zip", 21)), std::nullopt);
}

// What stands at the path: each item under it with what a file holds.
std::string standing(const fs::path& path) {
    if (!fs::exists(fs::symlink_status(path))) return "nothing";
    if (!fs::is_directory(fs::symlink_status(path))) return "file " + Sandbox::read(path);
    std::vector<std::string> items;
    for (const auto& entry : fs::recursive_directory_iterator(path))
        items.push_back(entry.path().lexically_relative(path).string() +
                        (entry.is_regular_file() ? " " + Sandbox::read(entry.path()) : std::string()));
    std::sort(items.begin(), items.end());
    std::string out = "folder";
    for (const auto& item : items) out += "; " + item;
    return out;
}

// A clean-up removes what it holds, not what was made at the same name meanwhile (the next run
// of an account makes its unpacking folder at the name of the one a killed run left): neither a
// folder with something in it, nor an empty one, which removing the name alone would take, nor
// a file at the name of a held file. The item is exchanged as the clean-up opens it; the next
// clean-up takes the new one.
TEST(FileHold, RemovesTheHeldItemOnlyAndNotANewOneAtItsName) {
    const struct {
        const char* name;
        bool heldFolder;
        void (*makeNew)(const fs::path& place);
    } cases[] = {
        {"a folder with contents at a held folder's name", true,
         [](const fs::path& place) { Sandbox::write(place / "Quorvel.app/Contents/Resources/marker", "new"); }},
        {"an empty folder at a held folder's name", true, [](const fs::path& place) { fs::create_directory(place); }},
        {"a file at a held file's name", false, [](const fs::path& place) { Sandbox::write(place, "new"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox sandbox;
        const fs::path apps = sandbox.applications();
        const fs::path place = apps / (c.heldFolder ? ".qv-item-staging-1" : "QuorvelDownload_1");
        const fs::path moved = sandbox.root() / "held elsewhere";
        Sandbox::write(c.heldFolder ? place / "Quorvel.app/Contents/Resources/marker" : place, "stale");
        std::string made;
        {
            ActsAsOpened exchange(place, [&] {
                fs::rename(place, moved);
                c.makeNew(place);
                made = standing(place);
            });
            if (!exchange.watching()) GTEST_SKIP() << "this process may not watch openings";
            qv_installer::removeLeftoversOfEarlierRuns(apps);
        }
        ASSERT_FALSE(made.empty()) << "the clean-up never opened the item";
        EXPECT_EQ(standing(place), made);
        if (c.heldFolder) {
            EXPECT_TRUE(fs::is_empty(moved));
        }

        qv_installer::removeLeftoversOfEarlierRuns(apps);
        EXPECT_FALSE(fs::exists(fs::symlink_status(place)));
    }
}

// The start-up clean-up of a run as the superuser takes what killed privileged commands left in
// its own place: its own account's archive being written and previous version being removed, and
// any account's staging folder that no live run uses. A live run's staging folder is told by what
// only the superuser can have made: its proof names a running installer, or it is still closed to
// others and locked, as the unpacking holds it while it fills it. A lock that anyone may take on a
// staging folder open to all keeps nothing, nor does a killed installer that its parent never
// reaped (a zombie); another account's archive being written stays, whose command may be running.
TEST(LeftoverCleanUp, TakesWhatKilledCommandsLeftAndPassesOverLiveOnesAndOtherAccounts) {
    if (geteuid() != 0) GTEST_SKIP() << "the names of privileged commands are the superuser's";
    Sandbox sandbox;
    const std::string account = "-" + std::to_string(getuid());
    const fs::path apps = sandbox.applications();
    const auto staging = [&](const char* tag) {
        return apps / (std::string(qv_installer::kUnpackingFolderPrefix) + "-" + tag);
    };
    // The proof of an unpacking by the process with the start time.
    const auto prove = [](const fs::path& folder, pid_t pid, std::uint64_t start) {
        Sandbox::write(folder / qv_installer::kUnpackedProofName,
                       "0123456789abcdef0123456789abcdef\n1:2\n" + std::to_string(pid) + " " + std::to_string(start) + "\n");
    };
    const auto start = qv_platform::processStartTime(getpid());
    ASSERT_TRUE(start);
    const fs::path part = apps / (std::string(qv_installer::kArchivePartPrefix) + account);
    const fs::path removed = apps / (std::string(qv_installer::kRemovedItemPrefix) + account);
    const fs::path theirs = apps / (std::string(qv_installer::kArchivePartPrefix) + "-4242");
    const fs::path killed = staging("4241"), live = staging("4242"), restarted = staging("4243"), locked = staging("4244"),
                   filling = staging("4245"), unreaped = staging("4246");
    Sandbox::write(part, "zip");
    Sandbox::write(theirs, "zip");
    for (const auto& folder : {removed, killed, live, restarted, locked, filling, unreaped})
        Sandbox::makeApp(folder / "Quorvel 7.app", "com.quorvel.quorvel7", "seven");
    prove(killed, 999999, *start);
    prove(live, getpid(), *start);
    prove(restarted, getpid(), *start + 1);  // the number is a later process's
    prove(locked, 999999, *start);
    ASSERT_EQ(chmod(filling.c_str(), 0700), 0);
    const pid_t zombie = fork();
    if (zombie == 0) _exit(0);
    for (std::string state; state != "Z";) {
        std::ifstream stat("/proc/" + std::to_string(zombie) + "/stat");
        stat.ignore(4096, ')');
        stat >> state;
    }
    const auto zombieStart = qv_platform::processStartTime(zombie);
    ASSERT_TRUE(zombieStart);
    prove(unreaped, zombie, *zombieStart);
    // Locks held by another process: on a folder open to all (anyone's), and on one still closed.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    if (other == 0) {
        const int a = open(locked.c_str(), O_RDONLY | O_DIRECTORY), b = open(filling.c_str(), O_RDONLY | O_DIRECTORY);
        if (flock(a, LOCK_EX | LOCK_NB) != 0 || flock(b, LOCK_EX | LOCK_NB) != 0 || write(ready[1], "x", 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);

    qv_installer::removeLeftoversOfEarlierRuns(apps);
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    waitpid(zombie, nullptr, 0);
    for (const auto& gone : {part, removed, killed, restarted, locked, unreaped}) EXPECT_FALSE(fs::exists(gone)) << gone;
    for (const auto& kept : {live, filling})
        EXPECT_EQ(Sandbox::read(kept / "Quorvel 7.app/Contents/Resources/marker"), "seven") << kept;
    EXPECT_EQ(Sandbox::read(theirs), "zip");
}

// The lock in a home is the home owner's, and a lock that a live run holds is waited for, never
// replaced: a superuser run for the user's home, the user's own runs and older locks meet at it.
// A lock whose folder cannot be reached is not used, and the record says which step was refused.
TEST(InstallationLock, ARefusedFolderIsNamedInTheRecord) {
    Sandbox sandbox;
    const fs::path shared = sandbox.root() / "shared";
    fs::create_directories(shared / "home");
    chmod(shared.c_str(), 0777);
    qv_platform_testing::LogCapture logs;
    const auto lock = qv_installer::FileHold::acquireInstallationLock(shared / "home" / ".qv-installation.lock", 100ms);
    EXPECT_FALSE(lock.hold);
    EXPECT_FALSE(lock.timedOut);
    EXPECT_EQ(logs.count("ERROR", "Cannot use the installation lock " + (shared / "home" / ".qv-installation.lock").string() +
                                      " (another account could change " + (shared / "home").string() +
                                      "); going on without it"),
              1u);
    EXPECT_FALSE(fs::exists(shared / "home" / ".qv-installation.lock"));
}

TEST(InstallationLock, IsTheRunningAccountsAndALiveRunsLockIsWaitedFor) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to give a lock to another account";
    constexpr uid_t kUser = 4242;
    const struct {
        const char* name;
        uid_t homeOwner;
        std::optional<mode_t> lockMode;  // none: no lock yet
        uid_t lockOwner;
        bool held;          // a live run holds it
        bool waits;         // the run times out waiting
        uid_t ownerAfter;   // of the lock at the name afterwards
        bool sameLock;
        bool replacedWhileHeld = false;  // the live run puts a new lock of its own at the name
    } cases[] = {
        {"made afresh", 0, std::nullopt, 0, false, false, 0, false},
        {"its own is used", 0, 0600, 0, false, false, 0, true},
        {"a held one that others may open is waited for", 0, 0644, 0, true, true, 0, true},
        {"one that others may open is replaced once free", 0, 0644, 0, false, false, 0, false},
        {"another account's is replaced once free", 0, 0600, kUser, false, false, 0, false},
        // Held is the lock that stands at the name, not the one the run waited on.
        {"one replaced while the run waits is the one at the name", 0, 0600, 0, true, false, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox sandbox;
        const fs::path lock = sandbox.home() / ".qv-installation.lock";
        ASSERT_EQ(chown(sandbox.home().c_str(), c.homeOwner, c.homeOwner), 0);
        if (c.lockMode) {
            Sandbox::write(lock, "");
            ASSERT_EQ(chmod(lock.c_str(), *c.lockMode), 0);
            ASSERT_EQ(chown(lock.c_str(), c.lockOwner, c.lockOwner), 0);
        }
        struct stat before{};
        lstat(lock.c_str(), &before);
        // Another run's hold: the lock taken by a child process, kept until the pipe closes.
        int release[2] = {-1, -1};
        pid_t holder = -1;
        if (c.held) {
            ASSERT_EQ(pipe(release), 0);
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            holder = fork();
            if (holder == 0) {
                close(release[1]);
                const int fd = open(lock.c_str(), O_RDONLY | O_NOFOLLOW);
                char byte = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 1 : 0;
                (void)!write(ready[1], &byte, 1);
                if (c.replacedWhileHeld) {
                    // While the run waits, a new lock that this run holds takes the name, and the
                    // old one is let go; the new one is held a while longer and must stay.
                    std::this_thread::sleep_for(50ms);
                    const fs::path fresh = lock.string() + ".new";
                    const int made = open(fresh.c_str(), O_RDONLY | O_CREAT | O_EXCL, 0600);
                    struct stat mine{}, there{};
                    if (made < 0 || fchown(made, c.lockOwner, c.lockOwner) != 0 || flock(made, LOCK_EX) != 0 ||
                        fstat(made, &mine) != 0 || rename(fresh.c_str(), lock.c_str()) != 0)
                        _exit(2);
                    close(fd);
                    for (int k = 0; k < 60; ++k) {
                        std::this_thread::sleep_for(5ms);
                        if (lstat(lock.c_str(), &there) != 0 || there.st_ino != mine.st_ino) _exit(1);
                    }
                    _exit(0);
                }
                (void)!read(release[0], &byte, 1);
                _exit(0);
            }
            char byte = 0;
            close(ready[1]);
            ASSERT_EQ(read(ready[0], &byte, 1), 1);
            close(ready[0]);
            ASSERT_EQ(byte, 1);
        }

        // A run that gets the lock waits as long as a busy machine keeps the holder from letting
        // go; only the one that times out waits a set time, on a holder that never lets go.
        const auto [hold, timedOut] = qv_installer::FileHold::acquireInstallationLock(lock, c.waits ? 300ms : 60s);
        EXPECT_EQ(timedOut, c.waits);
        EXPECT_EQ(hold == nullptr, c.waits);
        struct stat after{};
        ASSERT_EQ(lstat(lock.c_str(), &after), 0);
        EXPECT_TRUE(S_ISREG(after.st_mode));
        EXPECT_EQ(after.st_uid, c.ownerAfter);
        EXPECT_EQ(after.st_ino == before.st_ino, c.sameLock);
        if (!c.waits) {
            EXPECT_EQ(after.st_mode & 0777, 0600u);
            // What the run holds is what stands at the name.
            const int fd = open(lock.c_str(), O_RDONLY | O_NOFOLLOW);
            EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
            close(fd);
        }
        if (holder > 0) {
            close(release[1]);
            close(release[0]);
            int status = -1;
            waitpid(holder, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the live run's lock left the name";
        }
    }
}

// Every place the unpacking passed over is told with why, and when none served, why the system's
// /tmp did not, unless it was told already. The places passed over are the file manager's.
TEST_F(PipelineTest, EveryUnpackingPlacePassedOverIsTold) {
    struct PassingOver : qv_platform::FileManager {
        std::vector<qv_platform::PassedOverPlace> places;
        bool serves = true;
        std::optional<fs::path> itemReplacementDirectory(const fs::path& appropriateFor, std::error_code& error,
                                                         std::vector<qv_platform::PassedOverPlace>* passedOver) override {
            if (passedOver) *passedOver = places;
            if (serves) return FileManager::itemReplacementDirectory(appropriateFor, error);
            error = std::make_error_code(std::errc::no_such_file_or_directory);
            return std::nullopt;
        }
    };
    const std::string shared = (sandbox_.root() / "shared").string();
    const std::string superusers = (sandbox_.root() / "superusers").string();
    const qv_platform::PassedOverPlace changeable{shared, shared, std::make_error_code(std::errc::operation_not_permitted)};
    const qv_platform::PassedOverPlace unwritable{superusers, {}, std::make_error_code(std::errc::permission_denied)};
    const qv_platform::PassedOverPlace systemFolder{"/tmp", "/tmp", std::make_error_code(std::errc::operation_not_permitted)};
    const struct {
        const char* name;
        std::vector<qv_platform::PassedOverPlace> places;
        bool serves;
        std::vector<std::string> told;  // the records that start with "Not unpacking in ", in order
    } cases[] = {
        {"one serves", {changeable, unwritable}, true,
         {"Not unpacking in " + shared + ": another account could change " + shared,
          "Not unpacking in " + superusers + ": Permission denied"}},
        {"none serves", {changeable}, false,
         {"Not unpacking in " + shared + ": another account could change " + shared,
          "Not unpacking in /tmp: No such file or directory"}},
        {"none serves, the system's folder told", {changeable, systemFolder}, false,
         {"Not unpacking in " + shared + ": another account could change " + shared,
          "Not unpacking in /tmp: another account could change /tmp"}},
    };
    int marker = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path received = goodArchive("v" + std::to_string(++marker));
        auto manager = std::make_shared<PassingOver>();
        manager->places = c.places;
        manager->serves = c.serves;
        qv_platform::FileManager::setDefaultManager(manager);
        qv_platform_testing::LogCapture logs;
        run(received);
        qv_platform::FileManager::setDefaultManager(nullptr);
        std::vector<std::string> told;
        for (const auto& line : logs.productLines())
            if (const auto at = line.find("Not unpacking in "); at != std::string::npos) told.push_back(line.substr(at));
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(handedOver_.empty(), !c.serves);
        handedOver_.clear();
    }
}

}  // namespace
