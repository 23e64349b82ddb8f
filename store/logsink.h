#pragma once

#include <functional>
#include <string_view>

namespace tessarine::store {

// Receives the store's log lines ("Recovering corrupted box.", "Restoring compacted file.") on the thread that
// called the store. The store never hands it a stored value.
using LogSink = std::function<void(std::string_view line)>;

} // namespace tessarine::store
