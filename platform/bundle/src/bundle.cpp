#include "qv_platform/bundle.hpp"

#include "qv_platform/property_list.hpp"

namespace qv_platform {

std::optional<std::map<std::string, std::string, std::less<>>> Bundle::parseInfoStrings(
    std::string_view data) {
    auto root = parsePropertyList(data);
    auto* dict = root ? std::get_if<PlistDict>(&root->value) : nullptr;
    if (!dict) return std::nullopt;
    std::map<std::string, std::string, std::less<>> strings;
    for (auto& [key, value] : *dict)
        if (auto* text = std::get_if<std::string>(&value.value)) strings.emplace(key, std::move(*text));
    return strings;
}

Bundle Bundle::at(const std::filesystem::path& bundlePath) {
    Bundle bundle;
    bundle.url_ = bundlePath;
    if (const auto data = readPropertyListFile(bundlePath / "Contents" / "Info.plist")) {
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
