#pragma once
// Property lists (XML and binary "bplist00"), read strictly because the ones the installer reads
// belong to others: the downloaded bundle's and those of every running program. Anything that is
// not plainly a property list fails as a whole, and nothing in the bytes can stop the process:
// texts must be valid UTF-8 without NUL characters (a NUL would cut a text short and let
// "com.example.app<NUL>x" pass for "com.example.app"), keys of a dictionary must differ,
// nesting is limited, and a binary list may neither share nor loop back to a container.
// Values of kinds the installer never reads (UIDs, sets, 128-bit integers) fail too.
//
// Our own parser rather than a general library: the system's library aborts the process on some
// hostile inputs (UTF-16 texts with NUL characters), and checking a binary list before handing it
// over already takes a full parse.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qv_platform {

struct PlistValue;
using PlistDict = std::map<std::string, PlistValue, std::less<>>;
using PlistArray = std::vector<PlistValue>;
using PlistData = std::vector<std::uint8_t>;
// A date, in seconds after 2001-01-01 00:00:00 UTC, as both formats count it.
struct PlistDate {
    double secondsSince2001 = 0;
    bool operator==(const PlistDate&) const = default;
};
struct PlistValue {
    std::variant<bool, std::int64_t, double, std::string, PlistData, PlistArray, PlistDict, PlistDate> value;
};

// The largest property-list file read; information dictionaries are a few kilobytes.
inline constexpr std::size_t kMaxPropertyListBytes = 4u << 20;
// How deep containers may nest.
inline constexpr int kMaxPropertyListDepth = 64;

// Reads an XML or binary property list; none when the bytes are not one by the rules above.
std::optional<PlistValue> parsePropertyList(std::string_view bytes);

// The text at a key of the top-level dictionary, none when the bytes are not a property list by
// the rules above, the top level is not a dictionary, or the key holds no text. Only that value
// is built: time and memory follow the size of the bytes, not what shared values expand to.
std::optional<std::string> topLevelString(std::string_view bytes, std::string_view key);

// The bytes of a property-list file: a regular file (opened without waiting on a pipe or device
// that a link may name) of at most kMaxPropertyListBytes. None otherwise.
std::optional<std::string> readPropertyListFile(const std::filesystem::path& file);

}  // namespace qv_platform
