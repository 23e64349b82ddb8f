#pragma once

#include "platform/activationrequest.h"

#include <QDBusContext>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

namespace tessarine {

// The freedesktop interface a desktop launcher calls on a running application (and on one the session bus starts for
// it, through the entry's D-Bus activation). The program opens no documents, so Activate and Open both ask for the
// window; it has no actions to activate; and calls from another user's processes are refused.
class ApplicationInterface : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationInterface(QObject *parent = nullptr);

public slots:
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(const QString &actionName, const QVariantList &parameter, const QVariantMap &platformData);

signals:
    void activationRequested(const tessarine::ActivationRequest &request);

private:
    bool callerIsThisUser();
};

} // namespace tessarine
