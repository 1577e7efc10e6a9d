#include "signer.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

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

}  // namespace

std::string signBundle(const fs::path& bundle, const SignOptions& options) {
    std::error_code ec;
    if (!fs::is_directory(bundle, ec)) return "not a bundle folder: " + bundle.string();
    const fs::path folder = cs::signatureFolder(bundle);
    fs::remove_all(folder, ec);

    cs::Seal seal = cs::sealBundle(bundle);
    if (options.deep) {
        for (const auto& entry : seal.nested) {
            SignOptions inner = options;
            inner.identifier.reset();
            if (auto error = signBundle(bundle / entry.first, inner); !error.empty()) return error;
        }
        seal = cs::sealBundle(bundle);
    }
    if (!seal.specialFiles.empty()) return "cannot seal " + seal.specialFiles.front();
    for (const auto& [path, digest] : seal.nested)
        if (digest.empty()) return "nested code is not signed: " + path;

    const auto info = infoDictionary(bundle);
    cs::Manifest manifest;
    manifest.identifier = options.identifier.value_or(
        infoString(info, "CFBundleIdentifier").value_or(bundle.filename().stem().string()));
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

    const std::string bytes = cs::writeManifest(manifest);
    if (!fs::create_directories(folder, ec) && ec) return "cannot create " + folder.string();
    if (!writeFile(folder / cs::kManifestFile, bytes)) return "cannot write the manifest";
    if (options.adhoc) return {};
    const auto signature = cs::signEd25519(options.privateKey, bytes);
    if (!signature) return "cannot sign with the key " + options.privateKey.string();
    if (!writeFile(folder / cs::kSignatureFile, *signature)) return "cannot write the signature";
    return {};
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
