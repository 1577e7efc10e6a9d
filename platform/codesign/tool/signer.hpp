#pragma once
// Signing bundles for the code-signing layer: the work behind qv-codesign.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "qv_platform/codesign_manifest.hpp"

namespace qv_codesign_tool {

struct SignOptions {
    std::filesystem::path privateKey;  // unused for an ad hoc signature
    bool adhoc = false;
    std::optional<std::string> identifier;  // else the Info.plist's, else the folder's name
    std::optional<std::string> teamIdentifier;
    std::uint32_t flags = 0;
    bool platformAnchor = false;
    std::vector<qv_platform::codesign::CertificateMarkers> certificates;  // leaf first
    bool deep = false;  // sign nested code first, inside out, with the same options
};

// Empty on success, else what went wrong. A name in the bundle or a link's text that is not UTF-8
// ends it before anything is changed. After any other error the bundle holds no signature of its
// own (the previous one is gone), and never a part of one; with `deep`, nested code signed before
// the error keeps its new signature.
std::string signBundle(const std::filesystem::path& bundle, const SignOptions& options);
std::string generateKeyPair(const std::filesystem::path& privatePem, const std::filesystem::path& publicPem);

}  // namespace qv_codesign_tool
