#pragma once
#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace qv_now {

// The error half of a Result, so a failure can be returned without naming the value type.
template <class E>
struct Err {
    E error;
};
template <class E>
Err(E) -> Err<E>;

// A value or an error. Failures are values in this code base: nothing here throws, so a caller
// must look at the result before using it.
template <class T, class E>
class Result {
public:
    template <class U, std::enable_if_t<std::is_constructible_v<T, U&&>, int> = 0>
    Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}  // NOLINT
    template <class F>
    Result(Err<F> err) : state_(std::in_place_index<1>, std::move(err.error)) {}  // NOLINT

    bool has_value() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    T& value() & { assert(has_value()); return *std::get_if<0>(&state_); }
    const T& value() const& { assert(has_value()); return *std::get_if<0>(&state_); }
    T&& value() && { assert(has_value()); return std::move(*std::get_if<0>(&state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    E& error() & { assert(!has_value()); return *std::get_if<1>(&state_); }
    const E& error() const& { assert(!has_value()); return *std::get_if<1>(&state_); }
    E&& error() && { assert(!has_value()); return std::move(*std::get_if<1>(&state_)); }

private:
    std::variant<T, E> state_;
};

}  // namespace qv_now
