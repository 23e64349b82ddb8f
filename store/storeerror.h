#pragma once

#include <string>

namespace tessarine::store {

// What went wrong, in words fit for a log line. Never carries a stored value: values may be secrets.
struct StoreError {
    std::string message;
};

} // namespace tessarine::store
