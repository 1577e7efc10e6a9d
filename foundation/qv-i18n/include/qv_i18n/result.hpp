#pragma once
#include <type_traits>
#include <utility>
#include <variant>

namespace qv_i18n {

// A value or the reason there is none. The library reports failures this way rather than by
// throwing, so that nothing a user types can stop the process.
template <class T, class E>
class Result {
    static_assert(!std::is_same_v<T, E>, "a result must tell its value from its error by type");

public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}

    [[nodiscard]] bool has_value() const noexcept { return v_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    // Precondition for value() and operator*: has_value(); for error(): !has_value().
    [[nodiscard]] T& value() & { return *std::get_if<0>(&v_); }
    [[nodiscard]] const T& value() const& { return *std::get_if<0>(&v_); }
    [[nodiscard]] T&& value() && { return std::move(*std::get_if<0>(&v_)); }
    [[nodiscard]] E& error() & { return *std::get_if<1>(&v_); }
    [[nodiscard]] const E& error() const& { return *std::get_if<1>(&v_); }
    [[nodiscard]] E&& error() && { return std::move(*std::get_if<1>(&v_)); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    friend bool operator==(const Result&, const Result&) = default;

private:
    std::variant<T, E> v_;
};

}  // namespace qv_i18n
