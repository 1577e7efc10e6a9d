#pragma once
// The two process-wide switches that every phrase reads, with their fast paths inline so a
// text lookup costs two loads and a table index.

#include <cstdint>

#include <qv_config/export.hpp>
#include <qv_localization/supported_locale_values.hpp>

namespace qv_localization {

// A process-wide switch: the operations of std::atomic that the library uses, sequentially
// consistent like them, written with the atomic builtins that std::atomic stands on (both
// compilers of the project have them). Every file that shows a text includes this header, and
// <atomic> would make each of them compile noticeably longer.
template <class T>
class Switch {
public:
    constexpr explicit Switch(T value) noexcept : value_(value) {}
    Switch(const Switch&) = delete;
    Switch& operator=(const Switch&) = delete;

    T load() const noexcept { return __atomic_load_n(&value_, __ATOMIC_SEQ_CST); }
    void store(T value) noexcept { __atomic_store_n(&value_, value, __ATOMIC_SEQ_CST); }
    // As std::atomic's: stores `desired` if the value is `expected`, else puts the value there.
    bool compare_exchange_strong(T& expected, T desired) noexcept {
        return __atomic_compare_exchange_n(&value_, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    }

private:
    alignas(sizeof(T)) T value_;
};

// The cached user-interface locale: 0 (or anything outside 1..13) unset, else a SupportedLocales value.
extern QV_API Switch<std::uint64_t> LOCALE;
// The doubled-text switch: 0 off, 1 on, anything else undecided (3 at start).
extern QV_API Switch<std::uint8_t> DOUBLED;

namespace detail {

// Detection when LOCALE held `seen`, a value outside 1..13.
QV_API SupportedLocales detect_locale(std::uint64_t seen);
// Decides DOUBLED from the environment when it held `seen`, a value other than 0 and 1.
QV_API bool decide_doubled(std::uint8_t seen) noexcept;

inline SupportedLocales current_locale() {
    const std::uint64_t e = LOCALE.load();
    if (e >= 1 && e <= kSupportedLocaleCount) return static_cast<SupportedLocales>(e);
    return detect_locale(e);
}

inline bool current_doubled() noexcept {
    const std::uint8_t b = DOUBLED.load();
    if (b == 0 || b == 1) return b == 1;
    return decide_doubled(b);
}

}  // namespace detail
}  // namespace qv_localization
