#include "qv_platform/codesign_manifest.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <thread>

#include <qv_base/json.hpp>

#include "qv_platform/bounded_read.hpp"
#include "qv_platform/unfollowed_open.hpp"

namespace qv_platform::codesign {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A path the manifest may name: relative, with no empty, "." or ".." component, so that it can
// only ever denote something inside the bundle.
bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool isHexDigest(std::string_view text) {
    if (text.size() != 64) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool isFileEntry(std::string_view entry) {
    if (entry.starts_with("sha256:")) return isHexDigest(entry.substr(7));
    return entry.starts_with("link:") && entry.size() > 5;
}

bool hasOnlyKeys(const json& object, std::initializer_list<std::string_view> allowed) {
    for (const auto& item : object.items()) {
        bool known = false;
        for (const auto key : allowed) known = known || item.key() == key;
        if (!known) return false;
    }
    return true;
}

std::optional<std::string> stringMember(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::map<std::string, std::string>> stringMap(const json& value) {
    if (!value.is_object()) return std::nullopt;
    std::map<std::string, std::string> out;
    for (const auto& item : value.items()) {
        if (!item.value().is_string()) return std::nullopt;
        out.emplace(item.key(), item.value().get<std::string>());
    }
    return out;
}

// A list of distinct paths the manifest may name.
std::optional<std::set<std::string>> pathSet(const json& value) {
    if (!value.is_array()) return std::nullopt;
    std::set<std::string> out;
    for (const auto& item : value)
        if (!item.is_string() || !isSafeRelativePath(item.get_ref<const std::string&>()) ||
            !out.insert(item.get<std::string>()).second)
            return std::nullopt;
    return out;
}

std::optional<CertificateMarkers> readCertificate(const json& value) {
    if (!value.is_object() || !hasOnlyKeys(value, {"subject", "fields", "notAfter"})) return std::nullopt;
    CertificateMarkers cert;
    const auto subject = value.find("subject");
    const auto fields = value.find("fields");
    if (subject == value.end() || fields == value.end() || !fields->is_array()) return std::nullopt;
    auto attributes = stringMap(*subject);
    if (!attributes) return std::nullopt;
    cert.subject = std::move(*attributes);
    for (const auto& field : *fields) {
        if (!field.is_string()) return std::nullopt;
        cert.fields.push_back(field.get<std::string>());
    }
    if (const auto notAfter = value.find("notAfter"); notAfter != value.end()) {
        if (!notAfter->is_number_integer()) return std::nullopt;
        cert.notAfter = notAfter->get<std::int64_t>();
    }
    return cert;
}

struct EvpPkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct EvpMdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, EvpPkeyFree>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, EvpMdCtxFree>;

// Files are read and hashed this much at a time, never whole.
constexpr std::size_t kHashBlockBytes = 128 * 1024;

std::string hexOf(const unsigned char* bytes, std::size_t length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * length);
    for (std::size_t i = 0; i < length; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0xf];
    }
    return out;
}

bool isPlainName(const std::string& name) { return !name.empty() && name != "." && name != ".." && name != "/"; }

// Opens the folder below the root by a relative path of plain names (the root itself for an empty
// one), without following any link on the way, the root included.
FileDescriptor openFolderInside(const fs::path& root, const fs::path& relative) {
    FileDescriptor dir = openUnfollowed(AT_FDCWD, root.c_str(), Unfollowed::folder);
    for (const auto& part : relative) {
        if (!dir) break;
        const std::string name = part.string();
        dir = isPlainName(name) ? openUnfollowed(dir.get(), name.c_str(), Unfollowed::folder) : FileDescriptor();
    }
    return dir;
}

// Opens a regular file by its plain name in an open folder, without following a link. `st`
// receives what the file is.
FileDescriptor openRegularFileAt(int dir, const std::string& name, struct stat& st) {
    if (!isPlainName(name)) return {};
    return openUnfollowed(dir, name.c_str(), Unfollowed::regularFile, &st);
}

// Opens a regular file below the root by a relative path of plain names, without following any
// link on the way, the root included. `st` receives what the file is.
FileDescriptor openRegularFileInside(const fs::path& root, const fs::path& relative, struct stat& st) {
    if (!relative.has_filename()) return {};
    const FileDescriptor dir = openFolderInside(root, relative.parent_path());
    if (!dir) return {};
    return openRegularFileAt(dir.get(), relative.filename().string(), st);
}

// Reads the open file to its end in blocks; false on a read error.
template <class Block>
bool readBlocks(int fd, std::span<char> buffer, Block block) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        block(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
}

// SHA-256 of whole files, read in blocks into a buffer of its own; one per thread.
class FileHasher {
public:
    // The buffer is left as it comes, so that only as much of it as the files fill takes memory.
    FileHasher() : buffer_(std::make_unique_for_overwrite<char[]>(kHashBlockBytes)), context_(EVP_MD_CTX_new()) {}

    // "sha256:<hex>" of what is left to read of the open file.
    std::optional<std::string> sealEntry(int fd) {
        if (!context_ || EVP_DigestInit_ex2(context_.get(), sha256(), nullptr) != 1) return std::nullopt;
        bool hashed = true;
        const bool read = readBlocks(fd, {buffer_.get(), kHashBlockBytes}, [&](std::string_view block) {
            hashed = hashed && EVP_DigestUpdate(context_.get(), block.data(), block.size()) == 1;
        });
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        if (!read || !hashed || EVP_DigestFinal_ex(context_.get(), digest.data(), &length) != 1) return std::nullopt;
        return "sha256:" + hexOf(digest.data(), length);
    }

private:
    // Fetched once: fetching the algorithm for every file would cost more than hashing a small one.
    static const EVP_MD* sha256() {
        static const EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        return md;
    }

    std::unique_ptr<char[]> buffer_;
    MdCtxPtr context_;
};

// Whether a later change of the file is sure to move its change time. The kernel stamps changes
// from a clock that moves in ticks, so a write within the tick of the stamp read now could leave
// the stamp as it is; once that clock has passed the stamp, every later change stamps a later
// time. A stamp in whole seconds comes from a file system that keeps no finer time (some keep
// two seconds).
bool changeTimeIsSettled(const struct stat& st) {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return false;
    const timespec& changed = st.st_ctim;
    if (changed.tv_nsec == 0) return now.tv_sec > changed.tv_sec + 2;
    return now.tv_sec > changed.tv_sec || (now.tv_sec == changed.tv_sec && now.tv_nsec > changed.tv_nsec);
}

struct SealedFile {
    std::string entry;
    bool executable = false;
};

// The seal entry of one file, from the memo when the file is still as it was hashed, and whether
// it has an execute bit. Both are taken from the one opening, so the mode is that of the bytes.
std::optional<SealedFile> sealEntryOf(const fs::path& root, const fs::path& relative, DigestMemo* memo,
                                      FileHasher& hasher) {
    struct stat before{};
    const FileDescriptor file = openRegularFileInside(root, relative, before);
    if (!file) return std::nullopt;
    const bool executable = (before.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    const FileIdentity identity = FileIdentity::of(before);
    if (memo)
        if (auto known = memo->find(identity)) return SealedFile{std::move(*known), executable};
    auto entry = hasher.sealEntry(file.get());
    if (!entry) return std::nullopt;
    // Noted only when nothing wrote to the file while it was read, and nothing can later write to
    // it unseen.
    struct stat after{};
    if (memo && fstat(file.get(), &after) == 0 && FileIdentity::of(after) == identity && changeTimeIsSettled(after))
        memo->remember(identity, *entry);
    return SealedFile{std::move(*entry), executable};
}

// Threads to hash this many files with: one per processor this process may run on.
std::size_t hashingThreads(std::size_t files) {
    std::size_t processors = std::thread::hardware_concurrency();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = static_cast<std::size_t>(CPU_COUNT(&allowed));
    return std::clamp<std::size_t>(std::min(processors, files), 1, 256);
}

// Runs job(index, hasher) for every index below `jobs`, on as many threads as there are
// processors (the calling thread among them); each job runs once, on one thread. A job that
// throws leaves its own result unset.
template <class Job>
void runOnAllProcessors(std::size_t jobs, Job job) {
    std::atomic<std::size_t> next{0};
    const auto work = [&]() noexcept {
        try {
            FileHasher hasher;
            for (std::size_t index; (index = next.fetch_add(1, std::memory_order_relaxed)) < jobs;) {
                try {
                    job(index, hasher);
                } catch (...) {  // out of memory: this file counts as unreadable
                }
            }
        } catch (...) {  // no hasher: the other threads take the work
        }
    };
    const std::size_t threads = hashingThreads(jobs);
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(threads - 1);
        while (helpers.size() + 1 < threads) helpers.emplace_back(work);
    } catch (const std::exception&) {
        // Fewer threads than asked for: those that started share the work.
    }
    work();
    for (auto& helper : helpers) helper.join();
}

PkeyPtr readKey(const fs::path& pem, bool privateKey) {
    std::FILE* file = std::fopen(pem.c_str(), "re");
    if (!file) return nullptr;
    EVP_PKEY* key = privateKey ? PEM_read_PrivateKey(file, nullptr, nullptr, nullptr)
                               : PEM_read_PUBKEY(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    PkeyPtr owned(key);
    if (owned && EVP_PKEY_get_id(owned.get()) != EVP_PKEY_ED25519) return nullptr;
    return owned;
}

}  // namespace

std::optional<Manifest> readManifest(std::string_view bytes) {
    // Strict: a key given twice would let two readers of one manifest see different seals.
    const auto parsed = qv_base::json::parse_strict(bytes);
    if (!parsed) return std::nullopt;
    const json& root = *parsed;
    if (!root.is_object() ||
        !hasOnlyKeys(root, {"format", "identifier", "teamIdentifier", "flags", "adhoc", "platformAnchor",
                            "certificates", "executable", "files", "executables", "folders", "nested"}))
        return std::nullopt;
    const auto format = root.find("format");
    if (format == root.end() || !format->is_number_integer() || format->get<std::int64_t>() != kManifestFormat)
        return std::nullopt;

    Manifest m;
    auto identifier = stringMember(root, "identifier");
    if (!identifier || identifier->empty()) return std::nullopt;
    m.identifier = std::move(*identifier);
    if (root.contains("teamIdentifier")) {
        m.teamIdentifier = stringMember(root, "teamIdentifier");
        if (!m.teamIdentifier) return std::nullopt;
    }
    const auto flagsIt = root.find("flags");
    if (flagsIt == root.end() || !flagsIt->is_number_unsigned() || flagsIt->get<std::uint64_t>() > 0xffffffffu)
        return std::nullopt;
    m.flags = static_cast<std::uint32_t>(flagsIt->get<std::uint64_t>());
    const auto adhoc = root.find("adhoc");
    const auto platform = root.find("platformAnchor");
    if (adhoc == root.end() || !adhoc->is_boolean() || platform == root.end() || !platform->is_boolean())
        return std::nullopt;
    m.adhoc = adhoc->get<bool>();
    m.platformAnchor = platform->get<bool>();

    const auto certs = root.find("certificates");
    if (certs == root.end() || !certs->is_array()) return std::nullopt;
    for (const auto& value : *certs) {
        auto cert = readCertificate(value);
        if (!cert) return std::nullopt;
        m.certificates.push_back(std::move(*cert));
    }
    // An ad hoc signature vouches for no one.
    if (m.adhoc && (m.teamIdentifier || m.platformAnchor || !m.certificates.empty())) return std::nullopt;

    const auto files = root.find("files");
    const auto executables = root.find("executables");
    const auto folders = root.find("folders");
    const auto nested = root.find("nested");
    if (files == root.end() || executables == root.end() || folders == root.end() || nested == root.end())
        return std::nullopt;
    auto fileMap = stringMap(*files);
    auto executableSet = pathSet(*executables);
    auto folderSet = pathSet(*folders);
    auto nestedMap = stringMap(*nested);
    if (!fileMap || !executableSet || !folderSet || !nestedMap) return std::nullopt;
    for (const auto& [path, entry] : *fileMap)
        if (!isSafeRelativePath(path) || !isFileEntry(entry) || folderSet->count(path)) return std::nullopt;
    // Only a file's mode is sealed, not a link's.
    for (const auto& path : *executableSet) {
        const auto file = fileMap->find(path);
        if (file == fileMap->end() || !file->second.starts_with("sha256:")) return std::nullopt;
    }
    for (const auto& [path, digest] : *nestedMap)
        if (!isSafeRelativePath(path) || !isHexDigest(digest) || fileMap->count(path) || folderSet->count(path))
            return std::nullopt;
    m.files = std::move(*fileMap);
    m.executables = std::move(*executableSet);
    m.folders = std::move(*folderSet);
    m.nested = std::move(*nestedMap);

    if (root.contains("executable")) {
        m.executable = stringMember(root, "executable");
        // The main executable must be one of the sealed files.
        if (!m.executable || !m.files.count(*m.executable) || !m.files[*m.executable].starts_with("sha256:"))
            return std::nullopt;
    }
    return m;
}

std::string writeManifest(const Manifest& m) {
    json root = json::object();
    root["format"] = kManifestFormat;
    root["identifier"] = m.identifier;
    if (m.teamIdentifier) root["teamIdentifier"] = *m.teamIdentifier;
    root["flags"] = m.flags;
    root["adhoc"] = m.adhoc;
    root["platformAnchor"] = m.platformAnchor;
    root["certificates"] = json::array();
    for (const auto& cert : m.certificates) {
        json c = {{"subject", cert.subject}, {"fields", cert.fields}};
        if (cert.notAfter) c["notAfter"] = *cert.notAfter;
        root["certificates"].push_back(std::move(c));
    }
    if (m.executable) root["executable"] = *m.executable;
    root["files"] = m.files;
    root["executables"] = m.executables;
    root["folders"] = m.folders;
    root["nested"] = m.nested;
    return root.dump(2) + "\n";
}

fs::path signatureFolderInside(const fs::path& bundle) {
    // A Contents link does not make a Contents folder: nothing is read through it.
    struct stat st{};
    if (lstat((bundle / "Contents").c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return fs::path("Contents") / kSignatureFolder;
    return fs::path(kSignatureFolder);
}

fs::path signatureFolder(const fs::path& bundle) { return bundle / signatureFolderInside(bundle); }

bool isNestedCodeFolder(const fs::path& name) {
    static const std::set<std::string> kinds = {".app", ".framework", ".xpc", ".appex", ".bundle", ".plugin"};
    return kinds.count(name.extension().string()) != 0;
}

std::string sha256Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return hexOf(digest.data(), length);
}

std::optional<std::string> readFileInside(const fs::path& root, const fs::path& relative, std::size_t limit) {
    struct stat st{};
    const FileDescriptor file = openRegularFileInside(root, relative, st);
    if (!file) return std::nullopt;
    return readAllOfAtMost(file.get(), limit);
}

SignatureFiles readSignatureFiles(const fs::path& bundle) {
    // One opening of the folder for both: signing puts a whole new folder in the old one's place,
    // and two walks by name could take the manifest from one and the signature from the other.
    const FileDescriptor folder = openFolderInside(bundle, signatureFolderInside(bundle));
    if (!folder) return {};
    SignatureFiles files;
    // A file that stands there but cannot be read whole leaves no signature at all: the seal
    // leaves both names out, so taking it for a missing one would let any bytes stand there.
    for (auto [name, bytes] : {std::pair{kManifestFile, &files.manifest}, {kSignatureFile, &files.signature}}) {
        struct stat st{};
        const FileDescriptor file = openRegularFileAt(folder.get(), std::string(name), st);
        if (!file) continue;
        *bytes = readAllOfAtMost(file.get(), kMaxSignatureFileBytes);
        if (!*bytes) return {};
    }
    return files;
}

std::optional<std::string> fileSealEntry(const fs::path& root, const fs::path& relative) {
    FileHasher hasher;
    auto sealed = sealEntryOf(root, relative, nullptr, hasher);
    if (!sealed) return std::nullopt;
    return std::move(sealed->entry);
}

FileIdentity FileIdentity::of(const struct stat& st) noexcept {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

std::optional<std::string> DigestMemo::find(const FileIdentity& file) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find({file.device, file.inode});
    if (it == entries_.end() || it->second.first != file) return std::nullopt;
    return it->second.second;
}

void DigestMemo::remember(const FileIdentity& file, std::string entry) {
    std::lock_guard lock(mutex_);
    entries_[{file.device, file.inode}] = {file, std::move(entry)};
}

std::optional<std::string> nestedSignatureDigest(const fs::path& bundle) {
    const auto files = readSignatureFiles(bundle);
    if (!files.manifest) return std::nullopt;
    return signatureDigest(*files.manifest, files.signature);
}

std::string signatureDigest(std::string_view manifest, const std::optional<std::string>& signature) {
    return sha256Hex(std::string(manifest) + signature.value_or(""));
}

bool linkStaysInside(const fs::path& bundle, const fs::path& link) {
    // The names below the bundle that the walk has reached, none of them a link.
    std::vector<std::string> reached;
    for (const auto& part : link.lexically_relative(bundle).parent_path()) reached.push_back(part.string());
    std::deque<std::string> pending;
    const auto follow = [&](const fs::path& at) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(at, ec);
        if (ec || target.empty() || target.is_absolute()) return false;
        std::deque<std::string> parts;
        for (const auto& part : target) parts.push_back(part.string());
        pending.insert(pending.begin(), parts.begin(), parts.end());
        return true;
    };
    if (!follow(link)) return false;
    for (int hops = 1; !pending.empty();) {
        const std::string part = std::move(pending.front());
        pending.pop_front();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (reached.empty()) return false;
            reached.pop_back();
            continue;
        }
        reached.push_back(part);
        fs::path at = bundle;
        for (const auto& name : reached) at /= name;
        struct stat st{};
        // A name that does not exist, or is no folder, ends the system's walk with an error; the
        // rest is still taken by name, which can only reach further out than the system would.
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
        reached.pop_back();
        if (++hops > kMaxLinkHops || !follow(at)) return false;
    }
    return true;
}

Seal sealBundle(const fs::path& bundle, DigestMemo* memo) {
    Seal seal;
    struct FileToHash {
        std::string relative;
        std::uintmax_t size;
    };
    std::vector<FileToHash> files;
    const fs::path ownSignature = signatureFolder(bundle);
    // Folders still to list, relative to the bundle (empty for the bundle itself); one at a time,
    // so that a folder that cannot be listed is known by its name.
    std::vector<fs::path> folders = {fs::path()};
    while (!folders.empty()) {
        const fs::path folder = std::move(folders.back());
        folders.pop_back();
        std::error_code ec;
        fs::directory_iterator it(folder.empty() ? bundle : bundle / folder, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const fs::path path = it->path();
            const fs::path relative = folder / path.filename();
            const std::string rel = relative.generic_string();
            std::error_code entryError;
            const auto status = it->symlink_status(entryError);
            if (entryError) {
                seal.unreadable.push_back(rel);
            } else if (fs::is_symlink(status)) {
                const fs::path target = fs::read_symlink(path, entryError);
                if (entryError) {
                    seal.unreadable.push_back(rel);
                    continue;
                }
                seal.files[rel] = "link:" + target.string();
                if (!linkStaysInside(bundle, path)) seal.unsafeLinks.push_back(rel);
            } else if (fs::is_directory(status)) {
                // The signature's own folder is left out as its two files are: it is where the
                // signature is found. Whatever else is in it is sealed like anything else.
                const bool own = path == ownSignature;
                if (!own && isNestedCodeFolder(path.filename())) {
                    seal.nested[rel] = nestedSignatureDigest(path).value_or("");
                } else {
                    if (!own) seal.folders.insert(rel);
                    folders.push_back(relative);
                }
            } else if (fs::is_regular_file(status)) {
                // Of the signature folder's files the seal leaves out only the signature's own two:
                // anything else put into it is an unsealed file like any other.
                const fs::path name = path.filename();
                if (path.parent_path() == ownSignature && (name == kManifestFile || name == kSignatureFile)) continue;
                std::error_code sizeUnknown;  // the size only orders the work
                const std::uintmax_t size = it->file_size(sizeUnknown);
                files.push_back({rel, sizeUnknown ? 0 : size});
            } else {
                seal.specialFiles.push_back(rel);
            }
        }
        if (ec) seal.unreadable.push_back(folder.empty() ? "." : folder.generic_string());
    }

    // Largest first, so that a large file is not begun last while the other threads stand idle.
    std::sort(files.begin(), files.end(),
                     [](const FileToHash& a, const FileToHash& b) { return a.size > b.size; });
    std::vector<std::optional<SealedFile>> entries(files.size());
    runOnAllProcessors(files.size(), [&](std::size_t index, FileHasher& hasher) {
        entries[index] = sealEntryOf(bundle, files[index].relative, memo, hasher);
    });
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!entries[i]) {
            seal.unreadable.push_back(files[i].relative);
            continue;
        }
        if (entries[i]->executable) seal.executables.insert(files[i].relative);
        seal.files[files[i].relative] = std::move(entries[i]->entry);
    }
    return seal;
}

bool verifyEd25519(const fs::path& publicKeyPem, std::string_view message, std::string_view signature) {
    const PkeyPtr key = readKey(publicKeyPem, false);
    const MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::optional<std::string> signEd25519(const fs::path& privateKeyPem, std::string_view message) {
    const PkeyPtr key = readKey(privateKeyPem, true);
    const MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return std::nullopt;
    std::size_t length = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(message.data());
    if (EVP_DigestSign(ctx.get(), nullptr, &length, data, message.size()) != 1) return std::nullopt;
    std::string signature(length, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, data,
                       message.size()) != 1)
        return std::nullopt;
    signature.resize(length);
    return signature;
}

std::optional<std::string> firstSealDifference(const fs::path& bundle) {
    const std::string name = bundle.filename().string();
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(bundle, ec))) return name + " is missing";
    const auto bytes = readSignatureFiles(bundle).manifest;
    const auto manifest = bytes ? readManifest(*bytes) : std::nullopt;
    if (!manifest) return signatureFolderInside(bundle).string() + " is missing or unreadable";
    const Seal seal = sealBundle(bundle);
    // Every difference by its path; the first in their order is told.
    std::map<std::string, std::string> found;
    const auto compare = [&found](const auto& sealed, const auto& present, const std::string& suffix) {
        for (const auto& item : sealed)
            if (!present.contains(item)) found.emplace(item, item + suffix + " is missing");
        for (const auto& item : present)
            if (!sealed.contains(item)) found.emplace(item, item + suffix + " is not sealed");
    };
    std::set<std::string> sealedFiles, presentFiles;
    for (const auto& [path, entry] : manifest->files) sealedFiles.insert(path);
    for (const auto& [path, entry] : seal.files) presentFiles.insert(path);
    compare(sealedFiles, presentFiles, "");
    compare(manifest->folders, seal.folders, "/");
    for (const auto& [path, entry] : seal.files) {
        const auto it = manifest->files.find(path);
        if (it != manifest->files.end() && it->second != entry) found.emplace(path, path + " differs from its seal");
        if (it != manifest->files.end() && manifest->executables.contains(path) != seal.executables.contains(path))
            found.emplace(path, path + " has another execute bit than its seal");
    }
    for (const auto& path : seal.specialFiles) found.emplace(path, path + " is neither a file, a folder nor a link");
    for (const auto& path : seal.unreadable) found.emplace(path, path + " cannot be read");
    // A link that leads out is told as such, though it is also unsealed or not its sealed target.
    for (const auto& path : seal.unsafeLinks) found.insert_or_assign(path, path + " is a link that leads out of the bundle");
    std::set<std::string> sealedNested, presentNested;
    for (const auto& [path, digest] : manifest->nested) sealedNested.insert(path);
    for (const auto& [path, digest] : seal.nested) presentNested.insert(path);
    compare(sealedNested, presentNested, "");
    for (const auto& [path, digest] : seal.nested) {
        const auto it = manifest->nested.find(path);
        if (it == manifest->nested.end()) continue;
        if (const auto inside = firstSealDifference(bundle / path))
            found.emplace(path, path + "/" + *inside);
        else if (it->second != digest)
            found.emplace(path, path + " has another signature than its seal");
    }
    if (found.empty()) return std::nullopt;
    return found.begin()->second;
}

}  // namespace qv_platform::codesign
