#pragma once
// Runs the launch-control tool (qv-launchctl beside the installer, or the tool the setting
// QV_LAUNCHCTL_TOOL names) and returns its standard output.

#include <string>
#include <variant>
#include <vector>

#include "qv_platform/user_unix_task.hpp"

namespace qv_installer {

// The tool's standard output as UTF-8 text (empty when there was none or it is not UTF-8), or
// the error of setting up the task or of running it when reported before the output ended.
// The exit status plays no part. Blocks until the tool's standard output ends.
std::variant<std::string, qv_platform::TaskError> runLaunchctl(const std::vector<std::string>& arguments);

}  // namespace qv_installer
