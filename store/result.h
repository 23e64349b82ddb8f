#pragma once

#include "store/storeerror.h"

#include <optional>
#include <utility>
#include <variant>

namespace tessarine::store {

// Store operations hand failures back as values; nothing in the store throws at its callers.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : state_(std::in_place_index<0>, std::move(value))
    {
    }
    Result(StoreError error)
        : state_(std::in_place_index<1>, std::move(error))
    {
    }

    bool ok() const { return state_.index() == 0; }
    const T &value() const & { return std::get<0>(state_); }
    T &value() & { return std::get<0>(state_); }
    T &&value() && { return std::get<0>(std::move(state_)); }
    const StoreError &error() const { return std::get<1>(state_); }

private:
    std::variant<T, StoreError> state_;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(StoreError error)
        : error_(std::move(error))
    {
    }

    bool ok() const { return !error_; }
    const StoreError &error() const { return *error_; }

private:
    std::optional<StoreError> error_;
};

} // namespace tessarine::store
