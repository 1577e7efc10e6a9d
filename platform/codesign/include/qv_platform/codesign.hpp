#pragma once
// Code signing for bundles on this machine.
//
// A bundle's signature is a manifest in <bundle>/Contents/_CodeSignature (or <bundle>/_CodeSignature
// for a bundle without a Contents folder): the SHA-256 digest of every file, the digest of every
// nested code item's own signature (nested applications, frameworks, services and plug-ins are
// signed on their own, inside out), the signing identifier, the team identifier, the code-signature
// flags and the markers of the certificate chain. The manifest is signed with Ed25519; the public
// key of the trusted anchor is read from the PEM file named by QV_CODESIGN_ANCHOR_KEY. An ad hoc
// signature seals the files but carries no signature, no team and no certificates.
//
// Code objects are shared, reference-counted handles: copying one takes a reference, and the last
// holder to let go frees it.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qv_platform/property_list.hpp"

namespace qv_platform::codesign {

using Status = std::int32_t;

// Status numbers of the code-signing calls; 0 is success.
namespace status {
inline constexpr Status ok = 0;
inline constexpr Status malformedSignature = -67030;  // the manifest cannot be read
inline constexpr Status staticCodeChanged = -67034;   // a running program's file changed on disk
inline constexpr Status reqFailed = -67050;           // the code does not satisfy the requirement
inline constexpr Status reqUnsupported = -67051;      // the requirement uses an unsupported form
inline constexpr Status reqInvalid = -67052;          // the requirement text does not compile
inline constexpr Status nestedCodeInvalid = -67053;   // a nested code item is unsigned or invalid
inline constexpr Status resourcesInvalid = -67054;    // a sealed file changed, is missing or was added
inline constexpr Status signatureFailed = -67061;     // the manifest's signature does not verify
inline constexpr Status notSigned = -67062;           // the code carries no signature at all
inline constexpr Status noSuchCode = -67065;          // the process is gone or was never found
inline constexpr Status staticCodeNotFound = -67068;  // nothing exists at the path
inline constexpr Status invalidFlags = -67070;        // a flag that the call does not know
inline constexpr Status certificateExpired = -67818;  // a certificate of the chain has expired
}  // namespace status

// Flags of the calls.
namespace flags {
inline constexpr std::uint32_t none = 0;
inline constexpr std::uint32_t checkAllArchitectures = 1;  // one architecture per file here
inline constexpr std::uint32_t signingInformation = 2;
inline constexpr std::uint32_t requirementInformation = 4;
inline constexpr std::uint32_t checkNestedCode = 8;
inline constexpr std::uint32_t strictValidate = 16;
inline constexpr std::uint32_t considerExpiration = 0x80000000u;
}  // namespace flags

// Code-signature flags carried in a signature.
inline constexpr std::uint32_t kCodeSignatureAdhoc = 0x2;
inline constexpr std::uint32_t kCodeSignatureRuntime = 0x10000;

// Keys of the signing-information dictionary.
inline constexpr std::string_view kInfoIdentifier = "identifier";
inline constexpr std::string_view kInfoTeamIdentifier = "teamid";
inline constexpr std::string_view kInfoFlags = "flags";
inline constexpr std::string_view kInfoPList = "info-plist";
inline constexpr std::string_view kInfoMainExecutable = "main-executable";
inline constexpr std::string_view kInfoFormat = "format";

// Property-list values: signing information and information dictionaries.
using qv_platform::PlistArray;
using qv_platform::PlistData;
using qv_platform::PlistDate;
using qv_platform::PlistDict;
using qv_platform::PlistValue;
using qv_platform::parsePropertyList;

class DigestMemo;
class StaticCode;
class Code;
class Requirement;
using StaticCodeRef = std::shared_ptr<const StaticCode>;
using CodeRef = std::shared_ptr<const Code>;
using RequirementRef = std::shared_ptr<const Requirement>;

// Code on disk: a bundle folder, or a single file. A path to a bundle's main executable
// (<bundle>/Contents/MacOS/<name>) stands for the bundle.
class StaticCode {
public:
    explicit StaticCode(std::filesystem::path root);
    const std::filesystem::path& path() const noexcept { return root_; }
    // The digests of the files that this object's checks have hashed: a later check reads only
    // the files that changed since.
    DigestMemo& digests() const noexcept { return *digests_; }

private:
    std::filesystem::path root_;
    std::shared_ptr<DigestMemo> digests_;
};

// A running process and the bundle of its executable.
class Code {
public:
    Code(pid_t pid, std::uint64_t startTime, std::filesystem::path staticPath)
        : pid_(pid), startTime_(startTime), staticPath_(std::move(staticPath)) {}
    pid_t pid() const noexcept { return pid_; }
    std::uint64_t startTime() const noexcept { return startTime_; }
    const std::filesystem::path& staticPath() const noexcept { return staticPath_; }

private:
    pid_t pid_;
    std::uint64_t startTime_;  // in clock ticks after boot: tells a reused process id apart
    std::filesystem::path staticPath_;
};

// A compiled requirement.
class Requirement {
public:
    struct Node;
    explicit Requirement(std::shared_ptr<const Node> root) : root_(std::move(root)) {}
    const Node& root() const noexcept { return *root_; }

private:
    std::shared_ptr<const Node> root_;
};

Status createStaticCode(const std::filesystem::path& path, std::uint32_t flags, StaticCodeRef& out);

// The running program. QV_CODESIGN_SELF_BUNDLE names the bundle that stands for the program's
// code (for tests and demos that run outside a signed bundle); without it the bundle of the
// program's own executable, found through /proc.
Status copySelf(std::uint32_t flags, CodeRef& out);

// A running process by its id, or by the bytes of its audit token (see auditTokenForProcess).
Status copyGuestWithPid(pid_t pid, std::uint32_t flags, CodeRef& out);
Status copyGuestWithAuditToken(std::span<const std::uint8_t> token, std::uint32_t flags, CodeRef& out);

// The audit token of a process: its id with its start time, so that a token never names a later
// process that reuses the id. None when the process does not exist.
std::optional<std::vector<std::uint8_t>> auditTokenForProcess(pid_t pid);
// The audit token of the peer of a connected Unix-domain socket.
std::optional<std::vector<std::uint8_t>> auditTokenForSocketPeer(int socketFd);

Status copyStaticCode(const CodeRef& code, std::uint32_t flags, StaticCodeRef& out);

// Accepted flags: checkAllArchitectures, checkNestedCode, strictValidate, considerExpiration.
Status checkStaticValidity(const StaticCodeRef& code, std::uint32_t flags, const RequirementRef& requirement);
// A running process: still the same process, its signature valid, its executable unchanged on
// disk, and the requirement satisfied. Accepted flags: considerExpiration.
Status checkValidity(const CodeRef& code, std::uint32_t flags, const RequirementRef& requirement);

// Accepted flags: signingInformation, requirementInformation. The team identifier and the
// certificates are given only with signingInformation.
Status copySigningInformation(const StaticCodeRef& code, std::uint32_t flags, PlistDict& out);

// Compiles a requirement text. The language: `anchor apple`, `anchor apple generic`,
// `identifier <name>` or `identifier "<name>"`, `certificate leaf|1[field.<oid>]` with an optional
// `exists`, `certificate leaf|1[subject.OU|subject.CN] = "<text>"`, `and`, `or` and parentheses;
// `and` binds tighter than `or`. Anything else fails with status::reqInvalid.
Status createRequirement(std::string_view text, std::uint32_t flags, RequirementRef& out);

}  // namespace qv_platform::codesign
