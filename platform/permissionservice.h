#pragma once

#include <functional>

namespace tessarine {

enum class PermissionStatus { Granted, Denied };

// Asks the platform for the permission to keep files in the user's folders.
class PermissionService {
public:
    virtual ~PermissionService() = default;
    // `answer` hears the status once, on the UI thread, possibly before this returns.
    virtual void requestStoragePermission(std::function<void(PermissionStatus)> answer) = 0;
};

} // namespace tessarine
