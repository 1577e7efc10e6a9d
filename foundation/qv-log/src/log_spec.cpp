/*
 * Parses a comma-separated list of prefix=level entries and answers which level applies to a log
 * target. Parsing leaves the entries sorted with the longest prefix first, and the lookup relies
 * on that order to stop at its first match.
 */
#include <qv_log/log_spec.hpp>

#include <algorithm>

// The log-spec syntax is the small subset the framework writes, parsed here rather than by a
// logging library so that "longest prefix wins, no match drops" holds exactly.
namespace qv_log {
namespace {

std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

// Blank entries are skipped, so empty text gives a spec that turns everything off. The first bad
// entry fails the whole parse.
qv_base::Result<LogSpec, LogSpecError> LogSpec::parse(std::string_view text) {
    LogSpec spec;
    while (true) {
        std::size_t comma = text.find(',');
        std::string_view entry = trim(text.substr(0, comma));
        if (!entry.empty()) {
            // Splitting at the last '=' lets a prefix contain one: "a=b=info" sets prefix "a=b" to
            // INFO. "=warn" has an empty prefix, which matches every target.
            std::size_t eq = entry.rfind('=');
            if (eq == std::string_view::npos)
                return qv_base::Err{LogSpecError{"entry '" + std::string(entry) + "' has no '=' and level"}};
            std::string_view prefix = trim(entry.substr(0, eq));
            std::string_view level_text = trim(entry.substr(eq + 1));
            auto level = parse_level_filter(level_text);
            if (!level)
                return qv_base::Err{LogSpecError{"unknown level '" + std::string(level_text) + "' in entry '" +
                                                std::string(entry) + "'"}};
            auto same = std::find_if(spec.entries_.begin(), spec.entries_.end(),
                                     [&](const Entry& e) { return e.prefix == prefix; });
            // A repeated prefix overwrites the earlier level, so "a=info,a=debug" ends as DEBUG.
            if (same != spec.entries_.end()) same->level = *level;
            else spec.entries_.push_back(Entry{std::string(prefix), *level});
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    std::stable_sort(spec.entries_.begin(), spec.entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.prefix.size() > b.prefix.size(); });
    return spec;
}

// With "=warn,net=debug,net::io=off", target "net::io::tcp" gets OFF, "net::dns" DEBUG and "ui"
// WARN. The match is by characters, so "network" also falls under "net".
LevelFilter LogSpec::level_for(std::string_view target) const noexcept {
    for (const auto& entry : entries_) {
        const std::string& p = entry.prefix;
        // The first character settles most mismatches without a full comparison.
        if (p.empty() || (target.size() >= p.size() && target[0] == p[0] && target.compare(0, p.size(), p) == 0))
            return entry.level;
    }
    return LevelFilter::Off;
}

// An upper bound over all entries, and Off when there are none.
LevelFilter LogSpec::max_level() const noexcept {
    LevelFilter max = LevelFilter::Off;
    for (const auto& entry : entries_) max = std::max(max, entry.level);
    return max;
}

}  // namespace qv_log
