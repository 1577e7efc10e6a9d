// Level parsing, from plain text and from JSON: only the five names in any letter case are levels,
// and a parsed level's name parses back to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <qv_log/level.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto level = qv_log::parse_level(text)) {
        auto name = qv_log::level_name(*level);
        if (text.size() != name.size()) std::abort();
        if (qv_log::parse_level(name) != level) std::abort();
        auto filter = qv_log::parse_level_filter(text);
        if (!filter || static_cast<int>(*filter) != static_cast<int>(*level)) std::abort();
    }
    auto json = qv_base::json::read<qv_log::Level>(text, qv_log::LevelJson::read);
    if (!json && json.error().message.empty()) std::abort();
    return 0;
}
