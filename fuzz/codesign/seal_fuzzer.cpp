// Builds a bundle from the input (folders, files, links, nested applications), signs it inside
// out (nested code ad hoc, the bundle with a key made for the run), checks it, changes it and
// checks it again:
// - a bundle with a link that the system resolves to a place outside it never validates;
// - a bundle without links validates as signed;
// - after any file of the bundle (the signature's own included) is changed or has its execute bits
//   turned over, or a file or an empty folder is added to any of its folders (the signature
//   folders included), it never validates.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qv_platform/codesign.hpp"
#include "qv_platform/codesign_manifest.hpp"
#include "signer.hpp"

namespace {

namespace fs = std::filesystem;
namespace cs = qv_platform::codesign;

constexpr std::uint32_t kStrict = cs::flags::checkNestedCode | cs::flags::strictValidate;
// Places in the tree are plain names; a link's text may also climb, and climbing is common in it
// so that links through links are tried often.
const char* const kPlaces[] = {"a", "b", "Contents", "x.app", "_CodeSignature"};
const char* const kTargetParts[] = {"..", "a", "b", "Contents"};

// The fuzzer's own folder, removed when the fuzzer ends (a run ends with exit), so that nothing of
// it stays in the temporary folder.
struct WorkFolder {
    fs::path path;
    ~WorkFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& workFolder() {
    static const WorkFolder folder{[] {
        std::string pattern = (fs::temp_directory_path() / "qv-fuzz-seal-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        const fs::path made(pattern);
        if (!qv_codesign_tool::generateKeyPair(made / "key.pem", made / "key.pub").empty()) std::abort();
        setenv("QV_CODESIGN_ANCHOR_KEY", (made / "key.pub").c_str(), 1);
        return made;
    }()};
    return folder.path;
}

// Building never writes through a link of the tree: a link's text may lead anywhere.
bool noLinkOnTheWay(const fs::path& bundle, const fs::path& relative) {
    fs::path at = bundle;
    for (const auto& part : relative) {
        at /= part;
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(at, ec))) return false;
    }
    return true;
}

fs::path relativePath(FuzzedDataProvider& input, bool forTarget) {
    fs::path path;
    const int parts = input.ConsumeIntegralInRange(1, forTarget ? 4 : 3);
    for (int i = 0; i < parts; ++i)
        path /= forTarget ? kTargetParts[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kTargetParts) - 1)]
                          : kPlaces[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kPlaces) - 1)];
    return path;
}

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Signs nested code first, as the signing tool does with --deep; false when the tree cannot be
// sealed (special files, unreadable entries).
bool sign(const fs::path& bundle, int depth) {
    if (depth > 8) return false;
    std::error_code ec;
    fs::remove_all(cs::signatureFolder(bundle), ec);
    cs::Seal seal = cs::sealBundle(bundle);
    for (const auto& entry : seal.nested)
        if (!sign(bundle / entry.first, depth + 1)) return false;
    seal = cs::sealBundle(bundle);
    if (!seal.specialFiles.empty() || !seal.unreadable.empty()) return false;
    for (const auto& entry : seal.nested)
        if (entry.second.empty()) return false;
    cs::Manifest manifest;
    manifest.identifier = "fuzz";
    manifest.adhoc = depth > 0;
    manifest.flags = manifest.adhoc ? cs::kCodeSignatureAdhoc : 0;
    manifest.files = std::move(seal.files);
    manifest.executables = std::move(seal.executables);
    manifest.folders = std::move(seal.folders);
    manifest.nested = std::move(seal.nested);
    const fs::path folder = cs::signatureFolder(bundle);
    if (!fs::create_directories(folder, ec) && ec) return false;
    const std::string bytes = cs::writeManifest(manifest);
    writeFile(folder / cs::kManifestFile, bytes);
    if (manifest.adhoc) return true;
    const auto signature = cs::signEd25519(workFolder() / "key.pem", bytes);
    if (!signature) std::abort();
    writeFile(folder / cs::kSignatureFile, *signature);
    return true;
}

cs::Status check(const fs::path& bundle) {
    cs::StaticCodeRef code;
    if (const cs::Status st = cs::createStaticCode(bundle, 0, code); st != cs::status::ok) return st;
    return cs::checkStaticValidity(code, kStrict, nullptr);
}

struct Walk {
    std::vector<fs::path> files, folders;
    bool hasLinks = false;
    bool escapes = false;  // a link that the system resolves to a place outside the bundle
};

Walk walk(const fs::path& bundle) {
    Walk out;
    out.folders.push_back(bundle);
    const std::string inside = fs::canonical(bundle).string() + "/";
    std::error_code ec;
    for (fs::recursive_directory_iterator it(bundle, ec), end; !ec && it != end; it.increment(ec)) {
        const auto status = it->symlink_status(ec);
        if (fs::is_symlink(status)) {
            out.hasLinks = true;
            std::error_code missing;
            const fs::path resolved = fs::canonical(it->path(), missing);
            if (!missing && (resolved.string() + "/").rfind(inside, 0) != 0) out.escapes = true;
        } else if (fs::is_directory(status)) {
            out.folders.push_back(it->path());
        } else if (fs::is_regular_file(status)) {
            out.files.push_back(it->path());
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const fs::path root = workFolder() / "run";
    std::error_code ec;
    fs::remove_all(root, ec);
    const fs::path bundle = root / "B.app";
    fs::create_directories(bundle / "Contents");
    writeFile(root / "secret", "outside");

    const int steps = input.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < steps; ++i) {
        const fs::path relative = relativePath(input, false);
        const fs::path at = bundle / relative;
        const int kind = input.ConsumeIntegralInRange(0, 4);
        if (!noLinkOnTheWay(bundle, relative)) continue;
        fs::create_directories(at.parent_path(), ec);
        switch (kind) {
            case 0: writeFile(at, input.ConsumeRandomLengthString(16)); break;
            case 1: fs::create_directories(at, ec); break;
            case 2:
            case 3: {
                // Absolute targets name places beside the bundle, such as the secret.
                const bool absolute = input.ConsumeBool();
                fs::path target = relativePath(input, !absolute);
                if (absolute) target = root / target;
                fs::create_symlink(target, at, ec);
                break;
            }
            default: fs::create_directories(at.parent_path() / "n.app/Contents/MacOS", ec); break;
        }
    }
    if (!sign(bundle, 0)) return 0;
    const Walk before = walk(bundle);
    const cs::Status signedStatus = check(bundle);
    if (before.escapes && signedStatus == cs::status::ok) std::abort();
    if (!before.hasLinks && signedStatus != cs::status::ok) std::abort();

    // One change that the seal must see.
    const int change = input.ConsumeIntegralInRange(0, 3);
    if (change < 2 && !before.files.empty()) {
        const auto& file = before.files[input.ConsumeIntegralInRange<std::size_t>(0, before.files.size() - 1)];
        if (change == 0) {
            std::ofstream(file, std::ios::binary | std::ios::app) << input.ConsumeIntegralInRange<char>(0, 127);
        } else {
            // The signature's own files are never run, so their modes are not sealed.
            if (file.filename() == cs::kManifestFile || file.filename() == cs::kSignatureFile) return 0;
            struct stat st{};
            if (lstat(file.c_str(), &st) != 0) return 0;
            const mode_t mode = st.st_mode & 07777;
            chmod(file.c_str(), (mode & 0111) != 0 ? mode & ~mode_t{0111} : mode | S_IXUSR);
        }
    } else {
        const auto& folder = before.folders[input.ConsumeIntegralInRange<std::size_t>(0, before.folders.size() - 1)];
        const fs::path added = folder / "added";
        std::error_code exists;
        if (fs::exists(fs::symlink_status(added, exists))) return 0;
        if (change == 3) fs::create_directory(added, ec);
        else writeFile(added, "new");
    }
    if (check(bundle) == cs::status::ok) std::abort();
    return 0;
}
