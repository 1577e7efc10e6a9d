#pragma once
#include <concepts>
#include <string>
#include <string_view>

#include <qv_config/export.hpp>

// The contract every phrase fulfils.
//
// A phrase type P implements `Localize<P, R>` by offering a member template
// `template <class R> R localize() const` that gives the phrase's text in the current locale:
//   - R = std::string: an owned copy that the caller keeps; every phrase offers it;
//   - R = std::string_view: static text that lives as long as the process; only phrases without
//     arguments offer it.
// The result type is chosen by the caller, so `phrase.localize<std::string_view>()` does not
// compile for a phrase with arguments.
namespace qv_i18n {

template <class P, class R>
concept Localize = requires(const P& phrase) {
    { phrase.template localize<R>() } -> std::same_as<R>;
};

// A fixed text standing in for a phrase in tests: the same text in every locale, never doubled;
// it asks neither the locale nor the doubled-text switch.
class TestStr {
public:
    // `text` must live as long as the process (a string literal).
    constexpr explicit TestStr(std::string_view text) noexcept : text_(text) {}

    template <class R>
        requires std::same_as<R, std::string>
    [[nodiscard]] R localize() const {
        return std::string(text_);
    }

private:
    std::string_view text_;
};

static_assert(Localize<TestStr, std::string>);
static_assert(!Localize<TestStr, std::string_view>);

}  // namespace qv_i18n
