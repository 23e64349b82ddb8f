#pragma once

#include "store/fileformat.h"
#include "store/keyview.h"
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
    static constexpr std::size_t maxTextBytes = format::longestTextKey;
    static constexpr std::int64_t maxNumber = format::largestNumberKey;

    Key(std::int64_t number)
        : m_data(number)
    {
    }
    Key(int number)
        : m_data(std::int64_t(number))
    {
    }
    Key(std::string text)
        : m_data(std::move(text))
    {
    }
    Key(const char *text)
        : m_data(std::string(text))
    {
    }
    explicit Key(KeyView view)
    {
        if (view.isText())
            m_data = std::string(view.text());
        else
            m_data = view.number();
    }

    bool isText() const { return m_data.index() == 1; }
    const std::string &text() const { return std::get<1>(m_data); }
    std::int64_t number() const { return std::get<0>(m_data); }

    // Whether the key fits the file format: the text's length and encoding, or the integer's range.
    Result<void> check() const;

    KeyView view() const
    {
        return isText() ? KeyView::ofText(*std::get_if<1>(&m_data)) : KeyView::ofNumber(*std::get_if<0>(&m_data));
    }
    bool operator==(const Key &other) const { return view() == other.view(); }

private:
    std::variant<std::int64_t, std::string> m_data;
};

// Hashing and equality for maps keyed by Key that can be searched with a KeyView, without making a Key first.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const Key &key) const { return key.view().hash(); }
    std::size_t operator()(KeyView key) const { return key.hash(); }
};

struct KeyEqual {
    using is_transparent = void;
    bool operator()(const Key &a, const Key &b) const { return a == b; }
    bool operator()(KeyView a, const Key &b) const { return a == b.view(); }
    bool operator()(const Key &a, KeyView b) const { return a.view() == b; }
};

} // namespace tessarine::store
