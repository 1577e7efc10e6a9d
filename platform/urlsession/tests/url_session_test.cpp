/*
 * Tests the URL session against a real HTTPS server on the loopback interface, and the error
 * mapping and configuration on their own. The fixture gives each test a fresh folder and server,
 * and its download helper runs one task to the end with a Recorder as delegate. The Recorder
 * gathers the calls on the session's thread, and the test then compares their order, sizes,
 * threads and error with what the server was told to send. Tests of folders and disk space steer
 * the download through TMPDIR.
 */
#include "qv_platform/url_session.hpp"

#include "https_test_server.hpp"
#include "qv_platform_testing/sandbox.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <future>
#include <iterator>

using namespace qv_platform;
namespace fs = std::filesystem;

namespace {

// The three numbers of one progress call: bytes in this chunk, bytes so far and the expected size.
struct Progress {
    std::int64_t chunk, total, expected;
};

// Records every delegate call with its thread, and keeps a copy of the received file (the
// session removes it after the call).
struct Recorder : URLSessionDownloadDelegate {
    // Guards the fields below while the session's thread fills them and the test's thread waits.
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::string> calls;
    std::vector<Progress> progress;
    std::vector<std::thread::id> threads;
    std::optional<std::string> body;
    fs::path location;
    std::optional<URLError> error;
    bool completed = false;
    std::vector<PassedOverPlace> passedOverAtFile;  // as the task told them when the file came

    void urlSession(URLSession&, URLSessionDownloadTask&, std::int64_t chunk, std::int64_t total,
                    std::int64_t expected) override {
        std::lock_guard lock(mutex);
        // Successive progress calls become one entry, because the number of chunks depends on how
        // the data arrives. The separate numbers are all kept in progress.
        if (calls.empty() || calls.back() != "progress") calls.push_back("progress");
        progress.push_back({chunk, total, expected});
        threads.push_back(std::this_thread::get_id());
    }
    void urlSession(URLSession&, URLSessionDownloadTask& task, const fs::path& file) override {
        std::lock_guard lock(mutex);
        calls.push_back("file");
        // Asked during the call to show that the list is already there by then, not just after the
        // task has ended.
        passedOverAtFile = task.passedOverPlaces();
        threads.push_back(std::this_thread::get_id());
        location = file;
        std::ifstream in(file, std::ios::binary);
        body = std::string(std::istreambuf_iterator<char>(in), {});
    }
    void urlSession(URLSession&, URLSessionTask&, const std::optional<URLError>& e) override {
        std::lock_guard lock(mutex);
        calls.push_back("complete");
        threads.push_back(std::this_thread::get_id());
        error = e;
        completed = true;
        done.notify_all();
    }
    // Returns false after 30 seconds, so a lost end report fails a test instead of hanging it.
    bool wait() {
        std::unique_lock lock(mutex);
        return done.wait_for(lock, std::chrono::seconds(30), [&] { return completed; });
    }
};

class URLSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so made holds the real folder
        // afterwards.
        std::string made = (fs::temp_directory_path() / "qv-urlsession-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(made.data()), nullptr);
        dir_ = made;
        server_ = std::make_unique<qv_test::HttpsTestServer>(dir_);
    }
    void TearDown() override {
        // The server goes first, while the folder it was given still exists.
        server_.reset();
        fs::remove_all(dir_);
    }
    // Trusts this server's own authority, which the system does not know; without it the handshake
    // fails.
    URLSessionConfiguration trusting() {
        URLSessionConfiguration c;
        c.certificateAuthorityFile = server_->caFile().string();
        return c;
    }
    // Runs one download to its end; returns the recorder and the task.
    std::pair<std::shared_ptr<Recorder>, std::shared_ptr<URLSessionDownloadTask>> download(
        const std::string& url, URLSessionConfiguration config) {
        // The session holds its delegate weakly, so this shared pointer is what keeps the recorder
        // alive during the download.
        auto recorder = std::make_shared<Recorder>();
        // Local on purpose of order: on return its destructor joins the worker thread, so tests
        // can read the recorder without its mutex.
        auto session = URLSession::make(config, recorder);
        auto task = session->downloadTask(url);
        task->resume();
        EXPECT_TRUE(recorder->wait());
        return {recorder, task};
    }
    std::string url(const std::string& path) { return "https://" + server_->host() + path; }

    fs::path dir_;
    std::unique_ptr<qv_test::HttpsTestServer> server_;
};

}  // namespace

TEST_F(URLSessionTest, A200AnswerReportsProgressThenTheFileThenTheEndOnOneQueue) {
    std::string body(1 << 20, '\0');
    // The bytes step by 7 and pass through all 256 values, zero included, so a body handled as
    // text and cut at a zero byte would not compare equal.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
    server_->route("/mac/a.zip", qv_test::Reply(200, body));
    auto [r, task] = download(url("/mac/a.zip"), trusting());

    EXPECT_EQ(r->calls, (std::vector<std::string>{"progress", "file", "complete"}));
    EXPECT_FALSE(r->error);
    EXPECT_EQ(r->body, body);
    EXPECT_FALSE(fs::exists(r->location));  // removed once the delegate returned
    // One MiB arrives in several chunks, which the running sum below needs to prove anything.
    ASSERT_GT(r->progress.size(), 1u);
    std::int64_t sum = 0;
    for (const auto& p : r->progress) {
        sum += p.chunk;
        // The total must include the chunk being reported, not lag one behind.
        EXPECT_EQ(p.total, sum);
        EXPECT_EQ(p.expected, static_cast<std::int64_t>(body.size()));
    }
    EXPECT_EQ(sum, static_cast<std::int64_t>(body.size()));
    // All calls share one thread, and it is not the one that resumed the task.
    for (const auto& id : r->threads) {
        EXPECT_EQ(id, r->threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
    ASSERT_TRUE(task->response());
    EXPECT_EQ(task->response()->statusCode, 200);
    EXPECT_EQ(task->currentRequest()->url, url("/mac/a.zip"));
}

// Whoever ends the run as soon as the delegate has reported the file (an alert queued from that
// report) waits for the task: only then is the received file gone.
TEST_F(URLSessionTest, TheTaskEndsOnlyOnceTheReceivedFileIsGone) {
    // Overrides only the file call and blocks in it, which keeps the session's thread at the point
    // where the file still exists.
    struct Holding : Recorder {
        std::promise<fs::path> handedOver;
        std::shared_future<void> released;
        void urlSession(URLSession& session, URLSessionDownloadTask& task, const fs::path& file) override {
            // The base call locks and unlocks the recorder's mutex before the wait begins, so the
            // mutex is not held while the thread is blocked.
            Recorder::urlSession(session, task, file);
            handedOver.set_value(file);
            released.wait();
        }
    };
    server_->route("/mac/a.zip", qv_test::Reply(200, "archive"));
    auto holding = std::make_shared<Holding>();
    std::promise<void> release;
    holding->released = release.get_future().share();
    auto session = URLSession::make(trusting(), holding);
    auto task = session->downloadTask(url("/mac/a.zip"));
    EXPECT_FALSE(task->waitUntilCompleted(std::chrono::milliseconds(0)));  // never resumed
    task->resume();

    const fs::path file = holding->handedOver.get_future().get();
    // The delegate has the file but has not returned, so the task must still be open after 50 ms.
    EXPECT_FALSE(task->waitUntilCompleted(std::chrono::milliseconds(50)));
    release.set_value();
    // Waits on the task and not on the recorder, since the claim is about what holds once the task
    // says it is over.
    ASSERT_TRUE(task->waitUntilCompleted(std::chrono::seconds(30)));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(holding->wait());  // the end-of-task report came first
}

TEST_F(URLSessionTest, A404WithABodyIsDeliveredAndIsNoTransportError) {
    // For the transfer a 404 is a complete answer; telling it from a real archive is left to
    // whoever reads the status code.
    server_->route("/missing.zip", qv_test::Reply(404, "<html>gone</html>"));
    auto [r, task] = download(url("/missing.zip"), trusting());
    EXPECT_EQ(r->calls, (std::vector<std::string>{"progress", "file", "complete"}));
    EXPECT_FALSE(r->error);
    EXPECT_EQ(r->body, "<html>gone</html>");
    EXPECT_EQ(task->response()->statusCode, 404);
}

TEST_F(URLSessionTest, AConnectionCutMidBodyEndsWithAnErrorAndNoFile) {
    // The header promises 200000 bytes and the connection drops after 70000, so curl sees the body
    // end early.
    server_->route("/cut.zip", qv_test::Reply::cut(std::string(200000, 'x'), 70000));
    auto [r, task] = download(url("/cut.zip"), trusting());
    ASSERT_FALSE(r->calls.empty());
    EXPECT_EQ(r->calls.back(), "complete");
    // No exact list of calls is expected, as the count of progress reports before the cut is not
    // the point; what matters is that no partial file is handed over.
    EXPECT_EQ(std::count(r->calls.begin(), r->calls.end(), "file"), 0);
    ASSERT_TRUE(r->error);
    EXPECT_EQ(r->error->domain, "NSURLErrorDomain");
    EXPECT_EQ(r->error->code, url_error::kNetworkConnectionLost) << r->error->description;
}

TEST_F(URLSessionTest, WithoutALengthTheExpectedTotalIsUnknown) {
    // With no Content-Length the body ends when the server closes the TLS connection properly, so
    // the same early close that is an error for a cut reply is a normal end here.
    server_->route("/nolength.zip", qv_test::Reply::withoutLength(std::string(50000, 'y')));
    auto [r, task] = download(url("/nolength.zip"), trusting());
    EXPECT_FALSE(r->error);
    ASSERT_FALSE(r->progress.empty());
    for (const auto& p : r->progress) EXPECT_EQ(p.expected, kURLSessionTransferSizeUnknown);
    EXPECT_EQ(r->progress.back().total, 50000);
    EXPECT_EQ(r->body->size(), 50000u);
}

TEST_F(URLSessionTest, RedirectsAreFollowedAndTheCurrentRequestIsTheLastOne) {
    server_->route("/old.zip", qv_test::Reply::redirect(url("/new.zip")));
    server_->route("/new.zip", qv_test::Reply(200, "zip"));
    auto [r, task] = download(url("/old.zip"), trusting());
    EXPECT_FALSE(r->error);
    EXPECT_EQ(r->body, "zip");
    // The current request follows the redirect while the original one keeps the address the task
    // was made with.
    EXPECT_EQ(task->currentRequest()->url, url("/new.zip"));
    EXPECT_EQ(task->originalRequest()->url, url("/old.zip"));
}

TEST_F(URLSessionTest, OnlyTrustedHttpsIsSpoken) {
    server_->route("/a.zip", qv_test::Reply(200, "zip"));
    server_->route("/to-plain.zip",
                   qv_test::Reply::redirect("http://" + server_->host() + "/a.zip"));
    // Three refusals at different stages: a plain http address before any connection, a redirect
    // to http after the first reply, and an unknown authority during the handshake.
    const struct {
        std::string url;
        bool trust;
        std::int64_t code;
    } cases[] = {
        {"http://" + server_->host() + "/a.zip", true, url_error::kUnsupportedURL},
        {url("/to-plain.zip"), true, url_error::kUnsupportedURL},
        {url("/a.zip"), false, url_error::kServerCertificateUntrusted},
    };
    for (const auto& c : cases) {
        URLSessionConfiguration config;  // the system's authorities only
        if (c.trust) config = trusting();
        auto [r, task] = download(c.url, config);
        ASSERT_TRUE(r->error) << c.url;
        EXPECT_EQ(r->error->code, c.code) << c.url << ": " << r->error->description;
        EXPECT_EQ(std::count(r->calls.begin(), r->calls.end(), "file"), 0);
    }
    // Only the redirecting path was ever requested. The plain address was not contacted, and the
    // untrusted handshake ended before a path was sent.
    EXPECT_EQ(server_->requests(), (std::vector<std::string>{"/to-plain.zip"}));
}

// A temporary folder that the body is not received in is named on the task, with why, by the time
// the delegate hears of the file.
TEST_F(URLSessionTest, TheTemporaryFoldersPassedOverAreOnTheTask) {
    const fs::path shared = dir_ / "shared";
    fs::create_directories(shared);
    // Open to every account and without the sticky bit, so others could replace files in it; that
    // is why the folder is passed over.
    fs::permissions(shared, fs::perms::all);
    qv_platform_testing::ScopedEnv tmpdir("TMPDIR", shared.string());
    server_->route("/mac/a.zip", qv_test::Reply(200, "zip"));
    auto [r, task] = download(url("/mac/a.zip"), trusting());

    EXPECT_EQ(r->calls, (std::vector<std::string>{"progress", "file", "complete"}));
    // With TMPDIR refused, the body is received in /tmp, and the download still succeeds.
    EXPECT_EQ(r->location.parent_path(), fs::path("/tmp"));
    ASSERT_EQ(r->passedOverAtFile.size(), 1u);
    EXPECT_EQ(r->passedOverAtFile[0].place, shared);
    EXPECT_EQ(passedOverCause(r->passedOverAtFile[0]), "another account could change " + shared.string());
    EXPECT_EQ(task->passedOverPlaces().size(), 1u);
}

// A download that fills the file system it is received on says why in the system's words, not
// in the transfer library's. The small file system is this test process's own.
TEST_F(URLSessionTest, ADownloadOntoAFullFileSystemSaysSo) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to mount a small file system";
    // A mount namespace of its own, so the small file system is not seen by other processes.
    // Changing it needs the superuser, hence the skip.
    ASSERT_EQ(unshare(CLONE_NEWNS), 0);
    // Marks the whole mount tree private; with shared propagation, the mount below could still
    // spread to the original namespace.
    ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    const fs::path small = dir_ / "small";
    fs::create_directories(small);
    // 64k is 65536 bytes against a body of 1048576, so writing must fail partway. Mode 0700 keeps
    // the folder closed to other accounts, unlike the shared one in the test above.
    ASSERT_EQ(mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k,mode=0700"), 0);
    qv_platform_testing::ScopedEnv tmpdir("TMPDIR", small.string());
    server_->route("/big.zip", qv_test::Reply(200, std::string(1 << 20, 'z')));
    auto [r, task] = download(url("/big.zip"), trusting());

    EXPECT_EQ(std::count(r->calls.begin(), r->calls.end(), "file"), 0);
    ASSERT_TRUE(r->error);
    EXPECT_EQ(r->error->code, url_error::kCannotWriteToFile);
    // This is the system's text for ENOSPC, which shows that the saved errno was used and not
    // curl's message.
    EXPECT_EQ(r->error->description, "No space left on device");
    // The partly written file is removed after a failure as well.
    EXPECT_TRUE(fs::is_empty(small));
    ASSERT_EQ(umount2(small.c_str(), MNT_DETACH), 0);
}

// The numbers are libcurl's own result codes, written out so that the test does not lean on the
// same constants as the mapping. 9999 has no case and falls to the default.
TEST(URLErrorCodes, CurlResultsMapToURLErrors) {
    EXPECT_EQ(urlErrorCodeForCurlCode(6), url_error::kCannotFindHost);
    EXPECT_EQ(urlErrorCodeForCurlCode(7), url_error::kCannotConnectToHost);
    EXPECT_EQ(urlErrorCodeForCurlCode(28), url_error::kTimedOut);
    EXPECT_EQ(urlErrorCodeForCurlCode(18), url_error::kNetworkConnectionLost);
    EXPECT_EQ(urlErrorCodeForCurlCode(9999), url_error::kUnknown);
}

TEST(URLSessionConfigurationTest, EphemeralTakesTheCertificateAuthorityFromTheSetting) {
    setenv("QV_TLS_CA_FILE", "/tmp/ca.pem", 1);
    EXPECT_EQ(URLSessionConfiguration::ephemeral().certificateAuthorityFile, "/tmp/ca.pem");
    // Removing the variable checks the unset case and keeps the setting from reaching later tests
    // in this process.
    unsetenv("QV_TLS_CA_FILE");
    EXPECT_FALSE(URLSessionConfiguration::ephemeral().certificateAuthorityFile);
}
