#pragma once
// The generated tables of the dynamic phrase values (tools/gen_dynamic.py), for reading them.

#include <cstdint>
#include <string_view>

#include <qv_localization/dynamic.hpp>

namespace qv_localization::dynamic::detail {

// What a variant carries: nothing, one text, one count, or the fields first, second, third.
enum class Shape : std::uint8_t { Unit, Text, Count, Record };

struct VariantInfo {
    std::string_view name;
    Shape shape;
    std::uint8_t fields;      // number of arguments
    std::uint8_t count_mask;  // bit i: argument {i + 1} is a count, else a text
};

struct NameIndex {
    std::string_view name;
    std::uint16_t variant;
};

extern const VariantInfo kVariants[kPhraseVariantCount];
extern const NameIndex kVariantsByName[kPhraseVariantCount];  // in byte order of the names
extern const std::string_view kStyledNames[kStyledPhraseVariantCount];

// Makes values from what the readers have checked.
struct Access {
    static Phrase phrase(std::uint16_t variant) {
        Phrase p;
        p.variant_ = variant;
        return p;
    }
    static std::string& text(Phrase& p, std::size_t i) { return p.texts_[i]; }
    static std::uint32_t& count(Phrase& p, std::size_t i) { return p.counts_[i]; }
    static StyledPhrase styled(std::uint8_t variant, StyledPhrase::Carried carried) {
        StyledPhrase p;
        p.variant_ = variant;
        p.carried_ = std::move(carried);
        return p;
    }
};

}  // namespace qv_localization::dynamic::detail
