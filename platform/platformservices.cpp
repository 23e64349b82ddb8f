/*
 * Brings up the desktop's services at start. Each attempt fills its own field of one
 * PlatformServices and returns an error text; registerServices runs them in list order and reports
 * failures to the console. The data protector is made last, outside that list, because its choice
 * depends on the platform and it has no error to report.
 */
#include "platform/platformservices.h"

#include "platform/console.h"
#include "platform/desktoppermissionservice.h"
#include "platform/desktopurllauncher.h"
#include "platform/documentsfolder.h"
#include "platform/dpapidataprotector.h"
#include "platform/sodiumdataprotector.h"

#include <QStandardPaths>

namespace tessarine {

namespace {

std::unique_ptr<DataProtector> userDataProtector()
{
#ifdef _WIN32
    return std::make_unique<DpapiDataProtector>();
#else
    // The key is made lazily at the first protection, so a program that never signs in leaves no key behind.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The protector takes a standard string, not a QString, so the path is converted to UTF-8
    // here.
    return std::make_unique<SodiumDataProtector>((folder + QStringLiteral("/protection.key")).toStdString());
#endif
}

} // namespace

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
    // The attempts capture `services` by reference, which holds because they all run before this
    // call returns.
    registerServices(
        {
            { QStringLiteral("the documents folder locator"),
                [&] {
                    DocumentsFolderLookup lookup = locateDocumentsFolder();
                    // Stored without checking the error: a failed lookup carries an empty path, so
                    // the field stays empty as it should.
                    services.documentsFolder = lookup.path;
                    return lookup.error;
                } },
            { QStringLiteral("the URL launcher"),
                [&] {
                    services.urlLauncher = std::make_unique<DesktopUrlLauncher>();
                    return QString();
                } },
            { QStringLiteral("the permission service"),
                [&] {
                    services.permissions = std::make_unique<DesktopPermissionService>();
                    return QString();
                } },
        },
        console);
    services.dataProtector = userDataProtector();
    return services;
}

} // namespace tessarine
