// Uses the C++ interface (a plain phrase with its suffix, a phrase filled with a text, a phrase
// formatted with {fmt}), the native wrapper, in German, and a part that no phrase calls (plural keys).
#include <iostream>
#include <string>

#include <QuorvelCoreLocalization/CoreLocalization.hpp>
#include <qv_localization/fmt.hpp>
#include <qv_localization/qv_localization.hpp>
#include <qv_plural_rules/plural_key.hpp>

int main() {
    namespace ql = qv_localization;
    ql::set_locale(ql::SupportedLocales::DE);
    std::cout << ql::Phrase::ExitMenuTitle{}.more_actions() << '\n'
              << ql::Phrase::ItemCreatedIn_{"Quorvel"}.localize<std::string>() << '\n'
              << fmt::format("{:*^9.4}", ql::Phrase::ExitMenuTitle{}) << '\n'
              << CoreLocalization::localized(LocalizablePhrase::InstallerButtonTitleQuit) << '\n'
              << qv_plural_rules::PluralKey::parse("+007")->to_string() << '\n';
}
