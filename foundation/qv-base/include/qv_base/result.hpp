#pragma once
#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace qv_base {

// The error half of a Result, so a failure can be returned without naming the value type, and
// so that a value and an error of convertible types cannot be mistaken for each other.
template <class E>
struct Err {
    E error;
};
template <class E>
Err(E) -> Err<E>;

// A value or the reason there is none. Failures are values in this code base: nothing here
// throws, so nothing outside input holds can stop the process, and a caller must look at the
// result before using it. An error may also be returned bare where its type cannot be taken for
// the value's.
template <class T, class E>
class Result {
public:
    template <class U, std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                            !std::is_same_v<std::remove_cvref_t<U>, Result>,
                                        int> = 0>
    Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}  // NOLINT
    template <class F>
    Result(Err<F> err) : state_(std::in_place_index<1>, std::move(err.error)) {}  // NOLINT
    template <class F = E, std::enable_if_t<!std::is_constructible_v<T, F&&>, int> = 0>
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

    [[nodiscard]] bool has_value() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    // Precondition for value(), operator* and operator->: has_value(); for error(): !has_value().
    [[nodiscard]] T& value() & { assert(has_value()); return *std::get_if<0>(&state_); }
    [[nodiscard]] const T& value() const& { assert(has_value()); return *std::get_if<0>(&state_); }
    [[nodiscard]] T&& value() && { assert(has_value()); return std::move(*std::get_if<0>(&state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    [[nodiscard]] E& error() & { assert(!has_value()); return *std::get_if<1>(&state_); }
    [[nodiscard]] const E& error() const& { assert(!has_value()); return *std::get_if<1>(&state_); }
    [[nodiscard]] E&& error() && { assert(!has_value()); return std::move(*std::get_if<1>(&state_)); }

    friend bool operator==(const Result&, const Result&) = default;

private:
    std::variant<T, E> state_;
};

}  // namespace qv_base
