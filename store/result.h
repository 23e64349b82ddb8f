/*
 * Carries either an operation's value or its StoreError, so a function can return either one
 * directly through the implicit constructors. Callers must test ok() first: value() needs a
 * success and error() a failure.
 */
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
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    Result(StoreError error)
        : m_state(std::in_place_index<1>, std::move(error))
    {
    }

    bool ok() const { return m_state.index() == 0; }
    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    // Moves the value out of a temporary or moved-from Result, which is how a move-only value such
    // as a std::unique_ptr can be taken.
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const StoreError &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, StoreError> m_state;
};

// With no value to hold, an empty optional means success, so `return {};` reports it.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(StoreError error)
        : m_error(std::move(error))
    {
    }

    bool ok() const { return !m_error; }
    const StoreError &error() const { return *m_error; }

private:
    std::optional<StoreError> m_error;
};

} // namespace tessarine::store
