#include "FileManager+Quaratine.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <semaphore>
#include <thread>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "qv_platform/user_unix_task.hpp"

namespace qv_installer {
namespace {

using qv_core_logging::AssertLogSafe;
using qv_core_logging::domainCodeString;

constexpr std::string_view kFunction = "setQuarantineAsNone(at:recursive:)";
constexpr std::string_view kAttribute = "com.apple.quarantine";
constexpr std::string_view kAbsentMarker = "No such xattr: com.apple.quarantine";
constexpr auto kTimeOut = std::chrono::seconds(8);

std::string describe(const qv_platform::TaskError& error) { return domainCodeString(error.domain, error.code); }

}  // namespace

bool setQuarantineAsNone(const std::filesystem::path& at, bool recursive) {
    auto created = qv_platform::UserUnixTask::create(qv_platform::systemToolPath("QV_XATTR_TOOL", "qv-xattr"));
    if (const auto* error = std::get_if<qv_platform::TaskError>(&created)) {
        qv_core_logging::CoreLogError("Quarantine removal failed due to %@", kFunction,
                                      {AssertLogSafe(describe(*error))});
        return false;
    }
    auto task = std::get<std::shared_ptr<qv_platform::UserUnixTask>>(created);

    // Shared with the completion handler, which may run after a timed-out caller has left.
    auto semaphore = std::make_shared<std::binary_semaphore>(0);
    auto result = std::make_shared<std::atomic<bool>>(true);
    auto pipe = std::make_shared<qv_platform::Pipe>();
    auto output = std::make_shared<std::promise<std::string>>();
    std::shared_future<std::string> collected = output->get_future().share();
    if (!pipe->valid()) {
        qv_core_logging::CoreLogError("Quarantine removal failed due to %@", kFunction,
                                      {AssertLogSafe(domainCodeString(qv_platform::kTaskPosixErrorDomain, EMFILE))});
        return false;
    }
    task->setStandardError(pipe);
    task->setStandardOutput(pipe);

    std::vector<std::string> arguments;
    if (recursive) {
        qv_core_logging::CoreLogInfo("Attempting recursive quarantine removal", kFunction);
        arguments = {"-r", "-d", std::string(kAttribute), at.string()};
    } else {
        qv_core_logging::CoreLogInfo("Attempting quarantine removal", kFunction);
        arguments = {"-d", std::string(kAttribute), at.string()};
    }

    // The output is collected while the tool runs: a recursive run reports every item without
    // the attribute, and a pipe read only after the tool's end would fill up and stall it.
    try {
        std::thread([pipe, output] {
            std::string buffer;
            for (std::string data = pipe->availableData(); !data.empty(); data = pipe->availableData())
                buffer += data;
            output->set_value(std::move(buffer));
        }).detach();
    } catch (const std::system_error& error) {
        qv_core_logging::CoreLogError("Quarantine removal failed due to %@", kFunction,
                                      {AssertLogSafe(domainCodeString(error.code()))});
        return false;
    }

    task->execute(arguments, [semaphore, result, collected](std::optional<qv_platform::TaskError> error) {
        if (error) {
            *result = false;
            qv_core_logging::CoreLogError("Failed to execute quarantine removal task: %@", kFunction,
                                          {AssertLogSafe(describe(*error))});
            semaphore->release();
            return;
        }
        const std::string& buffer = collected.get();
        if (const auto text = qv_platform::decodeUtf8(buffer); text && !text->empty()) {
            if (text->find(kAbsentMarker) != std::string::npos) {
                qv_core_logging::CoreLogDebug("Quarantine was not present", kFunction);
            } else {
                // The tool's last line end is not part of what it said.
                const std::string_view said = std::string_view(*text).substr(0, text->find_last_not_of('\n') + 1);
                qv_core_logging::CoreLogError("Quarantine removal failed: %@", kFunction, {AssertLogSafe(said)});
                *result = false;
            }
        }
        semaphore->release();
    });

    if (!semaphore->try_acquire_for(kTimeOut)) {
        qv_core_logging::CoreLogError("Quarantine removal timed out", kFunction);
        return false;
    }
    return *result;
}

}  // namespace qv_installer
