#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessarine::store {

// A key without a copy of its text: what a frame's bytes say while a box opens, or a Key looked at. Only a key the
// index keeps is turned into a Key (Key::Key(KeyView)); the many that repeat are looked up through their view.
class KeyView {
public:
    static KeyView ofNumber(std::int64_t number) { return KeyView(nullptr, number); }
    static KeyView ofText(std::string_view text)
    {
        return KeyView(text.data() ? text.data() : "", std::int64_t(text.size()));
    }

    bool isText() const { return text_ != nullptr; }
    std::string_view text() const { return { text_, std::size_t(numberOrSize_) }; }
    std::int64_t number() const { return numberOrSize_; }

    std::size_t hash() const;
    bool operator==(const KeyView &other) const
    {
        return isText() == other.isText() && (isText() ? text() == other.text() : number() == other.number());
    }

private:
    KeyView(const char *text, std::int64_t numberOrSize)
        : text_(text)
        , numberOrSize_(numberOrSize)
    {
    }

    // Null for an integer key; an empty text key points at an empty string.
    const char *text_;
    std::int64_t numberOrSize_;
};

} // namespace tessarine::store
