#include "InstallerTestSupport.hpp"
#include "https_test_server.hpp"

#include <qv_localization/locale.hpp>

#include <sys/wait.h>

#include <cstdio>

using namespace qv_test;
namespace fs = std::filesystem;

namespace {

const fs::path kBundle = QV_INSTALLER_BUNDLE_PATH;

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct ProgramRun {
    int status;
    std::string output;
};

// Runs the installer program without a terminal, with the given settings; output and errors
// together.
ProgramRun runInstaller(const fs::path& bundle, const std::vector<std::string>& settings) {
    std::string command = "env";
    for (const auto& s : settings) command += " " + quoted(s);
    command += " " + quoted((bundle / "Contents" / "MacOS" / "Quorvel Installer").string()) +
               " </dev/null 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buf[4096];
    std::size_t n;
    while (pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
    const int status = pipe ? pclose(pipe) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace

TEST(InstallerBundle, HasItsLibrariesAndReleaseChannelInsideTheBundle) {
    EXPECT_TRUE(fs::is_regular_file(kBundle / "Contents" / "MacOS" / "Quorvel Installer"));
    const auto info = qv_platform::Bundle::at(kBundle);
    EXPECT_TRUE(info.infoString("QVBundleVersionFull"));
    EXPECT_EQ(info.executableURL(), kBundle / "Contents" / "MacOS" / "Quorvel Installer");
    std::string libraries;
    for (const auto& entry : fs::directory_iterator(kBundle / "Contents" / "Frameworks"))
        libraries += entry.path().filename().string() + " ";
    EXPECT_NE(libraries.find("libQuorvelCoreLogging.so"), std::string::npos) << libraries;
    EXPECT_NE(libraries.find("libQuorvelCoreLocalization.so"), std::string::npos) << libraries;
}

TEST(InstallerBundle, ReportsADownloadFailureThroughTheAlertInTheUsersLanguage) {
    using qv_localization::SupportedLocales;
    Sandbox box;
    HttpsTestServer server(box / "server");
    server.route("/mac/Quorvel-latest-x86_64.zip", Reply::cut(std::string(300000, 'x'), 100000));
    server.route("/mac/Quorvel-latest-aarch64.zip", Reply::cut(std::string(300000, 'x'), 100000));
    const struct {
        const char* setting;
        SupportedLocales locale;
        LocalizablePhrase error;
        const char* log;
    } cases[] = {
        {"en-US", SupportedLocales::EN_US, LocalizablePhrase::InstallerErrorCannotFinishDownload,
         "Download stopped with error: NSURLErrorDomain -1005"},
        {"de", SupportedLocales::DE, LocalizablePhrase::InstallerErrorCannotFinishDownload,
         "Download stopped with error: NSURLErrorDomain -1005"},
    };
    for (const auto& c : cases) {
        qv_localization::set_locale(c.locale);
        const std::string downloading = phrase(LocalizablePhrase::InstallerStatusDownloading);
        const std::string error = phrase(c.error);
        qv_localization::unset_locale();
        const ProgramRun run = runInstaller(
            kBundle, {"QV_LOCALE=" + std::string(c.setting), "QV_DOWNLOAD_HOST=" + server.host(),
                      "QV_TLS_CA_FILE=" + server.caFile().string(),
                      "QV_LOG_DIR=" + (box / "logs").string(), "QV_ALERT_BUTTON=1"});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(downloading), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(error), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.log), std::string::npos) << run.output;
    }
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].rfind("/mac/Quorvel-latest", 0), 0u);
}

TEST(InstallerBundle, AnAnswerOtherThan200EndsInItsAlert) {
    Sandbox box;
    HttpsTestServer server(box / "server");  // every path answers 404
    const ProgramRun run = runInstaller(kBundle, {"QV_DOWNLOAD_HOST=" + server.host(),
                                                  "QV_TLS_CA_FILE=" + server.caFile().string(),
                                                  "QV_LOG_DIR=" + (box / "logs").string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(phrase(LocalizablePhrase::InstallerErrorAppUnavailableToDownload)),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Download error from server, http response code: 404"),
              std::string::npos)
        << run.output;
}

TEST(InstallerBundle, AMissingLibraryStopsTheLaunch) {
    Sandbox box;
    const auto copy = box / "Quorvel Installer.app";
    fs::copy(kBundle, copy, fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(copy / "Contents" / "Frameworks"))
        if (entry.path().filename().string().find("Localization") != std::string::npos)
            fs::remove(entry.path());
    const ProgramRun run = runInstaller(copy, {"QV_DOWNLOAD_HOST=127.0.0.1:1"});
    EXPECT_EQ(run.status, 127) << run.output;
    EXPECT_NE(run.output.find("error while loading shared libraries"), std::string::npos)
        << run.output;
}
