#pragma once
// URL sessions for download tasks, on libcurl. Each session has its own serial delegate queue,
// a worker thread that runs the session's tasks one after another and calls the delegate, for
// each task, in this order: progress (as data arrives), the received file (when the transfer
// ended without a transport error), end of the task. Only https is spoken, also for redirects.

#include "qv_platform/own_places.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv_platform {

inline constexpr std::int64_t kURLSessionTransferSizeUnknown = -1;
// The name a download is received under, then six random characters; the installer's start-up
// clean-up looks for it.
inline constexpr std::string_view kDownloadFilePrefix = "QuorvelDownload_";
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";

// Transport failures, with the codes of the platform's URL error domain.
struct URLError {
    std::string domain = kURLErrorDomain;
    std::int64_t code = 0;
    std::string description;
};

namespace url_error {
inline constexpr std::int64_t kUnknown = -1;
inline constexpr std::int64_t kCancelled = -999;
inline constexpr std::int64_t kBadURL = -1000;
inline constexpr std::int64_t kTimedOut = -1001;
inline constexpr std::int64_t kUnsupportedURL = -1002;
inline constexpr std::int64_t kCannotFindHost = -1003;
inline constexpr std::int64_t kCannotConnectToHost = -1004;
inline constexpr std::int64_t kNetworkConnectionLost = -1005;
inline constexpr std::int64_t kHTTPTooManyRedirects = -1007;
inline constexpr std::int64_t kSecureConnectionFailed = -1200;
inline constexpr std::int64_t kServerCertificateUntrusted = -1202;
inline constexpr std::int64_t kCannotWriteToFile = -3003;
}  // namespace url_error

// Maps a libcurl result code to the URL error code above.
std::int64_t urlErrorCodeForCurlCode(int curlCode);

struct URLRequest {
    std::string url;
};

struct HTTPURLResponse {
    std::string url;
    long statusCode = 0;
    std::int64_t expectedContentLength = kURLSessionTransferSizeUnknown;
};

// Settings of a session. Ephemeral: nothing is persisted (no cookie store, no disk cache, no
// stored credentials; .netrc is not read).
struct URLSessionConfiguration {
    static URLSessionConfiguration ephemeral();

    // Idle time after which a request fails with kTimedOut, and the connect time-out.
    long timeoutIntervalForRequest = 60;
    // Certificate authorities to trust in place of the system's: the setting QV_TLS_CA_FILE
    // (a PEM file), for loopback servers with a certificate authority of their own.
    std::optional<std::string> certificateAuthorityFile;
};

class URLSession;
class URLSessionDownloadTask;
struct SessionWorker;

class URLSessionTask : public std::enable_shared_from_this<URLSessionTask> {
public:
    virtual ~URLSessionTask() = default;

    // Starts the task (queued behind the session's other tasks); once.
    void resume();

    std::optional<URLRequest> originalRequest() const;
    // The request being handled; after redirects, the last one.
    std::optional<URLRequest> currentRequest() const;
    // The response once its header has arrived.
    std::optional<HTTPURLResponse> response() const;
    // Waits at most `limit` for the task to end: its end-of-task report has returned, and the
    // received file is gone unless the delegate moved it away. True once it has ended; a task
    // that was never resumed has not. Not to be called from the session's delegate queue, which
    // would wait for itself.
    bool waitUntilCompleted(std::chrono::milliseconds limit) const;

protected:
    URLSessionTask(std::weak_ptr<SessionWorker> worker, URLRequest request);

private:
    friend struct SessionWorker;
    friend class URLSession;
    void markCompleted();

    mutable std::mutex mutex_;
    mutable std::condition_variable completion_;
    std::weak_ptr<SessionWorker> worker_;
    URLRequest original_;
    std::optional<URLRequest> current_;
    std::optional<HTTPURLResponse> response_;
    bool resumed_ = false;
    bool completed_ = false;
};

class URLSessionDownloadTask : public URLSessionTask {
public:
    URLSessionDownloadTask(std::weak_ptr<SessionWorker> worker, URLRequest request)
        : URLSessionTask(std::move(worker), std::move(request)) {}

    // The temporary folders that the body was not received in (temporaryFolderOfThisRun), in
    // the order they were tried; known before the delegate hears of the received file or of
    // the end of the task.
    std::vector<PassedOverPlace> passedOverPlaces() const;
    // The bytes of the body that the session wrote into the received file; known before the
    // delegate hears of the file.
    std::int64_t countOfBytesReceived() const;

private:
    friend struct SessionWorker;
    mutable std::mutex passedOverMutex_;
    std::vector<PassedOverPlace> passedOver_;
    std::atomic<std::int64_t> bytesReceived_{0};
};

// The delegate of a session for download tasks; every call comes from the session's delegate
// queue, one at a time. Overloads of one name, told apart by their arguments.
class URLSessionDownloadDelegate {
public:
    virtual ~URLSessionDownloadDelegate() = default;

    // Progress: bytes of this chunk, bytes so far, and the expected total
    // (kURLSessionTransferSizeUnknown when the server sent no length).
    virtual void urlSession(URLSession& session, URLSessionDownloadTask& downloadTask,
                            std::int64_t didWriteData, std::int64_t totalBytesWritten,
                            std::int64_t totalBytesExpectedToWrite) = 0;
    // The body has been written to a temporary file, which is removed when this returns unless
    // the delegate has moved it away.
    virtual void urlSession(URLSession& session, URLSessionDownloadTask& downloadTask,
                            const std::filesystem::path& didFinishDownloadingTo) = 0;
    // End of the task, with the transport error if there was one (an HTTP status is not an
    // error).
    virtual void urlSession(URLSession& session, URLSessionTask& task,
                            const std::optional<URLError>& didCompleteWithError) = 0;
};

class URLSession {
public:
    // The session keeps its delegate alive while one of its tasks runs.
    static std::shared_ptr<URLSession> make(URLSessionConfiguration configuration,
                                            std::weak_ptr<URLSessionDownloadDelegate> delegate);
    ~URLSession();
    URLSession(const URLSession&) = delete;
    URLSession& operator=(const URLSession&) = delete;

    // A plain GET that writes the body to a temporary file.
    std::shared_ptr<URLSessionDownloadTask> downloadTask(const std::string& url);

    const URLSessionConfiguration& configuration() const noexcept { return configuration_; }

private:
    URLSession(URLSessionConfiguration configuration,
               std::weak_ptr<URLSessionDownloadDelegate> delegate);

    URLSessionConfiguration configuration_;
    std::shared_ptr<SessionWorker> worker_;
};

}  // namespace qv_platform
