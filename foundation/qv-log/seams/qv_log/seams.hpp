#pragma once
#include <memory>
#include <optional>
#include <string>

#include <qv_config/export.hpp>
#include <qv_log/facade.hpp>

// Hooks for tests that need a fresh process state. Not for production code.
namespace qv_log::seams {

// Removes the installed logger and sets the maximum level to off; returns the logger.
QV_API std::shared_ptr<Logger> uninstall_logger();

// Replaces what QV_UNREDACT_LOGS was read as (nullopt: the variable unset).
QV_API void override_unredact(std::optional<std::string> value);

}  // namespace qv_log::seams
