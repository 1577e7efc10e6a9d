/*
 * Turns serialized phrase values, tagged JSON objects with a `type` and perhaps a `content`, into
 * Phrase and StyledPhrase values, and localizes such values. Both strict readers first split the
 * object into tag and content, then find the variant by the tag's name and read the content as
 * that variant declares it. Failures come back as error values, and the first one found ends the
 * reading. For a Phrase given as text, the direct reader is tried before a document is built.
 * Localizing goes through the generated dispatch.
 */
#include <qv_localization/dynamic.hpp>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include <qv_base/debug_quoted.hpp>

#include "direct_reading.hpp"
#include "dispatch.hpp"
#include "variants.hpp"

namespace qv_localization::dynamic {
namespace {

namespace json = qv_base::json;
using qv_base::Err;

// The position of a name here is the argument's index in the phrase and its bit in count_mask, so
// the order matters. The direct reader has its own copy of this list, and the two must agree for
// both readings to give the same value.
constexpr std::string_view kFieldNames[] = {"first", "second", "third"};
constexpr std::string_view kTextExpectation = "a string";
constexpr std::string_view kCountExpectation = "u32";

// The tag and the content of an adjacently tagged value; any other key is an error.
struct Tagged {
    // Both point into the value given to split_tagged, so that value must outlive them. A null
    // content pointer means the key is absent, while a JSON null gives a pointer to a null value.
    const json::Value* tag = nullptr;
    const json::Value* content = nullptr;
};

json::ReadResult<Tagged> split_tagged(const json::Value& value, std::string_view expected) {
    if (!value.is_object()) return Err{json::invalid_type(value, expected)};
    Tagged out;
    // An unknown key is refused during the walk, so it is reported even when the tag is missing
    // too.
    for (const auto& [key, field] : value.items()) {
        if (key == "type") out.tag = &field;
        else if (key == "content") out.content = &field;
        else return Err{json::unknown_field(key, "`type`, `content`")};
    }
    if (!out.tag) return Err{json::missing_field("type")};
    // The callers take the tag as a string reference without a check of their own and rely on this
    // one.
    if (!out.tag->is_string()) return Err{json::invalid_type(*out.tag, kVariantExpectation)};
    return out;
}

json::Error unknown_name(std::string_view kind, std::string_view name, std::string_view expected) {
    return json::Error{"unknown " + std::string(kind) + " " + qv_base::debug_quoted_bounded(name) + ", expected " +
                       std::string(expected)};
}

bool absent(const json::Value* content) { return content == nullptr || content->is_null(); }

json::ReadResult<std::string> read_text(const json::Value& value) {
    return json::string_of(value, kTextExpectation);
}

// A count is a JSON integer from 0 to 4294967295; a negative or larger integer is the wrong
// value, anything else (a fraction, a string, a Boolean) the wrong type.
json::ReadResult<std::uint32_t> read_count(const json::Value& value) {
    // Integers without a sign arrive here: 4294967295 passes, 4294967296 is an invalid value
    // rather than an invalid type.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > std::numeric_limits<std::uint32_t>::max()) return Err{json::invalid_value(value, kCountExpectation)};
        return static_cast<std::uint32_t>(n);
    }
    // "-0" reads as a signed zero.
    if (value.is_number_integer() && value.get<std::int64_t>() == 0) return std::uint32_t{0};
    // What is left here is a negative integer such as -1.
    if (value.is_number_integer()) return Err{json::invalid_value(value, kCountExpectation)};
    return Err{json::invalid_type(value, kCountExpectation)};
}

// For two fields this gives "`first`, `second`", the names that read_record accepts for such a
// variant.
std::string field_list(std::size_t fields) {
    std::string out;
    for (std::size_t i = 0; i < fields; ++i) {
        if (i) out += ", ";
        out += '`';
        out += kFieldNames[i];
        out += '`';
    }
    return out;
}

// Reads argument i of `phrase` from `value`, as the variant declares it.
std::optional<json::Error> read_argument(Phrase& phrase, const detail::VariantInfo& info, std::size_t i,
                                         const json::Value& value) {
    // With a count_mask of binary 10, argument 0 is read as a text and argument 1 as a count. The
    // index must be below info.fields.
    if (info.count_mask & (1u << i)) {
        auto n = read_count(value);
        if (!n) return std::move(n).error();
        detail::Access::count(phrase, i) = *n;
    } else {
        auto t = read_text(value);
        if (!t) return std::move(t).error();
        detail::Access::text(phrase, i) = std::move(*t);
    }
    return std::nullopt;
}

std::optional<json::Error> read_record(Phrase& phrase, const detail::VariantInfo& info,
                                       const json::Value& content) {
    if (!content.is_object())
        return json::invalid_type(content, "struct variant Phrase::" + std::string(info.name));
    std::array<bool, 3> seen{};
    for (const auto& [key, value] : content.items()) {
        // Only the first info.fields names are searched, so for a variant with two fields the key
        // "third" is unknown although the table holds it.
        const auto* end = kFieldNames + info.fields;
        const auto* at = std::find(kFieldNames, end, key);
        if (at == end) return unknown_name("field", key, std::string(kFieldExpectation) + ", one of " + field_list(info.fields));
        const auto i = static_cast<std::size_t>(at - kFieldNames);
        if (auto error = read_argument(phrase, info, i, value)) return error;
        seen[i] = true;
    }
    // Checked after every key has been read, so an unknown key or a bad value is reported before a
    // missing field. Of several missing fields, the first in declared order is named.
    for (std::size_t i = 0; i < info.fields; ++i)
        if (!seen[i]) return json::missing_field(kFieldNames[i]);
    return std::nullopt;
}

}  // namespace

std::string_view Phrase::name() const noexcept { return detail::kVariants[variant_].name; }
std::string_view StyledPhrase::name() const noexcept { return detail::kStyledNames[variant_]; }

// The variant must be known before the content is looked at, as its shape decides whether content
// is required, optional or of which kind. An unknown name is therefore reported before any fault
// in the content.
json::ReadResult<Phrase> phrase_from_json(const json::Value& value) {
    auto tagged = split_tagged(value, kPhraseExpectation);
    if (!tagged) return Err{std::move(tagged).error()};
    const auto& name = tagged->tag->get_ref<const std::string&>();
    const int variant = detail::find_variant(name);
    if (variant < 0) return Err{unknown_name("variant", name, kVariantExpectation)};

    const detail::VariantInfo& info = detail::kVariants[variant];
    Phrase phrase = detail::Access::phrase(static_cast<std::uint16_t>(variant));
    const json::Value* content = tagged->content;
    std::optional<json::Error> error;
    switch (info.shape) {
        case detail::Shape::Unit:
            // A unit variant accepts both a missing content and an explicit null.
            if (!absent(content))
                return Err{json::invalid_type(*content, "unit variant Phrase::" + std::string(info.name))};
            break;
        case detail::Shape::Text:
        case detail::Shape::Count:
            // Only a missing key is refused here. A null content counts as present and goes on to
            // read_argument, which for a count reports an invalid type.
            if (!content) return Err{json::missing_field("content")};
            error = read_argument(phrase, info, 0, *content);
            break;
        case detail::Shape::Record:
            if (!content) return Err{json::missing_field("content")};
            error = read_record(phrase, info, *content);
            break;
    }
    if (error) return Err{std::move(*error)};
    return phrase;
}

json::ReadResult<Phrase> phrase_from_json_text(std::string_view json_text) {
    // A value in the plain form is read straight from the text; the document is built only for
    // what that reading passes over, and its strict reading alone refuses, with its error texts.
    if (auto phrase = detail::read_ordinary_phrase(json_text)) return std::move(*phrase);
    return json::read<Phrase>(json_text, [](const json::Value& v) { return phrase_from_json(v); });
}

json::ReadResult<StyledPhrase> styled_phrase_from_json(const json::Value& value) {
    auto tagged = split_tagged(value, kStyledPhraseExpectation);
    if (!tagged) return Err{std::move(tagged).error()};
    const auto& name = tagged->tag->get_ref<const std::string&>();
    const auto* first = std::begin(detail::kStyledNames);
    const auto* last = std::end(detail::kStyledNames);
    const auto* at = std::find(first, last, name);
    if (at == last) return Err{unknown_name("variant", name, kVariantExpectation)};
    const auto variant = static_cast<std::uint8_t>(at - first);
    const json::Value* content = tagged->content;
    // Variant 0 is the only one that carries content; the others are units and, like those of
    // Phrase, allow a null content.
    if (variant != 0) {
        if (!absent(content))
            return Err{json::invalid_type(*content, "unit variant StyledPhrase::" + std::string(*at))};
        return detail::Access::styled(variant, {});
    }
    constexpr std::string_view kCarried = "a string or a list of strings";
    if (!content) return Err{json::missing_field("content")};
    if (content->is_string()) return detail::Access::styled(0, content->get<std::string>());
    if (!content->is_array()) return Err{json::invalid_type(*content, kCarried)};
    std::vector<std::string> list;
    list.reserve(content->size());
    // One item that is not a string refuses the whole list. An empty array is accepted and gives
    // an empty list.
    for (const auto& item : *content) {
        if (!item.is_string()) return Err{json::invalid_type(item, kCarried)};
        list.push_back(item.get<std::string>());
    }
    return detail::Access::styled(0, std::move(list));
}

json::ReadResult<StyledPhrase> styled_phrase_from_json_text(std::string_view json_text) {
    return json::read<StyledPhrase>(json_text, [](const json::Value& v) { return styled_phrase_from_json(v); });
}

std::string localize_dynamic(const Phrase& phrase) {
    // The part size is rounded up, so each variant number falls within the table. With 10 variants
    // in 4 parts the size is 3, and the last variant, 9, goes to part 3.
    return detail::kDispatch[phrase.variant() / detail::kDispatchPartSize](phrase);
}

std::string localize_styled_dynamic(const StyledPhrase& phrase) { return detail::localize_styled(phrase); }

}  // namespace qv_localization::dynamic
