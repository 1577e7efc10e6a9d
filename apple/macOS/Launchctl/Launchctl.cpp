#include "Launchctl.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace qv_installer {

std::variant<std::string, qv_platform::TaskError> runLaunchctl(const std::vector<std::string>& arguments) {
    auto created = qv_platform::UserUnixTask::create(qv_platform::systemToolPath("QV_LAUNCHCTL_TOOL", "qv-launchctl"));
    if (auto* error = std::get_if<qv_platform::TaskError>(&created)) return *error;
    auto task = std::get<std::shared_ptr<qv_platform::UserUnixTask>>(created);

    auto output = std::make_shared<qv_platform::Pipe>();
    auto errors = std::make_shared<qv_platform::Pipe>();
    task->setStandardOutput(output);
    task->setStandardError(errors);

    struct ErrorSlot {
        std::mutex mutex;
        std::optional<qv_platform::TaskError> error;
    };
    auto slot = std::make_shared<ErrorSlot>();
    task->execute(arguments, [slot](std::optional<qv_platform::TaskError> error) {
        if (!error) return;
        std::lock_guard lock(slot->mutex);
        slot->error = std::move(error);
    });

    // Standard error is drained and dropped, so a tool with much to complain about cannot block
    // before its standard output ends.
    try {
        std::thread([errors] {
            while (!errors->availableData().empty()) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }

    std::string buffer;
    for (std::string data = output->availableData(); !data.empty(); data = output->availableData()) buffer += data;

    {
        std::lock_guard lock(slot->mutex);
        if (slot->error) return *slot->error;
    }
    if (buffer.empty()) return std::string();
    return qv_platform::decodeUtf8(buffer).value_or(std::string());
}

}  // namespace qv_installer
