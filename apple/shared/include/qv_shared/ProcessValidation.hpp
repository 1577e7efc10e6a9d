#pragma once
// Code-signature checks: the installer's check that a downloaded application is intact, hardened
// and signed by the same team as the installer itself, and the checks with which a program of the
// product decides whether another process or a web application may be trusted. No operation
// throws; failures end in a log record and an empty, false or failure result.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qv_platform/codesign.hpp"
#include "qv_shared/Bridging.hpp"
#include "qv_shared/process_validation.h"

namespace qv_shared {

namespace codesign = qv_platform::codesign;

enum class CodeValidationFailure : int {
    unspecified = 0,  // never produced
    invalidStaticCode = 1,
    teamIdMismatch = 2,
    noCodeSignature = 3,
    noRequirement = 4,
    requirementNotSatisfied = 5,
    staticCodeChanged = 6,
    evaluationFailed = 7,
};

constexpr int rawValue(CodeValidationFailure failure) { return -100 - static_cast<int>(failure); }

// A code object together with its kind: a running process or code on disk.
class ClientCode {
public:
    static ClientCode dynamicCode(codesign::CodeRef code) { return ClientCode(std::move(code)); }
    static ClientCode staticCode(codesign::StaticCodeRef code) { return ClientCode(std::move(code)); }

    bool isDynamic() const noexcept { return std::holds_alternative<codesign::CodeRef>(code_); }
    const codesign::CodeRef* dynamic() const noexcept { return std::get_if<codesign::CodeRef>(&code_); }
    const codesign::StaticCodeRef* onDisk() const noexcept { return std::get_if<codesign::StaticCodeRef>(&code_); }

private:
    explicit ClientCode(std::variant<codesign::CodeRef, codesign::StaticCodeRef> code) : code_(std::move(code)) {}
    std::variant<codesign::CodeRef, codesign::StaticCodeRef> code_;
};

// The installer's check of the unpacked application; nothing means it passed.
std::optional<CodeValidationFailure> validateAppMatchesSelf(const std::filesystem::path& at);

codesign::StaticCodeRef codeSignature(const std::filesystem::path& forFile);
codesign::CodeRef codeSignature(pid_t forPid);
codesign::CodeRef codeSignature(std::span<const std::uint8_t> forAuditToken);
codesign::StaticCodeRef staticCodeSignature(const codesign::CodeRef& of);
std::optional<codesign::PlistDict> signingInformation(const codesign::StaticCodeRef& of);
codesign::RequirementRef createRequirement(std::string_view from);
std::optional<CodeValidationFailure> verifyClient(const ClientCode& client, const codesign::RequirementRef& satisfies);
bool verifySignedWithAppleCert(const ClientCode& client);
bool verifySignatureOfSelfMatchesSignature(const ClientCode& of);

// Once-computed values: the running program's own code object and the compiled Apple-certificate
// requirement; each stays empty for the life of the process if its first computation failed.
const codesign::CodeRef& CodeSignature();
const codesign::RequirementRef& appleCertRequirement();
const codesign::RequirementRef& safariWebAppRequirement();

extern const std::string_view kAppleCertRequirementText;
extern const std::string_view kSafariWebAppRequirementText;

// Peer processes.
inline constexpr std::string_view kSignatureValidationErrorDomain = "SignatureValidationErrorDomain";

struct SignatureValidationError {
    std::string domain;
    int code;  // 1: no code object of the process; 2: it failed the same-team check
};

struct ValidatedCode {
    codesign::CodeRef Ok;
};

using ProcessValidationResult = std::variant<ValidatedCode, SignatureValidationError>;

ProcessValidationResult validateProcessCodeSignatureHasMatchingTeamId(const codesign::CodeRef& client);
ProcessValidationResult validateProcessCodeSignatureHasMatchingTeamId(std::span<const std::uint8_t> auditToken);

// The audit token of the peer of a connected Unix-domain socket.
std::optional<std::vector<std::uint8_t>> auditTokenData(int connection);

struct TeamIdentifierLookup {
    enum class Outcome { failure, noTeam, team } outcome;
    std::string teamIdentifier;
};
TeamIdentifierLookup teamIdentifier(const std::filesystem::path& ofBundleAt);

// None when the team identifier holds anything but ASCII letters and digits.
std::optional<std::string> requirementText(const std::optional<std::string>& forTeamId);

std::optional<codesign::PlistDict> getSafariWebAppManifest(pid_t forPid);
bool webAppShimPropertyListIsValid(const codesign::PlistDict& propertyList);
std::string jsonText(const std::map<std::string, std::string>& of, const JSONEncoder& using_);

}  // namespace qv_shared
