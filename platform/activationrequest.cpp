/*
 * Carries an activation token and a startup id from the environment or a D-Bus map into one value
 * and back into a map, and extracts the click time from the id. Absent entries become empty
 * strings, and empty strings are left out of the map.
 */
#include "platform/activationrequest.h"

#include <QRegularExpression>

namespace tessarine {

namespace {

const QString activationTokenKey = QStringLiteral("activation-token");
const QString startupIdKey = QStringLiteral("desktop-startup-id");

} // namespace

ActivationRequest ActivationRequest::fromEnvironment()
{
    return { qEnvironmentVariable("XDG_ACTIVATION_TOKEN"), qEnvironmentVariable("DESKTOP_STARTUP_ID") };
}

ActivationRequest ActivationRequest::fromPlatformData(const QVariantMap &platformData)
{
    return { platformData.value(activationTokenKey).toString(), platformData.value(startupIdKey).toString() };
}

QVariantMap ActivationRequest::platformData() const
{
    QVariantMap data;
    if (!activationToken.isEmpty())
        data.insert(activationTokenKey, activationToken);
    if (!startupId.isEmpty())
        data.insert(startupIdKey, startupId);
    return data;
}

quint32 ActivationRequest::userTime() const
{
    // Anchored at the end, so "app_TIME12345" gives 12345. Ten digits can still exceed 4294967295;
    // toUInt() then clears `fits` and the result is 0.
    static const QRegularExpression time(QStringLiteral("_TIME(\\d{1,10})$"));
    const QRegularExpressionMatch match = time.match(startupId);
    bool fits = false;
    const quint32 value = match.hasMatch() ? match.captured(1).toUInt(&fits) : 0;
    return fits ? value : 0;
}

} // namespace tessarine
