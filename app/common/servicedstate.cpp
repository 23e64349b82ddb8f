/*
 * Connects a QML-made state to its engine's services once its component completes, then tells the
 * subclass through servicesTaken. Without services it logs a critical message and the hook does
 * not run.
 */
#include "app/common/servicedstate.h"

#include "app/common/appservices.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcServices, "tessarine.app.services", QtInfoMsg)

namespace tessarine {

ServicedState::ServicedState(QObject *parent)
    : QObject(parent)
{
}

void ServicedState::takeServices(AppServices &services)
{
    // Stored before the hook, because overrides use the services at once.
    m_services = &services;
    servicesTaken();
}

void ServicedState::componentComplete()
{
    if (AppServices *services = AppServices::of(this))
        takeServices(*services);
    else
        qCCritical(lcServices).noquote() << metaObject()->className()
                                         << "was made outside an engine that has the app's services";
}

} // namespace tessarine
