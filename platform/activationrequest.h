#pragma once

#include <QString>
#include <QVariantMap>

namespace tessarine {

// What a launcher hands a launch so that the window it brings forward may take the focus: on Wayland an activation
// token, on X11 a startup id, whose `_TIME` part is the time of the user's click. A launch passes on its own, from its
// environment; a launcher that activates the running copy over D-Bus sends them as the call's platform data.
struct ActivationRequest {
    QString activationToken;
    QString startupId;

    // Read before the application object is made: Qt's X11 plugin takes the startup id out of the environment.
    static ActivationRequest fromEnvironment();
    static ActivationRequest fromPlatformData(const QVariantMap &platformData);
    QVariantMap platformData() const;
    // The X server time of the click the startup id carries; 0 (the server's current time) when it carries none.
    quint32 userTime() const;
};

} // namespace tessarine
