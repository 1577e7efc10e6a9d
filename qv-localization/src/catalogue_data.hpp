#pragma once
// Layout of the generated text tables (tools/gen_catalogue.py writes them; keep both in step).

#include <cstddef>
#include <cstdint>

#include <qv_localization/phrase_base.hpp>

namespace qv_localization::detail {

inline constexpr std::size_t kCCodeCount = 49;

// How a locale of a phrase with arguments picks its template: by a plural family of
// qv_plural_rules (PluralFamilyN), whose forms come first in kForms in the family's order, and,
// where the phrase has one, by an exact form for the count 0 that follows them and takes 0 before
// the family does. The generator checks these numbers and the families' forms at compile time.
enum PluralRule : std::uint8_t {
    kRuleNone,         // one template
    kRuleFamily0Zero,  // other, zero
    kRuleFamily1,      // one (count 1), other
    kRuleFamily1Zero,  // one, other, zero
    kRuleFamily2,      // one (count 0 or 1), other
    kRuleFamily7,      // one, few, many, other
};

struct Choice {
    std::uint32_t first_form;
    std::uint8_t rule;
};

inline constexpr std::size_t kMaxArgs = 9;  // as the generator allows

// How the formatter reads an argument's ArgValue.
enum class ArgKind : std::uint8_t { Text, Unsigned, Signed, Double, Float, Bool };

struct ArgPhraseInfo {
    std::uint32_t first_choice;  // 13 choices, one per locale; 1 for a single-text phrase
    std::uint8_t single;
    std::uint8_t arg_count;
    std::uint8_t count_arg;  // index of the count argument, 255 when there is none
    ArgKind kinds[kMaxArgs];  // of the first arg_count arguments
};

// A template is a run of pieces: a literal in kTextBlob, then the argument numbered `arg`
// (1-based; 0 for none). kForms entries name such a run: its first piece and its length.
struct TemplatePiece {
    std::uint32_t offset;
    std::uint16_t size;
    std::uint8_t arg;
};

// kTextBlob, kPlainTexts and kSingleTexts are declared with the inline lookups in phrase_base.hpp.
extern const std::size_t kTextBlobSize;
extern const std::uint32_t kPlainCount;
extern const std::uint32_t kSingleCount;
extern const TextRef kForms[];
extern const TemplatePiece kPieces[];
extern const Choice kChoices[];
extern const std::uint32_t kArgPhraseCount;
extern const ArgPhraseInfo kArgPhrases[];
extern const std::int32_t kCCodes[kCCodeCount];  // plain phrase id per C number, -1 for none
extern const std::int32_t kMoreActionsId;

}  // namespace qv_localization::detail
