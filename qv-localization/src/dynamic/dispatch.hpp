#pragma once
// The dispatch by variant number, generated in parts of kDispatchPartSize variants each so that
// no one file instantiates the whole catalogue.

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>

#include <qv_localization/dynamic.hpp>

namespace qv_localization::dynamic::detail {

inline constexpr std::size_t kDispatchParts = 4;
inline constexpr std::size_t kDispatchPartSize = (kPhraseVariantCount + kDispatchParts - 1) / kDispatchParts;

std::string localize_part_0(const Phrase& p);
std::string localize_part_1(const Phrase& p);
std::string localize_part_2(const Phrase& p);
std::string localize_part_3(const Phrase& p);
using DispatchPart = std::string (*)(const Phrase&);
extern const DispatchPart kDispatch[kDispatchParts];

std::string localize_styled(const StyledPhrase& p);

}  // namespace qv_localization::dynamic::detail
