// End-to-end runs of the installer program: a loopback HTTPS server with a certificate
// authority made for the run serves the archive, and the installer installs into a sandbox.
// After every run no temporary folder is left, and a user who had the application still has
// the old or the new one.

#include "https_test_server.hpp"
#include "installer_sandbox.hpp"

#include <qv_platform_testing/priorities.hpp>
#include <qv_platform_testing/senders.hpp>
#include <qv_platform_testing/signal_state.hpp>
#include <qv_platform_testing/terminal_model.hpp>
#include <qv_platform_testing/zip_bytes.hpp>

#include <qv_platform/distributed_notifications.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <sched.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/mount.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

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
constexpr const char* kCannotAccess =
    "We weren’t able to access the Applications folder. Try again or contact support.";
// Where the privileged runs of the sandbox's user stage the new copy.
const std::string kSwapName = ".qv-item-swap-Quorvel-" + std::to_string(qv_e2e::kUser);
const std::string kUnpackingName = ".qv-item-staging-" + std::to_string(qv_e2e::kUser);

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
    // The records the run logged at error level, each without its time and place.
    std::vector<std::string> errorRecords() const {
        std::vector<std::string> found;
        std::istringstream log(qv_e2e::readFile(sandbox_.logs() / "QuorvelInstaller.log"));
        for (std::string line; std::getline(log, line);)
            if (const auto level = line.find(" ERROR "); level != std::string::npos)
                found.push_back(line.substr(line.find("): ", level) + 3));
        return found;
    }
    // A successful run records at error level only what the design logs there for every
    // installation: the note on each nested bundle as its quarantine is seen to.
    void expectOnlyTheNotesOnNestedBundlesAsErrors() {
        const std::string nested = "Removing quarantine from " + sandbox_.installedApp().string() + "/Contents/";
        EXPECT_THAT(errorRecords(), ::testing::UnorderedElementsAre(nested + "Library/LoginItems/Quorvel Launcher.app",
                                                                   nested + "XPCServices/Agent.xpc"));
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

// The parent of a process, or 0.
pid_t parentOf(pid_t pid) {
    const std::string stat = qv_e2e::readFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(std::min(stat.size(), stat.rfind(')') + 1)));
    std::string state;
    pid_t parent = 0;
    fields >> state >> parent;
    return parent;
}

// As the superuser the rows see only this program's processes (main.cpp): every process in /proc
// is the namespace's first process, this program, or below it. A row's installer then quits only
// the copies of the application that this program started.
TEST(EndToEndTests, SeeOnlyThisProgramsProcessesAsTheSuperuser) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser's rows run in a process namespace of their own";
    const fs::path program = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(fs::read_symlink("/proc/1/exe"), program);
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // Up to the first process of what it sees, whose parent is 0.
        pid_t top = std::stoi(name);
        for (pid_t parent = parentOf(top); parent > 0; parent = parentOf(top)) top = parent;
        if (top != 1 && fs::exists(entry.path())) others.push_back(name + " (under " + std::to_string(top) + ")");
    }
    EXPECT_THAT(others, ::testing::IsEmpty());
}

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
    expectOnlyTheNotesOnNestedBundlesAsErrors();
    // The installer posted them all before it ended: once ten have come, any further one would
    // be there already.
    std::vector<std::string> posted;
    while (posted.size() < 10) {
        const auto name = observer->next(30s);
        if (!name) break;
        posted.push_back(*name);
    }
    while (auto name = observer->next(0ms)) posted.push_back(*name);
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
    } else if (name == "KilledRunLeftOnlyTheSetAsideCopy") {
        // A killed swap set the old copy aside and left nothing in its place: the clean-up
        // puts it back, so the failed run still leaves the user's application.
        fs::rename(sandbox_.installedApp(), sandbox_.applications() / "Quorvel.old.app");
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
    // A refused signature leaves its reason in the log, not only that the check failed.
    if (GetParam().alert == kCannotValidate) {
        const std::string log = qv_e2e::readFile(sandbox_.logs() / "QuorvelInstaller.log");
        EXPECT_THAT(log, HasSubstr("Cannot validate unzipped application."));
        EXPECT_THAT(log, HasSubstr("Code validation failure: -10"));
        // And the first item that is missing or differs, where one does.
        const std::string first = "The first item missing or different in the unzipped application: ";
        const std::map<std::string, std::string> told = {
            {"NoQuorvelAppAtTheTop", "Quorvel.app is missing\n"},
            {"ChangedFile", "Contents/Resources/marker differs from its seal\n"}};
        if (told.contains(name)) {
            EXPECT_THAT(log, HasSubstr(first + told.at(name)));
        } else {
            EXPECT_THAT(log, Not(HasSubstr(first)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerFailure,
    ::testing::Values(FailureCase{"NotFound", kUnavailable, false},
                      FailureCase{"ErrorAnswerWithAnArchiveBody", kUnavailable, false},
                      FailureCase{"ConnectionCutMidDownload", kCannotFinish, false},
                      FailureCase{"TruncatedArchive", kCannotUnzip, true},
                      FailureCase{"KilledRunLeftOnlyTheSetAsideCopy", kCannotUnzip, true},
                      FailureCase{"NoQuorvelAppAtTheTop", kCannotValidate, true},
                      FailureCase{"ChangedFile", kCannotValidate, true},
                      FailureCase{"AnotherTeam", kCannotValidate, true},
                      FailureCase{"NewApplicationFailsToLaunch", kCannotOpen, true}),
    [](const auto& info) { return std::string(info.param.name); });

// What an attacker can put in the way of an installation. Each case ends with the old
// application untouched and the validation alert, or, where the hostile part can be made
// harmless, with the installation going on.
struct HostileCase {
    const char* name;
    bool installs;
};

// Every entry below the folder, links not followed: path, kind and mode (without modes: only
// whether the owner may run it), and the content's hash or the link's text.
std::string snapshot(const fs::path& root, bool modes = true) {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st{};
        lstat(it->path().c_str(), &st);
        std::string entry = std::to_string(modes ? st.st_mode : st.st_mode & (S_IFMT | S_IXUSR)) + " ";
        if (S_ISLNK(st.st_mode)) entry += fs::read_symlink(it->path(), ec).string();
        else if (S_ISREG(st.st_mode)) entry += std::to_string(std::hash<std::string>{}(qv_e2e::readFile(it->path())));
        entries[it->path().lexically_relative(root).string()] = entry;
    }
    std::string out;
    for (const auto& [path, entry] : entries) out += path + "\n" + entry + "\n";
    return out;
}

// Entries below the folder (links not followed) that others may write or that carry set-id bits.
std::vector<std::string> sharedOrSetId(const fs::path& root) {
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st{};
        if (lstat(it->path().c_str(), &st) == 0 && !S_ISLNK(st.st_mode) &&
            (st.st_mode & (S_IWGRP | S_IWOTH | S_ISUID | S_ISGID)))
            found.push_back(it->path().lexically_relative(root).string());
    }
    return found;
}

// A binary information dictionary whose identifier is a UTF-16 text holding a NUL character
// (the system's property-list library aborts on it), or the product's identifier followed by a
// NUL and more (that library cuts it short to the product's identifier).
std::string hostileInfoPlist(bool utf16) {
    using namespace std::string_literals;
    const std::string key = "\x5F\x10\x12"s + "CFBundleIdentifier";
    const std::string value = utf16 ? "\x62\x00\xE9\x00\x00"s : "\x5F\x10\x15"s + "com.quorvel.quorvel" + "\0x"s;
    const std::string dict = "\xD1\x01\x02"s;
    std::string out = "bplist00" + dict + key + value;
    const char offsets[] = {8, static_cast<char>(8 + dict.size()), static_cast<char>(8 + dict.size() + key.size())};
    const auto table = static_cast<char>(out.size());
    out.append(offsets, 3);
    out += std::string(6, '\0') + "\x01\x01"s + std::string(7, '\0') + "\x03"s + std::string(8, '\0') +
           std::string(7, '\0') + table;
    return out;
}

class HostileDownload : public InstallerEndToEnd, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileDownload, NeverReplacesTheApplicationWithWhatWasNotValidated) {
    const std::string name = GetParam().name;
    placeOldVersion();
    // Signed, so that a check that reads through a link to it would pass.
    ASSERT_EQ(sandbox_.sign(sandbox_.installedApp()), 0);
    const fs::path attacker = sandbox_.root() / "attacker";
    AppOptions options;
    const auto linkInPlaceOfTheBundle = [](fs::path target) {
        return [target](const fs::path& bundle) {
            fs::remove_all(bundle);
            fs::create_symlink(target, bundle);
        };
    };
    pid_t hostileProgram = -1;
    if (name == "LinkToTheInstalledApplication") {
        options.afterSigning = linkInPlaceOfTheBundle(sandbox_.installedApp());
    } else if (name == "LinkToASignedCopyOfTheAttackers") {
        sandbox_.placeApp(attacker / "Quorvel.app", "attacker");
        ASSERT_EQ(sandbox_.sign(attacker / "Quorvel.app"), 0);
        options.afterSigning = linkInPlaceOfTheBundle(attacker / "Quorvel.app");
    } else if (name == "LinkToTheInstaller") {
        options.afterSigning = linkInPlaceOfTheBundle(sandbox_.installerBundle());
    } else if (name == "WorldWritableAndSetIdModes") {
        options.afterSigning = [](const fs::path& bundle) {
            chmod(bundle.c_str(), 0777);
            for (const auto& entry : fs::recursive_directory_iterator(bundle))
                chmod(entry.path().c_str(), entry.is_directory() ? 02777 : 0666);
            chmod((bundle / "Contents/MacOS/Quorvel").c_str(), 06777);
        };
    } else if (name == "ScriptInTheSignatureFolder") {
        options.afterSigning = [](const fs::path& bundle) {
            std::ofstream(bundle / "Contents/_CodeSignature/run.sh") << "#!/bin/sh\n";
        };
    } else if (name == "ApplicationInTheSignatureFolder") {
        options.afterSigning = [](const fs::path& bundle) {
            fs::copy(bundle / "Contents/XPCServices/Agent.xpc", bundle / "Contents/_CodeSignature/Other.app",
                     fs::copy_options::recursive);
        };
    } else if (name == "LinkInTheSignatureFolder") {
        options.afterSigning = [](const fs::path& bundle) {
            fs::create_symlink("/etc", bundle / "Contents/_CodeSignature/etc");
        };
    } else if (name == "LinkLeavingThroughAnotherLink") {
        options.beforeSigning = [](const fs::path& bundle) {
            const fs::path deep = bundle / "Contents/Resources/a/b/c";
            fs::create_directories(deep);
            fs::create_symlink("../../../..", deep / "y");
            fs::create_symlink("y/../../secret", deep / "x");
        };
    } else {
        // A program of another user's, in a folder shaped like a bundle, runs during the update.
        const fs::path hostile = sandbox_.root() / "elsewhere/Hostile.app";
        sandbox_.placeApp(hostile, "hostile");
        std::ofstream(hostile / "Contents/Info.plist", std::ios::binary | std::ios::trunc)
            << hostileInfoPlist(name == "RunningProgramWithUTF16NulInItsInfoPlist");
        hostileProgram = sandbox_.startApp(hostile);
        ASSERT_GT(hostileProgram, 0);
    }
    serve(sandbox_.archive(options));
    const std::string oldApplication = snapshot(sandbox_.installedApp());
    const std::string attackersCopy = snapshot(attacker);
    const std::string installer = snapshot(sandbox_.installerBundle());

    install();

    EXPECT_FALSE(fs::is_symlink(sandbox_.installedApp()));
    EXPECT_EQ(snapshot(attacker), attackersCopy);
    if (GetParam().installs) {
        EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
        EXPECT_EQ(sandbox_.installedMarker(), "v2");
        EXPECT_TRUE(sandbox_.waitForEvent("launched v2", 30s));
        EXPECT_THAT(sharedOrSetId(sandbox_.installedApp()), ::testing::IsEmpty());
        EXPECT_TRUE(installerTrashed());
    } else {
        expectFailureAlert(kCannotValidate);
        EXPECT_EQ(snapshot(sandbox_.installedApp()), oldApplication);
        EXPECT_EQ(snapshot(sandbox_.installerBundle()), installer);
        EXPECT_FALSE(sandbox_.waitForEvent("launched", 0s));
    }
    if (hostileProgram > 0) {
        // Not a running copy of the product: it was neither asked to quit nor stopped.
        EXPECT_EQ(kill(hostileProgram, 0), 0);
        EXPECT_THAT(sandbox_.events(), Not(Contains("quit hostile")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileDownload,
    ::testing::Values(HostileCase{"LinkToTheInstalledApplication", false},
                      HostileCase{"LinkToASignedCopyOfTheAttackers", false},
                      HostileCase{"LinkToTheInstaller", false},
                      HostileCase{"WorldWritableAndSetIdModes", true},
                      HostileCase{"ScriptInTheSignatureFolder", false},
                      HostileCase{"ApplicationInTheSignatureFolder", false},
                      HostileCase{"LinkInTheSignatureFolder", false},
                      HostileCase{"LinkLeavingThroughAnotherLink", false},
                      HostileCase{"RunningProgramWithUTF16NulInItsInfoPlist", true},
                      HostileCase{"RunningProgramWithNulCutIdentifier", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A read-only Applications folder: the move takes the privileged way. A run started as the
// superuser with the real user "nobody" and her home is her run: it takes her identity, and its
// privileged commands go through the system's elevation tool, which the run's own rules let run
// without a password prompt.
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
    // Through the elevation tool, as her own run would, which starts the run's helper once; the
    // application runs as her.
    EXPECT_THAT(sandbox_.elevatedCommands(), ::testing::ElementsAre(::testing::StartsWith("/usr/bin/perl -T -e")));
    EXPECT_THAT(sandbox_.events(), Contains(::testing::AllOf(::testing::StartsWith("launched v2 "),
                                                             HasSubstr(" uid 65534 65534 "))));
    // The quarantine tool, which runs as her, is not run on the superuser's copy.
    expectOnlyTheNotesOnNestedBundlesAsErrors();
}

// Her small limits (777 open files, files of 1 MiB: her own download is smaller) do not reach
// the superuser's commands, which run with the superuser's own, whatever the elevation tool
// passes on (pkexec's stand-in all of them; sudo resets the file size): unzip writes a file of
// 4 MiB, the previous version's archive is made, and the new copy is installed.
TEST_F(ReadOnlyApplicationsFolder, HerSmallLimitsDoNotReachTheSuperusersCommands) {
    sandbox_.placeApp(sandbox_.applications() / "Quorvel 7.app", "seven", "com.quorvel.quorvel7");
    AppOptions app;
    app.beforeSigning = [](const fs::path& bundle) {
        std::ofstream(bundle / "Contents/Resources/zeros.bin", std::ios::binary) << std::string(4 << 20, '\0');
    };
    serve(sandbox_.archive(app));
    RunOptions options;
    options.asUnprivilegedUser = true;
    options.environment["DISPLAY"] = ":0";
    options.inNamespace = [pkexec = sandbox_.standInForPkexec()] {
        pkexec();
        for (const auto& [resource, value] : {std::pair{RLIMIT_NOFILE, rlim_t{777}}, std::pair{RLIMIT_FSIZE, rlim_t{1 << 20}}}) {
            rlimit limit{};
            getrlimit(resource, &limit);
            limit.rlim_cur = value;
            if (setrlimit(resource, &limit) != 0) _exit(124);
        }
    };
    install(options);
    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    EXPECT_EQ(fs::file_size(sandbox_.applications() / "Quorvel.app/Contents/Resources/zeros.bin"), 4u << 20);
    EXPECT_TRUE(fs::exists(sandbox_.applications() / "Quorvel 7.app.zip"));
    EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
}

// In the child that becomes the installer, before it starts: writes its process id to the file.
// Allocates nothing.
void noteTheInstallersPid(const char* file) {
    char digits[16];
    std::size_t count = 0;
    for (pid_t pid = getpid(); pid > 0; pid /= 10) digits[count++] = static_cast<char>('0' + pid % 10);
    std::reverse(digits, digits + count);
    const int out = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || write(out, digits, count) != static_cast<ssize_t>(count)) _exit(124);
    close(out);
}

// The children of a process, of each of its threads.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& thread : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream list(thread.path() / "children");
        for (pid_t child = 0; list >> child;) children.push_back(child);
    }
    return children;
}

// A process of the run's privileged helper program.
bool isTheHelper(pid_t pid) {
    const std::string arguments = qv_e2e::readFile("/proc/" + std::to_string(pid) + "/cmdline");
    constexpr char kHelpersStart[] = "/usr/bin/perl\0-T\0-e\0# The run's privileged helper";
    return arguments.starts_with(std::string_view(kHelpersStart, sizeof kHelpersStart - 1));
}

// The helper's process that starts the commands: the child of the helper's that is the helper's
// too, or the helper itself.
pid_t helpersCommandParent(pid_t helper) {
    for (const pid_t child : childrenOf(helper))
        if (isTheHelper(child)) return child;
    return helper;
}

// From another thread, while a run goes on: the priorities of the run's privileged helper (the
// run's process, whose id the file gives, starts it through the elevation tool), as it is last
// seen, and of each command shell it starts, as each is first seen.
class HelpersPriorities {
public:
    explicit HelpersPriorities(fs::path installersPid) : watch_([this, installersPid] { watch(installersPid); }) {}
    ~HelpersPriorities() { stop(); }
    void stop() {
        done_ = true;
        if (watch_.joinable()) watch_.join();
    }
    std::string helper;
    std::vector<std::string> shells;

private:
    void watch(const fs::path& installersPid) {
        pid_t helperPid = 0;
        std::set<pid_t> seen;
        while (!done_) {
            if (helperPid == 0) {
                const pid_t installer = std::atoi(qv_e2e::readFile(installersPid).c_str());
                // The helper is the run's child (pkexec becomes it) or its child's (sudo's).
                for (const pid_t child : installer > 0 ? childrenOf(installer) : std::vector<pid_t>{}) {
                    for (const pid_t each : childrenOf(child))
                        if (isTheHelper(each)) helperPid = each;
                    if (isTheHelper(child)) helperPid = child;
                }
            }
            // Its own once it has taken them: as it is last seen.
            if (helperPid != 0)
                if (const auto priorities = qv_platform_testing::prioritiesOf(helperPid); priorities != "gone")
                    helper = priorities;
            for (const pid_t shell : helperPid != 0 ? childrenOf(helpersCommandParent(helperPid)) : std::vector<pid_t>{})
                if (!isTheHelper(shell) && seen.insert(shell).second)
                    if (const auto priorities = qv_platform_testing::prioritiesOf(shell); priorities != "gone")
                        shells.push_back(priorities);
            std::this_thread::sleep_for(100us);
        }
    }
    std::atomic<bool> done_{false};
    std::thread watch_;
};

// Her lowest priorities (batch scheduling at nice 19, the idle I/O class, first in line for the
// out-of-memory killer, one CPU) do not reach the superuser's commands, through sudo or pkexec:
// the helper and every command's shell run with the system's first process's own, and the new
// copy is installed.
class HerLowestPriorities : public ReadOnlyApplicationsFolder, public ::testing::WithParamInterface<const char*> {};

TEST_P(HerLowestPriorities, DoNotReachTheSuperusersCommands) {
    const std::string elevation = GetParam();
    const fs::path installersPid = sandbox_.root() / "installer-pid";
    RunOptions options;
    options.asUnprivilegedUser = true;
    std::function<void()> pkexec = [] {};
    if (elevation == "pkexec") {
        options.environment["DISPLAY"] = ":0";
        pkexec = sandbox_.standInForPkexec();
    }
    options.inNamespace = [pkexec, file = installersPid.string()] {
        pkexec();
        noteTheInstallersPid(file.c_str());
        qv_platform_testing::takeHerLowestPriorities();
    };
    HelpersPriorities seen(installersPid);
    install(options);
    seen.stop();
    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
    EXPECT_EQ(sandbox_.elevatedCommands().size(), elevation == "sudo" ? 1u : 0u);
    const std::string superusers = qv_platform_testing::prioritiesOf(1);
    EXPECT_EQ(seen.helper, superusers);
    EXPECT_THAT(seen.shells, ::testing::Not(::testing::IsEmpty()));
    EXPECT_THAT(seen.shells, ::testing::Each(superusers));
}

INSTANTIATE_TEST_SUITE_P(Through, HerLowestPriorities, ::testing::Values("sudo", "pkexec"),
                         [](const auto& info) { return std::string(info.param); });

// The process still runs: it stands in /proc, and not as a zombie.
bool runs(pid_t pid) {
    const std::string stat = qv_e2e::readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto end = stat.rfind(')');
    return end != std::string::npos && stat.compare(end, 3, ") Z") != 0;
}

// Her run through the elevation tool named ("sudo" or "pkexec"), which notes the installer's
// process in the file; what `before` does runs first in the run's namespace.
RunOptions herRunThrough(const InstallerSandbox& sandbox, const std::string& elevation, const fs::path& installersPid,
                         std::function<void()> before) {
    RunOptions options;
    options.asUnprivilegedUser = true;
    std::function<void()> pkexec = [] {};
    if (elevation == "pkexec") {
        options.environment["DISPLAY"] = ":0";
        pkexec = sandbox.standInForPkexec();
    }
    options.inNamespace = [pkexec, before, file = installersPid.string()] {
        pkexec();
        before();
        noteTheInstallersPid(file.c_str());
    };
    return options;
}

struct EndOfARunCase {
    const char* name;
    const char* elevation;
    // Whom the KILL reaches: "her installer's group" (sent as her), "the installer's group", "the
    // helper" (the process the elevation tool started) or "the command's parent".
    const char* killed;
    // The command's shell ends through its trap: what stands at the archive's part name goes.
    bool trapRuns;
};
void PrintTo(const EndOfARunCase& row, std::ostream* out) { *out << row.name; }

// While the superuser's archive of the previous version runs its writer, a KILL ends the run or
// its helper: within a second no process of the command runs, its shell, the writer's timeout
// in a group of its own and the writer included; where its shell's trap could run, the archive's
// part name is gone; and the next run installs and leaves none.
class PrivilegedCommandAtTheRunsEnd : public ReadOnlyApplicationsFolder,
                                       public ::testing::WithParamInterface<EndOfARunCase> {
protected:
    // For RunOptions::inNamespace: the writer's timeout, once it starts the writer, makes the part
    // name as the writer would, notes its shell's process and its own in commandPids(), notes
    // "paused writer", and runs a writer that waits ten minutes in the writer's place.
    std::function<void()> pauseTheWriter() {
        const fs::path tools = sandbox_.root() / "tools";
        fs::copy_file("/usr/bin/timeout", tools / "timeout-real", fs::copy_options::overwrite_existing);
        std::ofstream(tools / "timeout-wrapper")
            << "#!/bin/sh\ncase $9 in ./.qv-item-archive-*)\n  : > \"$9\"\n  echo \"$PPID $$\" > " << commandPids()
            << "\n  echo paused writer >> " << sandbox_.eventsFile() << "\n  exec " << tools / "timeout-real"
            << " \"$1\" \"$2\" \"$3\" /bin/sleep 600;;\nesac\nexec " << tools / "timeout-real" << " \"$@\"\n";
        chmod((tools / "timeout-wrapper").c_str(), 0755);
        return [wrapper = (tools / "timeout-wrapper").string()] {
            if (mount(wrapper.c_str(), "/usr/bin/timeout", nullptr, MS_BIND, nullptr) != 0) _exit(124);
        };
    }
    fs::path commandPids() const { return sandbox_.root() / "command-pids"; }
    fs::path partName() const { return sandbox_.applications() / (".qv-item-archive-" + std::to_string(qv_e2e::kUser)); }
    fs::path installersPid() const { return sandbox_.root() / "installer-pid"; }
    // Her run through the row's elevation tool; with the writer paused when asked.
    RunOptions herRun(bool paused) {
        return herRunThrough(sandbox_, GetParam().elevation, installersPid(), paused ? pauseTheWriter() : [] {});
    }
    // Once the writer is paused: the command's shell, the writer's timeout and the writer.
    std::vector<pid_t> pausedCommand() {
        if (!sandbox_.waitForEvent("paused writer", 60s)) return {};
        pid_t shell = 0, timeout = 0;
        std::istringstream(qv_e2e::readFile(commandPids())) >> shell >> timeout;
        std::vector<pid_t> command{shell, timeout};
        for (const auto until = std::chrono::steady_clock::now() + 30s;
             command.size() < 3 && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms))
            for (const pid_t writer : childrenOf(timeout)) command.push_back(writer);
        return command;
    }
    // Sends KILL as the row says; whether it reached a process.
    bool killAsTheRowSays(pid_t shell) {
        const std::string killed = GetParam().killed;
        const pid_t installer = std::atoi(qv_e2e::readFile(installersPid()).c_str());
        if (killed == "her installer's group")
            return InstallerSandbox::asUser([installer] { return kill(-installer, SIGKILL) == 0; });
        pid_t helper = parentOf(shell);
        while (isTheHelper(parentOf(helper))) helper = parentOf(helper);
        const pid_t target = killed == "the installer's group" ? -installer : killed == "the helper" ? helper : parentOf(shell);
        return kill(target, SIGKILL) == 0;
    }
};

TEST_P(PrivilegedCommandAtTheRunsEnd, LeavesNothingOfTheCommandRunning) {
    sandbox_.placeApp(sandbox_.applications() / "Quorvel 7.app", "seven", "com.quorvel.quorvel7");
    // A run that goes on without its helper trashes the installer at its end.
    const fs::path saved = sandbox_.root() / "work" / "installer";
    fs::copy(sandbox_.installerBundle(), saved, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const RunOptions paused = herRun(true);
    auto run = std::async(std::launch::async, [&] { return sandbox_.runInstaller(server_->host(), server_->caFile(), paused); });
    const std::vector<pid_t> command = pausedCommand();
    ASSERT_EQ(command.size(), 3u);
    ASSERT_TRUE(fs::exists(partName()));
    const auto killedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(killAsTheRowSays(command.front()));
    // The paused writer never ends of itself: only the command's ending ends it, however long a
    // busy machine takes to run the traps and the KILL after the grace.
    std::vector<pid_t> running = command;
    while (!running.empty() && std::chrono::steady_clock::now() < killedAt + 30s) {
        std::erase_if(running, [](pid_t pid) { return !runs(pid); });
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_THAT(running, ::testing::IsEmpty()) << "of the shell, timeout and writer " << ::testing::PrintToString(command);
    if (GetParam().trapRuns) {
        EXPECT_FALSE(fs::exists(partName()));
    }
    // The rest of the run ends as it may; what it left the next run clears.
    for (const pid_t pid : running) kill(pid, SIGKILL);
    result_ = run.get();
    if (!fs::exists(sandbox_.installerBundle())) {
        fs::copy(saved, sandbox_.installerBundle(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        InstallerSandbox::giveToUser(sandbox_.installerBundle());
    }
    install(herRun(false));
    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    EXPECT_TRUE(fs::exists(sandbox_.applications() / "Quorvel 7.app.zip"));
    EXPECT_FALSE(fs::exists(partName()));
    EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
}

INSTANTIATE_TEST_SUITE_P(
    Killed, PrivilegedCommandAtTheRunsEnd,
    ::testing::Values(EndOfARunCase{"HerInstallersGroupThroughSudo", "sudo", "her installer's group", true},
                      EndOfARunCase{"HerInstallersGroupThroughPkexec", "pkexec", "her installer's group", true},
                      EndOfARunCase{"TheInstallersGroup", "sudo", "the installer's group", false},
                      EndOfARunCase{"TheHelperThroughSudo", "sudo", "the helper", true},
                      EndOfARunCase{"TheHelperThroughPkexec", "pkexec", "the helper", true},
                      EndOfARunCase{"TheHelpersProcessThatRunsTheCommand", "sudo", "the command's parent", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct MomentFloodCase {
    const char* name;
    const char* elevation;
    // The moment: "the unpacking" (unzip), "the unpacking's folder" (its mkdir, before her cat),
    // "her cat's start" (the unpacking's setpriv, about to become her), "her cat's bound" (the
    // timeout that starts it), "the move's exchange" (just after it, as the old copy's removal
    // begins), "the archive's writer" or "the removal" (the previous version's).
    const char* moment;
    // Whom her CONT goes to: "the service", "the watch" or "both".
    const char* at;
    // Her KILL to her installer's group, once her flood has sent 100,000.
    bool killed;
};
void PrintTo(const MomentFloodCase& row, std::ostream* out) { *out << row.name; }

// Her CONT, from her session, where the system lets it reach the superuser's processes, eight
// processes of hers sending it as fast as they can for two seconds, and 100,000 at least, while the
// row's moment of her privileged installation is held: both of the helper's processes run on, and
// the run ends as it would without her (the new copy installed, the previous version archived and
// removed, no alert, nothing at the installer's names). With her KILL to her installer's group
// once she has sent 100,000, however slowly a busy machine lets her send them, two seconds later
// nothing of the command runs, and the next run installs and leaves none of the installer's names.
class HerContinuesAtAPrivilegedMoment : public ReadOnlyApplicationsFolder,
                                        public ::testing::WithParamInterface<MomentFloodCase> {
protected:
    // In a folder of hers: the moment's tool may be hers.
    fs::path held() const { return sandbox_.root() / "moment" / "held"; }
    fs::path release() const { return sandbox_.root() / "release"; }
    fs::path installersPid() const { return sandbox_.root() / "installer-pid"; }
    // For RunOptions::inNamespace: the moment's tool, the first time its arguments hold the mark,
    // notes its process in held() and waits (up to a minute) for release() before it runs.
    std::function<void()> holdTheMoment() {
        const std::string moment = GetParam().moment;
        // Her old copy, exchanged out, is emptied by her perl, which alone is held (the superuser's
        // perl that starts it holds its arguments too).
        const bool hers = std::string_view(GetParam().at) == "freezes her tool";
        const std::string tool = hers                                                             ? "/usr/bin/perl"
                                 : moment == "the unpacking"                                        ? "/usr/bin/unzip"
                                 : moment == "the unpacking's folder"                               ? "/usr/bin/mkdir"
                                 : moment == "her cat's start"                                      ? "/usr/bin/setpriv"
                                 : moment == "the archive's writer" || moment == "her cat's bound" ? "/usr/bin/timeout"
                                                                                                    : "/usr/bin/rm";
        const std::string mark = hers                                                           ? "-- empty ./Quorvel.app"
                                 : moment == "the unpacking"                                      ? "-qq ./archive.zip"
                                 : moment == "the unpacking's folder"                             ? "-m 700 -- ./.qv-item-making-"
                                 : moment == "her cat's start" || moment == "her cat's bound" ? "/bin/cat -- /dev/fd/8/"
                                 : moment == "the move's exchange"  ? "-rf -- /dev/fd/8/Quorvel.app"
                                 : moment == "the archive's writer" ? "./.qv-item-archive-"
                                                                    : "-rf -- ./.qv-item-removed-";
        const fs::path tools = sandbox_.root() / "tools";
        fs::create_directories(tools);
        fs::create_directories(held().parent_path());
        InstallerSandbox::giveToUser(held().parent_path());
        const fs::path real = tools / "held-real", wrapper = tools / "held-wrapper";
        fs::copy_file(tool, real, fs::copy_options::overwrite_existing);
        std::ofstream(wrapper) << "#!/bin/sh\ncase \"$*\" in *'" << mark << "'*) [ -e " << held() << " ] || "
                               << (hers ? "[ \"$(/usr/bin/id -u)\" = 0 ] || " : "") << "{\n  echo $$ > "
                               << held() << "\n  k=0; while [ ! -e " << release()
                               << " ] && [ $k -lt 6000 ]; do sleep 0.01; k=$((k + 1)); done\n  };;\nesac\nexec " << real
                               // Every perl, the helper's own among them, keeps its name, by which the row knows the helper.
                               << (hers ? " -e 'exec { shift } @ARGV' " + real.string() + " /usr/bin/perl" : std::string()) << " \"$@\"\n";
        chmod(wrapper.c_str(), 0755);
        return [wrapper = wrapper.string(), tool] {
            if (mount(wrapper.c_str(), tool.c_str(), nullptr, MS_BIND, nullptr) != 0) _exit(124);
        };
    }
    RunOptions herRun(bool held) {
        return herRunThrough(sandbox_, GetParam().elevation, installersPid(), held ? holdTheMoment() : [] {});
    }
    // Once the moment is held: its tool, and the helper's processes that run the command (the
    // service) and watch it.
    void awaitTheHeldMoment(pid_t& tool, pid_t& service, pid_t& watch) const {
        for (int k = 0; k < 6000 && tool == 0; ++k, std::this_thread::sleep_for(10ms))
            tool = std::atoi(qv_e2e::readFile(held()).c_str());
        ASSERT_GT(tool, 0) << "the moment never came";
        service = parentOf(tool);
        while (service > 1 && !isTheHelper(service)) service = parentOf(service);
        watch = parentOf(service);
        ASSERT_TRUE(isTheHelper(service) && isTheHelper(watch));
    }
    // Every process below the one given.
    static std::vector<pid_t> below(pid_t pid) {
        std::vector<pid_t> found = childrenOf(pid);
        for (std::size_t k = 0; k < found.size(); ++k)
            for (const pid_t child : childrenOf(found[k])) found.push_back(child);
        return found;
    }
    // What the run left at the installer's names in the Applications folder.
    std::vector<std::string> installersNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(sandbox_.applications()))
            if (entry.path().filename().string().starts_with(".qv-")) names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_P(HerContinuesAtAPrivilegedMoment, ChangesNothingAndTheRunsEndStillEndsTheCommand) {
    const auto& row = GetParam();
    sandbox_.placeApp(sandbox_.applications() / "Quorvel 7.app", "seven", "com.quorvel.quorvel7");
    const fs::path saved = sandbox_.root() / "work" / "installer";
    fs::copy(sandbox_.installerBundle(), saved, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const RunOptions holding = herRun(true);
    auto run = std::async(std::launch::async, [&] { return sandbox_.runInstaller(server_->host(), server_->caFile(), holding); });
    pid_t tool = 0, service = 0, watch = 0;
    ASSERT_NO_FATAL_FAILURE(awaitTheHeldMoment(tool, service, watch));
    const std::vector<pid_t> command = below(service);
    const std::string at = row.at;
    std::vector<pid_t> targets;
    if (at != "the service") targets.push_back(watch);
    if (at != "the watch") targets.push_back(service);
    qv_platform_testing::Senders hers(targets, SIGCONT, qv_e2e::kUser, 8, 0us);
    const auto start = std::chrono::steady_clock::now();
    if (row.killed) {
        EXPECT_TRUE(hers.awaitSent(100000));
        const pid_t installer = std::atoi(qv_e2e::readFile(installersPid()).c_str());
        ASSERT_TRUE(InstallerSandbox::asUser([installer] { return kill(-installer, SIGKILL) == 0; }));
        // The held tool never ends of itself; her flood goes on all the while, two seconds at least.
        std::this_thread::sleep_for(2s);
        std::vector<pid_t> running = command;
        for (const auto until = std::chrono::steady_clock::now() + 30s;
             !running.empty() && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms))
            std::erase_if(running, [](pid_t pid) { return !runs(pid); });
        EXPECT_THAT(running, ::testing::IsEmpty()) << "of " << ::testing::PrintToString(command);
        for (const pid_t pid : running) kill(pid, SIGKILL);
    } else {
        std::this_thread::sleep_until(start + 2s);
        EXPECT_TRUE(hers.awaitSent(100000));
    }
    const long sent = hers.stop();
    RecordProperty("sent", std::to_string(sent));
    if (!row.killed) {
        EXPECT_TRUE(runs(watch) && runs(service));
    }
    std::ofstream(release()) << "";
    result_ = run.get();
    if (row.killed) {
        if (!fs::exists(sandbox_.installerBundle())) {
            fs::copy(saved, sandbox_.installerBundle(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
            InstallerSandbox::giveToUser(sandbox_.installerBundle());
        }
        install(herRun(false));
    }
    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    EXPECT_FALSE(fs::exists(sandbox_.applications() / "Quorvel 7.app"));
    EXPECT_TRUE(fs::exists(sandbox_.applications() / "Quorvel 7.app.zip"));
    EXPECT_THAT(installersNames(), ::testing::IsEmpty());
    EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
}

INSTANTIATE_TEST_SUITE_P(
    Flood, HerContinuesAtAPrivilegedMoment,
    ::testing::Values(
        MomentFloodCase{"UnpackingServiceSudo", "sudo", "the unpacking", "the service", false},
        MomentFloodCase{"UnpackingWatchSudo", "sudo", "the unpacking", "the watch", false},
        MomentFloodCase{"UnpackingBothSudo", "sudo", "the unpacking", "both", false},
        MomentFloodCase{"ExchangeServiceSudo", "sudo", "the move's exchange", "the service", false},
        MomentFloodCase{"ExchangeWatchSudo", "sudo", "the move's exchange", "the watch", false},
        MomentFloodCase{"ExchangeBothSudo", "sudo", "the move's exchange", "both", false},
        MomentFloodCase{"WriterServiceSudo", "sudo", "the archive's writer", "the service", false},
        MomentFloodCase{"WriterWatchSudo", "sudo", "the archive's writer", "the watch", false},
        MomentFloodCase{"WriterBothSudo", "sudo", "the archive's writer", "both", false},
        MomentFloodCase{"RemovalServiceSudo", "sudo", "the removal", "the service", false},
        MomentFloodCase{"RemovalWatchSudo", "sudo", "the removal", "the watch", false},
        MomentFloodCase{"RemovalBothSudo", "sudo", "the removal", "both", false},
        MomentFloodCase{"UnpackingBothPkexec", "pkexec", "the unpacking", "both", false},
        MomentFloodCase{"ExchangeBothPkexec", "pkexec", "the move's exchange", "both", false},
        MomentFloodCase{"WriterBothPkexec", "pkexec", "the archive's writer", "both", false},
        MomentFloodCase{"RemovalBothPkexec", "pkexec", "the removal", "both", false},
        MomentFloodCase{"UnpackingBothKilledSudo", "sudo", "the unpacking", "both", true},
        MomentFloodCase{"ExchangeBothKilledSudo", "sudo", "the move's exchange", "both", true},
        MomentFloodCase{"WriterBothKilledSudo", "sudo", "the archive's writer", "both", true},
        MomentFloodCase{"RemovalBothKilledSudo", "sudo", "the removal", "both", true},
        MomentFloodCase{"WriterBothKilledPkexec", "pkexec", "the archive's writer", "both", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Her installer started with the signals that would end a shell ignored, as nohup and a shell's
// trap '' leave them (and a script's background job INT and QUIT), at each held moment of her
// privileged installation (the row's elevation tool and moment; no CONT is sent): neither of the
// helper's processes nor any process of the command, its shell and its tools, starts with one of
// them ignored (but INT and QUIT in what the command itself starts in the background, which the
// shell ignores there by its own rule), none holds them blocked, and the shell has its traps for
// each. Her KILL to her installer's group then ends the command through its traps: within seconds
// nothing of it runs, and nothing it made stays hidden at the installer's names but the staging
// folder once the unpacking has made it whole, which the next unpacking removes.
class HerIgnoringStartAtAPrivilegedMoment : public HerContinuesAtAPrivilegedMoment {};

TEST_P(HerIgnoringStartAtAPrivilegedMoment, ReachesNoneOfTheSuperusersProcessesAndHerKillEndsThemByTheirTraps) {
    using qv_platform_testing::howManyOfThemIn;
    using qv_platform_testing::signalStateOf;
    const auto& row = GetParam();
    const std::string moment = row.moment;
    sandbox_.placeApp(sandbox_.applications() / "Quorvel 7.app", "seven", "com.quorvel.quorvel7");
    const RunOptions holding = herRunThrough(sandbox_, row.elevation, installersPid(), [hold = holdTheMoment()] {
        hold();
        qv_platform_testing::ignoreAsAStartLeavesThem();
    });
    auto run = std::async(std::launch::async, [&] { return sandbox_.runInstaller(server_->host(), server_->caFile(), holding); });
    pid_t tool = 0, service = 0, watch = 0;
    ASSERT_NO_FATAL_FAILURE(awaitTheHeldMoment(tool, service, watch));
    for (const pid_t pid : {watch, service}) {
        const std::string seen = signalStateOf(pid);
        EXPECT_EQ(howManyOfThemIn(seen, "SigIgn:"), 0) << "the helper's " << pid << ":\n" << seen;
        EXPECT_EQ(qv_platform_testing::howManyOfTheRealtimeIn(seen, "SigIgn:"), 0) << "the helper's " << pid << ":\n" << seen;
    }
    const std::vector<pid_t> command = below(service);
    ASSERT_THAT(command, Contains(tool));
    for (const pid_t pid : command) {
        const std::string name = qv_e2e::readFile("/proc/" + std::to_string(pid) + "/cmdline");
        // A shell blocks every signal for a moment as it starts a tool and waits for it: it is
        // looked at again. A pause of the unpacking's watch may have ended meanwhile.
        std::string seen = signalStateOf(pid);
        for (int k = 0; k < 100 && seen != "gone" && howManyOfThemIn(seen, "SigBlk:") != 0; ++k) {
            std::this_thread::sleep_for(10ms);
            seen = signalStateOf(pid);
        }
        if (seen == "gone") continue;
        const bool shellOrHeld = pid == tool || parentOf(pid) == service;
        const int ignored = shellOrHeld ? howManyOfThemIn(seen, "SigIgn:") : howManyOfThemIn(seen, "SigIgn:", {SIGINT, SIGQUIT});
        EXPECT_EQ(ignored, 0) << name << ":\n" << seen;
        EXPECT_EQ(qv_platform_testing::howManyOfTheRealtimeIn(seen, "SigIgn:"), 0) << name << ":\n" << seen;
        EXPECT_EQ(howManyOfThemIn(seen, "SigBlk:"), 0) << name << ":\n" << seen;
    }
    const int all = static_cast<int>(std::size(qv_platform_testing::kStartedIgnoring));
    for (const pid_t shell : childrenOf(service)) {
        EXPECT_EQ(howManyOfThemIn(signalStateOf(shell), "SigCgt:"), all) << "the command's shell: " << signalStateOf(shell);
    }
    const pid_t installer = std::atoi(qv_e2e::readFile(installersPid()).c_str());
    const auto killedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(InstallerSandbox::asUser([installer] { return kill(-installer, SIGKILL) == 0; }));
    // However long a busy machine takes to run the traps and the KILL after the grace.
    std::vector<pid_t> running = command;
    while (!running.empty() && std::chrono::steady_clock::now() < killedAt + 30s) {
        std::erase_if(running, [](pid_t pid) { return !runs(pid); });
        std::this_thread::sleep_for(10ms);
    }
    RecordProperty("ended_ms", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - killedAt).count()));
    EXPECT_THAT(running, ::testing::IsEmpty()) << "of " << ::testing::PrintToString(command);
    for (const pid_t pid : running) kill(pid, SIGKILL);
    std::ofstream(release()) << "";
    result_ = run.get();
    std::vector<std::string> staying;
    if (moment != "the unpacking") staying.push_back(".qv-item-staging-" + std::to_string(qv_e2e::kUser));
    EXPECT_EQ(installersNames(), staying);
    EXPECT_EQ(fs::exists(sandbox_.applications() / "Quorvel 7.app"), moment != "the removal");
}

INSTANTIATE_TEST_SUITE_P(
    Ignoring, HerIgnoringStartAtAPrivilegedMoment,
    ::testing::Values(MomentFloodCase{"UnpackingSudo", "sudo", "the unpacking", "", true},
                      MomentFloodCase{"ExchangeSudo", "sudo", "the move's exchange", "", true},
                      MomentFloodCase{"WriterSudo", "sudo", "the archive's writer", "", true},
                      MomentFloodCase{"RemovalSudo", "sudo", "the removal", "", true},
                      MomentFloodCase{"WriterPkexec", "pkexec", "the archive's writer", "", true},
                      MomentFloodCase{"RemovalPkexec", "pkexec", "the removal", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Cgroups of hers, as a desktop's service manager gives each account a part of the tree that the
// account may write: in each of the hierarchies named (v1 controllers, or "unified", the v2
// hierarchy), a folder below this process's own that
// is hers with all it holds, and in it "start", where her run starts, and "aside". The cpuset's
// folders get the CPUs given (all of this process's where none are). Made only where the
// machine mounts those hierarchies (why() says so otherwise); thawed, emptied and removed at the
// end. The hierarchies are the machine's, and every row's process is the same number in its own
// process namespace, so the folders bear a random name, one that none of the hierarchies held
// before they were made here: no other row's, of this suite or another's, shares them, and the
// end touches nothing but what was made here.
class HerCgroups {
public:
    HerCgroups(const std::vector<std::string>& controllers, std::string cpus = {}) {
        std::ifstream info("/proc/self/mountinfo");
        std::map<std::string, fs::path> mounts;
        for (std::string line; std::getline(info, line);) {
            std::istringstream fields(line);
            std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
            const auto end = std::find(field.begin() + 6, field.end(), "-");
            if (end == field.end() || field.end() - end < 4 || !end[1].starts_with("cgroup")) continue;
            if (end[1] == "cgroup2") mounts["unified"] = field[4];
            if (end[1] != "cgroup") continue;
            std::istringstream options(end[3]);
            for (std::string option; std::getline(options, option, ',');) mounts[option] = field[4];
        }
        std::ifstream own("/proc/self/cgroup");
        std::map<std::string, std::string> where;
        for (std::string line; std::getline(own, line);) {
            const auto first = line.find(':'), second = line.find(':', first + 1);
            std::istringstream named(line.substr(first + 1, second - first - 1));
            for (std::string controller; std::getline(named, controller, ',');) where[controller] = line.substr(second + 1);
            if (line.starts_with("0::")) where["unified"] = line.substr(3);
        }
        for (const auto& controller : controllers) {
            if (!mounts.count(controller) || !where.count(controller)) {
                why_ = std::string("this machine mounts no ") + (controller == "unified" ? "" : "v1 ") + controller + " hierarchy, as her cgroups are made here";
                return;
            }
        }
        std::random_device draw;
        while (folders_.size() < controllers.size()) {
            const std::string name = "qv-her-" + std::to_string(draw()) + "-" + std::to_string(draw());
            std::error_code error;
            for (const auto& controller : controllers) {
                const fs::path folder = mounts[controller] / where[controller].substr(1) / name;
                if (!fs::create_directory(folder, error)) break;
                folders_[controller] = folder;
                inTree_[controller] = (where[controller] == "/" ? "" : where[controller]) + "/" + name;
            }
            if (folders_.size() == controllers.size()) break;
            // Another's name in one of them, or a folder that could not be made: what was made
            // for it goes.
            for (const auto& [controller, folder] : folders_) rmdir(folder.c_str());
            folders_.clear();
            inTree_.clear();
            if (error) throw fs::filesystem_error("cannot make her cgroups", name, error);
        }
        for (const auto& [controller, folder] : folders_) {
            for (const fs::path& each : {folder, folder / "start", folder / "aside"}) {
                if (each != folder) fs::create_directory(each);
                if (controller == "cpuset") {
                    const fs::path parent = each.parent_path();
                    std::ofstream(each / "cpuset.cpus") << (cpus.empty() || each != folder ? qv_e2e::readFile(parent / "cpuset.cpus") : cpus);
                    std::ofstream(each / "cpuset.mems") << qv_e2e::readFile(parent / "cpuset.mems");
                }
                if (chown(each.c_str(), qv_e2e::kUser, qv_e2e::kUser) != 0) why_ = "cannot give her " + each.string();
                for (const auto& file : fs::directory_iterator(each))
                    if (file.is_regular_file() && chown(file.path().c_str(), qv_e2e::kUser, qv_e2e::kUser) != 0)
                        why_ = "cannot give her " + file.path().string();
            }
            starts_.push_back((folder / "start/cgroup.procs").string());
        }
    }
    ~HerCgroups() {
        for (const auto& [controller, folder] : folders_) {
            for (const fs::path& each : {folder, folder / "start", folder / "aside"}) {
                if (controller == "freezer") std::ofstream(each / "freezer.state") << "THAWED";
                if (controller == "unified") std::ofstream(each / "cgroup.freeze") << "0";
            }
        }
        for (const auto& [controller, folder] : folders_) {
            for (const fs::path& each : {folder / "start", folder / "aside", folder}) {
                for (int k = 0; k < 3000 && fs::exists(each) && rmdir(each.c_str()) != 0; ++k) {
                    std::istringstream procs(qv_e2e::readFile(each / "cgroup.procs"));
                    for (pid_t pid = 0; procs >> pid;) kill(pid, SIGKILL);
                    std::this_thread::sleep_for(10ms);
                }
            }
        }
    }
    HerCgroups(const HerCgroups&) = delete;
    HerCgroups& operator=(const HerCgroups&) = delete;

    // Why they could not be made; empty once they are.
    const std::string& why() const { return why_; }
    fs::path folder(const std::string& controller) const { return folders_.at(controller); }
    // Where "start" stands in the hierarchy, as /proc/<pid>/cgroup shows it.
    std::string started(const std::string& controller) const { return inTree_.at(controller) + "/start"; }
    // For RunOptions::inNamespace: the process joins "start" in each. Allocates nothing.
    std::function<void()> entered() const {
        return [starts = starts_] {
            for (const auto& procs : starts) {
                const int join = open(procs.c_str(), O_WRONLY | O_CLOEXEC);
                if (join < 0 || write(join, "0", 1) != 1) _exit(124);
                close(join);
            }
        };
    }
    // As she would: writes the text into her file; whether it was taken.
    static bool asHer(const fs::path& file, const std::string& text) {
        return InstallerSandbox::asUser([&] {
            const int out = open(file.c_str(), O_WRONLY | O_CLOEXEC);
            bool written = out >= 0 && write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (out >= 0) written = close(out) == 0 && written;
            return written;
        });
    }

private:
    std::map<std::string, fs::path> folders_;
    std::map<std::string, std::string> inTree_;
    std::vector<std::string> starts_;
    std::string why_;
};

// In a forked child: a process that is the first of a process namespace of its own, as every
// row's tests are the same number in theirs, makes her cgroups of the freezer and the pids,
// writes their folders to `told` (or why they could not be made), one a line, and removes them
// once a byte comes on `ended`. Returns the child, which ends as that process ends.
pid_t herCgroupsInANamespaceOfTheirOwn(int told, int ended) {
    const pid_t child = fork();
    if (child != 0) return child;
    if (unshare(CLONE_NEWPID) != 0) _exit(97);
    const pid_t first = fork();
    if (first == 0) {
        {
            const HerCgroups hers({"freezer", "pids"});
            const std::string lines = !hers.why().empty() ? "why " + hers.why() + "\n"
                                                          : hers.folder("freezer").string() + "\n" + hers.folder("pids").string() + "\n";
            char byte = 0;
            if (write(told, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size()) || read(ended, &byte, 1) != 1) _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(first, &status, 0) < 0)
        if (errno != EINTR) _exit(1);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

// Two processes, each the first of a process namespace of its own, make her cgroups at once:
// each has folders of its own, and the first one's end removes its own and leaves the other's.
TEST(HerCgroups, OfTwoProcessesInNamespacesOfTheirOwnAreEachTheirOwn) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to make cgroups";
    // One of the two, ended (its cgroups removed) at the latest as the row ends.
    struct Maker {
        pid_t pid = -1;
        int told = -1, ended = -1;
        std::vector<std::string> folders;
        ~Maker() { end(); }
        // Its exit status.
        int end() {
            if (pid <= 0) return -1;
            (void)!write(ended, "", 1);
            int status = 0;
            waitpid(std::exchange(pid, -1), &status, 0);
            close(told);
            close(ended);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    };
    Maker makers[2];
    for (Maker& maker : makers) {
        int told[2], ended[2];
        ASSERT_EQ(pipe2(told, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(ended, O_CLOEXEC), 0);
        maker.pid = herCgroupsInANamespaceOfTheirOwn(told[1], ended[0]);
        close(told[1]);
        close(ended[0]);
        maker.told = told[0];
        maker.ended = ended[1];
        ASSERT_GT(maker.pid, 0);
    }
    for (Maker& maker : makers) {
        std::string text;
        for (char c = 0; std::count(text.begin(), text.end(), '\n') < (text.starts_with("why ") ? 1 : 2);) {
            pollfd ready{maker.told, POLLIN, 0};
            ASSERT_EQ(poll(&ready, 1, 30000), 1) << "no cgroups were told";
            ASSERT_EQ(read(maker.told, &c, 1), 1) << "no cgroups were told";
            text += c;
        }
        if (text.starts_with("why ")) GTEST_SKIP() << text.substr(4);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) maker.folders.push_back(line);
    }
    for (int k = 0; k < 2; ++k) {
        EXPECT_NE(makers[0].folders[k], makers[1].folders[k]);
        EXPECT_TRUE(fs::is_directory(makers[0].folders[k]) && fs::is_directory(makers[1].folders[k]));
    }
    EXPECT_EQ(makers[0].end(), 0);
    for (int k = 0; k < 2; ++k) {
        EXPECT_FALSE(fs::exists(makers[0].folders[k])) << makers[0].folders[k];
        EXPECT_TRUE(fs::is_directory(makers[1].folders[k] + "/start")) << makers[1].folders[k];
    }
    EXPECT_EQ(makers[1].end(), 0);
    for (int k = 0; k < 2; ++k) EXPECT_FALSE(fs::exists(makers[1].folders[k])) << makers[1].folders[k];
}

// The line of a process's status file's text named ("Cpus_allowed_list:", say) without its name;
// "gone" where it has none, as the text of one that has ended.
std::string lineOf(const std::string& status, const std::string& name) {
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(name)) return line.substr(line.find_first_not_of(" \t", name.size()));
    return "gone";
}

// Files of one process's /proc folder, read through one handle on it: every text is of that
// process, never of a later one with its number, and none is there once it was reaped.
std::optional<std::vector<std::string>> procFilesOf(pid_t pid, std::initializer_list<const char*> names) {
    const int folder = open(("/proc/" + std::to_string(pid)).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return std::nullopt;
    std::vector<std::string> texts;
    for (const char* name : names) {
        const int fd = openat(folder, name, O_RDONLY | O_CLOEXEC);
        std::string text;
        char chunk[4096];
        ssize_t got = 0;
        while (fd >= 0 && (got = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(got));
        if (fd >= 0) close(fd);
        if (fd < 0 || got < 0) {
            close(folder);
            return std::nullopt;
        }
        texts.push_back(std::move(text));
    }
    close(folder);
    return texts;
}

// The last of the CPUs that the process may run on (0 for this one).
int lastCpuOf(pid_t pid) {
    cpu_set_t cpus;
    if (sched_getaffinity(pid, sizeof cpus, &cpus) != 0) return 0;
    int cpu = CPU_SETSIZE - 1;
    while (cpu > 0 && !CPU_ISSET(cpu, &cpus)) --cpu;
    return cpu;
}

// The superuser's processes of her run while a moment is held: the helper's two and all below
// them, and the elevation tool's that wait for them (sudo, between the installer and the watch).
std::vector<pid_t> superusersProcesses(pid_t installer, pid_t watch, const std::vector<pid_t>& command, pid_t service) {
    std::vector<pid_t> found{watch, service};
    found.insert(found.end(), command.begin(), command.end());
    for (pid_t above = parentOf(watch); above > 1 && above != installer; above = parentOf(above)) found.push_back(above);
    return found;
}

// Her run starts in cgroups that she may write. Frozen at a held moment with her installer
// moved out and killed, or left one process at the removal with her installer killed, nothing of
// the superuser's for the run runs within seconds (the helper's processes, the command with its
// tools, sudo), and the previous version is at its name or archived, with nothing hidden at the
// installer's names but a staging folder. With her cpuset's one CPU and her personality, the
// superuser's processes run on the system's first process's CPUs, with its personality, and the
// run installs. The row's `at` says what she does with her cgroups: "freezes" (her cgroup frozen at
// the moment, her installer moved out of it and killed; "freezes her tool" the same where the
// installed copy is hers, so that the moment's tool is her perl that empties it, frozen), "one process" (pids.max 1 at the moment,
// her installer killed) or "one CPU" (her cpuset's one CPU, and her personality flags, from the
// start).
class HerCgroupsAtAPrivilegedMoment : public HerContinuesAtAPrivilegedMoment {};

TEST_P(HerCgroupsAtAPrivilegedMoment, KeepNoneOfTheSuperusersProcesses) {
    const auto& row = GetParam();
    const std::string does = row.at;
    cpu_set_t all;
    sched_getaffinity(1, sizeof all, &all);
    if (does == "one CPU" && CPU_COUNT(&all) < 2) GTEST_SKIP() << "one CPU is all this machine has";
    const std::string last = std::to_string(lastCpuOf(1));
    const HerCgroups hers(does.starts_with("freezes") ? std::vector<std::string>{"freezer"} : does == "one process" ? std::vector<std::string>{"pids"}
                                                                                                         : std::vector<std::string>{"cpuset"},
                          does == "one CPU" ? last : "");
    if (!hers.why().empty()) GTEST_SKIP() << hers.why();
    sandbox_.placeApp(sandbox_.applications() / "Quorvel 7.app", "seven", "com.quorvel.quorvel7");
    if (does == "freezes her tool") InstallerSandbox::giveToUser(sandbox_.installedApp());
    const RunOptions holding = herRunThrough(sandbox_, row.elevation, installersPid(),
                                             [hold = holdTheMoment(), enter = hers.entered(), does] {
                                                 hold();
                                                 enter();
                                                 if (does == "one CPU" && personality(UNAME26 | STICKY_TIMEOUTS) < 0) _exit(124);
                                             });
    auto run = std::async(std::launch::async, [&] { return sandbox_.runInstaller(server_->host(), server_->caFile(), holding); });
    pid_t tool = 0, service = 0, watch = 0;
    ASSERT_NO_FATAL_FAILURE(awaitTheHeldMoment(tool, service, watch));
    const pid_t installer = std::atoi(qv_e2e::readFile(installersPid()).c_str());
    const std::vector<pid_t> superusers = superusersProcesses(installer, watch, below(service), service);
    if (does == "one CPU") {
        const std::string cpus = lineOf(qv_e2e::readFile("/proc/1/status"), "Cpus_allowed_list:");
        const std::string persona = qv_e2e::readFile("/proc/1/personality");
        // A process of the moment that ends as it is read (the hold's own tools come and go) is
        // passed over, as one that ended before.
        for (const pid_t pid : superusers) {
            const auto seen = procFilesOf(pid, {"status", "personality", "cmdline"});
            if (!seen || !lineOf((*seen)[0], "Uid:").starts_with("0\t")) continue;
            EXPECT_EQ(lineOf((*seen)[0], "Cpus_allowed_list:"), cpus) << (*seen)[2];
            EXPECT_EQ((*seen)[1], persona) << (*seen)[2];
        }
        std::ofstream(release()) << "";
        result_ = run.get();
        EXPECT_EQ(sandbox_.installedMarker(), "v2");
        EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
        return;
    }
    if (does.starts_with("freezes")) {
        ASSERT_TRUE(HerCgroups::asHer(hers.folder("freezer") / "start/freezer.state", "FROZEN"));
        ASSERT_TRUE(HerCgroups::asHer(hers.folder("freezer") / "aside/cgroup.procs", std::to_string(installer)));
    } else {
        ASSERT_TRUE(HerCgroups::asHer(hers.folder("pids") / "pids.max", "1"));
    }
    const auto killedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(InstallerSandbox::asUser([installer] { return kill(-installer, SIGKILL) == 0; }));
    // Within a bound far beyond the run's own end (the command's grace, half a second), as the
    // other rows that kill her installer wait.
    std::vector<pid_t> running = superusers;
    while (!running.empty() && std::chrono::steady_clock::now() < killedAt + 30s) {
        std::erase_if(running, [](pid_t pid) { return !runs(pid); });
        std::this_thread::sleep_for(10ms);
    }
    RecordProperty("ended_ms", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - killedAt).count()));
    std::vector<std::string> names;
    for (const pid_t pid : running) names.push_back(qv_e2e::readFile("/proc/" + std::to_string(pid) + "/cmdline").substr(0, 60));
    EXPECT_THAT(running, ::testing::IsEmpty()) << ::testing::PrintToString(names) << " of " << ::testing::PrintToString(superusers);
    // What she held is let go for the rest of the row.
    if (does.starts_with("freezes")) std::ofstream(hers.folder("freezer") / "start/freezer.state") << "THAWED";
    std::ofstream(release()) << "";
    result_ = run.get();
    for (const pid_t pid : running) kill(pid, SIGKILL);
    EXPECT_TRUE(fs::exists(sandbox_.applications() / "Quorvel 7.app") || fs::exists(sandbox_.applications() / "Quorvel 7.app.zip"));
    std::vector<std::string> staying = installersNames();
    std::erase(staying, ".qv-item-staging-" + std::to_string(qv_e2e::kUser));
    // An archive that the writer's traps could not remove within the grace, on a busy machine, is
    // the next step's to remove; no copy of the previous version stays hidden.
    std::erase(staying, ".qv-item-archive-" + std::to_string(qv_e2e::kUser));
    EXPECT_THAT(staying, ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cgroups, HerCgroupsAtAPrivilegedMoment,
    ::testing::Values(MomentFloodCase{"FrozenAtTheExchangeSudo", "sudo", "the move's exchange", "freezes", true},
                      MomentFloodCase{"FrozenInHerRemovalAtTheExchangeSudo", "sudo", "the move's exchange", "freezes her tool", true},
                      MomentFloodCase{"FrozenAtTheWriterSudo", "sudo", "the archive's writer", "freezes", true},
                      MomentFloodCase{"FrozenAtTheRemovalSudo", "sudo", "the removal", "freezes", true},
                      MomentFloodCase{"FrozenAtTheWriterPkexec", "pkexec", "the archive's writer", "freezes", true},
                      MomentFloodCase{"FrozenAtTheRemovalPkexec", "pkexec", "the removal", "freezes", true},
                      MomentFloodCase{"OneProcessAtTheRemovalSudo", "sudo", "the removal", "one process", true},
                      MomentFloodCase{"OneProcessAtTheRemovalPkexec", "pkexec", "the removal", "one process", true},
                      MomentFloodCase{"OneCpuSudo", "sudo", "the archive's writer", "one CPU", false},
                      MomentFloodCase{"OneCpuPkexec", "pkexec", "the archive's writer", "one CPU", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Her cgroup that cannot be joined when the unpacking starts her cat (its folder renamed once the
// helper took it for hers, as its owner may): her cat never runs, and the unpacking
// is told as a tool that could not start, not as a download that her rights could not read whole;
// the run ends with the unpacking's alert, the old copy installed and no staging folder left.
class HerCgroupGoneAtTheUnpacking : public HerContinuesAtAPrivilegedMoment {};

TEST_P(HerCgroupGoneAtTheUnpacking, IsToldAsAToolThatCouldNotStart) {
    const HerCgroups hers({"pids"});
    if (!hers.why().empty()) GTEST_SKIP() << hers.why();
    const RunOptions holding = herRunThrough(sandbox_, GetParam().elevation, installersPid(),
                                             [hold = holdTheMoment(), enter = hers.entered()] {
                                                 hold();
                                                 enter();
                                             });
    auto run = std::async(std::launch::async, [&] { return sandbox_.runInstaller(server_->host(), server_->caFile(), holding); });
    pid_t tool = 0, service = 0, watch = 0;
    ASSERT_NO_FATAL_FAILURE(awaitTheHeldMoment(tool, service, watch));
    // Her cgroup's folder is hers to rename, as cgroup v1 lets its owner: the helper took it by its name.
    const fs::path start = hers.folder("pids") / "start", renamed = hers.folder("pids") / "renamed";
    EXPECT_TRUE(InstallerSandbox::asUser([&] { return rename(start.c_str(), renamed.c_str()) == 0; }));
    std::ofstream(release()) << "";
    result_ = run.get();
    // Back at its name, for the cgroups' own end.
    rename(renamed.c_str(), start.c_str());
    expectFailureAlert(kCannotUnzip);
    EXPECT_EQ(sandbox_.installedMarker(), "v1");
    const std::string log = qv_e2e::readFile(sandbox_.logs() / "QuorvelInstaller.log");
    EXPECT_THAT(log, HasSubstr("The privileged command unpack.sh ended with TOOL_NOT_STARTED (114)"));
    EXPECT_THAT(log, HasSubstr("Cannot take a privileged step: a tool of its command could not be started"));
    EXPECT_THAT(log, Not(HasSubstr("the user's rights could not read it whole")));
    EXPECT_THAT(installersNames(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cgroups, HerCgroupGoneAtTheUnpacking,
                         ::testing::Values(MomentFloodCase{"Sudo", "sudo", "the unpacking's folder", "", false},
                                           MomentFloodCase{"Pkexec", "pkexec", "the unpacking's folder", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Her run starts in her own v1 freezer and pids cgroups, and as the unpacking starts her cat she
// does with them what the row's `at` says: "freezes" (as the superuser's setpriv is about to
// become her, her installer moves aside and she freezes the cgroup where it started), "freezes
// her cat" (her cat, once it is hers, moves itself aside and freezes itself there, so that the
// command's shell ends by the cat's bound with the cat frozen), "freezes her unified cgroup" (as
// "freezes", in the v2 hierarchy, where the superuser's setpriv stands frozen until its timeout's
// KILL, which a frozen v2 cgroup lets through) or "removes her pids cgroup" (as
// the cat's bound starts, her installer moves aside and she removes the pids cgroup where it
// started, which her cat can then not join). No process of the superuser's stands frozen in a
// cgroup of hers once the run has ended (nor, in v1, ever), and the run ends well within twice the
// cat's bound: it installs where she only froze what was hers, and keeps the old copy where her
// cat could not run as hers.
class HerCgroupsAtHerToolsStart : public HerContinuesAtAPrivilegedMoment {};

TEST_P(HerCgroupsAtHerToolsStart, HoldNoneOfTheSuperusersProcesses) {
    const auto& row = GetParam();
    const std::string does = row.at;
    const bool unified = does == "freezes her unified cgroup";
    const std::string freezer = unified ? "unified" : "freezer";
    const HerCgroups hers({freezer, "pids"});
    if (!hers.why().empty()) GTEST_SKIP() << hers.why();
    const fs::path start = hers.folder(freezer) / "start", aside = hers.folder(freezer) / "aside";
    const std::string frozenFile = unified ? "cgroup.freeze" : "freezer.state";
    std::function<void()> hold = [] {};
    if (does == "freezes her cat") {
        const fs::path tools = sandbox_.root() / "tools", wrapper = tools / "cat-wrapper";
        fs::create_directories(tools);
        fs::copy_file("/bin/cat", tools / "cat-real", fs::copy_options::overwrite_existing);
        std::ofstream(wrapper) << "#!/bin/sh\ncase \"$*\" in */dev/fd/8/*)\n  echo $$ > " << aside / "cgroup.procs"
                               << "\n  echo FROZEN > " << aside / "freezer.state" << "\nesac\nexec " << tools / "cat-real"
                               << " \"$@\"\n";
        chmod(wrapper.c_str(), 0755);
        hold = [wrapper = wrapper.string()] {
            if (mount(wrapper.c_str(), "/bin/cat", nullptr, MS_BIND, nullptr) != 0) _exit(124);
        };
    } else {
        hold = holdTheMoment();
    }
    const RunOptions holding = herRunThrough(sandbox_, row.elevation, installersPid(), [hold, enter = hers.entered()] {
        hold();
        enter();
    });
    // The superuser's processes in her freezer's cgroups, by their command lines.
    const auto superusersInHerFreezer = [&] {
        std::vector<std::string> superusers;
        for (const fs::path& cgroup : {start, aside}) {
            std::istringstream procs(qv_e2e::readFile(cgroup / "cgroup.procs"));
            for (pid_t pid = 0; procs >> pid;)
                if (const auto seen = procFilesOf(pid, {"status", "cmdline"}); seen && lineOf((*seen)[0], "Uid:").starts_with("0\t"))
                    superusers.push_back((*seen)[1].substr(0, 60));
        }
        return superusers;
    };
    auto run = std::async(std::launch::async, [&] { return sandbox_.runInstaller(server_->host(), server_->caFile(), holding); });
    if (does != "freezes her cat") {
        pid_t tool = 0, service = 0, watch = 0;
        ASSERT_NO_FATAL_FAILURE(awaitTheHeldMoment(tool, service, watch));
        const std::string installer = qv_e2e::readFile(installersPid());
        ASSERT_TRUE(HerCgroups::asHer(aside / "cgroup.procs", installer));
        ASSERT_TRUE(HerCgroups::asHer(hers.folder("pids") / "aside/cgroup.procs", installer));
        if (does != "removes her pids cgroup") {
            ASSERT_TRUE(HerCgroups::asHer(start / frozenFile, unified ? "1" : "FROZEN"));
        } else {
            const fs::path removed = hers.folder("pids") / "start";
            ASSERT_TRUE(InstallerSandbox::asUser([&] { return rmdir(removed.c_str()) == 0; }));
        }
        if (!unified) {
            EXPECT_THAT(superusersInHerFreezer(), ::testing::IsEmpty()) << "as she did it";
        }
        std::ofstream(release()) << "";
    }
    if (does == "freezes her cat") {
        bool frozen = false;
        for (int k = 0; k < 6000 && !frozen; ++k, std::this_thread::sleep_for(10ms))
            frozen = qv_e2e::readFile(aside / "freezer.state") == "FROZEN\n" && !qv_e2e::readFile(aside / "cgroup.procs").empty();
        EXPECT_TRUE(frozen) << "her cat never froze itself";
    }
    // Her cat's own bound is 20 seconds.
    const bool ended = run.wait_for(40s) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the run still waits";
    EXPECT_THAT(superusersInHerFreezer(), ::testing::IsEmpty());
    for (const fs::path& frozen : {start, aside}) std::ofstream(frozen / frozenFile) << (unified ? "0" : "THAWED");
    result_ = run.get();
    EXPECT_EQ(sandbox_.installedMarker(), does == "freezes" ? "v2" : "v1");
    EXPECT_EQ(result_.output.find(kAlertTitle) == std::string::npos, does == "freezes");
}

INSTANTIATE_TEST_SUITE_P(
    Cgroups, HerCgroupsAtHerToolsStart,
    ::testing::Values(MomentFloodCase{"FrozenSudo", "sudo", "her cat's start", "freezes", false},
                      MomentFloodCase{"FrozenPkexec", "pkexec", "her cat's start", "freezes", false},
                      MomentFloodCase{"HerCatFrozenSudo", "sudo", "", "freezes her cat", false},
                      MomentFloodCase{"HerCatFrozenPkexec", "pkexec", "", "freezes her cat", false},
                      MomentFloodCase{"UnifiedFrozenSudo", "sudo", "her cat's start", "freezes her unified cgroup", false},
                      MomentFloodCase{"UnifiedFrozenPkexec", "pkexec", "her cat's start", "freezes her unified cgroup", false},
                      MomentFloodCase{"RemovedSudo", "sudo", "her cat's bound", "removes her pids cgroup", false},
                      MomentFloodCase{"RemovedPkexec", "pkexec", "her cat's bound", "removes her pids cgroup", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Her tools run with what is hers: her run started in cgroups of her own (freezer, pids and
// cpuset), at nice 10, with 777 open files (her soft limit), batch scheduling, oom_score_adj 500
// and one CPU of her cpuset's, through sudo or pkexec, her cat of her download stands in her pids
// and cpuset cgroups (her freezer, where she could freeze the superuser's perl that starts it, is
// left to her installer alone), with all of those of hers, as her, with PATH alone in its
// environment; and the run installs. The wrapped cat notes what it was started with.
class HerToolsOwn : public ReadOnlyApplicationsFolder, public ::testing::WithParamInterface<const char*> {};

TEST_P(HerToolsOwn, AreWhatHerInstallerStartedWith) {
    const HerCgroups hers({"freezer", "pids", "cpuset"});
    if (!hers.why().empty()) GTEST_SKIP() << hers.why();
    const int cpu = lastCpuOf(0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    // Her soft limit below the superuser's own, her hard one as it was: the superuser could raise
    // the soft one back, whether or not it may raise a hard one.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur <= 777) GTEST_SKIP() << "777 open files are no fewer than the superuser's own here";
    const fs::path tools = sandbox_.root() / "tools", notes = sandbox_.root() / "her-notes";
    fs::create_directories(tools);
    fs::create_directories(notes);
    ASSERT_EQ(chown(notes.c_str(), qv_e2e::kUser, qv_e2e::kUser), 0);
    const fs::path real = tools / "cat-real", wrapper = tools / "cat-wrapper", seen = notes / "seen";
    fs::copy_file("/bin/cat", real, fs::copy_options::overwrite_existing);
    std::ofstream(wrapper) << "#!/bin/sh\ncase \"$*\" in */dev/fd/8/*) [ -e " << seen << " ] || {\n"
                           << "  /bin/grep -E '^[0-9]+:(freezer|pids|cpuset):' /proc/$$/cgroup\n"
                           << "  echo \"nice $(/usr/bin/cut -d' ' -f19 /proc/$$/stat)\"\n"
                           << "  /usr/bin/awk '/^Max open files/ { print \"files \" $4 \" \" $5 }' /proc/$$/limits\n"
                           << "  echo \"policy $(/usr/bin/cut -d' ' -f41 /proc/$$/stat) $(/usr/bin/cut -d' ' -f40 /proc/$$/stat)\"\n"
                           << "  read -r adjustment < /proc/$$/oom_score_adj; echo \"oom_score_adj $adjustment\"\n"
                           << "  echo \"cpus $(/bin/grep '^Cpus_allowed_list:' /proc/$$/status | /usr/bin/cut -f2)\"\n"
                           << "  echo \"uid $(/usr/bin/id -u)\"\n"
                           << "  /usr/bin/tr '\\0' '\\n' < /proc/$$/environ\n"
                           << "  } > " << notes / "part" << " && /bin/mv " << notes / "part" << ' ' << seen << ";;\nesac\nexec " << real
                           << " \"$@\"\n";
    chmod(wrapper.c_str(), 0755);
    install(herRunThrough(sandbox_, GetParam(), sandbox_.root() / "installer-pid",
                          [enter = hers.entered(), wrapper = wrapper.string(), one, filesHard = files.rlim_max] {
                              if (mount(wrapper.c_str(), "/bin/cat", nullptr, MS_BIND, nullptr) != 0) _exit(124);
                              enter();
                              // After her cpuset, which gives all of its CPUs to what joins it.
                              const rlimit files{777, filesHard};
                              const sched_param none{};
                              const int adjustment = open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC);
                              if (setpriority(PRIO_PROCESS, 0, 10) != 0 || setrlimit(RLIMIT_NOFILE, &files) != 0 ||
                                  sched_setscheduler(0, SCHED_BATCH, &none) != 0 || write(adjustment, "500", 3) != 3 ||
                                  sched_setaffinity(0, sizeof one, &one) != 0)
                                  _exit(124);
                              close(adjustment);
                          }));
    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    const std::string noted = qv_e2e::readFile(seen);
    std::istringstream lines(noted);
    std::set<std::string> cgroups;
    for (std::string line; std::getline(lines, line);)
        if (std::isdigit(static_cast<unsigned char>(line[0]))) cgroups.insert(line.substr(line.find(':') + 1));
    // In the freezer, the superuser's cgroup: the system's first process's.
    std::string superusersFreezer;
    std::istringstream first(qv_e2e::readFile("/proc/1/cgroup"));
    for (std::string line; std::getline(first, line);)
        if (const auto at = line.find(":freezer:"); at != std::string::npos) superusersFreezer = line.substr(at + 1);
    EXPECT_EQ(cgroups, (std::set<std::string>{"cpuset:" + hers.started("cpuset"), superusersFreezer, "pids:" + hers.started("pids")}));
    // What her installer started with, each as the cat notes it.
    const std::string filesHard = files.rlim_max == RLIM_INFINITY ? "unlimited" : std::to_string(files.rlim_max);
    for (const std::string& hersAtTheStart : std::vector<std::string>{"nice 10", "files 777 " + filesHard, "policy " + std::to_string(SCHED_BATCH) + " 0",
                                                                      "oom_score_adj 500", "cpus " + std::to_string(cpu)})
        EXPECT_THAT(noted, HasSubstr("\n" + hersAtTheStart + "\n"));
    // Her environment, the last of the notes, is PATH alone.
    EXPECT_TRUE(noted.ends_with("\nuid 65534\nPATH=/bin:/usr/bin\n")) << noted;
}

INSTANTIATE_TEST_SUITE_P(Through, HerToolsOwn, ::testing::Values("sudo", "pkexec"),
                         [](const auto& info) { return std::string(info.param); });

// Where every cgroup file system is mounted read-only, so that the superuser may join no cgroup,
// the helper says so on its standard error, the installer's, for each hierarchy, and the run goes
// on there as before and installs, through sudo and pkexec.
class ReadOnlyCgroups : public ReadOnlyApplicationsFolder, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReadOnlyCgroups, AreSaidAndTheRunInstalls) {
    std::vector<std::string> mounts;
    std::ifstream info("/proc/self/mountinfo");
    for (std::string line; std::getline(info, line);) {
        std::istringstream fields(line);
        std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
        const auto end = std::find(field.begin() + 6, field.end(), "-");
        if (end != field.end() && end + 1 != field.end() && end[1].starts_with("cgroup")) mounts.push_back(field[4]);
    }
    if (mounts.empty()) GTEST_SKIP() << "this machine mounts no cgroup file system";
    install(herRunThrough(sandbox_, GetParam(), sandbox_.root() / "installer-pid", [mounts] {
        for (const auto& point : mounts)
            if (mount(nullptr, point.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) _exit(124);
    }));
    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
    EXPECT_THAT(result_.output, ::testing::ContainsRegex("The privileged helper cannot join the superuser's cgroup of "
                                                         "hierarchy [0-9]+ at /[^ ]*, which is read-only: its commands "
                                                         "stay in the cgroup of the run's account there"));
}

INSTANTIATE_TEST_SUITE_P(Through, ReadOnlyCgroups, ::testing::Values("sudo", "pkexec"),
                         [](const auto& info) { return std::string(info.param); });

// In the child that becomes the installer, before it starts: starts another process of hers
// that waits until the installer runs its program with threads of its own (it keeps the others
// out before it starts any), then tries to read its environment and its descriptors, and writes
// to `result` "0" when it reached neither; then becomes her in full, as a run that she starts
// herself is, with no change of ids. Allocates nothing.
void probeTheInstallerFromAnotherOfHerProcesses(const char* result) {
    const auto as = [] {
        using qv_e2e::kUser;
        return setgroups(0, nullptr) == 0 && setresgid(kUser, kUser, kUser) == 0 && setresuid(kUser, kUser, kUser) == 0;
    };
    char proc[32] = "/proc/";
    std::size_t end = 6;
    char digits[16];
    std::size_t count = 0;
    for (pid_t pid = getpid(); pid > 0; pid /= 10) digits[count++] = static_cast<char>('0' + pid % 10);
    while (count > 0) proc[end++] = digits[--count];
    const auto at = [&proc, end](const char* name, char* path) {
        std::memcpy(path, proc, end);
        std::strcpy(path + end, name);
    };
    const int out = open(result, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fork() == 0) {
        if (!as()) _exit(1);
        char path[64];
        at("/status", path);
        for (int k = 0; k < 3000; ++k) {
            char status[4096];
            const int file = open(path, O_RDONLY);
            const ssize_t n = file < 0 ? -1 : read(file, status, sizeof status - 1);
            if (file >= 0) close(file);
            if (n > 0) {
                status[n] = '\0';
                const char* threads = std::strstr(status, "Threads:\t");
                if (threads && std::atoi(threads + 9) > 1) break;
            }
            usleep(10000);
        }
        char reached = '0';
        at("/environ", path);
        if (open(path, O_RDONLY) >= 0) reached |= 1;
        at("/fd/2", path);
        char target[256];
        if (readlink(path, target, sizeof target) >= 0) reached |= 2;
        _exit(write(out, &reached, 1) == 1 ? 0 : 1);
    }
    close(out);
    if (!as()) _exit(126);
}

// A run that she starts herself, with no change of ids, cannot be read by her other processes:
// not its environment, not its descriptors.
TEST_F(ReadOnlyApplicationsFolder, HerOwnRunIsNotReadableByHerOtherProcesses) {
    const fs::path result = sandbox_.root() / "reached";
    RunOptions options;
    options.inNamespace = [result = result.string()] { probeTheInstallerFromAnotherOfHerProcesses(result.c_str()); };
    install(options);
    for (const auto until = std::chrono::steady_clock::now() + 30s;
         fs::file_size(result) == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(qv_e2e::readFile(result), "0");
}

// In a graphical session pkexec elevates, and one authorization serves the whole run: the
// elevation tool starts once, though the unpacking, the move, and the archive and the removal of
// the previous major version each take a privileged step.
TEST_F(ReadOnlyApplicationsFolder, OnePkexecStartServesEveryPrivilegedStepOfTheRun) {
    const auto seven = sandbox_.applications() / "Quorvel 7.app";
    sandbox_.placeApp(seven, "seven", "com.quorvel.quorvel7");
    RunOptions options;
    options.asUnprivilegedUser = true;
    options.environment["DISPLAY"] = ":0";
    options.inNamespace = sandbox_.standInForPkexec();
    install(options);
    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    EXPECT_FALSE(fs::exists(seven));
    EXPECT_TRUE(fs::exists(sandbox_.applications() / "Quorvel 7.app.zip"));
    const auto events = sandbox_.events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "pkexec started by 65534"), 1);
    EXPECT_THAT(sandbox_.elevatedCommands(), ::testing::IsEmpty());
}

TEST_F(ReadOnlyApplicationsFolder, RefusedAuthorizationKeepsTheOldApplication) {
    RunOptions options;
    options.asUnprivilegedUser = true;
    options.environment["QV_AUTHORIZATION_REFUSE"] = "1";
    install(options);
    expectFailureAlert(kCannotMove);
    EXPECT_EQ(sandbox_.installedMarker(), "v1");
}

// Her run where the Applications folder is hers: the superuser never acts there. What she may
// not do there herself is refused before the password, with the record that says what she can do
// and the access alert, and nothing there changes; her own read-only items are made writable by
// her and go with her rights.
struct HerFolderCase {
    const char* name;
    const char* record;  // the refusal's record, none when the installation goes on
};

class HerApplicationsFolder : public ReadOnlyApplicationsFolder, public ::testing::WithParamInterface<HerFolderCase> {};

TEST_P(HerApplicationsFolder, TakesNoPrivilegedStep) {
    const std::string name = GetParam().name;
    const fs::path applications = sandbox_.applications();
    const fs::path seven = applications / "Quorvel 7.app";
    if (name == "ReadOnly") {
        InstallerSandbox::giveToUser(applications);
    } else if (name == "HoldingTheSuperusersCopy") {
        chown(applications.c_str(), qv_e2e::kUser, qv_e2e::kUser);
        chmod(applications.c_str(), 0755);
    } else {
        // She made her previous version read-only, every folder of it.
        sandbox_.placeApp(seven, "seven", "com.quorvel.quorvel7");
        InstallerSandbox::giveToUser(applications);
        chmod(applications.c_str(), 0755);
        for (const auto& entry : fs::recursive_directory_iterator(seven))
            if (entry.is_directory() && !entry.is_symlink()) chmod(entry.path().c_str(), 0555);
        chmod(seven.c_str(), 0555);
    }
    const std::string before = snapshot(applications);
    RunOptions options;
    options.asUnprivilegedUser = true;
    install(options);

    EXPECT_THAT(sandbox_.elevatedCommands(), ::testing::IsEmpty());
    if (GetParam().record) {
        expectFailureAlert(kCannotAccess);
        EXPECT_THAT(errorRecords(), Contains((name == "ReadOnly" ? applications : sandbox_.installedApp()).string() +
                                             GetParam().record));
        EXPECT_EQ(snapshot(applications), before);
        return;
    }
    EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    EXPECT_TRUE(sandbox_.waitForEvent("launched v2", 30s));
    struct stat installed{};
    ASSERT_EQ(lstat(sandbox_.installedApp().c_str(), &installed), 0);
    EXPECT_EQ(installed.st_uid, qv_e2e::kUser);
    EXPECT_FALSE(fs::exists(seven));
    EXPECT_TRUE(fs::exists(applications / "Quorvel 7.app.zip"));
    EXPECT_THAT(sandbox_.trashedNames(), Contains("Quorvel 7.app"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HerApplicationsFolder,
    ::testing::Values(
        HerFolderCase{"ReadOnly", " is the user's and not writable: make it writable and run the installer again"},
        HerFolderCase{"HoldingTheSuperusersCopy",
                      " is the superuser's, in a folder that is the user's: the installer leaves it; remove it as the "
                      "superuser, or install into another Applications folder"},
        HerFolderCase{"WithHerReadOnlyPreviousMajorVersion", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The archives that publishers' tools make, each written by a small writer of that form from the
// entries that zip gave the signed bundle, or by the tool itself (bsdtar, Python's zipfile writing
// to a pipe). Each installs on both paths, identical to the signed bundle, links kept as links;
// each broken twin of a form the count reads is refused on the privileged path with its reason
// and what the publisher must do.
namespace zipform {

using qv_platform_testing::crc32;
using qv_platform_testing::put16;
using qv_platform_testing::put32;
std::uint32_t get(const std::string& bytes, std::size_t at, int length) {
    std::uint32_t value = 0;
    for (int k = length - 1; k >= 0; --k) value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

// One entry as a writer hands it over: the central entry's fields, and what the local header and
// the bytes after the data say where they differ.
struct Entry {
    std::uint32_t madeBy = 0, flags = 0, method = 0, time = 0, crc = 0, size = 0, internal = 0, external = 0;
    std::string name, data, localExtra, centralExtra, descriptor;
    std::optional<std::uint32_t> localCrc, localPackedSize, localSize;
    bool folder() const { return name.ends_with("/"); }
};

// The entries of an archive that zip wrote (no comments, no ZIP64).
std::vector<Entry> read(const std::string& bytes) {
    const std::size_t end = bytes.rfind("PK\x05\x06");
    std::vector<Entry> entries(get(bytes, end + 10, 2));
    std::size_t at = get(bytes, end + 16, 4);
    for (Entry& e : entries) {
        e.madeBy = get(bytes, at + 4, 2), e.flags = get(bytes, at + 8, 2), e.method = get(bytes, at + 10, 2);
        e.time = get(bytes, at + 12, 4), e.crc = get(bytes, at + 16, 4), e.size = get(bytes, at + 24, 4);
        const std::uint32_t packed = get(bytes, at + 20, 4), nameLength = get(bytes, at + 28, 2), extra = get(bytes, at + 30, 2);
        e.internal = get(bytes, at + 36, 2), e.external = get(bytes, at + 38, 4);
        const std::uint32_t local = get(bytes, at + 42, 4);
        e.name = bytes.substr(at + 46, nameLength), e.centralExtra = bytes.substr(at + 46 + nameLength, extra);
        const std::uint32_t localExtra = get(bytes, local + 28, 2);
        e.localExtra = bytes.substr(local + 30 + nameLength, localExtra);
        e.data = bytes.substr(local + 30 + nameLength + localExtra, packed);
        at += 46 + nameLength + extra + get(bytes, at + 32, 2);
    }
    return entries;
}

std::string write(const std::vector<Entry>& entries) {
    std::string out, central;
    for (const Entry& e : entries) {
        const auto packed = static_cast<std::uint32_t>(e.data.size());
        std::string c;
        put32(c, 0x02014b50), put16(c, e.madeBy), put16(c, 20), put16(c, e.flags), put16(c, e.method), put32(c, e.time);
        put32(c, e.crc), put32(c, packed), put32(c, e.size), put16(c, static_cast<std::uint32_t>(e.name.size()));
        put16(c, static_cast<std::uint32_t>(e.centralExtra.size())), put16(c, 0), put16(c, 0), put16(c, e.internal);
        put32(c, e.external), put32(c, static_cast<std::uint32_t>(out.size()));
        central += c + e.name + e.centralExtra;
        put32(out, 0x04034b50), put16(out, 20), put16(out, e.flags), put16(out, e.method), put32(out, e.time);
        put32(out, e.localCrc.value_or(e.crc)), put32(out, e.localPackedSize.value_or(packed)), put32(out, e.localSize.value_or(e.size));
        put16(out, static_cast<std::uint32_t>(e.name.size())), put16(out, static_cast<std::uint32_t>(e.localExtra.size()));
        out += e.name + e.localExtra + e.data + e.descriptor;
    }
    const auto offset = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50), put32(out, 0), put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size())), put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, offset), put16(out, 0);
    return out;
}

// A data descriptor after the data, with its signature or without, the local CRC and sizes 0.
Entry described(Entry e, bool signature = true) {
    e.flags |= 8;
    e.localCrc = e.localPackedSize = e.localSize = 0;
    e.descriptor = qv_platform_testing::dataDescriptor(e.crc, static_cast<std::uint32_t>(e.data.size()), e.size, signature);
    return e;
}
// A ZIP64 field of the two sizes in the local header.
Entry withLocalZip64(Entry e, std::uint32_t size, std::uint32_t packed) {
    e.localExtra += std::string("\x01\x00\x10\x00", 4);
    put32(e.localExtra, size), put32(e.localExtra, 0), put32(e.localExtra, packed), put32(e.localExtra, 0);
    return e;
}
Entry withSizesInLocalZip64(Entry e) {
    return withLocalZip64(e, e.size, static_cast<std::uint32_t>(e.data.size()));
}
// A folder's data as a deflate stream; one of no output is the empty stream.
Entry folderStream(Entry e, const std::string& stream = std::string("\x03\x00", 2)) {
    if (e.folder()) e.method = 8, e.data = stream;
    return e;
}

// The archive that zip wrote at the path, rewritten entry by entry.
std::function<void(const fs::path&)> rewritten(std::function<std::vector<Entry>(std::vector<Entry>)> form) {
    return [form](const fs::path& zip) {
        const std::string bytes = write(form(read(qv_e2e::readFile(zip))));
        std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;
    };
}
std::function<void(const fs::path&)> eachEntry(std::function<Entry(Entry)> form) {
    return rewritten([form](std::vector<Entry> entries) {
        for (Entry& e : entries) e = form(e);
        return entries;
    });
}
// The archive at the path made anew by the tool, run in the bundle's folder.
std::function<void(const fs::path&)> madeBy(std::string command) {
    return [command](const fs::path& zip) {
        fs::remove(zip);
        ASSERT_EQ(std::system(("cd '" + zip.parent_path().string() + "' && " + command).c_str()), 0);
        ASSERT_NE(qv_e2e::readFile(zip).find("PK\x07\x08"), std::string::npos);
    };
}

}  // namespace zipform

struct PublisherCase {
    std::string name;
    std::function<void(const fs::path& zip)> make;
    const char* refusal;  // the count's reason for the broken twins, none for the forms that install
    bool herFolder = false;  // installed into her own Applications folder: the plain path
    std::uint32_t zeros = 0;  // the size of a file of zeros in the bundle, none where 0
};

class PublishersArchive : public ReadOnlyApplicationsFolder, public ::testing::WithParamInterface<PublisherCase> {};

TEST_P(PublishersArchive, InstallsOnBothPathsAsTheSignedBundleOrIsRefusedWithWhatToMakeAgain) {
    std::string signedBundle;
    AppOptions options;
    options.beforeSigning = [](const fs::path& bundle) {
        fs::create_symlink("marker", bundle / "Contents/Resources/marker-link");
        if (GetParam().zeros) std::ofstream(bundle / "Contents/Resources/zeros", std::ios::binary) << std::string(GetParam().zeros, '\0');
    };
    options.afterSigning = [&signedBundle](const fs::path& bundle) { signedBundle = snapshot(bundle, false); };
    options.afterZipping = GetParam().make;
    serve(sandbox_.archive(options));
    if (GetParam().herFolder) {
        InstallerSandbox::giveToUser(sandbox_.applications());
        chmod(sandbox_.applications().c_str(), 0755);
    }
    RunOptions run;
    run.asUnprivilegedUser = true;
    install(run);
    if (const char* refusal = GetParam().refusal) {
        expectFailureAlert(kCannotUnzip);
        EXPECT_EQ(sandbox_.installedMarker(), "v1");
        EXPECT_THAT(errorRecords(), Contains(::testing::EndsWith(std::string(": the count found ") + refusal +
                                                                  "; the archive must be made again, and downloading it "
                                                                  "again cannot help")));
        return;
    }
    EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
    EXPECT_EQ(snapshot(sandbox_.installedApp(), false), signedBundle);
    EXPECT_EQ(sandbox_.elevatedCommands().empty(), GetParam().herFolder);
}

// Each form that installs, on both paths; each broken twin, and a form that only the count could
// read another way (a file of zeros that gives it its size), on the privileged path.
std::vector<PublisherCase> onBothPaths(std::vector<PublisherCase> cases) {
    std::vector<PublisherCase> all;
    for (const PublisherCase& form : cases) {
        all.push_back(form);
        if (form.refusal || form.zeros) continue;
        all.push_back(form);
        all.back().name += "InHerFolder", all.back().herFolder = true;
    }
    return all;
}

using zipform::described;
using zipform::eachEntry;
// Python's zipfile writing to a pipe, which it cannot seek back in: a data descriptor after each
// entry.
const auto kPythonToAPipe = zipform::madeBy("/usr/bin/python3 -c '\n"
                                            "import os, sys, zipfile, pathlib\n"
                                            "with zipfile.ZipFile(sys.stdout.buffer, \"w\", zipfile.ZIP_DEFLATED) as z:\n"
                                            "    for p in sorted(pathlib.Path(\"Quorvel.app\").rglob(\"*\")):\n"
                                            "        if p.is_symlink():\n"
                                            "            i = zipfile.ZipInfo(str(p)); i.external_attr = 0o120777 << 16\n"
                                            "            z.writestr(i, os.readlink(p))\n"
                                            "        else: z.write(p)\n' | /bin/cat >archive.zip");
INSTANTIATE_TEST_SUITE_P(
    Forms, PublishersArchive,
    ::testing::ValuesIn(onBothPaths({
        // The desktop's own archiver: a descriptor after every entry, and AppleDouble entries.
        PublisherCase{"DesktopArchiverWithAppleDoubleEntries",
                      zipform::rewritten([](std::vector<zipform::Entry> entries) {
                          for (auto& e : entries) e = described(e);
                          for (const char* name : {"__MACOSX/", "__MACOSX/Quorvel.app/", "__MACOSX/Quorvel.app/._Contents"}) {
                              zipform::Entry e;
                              e.madeBy = entries.back().madeBy, e.time = entries.back().time, e.name = name;
                              e.external = (std::string(name).ends_with("/") ? 0040755u : 0100644u) << 16;
                              e.data = e.folder() ? "" : std::string("\x00\x05\x16\x07\x00\x02\x00\x00", 8);
                              e.crc = qv_platform_testing::crc32(e.data), e.size = static_cast<std::uint32_t>(e.data.size());
                              entries.push_back(described(e));
                          }
                          return entries;
                      }),
                      nullptr},
        // Go's archive/zip, Node's archiver, JSZip streaming, Commons Compress to a stream.
        PublisherCase{"DescriptorsAfterFilesAlone", eachEntry([](zipform::Entry e) { return e.folder() ? e : described(e); }), nullptr},
        PublisherCase{"DescriptorsWithoutTheirSignature", eachEntry([](zipform::Entry e) { return described(e, false); }), nullptr},
        // Commons Compress to a file.
        PublisherCase{"EmptyFolderStreamsAndLocalZip64Fields",
                      eachEntry([](zipform::Entry e) { return zipform::withSizesInLocalZip64(zipform::folderStream(e)); }), nullptr},
        PublisherCase{"LocalZip64FieldsFoldersStored", eachEntry(zipform::withSizesInLocalZip64), nullptr},
        PublisherCase{"Bsdtar", zipform::madeBy("/usr/bin/bsdtar --format zip -cf archive.zip Quorvel.app"), nullptr},
        PublisherCase{"BsdtarStored",
                      zipform::madeBy("/usr/bin/bsdtar --format zip --options zip:compression=store -cf archive.zip Quorvel.app"),
                      nullptr},
        PublisherCase{"PythonZipfileToAPipe", kPythonToAPipe, nullptr},
        // Its descriptor after a file whose size reads as a local header's signature (PK\3\4),
        // which the next header follows: a size, read one way.
        PublisherCase{"PythonZipfileToAPipeAfterASizeThatSpellsALocalHeader", kPythonToAPipe, nullptr, false, 0x04034b50},
        // The broken twins.
        PublisherCase{"DescriptorThatDiffersFromTheCentralEntry",
                      eachEntry([](zipform::Entry e) {
                          e = described(e);
                          if (e.name.ends_with("marker")) e.descriptor[4] ^= 1;
                          return e;
                      }),
                      "a data descriptor whose CRC or sizes differ from the central directory"},
        PublisherCase{"LocalZip64FieldThatDiffers",
                      eachEntry([](zipform::Entry e) {
                          return zipform::withLocalZip64(e, e.size + e.name.ends_with("marker"), static_cast<std::uint32_t>(e.data.size()));
                      }),
                      "a local ZIP64 field whose sizes differ from the central directory"},
        PublisherCase{"LocalZip64FieldOfZip64Marks",
                      eachEntry([](zipform::Entry e) { return zipform::withLocalZip64(e, 0xFFFFFFFF, 0xFFFFFFFF); }),
                      "a local ZIP64 field whose sizes differ from the central directory"},
        PublisherCase{"FolderStreamThatInflatesToSomething",
                      eachEntry([](zipform::Entry e) { return zipform::folderStream(e, std::string("\xab\x00\x00", 3)); }),
                      "a folder whose data is other than one empty deflate stream"}})),
    [](const auto& info) { return info.param.name; });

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

// Attacks by the user and bad luck on the privileged way (an Applications folder that only the
// superuser may write). After each: one valid application stands (the new one, owned by the
// superuser, or the old one after a failure), nothing outside the sandbox changed, and nothing
// is left in the temporary folders, the installer's /tmp included.
struct MishapCase {
    const char* name;
    const char* alert;  // the alert that ends the run, none when it succeeds
};

// Bundles in the Applications folder other than the installed application and the previous major
// version.
std::vector<std::string> bundlesBeside(const fs::path& applications) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(applications)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".app") && name != "Quorvel.app" && name != "Quorvel 7.app") found.push_back(name);
    }
    return found;
}

// Answers every open on the watched file system at once, except the first open of a non-empty
// download once a temporary folder of the run stands in the home folder: that one is the copy
// into the folder (the download opens its file empty, and the clean-up of leftovers opens it
// before the folder is made), and before it goes on, her link takes the folder's place in one
// exchange. Nothing here may throw: closing the watch is what lets through whatever still waits.
// True when the exchange was made.
bool exchangeAsTheDownloadIsCopied(int watch, const fs::path& home, const fs::path& link, const std::atomic<bool>& runEnded) {
    const auto temporaryFolder = [&]() -> std::optional<fs::path> {
        std::error_code ignored;
        for (fs::directory_iterator it(home, ignored), end; !ignored && it != end; it.increment(ignored))
            if (it->path().filename().string().starts_with(".qv-item-replacement-") &&
                fs::is_directory(fs::symlink_status(it->path(), ignored)))
                return it->path();
        return std::nullopt;
    };
    bool exchanged = false;
    const auto deadline = std::chrono::steady_clock::now() + 300s;
    while (!exchanged && !runEnded && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        alignas(fanotify_event_metadata) char buffer[4096];
        ssize_t left = read(watch, buffer, sizeof buffer);
        for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer); FAN_EVENT_OK(event, left);
             event = FAN_EVENT_NEXT(event, left)) {
            if (event->fd < 0) continue;
            // By its descriptor's link: a lookup by name would be an open on the watched file system.
            std::error_code ignored;
            const std::string opened =
                fs::read_symlink("/proc/self/fd/" + std::to_string(event->fd), ignored).filename().string();
            struct stat st{};
            if (!exchanged && opened.starts_with("QuorvelDownload_") && fstat(event->fd, &st) == 0 &&
                S_ISREG(st.st_mode) && st.st_size > 0)
                if (const auto folder = temporaryFolder())
                    exchanged = renameat2(AT_FDCWD, link.c_str(), AT_FDCWD, folder->c_str(), RENAME_EXCHANGE) == 0;
            const fanotify_response allow{event->fd, FAN_ALLOW};
            EXPECT_EQ(write(watch, &allow, sizeof allow), static_cast<ssize_t>(sizeof allow));
            close(event->fd);
        }
    }
    close(watch);
    return exchanged;
}

class PrivilegedMishap : public ReadOnlyApplicationsFolder, public ::testing::WithParamInterface<MishapCase> {
protected:
    void SetUp() override {
        ReadOnlyApplicationsFolder::SetUp();
        if (IsSkipped()) return;
        options_.asUnprivilegedUser = true;
        fs::create_directories(sandbox_.outside() / "root-only");
        std::ofstream(sandbox_.outside() / "root-only" / "secret") << "the superuser's secret";
        chmod((sandbox_.outside() / "root-only").c_str(), 0700);
        chmod((sandbox_.outside() / "root-only" / "secret").c_str(), 0600);
    }
    void TearDown() override {
        // Checked while the file systems of the test still stand.
        ReadOnlyApplicationsFolder::TearDown();
        for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
    }
    // Puts a file system of the size over the folder, for this test process and the runs it
    // starts only (a mount namespace of its own), holding a copy of what the folder held.
    void mountSmallFileSystem(const fs::path& folder, const std::string& size, mode_t mode) {
        mountFileSystem(folder, "tmpfs", "size=" + size, mode);
    }
    // The same with a file system of the type and options; btrfs on a new image of 120 MB.
    void mountFileSystem(const fs::path& folder, const std::string& type, const std::string& options, mode_t mode) {
        static const bool ownNamespace =
            unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        ASSERT_TRUE(ownNamespace);
        const fs::path saved = sandbox_.root() / "work" / ("saved-" + folder.filename().string());
        fs::copy(folder, saved, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        if (type == "btrfs") {
            const fs::path image = sandbox_.root() / "work" / "btrfs.img";
            std::ofstream(image).close();
            fs::resize_file(image, 120 << 20);
            ASSERT_EQ(std::system(("/usr/sbin/mkfs.btrfs -q '" + image.string() + "' >/dev/null 2>&1 && /bin/mount -o loop '" +
                                   image.string() + "' '" + folder.string() + "'")
                                      .c_str()),
                      0);
        } else {
            ASSERT_EQ(mount(type.c_str(), folder.c_str(), type.c_str(), 0, options.c_str()), 0);
        }
        mounted_.push_back(folder);
        fs::copy(saved, folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        chmod(folder.c_str(), mode);
        chown(folder.c_str(), fs::exists(saved) ? qv_e2e::kUser : 0, qv_e2e::kUser);
    }
    void expectOwnedBySuperuserAndNotWritableByOthers(const fs::path& bundle) {
        for (const auto& entry : fs::recursive_directory_iterator(bundle)) {
            struct stat st{};
            ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 0u) << entry.path();
            if (!S_ISLNK(st.st_mode)) {
                EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u) << entry.path();
            }
        }
    }

    RunOptions options_;
    std::vector<fs::path> mounted_;
};

TEST_P(PrivilegedMishap, LeavesOneValidApplicationAndNothingElse) {
    const std::string name = GetParam().name;
    std::string archive = sandbox_.archive({});
    const auto seven = sandbox_.applications() / "Quorvel 7.app";
    const fs::path heldDownload = sandbox_.realTmp() / "QuorvelDownload_held";
    int held = -1;
    // Told to the attacks that wait for a moment of the run, which may never come.
    std::atomic<bool> runEnded = false;
    std::future<bool> attack;
    std::future<bool> exchanged;
    const fs::path herLink = sandbox_.home() / "elsewhere";
    const std::string downloadName = fs::path(InstallerSandbox::archivePath()).filename().string();

    if (name == "TamperingWhileTheTerminationWaits") {
        // Her running copy that ignores the quit request keeps the installer waiting; meanwhile
        // she tries to rewrite every unpacked copy of the application she can find.
        ASSERT_GT(sandbox_.startApp(sandbox_.installedApp(), true, true), 0);
        attack = std::async(std::launch::async, [this] {
            if (!sandbox_.waitForEvent("ignored quit", 60s)) return false;
            return InstallerSandbox::asUser([root = sandbox_.root()] {
                int changed = 0;
                std::error_code ignored;
                for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ignored);
                     it != fs::recursive_directory_iterator(); it.increment(ignored)) {
                    if (it->path().filename() != "marker") continue;
                    const int fd = open(it->path().c_str(), O_WRONLY | O_TRUNC);
                    if (fd >= 0 && write(fd, "tampered", 8) == 8) ++changed;
                    if (fd >= 0) close(fd);
                }
                return changed == 0;
            });
        });
    } else if (name == "DiskFullOnTheApplicationsFileSystem") {
        AppOptions large;
        large.paddingBytes = 6 << 20;
        archive = sandbox_.archive(large);
        mountSmallFileSystem(sandbox_.applications(), "4m", 0555);
        chown(sandbox_.applications().c_str(), 0, 0);
    } else if (name == "BtrfsApplicationsFolder") {
        mountFileSystem(sandbox_.applications(), "btrfs", "", 0555);
        chown(sandbox_.applications().c_str(), 0, 0);
    } else if (name == "TmpfsApplicationsFolderCountingNoInodes") {
        mountFileSystem(sandbox_.applications(), "tmpfs", "size=64m,nr_inodes=0", 0555);
        chown(sandbox_.applications().c_str(), 0, 0);
    } else if (name == "RamfsApplicationsFolderReportingNoSizes") {
        // It tells neither its blocks nor its inodes: the room for the unpacking is not known.
        mountFileSystem(sandbox_.applications(), "ramfs", "", 0555);
        chown(sandbox_.applications().c_str(), 0, 0);
    } else if (name == "ArchiveWithAProgramBeforeItsEntries") {
        // Its offsets moved past the program: unzip reads it, the count does not.
        AppOptions prefixed;
        prefixed.afterZipping = [](const fs::path& zip) {
            const std::string bytes = qv_e2e::readFile(zip);
            std::ofstream(zip, std::ios::binary | std::ios::trunc) << "#!/bin/sh\nexit 0\n" << bytes;
            ASSERT_EQ(std::system(("/usr/bin/zip -qA '" + zip.string() + "' && /usr/bin/unzip -tqq '" + zip.string() +
                                   "' >/dev/null")
                                      .c_str()),
                      0);
        };
        archive = sandbox_.archive(prefixed);
    } else if (name == "KilledWhileTheOldCopyIsRemoved") {
        // The privileged rm of the old copy, swapped into the staging folder, removes a part of
        // it, then the run is killed.
        const fs::path tools = sandbox_.root() / "tools";
        fs::create_directories(tools);
        fs::copy_file("/usr/bin/rm", tools / "rm");
        std::ofstream(tools / "rm-wrapper") << "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in /dev/fd/8/Quorvel.app) "
                                            << "if [ -d \"$a\" ]; then " << tools / "rm"
                                            << " -rf \"$a/Contents/Resources\"; echo paused rm >> " << sandbox_.eventsFile()
                                            << "; exec /usr/bin/sleep 600; fi;; esac; done\nexec " << tools / "rm"
                                            << " \"$@\"\n";
        chmod((tools / "rm-wrapper").c_str(), 0755);
        RunOptions killed = options_;
        killed.killOnEvent = "paused rm";
        killed.inNamespace = [tools] {
            if (mount((tools / "rm-wrapper").c_str(), "/usr/bin/rm", nullptr, MS_BIND, nullptr) != 0) _exit(124);
        };
        serve(archive);
        sandbox_.runInstaller(server_->host(), server_->caFile(), killed);
        ASSERT_TRUE(sandbox_.waitForEvent("paused rm", 0s));
        // The new copy stands whole; the old one, partly removed, is in the staging folder.
        ASSERT_TRUE(fs::exists(sandbox_.applications() / kUnpackingName / "Quorvel.app"));
        EXPECT_EQ(sandbox_.installedMarker(), "v2");
        EXPECT_TRUE(sandbox_.installedAppIsValid());
        EXPECT_THAT(bundlesBeside(sandbox_.applications()), ::testing::IsEmpty());
    } else if (name == "ArchiveOfThePreviousVersionKeepsLinks") {
        sandbox_.placeApp(seven, "seven", "com.quorvel.quorvel7");
        fs::create_symlink(sandbox_.outside() / "root-only" / "secret", seven / "Contents/Resources/link");
    } else if (name == "PreviousMajorVersionOfTheSuperusersIsRemovedOnceArchived") {
        // Her Trash and a ~/.Trash of hers stand: the superuser's copy goes into neither; it is
        // removed once its archive stands.
        sandbox_.placeApp(seven, "seven", "com.quorvel.quorvel7");
        fs::create_directories(sandbox_.home() / ".Trash");
        InstallerSandbox::giveToUser(sandbox_.home() / ".Trash");
    } else if (name == "HomeThroughASuperusersLink" || name == "ApplicationsFolderThroughASuperusersLink") {
        // As where /home leads to /var/home: the superuser's link, in a folder of the superuser's
        // on a way that only the superuser may change.
        const bool home = name == "HomeThroughASuperusersLink";
        const fs::path link = sandbox_.root() / "linked" / (home ? "home" : "Applications");
        fs::create_directories(link.parent_path());
        fs::create_directory_symlink(home ? sandbox_.home() : sandbox_.applications(), link);
        if (home) {
            options_.environment["HOME"] = link.string();
            options_.environment["QV_HOME"] = link.string();
        } else {
            options_.environment["QV_APPLICATIONS_DIR"] = link.string();
        }
    } else if (name == "LinkedFolderInTheUsersLibrary") {
        fs::create_directories(sandbox_.outside() / "root-only" / "Agent");
        fs::create_directories(sandbox_.home() / "Library/Application Support");
        fs::create_directory_symlink(sandbox_.outside() / "root-only", sandbox_.home() / "Library/Application Support/Quorvel");
    } else if (name == "TopTrashOfASharedFileSystemIsALink") {
        // The installer stands on a file system of its own whose trash the user planted. It must
        // hold the installer's bundle, which a sanitizer build makes about 70 MB large.
        const fs::path downloads = sandbox_.home() / "Downloads";
        mountSmallFileSystem(downloads, "256m", 0755);
        fs::create_directory_symlink(sandbox_.outside() / "root-only", downloads / (".Trash-" + std::to_string(qv_e2e::kUser)));
    } else if (name == "RelativeApplicationsFolderSetting") {
        if (fs::exists("/Applications")) GTEST_SKIP() << "the default Applications folder exists on this machine";
        fs::create_directories(sandbox_.outside() / "target");
        options_.environment["QV_APPLICATIONS_DIR"] = "--target-directory=" + (sandbox_.outside() / "target").string();
    } else if (name == "TemporaryFolderBecomesHerLinkAsTheDownloadIsCopiedIntoIt") {
        // Her /tmp lies on a file system of its own, so the run's temporary folder is made in her
        // home and the download reaches it by a copy into the folder the copy holds. As the copy
        // starts, her link to a folder of the superuser's that holds a file of the download's name
        // takes the temporary folder's place: the privileged unpacking, given the archive by its
        // path, must not take the superuser's file.
        mountSmallFileSystem(sandbox_.realTmp(), "256m", 01777);
        chown(sandbox_.realTmp().c_str(), 0, 0);  // the system's sticky /tmp is the superuser's
        const fs::path roots = sandbox_.outside() / "root-downloads";
        fs::create_directories(roots);
        chmod(roots.c_str(), 0755);
        std::ofstream(roots / downloadName) << "the superuser's file";
        fs::create_directory_symlink(roots, herLink);
        lchown(herLink.c_str(), qv_e2e::kUser, qv_e2e::kUser);
        // The run's own mount namespace hides its mount of /tmp from a mount mark; the folder's
        // own inode is the one the run sees.
        const int watch = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_LARGEFILE | O_CLOEXEC);
        ASSERT_GE(watch, 0);
        if (fanotify_mark(watch, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, sandbox_.realTmp().c_str()) != 0) {
            close(watch);
            FAIL() << "cannot watch the opens in " << sandbox_.realTmp();
        }
        exchanged = std::async(std::launch::async, [watch, home = sandbox_.home(), herLink, &runEnded] {
            return exchangeAsTheDownloadIsCopied(watch, home, herLink, runEnded);
        });
    } else if (name.starts_with("ApplicationsFolderSheMayNotSearch") ||
               name.starts_with("ApplicationsFolderSheMaySearchButNotList")) {
        // The superuser's folder, closed to her (0700) or searchable but not listable (0711).
        if (name.ends_with("WithThePreviousVersion")) sandbox_.placeApp(seven, "seven", "com.quorvel.quorvel7");
        chmod(sandbox_.applications().c_str(), name.starts_with("ApplicationsFolderSheMayNotSearch") ? 0700 : 0711);
    } else if (name == "HerLockOnTheStagingFolder" || name == "HerDescriptorOfTheStagingFolder") {
        // A process of hers opens the staging folder as soon as it opens to others, locks it or only
        // holds it open, and keeps it until the folder is gone.
        const bool lock = name == "HerLockOnTheStagingFolder";
        attack = std::async(std::launch::async, [this, lock] {
            return InstallerSandbox::asUser([staging = sandbox_.applications() / kUnpackingName, lock] {
                const auto deadline = std::chrono::steady_clock::now() + 60s;
                int held = -1;
                while (held < 0 && std::chrono::steady_clock::now() < deadline) {
                    held = open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                    if (held < 0) std::this_thread::sleep_for(1ms);
                }
                if (held < 0) return false;
                // Locked as soon as the unpacking lets go of its own lock.
                bool locked = !lock;
                struct stat st{};
                while (fstat(held, &st) == 0 && st.st_nlink > 0 && std::chrono::steady_clock::now() < deadline) {
                    locked = locked || flock(held, LOCK_EX | LOCK_NB) == 0;
                    std::this_thread::sleep_for(1ms);
                }
                return locked && st.st_nlink == 0;
            });
        });
    } else if (name == "LeftoversOfKilledRuns") {
        // Hers in the temporary folder, and the superuser's that her privileged steps made.
        std::ofstream(sandbox_.realTmp() / "QuorvelDownload_old") << "part of an archive";
        fs::create_directories(sandbox_.realTmp() / ".qv-item-replacement-old");
        std::ofstream(sandbox_.realTmp() / ".qv-item-replacement-old" / "Quorvel-latest.zip") << archive;
        for (const char* name : {"QuorvelDownload_old", ".qv-item-replacement-old"})
            InstallerSandbox::giveToUser(sandbox_.realTmp() / name);
        sandbox_.placeApp(sandbox_.applications() / "Quorvel.old.app", "v0");
        sandbox_.placeApp(sandbox_.applications() / kUnpackingName / "Quorvel.app", "v0");
        // A download that another installer is still receiving stays.
        std::ofstream(heldDownload) << "being received";
        held = open(heldDownload.c_str(), O_RDONLY);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
    }
    const auto outsideBefore = sandbox_.outsideSnapshot();
    serve(archive);

    if (name == "TwoInstallersAtOnce") {
        // Three at once: each waits for the one before it, none nests its copy in another's.
        auto second = std::async(std::launch::async, [this] {
            return sandbox_.runInstaller(server_->host(), server_->caFile(), options_);
        });
        auto third = std::async(std::launch::async, [this] {
            return sandbox_.runInstaller(server_->host(), server_->caFile(), options_);
        });
        install(options_);
        EXPECT_EQ(second.get().exitStatus, 0);
        EXPECT_EQ(third.get().exitStatus, 0);
    } else {
        install(options_);
    }
    runEnded = true;
    if (attack.valid()) {
        EXPECT_TRUE(attack.get()) << (name == "TamperingWhileTheTerminationWaits"
                                          ? "the user changed an unpacked copy"
                                          : "her process did not hold the staging folder until it was gone");
    }

    if (GetParam().alert) {
        expectFailureAlert(GetParam().alert);
        EXPECT_EQ(sandbox_.installedMarker(), "v1");
    } else {
        EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
        EXPECT_EQ(sandbox_.installedMarker(), "v2");
        EXPECT_TRUE(sandbox_.waitForEvent("launched v2", 30s));
        expectOwnedBySuperuserAndNotWritableByOthers(sandbox_.installedApp());
    }
    EXPECT_TRUE(sandbox_.installedAppIsValid());
    EXPECT_EQ(sandbox_.outsideSnapshot(), outsideBefore);

    if (name == "ArchiveOfThePreviousVersionKeepsLinks") {
        const std::string listing = qv_e2e::readFile(sandbox_.applications() / "Quorvel 7.app.zip");
        EXPECT_EQ(listing.find("the superuser's secret"), std::string::npos);
        EXPECT_NE(listing.find((sandbox_.outside() / "root-only" / "secret").string()), std::string::npos)
            << "the link is archived as the link it is";
        EXPECT_FALSE(fs::exists(seven));
    }
    if (name == "PreviousMajorVersionOfTheSuperusersIsRemovedOnceArchived") {
        const fs::path zip = sandbox_.applications() / "Quorvel 7.app.zip";
        EXPECT_FALSE(fs::exists(seven));
        EXPECT_TRUE(fs::exists(zip));
        EXPECT_THAT(result_.output, HasSubstr("Removed " + seven.string() +
                                              ": the superuser's items are not put in the user's Trash; its archive is " +
                                              zip.string()));
        EXPECT_THAT(result_.output, Not(HasSubstr("Remove Quorvel 7")));
        EXPECT_THAT(sandbox_.trashedNames(), Not(Contains("Quorvel 7.app")));
        for (const fs::path& trash : {sandbox_.trash(), sandbox_.home() / ".Trash"})
            for (const auto& entry : fs::recursive_directory_iterator(trash)) {
                struct stat st{};
                ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
                EXPECT_EQ(st.st_uid, qv_e2e::kUser) << entry.path();
            }
    }
    if (name == "TopTrashOfASharedFileSystemIsALink") {
        EXPECT_TRUE(fs::exists(sandbox_.installerBundle()));
    }
    if (name == "HomeThroughASuperusersLink" || name == "ApplicationsFolderThroughASuperusersLink") {
        EXPECT_THAT(result_.output, Not(HasSubstr("Refusing")));
        EXPECT_THAT(result_.output, Not(HasSubstr("authorization to")));
    }
    if (name == "TemporaryFolderBecomesHerLinkAsTheDownloadIsCopiedIntoIt") {
        EXPECT_TRUE(exchanged.get()) << "her link did not take the temporary folder's place as the copy started";
        // Refused before the password was asked for: the unpacking command never ran.
        EXPECT_THAT(result_.output,
                    HasSubstr("Refusing a privileged step on a path through a link: ~/.qv-item-replacement-"));
        EXPECT_THAT(sandbox_.elevatedCommands(), Not(Contains(HasSubstr("/usr/bin/unzip"))));
        // The copy went on into her folder, which the exchange left at the link's name.
        EXPECT_EQ(qv_e2e::readFile(herLink / downloadName), archive);
        fs::remove_all(herLink);
    }
    if (name.starts_with("ApplicationsFolderSheMayNotSearch")) {
        // Refused before the password, with what the user can do; nothing was unpacked.
        EXPECT_THAT(errorRecords(), Contains("Refusing a privileged step on " + sandbox_.installedApp().string() +
                                             ": the user may not look into " + sandbox_.applications().string() +
                                             ", so what stands there cannot be judged; an administrator can let all "
                                             "accounts search that folder (chmod a+x), or install into another "
                                             "Applications folder"));
        EXPECT_THAT(sandbox_.elevatedCommands(), ::testing::IsEmpty());
    }
    if (name == "ApplicationsFolderSheMaySearchButNotListWithThePreviousVersion") {
        EXPECT_FALSE(fs::exists(seven));
        EXPECT_TRUE(fs::exists(sandbox_.applications() / "Quorvel 7.app.zip"));
    }
    if (name == "DiskFullOnTheApplicationsFileSystem") {
        // Refused before any of the download was copied there.
        EXPECT_THAT(result_.output, HasSubstr("it would leave too little room for other accounts in"));
    }
    if (name == "ArchiveWithAProgramBeforeItsEntries") {
        EXPECT_THAT(result_.output, HasSubstr("Cannot unzip downloaded app"));
    }
    if (name == "LeftoversOfKilledRuns") {
        EXPECT_TRUE(fs::exists(heldDownload));
        close(held);
        fs::remove(heldDownload);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrivilegedMishap,
    ::testing::Values(MishapCase{"TamperingWhileTheTerminationWaits", nullptr},
                      MishapCase{"DiskFullOnTheApplicationsFileSystem", kCannotMove},
                      MishapCase{"BtrfsApplicationsFolder", nullptr},
                      MishapCase{"TmpfsApplicationsFolderCountingNoInodes", nullptr},
                      MishapCase{"RamfsApplicationsFolderReportingNoSizes", nullptr},
                      MishapCase{"ArchiveWithAProgramBeforeItsEntries", kCannotUnzip},
                      MishapCase{"KilledWhileTheOldCopyIsRemoved", nullptr},
                      MishapCase{"ArchiveOfThePreviousVersionKeepsLinks", nullptr},
                      MishapCase{"PreviousMajorVersionOfTheSuperusersIsRemovedOnceArchived", nullptr},
                      MishapCase{"HomeThroughASuperusersLink", nullptr},
                      MishapCase{"ApplicationsFolderThroughASuperusersLink", nullptr},
                      MishapCase{"LinkedFolderInTheUsersLibrary", nullptr},
                      MishapCase{"TopTrashOfASharedFileSystemIsALink", nullptr},
                      MishapCase{"RelativeApplicationsFolderSetting", kCannotAccess},
                      MishapCase{"TwoInstallersAtOnce", nullptr},
                      MishapCase{"TemporaryFolderBecomesHerLinkAsTheDownloadIsCopiedIntoIt", kCannotMove},
                      MishapCase{"LeftoversOfKilledRuns", nullptr},
                      MishapCase{"ApplicationsFolderSheMayNotSearch", kCannotAccess},
                      MishapCase{"ApplicationsFolderSheMayNotSearchWithThePreviousVersion", kCannotAccess},
                      MishapCase{"ApplicationsFolderSheMaySearchButNotList", nullptr},
                      MishapCase{"ApplicationsFolderSheMaySearchButNotListWithThePreviousVersion", nullptr},
                      MishapCase{"HerLockOnTheStagingFolder", nullptr},
                      MishapCase{"HerDescriptorOfTheStagingFolder", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// What others and bad luck can put around an installation, one row per way: a question from
// unzip (a password, a name clash), another account holding locks, running programs whose
// information lists expand, a kill just before the privileged swap, a previous major version
// that is another's or a link, a previous major version and a reserved old copy of the
// superuser's in an Applications folder that others may change, an item planted at the staging
// folder's name, path settings
// spelled with "//" and "/./", the unpacking folder of a killed privileged run, a Trash setting
// inside the application, another account's privileged run into the same folder, links that the
// user planted for a superuser run given the user's home folder (log file, log folder, Trash, a
// folder of the old launch agent, the superuser's link moved to the log folder's name), a FIFO as
// log file, a broken installation lock, the superuser's items renamed by the user to the
// installer's names in her folders, a fresh home of the user's, her home given through her
// link, another account's items at the installer's names in the superuser's sticky Applications
// folder where all may add names (her run, whose new copy would be the superuser's there, ends
// with the access alert), a leftover of hers holding a folder of the superuser's, a home that
// others may write in, and another account's item at the lock's name in a home where anyone may
// add names. Each run starts on a terminal, as a user starts it, ends by itself, and leaves one
// valid application in place, nothing outside the sandbox changed and nothing behind.
struct SurroundingsCase {
    const char* name;
    bool privileged;    // an Applications folder that only the superuser may write
    const char* alert;  // the alert that ends the run, none when it succeeds
    int exitStatus = 0;
};

constexpr uid_t kOtherAccount = 4242;

// How often the text occurs in the log.
std::size_t countOf(const std::string& log, const std::string& text) {
    std::size_t count = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
    return count;
}

// A binary information dictionary of about 4 MiB: the identifier, and an array of millions of
// references to one text.
std::string expandingInfoPlist(const std::string& identifier, const std::string& shared, std::uint32_t references) {
    using namespace std::string_literals;
    const auto text = [](const std::string& value) { return "\x5F\x10"s + static_cast<char>(value.size()) + value; };
    const auto big = [](std::uint32_t n) {
        return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                           static_cast<char>(n)};
    };
    const std::vector<std::string> objects = {"\xD2\x01\x03\x02\x04"s, text("CFBundleIdentifier"), text(identifier),
                                              "\x54Refs"s, "\xAF\x12"s + big(references) + std::string(references, '\x05'),
                                              text(shared)};
    std::string out = "bplist00";
    std::string offsets;
    for (const auto& object : objects) {
        offsets += big(static_cast<std::uint32_t>(out.size()));
        out += object;
    }
    const auto table = static_cast<std::uint32_t>(out.size());
    return out + offsets + std::string(6, '\0') + "\x04\x01"s + std::string(7, '\0') +
           static_cast<char>(objects.size()) + std::string(12, '\0') + std::string(4, '\0') + big(table);
}

class HostileSurroundings : public InstallerEndToEnd, public ::testing::WithParamInterface<SurroundingsCase> {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to stand in for other accounts";
        InstallerEndToEnd::SetUp();
        if (GetParam().privileged && !sandbox_.prepareForUnprivilegedRun())
            GTEST_SKIP() << "patchelf is needed to run the installer as another user";
        options_.asUnprivilegedUser = GetParam().privileged;
        placeOldVersion();
    }
    void TearDown() override {
        for (const pid_t pid : others_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        InstallerEndToEnd::TearDown();
    }
    // Another account takes an exclusive lock on each item it can open (a missing file it makes,
    // where it may) and holds them while the test runs; how many it holds.
    int holdAsAnotherAccount(const std::vector<fs::path>& items) {
        int ready[2];
        if (pipe(ready) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            if (setgroups(0, nullptr) != 0 || setresgid(kOtherAccount, kOtherAccount, kOtherAccount) != 0 ||
                setresuid(kOtherAccount, kOtherAccount, kOtherAccount) != 0)
                _exit(126);
            int held = 0;
            for (const auto& item : items) {
                int fd = open(item.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
                if (fd < 0) fd = open(item.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
                if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ++held;
            }
            (void)!write(ready[1], &held, sizeof held);
            for (;;) pause();
        }
        close(ready[1]);
        int held = -1;
        if (read(ready[0], &held, sizeof held) != sizeof held) held = -1;
        close(ready[0]);
        others_.push_back(pid);
        return held;
    }
    // A folder and a file that only the superuser may open, outside the sandbox's user's reach.
    fs::path rootOnlyFolder() {
        const fs::path folder = sandbox_.outside() / "root-only";
        if (!fs::exists(folder)) {
            fs::create_directories(folder);
            std::ofstream(folder / "secret") << "the superuser's secret";
            chmod(folder.c_str(), 0700);
            chmod((folder / "secret").c_str(), 0600);
        }
        return folder;
    }
    // A link that the user planted in her home, which a superuser run was given.
    void plantUsersLink(const fs::path& target, const fs::path& link) {
        fs::create_directories(link.parent_path());
        fs::create_symlink(target, link);
        sandbox_.giveUsersPlaces();
    }
    void runOnTerminal() {
        ran_ = true;
        result_ = sandbox_.runInstallerOnTerminal(server_->host(), server_->caFile(), {100, 30, {"1\n", "1\n"}}, options_);
    }
    fs::path unzipGo() const { return sandbox_.root() / "unzip-go"; }
    fs::path unzipPid() const { return sandbox_.root() / "unzip-pid"; }
    // Another account may put items in the folder: all may write in it (without the sticky bit),
    // or it is that account's.
    static void othersMayPlaceItemsIn(const fs::path& folder, bool shared) {
        if (shared)
            chmod(folder.c_str(), 0777);
        else
            chown(folder.c_str(), kOtherAccount, kOtherAccount);
    }
    // The superuser's folder with a file in it, at a name of the installer's in one of the user's
    // folders: she renamed something of the superuser's to it.
    fs::path plantSuperusersItem(const fs::path& folder, const std::string& name) {
        std::ofstream(sandbox_.outside() / "planted") << "the superuser's";
        fs::create_directories(folder / name);
        fs::copy_file(sandbox_.outside() / "planted", folder / name / "keep");
        return folder / name;
    }
    // For RunOptions::inNamespace: the superuser's unzip of that run notes "paused unzip" (and its
    // process in unzipPid()) and waits until unzipGo() appears, then unzips; when the shell that
    // started it is gone first, it notes "unzip ended" and fails, if it is not ended first.
    std::function<void()> pauseUnzip() {
        const fs::path tools = sandbox_.root() / "tools";
        fs::create_directories(tools);
        fs::copy_file("/usr/bin/unzip", tools / "unzip-real", fs::copy_options::overwrite_existing);
        std::ofstream(tools / "unzip-wrapper")
            << "#!/bin/sh\nread -r _ _ _ parent _ < /proc/$$/stat\necho $$ > " << unzipPid()
            << "\necho paused unzip >> " << sandbox_.eventsFile()
            << "\nwhile [ ! -e " << unzipGo() << " ]; do\n  read -r _ _ _ now _ < /proc/$$/stat\n"
            << "  [ \"$now\" = \"$parent\" ] || { echo unzip ended >> " << sandbox_.eventsFile()
            << "; exit 1; }\n  sleep 0.05\ndone\nexec " << tools / "unzip-real" << " \"$@\"\n";
        chmod((tools / "unzip-wrapper").c_str(), 0755);
        // The path is made here: the forked child must not allocate while another thread may.
        return [wrapper = (tools / "unzip-wrapper").string()] {
            if (mount(wrapper.c_str(), "/usr/bin/unzip", nullptr, MS_BIND, nullptr) != 0) _exit(124);
        };
    }
    // The superuser's unpacking folders in the Applications folder, whoever's run left them.
    std::vector<std::string> unpackingFolders() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(sandbox_.applications()))
            if (const auto name = entry.path().filename().string(); name.starts_with(".qv-item-staging")) found.push_back(name);
        return found;
    }
    // Another account's folder (with a file of his in it) or link at the path.
    static fs::path plantAnotherAccountsItem(const fs::path& item, const fs::path& linkTarget = {}) {
        if (linkTarget.empty()) {
            fs::create_directories(item);
            std::ofstream(item / "keep") << "another account's";
            lchown((item / "keep").c_str(), kOtherAccount, kOtherAccount);
        } else {
            fs::create_directory_symlink(linkTarget, item);
        }
        lchown(item.c_str(), kOtherAccount, kOtherAccount);
        return item;
    }

    // A password database for the run's namespace in which her entry names no home.
    fs::path passwdWithoutHerHome() const { return sandbox_.root() / "passwd-without-home"; }

    RunOptions options_;
    std::vector<pid_t> others_;
};

TEST_P(HostileSurroundings, NeitherStallsNorActsForOthersAndLeavesOneValidApplication) {
    const std::string name = GetParam().name;
    const auto seven = sandbox_.applications() / "Quorvel 7.app";
    const fs::path reserved = sandbox_.applications() / "Quorvel.old.app";
    const fs::path staging = sandbox_.applications() / kUnpackingName;
    const fs::path defaultLogs = sandbox_.home() / ".local/state/Quorvel/logs";
    const fs::path logFile = sandbox_.logs() / "QuorvelInstaller.log";
    const fs::path lock = sandbox_.home() / ".qv-installation.lock";
    AppOptions app;
    std::vector<std::pair<pid_t, std::string>> programs;  // running programs of others, by marker
    std::future<RunResult> otherAccount;                   // another account's run at the same time
    std::vector<fs::path> planted;                         // the superuser's items under the installer's names
    std::future<bool> changeable;                          // the installed program made changeable
    std::vector<fs::path> anotherAccountsItems;            // his items at the installer's names
    const fs::path herLeftover = sandbox_.temporary() / "QuorvelDownload_old";

    if (name.starts_with("EncryptedEntry")) {
        // Beside the signed bundle, which alone would install.
        app.afterZipping = [](const fs::path& archive) {
            std::ofstream(archive.parent_path() / "extra.txt") << "secret";
            ASSERT_EQ(qv_e2e::runProgram({"/usr/bin/zip", "-q", "-P", "secret", archive.string(), "extra.txt"},
                                         archive.parent_path()), 0);
        };
    } else if (name.starts_with("DuplicatedEntry")) {
        // A second "marker" entry: stored under another name, renamed in the archive's bytes.
        app.afterSigning = [](const fs::path& bundle) {
            std::ofstream(bundle / "Contents/Resources/markeR") << "duplicate";
        };
        app.afterZipping = [](const fs::path& archive) {
            std::string bytes = qv_e2e::readFile(archive);
            for (auto at = bytes.find("Resources/markeR"); at != std::string::npos; at = bytes.find("Resources/markeR", at))
                bytes.replace(at, 16, "Resources/marker");
            std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
        };
    } else if (name == "AnotherAccountHoldsTheLocks") {
        ASSERT_EQ(holdAsAnotherAccount({sandbox_.applications(), sandbox_.home(), sandbox_.home() / ".qv-installation.lock"}), 2);
    } else if (name == "RunningProgramsWithExpandingInformationLists") {
        // Two that name the product somewhere (so they are read through) and two that do not.
        for (int k = 0; k < 4; ++k) {
            const std::string marker = "other" + std::to_string(k);
            const fs::path bundle = sandbox_.root() / "elsewhere" / (marker + ".app");
            sandbox_.placeApp(bundle, marker);
            std::ofstream(bundle / "Contents/Info.plist", std::ios::binary | std::ios::trunc)
                << (k < 2 ? expandingInfoPlist("com.quorvel.quorvel.other", "com.quorvel.quorvel", 4'190'000)
                          : expandingInfoPlist("org.example.other", "x", 4'190'000));
            const pid_t pid = sandbox_.startApp(bundle);
            ASSERT_GT(pid, 0);
            programs.emplace_back(pid, marker);
        }
    } else if (name == "KilledJustBeforeThePrivilegedSwap") {
        const fs::path tools = sandbox_.root() / "tools";
        fs::create_directories(tools);
        // Only the swap (renameat2 with RENAME_EXCHANGE, handed the call's number and then its
        // flags) pauses; the renames before it run.
        fs::copy_file("/usr/bin/perl", tools / "perl-real");
        std::ofstream(tools / "perl") << "#!/bin/sh\ncase \"$*\" in *' -- '[0-9]*' 2 /dev/fd/8/'*) echo paused swap >> "
                                      << sandbox_.eventsFile() << "; exec /usr/bin/sleep 600;; esac\nexec "
                                      << tools / "perl-real" << " \"$@\"\n";
        chmod((tools / "perl").c_str(), 0755);
        RunOptions killed = options_;
        killed.killOnEvent = "paused swap";
        killed.inNamespace = [tools] {
            if (mount((tools / "perl").c_str(), "/usr/bin/perl", nullptr, MS_BIND, nullptr) != 0) _exit(124);
        };
        serve(sandbox_.archive({}));
        chmod(sandbox_.applications().c_str(), 0555);
        sandbox_.runInstaller(server_->host(), server_->caFile(), killed);
        ASSERT_TRUE(sandbox_.waitForEvent("paused swap", 0s));
        // The old copy stands whole; the new one waits in the staging folder.
        EXPECT_EQ(sandbox_.installedMarker(), "v1");
        EXPECT_TRUE(sandbox_.installedAppIsValid());
        EXPECT_TRUE(fs::exists(sandbox_.applications() / kUnpackingName / "Quorvel.app"));
        EXPECT_THAT(bundlesBeside(sandbox_.applications()), ::testing::IsEmpty());
    } else if (name == "PreviousMajorVersionOfAnotherAccount") {
        sandbox_.placeApp(seven, "seven", "com.quorvel.quorvel7");
        for (const auto& entry : fs::recursive_directory_iterator(seven)) lchown(entry.path().c_str(), kOtherAccount, kOtherAccount);
        lchown(seven.c_str(), kOtherAccount, kOtherAccount);
    } else if (name == "PreviousMajorVersionIsALink") {
        sandbox_.placeApp(sandbox_.outside() / "Quorvel 7.app", "seven", "com.quorvel.quorvel7");
        fs::create_directory_symlink(sandbox_.outside() / "Quorvel 7.app", seven);
    } else if (name.starts_with("PreviousMajorVersionIn")) {
        // The superuser's own, in a folder where another account could have given anything its name.
        sandbox_.placeApp(seven, "seven", "com.quorvel.quorvel7");
        othersMayPlaceItemsIn(sandbox_.applications(), name.ends_with("InASharedApplicationsFolder"));
    } else if (name.starts_with("ReservedOldCopyIn")) {
        // What a killed privileged swap leaves, likewise.
        sandbox_.placeApp(reserved, "v0");
        othersMayPlaceItemsIn(sandbox_.applications(), name.ends_with("InASharedApplicationsFolder"));
    } else if (name == "LinkAtTheStagingFolderName") {
        fs::create_directories(sandbox_.outside() / "staged-here");
        fs::create_directory_symlink(sandbox_.outside() / "staged-here", staging);
    } else if (name == "FileAtTheStagingFolderName") {
        std::ofstream(staging) << "planted";
        lchown(staging.c_str(), qv_e2e::kUser, qv_e2e::kUser);
    } else if (name == "PathSettingsWithEmptyAndDotComponents") {
        const std::string root = sandbox_.root().string();
        options_.environment["QV_APPLICATIONS_DIR"] = root + "//./Applications//";
        options_.environment["QV_HOME"] = root + "/./home/";
        options_.environment["QV_TRASH_DIR"] = root + "//home/.local/share/Trash/.";
        options_.environment["QV_LOG_DIR"] = root + "/logs//";
    } else if (name == "UnpackingFolderOfAPrivilegedRunKilledThenARunAsTheSuperuser") {
        if (!sandbox_.prepareForUnprivilegedRun()) GTEST_SKIP() << "patchelf is needed to run the installer as another user";
        RunOptions killed = options_;
        killed.asUnprivilegedUser = true;
        killed.killOnEvent = "paused unzip";
        killed.inNamespace = pauseUnzip();
        serve(sandbox_.archive({}));
        chmod(sandbox_.applications().c_str(), 0555);
        sandbox_.runInstaller(server_->host(), server_->caFile(), killed);
        // Its paused unzip ends with it (or notes that it outlived it).
        const std::string pid = qv_e2e::readFile(unzipPid());
        const fs::path paused = "/proc/" + pid.substr(0, pid.find('\n')) + "/stat";
        const auto ended = [&] {
            const std::string stat = fs::exists(paused) ? qv_e2e::readFile(paused) : "";
            const auto state = stat.rfind(") ");
            return state == std::string::npos || stat[state + 2] == 'Z' || sandbox_.waitForEvent("unzip ended", 0s);
        };
        for (int k = 0; k < 600 && !ended(); ++k) std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(ended());
        ASSERT_THAT(unpackingFolders(), Not(::testing::IsEmpty()));
        // The same temporary folder as the killed run's, whose loader dropped TMPDIR.
        options_.environment["TMPDIR"] = "/tmp";
    } else if (name == "TrashSettingInsideTheApplication") {
        options_.environment["QV_TRASH_DIR"] = (sandbox_.installedApp() / "Contents/Trash").string();
    } else if (name == "TrashThroughXdgDataHomeInsideTheApplication") {
        options_.environment["QV_TRASH_DIR"] = "";
        options_.environment["XDG_DATA_HOME"] = (sandbox_.installedApp() / "Contents").string();
    } else if (name == "TrashThroughARelativeXdgDataHome") {
        options_.environment["QV_TRASH_DIR"] = "";
        options_.environment["XDG_DATA_HOME"] = "xdg-rel";
    } else if (name == "TwoAccountsAtOnce") {
        // While this run's unzip waits, another account's installer installs into the same
        // folder from a home of its own.
        options_.inNamespace = pauseUnzip();
        const fs::path home = sandbox_.root() / "home2";
        const fs::path logs = sandbox_.root() / "logs2";
        fs::create_directories(home / "Downloads");
        fs::create_directories(logs);
        fs::copy(sandbox_.installerBundle(), home / "Downloads/Quorvel Installer.app",
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        for (const auto& folder : {home, logs}) {
            lchown(folder.c_str(), kOtherAccount, kOtherAccount);
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                lchown(entry.path().c_str(), kOtherAccount, kOtherAccount);
        }
        // The account has a password entry (and a locked password) in its run, which it needs
        // to be an account at all: the run becomes it, and the elevation tool checks it.
        const fs::path passwd = sandbox_.root() / "passwd";
        const fs::path shadow = sandbox_.root() / "shadow";
        std::ofstream(passwd) << qv_e2e::readFile("/etc/passwd") << "other:x:" << kOtherAccount << ":"
                              << kOtherAccount << "::/nonexistent:/usr/sbin/nologin\n";
        std::ofstream(shadow) << qv_e2e::readFile("/etc/shadow") << "other:*:19000:0:99999:7:::\n";
        chmod(shadow.c_str(), 0640);
        RunOptions other = options_;
        other.inNamespace = [passwd, shadow] {
            if (mount(passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0 ||
                mount(shadow.c_str(), "/etc/shadow", nullptr, MS_BIND, nullptr) != 0)
                _exit(124);
        };
        other.account = kOtherAccount;
        other.installer = home / "Downloads/Quorvel Installer.app";
        other.environment = {{"HOME", home.string()},
                             {"QV_HOME", home.string()},
                             {"QV_TRASH_DIR", (home / ".local/share/Trash").string()},
                             {"QV_LOG_DIR", logs.string()}};
        otherAccount = std::async(std::launch::async, [this, other] {
            RunResult result;
            if (sandbox_.waitForEvent("paused unzip", 60s))
                result = sandbox_.runInstaller(server_->host(), server_->caFile(), other);
            std::ofstream(unzipGo()) << "go";
            return result;
        });
    } else if (name == "SuperusersItemsGivenTheInstallersNamesInTheUsersFolders") {
        // Her own Applications folder and her home; what she renamed stays the superuser's.
        sandbox_.giveUsersPlaces();
        InstallerSandbox::giveToUser(sandbox_.applications());
        planted = {plantSuperusersItem(sandbox_.applications(), ".qv-item-staging-0"),
                   plantSuperusersItem(sandbox_.applications(), "Quorvel.app.qv-new-x"),
                   plantSuperusersItem(sandbox_.home(), "QuorvelDownload_1")};
    } else if (name == "LogFolderIsASuperusersLinkMovedThere") {
        // The superuser's link with relative text, which she moved to the log folder's name.
        options_.environment["QV_LOG_DIR"] = "";
        fs::create_directories(defaultLogs.parent_path());
        sandbox_.giveUsersPlaces();
        fs::create_directory_symlink(fs::relative(rootOnlyFolder(), defaultLogs.parent_path()), defaultLogs);
    } else if (name == "FreshHomeOfTheUser") {
        // The log folder and the Trash are made in her home by the run.
        options_.environment["QV_LOG_DIR"] = "";
        options_.environment["QV_TRASH_DIR"] = "";
        fs::remove_all(sandbox_.home() / ".local");
        sandbox_.giveUsersPlaces();
    } else if (name == "LogFileIsALinkToARootOnlyFile") {
        options_.environment["QV_LOG_DIR"] = "";  // the log folder under the home folder
        plantUsersLink(rootOnlyFolder() / "secret", defaultLogs / "QuorvelInstaller.log");
    } else if (name == "LogFolderIsALinkToARootOnlyFolder") {
        options_.environment["QV_LOG_DIR"] = "";
        plantUsersLink(rootOnlyFolder(), defaultLogs);
    } else if (name == "LogFileIsAFifo") {
        ASSERT_EQ(mkfifo(logFile.c_str(), 0644), 0);
    } else if (name == "TrashIsALinkToARootOnlyFolder") {
        fs::remove_all(sandbox_.trash());
        plantUsersLink(rootOnlyFolder(), sandbox_.trash());
    } else if (name == "LinkedFolderInTheUsersLibraryOfASuperuserRun") {
        fs::create_directories(rootOnlyFolder() / "Agent");
        plantUsersLink(rootOnlyFolder(), sandbox_.home() / "Library/Application Support/Quorvel");
    } else if (name == "ApplicationOfASuperuserRunForTheUsersHome") {
        sandbox_.giveUsersPlaces();
        // As under sudo -E: the superuser's names in the run's environment.
        options_.environment["USER"] = "root";
        options_.environment["LOGNAME"] = "root";
        options_.environment["SHELL"] = "/bin/bash";
    } else if (name == "HomeIsHerLinkInAFolderOfHers") {
        // Her home, reached through her link: nothing proves whose it is.
        const fs::path link = sandbox_.root() / "hers" / "home";
        plantUsersLink(sandbox_.home(), link);
        InstallerSandbox::giveToUser(link.parent_path());
        options_.environment["HOME"] = link.string();
        options_.environment["QV_HOME"] = link.string();
    } else if (name == "HomeIsAnotherAccountsLinkInARootsStickyFolder") {
        // Only he and the superuser may rename his link there, as with a real folder of his; but
        // what it leads to is whatever he points it at, his own folder for now.
        const fs::path his = sandbox_.root() / "his";
        const fs::path link = sandbox_.root() / "shared" / "h";
        fs::create_directories(his);
        fs::create_directories(link.parent_path());
        chmod(link.parent_path().c_str(), 01777);
        fs::create_directory_symlink(his, link);
        lchown(his.c_str(), kOtherAccount, kOtherAccount);
        lchown(link.c_str(), kOtherAccount, kOtherAccount);
        options_.environment["HOME"] = link.string();
        options_.environment["QV_HOME"] = link.string();
    } else if (name.starts_with("UnpackingSetting")) {
        // As `sudo -E` passes it: a folder of the superuser's that she could rename away, or her
        // link that she could point elsewhere, once the download is validated.
        const fs::path temporary = sandbox_.home() / "tmp";
        if (name == "UnpackingSettingIsASuperusersFolderInHerHome") {
            fs::create_directories(temporary);
            sandbox_.giveUsersPlaces();
            lchown(temporary.c_str(), 0, 0);
        } else {
            fs::create_directories(sandbox_.outside() / "superusers-tmp");
            plantUsersLink(sandbox_.outside() / "superusers-tmp", temporary);
        }
        chmod(temporary.c_str(), 0700);
        options_.environment["TMPDIR"] = temporary.string();
    } else if (name == "HerTemporaryAndApplicationsFoldersInARunAsTheSuperuser") {
        sandbox_.giveUsersPlaces();
        InstallerSandbox::giveToUser(sandbox_.applications());
        chmod(sandbox_.temporary().c_str(), 0700);
    } else if (name == "HerApplicationsFolderInARunForTheSuperusersHome") {
        InstallerSandbox::giveToUser(sandbox_.applications());
    } else if (name == "HerHomeWithTheElevationRefused") {
        sandbox_.giveUsersPlaces();
        options_.environment["QV_AUTHORIZATION_REFUSE"] = "1";
    } else if (name == "SystemTemporaryFolderWithoutTheStickyBit") {
        // Any account may rename what stands there: the download would be one it could swap.
        options_.environment["TMPDIR"] = "";
        chmod(sandbox_.realTmp().c_str(), 0777);
    } else if (name == "ProgramMadeChangeableAfterTheMove") {
        // Once the new copy stands, its program becomes one that others may change, as a
        // program of another account's or in her folder would be.
        const fs::path program = sandbox_.installedApp() / "Contents/MacOS/Quorvel";
        changeable = std::async(std::launch::async, [this, program] {
            for (int k = 0; k < 3000 && sandbox_.installedMarker() != "v2"; ++k) std::this_thread::sleep_for(10ms);
            return chmod(program.c_str(), 0777) == 0;
        });
    } else if (name.ends_with("MadeFirstByAnotherAccountInASharedFolder")) {
        // A sticky folder that everyone may write, where another account made the place first.
        const fs::path shared = sandbox_.root() / "shared";
        const fs::path made = name.starts_with("Log") ? shared / "logs" : shared / "Trash";
        const fs::path inner = name.starts_with("Log") ? made : made / "files";
        fs::create_directories(inner);
        chmod(shared.c_str(), 01777);
        for (const auto& folder : {made, inner}) {
            chmod(folder.c_str(), 0777);
            lchown(folder.c_str(), kOtherAccount, kOtherAccount);
        }
        options_.environment[name.starts_with("Log") ? "QV_LOG_DIR" : "QV_TRASH_DIR"] = made.string();
    } else if (name == "SuperusersEmptyFolderMovedToHerLocal") {
        // Her places lie below it, and all she could do with what the superuser made there is look.
        options_.environment["QV_LOG_DIR"] = "";
        options_.environment["QV_TRASH_DIR"] = "";
        fs::remove_all(sandbox_.home() / ".local");
        sandbox_.giveUsersPlaces();
        fs::create_directory(sandbox_.home() / ".local");
        chmod((sandbox_.home() / ".local").c_str(), 0700);
    } else if (name == "HomeThatOthersMayWriteIn") {
        // The superuser's, but anyone may rename the lock away from under the run that holds it.
        chmod(sandbox_.home().c_str(), 0777);
    } else if (name == "HerHomeOpenToHerGroup") {
        // Hers, but the others in her group may rename the lock and the installer's folder.
        sandbox_.giveUsersPlaces();
        chmod(sandbox_.home().c_str(), 0770);
    } else if (name.ends_with("AtTheLocksNameInASharedHome")) {
        // Anyone may add names in it, and she gave hers the lock's name first.
        chmod(sandbox_.home().c_str(), 01777);
        if (name == "AnotherAccountsFifoAtTheLocksNameInASharedHome")
            ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
        else
            std::ofstream(lock) << "hers";
        lchown(lock.c_str(), kOtherAccount, kOtherAccount);
    } else if (name.starts_with("Lock")) {
        // What killed runs left, which only a run that holds the lock clears.
        std::ofstream(sandbox_.temporary() / "QuorvelDownload_old") << "part of an archive";
        fs::create_directories(sandbox_.home() / ".qv-item-replacement-old");
        if (name == "LockIsALinkToAFileOfTheUsers") {
            std::ofstream(sandbox_.outside() / "users-file") << "the user's own file";
            fs::create_symlink(sandbox_.outside() / "users-file", lock);
        } else if (name == "LockIsAFifo") {
            ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
        } else if (name == "LockIsAnEmptyFolder") {
            fs::create_directory(lock);
        } else {
            fs::create_symlink(sandbox_.outside() / "missing", lock);
        }
    } else if (name == "HomeInAStickyFolderIsItsOwners") {
        // Her real folder in the superuser's sticky folder, where only she and the superuser may
        // rename it: it stands where she put it.
        const fs::path home = sandbox_.root() / "shared" / "h";
        fs::create_directories(home);
        chmod(home.parent_path().c_str(), 01777);
        chmod(home.c_str(), 0755);
        InstallerSandbox::giveToUser(home);
        sandbox_.giveUsersPlaces();
        options_.environment["HOME"] = home.string();
        options_.environment["QV_HOME"] = home.string();
    } else if (name == "TemporarySettingSheMayNotWrite") {
        // As `sudo -E` keeps it for a run that becomes hers: the superuser's folder, open to read.
        sandbox_.giveUsersPlaces();
        fs::create_directories(sandbox_.root() / "superusers-tmp");
        chmod((sandbox_.root() / "superusers-tmp").c_str(), 0755);
        options_.environment["TMPDIR"] = (sandbox_.root() / "superusers-tmp").string();
    } else if (name == "HerAccountAtItsProcessLimit") {
        // Her run can start neither a thread nor a process once it is hers; the superuser's
        // could, so the limit only counts after the drop.
        sandbox_.giveUsersPlaces();
        // A leak check at exit would need a thread of its own, which the limit refuses too.
        options_.environment["ASAN_OPTIONS"] = "detect_leaks=0";
        options_.inNamespace = [] {
            const rlimit none{0, 0};
            if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(124);
        };
    } else if (name == "HerEntryNamesNoHome") {
        // As sudo leaves it: no home setting of the installer's, and the log folder in her home.
        options_.environment["QV_HOME"] = "";
        options_.environment["QV_LOG_DIR"] = "";
        sandbox_.giveUsersPlaces();
        std::istringstream system(qv_e2e::readFile("/etc/passwd"));
        std::ofstream entries(passwdWithoutHerHome());
        for (std::string line; std::getline(system, line);) {
            std::vector<std::string> fields;
            std::istringstream split(line);
            for (std::string field; std::getline(split, field, ':');) fields.push_back(field);
            if (fields.size() == 7 && fields[2] == std::to_string(qv_e2e::kUser)) {
                fields[5].clear();
                line = fields[0];
                for (std::size_t k = 1; k < fields.size(); ++k) line += ":" + fields[k];
            }
            entries << line << "\n";
        }
        entries.close();
        options_.inNamespace = [passwd = passwdWithoutHerHome().string()] {
            if (mount(passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0) _exit(124);
        };
    } else if (name == "HomeOfAnAccountWithoutAPasswordEntry") {
        uid_t unknown = kOtherAccount + 1;
        while (getpwuid(unknown)) ++unknown;
        ASSERT_EQ(lchown(sandbox_.home().c_str(), unknown, unknown), 0);
    } else if (name == "PathSettingIgnoredInARunForHerHome") {
        // Its record goes to the log folder made in her home, which is hers only when nothing
        // of the settings was logged before the run became hers.
        options_.environment["QV_LOG_DIR"] = "";
        options_.environment["QV_TRASH_DIR"] = (sandbox_.installedApp() / "Contents/Trash").string();
        fs::remove_all(sandbox_.home() / ".local");
        sandbox_.giveUsersPlaces();
    } else if (name.ends_with("InARootsStickyApplicationsFolder")) {
        // Every account may add names there, and another account gave some of the installer's
        // names items of his (made sticky below, also for her run).
        const fs::path applications = sandbox_.applications();
        if (name.starts_with("AnotherAccountsFolderAtTheReservedName") || name.starts_with("AnotherAccountsReservedOldCopy")) {
            anotherAccountsItems = {plantAnotherAccountsItem(reserved)};
        } else if (name.starts_with("AnotherAccountsLinkAtTheReservedName")) {
            fs::create_directories(sandbox_.outside() / "his");
            anotherAccountsItems = {plantAnotherAccountsItem(reserved, sandbox_.outside() / "his")};
        } else if (name.starts_with("AnotherAccountsLeftovers")) {
            anotherAccountsItems = {plantAnotherAccountsItem(applications / ".qv-item-replacement-x"),
                                    plantAnotherAccountsItem(applications / "Quorvel.app.qv-new-x"),
                                    plantAnotherAccountsItem(applications / ".qv-item-staging-4242")};
        } else if (name.starts_with("PreviousMajorVersionOfAnotherAccount")) {
            sandbox_.placeApp(seven, "seven", "com.quorvel.quorvel7");
            for (const auto& entry : fs::recursive_directory_iterator(seven)) lchown(entry.path().c_str(), kOtherAccount, kOtherAccount);
            lchown(seven.c_str(), kOtherAccount, kOtherAccount);
        } else {
            // Her run, with her own copy: the superuser's old version, which no one else may
            // rename there, is one that her rights cannot remove.
            sandbox_.placeApp(seven, "seven", "com.quorvel.quorvel7");
            sandbox_.giveUsersPlaces();
            InstallerSandbox::giveToUser(sandbox_.installedApp());
        }
    } else if (name == "HerLeftoverInHerTemporaryFolderOpenToAnotherAccountsGroup") {
        // Her run, whose lock in her private home lets the clean-up run; her temporary folder is
        // not sticky and his group may write in it, so he could have renamed any item of hers to
        // a name of the installer's there.
        sandbox_.giveUsersPlaces();
        std::ofstream(herLeftover) << "hers";
        lchown(herLeftover.c_str(), qv_e2e::kUser, qv_e2e::kUser);
        chown(sandbox_.temporary().c_str(), qv_e2e::kUser, kOtherAccount);
        chmod(sandbox_.temporary().c_str(), 0770);
    } else if (name == "HerLeftoverHoldingASuperusersFolder") {
        // Her run, with her Applications folder: a folder of hers that an earlier run left there
        // holds a file of hers and a folder of the superuser's that she cannot empty.
        sandbox_.giveUsersPlaces();
        const fs::path leftover = sandbox_.applications() / ".qv-item-staging-0";
        fs::create_directories(leftover);
        std::ofstream(leftover / "mine") << "hers";
        InstallerSandbox::giveToUser(sandbox_.applications());
        planted = {plantSuperusersItem(leftover, "roots")};
    } else if (name == "RunAsTheSuperuserWhileHerPrivilegedUnzipFillsItsFolder") {
        // While her privileged unzip fills its folder, a run of the superuser's own (from a home
        // of its own) clears what earlier runs left in the Applications folder, and must pass
        // over her folder, which is held.
        options_.inNamespace = pauseUnzip();
        const fs::path home = sandbox_.root() / "superusers-home";
        fs::create_directories(home / "Downloads");
        fs::create_directories(home / "logs");
        fs::create_directories(home / "tmp");
        chmod((home / "tmp").c_str(), 0700);
        fs::copy(sandbox_.installerBundle(), home / "Downloads/Quorvel Installer.app",
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        RunOptions superuser;
        superuser.installer = home / "Downloads/Quorvel Installer.app";
        superuser.environment = {{"HOME", home.string()},
                                 {"QV_HOME", home.string()},
                                 {"QV_TRASH_DIR", (home / ".local/share/Trash").string()},
                                 {"QV_LOG_DIR", (home / "logs").string()},
                                 {"TMPDIR", (home / "tmp").string()}};
        otherAccount = std::async(std::launch::async, [this, superuser] {
            RunResult result;
            if (sandbox_.waitForEvent("paused unzip", 60s))
                result = sandbox_.runInstaller(server_->host(), server_->caFile(), superuser);
            std::ofstream(unzipGo()) << "go";
            return result;
        });
    }
    serve(sandbox_.archive(app));
    if (GetParam().privileged) chmod(sandbox_.applications().c_str(), 0555);
    if (name.ends_with("InARootsStickyApplicationsFolder")) chmod(sandbox_.applications().c_str(), 01777);
    const auto outsideBefore = sandbox_.outsideSnapshot();

    runOnTerminal();
    if (otherAccount.valid()) {
        const RunResult other = otherAccount.get();
        EXPECT_EQ(other.exitStatus, 0);
        EXPECT_THAT(other.output, Not(HasSubstr(kAlertTitle)));
    }
    if (changeable.valid()) {
        EXPECT_TRUE(changeable.get());
    }
    if (name.starts_with("ReservedOldCopy")) {
        // Neither put back nor removed: nothing is done in such a folder. Then taken away before
        // what stands beside the application is looked at.
        EXPECT_EQ(qv_e2e::readFile(reserved / "Contents/Resources/marker"), "v0");
        fs::remove_all(reserved);
    }
    for (const auto& item : anotherAccountsItems) {
        // His, whole, where he put it; then taken away like the reserved copy above.
        struct stat st{};
        ASSERT_EQ(lstat(item.c_str(), &st), 0) << item;
        EXPECT_EQ(st.st_uid, kOtherAccount) << item;
        if (S_ISLNK(st.st_mode)) {
            EXPECT_EQ(fs::read_symlink(item), sandbox_.outside() / "his");
        } else {
            EXPECT_EQ(qv_e2e::readFile(item / "keep"), "another account's") << item;
        }
        fs::remove_all(item);
    }
    if (GetParam().exitStatus != 0) {
        // Nothing done at all: one line on standard error, and nothing made in her places.
        EXPECT_EQ(result_.exitStatus, GetParam().exitStatus);
        EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
        EXPECT_EQ(sandbox_.installedMarker(), "v1");
        EXPECT_FALSE(fs::exists(logFile));
        EXPECT_FALSE(fs::exists(lock));
        EXPECT_TRUE(server_->requests().empty());
    }
    if (name == "HomeOfAnAccountWithoutAPasswordEntry") {
        struct stat st{};
        ASSERT_EQ(lstat(sandbox_.home().c_str(), &st), 0);
        EXPECT_THAT(result_.output, HasSubstr("Quorvel Installer: Cannot run for the owner of the home folder " +
                                              sandbox_.home().string() + " (user " + std::to_string(st.st_uid) +
                                              "): it has no password entry; not running"));
        return;
    }
    if (name.starts_with("HomeIs") && name.find("Link") != std::string::npos) {
        const std::string link = options_.environment.at("HOME");
        EXPECT_THAT(result_.output, HasSubstr("Quorvel Installer: Cannot tell whose home folder " + link +
                                              " is (another account could change " + link + "); not running"));
        return;
    }

    EXPECT_EQ(result_.exitStatus, 0) << "the run did not end by itself";
    // No program it started asked anything on the terminal: unzip's password and name-clash
    // questions.
    EXPECT_THAT(result_.output, Not(HasSubstr("password:")));
    EXPECT_THAT(result_.output, Not(HasSubstr("[y]es, [n]o")));
    if (GetParam().alert) {
        expectFailureAlert(GetParam().alert);
        // Only the launch failed: the new version stays installed.
        EXPECT_EQ(sandbox_.installedMarker(), GetParam().alert == kCannotOpen ? "v2" : "v1");
        EXPECT_FALSE(sandbox_.waitForEvent("launched v2", 0s));
    } else {
        EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
        EXPECT_EQ(sandbox_.installedMarker(), "v2");
        EXPECT_TRUE(sandbox_.waitForEvent("launched v2", 30s));
    }
    EXPECT_TRUE(sandbox_.installedAppIsValid());
    EXPECT_THAT(bundlesBeside(sandbox_.applications()), ::testing::IsEmpty());
    EXPECT_EQ(sandbox_.outsideSnapshot(), outsideBefore);
    if (planted.empty()) {
        EXPECT_THAT(unpackingFolders(), ::testing::IsEmpty());
    }

    if (name == "TrashSettingInsideTheApplication") {
        EXPECT_THAT(qv_e2e::readFile(logFile), HasSubstr("Ignoring path setting QV_TRASH_DIR"));
        EXPECT_FALSE(fs::exists(sandbox_.installedApp() / "Contents/Trash"));
    }
    if (name == "TrashThroughXdgDataHomeInsideTheApplication") {
        // The home folder's Trash took its place.
        EXPECT_THAT(qv_e2e::readFile(logFile), HasSubstr("Ignoring path setting XDG_DATA_HOME"));
        EXPECT_FALSE(fs::exists(sandbox_.installedApp() / "Contents/Trash"));
        EXPECT_TRUE(installerTrashed());
    }
    if (name == "TrashThroughARelativeXdgDataHome") {
        // Passed over as if unset: the home folder's Trash is the one.
        EXPECT_THAT(qv_e2e::readFile(logFile), HasSubstr("Ignoring path setting XDG_DATA_HOME that is not absolute"));
        EXPECT_TRUE(installerTrashed());
    }
    if (name.starts_with("Log")) {
        // Nothing was written through the link, nobody waited on the FIFO: the records went to
        // the terminal, the first saying why.
        EXPECT_THAT(result_.output, HasSubstr("logging to standard error only"));
    }
    if (name == "TrashIsALinkToARootOnlyFolder") {
        EXPECT_TRUE(fs::exists(sandbox_.installerBundle()));
        EXPECT_THAT(qv_e2e::readFile(logFile), HasSubstr("Cannot trash installer."));
    }
    if (name.starts_with("Lock")) {
        // Made afresh, and held: the leftovers went (see TearDown).
        struct stat st{};
        ASSERT_EQ(lstat(lock.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    if (!planted.empty()) {
        // Still there, whole: nothing in her folders proves that an earlier run made it.
        for (const auto& item : planted) {
            EXPECT_EQ(qv_e2e::readFile(item / "keep"), "the superuser's") << item;
            fs::remove_all(item);
        }
    }
    if (name == "FreshHomeOfTheUser") {
        // Everything made in her home is hers, so that her own runs can log, lock and trash.
        const fs::path state = sandbox_.home() / ".local/state";
        for (const fs::path& made : {sandbox_.home() / ".local", state, state / "Quorvel", defaultLogs,
                                     defaultLogs / "QuorvelInstaller.log", sandbox_.home() / ".local/share", sandbox_.trash(),
                                     sandbox_.trash() / "files", sandbox_.trash() / "info",
                                     sandbox_.trash() / "info/Quorvel Installer.app.trashinfo", lock}) {
            struct stat st{};
            ASSERT_EQ(lstat(made.c_str(), &st), 0) << made;
            EXPECT_EQ(st.st_uid, qv_e2e::kUser) << made;
        }
        EXPECT_TRUE(installerTrashed());
    }
    if (name.starts_with("PreviousMajorVersion")) {
        const std::string log = qv_e2e::readFile(logFile);
        // Left where it is, as it is: neither archived nor trashed. Only the superuser's, which
        // she is told to remove as the superuser, brings the alert about it.
        const bool superusers = name == "PreviousMajorVersionOfTheSuperuserInHerRunInARootsStickyApplicationsFolder";
        EXPECT_TRUE(fs::exists(seven));
        EXPECT_EQ(fs::is_symlink(seven), name == "PreviousMajorVersionIsALink");
        EXPECT_FALSE(fs::exists(sandbox_.applications() / "Quorvel 7.app.zip"));
        EXPECT_THAT(sandbox_.trashedNames(), Not(Contains("Quorvel 7.app")));
        EXPECT_EQ(result_.output.find("Remove Quorvel 7") != std::string::npos, superusers);
        if (superusers) {
            EXPECT_THAT(log, HasSubstr(seven.string() + " is the superuser's, in a folder that is the user's: the "
                                                        "installer leaves it; remove it as the superuser, or install "
                                                        "into another Applications folder"));
        } else if (GetParam().alert == nullptr) {
            EXPECT_THAT(log, HasSubstr("Quorvel 7.app where it is: not a folder of this user's or the system's"));
        }
    }
    if (GetParam().alert == kCannotAccess && !name.ends_with("InARootsStickyApplicationsFolder")) {
        // Nothing is installed into a folder where another account could rename what it holds.
        EXPECT_THAT(qv_e2e::readFile(logFile),
                    HasSubstr("Cannot use the Applications folder " + sandbox_.applications().string() +
                              " (another account could change " + sandbox_.applications().string() + ")"));
    }
    if (name == "UnpackingSettingIsASuperusersFolderInHerHome") {
        // Her run makes nothing in the superuser's folder, and unpacks where she may.
        EXPECT_TRUE(fs::is_empty(sandbox_.home() / "tmp"));
    }
    if (name == "SystemTemporaryFolderWithoutTheStickyBit") {
        EXPECT_THAT(qv_e2e::readFile(logFile),
                    HasSubstr("not receiving the download in /tmp: another account could change /tmp"));
        EXPECT_TRUE(fs::is_empty(sandbox_.realTmp()));
    }
    if (name == "ProgramMadeChangeableAfterTheMove") {
        EXPECT_THAT(qv_e2e::readFile(logFile),
                    HasSubstr("Not launching the application: another account could change " +
                              (sandbox_.installedApp() / "Contents/MacOS/Quorvel").string()));
    }
    if (name == "HerHomeWithTheElevationRefused") {
        EXPECT_THAT(sandbox_.elevatedCommands(), ::testing::IsEmpty());
    }
    if (name == "HerTemporaryAndApplicationsFoldersInARunAsTheSuperuser") {
        // Hers, like what the run made in her home, so that her own runs can replace it.
        for (const auto& entry : fs::recursive_directory_iterator(sandbox_.installedApp())) {
            struct stat st{};
            ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, qv_e2e::kUser) << entry.path();
        }
        struct stat top{};
        ASSERT_EQ(lstat(sandbox_.installedApp().c_str(), &top), 0);
        EXPECT_EQ(top.st_uid, qv_e2e::kUser);
    }
    if (name.ends_with("MadeFirstByAnotherAccountInASharedFolder") || name == "SuperusersEmptyFolderMovedToHerLocal") {
        // Nothing was put in the other account's folders, nor in the superuser's folder in her home.
        const fs::path untouched = name.starts_with("Log")     ? sandbox_.root() / "shared/logs"
                                   : name.starts_with("Trash") ? sandbox_.root() / "shared/Trash/files"
                                                               : sandbox_.home() / ".local";
        EXPECT_TRUE(fs::is_empty(untouched)) << untouched;
    }
    if (name.starts_with("Trash") && name.ends_with("MadeFirstByAnotherAccountInASharedFolder")) {
        EXPECT_TRUE(fs::exists(sandbox_.installerBundle()));
        EXPECT_THAT(qv_e2e::readFile(logFile), HasSubstr("Cannot trash installer."));
    }
    if (name == "SuperusersEmptyFolderMovedToHerLocal") {
        EXPECT_TRUE(fs::exists(sandbox_.installerBundle()));
        EXPECT_THAT(result_.output, HasSubstr("logging to standard error only"));
        EXPECT_THAT(result_.output, HasSubstr("Cannot trash installer."));
    }
    if (name == "ApplicationOfASuperuserRunForTheUsersHome") {
        // The Applications folder is the superuser's: her run's privileged steps go through the
        // elevation tool.
        EXPECT_THAT(sandbox_.elevatedCommands(), Not(::testing::IsEmpty()));
        // With her rights and her names, not the superuser's.
        const std::string user = std::to_string(qv_e2e::kUser);
        const passwd* her = getpwuid(qv_e2e::kUser);
        ASSERT_NE(her, nullptr);
        const std::string names =
            std::string(her->pw_name) + " " + her->pw_name + " home " + her->pw_dir + " shell " + her->pw_shell;
        EXPECT_THAT(sandbox_.events(),
                    Contains(::testing::AllOf(::testing::StartsWith("launched v2 "),
                                              ::testing::EndsWith(" uid " + user + " " + user + " user " + names))));
    }
    if (name == "HomeInAStickyFolderIsItsOwners") {
        // Her run, as her own run from that home would be.
        EXPECT_THAT(sandbox_.events(), Contains(::testing::AllOf(::testing::StartsWith("launched v2 "),
                                                                 HasSubstr(" uid 65534 65534 user "))));
    }
    if (name == "TemporarySettingSheMayNotWrite") {
        // Passed over for the download and for the unpacking, and told why.
        const std::string log = qv_e2e::readFile(logFile);
        const std::string temporary = (sandbox_.root() / "superusers-tmp").string();
        EXPECT_THAT(log, HasSubstr("Not receiving the download in " + temporary + ": Permission denied"));
        EXPECT_THAT(log, HasSubstr("Not unpacking in " + temporary + ": Permission denied"));
        EXPECT_TRUE(fs::is_empty(temporary));
    }
    if (name == "HerAccountAtItsProcessLimit") {
        EXPECT_THAT(qv_e2e::readFile(logFile), HasSubstr("cannot start the download: Resource temporarily unavailable"));
    }
    if (name == "HerEntryNamesNoHome") {
        // The home judged hers stays the run's, and the application's.
        EXPECT_FALSE(qv_e2e::readFile(defaultLogs / "QuorvelInstaller.log").empty());
        EXPECT_THAT(sandbox_.events(), Contains(::testing::AllOf(::testing::StartsWith("launched v2 "),
                                                                 HasSubstr(" home " + sandbox_.home().string() + " shell "))));
    }
    if (name == "SuperusersRunForItsOwnHome") {
        // Its own home stays its home, whatever the superuser's password entry names.
        EXPECT_THAT(sandbox_.events(), Contains(::testing::AllOf(::testing::StartsWith("launched v2 "),
                                                                 HasSubstr(" home " + sandbox_.home().string() + " shell "))));
    }
    if (name == "PathSettingIgnoredInARunForHerHome") {
        EXPECT_THAT(qv_e2e::readFile(defaultLogs / "QuorvelInstaller.log"), HasSubstr("Ignoring path setting QV_TRASH_DIR"));
        for (const fs::path& made : {defaultLogs, defaultLogs / "QuorvelInstaller.log"}) {
            struct stat st{};
            ASSERT_EQ(lstat(made.c_str(), &st), 0) << made;
            EXPECT_EQ(st.st_uid, qv_e2e::kUser) << made;
        }
    }
    if (GetParam().alert == kCannotAccess && name.ends_with("InARootsStickyApplicationsFolder")) {
        // Her new copy would be the superuser's, where any account may add names: one record,
        // and no privileged step at all.
        const std::string log = qv_e2e::readFile(logFile);
        const std::string record = "Cannot use the Applications folder " + sandbox_.applications().string() +
                                   " (the new copy would be the superuser's in a folder where other accounts may add items)";
        EXPECT_THAT(log, HasSubstr(record));
        EXPECT_EQ(countOf(log, "Cannot use the Applications folder"), 1u);
        EXPECT_THAT(sandbox_.elevatedCommands(), ::testing::IsEmpty());
    }
    if (name == "HerLeftoverInHerTemporaryFolderOpenToAnotherAccountsGroup") {
        // Hers, as it was, and told; then taken away before the check for what runs left.
        EXPECT_EQ(qv_e2e::readFile(herLeftover), "hers");
        EXPECT_THAT(qv_e2e::readFile(logFile),
                    HasSubstr("Leaving what earlier runs may have left in " + sandbox_.temporary().string() +
                              ": other accounts may put items there"));
        fs::remove(herLeftover);
    }
    if (name == "HerLeftoverHoldingASuperusersFolder") {
        // Her parts went; the record says what stands, and why.
        const fs::path leftover = sandbox_.applications() / ".qv-item-staging-0";
        const std::string log = qv_e2e::readFile(logFile);
        EXPECT_THAT(log, HasSubstr("Removed part of a leftover of an earlier run: " + leftover.string() + "; left " +
                                   (leftover / "roots/keep").string() + " (Permission denied)"));
        EXPECT_EQ(countOf(log, "leftover of an earlier run: " + leftover.string()), 1u);
        EXPECT_FALSE(fs::exists(leftover / "mine"));
        fs::remove_all(leftover);
    }
    if (name == "RunAsTheSuperuserWhileHerPrivilegedUnzipFillsItsFolder") {
        EXPECT_THAT(qv_e2e::readFile(sandbox_.root() / "superusers-home/logs/QuorvelInstaller.log"),
                    Not(HasSubstr("Removed a leftover of an earlier run: " + (sandbox_.applications() / kUnpackingName).string())));
    }
    if (name == "HomeThatOthersMayWriteIn" || name == "HerHomeOpenToHerGroup") {
        // Neither the lock, nor what earlier runs left, nor the installer is taken, and each
        // record says why.
        const std::string log = qv_e2e::readFile(logFile);
        EXPECT_FALSE(fs::exists(lock));
        EXPECT_THAT(log, HasSubstr("Cannot use the installation lock ~/.qv-installation.lock (another account could change " +
                                   sandbox_.home().string() + "); going on without it"));
        EXPECT_THAT(log, HasSubstr("Leaving what earlier runs may have left: without the installation lock, another "
                                   "run may be using it"));
        EXPECT_TRUE(fs::exists(sandbox_.installerBundle()));
        EXPECT_THAT(log, HasSubstr("Cannot take the installer from ~/Downloads (another account could change " +
                                   (sandbox_.home() / "Downloads").string() + ")"));
        EXPECT_THAT(log, HasSubstr("Cannot trash installer."));
        chmod(sandbox_.home().c_str(), 0755);
    }
    if (name.ends_with("AtTheLocksNameInASharedHome")) {
        // Left as it was: nothing proves that a run of this account's made it.
        struct stat st{};
        ASSERT_EQ(lstat(lock.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kOtherAccount);
        if (S_ISREG(st.st_mode)) {
            EXPECT_EQ(qv_e2e::readFile(lock), "hers");
        } else {
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        }
        EXPECT_THAT(qv_e2e::readFile(logFile),
                    HasSubstr("Cannot use the installation lock ~/.qv-installation.lock (another account could change " +
                              lock.string() + "); going on without it"));
        chmod(sandbox_.home().c_str(), 0755);
    }
    for (const auto& [pid, marker] : programs) {
        // Not running copies of the product: neither asked to quit nor stopped.
        EXPECT_EQ(kill(pid, 0), 0) << marker;
        EXPECT_THAT(sandbox_.events(), Not(Contains("quit " + marker)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSurroundings,
    ::testing::Values(SurroundingsCase{"EncryptedEntry", false, kCannotUnzip},
                      SurroundingsCase{"EncryptedEntryPrivileged", true, kCannotUnzip},
                      SurroundingsCase{"DuplicatedEntry", false, kCannotUnzip},
                      SurroundingsCase{"DuplicatedEntryPrivileged", true, kCannotUnzip},
                      SurroundingsCase{"AnotherAccountHoldsTheLocks", false, nullptr},
                      SurroundingsCase{"RunningProgramsWithExpandingInformationLists", false, nullptr},
                      SurroundingsCase{"KilledJustBeforeThePrivilegedSwap", true, nullptr},
                      SurroundingsCase{"PreviousMajorVersionOfAnotherAccount", true, nullptr},
                      SurroundingsCase{"PreviousMajorVersionIsALink", true, nullptr},
                      SurroundingsCase{"PreviousMajorVersionInASharedApplicationsFolder", false, kCannotAccess},
                      SurroundingsCase{"PreviousMajorVersionInAnotherAccountsApplicationsFolder", false, kCannotAccess},
                      SurroundingsCase{"ReservedOldCopyInASharedApplicationsFolder", false, kCannotAccess},
                      SurroundingsCase{"ReservedOldCopyInAnotherAccountsApplicationsFolder", false, kCannotAccess},
                      SurroundingsCase{"LinkAtTheStagingFolderName", true, nullptr},
                      SurroundingsCase{"FileAtTheStagingFolderName", true, nullptr},
                      SurroundingsCase{"PathSettingsWithEmptyAndDotComponents", true, nullptr},
                      SurroundingsCase{"UnpackingFolderOfAPrivilegedRunKilledThenARunAsTheSuperuser", false, nullptr},
                      SurroundingsCase{"TrashSettingInsideTheApplication", false, nullptr},
                      SurroundingsCase{"TrashThroughXdgDataHomeInsideTheApplication", false, nullptr},
                      SurroundingsCase{"TrashThroughARelativeXdgDataHome", false, nullptr},
                      SurroundingsCase{"TwoAccountsAtOnce", true, nullptr},
                      SurroundingsCase{"LogFileIsALinkToARootOnlyFile", false, nullptr},
                      SurroundingsCase{"LogFolderIsALinkToARootOnlyFolder", false, nullptr},
                      SurroundingsCase{"LogFileIsAFifo", false, nullptr},
                      SurroundingsCase{"TrashIsALinkToARootOnlyFolder", false, nullptr},
                      SurroundingsCase{"LinkedFolderInTheUsersLibraryOfASuperuserRun", false, nullptr},
                      SurroundingsCase{"LockIsALinkToAFileOfTheUsers", false, nullptr},
                      SurroundingsCase{"LockIsAFifo", false, nullptr},
                      SurroundingsCase{"LockIsADanglingLink", false, nullptr},
                      SurroundingsCase{"LockIsAnEmptyFolder", false, nullptr},
                      SurroundingsCase{"SuperusersItemsGivenTheInstallersNamesInTheUsersFolders", false, nullptr},
                      SurroundingsCase{"LogFolderIsASuperusersLinkMovedThere", false, nullptr},
                      SurroundingsCase{"FreshHomeOfTheUser", false, nullptr},
                      SurroundingsCase{"ApplicationOfASuperuserRunForTheUsersHome", false, nullptr},
                      SurroundingsCase{"UnpackingSettingIsASuperusersFolderInHerHome", false, nullptr},
                      SurroundingsCase{"UnpackingSettingIsHerLinkToASuperusersFolder", false, nullptr},
                      SurroundingsCase{"HerTemporaryAndApplicationsFoldersInARunAsTheSuperuser", false, nullptr},
                      SurroundingsCase{"LogFolderMadeFirstByAnotherAccountInASharedFolder", false, nullptr},
                      SurroundingsCase{"TrashMadeFirstByAnotherAccountInASharedFolder", false, nullptr},
                      SurroundingsCase{"SuperusersEmptyFolderMovedToHerLocal", false, nullptr},
                      SurroundingsCase{"HomeIsHerLinkInAFolderOfHers", false, nullptr, 1},
                      SurroundingsCase{"HomeIsAnotherAccountsLinkInARootsStickyFolder", false, nullptr, 1},
                      SurroundingsCase{"HerApplicationsFolderInARunForTheSuperusersHome", false, kCannotAccess},
                      SurroundingsCase{"HerHomeWithTheElevationRefused", false, kCannotMove},
                      SurroundingsCase{"SystemTemporaryFolderWithoutTheStickyBit", false, kCannotFinish},
                      SurroundingsCase{"ProgramMadeChangeableAfterTheMove", false, kCannotOpen},
                      SurroundingsCase{"HomeInAStickyFolderIsItsOwners", false, nullptr},
                      SurroundingsCase{"TemporarySettingSheMayNotWrite", false, nullptr},
                      SurroundingsCase{"HerAccountAtItsProcessLimit", false, kCannotFinish},
                      SurroundingsCase{"HerEntryNamesNoHome", false, nullptr},
                      SurroundingsCase{"HomeOfAnAccountWithoutAPasswordEntry", false, nullptr, 1},
                      SurroundingsCase{"SuperusersRunForItsOwnHome", false, nullptr},
                      SurroundingsCase{"PathSettingIgnoredInARunForHerHome", false, nullptr},
                      SurroundingsCase{"AnotherAccountsFolderAtTheReservedNameInARootsStickyApplicationsFolder", true, kCannotAccess},
                      SurroundingsCase{"AnotherAccountsLinkAtTheReservedNameInARootsStickyApplicationsFolder", true, kCannotAccess},
                      SurroundingsCase{"AnotherAccountsLeftoversInARootsStickyApplicationsFolder", false, nullptr},
                      SurroundingsCase{"AnotherAccountsReservedOldCopyInARootsStickyApplicationsFolder", false, nullptr},
                      SurroundingsCase{"PreviousMajorVersionOfAnotherAccountInARootsStickyApplicationsFolder", false, nullptr},
                      SurroundingsCase{"PreviousMajorVersionOfTheSuperuserInHerRunInARootsStickyApplicationsFolder", false, nullptr},
                      SurroundingsCase{"HerLeftoverHoldingASuperusersFolder", false, nullptr},
                      SurroundingsCase{"HerLeftoverInHerTemporaryFolderOpenToAnotherAccountsGroup", false, nullptr},
                      SurroundingsCase{"RunAsTheSuperuserWhileHerPrivilegedUnzipFillsItsFolder", true, nullptr},
                      SurroundingsCase{"HomeThatOthersMayWriteIn", false, nullptr},
                      SurroundingsCase{"HerHomeOpenToHerGroup", false, nullptr},
                      SurroundingsCase{"AnotherAccountsFileAtTheLocksNameInASharedHome", false, nullptr},
                      SurroundingsCase{"AnotherAccountsFifoAtTheLocksNameInASharedHome", false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A run of the superuser's for its own home, given one of her settings (as `sudo -E -H` passes
// them) that names her private folder, a new folder in it, or a folder of the superuser's that
// holds hers where the run would put its items, for a place of the run's. Nothing is made in
// her folder: the place is passed over with a record that names it and why, and the run
// installs and launches all the same.
struct HerPlaceCase {
    const char* name;
    const char* setting;
    const char* value;  // below her folder; empty for the folder itself
    const char* other;  // a setting that would name another place first, cleared
    const char* place;  // the place the record names, below her folder
    const char* record;  // its text, with %p for the place and %h for her folder
    // When given, her folder stands at this name in a folder of the superuser's, which the
    // setting (with value and place) then names instead of hers.
    const char* within = "";
};

class HerPlacesInASuperusersRun : public InstallerEndToEnd, public ::testing::WithParamInterface<HerPlaceCase> {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to stand in for her";
        InstallerEndToEnd::SetUp();
        placeOldVersion();
    }
};

TEST_P(HerPlacesInASuperusersRun, MakeNothingInHerFolderAndSayWhy) {
    const HerPlaceCase& c = GetParam();
    // Hers and closed to others, in a folder of the superuser's, as her runtime folder is.
    const fs::path hers = *c.within ? sandbox_.root() / "superusers" / c.within : sandbox_.root() / "hers";
    const fs::path named = *c.within ? hers.parent_path() : hers;
    fs::create_directories(hers);
    chmod(hers.c_str(), 0700);
    ASSERT_EQ(chown(hers.c_str(), qv_e2e::kUser, qv_e2e::kUser), 0);
    RunOptions options;
    options.environment[c.setting] = (*c.value ? named / c.value : named).string();
    if (*c.other) options.environment[c.other] = "";
    serve(sandbox_.archive({}));

    ran_ = true;
    result_ = sandbox_.runInstallerOnTerminal(server_->host(), server_->caFile(), {100, 30, {"1\n", "1\n"}}, options);

    EXPECT_EQ(result_.exitStatus, 0);
    EXPECT_THAT(result_.output, Not(HasSubstr(kAlertTitle)));
    EXPECT_EQ(sandbox_.installedMarker(), "v2");
    EXPECT_TRUE(sandbox_.waitForEvent("launched v2", 30s));
    EXPECT_TRUE(fs::is_empty(hers));
    std::string record = c.record;
    record.replace(record.find("%p"), 2, (*c.place ? named / c.place : named).string());
    record.replace(record.find("%h"), 2, hers.string());
    // A passed-over log tells it on the terminal; the others are in the log.
    const bool log = std::string_view(c.name).starts_with("Log");
    EXPECT_THAT(log ? result_.output : qv_e2e::readFile(sandbox_.logs() / "QuorvelInstaller.log"), HasSubstr(record));
    if (std::string_view(c.name).starts_with("Trash")) {
        EXPECT_TRUE(fs::exists(sandbox_.installerBundle()));
        EXPECT_THAT(qv_e2e::readFile(sandbox_.logs() / "QuorvelInstaller.log"), HasSubstr("Cannot trash installer."));
    } else {
        EXPECT_TRUE(installerTrashed());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HerPlacesInASuperusersRun,
    ::testing::Values(
        HerPlaceCase{"NotificationsInHerRuntimeFolder", "XDG_RUNTIME_DIR", "", "QV_NOTIFICATIONS_DIR", "qv-notifications",
                     "Cannot use the notification folder %p (another account could change %h)"},
        HerPlaceCase{"NotificationsInANewFolderInHers", "QV_NOTIFICATIONS_DIR", "notify", "", "notify",
                     "Cannot use the notification folder %p (another account could change %h)"},
        HerPlaceCase{"LogInHerFolder", "QV_LOG_DIR", "", "", "QuorvelInstaller.log",
                     "Cannot use the log file %p (another account could change %h); logging to standard error only"},
        HerPlaceCase{"LogInANewFolderInHers", "QV_LOG_DIR", "logs", "", "logs/QuorvelInstaller.log",
                     "Cannot use the log file %p (another account could change %h); logging to standard error only"},
        HerPlaceCase{"LogInHerStateFolder", "XDG_STATE_HOME", "", "QV_LOG_DIR", "Quorvel/logs/QuorvelInstaller.log",
                     "Cannot use the log file %p (another account could change %h); logging to standard error only"},
        HerPlaceCase{"TrashInHerDataFolder", "XDG_DATA_HOME", "", "QV_TRASH_DIR", "Trash",
                     "Cannot use the Trash %p (another account could change %h)"},
        HerPlaceCase{"TrashIsHerFolder", "QV_TRASH_DIR", "", "", "",
                     "Cannot use the Trash %p (another account could change %h)"},
        HerPlaceCase{"TrashWithHerFilesFolder", "QV_TRASH_DIR", "", "", "",
                     "Cannot use the Trash %p (another account could change %h)", "Trash/files"},
        HerPlaceCase{"TrashWithHerInfoFolder", "QV_TRASH_DIR", "", "", "",
                     "Cannot use the Trash %p (another account could change %h)", "Trash/info"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
