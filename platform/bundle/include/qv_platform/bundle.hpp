#pragma once
// An application bundle and its information dictionary (Contents/Info.plist, XML or binary
// property list). The main bundle is the one that holds the running executable at
// <name>.app/Contents/MacOS/<executable>.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qv_platform {

class Bundle {
public:
    // The bundle at the path; the information dictionary is absent when Contents/Info.plist is
    // missing or is not a property list whose root is a dictionary.
    static Bundle at(const std::filesystem::path& bundlePath);

    // The bundle of the running program, read once. A program outside a bundle gets its
    // executable's folder, as a bundle without information.
    static const Bundle& main();

    const std::filesystem::path& bundleURL() const noexcept { return url_; }
    bool hasInfoDictionary() const noexcept { return hasInfo_; }

    // The value of a top-level key when it is a text; none when the key is missing, holds
    // another kind of value, or there is no information dictionary.
    std::optional<std::string> infoString(std::string_view key) const;

    // Contents/MacOS/<CFBundleExecutable>, or none without that key.
    std::optional<std::filesystem::path> executableURL() const;

    // Parses property-list bytes (XML or binary); exposed for tests of malformed input.
    static std::optional<std::map<std::string, std::string, std::less<>>> parseInfoStrings(
        std::string_view data);

private:
    std::filesystem::path url_;
    bool hasInfo_ = false;
    std::map<std::string, std::string, std::less<>> strings_;
};

// <bundle>.app for an executable at <bundle>.app/Contents/MacOS/<name>; otherwise none.
std::optional<std::filesystem::path> bundlePathForExecutable(const std::filesystem::path& exe);

}  // namespace qv_platform
