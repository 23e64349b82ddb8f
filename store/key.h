#pragma once

#include "store/result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace tessarine::store {

// A box key: an unsigned 32-bit integer or a text of at most 255 UTF-8 bytes. A Key can hold more than that so that
// a caller's mistake becomes a clear error at the put (check()) instead of a frame nobody can read.
class Key {
public:
    static constexpr std::size_t maxTextBytes = 255;
    static constexpr std::int64_t maxNumber = 4294967295;

    Key(std::int64_t number)
        : data_(number)
    {
    }
    Key(int number)
        : data_(std::int64_t(number))
    {
    }
    Key(std::string text)
        : data_(std::move(text))
    {
    }
    Key(const char *text)
        : data_(std::string(text))
    {
    }

    bool isText() const { return data_.index() == 1; }
    const std::string &text() const { return std::get<1>(data_); }
    std::int64_t number() const { return std::get<0>(data_); }

    // Whether the key fits the file format: the text's length and encoding, or the integer's range.
    Result<void> check() const;

    bool operator==(const Key &other) const
    {
        if (data_.index() != other.data_.index())
            return false;
        return isText() ? *std::get_if<1>(&data_) == *std::get_if<1>(&other.data_)
                        : *std::get_if<0>(&data_) == *std::get_if<0>(&other.data_);
    }
    std::size_t hash() const;

private:
    std::variant<std::int64_t, std::string> data_;
};

struct KeyHash {
    std::size_t operator()(const Key &key) const { return key.hash(); }
};

} // namespace tessarine::store
