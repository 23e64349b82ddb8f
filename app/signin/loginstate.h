#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

namespace tessarine {

class SignInService;

// The Pro tab's state. It holds nothing but the sign-in service, taken when its component completes: every press
// starts a sign-in attempt that lives on its own.
class LoginState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

public:
    using QObject::QObject;

    // Starts one sign-in attempt; presses while one runs start more, side by side.
    Q_INVOKABLE void logi();

    void classBegin() override { }
    // Takes the engine's sign-in service; outside an engine that has one, presses do nothing, and it says so.
    void componentComplete() override;

private:
    SignInService *m_signIn = nullptr;
};

} // namespace tessarine
