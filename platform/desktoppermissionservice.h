#pragma once

#include "platform/permissionservice.h"

namespace tessarine {

// A desktop program may keep files in its user's folders without asking: the answer is always granted.
class DesktopPermissionService final : public PermissionService {
public:
    void requestStoragePermission(std::function<void(PermissionStatus)> answer) override
    {
        answer(PermissionStatus::Granted);
    }
};

} // namespace tessarine
