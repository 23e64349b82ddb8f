#pragma once

#include "store/result.h"

#include <string_view>

namespace tessarine::store {

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). Both the reader and the writer use it, so
// the store never writes text that it would refuse to read back.
Result<void> checkUtf8(std::string_view text);

} // namespace tessarine::store
