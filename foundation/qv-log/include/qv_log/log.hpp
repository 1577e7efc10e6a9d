#pragma once
// The logging front end.
//
// Log calls
//   QV_ERROR, QV_WARN, QV_INFO, QV_DEBUG and QV_TRACE take a target and the pieces of a message:
//
//     QV_INFO("XQ:qv-localization/src/lib:226",
//             "detected locale from QV_LOCALE: '", qv_log::LogDisplay(value), "'");
//
//   - The target is a constant naming the call site: "XQ:", the library's source path, ":" and the
//     line. Write it out at the call site; it is never derived from __FILE__ or __LINE__.
//   - Pieces are constant text (string literals) and values wrapped in qv_log::LogDisplay, which
//     writes a value through its qv_log::Loggable form, so redaction applies uniformly. Other bare
//     values do not compile.
//   - While the level is off (always, until a logger starts) the macro evaluates no argument:
//     it compares the level with the process-wide maximum and returns.
//   - Nothing is formatted at the call site; the logger writes the pieces straight into its output.
//
// Making a type loggable (from any library): specialise qv_log::Loggable beside the type, as
// qv_localization/supported_locales.hpp does:
//
//     template <> struct qv_log::Loggable<qv_localization::SupportedLocales> {
//         static bool format(qv_log::Formatter& out, qv_localization::SupportedLocales v) {
//             return out.write(variant_name(v));  // false only when out fails
//         }
//     };
//
// Timing an operation
//     qv_log::Performance timer("XQ:qv-localization/src/lib:220", "detecting locale for localization");
//   With no threshold the timer only writes its two trace lines (">operation", "<operation (0.004s)").
//
// Starting a logger (nothing in the framework does; callers do)
//     auto handle = qv_log::LoggerInitializer().write_to_directory(dir).try_init();
#include <qv_log/breadcrumb.hpp>
#include <qv_log/error_logger.hpp>
#include <qv_log/errors.hpp>
#include <qv_log/facade.hpp>
#include <qv_log/ffi.hpp>
#include <qv_log/format.hpp>
#include <qv_log/io_error.hpp>
#include <qv_log/level.hpp>
#include <qv_log/log_spec.hpp>
#include <qv_log/loggable.hpp>
#include <qv_log/logger_initializer.hpp>
#include <qv_log/performance.hpp>
#include <qv_log/thread.hpp>
#include <qv_log/wrappers.hpp>
