#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace profile {

// The reason given back in place of a value, as C++23's std::unexpected.
template <typename Error> struct Unexpected { Error error; };
template <typename Error> Unexpected(Error) -> Unexpected<Error>;

// A value, or the reason there is none: the few operations of C++23's std::expected this program
// uses.
template <typename T, typename Error> class Expected {
public:
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(Unexpected<Error> reason) : state_(std::in_place_index<1>, std::move(reason.error)) {}

    static Expected failure(Error error) { return Unexpected<Error>{std::move(error)}; }

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const& { return *std::get_if<0>(&state_); }
    T& operator*() & { return *std::get_if<0>(&state_); }
    T&& operator*() && { return std::move(*std::get_if<0>(&state_)); }
    const T* operator->() const { return std::get_if<0>(&state_); }
    T* operator->() { return std::get_if<0>(&state_); }
    // Only for a failure.
    const Error& error() const { return *std::get_if<1>(&state_); }

private:
    std::variant<T, Error> state_;
};

// The same where the reason is an enumeration whose zero value means "no error", as every line's
// reading gives: the value and the reason side by side, which the conversion loop reads fastest.
template <typename T, typename Error>
requires std::is_enum_v<Error>
class Expected<T, Error> {
public:
    Expected(T value) : value_(std::move(value)) {}
    Expected(Unexpected<Error> reason) : error_(reason.error) {}

    static Expected failure(Error error) { return Unexpected<Error>{error}; }

    bool has_value() const { return error_ == Error{}; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const& { return value_; }
    T&& operator*() && { return std::move(value_); }
    const T* operator->() const { return &value_; }
    // The zero value when there is a value.
    Error error() const { return error_; }

private:
    T value_{};
    Error error_{};
};

} // namespace profile
