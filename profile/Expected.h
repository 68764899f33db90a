#pragma once

#include <utility>

namespace profile {

// A value, or the reason there is none: the few operations of C++23's std::expected this program
// uses. `Error` is an enumeration whose zero value means "no error"; a failure holds no value
// (a default-constructed one).
template <typename T, typename Error> class Expected {
public:
    Expected(T value) : value_(std::move(value)) {}

    static Expected failure(Error error) {
        Expected failed{T{}};
        failed.error_ = error;
        return failed;
    }

    bool has_value() const { return error_ == Error{}; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const& { return value_; }
    T&& operator*() && { return std::move(value_); }
    const T* operator->() const { return &value_; }
    Error error() const { return error_; }

private:
    T value_;
    Error error_{};
};

} // namespace profile
