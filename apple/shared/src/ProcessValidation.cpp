/*
 * Decides whether a process or bundle carries an acceptable code signature, and reads team,
 * identifier and web-app data out of signatures. A pid, audit token or path first becomes a code
 * reference through codeSignature; verifyClient then tests it against a compiled requirement, and
 * signingInformation supplies the dictionary from which single entries are taken. The strictest
 * path, verifySignatureOfSelfMatchesSignature, also compares the client's team with that of the
 * running program. The program's own code reference and the two fixed requirements are made on
 * first use and shared from then on. The C functions at the end decode their input, run these
 * steps and reduce failures to false or null.
 */
#include "qv_shared/ProcessValidation.hpp"

#include <unistd.h>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "qv_platform/bundle.hpp"
#include "qv_platform/running_application.hpp"

namespace qv_shared {
namespace {

namespace cs = qv_platform::codesign;
namespace fs = std::filesystem;
using qv_core_logging::AssertLogSafe;

// The arguments after the function name are gathered into a braced list, so a message without
// placeholders passes an empty one.
#define QV_LOG_DEBUG(message, function, ...) \
    qv_core_logging::CoreLogDebug(message, function, {__VA_ARGS__})
#define QV_LOG_INFO(message, function, ...) \
    qv_core_logging::CoreLogInfo(message, function, {__VA_ARGS__})
#define QV_LOG_ERROR(message, function, ...) \
    qv_core_logging::CoreLogError(message, function, {__VA_ARGS__})

// One label serves the three codeSignature overloads, so their log lines differ only in message
// and arguments.
constexpr const char* kCodeSignatureForFunction = "codeSignature(for:)";
constexpr const char* kVerifySelfFunction = "verifySignatureOfSelfMatchesSignature(of:)";
// The final dot matters: "com.apple.Safari.WebApp.X" has this prefix, the bare template identifier
// below does not.
constexpr std::string_view kWebAppIdentifierPrefix = "com.apple.Safari.WebApp.";
constexpr std::string_view kWebAppTemplateIdentifier = "com.apple.Safari.WebApp";

AssertLogSafe pidArg(pid_t pid) { return AssertLogSafe(static_cast<std::int32_t>(pid)); }

// Status 0 of a static validity check (no requirement) or the failing status.
cs::Status verifyStaticCodeSignature(const cs::StaticCodeRef& of) {
    constexpr const char* function = "verifyStaticCodeSignature(of:)";
    // With no requirement this asks only whether the code agrees with its own signature; who
    // signed it is left to verifyClient.
    const cs::Status status = cs::checkStaticValidity(
        of, cs::flags::checkAllArchitectures | cs::flags::checkNestedCode | cs::flags::strictValidate, nullptr);
    if (status != cs::status::ok) {
        QV_LOG_DEBUG("Failed to validate static code - status %@", function, AssertLogSafe(status));
        return status;
    }
    QV_LOG_DEBUG("Passed static code check", function);
    return status;
}

// Null stands for a missing key and for a value of another type alike, so callers treat a mistyped
// entry as absent. The pointer leads into the dictionary and must not outlive it.
template <class T>
const T* entry(const cs::PlistDict& dict, std::string_view key) {
    const auto it = dict.find(key);
    return it == dict.end() ? nullptr : std::get_if<T>(&it->second.value);
}

std::optional<std::string> teamIdentifierOf(const cs::PlistDict& info) {
    const auto* team = entry<std::string>(info, cs::kInfoTeamIdentifier);
    return team ? std::optional<std::string>(*team) : std::nullopt;
}

// The main text of an entry point: a negative count fails, a null pointer is the empty text.
std::optional<std::string> decodeText(const std::uint8_t* ptr, std::intptr_t length) {
    if (length < 0) return std::nullopt;
    // This has to come before stringFromUTF8, which gives no text for a null pointer. The count is
    // then ignored: a null pointer with a count of 5 is still the empty text.
    if (!ptr) return std::string();
    return stringFromUTF8(ptr, length);
}

// The optional team identifier: anything unusable means "no team identifier".
std::optional<std::string> decodeTeamIdentifier(const std::uint8_t* ptr, std::intptr_t length) {
    if (!ptr || length < 0) return std::nullopt;
    return stringFromUTF8(ptr, length);
}

bool isWebAppIdentifier(std::string_view identifier) { return identifier.starts_with(kWebAppIdentifierPrefix); }

// The running program of the process (its executable, found through /proc), none when there is
// no such process.
std::optional<fs::path> runningApplication(pid_t pid) {
    // Zero and negative numbers name no single process, so they are turned away before a /proc
    // path is built from them.
    if (pid <= 0) return std::nullopt;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    // The error code form of read_symlink does not throw on a filesystem error, so a process that
    // has already ended, or whose link cannot be read, simply gives none.
    if (ec) return std::nullopt;
    return exe;
}

// The bundle of a running program, none when it does not run from one.
std::optional<fs::path> bundleURL(const fs::path& executable) {
    const auto bundle = qv_platform::bundlePathForExecutable(executable);
    // Finding a bundle path is not enough: without an info dictionary the directory does not count
    // as a bundle.
    if (!bundle || !qv_platform::Bundle::at(*bundle).hasInfoDictionary()) return std::nullopt;
    return bundle;
}

// Turns a lookup into the string handed to a C caller, who then owns it. A failed lookup is null,
// while a readable signature without a team is the text "none", whichever of the two queries was
// asked. With asRequirement a team can still end in null, when requirementText refuses its
// characters.
QvString* teamQueryResult(const TeamIdentifierLookup& lookup, bool asRequirement) {
    switch (lookup.outcome) {
        case TeamIdentifierLookup::Outcome::failure: return nullptr;
        case TeamIdentifierLookup::Outcome::noTeam: return nsString("none");
        case TeamIdentifierLookup::Outcome::team: break;
    }
    if (!asRequirement) return nsString(lookup.teamIdentifier);
    const auto text = requirementText(lookup.teamIdentifier);
    return text ? nsString(*text) : nullptr;
}

}  // namespace

// In the requirement language "and" binds tighter than "or", so the last alternative is a pair:
// the field in certificate 1 and the field in the leaf must both be there. Either of the first two
// alternatives is enough alone.
const std::string_view kAppleCertRequirementText =
    "anchor apple generic and (\n"
    "        certificate leaf[field.1.2.840.113635.100.6.1.9] or certificate leaf[field.1.2.840.113635.100.6.1.25.1] "
    "or certificate 1[field.1.2.840.113635.100.6.2.6] and certificate leaf[field.1.2.840.113635.100.6.1.13]\n"
    ")";

// "anchor apple" accepts only code signed by Apple itself, whereas "anchor apple generic" in the
// other texts also accepts certificates that Apple issued to developers.
const std::string_view kSafariWebAppRequirementText = "anchor apple and identifier com.apple.Safari.WebApp";

// An empty result means success; otherwise the value names the first step that failed.
// teamIdMismatch covers every refusal by verifySignatureOfSelfMatchesSignature, so it also stands
// for a wrong certificate, a missing hardened runtime or unreadable data about the running program
// itself.
std::optional<CodeValidationFailure> validateAppMatchesSelf(const fs::path& at) {
    constexpr const char* function = "validateAppMatchesSelf(at:)";
    const cs::StaticCodeRef code = codeSignature(at);
    if (!code) {
        QV_LOG_DEBUG("failed codesign validation: could not get code signature", function);
        return CodeValidationFailure::noCodeSignature;
    }
    // The check of nested code and all architectures happens only here; verifyClient, reached in
    // the next step, runs with other flags and does not repeat it.
    if (verifyStaticCodeSignature(code) != cs::status::ok) {
        QV_LOG_DEBUG("failed codesign validation: invalid static code", function);
        return CodeValidationFailure::invalidStaticCode;
    }
    if (!verifySignatureOfSelfMatchesSignature(ClientCode::staticCode(code))) {
        QV_LOG_DEBUG("failed codesign validation: mismatch team ID", function);
        return CodeValidationFailure::teamIdMismatch;
    }
    QV_LOG_DEBUG("Successful codesign validation", function);
    return std::nullopt;
}

cs::StaticCodeRef codeSignature(const fs::path& forFile) {
    // The shortened path is for the log lines only; the lookup below takes the path as given.
    const std::string path = qv_core_logging::replaceUserDirectoryWithTilde(forFile.string());
    cs::StaticCodeRef code;
    const cs::Status status = cs::createStaticCode(forFile, cs::flags::none, code);
    if (status != cs::status::ok) {
        QV_LOG_ERROR("Failed to grab code signature for %@ - status %@", kCodeSignatureForFunction,
                     AssertLogSafe(path), AssertLogSafe(status));
        return nullptr;
    }
    QV_LOG_DEBUG("Successfully grabbed code signature.", kCodeSignatureForFunction, AssertLogSafe(path));
    return code;
}

// Gives a reference to the running code of a process, not to its file, or null when the lookup
// fails. Callers test for null before they use it.
cs::CodeRef codeSignature(pid_t forPid) {
    cs::CodeRef code;
    const cs::Status status = cs::copyGuestWithPid(forPid, cs::flags::none, code);
    if (status != cs::status::ok) {
        QV_LOG_ERROR("Failed to grab code signature for %@ - status %@", kCodeSignatureForFunction, pidArg(forPid),
                     AssertLogSafe(status));
        return nullptr;
    }
    QV_LOG_DEBUG("Successfully grabbed code signature for %@", kCodeSignatureForFunction, pidArg(forPid));
    return code;
}

// The token bytes are passed on as they are. If the platform layer refuses them, the failing
// status becomes a null reference, as in the other overloads.
cs::CodeRef codeSignature(std::span<const std::uint8_t> forAuditToken) {
    cs::CodeRef code;
    const cs::Status status = cs::copyGuestWithAuditToken(forAuditToken, cs::flags::none, code);
    if (status != cs::status::ok) {
        QV_LOG_ERROR("Failed to grab code signature for - status %@", kCodeSignatureForFunction, AssertLogSafe(status));
        return nullptr;
    }
    QV_LOG_DEBUG("Successfully grabbed code signature for auditToken", kCodeSignatureForFunction);
    return code;
}

// Leads from running code to its form on disk, which signingInformation needs. A null result
// covers both a failing status and a success that brought no code, so a result that is not null
// can be used directly.
cs::StaticCodeRef staticCodeSignature(const cs::CodeRef& of) {
    cs::StaticCodeRef code;
    const cs::Status status = cs::copyStaticCode(of, cs::flags::none, code);
    if (status != cs::status::ok || !code) {
        QV_LOG_ERROR("Failed to create a static code representation of an existing SecCode - status %@",
                     "staticCodeSignature(of:)", AssertLogSafe(status));
        return nullptr;
    }
    return code;
}

// Success means only that the dictionary could be read. An entry such as the team may still be
// missing, so each caller has to look it up and decide what its absence means.
std::optional<cs::PlistDict> signingInformation(const cs::StaticCodeRef& of) {
    constexpr const char* function = "signingInformation(of:)";
    cs::PlistDict info;
    const cs::Status status =
        cs::copySigningInformation(of, cs::flags::signingInformation | cs::flags::requirementInformation, info);
    if (status != cs::status::ok) {
        QV_LOG_DEBUG("Failed to grab code signature information - status %@", function, AssertLogSafe(status));
        return std::nullopt;
    }
    QV_LOG_DEBUG("Successfully grabbed code signature information. Dictionary has %@ pairs", function,
                 AssertLogSafe(static_cast<std::int64_t>(info.size())));
    return info;
}

// Compiles requirement text and gives null when the text is not accepted. verifyClient answers a
// null requirement with noRequirement, so text that does not compile cannot let a client through.
cs::RequirementRef createRequirement(std::string_view from) {
    constexpr const char* function = "createRequirement(from:)";
    cs::RequirementRef requirement;
    const cs::Status status = cs::createRequirement(from, cs::flags::none, requirement);
    if (status != cs::status::ok) {
        QV_LOG_DEBUG("Failed to create requirement - status %@", function, AssertLogSafe(status));
        return nullptr;
    }
    QV_LOG_DEBUG("Successfully created requirement", function);
    return requirement;
}

// Tests running or on-disk code against one requirement. An empty result means the requirement
// holds, so in a caller's condition a true value is the failure.
std::optional<CodeValidationFailure> verifyClient(const ClientCode& client, const cs::RequirementRef& satisfies) {
    constexpr const char* function = "verifyClient(_:satisfies:)";
    if (!satisfies) {
        QV_LOG_DEBUG("Trying to verify a client requirement, but had no requirement. Aborting", function);
        return CodeValidationFailure::noRequirement;
    }
    const auto check = [&](std::uint32_t flags) {
        if (const auto* code = client.dynamic()) return cs::checkValidity(*code, flags, satisfies);
        // Code that is not dynamic is taken to be on disk and dereferenced without a test, so a
        // client must hold one of the two.
        return cs::checkStaticValidity(*client.onDisk(), flags, satisfies);
    };
    // The first check takes certificate expiry into account, so that an expired certificate can be
    // told apart and logged.
    cs::Status status = check(cs::flags::considerExpiration);
    if (status == cs::status::certificateExpired) {
        QV_LOG_ERROR("Verify client requirement failed due to certificate expiry (non-blocking), re-checking...",
                     function);
        // The second result replaces the first. Expiry alone therefore does not fail a client, but
        // code that also misses the requirement fails here with the status of this check.
        status = check(cs::flags::none);
    }
    switch (status) {
        case cs::status::ok:
            QV_LOG_DEBUG("Verify client requirement succeeded", function);
            return std::nullopt;
        // These two statuses concern the requirement itself, not the client, yet callers see the
        // same result as for a client that does not meet it; only the log level and message
        // differ.
        case cs::status::reqInvalid:
        case cs::status::reqUnsupported:
            QV_LOG_ERROR("Fatal internal error: verify client's hardcoded requirements are no longer valid - status %@",
                         function, AssertLogSafe(status));
            return CodeValidationFailure::requirementNotSatisfied;
        case cs::status::reqFailed:
            QV_LOG_DEBUG("Verify client requirement failed - status %@", function, AssertLogSafe(status));
            return CodeValidationFailure::requirementNotSatisfied;
        case cs::status::staticCodeChanged: return CodeValidationFailure::staticCodeChanged;
        // Any other status refuses the client too, including certificateExpired if the second
        // check should report it again.
        default:
            QV_LOG_DEBUG("Verify client evaluation failed - status %@", function, AssertLogSafe(status));
            return CodeValidationFailure::evaluationFailed;
    }
}

// If the shared requirement failed to compile, it is null, verifyClient answers noRequirement, and
// this is false for every client.
bool verifySignedWithAppleCert(const ClientCode& client) {
    constexpr const char* function = "verifySignedWithAppleCert(_:)";
    QV_LOG_DEBUG("Not a debug build, proceeding with strong Apple requirement", function);
    const bool ok = !verifyClient(client, appleCertRequirement()).has_value();
    QV_LOG_DEBUG("Verify by Apple Cert: %@", function, AssertLogSafe(ok));
    return ok;
}

// True only if the client meets the Apple certificate requirement, has a team and the hardened
// runtime flag, and its team equals that of the running program. The first failing step logs and
// ends the check, so data that cannot be read counts as a refusal.
bool verifySignatureOfSelfMatchesSignature(const ClientCode& of) {
    // This comes first because the team and flags read below say something about the client only
    // once its signature meets the requirement.
    if (!verifySignedWithAppleCert(of)) {
        QV_LOG_ERROR("Failed to verify signed with Apple Cert.", kVerifySelfFunction);
        return false;
    }
    // A running client is led to its on-disk code, which may fail and give null; on-disk code is
    // used as it is.
    const cs::StaticCodeRef onDisk = of.isDynamic() ? staticCodeSignature(*of.dynamic()) : *of.onDisk();
    const auto info = onDisk ? signingInformation(onDisk) : std::nullopt;
    if (!info) {
        QV_LOG_ERROR("Failed to retrieve signing information for client.", kVerifySelfFunction);
        return false;
    }
    const auto team = teamIdentifierOf(*info);
    // Refusing a client without a team here, and a missing own team below, keeps two absent teams
    // from counting as equal.
    if (!team) {
        QV_LOG_ERROR("Failed to retrieve team identifier.", kVerifySelfFunction);
        return false;
    }
    const auto* flags = entry<std::int64_t>(*info, cs::kInfoFlags);
    // The dictionary holds a signed 64-bit number, and the range test makes the cast below
    // lossless. Without it 0x100000001 would be cut down to 1 and tested as a different set of
    // flags.
    if (!flags || *flags < 0 || *flags > 0xffffffffLL) {
        QV_LOG_ERROR("Failed to retrieve raw signing flags from the client.", kVerifySelfFunction);
        return false;
    }
    // Only this one bit counts; other flags may be set or not.
    if ((static_cast<std::uint32_t>(*flags) & cs::kCodeSignatureRuntime) == 0) {
        QV_LOG_ERROR("Client's code signature didn't enforce the hardened runtime.", kVerifySelfFunction);
        return false;
    }
    const cs::CodeRef& self = CodeSignature();
    // The running program goes through the same steps as the client. Each step passes a missing
    // value on to the next, so one test of selfTeam at the end covers every failure.
    const cs::StaticCodeRef selfOnDisk = self ? staticCodeSignature(self) : nullptr;
    const auto selfInfo = selfOnDisk ? signingInformation(selfOnDisk) : std::nullopt;
    const auto selfTeam = selfInfo ? teamIdentifierOf(*selfInfo) : std::nullopt;
    if (!selfTeam) {
        QV_LOG_ERROR("Failed to grab code signature information about ourselves.", kVerifySelfFunction);
        return false;
    }
    // The comparison is byte for byte, so a difference in upper and lower case is a mismatch.
    const bool equal = *team == *selfTeam;
    QV_LOG_INFO("Code signature team id of client == ourselves: %@", kVerifySelfFunction, AssertLogSafe(equal));
    return equal;
}

// The reference is null if the lookup failed. As that outcome is kept,
// verifySignatureOfSelfMatchesSignature then refuses every client until the process ends.
const cs::CodeRef& CodeSignature() {
    // Made once, also when threads race for the first use, and never retried after a failure.
    static const cs::CodeRef self = [] {
        cs::CodeRef code;
        const cs::Status status = cs::copySelf(cs::flags::none, code);
        if (status != cs::status::ok) {
            QV_LOG_ERROR("Failed to grab code signature for ourselves - status %@", "CodeSignature",
                         AssertLogSafe(status));
            return cs::CodeRef();
        }
        QV_LOG_DEBUG("Successfully grabbed code signature for ourselves", "CodeSignature");
        return code;
    }();
    return self;
}

// Compiled on first use and kept for the life of the process, a null from a failed compilation
// included.
const cs::RequirementRef& appleCertRequirement() {
    static const cs::RequirementRef requirement = createRequirement(kAppleCertRequirementText);
    return requirement;
}

// Kept in the same way as the certificate requirement; while it is null, validateSafariWebApp
// gives false.
const cs::RequirementRef& safariWebAppRequirement() {
    static const cs::RequirementRef requirement = createRequirement(kSafariWebAppRequirementText);
    return requirement;
}

// Returns the client wrapped as ValidatedCode or an error with one of two codes: 1 when there is
// no code reference to check, 2 when the reference is there but the signature check refused it.
ProcessValidationResult validateProcessCodeSignatureHasMatchingTeamId(const cs::CodeRef& client) {
    constexpr const char* function = "validateProcessCodeSignatureHasMatchingTeamId(client:)";
    QV_LOG_INFO("Will validate remote process", function);
    if (!client) {
        QV_LOG_DEBUG("Couldn't find any running application or failed to get its code signature", function);
        return SignatureValidationError{std::string(kSignatureValidationErrorDomain), 1};
    }
    if (!verifySignatureOfSelfMatchesSignature(ClientCode::dynamicCode(client)))
        return SignatureValidationError{std::string(kSignatureValidationErrorDomain), 2};
    return ValidatedCode{client};
}

ProcessValidationResult validateProcessCodeSignatureHasMatchingTeamId(std::span<const std::uint8_t> auditToken) {
    QV_LOG_DEBUG("Will validate remote process", "validateProcessCodeSignatureHasMatchingTeamId(auditToken:)");
    // A token that leads to no code arrives as a null reference and so ends as error 1.
    return validateProcessCodeSignatureHasMatchingTeamId(codeSignature(auditToken));
}

// The byte vector converts to the span that the audit token overloads take, so a connection can be
// followed by a check of its peer.
std::optional<std::vector<std::uint8_t>> auditTokenData(int connection) {
    return cs::auditTokenForSocketPeer(connection);
}

// Keeps two cases apart that a plain optional would merge: failure means the signature could not
// be read, noTeam that it was read but names no team.
TeamIdentifierLookup teamIdentifier(const fs::path& ofBundleAt) {
    const cs::StaticCodeRef code = codeSignature(ofBundleAt);
    const auto info = code ? signingInformation(code) : std::nullopt;
    if (!info) return {TeamIdentifierLookup::Outcome::failure, {}};
    auto team = teamIdentifierOf(*info);
    if (!team) return {TeamIdentifierLookup::Outcome::noTeam, {}};
    return {TeamIdentifierLookup::Outcome::team, std::move(*team)};
}

// Writes the requirement a bundle has to meet. Without a team the text names the issuing
// certificate instead; with one, the team is placed between quotes, so "ABC123" yields certificate
// leaf[subject.OU] = "ABC123". A team such as "AB-12" gives no text at all because of the hyphen.
std::optional<std::string> requirementText(const std::optional<std::string>& forTeamId) {
    if (!forTeamId) {
        return std::string("anchor apple generic") + " and certificate 1[subject.CN] = " +
               "\"Apple Code Signing Certification Authority\"";
    }
    // Only letters and digits go between the quotes: nothing in a team identifier can close the
    // quoted text and change what the requirement demands.
    for (const char c : *forTeamId)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return std::nullopt;
    std::string text =
        "anchor apple generic and (\n\t\tcertificate leaf[field.1.2.840.113635.100.6.1.9] or certificate "
        "leaf[field.1.2.840.113635.100.6.1.3] or certificate leaf[field.1.2.840.113635.100.6.1.6] or certificate "
        "leaf[field.1.2.840.113635.100.6.1.25.1] or certificate 1[field.1.2.840.113635.100.6.2.6] and certificate "
        "leaf[field.1.2.840.113635.100.6.1.13]\n)";
    // This second group must hold together with the first. The team is one alternative in it: a
    // leaf that carries one of the fields listed after it also fulfils the group.
    text += " and (certificate leaf[subject.OU] = \"";
    text += *forTeamId;
    text += "\" or ";
    text += "certificate leaf[field.1.2.840.113635.100.6.1.9]";
    text += " or ";
    text += "certificate leaf[field.1.2.840.113635.100.6.1.3] or certificate leaf[field.1.2.840.113635.100.6.1.6]";
    text += " exists)";
    return text;
}

// Goes from the pid to the executable, its bundle, the bundle's signing information and the
// property list in it, and hands out the "Manifest" dictionary. A step that fails ends the search
// with no value.
std::optional<cs::PlistDict> getSafariWebAppManifest(pid_t forPid) {
    constexpr const char* function = "getSafariWebAppManifest(for:)";
    // The reference is not kept; a process without a readable signature is turned away before its
    // executable is looked up.
    if (!codeSignature(forPid)) return std::nullopt;
    const auto application = runningApplication(forPid);
    if (!application) {
        QV_LOG_DEBUG("Couldn't get running application for pid: %@", function, pidArg(forPid));
        return std::nullopt;
    }
    const auto bundle = bundleURL(*application);
    if (!bundle) {
        QV_LOG_DEBUG("Couldn't get bundle URL for pid: %@", function, pidArg(forPid));
        return std::nullopt;
    }
    const cs::StaticCodeRef code = codeSignature(*bundle);
    if (!code) {
        QV_LOG_DEBUG("Couldn't get code signature for bundle", function);
        return std::nullopt;
    }
    const auto info = signingInformation(code);
    if (!info) {
        QV_LOG_DEBUG("Couldn't get signingInformation for %@", function, pidArg(forPid));
        return std::nullopt;
    }
    // The property list comes out of the signing information, not from a separate read of the
    // bundle's file.
    const auto* propertyList = entry<cs::PlistDict>(*info, cs::kInfoPList);
    if (!propertyList) {
        QV_LOG_DEBUG("Couldn't coerce info-plist to String:Any", function);
        return std::nullopt;
    }
    // This has to precede the manifest lookup, so that another kind of bundle with a "Manifest"
    // entry yields nothing.
    if (!webAppShimPropertyListIsValid(*propertyList)) {
        QV_LOG_DEBUG("Web app Info.plist is not valid.", function);
        return std::nullopt;
    }
    const auto* manifest = entry<cs::PlistDict>(*propertyList, "Manifest");
    if (!manifest) {
        QV_LOG_DEBUG("Couldn't coerce manifest to String:Any", function);
        return std::nullopt;
    }
    // A copy is returned because the pointer leads into info, which ends with this function.
    return *manifest;
}

// Requires a boolean, a dictionary and, inside that, a string, each of exactly that type: a number
// 1 in place of the boolean counts as missing. Missing entries are logged, while entries with the
// wrong value give false without a log line.
bool webAppShimPropertyListIsValid(const cs::PlistDict& propertyList) {
    constexpr const char* function = "webAppShimPropertyListIsValid(_:)";
    const auto* isTemplate = entry<bool>(propertyList, "LSTemplateApplication");
    if (!isTemplate) {
        QV_LOG_DEBUG("WebApp Manifest is missing LSTemplateApplication field", function);
        return false;
    }
    const auto* parameters = entry<cs::PlistDict>(propertyList, "LSTemplateApplicationParameters");
    if (!parameters) {
        QV_LOG_DEBUG("WebApp Manifest is missing LSTemplateApplicationParameters dictionary", function);
        return false;
    }
    const auto* identifier = entry<std::string>(*parameters, "CFBundleIdentifier");
    if (!identifier) {
        QV_LOG_DEBUG("WebApp LSTemplateApplicationParameters is missing CFBundleIdentifier", function);
        return false;
    }
    // The whole identifier must equal the template's; one with a further suffix, as the web apps
    // themselves have, does not pass.
    return *isTemplate && *identifier == kWebAppTemplateIdentifier;
}

// A map that cannot be encoded, for instance because a value is not valid UTF-8, gives the empty
// string, so callers cannot learn the reason from the result.
std::string jsonText(const std::map<std::string, std::string>& of, const JSONEncoder& using_) {
    // Anything autoreleased on this thread while encoding is let go when the function returns.
    AutoreleasePool pool;
    return using_.encode(nlohmann::json(of)).value_or(std::string());
}

}  // namespace qv_shared

using namespace qv_shared;
namespace cs = qv_platform::codesign;

extern "C" {

// A pid without a readable signature becomes a null reference and then error 1. Both error codes
// end as false here, so the caller cannot tell them apart.
bool validateProcessCodeSignatureHasMatchingTeamId(int32_t pid) {
    QV_LOG_DEBUG("Will validate remote process %@", "validateProcessCodeSignatureHasMatchingTeamId(pid:)",
                 qv_core_logging::AssertLogSafe(pid));
    return std::holds_alternative<ValidatedCode>(
        qv_shared::validateProcessCodeSignatureHasMatchingTeamId(codeSignature(static_cast<pid_t>(pid))));
}

// True only if at least one program with this bundle identifier is running and every one of them
// meets the requirement. With two running copies, one that fails makes the answer false.
bool validateRunningApp(const uint8_t* idPtr, intptr_t idLength, const uint8_t* teamIdPtr, intptr_t teamIdLen) {
    const auto identifier = decodeText(idPtr, idLength);
    if (!identifier) return false;
    const auto text = requirementText(decodeTeamIdentifier(teamIdPtr, teamIdLen));
    // The requirement is compiled once before the loop and used for each program; a team with
    // characters other than letters and digits gives no text and ends here.
    const cs::RequirementRef requirement = text ? createRequirement(*text) : nullptr;
    if (!requirement) return false;
    const auto apps = qv_platform::RunningBundleApplication::runningApplicationsWithBundleIdentifier(*identifier);
    if (apps.empty()) return false;
    for (const auto& app : apps) {
        const cs::StaticCodeRef code = codeSignature(app.bundleURL());
        // verifyClient returns a value on failure, so a true condition means this program was
        // refused. The check is made on the bundle on disk.
        if (!code || verifyClient(ClientCode::staticCode(code), requirement)) return false;
    }
    return true;
}

// Accepts identifiers with the web-app prefix only, and then checks each matching program as
// running code, by its process identifier. The identifier passed in and the one demanded in the
// signature differ: "com.apple.Safari.WebApp.X" selects the programs, while their signature has to
// name "com.apple.Safari.WebApp".
bool validateSafariWebApp(const uint8_t* idPtr, intptr_t idLength, const uint8_t* teamIdPtr, intptr_t teamIdLen) {
    constexpr const char* function = "validateSafariWebApp(idPtr:idLength:teamIdPtr:teamIdLen:)";
    const auto identifier = decodeText(idPtr, idLength);
    if (!identifier || !isWebAppIdentifier(*identifier)) return false;
    const auto text = requirementText(decodeTeamIdentifier(teamIdPtr, teamIdLen));
    if (!text || !createRequirement(*text)) return false;
    const auto apps = qv_platform::RunningBundleApplication::runningApplicationsWithBundleIdentifier(*identifier);
    // Without this test an identifier that matches no running program would skip the loop and
    // return true.
    if (apps.empty()) return false;
    for (const auto& app : apps) {
        if (app.bundleURL().empty()) return false;
        const cs::CodeRef code = codeSignature(app.processIdentifier());
        if (!code) return false;
        if (verifyClient(ClientCode::dynamicCode(code), safariWebAppRequirement())) {
            QV_LOG_DEBUG("Couldn't verify dynamic dictionary for client", function);
            return false;
        }
        QV_LOG_DEBUG("Verified dynamic dictionary for client", function);
    }
    return true;
}

// Looks at the text alone and needs no running program. Input that cannot be decoded gives false.
bool isSafariWebAppIdentifier(const uint8_t* idPtr, intptr_t idLength) {
    const auto identifier = decodeText(idPtr, idLength);
    return identifier && isWebAppIdentifier(*identifier);
}

// Finds the bundle through the running programs, so the program has to be running, and exactly
// once: with no match or with several, the result is null. A bundle whose signature names no team
// gives "none".
QvString* getTeamIdForBundle(const uint8_t* bundleIdPtr, intptr_t bundleIdLen) {
    const auto identifier = decodeText(bundleIdPtr, bundleIdLen);
    if (!identifier) return nullptr;
    const auto apps = qv_platform::RunningBundleApplication::runningApplicationsWithBundleIdentifier(*identifier);
    if (apps.size() != 1) {
        QV_LOG_ERROR("multiple apps with the same bundle ID were running, aborting id fetch",
                     "getTeamIdForBundle(bundleIdPtr:bundleIdLen:)");
        return nullptr;
    }
    if (apps.front().bundleURL().empty()) return nullptr;
    return teamQueryResult(teamIdentifier(apps.front().bundleURL()), false);
}

// Works from a path, so nothing has to be running. A bundle without a team gives "none" and not
// the requirement text that requirementText writes for a missing team.
QvString* getRequirementForBundle(const uint8_t* pathPtr, intptr_t pathLen) {
    const auto path = decodeText(pathPtr, pathLen);
    if (!path) return nullptr;
    return teamQueryResult(teamIdentifier(*path), true);
}

// An unreadable signature and a signature without an identifier both give null; unlike the team
// queries, there is no "none" here.
QvString* getSigningIdentifierForBundle(const uint8_t* pathPtr, intptr_t pathLen) {
    const auto path = decodeText(pathPtr, pathLen);
    if (!path) return nullptr;
    const cs::StaticCodeRef code = codeSignature(std::filesystem::path(*path));
    const auto info = code ? signingInformation(code) : std::nullopt;
    const auto* identifier = info ? entry<std::string>(*info, cs::kInfoIdentifier) : nullptr;
    // The identifier still points into info, so its text is copied into the new string before info
    // goes away.
    return identifier ? nsString(*identifier) : nullptr;
}

// Both URLs must be present as strings; if one is missing the result is null, not a partial
// object.
QvString* getSafariWebAppManifestURLs(int32_t pid) {
    constexpr const char* function = "getSafariWebAppManifestURLs(pid:)";
    const auto manifest = getSafariWebAppManifest(static_cast<pid_t>(pid));
    if (!manifest) return nullptr;
    const auto* start = entry<std::string>(*manifest, "start_url");
    if (!start) {
        QV_LOG_DEBUG("Couldn't coerce start_url to String", function);
        return nullptr;
    }
    const auto* scope = entry<std::string>(*manifest, "scope");
    if (!scope) {
        QV_LOG_DEBUG("Couldn't coerce scope URL to String", function);
        return nullptr;
    }
    // The JSON keys come out sorted: a start of "/a" and a scope of "/" give
    // {"scope":"/","start":"/a"}. If the encoding fails, the caller gets an empty string object,
    // not null.
    return nsString(jsonText({{"start", *start}, {"scope", *scope}}, QvEncoder::shared().jsonEncoder));
}

}  // extern "C"
