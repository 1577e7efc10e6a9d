#include "qv_platform/bundle.hpp"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

namespace qv_platform {
namespace {

struct PlistDeleter {
    void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<std::map<std::string, std::string, std::less<>>> Bundle::parseInfoStrings(
    std::string_view data) {
    if (data.empty() || data.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    plist_t raw = nullptr;
    plist_from_memory(data.data(), static_cast<std::uint32_t>(data.size()), &raw);
    PlistPtr root(raw);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) return std::nullopt;

    std::map<std::string, std::string, std::less<>> strings;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root.get(), &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root.get(), it, &key, &value);
        if (!value) {
            std::free(key);
            break;
        }
        if (key && plist_get_node_type(value) == PLIST_STRING) {
            char* text = nullptr;
            plist_get_string_val(value, &text);
            if (text) strings.emplace(key, text);
            std::free(text);
        }
        std::free(key);
    }
    std::free(it);
    return strings;
}

Bundle Bundle::at(const std::filesystem::path& bundlePath) {
    Bundle bundle;
    bundle.url_ = bundlePath;
    if (const auto data = readFile(bundlePath / "Contents" / "Info.plist")) {
        if (auto strings = parseInfoStrings(*data)) {
            bundle.hasInfo_ = true;
            bundle.strings_ = std::move(*strings);
        }
    }
    return bundle;
}

const Bundle& Bundle::main() {
    static const Bundle instance = [] {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return Bundle{};
        if (const auto bundlePath = bundlePathForExecutable(exe)) return at(*bundlePath);
        Bundle plain;
        plain.url_ = exe.parent_path();
        return plain;
    }();
    return instance;
}

std::optional<std::string> Bundle::infoString(std::string_view key) const {
    const auto it = strings_.find(key);
    if (it == strings_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::filesystem::path> Bundle::executableURL() const {
    const auto name = infoString("CFBundleExecutable");
    if (!name || name->empty() || name->find('/') != std::string::npos || *name == "." ||
        *name == "..")
        return std::nullopt;
    return url_ / "Contents" / "MacOS" / *name;
}

std::optional<std::filesystem::path> bundlePathForExecutable(const std::filesystem::path& exe) {
    const auto macos = exe.parent_path();
    const auto contents = macos.parent_path();
    const auto bundle = contents.parent_path();
    if (macos.filename() != "MacOS" || contents.filename() != "Contents" ||
        bundle.extension() != ".app")
        return std::nullopt;
    return bundle;
}

}  // namespace qv_platform
