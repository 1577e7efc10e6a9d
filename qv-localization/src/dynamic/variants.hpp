#pragma once
// The generated tables of the dynamic phrase values (tools/gen_dynamic.py), for reading them.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

extern const VariantInfo kVariants[kPhraseVariantCount];

// The variants by name: a hash table with open addressing (linear probing) that the generator
// fills, under a third full. A slot holds the variant's number + 1, 0 when free.
inline constexpr std::size_t kNameSlots = 4096;
static_assert(kNameSlots >= 3 * kPhraseVariantCount && (kNameSlots & (kNameSlots - 1)) == 0);
extern const std::uint16_t kVariantSlots[kNameSlots];

// FNV-1a over eight bytes at a time (little-endian words, the last one padded with zeros), with
// the high half folded into the low one; tools/gen_dynamic.py computes the same.
inline std::uint64_t name_hash(std::string_view name) noexcept {
    std::uint64_t h = 0xcbf29ce484222325u ^ name.size();
    for (std::size_t i = 0; i < name.size(); i += 8) {
        std::uint64_t word = 0;
        if (std::endian::native == std::endian::little && name.size() - i >= 8) {
            std::memcpy(&word, name.data() + i, 8);
        } else {
            for (std::size_t j = 0; j < 8 && i + j < name.size(); ++j)
                word |= std::uint64_t{static_cast<unsigned char>(name[i + j])} << (8 * j);
        }
        h = (h ^ word) * 0x100000001b3u;
        h ^= h >> 32;
    }
    return h;
}

// The number of the variant of that name, or -1.
inline int find_variant(std::string_view name) noexcept {
    for (std::size_t slot = name_hash(name) & (kNameSlots - 1);; slot = (slot + 1) & (kNameSlots - 1)) {
        const std::uint16_t entry = kVariantSlots[slot];
        if (entry == 0) return -1;
        if (kVariants[entry - 1].name == name) return entry - 1;
    }
}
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
