#pragma once
// Hooks for tests that need a fresh process state. Not for production code.

#include <qv_config/export.hpp>

namespace qv_localization::seams {

// Empties the set-once cell of the first detected locale, as at process start. A pointer that
// app_default_locale_for_telemetry gave earlier sees the next detection's locale. Call it only
// while no other thread uses the framework.
QV_API void forget_detected_locale() noexcept;

}  // namespace qv_localization::seams
