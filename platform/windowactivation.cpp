#include "platform/windowactivation.h"

#include "platform/activationrequest.h"
#ifndef _WIN32
#include "platform/x11activation.h"
#endif

#include <QGuiApplication>
#include <QWindow>

namespace tessarine {

void bringWindowForward(QWindow &window, const ActivationRequest &request)
{
    const Qt::WindowStates states = window.windowStates();
    if (states.testFlag(Qt::WindowMinimized))
        window.setWindowStates(states & ~Qt::WindowMinimized);
    window.raise();
#ifndef _WIN32
    if (activateX11Window(window, request))
        return;
#endif
    // A Wayland compositor gives the focus only with a launcher's token, which Qt's Wayland plugin takes for the next
    // activation from the environment (and clears there).
    if (!request.activationToken.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", request.activationToken.toUtf8());
    window.requestActivate();
}

} // namespace tessarine
