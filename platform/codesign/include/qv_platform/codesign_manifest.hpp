#pragma once
// The signature manifest inside a bundle and the sealing of the bundle's files; shared by the
// code-signing calls and the signing tool.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv_platform::codesign {

inline constexpr std::string_view kSignatureFolder = "_CodeSignature";
inline constexpr std::string_view kManifestFile = "CodeManifest.json";
inline constexpr std::string_view kSignatureFile = "CodeSignature.ed25519";
inline constexpr int kManifestFormat = 2;

// One certificate of the chain as the signature describes it: its subject's attributes
// ("CN", "OU"), the extension fields it carries (object identifiers) and when it expires.
struct CertificateMarkers {
    std::map<std::string, std::string> subject;
    std::vector<std::string> fields;
    std::optional<std::int64_t> notAfter;  // seconds since the epoch

    bool operator==(const CertificateMarkers&) const = default;
};

struct Manifest {
    std::string identifier;
    std::optional<std::string> teamIdentifier;
    std::uint32_t flags = 0;
    bool adhoc = false;
    bool platformAnchor = false;  // signed as the platform's own code ("anchor apple")
    std::vector<CertificateMarkers> certificates;  // leaf first, anchor last
    std::optional<std::string> executable;  // path of the main executable, relative to the bundle
    // Relative path → "sha256:<hex>" for a file, "link:<target>" for a symbolic link.
    std::map<std::string, std::string> files;
    // Those of the files with any execute bit in their mode, which decides whether a file can be
    // run. No more of the mode is sealed: the installer sets the read, write and set-id bits
    // itself as it unpacks, but never gives a file its first execute bit nor takes its last.
    std::set<std::string> executables;
    // Every folder, empty ones included, but the bundle itself, its signature folder and nested
    // code (whose own manifest seals the folders in it).
    std::set<std::string> folders;
    // Relative path of a nested code item → SHA-256 (hex) of its manifest and signature.
    std::map<std::string, std::string> nested;

    bool operator==(const Manifest&) const = default;
};

// Reads a manifest; none for anything that is not exactly a manifest of this format (an earlier
// format, which seals neither folders nor modes; unknown, missing or mistyped members, unsafe
// relative paths, invalid UTF-8).
std::optional<Manifest> readManifest(std::string_view bytes);
std::string writeManifest(const Manifest& manifest);

// What the bundle's files look like now, in the manifest's terms.
struct Seal {
    std::map<std::string, std::string> files;
    std::set<std::string> executables;
    std::set<std::string> folders;
    std::map<std::string, std::string> nested;  // "" for a nested item without a signature
    std::vector<std::string> unsafeLinks;       // links that lead out of the bundle
    std::vector<std::string> specialFiles;      // neither file, folder nor link
    std::vector<std::string> unreadable;        // files and folders that cannot be read ("." the bundle)
};

// What tells one state of a file from another: the same file (device and inode) with the same
// size, modification time and change time. A file put in its place is another inode; any write,
// truncation or change of its mode or owner moves its change time, which no process can set back
// short of setting the system clock.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    static FileIdentity of(const struct stat& st) noexcept;
    bool operator==(const FileIdentity&) const = default;
};

// Seal entries of files already hashed, shared by the checks of one code object so that each file
// is read once: an entry is handed out again only for a file in exactly the state it was hashed
// in. Safe to use from several threads.
class DigestMemo {
public:
    std::optional<std::string> find(const FileIdentity& file) const;
    void remember(const FileIdentity& file, std::string entry);

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::pair<FileIdentity, std::string>> entries_;
};

// The signature folder, relative to the bundle and as a path.
std::filesystem::path signatureFolderInside(const std::filesystem::path& bundle);
std::filesystem::path signatureFolder(const std::filesystem::path& bundle);
bool isNestedCodeFolder(const std::filesystem::path& name);
// Walks the bundle without following any link. Every file is sealed, with whether it has an
// execute bit, and every folder, except the signature's own folder and its two files; a link is
// sealed as its text; what cannot be read is named as unreadable. Files are hashed in blocks,
// several at once; with a memo, a file hashed before in the same state is not read again, and
// what is hashed now is noted.
Seal sealBundle(const std::filesystem::path& bundle, DigestMemo* memo = nullptr);
// The first item of the bundle, in the order of its paths, that is missing, is not sealed, or
// differs from what its manifest seals (its bytes or a link's text, its execute bit, a nested
// bundle's signature, looked into), told as "<path> is missing" and the like; the bundle itself
// when it is missing or carries no manifest. None where everything is as sealed. It names what a
// failed validation found, for the record: it checks no signature and proves nothing.
std::optional<std::string> firstSealDifference(const std::filesystem::path& bundle);
// The digest the enclosing bundle records for a nested item; none when it carries no manifest.
std::optional<std::string> nestedSignatureDigest(const std::filesystem::path& bundle);
// That digest for a manifest and its signature (none for an ad hoc one).
std::string signatureDigest(std::string_view manifest, const std::optional<std::string>& signature);

// The most that is read of either file of the signature folder: the manifest gives each file of
// the bundle a line, a hundred bytes or so.
inline constexpr std::size_t kMaxSignatureFileBytes = 64u << 20;
// The bundle's manifest and signature, both read through one opening of its signature folder; each
// none when it is not a regular file there. Both none when either is one that cannot be read or
// holds more than kMaxSignatureFileBytes.
struct SignatureFiles {
    std::optional<std::string> manifest;
    std::optional<std::string> signature;
};
SignatureFiles readSignatureFiles(const std::filesystem::path& bundle);

// How many links one path may pass through, as the system allows.
inline constexpr int kMaxLinkHops = 40;
// Whether the link (a path inside the bundle) leads to a place inside the bundle when the system
// follows it, through the bundle's other links too. An absolute target, a step above the
// bundle at any point, or more than kMaxLinkHops links lead out.
bool linkStaysInside(const std::filesystem::path& bundle, const std::filesystem::path& link);

// A regular file of at most `limit` bytes below the root by a relative path of plain names, opened
// without following any link on the way, the root included; none otherwise.
std::optional<std::string> readFileInside(const std::filesystem::path& root, const std::filesystem::path& relative,
                                          std::size_t limit);
std::string sha256Hex(std::string_view bytes);
// The seal entry of a regular file below the root, opened as readFileInside opens it and hashed
// in blocks; none when it cannot be opened or read.
std::optional<std::string> fileSealEntry(const std::filesystem::path& root, const std::filesystem::path& relative);

// Ed25519 over the bytes, with keys in PEM files.
bool verifyEd25519(const std::filesystem::path& publicKeyPem, std::string_view message,
                   std::string_view signature);
std::optional<std::string> signEd25519(const std::filesystem::path& privateKeyPem,
                                       std::string_view message);

}  // namespace qv_platform::codesign
