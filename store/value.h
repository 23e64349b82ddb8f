#pragma once

#include "store/key.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessarine::store {

// Milliseconds since 1970-01-01T00:00:00Z of a date and time kept without its zone; it reads back as local time.
struct LocalDateTime {
    std::int64_t millisecondsSinceEpoch = 0;
    bool operator==(const LocalDateTime &) const = default;
};

// Milliseconds since 1970-01-01T00:00:00Z and whether the value was in UTC (otherwise in local time).
struct DateTime {
    std::int64_t millisecondsSinceEpoch = 0;
    bool isUtc = false;
    bool operator==(const DateTime &) const = default;
};

// An integer of any size in decimal digits, with a leading minus sign when negative.
struct BigInteger {
    std::string digits;
    // Decimal digits with an optional leading minus sign, and short enough for its one-byte length.
    static bool isWellFormed(std::string_view digits);
    bool operator==(const BigInteger &) const = default;
};

// Keys of entries in another box, named by `boxName` (at most 255 bytes).
struct BoxReferences {
    std::string boxName;
    std::vector<Key> keys;
    bool operator==(const BoxReferences &) const = default;
};

// One stored value. Each alternative corresponds to one type byte of the file format; integers are kept as doubles in
// the file, so only those up to 2^53 in magnitude come back exactly.
class Value {
public:
    using Bytes = std::vector<std::uint8_t>;
    using IntList = std::vector<std::int64_t>;
    using DoubleList = std::vector<double>;
    using BoolList = std::vector<bool>;
    using TextList = std::vector<std::string>;
    using List = std::vector<Value>; // may hold none values, which typed lists cannot
    using Map = std::vector<std::pair<Value, Value>>; // in file order, as read
    using Data = std::variant<std::monostate, std::int64_t, double, bool, std::string, Bytes, IntList, DoubleList,
        BoolList, TextList, List, Map, BoxReferences, LocalDateTime, BigInteger, DateTime>;

    // Lists and maps nest; the reader and the writer stop at this depth rather than exhaust the stack.
    static constexpr int maxDepth = 256;

    Value() = default;
    template <std::integral I>
    requires(!std::same_as<I, bool>) Value(I number)
        : m_data(static_cast<std::int64_t>(number))
    {
    }
    Value(double number)
        : m_data(number)
    {
    }
    Value(bool flag)
        : m_data(flag)
    {
    }
    Value(const char *text)
        : m_data(std::string(text))
    {
    }
    // NOLINTBEGIN(bugprone-forwarding-reference-overload): the constraint leaves Value itself to the copy and move
    // constructors, which clang-tidy 14 does not see, since it knows only enable_if.
    template <typename T>
    requires(!std::same_as<std::remove_cvref_t<T>, Value>)
        && (!std::integral<std::remove_cvref_t<T>>)&&std::constructible_from<Data, T &&> Value(T &&data)
        : m_data(std::forward<T>(data))
    {
    }
    // NOLINTEND(bugprone-forwarding-reference-overload)

    bool isNone() const { return std::holds_alternative<std::monostate>(m_data); }
    const Data &data() const { return m_data; }
    template <typename T> const T *get() const { return std::get_if<T>(&m_data); }

    bool operator==(const Value &) const = default;

private:
    Data m_data;
};

} // namespace tessarine::store
