#pragma once
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <qv_config/export.hpp>
#include <qv_log/facade.hpp>

namespace qv_log {

// A compiled file's name as log targets show it: relative to the root of the source tree and
// without its extension ("foundation/qv-log/src/lib"). A name outside the tree keeps its folders.
QV_API std::string_view source_path(std::string_view compiled_name) noexcept;

// The caller's place: its source path relative to the root of the source tree and its line.
struct SourcePlace {
    std::string_view file;
    std::uint32_t line;
};

// Writes one error as one log record whose target names the caller's place.
template <IsLoggable E>
struct ErrorLogger {
    Level level;
    E error;
    std::optional<std::string_view> message;

    // Logs under the place of the call, taken implicitly. The builtins are what
    // std::source_location::current() stands on; clang 14 with this standard library lacks
    // <source_location>, and both compilers have the builtins.
    void print(const char* file = __builtin_FILE(), std::uint32_t line = __builtin_LINE()) const {
        print(SourcePlace{source_path(file), line});
    }

    // For a caller that logs under a fixed, documented place instead of its own.
    void print(SourcePlace caller) const {
        if (!level_passes(level)) return;
        std::string target;
        target.reserve(4 + caller.file.size() + 11);
        target.append("XQ:").append(caller.file).push_back(':');
        char digits[12];
        target.append(digits, std::to_chars(digits, digits + sizeof digits, caller.line).ptr);
        if (message) {
            __private_api_log(target, level, format_args(*message, ": ", LogDisplay<E>(error)));
        } else {
            __private_api_log(target, level, format_args(LogDisplay<E>(error)));
        }
    }
};

}  // namespace qv_log
