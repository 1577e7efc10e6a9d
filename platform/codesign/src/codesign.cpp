/*
 * Finds code on disk or as a running process, validates it against its sealed manifest and reports
 * what its signature says. Validity checks and the information call all start in loadSignature,
 * which reads the manifest and tests its signature. Static validation then compares the whole
 * folder with the manifest and may recurse into nested bundles, while the check of a running
 * process hashes just the main executable. Both end in checkRequirement, so an expiry or
 * requirement failure is reported only once the files have matched. A process is held as id plus
 * start time, and that pair is compared again before it is relied on.
 */
#include "qv_platform/codesign.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "qv_platform/codesign_manifest.hpp"
#include "qv_platform/running_application.hpp"
#include "requirement_internal.hpp"

namespace qv_platform::codesign {
namespace {

namespace fs = std::filesystem;

// Any bit outside these masks is refused with invalidFlags, so a caller never believes that an
// unknown check was made.
constexpr std::uint32_t kValidityFlags =
    flags::checkAllArchitectures | flags::checkNestedCode | flags::strictValidate | flags::considerExpiration;
constexpr std::uint32_t kInformationFlags = flags::signingInformation | flags::requirementInformation;
// Nested code inside nested code inside ...: real bundles need three levels.
constexpr int kMaxNesting = 16;
// Four bytes of process id, four zero bytes, then eight bytes of start time.
constexpr std::size_t kAuditTokenSize = 16;

// An unset variable and an empty one both mean that there is no key, and then only ad hoc
// signatures load successfully.
std::optional<fs::path> anchorKeyPath() {
    const char* path = std::getenv("QV_CODESIGN_ANCHOR_KEY");
    if (!path || !*path) return std::nullopt;
    return fs::path(path);
}

// Stays false both for an ad hoc manifest and for one whose signature failed, so code that tells
// who signed must look at it and not just at the manifest.
struct LoadedSignature {
    Manifest manifest;
    bool verified = false;  // the signature checks out against the anchor key
};

// Reads the bundle's manifest and checks its signature. An ad hoc manifest is accepted unverified:
// it seals the files but, carrying no certificates, satisfies no anchor.
Status loadSignature(const fs::path& bundle, LoadedSignature& out) {
    const auto [bytes, signature] = readSignatureFiles(bundle);
    if (!bytes) return status::notSigned;
    auto manifest = readManifest(*bytes);
    if (!manifest) return status::malformedSignature;
    // Handed over before the signature is tested: on signatureFailed the caller still holds the
    // parsed manifest, which copySigningInformation relies on.
    out.manifest = std::move(*manifest);
    if (out.manifest.adhoc) return status::ok;
    const auto key = anchorKeyPath();
    // The signature is checked over the raw bytes as read, not over a rewritten manifest. A
    // missing signature, a missing key and a mismatch all give the same status.
    if (!signature || !key || !verifyEd25519(*key, *bytes, *signature)) return status::signatureFailed;
    out.verified = true;
    return status::ok;
}

// A certificate without an end date never counts as expired, and the end second itself is still
// valid: with notAfter 1000, the answer is false at 1000 and true at 1001.
bool hasExpiredCertificate(const Manifest& manifest) {
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    for (const auto& cert : manifest.certificates)
        if (cert.notAfter && *cert.notAfter < now) return true;
    return false;
}

// A null requirement asks for nothing. Expiry is tested first, so an expired chain gives
// certificateExpired even where the requirement would fail too.
Status checkRequirement(const Manifest& manifest, std::uint32_t flags, const RequirementRef& requirement) {
    if ((flags & flags::considerExpiration) && hasExpiredCertificate(manifest)) return status::certificateExpired;
    if (requirement && !evaluateRequirement(*requirement, manifest)) return status::reqFailed;
    return status::ok;
}

// Works from the signature to the files to the nested code, so the manifest is settled before
// anything is compared with it. The memo is passed down the recursion, letting nested bundles
// reuse digests as well.
Status validateBundle(const fs::path& bundle, std::uint32_t flags, const RequirementRef& requirement, int depth,
                      DigestMemo& memo) {
    // The bundle itself must be a folder, not a link to one: a link names whatever it points to
    // when it is used, not what was checked.
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(bundle, ec))) return status::notSigned;
    LoadedSignature loaded;
    if (const Status st = loadSignature(bundle, loaded); st != status::ok) return st;
    const Manifest& manifest = loaded.manifest;

    const Seal seal = sealBundle(bundle, &memo);
    // These have no entry that could be compared with the manifest, so they fail with or without
    // strictValidate; links leading out fail only under it.
    if (!seal.specialFiles.empty() || !seal.unreadable.empty()) return status::resourcesInvalid;
    if ((flags & flags::strictValidate) && !seal.unsafeLinks.empty()) return status::resourcesInvalid;
    if (seal.files != manifest.files || seal.executables != manifest.executables || seal.folders != manifest.folders)
        return status::resourcesInvalid;
    // Equal sizes, together with finding each path below, prove that both maps hold the same
    // items; without this test, a nested item that was removed from disk would go unnoticed.
    if (seal.nested.size() != manifest.nested.size()) return status::resourcesInvalid;
    for (const auto& [path, digest] : seal.nested) {
        if (digest.empty()) return status::nestedCodeInvalid;
        const auto it = manifest.nested.find(path);
        if (it == manifest.nested.end() || it->second != digest) return status::resourcesInvalid;
    }
    // The digests compared so far cover only each nested item's manifest and signature; its files
    // are checked by recursing. The outermost bundle has depth 0, so one at depth 15 can pass and
    // one at depth 16 fails.
    if (flags & flags::checkNestedCode) {
        if (depth >= kMaxNesting) return status::nestedCodeInvalid;
        // Nested items are held neither to the caller's requirement nor to expiry, and whatever
        // goes wrong inside one is reported as nestedCodeInvalid.
        for (const auto& entry : seal.nested)
            if (validateBundle(bundle / entry.first, flags & ~flags::considerExpiration, nullptr, depth + 1,
                               memo) != status::ok)
                return status::nestedCodeInvalid;
    }
    return checkRequirement(manifest, flags, requirement);
}

std::optional<fs::path> processExecutable(pid_t pid) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    return exe;
}

// <bundle>/Contents/MacOS/<name> stands for <bundle>; any other file for itself.
fs::path codePathForExecutable(const fs::path& exe) {
    const fs::path macos = exe.parent_path();
    const fs::path contents = macos.parent_path();
    if (macos.filename() == "MacOS" && contents.filename() == "Contents") return contents.parent_path();
    return exe;
}

// A process that is gone has no start time and so counts as a different one.
bool isSameProcess(const Code& code) {
    const auto start = processStartTime(code.pid());
    return start && *start == code.startTime();
}

}  // namespace

StaticCode::StaticCode(fs::path root) : root_(std::move(root)), digests_(std::make_shared<DigestMemo>()) {}

// The path itself is examined without following a link. A link is therefore kept as it stands, and
// validateBundle later refuses it as notSigned.
Status createStaticCode(const fs::path& path, std::uint32_t flags, StaticCodeRef& out) {
    out.reset();
    if (flags != flags::none) return status::invalidFlags;
    std::error_code ec;
    const auto type = fs::symlink_status(path, ec).type();
    if (ec || type == fs::file_type::not_found) return status::staticCodeNotFound;
    fs::path root = fs::absolute(path, ec).lexically_normal();
    if (ec) return status::staticCodeNotFound;
    // A trailing slash leaves an empty last name: "/Apps/X.app/" becomes "/Apps/X.app".
    if (root.has_filename() == false) root = root.parent_path();
    if (type == fs::file_type::regular) root = codePathForExecutable(root);
    out = std::make_shared<const StaticCode>(std::move(root));
    return status::ok;
}

Status copyGuestWithPid(pid_t pid, std::uint32_t flags, CodeRef& out) {
    out.reset();
    if (flags != flags::none) return status::invalidFlags;
    if (pid <= 0) return status::noSuchCode;
    // Start time is read before the executable: if the id is reused in between, the old start time
    // is kept and isSameProcess rejects the pair later.
    const auto start = processStartTime(pid);
    const auto exe = processExecutable(pid);
    if (!start || !exe) return status::noSuchCode;
    out = std::make_shared<const Code>(pid, *start, codePathForExecutable(*exe));
    return status::ok;
}

Status copySelf(std::uint32_t flags, CodeRef& out) {
    out.reset();
    if (flags != flags::none) return status::invalidFlags;
    const char* bundle = std::getenv("QV_CODESIGN_SELF_BUNDLE");
    // The override changes only the path; id and start time are still those of this process.
    if (!bundle || !*bundle) return copyGuestWithPid(getpid(), flags, out);
    std::error_code ec;
    const auto start = processStartTime(getpid());
    if (!start || !fs::exists(bundle, ec)) return status::noSuchCode;
    out = std::make_shared<const Code>(getpid(), *start, fs::absolute(bundle, ec).lexically_normal());
    return status::ok;
}

std::optional<std::vector<std::uint8_t>> auditTokenForProcess(pid_t pid) {
    const auto start = pid > 0 ? processStartTime(pid) : std::nullopt;
    if (!start) return std::nullopt;
    std::vector<std::uint8_t> token(kAuditTokenSize, 0);
    const std::int32_t id = pid;
    std::memcpy(token.data(), &id, sizeof id);
    // Bytes 4 to 7 stay zero. Both numbers are in the machine's own byte order, so a token is
    // meaningful only on the machine that made it.
    std::memcpy(token.data() + 8, &*start, sizeof *start);
    return token;
}

std::optional<std::vector<std::uint8_t>> auditTokenForSocketPeer(int socketFd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.pid <= 0)
        return std::nullopt;
    return auditTokenForProcess(credentials.pid);
}

Status copyGuestWithAuditToken(std::span<const std::uint8_t> token, std::uint32_t flags, CodeRef& out) {
    out.reset();
    if (flags != flags::none) return status::invalidFlags;
    if (token.size() != kAuditTokenSize) return status::noSuchCode;
    std::int32_t pid = 0;
    std::uint64_t start = 0;
    std::memcpy(&pid, token.data(), sizeof pid);
    std::memcpy(&start, token.data() + 8, sizeof start);
    CodeRef code;
    // A token made for process 300 started at tick 5000 is refused once 300 belongs to a process
    // started at 9000. The local handle keeps out empty in that case.
    if (copyGuestWithPid(pid, flags, code) != status::ok || code->startTime() != start) return status::noSuchCode;
    out = std::move(code);
    return status::ok;
}

// Each call makes a new object with an empty digest memo; keep the result to reuse hashes across
// checks.
Status copyStaticCode(const CodeRef& code, std::uint32_t flags, StaticCodeRef& out) {
    out.reset();
    if (flags != flags::none) return status::invalidFlags;
    if (!code) return status::noSuchCode;
    return createStaticCode(code->staticPath(), flags::none, out);
}

Status checkStaticValidity(const StaticCodeRef& code, std::uint32_t flags, const RequirementRef& requirement) {
    if (flags & ~kValidityFlags) return status::invalidFlags;
    if (!code) return status::noSuchCode;
    return validateBundle(code->path(), flags, requirement, 0, code->digests());
}

Status checkValidity(const CodeRef& code, std::uint32_t flags, const RequirementRef& requirement) {
    if (flags & ~kValidityFlags) return status::invalidFlags;
    if (!code || !isSameProcess(*code)) return status::noSuchCode;
    LoadedSignature loaded;
    if (const Status st = loadSignature(code->staticPath(), loaded); st != status::ok) return st;
    // Only the main executable is hashed, and without a memo, so it is read in full on every call.
    // A manifest that names no executable skips this step.
    if (const auto& exe = loaded.manifest.executable) {
        const auto entry = fileSealEntry(code->staticPath(), *exe);
        if (!entry || *entry != loaded.manifest.files.at(*exe)) return status::staticCodeChanged;
    }
    return checkRequirement(loaded.manifest, flags, requirement);
}

Status copySigningInformation(const StaticCodeRef& code, std::uint32_t flags, PlistDict& out) {
    out.clear();
    if (flags & ~kInformationFlags) return status::invalidFlags;
    if (!code) return status::noSuchCode;
    const fs::path& bundle = code->path();
    out.emplace(std::string(kInfoMainExecutable), PlistValue{bundle.string()});
    LoadedSignature loaded;
    // A signatureFailed result carries on: identifier and flags are then reported unverified, and
    // the team identifier is withheld below.
    const Status st = loadSignature(bundle, loaded);
    if (st == status::notSigned) return status::ok;  // unsigned code still has an identity on disk
    if (st == status::malformedSignature) return st;
    const Manifest& manifest = loaded.manifest;
    out.emplace(std::string(kInfoFormat), PlistValue{std::string("bundle with signature manifest")});
    out.emplace(std::string(kInfoIdentifier), PlistValue{manifest.identifier});
    out.emplace(std::string(kInfoFlags), PlistValue{static_cast<std::int64_t>(manifest.flags)});
    // Assigned by index because emplace would keep the bundle path entered above.
    if (manifest.executable)
        out[std::string(kInfoMainExecutable)] = PlistValue{(bundle / *manifest.executable).string()};
    // The information dictionary counts only when it is the one the signature sealed.
    for (const char* name : {"Contents/Info.plist", "Info.plist"}) {
        const auto sealed = manifest.files.find(name);
        if (sealed == manifest.files.end()) continue;
        // The same bytes are hashed and parsed, so a change on disk between the two steps cannot
        // matter.
        const auto bytes = readFileInside(bundle, name, kMaxPropertyListBytes);
        if (bytes && "sha256:" + sha256Hex(*bytes) == sealed->second)
            if (auto info = parsePropertyList(*bytes); info && std::holds_alternative<PlistDict>(info->value))
                out.emplace(std::string(kInfoPList), std::move(*info));
        // The first sealed name decides: if its content no longer matches, the other is not tried
        // and no dictionary is given.
        break;
    }
    // Who signed is only told for a signature that verifies.
    if ((flags & flags::signingInformation) && loaded.verified && manifest.teamIdentifier)
        out.emplace(std::string(kInfoTeamIdentifier), PlistValue{*manifest.teamIdentifier});
    return status::ok;
}

}  // namespace qv_platform::codesign
