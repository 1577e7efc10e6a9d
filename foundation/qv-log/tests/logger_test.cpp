/*
 * Follows the logger from start-up to the files it leaves behind: the level specification, where
 * records go, how files rotate and how old ones are removed. Tests on the Scratch fixture run
 * under a fixed clock, so stamps and file ages can be written as constants. Its start() sends
 * records to lines_; tests that read the started logger's files build it themselves and flush
 * first. Rotation and clean-up are also tested directly through RotatingFile and cleanup_log_dir.
 * Only one logger can be installed at a time, so it has to be uninstalled before another start.
 */
#include <qv_log/logger_initializer.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <qv_log/log.hpp>

#include "capture.hpp"
#include "file_logger.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using qv_log::Level;
using qv_log::LoggerInitializer;
using Lines = std::vector<std::string>;
using qv_log::UnredactKind;

// This is 2026-05-28T20:26:40 UTC, the stamp that the expected log lines below carry.
const qv_now::WallTime kNow(seconds(1'780'000'000));
// Files last changed before this moment count as old in the clean-up tests.
const qv_now::WallTime kCutoff = kNow - seconds(qv_log::kLogRetentionSeconds);
qv_now::WallTime fixed_now() { return kNow; }

// A new empty folder under /tmp, or an empty path when none can be made.
fs::path new_scratch_folder() {
    // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/qv-log-test-XXXXXX";
    return ::mkdtemp(name) ? fs::path(name) : fs::path();
}

// Takes the error code so that a failed removal does not throw during tear-down. The path is empty
// when the folder could not be made.
void remove_scratch_folder(const fs::path& dir) {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
}

// A scratch folder, a fixed wall clock and a clean environment; the logger is removed afterwards.
class Scratch : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = new_scratch_folder();
        ASSERT_FALSE(dir_.empty());
        // Must happen before a logger starts, since both the stamps and the clean-up at start are
        // compared with kNow.
        qv_now::replace_wall_clock(&fixed_now);
        // Settings from the developer's shell would otherwise change the levels these tests
        // expect.
        for (const char* var : {"QV_LOG_LEVEL", "QV_TLS_DEBUGGING"}) ::unsetenv(var);
    }
    // Runs even when SetUp failed. The logger goes first, so that it is no longer writing when its
    // folder is deleted.
    void TearDown() override {
        qv_log::seams::uninstall_logger();
        qv_now::replace_wall_clock(nullptr);
        for (const char* var : {"QV_LOG_LEVEL", "QV_TLS_DEBUGGING"}) ::unsetenv(var);
        remove_scratch_folder(dir_);
    }

    fs::path make_file(const fs::path& relative, qv_now::WallTime modified, std::string_view content = "x") {
        fs::path path = dir_ / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream closes the file at the end of this statement. A later write would
        // replace the modification time set below.
        std::ofstream(path) << content;
        auto ns = duration_cast<nanoseconds>(modified.time_since_epoch()).count();
        // Sets access and modification time to the nanosecond. One nanosecond before a whole
        // second becomes the previous second plus 999,999,999 ns. The split assumes times after
        // 1970, as a negative remainder would not be a valid value.
        struct timespec times[2] = {{ns / 1'000'000'000, ns % 1'000'000'000}, {ns / 1'000'000'000, ns % 1'000'000'000}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    }

    // Starts a logger whose records go to a line writer.
    qv_base::Result<qv_log::LoggerHandle, qv_log::LoggerInitError> start(LoggerInitializer builder) {
        // The logger owns the writer, but the lines are shared with the fixture, so a test can
        // read them while the logger is running.
        return std::move(builder).log_to_writer(std::make_unique<qv_log_test::LineWriter>(lines_)).try_init();
    }

    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
    // Shared ownership lets the writer and the fixture hold the same lines, whichever of them goes
    // first.
    std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
};

// Everything after the thread field: "[target] message".
std::string tail_of(const std::string& line) { return line.substr(line.find('[')); }

// ----- log specification ----------------------------------------------------------------------

TEST_F(Scratch, LogSpecFollowsLevelAndTlsSwitch) {
    const std::string framework = "status:=INFO,XQ:=INFO,ffi=INFO,foundation=INFO,client:=INFO,swift=INFO";
    // Without the TLS switch there is no "tls:" entry, and the platform verifier follows the
    // general level.
    EXPECT_EQ(qv_log::construct_log_spec(Level::Info), "tls::platform_verifier=INFO," + framework);
    ::setenv("QV_TLS_DEBUGGING", "2", 1);
    // The value "2" selects trace for both TLS entries, while the remaining entries keep the level
    // passed in.
    EXPECT_EQ(qv_log::construct_log_spec(Level::Info), "tls:=trace,tls::platform_verifier=trace," + framework);
    for (const char* debug : {"1", "", "22"}) {
        ::setenv("QV_TLS_DEBUGGING", debug, 1);
        // Other readable values, even the empty one, select debug.
        EXPECT_EQ(qv_log::construct_log_spec(Level::Info), "tls:=debug,tls::platform_verifier=debug," + framework);
    }
    ::setenv("QV_TLS_DEBUGGING", "\xff", 1);  // not UTF-8: as if unset
    // The first 29 characters are the whole first entry with its comma: 22 for the target, 1 for
    // the equals sign, 5 for TRACE and 1 for the comma.
    EXPECT_EQ(qv_log::construct_log_spec(Level::Trace).substr(0, 29), "tls::platform_verifier=TRACE,");
}

TEST(LogSpec, LongestMatchingPrefixWinsAndUnmatchedTargetsAreDropped) {
    // The spaces, the empty entry between two commas and the mixed-case level are all accepted.
    auto spec = qv_log::LogSpec::parse(" XQ:=info , XQ:qv-localization=trace,XQ:qv-localization/src/lib:220=off,,x=Debug ");
    ASSERT_TRUE(spec) << spec.error().message;
    EXPECT_TRUE(spec->enabled(Level::Info, "XQ:foundation/qv-log/src/lib:662"));
    EXPECT_FALSE(spec->enabled(Level::Debug, "XQ:foundation/qv-log/src/lib:662"));
    // Both "XQ:" and "XQ:qv-localization" match this target; the longer one wins, so trace passes
    // although "XQ:" stops at info.
    EXPECT_TRUE(spec->enabled(Level::Trace, "XQ:qv-localization/src/lib:226"));
    // Here the longest match is the entry set to off, which silences even errors below a prefix
    // that allows trace.
    EXPECT_FALSE(spec->enabled(Level::Error, "XQ:qv-localization/src/lib:220"));
    EXPECT_FALSE(spec->enabled(Level::Error, "other"));
    // A target shorter than the prefix does not match "XQ:", and the entry "x" differs in case.
    EXPECT_FALSE(spec->enabled(Level::Error, "X"));
    // The most detailed level of all entries, here from "XQ:qv-localization".
    EXPECT_EQ(spec->max_level(), qv_log::LevelFilter::Trace);

    // When a target is listed twice, the later entry counts.
    auto replaced = qv_log::LogSpec::parse("a=error,a=trace");
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->level_for("a"), qv_log::LevelFilter::Trace);
    EXPECT_EQ(qv_log::LogSpec::parse("")->max_level(), qv_log::LevelFilter::Off);
    // A single bad entry refuses the whole specification, as "a=info,b" shows. A level without a
    // target is refused as well.
    for (const char* bad : {"info", "a=verbose", "a=", "a=info,b"}) {
        auto r = qv_log::LogSpec::parse(bad);
        EXPECT_FALSE(r) << bad;
    }
}

TEST(LoggerInitError, Texts) {
    using E = qv_log::LoggerInitError;
    EXPECT_EQ((E{E::Kind::InvalidSpec, "x"}.to_string()), "log spec invalid: x");
    EXPECT_EQ((E{E::Kind::StartFailed, "y"}.to_string()), "Failed to start logger: y");
}

// ----- start-up ------------------------------------------------------------------------------

TEST_F(Scratch, LevelComesFromQvLogLevelWhenItNamesALevel) {
    struct Case {
        const char* env;
        bool debug_passes;
    };
    // Values that name no level, including "off", fall back to info, so info passes in all four
    // cases.
    for (const Case c : {Case{"Debug", true}, Case{"off", false}, Case{"verbose", false}, Case{"", false}}) {
        ::setenv("QV_LOG_LEVEL", c.env, 1);
        auto handle = start(LoggerInitializer());
        ASSERT_TRUE(handle) << handle.error().to_string();
        EXPECT_EQ(qv_log::level_enabled("XQ:x", "debug"), c.debug_passes) << c.env;
        EXPECT_TRUE(qv_log::level_enabled("XQ:x", "info"));
        // Needed inside the loop: the next start would fail while this logger is installed.
        qv_log::seams::uninstall_logger();
    }
}

TEST_F(Scratch, DefaultsWriteQuorvelCurrentLogInTheWorkingFolderWithoutCleanUp) {
    // A year older than the limit, so it would be gone if a start without a chosen folder cleaned
    // up.
    make_file("ancient.log", kCutoff - hours(24 * 365));
    fs::path cwd = fs::current_path();
    fs::current_path(dir_);
    auto handle = LoggerInitializer().duplicate_to_stderr(0).try_init();
    // The working folder belongs to the whole process. It is put back before the assertion, so a
    // failed start does not leave later tests in the scratch folder.
    fs::current_path(cwd);
    ASSERT_TRUE(handle) << handle.error().to_string();
    QV_INFO("XQ:foundation/qv-log/tests:1", "hello ", qv_log::LogDisplay(std::string("file")));
    QV_DEBUG("XQ:foundation/qv-log/tests:2", "not at info");
    handle->flush();
    std::string text = read(dir_ / "Quorvel_rCURRENT.log");
    // Compares the beginning of the line only, up to the thread number, which is not known
    // beforehand.
    EXPECT_EQ(text.rfind("INFO  2026-05-28T20:26:40.000+00:00 ThreadId(", 0), 0u) << text;
    // The text runs from the first bracket to the end of the file, so this also proves that the
    // debug line was not written.
    EXPECT_EQ(tail_of(text), "[XQ:foundation/qv-log/tests:1] hello file\n");
    EXPECT_TRUE(fs::exists(dir_ / "ancient.log"));
}

TEST_F(Scratch, SecondStartFailsAndLeavesTheRunningLogger) {
    auto first = start(LoggerInitializer());
    ASSERT_TRUE(first);
    auto second = LoggerInitializer().write_to_directory(dir_).try_init();
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().to_string(), "Failed to start logger: a logger is already installed");
    // The refused start must not leave a log file in the folder it was given.
    EXPECT_FALSE(fs::exists(dir_ / "Quorvel_rCURRENT.log"));
}

TEST_F(Scratch, BaseNameThatLeavesTheFolderIsRefused) {
    // The last name would stay inside the folder, yet it is refused too: two dots in a row are not
    // accepted even within a name.
    for (const char* bad : {"../escape", "sub/name", "..", "a..b"}) {
        auto handle = LoggerInitializer().write_to_directory(dir_ / "logs").basename(bad).try_init();
        ASSERT_FALSE(handle) << bad;
        EXPECT_EQ(handle.error().kind, qv_log::LoggerInitError::Kind::StartFailed);
        EXPECT_NE(handle.error().to_string().find("invalid log file base name"), std::string::npos);
        // A failed start installs nothing, which is also what lets the next round of the loop try
        // again.
        EXPECT_EQ(qv_log::logger(), nullptr);
    }
    // This is where "../escape" would have ended up, one level above the logs folder.
    EXPECT_FALSE(fs::exists(dir_ / "escape_rCURRENT.log"));
}

TEST(InitDeathTest, InitStopsTheProcessWithTheErrorText) {
    // The statement runs in a child process, so the test run survives it. GoogleTest runs suites
    // whose names end in DeathTest first, before other tests have started threads.
    EXPECT_DEATH(LoggerInitializer().basename("../x").init(), "Failed to start logger: invalid log file base name");
}

TEST_F(Scratch, WriterTakesPrecedenceOverFilesAndBreadcrumbs) {
    std::size_t crumbs_before;
    {
        // The block releases the lock before anything is logged, because the logger may need the
        // same mutex to add an entry.
        std::lock_guard lock(qv_log::SENTRY_LOG_TAIL.mutex);
        // The ring is shared by the whole process and may hold entries from earlier tests, so the
        // test compares sizes and does not expect it to be empty.
        crumbs_before = qv_log::SENTRY_LOG_TAIL.ring.size();
    }
    auto handle = start(LoggerInitializer().write_to_directory(dir_).duplicate_to_breadcrumbs(true).duplicate_to_stderr(0));
    ASSERT_TRUE(handle);
    QV_WARN("XQ:t:1", "only to the writer");
    ASSERT_EQ(lines_->size(), 1u);
    EXPECT_EQ(lines_->front().rfind("WARN  ", 0), 0u);
    EXPECT_FALSE(fs::exists(dir_ / "Quorvel_rCURRENT.log"));
    std::lock_guard lock(qv_log::SENTRY_LOG_TAIL.mutex);
    EXPECT_EQ(qv_log::SENTRY_LOG_TAIL.ring.size(), crumbs_before);
}

TEST_F(Scratch, FilesWithBreadcrumbsFillTheRing) {
    auto handle = LoggerInitializer().write_to_directory(dir_).duplicate_to_breadcrumbs(true).duplicate_to_stderr(0).try_init();
    ASSERT_TRUE(handle);
    QV_ERROR("XQ:t:1", "kept for crash reports");
    std::lock_guard lock(qv_log::SENTRY_LOG_TAIL.mutex);
    const auto& ring = qv_log::SENTRY_LOG_TAIL.ring;
    ASSERT_GE(ring.size(), 1u);
    // The newest entry is last. It keeps the time, the level in lower case and the bare message,
    // without thread or target.
    EXPECT_EQ(ring[ring.size() - 1], (qv_log::SentryLog{"2026-05-28T20:26:40.000+00:00", "error", "kept for crash reports"}));
}

TEST_F(Scratch, StderrCopyFollowsItsCode) {
    // Code 2 lets warnings through to standard error but not info.
    auto handle = start(LoggerInitializer().duplicate_to_stderr(2));
    ASSERT_TRUE(handle);
    ::testing::internal::CaptureStderr();
    QV_WARN("XQ:t:1", "copied");
    QV_INFO("XQ:t:2", "not copied");
    std::string err = ::testing::internal::GetCapturedStderr();
    // The code limits the copy alone; the writer still receives both records.
    EXPECT_EQ(lines_->size(), 2u);
    // The copy is coloured even here, where standard error is redirected for the capture and is no
    // terminal.
    EXPECT_NE(err.find("\x1b[38;5;208mWARN\x1b[0m"), std::string::npos) << err;
    EXPECT_NE(err.find("copied"), std::string::npos);
    EXPECT_EQ(err.find("not copied"), std::string::npos);
}

// ----- rotation -------------------------------------------------------------------------------

qv_log::detail::RotationSettings small_rotation(const fs::path& dir, std::size_t keep) {
    qv_log::detail::RotationSettings s;
    s.directory = dir;
    s.basename = "App";
    // Small enough for a single test line to exceed it.
    s.rotate_over_bytes = 10;
    s.keep = keep;
    return s;
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Folder entries come in no fixed order, so they are sorted before the comparison.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Scratch, RotationNumbersFilesAndKeepsTheNewest) {
    auto file = qv_log::detail::RotatingFile::open(small_rotation(dir_, 2));
    ASSERT_TRUE(file) << file.error();
    // Each line is 12 bytes, over the limit of 10, so each write causes a rotation. The four
    // writes make numbers 0 to 3, and keeping two leaves 2 and 3 beside an empty current file.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE((*file)->write("line " + std::to_string(i) + " ....\n"));
    EXPECT_EQ(names_in(dir_), (Lines{"App_r00002.log", "App_r00003.log", "App_rCURRENT.log"}));
    EXPECT_EQ(read(dir_ / "App_r00003.log"), "line 3 ....\n");
}

TEST_F(Scratch, RotationWaitsUntilTheFileGrowsBeyondTheLimit) {
    auto file = qv_log::detail::RotatingFile::open(small_rotation(dir_, 10));
    ASSERT_TRUE(file) << file.error();
    ASSERT_TRUE((*file)->write("123456789\n"));  // exactly the limit of 10 bytes
    EXPECT_EQ(names_in(dir_), (Lines{"App_rCURRENT.log"}));
    ASSERT_TRUE((*file)->write("x"));
    EXPECT_EQ(names_in(dir_), (Lines{"App_r00000.log", "App_rCURRENT.log"}));
    // The size is checked after a write, not before: the extra byte still goes into the old file,
    // which is moved away at 11 bytes. A rotated file can thus exceed the limit by its last write.
    EXPECT_EQ(read(dir_ / "App_r00000.log"), "123456789\nx");
}

// The started logger's files rotate past 500,000 bytes: a file of exactly that size stays.
TEST_F(Scratch, StartedLoggerRotatesPastHalfAMillionBytes) {
    auto handle = LoggerInitializer().write_to_directory(dir_).duplicate_to_stderr(0).try_init();
    ASSERT_TRUE(handle) << handle.error().to_string();
    const fs::path current = dir_ / "Quorvel_rCURRENT.log";
    QV_INFO("XQ:t:1", "a");
    handle->flush();
    const std::uintmax_t first = fs::file_size(current);  // the line of a one-letter message
    // With a one-letter message taking first bytes, a message of n letters takes first - 1 + n.
    // Both lines together reach 500,000 when n is 500,000 - 2 * first + 1.
    const std::string fill(500'000 - 2 * first + 1, 'b');
    QV_INFO("XQ:t:1", qv_log::LogDisplay(fill));
    handle->flush();
    ASSERT_EQ(fs::file_size(current), 500'000u);
    EXPECT_EQ(names_in(dir_), (Lines{"Quorvel_rCURRENT.log"}));
    QV_INFO("XQ:t:1", "c");
    handle->flush();
    EXPECT_EQ(names_in(dir_), (Lines{"Quorvel_r00000.log", "Quorvel_rCURRENT.log"}));
    // The line for "c" is as long as the one for "a", and it lands in the full file before that
    // file is rotated.
    EXPECT_EQ(fs::file_size(dir_ / "Quorvel_r00000.log"), 500'000u + first);
}

TEST_F(Scratch, RestartContinuesNumberingAndNeverOverwritesAnEarlierRun) {
    make_file("App_r00007.log", kNow, "seven\n");
    make_file("App_rCURRENT.log", kNow, "left by the last run\n");
    {
        auto file = qv_log::detail::RotatingFile::open(small_rotation(dir_, 10));
        ASSERT_TRUE(file) << file.error();
        (*file)->write("new run .....\n");
    }
    EXPECT_EQ(read(dir_ / "App_r00007.log"), "seven\n");
    // The current file left by the earlier run is moved to the next free number, 8, and not
    // appended to or truncated.
    EXPECT_EQ(read(dir_ / "App_r00008.log"), "left by the last run\n");
    // The 14 bytes of the new run exceed the limit at once, so they were rotated to number 9.
    EXPECT_EQ(read(dir_ / "App_r00009.log"), "new run .....\n");
}

TEST_F(Scratch, OldestRotatedFileIsChosenByNumberNotByName) {
    // By name, App_r100000 sorts before App_r99999, so going by names would delete the newer file.
    // Going by number, the write adds 100001 and 99999 has to go. Five digits are therefore a
    // minimum width and not a fixed one.
    make_file("App_r99999.log", kNow, "older\n");
    make_file("App_r100000.log", kNow, "newer\n");
    auto file = qv_log::detail::RotatingFile::open(small_rotation(dir_, 2));
    ASSERT_TRUE(file);
    (*file)->write("rotate me .....\n");
    EXPECT_EQ(names_in(dir_), (Lines{"App_r100000.log", "App_r100001.log", "App_rCURRENT.log"}));
}

// ----- clean-up -------------------------------------------------------------------------------

TEST_F(Scratch, CleanUpDeletesOnlyOldLogFiles) {
    const auto old = kCutoff - seconds(1);
    for (const char* name : {"old.LOG", "sub/old.log", "sub/deeper/x.Log"}) make_file(name, old);
    // None of these has the extension .log: the first ends in .1, and a name that is just a dot
    // and letters counts as having no extension.
    for (const char* name : {"old.log.1", "log", "old.txt", ".log", "sub/.LOG"}) make_file(name, old);
    make_file("new.log", kCutoff + seconds(1));
    // The limit is strict: a file changed exactly at the cutoff stays, while one a single
    // nanosecond older goes.
    make_file("exact.log", kCutoff);
    make_file("just-before.log", kCutoff - nanoseconds(1));
    auto removed = qv_log::cleanup_log_dir(dir_, kCutoff);
    ASSERT_TRUE(removed);
    // The three old files from the first loop and just-before.log.
    EXPECT_EQ(*removed, 4u);
    for (const char* gone : {"old.LOG", "sub/old.log", "sub/deeper/x.Log", "just-before.log"})
        EXPECT_FALSE(fs::exists(dir_ / gone)) << gone;
    // The folder sub/deeper stays although its only file was removed; clean-up deletes files, not
    // the folders they leave empty.
    for (const char* kept : {"old.log.1", "log", "old.txt", ".log", "sub/.LOG", "new.log", "exact.log", "sub/deeper"})
        EXPECT_TRUE(fs::exists(dir_ / kept)) << kept;
}

TEST_F(Scratch, CleanUpDoesNotFollowLinksToFolders) {
    // Old enough to be removed, so it survives only if the link to its folder is not followed.
    make_file("outside/victim.log", kCutoff - hours(1));
    make_file("logs/link-target.log", kCutoff - hours(1));
    fs::create_directory_symlink(dir_ / "outside", dir_ / "logs" / "into-outside");
    // This link points back to its own parent, so following it would lead round in circles.
    fs::create_directory_symlink(dir_ / "logs", dir_ / "logs" / "loop");
    fs::create_symlink(dir_ / "outside" / "victim.log", dir_ / "logs" / "file-link.log");
    auto removed = qv_log::cleanup_log_dir(dir_ / "logs", kCutoff);
    ASSERT_TRUE(removed);
    // The link to a file is itself removed; the file it names, outside the folder, stays.
    EXPECT_EQ(*removed, 2u);
    EXPECT_TRUE(fs::exists(dir_ / "outside" / "victim.log"));
    EXPECT_FALSE(fs::exists(dir_ / "logs" / "link-target.log"));
}

// Start-up keeps fourteen days of log files, counted here in days rather than from the constant.
TEST_F(Scratch, StartCleansTheFolderAndReportsTheCount) {
    const auto fourteen_days = hours(14 * 24);
    // The two files beyond the limit miss it by an hour and by a second, one of them in a
    // subfolder; the third is an hour inside it.
    make_file("a.log", kNow - fourteen_days - hours(1));
    make_file("sub/b.log", kNow - fourteen_days - seconds(1));
    make_file("young.log", kNow - fourteen_days + hours(1));
    auto handle = start(LoggerInitializer().write_to_directory(dir_));
    ASSERT_TRUE(handle);
    ASSERT_EQ(lines_->size(), 1u);
    // The clean-up runs once the logger is installed, so its report arrives as an ordinary record.
    EXPECT_EQ(tail_of(lines_->front()), "[XQ:foundation/qv-log/src/lib:662] Removed 2 old log files");
    EXPECT_TRUE(fs::exists(dir_ / "sub"));
    EXPECT_TRUE(fs::exists(dir_ / "young.log"));
}

TEST_F(Scratch, NothingRemovedLogsNothing) {
    auto handle = start(LoggerInitializer().write_to_directory(dir_));
    ASSERT_TRUE(handle);
    // A count of zero is not reported.
    EXPECT_TRUE(lines_->empty());
}

TEST_F(Scratch, UnlistableFolderIsLoggedAndStartStillSucceeds) {
    make_file("not-a-folder", kNow);
    // The path names a regular file, which cannot be listed. As records go to the writer, the
    // start does not need this folder for its log files.
    auto handle = start(LoggerInitializer().write_to_directory(dir_ / "not-a-folder"));
    ASSERT_TRUE(handle);
    ASSERT_EQ(lines_->size(), 1u);
    EXPECT_EQ(lines_->front().rfind("ERROR ", 0), 0u);
    EXPECT_EQ(tail_of(lines_->front()),
              "[XQ:foundation/qv-log/src/lib:661] Os { code: 20, kind: NotADirectory, message: \"Not a directory\" }");
}

// Fails the removal of files named "stuck.log" and the listing of folders named "locked".
class FailingFs final : public qv_log::CleanupFs {
public:
    qv_base::Result<std::vector<Entry>, qv_log::IoError> list(const fs::path& folder) override {
        if (folder.filename() == "locked") return qv_base::Err{qv_log::IoError::from_os(EACCES)};
        // Other folders get the real listing, and remove() below likewise passes other files on,
        // so the test works on real files except for the two planned failures.
        return CleanupFs::list(folder);
    }
    std::optional<qv_log::IoError> remove(const fs::path& file) override {
        if (file.filename() == "stuck.log") return qv_log::IoError::from_os(EBUSY);
        return CleanupFs::remove(file);
    }
};

// The folder goes in the tear-down, so a failed assertion does not leave it behind.
class CleanUpFailures : public qv_log_test::WithCapture {
protected:
    void SetUp() override {
        dir_ = new_scratch_folder();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        remove_scratch_folder(dir_);
        // Overriding TearDown replaces the inherited one, so it has to be called explicitly.
        WithCapture::TearDown();
    }
    fs::path dir_;
};

TEST_F(CleanUpFailures, AreLoggedAndDoNotStopTheOthers) {
    install(qv_log::LevelFilter::Error);
    const fs::path& dir = dir_;
    // Two files that can be removed sit beside the two failures, one of them in a separate folder,
    // to show that the work goes on after an error.
    for (const char* f : {"stuck.log", "gone.log", "locked/kept.log", "z/gone.log"}) {
        fs::create_directories((dir / f).parent_path());
        std::ofstream(dir / f) << "x";
    }
    FailingFs failing;
    // The files were written just now, so the cutoff is set an hour ahead to make them all count
    // as old.
    auto removed = qv_log::cleanup_log_dir(dir, qv_now::now() + hours(1), failing);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, 2u);
    ASSERT_EQ(records().size(), 2u);
    std::vector<std::string> targets{records()[0].target, records()[1].target};
    // The order of the two failures depends on the order in which the folder is listed, so the
    // targets are sorted first.
    std::sort(targets.begin(), targets.end());
    // The two kinds of failure are logged from different places, one record each.
    EXPECT_EQ(targets, (Lines{"XQ:foundation/qv-log/src/lib:716", "XQ:foundation/qv-log/src/lib:723"}));
    EXPECT_TRUE(fs::exists(dir / "stuck.log"));
    EXPECT_TRUE(fs::exists(dir / "locked" / "kept.log"));
}

}  // namespace

namespace {

TEST_F(Scratch, ThreadsLogConcurrentlyWithoutLosingLines) {
    auto handle = LoggerInitializer().write_to_directory(dir_).duplicate_to_breadcrumbs(true).duplicate_to_stderr(0).try_init();
    ASSERT_TRUE(handle);
    constexpr int kThreads = 4, kEach = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            qv_log::set_current_thread_name("worker" + std::to_string(t));
            for (int i = 0; i < kEach; ++i) {
                qv_log::unredact_logs_for(UnredactKind::Io);  // concurrent first reads settle once
                QV_INFO("XQ:t:1", "line ", qv_log::LogDisplay(i));
            }
        });
    // All threads must have finished before the flush, or lines could still arrive after the file
    // is read.
    for (auto& t : threads) t.join();
    handle->flush();
    std::string text = read(dir_ / "Quorvel_rCURRENT.log");
    // There are 1200 lines of under 100 bytes each, far below the 500,000 bytes at which files
    // rotate, so all of them are in the current file.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kThreads * kEach);
    std::lock_guard lock(qv_log::SENTRY_LOG_TAIL.mutex);
    // The ring holds at most 50 entries and drops older ones, so 1200 records leave it exactly
    // full.
    EXPECT_EQ(qv_log::SENTRY_LOG_TAIL.ring.size(), 50u);
}

}  // namespace
