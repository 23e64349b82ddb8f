#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tessarine {

// The Pro tab's state. It holds nothing: every press starts a sign-in attempt of the engine's sign-in service, which
// lives on its own.
class LoginState : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // Starts one sign-in attempt; presses while one runs start more, side by side. Outside an engine that has the
    // sign-in service a press does nothing, and says so.
    Q_INVOKABLE void logi();
};

} // namespace tessarine
