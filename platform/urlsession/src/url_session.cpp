/*
 * Downloads files over HTTPS with libcurl and reports progress, the received file and the end of
 * each task to a delegate. A session owns a SessionWorker; a task made by downloadTask holds a
 * weak reference to it and joins its queue on resume. The worker's single thread takes tasks one
 * at a time, and run carries each through temporary file, transfer, delegate calls and clean-up
 * before marking it completed. The session's destructor stops the worker, and a transfer under way
 * notices through the stopping flag in its curl callbacks.
 */
#include "qv_platform/url_session.hpp"

#include "qv_platform/own_places.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <system_error>
#include <thread>

namespace qv_platform {
namespace {

void globalInit() {
    // Workers of several sessions can get here at the same moment; call_once makes the others wait
    // until the first initialisation is done.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Several curl results share one URL error: a body that ends early, an empty reply and a failed
// send or receive all count as a lost connection. A code without a case becomes kUnknown, so the
// caller gets a value for any integer.
std::int64_t urlErrorCodeForCurlCode(int curlCode) {
    switch (curlCode) {
        case CURLE_UNSUPPORTED_PROTOCOL: return url_error::kUnsupportedURL;
        case CURLE_URL_MALFORMAT: return url_error::kBadURL;
        case CURLE_COULDNT_RESOLVE_HOST: return url_error::kCannotFindHost;
        case CURLE_COULDNT_CONNECT: return url_error::kCannotConnectToHost;
        case CURLE_OPERATION_TIMEDOUT: return url_error::kTimedOut;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR: return url_error::kNetworkConnectionLost;
        case CURLE_TOO_MANY_REDIRECTS: return url_error::kHTTPTooManyRedirects;
        case CURLE_SSL_CONNECT_ERROR: return url_error::kSecureConnectionFailed;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE: return url_error::kServerCertificateUntrusted;
        case CURLE_WRITE_ERROR: return url_error::kCannotWriteToFile;
        case CURLE_ABORTED_BY_CALLBACK: return url_error::kCancelled;
        default: return url_error::kUnknown;
    }
}

URLSessionConfiguration URLSessionConfiguration::ephemeral() {
    URLSessionConfiguration c;
    // An unset and an empty variable are treated alike: the field stays unset and run leaves
    // curl's own certificate authorities in place.
    if (const char* ca = std::getenv("QV_TLS_CA_FILE"); ca && *ca) c.certificateAuthorityFile = ca;
    return c;
}

// The session's delegate queue: one thread that runs the tasks in the order resumed.
struct SessionWorker : std::enable_shared_from_this<SessionWorker> {
    URLSessionConfiguration configuration;
    // Weak, so the session does not keep its delegate alive; once the delegate is gone, downloads
    // still run but report to nobody.
    std::weak_ptr<URLSessionDownloadDelegate> delegate;
    std::atomic<URLSession*> session{nullptr};  // cleared before the session goes away

    // Guards queue and thread. stopping is also set under it, so a waiting worker cannot miss the
    // change, though the curl callbacks read the flag without the lock.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<URLSessionTask>> queue;
    std::atomic<bool> stopping{false};
    std::thread thread;

    void enqueue(std::shared_ptr<URLSessionTask> task) {
        std::optional<URLError> unstarted;
        {
            std::lock_guard lock(mutex);
            // The destructor sets stopping and empties the queue under this same lock, so a task
            // is either queued in time to be drained there or turned away here. Both ways end in
            // markCompleted, and a waiter is released.
            if (stopping) {
                task->markCompleted();  // it will never run
                return;
            }
            queue.push_back(task);
            // The thread starts with the first task, so a session that is never used costs none.
            // Its loop cannot look at the queue until this lock is released.
            if (!thread.joinable()) {
                // The thread owns the worker, so it may outlive a session that goes away from
                // inside one of its own callbacks.
                try {
                    thread = std::thread([self = shared_from_this()] { self->loop(); });
                } catch (const std::system_error& error) {
                    // No thread can start (the account at its process limit, say): the task
                    // ends with that error, as a download that fails does, not the whole run.
                    queue.pop_back();
                    unstarted = URLError{kURLErrorDomain, url_error::kUnknown,
                                         "cannot start the download: " + error.code().message()};
                }
            }
        }
        if (!unstarted) {
            wake.notify_all();
            return;
        }
        // There is no queue to report on, so the report comes on the caller's thread.
        if (const auto reported = delegate.lock())
            if (URLSession* s = session.load()) reported->urlSession(*s, *task, unstarted);
        // Marked after the report, as in run, so a waiter that wakes knows the delegate has
        // already been told.
        task->markCompleted();
    }

    void loop() {
        for (;;) {
            std::shared_ptr<URLSessionTask> task;
            {
                std::unique_lock lock(mutex);
                // The predicate is tested before sleeping, so a task queued before the thread got
                // here is found without a notification.
                wake.wait(lock, [&] { return stopping || !queue.empty(); });
                // Stopping wins over queued work; the destructor has marked those tasks completed.
                if (stopping) return;
                task = std::move(queue.front());
                queue.pop_front();
            }
            // Runs without the lock, so enqueue and the destructor can take it during a long
            // transfer. The cast relies on each queued task being a URLSessionDownloadTask, the
            // kind downloadTask makes.
            run(static_cast<URLSessionDownloadTask&>(*task));
        }
    }

    // The state of one download, living on run's stack and handed to the curl callbacks as their
    // user pointer. It must therefore outlive curl_easy_perform.
    struct Transfer {
        SessionWorker* worker;
        URLSessionDownloadTask* task;
        // A strong reference taken once at the start, so the delegate cannot disappear between the
        // calls for one task.
        std::shared_ptr<URLSessionDownloadDelegate> delegate;
        CURL* curl;
        int fd;
        std::int64_t written = 0;
        bool responseSeen = false;
        int writeError = 0;  // why the file could not be written, for the task's error
    };

    // Copies what curl knows of the response into the task, under the task's mutex because other
    // threads read it through the getters. After redirects the effective URL is the last one
    // requested, which is how currentRequest comes to differ from originalRequest.
    static void noteResponse(Transfer& t) {
        long status = 0;
        curl_off_t length = -1;
        char* effective = nullptr;
        curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        curl_easy_getinfo(t.curl, CURLINFO_EFFECTIVE_URL, &effective);
        std::lock_guard lock(t.task->mutex_);
        if (effective) t.task->current_ = URLRequest{effective};
        // Status 0 means that no response arrived, as with a refused connection, and response_ is
        // then left as it was. A length the server did not give is stored as -1.
        if (status != 0)
            t.task->response_ = HTTPURLResponse{effective ? effective : t.task->original_.url,
                                                status, length >= 0 ? length : -1};
    }

    // Curl's write callback. Returning a count other than the one received makes curl end the
    // transfer with CURLE_WRITE_ERROR, which is how both a stop and a failed write get out of
    // here.
    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        if (t.worker->stopping) return 0;
        // By the first body bytes the final response's headers are in, so the delegate can already
        // read the response during its first progress call.
        if (!t.responseSeen) {
            noteResponse(t);
            t.responseSeen = true;
        }
        for (std::size_t done = 0; done < bytes;) {
            const ssize_t n = ::write(t.fd, data + done, bytes - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                t.writeError = n < 0 ? errno : EIO;
                return 0;  // the transfer ends with a write error
            }
            // A write may take less than was asked: of 16384 bytes, 10000 may go first, and the
            // next round writes the remaining 6384 from offset 10000.
            done += static_cast<std::size_t>(n);
        }
        // Added before the delegate is called, so the total includes this chunk: chunks of 10 and
        // 5 bytes are reported with totals 10 and 15.
        t.written += static_cast<std::int64_t>(bytes);
        curl_off_t expected = -1;
        curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        if (URLSession* session = t.worker->session.load(); t.delegate && session)
            t.delegate->urlSession(*session, *t.task, static_cast<std::int64_t>(bytes), t.written,
                                   expected >= 0 ? static_cast<std::int64_t>(expected)
                                                 : kURLSessionTransferSizeUnknown);
        return bytes;
    }

    // Curl calls this even while no data arrives, so a stalled transfer also notices the stop. A
    // nonzero result aborts with CURLE_ABORTED_BY_CALLBACK.
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(user)->worker->stopping ? 1 : 0;
    }

    // Carries one task from start to end on the worker thread. The order at the end matters: file
    // report, file removal, end report, then markCompleted.
    void run(URLSessionDownloadTask& task) {
        globalInit();
        Transfer t{this, &task, delegate.lock(), curl_easy_init(), -1};
        std::filesystem::path file;
        std::string noFile = "cannot make a file for the download";
        // Where no other account could swap it before it is unpacked: the pipeline moves it
        // by its path.
        qv_platform::PassedOverPlace refused;
        std::vector<qv_platform::PassedOverPlace> passedOver;
        const auto folder = qv_platform::temporaryFolderOfThisRun(&refused, &passedOver);
        {
            // Stored before the transfer starts, so the delegate can ask for the places in any of
            // its calls.
            std::lock_guard lock(task.passedOverMutex_);
            task.passedOver_ = std::move(passedOver);
        }
        if (folder) {
            std::string pattern = (*folder / (std::string(kDownloadFilePrefix) + "XXXXXX")).string();
            // mkostemp replaces the six X characters in place, so pattern holds the real file name
            // afterwards.
            t.fd = mkostemp(pattern.data(), O_CLOEXEC);
            // Held while this download lives, so that another run's clean-up of leftovers
            // can tell it from one that a killed run left behind.
            if (t.fd >= 0) {
                file = pattern;
                flock(t.fd, LOCK_EX | LOCK_NB);
            } else {
                noFile = "cannot make a file for the download in " + folder->string() + ": " + std::strerror(errno);
            }
        } else {
            noFile = "not receiving the download in " + refused.place.string() + ": " + qv_platform::passedOverCause(refused);
        }
        std::optional<URLError> error;
        char message[CURL_ERROR_SIZE] = {0};
        if (!t.curl || t.fd < 0) {
            error = URLError{kURLErrorDomain, url_error::kCannotWriteToFile, noFile};
        } else {
            CURL* c = t.curl;
            curl_easy_setopt(c, CURLOPT_URL, task.original_.url.c_str());
            // The first URL and redirect targets are restricted separately; without the second
            // setting a redirect could lead to another protocol. An http address ends with
            // kUnsupportedURL.
            curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
            curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(c, CURLOPT_MAXREDIRS, 16L);
            // Keeps curl from using signals for its timeouts, which do not suit a transfer on a
            // secondary thread.
            curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(c, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
            curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, configuration.timeoutIntervalForRequest);
            // Together with the next setting this limits stalling, not the whole duration: a large
            // file may take hours as long as bytes keep coming.
            curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, configuration.timeoutIntervalForRequest);
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &SessionWorker::onData);
            curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
            curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &SessionWorker::onProgress);
            curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
            // Curl calls the progress function only when NOPROGRESS is off, and without it a
            // silent transfer would not see the stop.
            curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
            if (configuration.certificateAuthorityFile)
                curl_easy_setopt(c, CURLOPT_CAINFO,
                                 configuration.certificateAuthorityFile->c_str());
            const CURLcode rc = curl_easy_perform(c);
            // Needed again here: a reply with an empty body never reaches onData, and a failed
            // transfer may still have moved to another URL.
            noteResponse(t);
            // The saved errno text says more than curl's general write message. A write error with
            // writeError at 0 comes from the stop in onData and takes the next branch.
            if (rc == CURLE_WRITE_ERROR && t.writeError != 0)
                error = URLError{kURLErrorDomain, urlErrorCodeForCurlCode(rc), std::strerror(t.writeError)};
            else if (rc != CURLE_OK)
                error = URLError{kURLErrorDomain, urlErrorCodeForCurlCode(rc),
                                 message[0] ? message : curl_easy_strerror(rc)};
        }
        if (t.curl) curl_easy_cleanup(t.curl);

        task.bytesReceived_ = t.written;
        // An HTTP status such as 404 is no error here, so its body is delivered as a file too. The
        // delegate must move or copy the file during this call.
        if (URLSession* s = session.load(); !error && t.delegate && s)
            t.delegate->urlSession(*s, task, file);
        if (!file.empty()) {
            // The delegate may have moved the file away already; the error_code form then does not
            // throw.
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
        // Closing releases the flock, so it comes after the removal and the name is locked for as
        // long as it is there.
        if (t.fd >= 0) ::close(t.fd);
        // The session is loaded afresh because the file callback may have let it go, in which case
        // there is no end report.
        if (URLSession* s = session.load(); t.delegate && s)
            t.delegate->urlSession(*s, static_cast<URLSessionTask&>(task), error);
        task.markCompleted();
    }
};

URLSessionTask::URLSessionTask(std::weak_ptr<SessionWorker> worker, URLRequest request)
    : worker_(std::move(worker)), original_(std::move(request)), current_(original_) {}

// Only the first call queues the task. enqueue is called after mutex_ is released, because it may
// call markCompleted, which takes mutex_ itself.
void URLSessionTask::resume() {
    std::shared_ptr<SessionWorker> worker;
    {
        std::lock_guard lock(mutex_);
        if (resumed_) return;
        resumed_ = true;
        worker = worker_.lock();
    }
    // The queue holds the task until it has run; the caller may drop its own reference.
    if (worker) worker->enqueue(shared_from_this());
}

void URLSessionTask::markCompleted() {
    {
        // Set under the mutex, so a waiter cannot test the flag, miss the change and then sleep
        // through the notification.
        std::lock_guard lock(mutex_);
        completed_ = true;
    }
    completion_.notify_all();
}

// Returns false when the limit passes first; a limit of 0 just asks. True means that the task is
// over, not that it succeeded: a queued task dropped with its session counts as completed as well.
bool URLSessionTask::waitUntilCompleted(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return completion_.wait_for(lock, limit, [this] { return completed_; });
}

// Stored once the transfer has ended, so it does not advance during it; the running total goes to
// the delegate.
std::int64_t URLSessionDownloadTask::countOfBytesReceived() const { return bytesReceived_; }

std::vector<PassedOverPlace> URLSessionDownloadTask::passedOverPlaces() const {
    std::lock_guard lock(passedOverMutex_);
    return passedOver_;
}

std::optional<URLRequest> URLSessionTask::originalRequest() const {
    std::lock_guard lock(mutex_);
    return original_;
}

std::optional<URLRequest> URLSessionTask::currentRequest() const {
    std::lock_guard lock(mutex_);
    return current_;
}

std::optional<HTTPURLResponse> URLSessionTask::response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

std::shared_ptr<URLSession> URLSession::make(URLSessionConfiguration configuration,
                                             std::weak_ptr<URLSessionDownloadDelegate> delegate) {
    return std::shared_ptr<URLSession>(
        new URLSession(std::move(configuration), std::move(delegate)));
}

URLSession::URLSession(URLSessionConfiguration configuration,
                       std::weak_ptr<URLSessionDownloadDelegate> delegate)
    : configuration_(std::move(configuration)), worker_(std::make_shared<SessionWorker>()) {
    worker_->configuration = configuration_;
    worker_->delegate = std::move(delegate);
    // A plain pointer back to the session, which the destructor clears. No lock is needed yet, as
    // no thread exists before the first enqueue.
    worker_->session = this;
}

// Waits for a running callback to return unless called from that very thread, so a session
// destroyed elsewhere stays valid for the call that is using it.
URLSession::~URLSession() {
    std::thread thread;
    {
        std::lock_guard lock(worker_->mutex);
        worker_->stopping = true;
        worker_->session = nullptr;
        for (const auto& task : worker_->queue) task->markCompleted();  // they will never run
        worker_->queue.clear();
        // Moved out so that the join below happens without the lock, which the loop must take
        // again before it can see stopping and return.
        thread = std::move(worker_->thread);
    }
    worker_->wake.notify_all();
    if (thread.joinable()) {
        // Gone from inside one of its own callbacks: the thread finishes that call and ends.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
}

std::shared_ptr<URLSessionDownloadTask> URLSession::downloadTask(const std::string& url) {
    return std::make_shared<URLSessionDownloadTask>(worker_, URLRequest{url});
}

}  // namespace qv_platform
