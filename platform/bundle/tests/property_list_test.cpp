/*
 * Runs the property list parsers on small lists built in memory and the file reader on temporary
 * files. XML cases go through xmlPlist; binary cases are put together object by object, with the
 * offset table and trailer computed from the pieces, so one object can be spoiled while the rest
 * stays valid. The tests cover agreement between the two formats, failure of the whole list on a
 * single fault, lookup of one key without storing the others, the nesting limit, and the refusal
 * of files that are irregular or too large.
 */
#include "qv_platform/property_list.hpp"

#include <gtest/gtest.h>

#include "xml_plist.hpp"
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace {

using namespace std::string_literals;
using qv_platform::parsePropertyList;
using qv_platform::PlistArray;
using qv_platform::PlistData;
using qv_platform::PlistDate;
using qv_platform::PlistDict;
using qv_platform::PlistValue;


// A binary list of the given objects (object 0 at the top), one-byte offsets and references.
std::string binary(const std::vector<std::string>& objects) {
    std::string out = "bplist00";
    std::string offsets;
    for (const auto& object : objects) {
        // An offset is the output's length before its object is added, so the first one is 8, just
        // after the magic. With one byte for each offset, the list must stay below 256 bytes.
        offsets += static_cast<char>(out.size());
        out += object;
    }
    const std::size_t table = out.size();
    out += offsets;
    // The reader ignores the first six trailer bytes; the next two are the offset size and the
    // reference size, both 1.
    out += std::string(6, '\0') + "\x01\x01"s;
    // The object count, the top object and the table's start are 8-byte big-endian numbers, so
    // seven zero bytes come before each one-byte value.
    out += std::string(7, '\0') + static_cast<char>(objects.size());
    out += std::string(8, '\0');
    out += std::string(7, '\0') + static_cast<char>(table);
    return out;
}

// The optional must hold a value, because it is dereferenced unchecked; tests assert that first.
// The result refers into the argument, which has to stay alive while it is used.
const PlistDict& dict(const std::optional<PlistValue>& value) { return std::get<PlistDict>(value->value); }
// A missing key or a value of another kind throws, which GoogleTest reports as a failure of the
// test.
template <class T>
const T& at(const PlistDict& d, const std::string& key) {
    return std::get<T>(d.at(key).value);
}

TEST(PropertyList, ReadsEveryKindInBothFormats) {
    const auto fromXml = parsePropertyList(xmlPlist(
        "<dict><key>s</key><string>&#xC4;&lt;&amp;<![CDATA[<x>]]></string><key>i</key><integer>-5</integer>"
        "<key>r</key><real>1.5</real><key>t</key><true/><key>d</key><data>AAE=</data>"
        "<key>a</key><array><integer>1</integer><string>x</string></array>"
        "<key>n</key><dict><key>k</key><string>v</string></dict>"
        "<!-- a comment --><key>dt</key><date>2001-01-02T00:00:00Z</date><key>e</key><string/></dict>"));
    // The same values as written by another implementation's binary writer.
    const std::string written =
        "62706c6973743030d80102030405060708090a0b0c0d0e1114517351695172517451645161516e5264746100c413ffffff"
        "fffffffffb233ff800000000000009420001a20f1010015178d11213516b51763340f518000000000008191b1d1f2123"
        "25272a2d363f404346484a4d4f5100000000000001010000000000000015000000000000000000000000000000"
        "5a";
    std::string bytes;
    // Two hex digits make one byte.
    for (std::size_t i = 0; i < written.size(); i += 2)
        bytes += static_cast<char>(std::stoi(written.substr(i, 2), nullptr, 16));
    const auto fromBinary = parsePropertyList(bytes);
    ASSERT_TRUE(fromXml && fromBinary);
    for (const auto* d : {&dict(fromXml), &dict(fromBinary)}) {
        EXPECT_EQ(at<std::int64_t>(*d, "i"), -5);
        EXPECT_EQ(at<double>(*d, "r"), 1.5);
        EXPECT_TRUE(at<bool>(*d, "t"));
        EXPECT_EQ(at<PlistData>(*d, "d"), (PlistData{0, 1}));
        EXPECT_EQ(at<PlistArray>(*d, "a").size(), 2u);
        EXPECT_EQ(at<std::string>(at<PlistDict>(*d, "n"), "k"), "v");
        // 2001-01-02 is one day after the date a PlistDate counts from, hence 86400.
        EXPECT_EQ(at<PlistDate>(*d, "dt"), PlistDate{86400});
    }
    // The character reference gives C3 84, the two named entities give < and &, and the CDATA
    // section adds its three characters undecoded.
    EXPECT_EQ(at<std::string>(dict(fromXml), "s"), "\xC3\x84<&<x>");
    EXPECT_EQ(at<std::string>(dict(fromBinary), "s"), "\xC3\x84");  // stored as UTF-16
    EXPECT_EQ(at<std::string>(dict(fromXml), "e"), "");
}

TEST(PropertyList, HostileOrMalformedBytesFailAsAWhole) {
    const std::string dictOfOneText = "\xD1\x01\x02"s;  // { object 1 : object 2 }
    // The marker 0x51 announces an ASCII text of one byte.
    const std::string key = "\x51k"s;
    // The builder's plain case reads, so each case below fails for its own fault.
    // UTF-16 with a character outside the Basic Multilingual Plane: U+1F600 as a surrogate pair.
    const auto plain = parsePropertyList(binary({dictOfOneText, key, "\x63\x00\xE9\xD8\x3D\xDE\x00"s}));
    ASSERT_TRUE(plain);
    // The marker 0x63 announces three 16-bit units: 00E9 becomes C3 A9, and D83D with DE00 becomes
    // F0 9F 98 80.
    EXPECT_EQ(at<std::string>(dict(plain), "k"), "\xC3\xA9\xF0\x9F\x98\x80");
    const std::vector<std::pair<const char*, std::string>> cases = {
        // A NUL in a UTF-16 text aborts the system's library; in an ASCII text it cuts it short.
        {"binary UTF-16 text with NUL", binary({dictOfOneText, key, "\x62\x00\xE9\x00\x00"s})},
        {"binary ASCII text with NUL", binary({dictOfOneText, key, "\x53\x61\x00\x62"s})},
        {"binary key with NUL", binary({dictOfOneText, "\x52k\0"s, "\x51v"s})},
        {"binary unpaired surrogate", binary({dictOfOneText, key, "\x61\xD8\x00"s})},
        {"binary non-ASCII byte in ASCII text", binary({dictOfOneText, key, "\x51\xC3"s})},
        {"binary duplicate key", binary({"\xD2\x01\x01\x02\x02"s, key, "\x51v"s})},
        {"binary array holding itself", binary({"\xA1\x00"s})},
        {"binary shared container", binary({"\xA2\x01\x01"s, "\xA0"s})},
        {"binary reference past the end", binary({"\xA1\x07"s})},
        {"binary text longer than the objects", binary({"\x5F\x10\x7F"s})},
        {"binary non-text key", binary({dictOfOneText, "\x10\x01"s, "\x51v"s})},
        {"binary UID", binary({"\x80\x01"s})},
        {"binary 128-bit integer", binary({"\x14"s + std::string(16, '\x01')})},
        {"binary trailer only", "bplist00"s + std::string(32, '\0')},
        {"XML character reference to NUL", xmlPlist("<string>a&#0;b</string>")},
        {"XML raw NUL", xmlPlist("<string>a\0b</string>"s)},
        {"XML control character", xmlPlist("<string>a\x01</string>"s)},
        {"XML invalid UTF-8", xmlPlist("<string>\xC3\x28</string>")},
        {"XML overlong UTF-8", xmlPlist("<string>\xC0\xAF</string>")},
        {"XML duplicate key", xmlPlist("<dict><key>a</key><true/><key>a</key><false/></dict>")},
        {"XML key without value", xmlPlist("<dict><key>a</key></dict>")},
        {"XML unknown entity", xmlPlist("<string>&bogus;</string>")},
        {"XML internal subset", "<!DOCTYPE plist [<!ENTITY x \"y\">]><plist><string>&x;</string></plist>"},
        {"XML mismatched tags", xmlPlist("<string>a</key>")},
        {"XML trailing content", xmlPlist("<true/>") + "<true/>"},
        {"XML two values", xmlPlist("<true/><true/>")},
        {"XML integer out of range", xmlPlist("<integer>9223372036854775808</integer>")},
        {"XML malformed data", xmlPlist("<data>A===</data>")},
        {"XML malformed date", xmlPlist("<date>2001-13-01T00:00:00Z</date>")},
        {"XML unknown element", xmlPlist("<set/>")},
        {"no root", ""},
        {"text", "not a plist"},
    };
    // Both entry points get the same bytes, because topLevelString drops most values unbuilt and
    // must still refuse them.
    for (const auto& [name, bytes] : cases) {
        EXPECT_FALSE(parsePropertyList(bytes).has_value()) << name;
        EXPECT_FALSE(qv_platform::topLevelString(bytes, "k").has_value()) << name;
    }
}

// A list of `count` references to one text beside the key "k" (4-byte offsets, 1-byte references):
// a few bytes a reference, and as many values when every reference is built.
std::string manyReferencesToOneText(std::uint32_t count, const std::string& shared) {
    // Object 0 maps object 1 to 2 and object 3 to 4; object 4 is the array whose references all
    // name object 5. Its marker AF 12 is followed by a 4-byte count. The literal for abc is split
    // because a hex escape would otherwise take in its letters as digits.
    const std::vector<std::string> objects = {
        "\xD2\x01\x03\x02\x04"s, "\x51k"s, "\x53" "abc"s, "\x55Other"s,
        "\xAF\x12"s + static_cast<char>(count >> 24) + static_cast<char>(count >> 16) + static_cast<char>(count >> 8) +
            static_cast<char>(count) + std::string(count, '\x05'),
        shared};
    std::string out = "bplist00";
    std::string offsets;
    for (const auto& object : objects) {
        const auto at = static_cast<std::uint32_t>(out.size());
        // Four bytes are needed here, since the array pushes the shared text and the offset table
        // far beyond 255.
        offsets += {static_cast<char>(at >> 24), static_cast<char>(at >> 16), static_cast<char>(at >> 8), static_cast<char>(at)};
        out += object;
    }
    const auto table = static_cast<std::uint32_t>(out.size());
    // The sizes 4 and 1 match the offsets and references above. The last four zero bytes are the
    // upper half of the table's 8-byte position, and the next statement adds the lower half.
    out += offsets + std::string(6, '\0') + "\x04\x01"s + std::string(7, '\0') + static_cast<char>(objects.size()) +
           std::string(8, '\0') + std::string(4, '\0');
    out += {static_cast<char>(table >> 24), static_cast<char>(table >> 16), static_cast<char>(table >> 8), static_cast<char>(table)};
    return out;
}

// The text at one key is read from a list checked as a whole: a fault anywhere fails it, also
// in a value that is not kept, and a value shared by millions of references is checked once.
// The shared text takes 16 bytes (8 UTF-16 characters, which stay small when kept): checking it
// again at each one-byte reference would read more than the 16 bytes a byte of input may cost.
TEST(PropertyList, TopLevelStringChecksEverythingAndKeepsOneValue) {
    using qv_platform::topLevelString;
    // Three million references give a budget of about 48 million steps. Reading the 16-byte text
    // each time would cost 17 steps a reference, 51 million in all; checking it once leaves one
    // step for each further reference.
    const std::string expanding = manyReferencesToOneText(3'000'000, "\x68\0v\0v\0v\0v\0v\0v\0v\0v"s);
    EXPECT_EQ(topLevelString(expanding, "k"), "abc");
    EXPECT_EQ(topLevelString(expanding, "Other"), std::nullopt);  // not a text
    EXPECT_EQ(topLevelString(expanding, "missing"), std::nullopt);
    // The NUL sits in a text under the key Other, which is dropped, yet the lookup of k fails.
    EXPECT_EQ(topLevelString(manyReferencesToOneText(1000, "\x53" "a\0b"s), "k"), std::nullopt);

    EXPECT_EQ(topLevelString(xmlPlist("<dict><key>k</key><string>v</string><key>o</key><array><dict/></array></dict>"), "k"), "v");
    // All but the last case hold a readable k, so a result of nullopt there can only come from the
    // fault elsewhere in the list.
    const std::vector<std::pair<const char*, std::string>> faulty = {
        {"duplicate key in a dropped dictionary",
         xmlPlist("<dict><key>k</key><string>v</string><key>o</key><dict><key>a</key><true/><key>a</key><true/></dict></dict>")},
        {"duplicate dropped key", xmlPlist("<dict><key>k</key><string>v</string><key>o</key><true/><key>o</key><true/></dict>")},
        {"bad text in a dropped array", xmlPlist("<dict><key>k</key><string>v</string><key>o</key><array><string>&#0;</string></array></dict>")},
        {"root is not a dictionary", xmlPlist("<array><string>v</string></array>")},
    };
    for (const auto& [name, bytes] : faulty) EXPECT_EQ(topLevelString(bytes, "k"), std::nullopt) << name;
}

TEST(PropertyList, NestingIsLimited) {
    const auto nested = [](int depth) {
        std::string body;
        for (int i = 0; i < depth; ++i) body += "<array>";
        for (int i = 0; i < depth; ++i) body += "</array>";
        return xmlPlist(body);
    };
    // The outermost array is at depth 0, so the innermost of kMaxPropertyListDepth arrays is one
    // below the limit and passes; one more array reaches the limit and fails.
    EXPECT_TRUE(parsePropertyList(nested(qv_platform::kMaxPropertyListDepth)));
    EXPECT_FALSE(parsePropertyList(nested(qv_platform::kMaxPropertyListDepth + 1)));
}

TEST(PropertyList, ReadsOnlyRegularFilesOfBoundedSize) {
    std::string dir = "/tmp/qv-plist-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/Info.plist";
    const std::string fifo = dir + "/fifo";
    std::ofstream(file) << "<plist><true/></plist>";
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that did not
    // guard against this would hang the test here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The bytes come back as they were written, not parsed.
    EXPECT_EQ(qv_platform::readPropertyListFile(file), "<plist><true/></plist>");
    EXPECT_EQ(qv_platform::readPropertyListFile(fifo), std::nullopt);  // no wait for a writer
    EXPECT_EQ(qv_platform::readPropertyListFile(dir), std::nullopt);
    // This device never reports an end of file, so reading until the end would not finish.
    EXPECT_EQ(qv_platform::readPropertyListFile("/dev/zero"), std::nullopt);
    // One byte above the limit, the smallest size that must be refused.
    std::ofstream(file) << std::string(qv_platform::kMaxPropertyListBytes + 1, ' ');
    EXPECT_EQ(qv_platform::readPropertyListFile(file), std::nullopt);
    // rmdir removes only an empty directory, so the file and the FIFO go first.
    unlink(file.c_str());
    unlink(fifo.c_str());
    rmdir(dir.c_str());
}

}  // namespace
