/*
 * Takes log messages from a client, either picked from a fixed table or given as free text, and
 * hands them to the logging facade. A message arrives as a JSON object with a type and, for free
 * text, a content field; read checks it and builds the ClientLogMessage that client_log then
 * writes. level_enabled answers beforehand whether a record would pass, and looks at the target
 * filter as well as the global level.
 */
#include <qv_log/ffi.hpp>

#include <array>

#include <qv_log/facade.hpp>

namespace qv_log {
namespace {

struct Variant {
    std::string_view name;
    std::string_view text;
};

// The rows must stand in the order of Kind: read casts a row's index to a Kind, and text() and
// variant_name() index the table with it. Swapping two rows still compiles but logs the wrong
// sentence.
constexpr std::array<Variant, ClientLogMessage::kVariantCount> kVariants = {{
    {"LockManagerStarted", "Lock Manager started."},
    {"LockManagerStopped", "Lock Manager stopped."},
    {"LockManagerLocking", "Lock Manager locking."},
    {"DeviceLocked", "Device locked. Locking."},
    {"SystemIdle", "System is idle. Locking."},
    {"AddAccountFromDroppedFileFailed", "Failed to add account from dropped file."},
    {"SystemAuthNotSetUp", "Could not unlock with system auth: system lock key has not been set up."},
    {"SaveWindowStateFailed", "Could not save window state."},
    {"WindowStateAfterDestroyOnBeforeQuit",
     "Attempted to update the window state after it was destroyed. Caused by app before-quit event."},
    {"WindowStateAfterDestroyOnWindowClose",
     "Attempted to update the window state after it was destroyed. Caused by window close event."},
    {"WindowStateAfterDestroyOnShuttingDown",
     "Attempted to update the window state after it was destroyed. Caused by core ShuttingDown event."},
    {"SettingsFileChanged", "Settings file changed."},
    {"SettingsFileLoadFailed", "Unable to load Settings file."},
    {"SettingsFileWatchFailed", "Could not watch settings file for changes."},
    {"ViewParamsHashParseFailed", "Failed to parse view params hash."},
    {"CoreInitFailed", "Failed to initialize core library."},
    {"CoreInvocationFailed", "Core invocation failed."},
    {"JsonDeserializeFailed", "Failed to deserialize from JSON."},
    {"ClientStarting", "Client starting."},
    {"AlreadyRunning", "Quorvel is already running, closing."},
    {"CrashReportsDetected", "Crash reports detected"},
    {"UnhandledClientAction", "Unhandled client action"},
    {"DesktopCaptureFailed", "Could not capture the desktop."},
    {"InaccessibleAccount", "Inaccessible account"},
    {"Custom", ""},
}};

// Builds the list of accepted names for the unknown variant error, each in backquotes and
// separated by commas.
std::string variant_list() {
    std::string list;
    for (const auto& v : kVariants) {
        if (!list.empty()) list += ", ";
        list.append("`").append(v.name).append("`");
    }
    return list;
}

}  // namespace

ClientLogMessage ClientLogMessage::custom(std::string text) {
    ClientLogMessage message(Kind::Custom);
    message.custom_ = std::move(text);
    return message;
}

std::string_view ClientLogMessage::text() const noexcept {
    // This view points into the message's own string and is valid only while the message lives
    // unchanged; the other kinds return text from the static table.
    if (kind_ == Kind::Custom) return custom_;
    return kVariants[static_cast<std::size_t>(kind_)].text;
}

std::string_view variant_name(ClientLogMessage::Kind kind) noexcept {
    return kVariants[static_cast<std::size_t>(kind)].name;
}

qv_base::json::ReadResult<ClientLogMessage> ClientLogMessage::read(const qv_base::json::Value& value) {
    namespace json = qv_base::json;
    if (!value.is_object()) return qv_base::Err{json::invalid_type(value, expecting)};
    const json::Value* tag = nullptr;
    const json::Value* content = nullptr;
    // The loop only notes where the fields are, so type and content may come in either order. An
    // unknown key fails at once, even before a missing type is noticed.
    for (const auto& [key, field] : value.items()) {
        if (key == "type") tag = &field;
        else if (key == "content") content = &field;
        else return qv_base::Err{json::unknown_field(key, "`type`, `content`")};
    }
    if (!tag) return qv_base::Err{json::missing_field("type")};
    if (!tag->is_string()) return qv_base::Err{json::invalid_type(*tag, "variant identifier")};
    const auto& name = tag->get_ref<const std::string&>();
    std::size_t index = 0;
    while (index < kVariants.size() && kVariants[index].name != name) ++index;
    if (index == kVariants.size()) return qv_base::Err{json::unknown_variant(name, variant_list())};
    auto kind = static_cast<Kind>(index);
    if (kind == Kind::Custom) {
        // Free text needs a string: a missing content and a null one are both refused, with
        // different errors.
        if (!content) return qv_base::Err{json::missing_field("content")};
        if (!content->is_string()) return qv_base::Err{json::invalid_type(*content, "a string")};
        return custom(content->get<std::string>());
    }
    // The fixed messages take no content, but an explicit null counts as none. SystemIdle with
    // content null is accepted, while SystemIdle with content "x" is an error.
    if (content && !content->is_null())
        return qv_base::Err{json::invalid_type(*content, "unit variant ClientLogMessage::" + name)};
    return ClientLogMessage(kind);
}

void client_log(std::string_view target, Level level, ClientLogMessage message) {
    if (!level_passes(level)) return;  // the message (and its text) is freed on return
    if (message.kind() == ClientLogMessage::Kind::Custom) {
        // A client's text is shown as a value, never read as a format.
        std::string_view text = message.text();
        // The view stays valid during the call because message is a parameter and lives until this
        // function returns.
        __private_api_log(target, level, format_args(LogDisplay(text)));
    } else {
        __private_api_log(target, level, format_args(message.text()));
    }
}

bool level_enabled(std::string_view target, std::string_view level_name) {
    auto level = parse_level(level_name);
    // An unknown level name counts as disabled. The global limit is tested first, so the logger is
    // asked only about levels that could pass.
    if (!level || !level_passes(*level)) return false;
    Logger* installed = logger();
    return installed && installed->enabled(*level, target);
}

}  // namespace qv_log
