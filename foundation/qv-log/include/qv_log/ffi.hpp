#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <qv_config/export.hpp>
#include <qv_log/level.hpp>
#include <qv_base/json.hpp>

namespace qv_log {

// An event a client names by a small value instead of sending its text, or a free text.
class QV_API ClientLogMessage {
public:
    enum class Kind : std::uint8_t {
        LockManagerStarted,
        LockManagerStopped,
        LockManagerLocking,
        DeviceLocked,
        SystemIdle,
        AddAccountFromDroppedFileFailed,
        SystemAuthNotSetUp,
        SaveWindowStateFailed,
        WindowStateAfterDestroyOnBeforeQuit,
        WindowStateAfterDestroyOnWindowClose,
        WindowStateAfterDestroyOnShuttingDown,
        SettingsFileChanged,
        SettingsFileLoadFailed,
        SettingsFileWatchFailed,
        ViewParamsHashParseFailed,
        CoreInitFailed,
        CoreInvocationFailed,
        JsonDeserializeFailed,
        ClientStarting,
        AlreadyRunning,
        CrashReportsDetected,
        UnhandledClientAction,
        DesktopCaptureFailed,
        InaccessibleAccount,
        Custom,
    };
    static constexpr std::size_t kVariantCount = 25;

    // A variant without content; Custom gives an empty text.
    explicit ClientLogMessage(Kind kind) : kind_(kind) {}
    static ClientLogMessage custom(std::string text);

    Kind kind() const noexcept { return kind_; }
    // The fixed text of the variant, or the carried text of Custom.
    std::string_view text() const noexcept;

    // Adjacently tagged: {"type": "ClientStarting"} or {"type": "Custom", "content": "…"}.
    static constexpr std::string_view expecting = "adjacently tagged enum ClientLogMessage";
    static qv_base::json::ReadResult<ClientLogMessage> read(const qv_base::json::Value& value);

private:
    Kind kind_;
    std::string custom_;
};

QV_API std::string_view variant_name(ClientLogMessage::Kind kind) noexcept;

// Writes the message at the level under the client's target, when the level is on.
QV_API void client_log(std::string_view target, Level level, ClientLogMessage message);
// Whether a record of that level (a level name in any letter case) and target would be written.
QV_API bool level_enabled(std::string_view target, std::string_view level_name);

}  // namespace qv_log
