/*
 * Keeps the process's one logger and the global level limit, and passes records to that logger. A
 * record first meets the level check, then a lock-free pointer load, and is handled on the calling
 * thread. Installing and removing go through one mutex.
 */
#include <qv_log/facade.hpp>

#include <mutex>

#include <qv_log/seams.hpp>

namespace qv_log {
namespace {

// The installed logger. Readers load the raw pointer without a lock; the owner stays alive in
// g_owner for the rest of the process (or until a test removes it).
std::atomic<Logger*> g_logger{nullptr};
std::mutex g_install_mutex;
std::shared_ptr<Logger> g_owner;

constexpr std::string_view kFrontEndFile = "foundation/qv-log/src/facade.cpp";

}  // namespace

std::atomic<std::uint8_t> MAX_LEVEL{0};

Logger::~Logger() = default;

void set_max_level(LevelFilter filter) noexcept {
    MAX_LEVEL.store(static_cast<std::uint8_t>(filter), std::memory_order_relaxed);
}

bool set_logger(std::shared_ptr<Logger> logger) {
    if (!logger) return false;
    std::lock_guard lock(g_install_mutex);
    // The first logger wins; a later one is refused and the first stays in place.
    if (g_owner) return false;
    g_owner = std::move(logger);
    // The release store pairs with the acquire load in logger(), so a thread that sees the pointer
    // also sees the finished object.
    g_logger.store(g_owner.get(), std::memory_order_release);
    return true;
}

Logger* logger() noexcept { return g_logger.load(std::memory_order_acquire); }

void detail::log_record(std::string_view target, Level level, const Arguments& message, std::string_view module_path,
                        std::uint32_t line) {
    if (!level_passes(level)) return;
    Logger* installed = logger();
    if (!installed) return;
    installed->log(Record{LoggableArguments(message), level, target, module_path, kFrontEndFile, line});
}

void __private_api_log(std::string_view target, Level level, const Arguments& message) {
    detail::log_record(target, level, message, "qv_log::private", __LINE__);
}

std::shared_ptr<Logger> seams::uninstall_logger() {
    std::lock_guard lock(g_install_mutex);
    set_max_level(LevelFilter::Off);
    g_logger.store(nullptr, std::memory_order_release);
    // Ownership goes to the caller, so the logger is not destroyed under the mutex.
    return std::exchange(g_owner, nullptr);
}

}  // namespace qv_log
