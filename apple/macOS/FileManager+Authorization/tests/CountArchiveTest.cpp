// The count that the privileged unpacking runs before unzip, run here from its source file on
// archives made byte by byte: each one that unzip could read another way, or whose names or kinds
// it would write as others, is refused; what a genuine archive takes is counted exactly, implied
// folders and a block per entry included, and the places it lists are those that unzip writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FileManager+Authorization/FileManager+Authorization.hpp"
#include "qv_platform/bounded_read.hpp"
#include "qv_platform/user_unix_task.hpp"
#include "qv_platform_testing/sandbox.hpp"
#include "qv_platform_testing/zip_bytes.hpp"

namespace {

namespace fs = std::filesystem;
using qv_platform_testing::Sandbox;

using qv_platform_testing::crc32;
using qv_platform_testing::put16;
using qv_platform_testing::put32;

// A raw deflate stream of one block with the fixed codes.
class Deflate {
public:
    Deflate() { bits(1, 1), bits(1, 1), bits(0, 1); }  // the last block, fixed codes
    Deflate& literal(unsigned char byte) {
        if (byte < 144) return code(0x30 + byte, 8);
        return code(0x190 + byte - 144, 9);
    }
    Deflate& literals(const std::string& data) {
        for (const unsigned char byte : data) literal(byte);
        return *this;
    }
    // A copy of 258 bytes from one byte back.
    Deflate& repeat258() { return code(0xC5, 8), code(0, 5), *this; }
    // A copy of 3 bytes from one byte back.
    Deflate& repeat3() { return code(1, 7), code(0, 5), *this; }
    std::string end() {
        code(0, 7);
        if (used_) out_ += static_cast<char>(byte_);
        return out_;
    }

private:
    Deflate& code(unsigned value, int length) {  // Huffman codes go most significant bit first
        for (int k = length - 1; k >= 0; --k) bits((value >> k) & 1u, 1);
        return *this;
    }
    void bits(unsigned value, int length) {
        for (int k = 0; k < length; ++k) {
            byte_ |= ((value >> k) & 1u) << used_;
            if (++used_ == 8) out_ += static_cast<char>(byte_), byte_ = 0, used_ = 0;
        }
    }
    std::string out_;
    unsigned byte_ = 0;
    int used_ = 0;
};

// One entry; the local header takes the central entry's fields unless told otherwise.
struct Entry {
    std::string name;
    std::string data;  // as it stands in the archive
    std::uint16_t method = 0;
    std::uint32_t size = 0;  // inflated
    std::uint32_t crc = 0;
    std::uint16_t flags = 0;
    std::uint8_t host = 3;
    std::uint32_t attributes = 0;  // external: the mode in the upper half, from Unix
    std::uint16_t internal = 0;    // internal attributes
    std::string extra, comment;  // central
    std::optional<std::uint16_t> localMethod, localFlags;
    std::optional<std::string> localName;
    std::optional<std::uint32_t> localCrc, localPackedSize, localSize;
    std::string localExtra;
    std::optional<std::uint32_t> packedSize;  // central, when not the data's
    std::string descriptor;  // after the data
};

// The entry with a data descriptor after its data, with its signature (16 bytes) or without (12),
// and the local header's CRC and sizes 0, as writers to a stream leave them.
Entry described(Entry e, bool signature = true) {
    e.flags |= 8;
    e.localCrc = e.localPackedSize = e.localSize = 0;
    e.descriptor = qv_platform_testing::dataDescriptor(e.crc, static_cast<std::uint32_t>(e.data.size()), e.size, signature);
    return e;
}

// A ZIP64 extra field of the two sizes (inflated, then packed).
std::string zip64Sizes(std::uint64_t size, std::uint64_t packed) {
    std::string field("\x01\x00\x10\x00", 4);
    put32(field, static_cast<std::uint32_t>(size)), put32(field, static_cast<std::uint32_t>(size >> 32));
    put32(field, static_cast<std::uint32_t>(packed)), put32(field, static_cast<std::uint32_t>(packed >> 32));
    return field;
}

Entry stored(const std::string& name, const std::string& data) {
    Entry e;
    e.name = name, e.data = data, e.size = static_cast<std::uint32_t>(data.size()), e.crc = crc32(data);
    return e;
}
Entry deflated(const std::string& name, const std::string& stream, const std::string& inflated) {
    Entry e = stored(name, stream);
    e.method = 8, e.size = static_cast<std::uint32_t>(inflated.size()), e.crc = crc32(inflated);
    return e;
}
constexpr std::uint32_t kLinkMode = 0120777u << 16;
Entry link(const std::string& name, const std::string& target) {
    Entry e = stored(name, target);
    e.attributes = kLinkMode;
    return e;
}

// An archive: its entries, and what may be changed of its directory and end record.
struct Archive {
    std::vector<Entry> entries;
    std::string before;        // bytes before the first entry
    std::string comment;       // after the end record, its length stated
    std::string trailing;      // after the end record and its comment, not stated
    std::vector<Entry> extraCentral;  // central entries after the stated directory
    std::vector<std::pair<Entry, std::uint32_t>> centralOnly;  // in the directory, at the offsets given
    std::optional<std::uint16_t> count;
    std::function<void(std::vector<std::uint32_t>&)> offsets;  // of the local headers, as stated
    bool centralReversed = false;  // the directory in the reverse order of the data
    std::size_t cut = 0;           // bytes cut off the end
    std::function<void(std::string&)> edit;  // of the bytes made, last

    // Where the data of entry k begins.
    std::uint32_t dataOffset(std::size_t k) const {
        std::size_t at = before.size();
        for (std::size_t i = 0; i < k; ++i)
            at += 30 + entries[i].localName.value_or(entries[i].name).size() + entries[i].localExtra.size() + entries[i].data.size() +
                  entries[i].descriptor.size();
        return static_cast<std::uint32_t>(at + 30 + entries[k].localName.value_or(entries[k].name).size() + entries[k].localExtra.size());
    }

    std::string bytes() const {
        std::string out = before;
        std::vector<std::uint32_t> at;
        for (const auto& e : entries) {
            at.push_back(static_cast<std::uint32_t>(out.size()));
            put32(out, 0x04034b50);
            put16(out, 20), put16(out, e.localFlags.value_or(e.flags)), put16(out, e.localMethod.value_or(e.method)), put32(out, 0);
            put32(out, e.localCrc.value_or(e.crc));
            put32(out, e.localPackedSize.value_or(static_cast<std::uint32_t>(e.data.size())));
            put32(out, e.localSize.value_or(e.size));
            const std::string name = e.localName.value_or(e.name);
            put16(out, static_cast<std::uint32_t>(name.size())), put16(out, static_cast<std::uint32_t>(e.localExtra.size()));
            out += name + e.localExtra + e.data + e.descriptor;
        }
        if (offsets) offsets(at);
        const auto central = [&](const Entry& e, std::uint32_t offset) {
            std::string c;
            put32(c, 0x02014b50);
            put16(c, (e.host << 8) | 30), put16(c, 20), put16(c, e.flags), put16(c, e.method), put32(c, 0);
            put32(c, e.crc), put32(c, e.packedSize.value_or(static_cast<std::uint32_t>(e.data.size()))), put32(c, e.size);
            put16(c, static_cast<std::uint32_t>(e.name.size())), put16(c, static_cast<std::uint32_t>(e.extra.size()));
            put16(c, static_cast<std::uint32_t>(e.comment.size())), put16(c, 0), put16(c, e.internal), put32(c, e.attributes), put32(c, offset);
            return c + e.name + e.extra + e.comment;
        };
        const auto cdOffset = static_cast<std::uint32_t>(out.size());
        std::string cd;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const std::size_t i = centralReversed ? entries.size() - 1 - k : k;
            cd += central(entries[i], at[i]);
        }
        for (const auto& [e, offset] : centralOnly) cd += central(e, offset);
        std::string more;
        for (const auto& e : extraCentral) more += central(e, static_cast<std::uint32_t>(before.size()));
        out += cd + more;
        put32(out, 0x06054b50), put16(out, 0), put16(out, 0);
        const auto n = count.value_or(static_cast<std::uint16_t>(entries.size() + centralOnly.size()));
        put16(out, n), put16(out, n);
        put32(out, static_cast<std::uint32_t>(cd.size())), put32(out, cdOffset);
        put16(out, static_cast<std::uint32_t>(comment.size()));
        out += comment + trailing;
        out = out.substr(0, out.size() - cut);
        if (edit) edit(out);
        return out;
    }
};

struct Counted {
    int status;
    std::string out;
    std::string said;  // on standard error
    // What it said first, after "refused: ", where it said that.
    std::string reason() const {
        const std::string first = said.substr(0, said.find('\n'));
        return first.starts_with("refused: ") ? first.substr(9) : std::string();
    }
};

class CountArchive : public testing::Test {
protected:
    // The count of the archive with the room given ("-": none) and 4096-byte blocks, the names of
    // the command's own files kept from its top as the command keeps them.
    Counted count(const std::string& bytes, const std::string& byteRoom = "-", const std::string& entryRoom = "-") {
        const fs::path archive = sandbox.root() / "archive.zip";
        const fs::path out = sandbox.root() / "out";
        const fs::path said = sandbox.root() / "said";
        std::ofstream(archive, std::ios::binary) << bytes;
        const fs::path hooks = sandbox.root() / "hooks";
        if (hook) fs::create_directories(hooks), std::ofstream(hooks / "Hook.pm") << *hook;
        const auto status = qv_platform::runChildProcess(
            "/bin/sh",
            {"-c", std::string("exec /usr/bin/perl -T ") + (hook ? "-I\"$7\" -MHook " : "") +
                       "\"$0\" \"$1\" \"$2\" \"$3\" 4096 archive.zip \"$5\" >\"$4\" 2>\"$6\"",
             QV_COUNT_ARCHIVE_PL, archive.string(), byteRoom, entryRoom, out.string(),
             std::string(qv_installer::kUnpackedProofName), said.string(), hooks.string()},
            sandbox.root());
        return {status.value_or(-1), Sandbox::read(out), Sandbox::read(said)};
    }
    // What unzip writes of the archive, as find and sort list it for the command; empty where it
    // fails.
    std::string unzipped(const std::string& bytes) {
        const fs::path unpacked = sandbox.root() / "unpacked";
        fs::remove_all(unpacked);
        fs::create_directory(unpacked);
        std::ofstream(unpacked / "archive.zip", std::ios::binary) << bytes;
        const auto status = qv_platform::runChildProcess(
            "/bin/sh",
            {"-c", "/usr/bin/unzip -qq archive.zip </dev/null >/dev/null && "
                   "/usr/bin/find . -mindepth 1 ! -name archive.zip -printf '%P\\001%y\\n' | LC_ALL=C /usr/bin/sort >../written"},
            unpacked);
        return status == 0 ? Sandbox::read(sandbox.root() / "written") : std::string();
    }
    Sandbox sandbox;
    // The source of a module Hook that the count loads first: its INIT block may wrap one of the
    // count's subroutines, to hold a moment of the count that a row must catch without a race.
    std::optional<std::string> hook;
};

constexpr int kFits = 0, kRefused = 2, kTooLarge = 3;

// The refusals of ZIP64 that no size or count calls for name what the publisher told the tool.
constexpr const char* kToldTo = "ZIP64 end records, which producers write where told to (zip -fz, bsdtar --options zip:zip64)";
constexpr const char* kBesideADescriptor =
    "ZIP64 in a local header beside a data descriptor, which Python zipfile writes to a stream with force_zip64 or for a "
    "file of about 1.9 GiB or more";

// A stream that inflates to that many zeros, about 160 times shorter (by default 100000: a few
// hundred bytes).
const std::string kZeros(100000, '\0');
std::string zerosStream(std::size_t size = kZeros.size()) {
    Deflate stream;
    stream.literal(0);
    for (std::size_t k = 0; k < (size - 1) / 258; ++k) stream.repeat258();
    return stream.literals(std::string((size - 1) % 258, '\0')).end();
}

// A small genuine archive: a folder, a stored file and a deflated one.
Archive genuine() {
    const std::string text = "hello, hello, hello";
    Archive a;
    a.entries = {stored("Quorvel.app/", ""), stored("Quorvel.app/Info.plist", "<plist/>"),
                 deflated("Quorvel.app/MacOS/Quorvel", Deflate().literals(text).end(), text)};
    return a;
}

TEST_F(CountArchive, AGenuineArchiveIsCountedWithTheFoldersItsNamesImply) {
    // Four places: Quorvel.app, Info.plist, MacOS (implied) and Quorvel; 27 bytes.
    EXPECT_EQ(count(genuine().bytes()).out,
              "4 27\nQuorvel.app\001d\nQuorvel.app/Info.plist\001f\nQuorvel.app/MacOS\001d\nQuorvel.app/MacOS/Quorvel\001f\n");
    Archive withComment = genuine();
    withComment.comment = "made here";
    EXPECT_EQ(count(withComment.bytes()).status, kFits);

    // And one that zip makes, with its extra fields.
    const fs::path app = sandbox.root() / "pack" / "Quorvel.app";
    Sandbox::makeApp(app, "com.quorvel.quorvel", "new");
    Sandbox::write(app / "Contents" / "Resources" / "text", std::string(100000, 'q'));
    ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qry", "../made.zip", "Quorvel.app"}, app.parent_path()), 0);
    EXPECT_EQ(count(Sandbox::read(sandbox.root() / "made.zip")).status, kFits);
}

TEST_F(CountArchive, WhatUnzipWouldReadAnotherWayIsRefused) {
    const std::string& zeros = kZeros;
    const std::string bombStream = zerosStream();
    struct Row {
        const char* name;
        const char* reason;
        std::function<void(Archive&)> change;
    };
    const Row rows[] = {
        {"the central entry says stored, the local header deflate", "a local header whose flags or method differ from the central directory",
         [&](Archive& a) {
             Entry e = stored("Quorvel.app/zeros", bombStream.substr(0, 100));
             e.localMethod = 8;
             a.entries.push_back(e);
         }},
        {"the central compressed size short", "a local header whose CRC or sizes differ from the central directory",
         [&](Archive& a) {
             Entry e = deflated("Quorvel.app/zeros", bombStream, zeros);
             e.packedSize = 10;
             a.entries.push_back(e);
         }},
        {"both compressed sizes short of the stream", "an entry whose data does not end where the next entry begins",
         [&](Archive& a) {
             Entry e = deflated("Quorvel.app/zeros", bombStream, zeros);
             e.packedSize = e.localPackedSize = 10;
             a.entries.push_back(e);
             a.entries.push_back(stored("Quorvel.app/after", ""));
         }},
        {"a deflated entry that inflates to more than it states", "an entry whose data is not its size and CRC",
         [&](Archive& a) {
             Entry e = deflated("Quorvel.app/zeros", bombStream, zeros.substr(0, 1000));
             a.entries.push_back(e);
         }},
        {"a deflated entry that inflates to less than it states", "an entry whose data is not its size and CRC",
         [&](Archive& a) {
             Entry e = deflated("Quorvel.app/zeros", bombStream, zeros);
             e.size += 1;
             a.entries.push_back(e);
         }},
        {"the stream ends before the entry's data", "an entry whose data is not its size and CRC", [&](Archive& a) {
             Entry e = deflated("Quorvel.app/zeros", bombStream + "xx", zeros);
             a.entries.push_back(e);
         }},
        {"a stored entry with other bytes than its CRC", "an entry whose data is not its size and CRC", [](Archive& a) { a.entries[1].crc ^= 1; }},
        {"a stored entry whose sizes differ", "an entry neither stored nor deflated", [](Archive& a) { a.entries[1].size = 1; a.entries[1].localSize = 1; }},
        {"local sizes of ZIP64, the real ones in its extra field", "ZIP64 in a local header: sizes of 0xFFFFFFFF beside a ZIP64 field",
         [&](Archive& a) {
             Entry e = deflated("Quorvel.app/zeros", bombStream, zeros);
             e.localPackedSize = e.localSize = 0xFFFFFFFF;
             e.localExtra = zip64Sizes(e.size, e.data.size());
             a.entries.push_back(e);
         }},
        {"a local packed size of ZIP64 and a ZIP64 field of zeros", "ZIP64 in a local header: sizes of 0xFFFFFFFF beside a ZIP64 field",
         [](Archive& a) { a.entries[1].localPackedSize = 0xFFFFFFFF, a.entries[1].localExtra = zip64Sizes(0, 0); }},
        {"a ZIP64 field in the directory for a file past 2 GiB", "ZIP64 in the central directory, which producers write for a file of 2 GiB or more (3000000000 bytes here)",
         [](Archive& a) {
             a.entries[1].size = 0xFFFFFFFF;
             a.entries[1].extra = std::string("\x01\x00\x08\x00", 4), put32(a.entries[1].extra, 3000000000u), put32(a.entries[1].extra, 0);
         }},
        {"a ZIP64 extra field in the directory", "ZIP64 in the central directory",
         [](Archive& a) { a.entries[1].extra = std::string("\x01\x00\x08\x00", 4) + std::string(8, '\0'); }},
        {"a name of its own in an extra field", "a name of its own in an extra field",
         [](Archive& a) { a.entries[1].extra = std::string("\x75\x70\x05\x00\x01", 5) + "abcd"; }},
        {"an extra field cut short", "an extra field cut short", [](Archive& a) { a.entries[1].extra = std::string("\x55\x54\x09\x00\x03", 5); }},
        {"a ZIP64 locator before the end record, in the last entry's comment", kToldTo,
         [](Archive& a) {
             std::string locator;
             put32(locator, 0x07064b50), put32(locator, 0), put32(locator, 0), put32(locator, 0), put32(locator, 1);
             a.entries.back().comment = locator;
         }},
        {"a first match reaching back before the stream's start", "an entry whose data is not its size and CRC",
         [](Archive& a) {
             const std::string stream = Deflate().repeat3().literals("abc").end();
             Entry e = deflated("Quorvel.app/back", stream, std::string(3, '\0') + "abc");
             a.entries.push_back(e);
         }},
        {"central entries past the directory's stated size", "a central directory that does not end at the end record",
         [&](Archive& a) { a.extraCentral.push_back(deflated("Quorvel.app/zeros", bombStream, zeros)); }},
        {"bytes before the first entry", "entries that do not tile the file in the order of the directory", [](Archive& a) { a.before = "#!/bin/sh\nexit 0\n"; }},
        {"bytes after the end record", "bytes after the end record", [](Archive& a) { a.trailing = "x"; }},
        {"a comment longer than what follows", "bytes after the end record", [](Archive& a) { a.comment = "made", a.cut = 1; }},
        {"an end record inside the comment", "a split archive, or one without entries",
         [](Archive& a) { a.comment = std::string("PK\x05\x06", 4) + std::string(18, '\0'); }},
        {"more entries stated than the directory holds", "another number of entries than the end record says", [](Archive& a) { a.count = 4; }},
        {"fewer entries stated than the directory holds", "another number of entries than the end record says", [](Archive& a) { a.count = 2; }},
        {"two entries over the same data", "entries that do not tile the file in the order of the directory",
         [](Archive& a) {
             a.entries.push_back(a.entries[1]);
             a.entries.back().name = "Quorvel.app/Info.plisu";
             a.offsets = [](std::vector<std::uint32_t>& at) { at[3] = at[1]; };
         }},
        {"an entry inside the data of another", "an entry whose data does not end where the next entry begins",
         [](Archive& a) {
             Archive inner;
             inner.entries = {stored("Quorvel.app/inner", "abc")};
             const std::string header = inner.bytes().substr(0, 30 + 17 + 3);
             a.entries.push_back(stored("Quorvel.app/outer", header));
             a.centralOnly.push_back({inner.entries[0], a.dataOffset(3)});
         }},
        // One byte after the data of an entry without a descriptor, every offset true: one fault,
        // which one worker alone meets.
        {"a gap between two entries", "an entry whose data does not end where the next entry begins",
         [](Archive& a) { a.entries[1].descriptor = std::string(1, '\0'); }},
        {"entries out of the order of their data", "entries that do not tile the file in the order of the directory", [](Archive& a) { a.centralReversed = true; }},
        {"a local header with another name", "a local header with another name", [](Archive& a) { a.entries[1].localName = "Quorvel.app/Info.plisu"; }},
        {"an encrypted entry", "an encrypted entry", [](Archive& a) { a.entries[1].flags = 1; }},
        {"an entry of strong encryption", "an encrypted entry", [](Archive& a) { a.entries[1].flags = 0x41; }},
        {"encrypted headers", "an encrypted entry", [](Archive& a) { a.entries[1].flags = 0x2000; }},
        {"a flag for a reader of another kind (patched data)", "a flag that says the entry needs a reader of another kind", [](Archive& a) { a.entries[1].flags = 0x20; }},
        {"no local header where the directory places an entry", "no local header where the central directory places an entry",
         [](Archive& a) { a.edit = [](std::string& b) { b[b.find("PK\x03\x04", 4)] = 'X'; }; }},
        // Data descriptors: read one way only where the descriptor holds the central entry's
        // values and exactly one of its two lengths ends at the next header.
        {"flag 3 and no data descriptor after the data", "a data descriptor that does not end where the next entry begins", [](Archive& a) { a.entries[1].flags = 8; }},
        {"a data descriptor whose CRC differs from the central entry", "a data descriptor whose CRC or sizes differ from the central directory",
         [](Archive& a) { a.entries[1] = described(a.entries[1]), a.entries[1].descriptor[4] ^= 1; }},
        {"a data descriptor without its signature whose size differs", "a data descriptor whose CRC or sizes differ from the central directory",
         [](Archive& a) { a.entries[2] = described(a.entries[2], false), a.entries[2].descriptor[8] ^= 1; }},
        {"a data descriptor that ends short of the next header", "a data descriptor that does not end where the next entry begins",
         [](Archive& a) { a.entries[1] = described(a.entries[1]), a.entries[1].descriptor += "xx"; }},
        {"a gap after a data descriptor that spells a local header", "a data descriptor that does not end where the next entry begins",
         [](Archive& a) { a.entries[1] = described(a.entries[1]), a.entries[1].descriptor += "PK\x03\x04"; }},
        {"16 bytes after the data, the descriptor's values without its signature", "a data descriptor whose CRC or sizes differ from the central directory",
         [](Archive& a) { a.entries[1] = described(a.entries[1]), a.entries[1].descriptor[0] = 'X'; }},
        {"a local header's CRC and sizes 0 without a data descriptor", "a local header whose CRC or sizes differ from the central directory",
         [](Archive& a) { a.entries[2].localCrc = a.entries[2].localPackedSize = a.entries[2].localSize = 0; }},
        {"a local CRC beside a data descriptor that is neither 0 nor the central entry's", "a local header whose CRC or sizes differ from the central directory",
         [](Archive& a) { a.entries[1] = described(a.entries[1]), a.entries[1].localCrc = a.entries[1].crc ^ 1; }},
        // A local ZIP64 field: read one way only where its sizes are the central entry's.
        {"a local ZIP64 field whose size differs", "a local ZIP64 field whose sizes differ from the central directory",
         [](Archive& a) { a.entries[2].localExtra = zip64Sizes(a.entries[2].size + 1, a.entries[2].data.size()); }},
        {"a local ZIP64 field of ZIP64 marks", "a local ZIP64 field whose sizes differ from the central directory", [](Archive& a) { a.entries[2].localExtra = zip64Sizes(0xFFFFFFFF, 0xFFFFFFFF); }},
        {"a local ZIP64 field of one size", "a local ZIP64 field of another length than its two sizes",
         [](Archive& a) { a.entries[1].localExtra = zip64Sizes(a.entries[1].size, 0).substr(0, 12), a.entries[1].localExtra[2] = 8; }},
        {"a local ZIP64 field of the two sizes and an offset", "a local ZIP64 field of another length than its two sizes",
         [](Archive& a) {
             a.entries[1].localExtra = zip64Sizes(a.entries[1].size, a.entries[1].size) + std::string(8, '\0');
             a.entries[1].localExtra[2] = 24;
         }},
        {"a local ZIP64 field whose size differs in its high word", "a local ZIP64 field whose sizes differ from the central directory",
         [](Archive& a) { a.entries[2].localExtra = zip64Sizes(a.entries[2].size + (1ull << 32), a.entries[2].data.size()); }},
        {"a local ZIP64 field twice", "a local ZIP64 field twice",
         [](Archive& a) { a.entries[1].localExtra = zip64Sizes(a.entries[1].size, a.entries[1].size); a.entries[1].localExtra += a.entries[1].localExtra; }},
        {"a local ZIP64 field of the central sizes beside a data descriptor", kBesideADescriptor,
         [](Archive& a) {
             a.entries[1] = described(a.entries[1]);
             a.entries[1].localExtra = zip64Sizes(a.entries[1].size, a.entries[1].data.size());
         }},
        {"flags that differ", "a local header whose flags or method differ from the central directory", [](Archive& a) { a.entries[1].localFlags = 0x800; }},
        {"another method (bzip2)", "an entry neither stored nor deflated", [](Archive& a) { a.entries[2].method = 12; a.entries[2].localMethod = 12; }},
        {"a folder entry with data", "a folder with data", [](Archive& a) { a.entries[0] = stored("Quorvel.app/", "x"); }},
        {"a folder's deflate stream that inflates to something", "a folder whose data is other than one empty deflate stream",
         [](Archive& a) { a.entries[0] = deflated("Quorvel.app/", Deflate().literal('x').end(), ""); }},
        {"a folder's deflate stream that inflates to its stated size", "a folder with data",
         [](Archive& a) { a.entries[0] = deflated("Quorvel.app/", Deflate().literal('x').end(), "x"); }},
        {"a folder's data of two empty deflate streams", "a folder whose data is other than one empty deflate stream",
         [](Archive& a) { a.entries[0] = deflated("Quorvel.app/", Deflate().end() + Deflate().end(), ""); }},
        {"a folder's empty deflate stream and a byte after it", "a folder whose data is other than one empty deflate stream",
         [](Archive& a) { a.entries[0] = deflated("Quorvel.app/", Deflate().end() + "x", ""); }},
        {"a deflated folder without a stream", "a folder whose data is other than one empty deflate stream", [](Archive& a) { a.entries[0] = deflated("Quorvel.app/", "", ""); }},
        // unzip turns the "\\" of a name from MS-DOS without a "/" into one; from Unix it is a byte.
        {"names joined with \\ from MS-DOS", "an entry from another system with a backslash in its name",
         [](Archive& a) { a.entries[1].name = "Quorvel.app\\a\\b\\c\\d"; a.entries[1].host = 0; }},
        {"a \\ beside a / in a name from MS-DOS", "an entry from another system with a backslash in its name",
         [](Archive& a) { a.entries[1].name = "Quorvel.app/a\\b"; a.entries[1].host = 0; }},
        {"a name from MS-DOS that is not ASCII", "an entry from another system with a non-ASCII name", [](Archive& a) { a.entries[1].name = "Quorvel.app/\x81"; a.entries[1].host = 0; }},
        {"a .. part", "a name with a . or .. part", [](Archive& a) { a.entries[1].name = "Quorvel.app/../../x"; }},
        {"a . part", "a name with a . or .. part", [](Archive& a) { a.entries[1].name = "Quorvel.app/./Info.plist"; }},
        {"a first .. part", "a name with a . or .. part", [](Archive& a) { a.entries[1].name = "../x"; }},
        {"a first . part", "a name with a . or .. part", [](Archive& a) { a.entries[1].name = "./x"; }},
        {"a last .. part", "a name with a . or .. part", [](Archive& a) { a.entries[1].name = "Quorvel.app/x/.."; }},
        {"a last . part", "a name with a . or .. part", [](Archive& a) { a.entries[1].name = "Quorvel.app/x/."; }},
        {"a folder's last .. part", "a name with a . or .. part", [](Archive& a) { a.entries[0].name = "Quorvel.app/x/../"; }},
        {"an absolute name", "an absolute name or an empty part", [](Archive& a) { a.entries[1].name = "/etc/x"; }},
        {"an empty name", "an empty or overlong name", [](Archive& a) { a.entries[1].name = ""; }},
        {"an empty part", "an absolute name or an empty part", [](Archive& a) { a.entries[1].name = "Quorvel.app//x"; }},
        {"a NUL in a name", "a name with a control character, DEL or 0xFF", [](Archive& a) { a.entries[1].name = std::string("Quorvel.app/a\0b", 15); }},
        // One byte past the longest that unzip makes, by kind (ItListsThePlacesThatUnzipWrites holds
        // the longest): a folder with its "/" one shorter than a file or a link.
        {"a name of PATH_MAX bytes", "an empty or overlong name", [](Archive& a) { a.entries[1].name = "Quorvel.app/" + std::string(4084, 'n'); }},
        {"a link name of PATH_MAX bytes", "an empty or overlong name", [](Archive& a) { a.entries.push_back(link("Quorvel.app/" + std::string(4084, 'l'), "x")); }},
        {"a folder name of 4,095 bytes with its /", "an empty or overlong name",
         [](Archive& a) { a.entries.push_back(stored("Quorvel.app/" + std::string(4082, 'd') + "/", "")); }},
        {"a name twice", "a name twice, or a file that is also a folder", [](Archive& a) { a.entries[2] = stored("Quorvel.app/Info.plist", ""); }},
        {"a folder twice", "a name twice, or a file that is also a folder", [](Archive& a) { a.entries[1] = stored("Quorvel.app/", ""); }},
        {"a file where a name implies a folder", "a name twice, or a file that is also a folder", [](Archive& a) { a.entries[1] = stored("Quorvel.app/MacOS", ""); }},
        {"a folder where a file stands", "a name twice, or a file that is also a folder", [](Archive& a) { a.entries.push_back(stored("Quorvel.app/Info.plist/", "")); }},
        {"a file of the name of a folder before it", "a name twice, or a file that is also a folder", [](Archive& a) { a.entries.push_back(stored("Quorvel.app", "")); }},
        {"another method with equal sizes, which is no stored data", "an entry neither stored nor deflated",
         [](Archive& a) { a.entries[1].method = 12; }},
        {"a local header with another size", "a local header whose CRC or sizes differ from the central directory", [](Archive& a) { a.entries[2].localSize = a.entries[2].size + 1; }},
        {"a local header with another packed size", "a local header whose CRC or sizes differ from the central directory",
         [](Archive& a) { a.entries[1].localPackedSize = static_cast<std::uint32_t>(a.entries[1].data.size() + 1); }},
        {"a name of its own in the local extra field alone", "a name of its own in an extra field",
         [](Archive& a) { a.entries[1].localExtra = std::string("\x75\x70\x05\x00\x01", 5) + "abcd"; }},
        // Kinds: unzip makes a regular file of anything but a folder or a link, and a link from
        // several systems besides Unix; it reads a mode from an extra field where there is none.
        {"a named pipe", "a pipe, a device, a socket or a folder mode on a file name", [](Archive& a) { a.entries[1].attributes = 0010644u << 16; }},
        {"a device", "a pipe, a device, a socket or a folder mode on a file name", [](Archive& a) { a.entries[1].attributes = 0020644u << 16; }},
        {"a folder mode on a file name", "a pipe, a device, a socket or a folder mode on a file name", [](Archive& a) { a.entries[1] = stored("Quorvel.app/d", ""), a.entries[1].attributes = 0040755u << 16; }},
        {"a link mode on a folder name", "a folder name with a mode of another kind", [](Archive& a) { a.entries[0].attributes = kLinkMode; }},
        {"a link from MS-DOS, its mode in the upper half", "an entry from another system with a mode, or a volume label",
         [](Archive& a) { a.entries[1].host = 0, a.entries[1].attributes = (0120644u << 16) | 0x20; }},
        {"a volume label from MS-DOS", "an entry from another system with a mode, or a volume label", [](Archive& a) { a.entries[1].host = 0, a.entries[1].attributes = 0x08; }},
        {"a mode of its own in an extra field", "a mode of its own in an extra field",
         [](Archive& a) { a.entries[1].extra = std::string("\x6e\x75\x0e\x00\0\0\0\0\xff\xa1", 10) + std::string(8, '\0'); }},
        // The verification bit of the internal attributes: unzip keeps only the lowest byte of the
        // external ones, and makes a file of a link.
        {"a link with internal attribute bit 2", "an entry with the verification bit of the internal attributes",
         [](Archive& a) { a.entries.push_back(link("Quorvel.app/l", "Info.plist")), a.entries.back().internal = 4; }},
        // Links: unzip reads the target into memory, and without a word leaves out one that is too
        // long, makes a file of an empty one and cuts one at a NUL.
        {"a link target of PATH_MAX bytes", "a link with an empty or overlong target", [](Archive& a) { a.entries.push_back(link("Quorvel.app/l", std::string(4096, 't'))); }},
        {"an empty link target", "a link with an empty or overlong target", [](Archive& a) { a.entries.push_back(link("Quorvel.app/l", "")); }},
        {"a NUL in a link target", "a link whose target holds a NUL", [](Archive& a) { a.entries.push_back(link("Quorvel.app/l", std::string("a\0b", 3))); }},
        {"a NUL in a deflated link target", "a link whose target holds a NUL",
         [](Archive& a) {
             const std::string target("a\0b", 3);
             Entry e = deflated("Quorvel.app/l", Deflate().literals(target).end(), target);
             e.attributes = kLinkMode;
             a.entries.push_back(e);
         }},
        // Names that unzip writes as others.
        {"a version after the last part", "a name ending in a version (;digits)", [](Archive& a) { a.entries[1].name = "Quorvel.app/Info.plist;1"; }},
        {"a ; with no version after the last part", "a name ending in a version (;digits)", [](Archive& a) { a.entries[1].name = "Quorvel.app/Info.plist;"; }},
        {"a link with a version", "a name ending in a version (;digits)", [](Archive& a) { a.entries.push_back(link("Quorvel.app/l;12", "x")); }},
        {"the proof name with a version", "a name ending in a version (;digits)", [](Archive& a) { a.entries.push_back(stored(".qv-unpacked;1", "")); }},
        // The command's own files beside what unzip writes.
        {"archive.zip at the top", "a name the unpacking keeps for its own files", [](Archive& a) { a.entries.push_back(stored("archive.zip", "")); }},
        {"what a folder archive.zip at the top holds", "a name the unpacking keeps for its own files", [](Archive& a) { a.entries.push_back(stored("archive.zip/x", "")); }},
        {"the proof name at the top", "a name the unpacking keeps for its own files", [](Archive& a) { a.entries.push_back(stored(".qv-unpacked", "")); }},
        {"a control character", "a name with a control character, DEL or 0xFF", [](Archive& a) { a.entries[1].name = "Quorvel.app/Info\x01.plist"; }},
        {"an ESC", "a name with a control character, DEL or 0xFF", [](Archive& a) { a.entries[1].name = "Quorvel.app/Info\x1b[1m.plist"; }},
        {"a newline", "a name with a control character, DEL or 0xFF", [](Archive& a) { a.entries[1].name = "Quorvel.app/Info\n.plist"; }},
        {"a DEL", "a name with a control character, DEL or 0xFF", [](Archive& a) { a.entries[1].name = "Quorvel.app/Info\x7f.plist"; }},
        {"a byte 0xFF", "a name with a control character, DEL or 0xFF", [](Archive& a) { a.entries[1].name = "Quorvel.app/Info\xff.plist"; }},
        {"a last part . and a control character", "a name with a control character, DEL or 0xFF", [](Archive& a) { a.entries[1].name = "Quorvel.app/.\x01"; }},
        {"a last part .. and a control character", "a name with a control character, DEL or 0xFF", [](Archive& a) { a.entries[1].name = "Quorvel.app/..\x01"; }},
        {"a middle .. and a control character", "a name with a control character, DEL or 0xFF", [](Archive& a) { a.entries[1].name = "Quorvel.app/..\x01/Info.plist"; }},
        // The records themselves.
        {"a file too short for an archive", "a file too short for an archive", [](Archive& a) { a.edit = [](std::string& b) { b = "PK\x05\x06"; }; }},
        {"no end record", "no end record", [](Archive& a) { a.edit = [](std::string& b) { b[b.rfind("PK\x05\x06") + 3] = 7; }; }},
        {"an entry count of ZIP64 in the end record", "ZIP64 end records, which producers write for 65,535 entries or more", [](Archive& a) { a.count = 0xFFFF; }},
        {"ZIP64 end records for 65,600 entries", "ZIP64 end records, which producers write for 65,535 entries or more (65600 here)",
         [](Archive& a) {
             a.count = 0xFFFF;
             a.edit = [](std::string& b) {
                 const std::size_t end = b.rfind("PK\x05\x06");
                 std::string records;
                 put32(records, 0x06064b50), put32(records, 44), put32(records, 0), put32(records, 0x002d002d);
                 put32(records, 0), put32(records, 0);
                 for (const std::uint32_t count : {65600u, 65600u}) put32(records, count), put32(records, 0);
                 records += std::string(16, '\0');
                 put32(records, 0x07064b50), put32(records, 0), put32(records, static_cast<std::uint32_t>(end)), put32(records, 0);
                 put32(records, 1);
                 b.insert(end, records);
             };
         }},
        {"a central directory offset of ZIP64 in the end record", "ZIP64 end records, which producers write for an archive of 2 GiB or more",
         [](Archive& a) { a.edit = [](std::string& b) { b.replace(b.rfind("PK\x05\x06") + 16, 4, "\xff\xff\xff\xff"); }; }},
        {"a packed size of ZIP64", "ZIP64 in the central directory", [](Archive& a) { a.entries[1].packedSize = 0xFFFFFFFF; }},
        {"a broken central entry", "a broken central directory entry", [](Archive& a) { a.edit = [](std::string& b) { b[b.rfind("PK\x01\x02") + 3] = 9; }; }},
        {"a central entry whose comment runs past the directory", "a central directory entry that runs past the directory",
         [](Archive& a) { a.edit = [](std::string& b) { b[b.rfind("PK\x01\x02") + 32] = '\xff'; }; }},
        {"an entry on another disk", "an entry on another disk", [](Archive& a) { a.edit = [](std::string& b) { b[b.find("PK\x01\x02") + 34] = 1; }; }},
        {"a name of 200 parts", "names that imply 199 folders that no entry stands for, more than an application has (at "
         "most 68 here: one for each entry and each 4 KiB of the archive, and 64)",
         [](Archive& a) {
             std::string name = "Quorvel.app";
             for (int part = 1; part < 200; ++part) name += "/a";
             a.entries.push_back(stored(name, ""));
         }},
        {"a local extra field that runs past the file", "a record that runs past the end of the file",
         [](Archive& a) { a.edit = [](std::string& b) { b[b.find("PK\x03\x04", 4) + 28] = '\xff', b[b.find("PK\x03\x04", 4) + 29] = '\xff'; }; }},
    };
    // Each refusal says why in its own words, first (a worker that meets it says it before the
    // count does): the reason its row expects, whatever other check the archive would also fail.
    // Every reason the count gives for an archive is met by some row (the start of one that
    // names a number, up to the number).
    std::set<std::string> said;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Archive archive = genuine();
        row.change(archive);
        const Counted counted = count(archive.bytes());
        EXPECT_EQ(counted.status, kRefused);
        EXPECT_EQ(counted.reason(), row.reason) << counted.said;
        said.insert(counted.reason());
    }
    std::set<std::string> reasons;
    const std::string program = Sandbox::read(QV_COUNT_ARCHIVE_PL);
    for (std::size_t at = 0; (at = program.find("refuse(\"", at)) != std::string::npos; at += 8)
        reasons.insert(program.substr(at + 8, program.find('"', at + 8) - at - 8));
    // What the command itself hands it, never the archive.
    for (const char* argument : {"no archive named", "no byte room given", "no entry room given", "no block size given"})
        reasons.erase(argument);
    // What it says after a worker that ended without its verdict, or after the reason that a
    // worker said first.
    reasons.erase("an entry that a worker of the count ended without proving");
    for (const std::string& reason : reasons)
        EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& met) { return met.starts_with(reason); }))
            << reason;
    // The longest name that fits a path passes.
    Archive longest = genuine();
    longest.entries[1].name = "Quorvel.app/" + std::string(4083, 'n');
    EXPECT_EQ(count(longest.bytes()).status, kFits);
}

// The places listed are those that unzip writes, each of its kind, in the order that find and sort
// give them, which the command compares with the list once unzip has ended. Siblings whose names
// run on past another one, with bytes before and after "/", show the order. A file and a link
// with each bit of the internal attributes but 2 show that unzip writes them as it does without.
// The longest name of each kind that unzip makes (a file's and a link's 4,095 bytes, a folder's
// 4,094 with its "/") and a "\\" in names from Unix are written as they stand.
// A name of LENGTH bytes below "deep", in parts that a file system takes (200 bytes, the last
// filled with FILL).
std::string longest(std::size_t length, char fill) {
    std::string name = "deep";
    while (name.size() + 201 < length) name += "/" + std::string(200, 'p');
    return name + "/" + std::string(length - name.size() - 1, fill);
}

TEST_F(CountArchive, ItListsThePlacesThatUnzipWrites) {
    const auto file = [](const std::string& name) {
        Entry e = stored(name, "x");
        e.attributes = 0100644u << 16;
        return e;
    };
    const auto folder = [](const std::string& name) {
        Entry e = stored(name, "");
        e.attributes = 0040755u << 16;
        return e;
    };
    Entry utf8 = file("Quorvel.app/\xc3\xa9t\xc3\xa9");
    utf8.flags = 0x800;
    Entry dos = stored("Quorvel.app/READ.ME", "x");  // from MS-DOS, with its archive bit
    dos.host = 0, dos.attributes = 0x20;
    Archive a;
    a.entries = {file("a/b"), folder("Quorvel.app/"), link("Quorvel.app/Current", "Contents"),
                 file("Quorvel.app/Contents/MacOS/Quorvel"), file("a-b"), file("a b/c"), file("a.b"),
                 file("a0"), folder("a/"), file("s/t/u/v2"), file("d/e/f/g/h"), file("s/t/u/v1"),
                 // What unzip keeps: a version on a folder or a middle part, bytes past 0x7F.
                 folder("f;1/"), file("g;1/h"), file("x;1y"), file("w\x80\xfe"), utf8, dos,
                 // A link that a folder holds alone.
                 link("e/f/l", "../l"),
                 file("system-systemd\\x2dcryptsetup.slice"), folder("c\\d/"), link("l\\", "a\\b"),
                 file(longest(4095, 'f')), link(longest(4095, 'l'), "f"), folder(longest(4093, 'd') + "/")};
    for (const unsigned bit : {0u, 1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u}) {
        a.entries.push_back(file("bits/f" + std::to_string(bit))), a.entries.back().internal = 1u << bit;
        a.entries.push_back(link("bits/l" + std::to_string(bit), "f0")), a.entries.back().internal = 1u << bit;
    }
    const Counted counted = count(a.bytes());
    ASSERT_EQ(counted.status, kFits);
    const std::string written = unzipped(a.bytes());
    ASSERT_NE(written, "");
    const auto firstLine = counted.out.find('\n');
    EXPECT_EQ(counted.out.substr(firstLine + 1), written);
    EXPECT_EQ(counted.out.substr(0, counted.out.find(' ')), std::to_string(std::count(written.begin(), written.end(), '\n')));
}

// The forms that the tools of publishers write, each by a small writer of its own (or by the tool,
// where this system has it): each is counted, and what it lists is what unzip writes.
struct Form {
    const char* name;
    std::function<Archive()> write;
};

// The entries of an application as a writer hands them over: folders, a stored link, files
// deflated (one of them empty, which writers store).
std::vector<Entry> applicationEntries() {
    const auto withMode = [](Entry e, std::uint32_t mode) { return e.attributes = mode << 16, e; };
    const std::string plist = "<plist><dict/></plist>", program = "#!/bin/sh\necho hello\n";
    return {withMode(stored("Quorvel.app/", ""), 0040755), withMode(stored("Quorvel.app/Contents/", ""), 0040755),
            withMode(deflated("Quorvel.app/Contents/Info.plist", Deflate().literals(plist).end(), plist), 0100644),
            withMode(stored("Quorvel.app/Contents/MacOS/", ""), 0040755),
            withMode(deflated("Quorvel.app/Contents/MacOS/Quorvel", Deflate().literals(program).end(), program), 0100755),
            withMode(stored("Quorvel.app/Contents/Resources/empty", ""), 0100644), link("Quorvel.app/Current", "Contents")};
}

// Each entry as the writer makes it.
Archive written(const std::function<Entry(Entry)>& form) {
    Archive a;
    for (const Entry& e : applicationEntries()) a.entries.push_back(form(e));
    return a;
}
bool isFolder(const Entry& e) { return e.name.ends_with("/"); }

// What a real tool makes of a small application, or nothing where it fails.
std::optional<std::string> madeBy(const fs::path& work, const std::string& command) {
    fs::remove_all(work);
    const fs::path app = work / "Quorvel.app";
    Sandbox::makeApp(app, "com.quorvel.quorvel", "new");
    fs::create_symlink("Contents", app / "Current");
    if (qv_platform::runChildProcess("/bin/sh", {"-c", command}, work) != 0) return std::nullopt;
    return Sandbox::read(work / "made.zip");
}

TEST_F(CountArchive, TheFormsOfPublishersToolsAreCountedAsUnzipWritesThem) {
    const Form forms[] = {
        // The desktop's own archiver: a descriptor after every entry, and its AppleDouble
        // entries beside the application.
        {"the desktop archiver's form, with AppleDouble entries",
         [] {
             Archive a = written([](Entry e) { return described(e); });
             for (const char* name : {"__MACOSX/", "__MACOSX/Quorvel.app/", "__MACOSX/Quorvel.app/._Contents"})
                 a.entries.push_back(described(stored(name, std::string(name).ends_with("/") ? "" : std::string("\x00\x05\x16\x07", 4))));
             return a;
         }},
        // Go, Node and JSZip streaming, Python and Commons Compress to a stream: a descriptor
        // after the data of every file (Go leaves folders without).
        {"descriptors after files, not folders", [] { return written([](Entry e) { return isFolder(e) ? e : described(e); }); }},
        {"descriptors without their signature", [] { return written([](Entry e) { return described(e, false); }); }},
        // bsdtar: the descriptor's sizes kept in the local header too, but for the packed size of
        // what it deflates.
        {"descriptors with the local sizes kept",
         [] {
             return written([](Entry e) {
                 Entry d = described(e);
                 d.localSize = e.size;
                 if (e.method == 0) d.localPackedSize = e.size;
                 return d;
             });
         }},
        // Commons Compress to a file: each folder an empty deflate stream, and a ZIP64 field of
        // the two sizes in each local header; or with folders stored.
        {"empty deflate streams for folders, local ZIP64 fields",
         [] {
             return written([](Entry e) {
                 if (isFolder(e)) e = deflated(e.name, Deflate().end(), ""), e.attributes = 0040755u << 16;
                 e.localExtra = zip64Sizes(e.size, e.data.size());
                 return e;
             });
         }},
        {"local ZIP64 fields, folders stored",
         [] { return written([](Entry e) { return e.localExtra = zip64Sizes(e.size, e.data.size()), e; }); }},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string bytes = form.write().bytes();
        const Counted counted = count(bytes);
        ASSERT_EQ(counted.status, kFits) << counted.said;
        const std::string listed = counted.out.substr(counted.out.find('\n') + 1);
        EXPECT_EQ(listed, unzipped(bytes));
        EXPECT_NE(listed.find("Quorvel.app/Current\001l\n"), std::string::npos);
    }
    // The tools themselves.
    const fs::path work = sandbox.root() / "tool";
    for (const char* command : {"/usr/bin/bsdtar --format zip -cf made.zip Quorvel.app",
                                "/usr/bin/bsdtar --format zip --options zip:compression=store -cf made.zip Quorvel.app",
                                // Python's zipfile writing to a pipe, which it cannot seek back in.
                                "/usr/bin/python3 -c 'import sys, zipfile, pathlib\n"
                                "with zipfile.ZipFile(sys.stdout.buffer, \"w\", zipfile.ZIP_DEFLATED) as z:\n"
                                "    for p in sorted(pathlib.Path(\"Quorvel.app\").rglob(\"*\")):\n"
                                "        if not p.is_symlink(): z.write(p)\n' | /bin/cat >made.zip"}) {
        SCOPED_TRACE(command);
        const auto bytes = madeBy(work, command);
        ASSERT_TRUE(bytes);
        EXPECT_NE(bytes->find("PK\x07\x08"), std::string::npos);
        const Counted counted = count(*bytes);
        ASSERT_EQ(counted.status, kFits) << counted.said;
        EXPECT_EQ(counted.out.substr(counted.out.find('\n') + 1), unzipped(*bytes));
    }
}

// A data descriptor is read one way whatever its values spell: a size that reads as the signature
// of the header after it (PK\3\4 before another entry, PK\1\2 before the directory) is a size,
// not the end of a descriptor of 12 bytes, whose CRC would be the descriptor's signature.
TEST_F(CountArchive, ADescriptorWhoseSizeSpellsAHeaderIsReadOneWay) {
    // PK\3\4 before another entry, PK\1\2 before the directory.
    for (const auto& [size, last] : {std::pair{0x04034b50u, false}, std::pair{0x02014b50u, true}}) {
        SCOPED_TRACE(size);
        Entry zeros = stored("Quorvel.app/zeros", zerosStream(size));
        zeros.method = 8, zeros.size = size, zeros.crc = crc32(std::string(size, '\0'));
        Archive a;
        a.entries = {described(zeros)};
        if (!last) a.entries.push_back(described(stored("Quorvel.app/after", "x")));
        const Counted counted = count(a.bytes());
        EXPECT_EQ(counted.status, kFits) << counted.said;
        EXPECT_EQ(counted.out.substr(0, counted.out.find('\n')), (last ? "2 " : "3 ") + std::to_string(size + !last));
    }
}

// ZIP64 is refused by its name wherever the tools of publishers write it, with what made them
// write it where the archive tells. (Python to a file writes the local form that is read one way,
// or local sizes of 0xFFFFFFFF by its version: a row of the table above.)
TEST_F(CountArchive, ZIP64IsNamedWhereverItStands) {
    const std::string python = "/usr/bin/python3 -c 'import sys, zipfile\n";
    const std::string forced = "    with z.open(\"Quorvel.app/Info.plist\", \"w\", force_zip64=True) as f: f.write(b\"<plist/>\")\n";
    const std::pair<std::string, std::string> rows[] = {
        {"/usr/bin/zip -qry -fz made.zip Quorvel.app", kToldTo},
        {"/usr/bin/bsdtar --format zip --options zip:zip64 -cf made.zip Quorvel.app",
         kToldTo},
        {python + "with zipfile.ZipFile(sys.stdout.buffer, \"w\") as z:\n" + forced + "' | /bin/cat >made.zip",
         kBesideADescriptor},
        {python + "with zipfile.ZipFile(\"made.zip\", \"w\") as z:\n"
                  "    for k in range(65600): z.writestr(\"Quorvel.app/%d\" % k, b\"\")\n'",
         "ZIP64 end records, which producers write for 65,535 entries or more (65600 here)"},
    };
    const fs::path work = sandbox.root() / "tool";
    for (const auto& [command, reason] : rows) {
        SCOPED_TRACE(command);
        const auto bytes = madeBy(work, command);
        ASSERT_TRUE(bytes);
        const Counted counted = count(*bytes);
        EXPECT_EQ(counted.status, kRefused);
        EXPECT_EQ(counted.reason(), reason);
    }
}

// Whether any process holds the file open.
bool heldOpen(const fs::path& file) {
    std::error_code error;
    for (fs::directory_iterator process("/proc", error), end; !error && process != end; process.increment(error)) {
        std::error_code fdError;
        for (fs::directory_iterator fd(process->path() / "fd", fdError); !fdError && fd != end; fd.increment(fdError)) {
            std::error_code linkError;
            if (fs::read_symlink(fd->path(), linkError) == file) return true;
        }
    }
    return false;
}

// The first worker that finds its entries not whole ends the count, and the others with it: none
// reads on once the count has ended. One worker has 256 MiB of zeros to inflate (their CRC, never
// reached, is wrong too) while the other finds a wrong CRC at once.
TEST_F(CountArchive, NoWorkerOutlastsTheCount) {
    Entry zeros = stored("zeros", zerosStream(256u << 20));
    zeros.method = 8, zeros.size = 256u << 20;
    Entry wrong = stored("wrong", "x");
    wrong.crc ^= 1;
    Archive a;
    a.entries = {zeros, wrong};
    EXPECT_EQ(count(a.bytes()).status, kRefused);
    EXPECT_FALSE(heldOpen(fs::canonical(sandbox.root() / "archive.zip")));
}

// A worker that ends without its verdict has proven nothing: the count refuses the archive and
// lists nothing. Its one worker proves its entry whole, then is killed before it can say so.
TEST_F(CountArchive, AWorkerEndedWithoutItsVerdictFailsTheCount) {
    Archive a;
    a.entries = {stored("whole", "proven")};
    ASSERT_EQ(count(a.bytes()).status, kFits);
    hook = "package Hook;\n"
           "INIT { no warnings \"redefine\"; my $proves = \\&main::worker;\n"
           "       *main::worker = sub { kill \"KILL\", $$ if $proves->(@_); return 0 }; }\n"
           "1;\n";
    const Counted result = count(a.bytes());
    EXPECT_EQ(result.status, kRefused);
    EXPECT_EQ(result.reason(), "an entry that a worker of the count ended without proving");
    EXPECT_EQ(result.out, "");
}

// Names that imply far more folders than an application has are refused before anything is
// inflated: one folder for each entry and for each 4 KiB of the archive, and 64 besides, is the
// most that the folders no entry stands for may be.
TEST_F(CountArchive, NamesThatImplyFarMoreFoldersThanAnApplicationHasAreRefused) {
    const auto archiveOf = [](std::vector<Entry> entries) {
        Archive a;
        a.entries = std::move(entries);
        return a;
    };
    // A name of that many parts, the first one given.
    const auto deep = [](std::string first, int parts) {
        for (int part = 1; part < parts; ++part) first += "/a";
        return first;
    };
    const auto reason = [](std::size_t implied, std::size_t most) {
        return "names that imply " + std::to_string(implied) + " folders that no entry stands for, more than an "
               "application has (at most " + std::to_string(most) + " here: one for each entry and each 4 KiB of the archive, and 64)";
    };
    struct Row {
        const char* name;
        std::function<Archive()> write;
        std::size_t implied, entries;
        bool fits;
    };
    const Row rows[] = {
        {"one name of 66 parts: 65 folders, its bound", [&] { return archiveOf({stored(deep("d", 66), "")}); }, 65, 1, true},
        {"one name of 67 parts", [&] { return archiveOf({stored(deep("d", 67), "")}); }, 66, 1, false},
        {"the same with 8 KiB of data", [&] { return archiveOf({stored(deep("d", 67), std::string(8192, 'x'))}); }, 66, 1, true},
        {"100 files in a folder 100 deep",
         [&] {
             Archive a;
             for (int k = 0; k < 100; ++k) a.entries.push_back(stored(deep("d", 101) + std::to_string(k), ""));
             return a;
         },
         100, 100, true},
        {"600 names of 2,045 parts",
         [&] {
             Archive a;
             for (int k = 0; k < 600; ++k) a.entries.push_back(stored(deep(std::to_string(k), 2045), ""));
             return a;
         },
         600 * 2044, 600, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string bytes = row.write().bytes();
        const Counted counted = count(bytes);
        EXPECT_EQ(counted.status, row.fits ? kFits : kRefused) << counted.said;
        if (row.fits) EXPECT_EQ(counted.out.substr(0, counted.out.find(' ')), std::to_string(row.implied + row.entries));
        else EXPECT_EQ(counted.reason(), reason(row.implied, row.entries + bytes.size() / 4096 + 64));
    }
}

// The room: every place an entry or its name's folders take is an inode and at most one partly
// used block besides its bytes, and the bytes are what the entries inflate to.
TEST_F(CountArchive, ArchivesAreJudgedByWhatTheyTakeOnDisk) {
    Archive deep;  // one file four folders down: five places, 1 byte
    deep.entries = {stored("a/b/c/d/e", "x")};
    EXPECT_EQ(count(deep.bytes()).out, "5 1\na\001d\na/b\001d\na/b/c\001d\na/b/c/d\001d\na/b/c/d/e\001f\n");
    EXPECT_EQ(count(deep.bytes(), "-", "5").status, kFits);
    EXPECT_EQ(count(deep.bytes(), "-", "4").status, kTooLarge);
    EXPECT_EQ(count(deep.bytes(), std::to_string(5 * 4096 + 1)).status, kFits);
    EXPECT_EQ(count(deep.bytes(), std::to_string(5 * 4096)).status, kTooLarge);

    Archive bomb;  // a few hundred bytes that inflate to 100000
    bomb.entries = {deflated("z", zerosStream(), kZeros)};
    EXPECT_EQ(count(bomb.bytes()).out, "1 100000\nz\001f\n");
    EXPECT_EQ(count(bomb.bytes(), std::to_string(100000 + 4096)).status, kFits);
    EXPECT_EQ(count(bomb.bytes(), std::to_string(100000 + 4095)).status, kTooLarge);
    // The same with a data descriptor after its data; the count says so on its standard error,
    // which the command takes with its status.
    Archive describedBomb;
    describedBomb.entries = {described(deflated("z", zerosStream(), kZeros))};
    EXPECT_EQ(count(describedBomb.bytes(), std::to_string(100000 + 4096)).status, kFits);
    const Counted tooLarge = count(describedBomb.bytes(), std::to_string(100000 + 4095));
    EXPECT_EQ(tooLarge.status, kTooLarge);
    EXPECT_EQ(tooLarge.said, "too large\n");

    Archive stores;  // a stored entry takes the bytes it holds
    stores.entries = {stored("s", std::string(50000, 's'))};
    EXPECT_EQ(count(stores.bytes(), std::to_string(50000 + 4096)).status, kFits);
    EXPECT_EQ(count(stores.bytes(), std::to_string(50000 + 4095)).status, kTooLarge);

    Archive empties;  // many empty files: their blocks alone
    for (int k = 0; k < 100; ++k) empties.entries.push_back(stored("e" + std::to_string(k), ""));
    EXPECT_EQ(count(empties.bytes(), std::to_string(100 * 4096)).status, kFits);
    EXPECT_EQ(count(empties.bytes(), std::to_string(100 * 4096 - 1)).status, kTooLarge);

    Archive links;  // a link takes the bytes of its target
    links.entries = {link("l", "Versions/A")};
    EXPECT_EQ(count(links.bytes()).out, "1 10\nl\001l\n");

    Archive shared;  // names that share folders: eight parts, five places
    shared.entries = {stored("a/b/c", ""), stored("a/b/d", ""), stored("a/e", "")};
    EXPECT_EQ(count(shared.bytes(), "-", "5").status, kFits);
    EXPECT_EQ(count(shared.bytes(), "-", "4").status, kTooLarge);

    // The room is judged while the directory is read: past it, the count ends before it reads
    // the name that it would refuse.
    Archive early = deep;
    early.entries.push_back(stored("/etc/x", ""));
    EXPECT_EQ(count(early.bytes(), "-", "4").status, kTooLarge);
    EXPECT_EQ(count(early.bytes()).status, kRefused);
}

}  // namespace
