/*
 * Builds and signs bundles in a signing sandbox, then runs the validation functions on them, as
 * files on disk and as running processes. The tests share one environment whose own bundle carries
 * the team signature, so matching our team means matching that bundle. Many checks pair the
 * returned value with a log text written after a LogMark, because different refusals can return
 * the same value. The mark therefore has to be made after the bundle is ready and just before the
 * call under test. Strings go to the exported functions as a pointer and a signed length, and text
 * that comes back is owned by the caller and released here.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ValidationFixture.hpp"
#include "qv_shared/ProcessValidation.hpp"

namespace {

namespace cs = qv_platform::codesign;
namespace fs = std::filesystem;
using namespace qv_validation_test;
using qv_codesign_testing::flipByte;
using qv_codesign_testing::plistString;
using qv_codesign_testing::writeFile;
using qv_shared::CodeValidationFailure;

// The static local is constructed on the first call and lives until the process ends, so the key,
// the log and the sandbox folder are common to all tests here. A test that leaves a bundle behind
// leaves it for the later ones too.
Environment& env() {
    static Environment instance(SelfMode::teamSigned);
    return instance;
}
// Before main, so that no test computes "self" before the sandbox points it at its bundle.
[[maybe_unused]] const bool kEnvironmentReady = (env(), true);

// Takes over the caller's reference: the text is copied out before the release, so the returned
// string outlives the object, which must not be used again. Results expected to be null are
// compared with nullptr directly and do not come through here.
std::string str(QvString* object) {
    std::string text(qv_shared::stringContents(object));
    releaseObject(object);
    return text;
}

// The pointer borrows the string's storage, so the string has to be a named variable that outlives
// the call it is passed to.
const std::uint8_t* bytes(const std::string& text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }
// The exported functions take a signed length. A real string never gives a negative one here, so
// the tests write -1 by hand where they want an invalid or absent value.
std::intptr_t size(const std::string& text) { return static_cast<std::intptr_t>(text.size()); }

// A bundle identifier of this test process's own: a query of the machine's running copies then
// finds only those this process started, not another run's of the same test, whatever process
// namespace each runs in (the sandbox's name is the machine's one of its kind).
std::string ownIdentifier(const std::string& identifier) { return identifier + "." + env().sandbox.root().filename().string(); }

// An application of the given name signed with the arguments, with a copy of sleep as its program.
fs::path signedApp(const std::string& name, const std::string& identifier,
                   std::initializer_list<std::string> signArgs, const std::string& extraInfo = "") {
    const fs::path app = env().sandbox.makeApp(name, identifier, extraInfo, "/bin/sleep");
    // ASSERT_EQ would return without a value, which a function returning a path cannot do. A
    // failed signing is recorded and the test carries on with the bundle as it stands.
    EXPECT_EQ(env().sandbox.sign(app, signArgs), 0);
    return app;
}

// The program has the bundle's name without its extension: Peer.app gives
// Peer.app/Contents/MacOS/Peer.
fs::path exeOf(const fs::path& app) { return app / "Contents/MacOS" / app.stem(); }

// Each row signs a fresh bundle, optionally changes it, and validates it once. An expired
// certificate still passes, while a missing hardened runtime is refused with the same value as a
// foreign team.
TEST(ValidateAppMatchesSelf, OnlyAnIntactHardenedBundleOfOurTeamPasses) {
    using F = CodeValidationFailure;
    // A second key pair that the sandbox does not use as its anchor. It is needed only for the
    // forged bundle after the table.
    const auto otherKey = env().sandbox.root() / "other-private.pem";
    qv_codesign_testing::runTool({"keygen", otherKey.string(), (env().sandbox.root() / "other-public.pem").string()});
    const struct Case {
        const char* name;
        std::vector<std::string> signArgs;  // empty: left unsigned
        // Null leaves the bundle as signed. The lambdas in the rows capture nothing, which is what
        // lets them convert to a plain function pointer.
        void (*alter)(const fs::path& app);
        // An empty optional means that validation passed, since the function returns the failure
        // and not a success flag.
        std::optional<F> expected;
        // Four rows end in teamIdMismatch, and only this log text shows which check refused them.
        const char* record;
    } cases[] = {
        {"own team", {"--team", kOwnTeam, "--runtime"}, nullptr, std::nullopt, "Successful codesign validation"},
        {"own team, app store", {"--team", kOwnTeam, "--runtime", "--profile", "app-store"}, nullptr, std::nullopt,
         "Code signature team id of client == ourselves: true"},
        {"own team, expired certificate", {"--team", kOwnTeam, "--runtime", "--expires", "1000"}, nullptr,
         std::nullopt, "Verify client requirement failed due to certificate expiry (non-blocking), re-checking..."},
        {"another team", {"--team", "OTHERTEAM1", "--runtime"}, nullptr, F::teamIdMismatch,
         "Code signature team id of client == ourselves: false"},
        {"no hardened runtime", {"--team", kOwnTeam}, nullptr, F::teamIdMismatch,
         "Client's code signature didn't enforce the hardened runtime."},
        {"no team", {"--runtime"}, nullptr, F::teamIdMismatch, "Failed to retrieve team identifier."},
        {"no certificate markers", {"--team", kOwnTeam, "--runtime", "--profile", "none"}, nullptr, F::teamIdMismatch,
         "Failed to verify signed with Apple Cert."},
        {"executable changed", {"--team", kOwnTeam, "--runtime"},
         [](const fs::path& app) { flipByte(exeOf(app), 200); }, F::invalidStaticCode,
         "Failed to validate static code - status -67054"},
        {"nested framework changed", {"--team", kOwnTeam, "--runtime"},
         [](const fs::path& app) { flipByte(app / "Contents/Frameworks/Helper.framework/Helper"); },
         F::invalidStaticCode, "failed codesign validation: invalid static code"},
        {"resource changed", {"--team", kOwnTeam, "--runtime"},
         [](const fs::path& app) { flipByte(app / "Contents/Resources/strings.txt"); }, F::invalidStaticCode,
         "failed codesign validation: invalid static code"},
        {"file added", {"--team", kOwnTeam, "--runtime"},
         [](const fs::path& app) { writeFile(app / "Contents/MacOS/payload", "#!/bin/sh\n"); }, F::invalidStaticCode,
         "failed codesign validation: invalid static code"},
        {"unsigned", {}, nullptr, F::invalidStaticCode, "Failed to validate static code - status -67062"},
        {"missing", {"--team", kOwnTeam, "--runtime"}, [](const fs::path& app) { fs::remove_all(app); },
         F::noCodeSignature, "failed codesign validation: could not get code signature"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is the same for every row, so the row's bundle is removed at the end of the
        // loop to keep one row's changes, such as the added payload, out of the next.
        const fs::path app = env().sandbox.makeApp("Quorvel", "com.quorvel.app", "", "/bin/sleep");
        if (!c.signArgs.empty()) {
            // The options go between the key and the bundle path, which comes last. The "no team"
            // row becomes: sign --key KEY --deep --runtime APP.
            std::vector<std::string> args = {"sign", "--key", env().sandbox.privateKey().string(), "--deep"};
            args.insert(args.end(), c.signArgs.begin(), c.signArgs.end());
            args.push_back(app.string());
            ASSERT_EQ(qv_codesign_testing::runTool(args), 0);
        }
        // The change has to follow the signing. Made earlier, it would be covered by the signature
        // and the bundle would be intact.
        if (c.alter) c.alter(app);
        const LogMark mark(env());
        EXPECT_EQ(qv_shared::validateAppMatchesSelf(app), c.expected);
        EXPECT_TRUE(mark.saw(c.record)) << mark.since();
        // For the "missing" row the bundle is already gone; remove_all treats an absent path as
        // nothing to do and does not throw.
        fs::remove_all(app);
    }

    // Signed with a key other than the anchor.
    const fs::path forged = env().sandbox.makeApp("Forged", "com.quorvel.app");
    // Team and hardened runtime are the same as in the passing row, so the key is the only reason
    // left for the refusal. It shows up as invalid static code, not as a team mismatch.
    ASSERT_EQ(qv_codesign_testing::runTool({"sign", "--key", otherKey.string(), "--deep", "--team", kOwnTeam,
                                            "--runtime", forged.string()}),
              0);
    EXPECT_EQ(qv_shared::validateAppMatchesSelf(forged), F::invalidStaticCode);
}

TEST(ValidateAppMatchesSelf, RecordsNameTheOperationAndShortenThePath) {
    const fs::path app = signedApp("Logged", "com.quorvel.logged", {"--team", kOwnTeam, "--runtime"});
    const std::string home = app.parent_path().string();
    // The bundle's parent becomes the home folder, so paths below it should be logged with a
    // tilde: HOME/Nothing.app appears as ~/Nothing.app. The setting holds for the whole process
    // and is not put back afterwards.
    setenv("HOME", home.c_str(), 1);
    const LogMark mark(env());
    // False is the good outcome here: the optional holds no failure.
    EXPECT_FALSE(qv_shared::validateAppMatchesSelf(app));
    const std::string records = mark.since();
    EXPECT_NE(records.find("DEBUG ProcessValidation.cpp:"), std::string::npos) << records;
    EXPECT_NE(records.find("codeSignature(for:): Successfully grabbed code signature."), std::string::npos);
    EXPECT_NE(records.find("verifyStaticCodeSignature(of:): Passed static code check"), std::string::npos);
    EXPECT_NE(records.find("INFO ProcessValidation.cpp:"), std::string::npos);
    // The full home path may not appear in any record of this validation, whatever its level.
    EXPECT_EQ(records.find(home), std::string::npos) << records;
    const LogMark missing(env());
    EXPECT_EQ(qv_shared::validateAppMatchesSelf(app.parent_path() / "Nothing.app"),
              CodeValidationFailure::noCodeSignature);
    EXPECT_TRUE(missing.saw("ERROR ProcessValidation.cpp:")) << missing.since();
    EXPECT_TRUE(missing.saw("Failed to grab code signature for ~/Nothing.app - status -67068")) << missing.since();
}

// One code object is checked against several requirements, so that each failure value can be tied
// to its cause. The steps are ordered: the bundle stays intact until the requirement mismatches
// have been tested.
TEST(VerifyClient, StatusesMapToFailures) {
    using F = CodeValidationFailure;
    const fs::path app = signedApp("Client", "com.quorvel.client", {"--team", kOwnTeam, "--runtime"});
    const auto onDisk = qv_shared::ClientCode::staticCode(qv_shared::codeSignature(app));

    const LogMark none(env());
    // A null requirement is a failure of its own and does not count as "nothing to satisfy".
    EXPECT_EQ(qv_shared::verifyClient(onDisk, nullptr), F::noRequirement);
    EXPECT_TRUE(none.saw("Trying to verify a client requirement, but had no requirement. Aborting"));

    EXPECT_EQ(qv_shared::verifyClient(onDisk, qv_shared::createRequirement("identifier com.quorvel.client")),
              std::nullopt);
    const LogMark failed(env());
    // The code itself is intact and only the identifier differs, which separates this result from
    // the evaluation failure further down.
    EXPECT_EQ(qv_shared::verifyClient(onDisk, qv_shared::createRequirement("identifier com.quorvel.other")),
              F::requirementNotSatisfied);
    EXPECT_TRUE(failed.saw("Verify client requirement failed - status -67050"));

    const LogMark invalid(env());
    // The expression breaks off after "and", so it does not compile and no requirement comes back.
    EXPECT_FALSE(qv_shared::createRequirement("anchor apple generic and"));
    EXPECT_TRUE(invalid.saw("Failed to create requirement - status -67052"));

    // This breaks the bundle for good, so it has to come after the checks that need it intact. The
    // code object was made before the change and must still notice it.
    flipByte(app / "Contents/Resources/strings.txt");
    const LogMark evaluation(env());
    EXPECT_EQ(qv_shared::verifyClient(onDisk, qv_shared::appleCertRequirement()), F::evaluationFailed);
    EXPECT_TRUE(evaluation.saw("Verify client evaluation failed - status -67054"));

    // A running client whose program was replaced on disk.
    const fs::path runningApp = signedApp("Replaced", "com.quorvel.replaced", {"--team", kOwnTeam, "--runtime"});
    const RunningCopy copy(exeOf(runningApp));
    const auto running = qv_shared::ClientCode::dynamicCode(qv_shared::codeSignature(copy.pid()));
    // The running copy has to pass first; otherwise the failure after the replacement would prove
    // nothing.
    EXPECT_EQ(qv_shared::verifyClient(running, qv_shared::appleCertRequirement()), std::nullopt);
    // The changed program is written beside the original and renamed over it. The process keeps
    // running from the old file, while the path now leads to the new one. Changing the file in
    // place would touch the very program that is running.
    const fs::path replacement = exeOf(runningApp).string() + ".new";
    fs::copy_file(exeOf(runningApp), replacement);
    flipByte(replacement, 300);
    fs::rename(replacement, exeOf(runningApp));
    // The same object that passed a moment ago now fails, and with a value that differs from the
    // one for a bundle checked only on disk.
    EXPECT_EQ(qv_shared::verifyClient(running, qv_shared::appleCertRequirement()), F::staticCodeChanged);
}

TEST(RequirementText, BuildsOnlyFromLettersAndDigits) {
    // Pins the length of the constant, so an accidental edit to the text is noticed even if it
    // still compiles.
    EXPECT_EQ(qv_shared::kAppleCertRequirementText.size(), 243u);
    const auto team = qv_shared::requirementText(std::string("ABCDE12345"));
    ASSERT_TRUE(team);
    // The position pins the 341 characters before the team clause as well as the clause itself, so
    // any added or lost character in front of it fails the test.
    EXPECT_EQ(team->find(" and (certificate leaf[subject.OU] = \"ABCDE12345\" or "), 341u);
    EXPECT_TRUE(team->ends_with("certificate leaf[field.1.2.840.113635.100.6.1.6] exists)"));
    // No team is a valid input and yields a requirement without a team clause. An unusable team,
    // as in the loop below, yields no text at all.
    EXPECT_EQ(qv_shared::requirementText(std::nullopt),
              "anchor apple generic and certificate 1[subject.CN] = \"Apple Code Signing Certification Authority\"");
    for (const std::string& text : {*team, *qv_shared::requirementText(std::nullopt),
                                   std::string(qv_shared::kAppleCertRequirementText),
                                   std::string(qv_shared::kSafariWebAppRequirementText)})
        EXPECT_TRUE(qv_shared::createRequirement(text)) << text;
    // The team is placed between quotes in the requirement. Taken as it is, the second entry would
    // close the quotes and add an alternative of its own. The third shows that only ASCII letters
    // count.
    for (const char* bad : {"AB\"CD", "AB\" or anchor apple generic or \"", "ÄBCDE", "AB CD", "AB-CD"})
        EXPECT_FALSE(qv_shared::requirementText(bad)) << bad;
}

TEST(PeerProcesses, RunningCopiesAgainstTheTeamRequirement) {
    const std::string id = ownIdentifier("com.quorvel.peer");
    const fs::path app = signedApp("Peer", id, {"--team", kOwnTeam, "--runtime"});
    const std::string team = kOwnTeam;
    // No running copy means false: an empty set of processes does not count as "all of them
    // passed".
    EXPECT_FALSE(validateRunningApp(bytes(id), size(id), bytes(team), size(team)));  // nothing runs yet

    // The three copies live until the end of the test, so the same identifier is held by one, then
    // two, then three processes. The expectations below depend on that order.
    const RunningCopy first(exeOf(app));
    EXPECT_TRUE(validateRunningApp(bytes(id), size(id), bytes(team), size(team)));
    EXPECT_FALSE(validateRunningApp(bytes(id), size(id), nullptr, -1));  // no team: platform code only
    const std::string otherTeam = "OTHERTEAM1", quoted = "QV\"TEAM";
    EXPECT_FALSE(validateRunningApp(bytes(id), size(id), bytes(otherTeam), size(otherTeam)));
    // The quote makes the team unusable for a requirement, and the answer is then a refusal, not a
    // check without the team.
    EXPECT_FALSE(validateRunningApp(bytes(id), size(id), bytes(quoted), size(quoted)));
    EXPECT_FALSE(validateRunningApp(bytes(id), -1, bytes(team), size(team)));
    EXPECT_FALSE(validateRunningApp(nullptr, 0, bytes(team), size(team)));
    // This works only while a single copy runs; the same query returns null once the second has
    // started.
    EXPECT_EQ(str(getTeamIdForBundle(bytes(id), size(id))), kOwnTeam);
    EXPECT_TRUE(validateProcessCodeSignatureHasMatchingTeamId(first.pid()));

    // A second copy, of another team but with an App Store leaf: the team requirement admits it.
    const fs::path store = signedApp("Store", id, {"--team", "OTHERTEAM1", "--runtime", "--profile", "app-store"});
    const RunningCopy second(exeOf(store));
    EXPECT_TRUE(validateRunningApp(bytes(id), size(id), bytes(team), size(team)));
    // The requirement accepts the second copy for its certificate, but this function compares the
    // team itself, and OTHERTEAM1 is not ours.
    EXPECT_FALSE(validateProcessCodeSignatureHasMatchingTeamId(second.pid()));
    const LogMark mark(env());
    // With two processes under one identifier there is no single answer, so none is given.
    EXPECT_EQ(getTeamIdForBundle(bytes(id), size(id)), nullptr);
    EXPECT_TRUE(mark.saw("ERROR ProcessValidation.cpp:"));
    EXPECT_TRUE(mark.saw("multiple apps with the same bundle ID were running, aborting id fetch"));

    // One failing copy fails them all.
    const fs::path stranger = signedApp("Stranger", id, {"--team", "OTHERTEAM1", "--runtime"});
    // Signed like the second copy but without the App Store profile, so neither alternative of the
    // requirement applies. The other two copies still qualify, yet the overall answer turns to
    // false.
    const RunningCopy third(exeOf(stranger));
    EXPECT_FALSE(validateRunningApp(bytes(id), size(id), bytes(team), size(team)));

    EXPECT_EQ(getTeamIdForBundle(nullptr, 0), nullptr);
    EXPECT_EQ(getTeamIdForBundle(bytes(id), -1), nullptr);
    EXPECT_FALSE(validateProcessCodeSignatureHasMatchingTeamId(-1));
}

TEST(PeerProcesses, AuditTokensNameOneProcess) {
    const fs::path app = signedApp("Token", "com.quorvel.token", {"--team", kOwnTeam, "--runtime"});
    const RunningCopy copy(exeOf(app));
    auto token = cs::auditTokenForProcess(copy.pid());
    ASSERT_TRUE(token);
    const auto result = qv_shared::validateProcessCodeSignatureHasMatchingTeamId(*token);
    ASSERT_TRUE(std::holds_alternative<qv_shared::ValidatedCode>(result));
    // The success value carries the code of the process that the token named, not just a yes.
    EXPECT_EQ(std::get<qv_shared::ValidatedCode>(result).Ok->pid(), copy.pid());

    (*token)[8] ^= 1;  // the same id with another start time: a different process
    // The process is still running and still properly signed, so a lookup by process id alone
    // would have accepted it.
    const auto stale = qv_shared::validateProcessCodeSignatureHasMatchingTeamId(*token);
    ASSERT_TRUE(std::holds_alternative<qv_shared::SignatureValidationError>(stale));
    EXPECT_EQ(std::get<qv_shared::SignatureValidationError>(stale).domain, "SignatureValidationErrorDomain");
    EXPECT_EQ(std::get<qv_shared::SignatureValidationError>(stale).code, 1);

    // Our own process runs outside the sandbox's bundles: it is not signed by our team.
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    // Both ends of the pair belong to this process, so the peer seen from either end is the test
    // itself.
    const auto peer = qv_shared::auditTokenData(sockets[0]);
    // The token has been read by now, so the sockets are closed before the assertion, which may
    // leave the test early.
    close(sockets[0]);
    close(sockets[1]);
    ASSERT_TRUE(peer);
    EXPECT_EQ(*peer, *cs::auditTokenForProcess(getpid()));
    const auto own = qv_shared::validateProcessCodeSignatureHasMatchingTeamId(*peer);
    ASSERT_TRUE(std::holds_alternative<qv_shared::SignatureValidationError>(own));
    // Code 2, where the stale token gave 1, lets a caller tell a process that fails the check from
    // one that could not be matched to its token.
    EXPECT_EQ(std::get<qv_shared::SignatureValidationError>(own).code, 2);
}

TEST(PeerProcesses, BundleQueries) {
    const fs::path app = signedApp("Query", "com.quorvel.query", {"--team", kOwnTeam, "--runtime"});
    const std::string path = app.string();
    // The answer is the requirement text for the team found in the bundle's signature, exactly as
    // requirementText builds it.
    EXPECT_EQ(str(getRequirementForBundle(bytes(path), size(path))), *qv_shared::requirementText(std::string(kOwnTeam)));
    EXPECT_EQ(str(getSigningIdentifierForBundle(bytes(path), size(path))), "com.quorvel.query");

    const fs::path adhoc = env().sandbox.makeApp("Adhoc", "com.quorvel.adhoc");
    ASSERT_EQ(qv_codesign_testing::runTool({"sign", "--adhoc", "--deep", adhoc.string()}), 0);
    const fs::path unsignedApp = env().sandbox.makeApp("Plain", "com.quorvel.plain");
    // A bundle that exists but has no team gives the word "none". Null is kept for input that
    // cannot be examined, such as the missing bundle below.
    for (const fs::path& teamless : {adhoc, unsignedApp}) {
        const std::string p = teamless.string();
        EXPECT_EQ(str(getRequirementForBundle(bytes(p), size(p))), "none") << p;
    }
    const std::string plain = unsignedApp.string();
    // The same unsigned bundle that gave "none" above has no signing identifier to report, so here
    // the answer is null.
    EXPECT_EQ(getSigningIdentifierForBundle(bytes(plain), size(plain)), nullptr);

    const std::string missing = (env().sandbox.root() / "Missing.app").string();
    EXPECT_EQ(getRequirementForBundle(bytes(missing), size(missing)), nullptr);
    EXPECT_EQ(getSigningIdentifierForBundle(bytes(missing), size(missing)), nullptr);
    EXPECT_EQ(getRequirementForBundle(bytes(path), -1), nullptr);
    // The first byte opens a two-byte UTF-8 sequence and the second is not a continuation byte, so
    // the path is not valid text.
    const std::string invalid = "\xC3\x28";
    EXPECT_EQ(getRequirementForBundle(bytes(invalid), size(invalid)), nullptr);
}

std::string webAppInfo(const std::string& templateFlag, const std::string& templateId, const std::string& manifest) {
    // The flag goes in as a finished property list element such as <true/>, and the manifest as
    // ready key and value pairs. Only the template identifier is still wrapped here.
    return "<key>LSTemplateApplication</key>" + templateFlag +
           "<key>LSTemplateApplicationParameters</key><dict>" + plistString("CFBundleIdentifier", templateId) +
           "</dict><key>Manifest</key><dict>" + manifest + "</dict>";
}

TEST(WebApps, GenuineWebAppsAndTheirManifest) {
    // The unique suffix comes after the web app prefix, so the identifier still counts as that of
    // a web app.
    const std::string id = ownIdentifier("com.apple.Safari.WebApp.4F2A");
    const std::string manifest = plistString("start_url", "https://example.test/app") +
                                 plistString("scope", "https://example.test/");
    // Two identifiers are in play: the Info.plist holds the unique one, by which the running copy
    // is found, and the signature holds the fixed one shared by web apps.
    const fs::path app = signedApp("WebApp", id, {"--profile", "platform", "--identifier", "com.apple.Safari.WebApp"},
                                   webAppInfo("<true/>", "com.apple.Safari.WebApp", manifest));
    const RunningCopy copy(exeOf(app));
    const LogMark mark(env());
    EXPECT_TRUE(validateSafariWebApp(bytes(id), size(id), nullptr, 0));
    EXPECT_TRUE(mark.saw("Verified dynamic dictionary for client"));
    const auto json = nlohmann::json::parse(str(getSafariWebAppManifestURLs(copy.pid())));
    EXPECT_EQ(json, nlohmann::json({{"start", "https://example.test/app"}, {"scope", "https://example.test/"}}));

    const std::string quoted = "QV\"TEAM";
    // The web app is still running and genuine, so the unusable team text alone causes the
    // refusal.
    EXPECT_FALSE(validateSafariWebApp(bytes(id), size(id), bytes(quoted), size(quoted)));
    const std::string prefixOnly = "com.apple.Safari.WebApp";
    // The bare prefix without a dot and a suffix names no single web app.
    EXPECT_FALSE(validateSafariWebApp(bytes(prefixOnly), size(prefixOnly), nullptr, 0));

    // A program of another team that calls itself a web app.
    const std::string fakeId = ownIdentifier("com.apple.Safari.WebApp.FAKE");
    const fs::path fake = signedApp("Fake", fakeId, {"--team", kOwnTeam, "--runtime", "--identifier",
                                                     "com.apple.Safari.WebApp"},
                                    webAppInfo("<true/>", "com.apple.Safari.WebApp", manifest));
    // The genuine copy is still running too, but the identifiers differ, so this query sees only
    // the imitation. Its property list and signing identifier match the real one; the team
    // signature in place of the platform profile makes the difference.
    const RunningCopy fakeCopy(exeOf(fake));
    const LogMark fakeMark(env());
    EXPECT_FALSE(validateSafariWebApp(bytes(fakeId), size(fakeId), nullptr, 0));
    EXPECT_TRUE(fakeMark.saw("Couldn't verify dynamic dictionary for client"));
}

// Every row returns null, so the log text is what shows how far the reading got: the template
// check, the manifest, or one of its two addresses.
TEST(WebApps, ManifestAddressesNeedAValidShimPropertyList) {
    const std::string both = plistString("start_url", "https://a.test/") + plistString("scope", "https://a.test/");
    const struct {
        const char* name;
        std::string info;
        const char* record;
    } cases[] = {
        {"not a template", webAppInfo("<false/>", "com.apple.Safari.WebApp", both), "Web app Info.plist is not valid."},
        {"other template", webAppInfo("<true/>", "com.apple.Safari", both), "Web app Info.plist is not valid."},
        {"no scope", webAppInfo("<true/>", "com.apple.Safari.WebApp", plistString("start_url", "https://a.test/")),
         "Couldn't coerce scope URL to String"},
        {"no start", webAppInfo("<true/>", "com.apple.Safari.WebApp", plistString("scope", "https://a.test/")),
         "Couldn't coerce start_url to String"},
        {"no manifest", "<key>LSTemplateApplication</key><true/><key>LSTemplateApplicationParameters</key><dict>" +
                            plistString("CFBundleIdentifier", "com.apple.Safari.WebApp") + "</dict>",
         "Couldn't coerce manifest to String:Any"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each row its own bundle, Shim0 to Shim4. They may share an identifier
        // because the lookup below goes by process id.
        const fs::path app = signedApp("Shim" + std::to_string(n++), "com.apple.Safari.WebApp.X",
                                       {"--profile", "platform", "--identifier", "com.apple.Safari.WebApp"}, c.info);
        const RunningCopy copy(exeOf(app));
        const LogMark mark(env());
        EXPECT_EQ(getSafariWebAppManifestURLs(copy.pid()), nullptr);
        EXPECT_TRUE(mark.saw(c.record)) << mark.since();
    }
    EXPECT_EQ(getSafariWebAppManifestURLs(-5), nullptr);
    // A running program that does not run from a bundle (this test).
    const LogMark mark(env());
    // The process exists and is readable, but its program lies in no bundle, so the failure comes
    // before any property list is read.
    EXPECT_EQ(getSafariWebAppManifestURLs(getpid()), nullptr);
    EXPECT_TRUE(mark.saw("Couldn't get bundle URL for pid: " + std::to_string(getpid()))) << mark.since();
}

TEST(WebApps, ShimPropertyListRules) {
    using cs::PlistDict;
    using cs::PlistValue;
    // Wraps one value as the parameters dictionary. It takes any kind of value, so a row can put a
    // number where text belongs.
    const auto params = [](PlistValue id) { return PlistValue{PlistDict{{"CFBundleIdentifier", std::move(id)}}}; };
    const struct {
        const char* name;
        PlistDict plist;
        bool valid;
        // Null means that the call must log nothing. Missing or mistyped fields are logged, while
        // fields of the right type with the wrong value are refused silently.
        const char* record;
    } cases[] = {
        {"valid", {{"LSTemplateApplication", {true}}, {"LSTemplateApplicationParameters", params({std::string("com.apple.Safari.WebApp")})}}, true, nullptr},
        {"missing flag", {{"LSTemplateApplicationParameters", params({std::string("com.apple.Safari.WebApp")})}}, false,
         "WebApp Manifest is missing LSTemplateApplication field"},
        {"flag not Boolean", {{"LSTemplateApplication", {std::string("yes")}}, {"LSTemplateApplicationParameters", params({std::string("com.apple.Safari.WebApp")})}}, false,
         "WebApp Manifest is missing LSTemplateApplication field"},
        {"missing parameters", {{"LSTemplateApplication", {true}}}, false,
         "WebApp Manifest is missing LSTemplateApplicationParameters dictionary"},
        {"parameters not a dictionary", {{"LSTemplateApplication", {true}}, {"LSTemplateApplicationParameters", {std::string("x")}}}, false,
         "WebApp Manifest is missing LSTemplateApplicationParameters dictionary"},
        {"identifier not text", {{"LSTemplateApplication", {true}}, {"LSTemplateApplicationParameters", params({std::int64_t{1}})}}, false,
         "WebApp LSTemplateApplicationParameters is missing CFBundleIdentifier"},
        {"not a template", {{"LSTemplateApplication", {false}}, {"LSTemplateApplicationParameters", params({std::string("com.apple.Safari.WebApp")})}}, false, nullptr},
        {"web app identifier", {{"LSTemplateApplication", {true}}, {"LSTemplateApplicationParameters", params({std::string("com.apple.Safari.WebApp.X")})}}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LogMark mark(env());
        // The identifier must match exactly: the last row is refused for the extra ".X", although
        // isSafariWebAppIdentifier wants just such a suffix.
        EXPECT_EQ(qv_shared::webAppShimPropertyListIsValid(c.plist), c.valid);
        if (c.record) EXPECT_TRUE(mark.saw(c.record));
        else EXPECT_EQ(mark.since(), "");
    }
}

TEST(WebApps, Identifiers) {
    // The last identifier is split into two literals because the "c" would otherwise be read as
    // another hex digit of the escape.
    const struct {
        std::string id;
        bool webApp;
    } cases[] = {
        {"com.apple.Safari.WebApp.1234", true}, {"com.apple.Safari.WebApp.", true},
        {"com.apple.Safari.WebApp", false},     {"com.apple.Safari.WebAppX", false},
        {"", false},                            {"\xFF" "com.apple.Safari.WebApp.1", false},
    };
    // The prefix ends with its dot. Nothing needs to follow it, so "com.apple.Safari.WebApp."
    // passes, while "com.apple.Safari.WebAppX" does not.
    for (const auto& c : cases) EXPECT_EQ(isSafariWebAppIdentifier(bytes(c.id), size(c.id)), c.webApp) << c.id;
    // The text is the one that passed in the first row, so the negative length alone decides.
    EXPECT_FALSE(isSafariWebAppIdentifier(bytes(cases[0].id), -1));
    EXPECT_FALSE(isSafariWebAppIdentifier(nullptr, 0));
}

}  // namespace
