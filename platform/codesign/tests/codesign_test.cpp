/*
 * Runs the signing tool and the checking library against real bundles on disk, and the requirement
 * compiler and manifest reader against plain text. The bundle tests share one pattern: a fixture
 * makes a sandbox with its own anchor key, a bundle is built and signed there, something is
 * altered, and the status of a check is compared with the expected one. Tables of cases drive most
 * of this, with plain functions that alter the bundle. The anchor key is found through an
 * environment variable of the whole process, so a test that unsets it must set it again before its
 * next check. Further helpers run the tool under another account or stop it at each system call,
 * to show what it leaves on disk when it fails or is halfway.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <thread>

#include "qv_codesign_testing/signed_bundles.hpp"
#include "qv_platform/codesign.hpp"
#include "qv_platform/codesign_manifest.hpp"

extern char** environ;

namespace {

namespace cs = qv_platform::codesign;
namespace fs = std::filesystem;
using qv_codesign_testing::SigningSandbox;

// The default of check below. Cases that pass 0 instead show what goes unnoticed without these
// flags, such as a changed file inside a nested framework.
constexpr std::uint32_t kFullCheck =
    cs::flags::checkAllArchitectures | cs::flags::checkNestedCode | cs::flags::strictValidate;

// Uses EXPECT because the ASSERT macros need a function that returns void. When the text is
// refused the failure is recorded with it, and the caller goes on with an empty requirement.
cs::RequirementRef compile(const std::string& text) {
    cs::RequirementRef requirement;
    EXPECT_EQ(cs::createRequirement(text, cs::flags::none, requirement), cs::status::ok) << text;
    return requirement;
}

// Makes a new code object for each call, so no result can come from an object checked earlier;
// tests about repeated checks hold on to one object instead. A failure to make the object is
// returned like a failed check, so callers compare a single status.
cs::Status check(const fs::path& bundle, std::uint32_t flags = kFullCheck, const cs::RequirementRef& req = nullptr) {
    cs::StaticCodeRef code;
    if (const auto st = cs::createStaticCode(bundle, cs::flags::none, code); st != cs::status::ok) return st;
    return cs::checkStaticValidity(code, flags, req);
}

TEST(CodesignRequirement, CompilesExactlyTheSupportedForms) {
    // Besides one text for each form, the list has line breaks and tabs between words, a nested
    // `and` inside `or`, and doubled parentheses.
    const std::vector<std::string> good = {
        "anchor apple",
        "anchor apple generic",
        "identifier com.example.App",
        "identifier \"com.example.App\"",
        "certificate leaf[field.1.2.840.113635.100.6.1.9]",
        "certificate 1[field.1.2.840.113635.100.6.2.6] exists",
        "certificate leaf[subject.OU] = \"ABCDE12345\"",
        "certificate 1[subject.CN] = \"Some Authority\"",
        "anchor apple generic and (\n\t\tcertificate leaf[field.1.2.3] or certificate 1[field.4.5] and "
        "certificate leaf[field.6.7]\n)",
        "((anchor apple))",
    };
    for (const auto& text : good) compile(text);

    // Most entries are one step away from a good text: a missing operand, an unclosed bracket, a
    // value without quotes, a word too many. The last has 40 parentheses, more than the 32 levels
    // the parser allows, although it is balanced.
    const std::vector<std::string> bad = {
        "",
        "anchor",
        "anchor trusted",
        "anchor apple generic and",
        "or anchor apple",
        "(anchor apple",
        "anchor apple)",
        "identifier",
        "identifier and",
        "certificate root[field.1.2]",
        "certificate 2[field.1.2]",
        "certificate leaf[field.1]",
        "certificate leaf[field.1..2]",
        "certificate leaf[field.x.y]",
        "certificate leaf[subject.O] = \"x\"",
        "certificate leaf[subject.OU] = x",
        "certificate leaf[subject.OU]",
        "certificate leaf[subject.OU] = \"a\\\"b\"",
        "certificate leaf[subject.OU] = \"unterminated",
        "certificate leaf[field.1.2] = \"x\"",
        "anchor apple generic garbage",
        "not anchor apple",
        "info[CFBundleVersion] = \"1\"",
        "anchor apple; identifier x",
        std::string(40, '(') + "anchor apple" + std::string(40, ')'),
    };
    for (const auto& text : bad) {
        cs::RequirementRef requirement;
        EXPECT_EQ(cs::createRequirement(text, cs::flags::none, requirement), cs::status::reqInvalid) << text;
        // The output must be empty as well, so that a caller who overlooks the status does not
        // hold a usable requirement.
        EXPECT_FALSE(requirement) << text;
    }
}

// GoogleTest builds a new fixture object for each test, so each one has its own folder and key
// pair, and the sandbox's constructor points the environment variable at that key again.
class CodesignBundles : public ::testing::Test {
protected:
    SigningSandbox sandbox;
};

TEST_F(CodesignBundles, AndBindsTighterThanOr) {
    const auto app = sandbox.makeApp("Tight", "com.example.tight");
    ASSERT_EQ(sandbox.sign(app, {"--team", "TEAM1", "--leaf-field", "1.2.3"}), 0);
    cs::StaticCodeRef code;
    ASSERT_EQ(cs::createStaticCode(app, cs::flags::none, code), cs::status::ok);
    // The leaf certificate has field 1.2.3 but not 9.9 or 8.8. The first text is therefore true or
    // (false and false), which holds; were `or` to bind tighter it would be (true or false) and
    // false, and fail. The second puts the true term last to test the other side, and the third
    // forces the failing grouping with parentheses.
    const struct {
        const char* text;
        cs::Status expected;
    } cases[] = {
        {"certificate leaf[field.1.2.3] or certificate leaf[field.9.9] and certificate leaf[field.8.8]", 0},
        {"certificate leaf[field.9.9] and certificate leaf[field.8.8] or certificate leaf[field.1.2.3]", 0},
        {"(certificate leaf[field.1.2.3] or certificate leaf[field.9.9]) and certificate leaf[field.8.8]",
         cs::status::reqFailed},
        {"anchor apple generic and identifier com.example.tight", 0},
        {"identifier com.example.other", cs::status::reqFailed},
        {"anchor apple", cs::status::reqFailed},
        {"certificate 1[field.1.2.3]", cs::status::reqFailed},
    };
    // One code object serves all the cases; only the requirement differs, so a difference in
    // status comes from evaluating it.
    for (const auto& c : cases) EXPECT_EQ(cs::checkStaticValidity(code, 0, compile(c.text)), c.expected) << c.text;
}

// Links of the kind a framework carries, all leading inside the bundle.
void addFrameworkLinks(const fs::path& app) {
    // The links form a chain: Resources/helper leads to `Current Helper` in the framework, that to
    // Versions/Current/Helper, and Current to A, where the real file is. A check has to follow all
    // of it to see that it stays inside.
    const fs::path framework = app / "Contents/Frameworks/Helper.framework";
    qv_codesign_testing::writeFile(framework / "Versions/A/Helper", "versioned");
    fs::create_symlink("A", framework / "Versions/Current");
    fs::create_symlink("Versions/Current/Helper", framework / "Current Helper");
    fs::create_symlink("../Frameworks/Helper.framework/Current Helper", app / "Contents/Resources/helper");
}

TEST_F(CodesignBundles, ValidityOverAlteredBundles) {
    // The alterations are lambdas without captures, which convert to plain function pointers.
    // Cases that leave out the last two members are signed first and altered afterwards, with
    // nothing prepared.
    const struct {
        const char* name;
        void (*alter)(const fs::path& app);
        std::uint32_t flags;
        cs::Status expected;
        bool beforeSigning = false;  // sealed as it is: the check itself must refuse it
        void (*prepare)(const fs::path& app) = nullptr;  // before signing, into a bundle that passes
    } cases[] = {
        {"intact", [](const fs::path&) {}, kFullCheck, cs::status::ok},
        {"main executable", [](const fs::path& app) { qv_codesign_testing::flipByte(app / "Contents/MacOS/App", 3); },
         kFullCheck, cs::status::resourcesInvalid},
        {"resource", [](const fs::path& app) { qv_codesign_testing::flipByte(app / "Contents/Resources/strings.txt"); },
         kFullCheck, cs::status::resourcesInvalid},
        {"info plist", [](const fs::path& app) { qv_codesign_testing::flipByte(app / "Contents/Info.plist", 50); },
         kFullCheck, cs::status::resourcesInvalid},
        {"nested framework",
         [](const fs::path& app) { qv_codesign_testing::flipByte(app / "Contents/Frameworks/Helper.framework/Helper"); },
         kFullCheck, cs::status::nestedCodeInvalid},
        // Without the nested check only the nested item's own signature is compared.
        {"nested framework, shallow check",
         [](const fs::path& app) { qv_codesign_testing::flipByte(app / "Contents/Frameworks/Helper.framework/Helper"); },
         0, cs::status::ok},
        {"nested service",
         [](const fs::path& app) { qv_codesign_testing::flipByte(app / "Contents/XPCServices/Agent.xpc/Contents/MacOS/Agent"); },
         kFullCheck, cs::status::nestedCodeInvalid},
        {"code two levels down",
         [](const fs::path& app) {
             // The changed file lies in a framework inside a service, so the outer check has to go
             // into the service's own nested code; the outer bundle still reports it as a nested
             // failure.
             qv_codesign_testing::flipByte(app / "Contents/XPCServices/Agent.xpc/Contents/Frameworks/Inner.framework/Inner");
         },
         kFullCheck, cs::status::nestedCodeInvalid},
        {"file added", [](const fs::path& app) { qv_codesign_testing::writeFile(app / "Contents/Resources/extra", "x"); },
         kFullCheck, cs::status::resourcesInvalid},
        {"file removed", [](const fs::path& app) { fs::remove(app / "Contents/Resources/strings.txt"); }, kFullCheck,
         cs::status::resourcesInvalid},
        // Every folder is sealed, empty ones too; one in nested code by that code's own seal.
        {"empty folder added at the top", [](const fs::path& app) { fs::create_directory(app / "Extra"); }, kFullCheck,
         cs::status::resourcesInvalid},
        {"empty folder added to Contents", [](const fs::path& app) { fs::create_directory(app / "Contents/Extra"); },
         kFullCheck, cs::status::resourcesInvalid},
        {"empty folder added beside the program",
         [](const fs::path& app) { fs::create_directory(app / "Contents/MacOS/Extra"); }, kFullCheck,
         cs::status::resourcesInvalid},
        {"empty folder added to nested code",
         [](const fs::path& app) { fs::create_directory(app / "Contents/Frameworks/Helper.framework/Extra"); },
         kFullCheck, cs::status::nestedCodeInvalid},
        {"empty folder added to the signature folder",
         [](const fs::path& app) { fs::create_directory(app / "Contents/_CodeSignature/Extra"); }, kFullCheck,
         cs::status::resourcesInvalid},
        {"empty folder removed", [](const fs::path& app) { fs::remove(app / "Contents/Resources/Empty"); }, kFullCheck,
         cs::status::resourcesInvalid, false,
         [](const fs::path& app) { fs::create_directory(app / "Contents/Resources/Empty"); }},
        // Whether a file can be run is sealed, by any of its execute bits; the rest of its mode is
        // the installer's to set.
        {"resource made executable",
         [](const fs::path& app) {
             // The file starts without any execute bit, and the bit for others alone is enough to
             // break the seal.
             fs::permissions(app / "Contents/Resources/strings.txt", fs::perms::others_exec, fs::perm_options::add);
         },
         kFullCheck, cs::status::resourcesInvalid},
        {"program made non-executable",
         [](const fs::path& app) {
             // makeApp gives the program an execute bit for its owner only, so taking that one
             // away leaves none.
             fs::permissions(app / "Contents/MacOS/App", fs::perms::owner_exec, fs::perm_options::remove);
         },
         kFullCheck, cs::status::resourcesInvalid},
        {"modes changed but for whether a file can be run",
         [](const fs::path& app) {
             // Read access for group and others goes and the set-user-ID bit comes, yet the
             // program keeps execute bits. The text file below becomes writable by everyone but
             // gains none, so both still match their seals.
             ASSERT_EQ(chmod((app / "Contents/MacOS/App").c_str(), 04711), 0);
             ASSERT_EQ(chmod((app / "Contents/Resources/strings.txt").c_str(), 0666), 0);
         },
         kFullCheck, cs::status::ok},
        {"nested manifest removed",
         [](const fs::path& app) { fs::remove_all(app / "Contents/Frameworks/Helper.framework/_CodeSignature"); },
         kFullCheck, cs::status::nestedCodeInvalid},
        {"manifest edited",
         [](const fs::path& app) {
             const auto file = app / "Contents/_CodeSignature/CodeManifest.json";
             auto text = *qv_codesign_testing::readFile(file);
             // Swaps 15 characters for 15, the length of `com.example.app`, so the manifest stays
             // well formed and what fails is its signature, not its parsing.
             text.replace(text.find("com.example.app"), 15, "com.example.apq");
             qv_codesign_testing::writeFile(file, text);
         },
         kFullCheck, cs::status::signatureFailed},
        {"manifest replaced by garbage",
         [](const fs::path& app) { qv_codesign_testing::writeFile(app / "Contents/_CodeSignature/CodeManifest.json", "{"); },
         kFullCheck, cs::status::malformedSignature},
        {"signature removed", [](const fs::path& app) { fs::remove_all(app / "Contents/_CodeSignature"); }, kFullCheck,
         cs::status::notSigned},
        {"file added to the signature folder",
         [](const fs::path& app) { qv_codesign_testing::writeFile(app / "Contents/_CodeSignature/run.sh", "#!/bin/sh\n"); },
         kFullCheck, cs::status::resourcesInvalid},
        {"application added to the signature folder",
         [](const fs::path& app) {
             // A whole signed service is copied in under another name: having a signature of its
             // own does not excuse an item in the signature folder.
             fs::copy(app / "Contents/XPCServices/Agent.xpc", app / "Contents/_CodeSignature/Other.app",
                      fs::copy_options::recursive);
         },
         kFullCheck, cs::status::resourcesInvalid},
        {"link added to the signature folder",
         [](const fs::path& app) { fs::create_symlink("/etc", app / "Contents/_CodeSignature/etc"); }, kFullCheck,
         cs::status::resourcesInvalid},
        {"manifest replaced by a link to it",
         [](const fs::path& app) {
             const auto folder = app / "Contents/_CodeSignature";
             // The manifest moves out of the bundle and a link takes its place, so its bytes can
             // still be read by following the link. The expected status shows that the link is not
             // followed.
             fs::rename(folder / "CodeManifest.json", app.parent_path() / "manifest");
             fs::create_symlink(app.parent_path() / "manifest", folder / "CodeManifest.json");
         },
         kFullCheck, cs::status::notSigned},
        {"framework links inside the bundle", addFrameworkLinks, kFullCheck, cs::status::ok, true},
        {"link leaving the bundle",
         [](const fs::path& app) { fs::create_symlink("/etc/hostname", app / "Contents/Resources/outside"); },
         kFullCheck, cs::status::resourcesInvalid, true},
        // Each link's text alone stays inside; followed through the other, x leaves the bundle.
        {"link leaving through another link",
         [](const fs::path& app) {
             // From a/b/c, y climbs four folders: b, a, Resources, Contents. As text, x is
             // a/b/c/y/../../secret, which is a/b/secret and inside. Followed, y is Contents, the
             // first `..` is App.app and the second is the sandbox folder, so x ends outside.
             const fs::path deep = app / "Contents/Resources/a/b/c";
             fs::create_directories(deep);
             fs::create_symlink("../../../..", deep / "y");  // the Contents folder
             fs::create_symlink("y/../../secret", deep / "x");
         },
         kFullCheck, cs::status::resourcesInvalid, true},
        {"links in a loop",
         [](const fs::path& app) {
             // Each link leads to the other, so following them reaches no file; the check must
             // come to an end and refuse them.
             fs::create_symlink("two", app / "Contents/Resources/one");
             fs::create_symlink("one", app / "Contents/Resources/two");
         },
         kFullCheck, cs::status::resourcesInvalid, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds the same bundle name again, which is why the bundle is removed at the
        // end of the round.
        const auto app = sandbox.makeApp("App", "com.example.app");
        if (c.prepare) c.prepare(app);
        if (c.beforeSigning) {
            // Sealed with the links in place: only strict validation refuses those that lead out.
            c.alter(app);
            ASSERT_EQ(sandbox.sign(app, {"--team", "TEAM1"}), 0);
            // Shows that signing accepted the links and that a check without flags passes, so the
            // refusal further down comes from the flags of the case.
            EXPECT_EQ(check(app, 0), cs::status::ok);
        } else {
            ASSERT_EQ(sandbox.sign(app, {"--team", "TEAM1"}), 0);
            if (c.prepare) {
                // Makes sure that the prepared bundle was valid once signed; otherwise the later
                // failure could come from the preparation and not from the alteration.
                EXPECT_EQ(check(app), cs::status::ok);
            }
            c.alter(app);
        }
        EXPECT_EQ(check(app, c.flags), c.expected);
        fs::remove_all(app);
        // Left behind by the case that moves the manifest out. In the other cases there is no such
        // file, and remove then just returns false.
        fs::remove(app.parent_path() / "manifest");
    }
}

// A failed check is told by the first item, in the order of the paths, that is missing or differs
// from the seal, nested code looked into; nothing where all is as sealed.
TEST_F(CodesignBundles, TheFirstItemMissingOrDifferentIsNamed) {
    const struct {
        const char* name;
        void (*alter)(const fs::path& app);
        const char* told;  // after the bundle's name and "/", or alone where it starts with "!"
    } cases[] = {
        {"intact", [](const fs::path&) {}, nullptr},
        {"resource changed", [](const fs::path& app) { qv_codesign_testing::flipByte(app / "Contents/Resources/strings.txt"); },
         "Contents/Resources/strings.txt differs from its seal"},
        {"the first of two differences",
         [](const fs::path& app) {
             // The resource is changed first but the missing Info.plist is the one expected,
             // because it comes earlier in path order; the order of the changes must not matter.
             qv_codesign_testing::flipByte(app / "Contents/Resources/strings.txt");
             fs::remove(app / "Contents/Info.plist");
         },
         "Contents/Info.plist is missing"},
        {"file added", [](const fs::path& app) { qv_codesign_testing::writeFile(app / "Contents/Resources/extra", "x"); },
         "Contents/Resources/extra is not sealed"},
        {"folder added", [](const fs::path& app) { fs::create_directory(app / "Contents/Extra"); }, "Contents/Extra/ is not sealed"},
        {"resource made executable",
         [](const fs::path& app) {
             fs::permissions(app / "Contents/Resources/strings.txt", fs::perms::others_exec, fs::perm_options::add);
         },
         "Contents/Resources/strings.txt has another execute bit than its seal"},
        {"code two levels down changed",
         [](const fs::path& app) {
             qv_codesign_testing::flipByte(app / "Contents/XPCServices/Agent.xpc/Contents/Frameworks/Inner.framework/Inner");
         },
         "Contents/XPCServices/Agent.xpc/Contents/Frameworks/Inner.framework/Inner differs from its seal"},
        {"link leading out added",
         [](const fs::path& app) { fs::create_symlink("../../..", app / "Contents/Resources/out"); },
         "Contents/Resources/out is a link that leads out of the bundle"},
        {"bundle missing", [](const fs::path& app) { fs::remove_all(app); }, "!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto app = sandbox.makeApp("App", "com.example.app");
        ASSERT_EQ(sandbox.sign(app, {"--team", "TEAM1"}), 0);
        c.alter(app);
        // Asks the library directly, without a code object or a check, so the answer depends on
        // the bundle's state on disk alone.
        const auto told = cs::firstSealDifference(app);
        if (!c.told) {
            EXPECT_EQ(told, std::nullopt);
        } else if (c.told[0] == '!') {
            // Here the text starts with the name of the bundle folder itself, `App.app is
            // missing`, since there is no path inside it to name.
            EXPECT_EQ(told, app.filename().string() + " is missing");
        } else {
            EXPECT_EQ(told, std::string(c.told));
        }
        fs::remove_all(app);
    }
}

// Ways to change a file after one check of a code object; the next check of the same object must
// read it again. The first three keep the file's size.
const struct FileChange {
    const char* name;
    void (*apply)(const fs::path& file);
} kFileChanges[] = {
    {"rewritten in place", [](const fs::path& file) { qv_codesign_testing::flipByte(file); }},
    {"rewritten, modification time put back",
     [](const fs::path& file) {
         // The times are read before the change so that they can be put back after it.
         struct stat st{};
         ASSERT_EQ(stat(file.c_str(), &st), 0);
         qv_codesign_testing::flipByte(file);
         const timespec times[2] = {st.st_atim, st.st_mtim};
         // Puts back the access and modification times. Size, modification time and inode are then
         // as before, and of the usual marks only the status change time, which this call cannot
         // set, tells of the change.
         ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
     }},
    {"replaced by another file",
     [](const fs::path& file) {
         // The changed copy is finished beside the file and then renamed over it. The path and
         // size stay the same, but the name now belongs to another inode.
         const fs::path other = file.string() + ".new";
         fs::copy_file(file, other);
         qv_codesign_testing::flipByte(other);
         fs::rename(other, file);
     }},
    {"grown", [](const fs::path& file) { std::ofstream(file, std::ios::binary | std::ios::app) << "more"; }},
};

TEST_F(CodesignBundles, ALaterCheckOfTheSameCodeObjectSeesEveryChange) {
    const auto requirement = compile("anchor apple generic");
    for (const auto& change : kFileChanges) {
        SCOPED_TRACE(change.name);
        const auto app = sandbox.makeApp("Changed", "com.example.changed");
        ASSERT_EQ(sandbox.sign(app, {"--team", "TEAM1"}), 0);
        cs::StaticCodeRef code;
        ASSERT_EQ(cs::createStaticCode(app, cs::flags::none, code), cs::status::ok);
        // The full check must pass first: it has the object read the whole bundle, so that there
        // is something it could wrongly reuse.
        ASSERT_EQ(cs::checkStaticValidity(code, kFullCheck, nullptr), cs::status::ok);
        change.apply(app / "Contents/Resources/strings.txt");
        // The second check uses the same object with other flags and a requirement that holds.
        // Answering from what was read before would give ok here.
        EXPECT_EQ(cs::checkStaticValidity(code, cs::flags::considerExpiration, requirement),
                  cs::status::resourcesInvalid);
        fs::remove_all(app);
    }
}

// Uses lstat, so for a link this is the identity of the link itself and not of what it leads to.
cs::FileIdentity identityOf(const fs::path& file) {
    struct stat st{};
    EXPECT_EQ(lstat(file.c_str(), &st), 0);
    return cs::FileIdentity::of(st);
}

TEST_F(CodesignBundles, TheDigestMemoServesAFileOnlyInTheStateItWasHashedIn) {
    const auto app = sandbox.makeApp("Memo", "com.example.memo");
    ASSERT_EQ(sandbox.sign(app), 0);
    const std::string resource = "Contents/Resources/strings.txt";
    const fs::path file = app / resource;
    // The memo keeps a digest only once the clock that stamps changes has passed the file's last
    // change; a change within the same tick would not show.
    const auto letTheClockPass = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    // The bundle was written a moment ago, and without the wait the memo would not keep the
    // digests that are looked up below.
    letTheClockPass();

    cs::DigestMemo memo;
    // Sealed without a memo, this is the reference. The next call fills an empty memo and must
    // give the same entries, and the two lookups then show that the digests were kept under the
    // identity of each file.
    const auto plain = cs::sealBundle(app);
    EXPECT_EQ(cs::sealBundle(app, &memo).files, plain.files);
    EXPECT_EQ(memo.find(identityOf(file)), plain.files.at(resource));
    EXPECT_EQ(memo.find(identityOf(app / "Contents/Info.plist")), plain.files.at("Contents/Info.plist"));

    // What the memo holds for a file as it stands is taken without reading the file; after any
    // change the file is read again.
    const std::string planted = "sha256:" + cs::sha256Hex("planted");
    for (const auto& change : kFileChanges) {
        SCOPED_TRACE(change.name);
        // The planted digest is wrong for this file on purpose. Seeing it in the next seal proves
        // that the memo answered, and seeing the true entry after the change proves that the file
        // was read.
        memo.remember(identityOf(file), planted);
        EXPECT_EQ(cs::sealBundle(app, &memo).files.at(resource), planted);
        change.apply(file);
        // fileSealEntry is given no memo, so it supplies the expected entry for the changed file.
        EXPECT_EQ(cs::sealBundle(app, &memo).files.at(resource), cs::fileSealEntry(app, resource));
        // The next round plants a digest for the file as it stands now, and the memo keeps it only
        // when the last change is old enough.
        letTheClockPass();
    }
    memo.remember(identityOf(file), planted);
    // Changing the mode leaves the bytes and the modification time alone but moves the status
    // change time, and that has to be enough to drop the planted digest.
    fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(cs::sealBundle(app, &memo).files.at(resource), cs::fileSealEntry(app, resource)) << "mode changed";
}

TEST_F(CodesignBundles, TheCheckedItemIsTheFolderItselfNeverALink) {
    const auto app = sandbox.makeApp("Real", "com.example.real");
    ASSERT_EQ(sandbox.sign(app, {"--team", "TEAM1"}), 0);
    // Establishes that the target is valid, so the two refusals below can only be due to the
    // links.
    ASSERT_EQ(check(app), cs::status::ok);

    // A link to a valid bundle is not that bundle: what it names can change after the check.
    const auto link = sandbox.root() / "Link.app";
    fs::create_symlink(app, link);
    EXPECT_EQ(check(link), cs::status::notSigned);

    // Nor is a bundle whose Contents folder is a link to a valid one's.
    const auto hollow = sandbox.root() / "Hollow.app";
    // The outer folder is real this time and only Contents is a link, so looking at the last part
    // of the bundle's path would not be enough.
    fs::create_directory(hollow);
    fs::create_symlink(app / "Contents", hollow / "Contents");
    EXPECT_EQ(check(hollow), cs::status::notSigned);
}

// The digest of every file of every signature folder in the bundle, nested code included, by its path.
std::map<std::string, std::string> signatureFiles(const fs::path& bundle) {
    // Takes the entries lying directly in a folder with the signature folder's name, at any depth.
    // One that cannot be read still gets a digest, of a fixed text, so that it shows up in
    // comparisons instead of vanishing.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(bundle))
        if (entry.path().parent_path().filename() == cs::kSignatureFolder)
            files[entry.path().lexically_relative(bundle).string()] =
                cs::sha256Hex(qv_codesign_testing::readFile(entry.path()).value_or("(unreadable)"));
    return files;
}

TEST_F(CodesignBundles, MissingUnsignedForeignKeyAndAdhoc) {
    cs::StaticCodeRef code;
    // The status for a path that does not exist differs from that for a bundle without a
    // signature, and the output stays empty.
    EXPECT_EQ(cs::createStaticCode(sandbox.root() / "Nothing.app", 0, code), cs::status::staticCodeNotFound);
    EXPECT_FALSE(code);

    const auto unsignedApp = sandbox.makeApp("Unsigned", "com.example.unsigned");
    EXPECT_EQ(check(unsignedApp), cs::status::notSigned);

    // Signed with a key that is not the anchor.
    const auto foreign = sandbox.makeApp("Foreign", "com.example.foreign");
    // A second key pair made by the same tool. The environment still names the sandbox's public
    // key, so the signature is well formed but does not belong to the anchor.
    const auto otherKey = sandbox.root() / "other.pem";
    ASSERT_EQ(qv_codesign_testing::runTool({"keygen", otherKey.string(), (sandbox.root() / "other.pub").string()}), 0);
    ASSERT_EQ(qv_codesign_testing::runTool({"sign", "--key", otherKey.string(), "--deep", foreign.string()}), 0);
    EXPECT_EQ(check(foreign), cs::status::signatureFailed);

    // Without an anchor key nothing verifies.
    const auto signedApp = sandbox.makeApp("Signed", "com.example.signed");
    ASSERT_EQ(sandbox.sign(signedApp), 0);
    // This changes the whole process, so the variable is set again right after the check. The
    // check that follows shows that the same bundle passes once the key is back, and that the
    // failure was not remembered.
    unsetenv("QV_CODESIGN_ANCHOR_KEY");
    EXPECT_EQ(check(signedApp), cs::status::signatureFailed);
    setenv("QV_CODESIGN_ANCHOR_KEY", sandbox.publicKey().c_str(), 1);
    EXPECT_EQ(check(signedApp), cs::status::ok);

    const auto adhoc = sandbox.makeApp("Adhoc", "com.example.adhoc");
    ASSERT_EQ(qv_codesign_testing::runTool({"sign", "--adhoc", "--deep", adhoc.string()}), 0);
    EXPECT_EQ(check(adhoc), cs::status::ok);
    // The ad hoc bundle passes as long as no anchor is asked for. With this requirement it fails,
    // while the next one, which asks only for the identifier, holds.
    EXPECT_EQ(check(adhoc, kFullCheck, compile("anchor apple generic")), cs::status::reqFailed);
    EXPECT_EQ(check(adhoc, kFullCheck, compile("identifier com.example.adhoc")), cs::status::ok);

    // Signing that fails says why and leaves no part of a new signature.
    const struct {
        const char* name;
        void (*alter)(const fs::path& app);
        bool signedBefore;  // and its signatures stay as they were
        const char* key;         // else the anchor key
        const char* identifier;  // else the Info.plist's
        std::string (*error)(const fs::path& app);
    } cases[] = {
        // A name that no manifest can hold, shown as the window shows it.
        {"a name that is not UTF-8, in nested code",
         [](const fs::path& app) {
             // The byte E9 followed by E2 is not valid UTF-8. The three bytes after it are, but
             // they encode a character that changes the direction of text, so the expected message
             // writes out both: the first as a byte, the second as a code point.
             qv_codesign_testing::writeFile(app / "Contents/Frameworks/Helper.framework/caf\xE9\xE2\x80\xAE.txt", "x");
         },
         true, nullptr, nullptr,
         [](const fs::path& app) {
             return "a name in the bundle is not UTF-8: " + app.string() +
                    "/Contents/Frameworks/Helper.framework/caf\\xe9\\u{202e}.txt";
         }},
        {"an empty folder whose name is not UTF-8",
         [](const fs::path& app) { fs::create_directory(app / "Contents/Resources/caf\xE9"); }, true, nullptr, nullptr,
         [](const fs::path& app) {
             return "a name in the bundle is not UTF-8: " + app.string() + "/Contents/Resources/caf\\xe9";
         }},
        {"a link whose text is not UTF-8",
         [](const fs::path& app) { fs::create_symlink("caf\xE9", app / "Contents/Resources/link"); }, true, nullptr,
         nullptr,
         [](const fs::path& app) {
             return "the text of a link in the bundle is not UTF-8: " + app.string() + "/Contents/Resources/link";
         }},
        {"an identifier that is not UTF-8", [](const fs::path&) {}, true, nullptr, "caf\xE9\xE2\x80\xAE",
         [](const fs::path&) { return std::string("the identifier is not UTF-8: caf\\xe9\\u{202e}"); }},
        // Found only once the manifest is made: nothing of it is written.
        {"a key that cannot sign", [](const fs::path&) {}, false, "/nonexistent/key.pem", nullptr,
         [](const fs::path&) { return std::string("cannot sign with the key /nonexistent/key.pem"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto app = sandbox.makeApp("Failed", "com.example.failed");
        if (c.signedBefore) {
            // Cases that skip this start with no signature files at all, so the comparison at the
            // end then demands that the failed signing created none.
            ASSERT_EQ(sandbox.sign(app), 0);
        }
        // Taken before the alteration, since the cases change names and links but not the
        // signature folders.
        const auto before = signatureFiles(app);
        c.alter(app);
        std::string errors;
        std::vector<std::string> arguments = {"sign", "--deep", "--key", c.key ? c.key : sandbox.privateKey().string()};
        if (c.identifier) arguments.insert(arguments.end(), {"--identifier", c.identifier});
        arguments.push_back(app.string());
        EXPECT_EQ(qv_codesign_testing::runTool(arguments, &errors), 1);
        // Compares the whole of standard error, so a second message or a missing line end would
        // fail too.
        EXPECT_EQ(errors, "qv-codesign: " + c.error(app) + "\n");
        EXPECT_EQ(signatureFiles(app), before);
        fs::remove_all(app);
    }
}

// Everything in the bundle by its path: the kind and mode of each entry, a file's bytes, a link's text.
std::map<std::string, std::string> snapshot(const fs::path& bundle) {
    std::map<std::string, std::string> entries;
    // The listing reports errors through ec instead of throwing, because some tests take away the
    // right to read a folder before they call this.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(bundle, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        struct stat st{};
        // The entry is created before lstat is tried, so a path that cannot be examined is still
        // present, with empty text.
        std::string& entry = entries[it->path().lexically_relative(bundle).string()];
        if (lstat(it->path().c_str(), &st) != 0) continue;
        entry = std::to_string(st.st_mode) + " ";
        // Only regular files are opened. Opening a FIFO to read would wait for a writer, and one
        // of the signing tests puts FIFOs in the bundle.
        if (S_ISREG(st.st_mode)) entry += qv_codesign_testing::readFile(it->path()).value_or("(unreadable)");
        if (S_ISLNK(st.st_mode)) entry += fs::read_symlink(it->path()).string();
    }
    // A listing that broke off is recorded as an entry of its own, so that it does not pass for a
    // complete one.
    if (ec) entries["(not listed to the end)"] = ec.message();
    return entries;
}

// Drops the contents, for comparing which entries exist where their bytes are expected to differ.
std::set<std::string> pathsOf(const std::map<std::string, std::string>& entries) {
    std::set<std::string> paths;
    for (const auto& entry : entries) paths.insert(entry.first);
    return paths;
}

constexpr uid_t kNobody = 65534;

// The tool run by an account that file modes bind: the superuser's run goes to nobody, to whom the
// paths are given first. 98 when the tool cannot be started so.
int runBoundByModes(std::vector<std::string> args, const std::vector<fs::path>& given, std::string& errors) {
    // An ordinary account is already held to the file modes, so the tool runs directly. The
    // superuser could read and write in spite of them, and the cases that rely on modes would not
    // fail.
    if (geteuid() != 0) return qv_codesign_testing::runTool(args, &errors);
    for (const auto& path : given) {
        // lchown and symlink_status act on a link itself, so nothing outside the given paths
        // changes hands through one.
        EXPECT_EQ(lchown(path.c_str(), kNobody, kNobody), 0) << path;
        if (!fs::is_directory(fs::symlink_status(path))) continue;
        for (const auto& entry : fs::recursive_directory_iterator(path))
            EXPECT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    }
    // The list was passed by value, so the tool's path can go in front as argv[0] without touching
    // the caller's copy.
    args.insert(args.begin(), QV_CODESIGN_TOOL);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return -1;
    // A fork rather than posix_spawn, because the child has to change its account between the two
    // steps.
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        // The order is fixed: the groups go first and the user last, since after setuid the
        // process no longer has the right to change the others. Exit status 99 marks a failure
        // here, apart from the 98 of a tool that cannot be started.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(99);
        execv(argv[0], argv.data());
        _exit(98);
    }
    // The parent has to give up its copy of the writing end, or the read loop would never see the
    // end of the output.
    close(fds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) errors.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns void, as the ASSERT macro requires; a failure ends this helper and marks the test as
// failed. The same holds for setMode.
void makeFifo(const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path; }

void setMode(const fs::path& path, mode_t mode) { ASSERT_EQ(chmod(path.c_str(), mode), 0) << path; }

constexpr const char* kInner = "Contents/XPCServices/Agent.xpc/Contents/Frameworks/Inner.framework";
constexpr const char* kSignature = "Contents/_CodeSignature";

TEST_F(CodesignBundles, ARefusedSigningLeavesTheBundleAsItWas) {
    // Each alteration gives the tool a different reason to refuse, at a different stage of its
    // work. The restore function undoes exactly that alteration, so that the old signature can be
    // checked again afterwards.
    const struct {
        const char* name;
        bool deep;
        void (*alter)(const fs::path& app);
        void (*restore)(const fs::path& app);  // back to what the signature sealed
        std::string (*error)(const fs::path& app);
        const char* key = nullptr;  // else the anchor key
    } cases[] = {
        {"a FIFO, its name shown as the window shows it", false,
         [](const fs::path& app) { makeFifo(app / "Contents/Resources/pi\npe"); },
         [](const fs::path& app) { fs::remove(app / "Contents/Resources/pi\npe"); },
         [](const fs::path& app) { return "cannot seal " + app.string() + "/Contents/Resources/pi\\npe"; }},
        // On the way in, the nested code met first would be signed anew.
        {"a FIFO in code two levels down, signing deep", true,
         [](const fs::path& app) { makeFifo(app / kInner / "pipe"); },
         [](const fs::path& app) { fs::remove(app / kInner / "pipe"); },
         [](const fs::path& app) { return "cannot seal " + (app / kInner / "pipe").string(); }},
        {"a file that cannot be read", true,
         [](const fs::path& app) { setMode(app / "Contents/Resources/strings.txt", 0); },
         [](const fs::path& app) { setMode(app / "Contents/Resources/strings.txt", 0644); },
         [](const fs::path& app) { return "cannot read " + app.string() + "/Contents/Resources/strings.txt"; }},
        {"a folder that cannot be read", true, [](const fs::path& app) { setMode(app / "Contents/Resources", 0); },
         [](const fs::path& app) { setMode(app / "Contents/Resources", 0755); },
         [](const fs::path& app) { return "cannot read " + app.string() + "/Contents/Resources"; }},
        {"nested code that is not signed, not signing deep", false,
         [](const fs::path& app) {
             // The folder holds only a file that is not even a property list, yet it is reported
             // as nested code without a signature.
             qv_codesign_testing::writeFile(app / "Contents/PlugIns/Extra.plugin/Contents/Info.plist", "x");
         },
         [](const fs::path& app) { fs::remove_all(app / "Contents/PlugIns"); },
         [](const fs::path& app) {
             return "nested code is not signed: " + app.string() + "/Contents/PlugIns/Extra.plugin";
         }},
        {"a key that cannot sign", true, [](const fs::path&) {}, [](const fs::path&) {},
         [](const fs::path&) { return std::string("cannot sign with the key /nonexistent/key.pem"); },
         "/nonexistent/key.pem"},
        // The old files could be neither rewritten nor removed.
        {"a read-only signature folder", true,
         [](const fs::path& app) {
             // Both the signature file and its folder lose write permission. The restore function
             // puts back both modes, since the snapshot compared before it must still show them
             // changed.
             setMode(app / kSignature / cs::kSignatureFile, 0444);
             setMode(app / kSignature, 0555);
         },
         [](const fs::path& app) {
             setMode(app / kSignature, 0755);
             setMode(app / kSignature / cs::kSignatureFile, 0644);
         },
         [](const fs::path& app) { return "cannot write the signature in " + (app / kSignature).string(); }},
        // The new signature cannot be put beside the old one.
        {"a folder holding the signature that cannot be written", true,
         [](const fs::path& app) { setMode(app / "Contents", 0555); },
         [](const fs::path& app) { setMode(app / "Contents", 0755); },
         [](const fs::path& app) { return "cannot write the signature in " + (app / kSignature).string(); }},
    };
    // Another account must reach the bundles.
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto app = sandbox.makeApp("Refused", "com.example.refused");
        ASSERT_EQ(sandbox.sign(app, {"--team", "TEAM1"}), 0);
        c.alter(app);
        // Taken after the alteration, so the comparison expects the altered bundle and not the
        // original. The snapshot records modes but no owners, so giving the bundle to another
        // account does not show up.
        const auto before = snapshot(app);
        // Other names and another team, so that any part of a new signature written shows.
        std::vector<std::string> arguments = {"sign", "--key", c.key ? c.key : sandbox.privateKey().string(),
                                              "--team", "TEAM2", "--identifier", "com.example.other"};
        if (c.deep) arguments.push_back("--deep");
        arguments.push_back(app.string());
        std::string errors;
        // The private key is handed over together with the bundle, because the tool has to read it
        // under the other account.
        const int status = runBoundByModes(arguments, {app, sandbox.privateKey()}, errors);
        // Only a tool that could not be started skips the test. A failure to change accounts gives
        // 99 and fails the next comparison.
        if (status == 98) GTEST_SKIP() << "the tool cannot be started by another account: " << QV_CODESIGN_TOOL;
        EXPECT_EQ(status, 1);
        EXPECT_EQ(errors, "qv-codesign: " + c.error(app) + "\n");
        EXPECT_EQ(snapshot(app), before);
        c.restore(app);
        // Names the old identifier and the old team, neither of which the refused run used, so a
        // new signature would not meet it.
        const auto oldSigner = compile("identifier com.example.refused and certificate leaf[subject.OU] = \"TEAM1\"");
        EXPECT_EQ(check(app, kFullCheck, oldSigner), cs::status::ok);
        fs::remove_all(app);
    }
}

TEST_F(CodesignBundles, ReSigningReplacesEverySignatureWhole) {
    const auto app = sandbox.makeApp("Again", "com.example.again");
    ASSERT_EQ(sandbox.sign(app, {"--team", "TEAM1"}), 0);
    // Kept to show later that each signature file, nested ones included, was written anew.
    const auto signatures = signatureFiles(app);
    // Nothing in the signature folder is sealed: what was put there goes with the old signature.
    const auto expected = pathsOf(snapshot(app));
    // Put in after the expected paths were recorded, so re-signing has to remove it for the lists
    // to match.
    qv_codesign_testing::writeFile(app / "Contents/_CodeSignature/leftover", "x");

    ASSERT_EQ(sandbox.sign(app, {"--team", "TEAM2"}), 0);
    // The same paths as after the first signing: the leftover file is gone, and no temporary file
    // or folder of the tool remains.
    EXPECT_EQ(pathsOf(snapshot(app)), expected);
    const auto now = signatureFiles(app);
    EXPECT_EQ(pathsOf(now), pathsOf(signatures));
    // The team differs between the two runs, so every signature file must have another digest. An
    // equal one would mean that some nested code kept its old signature.
    for (const auto& [path, digest] : now) EXPECT_NE(digest, signatures.at(path)) << path;
    EXPECT_EQ(check(app, kFullCheck, compile("certificate leaf[subject.OU] = \"TEAM2\"")), cs::status::ok);
}

TEST_F(CodesignBundles, ExpiryCountsOnlyWhenAsked) {
    const auto app = sandbox.makeApp("Old", "com.example.old");
    ASSERT_EQ(sandbox.sign(app, {"--team", "TEAM1", "--expires", "1000"}), 0);
    const auto requirement = compile("anchor apple generic");
    // The requirement itself holds, as the next line shows with the same signature, so this status
    // comes from the expiry alone.
    EXPECT_EQ(check(app, cs::flags::considerExpiration, requirement), cs::status::certificateExpired);
    EXPECT_EQ(check(app, 0, requirement), cs::status::ok);
    // This flag belongs to reading signing information; a validity check refuses it instead of
    // ignoring it.
    EXPECT_EQ(check(app, cs::flags::signingInformation), cs::status::invalidFlags);
}

TEST_F(CodesignBundles, SigningInformation) {
    const auto app = sandbox.makeApp("Info", "com.example.info");
    ASSERT_EQ(sandbox.sign(app, {"--team", "TEAM1", "--runtime"}), 0);
    cs::StaticCodeRef code;
    // The code object is made from the path of the program, not of the bundle.
    ASSERT_EQ(cs::createStaticCode(app / "Contents/MacOS/Info", 0, code), cs::status::ok);
    EXPECT_EQ(code->path(), app);  // the main executable stands for its bundle
    cs::PlistDict info;
    ASSERT_EQ(cs::copySigningInformation(code, cs::flags::signingInformation, info), cs::status::ok);
    // A missing key makes `at` throw and a value of another type makes std::get throw. GoogleTest
    // reports either as a failure of this test.
    EXPECT_EQ(std::get<std::string>(info.at(std::string(cs::kInfoTeamIdentifier)).value), "TEAM1");
    EXPECT_EQ(std::get<std::string>(info.at(std::string(cs::kInfoIdentifier)).value), "com.example.info");
    EXPECT_EQ(std::get<std::int64_t>(info.at(std::string(cs::kInfoFlags)).value), cs::kCodeSignatureRuntime);
    const auto& plist = std::get<cs::PlistDict>(info.at(std::string(cs::kInfoPList)).value);
    EXPECT_EQ(std::get<std::string>(plist.at("CFBundleIdentifier").value), "com.example.info");

    // Without the signing-information flag, and for a signature that does not verify, no team.
    ASSERT_EQ(cs::copySigningInformation(code, 0, info), cs::status::ok);
    // The same dictionary is used for every call, so this also shows that entries of the previous
    // call do not remain in it.
    EXPECT_FALSE(info.count(std::string(cs::kInfoTeamIdentifier)));
    unsetenv("QV_CODESIGN_ANCHOR_KEY");
    // The call succeeds although the signature does not verify, so the absent team is what tells
    // the caller.
    ASSERT_EQ(cs::copySigningInformation(code, cs::flags::signingInformation, info), cs::status::ok);
    EXPECT_FALSE(info.count(std::string(cs::kInfoTeamIdentifier)));
    setenv("QV_CODESIGN_ANCHOR_KEY", sandbox.publicKey().c_str(), 1);

    // An Info.plist changed after signing is not the signature's.
    qv_codesign_testing::flipByte(app / "Contents/Info.plist", 50);
    ASSERT_EQ(cs::copySigningInformation(code, cs::flags::signingInformation, info), cs::status::ok);
    // The changed file can still be found on disk, but it is left out because it no longer matches
    // the seal.
    EXPECT_FALSE(info.count(std::string(cs::kInfoPList)));
}

TEST_F(CodesignBundles, RunningProcessesAndAuditTokens) {
    // A copy of the system's sleep becomes the main program, so there is a live process whose
    // executable lies in a signed bundle.
    const auto app = sandbox.makeApp("Sleeper", "com.example.sleeper", "", "/bin/sleep");
    ASSERT_EQ(sandbox.sign(app, {"--team", "TEAM1"}), 0);
    std::string exe = (app / "Contents/MacOS/Sleeper").string();
    // Held in a string because argv needs pointers to writable characters.
    std::string seconds = "30";
    char* argv[] = {exe.data(), seconds.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ), 0);

    cs::CodeRef code;
    // The new process may not yet be running the bundle's program, so this asks again every 10 ms,
    // at most 3000 times, about 30 seconds. The path is only looked at when the call returned 0,
    // since code may be empty otherwise.
    for (int i = 0; i < 3000 && (cs::copyGuestWithPid(pid, 0, code) != 0 || code->staticPath() != app); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->staticPath(), app);
    EXPECT_EQ(cs::checkValidity(code, cs::flags::considerExpiration, compile("identifier com.example.sleeper")), 0);

    const auto token = cs::auditTokenForProcess(pid);
    ASSERT_TRUE(token);
    cs::CodeRef byToken;
    ASSERT_EQ(cs::copyGuestWithAuditToken(*token, 0, byToken), cs::status::ok);
    EXPECT_EQ(byToken->pid(), pid);
    auto stale = *token;
    // The process id in the token is unchanged, so a lookup by that alone would succeed and give
    // the wrong process.
    stale[8] ^= 1;  // another start time: a later process with the same id
    EXPECT_EQ(cs::copyGuestWithAuditToken(stale, 0, byToken), cs::status::noSuchCode);

    cs::StaticCodeRef onDisk;
    ASSERT_EQ(cs::copyStaticCode(code, 0, onDisk), cs::status::ok);
    EXPECT_EQ(onDisk->path(), app);

    // A running executable cannot be written; an update replaces it.
    const fs::path replacement = exe + ".new";
    fs::copy_file(exe, replacement);
    qv_codesign_testing::flipByte(replacement, 100);
    // The rename gives the path to a new file while the process goes on running the old one. The
    // check compares the two and must report the change, although the process itself is untouched.
    fs::rename(replacement, exe);
    EXPECT_EQ(cs::checkValidity(code, 0, nullptr), cs::status::staticCodeChanged);

    kill(pid, SIGKILL);
    // A killed process keeps its id until its parent collects it; only after this call is the
    // process really gone for the two lookups below.
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(cs::checkValidity(code, 0, nullptr), cs::status::noSuchCode);
    EXPECT_EQ(cs::copyGuestWithPid(pid, 0, code), cs::status::noSuchCode);
}

TEST(CodesignManifest, RoundTripsAndRefusesUnsafePaths) {
    cs::Manifest m;
    m.identifier = "com.example.app";
    m.teamIdentifier = "TEAM1";
    m.flags = cs::kCodeSignatureRuntime;
    // A certificate with one subject attribute, one field and an expiry, so that the round trip
    // below covers each of its parts.
    m.certificates.push_back({{{"OU", "TEAM1"}}, {"1.2.3"}, 1234});
    m.files["Contents/MacOS/App"] = "sha256:" + cs::sha256Hex("x");
    m.files["Contents/Resources/link"] = "link:../MacOS/App";
    m.executable = "Contents/MacOS/App";
    m.executables = {"Contents/MacOS/App"};
    m.folders = {"Contents", "Contents/Frameworks", "Contents/MacOS", "Contents/Resources"};
    m.nested["Contents/Frameworks/A.framework"] = cs::sha256Hex("y");
    // Compares whole manifests, so a member that is written but not read back, or the other way
    // round, breaks the equality.
    EXPECT_EQ(cs::readManifest(cs::writeManifest(m)), m);

    const std::string digest = "\"sha256:" + cs::sha256Hex("x") + "\"";
    // A complete manifest up to the opening of its files, so each text below adds its own entries
    // and the closing braces.
    const std::string head = R"({"format":2,"identifier":"a","flags":0,"adhoc":false,"platformAnchor":false,)"
                             R"("certificates":[],"nested":{},"executables":[],"folders":[],"files":{)";
    // The accepted case comes first. It shows that the common beginning is valid, so a refusal
    // below is due to the part that differs.
    EXPECT_TRUE(cs::readManifest(head + "\"a/b\":" + digest + "}}"));
    // In turn: a path that climbs out, an absolute one, an empty part, a `.` part, a trailing
    // `..`, and no path at all.
    for (const char* path : {"../a", "/etc/passwd", "a//b", "a/./b", "a/..", ""})
        EXPECT_FALSE(cs::readManifest(head + "\"" + path + "\":" + digest + "}}")) << path;
    EXPECT_FALSE(cs::readManifest(head + "\"a\":\"sha256:xyz\"}}"));
    // A member the reader does not know is refused instead of skipped, so nothing in a signed
    // manifest goes unnoticed.
    EXPECT_FALSE(cs::readManifest(head + "\"a\":" + digest + "},\"extra\":1}"));
    EXPECT_FALSE(cs::readManifest("[]"));

    // The earlier form, which seals neither folders nor modes, is refused however it is written;
    // the members that seal them name only what they can.
    const auto withSeal = [&](int format, const std::string& members) {
        // The files are always the same, a regular file a/b and a link a/l beside it, so only the
        // format number and the given members decide the outcome.
        return R"({"format":)" + std::to_string(format) +
               R"(,"identifier":"a","flags":0,"adhoc":false,"platformAnchor":false,"certificates":[],"nested":{},)"
               R"("files":{"a/b":)" + digest + R"(,"a/l":"link:b"})" + members + "}";
    };
    EXPECT_TRUE(cs::readManifest(withSeal(2, R"(,"executables":["a/b"],"folders":["a"])")));
    const struct {
        // The first two cases use the earlier number, once without and once with the newer
        // members: adding them does not make the old format acceptable. The next two each leave
        // out one required member, and the rest break a rule for what the members may name.
        int format;
        const char* members;
    } refused[] = {
        {1, ""},
        {1, R"(,"executables":["a/b"],"folders":["a"])"},
        {2, R"(,"folders":["a"])"},
        {2, R"(,"executables":["a/b"])"},
        {2, R"(,"executables":["a/c"],"folders":["a"])"},      // no such file
        {2, R"(,"executables":["a/l"],"folders":["a"])"},      // a link has no mode of its own
        {2, R"(,"executables":["a/b","a/b"],"folders":["a"])"},
        {2, R"(,"executables":[],"folders":["a/b"])"},         // a file
        {2, R"(,"executables":[],"folders":["a/../a"])"},
        {2, R"(,"executables":[],"folders":"a")"},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(cs::readManifest(withSeal(c.format, c.members))) << c.format << c.members;
    // Nothing may follow unread, not even behind a NUL.
    EXPECT_FALSE(cs::readManifest(cs::writeManifest(m) + std::string(1, '\0') + "{\"files\":{}}"));
}

// Runs the signing tool stopped at the start and at the end of each system call it makes, and
// looks at the bundle at every stop: so every state that its steps pass the file system through
// is seen, whatever the timing. The tool's exit status; -1 when it could not be traced.
int signWatched(const SigningSandbox& sandbox, const fs::path& bundle, const std::function<void()>& look) {
    // All the argument and environment text is built before the fork, so the child has nothing to
    // do but stop itself and start the tool.
    std::vector<std::string> args = {QV_CODESIGN_TOOL, "sign", "--key", sandbox.privateKey().string(), "--deep",
                                     "--team", "TEAM2", bundle.string()};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // A leak check at the tool's exit would stop its threads by tracing them, which a traced
    // process cannot allow.
    std::vector<std::string> environment;
    std::string sanitizer = "ASAN_OPTIONS=detect_leaks=0";
    // Options already set in ASAN_OPTIONS are kept and the new one is added at the end. The entry
    // is held back from the copy and pushed once after the loop, so the tool does not see the
    // variable twice.
    for (char** entry = environ; *entry; ++entry) {
        if (std::string_view(*entry).starts_with("ASAN_OPTIONS="))
            sanitizer = std::string(*entry) + ":detect_leaks=0";
        else
            environment.emplace_back(*entry);
    }
    environment.push_back(sanitizer);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Status 125 is kept for this failure and is turned into -1 further down, so that the
        // caller can skip the test where tracing is not allowed.
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
        // Stops the child before it starts the tool, so that the parent can set its tracing
        // options in time.
        raise(SIGSTOP);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    if (!WIFSTOPPED(status)) return -1;
    // The first option marks system call stops so that they differ from a real trap signal, the
    // second turns the stop at exec into an event of its own, and the last kills the tool should
    // the test process end first.
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    int deliver = 0;
    for (;;) {
        // Lets the tool run to the next start or end of a system call, handing it the signal held
        // back at the last stop, if any.
        if (ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) != 0) return -1;
        if (waitpid(pid, &status, 0) != pid) return -1;
        if (WIFEXITED(status)) return WEXITSTATUS(status) == 125 ? -1 : WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return -1;
        deliver = 0;
        // The added bit 0x80 identifies a system call stop, and the tool stands still while look
        // runs. The stop for exec is dropped; any other is a signal meant for the tool and is
        // passed on at the next resume.
        if (WSTOPSIG(status) == (SIGTRAP | 0x80))
            look();
        else if (status >> 8 != (SIGTRAP | (PTRACE_EVENT_EXEC << 8)))
            deliver = WSTOPSIG(status);
    }
}

// At no moment of a re-signing is the bundle without a signature folder, nor does the folder
// hold a manifest and a signature of two signings.
TEST_F(CodesignBundles, ReSigningLeavesNoMomentWithoutAWholeSignature) {
    const auto app = sandbox.makeApp("Watched", "com.example.watched");
    ASSERT_EQ(sandbox.sign(app, {"--team", "TEAM1"}), 0);
    const fs::path folder = app / "Contents" / cs::kSignatureFolder;
    // The digest of the manifest with its signature; empty when either is missing.
    const auto signing = [&] {
        // Both files are read while the tool is stopped, so the pair belongs to one moment. Their
        // joined digest is the identity of a signing: the manifest of one with the signature of
        // another would give a third value.
        const auto manifest = qv_codesign_testing::readFile(folder / cs::kManifestFile);
        const auto signature = qv_codesign_testing::readFile(folder / cs::kSignatureFile);
        return manifest && signature ? cs::sha256Hex(*manifest + '\n' + *signature) : std::string();
    };
    const std::string before = signing();
    // An empty value here would mean that nothing was signed, and the comparisons below would have
    // nothing to compare with.
    ASSERT_FALSE(before.empty());
    int looks = 0, withoutSignature = 0;
    std::set<std::string> seen;
    // Counts the stops, those at which a file was missing, and the distinct pairs that were seen
    // in between.
    const int status = signWatched(sandbox, app, [&] {
        ++looks;
        if (const std::string now = signing(); now.empty())
            ++withoutSignature;
        else
            seen.insert(now);
    });
    if (status == -1) GTEST_SKIP() << "the signing tool cannot be traced here";
    ASSERT_EQ(status, 0);
    const std::string after = signing();
    EXPECT_NE(after, before);
    // Guards against a run that was hardly watched, since few looks could miss the very moment in
    // question.
    EXPECT_GT(looks, 100);
    EXPECT_EQ(withoutSignature, 0);
    // Exactly two pairs may have been seen, the old and the new, so the folder went from one to
    // the other in a single step.
    EXPECT_EQ(seen, (std::set<std::string>{before, after}));
    EXPECT_EQ(check(app, kFullCheck, compile("certificate leaf[subject.OU] = \"TEAM2\"")), cs::status::ok);
}

}  // namespace
