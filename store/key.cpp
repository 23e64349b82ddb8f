#include "store/key.h"

#include "store/utf8.h"

#include <functional>

namespace tessarine::store {

Result<void> Key::check() const
{
    if (!isText()) {
        if (number() < 0 || number() > maxNumber)
            return StoreError { "Integer key " + std::to_string(number()) + " is outside 0 to 4294967295." };
        return {};
    }
    if (text().size() > maxTextBytes) {
        return StoreError { "Text key is " + std::to_string(text().size())
            + " bytes long in UTF-8; at most 255 bytes are allowed." };
    }
    return checkUtf8(text());
}

std::size_t KeyView::hash() const
{
    return isText() ? std::hash<std::string_view> {}(text())
                    : std::hash<std::int64_t> {}(number()) ^ std::size_t(0x9E3779B97F4A7C15u);
}

} // namespace tessarine::store
