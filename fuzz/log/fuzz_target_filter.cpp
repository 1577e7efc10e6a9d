// The log specification parser: never crashes, and what it accepts behaves as a longest-prefix
// filter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <qv_log/log_spec.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto spec = qv_log::LogSpec::parse(text);
    if (!spec) {
        if (spec.error().message.empty()) std::abort();
        return 0;
    }
    const auto& entries = spec->entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && entries[i - 1].prefix.size() < entries[i].prefix.size()) std::abort();  // longest first
        // An entry's own prefix as a target is governed by that entry or a longer one matching it.
        auto level = spec->level_for(entries[i].prefix);
        if (level != entries[i].level) {
            bool longer_match = false;
            for (std::size_t j = 0; j < i; ++j)
                if (std::string_view(entries[i].prefix).substr(0, entries[j].prefix.size()) == entries[j].prefix)
                    longer_match = true;
            if (!longer_match) std::abort();
        }
        if (spec->max_level() < entries[i].level) std::abort();
    }
    spec->level_for(text);
    return 0;
}
