#pragma once

#include "platform/permissionservice.h"

namespace tessarine::testing {

// Answers every request with `status` at once and counts the requests.
class ScriptedPermissionService final : public PermissionService {
public:
    void requestStoragePermission(std::function<void(PermissionStatus)> answer) override
    {
        ++asked;
        answer(status);
    }
    PermissionStatus status = PermissionStatus::Granted;
    int asked = 0;
};

} // namespace tessarine::testing
