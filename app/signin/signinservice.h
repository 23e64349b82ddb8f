#pragma once

#include "app/common/engineprovided.h"
#include "app/signin/greeting.h"
#include "app/signin/signinrequests.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

class QNetworkAccessManager;

namespace tessarine {

class AppServices;
class DataProtector;
class PermissionService;

namespace store {
class BoxStore;
}

// Everything a sign-in goes through, in the order an attempt meets it: the storage permission, the box that keeps
// the token (in the documents folder), the per-user protection of the token, the token service's and profile's
// requests, and the greeting of a returning user. Only the sign-in reaches these, so they live here rather than with
// the services every view shares. Attempts are its children and end on their own.
class SignInService : public QObject, public EngineProvided<SignInService> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(tessarine::Greeting *greeting READ greeting CONSTANT)

public:
    struct Parts {
        PermissionService &permissions;
        store::BoxStore &boxStore;
        QString documentsFolder; // empty when it could not be located
        DataProtector &dataProtector;
        QNetworkAccessManager &network; // the requests'
    };

    SignInService(AppServices &app, Parts parts, QObject *parent = nullptr);

    static SignInService *create(QQmlEngine *engine, QJSEngine *scriptEngine)
    {
        return EngineProvided::create(engine, scriptEngine);
    }

    AppServices &app() const { return m_app; }
    const Parts &parts() const { return m_parts; }
    // What it adds to its parts: the requests over their network, and the one greeting.
    const SignInRequests &requests() const { return m_requests; }
    Greeting *greeting() { return &m_greeting; }

private:
    AppServices &m_app;
    Parts m_parts;
    SignInRequests m_requests;
    Greeting m_greeting;
};

} // namespace tessarine
