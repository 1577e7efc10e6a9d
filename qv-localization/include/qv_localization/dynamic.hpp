#pragma once
// Phrases held as data: a serialized phrase value names a catalogue phrase and carries its
// arguments; localize_dynamic gives that phrase's text in the current locale. Not part of the
// library's main header, which stays cheap to include.
//
// Serialized form (JSON): {"type": "<variant name>", "content": <content>}. A unit variant has no
// content (or null); a single-value variant has its text (a string) or count (an integer from 0
// to 4294967295) as content; a record variant has an object with its fields "first", "second"
// and, where it has one, "third". Reading is all or nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <qv_base/json.hpp>
#include <qv_config/export.hpp>

namespace qv_localization::dynamic {

inline constexpr std::size_t kPhraseVariantCount = 1186;
inline constexpr std::size_t kStyledPhraseVariantCount = 18;

// What a reader expected, in the words of its errors.
inline constexpr std::string_view kPhraseExpectation = "adjacently tagged enum Phrase";
inline constexpr std::string_view kStyledPhraseExpectation = "adjacently tagged enum StyledPhrase";
inline constexpr std::string_view kVariantExpectation = "variant identifier";
inline constexpr std::string_view kFieldExpectation = "field identifier";

namespace detail {
struct Access;
}

// One of the 1,186 serialized phrase values. It owns its texts; a value exists only as read in
// full, so its variant number is always below kPhraseVariantCount and every argument that its
// variant declares is present.
class QV_API Phrase {
public:
    // The variant's number, 0 to 1185, in declaration order.
    [[nodiscard]] std::uint16_t variant() const noexcept { return variant_; }
    [[nodiscard]] std::string_view name() const noexcept;
    // Argument {index + 1}: the text (empty when it is not a text) or the count (0 when it is not
    // a count).
    [[nodiscard]] std::string_view text(std::size_t index) const noexcept {
        return index < texts_.size() ? std::string_view(texts_[index]) : std::string_view();
    }
    [[nodiscard]] std::uint32_t count(std::size_t index) const noexcept {
        return index < counts_.size() ? counts_[index] : 0;
    }

    friend bool operator==(const Phrase&, const Phrase&) = default;

private:
    friend struct detail::Access;
    Phrase() = default;

    std::uint16_t variant_ = 0;
    std::array<std::uint32_t, 3> counts_{};
    std::array<std::string, 3> texts_{};
};

// One of the 18 phrases whose texts carry style markup (*emphasis*, **strong**), kept as it is.
class QV_API StyledPhrase {
public:
    // What variant 0 carries: a text or a list of texts. It is read and kept, and plays no part
    // in the text; the other variants carry nothing.
    using Carried = std::variant<std::monostate, std::string, std::vector<std::string>>;

    [[nodiscard]] std::uint8_t variant() const noexcept { return variant_; }
    [[nodiscard]] std::string_view name() const noexcept;
    [[nodiscard]] const Carried& carried() const noexcept { return carried_; }

    friend bool operator==(const StyledPhrase&, const StyledPhrase&) = default;

private:
    friend struct detail::Access;
    StyledPhrase() = default;

    std::uint8_t variant_ = 0;
    Carried carried_;
};

[[nodiscard]] QV_API qv_base::json::ReadResult<Phrase> phrase_from_json(const qv_base::json::Value& value);
[[nodiscard]] QV_API qv_base::json::ReadResult<Phrase> phrase_from_json_text(std::string_view json_text);
[[nodiscard]] QV_API qv_base::json::ReadResult<StyledPhrase> styled_phrase_from_json(
    const qv_base::json::Value& value);
[[nodiscard]] QV_API qv_base::json::ReadResult<StyledPhrase> styled_phrase_from_json_text(
    std::string_view json_text);

// The text of the phrase that the value names, in the current locale (doubled when doubled text
// is on), with the value's arguments written in; a new string that refers to nothing in the
// value. `Empty` gives the empty text.
[[nodiscard]] QV_API std::string localize_dynamic(const Phrase& phrase);
// The marked-up text of the styled phrase in the current locale, markers included.
[[nodiscard]] QV_API std::string localize_styled_dynamic(const StyledPhrase& phrase);

}  // namespace qv_localization::dynamic
