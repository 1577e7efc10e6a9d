#pragma once
// Reading a serialized phrase value straight from its text, without building a document.

#include <optional>
#include <string_view>

#include <qv_localization/dynamic.hpp>

namespace qv_localization::dynamic::detail {

// The value of a text in the plain form that writers of these values produce: the tag first,
// then the content if the variant has one, keys and texts without escapes, counts in plain
// digits, each record field once. Any other text gives no value, and the strict reading of the
// whole document decides: it refuses, with its error texts, or it accepts what this reading
// passed over. What this reading accepts, the strict one accepts with the same value.
[[nodiscard]] std::optional<Phrase> read_ordinary_phrase(std::string_view json_text);

}  // namespace qv_localization::dynamic::detail
