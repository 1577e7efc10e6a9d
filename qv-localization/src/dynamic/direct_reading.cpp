#include "direct_reading.hpp"

#include <limits>

#include <qv_base/utf8.hpp>

#include "variants.hpp"

// Our own reader, for speed alone. Measured on a value of 75 bytes, building the JSON library's
// document costs some 3 µs, its event interface alone over 2 µs, and simdjson's On-Demand
// interface some 0.4 µs (near 0.15 µs per document however small); this reading with the
// dispatch takes 0.3 µs. It accepts only a narrow, plain form of the strict grammar; everything
// else (escapes, other key orders, every error) is left to the strict reading.
namespace qv_localization::dynamic::detail {
namespace {

constexpr std::string_view kFieldNames[] = {"first", "second", "third"};

class Cursor {
public:
    explicit Cursor(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    bool at_end() const { return at_ == end_; }

    void skip_white_space() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    // The character, after any white space.
    bool take(char c) {
        skip_white_space();
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }

    // A string without escapes: its bytes are its value. A control character (which must be
    // escaped), a backslash or ill-formed UTF-8 gives none.
    bool string(std::string_view& out) {
        if (!take('"')) return false;
        const char* start = at_;
        bool plain = true;
        unsigned char bits = 0;  // any byte above 0x7F sets the top bit
        for (; at_ != end_ && *at_ != '"'; ++at_) {
            const auto c = static_cast<unsigned char>(*at_);
            plain &= c >= 0x20 && c != '\\';
            bits |= c;
        }
        if (at_ == end_ || !plain) return false;
        out = std::string_view(start, static_cast<std::size_t>(at_ - start));
        ++at_;
        return (bits & 0x80) == 0 || qv_base::is_valid_utf8(out);
    }

    // A key, then its colon.
    bool key(std::string_view& out) { return string(out) && take(':'); }

    // A count in its plain form: "0" or digits without a leading zero, up to 4294967295. What
    // follows must end the number, which the caller checks by reading the next token.
    bool count(std::uint32_t& out) {
        skip_white_space();
        const char* start = at_;
        std::uint64_t n = 0;
        // Eleven digits at most, so that n cannot overflow.
        while (at_ != end_ && *at_ >= '0' && *at_ <= '9' && at_ - start < 11)
            n = n * 10 + static_cast<unsigned>(*at_++ - '0');
        const auto digits = at_ - start;
        if (digits == 0 || digits > 10 || (*start == '0' && digits > 1)) return false;
        if (n > std::numeric_limits<std::uint32_t>::max()) return false;
        out = static_cast<std::uint32_t>(n);
        return true;
    }

    bool null() {
        skip_white_space();
        if (end_ - at_ < 4 || std::string_view(at_, 4) != "null") return false;
        at_ += 4;
        return true;
    }

private:
    const char* at_;
    const char* end_;
};

bool read_argument(Cursor& in, Phrase& phrase, const VariantInfo& info, std::size_t i) {
    if (info.count_mask & (1u << i)) return in.count(Access::count(phrase, i));
    std::string_view text;
    if (!in.string(text)) return false;
    Access::text(phrase, i) = text;
    return true;
}

bool read_record(Cursor& in, Phrase& phrase, const VariantInfo& info) {
    if (!in.take('{')) return false;
    unsigned seen = 0;
    do {
        std::string_view key;
        if (!in.key(key)) return false;
        std::size_t i = 0;
        while (i < info.fields && key != kFieldNames[i]) ++i;
        if (i == info.fields || (seen & (1u << i))) return false;
        seen |= 1u << i;
        if (!read_argument(in, phrase, info, i)) return false;
    } while (in.take(','));
    return in.take('}') && seen == (1u << info.fields) - 1;
}

bool read_content(Cursor& in, Phrase& phrase, const VariantInfo& info) {
    switch (info.shape) {
        case Shape::Unit: return in.null();
        case Shape::Text:
        case Shape::Count: return read_argument(in, phrase, info, 0);
        case Shape::Record: return read_record(in, phrase, info);
    }
    return false;
}

}  // namespace

std::optional<Phrase> read_ordinary_phrase(std::string_view json_text) {
    Cursor in(json_text);
    std::string_view key, name;
    if (!in.take('{') || !in.key(key) || key != "type" || !in.string(name)) return std::nullopt;
    const int variant = find_variant(name);
    if (variant < 0) return std::nullopt;
    const VariantInfo& info = kVariants[variant];
    Phrase phrase = Access::phrase(static_cast<std::uint16_t>(variant));
    if (in.take(',')) {
        if (!in.key(key) || key != "content" || !read_content(in, phrase, info)) return std::nullopt;
    } else if (info.shape != Shape::Unit) {
        return std::nullopt;
    }
    if (!in.take('}')) return std::nullopt;
    in.skip_white_space();
    if (!in.at_end()) return std::nullopt;
    return phrase;
}

}  // namespace qv_localization::dynamic::detail
