#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <qv_config/export.hpp>
#include <qv_log/level.hpp>
#include <qv_base/result.hpp>

namespace qv_log {

struct LogSpecError {
    std::string message;
};

// Which targets log at which level: comma-separated entries "prefix=level", level one of error,
// warn, info, debug, trace or off in any letter case; blanks around entries and empty entries are
// ignored, and a later entry for the same prefix replaces an earlier one. A record passes when
// the entry with the longest prefix of its target lets its level through; a target that no
// entry matches is dropped.
class QV_API LogSpec {
public:
    struct Entry {
        std::string prefix;
        LevelFilter level;
    };

    static qv_base::Result<LogSpec, LogSpecError> parse(std::string_view text);

    LevelFilter level_for(std::string_view target) const noexcept;
    bool enabled(Level level, std::string_view target) const noexcept { return passes(level, level_for(target)); }
    // The most verbose level of any entry.
    LevelFilter max_level() const noexcept;
    // Longest prefix first.
    const std::vector<Entry>& entries() const noexcept { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace qv_log
