#pragma once

#include "platform/dataprotector.h"
#include "platform/permissionservice.h"
#include "platform/urllauncher.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>

namespace tessarine {

class Console;

// One platform service to bring up at start: `attempt` returns an error text, or an empty one on success.
struct ServiceRegistration {
    QString service;
    std::function<QString()> attempt;
};

// Runs every registration; a failing one writes one console line naming the service and its error,
// and the rest go on regardless.
void registerServices(std::initializer_list<ServiceRegistration> registrations, Console &console);

// The services the program uses; those whose registration failed stay empty. The permission service and the data
// protector are made by attempts that cannot fail, so they are always there.
struct PlatformServices {
    std::unique_ptr<UrlLauncher> urlLauncher;
    QString documentsFolder;
    std::unique_ptr<PermissionService> permissions;
    std::unique_ptr<DataProtector> dataProtector;

    static PlatformServices registerAll(Console &console);
};

} // namespace tessarine
