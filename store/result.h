#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

// The program's one way to hand back a failure, from the store up through the data protection and the stored token
// to the sign-in. It lives with the store, which depends on nothing, and needs no Qt, so the store and the platform's
// Qt-free parts build with it on every target.
namespace tessarine {

// What went wrong, in words fit for a log line. Never carries a secret: a stored value, a token or a key.
struct Failure {
    std::string message;
};

// A value or the failure that took its place; nothing on these paths throws at its callers.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    Result(Failure failure)
        : m_state(std::in_place_index<1>, std::move(failure))
    {
    }

    bool ok() const { return m_state.index() == 0; }
    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const Failure &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Failure> m_state;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure)
        : m_failure(std::move(failure))
    {
    }

    bool ok() const { return !m_failure; }
    const Failure &error() const { return *m_failure; }

private:
    std::optional<Failure> m_failure;
};

} // namespace tessarine
