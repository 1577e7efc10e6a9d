// qv-codesign: signs bundles for the code-signing layer and checks them.
//
//   qv-codesign keygen <private.pem> <public.pem>
//   qv-codesign sign (--key <private.pem> | --adhoc) [--identifier <id>] [--team <team>] [--runtime]
//               [--profile developer-id|app-store|platform|none] [--leaf-field <oid>]...
//               [--issuer-field <oid>]... [--issuer-cn <name>] [--expires <unix time>] [--deep] <bundle>
//   qv-codesign verify [--requirement <text>] <bundle>    (the anchor key from QV_CODESIGN_ANCHOR_KEY)

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "qv_platform/codesign.hpp"
#include "signer.hpp"

namespace {

namespace cs = qv_platform::codesign;
using qv_codesign_tool::SignOptions;

constexpr const char* kDeveloperIdLeaf = "1.2.840.113635.100.6.1.13";
constexpr const char* kDeveloperIdIssuer = "1.2.840.113635.100.6.2.6";
constexpr const char* kAppStoreLeaf = "1.2.840.113635.100.6.1.9";

// Returns the exit status as well as printing, so callers can write `return usage();`. A wrong
// command line thus exits with 2, while a failed signing or check exits with 1.
int usage() {
    std::cerr << "usage: qv-codesign keygen <private.pem> <public.pem>\n"
                 "       qv-codesign sign (--key <private.pem> | --adhoc) [--identifier <id>] [--team <team>]\n"
                 "                   [--runtime] [--profile developer-id|app-store|platform|none]\n"
                 "                   [--leaf-field <oid>]... [--issuer-field <oid>]... [--issuer-cn <name>]\n"
                 "                   [--expires <unix time>] [--deep] <bundle>\n"
                 "       qv-codesign verify [--requirement <text>] <bundle>\n";
    return 2;
}

// The chain a profile stands for: leaf, issuer, anchor.
bool applyProfile(const std::string& profile, SignOptions& options) {
    // `options.certificates` is set only once the name has matched, so an unknown profile returns
    // false with the earlier chain still there. The team must already be in `options`: TEAM1 gives
    // the developer-id leaf the OU TEAM1 and the name "Developer ID Application (TEAM1)".
    std::vector<cs::CertificateMarkers> chain(3);
    const std::string team = options.teamIdentifier.value_or("");
    if (!team.empty()) chain[0].subject["OU"] = team;
    chain[2].subject["CN"] = "Root CA";
    if (profile == "developer-id") {
        chain[0].subject["CN"] = "Developer ID Application (" + team + ")";
        chain[0].fields = {kDeveloperIdLeaf};
        chain[1].subject["CN"] = "Developer ID Certification Authority";
        chain[1].fields = {kDeveloperIdIssuer};
    } else if (profile == "app-store") {
        chain[0].subject["CN"] = "App Store Distribution (" + team + ")";
        chain[0].fields = {kAppStoreLeaf};
        chain[1].subject["CN"] = "Worldwide Developer Relations Certification Authority";
    } else if (profile == "platform") {
        options.platformAnchor = true;
        chain[0].subject["CN"] = "Software Signing";
        chain[1].subject["CN"] = "Apple Code Signing Certification Authority";
    } else if (profile == "none") {
        // An empty chain makes sign() skip its whole block of leaf and issuer changes, which
        // indexes entries 0 and 1.
        chain.clear();
    } else {
        return false;
    }
    options.certificates = std::move(chain);
    return true;
}

int sign(int argc, char** argv) {
    SignOptions options;
    std::string profile = "developer-id";
    std::vector<std::string> leafFields, issuerFields;
    std::optional<std::string> issuerName;
    std::optional<std::int64_t> expires;
    std::string bundle;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches no branch below: it begins with
        // "--", so it is not taken as the bundle either, and usage() answers. A value is taken as
        // it stands, even one that begins with "--".
        const bool hasValue = i + 1 < argc;
        if (arg == "--adhoc") options.adhoc = true;
        else if (arg == "--runtime") options.flags |= cs::kCodeSignatureRuntime;
        else if (arg == "--deep") options.deep = true;
        else if (arg == "--key" && hasValue) options.privateKey = argv[++i];
        else if (arg == "--identifier" && hasValue) options.identifier = argv[++i];
        else if (arg == "--team" && hasValue) options.teamIdentifier = argv[++i];
        else if (arg == "--profile" && hasValue) profile = argv[++i];
        else if (arg == "--leaf-field" && hasValue) leafFields.push_back(argv[++i]);
        else if (arg == "--issuer-field" && hasValue) issuerFields.push_back(argv[++i]);
        else if (arg == "--issuer-cn" && hasValue) issuerName = argv[++i];
        else if (arg == "--expires" && hasValue) expires = std::strtoll(argv[++i], nullptr, 10);
        else if (!arg.starts_with("--") && bundle.empty()) bundle = arg;
        else return usage();
    }
    // The two sides of the comparison are equal when both --adhoc and --key were given (true ==
    // true) and when neither was (false == false), so exactly one must be chosen. The profile is
    // applied after the loop, so --team counts wherever it stood on the command line.
    if (bundle.empty() || (options.adhoc == !options.privateKey.empty()) || !applyProfile(profile, options))
        return usage();
    if (!options.certificates.empty()) {
        auto& leaf = options.certificates[0];
        auto& issuer = options.certificates[1];
        // Fields from the command line are added to the profile's own, whereas --issuer-cn
        // replaces the profile's name. A chain that is not empty has three entries here, so both
        // references are valid.
        leaf.fields.insert(leaf.fields.end(), leafFields.begin(), leafFields.end());
        issuer.fields.insert(issuer.fields.end(), issuerFields.begin(), issuerFields.end());
        if (issuerName) issuer.subject["CN"] = *issuerName;
        if (expires) leaf.notAfter = *expires;
    }
    // An empty string means success; any text is the reason for the refusal.
    if (const auto error = qv_codesign_tool::signBundle(bundle, options); !error.empty()) {
        std::cerr << "qv-codesign: " << error << "\n";
        return 1;
    }
    return 0;
}

int verify(int argc, char** argv) {
    std::string bundle, requirementText;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--requirement" && i + 1 < argc) requirementText = argv[++i];
        else if (!arg.starts_with("--") && bundle.empty()) bundle = arg;
        else return usage();
    }
    if (bundle.empty()) return usage();
    cs::RequirementRef requirement;
    // Without --requirement, or with an empty one, nothing is compiled and the check below gets
    // `requirement` as it was constructed.
    if (!requirementText.empty() && cs::createRequirement(requirementText, cs::flags::none, requirement) != 0) {
        std::cerr << "qv-codesign: the requirement does not compile\n";
        return 1;
    }
    cs::StaticCodeRef code;
    // One status serves both steps: when the code object cannot be created, the check is skipped
    // and the creation's status is the one printed.
    cs::Status st = cs::createStaticCode(bundle, cs::flags::none, code);
    if (st == cs::status::ok)
        st = cs::checkStaticValidity(
            code, cs::flags::checkAllArchitectures | cs::flags::checkNestedCode | cs::flags::strictValidate,
            requirement);
    std::cout << bundle << ": " << (st == cs::status::ok ? "valid" : "invalid, status " + std::to_string(st))
              << "\n";
    return st == cs::status::ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    // With any other number of arguments, keygen matches none of the commands below either and
    // ends in usage().
    if (command == "keygen" && argc == 4) {
        const auto error = qv_codesign_tool::generateKeyPair(argv[2], argv[3]);
        if (!error.empty()) std::cerr << "qv-codesign: " << error << "\n";
        return error.empty() ? 0 : 1;
    }
    if (command == "sign") return sign(argc, argv);
    if (command == "verify") return verify(argc, argv);
    return usage();
}
