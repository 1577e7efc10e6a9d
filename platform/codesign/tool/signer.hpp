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

// Empty on success, else what went wrong, naming the path. The bundle's signature, and with `deep`
// those of its nested code, are replaced whole or not at all: everything is read, sealed and
// signed before anything is written, and after a refusal every signature is as it was.
std::string signBundle(const std::filesystem::path& bundle, const SignOptions& options);
std::string generateKeyPair(const std::filesystem::path& privatePem, const std::filesystem::path& publicPem);

}  // namespace qv_codesign_tool
