// A command's run: what every command takes, the variables of its folders and names, the run
// itself, and the records of how it ended (its status by name, and each refusal of its own checks).
#include "PrivilegedRun.hpp"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "ShellCommandWithAuthorization.hpp"
#include "qv_platform/authorization.hpp"

namespace qv_installer::detail {
using qv_core_logging::AssertLogSafe;
using qv_core_logging::CoreLogError;
using qv_core_logging::CoreLogInfo;
using qv_core_logging::tilde;

std::string identityText(const ItemIdentity& identity) {
    return std::to_string(identity.device) + kIdentitySeparator + std::to_string(identity.inode);
}

void setIdentityVariable(const char* name, const ItemIdentity& identity) {
    qv_platform::setCommandVariable(name, identityText(identity));
}

void setPathVariable(const char* name, const fs::path& value) {
    qv_platform::setCommandVariable(name, value.lexically_normal().string());
}

std::optional<fs::path> setFolderAndNameVariables(const char* folder, const char* name, const fs::path& item,
                                                  std::string_view function) {
    const fs::path normal = item.lexically_normal();
    const fs::path itemName = normal.filename();
    if (itemName.empty() || itemName == "." || itemName == ".." || !normal.has_parent_path()) {
        CoreLogError("Refusing a privileged step on %@: it names no item in a folder", function,
                     {AssertLogSafe(tilde(item))});
        return std::nullopt;
    }
    qv_platform::setCommandVariable(folder, normal.parent_path().string());
    qv_platform::setCommandVariable(name, itemName.string());
    return normal.parent_path();
}

std::optional<fs::path> setItemVariables(const char* folder, const char* name, const Judged& judged,
                                         std::string_view function) {
    if (!judged.folder) {
        CoreLogError("Refusing a privileged step on %@: its folder does not exist", function,
                     {AssertLogSafe(tilde(judged.path))});
        return std::nullopt;
    }
    const auto parent = setFolderAndNameVariables(folder, name, judged.path, function);
    if (!parent) return std::nullopt;
    setIdentityVariable((std::string(folder) + "_ID").c_str(), identityOf(*judged.folder));
    return parent;
}

namespace {

// The signals that end a command through its traps, each with the status it ends with: HUP:129 and
// so on, as the numbers stand on the system that this build is for.
std::string relayedSignalsVariable() {
    std::string value;
    for (const auto& relayed : kRelayedSignals)
        value += (value.empty() ? "" : " ") + std::string(relayed.name) + ":" + std::to_string(128 + relayed.number);
    return value;
}

// What every command may take besides its folders and names: the run's own account, which its
// tools take on when they run as her, the number of the rename call and the signals' statuses,
// which this build knows for its system, the names of what a killed command left
// (clear_leftovers_or_end), and the statuses of its own checks, which it ends with by these names.
void setVariablesOfEveryCommand() {
    qv_platform::setCommandVariable("USER_UID", std::to_string(getuid()));
    qv_platform::setCommandVariable("USER_GID", std::to_string(getgid()));
    qv_platform::setCommandVariable("RENAMEAT2_CALL", std::to_string(SYS_renameat2));
    // The archive's writer reads access lists and times to the nanosecond, and keeps its central
    // directory in a file without a name, by these calls and this flag; the removal reads access
    // lists where no link is followed, and holds a lease on each file it reads until it unlinks it.
    qv_platform::setCommandVariable("GETXATTR_CALL", std::to_string(SYS_getxattr));
    qv_platform::setCommandVariable("FGETXATTR_CALL", std::to_string(SYS_fgetxattr));
    qv_platform::setCommandVariable("LGETXATTR_CALL", std::to_string(SYS_lgetxattr));
    qv_platform::setCommandVariable("FCNTL_CALL", std::to_string(SYS_fcntl));
    qv_platform::setCommandVariable("STATX_CALL", std::to_string(SYS_statx));
    qv_platform::setCommandVariable("TMPFILE_FLAG", std::to_string(O_TMPFILE));
    qv_platform::setCommandVariable("RELAYED_SIGNALS", relayedSignalsVariable());
    const auto leftovers = leftoverNames();
    qv_platform::setCommandVariable("PART_NAME", leftovers.archivePart);
    qv_platform::setCommandVariable("REMOVED_NAME", leftovers.removedItem);
    for (const auto& status : kCommandStatuses)
        qv_platform::setCommandVariable(std::string(status.name), std::to_string(status.value));
}

}  // namespace

std::vector<fs::path> withLeftovers(const fs::path& folder, std::vector<fs::path> names) {
    const auto leftovers = leftoverNames();
    names.push_back(folder / leftovers.archivePart);
    names.push_back(folder / leftovers.removedItem);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string commandEnd(std::optional<int> status) {
    if (!status) return "no status: it did not run to its end";
    for (const auto& known : kCommandStatuses)
        if (known.value == *status) return std::string(known.name) + " (" + std::to_string(*status) + ")";
    for (const auto& relayed : kRelayedSignals)
        if (128 + relayed.number == *status)
            return "the signal " + std::string(relayed.name) + " (" + std::to_string(*status) + ")";
    return "status " + std::to_string(*status);
}

namespace {

// One record for a folder or item of the step that is no longer the one that was checked, or for
// each name the command had to clear and could not, as its status tells.
void recordRefusalOfTheCommand(std::optional<int> status, std::string_view function, const StepPlaces& places) {
    const fs::path* replaced = nullptr;
    if (status == kFirstFolderReplacedStatus) replaced = &places.first;
    if (status == kSecondFolderReplacedStatus) replaced = &places.second;
    if (status == kMadeFolderReplacedStatus) replaced = &places.made;
    if (replaced && !replaced->empty())
        CoreLogError("Refusing a privileged step in %@: it is no longer the folder that was checked", function,
                     {AssertLogSafe(tilde(*replaced))});
    if (status == kItemReplacedStatus && !places.item.empty())
        CoreLogError("Refusing a privileged step on %@: it is no longer the item that was checked", function,
                     {AssertLogSafe(tilde(places.item))});
    if (status == kHoldsOthersStatus && !places.item.empty())
        CoreLogError("Leaving %@: it holds items of another account's, which neither the user nor the superuser's "
                     "steps remove; an administrator can remove it",
                     function, {AssertLogSafe(tilde(places.item))});
    if (status == kToolNotStartedStatus)
        CoreLogError("Cannot take a privileged step: a tool of its command could not be started (the system gave it "
                     "no process, or the user's tool could not join her own cgroups)",
                     function);
    if (status == kNameTakenStatus)
        for (const auto& name : places.names)
            if (existsByStat(name))
                CoreLogError("Refusing a privileged step: %@ holds what the installer could not remove", function,
                             {AssertLogSafe(tilde(name))});
}

}  // namespace

std::optional<int> runPrivilegedStep(const PrivilegedCommand& command, std::string_view function,
                                     const StepPlaces& places) {
    setVariablesOfEveryCommand();
    const auto status = runShellCommandWithAuthorizationForExitStatus(
        std::string(kAuthorizationPrompt).c_str(), std::string(command.text).c_str(), command.name);
    if (status == 0) return status;
    CoreLogInfo("The privileged command %@ ended with %@", function,
                {AssertLogSafe(command.name), AssertLogSafe(commandEnd(status))});
    recordRefusalOfTheCommand(status, function, places);
    return status;
}

void beginPrivilegedStep() { qv_platform::clearCommandVariables(); }

std::optional<StepOnItem> beginStepOnItem(const fs::path& at, std::string_view function) {
    beginPrivilegedStep();
    const auto item = judgeOrRefuse(at, function);
    if (!item || !item->item || refusesSuperusersOtherItem(*item, function, true)) return std::nullopt;
    const auto folder = setItemVariables("ITEM_FOLDER", "ITEM_NAME", *item, function);
    if (!folder) return std::nullopt;
    return StepOnItem{*item, *folder};
}

}  // namespace qv_installer::detail
