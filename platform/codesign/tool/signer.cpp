#include "signer.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include <qv_base/control_characters.hpp>
#include <qv_base/utf8.hpp>

#include "qv_platform/codesign.hpp"

namespace qv_codesign_tool {
namespace {

namespace fs = std::filesystem;
namespace cs = qv_platform::codesign;

std::optional<cs::PlistDict> infoDictionary(const fs::path& bundle) {
    for (const char* name : {"Contents/Info.plist", "Info.plist"}) {
        const auto bytes = qv_platform::readPropertyListFile(bundle / name);
        if (!bytes) continue;
        auto value = cs::parsePropertyList(*bytes);
        if (value && std::holds_alternative<cs::PlistDict>(value->value))
            return std::get<cs::PlistDict>(std::move(value->value));
    }
    return std::nullopt;
}

std::optional<std::string> infoString(const std::optional<cs::PlistDict>& info, const char* key) {
    if (!info) return std::nullopt;
    const auto it = info->find(key);
    if (it == info->end() || !std::holds_alternative<std::string>(it->second.value)) return std::nullopt;
    return std::get<std::string>(it->second.value);
}

bool isUtf8(const fs::path& path) { return qv_base::is_valid_utf8(path.native()); }

// Outside bytes in an error text, as the window and the log show them.
std::string shown(std::string_view text) { return qv_base::escape_control_characters(text); }

// Why the bundle cannot be signed because a name in it (a folder's too), or a link's text, is not
// UTF-8, which no manifest (JSON) can hold; empty when every one is. It walks what signing seals:
// the previous signature folders are left out (signing replaces them whole), and nested code is
// entered only when it is signed too. An unreadable folder is left to the seal to report.
std::string nameNotUtf8(const fs::path& bundle, bool deep) {
    const fs::path ownSignature = cs::signatureFolder(bundle);
    std::error_code ec;
    fs::recursive_directory_iterator it(bundle, fs::directory_options::none, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path path = it->path();
        const auto status = it->symlink_status(ec);
        if (ec) break;
        const bool folder = fs::is_directory(status);
        const bool nested = folder && path != ownSignature && cs::isNestedCodeFolder(path.filename());
        if (!isUtf8(path.lexically_relative(bundle))) return "a name in the bundle is not UTF-8: " + shown(path.native());
        if (folder && !nested) {
            if (path == ownSignature) it.disable_recursion_pending();
            continue;
        }
        if (fs::is_symlink(status)) {
            const fs::path target = fs::read_symlink(path, ec);
            if (ec) break;
            if (!isUtf8(target)) return "the text of a link in the bundle is not UTF-8: " + shown(path.native());
        }
        if (nested) {
            it.disable_recursion_pending();
            if (deep)
                if (auto error = nameNotUtf8(path, deep); !error.empty()) return error;
        }
    }
    return {};
}

// A path that the seal names relative to the bundle, shown as the bundle was given.
std::string shownInside(const fs::path& bundle, const std::string& relative) {
    return shown((relative == "." ? bundle : bundle / relative).native());
}

std::string cannotWrite(const fs::path& folder) { return "cannot write the signature in " + shown(folder.native()); }

// A bundle's new signature, made in memory before anything is written.
struct NewSignature {
    fs::path folder;  // the bundle's signature folder
    std::string manifest;
    std::optional<std::string> signature;  // none for an ad hoc one
};

// The previous signature folder goes whole when the new one takes its place, with whatever else
// was put into it, so nothing in it is sealed.
void leaveOutSignatureFolder(cs::Seal& seal, const fs::path& bundle) {
    const std::string folder = cs::signatureFolderInside(bundle).generic_string();
    const auto inside = [&](const std::string& rel) { return rel == folder || rel.starts_with(folder + "/"); };
    const auto entryInside = [&](const auto& entry) { return inside(entry.first); };
    std::erase_if(seal.files, entryInside);
    std::erase_if(seal.executables, inside);
    std::erase_if(seal.folders, inside);
    std::erase_if(seal.nested, entryInside);
    std::erase_if(seal.unsafeLinks, inside);
    std::erase_if(seal.specialFiles, inside);
    std::erase_if(seal.unreadable, inside);
}

// Reads and seals a bundle whose names are all UTF-8 and makes its new signature; with `deep`,
// its nested code's go before it, innermost first. Nothing is written, so that any refusal, in
// nested code too, leaves every signature as it was.
std::string prepare(const fs::path& bundle, const SignOptions& options, std::vector<NewSignature>& out) {
    const auto info = infoDictionary(bundle);
    const std::string identifier = options.identifier.value_or(
        infoString(info, "CFBundleIdentifier").value_or(bundle.filename().stem().string()));
    if (!qv_base::is_valid_utf8(identifier))
        return "the identifier is not UTF-8: " + shown(identifier);

    cs::Seal seal = cs::sealBundle(bundle);
    leaveOutSignatureFolder(seal, bundle);
    if (!seal.specialFiles.empty()) return "cannot seal " + shownInside(bundle, seal.specialFiles.front());
    if (!seal.unreadable.empty()) return "cannot read " + shownInside(bundle, seal.unreadable.front());
    for (auto& [path, digest] : seal.nested) {
        if (options.deep) {
            SignOptions inner = options;
            inner.identifier.reset();
            if (auto error = prepare(bundle / path, inner, out); !error.empty()) return error;
            digest = cs::signatureDigest(out.back().manifest, out.back().signature);
        } else if (digest.empty()) {
            return "nested code is not signed: " + shownInside(bundle, path);
        }
    }

    cs::Manifest manifest;
    manifest.identifier = identifier;
    manifest.adhoc = options.adhoc;
    manifest.flags = options.flags | (options.adhoc ? cs::kCodeSignatureAdhoc : 0);
    if (!options.adhoc) {
        manifest.teamIdentifier = options.teamIdentifier;
        manifest.platformAnchor = options.platformAnchor;
        manifest.certificates = options.certificates;
    }
    if (const auto exe = infoString(info, "CFBundleExecutable")) {
        const std::string rel = "Contents/MacOS/" + *exe;
        if (seal.files.count(rel)) manifest.executable = rel;
    }
    manifest.files = std::move(seal.files);
    manifest.executables = std::move(seal.executables);
    manifest.folders = std::move(seal.folders);
    manifest.nested = std::move(seal.nested);

    NewSignature made{cs::signatureFolder(bundle), cs::writeManifest(manifest), std::nullopt};
    if (!options.adhoc) {
        made.signature = cs::signEd25519(options.privateKey, made.manifest);
        if (!made.signature) return "cannot sign with the key " + shown(options.privateKey.native());
    }
    out.push_back(std::move(made));
    return {};
}

// A new folder beside `folder`, under a name of its own; empty when none can be made.
fs::path makeFolderBeside(const fs::path& folder) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".new-%08x", random());
        fs::path made = folder;
        made += suffix;
        if (::mkdir(made.c_str(), 0777) == 0) return made;
        if (errno != EEXIST) break;
    }
    return {};
}

// A new file and then the new folder's names go through to the disk before the swap, so that
// after a crash the swapped-in folder holds the whole new signature, never empty files.
bool writeNewFile(const fs::path& file, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool written = true;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += static_cast<std::size_t>(n);
    }
    written = written && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

bool syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// Whether the previous signature can be removed once it is out of place: every folder in it can
// be listed and changed. Known before any swap, so that no bundle is left with its old signature
// beside the new one, nor with old ones of nested code already gone when another cannot go.
bool removable(const fs::path& old) {
    const auto changeable = [](const fs::path& folder) {
        return ::faccessat(AT_FDCWD, folder.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) == 0;
    };
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(old, ec))) return !ec;  // its parent is what counts
    if (!changeable(old)) return false;
    fs::recursive_directory_iterator it(old, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (fs::is_directory(it->symlink_status(ec)) && !changeable(it->path())) return false;
    return !ec;
}

// A new signature written in full beside the folder it is to replace.
struct Staged {
    fs::path folder;
    fs::path made;
    bool replaces = false;  // a previous signature is there
};

// The manifest and its signature are two files that a reader takes together: renamed into place
// one by one, a reader between the two renames would take the new manifest with the old
// signature. So both go into a new folder that is exchanged with the old one in one step
// (RENAME_EXCHANGE). Moving the old folder away first and the new one in after would leave a
// moment with no signature, and a crash between the two a bundle without one. Exchanging again
// takes it back. A file system that cannot exchange gets a refusal, not a weaker swap.
bool swap(const Staged& staged, bool back) {
    if (staged.replaces)
        return ::renameat2(AT_FDCWD, staged.made.c_str(), AT_FDCWD, staged.folder.c_str(), RENAME_EXCHANGE) == 0;
    return back ? ::rename(staged.folder.c_str(), staged.made.c_str()) == 0
                : ::rename(staged.made.c_str(), staged.folder.c_str()) == 0;
}

// Puts the new signatures in place of the old ones, innermost first, all of them or none.
std::string putInPlace(const std::vector<NewSignature>& signatures) {
    std::vector<Staged> staged;
    const auto discard = [&] {
        for (const auto& item : staged) {
            std::error_code ec;
            fs::remove_all(item.made, ec);
        }
    };
    for (const auto& signature : signatures) {
        std::error_code ec;
        const bool replaces = fs::exists(fs::symlink_status(signature.folder, ec));
        const fs::path made =
            replaces && !removable(signature.folder) ? fs::path() : makeFolderBeside(signature.folder);
        if (made.empty()) {
            discard();
            return cannotWrite(signature.folder);
        }
        staged.push_back({signature.folder, made, replaces});
        if (!writeNewFile(made / cs::kManifestFile, signature.manifest) ||
            (signature.signature && !writeNewFile(made / cs::kSignatureFile, *signature.signature)) ||
            !syncFolder(made)) {
            discard();
            return cannotWrite(signature.folder);
        }
    }
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (swap(staged[i], false)) continue;
        for (std::size_t done = i; done-- > 0;) swap(staged[done], true);
        discard();
        return cannotWrite(staged[i].folder);
    }
    // Each old signature now lies under the name its new one was made under. Only what could not
    // be known beforehand (a file that may not be removed) keeps one there.
    std::string error;
    for (const auto& item : staged) {
        if (!item.replaces) continue;
        std::error_code ec;
        fs::remove_all(item.made, ec);
        if (ec && error.empty()) error = "cannot remove the previous signature " + shown(item.made.native());
    }
    return error;
}

}  // namespace

std::string signBundle(const fs::path& bundle, const SignOptions& options) {
    std::error_code ec;
    if (!fs::is_directory(bundle, ec)) return "not a bundle folder: " + shown(bundle.native());
    if (auto error = nameNotUtf8(bundle, options.deep); !error.empty()) return error;
    std::vector<NewSignature> signatures;
    if (auto error = prepare(bundle, options, signatures); !error.empty()) return error;
    return putInPlace(signatures);
}

std::string generateKeyPair(const fs::path& privatePem, const fs::path& publicPem) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!key) return "cannot generate a key";
    std::string error;
    // The private key is readable by its owner only from the moment it exists.
    const int fd = ::open(privatePem.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::FILE* priv = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!priv || PEM_write_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        error = "cannot write " + privatePem.string();
    if (priv) std::fclose(priv);
    else if (fd >= 0) ::close(fd);
    std::FILE* pub = error.empty() ? std::fopen(publicPem.c_str(), "we") : nullptr;
    if (error.empty() && (!pub || PEM_write_PUBKEY(pub, key) != 1)) error = "cannot write " + publicPem.string();
    if (pub) std::fclose(pub);
    EVP_PKEY_free(key);
    return error;
}

}  // namespace qv_codesign_tool
