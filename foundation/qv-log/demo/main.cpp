// Demonstrates the logging front end: starts the logger on standard error, writes one record and
// times one operation that runs past its threshold.
#include <chrono>
#include <thread>

#include <qv_log/log.hpp>

int main() {
    // Trace level, so the timer's start and end lines show; no files, standard error only.
    auto handle = qv_log::LoggerInitializer().level(qv_log::Level::Trace).log_to_file(false).init();

    const std::string_view user_file = "/home/someone/notes.txt";
    QV_INFO("XQ:foundation/qv-log/demo/main:13", "logger started; a path is shown as ",
            qv_log::LogDisplay(user_file));
    auto failure = qv_log::IoError::custom(qv_log::IoErrorKind::Other, std::string(user_file));
    QV_WARN("XQ:foundation/qv-log/demo/main:16", "an I/O error carrying user content: ",
            qv_log::LogDisplay(failure));
    {
        qv_log::Performance timer("XQ:foundation/qv-log/demo/main:19", "demo operation",
                                  qv_log::Duration{0, 10'000'000});
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    handle.flush();
    return 0;
}
