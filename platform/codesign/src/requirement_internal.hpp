#pragma once
// Compiled requirements and their evaluation over a verified manifest.

#include <memory>
#include <string>
#include <vector>

#include "qv_platform/codesign.hpp"
#include "qv_platform/codesign_manifest.hpp"

namespace qv_platform::codesign {

struct Requirement::Node {
    enum class Kind { Or, And, AnchorApple, AnchorAppleGeneric, Identifier, CertificateField, CertificateSubject };
    Kind kind = Kind::Or;
    int certificate = 0;  // 0 = leaf, 1 = its issuer
    std::string name;     // identifier, field object identifier or subject attribute
    std::string value;    // the compared text of a subject attribute
    // The terms of an `and` or `or`, kept flat so that long chains never nest deeply.
    std::vector<std::shared_ptr<const Node>> terms;
};

// The manifest's signature must already have been verified against the anchor key.
bool evaluateRequirement(const Requirement& requirement, const Manifest& manifest);

}  // namespace qv_platform::codesign
