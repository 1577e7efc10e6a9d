#include "signer.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <qv_base/control_characters.hpp>
#include <qv_base/utf8.hpp>

#include "qv_platform/codesign.hpp"

namespace qv_codesign_tool {
namespace {

namespace fs = std::filesystem;
namespace cs = qv_platform::codesign;

std::optional<cs::PlistDict> infoDictionary(const fs::path& bundle) {
    for (const char* name : {"Contents/Info.plist", "Info.plist"}) {
        const auto bytes = cs::readFileBytes(bundle / name);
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

bool writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool isUtf8(const fs::path& path) { return qv_base::is_valid_utf8(path.native()); }

// Outside bytes in an error text, as the window and the log show them.
std::string shown(std::string_view text) { return qv_base::escape_control_characters(text); }

// Why the bundle cannot be signed because a name in it, or a link's text, is not UTF-8, which no
// manifest (JSON) can hold; empty when every one is. It walks what signing seals: the previous
// signature folders are left out (signing removes them first), and nested code is entered only
// when it is signed too. An unreadable folder is left to the seal to report.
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
        if (folder && !nested) {
            if (path == ownSignature) it.disable_recursion_pending();
            continue;  // a folder is named by the files in it
        }
        if (!isUtf8(path.lexically_relative(bundle))) return "a name in the bundle is not UTF-8: " + shown(path.native());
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

// Signs a bundle whose names are all UTF-8: the previous signature goes first, so that the seal
// does not take it in.
std::string signChecked(const fs::path& bundle, const SignOptions& options) {
    const auto info = infoDictionary(bundle);
    const std::string identifier = options.identifier.value_or(
        infoString(info, "CFBundleIdentifier").value_or(bundle.filename().stem().string()));
    if (!qv_base::is_valid_utf8(identifier))
        return "the identifier is not UTF-8: " + shown(identifier);

    std::error_code ec;
    const fs::path folder = cs::signatureFolder(bundle);
    fs::remove_all(folder, ec);

    cs::Seal seal = cs::sealBundle(bundle);
    if (options.deep) {
        for (const auto& entry : seal.nested) {
            SignOptions inner = options;
            inner.identifier.reset();
            if (auto error = signChecked(bundle / entry.first, inner); !error.empty()) return error;
        }
        seal = cs::sealBundle(bundle);
    }
    if (!seal.specialFiles.empty()) return "cannot seal " + seal.specialFiles.front();
    for (const auto& [path, digest] : seal.nested)
        if (digest.empty()) return "nested code is not signed: " + path;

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
    manifest.nested = std::move(seal.nested);

    // All of the new signature is made before any of it is written, and a signature folder that
    // cannot be written whole goes again: the bundle never holds a manifest without its signature.
    const std::string bytes = cs::writeManifest(manifest);
    std::optional<std::string> signature;
    if (!options.adhoc) {
        signature = cs::signEd25519(options.privateKey, bytes);
        if (!signature) return "cannot sign with the key " + options.privateKey.string();
    }
    if (!fs::create_directories(folder, ec) && ec) return "cannot create " + folder.string();
    if (!writeFile(folder / cs::kManifestFile, bytes) ||
        (signature && !writeFile(folder / cs::kSignatureFile, *signature))) {
        fs::remove_all(folder, ec);
        return "cannot write the signature in " + folder.string();
    }
    return {};
}

}  // namespace

std::string signBundle(const fs::path& bundle, const SignOptions& options) {
    std::error_code ec;
    if (!fs::is_directory(bundle, ec)) return "not a bundle folder: " + bundle.string();
    if (auto error = nameNotUtf8(bundle, options.deep); !error.empty()) return error;
    return signChecked(bundle, options);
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
