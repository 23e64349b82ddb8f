#include "platform/platformservices.h"

#include "platform/console.h"
#include "platform/desktopurllauncher.h"
#include "platform/documentsfolder.h"

namespace tessarine {

void registerServices(std::initializer_list<ServiceRegistration> registrations, Console &console)
{
    for (const ServiceRegistration &registration : registrations) {
        const QString error = registration.attempt();
        if (!error.isEmpty())
            console.writeLine(QStringLiteral("Could not register %1: %2").arg(registration.service, error));
    }
}

PlatformServices PlatformServices::registerAll(Console &console)
{
    PlatformServices services;
    registerServices(
        {
            { QStringLiteral("the documents folder locator"),
                [&] {
                    DocumentsFolderLookup lookup = locateDocumentsFolder();
                    services.documentsFolder = lookup.path;
                    return lookup.error;
                } },
            { QStringLiteral("the URL launcher"),
                [&] {
                    services.urlLauncher = std::make_unique<DesktopUrlLauncher>();
                    return QString();
                } },
        },
        console);
    return services;
}

} // namespace tessarine
