#include <qv_log/error_logger.hpp>

namespace qv_log {
namespace {

// This file's place in the source tree: what precedes it in the compiled name is the root, as
// the compiler spells it for every file of the same build.
constexpr std::string_view kThisFile = "foundation/qv-log/src/source_place.cpp";

std::string_view source_root() noexcept {
    const std::string_view here = __builtin_FILE();
    if (!here.ends_with(kThisFile)) return {};
    return here.substr(0, here.size() - kThisFile.size());
}

}  // namespace

std::string_view source_path(std::string_view compiled_name) noexcept {
    const std::string_view root = source_root();
    if (!root.empty() && compiled_name.starts_with(root)) compiled_name.remove_prefix(root.size());
    const std::size_t dot = compiled_name.rfind('.');
    const std::size_t slash = compiled_name.rfind('/');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1)) {
        compiled_name.remove_suffix(compiled_name.size() - dot);
    }
    return compiled_name;
}

}  // namespace qv_log
