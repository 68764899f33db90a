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
    // An enumeration's reason, whose zero value means "no error" when there is a value.
    Error error() const requires std::is_enum_v<Error> {
        return has_value() ? Error{} : *std::get_if<1>(&state_);
    }
    // Any other reason: only for a failure.
    const Error& error() const requires(!std::is_enum_v<Error>) { return *std::get_if<1>(&state_); }

private:
    std::variant<T, Error> state_;
};

} // namespace profile
