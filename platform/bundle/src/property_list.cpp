/*
 * Turns the bytes of an XML or binary property list into a PlistValue, or into nothing when a part
 * of them is refused. parsePropertyList and topLevelString reject oversized input, look at the
 * first eight bytes and hand the list to an XmlReader or a BinaryReader made for that one call.
 * Each reader starts in document() and descends through containers, passing down a depth and a
 * keep flag; when one top-level key is wanted, the other values are checked but not stored. Both
 * readers use the same character test, so a text is judged alike in either format.
 */
#include "qv_platform/property_list.hpp"

#include <charconv>
#include <cstring>
#include <set>

#include <qv_base/utf8.hpp>

#include "qv_platform/bounded_read.hpp"

namespace qv_platform {
namespace {

// Only this exact start selects the binary reader. Another one, such as bplist01, goes to the XML
// reader, which fails because it finds no tag.
constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::size_t kBinaryTrailerSize = 32;

// Refuses NUL, the surrogate range and values above 0x10FFFF, so appendUtf8 never has to encode
// them. DEL and the controls from 0x80 to 0x9F pass.
bool isAllowedCodePoint(std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // XML admits no other C0 control characters; neither do we in either format.
    return cp >= 0x20 || cp == '\t' || cp == '\n' || cp == '\r';
}

// Checks nothing itself, so both callers test isAllowedCodePoint first. For 0xC4 the two-byte
// branch gives 0xC0 | 3 and 0x80 | 4, that is C3 84.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Takes one well-formed UTF-8 sequence at `at` that encodes an allowed character; advances `at`.
// Every well-formed sequence of more than one byte encodes an allowed character.
bool takeAllowedCharacter(std::string_view text, std::size_t& at) {
    // The caller must make sure that `at` is below text.size(), because text[at] is read here. On
    // failure `at` keeps its value.
    const auto sequence = qv_base::next_utf8_sequence(text.substr(at));
    if (!sequence.valid || (sequence.length == 1 && !isAllowedCodePoint(static_cast<unsigned char>(text[at]))))
        return false;
    at += sequence.length;
    return true;
}

bool isAllowedText(std::string_view text) {
    for (std::size_t at = 0; at < text.size();)
        if (!takeAllowedCharacter(text, at)) return false;
    return true;
}

// Days from 1970-01-01 to a civil date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the last two months of the year before, so a leap day falls at
    // the end of the counted year and needs no special case.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is moved down first: January of year 0 is
    // -1 here, and (-1 - 399) / 400 gives era -1 with yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 2001-01-02, y is 2000, era 5, yoe 0 and doy (153 * 10 + 2) / 5 + 1 = 307, so the result
    // is 730485 + 307 - 719468 = 11324.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
// 11323 days of 86400 seconds, since a PlistDate counts from the start of 2001 and daysFromCivil
// from 1970.
constexpr std::int64_t kUnixSecondsAt2001 = 978307200;

// The keys of a dictionary whose values are dropped: still kept, so that a repeated key fails.
using DroppedKeys = std::set<std::string, std::less<>>;

// ---- XML ------------------------------------------------------------------------------------

class XmlReader {
public:
    // With onlyKey, of the top-level dictionary's values only that key's is built; everything
    // else is checked as strictly and then dropped.
    explicit XmlReader(std::string_view text, const std::string_view* onlyKey = nullptr)
        : text_(text), onlyKey_(onlyKey) {}

    // Call this once on a new reader, as pos_ is not reset. The plist element must hold exactly
    // one value, and only white space and comments may follow it, so a second value or trailing
    // text fails the whole document.
    std::optional<PlistValue> document() {
        if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
        if (!skipMisc(true)) return std::nullopt;
        const auto root = startTag();
        if (!root || root->name != "plist" || root->empty) return std::nullopt;
        if (!skipMisc(false)) return std::nullopt;
        auto value = element(0, true);
        if (!value || !skipMisc(false) || !endTag("plist") || !skipMisc(false) || pos_ != text_.size())
            return std::nullopt;
        return value;
    }

private:
    // The name is a view into text_, so a Tag is good only as long as the input bytes are.
    struct Tag {
        std::string_view name;
        bool empty = false;  // <name/>
    };

    bool atEnd() const { return pos_ >= text_.size(); }
    // pos_ moves only over text that was found, so it does not pass text_.size() and substr cannot
    // throw. At the end of input the rest is empty and no token matches.
    bool lookingAt(std::string_view s) const { return text_.substr(pos_).starts_with(s); }
    void skipSpace() {
        while (!atEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    // The skipped text is checked too, so a control character inside a comment fails the document.
    // pos_ moves only on success.
    bool skipPast(std::string_view terminator) {
        const auto end = text_.find(terminator, pos_);
        if (end == std::string_view::npos || !isAllowedText(text_.substr(pos_, end - pos_))) return false;
        pos_ = end + terminator.size();
        return true;
    }
    // White space, comments and, in the prolog, the declaration and a document type without an
    // internal subset (which could define entities).
    bool skipMisc(bool prolog) {
        for (;;) {
            skipSpace();
            if (lookingAt("<!--")) {
                if (!skipPast("-->")) return false;
            } else if (prolog && lookingAt("<?")) {
                if (!skipPast("?>")) return false;
            } else if (prolog && lookingAt("<!DOCTYPE")) {
                // An internal subset opens its bracket before its first declaration, so looking
                // for [ ahead of the first > is enough to find one.
                const auto end = text_.find('>', pos_);
                if (end == std::string_view::npos || text_.substr(pos_, end - pos_).find('[') != std::string_view::npos)
                    return false;
                if (!skipPast(">")) return false;
            } else {
                return true;
            }
        }
    }
    static bool isNameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == ':' || c == '.';
    }
    // Returns an empty view and leaves pos_ alone when no name character is next; the callers take
    // that as a failure.
    std::string_view name() {
        const std::size_t start = pos_;
        while (!atEnd() && isNameChar(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // <name attr="value" ...> or <name .../>; attribute values are checked, not kept.
    std::optional<Tag> startTag() {
        if (!lookingAt("<") || lookingAt("</")) return std::nullopt;
        ++pos_;
        Tag tag{name()};
        if (tag.name.empty()) return std::nullopt;
        for (;;) {
            // Remembered so that the test below can demand white space ahead of each attribute: if
            // skipSpace moved nothing and the tag does not end here, the tag is malformed.
            const std::size_t before = pos_;
            skipSpace();
            if (lookingAt("/>")) {
                pos_ += 2;
                tag.empty = true;
                return tag;
            }
            if (lookingAt(">")) {
                ++pos_;
                return tag;
            }
            if (pos_ == before || name().empty()) return std::nullopt;
            skipSpace();
            if (!lookingAt("=")) return std::nullopt;
            ++pos_;
            skipSpace();
            if (atEnd() || (text_[pos_] != '"' && text_[pos_] != '\'')) return std::nullopt;
            const char quote = text_[pos_++];
            const auto end = text_.find(quote, pos_);
            if (end == std::string_view::npos) return std::nullopt;
            const auto value = text_.substr(pos_, end - pos_);
            // An & is refused rather than decoded, so an attribute value may not hold even a
            // well-formed reference.
            if (value.find_first_of("<&") != std::string_view::npos || !isAllowedText(value)) return std::nullopt;
            pos_ = end + 1;
        }
    }
    // name() takes the whole run of name characters, so an end tag for dictx does not match dict.
    // pos_ may have moved on failure, which is of no consequence since each caller then gives up
    // the document.
    bool endTag(std::string_view expected) {
        if (!lookingAt("</")) return false;
        pos_ += 2;
        if (name() != expected) return false;
        skipSpace();
        if (!lookingAt(">")) return false;
        ++pos_;
        return true;
    }
    // Character data up to the next tag: entities and character references decoded, CDATA
    // sections taken as they are.
    std::optional<std::string> characterData() {
        std::string out;
        while (!atEnd()) {
            const char c = text_[pos_];
            if (lookingAt("<![CDATA[")) {
                pos_ += 9;
                const auto end = text_.find("]]>", pos_);
                if (end == std::string_view::npos) return std::nullopt;
                const auto section = text_.substr(pos_, end - pos_);
                if (!isAllowedText(section)) return std::nullopt;
                out += section;
                pos_ = end + 3;
            } else if (c == '<') {
                // The < is left unread. leafText wants an end tag next, so a comment or a child
                // element inside a leaf fails.
                return out;
            } else if (c == '&') {
                if (!reference(out)) return std::nullopt;
            } else {
                const std::size_t start = pos_;
                // XML forbids a bare ]]> in character data, so a > fails when the two source bytes
                // before it are ]].
                if (!takeAllowedCharacter(text_, pos_) || (c == '>' && text_.substr(0, start).ends_with("]]")))
                    return std::nullopt;
                out += text_.substr(start, pos_ - start);
            }
        }
        return std::nullopt;
    }
    bool reference(std::string& out) {
        const auto end = text_.find(';', pos_);
        // Leaves at most 11 characters between & and the semicolon, enough for #x10FFFF with three
        // leading zeros, and keeps a stray & from pairing with a distant semicolon.
        if (end == std::string_view::npos || end - pos_ > 12) return false;
        const auto entity = text_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        static constexpr std::pair<std::string_view, char> kNamed[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [named, character] : kNamed)
            if (entity == named) {
                out += character;
                return true;
            }
        if (!entity.starts_with('#') || entity.size() < 2) return false;
        const bool hex = entity[1] == 'x';
        const auto digits = entity.substr(hex ? 2 : 1);
        std::uint32_t cp = 0;
        // For an unsigned value from_chars takes neither a sign nor a 0x prefix, and it reports a
        // number beyond 32 bits as an error. The stop position must be the end of the digits, so
        // #12a fails.
        const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        if (digits.empty() || error != std::errc() || stop != digits.data() + digits.size() || !isAllowedCodePoint(cp))
            return false;
        appendUtf8(out, cp);
        return true;
    }
    // The text content of a leaf element whose start tag was read.
    std::optional<std::string> leafText(const Tag& tag) {
        if (tag.empty) return std::string();
        auto text = characterData();
        if (!text || !endTag(tag.name)) return std::nullopt;
        return text;
    }

    // Reads one value of whatever kind comes next. keep matters only to containers, which stay
    // empty without it while their content is still checked; a leaf is built in either case and
    // its caller drops it. A nested failure travels up as nullopt and ends the parse.
    std::optional<PlistValue> element(int depth, bool keep) {
        const auto tag = startTag();
        if (!tag) return std::nullopt;
        const std::string_view kind = tag->name;
        if (kind == "dict") return dictionary(*tag, depth, keep);
        if (kind == "array") return array(*tag, depth, keep);
        if (kind == "true" || kind == "false") {
            // No character data is read here, so even white space between the start and end tags
            // fails.
            if (!tag->empty && !endTag(kind)) return std::nullopt;
            return PlistValue{kind == "true"};
        }
        auto text = leafText(*tag);
        if (!text) return std::nullopt;
        // A string keeps its white space. Numbers and dates are trimmed because their parsers want
        // the text to match from end to end.
        if (kind == "string") return PlistValue{std::move(*text)};
        if (kind == "integer") return number<std::int64_t>(trimmed(*text));
        if (kind == "real") return number<double>(trimmed(*text));
        if (kind == "data") return data(*text);
        if (kind == "date") return date(trimmed(*text));
        // An unknown element gets here once its text was read, and it fails the document instead
        // of being skipped.
        return std::nullopt;
    }
    static std::string_view trimmed(std::string_view text) {
        const auto first = text.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos) return {};
        return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    }
    std::optional<PlistValue> dictionary(const Tag& tag, int depth, bool keep) {
        // The outermost container has depth 0, so kMaxPropertyListDepth of them may nest and one
        // more fails. This also bounds the recursion through element().
        if (depth >= kMaxPropertyListDepth) return std::nullopt;
        PlistDict dict;
        DroppedKeys dropped;
        if (tag.empty) return PlistValue{std::move(dict)};
        for (;;) {
            if (!skipMisc(false)) return std::nullopt;
            if (lookingAt("</")) {
                if (!endTag("dict")) return std::nullopt;
                return PlistValue{std::move(dict)};
            }
            const auto keyTag = startTag();
            if (!keyTag || keyTag->name != "key") return std::nullopt;
            auto key = leafText(*keyTag);
            if (!key || !skipMisc(false)) return std::nullopt;
            // The filter acts at depth 0 alone and keep is inherited below it: with k wanted,
            // everything inside the value of k is built and everything inside another key's value
            // is dropped.
            const bool keepValue = keep && (!onlyKey_ || depth > 0 || *key == *onlyKey_);
            auto value = element(depth + 1, keepValue);
            // Kept keys are looked up in dict and the others in dropped. Equal keys of one
            // dictionary get the same keepValue, so a repeat always meets the first one.
            if (!value || dict.contains(*key)) return std::nullopt;
            if (keepValue) {
                dict.emplace(std::move(*key), std::move(*value));
            } else if (!dropped.insert(std::move(*key)).second) {
                return std::nullopt;
            }
        }
    }
    std::optional<PlistValue> array(const Tag& tag, int depth, bool keep) {
        if (depth >= kMaxPropertyListDepth) return std::nullopt;
        // topLevelString needs a dictionary at the top, so with a wanted key the items of a
        // top-level array are not stored.
        keep = keep && (!onlyKey_ || depth > 0);
        PlistArray items;
        if (tag.empty) return PlistValue{std::move(items)};
        for (;;) {
            if (!skipMisc(false)) return std::nullopt;
            if (lookingAt("</")) {
                if (!endTag("array")) return std::nullopt;
                return PlistValue{std::move(items)};
            }
            auto value = element(depth + 1, keep);
            if (!value) return std::nullopt;
            if (keep) items.push_back(std::move(*value));
        }
    }
    // An <integer> or <real>: the whole text is the number, a leading "+" allowed.
    template <class Number>
    static std::optional<PlistValue> number(std::string_view text) {
        // from_chars accepts a minus sign but no plus sign.
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        Number value = 0;
        // 9223372036854775808 is reported as out of range for std::int64_t instead of wrapping,
        // and 12x fails because the conversion stops before the end of the text.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return PlistValue{value};
    }
    // Decodes base64, where each character adds six bits and four of them give three bytes. AAE=
    // adds 0, 0 and 4, so three characters are left over with bits at 4, and the tail code writes
    // 4 >> 10 = 0 and 4 >> 2 = 1.
    static std::optional<PlistValue> data(std::string_view text) {
        PlistData bytes;
        std::uint32_t bits = 0;
        int count = 0;
        int padding = 0;
        for (const char c : text) {
            int value = -1;
            if (c >= 'A' && c <= 'Z') value = c - 'A';
            else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
            else if (c >= '0' && c <= '9') value = c - '0' + 52;
            else if (c == '+') value = 62;
            else if (c == '/') value = 63;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
            if (c == '=') {
                ++padding;
                continue;
            }
            // Fails on a character outside the alphabet and on one that follows padding.
            if (value < 0 || padding > 0) return std::nullopt;
            bits = (bits << 6) | static_cast<std::uint32_t>(value);
            if (++count % 4 == 0) {
                bytes.push_back(static_cast<std::uint8_t>(bits >> 16));
                bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
                bytes.push_back(static_cast<std::uint8_t>(bits));
                bits = 0;
            }
        }
        const int rest = count % 4;
        // One leftover character carries six bits, less than a byte. Padding may be left out, but
        // if present it must fill the group to four: two characters take two signs and three take
        // one.
        if (rest == 1 || padding > 2 || (padding > 0 && rest + padding != 4)) return std::nullopt;
        if (rest == 2) bytes.push_back(static_cast<std::uint8_t>(bits >> 4));
        if (rest == 3) {
            bytes.push_back(static_cast<std::uint8_t>(bits >> 10));
            bytes.push_back(static_cast<std::uint8_t>(bits >> 2));
        }
        return PlistValue{std::move(bytes)};
    }
    // YYYY-MM-DDTHH:MM:SSZ, the one form both formats' writers produce.
    static std::optional<PlistValue> date(std::string_view text) {
        // The length is tested first, which puts the fixed indices below in range.
        if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
            text[16] != ':' || text[19] != 'Z')
            return std::nullopt;
        const auto field = [&](std::size_t at, std::size_t length) -> std::optional<unsigned> {
            unsigned value = 0;
            const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + length, value);
            // All digits of the field must be used, so "1:" fails where two digits are due.
            if (error != std::errc() || end != text.data() + at + length) return std::nullopt;
            return value;
        };
        const auto y = field(0, 4), mo = field(5, 2), d = field(8, 2), h = field(11, 2), mi = field(14, 2),
                   s = field(17, 2);
        // Second 60 admits a leap second, which then counts as the first second of the next
        // minute.
        if (!y || !mo || !d || !h || !mi || !s || *mo < 1 || *mo > 12 || *d < 1 || *d > 31 || *h > 23 || *mi > 59 ||
            *s > 60)
            return std::nullopt;
        // For 2001-01-02T00:00:00Z this is 11324 * 86400 = 978393600, and taking off
        // kUnixSecondsAt2001 leaves 86400.
        const std::int64_t seconds = daysFromCivil(*y, *mo, *d) * 86400 + *h * 3600 + *mi * 60 + *s;
        return PlistValue{PlistDate{static_cast<double>(seconds - kUnixSecondsAt2001)}};
    }

    // The bytes and the wanted key belong to the caller and must outlive the reader. A null
    // onlyKey_ means that every value is kept.
    std::string_view text_;
    const std::string_view* onlyKey_;
    std::size_t pos_ = 0;
};

// ---- binary ---------------------------------------------------------------------------------

class BinaryReader {
public:
    // onlyKey as for XmlReader. A dropped value that is shared is checked once: its further
    // references cost a step each, so time follows the file's size, not what the references
    // would expand to.
    explicit BinaryReader(std::string_view bytes, const std::string_view* onlyKey = nullptr)
        : bytes_(bytes), onlyKey_(onlyKey) {}

    // Reads the trailer, then follows references from the top object. offsetOf, inObjects and
    // spend depend on the fields set here, so nothing may be looked up before this has checked
    // them.
    std::optional<PlistValue> document() {
        if (bytes_.size() < kBinaryMagic.size() + kBinaryTrailerSize) return std::nullopt;
        const std::size_t trailer = bytes_.size() - kBinaryTrailerSize;
        offsetSize_ = byte(trailer + 6);
        refSize_ = byte(trailer + 7);
        const std::uint64_t objects = number(trailer + 8, 8);
        const std::uint64_t top = number(trailer + 16, 8);
        tableStart_ = number(trailer + 24, 8);
        // The order counts: offsetSize_ is known to be nonzero before the division, and
        // tableStart_ to be no greater than trailer before the subtraction. Dividing avoids a
        // product that could overflow. A 20-byte table of 4-byte offsets admits at most 5 objects.
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || objects == 0 || top >= objects ||
            tableStart_ < kBinaryMagic.size() || tableStart_ > trailer ||
            objects > (trailer - tableStart_) / offsetSize_)
            return std::nullopt;
        objectCount_ = objects;
        // The count was just bounded by the table's size, so these flags cannot outnumber the
        // input's bytes.
        containerSeen_.assign(objects, false);
        scalarChecked_.assign(objects, false);
        // Scalars may be shared; this bounds what sharing can make of a small input.
        budget_ = 16 * bytes_.size() + 4096;
        return object(top, 0, true);
    }

private:
    std::uint8_t byte(std::uint64_t at) const { return static_cast<std::uint8_t>(bytes_[at]); }
    // A big-endian unsigned number of `size` bytes; the caller checked the range.
    std::uint64_t number(std::uint64_t at, std::size_t size) const {
        // A size of at most 8 keeps the value within 64 bits.
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) value = (value << 8) | byte(at + i);
        return value;
    }
    // Objects lie between the magic and the offset table.
    bool inObjects(std::uint64_t at, std::uint64_t length) const {
        // Subtracting once `at` is known to be no greater than tableStart_ avoids a sum that a
        // huge length could wrap. An empty range may begin at tableStart_ itself, as for an empty
        // text stored last.
        return at >= kBinaryMagic.size() && at <= tableStart_ && length <= tableStart_ - at;
    }
    std::optional<std::uint64_t> offsetOf(std::uint64_t ref) const {
        if (ref >= objectCount_) return std::nullopt;
        // document() checked that the whole table fits before the trailer, so an entry below
        // objectCount_ can be read. The test after it makes the marker byte at the offset readable
        // too.
        const std::uint64_t offset = number(tableStart_ + ref * offsetSize_, offsetSize_);
        if (!inObjects(offset, 1)) return std::nullopt;
        return offset;
    }
    // The element count after a marker: the low nibble, or an integer object after 0xF.
    std::optional<std::uint64_t> count(std::uint64_t& at) const {
        // `at` comes in on the marker and leaves on the first byte of content. For 5F 10 7F the
        // nibble is F and the next marker announces one byte, so the count is 127 and `at` has
        // moved by 3. The count can be any 64-bit value, so callers compare it with the room left
        // before they use it.
        const std::uint8_t low = byte(at) & 0x0F;
        ++at;
        if (low != 0x0F) return low;
        if (!inObjects(at, 1)) return std::nullopt;
        const std::uint8_t marker = byte(at);
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3) return std::nullopt;
        const std::size_t size = std::size_t{1} << (marker & 0x0F);
        if (!inObjects(at + 1, size)) return std::nullopt;
        const std::uint64_t value = number(at + 1, size);
        at += 1 + size;
        return value;
    }
    bool spend(std::uint64_t amount) {
        // Compared before subtracting, because the unsigned budget_ would wrap.
        if (amount > budget_) return false;
        budget_ -= amount;
        return true;
    }

    std::optional<PlistValue> object(std::uint64_t ref, int depth, bool keep) {
        const auto start = offsetOf(ref);
        if (!start || !spend(1)) return std::nullopt;
        std::uint64_t at = *start;
        const std::uint8_t marker = byte(at);
        if ((marker >> 4) == 0xA || (marker >> 4) == 0xD) return container(ref, marker, at, depth, keep);
        // A dropped scalar that passed once needs no second look. The false is a placeholder that
        // the caller throws away; a kept scalar is read again because its value is needed.
        if (!keep && scalarChecked_[ref]) return PlistValue{false};
        auto value = scalar(marker, at);
        if (!value) return std::nullopt;
        scalarChecked_[ref] = true;
        if (!keep) return PlistValue{false};
        return value;
    }
    std::optional<PlistValue> scalar(std::uint8_t marker, std::uint64_t at) {
        switch (marker >> 4) {
            case 0x0:
                if (marker == 0x08 || marker == 0x09) return PlistValue{marker == 0x09};
                return std::nullopt;
            case 0x1: {
                // 1, 2 and 4 bytes are unsigned, 8 bytes signed; 16-byte integers are not read.
                const unsigned power = marker & 0x0F;
                if (power > 3 || !inObjects(at + 1, std::uint64_t{1} << power)) return std::nullopt;
                // The eight bytes FF FF FF FF FF FF FF FB become -5, while the single byte FF
                // becomes 255 because number() leaves the upper bits zero.
                return PlistValue{static_cast<std::int64_t>(number(at + 1, std::size_t{1} << power))};
            }
            case 0x2: {
                const unsigned power = marker & 0x0F;
                if ((power != 2 && power != 3) || !inObjects(at + 1, std::uint64_t{1} << power)) return std::nullopt;
                return PlistValue{real(at + 1, power)};
            }
            case 0x3:
                // The stored double already counts seconds from 2001, as PlistDate does, so unlike
                // the XML date it needs no conversion.
                if (marker != 0x33 || !inObjects(at + 1, 8)) return std::nullopt;
                return PlistValue{PlistDate{real(at + 1, 3)}};
            case 0x4: {
                const auto length = count(at);
                // The range is tested before anything is charged or allocated. The length is spent
                // because each kept reference makes its own copy.
                if (!length || !inObjects(at, *length) || !spend(*length)) return std::nullopt;
                const auto* first = reinterpret_cast<const std::uint8_t*>(bytes_.data() + at);
                return PlistValue{PlistData(first, first + *length)};
            }
            case 0x5:
            case 0x6: {
                auto text = string(marker, at);
                if (!text) return std::nullopt;
                return PlistValue{std::move(*text)};
            }
            default: return std::nullopt;
        }
    }
    double real(std::uint64_t at, unsigned power) const {
        if (power == 2) {
            // number() has already assembled the value in host order, so copying its bits works on
            // either byte order.
            const auto bits = static_cast<std::uint32_t>(number(at, 4));
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        const std::uint64_t bits = number(at, 8);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // An ASCII (0x5n) or UTF-16 big-endian (0x6n) text, as UTF-8.
    std::optional<std::string> string(std::uint8_t marker, std::uint64_t at) {
        const auto length = count(at);
        if (!length) return std::nullopt;
        std::string out;
        if ((marker >> 4) == 0x5) {
            if (!inObjects(at, *length) || !spend(*length)) return std::nullopt;
            out.assign(bytes_.data() + at, *length);
            for (const char c : out)
                if (static_cast<unsigned char>(c) >= 0x80 || !isAllowedCodePoint(static_cast<unsigned char>(c)))
                    return std::nullopt;
            return out;
        }
        // The length counts 16-bit units. Comparing it with half of tableStart_ first keeps the
        // doubling from wrapping.
        if (*length > tableStart_ / 2 || !inObjects(at, *length * 2) || !spend(*length * 2)) return std::nullopt;
        for (std::uint64_t i = 0; i < *length; ++i) {
            std::uint32_t cp = static_cast<std::uint32_t>(number(at + 2 * i, 2));
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < *length) {
                const auto low = static_cast<std::uint32_t>(number(at + 2 * (i + 1), 2));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra ++i
                    // steps over the low half.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            if (!isAllowedCodePoint(cp)) return std::nullopt;  // also an unpaired surrogate
            appendUtf8(out, cp);
        }
        return out;
    }
    std::optional<PlistValue> container(std::uint64_t ref, std::uint8_t marker, std::uint64_t at, int depth,
                                        bool keep) {
        // A container met twice is shared or loops back to itself: no writer makes either.
        if (depth >= kMaxPropertyListDepth || containerSeen_[ref]) return std::nullopt;
        // Marked before the children are read, so an array that refers to itself is caught on the
        // way down.
        containerSeen_[ref] = true;
        const bool isDict = (marker >> 4) == 0xD;
        const auto entries = count(at);
        // Holding entries to tableStart_ first limits the product to 16 times that value, so it
        // cannot wrap before inObjects sees it.
        if (!entries || *entries > tableStart_ || !inObjects(at, *entries * refSize_ * (isDict ? 2 : 1)))
            return std::nullopt;
        const auto refAt = [&](std::uint64_t i) { return number(at + i * refSize_, refSize_); };
        if (!isDict) {
            keep = keep && (!onlyKey_ || depth > 0);
            PlistArray items;
            for (std::uint64_t i = 0; i < *entries; ++i) {
                auto item = object(refAt(i), depth + 1, keep);
                if (!item) return std::nullopt;
                if (keep) items.push_back(std::move(*item));
            }
            return PlistValue{std::move(items)};
        }
        PlistDict dict;
        DroppedKeys dropped;
        // The key references come first and the value references after them: D2 01 03 02 04 pairs
        // object 1 with 2 and object 3 with 4.
        for (std::uint64_t i = 0; i < *entries; ++i) {
            const auto keyAt = offsetOf(refAt(i));
            if (!keyAt || !spend(1)) return std::nullopt;
            const std::uint8_t keyMarker = byte(*keyAt);
            if ((keyMarker >> 4) != 0x5 && (keyMarker >> 4) != 0x6) return std::nullopt;
            // Keys bypass object(), as only the two text kinds may serve. Both come back as UTF-8,
            // so one key stored as ASCII and again as UTF-16 counts as repeated.
            auto key = string(keyMarker, *keyAt);
            if (!key) return std::nullopt;
            const bool keepValue = keep && (!onlyKey_ || depth > 0 || *key == *onlyKey_);
            auto value = object(refAt(*entries + i), depth + 1, keepValue);
            if (!value || dict.contains(*key)) return std::nullopt;
            if (keepValue) {
                dict.emplace(std::move(*key), std::move(*value));
            } else if (!dropped.insert(std::move(*key)).second) {
                return std::nullopt;
            }
        }
        return PlistValue{std::move(dict)};
    }

    std::string_view bytes_;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t tableStart_ = 0;
    std::uint64_t objectCount_ = 0;
    // What may still be spent: one step for each reference followed, plus the bytes of the texts
    // and data read. Only spend() lowers it.
    std::uint64_t budget_ = 0;
    std::vector<bool> containerSeen_;
    std::vector<bool> scalarChecked_;
    const std::string_view* onlyKey_;
};

}  // namespace

// The first bytes settle the format for good: a binary list that fails is not tried again as XML.
std::optional<PlistValue> parsePropertyList(std::string_view bytes) {
    if (bytes.size() > kMaxPropertyListBytes) return std::nullopt;
    if (bytes.starts_with(kBinaryMagic)) return BinaryReader(bytes).document();
    return XmlReader(bytes).document();
}

// nullopt stands alike for a malformed list, a missing key and a value that is not a string.
std::optional<std::string> topLevelString(std::string_view bytes, std::string_view key) {
    if (bytes.size() > kMaxPropertyListBytes) return std::nullopt;
    // The reader keeps a pointer to key, which is valid because the reader is gone by the end of
    // this statement.
    const auto root = bytes.starts_with(kBinaryMagic) ? BinaryReader(bytes, &key).document()
                                                      : XmlReader(bytes, &key).document();
    const auto* dict = root ? std::get_if<PlistDict>(&root->value) : nullptr;
    // Without a dictionary this iterator must not be compared; the next line tests dict first.
    const auto it = dict ? dict->find(key) : PlistDict::const_iterator();
    if (!dict || it == dict->end()) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&it->second.value)) return *text;
    return std::nullopt;
}

// Returns the raw bytes unparsed and passes on the same limit that the two functions above
// enforce.
std::optional<std::string> readPropertyListFile(const std::filesystem::path& file) {
    return readFileOfAtMost(file, kMaxPropertyListBytes);
}

}  // namespace qv_platform
